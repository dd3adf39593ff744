// OLE Automation values: VARIANT with the scalar types and one-dimensional byte arrays (SAFEARRAY of VT_UI1),
// COleVariant that owns one, and COleException that carries an HRESULT.
#pragma once
#include "platform/base/types.h"
#include "platform/object/exceptions.h"
#include "platform/ole/com.h"

typedef LONG SCODE;
typedef unsigned short VARTYPE;
typedef short VARIANT_BOOL;
#define VARIANT_TRUE ((VARIANT_BOOL)-1)
#define VARIANT_FALSE ((VARIANT_BOOL)0)

enum VARENUM : VARTYPE {
  VT_EMPTY = 0, VT_NULL = 1, VT_I2 = 2, VT_I4 = 3, VT_R4 = 4, VT_R8 = 5, VT_ERROR = 10, VT_BOOL = 11,
  VT_UI1 = 17, VT_ARRAY = 0x2000
};

#define DISP_E_BADVARTYPE ((HRESULT)0x80020008L)
#define DISP_E_ARRAYISLOCKED ((HRESULT)0x8002000DL)
#define DISP_E_BADINDEX ((HRESULT)0x8002000BL)

struct SAFEARRAYBOUND {
  ULONG cElements;
  LONG lLbound;
};

struct SAFEARRAY {
  USHORT cDims;
  USHORT fFeatures;
  ULONG cbElements;
  ULONG cLocks;
  void* pvData;
  SAFEARRAYBOUND rgsabound[1];
};

struct VARIANT {
  VARTYPE vt;
  WORD wReserved1, wReserved2, wReserved3;
  union {
    LONG lVal;
    BYTE bVal;
    SHORT iVal;
    FLOAT fltVal;
    DOUBLE dblVal;
    VARIANT_BOOL boolVal;
    HRESULT scode;
    SAFEARRAY* parray;
  };
};
typedef VARIANT* LPVARIANT;
typedef const VARIANT* LPCVARIANT;

// Only VT_UI1 arrays of one dimension with lower bound 0 are made; null for anything else or without memory.
SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
// Locks the array and hands out its data; E_INVALIDARG for nulls.
HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
// E_UNEXPECTED when the array is not locked.
HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
UINT SafeArrayGetDim(SAFEARRAY* psa);
UINT SafeArrayGetElemsize(SAFEARRAY* psa);
// DISP_E_ARRAYISLOCKED while accessed; a null array is S_OK.
HRESULT SafeArrayDestroy(SAFEARRAY* psa);
// A separate copy of the array and its data.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);

void VariantInit(VARIANT* pvarg);
// Frees what the variant owns and leaves it VT_EMPTY; DISP_E_BADVARTYPE for a type it does not know (unchanged).
HRESULT VariantClear(VARIANT* pvarg);
// Clears the destination, then copies the source (arrays deeply). The same variant on both sides is S_OK.
HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc);

class COleException : public CException {
  DECLARE_DYNAMIC(COleException)
public:
  COleException() = default;
  // The system's text for the code (FormatMessage), else a generic one.
  BOOL GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext = nullptr) const override;
  static SCODE Process(const CException* pAnyException);

  SCODE m_sc = S_OK;
};
[[noreturn]] void AfxThrowOleException(SCODE sc);

// A VARIANT that clears itself when it goes.
class COleVariant : public VARIANT {
public:
  COleVariant() { VariantInit(this); }
  COleVariant(const VARIANT& src);
  COleVariant(const COleVariant& src) : COleVariant(static_cast<const VARIANT&>(src)) {}
  COleVariant& operator=(const VARIANT& src);
  COleVariant& operator=(const COleVariant& src) { return *this = static_cast<const VARIANT&>(src); }
  explicit COleVariant(LONG lSrc) { VariantInit(this); vt = VT_I4; lVal = lSrc; }
  explicit COleVariant(double dblSrc) { VariantInit(this); vt = VT_R8; dblVal = dblSrc; }
  // A VT_ARRAY | VT_UI1 variant holding a copy of the bytes.
  COleVariant(const BYTE* pBytes, ULONG nBytes);
  virtual ~COleVariant() { VariantClear(this); }

  void Clear() { VariantClear(this); }
  operator LPVARIANT() { return this; }
  operator LPCVARIANT() const { return this; }
};
