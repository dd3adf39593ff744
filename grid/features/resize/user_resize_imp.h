// Resizing rows and columns by mouse: dragging the border between two header cells sets a row height or column
// width, a double-click on it resets or shows sizes. The tracking state lives in the grid core.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXUserResizeCellsImp;

class CGXGridUserResizeCellsImp : public CGXAbstractGridUserResizeCellsImp {
public:
  BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point) override;
  BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) override;
  BOOL OnLButtonDblClk(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnStartTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind) override;
  void OnMoveTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind, SIZE& size) override;
  void OnCancelTracking(CGXGridCore* pGrid) override;
  void OnEndTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind, SIZE& size) override;
};
