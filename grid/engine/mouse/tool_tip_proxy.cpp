/*
 * Keeps one tip control whose single tool covers the grid's client area, and swaps its text when
 * the mouse comes onto another cell. OnMouseMove finds the cell, reads the text from its composed
 * style and calls Create when there is something to show, so the windows are made on demand. The
 * last cell is remembered to avoid composing a style on each move; Reset drops it, so that the
 * next move over a cell asks again.
 */
#include "grid/engine/mouse/tool_tip_proxy.h"

#include "grid/engine/grid_core.h"
#include "grid/model/style/style.h"
#include "platform/controls/common/common_controls.h"
#include "grid/model/style/control_ids.h"

CGXToolTipCtrlProxy::CGXToolTipCtrlProxy(CGXGridCore* pGrid, CWnd* pGridWnd) : m_pGrid(pGrid), m_pGridWnd(pGridWnd) {}

CGXToolTipCtrlProxy::~CGXToolTipCtrlProxy() {
  if (m_wndToolTip.GetSafeHwnd()) m_wndToolTip.DestroyWindow();
  if (m_wndHidden.GetSafeHwnd()) m_wndHidden.DestroyWindow();
}

void CGXToolTipCtrlProxy::RefreshGridWnd() {
  if (m_pGrid->GridWnd()) m_pGridWnd = m_pGrid->GridWnd();
}

BOOL CGXToolTipCtrlProxy::Create() {
  if (m_wndHidden.GetSafeHwnd()) return TRUE;
  RefreshGridWnd();
  if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return FALSE;
  if (!m_wndHidden.Create(AfxRegisterWndClass(0), "", WS_CHILD | WS_BORDER, CRect(0, 0, 0, 0), m_pGridWnd, nToolId)) return FALSE;
  if (!m_wndToolTip.Create(m_pGridWnd, TTS_ALWAYSTIP)) return FALSE;
  RECT area;
  m_pGrid->GetGridClientRect(&area);
  // The callback text is a placeholder until OnMouseMove sets the cell's own.
  if (!m_wndToolTip.AddTool(m_pGridWnd, LPSTR_TEXTCALLBACK, &area, nToolId)) return FALSE;
  m_wndToolTip.Activate(FALSE);
  return TRUE;
}

BOOL CGXToolTipCtrlProxy::OnMouseMove(UINT, CPoint point) {
  RefreshGridWnd();
  ROWCOL row = 0, col = 0;
  const int hit = m_pGrid->HitTest(point, &row, &col);
  CGXRange span;
  // A cell inside a span counts as the span's top left cell, so moves within it change nothing.
  if (m_pGrid->GetSpannedCellsRowCol(row, col, span)) row = span.top, col = span.left;
  if (hit != 0 && hit != 3 && hit != 4) return FALSE;
  // Off the cells the pair matches no cell, so coming back counts as a change.
  if (hit == 0) row = col = 0xFFFFFFFF;
  if (row == m_nLastRow && col == m_nLastCol) return FALSE;
  m_nLastRow = row, m_nLastCol = col;
  m_sTipText.Empty();
  if (hit != 0) {
    CGXStyle* style = m_pGrid->CreateStyle();
    m_pGrid->ComposeStyleRowCol(row, col, style, TRUE);
    style->GetUserAttributeText(GX_ATTR_TOOLTIP_TEXT, m_sTipText);
    m_pGrid->RecycleStyle(style);
  }
  if (m_sTipText.IsEmpty()) {
    if (m_wndToolTip.GetSafeHwnd()) m_wndToolTip.Activate(FALSE);
  } else if (Create()) {
    m_wndToolTip.Activate(TRUE);
    // Takes down the tip of the previous cell before the text is replaced.
    m_wndToolTip.Pop();
    m_wndToolTip.UpdateTipText(m_sTipText, m_pGridWnd, nToolId);
    m_pGridWnd->UpdateWindow();
  }
  return TRUE;
}

void CGXToolTipCtrlProxy::RelayEvent(MSG* pMsg) {
  if (m_wndToolTip.GetSafeHwnd()) m_wndToolTip.RelayEvent(pMsg);
}

void CGXToolTipCtrlProxy::OnSize() {
  if (!m_wndToolTip.GetSafeHwnd()) return;
  RefreshGridWnd();
  RECT area;
  m_pGrid->GetGridClientRect(&area);
  m_wndToolTip.SetToolRect(m_pGridWnd, nToolId, &area);
  // After a resize another cell may lie under the mouse.
  Reset();
}

void CGXToolTipCtrlProxy::Reset() { m_nLastRow = m_nLastCol = 0xFFFFFFFF; }

// ---- the core's side ------------------------------------------------------------------------------------------

BOOL CGXGridCore::EnableGridToolTips(BOOL bEnable) {
  if (bEnable) {
    InitCommonControls();
    if (!m_pToolTipProxy) {
      auto* proxy = new CGXToolTipCtrlProxy(this, m_pGridWnd);
      m_pToolTipProxy = proxy;
      AddOwnedImp(proxy);
    }
  }
  m_bToolTips = bEnable;
  return TRUE;
}
