/*
 * Walks the client rows and columns to hand out the rectangles of the cells in view, lends a
 * clipped window DC for drawing between paints, and answers two small questions about a range
 * list.
 */
#include "grid/features/selection/shown_cells.h"

#include "platform/framework/core/window_dc.h"
#include "platform/framework/core/wnd.h"

void GxForEachShownCell(CGXGridCore* pGrid, const std::function<void(ROWCOL, ROWCOL, const RECT&)>& f) {
  RECT area;
  pGrid->GetGridClientRect(&area);
  if (area.right <= area.left || area.bottom <= area.top) return;
  ROWCOL lastRow = 0, lastCol = 0;
  pGrid->CalcClientRowColFromPt(CPoint(area.right - 1, area.bottom - 1), lastRow, lastCol);
  // An index of 0xFFFFFFFF must not reach the column loop: no unsigned 32-bit counter exceeds it,
  // so the loop would not end.
  if (lastRow == 0xFFFFFFFF || lastCol == 0xFFFFFFFF) return;
  std::vector<ROWCOL> cols;
  std::vector<int> lefts, widths;
  // Column edges are summed once and reused for each row: with area.left 0, widths 30, 25, 25 give
  // lefts 0, 30, 55.
  for (ROWCOL cc = 0, x = 0; cc <= lastCol; cc++) {
    const ROWCOL col = pGrid->GetCol(cc);
    const int w = pGrid->GetColWidth(col);
    cols.push_back(col), lefts.push_back(area.left + int(x)), widths.push_back(w);
    x += w;
  }
  int y = area.top;
  for (ROWCOL cr = 0; cr <= lastRow && y < area.bottom; cr++) {
    const ROWCOL row = pGrid->GetRow(cr);
    const int h = pGrid->GetRowHeight(row);
    for (size_t j = 0; j < cols.size() && lefts[j] < area.right; j++)
      f(row, cols[j], RECT{lefts[j], y, lefts[j] + widths[j], y + h});
    y += h;
  }
}

void GxWithGridAreaDC(CGXGridCore* pGrid, const std::function<void(CDC*)>& f) {
  CWnd* wnd = pGrid->GridWnd();
  if (!wnd || !wnd->GetSafeHwnd() || !wnd->IsWindowVisible()) return;
  CClientDC dc(wnd);
  pGrid->OnGridPrepareDC(&dc);
  RECT area;
  pGrid->GetGridClientRect(&area);
  dc.IntersectClipRect(&area);
  f(&dc);
}

bool GxHoldsPosition(const CGXRangeList& list, POSITION pos) {
  if (!pos) return false;
  // Only position values are compared; pos itself is never followed, since its node may be gone.
  for (POSITION p = list.GetHeadPosition(); p; list.GetNext(p))
    if (p == pos) return true;
  return false;
}

CGXRange GxLastRange(const CGXRangeList& list) { return list.IsEmpty() ? CGXRange() : *list.GetTail(); }
