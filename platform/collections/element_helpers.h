// The element helpers the collection templates call: hashing, comparing and archiving elements. Specialise them
// for other element types as the framework does.
#pragma once
#include "platform/object/archive.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

namespace platform {
// A programming error on a collection (index out of range, removal from an empty list): report and stop.
[[noreturn]] void CollectionMisuse(const char* what);
}  // namespace platform

// Integers and pointers: the value without its low four bits, as the framework hashes them.
template <class ARG_KEY>
inline UINT HashKey(ARG_KEY key) {
  return (UINT)(((DWORD_PTR)key) >> 4);
}

namespace platform {
inline UINT HashString(LPCTSTR key) {
  UINT nHash = 0;
  if (key)
    while (*key) nHash = (nHash << 5) + nHash + (BYTE)*key++;
  return nHash;
}
}  // namespace platform

template <>
inline UINT HashKey<LPCTSTR>(LPCTSTR key) {
  return platform::HashString(key);
}
template <>
inline UINT HashKey<const CString&>(const CString& key) {
  return platform::HashString(key);
}
template <>
inline UINT HashKey<CString>(CString key) {
  return platform::HashString(key);
}

template <class TYPE, class ARG_TYPE>
inline BOOL CompareElements(const TYPE* pElement1, const ARG_TYPE* pElement2) {
  return *pElement1 == *pElement2;
}

template <class TYPE>
inline void CopyElements(TYPE* pDest, const TYPE* pSrc, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) pDest[i] = pSrc[i];
}

// Plain values go to the archive as their bytes; strings and objects in their own forms.
template <class TYPE>
inline void SerializeElements(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  if (nCount <= 0) return;
  if (ar.IsStoring())
    ar.Write(pElements, (UINT)(nCount * sizeof(TYPE)));
  else if (ar.Read(pElements, (UINT)(nCount * sizeof(TYPE))) != (UINT)(nCount * sizeof(TYPE)))
    AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
}

namespace platform {
// Element by element through the archive's own operators (little-endian values, counted strings, objects).
template <class TYPE>
inline void SerializeEach(CArchive& ar, TYPE* pElements, INT_PTR nCount) {
  for (INT_PTR i = 0; i < nCount; ++i) {
    if (ar.IsStoring())
      ar << pElements[i];
    else
      ar >> pElements[i];
  }
}
}  // namespace platform

template <>
inline void SerializeElements<CString>(CArchive& ar, CString* pElements, INT_PTR nCount) {
  platform::SerializeEach(ar, pElements, nCount);
}
template <>
inline void SerializeElements<CObject*>(CArchive& ar, CObject** pElements, INT_PTR nCount) {
  platform::SerializeEach(ar, pElements, nCount);
}
template <>
inline void SerializeElements<WORD>(CArchive& ar, WORD* pElements, INT_PTR nCount) {
  platform::SerializeEach(ar, pElements, nCount);
}
template <>
inline void SerializeElements<DWORD>(CArchive& ar, DWORD* pElements, INT_PTR nCount) {
  platform::SerializeEach(ar, pElements, nCount);
}
