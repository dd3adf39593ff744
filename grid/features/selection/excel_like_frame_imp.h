// CGXGridExcelLikeFrameImp: the selected range shown as an inverted frame with a small handle, split at the frozen
// panes. The framed range, its handle kind and the hidden flag live in the core; every change paints the old frame
// again (which removes it) before the new one.
#pragma once
#include <vector>

#include "grid/engine/grid_feature_imps.h"

class CGXGridExcelLikeFrameImp : public CGXAbstractGridExcelLikeFrameImp {
public:
  void DrawFrame(CGXGridCore* pGrid, CDC* pDC, const RECT& rect, const RECT& clip, BOOL bTopEdge, BOOL bLeftEdge,
                 int nHandleKind, BOOL bHandleOnly) override;
  void PaintSelectionFrame(CGXGridCore* pGrid, CDC* pDC, const CGXRange& range, int nHandleKind,
                           BOOL bHandleOnly) override;
  void RedrawSelectionFrame(CGXGridCore* pGrid, CDC* pDC, BOOL bErase, const CGXRange* pRange) override;
  void DrawFrameHandle(CGXGridCore* pGrid) override;
  void HideSelectionFrame(CGXGridCore* pGrid, BOOL bHide, BOOL bHint) override;
};

// The inverted rectangles of one frame piece (range rectangle L, T, R, B, right and bottom exclusive) and of its
// handle (kind 0 bottom-right, 2 bottom-left, 7 top-right; any other kind: none).
std::vector<RECT> GxSelectionFrameRects(const RECT& rect, BOOL bTopEdge, BOOL bLeftEdge, int nHandleKind,
                                        BOOL bHandleOnly, BOOL bGridLineMode);
