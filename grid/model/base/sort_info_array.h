// CGXSortInfoArray: the sort keys the sort feature takes.
#pragma once
#include "platform/object/object.h"

// Sort keys of the sort feature: word 0 the key (a column or row), word 1 the kind of sort, word 2 the order flag;
// the sort feature sets the rest.
struct CGXSortInfo {
  DWORD nRC;
  DWORD sortType;
  DWORD sortOrder;
  DWORD dwData[4];
};

class CGXSortInfoArray : public CObject {
  DECLARE_DYNAMIC(CGXSortInfoArray)

public:
  CGXSortInfoArray() = default;
  CGXSortInfoArray(const CGXSortInfoArray&) = delete;
  CGXSortInfoArray& operator=(const CGXSortInfoArray&) = delete;
  ~CGXSortInfoArray() override;

  INT_PTR GetSize() const { return m_nSize; }
  INT_PTR GetUpperBound() const { return m_nSize - 1; }
  // New records are all zero; growing past the capacity takes max(size, capacity + grow-by) records, where a
  // grow-by of 0 means size / 8 clamped to 4..1024.
  void SetSize(INT_PTR nNewSize, INT_PTR nGrowBy = -1);
  void RemoveAll() { SetSize(0); }
  CGXSortInfo& ElementAt(INT_PTR i) { return m_pData[i]; }
  CGXSortInfo& operator[](INT_PTR i) { return m_pData[i]; }
  const CGXSortInfo& operator[](INT_PTR i) const { return m_pData[i]; }
  INT_PTR Add(const CGXSortInfo& info);
  INT_PTR GetCapacity() const { return m_nMaxSize; }

private:
  CGXSortInfo* m_pData = nullptr;
  INT_PTR m_nSize = 0;
  INT_PTR m_nMaxSize = 0;
  INT_PTR m_nGrowBy = 0;
};
