// CGXGridExcelLikeFillImp: dragging the fill handle of a selected block. While the drag runs (core mode bit 0x0200)
// a dotted frame shows the target block; the release repeats the block's rows or columns into the new cells, or
// clears the cells given up, as one undo step.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridExcelLikeFillImp : public CGXAbstractGridExcelLikeFillImp {
public:
  BOOL OnLButtonDown(CGXGridCore* pGrid, UINT flags, CPoint point, int nHit, ROWCOL& nRow, ROWCOL& nCol) override;
  LRESULT OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT flags, ROWCOL nRow, ROWCOL nCol) override;
  LRESULT OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) override;
  void OnAutoScroll(CGXGridCore* pGrid) override;
  void DrawDragFrame(CGXGridCore* pGrid, const CGXRange& target, BOOL bErase, BOOL bDraw) override;
  void FillRange(CGXGridCore* pGrid, const CGXRange& source, const CGXRange& newRange) override;
  void SelectFilledRange(CGXGridCore* pGrid, const CGXRange& range) override;

  // The drag state: the grabbed block, where the dotted frame stands (empty: none) and the block it shows (all
  // bounds 0: none).
  CGXRange m_rgSource;
  RECT m_rectFrame{};
  CGXRange m_rgTarget;
};

// The direction of a fill drag from a point against the window rectangle of the source block's shown part.
enum GXFillDirection { gxFillInside, gxFillLeft, gxFillUp, gxFillRight, gxFillDown };
GXFillDirection GxFillDirection(const RECT& block, CPoint point);
