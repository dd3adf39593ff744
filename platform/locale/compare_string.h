// CompareString: locale comparison of two texts. Under the built-in locale texts compare by their bytes, ASCII
// letters folded with NORM_IGNORECASE; with VXA_USE_POSIX_LOCALE=1 they compare by the environment's collation.
#pragma once
#include "platform/base/types.h"
#include "platform/locale/locale_info.h"

#define NORM_IGNORECASE 0x00000001
#define SORT_STRINGSORT 0x00001000

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// cch -1: up to the NUL. One of CSTR_LESS_THAN, CSTR_EQUAL, CSTR_GREATER_THAN; 0 with ERROR_INVALID_PARAMETER
// for a null text and ERROR_INVALID_FLAGS for flags other than the two above.
int CompareString(LCID lcid, DWORD dwCmpFlags, LPCTSTR lpString1, int cchCount1, LPCTSTR lpString2, int cchCount2);
