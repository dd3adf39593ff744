// CArray: the framework's growable array. Past its capacity it grows by the grow-by step set with SetSize (by an
// eighth of the size, 4 to 1024 elements, when the step is 0); new elements are value-initialised (zero, null, empty).
#pragma once
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/collections/element_helpers.h"

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
  typedef TYPE BASE_TYPE;
  typedef ARG_TYPE BASE_ARG_TYPE;

  CArray() = default;

  INT_PTR GetSize() const { return (INT_PTR)m_data.size(); }
  INT_PTR GetCount() const { return (INT_PTR)m_data.size(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return (INT_PTR)m_data.size() - 1; }

  // nGrowBy -1 keeps the current step. Size 0 frees the memory.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1) {
    if (nNewSize < 0) platform::CollectionMisuse("CArray::SetSize: negative size");
    if (nGrowBy >= 0) m_nGrowBy = nGrowBy;
    if (nNewSize == 0) {
      std::vector<TYPE>().swap(m_data);
      return;
    }
    Reserve(nNewSize);
    m_data.resize((size_t)nNewSize);
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() { SetSize(0, -1); }

  const TYPE& GetAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
  TYPE& GetAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
  void SetAt(INT_PTR nIndex, ARG_TYPE newElement) { m_data[Check(nIndex)] = newElement; }
  const TYPE& ElementAt(INT_PTR nIndex) const { return m_data[Check(nIndex)]; }
  TYPE& ElementAt(INT_PTR nIndex) { return m_data[Check(nIndex)]; }
  const TYPE& operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  TYPE& operator[](INT_PTR nIndex) { return ElementAt(nIndex); }
  const TYPE* GetData() const { return m_data.empty() ? nullptr : m_data.data(); }
  TYPE* GetData() { return m_data.empty() ? nullptr : m_data.data(); }

  // Grows the array to reach nIndex when needed.
  void SetAtGrow(INT_PTR nIndex, ARG_TYPE newElement) {
    if (nIndex < 0) platform::CollectionMisuse("CArray::SetAtGrow: negative index");
    TYPE copy = newElement;  // the argument may live in this array
    if (nIndex >= GetSize()) SetSize(nIndex + 1, -1);
    m_data[(size_t)nIndex] = std::move(copy);
  }
  INT_PTR Add(ARG_TYPE newElement) {
    INT_PTR nIndex = GetSize();
    SetAtGrow(nIndex, newElement);
    return nIndex;
  }
  // Appends a copy of src; returns the index of its first element here.
  INT_PTR Append(const CArray& src) {
    INT_PTR nOldSize = GetSize();
    std::vector<TYPE> copy(src.m_data);
    SetSize(nOldSize + (INT_PTR)copy.size());
    std::move(copy.begin(), copy.end(), m_data.begin() + nOldSize);
    return nOldSize;
  }
  void Copy(const CArray& src) {
    if (this == &src) return;
    SetSize(src.GetSize());
    std::copy(src.m_data.begin(), src.m_data.end(), m_data.begin());
  }

  // Inserts nCount copies before nIndex (past the end: the array grows to nIndex first).
  void InsertAt(INT_PTR nIndex, ARG_TYPE newElement, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0) platform::CollectionMisuse("CArray::InsertAt: negative index or count");
    if (nCount == 0) return;
    TYPE copy = newElement;
    if (nIndex >= GetSize()) {
      SetSize(nIndex + nCount, -1);
    } else {
      Reserve(GetSize() + nCount);
      m_data.insert(m_data.begin() + nIndex, (size_t)nCount, copy);
      return;
    }
    std::fill(m_data.begin() + nIndex, m_data.end(), copy);
  }
  void InsertAt(INT_PTR nStartIndex, const CArray* pNewArray) {
    if (!pNewArray || pNewArray->IsEmpty()) return;
    std::vector<TYPE> copy(pNewArray->m_data);
    InsertAt(nStartIndex, copy[0], (INT_PTR)copy.size());
    std::copy(copy.begin(), copy.end(), m_data.begin() + nStartIndex);
  }
  // Removes nCount elements from nIndex; the following elements move down.
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1) {
    if (nIndex < 0 || nCount < 0 || nIndex + nCount > GetSize())
      platform::CollectionMisuse("CArray::RemoveAt: range outside the array");
    m_data.erase(m_data.begin() + nIndex, m_data.begin() + nIndex + nCount);
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount((DWORD_PTR)GetSize());
      SerializeElements<TYPE>(ar, GetData(), GetSize());
      return;
    }
    // Read in doubling batches so that a false count from a stream of unknown length never allocates ahead of
    // the data that really follows.
    INT_PTR nCount = (INT_PTR)ar.ReadCount();
    SetSize(0, -1);
    while (GetSize() < nCount) {
      INT_PTR nDone = GetSize();
      INT_PTR nBatch = std::min<INT_PTR>(nCount - nDone, std::max<INT_PTR>(nDone, 256));
      SetSize(nDone + nBatch, -1);
      SerializeElements<TYPE>(ar, GetData() + nDone, nBatch);
    }
  }

protected:
  size_t Check(INT_PTR nIndex) const {
    if (nIndex < 0 || nIndex >= GetSize()) platform::CollectionMisuse("CArray: index out of range");
    return (size_t)nIndex;
  }
  // Makes room for nNewSize elements: a first allocation takes exactly that, later ones grow the capacity by at
  // least the grow-by step.
  void Reserve(INT_PTR nNewSize) {
    size_t nMax = m_data.capacity();
    if ((size_t)nNewSize <= nMax) return;
    if (nMax == 0) {
      m_data.reserve((size_t)nNewSize);
      return;
    }
    INT_PTR nGrowBy = m_nGrowBy;
    if (nGrowBy == 0) nGrowBy = std::min<INT_PTR>(1024, std::max<INT_PTR>(4, GetSize() / 8));
    m_data.reserve(std::max<size_t>((size_t)nNewSize, nMax + (size_t)nGrowBy));
  }

  std::vector<TYPE> m_data;
  INT_PTR m_nGrowBy = 0;
};
