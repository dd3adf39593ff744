/*
 * Hosts the drop-down list in a pop-up window, colours it through the control-colour message and
 * passes its commands to the owner. SetColors must run before custom colours apply; until then the
 * default colours are used.
 */
#include "grid/controls/combo/grid_combo.h"

#include "grid/controls/popup_lock.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/message_map.h"
#include "platform/gdi/cdc.h"
#include "platform/window/window.h"

BEGIN_MESSAGE_MAP(CGXGridCombo, CWnd)
  ON_WM_CTLCOLOR()
  ON_WM_ACTIVATE()
  ON_WM_SYSCOMMAND()
END_MESSAGE_MAP()

CGXGridCombo::CGXGridCombo(CWnd* pOwner, CWnd*, const RECT& rect) : m_pOwner(pOwner) {
  CGXPopupLock lock;
  // The right edge stays where asked: left 100 and right 200 give a window at 99 that is 101 wide.
  CreateEx(WS_EX_TOOLWINDOW, GXGetLibraryState()->m_sPopupClassName, nullptr, WS_POPUP | WS_VISIBLE, rect.left - 1,
           rect.top, rect.right - rect.left + 1, rect.bottom - rect.top, ::GetDesktopWindow(), nullptr);
}

CGXGridCombo::~CGXGridCombo() {
  // The list goes first, while its parent window still exists.
  delete m_pListBox;
  m_brush.DeleteObject();
  if (m_hWnd) DestroyWindow();
}

void CGXGridCombo::SetColors(COLORREF rgbText, COLORREF rgbBack) {
  // Frees the previous brush, so colours can be set repeatedly.
  m_brush.DeleteObject();
  m_rgbText = rgbText;
  m_rgbBack = rgbBack;
  m_bCustomColors = TRUE;
  m_brush.CreateSolidBrush(rgbBack);
}

HBRUSH CGXGridCombo::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  if (!m_bCustomColors) return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
  pDC->SetBkColor(m_rgbBack);
  pDC->SetTextColor(m_rgbText);
  // The frame keeps ownership of the brush; the list must not delete it.
  return (HBRUSH)m_brush.GetSafeHandle();
}

void CGXGridCombo::OnActivate(UINT, CWnd*, BOOL) { Default(); }

// System commands such as close or move end here without effect.
void CGXGridCombo::OnSysCommand(UINT, LPARAM) {}

BOOL CGXGridCombo::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_pListBox && m_pListBox->m_hWnd && (HWND)lParam == m_pListBox->m_hWnd && m_pOwner && m_pOwner->m_hWnd)
    return (BOOL)m_pOwner->SendMessage(WM_COMMAND, wParam, lParam);
  return CWnd::OnCommand(wParam, lParam);
}
