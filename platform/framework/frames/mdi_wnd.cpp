/*
 * An MDI client window is implemented here as a window procedure that records the active child and
 * arranges the children, with a frame class and a child class that drive it through WM_MDI*
 * messages. A request goes from either class to the client, which updates its record and tells the
 * old and the new child with WM_MDIACTIVATE. Each child answers by adjusting the frame's menu, its
 * own view and the title. The frame keeps no copy of the active child: commands, accelerators,
 * titles and the active document ask the client each time. The client must exist before any child
 * is created, or the child's creation fails.
 */
#include "platform/framework/frames/mdi_wnd.h"

#include <map>
#include <mutex>
#include <vector>

#include "platform/framework/docview/doc_template.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/core/win_app.h"
#include "platform/menus/menu.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

// ---- the MDI client window ------------------------------------------------------------------------------------------

namespace {

// One record per client window, made in WM_CREATE and dropped in WM_NCDESTROY. The active handle
// can outlive its window, so Activate tests it with IsWindow before sending messages to it.
struct ClientState {
  HWND active = nullptr;
  HMENU windowMenu = nullptr;
  UINT firstChild = AFX_IDM_FIRST_MDICHILD;
};

// The map is allocated once and never freed, so a client window destroyed while statics are being
// torn down can still look up its record.
std::map<HWND, ClientState>& Clients() {
  static auto* clients = new std::map<HWND, ClientState>;
  return *clients;
}

// Takes a snapshot of the direct children, topmost first. Tiling and cascading then resize windows
// while walking the copy and not the live sibling list.
std::vector<HWND> Children(HWND client) {
  std::vector<HWND> out;
  for (HWND h = ::GetTopWindow(client); h; h = ::GetNextWindow(h, GW_HWNDNEXT))
    if (::IsWindowVisible(h) || true) out.push_back(h);
  return out;
}

// Makes child the active one: the one before hears it is deactivated, the new one that it is activated
// (WM_MDIACTIVATE: wParam the deactivated child, lParam the activated one).
void Activate(HWND client, HWND child) {
  ClientState& s = Clients()[client];
  HWND old = s.active;
  // Activating the child that is active already sends nothing and leaves the z-order alone, so
  // repeated requests cause no second round of view activation.
  if (old == child) return;
  // The record changes before any message goes out. A child that handles WM_MDIACTIVATE asks the
  // frame for the active child to build the title, and must get the new one by then.
  s.active = child;
  if (old && ::IsWindow(old)) {
    ::SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    ::SendMessage(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
  // child is null when the last one closes; the old child has then been told, and there is nothing
  // to raise.
  if (child) {
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessage(child, WM_NCACTIVATE, TRUE, 0);
    ::SendMessage(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
}

// Returns the neighbour of from in z-order, or null when there is no other child. With A, B, C
// from the top and from = A, forward gives index 1, which is B, and backward gives (0 + 3 - 1) % 3
// = 2, which is C. With A alone the index comes back to A, so the answer is null.
HWND NextChild(HWND client, HWND from, bool prev) {
  std::vector<HWND> kids = Children(client);
  if (kids.empty()) return nullptr;
  // A from that is not among the children, null included, leaves at on 0, so the step is counted
  // from the topmost child.
  size_t n = kids.size(), at = 0;
  for (size_t i = 0; i < n; ++i)
    if (kids[i] == from) at = i;
  // The z-order puts the active child first: "next" is the one below it, wrapping round.
  size_t next = prev ? (at + n - 1) % n : (at + 1) % n;
  return kids[next] == from ? nullptr : kids[next];
}

// Serves every client window; hwnd picks the record. Cases that return keep the message from
// DefWindowProc, while WM_NCDESTROY and WM_SIZE break so that the default handling still runs.
LRESULT CALLBACK MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      // The creation parameters sit on the stack of CreateClient, so the values are copied and the
      // pointer is not kept. Without them the record keeps its defaults.
      auto* ccs = cs ? static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams) : nullptr;
      ClientState& s = Clients()[hwnd];
      if (ccs) {
        s.windowMenu = (HMENU)ccs->hWindowMenu;
        s.firstChild = ccs->idFirstChild;
      }
      return 0;
    }
    // This is the last message a window receives, so the record can go. Erasing it also gives a
    // later window that gets the same handle value a fresh start.
    case WM_NCDESTROY:
      Clients().erase(hwnd);
      break;
    // Sent to the client, wParam names the child to activate; in the message a child receives, it
    // names the deactivated one. A handle that is not a direct child of this client changes
    // nothing.
    case WM_MDIACTIVATE:
      if (::IsWindow((HWND)wParam) && ::GetParent((HWND)wParam) == hwnd) Activate(hwnd, (HWND)wParam);
      return 0;
    case WM_MDIGETACTIVE: {
      HWND active = Clients()[hwnd].active;
      // A child destroyed without WM_MDIDESTROY leaves its dead handle in the record. It is
      // cleared here, so the caller gets null instead.
      if (active && !::IsWindow(active)) active = Clients()[hwnd].active = nullptr;
      // The maximized flag is optional, and it becomes FALSE when no child is active.
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && ::IsZoomed(active);
      return (LRESULT)active;
    }
    case WM_MDIMAXIMIZE:
      if (::IsWindow((HWND)wParam)) ::ShowWindow((HWND)wParam, SW_MAXIMIZE);
      return 0;
    case WM_MDIRESTORE:
      if (::IsWindow((HWND)wParam)) ::ShowWindow((HWND)wParam, SW_RESTORE);
      return 0;
    case WM_MDINEXT: {
      // A zero wParam starts from the active child. A nonzero lParam goes backward, which is the
      // one difference between MDINext and MDIPrev.
      HWND from = wParam ? (HWND)wParam : Clients()[hwnd].active;
      if (HWND next = NextChild(hwnd, from, lParam != 0)) Activate(hwnd, next);
      return 0;
    }
    case WM_MDIDESTROY: {
      HWND child = (HWND)wParam;
      // Only a living direct child may be closed this way; for any other handle nothing is
      // destroyed.
      if (!::IsWindow(child) || ::GetParent(child) != hwnd) return 0;
      // The successor is activated while the closing child is still a window, so the closing child
      // can deactivate its view before it is destroyed.
      if (Clients()[hwnd].active == child) {
        // The next child takes over; with none left, the frame hears that nothing is active.
        HWND next = NextChild(hwnd, child, false);
        Activate(hwnd, next);
        if (!next) ::SendMessage(child, WM_MDIACTIVATE, (WPARAM)child, 0);
      }
      ::DestroyWindow(child);
      return 0;
    }
    case WM_MDISETMENU: {
      HWND frame = ::GetParent(hwnd);
      HMENU old = ::GetMenu(frame);
      // A zero handle leaves the matching menu as it is. SetMenu does not destroy the bar it
      // replaces, which matters because a template's menu is shown again when its child is next
      // activated.
      if (wParam) ::SetMenu(frame, (HMENU)wParam);
      if (lParam) Clients()[hwnd].windowMenu = (HMENU)lParam;
      return (LRESULT)old;
    }
    case WM_MDIREFRESHMENU:
      ::DrawMenuBar(::GetParent(hwnd));
      return (LRESULT)::GetMenu(::GetParent(hwnd));
    case WM_MDICASCADE:
    case WM_MDITILE: {
      std::vector<HWND> kids = Children(hwnd);
      RECT r;
      ::GetClientRect(hwnd, &r);
      int n = (int)kids.size();
      for (int i = 0; i < n; ++i) {
        // The list is topmost first and is read from its end, so the active child gets the last
        // place. With three children the topmost is handled at i = 2 and cascades to offset 48, in
        // front of those at 0 and 24.
        HWND k = kids[(size_t)(n - 1 - i)];
        if (::IsIconic(k)) continue;
        // A maximized child is restored first, as it would otherwise still count as zoomed while
        // having the size of a tile.
        if (::IsZoomed(k)) ::ShowWindow(k, SW_RESTORE);
        if (message == WM_MDICASCADE) {
          int step = 24 * i;
          ::SetWindowPos(k, nullptr, step, step, (r.right - r.left) * 3 / 4, (r.bottom - r.top) * 3 / 4,
                         SWP_NOZORDER | SWP_NOACTIVATE);
        } else {
          bool vertical = (wParam & 1) != 0;  // MDITILE_HORIZONTAL stacks, otherwise side by side
          // A 600 by 400 client with three children gives 600 by 133 each when stacked and 200 by
          // 400 each side by side. The division rounds down, so the stacked case leaves one pixel
          // row uncovered.
          int w = vertical ? r.right : (r.right - r.left) / std::max(1, n);
          int h = vertical ? (r.bottom - r.top) / std::max(1, n) : r.bottom;
          ::SetWindowPos(k, nullptr, vertical ? 0 : w * i, vertical ? h * i : 0, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return 0;
    }
    case WM_MDIICONARRANGE:
      return 0;
    case WM_SIZE: {
      // A maximized child keeps filling the client.
      HWND active = Clients()[hwnd].active;
      if (active && ::IsWindow(active) && ::IsZoomed(active))
        ::SetWindowPos(active, nullptr, 0, 0, LOWORD(lParam), HIWORD(lParam), SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
  }
  return ::DefWindowProc(hwnd, message, wParam, lParam);
}

// Must run before the first client is created. The once flag keeps the registration to a single
// run however many frames make clients.
void RegisterMdiClient() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = MdiClientProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_APPWORKSPACE + 1);
    wc.lpszClassName = AFX_MDICLIENT_CLASS;
    AfxRegisterClass(&wc);
  });
}

}  // namespace

// ---- CMDIFrameWnd --------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
  ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // The style bit is cleared after the base call, so nothing the base sets can bring it back.
  BOOL ok = CFrameWnd::PreCreateWindow(cs);
  // "Application - Document": the application's name comes first on an MDI frame.
  cs.style &= ~FWS_PREFIXTITLE;
  return ok;
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  if (!CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext)) return FALSE;
  return TRUE;
}

// Falls back to the bar attached to the window when m_hMenuDefault is null; with neither, the
// client is created without a window popup.
BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*) {
  return CreateClient(lpcs, GetWindowMenuPopup(m_hMenuDefault ? m_hMenuDefault : ::GetMenu(m_hWnd)));
}

// A bar with File, Edit, Window and Help has four items, so index 2 yields the Window popup. A
// null bar, fewer than two items or an item that opens no popup all give null.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  if (!hMenuBar) return nullptr;
  int n = ::GetMenuItemCount(hMenuBar);
  return n >= 2 ? ::GetSubMenu(hMenuBar, n - 2) : nullptr;
}

// The client starts with zero size and the id AFX_IDW_PANE_FIRST, by which the frame's layout
// finds the pane that fills its middle. On failure m_hWndMDIClient stays null, and later child
// creation tests for that.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU hWindowMenu) {
  RegisterMdiClient();
  CLIENTCREATESTRUCT ccs{(HANDLE)hWindowMenu, AFX_IDM_FIRST_MDICHILD};
  m_hWndMDIClient = ::CreateWindowEx(WS_EX_CLIENTEDGE, AFX_MDICLIENT_CLASS, nullptr,
                                     WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 0, 0, m_hWnd,
                                     (HMENU)(UINT_PTR)AFX_IDW_PANE_FIRST, AfxGetInstanceHandle(), &ccs);
  return m_hWndMDIClient != nullptr;
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (pWndActivate) ::SendMessage(m_hWndMDIClient, WM_MDIACTIVATE, (WPARAM)pWndActivate->m_hWnd, 0);
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  // Without a client no message could fill the flag, so it is set here for the caller.
  if (!m_hWndMDIClient) {
    if (pbMaximized) *pbMaximized = FALSE;
    return nullptr;
  }
  HWND h = (HWND)::SendMessage(m_hWndMDIClient, WM_MDIGETACTIVE, 0, (LPARAM)pbMaximized);
  // The result is also null when the active window has no permanent object of class CMDIChildWnd.
  return dynamic_cast<CMDIChildWnd*>(FromHandlePermanent(h));
}

void CMDIFrameWnd::MDIIconArrange() { ::SendMessage(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (pWnd) ::SendMessage(m_hWndMDIClient, WM_MDIMAXIMIZE, (WPARAM)pWnd->m_hWnd, 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessage(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (pWnd) ::SendMessage(m_hWndMDIClient, WM_MDIRESTORE, (WPARAM)pWnd->m_hWnd, 0);
}
HMENU CMDIFrameWnd::MDISetMenu(HMENU hFrameMenu, HMENU hWindowMenu) {
  return (HMENU)::SendMessage(m_hWndMDIClient, WM_MDISETMENU, (WPARAM)hFrameMenu, (LPARAM)hWindowMenu);
}
void CMDIFrameWnd::MDITile(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDITILE, (WPARAM)nType, 0); }
void CMDIFrameWnd::MDICascade(int nType) { ::SendMessage(m_hWndMDIClient, WM_MDICASCADE, (WPARAM)nType, 0); }

// With no active child the frame itself is the answer, so the result is never null.
CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? child->GetActiveDocument() : nullptr;
}

// A null title asks for the plain caption; that is the case when bAddToTitle is off or no child
// with a document is active. Children call this too after changing their own caption.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(bAddToTitle && doc ? (LPCTSTR)doc->GetTitle() : nullptr);
}

// An active child decides about the menu, and with a null hMenuAlt it uses its template's. Without
// a child the null window popup leaves the one stored in the client unchanged.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  if (CMDIChildWnd* child = MDIGetActive())
    child->OnUpdateFrameMenu(TRUE, child, hMenuAlt);
  else
    MDISetMenu(hMenuAlt ? hMenuAlt : m_hMenuDefault, nullptr);
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() {
  // The active document's accelerators first, then the frame's.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->m_hAccelTable) return child->m_hAccelTable;
  return m_hAccelTable;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active child (its view, its document, the child frame) first.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  // Reached only when the active child's route did not take the command. The ID_WINDOW_* handlers
  // of the frame run from here, so a child that handles the same id wins.
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Type 1 stacks the children and type 0 puts them side by side. FALSE for another id tells the
// message map that the command was not handled, so routing goes on.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(1); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(0); return TRUE;
  }
  return FALSE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// Opens a second frame on the active child's document. It needs the child, its document and the
// document's template, and does nothing if one is missing. CreateNewFrame leaves the window
// hidden; InitialUpdateFrame then initializes its views and shows it.
void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  CDocTemplate* tmpl = doc ? doc->GetDocTemplate() : nullptr;
  if (!tmpl) return;
  CFrameWnd* frame = tmpl->CreateNewFrame(doc, active);
  if (frame) tmpl->InitialUpdateFrame(frame, doc);
}

// ---- CMDIChildWnd ----------------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_MESSAGE(WM_MDIACTIVATE, &CMDIChildWnd::OnMDIActivateMsg)
  ON_WM_MOUSEACTIVATE()
END_MESSAGE_MAP()

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  BOOL ok = CFrameWnd::PreCreateWindow(cs);
  // The window lives inside the client, so WS_CHILD is forced. WS_CLIPSIBLINGS keeps overlapping
  // children from painting over each other.
  cs.style |= WS_CHILD | WS_CLIPSIBLINGS;
  cs.style &= ~FWS_PREFIXTITLE;
  return ok;
}

// Goes up two levels, since the parent of a child is the client and the client's parent is the
// frame.
CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND client = ::GetParent(m_hWnd);
  return dynamic_cast<CMDIFrameWnd*>(FromHandlePermanent(client ? ::GetParent(client) : nullptr));
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
    // Only the first part of the resource string is the title: "Report\nText" gives "Report". If
    // the string is missing, the title is empty.
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
  }
  m_strTitle = title;
  // A null parent means the main window. The call fails before creating anything if that is not an
  // MDI frame with a client.
  auto* frame = dynamic_cast<CMDIFrameWnd*>(pParentWnd ? pParentWnd : AfxGetMainWnd());
  if (!frame || !frame->m_hWndMDIClient) return FALSE;
  // The template's shared menu and accelerators are this child's while it is active.
  if (pContext)
    if (auto* multi = dynamic_cast<CMultiDocTemplate*>(pContext->m_pNewDocTemplate)) {
      // The handles are copied, not duplicated, so all children of one template show the same
      // menu. They are set before Create, so they are in place before the child can be activated.
      m_hMenuShared = multi->m_hMenuShared;
      m_hAccelTable = multi->m_hAccelTable;
    }
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, frame, pContext)) return FALSE;
  // With a context, the template sends the initial update later through InitialUpdateFrame, as in
  // OnWindowNew; doing it here as well would initialize the views twice.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  if (!pParentWnd) pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
  if (!pParentWnd || !pParentWnd->m_hWndMDIClient) return FALSE;
  RECT place = rect;
  // Only the left edge is tested; the default marker there replaces the whole rectangle.
  if (rect.left == CW_USEDEFAULT) {
    // New children cascade down the client.
    RECT client;
    ::GetClientRect(pParentWnd->m_hWndMDIClient, &client);
    int n = 0;
    for (HWND h = ::GetTopWindow(pParentWnd->m_hWndMDIClient); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) ++n;
    // n counts the children that exist already. With three of them the offset is 72; with eight it
    // wraps to 0, so the cascade starts again at the corner.
    int step = 24 * (n % 8);
    // An 800 by 600 client gives a child of 600 by 450. The lower limits of 200 and 150 keep it
    // usable when the client is small or has no size yet.
    place = RECT{step, step, step + std::max<LONG>(200, client.right * 3 / 4), step + std::max<LONG>(150, client.bottom * 3 / 4)};
  }
  LPCTSTR cls = lpszClassName ? lpszClassName : AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // Hidden until ActivateFrame shows it.
  DWORD style = (dwStyle | WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX) & ~WS_VISIBLE;
  // The parent passed on is the client, not the frame; GetMDIFrame and the MDI* methods rely on
  // that.
  return CWnd::CreateEx(0, cls, lpszWindowName, style, place.left, place.top, place.right - place.left,
                        place.bottom - place.top, pParentWnd->m_hWndMDIClient, nullptr, (LPVOID)pContext);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  // For -1, a visible child is shown without activation, which keeps its maximized or restored
  // state, and a hidden one is shown in its normal size.
  if (nCmdShow == -1) nCmdShow = IsWindowVisible() ? SW_SHOWNA : SW_SHOWNORMAL;
  ShowWindow(nCmdShow);
  MDIActivate();
  if (m_nIdleFlags & idleLayout) RecalcLayout();
}

// This and the next three methods go through the client, so its record of the active child stays
// in step with the windows.
void CMDIChildWnd::MDIDestroy() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIDESTROY, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIActivate() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIACTIVATE, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIMaximize() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIMAXIMIZE, (WPARAM)m_hWnd, 0);
}
void CMDIChildWnd::MDIRestore() {
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessage(client, WM_MDIRESTORE, (WPARAM)m_hWnd, 0);
}

BOOL CMDIChildWnd::DestroyWindow() {
  if (!m_hWnd) return FALSE;
  // Through the client, so that another child becomes active.
  HWND client = ::GetParent(m_hWnd);
  // Only a parent with a record here understands WM_MDIDESTROY; with another parent the window
  // would stay open. The client calls the system's DestroyWindow, not this method, so there is no
  // recursion. The object may delete itself with its window, so no member is used after
  // MDIDestroy.
  if (client && Clients().count(client)) {
    MDIDestroy();
    return TRUE;
  }
  return CFrameWnd::DestroyWindow();
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  CDocument* doc = GetActiveDocument();
  if (bAddToTitle && doc) {
    CString text = doc->GetTitle();
    // A document "Report" whose frame has number 2 gives "Report:2"; number 0 adds nothing.
    if (m_nWindow > 0) text.AppendFormat(":%d", m_nWindow);
    CString now;
    GetWindowText(now);
    // The text is set only when it differs, which spares the caption a needless repaint.
    if (now != text) SetWindowText(text);
  }
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}

// An activated child shows the given menu or its template's, and leaves the bar as it is if it has
// neither. A deactivated child acts only when no other child takes over, by putting back the
// frame's default; otherwise the successor sets its own menu.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* pActiveWnd, HMENU hMenuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (!hMenuAlt && bActive) hMenuAlt = m_hMenuShared;
  if (hMenuAlt && bActive)
    frame->MDISetMenu(hMenuAlt, frame->GetWindowMenuPopup(hMenuAlt));
  else if (!bActive && !pActiveWnd)
    frame->MDISetMenu(frame->m_hMenuDefault, frame->GetWindowMenuPopup(frame->m_hMenuDefault));
}

// Both children get the same two handles, so each compares lParam with its own window to learn
// which side of the switch it is on.
LRESULT CMDIChildWnd::OnMDIActivateMsg(WPARAM wParam, LPARAM lParam) {
  CWnd* deactivated = FromHandle((HWND)wParam);
  CWnd* activated = FromHandle((HWND)lParam);
  OnMDIActivate((HWND)lParam == m_hWnd, activated, deactivated);
  return 0;
}

// On a switch from A to B this runs in A with FALSE and then in B with TRUE. The client reports B
// in both runs, so both title updates use B's document.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*) {
  OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
  CMDIFrameWnd* frame = GetMDIFrame();
  if (bActivate) {
    if (CView* view = GetActiveView()) {
      view->OnActivateView(TRUE, view, view);
      view->OnActivateFrame(WA_ACTIVE, this);
    }
  } else if (CView* view = GetActiveView()) {
    view->OnActivateView(FALSE, view, view);
  }
  if (frame) {
    frame->OnUpdateFrameTitle(TRUE);
    ::DrawMenuBar(frame->m_hWnd);
  }
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // A click in an inactive child makes it the active one.
  CMDIFrameWnd* frame = GetMDIFrame();
  // The test avoids a needless request for the child that is active already. The base result is
  // returned unchanged, so activating the child does not alter what happens to the click.
  if (frame && frame->MDIGetActive() != this) MDIActivate();
  return result;
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // The MDI frame translates the active child's accelerators.
  return CWnd::PreTranslateMessage(pMsg);
}
