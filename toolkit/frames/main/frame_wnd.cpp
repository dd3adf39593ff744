/*
 * Runs the toolkit's single-document frame: it puts plug-ins, a menu bar, toolkit docking and a
 * self-painted caption on top of the framework's frame. A window message goes to the plug-in
 * first, then to the menu query and the press and mode checks, and last to the framework. Commands
 * take another way, through the second plug-in. Most docking, bar-state and caption methods pass
 * the frame and its members to shared helpers, and the state methods fall back to the framework
 * when the helper declines. The plug-in and auto-hide bars are made once the window exists and
 * deleted in the destructor.
 */
#include "toolkit/frames/main/frame_wnd.h"

#include "platform/base/process.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/docview/print_info.h"
#include "platform/menus/menu.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_state.h"
#include "toolkit/frames/bars/frame_docking.h"
#include "toolkit/frames/main/frame_common.h"
#include "toolkit/frames/main/painted_caption.h"

using zorvik::foundation::SECWndPlugIn;

IMPLEMENT_DYNCREATE(SECFrameWnd, CFrameWnd)

UINT SECGetMenuMessage() {
  // Registered once, at the first call; the system returns the same number for the same name, so
  // other modules can obtain it by that string.
  static const UINT message = ::RegisterWindowMessage("WM_SECGETMENU");
  return message;
}

BEGIN_MESSAGE_MAP(SECFrameWnd, SECFrameShared<CFrameWnd>)
  ON_WM_CREATE()
END_MESSAGE_MAP()

SECFrameWnd::SECFrameWnd() : m_bWin4(LOBYTE(LOWORD(::GetVersion())) >= 4) {}

SECFrameWnd::~SECFrameWnd() {
  // LoadFrame takes the menu off the window, and Windows destroys only a menu that is attached to
  // one, so this handle has to be freed here.
  if (m_hMenuBarMenu) ::DestroyMenu(m_hMenuBarMenu);
  // The list holds plain pointers and does not own what they point to; the bars in it are deleted
  // one by one before it is emptied.
  POSITION pos = m_listDynamicBars.GetHeadPosition();
  while (pos) delete static_cast<CControlBar*>(m_listDynamicBars.GetNext(pos));
  m_listDynamicBars.RemoveAll();
  delete m_pPlugIn;
  delete m_pSecondPlugIn;
  for (SECAutoHideBar*& bar : m_pAutoHideBars) {
    delete bar;
    bar = nullptr;
  }
}

// ---- creation and routing -----------------------------------------------------------------------------------------------

int SECFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  // The window must exist before anything can be attached to it; -1 makes the creation fail, with
  // no bars or plug-in made.
  if (CFrameWnd::OnCreate(lpcs) == -1) return -1;
  secframe::CreateAutoHideBars(this, m_pAutoHideBars);
  m_pPlugIn = secframe::CreateFramePlugIn(this, m_pMenuBar, m_bBitmapMenus);
  return 0;
}

BOOL SECFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  // Stored before the base call, so GetMenuById has the id to compare with as soon as the menu is
  // loaded.
  m_nMenuBarMenuID = nIDResource;
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  if (m_pMenuBar) {
    // The menu bar shows the menu instead of the window.
    ::SetMenu(m_hWnd, nullptr);
    // Loaded only when there is none yet, so the one handle freed in the destructor is not
    // overwritten.
    if (!m_hMenuBarMenu) m_hMenuBarMenu = platform::LoadFrameworkMenu(nIDResource);
  }
  return TRUE;
}

LRESULT SECFrameWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (secframe::OfferToPlugIn(m_pPlugIn, m_bBitmapMenus, message, wParam, lParam, result)) return result;
  if (secframe::PlugInTakesInitMenuPopup(m_pPlugIn, m_bBitmapMenus, message)) {
    // The framework first updates the popup's items, and only then can the plug-in convert them.
    // The pointer is tested again because a handler may have deleted the plug-in, and the
    // framework's result is the one returned.
    result = CFrameWnd::WindowProc(message, wParam, lParam);
    if (m_pPlugIn) m_pPlugIn->OnWndMsg(message, wParam, lParam, nullptr);
    return result;
  }
  // wParam carries the menu's id and lParam the position in it; an id other than the menu bar's
  // gives 0.
  if (message == SECGetMenuMessage()) return secframe::SubMenuAt(GetMenuById((UINT)wParam), lParam);
  switch (message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
      // Presses outside the client area that the plug-in left go straight to the default
      // procedure, past the message map and the mode check below.
      return DefWindowProc(message, wParam, lParam);
  }
  const BOOL inMode = secframe::ManagerInMode(m_pControlBarManager);
  // The lambda runs only for caption messages of a frame that paints its own caption. In the mode,
  // a hit test ends here with HTERROR, so the mouse finds nothing in the frame.
  if (secframe::ModeOrCaptionMessage(message, inMode, m_bPaintedCaption, m_nFlags,
                                     [&] { return OnPaintedCaptionMessage(message, wParam, lParam); }, result))
    return result;
  return CFrameWnd::WindowProc(message, wParam, lParam);
}

BOOL SECFrameWnd::PreTranslateMessage(MSG* pMsg) {
  CView* view = GetActiveView();
  // During print preview the active view is a CPreviewView, and the plug-in then gets no look at
  // the keys.
  if (m_pPlugIn && !(view && view->IsKindOf(RUNTIME_CLASS(CPreviewView))) && m_pPlugIn->PreTranslateMessage(pMsg))
    return TRUE;
  return CFrameWnd::PreTranslateMessage(pMsg);
}

BOOL SECFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  SECWndPlugIn* second = m_pSecondPlugIn;
  // A frame without a second plug-in borrows that of the top-level frame, so a nested frame's
  // commands reach it too. The test against this avoids looking up the same null pointer again.
  if (!second) {
    CFrameWnd* top = GetTopLevelFrame();
    if (auto* frame = dynamic_cast<SECFrameWnd*>(top); frame && frame != this) second = frame->m_pSecondPlugIn;
  }
  BOOL answer = FALSE;
  // The plug-in's own answer is returned, which may be FALSE even though it handled the command.
  if (secframe::OfferCommandToPlugIn(second, nID, nCode, pExtra, pHandlerInfo, answer)) return answer;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

SECWndPlugIn* SECFrameWnd::CreatePlugIn(DWORD_PTR a, DWORD_PTR b, CRuntimeClass* pClass, DWORD_PTR c) {
  return secframe::MakeSecondPlugIn(this, m_pSecondPlugIn, a, b, pClass, c);
}

// ---- menus ---------------------------------------------------------------------------------------------------------------

HMENU SECFrameWnd::GetMenuById(UINT nID) {
  return m_hMenuBarMenu && nID == m_nMenuBarMenuID ? m_hMenuBarMenu : nullptr;
}

// Empty on purpose of replacing the framework's menu switch: the menu does not change with the
// active window.
void SECFrameWnd::OnUpdateFrameMenu(BOOL, CWnd*, HMENU) {}

HMENU SECFrameWnd::GetDefaultMenu() { return m_pMenuBar ? m_hMenuBarMenu : m_hMenuDefault; }

// ---- bar state -----------------------------------------------------------------------------------------------------------

void SECFrameWnd::LoadBarState(LPCTSTR lpszProfileName) {
  // The frame's list of dynamic bars goes along; the bars it holds belong to the frame and die
  // with it.
  SECDockState::LoadFrameBarState(this, m_pControlBarManager, &m_listDynamicBars, lpszProfileName);
}
void SECFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const {
  SECDockState::SaveFrameBarState(const_cast<SECFrameWnd*>(this), m_pControlBarManager, lpszProfileName);
}
void SECFrameWnd::SetDockState(const CDockState& state) {
  // The toolkit's way is tried first; when it returns false, the state is handled by the framework
  // instead.
  if (!SECDockState::SetFrameDockState(this, state)) CFrameWnd::SetDockState(state);
}
void SECFrameWnd::GetDockState(CDockState& state) const {
  if (!SECDockState::GetFrameDockState(const_cast<SECFrameWnd*>(this), state)) CFrameWnd::GetDockState(state);
}

// ---- docking -------------------------------------------------------------------------------------------------------------

SECDockBar* SECFrameWnd::CreateDockBar() { return new SECDockBar(FALSE, FALSE); }

void SECFrameWnd::EnableDocking(DWORD dwDockStyle) {
  // The cast in the lambda holds because the frame it receives is this one, passed in the same
  // call.
  secframe::EnableToolkitDocking(this, dwDockStyle,
                                 [](CFrameWnd* f) { return static_cast<SECFrameWnd*>(f)->CreateDockBar(); });
}

void SECFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  secframe::FloatControlBarClamped(this, pBar, point, dwStyle);
}

void SECFrameWnd::FloatControlBarAt(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  // A null bar, or one whose window has not been created, is left alone.
  if (pBar && pBar->m_hWnd) secframe::FloatInNewFrame(this, pBar, point, dwStyle, TRUE);
}

void SECFrameWnd::DockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  // Differs from ReDockControlBar only in the last argument, FALSE here and TRUE there.
  secframe::DockControlBarWithHooks(this, pBar, pDockBar, lpRect, FALSE);
}

void SECFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  DockControlBar(pBar, secframe::DockBarById(this, nDockBarID), lpRect);
}

void SECFrameWnd::ReDockControlBar(CControlBar* pBar, CDockBar* pDockBar, LPCRECT lpRect) {
  secframe::DockControlBarWithHooks(this, pBar, pDockBar, lpRect, TRUE);
}

void SECFrameWnd::DockControlBarAtPlace(CControlBar* pBar, UINT nDockBarID, DWORD a, DWORD b, float fShare,
                                        int nLength) {
  if (!pBar) return;
  // PreDock and PostDock bracket the whole operation; PostDock runs even when no dock bar was
  // found.
  secframe::PreDock(pBar);
  CDockBar* dock = secframe::DockBarById(this, nDockBarID);
  // An unknown id falls back to the dock bar that fits the bar's own alignment.
  if (!dock) dock = secframe::DockBarByAlignment(this, pBar->m_dwStyle);
  const DWORD style = pBar->m_dwStyle;
  DWORD mode = secframe::kModeVertDocked;
  // Floating needs both bits and is tested first, so a dynamic floating bar aligned to the top
  // still counts as floating. Without both, top or bottom gives horizontal, and the rest stays
  // vertical.
  if ((style & CBRS_SIZE_DYNAMIC) && (style & CBRS_FLOATING))
    mode = secframe::kModeFloating;
  else if (style & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
    mode = secframe::kModeHorzDocked;
  // Share and length are set before docking, so that the dock bar finds them when it takes the bar
  // in.
  secframe::PlaceBar(pBar, fShare, nLength, mode);
  if (auto* sec = dynamic_cast<SECDockBar*>(dock)) {
    // Only a toolkit dock bar can use the place given by a and b; with another kind the bar is
    // docked without them.
    pBar->m_pDockSite = this;
    sec->DockControlBarAt(pBar, a, b);
  } else if (dock) {
    secframe::DockInto(this, dock, pBar, nullptr);
  }
  secframe::PostDock(pBar);
}

// ---- painted caption ----------------------------------------------------------------------------------------------------

BOOL SECFrameWnd::SetPaintedCaption(BOOL bOn, BOOL bRedraw) {
  // FALSE has two meanings for the caller: painting is not allowed here, or it was off before.
  if (!secframe::PaintedCaptionAllowed(m_bWin4)) return FALSE;
  const BOOL previous = m_bPaintedCaption;
  m_bPaintedCaption = bOn;
  if (m_hWnd) {
    // Posted, not sent, so the repaint comes after the current message; 1 as wParam stands for the
    // whole window. The activation message below is posted even without bRedraw.
    if (bRedraw) PostMessage(WM_NCPAINT, 1);
    PostMessage(WM_NCACTIVATE, FALSE);
  }
  return previous;
}

CRect SECFrameWnd::GetCaptionRect() const { return secframe::CaptionRect(const_cast<SECFrameWnd*>(this), m_bWin4); }

BOOL SECFrameWnd::CreateCaptionFont(CFont& font) { return secframe::CreateCaptionFont(font, FALSE); }
BOOL SECFrameWnd::CreateItalicCaptionFont(CFont& font) { return secframe::CreateCaptionFont(font, TRUE); }

void SECFrameWnd::PaintCaption(BOOL bActive) { secframe::PaintFrameCaptionInOwnFonts(this, m_bWin4, bActive); }

LRESULT SECFrameWnd::OnPaintedCaptionMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // The first lambda calls CFrameWnd's procedure directly. Going through this class's WindowProc
  // would lead back here for the same message without end.
  secframe::CaptionFrame frame{this, m_bWin4, FALSE, TRUE,
                               [this](UINT m, WPARAM w, LPARAM l) { return CFrameWnd::WindowProc(m, w, l); },
                               [this](BOOL bActive) { PaintCaption(bActive); }};
  return secframe::PaintedCaptionMessage(frame, m_bCaptionActive, message, wParam, lParam);
}
