// The grid core's side of cell tips: it follows the mouse over the cells and shows, moves and hides the one tip
// window it keeps.
#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/grid_core.h"
#include "platform/framework/core/wnd.h"

void CGXGridCore::CellTipDeleter::operator()(CGXCellTipWnd* pWnd) const {
  if (pWnd->GetSafeHwnd()) pWnd->DestroyWindow();
  delete pWnd;
}

void CGXGridCore::HideCellTip() {
  m_nCellTipRow = m_nCellTipCol = 0xFFFFFFFF;
  if (m_pCellTipWnd) m_pCellTipWnd->Hide();
}

// Each cell is looked at once, after the mouse has rested on it.
void CGXGridCore::UpdateCellTip(CPoint point) {
  ROWCOL row = 0, col = 0;
  const int hit = HitTest(point, &row, &col);
  if ((hit != 3 && hit != 4) || row > GetRowCount() || col > GetColCount() || !m_pGridWnd ||
      !m_pGridWnd->GetSafeHwnd()) {
    HideCellTip();
    return;
  }
  if (row == m_nCellTipRow && col == m_nCellTipCol) {
    if (m_pCellTipWnd) m_pCellTipWnd->Reshow();
    return;
  }
  HideCellTip();
  m_nCellTipRow = row, m_nCellTipCol = col;
  // A spanned block shows its content across its cells; the cell being edited shows it in its control.
  CGXRange span;
  if (GetSpannedCellsRowCol(row, col, span) && (span.top != span.bottom || span.left != span.right)) return;
  if (IsCurrentCell(row, col) && IsCurrentCellActive()) return;
  if (!m_pCellTipWnd) m_pCellTipWnd.reset(new CGXCellTipWnd(this));
  if (!m_pCellTipWnd->GetSafeHwnd() && !m_pCellTipWnd->Create(m_pGridWnd)) return;
  m_pCellTipWnd->Track(row, col);
}
