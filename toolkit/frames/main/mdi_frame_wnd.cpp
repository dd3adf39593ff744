/*
 * Routes the main frame's messages, commands and menus through the toolkit's layers before the
 * framework's own handling. A window message goes to the plug-in, then the root filter, then the
 * painted caption, and reaches CMDIFrameWnd if none took it; a command goes first to the active
 * dockable frame or, without one, the active MDI child. The constructor fills the descriptor table
 * and the dock-place order, and LoadFrame creates the window, which runs OnCreate and so makes the
 * plug-in before the menu bar is given its menu. The application sets m_pMenuBar before creation,
 * since OnCreate and LoadFrame both branch on it.
 */
#include "toolkit/frames/main/mdi_frame_wnd.h"

#include "platform/base/process.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/print_info.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_state.h"
#include "toolkit/frames/bars/frame_docking.h"
#include "toolkit/frames/base/multi_doc_template.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"
#include "toolkit/frames/filters/gesture_filters.h"
#include "toolkit/frames/filters/sys_command_ex_filter.h"
#include "toolkit/frames/main/frame_common.h"
#include "toolkit/frames/main/painted_caption.h"

using zorvik::foundation::SECWndPlugIn;

IMPLEMENT_DYNCREATE(SECMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(SECMDIFrameWnd, SECFrameShared<CMDIFrameWnd>)
  ON_WM_CREATE()
  ON_WM_ACTIVATE()
  ON_WM_ACTIVATEAPP()
  ON_MESSAGE(WM_COMMANDHELP, &SECMDIFrameWnd::OnCommandHelp)
  ON_MESSAGE(WM_SEC_EXTEND_CONTEXT_MENU, &SECMDIFrameWnd::OnExtendContextMenu)
END_MESSAGE_MAP()

SECMDIFrameWnd::SECMDIFrameWnd()
    : m_pRootFilter(new SECMsgFilter(this, -1)), m_bWin4(LOBYTE(LOWORD(::GetVersion())) >= 4) {
  using namespace nsSysCommandEx;
  // The order of these four entries matters: SetSysCommandExFlags switches them by position, and
  // m_descriptors[1] below must be the 0x100 entry.
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x101, -1, RUNTIME_CLASS(ScxMsgFilter)));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x100, -1, RUNTIME_CLASS(SECCapConLstMDIMaxChildMsgFilter)));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x104, 0x100, RUNTIME_CLASS(ScxButtonMDIMaxChildMsgFilter)));
  m_descriptors.AddDescriptor(SECMsgFilter::Descriptor(0x105, -1, RUNTIME_CLASS(ScxNCRDBLClkMDIMaxChildMsgFilter)));
  m_pMaxChildCaptionDescriptor = m_descriptors[1];
  // The default places of new bars: a 0 starts a new row.
  for (int i = 0; i < 6; ++i) {
    // Passes 0 to 2 add 0,B,0,L,0,R, then B,L,R, then B,0,L,0,R (B, L, R for bottom, left, right);
    // pass 3 is 0,B,L,R. The six passes give 18 places and 8 zeros.
    if (i % 3 == 0) m_dockPlaceOrder.Add(0);
    m_dockPlaceOrder.Add(AFX_IDW_DOCKBAR_BOTTOM);
    if (i % 2 == 0) m_dockPlaceOrder.Add(0);
    m_dockPlaceOrder.Add(AFX_IDW_DOCKBAR_LEFT);
    if (i % 2 == 0) m_dockPlaceOrder.Add(0);
    m_dockPlaceOrder.Add(AFX_IDW_DOCKBAR_RIGHT);
  }
  // The templates are looked at once, here, so one registered after the frame is constructed does
  // not set the flag.
  if (CWinApp* app = AfxGetApp()) {
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos && !m_bToolkitTemplates)
      if (CDocTemplate* t = app->GetNextDocTemplate(pos); t && t->IsKindOf(RUNTIME_CLASS(SECMultiDocTemplate)))
        m_bToolkitTemplates = TRUE;
  }
  // Needs the table filled above, as it applies the descriptors to the root filter.
  SetSysCommandExFlags(m_bToolkitTemplates ? 0x1 : 0);
}

SECMDIFrameWnd::~SECMDIFrameWnd() {
  if (m_hMenuBarMenu) ::DestroyMenu(m_hMenuBarMenu);
  delete m_pPlugIn;
  delete m_pSecondPlugIn;
  POSITION pos = m_listDynamicBars.GetHeadPosition();
  while (pos) delete static_cast<CControlBar*>(m_listDynamicBars.GetNext(pos));
  // The map owns its menus, so a handle stored in it must not also be m_hMenuBarMenu, which was
  // destroyed above.
  pos = m_menuMap.GetStartPosition();
  while (pos) {
    UINT id;
    HMENU menu;
    m_menuMap.GetNextAssoc(pos, id, menu);
    if (menu) ::DestroyMenu(menu);
  }
  // The root filter goes before the descriptor table it was set up from.
  delete m_pRootFilter;
  m_pRootFilter = nullptr;
  m_dockPlaceOrder.RemoveAll();
  m_listDynamicBars.RemoveAll();
  m_menuMap.RemoveAll();
  // The loop variable is a reference, so the array's own slot is cleared and not a copy.
  for (SECAutoHideBar*& bar : m_pAutoHideBars) {
    delete bar;
    bar = nullptr;
  }
  m_descriptors.RemoveAllDescriptors();
}

// ---- creation and routing -----------------------------------------------------------------------------------------------

int SECMDIFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
  secframe::CreateAutoHideBars(this, m_pAutoHideBars);
  // The menu bar shows the maximized child's buttons itself.
  if (m_pMenuBar) m_pRootFilter->ApplyDescriptor(*m_pMaxChildCaptionDescriptor, FALSE);
  m_pPlugIn = secframe::CreateFramePlugIn(this, m_pMenuBar, m_bBitmapMenus);
  return 0;
}

BOOL SECMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd,
                               CCreateContext* pContext) {
  // Stored before the window exists, so that handlers run during creation, and GetMenuById, can
  // already compare against it.
  m_nFrameResourceID = nIDResource;
  if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  if (m_pMenuBar) {
    ::SetMenu(m_hWnd, nullptr);
    // Loaded before the switch below, because SwitchMenuBarMenu gets the menu for the frame's id
    // through GetMenuById, which returns this handle. A menu already set is kept.
    if (!m_hMenuBarMenu) m_hMenuBarMenu = platform::LoadFrameworkMenu(nIDResource);
    SwitchMenuBarMenu((UINT)-1);
  }
  return TRUE;
}

LRESULT SECMDIFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (secframe::OfferToPlugIn(m_pPlugIn, m_bBitmapMenus, message, wParam, lParam, result)) return result;
  // Here the order is turned round: the framework prepares the popup first, then the plug-in sees
  // the message, and the framework's result is the one returned.
  if (secframe::PlugInTakesInitMenuPopup(m_pPlugIn, m_bBitmapMenus, message)) {
    result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
    if (m_pPlugIn) m_pPlugIn->OnWndMsg(message, wParam, lParam, nullptr);
    return result;
  }
  // wParam carries a menu id and lParam selects the submenu in it.
  if (message == SECGetMenuMessage()) return secframe::SubMenuAt(GetMenuById((UINT)wParam), lParam);
  if (secframe::FilterFirst(m_pRootFilter, message, wParam, lParam, result)) return result;
  const BOOL inMode = secframe::ManagerInMode(m_pControlBarManager);
  if (secframe::ModeOrCaptionMessage(message, inMode, m_bPaintedCaption, m_nFlags,
                                     [&] { return OnPaintedCaptionMessage(message, wParam, lParam); }, result))
    return result;
  if (message == WM_SETTEXT || message == WM_NCPAINT || message == WM_NCACTIVATE) {
    // The framework paints, then the filters draw their part of the caption.
    result = CMDIFrameWnd::WindowProc(message, wParam, lParam);
    secframe::FilterAfter(m_pRootFilter, this, message, wParam, lParam);
    return result;
  }
  return CMDIFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL SECMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  CFrameWnd* active = GetActiveFrame();
  CView* view = active ? active->GetActiveView() : nullptr;
  // The plug-in is passed over while the active view is a print preview.
  if (m_pPlugIn && !(view && view->IsKindOf(RUNTIME_CLASS(CPreviewView))) && m_pPlugIn->PreTranslateMessage(pMsg))
    return TRUE;
  // TRUE tells the message loop not to dispatch, so input is swallowed while the manager is in its
  // mode; the plug-in has had its turn by then.
  if (secframe::ManagerInMode(m_pControlBarManager)) return TRUE;
  return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

BOOL SECMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  CWnd* first = m_pActiveDockableFrame;
  if (!first) first = MDIGetActive();
  if (first && first->m_hWnd && first->SendMessage(WM_COMMAND, wParam, lParam)) return TRUE;
  // CFrameWnd's handler is called, not CMDIFrameWnd's, which would offer the command to the active
  // child a second time.
  if (CFrameWnd::OnCommand(wParam, lParam)) return TRUE;
  // The default MDI frame procedure handles this range, such as a child picked from the window
  // menu: 0xFF00 goes there, 0xEFFF does not. A nonzero lParam means a control sent it.
  if (lParam == 0 && LOWORD(wParam) >= 0xF000) {
    DefWindowProc(WM_COMMAND, wParam, lParam);
    return TRUE;
  }
  return FALSE;
}

BOOL SECMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  CFrameWnd* first = m_pActiveDockableFrame;
  if (!first) first = MDIGetActive();
  // The test against this keeps the frame from calling itself without end. As in OnCommand,
  // CFrameWnd is the fallback so that the child is not asked twice.
  if (first && first != this && first->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  BOOL answer = FALSE;
  if (secframe::OfferCommandToPlugIn(m_pSecondPlugIn, nID, nCode, pExtra, pHandlerInfo, answer)) return answer;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CFrameWnd* SECMDIFrameWnd::GetActiveFrame() {
  return m_pActiveDockableFrame ? m_pActiveDockableFrame : CMDIFrameWnd::GetActiveFrame();
}

SECWndPlugIn* SECMDIFrameWnd::CreatePlugIn(DWORD_PTR a, DWORD_PTR b, CRuntimeClass* pClass, DWORD_PTR c) {
  return secframe::MakeSecondPlugIn(this, m_pSecondPlugIn, a, b, pClass, c);
}

LRESULT SECMDIFrameWnd::OnExtendContextMenu(WPARAM wParam, LPARAM lParam) {
  // wParam must really hold a CControlBar pointer: the dynamic cast filters out bars of other
  // classes, not other kinds of value.
  auto* bar = dynamic_cast<SECControlBar*>(reinterpret_cast<CControlBar*>(wParam));
  auto* menu = reinterpret_cast<CMenu*>(lParam);
  if (!bar || !menu) return 0;
  const BOOL inChild = bar->IsInMDIChild();
  if (inChild) menu->EnableMenuItem(ID_SEC_ALLOW_DOCKING, MF_BYCOMMAND | MF_GRAYED);
  if (bar->GetExBarStyle() & CBRS_EX_ALLOW_MDI_FLOAT) {
    CString text;
    if (!text.LoadString(ID_SEC_FLOAT_IN_MAIN)) text = "Float In Main Window";
    menu->AppendMenu(MF_SEPARATOR);
    menu->AppendMenu(MF_STRING | (inChild ? MF_CHECKED : 0), ID_SEC_FLOAT_IN_MAIN, text);
  }
  return 0;
}

// ---- activation -----------------------------------------------------------------------------------------------------

void SECMDIFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CMDIFrameWnd::OnActivate(nState, pWndOther, bMinimized);
  // The frame stays active while the window activated instead is itself or one of its floating windows.
  BOOL keep = nState != WA_INACTIVE;
  if (!keep && pWndOther && pWndOther->m_hWnd) {
    // For example, a floating tool window owned by this frame that answers FS_SYNCACTIVE with
    // nonzero keeps the frame active; one owned by another window does not.
    keep = pWndOther->m_hWnd == m_hWnd ||
           (::GetWindow(pWndOther->m_hWnd, GW_OWNER) == m_hWnd &&
            pWndOther->SendMessage(WM_FLOATSTATUS, FS_SYNCACTIVE) != 0);
  }
  if (keep)
    m_nFlags |= WF_STAYACTIVE;
  else
    m_nFlags &= ~WF_STAYACTIVE;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    // The list stores void pointers, so the static cast to CControlBar must come before the
    // dynamic cast can test the type.
    auto* dock = dynamic_cast<CDockBar*>(static_cast<CControlBar*>(m_listControlBars.GetNext(pos)));
    if (dock && dock->m_bFloating && dock->m_hWnd)
      if (CWnd* floating = dock->GetParent()) floating->SendMessage(WM_FLOATSTATUS, keep ? FS_ACTIVATE : FS_DEACTIVATE);
  }
  ActivateFrameView(nState, pWndOther, bMinimized);
}

// ---- menus ---------------------------------------------------------------------------------------------------------------

HMENU SECMDIFrameWnd::GetDefaultMenu() { return m_pMenuBar ? m_hMenuBarMenu : m_hMenuDefault; }

HMENU SECMDIFrameWnd::GetMenuById(UINT nID) {
  // Lookup order is the frame's own menu, the shared menu of the first template with this id, then
  // the map. A matching template without a shared menu ends the search of templates but still
  // falls through to the map. The handles stay with their owners, so callers must not destroy
  // them.
  if (m_hMenuBarMenu && nID == m_nFrameResourceID) return m_hMenuBarMenu;
  if (CWinApp* app = AfxGetApp()) {
    POSITION pos = app->GetFirstDocTemplatePosition();
    while (pos) {
      auto* t = dynamic_cast<CMultiDocTemplate*>(app->GetNextDocTemplate(pos));
      if (t && t->m_nIDResource == nID) {
        if (t->m_hMenuShared) return t->m_hMenuShared;
        break;
      }
    }
  }
  HMENU menu = nullptr;
  return m_menuMap.Lookup(nID, menu) ? menu : nullptr;
}

// ---- bar state -----------------------------------------------------------------------------------------------------------

void SECMDIFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
  SECDockState::LoadFrameBarState(this, m_pControlBarManager, &m_listDynamicBars, lpszProfileName);
}
void SECMDIFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
  SECDockState::SaveFrameBarState(const_cast<SECMDIFrameWnd*>(this), m_pControlBarManager, lpszProfileName);
}
void SECMDIFrameWnd::SetDockState(const CDockState& state) {
  // The framework's version runs only when the toolkit's helper reports that it did not handle the
  // state; GetDockState works the same way.
  if (!SECDockState::SetFrameDockState(this, state)) CMDIFrameWnd::SetDockState(state);
}
void SECMDIFrameWnd::GetDockState(CDockState& state) const {
  if (!SECDockState::GetFrameDockState(const_cast<SECMDIFrameWnd*>(this), state)) CMDIFrameWnd::GetDockState(state);
}

// ---- painted caption ----------------------------------------------------------------------------------------------------

BOOL SECMDIFrameWnd::SetPaintedCaption(BOOL bOn, BOOL bRedraw) {
  // FALSE is returned both for a refusal and for a caption that was off before, so a caller cannot
  // tell the two apart.
  if (!secframe::PaintedCaptionAllowed(m_bWin4)) return FALSE;
  const BOOL previous = m_bPaintedCaption;
  m_bPaintedCaption = bOn;
  // Before the window exists only the flag is kept. The activation message is posted, so it is
  // handled after the current call has returned.
  if (m_hWnd) {
    if (bRedraw) SendMessage(WM_NCPAINT, 1);
    PostMessage(WM_NCACTIVATE, FALSE);
  }
  return previous;
}

CRect SECMDIFrameWnd::GetCaptionRect() const {
  return secframe::CaptionRect(const_cast<SECMDIFrameWnd*>(this), m_bWin4);
}

BOOL SECMDIFrameWnd::CreateCaptionFont(CFont& font) { return secframe::CreateCaptionFont(font, FALSE); }
BOOL SECMDIFrameWnd::CreateItalicCaptionFont(CFont& font) { return secframe::CreateCaptionFont(font, TRUE); }

void SECMDIFrameWnd::PaintCaption(BOOL bActive) { secframe::PaintFrameCaptionInOwnFonts(this, m_bWin4, bActive); }

LRESULT SECMDIFrameWnd::OnPaintedCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The first callback goes straight to the framework's WindowProc, since going through this
  // class's own would lead back here. The second calls the virtual PaintCaption, so a derived
  // frame's painting is used.
  secframe::CaptionFrame frame{this, m_bWin4, m_bKeepActive, FALSE,
                               [this](UINT m, WPARAM w, LPARAM l) { return CMDIFrameWnd::WindowProc(m, w, l); },
                               [this](BOOL bActive) { PaintCaption(bActive); }};
  return secframe::PaintedCaptionMessage(frame, m_bCaptionActive, message, wParam, lParam);
}

// ---- message filters ----------------------------------------------------------------------------------------------------

void SECMDIFrameWnd::SetSysCommandExFlags(DWORD dwFlags) {
  // One switch per table entry, in the order the constructor added them. The constructor's call
  // turns entry 1 on, and OnCreate later turns it off when there is a menu bar.
  const BOOL enable[4] = {(dwFlags & 0x1) != 0, TRUE, TRUE, TRUE};
  m_pRootFilter->ApplyDescriptors(m_descriptors, enable);
  if (auto* list = dynamic_cast<SECCaptionControlListMsgFilter*>(m_pRootFilter->FindOrCreate(0x100, nullptr, 0)))
    list->RefreshButtons();
}
