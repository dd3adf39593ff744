/*
 * Builds the floating frame on top of the base class: creation adds styles and edits the system
 * menu, layout is shielded from re-entry, and a mouse press raises the window before the base
 * class handles it.
 */
#include "toolkit/frames/bars/mini_dock_frame_wnd.h"

#include "platform/menus/cmenu.h"

IMPLEMENT_DYNCREATE(SECMiniDockFrameWnd, CMiniDockFrameWnd)

namespace {
constexpr UINT kHideText = 61457;  // "&Hide"
}  // namespace

BEGIN_MESSAGE_MAP(SECMiniDockFrameWnd, CMiniDockFrameWnd)
  ON_WM_NCLBUTTONDOWN()
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

BOOL SECMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  // The window must exist first, since both the style change and the system menu work on its
  // handle.
  if (!CMiniDockFrameWnd::Create(pParent, dwBarStyle)) return FALSE;
  DWORD extra = MFS_4THICKFRAME | MFS_SYNCACTIVE | MFS_BLOCKSYSMENU | FWS_SNAPTOBARS;
  if (!(dwBarStyle & CBRS_SIZE_DYNAMIC)) extra |= MFS_MOVEFRAME;
  ModifyStyle(0, WS_POPUP | WS_CAPTION | WS_SYSMENU | extra);
  // The system menu: no sizing items, and Close reads "Hide" since closing only hides the bars.
  if (CMenu* menu = GetSystemMenu(FALSE)) {
    for (UINT cmd : {SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE}) menu->DeleteMenu(cmd, MF_BYCOMMAND);
    CString hide;
    // The item keeps SC_CLOSE as its command, so only its text changes; if the string does not
    // load, the old text stays.
    if (hide.LoadString(kHideText)) menu->ModifyMenu(SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, hide);
  }
  return TRUE;
}

void SECMiniDockFrameWnd::RecalcLayout(BOOL bNotify) {
  // A layout requested while one is running returns at once, which stops the recursion.
  if (m_bInLayout) return;
  m_bInLayout = TRUE;
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  CMiniDockFrameWnd::RecalcLayout(bNotify);
  m_bInLayout = FALSE;
}

void SECMiniDockFrameWnd::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  // Raises the frame without activating it; only a press on the caption goes on to activate.
  SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (nHitTest == HTCAPTION) SetActiveWindow();
  CMiniDockFrameWnd::OnNcLButtonDown(nHitTest, point);
}

void SECMiniDockFrameWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CMiniDockFrameWnd::OnLButtonDown(nFlags, point);
}

void SECMiniDockFrameWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  CMiniDockFrameWnd::OnRButtonDown(nFlags, point);
}
