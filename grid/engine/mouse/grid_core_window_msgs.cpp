// The core's window messages besides the mouse: scroll bars in scroll units, size with its partial repaint,
// control colours, mouse activation and the focus.
#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/mouse/tool_tip_proxy.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/window.h"

namespace {

// A window object that has no window handle counts as no window, so the handlers below skip calls
// on a grid that is not yet created or already destroyed.
bool HasWnd(CWnd* wnd) { return wnd && wnd->GetSafeHwnd(); }

// The scroll-bar messages of one axis: rows (vertical) or columns.
struct Axis {
  // Picks the row or the column call in each helper, so OnScrollBar is written once for both
  // directions.
  bool rows;
  ROWCOL Count(CGXGridCore* g) const { return rows ? g->GetRowCount() : g->GetColCount(); }
  ROWCOL Frozen(CGXGridCore* g) const { return rows ? g->GetFrozenRows() : g->GetFrozenCols(); }
  ROWCOL First(CGXGridCore* g) const { return rows ? g->GetTopRow() : g->GetLeftCol(); }
  int Size(CGXGridCore* g, ROWCOL i) const { return rows ? g->GetRowHeight(i) : g->GetColWidth(i); }
  int Sum(CGXGridCore* g, ROWCOL a, ROWCOL b) const {
    return rows ? g->CalcSumOfRowHeights(a, b) : g->CalcSumOfColWidths(a, b);
  }
  int Extent(const RECT& r) const { return rows ? r.bottom - r.top : r.right - r.left; }
  // DoScroll takes 1 for up, 2 for left, 3 for down and 4 for right. A count of zero answers FALSE
  // without calling it, as when SB_TOP arrives with row 1 already on top.
  BOOL Scroll(CGXGridCore* g, bool back, ROWCOL n) const {
    return n ? g->DoScroll(rows ? (back ? 1 : 3) : (back ? 2 : 4), n) : FALSE;
  }
};

// Answers FALSE only when the grid cannot scroll at all. Once the switch is reached the message
// counts as handled, even if nothing moved.
BOOL OnScrollBar(CGXGridCore* g, const Axis& axis, UINT code, UINT pos) {
  if (!g->m_bInitDone || g->m_nPaintDepth > 0) return FALSE;
  if (CGXControl* control = g->GetCurrentCellControl()) control->OnScrollMessage(axis.rows ? WM_VSCROLL : WM_HSCROLL);
  const ROWCOL count = axis.Count(g), first = axis.Frozen(g) + 1;
  // With at most one row after the frozen ones there is nowhere to go: 3 rows with 2 frozen give
  // first = 3 and stop here.
  if (count == 0 || count <= first) return FALSE;
  const ROWCOL top = axis.First(g);
  RECT area;
  g->GetGridClientRect(&area);
  // The room the scrolling rows (columns) have: the grid area less the header and frozen ones.
  const int room = axis.Extent(area) - axis.Sum(g, 0, first - 1);
  switch (code) {
    case SB_LINEUP: axis.Scroll(g, true, 1); break;
    case SB_LINEDOWN: axis.Scroll(g, false, 1); break;
    case SB_PAGEUP: {
      if (top <= first) break;
      ROWCOL n = 0;
      // Counts the rows above the top one that fit the room together. With a room of 150 and rows
      // of 20, seven use 140 and the eighth would reach 160, so n stays 7. A single row larger
      // than the room leaves n at 0, and the minimum of 1 below still moves past it.
      for (int used = 0; top - n > first; ++n) {
        used += axis.Size(g, top - n - 1);
        if (used > room) break;
      }
      axis.Scroll(g, true, std::max<ROWCOL>(n, 1));
      break;
    }
    case SB_PAGEDOWN: {
      if (top >= count) break;
      // Up to the last row (column) wholly shown.
      ROWCOL n = 0;
      for (int used = 0; top + n <= count; ++n) {
        used += axis.Size(g, top + n);
        if (used > room) break;
      }
      // The last row wholly shown becomes the new top, hence n - 1: seven whole rows from row 1
      // move by 6, to row 7. The test on n keeps the unsigned subtraction from wrapping when not
      // even one row fits.
      axis.Scroll(g, false, std::max<ROWCOL>(n ? n - 1 : 0, 1));
      break;
    }
    case SB_THUMBTRACK:
      // Without thumb tracking the grid stays put during the drag and moves on SB_THUMBPOSITION.
      if (!g->GetParam() || !g->GetParam()->GetThumbTrack()) break;
      [[fallthrough]];
    case SB_THUMBPOSITION: {
      const ROWCOL unit = std::max<ROWCOL>(g->GetScrollUnit(axis.rows ? SB_VERT : SB_HORZ), 1);
      // Bar positions count from the first scrolling row in steps of the scroll unit. With first =
      // 1 and a unit of 4, position 250 becomes 249 * 4 + 1 = row 997. Positions before first are
      // raised to it and targets past the end are cut to count.
      const ROWCOL p = std::max<ROWCOL>(pos, first);
      const ROWCOL target = std::min<ROWCOL>((p - first) * unit + first, count);
      // The size sum skips a scroll across rows that all have zero height, which would change
      // nothing on screen.
      if (target < top && axis.Sum(g, target, top - 1) > 0) axis.Scroll(g, true, top - target);
      else if (target > top && axis.Sum(g, top, target - 1) > 0) axis.Scroll(g, false, target - top);
      break;
    }
    case SB_TOP: axis.Scroll(g, true, top - 1); break;
    case SB_BOTTOM: axis.Scroll(g, false, count - top); break;
    default: break;
  }
  return TRUE;
}

}  // namespace

BOOL CGXGridCore::OnGridVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  return OnScrollBar(this, Axis{true}, nSBCode, nPos);
}

BOOL CGXGridCore::OnGridHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  return OnScrollBar(this, Axis{false}, nSBCode, nPos);
}

// ---- size ---------------------------------------------------------------------------------------------------------

BOOL CGXGridCore::OnGridSize(UINT nType, int cx, int cy) {
  m_nLastHitRow = m_nLastHitCol = 0xFFFFFFFF;
  if (nType == SIZE_MAXIMIZED) UpdateScrollbars(TRUE, FALSE);
  CWnd* frame = HasWnd(m_pGridWnd) ? m_pGridWnd->GetParentFrame() : nullptr;
  const BOOL zoomed = frame && frame->IsZoomed();
  // A minimise or maximise of the grid window itself only records the frame's state. The repaint
  // below serves the restored type.
  if (nType != SIZE_RESTORED) {
    m_bZoomed = zoomed;
    return FALSE;
  }
  if (!HasWnd(m_pGridWnd)) return FALSE;
  if (m_bNoPaint) {
    // Drops the pending repaint while painting is off, but keeps it when the frame's zoom state
    // changed, since then the whole grid is out of date.
    if (zoomed == m_bZoomed) m_pGridWnd->ValidateRect(nullptr);
    return TRUE;
  }
  CRect window;
  m_pGridWnd->GetWindowRect(&window);
  const BOOL locked = m_pParam && m_pParam->m_bLockUpdate;
  // Window rectangles are in screen coordinates, so moving the frame also counts as a move and
  // rules out the partial repaint.
  const BOOL unmoved = window.left == m_rectWndLast.left && window.top == m_rectWndLast.top;
  if (m_pParam && m_pParam->m_bSizeOption && !m_bExplicitArea && frame && m_nClientWidth > 0 && m_nClientHeight > 0 &&
      unmoved && !locked) {
    if (zoomed == m_bZoomed) {
      // Only what the new size uncovers: right of the old width (or the last column) and below the old height.
      m_pGridWnd->ValidateRect(nullptr);
      const RECT lastCol = CalcRectFromRowCol(0, GetLastVisibleCol());
      const RECT lastRow = CalcRectFromRowCol(GetLastVisibleRow(), 0);
      // If the old width was 293 but the last column ended at 230, the strip starts at 230,
      // because the space after the columns may now show another one. An empty rectangle falls
      // back to the old width. The full validation has to come before these strips, or it would
      // erase them.
      const int x = lastCol.right > lastCol.left ? std::min<int>(m_nClientWidth, lastCol.right) : m_nClientWidth;
      const int y = lastRow.bottom > lastRow.top ? std::min<int>(m_nClientHeight, lastRow.bottom) : m_nClientHeight;
      if (cx > x) InvalidateGridRect(CRect(x, 0, cx, cy), TRUE);
      if (cy > y) InvalidateGridRect(CRect(0, y, cx, cy), TRUE);
    } else {
      InvalidateGrid(TRUE);
    }
    m_pGridWnd->UpdateWindow();
  }
  if (m_bInitDone) {
    if (m_bToolTips && m_pToolTipProxy) m_pToolTipProxy->OnSize();
    if (!locked) {
      UpdateFontMetrics();
      if (m_pParam && m_pParam->m_bSizeOption) m_pGridWnd->UpdateWindow();
      UpdateScrollbars(TRUE, FALSE);
    }
  }
  if (m_pGridWnd->IsWindowVisible()) {
    // Takes off the scroll bar sizes whether or not bars are shown, so the next growth also
    // repaints the places they occupied. A hidden grid stores zeros instead, which switches the
    // partial repaint off for the next size.
    m_nClientWidth = cx - ::GetSystemMetrics(SM_CXVSCROLL);
    m_nClientHeight = cy - ::GetSystemMetrics(SM_CYHSCROLL);
    m_rectWndLast = window;
  } else {
    m_nClientWidth = m_nClientHeight = 0;
  }
  // Stored last, because the tests above compare the new state with the previous one.
  m_bZoomed = zoomed;
  return TRUE;
}

// ---- colours, activation, focus ----------------------------------------------------------------------------------

HBRUSH CGXGridCore::OnGridCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  ROWCOL row = 0, col = 0;
  if (!GetCurrentCell(row, col)) return nullptr;
  const CGXStyle& style = GetCellStyle(row, col);
  // A nonzero answer from the cell's control ends the call with a null brush, before any of the
  // style's colours are applied.
  if (CGXControl* control = GetRegisteredControl(style.GetControlId()))
    if (control->OnCtlColor(pDC, pWnd, nCtlColor)) return nullptr;
  if (!pDC) return nullptr;
  const CGXBrush& interior = style.GetInterior();
  pDC->SetTextColor(style.GetTextColor());
  // A solid interior paints text on its own colour; other brush styles use the colour behind their
  // pattern.
  pDC->SetBkColor(interior.GetStyle() == BS_SOLID ? interior.GetColor() : interior.GetBkColor());
  return LookupBrush(interior);
}

BOOL CGXGridCore::OnGridMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message, int& nResult) {
  if (m_pParam && m_pParam->m_bActivateOnClick && m_bIsViewContext && nHitTest == HTCLIENT && HasWnd(m_pGridWnd)) {
    CWnd* focus = CWnd::GetFocus();
    CWnd* focusFrame = focus ? focus->GetParentFrame() : nullptr;
    // Applies when the remembered focus window has lost its handle or belongs to another frame
    // than the current focus. The grid then takes the focus, and MA_ACTIVATEANDEAT discards the
    // click, so it selects no cell.
    if (m_pFocusWnd && m_pFocusWnd != m_pGridWnd &&
        (!HasWnd(m_pFocusWnd) || m_pFocusWnd->GetParentFrame() != focusFrame)) {
      m_pGridWnd->SetFocus();
      m_pFocusWnd = m_pGridWnd;
      nResult = MA_ACTIVATEANDEAT;
      return TRUE;
    }
  }
  CGXControl* control = GetCurrentCellControl();
  if (!control) return FALSE;
  nResult = (int)control->OnMouseActivate(pDesktopWnd, nHitTest, message, 0);
  // Zero from the control means it made no decision, and the message is reported as not handled.
  return nResult != 0;
}

BOOL CGXGridCore::OnGridSetFocus(CWnd* pOldWnd) {
  if (m_bSettingFocus) return TRUE;
  // Focus returning from a child of the grid, such as an editing window, is no activation, since
  // OnGridKillFocus did not deactivate for it either.
  if (!pOldWnd || !HasWnd(m_pGridWnd) || !::IsChild(m_pGridWnd->m_hWnd, pOldWnd->GetSafeHwnd())) OnGridActivate(TRUE);
  m_pFocusWnd = pOldWnd;
  if (m_bRefreshOnSetFocus)
    if (CGXControl* control = GetCurrentCellControl()) control->Refresh();
  // The refresh is requested once and used up by this focus change.
  m_bRefreshOnSetFocus = FALSE;
  return TRUE;
}

BOOL CGXGridCore::OnGridKillFocus(CWnd* pNewWnd) {
  // A control moving the focus itself (a combo giving it to its drop-down list) raises the focus lock.
  if (m_bIgnoreFocus) return TRUE;
  // Set before the tests below, so the loss is recorded even when the grid stays active.
  m_bKilledFocus = TRUE;
  // Automatic scrolling that keeps running without the focus keeps the grid active too.
  if (m_bSettingFocus || m_bKeepFocusOnAutoScroll || !HasWnd(m_pGridWnd)) return TRUE;
  const HWND target = pNewWnd ? pNewWnd->GetSafeHwnd() : nullptr;
  // A null target, when no window of this program gets the focus, is not a child and so
  // deactivates the grid.
  if (target != m_pGridWnd->m_hWnd && !::IsChild(m_pGridWnd->m_hWnd, target)) OnGridActivate(FALSE);
  return TRUE;
}
