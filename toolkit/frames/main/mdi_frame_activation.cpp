// The MDI frame's active dockable frame, the view part of its activation and the menu bar's menus. The menu bar's
// operations do nothing until the menu-bar code gives the frame a menu bar.
#include "toolkit/frames/base/doc_template_utils.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

void SECMDIFrameWnd::SetActiveDockableFrame(SECFrameWnd* pFrame, BOOL bForce) {
  if (pFrame == m_pActiveDockableFrame && !bForce) return;
  DeactivateDockableFrame(pFrame == nullptr);
  if (CFrameWnd* active = GetActiveFrame()) {
    CView* view = active->GetActiveView();
    HWND focus = ::GetFocus();
    if (view && view->m_hWnd && focus && (focus == view->m_hWnd || ::IsChild(view->m_hWnd, focus)))
      view->OnActivateView(FALSE, view, view);
  }
  CView* toActivate = nullptr;
  if (pFrame) {
    pFrame->SendMessage(WM_NCACTIVATE, TRUE);
    m_pActiveDockableFrame = pFrame;
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
    ::SendMessage(m_hWndMDIClient, WM_NCACTIVATE, FALSE, 0);
    toActivate = pFrame->GetActiveView();
  } else if (CFrameWnd* active = GetActiveFrame()) {
    toActivate = active->GetActiveView();
  }
  if (toActivate && toActivate->m_hWnd) {
    HWND focus = ::GetFocus();
    if (!focus || (focus != toActivate->m_hWnd && !::IsChild(toActivate->m_hWnd, focus)))
      toActivate->OnActivateView(TRUE, toActivate, toActivate);
  }
  OnUpdateFrameTitle(TRUE);
  if (!m_pMenuBar) {
    OnUpdateFrameMenu((HMENU) nullptr);
    DrawMenuBar();
  } else {
    const UINT id = SECDocTemplateUtils().GetFrameResourceId(pFrame ? pFrame : GetActiveFrame());
    SwitchMenuBarMenu(id ? id : (UINT)-1);
  }
}

void SECMDIFrameWnd::DeactivateDockableFrame(BOOL bActivateMDISide) {
  if (SECFrameWnd* frame = m_pActiveDockableFrame) {
    if (CView* view = frame->GetActiveView(); view && view->m_hWnd) view->OnActivateView(FALSE, view, view);
    if (frame->m_hWnd) frame->SendMessage(WM_NCACTIVATE, FALSE);
    m_pActiveDockableFrame = nullptr;
    ::SetFocus(nullptr);
  }
  if (bActivateMDISide && m_hWndMDIClient) {
    ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, 0, 0);
    ::SendMessage(m_hWndMDIClient, WM_NCACTIVATE, TRUE, 0);
  }
}

void SECMDIFrameWnd::ActivateFrameView(UINT nState, CWnd*, BOOL bMinimized) {
  if (m_bActivationGuard) return;
  CView* view = GetActiveView();
  if (!view)
    if (CFrameWnd* active = GetActiveFrame()) view = active->GetActiveView();
  if (!view || !view->m_hWnd) return;
  if (nState != WA_INACTIVE && !bMinimized) {
    const HWND before = ::GetForegroundWindow();
    view->OnActivateView(TRUE, view, view);
    // The view took the foreground: the window that had it gets it back, the guard keeping this step out.
    if (::GetForegroundWindow() != before) {
      HWND back = before ? before : (::IsWindow(m_hWnd) ? m_hWnd : nullptr);
      if (back) {
        m_bActivationGuard = TRUE;
        ::SetActiveWindow(back);
        ::SetForegroundWindow(back);
        m_bActivationGuard = FALSE;
      }
    }
  }
  if (::IsWindow(view->m_hWnd)) view->OnActivateFrame(nState, this);
}

// OnUpdateFrameMenu, SwitchMenuBarMenu, RefreshMenuBarChildButtons and SetMDIClientWindowMenu:
// mdi_menu_activation.cpp and mdi_frame_menu_bar.cpp.
