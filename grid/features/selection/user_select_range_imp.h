// CGXGridUserSelectRangeImp: the selected ranges built from clicks, drags and Shift-extended key moves, with only
// the cells whose selected state changed inverted on screen. The state lives in the core (m_userSelect and the
// mouse-state bit 0x02 while a selection drag is under way).
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridUserSelectRangeImp : public CGXAbstractGridUserSelectRangeImp {
public:
  BOOL MoveCurrentCell(CGXGridCore* pGrid, int nDirection, UINT nCount) override;
  BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT flags, ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) override;
  BOOL SelectRange(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect, BOOL bRedraw) override;
  BOOL UpdateSelectionList(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect) override;
  void RedrawSelectionChanges(CGXGridCore* pGrid, const CGXRange& range, const CGXRangeList& oldList) override;
  void SetSelectionAt(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                      ROWCOL nRight) override;
  void InvertChangedCells(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                          ROWCOL nRight) override;
  void InvertAllSelectedCells(CGXGridCore* pGrid, BOOL bHint) override;
  BOOL OnHeaderCtrlClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
};
