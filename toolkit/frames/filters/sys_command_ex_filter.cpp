/*
 * Receives the extended command message in Filter and turns it into a state change or a state
 * menu. A menu choice does not change the window directly: ShowStateMenu sends a new apply
 * message, which comes back through the window's filters to ChangeState. ChangeState resolves a
 * toggle, sorts the target into one of three classes and calls MakeMdiChild, MakeDocked or
 * MakeFloating, which work on the control bar or MDI child around the frame. The busy counter is
 * shared by these steps and must be zero for a command to be accepted.
 */
#include "toolkit/frames/filters/sys_command_ex_filter.h"

#include "platform/framework/bars/control_bar.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "platform/text/cstring.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/base/multi_doc_template.h"

namespace nsSysCommandEx {

IMPLEMENT_DYNCREATE(ScxMsgFilter, SECMsgFilter)

namespace {

// Contains both resultHandled (1) and resultStop (8), so default handling is skipped and later
// siblings are not asked.
constexpr int kHandledStop = 15;

// Texts of the state menu.
enum : UINT {
  idsNormal = 21009,
  // The names below count up from here, 21077 for idsFloating to 21086 for idsMaximized, so a name
  // inserted between them shifts the string ids after it.
  idsDocked = 21076,
  idsFloating,
  idsMdiChild,
  idsEdges,
  idsTop,
  idsLeft,
  idsBottom,
  idsRight,
  idsMdiStates,
  idsMinimized,
  idsMaximized,
};

CString Text(UINT id) {
  CString s;
  s.LoadString(id);
  return s;
}

// The MDI child that holds a bar floating in its MDI-child form, or null.
CMDIChildWnd* HostingMdiChild(CControlBar* bar) {
  // A docked bar is ruled out first, because its dock bar's parent frame is the frame it is docked
  // in; a floating frame that is not an MDI child fails the cast.
  if (!bar || !bar->m_pDockBar || !bar->IsFloating()) return nullptr;
  return DYNAMIC_DOWNCAST(CMDIChildWnd, bar->m_pDockBar->GetParentFrame());
}

// The MDI child a window is, or the one that holds the bar it lives in.
CMDIChildWnd* AsMdiChild(CWnd* wnd) {
  if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, wnd)) return child;
  return HostingMdiChild(ScxMsgFilter::FindHostBar(wnd));
}

// The first frame window among a window's descendants (depth first), or null: the frame an MDI child holds in its
// MDI-child form.
CFrameWnd* FirstFrameBelow(HWND parent) {
  // Looks at permanent wrappers, so a window without a C++ object of its own is not taken for a
  // frame, though its children are still searched.
  for (HWND h = ::GetWindow(parent, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(h))) return frame;
    if (CFrameWnd* deeper = FirstFrameBelow(h)) return deeper;
  }
  return nullptr;
}

CPoint PlaceOf(CWnd* wnd, const ScxCommand* command) {
  if (command->nFlags & scxPosValid) return CPoint(command->pt);
  CRect r;
  // Without a valid position the window's present top-left corner is used, in screen coordinates.
  wnd->GetWindowRect(&r);
  return r.TopLeft();
}

// Keeps the busy counter up while a change runs.
struct BusyScope {
  explicit BusyScope(int& n) : count(n) { ++count; }
  // Counting down in the destructor releases the counter on every way out of the scope.
  ~BusyScope() { --count; }
  int& count;
};

}  // namespace

// The menu query is left out, so Filter answers 0 to it here and ShowStateMenu falls back to
// building the menu itself. A derived filter that answers the query must accept its code in an
// override.
BOOL ScxMsgFilter::IsOwnCode(UINT nCode) { return nCode == scxApplyState || nCode == scxShowStateMenu; }

int ScxMsgFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != GetSysCommandExMessage()) return FilterChildren(message, wParam, lParam, pResult);
  UINT code = ScxCode(wParam);
  auto* command = reinterpret_cast<ScxCommand*>(lParam);
  // While a change runs, a nested command gets 0 and is left to other handling; it is not queued.
  if (m_nBusy || !command || !IsOwnCode(code)) return 0;
  // A hold on a maximized MDI child's menu-line button acts for the frame the child holds.
  auto* target = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(command->hWnd));
  if ((command->nFlags & scxPosValid) && target && target->IsZoomed())
    if (CFrameWnd* frame = FirstFrameBelow(target->m_hWnd)) command->hWnd = frame->m_hWnd;
  // The handle is copied after the redirection above and tested again before the repaint, since a
  // change may destroy the window.
  HWND hWnd = command->hWnd;
  switch (code) {
    case scxApplyState: {
      // Messages that the change itself causes are not taken as new changes.
      BusyScope busy(m_nBusy);
      LRESULT changed = ChangeState(command);
      if (pResult) *pResult = changed;
      break;
    }
    case scxGetStateMenu: GetStateMenu(command); break;
    case scxShowStateMenu: ShowStateMenu(command); break;
  }
  // For WM_NCPAINT a wParam of 1 means the whole window frame, so the caption and its buttons are
  // drawn anew.
  if (::IsWindow(hWnd)) ::SendMessage(hWnd, WM_NCPAINT, 1, 0);
  return kHandledStop;
}

void ScxMsgFilter::GetStateMenu(ScxCommand* pCommand) {
  pCommand->hMenu = CreateStateMenu(CWnd::FromHandle(pCommand->hWnd));
}

// The query goes out on a copy, so the caller's record keeps its own window and menu. The send is
// synchronous, which is why hMenu can be read right after it. A menu that comes back is destroyed
// by ShowStateMenu.
HMENU ScxMsgFilter::QueryStateMenu(CWnd* pWnd, ScxCommand* pCommand) {
  ScxCommand query = *pCommand;
  query.hWnd = pWnd->m_hWnd;
  query.hMenu = nullptr;
  SendSysCommandEx(scxGetStateMenu, query);
  return query.hMenu;
}

HMENU ScxMsgFilter::CreateStateMenu(CWnd* pWnd) {
  CDocTemplate* templ = FindDocTemplate(pWnd);
  if (!templ || !templ->IsKindOf(RUNTIME_CLASS(SECMultiDocTemplate))) return nullptr;
  return BuildStateMenu(GetWindowState(pWnd));
}

// The state codes serve as command ids, so the tracked result can be used as a target state
// without a lookup. State 7 (scxDockedTop), for example, has class 5 and checks both the docked
// item and the top item of the edges submenu. The caller destroys the result; the submenus go with
// it.
HMENU ScxMsgFilter::BuildStateMenu(int nState) {
  HMENU menu = ::CreatePopupMenu();
  int cls = GetStateClass(nState);
  auto item = [&](HMENU m, int code, UINT text, bool checked) {
    ::AppendMenu(m, MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED), (UINT_PTR)code, Text(text));
  };
  item(menu, scxDocked, idsDocked, cls == scxDocked);
  item(menu, scxFloating, idsFloating, cls == scxFloating);
  item(menu, scxMdiChild, idsMdiChild, cls == scxMdiChild);
  ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  HMENU edges = ::CreatePopupMenu();
  item(edges, scxDockedTop, idsTop, nState == scxDockedTop);
  item(edges, scxDockedLeft, idsLeft, nState == scxDockedLeft);
  item(edges, scxDockedBottom, idsBottom, nState == scxDockedBottom);
  item(edges, scxDockedRight, idsRight, nState == scxDockedRight);
  ::AppendMenu(menu, MF_POPUP, (UINT_PTR)edges, Text(idsEdges));
  HMENU states = ::CreatePopupMenu();
  item(states, scxMdiMinimized, idsMinimized, nState == scxMdiMinimized);
  item(states, scxMdiMaximized, idsMaximized, nState == scxMdiMaximized);
  item(states, scxMdiNormal, idsNormal, nState == scxMdiNormal);
  ::AppendMenu(menu, MF_POPUP, (UINT_PTR)states, Text(idsMdiStates));
  return menu;
}

int ScxMsgFilter::TrackStateMenu(CWnd* pWnd, HMENU hMenu, CPoint ptScreen) {
  // TPM_RETURNCMD makes the call return the chosen id instead of sending a WM_COMMAND to the
  // window; a cancelled menu gives 0.
  return (int)::TrackPopupMenu(hMenu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, ptScreen.x, ptScreen.y, 0,
                               pWnd->m_hWnd, nullptr);
}

LRESULT ScxMsgFilter::SendStateCommand(CWnd* pWnd, const ScxCommand& command, int nCode) {
  ScxCommand apply = command;
  apply.hWnd = pWnd->m_hWnd;
  // The point says where the menu was opened, not where the window should go. With the flag left
  // set, PlaceOf would take it as the new position.
  apply.nFlags &= ~scxPosValid;
  apply.hMenu = nullptr;
  apply.TargetState() = nCode;
  return SendSysCommandEx(scxApplyState, apply);
}

void ScxMsgFilter::ShowStateMenu(ScxCommand* pCommand) {
  CWnd* wnd = CWnd::FromHandle(pCommand->hWnd);
  if (!wnd) return;
  HMENU menu = QueryStateMenu(wnd, pCommand);
  if (!menu) menu = CreateStateMenu(wnd);
  if (!menu) return;
  CPoint pt(pCommand->pt);
  if (pt.x < 0 || pt.y < 0) {
    CRect client;
    wnd->GetClientRect(&client);
    pt = client.CenterPoint();
    wnd->ClientToScreen(&pt);
  }
  // Messages are dispatched while the menu is up and the window may go away, so the handle is kept
  // and checked, and the CWnd is fetched again afterwards.
  HWND hWnd = wnd->m_hWnd;
  int code = TrackStateMenu(wnd, menu, pt);
  ::DestroyMenu(menu);
  if (code > 0 && ::IsWindow(hWnd)) SendStateCommand(CWnd::FromHandle(hWnd), *pCommand, code);
}

// The window must be a frame that holds a view of a document from a SECMultiDocTemplate; anything
// else gives 0 and stays unchanged.
LRESULT ScxMsgFilter::ChangeState(ScxCommand* pCommand) {
  CWnd* wnd = CWnd::FromHandle(pCommand->hWnd);
  if (!wnd || !wnd->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return 0;
  CDocTemplate* templ = FindDocTemplate(wnd);
  if (!templ || !templ->IsKindOf(RUNTIME_CLASS(SECMultiDocTemplate))) return 0;
  int current = GetWindowState(wnd);
  int target = pCommand->TargetState();
  // A maximized MDI child, for example, has state 3 and class 1, so a toggle gives 5 (scxDocked)
  // and leads to MakeDocked. A floating frame, state 10, gives 1 and leads to MakeMdiChild.
  if (target == scxToggle) target = GetToggleTarget(current);
  BOOL changed = FALSE;
  switch (GetStateClass(target)) {
    case scxMdiChild: changed = MakeMdiChild(wnd, pCommand, target); break;
    case scxDocked: changed = MakeDocked(wnd, pCommand, target); break;
    case scxFloating: changed = MakeFloating(wnd, pCommand, target); break;
    default: return 0;
  }
  return changed ? 1 : 0;
}

BOOL ScxMsgFilter::MakeMdiChild(CWnd* pWnd, ScxCommand* pCommand, int nTarget) {
  CMDIChildWnd* child = AsMdiChild(pWnd);
  if (!child) {
    // A docked or floating frame becomes an MDI child through its MDI frame's own operation.
    CControlBar* bar = FindHostBar(pWnd);
    SECFrameSite* site = bar ? SECFrameSiteOf(bar->m_pDockSite) : nullptr;
    if (!site || !site->IsMDIFrameSite()) return FALSE;
    site->FloatControlBarInMDIChild(bar, PlaceOf(pWnd, pCommand), CBRS_ALIGN_TOP);
    // Success is judged by where the bar ended up, not by the call having been made.
    return HostingMdiChild(bar) != nullptr;
  }
  // The plain scxMdiChild matches no case, so a window that already is an MDI child keeps its show
  // state.
  switch (nTarget) {
    case scxMdiMinimized: child->ShowWindow(SW_MINIMIZE); break;
    case scxMdiMaximized: child->MDIMaximize(); break;
    case scxMdiNormal: child->MDIRestore(); break;
  }
  if (pCommand->nFlags & (scxPosValid | scxSizeValid)) {
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    // The two flags work separately: with scxSizeValid alone the point in the record is ignored
    // and the child is resized in place.
    if (!(pCommand->nFlags & scxPosValid)) flags |= SWP_NOMOVE;
    if (!(pCommand->nFlags & scxSizeValid)) flags |= SWP_NOSIZE;
    child->SetWindowPos(nullptr, pCommand->pt.x, pCommand->pt.y, pCommand->size.cx, pCommand->size.cy, flags);
  }
  if (child->IsZoomed()) {
    // The MDI client lays its maximized child out again.
    HWND client = ::GetParent(child->m_hWnd);
    CRect rc;
    ::GetClientRect(client, &rc);
    ::PostMessage(client, WM_SIZE, SIZE_RESTORED, 0);
    ::PostMessage(client, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.Width(), rc.Height()));
  }
  return TRUE;
}

BOOL ScxMsgFilter::MakeDocked(CWnd* pWnd, ScxCommand* pCommand, int nTarget) {
  CControlBar* bar = FindHostBar(pWnd);
  if (!bar || !bar->m_pDockSite) return FALSE;
  // From an MDI child, or to no particular edge: the frame's own docking places the bar.
  if (GetStateClass(GetWindowState(pWnd)) == scxMdiChild || nTarget == scxDocked) {
    if (CMDIChildWnd* child = HostingMdiChild(bar))
      if (child->IsIconic()) child->ShowWindow(SW_RESTORE);
    return FrameDock(bar, DockBarIdOf(nTarget), pCommand);
  }
  UINT dockBar = DockBarIdOf(nTarget);
  // Past this test nTarget is one of the four edge states, since DockBarIdOf gives 0 for others;
  // the index into kAlign below depends on that.
  if (!dockBar || !bar->m_pDockSite->IsKindOf(RUNTIME_CLASS(CMDIFrameWnd))) return FALSE;
  if (auto* secBar = DYNAMIC_DOWNCAST(SECControlBar, bar)) {
    // These defaults are set before FrameDock, so a docking size carried by the record replaces
    // them.
    secBar->m_fRowShare = 1.0f;
    if (nTarget == scxDockedTop || nTarget == scxDockedBottom)
      secBar->m_szMRUHorzDock.cy = 150;
    else
      secBar->m_szMRUVertDock.cx = 150;
  }
  // Ordered like the states from scxDockedLeft: scxDockedTop is 7, 7 - 6 gives index 1, and the
  // bar is aligned to the top with its border at the bottom.
  static const DWORD kAlign[] = {CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT, CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM,
                                 CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP};
  // The old alignment and border bits go first; ORed with the new ones they would name two edges
  // at once.
  DWORD style = bar->GetBarStyle() & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
  bar->SetBarStyle(style | kAlign[nTarget - scxDockedLeft]);
  return FrameDock(bar, dockBar, pCommand);
}

BOOL ScxMsgFilter::FrameDock(CControlBar* pBar, UINT nDockBarId, ScxCommand* pCommand) {
  CFrameWnd* site = pBar->m_pDockSite;
  if (!site) return FALSE;
  const RECT& rc = pCommand->block.dock.rcDock;
  // An empty rectangle becomes null, which leaves the place on the edge to the docking code.
  const RECT* where = ::IsRectEmpty(&rc) ? nullptr : &rc;
  const SIZE& size = pCommand->block.dock.sizeDock;
  // The size is remembered before the bar docks, and only when both extents are positive. The left
  // and right dock bars use the vertical size; top, bottom and an id of 0 use the horizontal one.
  if (auto* secBar = DYNAMIC_DOWNCAST(SECControlBar, pBar); secBar && size.cx > 0 && size.cy > 0) {
    if (nDockBarId == AFX_IDW_DOCKBAR_LEFT || nDockBarId == AFX_IDW_DOCKBAR_RIGHT)
      secBar->m_szMRUVertDock = size;
    else
      secBar->m_szMRUHorzDock = size;
  }
  if (SECFrameSite* frame = SECFrameSiteOf(site))
    frame->DockControlBar(pBar, nDockBarId, where);
  else
    site->DockControlBar(pBar, nDockBarId, where);
  site->RecalcLayout();
  return TRUE;
}

BOOL ScxMsgFilter::MakeFloating(CWnd* pWnd, ScxCommand* pCommand, int) {
  CControlBar* bar = FindHostBar(pWnd);
  if (!bar || !bar->m_pDockSite) return FALSE;
  CMDIChildWnd* child = HostingMdiChild(bar);
  CWnd* shown = child ? static_cast<CWnd*>(child) : pWnd;
  // Restoring comes before PlaceOf, which may read the window rectangle; for a minimized window
  // that would be the place of the icon.
  if (shown->IsIconic()) shown->ShowWindow(SW_RESTORE);
  CPoint at = PlaceOf(pWnd, pCommand);
  // A bar in an MDI child's form floats alone there: it leaves for a floating frame of its own.
  SECFrameSite* frame = child ? SECFrameSiteOf(bar->m_pDockSite) : nullptr;
  if (frame && frame->IsMDIFrameSite())
    frame->FloatControlBarAt(bar, at, CBRS_ALIGN_TOP);
  else if (!FrameFloat(bar, at))
    return FALSE;
  // Reached only after a float call was made, so an early failure leaves the remembered placement
  // alone.
  ApplySavedPlacement(bar, pCommand);
  return TRUE;
}

BOOL ScxMsgFilter::FrameFloat(CControlBar* pBar, CPoint ptScreen) {
  CFrameWnd* site = pBar->m_pDockSite;
  if (!site) return FALSE;
  if (SECFrameSite* frame = SECFrameSiteOf(site))
    frame->FloatControlBar(pBar, ptScreen, CBRS_ALIGN_TOP);
  else
    site->FloatControlBar(pBar, ptScreen);
  return TRUE;
}

void ScxMsgFilter::ApplySavedPlacement(CControlBar* pBar, ScxCommand* pCommand) {
  if ((pCommand->nFlags & scxPosValid) && pBar->m_pDockContext) pBar->m_pDockContext->m_ptMRUFloatPos = pCommand->pt;
  if (pCommand->nFlags & scxSizeValid)
    if (auto* secBar = DYNAMIC_DOWNCAST(SECControlBar, pBar)) secBar->m_szMRUFloat = pCommand->size;
}

int ScxMsgFilter::GetStateClass(int nState) {
  // The ranges rely on the numbering of the enum: 1 to 4 give 1, 5 to 9 give 5. A new state must
  // be numbered inside its group.
  if (nState >= scxMdiChild && nState <= scxMdiNormal) return scxMdiChild;
  if (nState >= scxDocked && nState <= scxDockedBottom) return scxDocked;
  return nState == scxFloating ? scxFloating : scxNone;
}

int ScxMsgFilter::GetToggleTarget(int nState) {
  return GetStateClass(nState) == scxMdiChild ? scxDocked : scxMdiChild;
}

int ScxMsgFilter::GetWindowState(CWnd* pWnd) {
  if (!pWnd || !::IsWindow(pWnd->m_hWnd)) return scxNone;
  // Tested before IsFloating, because a bar held by an MDI child also counts as floating and would
  // otherwise be reported as scxFloating.
  if (CMDIChildWnd* child = AsMdiChild(pWnd))
    return child->IsIconic() ? scxMdiMinimized : child->IsZoomed() ? scxMdiMaximized : scxMdiNormal;
  CControlBar* bar = FindHostBar(pWnd);
  if (!bar) return scxNone;
  if (bar->IsFloating()) return scxFloating;
  // A missing dock bar counts as id 0 and, like a dock bar that is none of the four edges, ends in
  // scxNone.
  switch (bar->m_pDockBar ? bar->m_pDockBar->GetDlgCtrlID() : 0) {
    case AFX_IDW_DOCKBAR_TOP: return scxDockedTop;
    case AFX_IDW_DOCKBAR_LEFT: return scxDockedLeft;
    case AFX_IDW_DOCKBAR_RIGHT: return scxDockedRight;
    case AFX_IDW_DOCKBAR_BOTTOM: return scxDockedBottom;
  }
  return scxNone;
}

CDocTemplate* ScxMsgFilter::FindDocTemplate(CWnd* pWnd) {
  CWinApp* app = AfxGetApp();
  if (!app || !pWnd) return nullptr;
  for (POSITION tp = app->GetFirstDocTemplatePosition(); tp;) {
    CDocTemplate* templ = app->GetNextDocTemplate(tp);
    for (POSITION dp = templ->GetFirstDocPosition(); dp;) {
      CDocument* doc = templ->GetNextDoc(dp);
      for (POSITION vp = doc->GetFirstViewPosition(); vp;) {
        CView* view = doc->GetNextView(vp);
        // GetParentFrame gives the nearest frame above the view, so an outer MDI child that merely
        // holds that frame does not match. That is why Filter passes on the inner frame.
        if (view && view->GetParentFrame() == pWnd) return templ;
      }
    }
  }
  return nullptr;
}

CControlBar* ScxMsgFilter::FindHostBar(CWnd* pWnd) {
  // The walk starts at the window itself. GetParent answers the owner for a popup window, so the
  // search can also pass from a popup to its owner.
  for (HWND h = pWnd ? pWnd->m_hWnd : nullptr; h; h = ::GetParent(h)) {
    auto* bar = DYNAMIC_DOWNCAST(CControlBar, CWnd::FromHandlePermanent(h));
    if (bar) return bar;
  }
  return nullptr;
}

UINT ScxMsgFilter::DockBarIdOf(int nState) {
  switch (nState) {
    case scxDockedLeft: return AFX_IDW_DOCKBAR_LEFT;
    case scxDockedTop: return AFX_IDW_DOCKBAR_TOP;
    case scxDockedRight: return AFX_IDW_DOCKBAR_RIGHT;
    case scxDockedBottom: return AFX_IDW_DOCKBAR_BOTTOM;
  }
  // The plain scxDocked ends here too; MakeDocked passes the 0 on as no particular edge.
  return 0;
}

}  // namespace nsSysCommandEx
