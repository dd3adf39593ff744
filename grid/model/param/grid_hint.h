// CGXGridHint: what one grid passes to the other views of its document when it changed something they show.
#pragma once
#include "grid/model/base/range.h"
#include "platform/base/types.h"
#include "platform/object/object.h"

class CGXGridHint : public CObject {
  DECLARE_DYNAMIC(CGXGridHint)
public:
  // The code and the sender's hint group word (0xFFFFFFFF: every grid); the rest starts zeroed.
  CGXGridHint(UINT id, DWORD dwSender) : m_id(id), m_dwSender(dwSender) {}

  UINT m_id = 0;
  CGXRange m_range;
  DWORD m_dwHint1 = 0, m_dwHint2 = 0;
  ROWCOL m_nRow1 = 0, m_nRow2 = 0, m_nRow3 = 0;
  ROWCOL m_nCol1 = 0, m_nCol2 = 0, m_nCol3 = 0;
  // Values and pointers ride whole (pointer width).
  DWORD_PTR lParam = 0;
  DWORD_PTR lParam2 = 0;
  void* vptr = nullptr;
  UINT flags = 0;
  DWORD m_dwSender = 0;
};
