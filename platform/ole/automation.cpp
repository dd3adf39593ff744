/*
 * Implements the byte-array and VARIANT functions, with the exceptions that report their failures.
 * A VARIANT of type VT_ARRAY | VT_UI1 owns its array: clearing destroys it and copying duplicates
 * it, while scalars are copied as plain bits. COleVariant turns the HRESULT of a failed copy into
 * a thrown COleException. A variant must be initialised before it is cleared or copied into,
 * because both steps read its current type.
 */
#include "platform/ole/automation.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/ole/error_text.h"

IMPLEMENT_DYNAMIC(COleException, CException)

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (vt != VT_UI1 || cDims != 1 || !rgsabound || rgsabound[0].lLbound != 0) return nullptr;
  auto* psa = static_cast<SAFEARRAY*>(std::calloc(1, sizeof(SAFEARRAY)));
  if (!psa) return nullptr;
  const ULONG n = rgsabound[0].cElements;
  // An empty array still gets one byte, so a null pvData can only mean that memory ran out.
  psa->pvData = std::calloc(n ? n : 1, 1);
  if (!psa->pvData) {
    std::free(psa);
    return nullptr;
  }
  psa->cDims = 1;
  psa->cbElements = 1;
  psa->rgsabound[0] = rgsabound[0];
  return psa;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  // Locks are counted: each successful access needs its own SafeArrayUnaccessData before
  // SafeArrayDestroy will free the array.
  psa->cLocks++;
  *ppvData = psa->pvData;
  return S_OK;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0) return E_UNEXPECTED;
  psa->cLocks--;
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[0].lLbound;
  return S_OK;
}

// The bound is inclusive: 3 elements from 0 give 2, and an empty array gives -1.
HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim != 1) return DISP_E_BADINDEX;
  *plUbound = psa->rgsabound[0].lLbound + (LONG)psa->rgsabound[0].cElements - 1;
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }
UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  std::free(psa->pvData);
  std::free(psa);
  return S_OK;
}

// A null source succeeds with a null result. The copy starts unlocked even when the source is
// locked, since SafeArrayCreate zeroes the header.
HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  SAFEARRAYBOUND bound = psa->rgsabound[0];
  SAFEARRAY* copy = SafeArrayCreate(VT_UI1, 1, &bound);
  if (!copy) return E_OUTOFMEMORY;
  std::memcpy(copy->pvData, psa->pvData, bound.cElements);
  *ppsaOut = copy;
  return S_OK;
}

namespace {

bool KnownType(VARTYPE vt) {
  switch (vt) {
    case VT_EMPTY: case VT_NULL: case VT_I2: case VT_I4: case VT_R4: case VT_R8: case VT_ERROR: case VT_BOOL:
    case VT_UI1: case VT_ARRAY | VT_UI1:
      return true;
    default:
      return false;
  }
}

}  // namespace

void VariantInit(VARIANT* pvarg) {
  std::memset(pvarg, 0, sizeof(VARIANT));
  pvarg->vt = VT_EMPTY;
}

HRESULT VariantClear(VARIANT* pvarg) {
  if (!pvarg) return E_INVALIDARG;
  if (!KnownType(pvarg->vt)) return DISP_E_BADVARTYPE;
  if (pvarg->vt == (VT_ARRAY | VT_UI1)) {
    const HRESULT hr = SafeArrayDestroy(pvarg->parray);
    // A locked array stops the clear, and the variant keeps its type and pointer so it can be
    // cleared after unlocking.
    if (FAILED(hr)) return hr;
  }
  VariantInit(pvarg);
  return S_OK;
}

HRESULT VariantCopy(VARIANT* pvargDest, const VARIANT* pvargSrc) {
  if (!pvargDest || !pvargSrc) return E_INVALIDARG;
  // Without this test, clearing the destination would free the very array that is about to be
  // copied.
  if (pvargDest == pvargSrc) return S_OK;
  if (!KnownType(pvargSrc->vt)) return DISP_E_BADVARTYPE;
  HRESULT hr = VariantClear(pvargDest);
  if (FAILED(hr)) return hr;
  if (pvargSrc->vt == (VT_ARRAY | VT_UI1)) {
    SAFEARRAY* copy = nullptr;
    hr = SafeArrayCopy(pvargSrc->parray, &copy);
    // The destination was already cleared, so after a failed array copy it is left VT_EMPTY, not
    // with its old value.
    if (FAILED(hr)) return hr;
    *pvargDest = *pvargSrc;
    // The assignment above also copied the source's array pointer; it is replaced here so that the
    // two variants do not free the same array.
    pvargDest->parray = copy;
    return S_OK;
  }
  *pvargDest = *pvargSrc;
  return S_OK;
}

BOOL COleException::GetErrorMessage(LPTSTR lpszError, UINT nMaxError, UINT* pnHelpContext) const {
  if (pnHelpContext) *pnHelpContext = 0;
  if (!lpszError || nMaxError == 0) return FALSE;
  LPTSTR text = nullptr;
  // With ALLOCATE_BUFFER the buffer argument is really the address of text, hence the cast; the
  // block must go back through LocalFree.
  if (FormatMessage(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM, nullptr, (DWORD)m_sc, 0,
                    reinterpret_cast<LPTSTR>(&text), 0, nullptr) == 0) {
    std::strncpy(lpszError, "An unknown OLE error occurred.", nMaxError - 1);
    // strncpy writes no terminator when the text is cut, so it is set by hand; a buffer of 1
    // yields an empty string.
    lpszError[nMaxError - 1] = 0;
    return TRUE;
  }
  std::strncpy(lpszError, text, nMaxError - 1);
  lpszError[nMaxError - 1] = 0;
  LocalFree(text);
  return TRUE;
}

// Maps an exception to a status code by its dynamic type. A null pointer fails each cast and ends
// as E_UNEXPECTED.
SCODE COleException::Process(const CException* pAnyException) {
  if (auto* ole = dynamic_cast<const COleException*>(pAnyException)) return ole->m_sc;
  if (dynamic_cast<const CMemoryException*>(pAnyException)) return E_OUTOFMEMORY;
  if (dynamic_cast<const CNotSupportedException*>(pAnyException)) return E_NOTIMPL;
  return E_UNEXPECTED;
}

void AfxThrowOleException(SCODE sc) {
  auto* e = new COleException;
  e->m_sc = sc;
  throw e;
}

COleVariant::COleVariant(const VARIANT& src) {
  // Must come first: VariantCopy clears its destination, and would otherwise act on an
  // uninitialised type and pointer.
  VariantInit(this);
  const HRESULT hr = VariantCopy(this, &src);
  if (FAILED(hr)) AfxThrowOleException(hr);
}

COleVariant& COleVariant::operator=(const VARIANT& src) {
  const HRESULT hr = VariantCopy(this, &src);
  if (FAILED(hr)) AfxThrowOleException(hr);
  return *this;
}

COleVariant::COleVariant(const BYTE* pBytes, ULONG nBytes) {
  VariantInit(this);
  SAFEARRAYBOUND bound{nBytes, 0};
  SAFEARRAY* psa = SafeArrayCreate(VT_UI1, 1, &bound);
  if (!psa) AfxThrowMemoryException();
  if (nBytes) std::memcpy(psa->pvData, pBytes, nBytes);
  vt = VT_ARRAY | VT_UI1;
  parray = psa;
}
