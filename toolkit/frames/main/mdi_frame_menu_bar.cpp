// The MDI frame's side of the menu bar: the bar's menu switched by id as children and dockable frames are
// activated, the maximized child's buttons kept up to date, and the MDI client's window menu taken from the bar's
// menu.
#include "platform/framework/core/win_app.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"
#include "toolkit/frames/menus/menu_bar.h"
#include "toolkit/frames/menus/menu_bar_feature.h"

// The frame's bar as its feature knows it: null once the bar is gone (the frame's own pointer is not told).
static SECMenuBar* LiveMenuBar(zorvik::foundation::SECWndPlugIn* pPlugIn) {
  auto* feature = dynamic_cast<SECMenuBarFeature*>(pPlugIn);
  return feature ? feature->GetMenuBar() : nullptr;
}

// The frame's menus by id join the bar's table when the bar has none of its own for the id.
static void OfferMenuToBar(SECMDIFrameWnd* pFrame, SECMenuBar* pBar, UINT nID) {
  if (nID && !pBar->LookupMenu(nID))
    if (HMENU menu = pFrame->GetMenuById(nID)) pBar->AddMenu(nID, menu);
}

void SECMDIFrameWnd::SwitchMenuBarMenu(UINT nID) {
  auto* feature = dynamic_cast<SECMenuBarFeature*>(m_pPlugIn);
  SECMenuBar* bar = LiveMenuBar(m_pPlugIn);
  if (!bar || !feature) return;
  if (nID == 0) nID = (UINT)-1;
  BOOL relayout = TRUE;
  if (nID != (UINT)-1) {
    OfferMenuToBar(this, bar, nID);
    feature->SetMenuBarMenu(nID);
  } else {
    OfferMenuToBar(this, bar, m_nFrameResourceID);
    feature->SetMenuBarMenu(m_nFrameResourceID);
    relayout = bar->IsKindOf(RUNTIME_CLASS(SECMDIMenuBar)) && bar->RefreshMDIChildButtons(TRUE);
  }
  if (relayout && bar->m_hWnd) {
    bar->Invalidate(TRUE);
    if (CFrameWnd* parent = bar->GetParentFrame()) parent->RecalcLayout();
  }
  SetMDIClientWindowMenu();
}

void SECMDIFrameWnd::RefreshMenuBarChildButtons() {
  auto* bar = dynamic_cast<SECMDIMenuBar*>(LiveMenuBar(m_pPlugIn));
  if (!bar || !bar->RefreshMDIChildButtons(FALSE) || !bar->m_hWnd) return;
  bar->Invalidate(TRUE);
  if (CFrameWnd* parent = bar->GetParentFrame()) parent->RecalcLayout();
}

void SECMDIFrameWnd::SetMDIClientWindowMenu() {
  SECMenuBar* bar = LiveMenuBar(m_pPlugIn);
  if (!bar || !bar->GetMenuId() || !m_hWndMDIClient) return;
  HMENU menu = GetMenuById(bar->GetMenuId());
  HMENU window = menu ? GetWindowMenuPopup(menu) : nullptr;
  CWnd* main = AfxGetMainWnd();
  if (!main) main = this;
  if (menu && window && !::GetMenu(main->m_hWnd)) ::SendMessage(m_hWndMDIClient, WM_MDISETMENU, 0, (LPARAM)window);
}

HMENU SECMDIFrameWnd::GetCurrentMenu() {
  if (!m_pMenuBar) return ::GetMenu(m_hWnd);
  SECMenuBar* bar = LiveMenuBar(m_pPlugIn);
  if (!bar) return nullptr;
  HMENU menu = GetMenuById(bar->GetMenuId());
  if (!menu && bar->GetMenuId() == SEC_IDR_MAINFRAME_MENU) menu = m_hMenuBarMenu;
  return menu;
}

// ---- help mode over the menu bar (both frames) -----------------------------------------------------------------------

// -1 when the framework's step applies, else whether help mode goes on.
static int MenuBarHelpStep(CWnd* pMenuBar, const MSG& msg, DWORD* pContext) {
  DWORD context = 0;
  const int step = SECMenuBarHelpStep(pMenuBar, msg, context);
  if (step == 1) *pContext = context;
  return step < 0 ? -1 : step == 0;
}

BOOL SECMDIFrameWnd::ProcessHelpMsg(MSG& msg, DWORD* pContext) {
  const int step = MenuBarHelpStep(LiveMenuBar(m_pPlugIn), msg, pContext);
  return step < 0 ? CMDIFrameWnd::ProcessHelpMsg(msg, pContext) : step;
}

BOOL SECFrameWnd::ProcessHelpMsg(MSG& msg, DWORD* pContext) {
  const int step = MenuBarHelpStep(LiveMenuBar(m_pPlugIn), msg, pContext);
  return step < 0 ? CFrameWnd::ProcessHelpMsg(msg, pContext) : step;
}
