/*
 * Decides whether a header counts as marked, and repaints the header strips of a given row and
 * column. A mark has two independent sources: the current cell, subject to the two marking
 * properties, and the marks the grid keeps itself, which hold whatever those properties say.
 * Repainting follows the properties alone and skips positions scrolled out of view.
 */
#include "grid/features/freeze/mark_edit_header_imp.h"

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "platform/framework/core/wnd.h"

namespace {

// Invalidates a header strip, with the repaint-marks flag set meanwhile; with update flags 0x2 or 0x4 at once.
void RepaintHeaders(CGXGridCore* g, ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2, UINT flags) {
  const RECT rect = g->CalcRectFromRange(r1, c1, r2, c2);
  if (rect.right - rect.left <= 1 || rect.bottom - rect.top <= 1) return;
  const BOOL old = g->m_bRepaintingHeaderMarks;
  g->m_bRepaintingHeaderMarks = TRUE;
  g->InvalidateGridRect(&rect, FALSE);
  // Painting now happens while the flag is still set; a strip that is only invalidated is painted
  // later, after the old value is back.
  if ((flags & kUpdateScrolling) && g->GridWnd() && g->GridWnd()->GetSafeHwnd()) g->GridWnd()->UpdateWindow();
  g->m_bRepaintingHeaderMarks = old;
}

}  // namespace

// An nWhich of 1 leaves out the row header, 2 leaves out the column header, and other values
// repaint both.
void CGXGridMarkEditHeaderImp::UpdateHeaderMarks(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, int nWhich, UINT flags) {
  CGXGridParam* param = g->GetParam();
  if (!param || param->m_bLockUpdate) return;
  CGXProperties* props = param->GetProperties();
  const bool rowShown = (g->IsFrozenRow(nRow) || nRow >= g->GetTopRow()) && nRow <= g->GetRowCount();
  const bool colShown = (g->IsFrozenCol(nCol) || nCol >= g->GetLeftCol()) && nCol <= g->GetColCount();
  if (!rowShown && !colShown) return;
  const bool rowInView = rowShown && nRow <= g->GetLastVisibleRow();
  const bool colInView = colShown && nCol <= g->GetLastVisibleCol();
  if (!rowInView && !colInView) return;
  if (nWhich != 1 && rowInView && props && props->m_bMarkRowHeader)
    RepaintHeaders(g, nRow, 0, nRow, g->GetHeaderCols(), flags);
  if (nWhich != 2 && colInView && props && props->m_bMarkColHeader)
    RepaintHeaders(g, 0, nCol, g->GetHeaderRows(), nCol, flags);
}

BOOL CGXGridMarkEditHeaderImp::IsHeaderMarked(CGXControl* pHeader, ROWCOL nRow, ROWCOL nCol) {
  CGXGridCore* g = pHeader ? pHeader->Grid() : nullptr;
  CGXGridParam* param = g ? g->GetParam() : nullptr;
  if (!param) return FALSE;
  CGXProperties* props = param->GetProperties();
  const BOOL markRows = props && props->m_bMarkRowHeader, markCols = props && props->m_bMarkColHeader;
  // A header inside a covered block answers for the whole block: one spanning rows 3 to 5 is
  // marked when the current cell is in row 4.
  CGXRange header(nRow, nCol);
  g->ExpandRangeToCoveredCells(header);
  ROWCOL row = 0, col = 0;
  const BOOL current = g->GetCurrentCell(row, col);
  if (current && row > g->GetHeaderRows() && col > g->GetHeaderCols()) {
    if (nRow != 0 && !param->TestModeFlags(0x3) && row >= header.top && row <= header.bottom && markRows)
      return TRUE;
    if (nCol > 0 && col >= header.left && col <= header.right && markCols) return TRUE;
  }
  ROWCOL markRow = 0, markCol = 0;
  const DWORD marks = g->GetEditHeaderMarks(&markRow, &markCol);
  if ((marks & 0x2) && markCol >= header.left && markCol <= header.right && !param->TestColResizeFlags(0x10))
    return TRUE;
  // Row marks of the grid are tested after column marks; resize flag 0x10 of an axis suppresses
  // its mark.
  if ((marks & 0x1) && markRow >= header.top && markRow <= header.bottom && !param->TestRowResizeFlags(0x10))
    return TRUE;
  return FALSE;
}

void CGXGridCore::InstallGridMarkEditHeaderImp() {
  if (m_pMarkEditHeaderImp) return;
  auto* imp = new CGXGridMarkEditHeaderImp;
  m_pMarkEditHeaderImp = imp;
  AddOwnedImp(imp);
}
