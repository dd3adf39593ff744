/*
 * Manages a growable array of sort records in one heap block, copied bytewise when it grows. Add
 * goes through SetSize, which alone allocates and tracks size and capacity.
 */
#include "grid/model/base/sort_info_array.h"

#include <algorithm>
#include <cstring>

IMPLEMENT_DYNAMIC(CGXSortInfoArray, CObject)

CGXSortInfoArray::~CGXSortInfoArray() { delete[] m_pData; }

void CGXSortInfoArray::SetSize(INT_PTR nNewSize, INT_PTR nGrowBy) {
  if (nGrowBy != -1)
    m_nGrowBy = nGrowBy;
  if (nNewSize <= 0) {
    delete[] m_pData;
    m_pData = nullptr;
    m_nSize = m_nMaxSize = 0;
    return;
  }
  if (!m_pData) {
    m_pData = new CGXSortInfo[(size_t)nNewSize]();
    m_nSize = m_nMaxSize = nNewSize;
    return;
  }
  if (nNewSize <= m_nMaxSize) {
    // Shrinking leaves old records in the block, so they are cleared when the size grows over them
    // again.
    if (nNewSize > m_nSize)
      memset(m_pData + m_nSize, 0, sizeof(CGXSortInfo) * (size_t)(nNewSize - m_nSize));
    m_nSize = nNewSize;
    return;
  }
  INT_PTR grow = m_nGrowBy;
  if (grow == 0)
    grow = std::clamp<INT_PTR>(m_nSize / 8, 4, 1024);
  // Growing from 3 to 4 with a grow-by of 0: 3 / 8 is 0, raised to 4, so the capacity becomes
  // max(4, 3 + 4) = 7.
  INT_PTR newMax = std::max(nNewSize, m_nMaxSize + grow);
  auto* p = new CGXSortInfo[(size_t)newMax]();
  memcpy(p, m_pData, sizeof(CGXSortInfo) * (size_t)m_nSize);
  delete[] m_pData;
  m_pData = p;
  m_nSize = nNewSize;
  m_nMaxSize = newMax;
}

INT_PTR CGXSortInfoArray::Add(const CGXSortInfo& info) {
  INT_PTR i = m_nSize;
  SetSize(m_nSize + 1);
  m_pData[i] = info;
  return i;
}
