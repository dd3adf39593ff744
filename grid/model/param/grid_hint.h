// CGXGridHint: what one grid passes to the other views of its document when it changed something they show.
#pragma once
#include "grid/model/base/range.h"
#include "platform/base/types.h"
#include "platform/object/object.h"

class CGXGridHint : public CObject {
  DECLARE_DYNAMIC(CGXGridHint)
public:
  // What changed, one code per sending operation of the update-hint feature object.
  enum Id : UINT {
    kRedrawGrid = 1,
    kRedrawRange = 2,
    kRowCount = 3,
    kColCount = 4,
    kRowHeights = 5,
    kColWidths = 6,
    kInsertCols = 7,
    kInsertRows = 8,
    kRemoveCols = 9,
    kRemoveRows = 10,
    kMoveCols = 11,
    kMoveRows = 12,
    kSelectRange = 13,
    kClearSelection = 14,
    kFrozenRows = 15,
    kFrozenCols = 16,
    kStyleRange = 17,
    kCoveredCells = 18,
    kZoomChanged = 19,
    kSetZoom = 20,
    kReadOnly = 21,
    kSheetName = 22,
    kSelectionRange = 23,
    kEndEditing = 24,
    kTopRow = 25,
    kLeftCol = 26,
    kCurrentCell = 27,
    kFloatedCells = 28,
    kMergedCells = 29,
    kHideSelectionFrame = 30,
    kSortRows = 31,
    kSortCols = 32,
    kRecalc = 33,
    kStylesMap = 34,
    kBaseStyle = 35,
    kNameChanged = 36,
    kFirst = kRedrawGrid,
    kLast = kNameChanged,
  };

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
