// Activation and menus of the toolkit's MDI frames beside the active dockable frame: the frame menu and title of the
// active frame, context help and application activation offered to it first, and the MDI child's mouse activation
// and template menu under a frame with a menu bar.
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/menus/menu.h"
#include "platform/shell/shell.h"
#include "toolkit/frames/main/mdi_child_wnd.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

namespace {

// Whether the focus window is the view or inside it.
bool FocusInside(CView* pView) {
  HWND focus = ::GetFocus();
  return focus && (focus == pView->m_hWnd || ::IsChild(pView->m_hWnd, focus));
}

}  // namespace

// ---- the MDI frame ------------------------------------------------------------------------------------------------------

void SECMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (m_pActiveDockableFrame) {
    m_pActiveDockableFrame->OnUpdateFrameMenu(TRUE, m_pActiveDockableFrame, hMenuAlt);
  } else if (CMDIChildWnd* child = MDIGetActive()) {
    child->OnUpdateFrameMenu(TRUE, child, hMenuAlt);
  } else {
    // A frame with a menu bar shows no standard menu: the bar shows it.
    HMENU menu = hMenuAlt ? hMenuAlt : (m_pMenuBar ? nullptr : m_hMenuDefault);
    ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)menu, 0);
    if (m_pMenuBar) SetMDIClientWindowMenu();
  }
}

void SECMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CFrameWnd* child = GetActiveFrame();
  if (bAddToTitle && child && !(child->GetStyle() & WS_MAXIMIZE)) {
    CDocument* doc = GetActiveDocument();
    if (!doc) doc = child->GetActiveDocument();
    if (doc) {
      UpdateFrameTitleForDocument(doc->GetTitle());
      return;
    }
  }
  CString title;
  if (child && child != this) child->GetWindowText(title);
  UpdateFrameTitleForDocument(title.IsEmpty() ? nullptr : (LPCTSTR)title);
}

BOOL SECMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  HMENU window = m_pMenuBar ? nullptr : GetWindowMenuPopup(m_hMenuDefault ? m_hMenuDefault : ::GetMenu(m_hWnd));
  return CreateClient(lpcs, window);
}

void SECMDIFrameWnd::OnActivateApp(BOOL bActive, DWORD dwThreadID) {
  if (m_pActiveDockableFrame) {
    ::PostMessage(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
    ::PostMessage(m_hWndMDIClient, WM_NCACTIVATE, 0, 0);
    m_pActiveDockableFrame->PostMessage(WM_NCACTIVATE, bActive);
  }
  CMDIFrameWnd::OnActivateApp(bActive, dwThreadID);
}

LRESULT SECMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam) {
  // While a menu item is tracked, its command names the help.
  if (lParam == 0 && m_nIDTracking) lParam = 0x10000 + (LPARAM)m_nIDTracking;
  CWnd* first = m_pActiveDockableFrame;
  if (!first) first = MDIGetActive();
  if (first && first->m_hWnd && first->SendMessage(WM_COMMANDHELP, wParam, lParam)) return TRUE;
  if (lParam == 0) return FALSE;
  CWinApp* app = AfxGetApp();
  ::WinHelp(m_hWnd, app ? app->m_pszHelpFilePath : nullptr, HELP_CONTEXT, (ULONG_PTR)lParam);
  return TRUE;
}

// ---- the MDI child ------------------------------------------------------------------------------------------------------

void SECMDIChildWnd::SetTemplateMenu(CMultiDocTemplate* pTemplate) {
  if (!pTemplate) return;
  auto* main = dynamic_cast<SECMDIFrameWnd*>(AfxGetMainWnd());
  if (main && main->GetMenuBar()) {
    m_nMenuID = pTemplate->m_nIDResource;
    m_bMenuIDSet = TRUE;
  } else {
    m_bMenuIDSet = FALSE;
    m_hMenuShared = pTemplate->m_hMenuShared;
  }
}

void SECMDIChildWnd::UpdateMenuBarFrameMenu(BOOL bActive, HMENU hMenuAlt) {
  SECMDIFrameWnd* frame = GetSECMDIFrame();
  if (!frame || !frame->GetMenuBar() || !frame->m_hWnd) return;
  // The framework gave the frame a standard menu (the shared one, or its default when no child is active): the bar
  // shows the menus instead.
  if ((bActive && !hMenuAlt) || ::GetMenu(frame->m_hWnd)) {
    ::SetMenu(frame->m_hWnd, nullptr);
    frame->DrawMenuBar();
  }
  frame->SetMDIClientWindowMenu();
}

void SECMDIChildWnd::ShowActivated() {
  SendMessage(WM_NCACTIVATE, TRUE);
  OnUpdateFrameTitle(TRUE);
  RefreshFrameMenu(this);
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->DrawMenuBar();
}

int SECMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  SECMDIFrameWnd* sec = GetSECMDIFrame();
  if (sec) sec->DeactivateDockableFrame(FALSE);
  const int result = CMDIChildWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!m_hWnd || !frame) return result;
  if (frame->MDIGetActive() != this) frame->MDIActivate(this);
  if (CView* view = GetActiveView(); view && view->m_hWnd && !FocusInside(view)) view->OnActivateView(TRUE, view, view);
  ShowActivated();
  if (sec) sec->SwitchMenuBarMenu(m_nMenuID);
  return result;
}

void SECMDIChildWnd::OnParentNotify(UINT message, LPARAM lParam) {
  CMDIChildWnd::OnParentNotify(message, lParam);
  const UINT event = LOWORD(message);
  if (event != WM_LBUTTONDOWN && event != WM_RBUTTONDOWN) return;
  CView* view = GetActiveView();
  if (!view || !view->m_hWnd || ::GetFocus() == view->m_hWnd) return;
  if (SECMDIFrameWnd* sec = GetSECMDIFrame()) sec->DeactivateDockableFrame(FALSE);
  CMDIFrameWnd* frame = GetMDIFrame();
  if (frame && frame->MDIGetActive() != this) frame->MDIActivate(this);
  if (!FocusInside(view)) view->OnActivateView(TRUE, view, view);
  ShowActivated();
}
