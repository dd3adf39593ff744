#include "grid/engine/spanned/draw_spanned_cells_imp.h"

#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "platform/gdi/cdc.h"
#include "platform/object/exceptions.h"

namespace {

// The core's flag bits of a matrix cell (borders, grid lines, frozen lines).
constexpr WORD kLeft = 0x0001, kRight = 0x0002, kTop = 0x0004, kBottom = 0x0008, kHorzLine = 0x0200,
               kVertLine = 0x0400, kFrozenCol = 0x0800, kFrozenRow = 0x1000;

// The first and the last row (column) of first..last that the window shows: the frozen ones up to frozen, then
// those from the top row (left column) to the last visible one.
ROWCOL FirstShown(ROWCOL first, ROWCOL frozen, ROWCOL top) { return first <= frozen ? first : std::max(first, top); }
ROWCOL LastShown(ROWCOL last, ROWCOL frozen, ROWCOL top, ROWCOL lastVisible) {
  const ROWCOL end = std::min(last, lastVisible);
  return end >= std::max(top, frozen + 1) ? end : std::min(last, frozen);
}

}  // namespace

BOOL CGXDrawSpannedCellsImp::PrepareSpannedCell(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, ROWCOL i,
                                                ROWCOL j) {
  const ROWCOL row = ds.rows[i], col = ds.cols[j];
  CGXRange span;
  BOOL covered = pGrid->GetCoveredCellsRowCol(row, col, span);
  if (!covered) {
    CGXRange* found = pGrid->GetMergedCellsRange(row, col, span, -1);
    if (!found) found = pGrid->GetFloatedCellsRange(row, col, span);
    if (!found) return FALSE;
    // A merged or floated block gives way to the current cell's active control inside it, unless it starts here.
    ROWCOL curRow = 0, curCol = 0;
    CGXControl* current = pGrid->GetCurrentCell(curRow, curCol) ? pGrid->GetControl(curRow, curCol) : nullptr;
    const BOOL activeInside = current && span.IsCellInRange(curRow, curCol) && current->IsActiveAt(curRow, curCol);
    if (span.left != col && span.top != row && activeInside) return FALSE;
  }
  if (span.top == span.bottom && span.left == span.right) return FALSE;

  // The matrix indexes the span covers: it is clipped to what the pass shows.
  std::vector<ROWCOL> is, js;
  for (ROWCOL m = 0; m < ds.nRows; ++m)
    if (ds.rows[m] >= span.top && ds.rows[m] <= span.bottom) is.push_back(m);
  for (ROWCOL m = 0; m < ds.nCols; ++m)
    if (ds.cols[m] >= span.left && ds.cols[m] <= span.right) js.push_back(m);
  if (is.empty() || js.empty()) return FALSE;

  const CGXStyle* anchor = nullptr;
  for (ROWCOL m : is)
    for (ROWCOL n : js)
      if (ds.rows[m] == span.top && ds.cols[n] == span.left) anchor = ds.styles[ds.Index(m, n)];
  if (!anchor) anchor = &pGrid->GetCellStyle(span.top, span.left);

  const WORD kind = covered ? kSpanned | kCovered : kSpanned;
  bool first = true;
  for (ROWCOL m : is)
    for (ROWCOL n : js) {
      WORD& f = ds.flags[ds.Index(m, n)];
      ds.styles[ds.Index(m, n)] = anchor;
      f = (f & 0x0010) | kind | (first ? 0 : kFollowing);
      first = false;
    }

  // Border and grid-line bits on the span's outer cells: on the edges of the span as the window shows it, not where
  // a pass over part of the window cuts it (a strip or band through a span draws no line across it).
  CGXGridParam* param = pGrid->GetParam();
  const BOOL rightBottom = param && param->m_bSpanBorderRightBottom;
  const ROWCOL firstI = is.front(), lastI = is.back(), firstJ = js.front(), lastJ = js.back();
  const bool outerCol =
      rightBottom ? ds.cols[lastJ] == LastShown(span.right, ds.frozenCols, ds.leftCol, pGrid->GetLastVisibleCol())
                  : ds.cols[firstJ] == FirstShown(span.left, ds.frozenCols, ds.leftCol);
  const bool outerRow =
      rightBottom ? ds.rows[lastI] == LastShown(span.bottom, ds.frozenRows, ds.topRow, pGrid->GetLastVisibleRow())
                  : ds.rows[firstI] == FirstShown(span.top, ds.frozenRows, ds.topRow);
  for (ROWCOL m : is) {
    if (!outerCol) break;
    WORD& f = ds.flags[ds.Index(m, rightBottom ? lastJ : firstJ)];
    const int side = rightBottom ? gxBorderRight : gxBorderLeft;
    f |= anchor->GetIncludeBorders(side) ? (rightBottom ? kRight : kLeft) : kVertLine;
  }
  for (ROWCOL n : js) {
    if (!outerRow) break;
    WORD& f = ds.flags[ds.Index(rightBottom ? lastI : firstI, n)];
    const int side = rightBottom ? gxBorderBottom : gxBorderTop;
    f |= anchor->GetIncludeBorders(side) ? (rightBottom ? kBottom : kTop) : kHorzLine;
  }
  if (lastJ == ds.nCols - 1)
    for (ROWCOL m : is)
      if (!anchor->GetIncludeBorders(gxBorderRight)) ds.flags[ds.Index(m, lastJ)] |= kFrozenCol;
  if (lastI == ds.nRows - 1)
    for (ROWCOL n : js)
      if (!anchor->GetIncludeBorders(gxBorderBottom)) ds.flags[ds.Index(lastI, n)] |= kFrozenRow;
  return TRUE;
}

BOOL CGXDrawSpannedCellsImp::DrawSpannedCell(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, ROWCOL i, ROWCOL j) {
  const size_t k = ds.Index(i, j);
  const WORD f = ds.flags[k];
  const CGXStyle* style = ds.styles[k];
  if (!style || !(f & kSpanned) || (f & kFollowing)) return FALSE;
  try {
    CGXRange span;
    if (!pGrid->GetSpannedCellsRowCol(ds.rows[i], ds.cols[j], span)) return FALSE;
    ROWCOL curRow = 0, curCol = 0;
    const BOOL hasCurrent = pGrid->GetCurrentCell(curRow, curCol);
    CGXControl* control = nullptr;
    if (hasCurrent && (pGrid->IsCurrentCell(ds.rows[i], ds.cols[j]) ||
                       ((f & kCovered) && curRow == span.top && curCol == span.left)))
      control = pGrid->GetControl(curRow, curCol);
    if (!control) control = pGrid->GetRegisteredControl(style->GetControlId());
    if (!control) control = pGrid->GetDefaultControl();
    if (!control) return TRUE;

    // The four panes the frozen rows and columns cut the window into, each up to the last visible row/column.
    const ROWCOL lastRow = pGrid->GetLastVisibleRow(), lastCol = pGrid->GetLastVisibleCol();
    const ROWCOL rowBands[2][2] = {{0, ds.frozenRows}, {std::max(ds.topRow, ds.frozenRows + 1), lastRow}};
    const ROWCOL colBands[2][2] = {{0, ds.frozenCols}, {std::max(ds.leftCol, ds.frozenCols + 1), lastCol}};
    CGXGridParam* param = pGrid->GetParam();
    for (const auto& rb : rowBands)
      for (const auto& cb : colBands) {
        const ROWCOL top = std::max(span.top, rb[0]), bottom = std::min(span.bottom, rb[1]);
        const ROWCOL left = std::max(span.left, cb[0]), right = std::min(span.right, cb[1]);
        if (top > bottom || left > right) continue;
        const RECT part = pGrid->CalcRectFromRange(top, left, bottom, right, TRUE);
        if (part.right <= part.left || part.bottom <= part.top) continue;
        // The whole span, reaching beyond the part by the rows and columns the part leaves out.
        RECT whole = part;
        if (top > span.top) whole.top -= pGrid->CalcSumOfRowHeights(span.top, top - 1);
        if (bottom < span.bottom) whole.bottom += pGrid->CalcSumOfRowHeights(bottom + 1, span.bottom);
        if (left > span.left) whole.left -= pGrid->CalcSumOfColWidths(span.left, left - 1);
        if (right < span.right) whole.right += pGrid->CalcSumOfColWidths(right + 1, span.right);
        CDC* pDC = ds.dc;
        const int saved = pDC->SaveDC();
        pDC->IntersectClipRect(&part);
        const BOOL oldBackground = param ? param->m_bGridDrawsBackground : FALSE;
        if (param) param->m_bGridDrawsBackground = FALSE;
        if (pGrid->IsCurrentCell(span.top, span.left) && !control->IsActiveAt(span.top, span.left))
          control->SetupForCell(span.top, span.left);
        control->Draw(pDC, CRect(whole), span.top, span.left, *style, nullptr);
        pGrid->DrawCellBorders(pDC, whole.left, whole.top, whole.right, whole.bottom, *style);
        if (param) param->m_bGridDrawsBackground = oldBackground;
        pDC->RestoreDC(saved);
      }
  } catch (CException* e) {
    // A span that fails to draw leaves the rest of the pass to go on.
    e->Delete();
  }
  return TRUE;
}

BOOL CGXDrawSpannedCellsImp::EvalSpannedRanges(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nFrozenRows,
                                               ROWCOL nFrozenCols, ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nLastRow,
                                               ROWCOL nLastCol, LPARAM, LPARAM, LPARAM) {
  CGXRange cells(range);
  cells.ExpandRange(1, 1, pGrid->GetRowCount(), pGrid->GetColCount());
  const CGXRange panes[4] = {CGXRange(0, 0, nFrozenRows, nFrozenCols), CGXRange(0, nLeftCol, nFrozenRows, nLastCol),
                             CGXRange(nTopRow, 0, nLastRow, nFrozenCols),
                             CGXRange(nTopRow, nLeftCol, nLastRow, nLastCol)};
  BOOL result = FALSE;
  for (const CGXRange& pane : panes) {
    CGXRange part;
    if (!part.IntersectRange(cells, pane)) continue;
    result |= pGrid->EvalMergeCells(part.top, part.left, part.bottom, part.right);
    result |= pGrid->EvalFloatCells(part.top, part.left, part.bottom, part.right);
  }
  return result;
}
