// CGXGridUserDragSelectRangeImp: dragging selected whole columns (rows) by their headers to another place, with a
// marker line at the target and the drag and no-drop cursors. The drag state lives in the core (m_selDrag).
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridUserDragSelectRangeImp : public CGXAbstractGridUserDragSelectRangeImp {
public:
  BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT flags) override;
  BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) override;
  BOOL OnStartSelDrag(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
  void OnMoveSelDrag(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
  void OnEndSelDrag(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) override;
  void OnCancelSelDrag(CGXGridCore* pGrid) override;
};
