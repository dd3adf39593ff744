// OLE Automation's conversions of texts to numbers, read with a locale's separators.
#pragma once
#include "platform/base/types.h"
#include "platform/locale/locale_info.h"
#include "platform/ole/com.h"

typedef WCHAR OLECHAR;
typedef OLECHAR* LPOLESTR;
typedef const OLECHAR* LPCOLESTR;

#define DISP_E_TYPEMISMATCH ((HRESULT)0x80020005L)
#define DISP_E_OVERFLOW ((HRESULT)0x8002000AL)

// Blanks, an optional sign, digits with the locale's thousand separators between them, the locale's decimal
// separator and digits, an optional exponent ("e" or "E", sign, digits), blanks. S_OK with the value;
// DISP_E_TYPEMISMATCH for any other text, DISP_E_OVERFLOW beyond the range of a double, E_INVALIDARG for nulls.
HRESULT VarR8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, double* pdblOut);
