/*
 * Implements the behaviour of a frame window from creation to destruction. LoadFrame gathers
 * title, icon and menu and calls Create, whose window creation runs OnCreate and so builds the
 * client area before Create returns; InitialUpdateFrame then picks the active view and shows the
 * frame. The active view is the shared state behind command routing, the caption, focus and
 * closing. Layout goes through RecalcLayout to RepositionBars, where the bars take their space
 * first and the pane with the id AFX_IDW_PANE_FIRST gets the rest. Delayed requests gather as bits
 * in m_nIdleFlags until OnIdleUpdateCmdUI handles them. The object deletes itself once its window
 * is gone, so it must live on the heap.
 */
#include "platform/framework/frames/frame_wnd.h"

#include <algorithm>
#include <optional>

#include "platform/framework/bars/control_bar.h"
#include "platform/framework/docview/doc_template.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/core/app_ending.h"
#include "platform/framework/core/menu_support.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/framework/bars/status_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

namespace {
// Bits of the flags that WM_MENUSELECT carries in the high word of wParam; OnMenuSelectMsg tests
// them.
constexpr UINT kMenuPopup = 0x0010, kMenuSeparator = 0x0800, kMenuSysMenu = 0x2000;
constexpr UINT kFrameClassStyle = CS_DBLCLKS;
}  // namespace

// The ON_COMMAND_EX handlers receive the command id, so one function serves several commands, and
// their BOOL result decides whether routing goes on: FALSE passes the command to the next target.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_CLOSE()
  ON_WM_SIZE()
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_ACTIVATE()
  ON_WM_ENTERIDLE()
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CFrameWnd::OnIdleUpdateCmdUI)
  ON_MESSAGE(WM_SETMESSAGESTRING, &CFrameWnd::OnSetMessageString)
  ON_MESSAGE(WM_POPMESSAGESTRING, &CFrameWnd::OnPopMessageString)
  ON_MESSAGE(WM_INITMENUPOPUP, &CFrameWnd::OnInitMenuPopupMsg)
  ON_MESSAGE(WM_MENUSELECT, &CFrameWnd::OnMenuSelectMsg)
  ON_MESSAGE(WM_SIZEPARENT, &CFrameWnd::OnSizeParentMsg)
  ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
  ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
  ON_COMMAND_EX(ID_NEXT_PANE, &CFrameWnd::OnNextPaneCmd)
  ON_COMMAND_EX(ID_PREV_PANE, &CFrameWnd::OnNextPaneCmd)
  ON_COMMAND(ID_CONTEXT_HELP, &CFrameWnd::OnContextHelp)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd() : m_pFloatingFrameClass(RUNTIME_CLASS(CMiniDockFrameWnd)) {}

CFrameWnd::~CFrameWnd() {
  // A menu still attached to a live window is taken off before it is destroyed, so that the window
  // never refers to a dead handle.
  if (m_hMenuDefault && m_hWnd && ::GetMenu(m_hWnd) == m_hMenuDefault) ::SetMenu(m_hWnd, nullptr);
  platform::DestroyFrameworkMenu(m_hMenuDefault);
  m_hMenuDefault = nullptr;
}

// Runs as the last step of window destruction. Code that calls DestroyWindow on a frame must not
// touch its members afterwards.
void CFrameWnd::PostNcDestroy() { delete this; }

// ---- creation ---------------------------------------------------------------------------------------------------

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) {
  // Only fills in a class where the caller gave none; LoadFrame brings its own, which also carries
  // the icon.
  if (!cs.lpszClass) cs.lpszClass = AfxRegisterWndClass(kFrameClassStyle, ::LoadCursor(nullptr, IDC_ARROW), nullptr);
  // A single-document frame shows "Document - Application".
  if ((cs.style & FWS_ADDTOTITLE) && !(cs.style & WS_CHILD)) cs.style |= FWS_PREFIXTITLE;
  cs.dwExStyle |= WS_EX_WINDOWEDGE;
  return TRUE;
}

// The frame takes ownership of the loaded menu only after the window exists, so m_hMenuDefault
// does not hold it yet while OnCreate runs.
BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext) {
  HMENU menu = nullptr;
  if (lpszMenuName && IS_INTRESOURCE(lpszMenuName)) menu = platform::LoadFrameworkMenu((UINT)(ULONG_PTR)lpszMenuName);
  // Set before CreateEx, because handlers that run during creation may already ask for the title.
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  // rectDefault lets the window manager choose the place and the size.
  bool chosen = rect.left == CW_USEDEFAULT;
  // With rectDefault the size must be CW_USEDEFAULT as well. Subtracting would compute 0 -
  // CW_USEDEFAULT, which overflows an int. An ordinary rectangle of left 10 and right 210 gives cx
  // = 200.
  int cx = chosen ? CW_USEDEFAULT : rect.right - rect.left, cy = chosen ? CW_USEDEFAULT : rect.bottom - rect.top;
  // The context travels as the creation parameter and comes back in OnCreate as lpCreateParams.
  if (!CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, cx, cy,
                platform::SafeHwnd(pParentWnd), menu, (LPVOID)pContext)) {
    // No window took the menu over, so it is released here. Only the local handle is used: a
    // window that failed late may already have deleted this object through PostNcDestroy.
    platform::DestroyFrameworkMenu(menu);
    return FALSE;
  }
  if (menu) m_hMenuDefault = menu;
  return TRUE;
}

// The resource id serves as the key for the title string, icon, menu and accelerators alike.
// Create must succeed before the accelerators are loaded, since after a failure the members may no
// longer be used.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString title;
  if (title.LoadString(nIDResource)) {
    // Only the first line is the title: "Editor\nDoc\nFiles" gives "Editor".
    int nl = title.Find('\n');
    if (nl >= 0) title = title.Left(nl);
  }
  // Fallbacks in order: the string of the frame's id, then the application title string, then the
  // application name. An empty first line counts as missing too.
  if (title.IsEmpty()) title.LoadString(AFX_IDS_APP_TITLE);
  if (title.IsEmpty() && AfxGetAppName()) title = AfxGetAppName();
  m_strTitle = title;
  HICON icon = ::LoadIcon(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
  LPCTSTR cls = AfxRegisterWndClass(kFrameClassStyle, ::LoadCursor(nullptr, IDC_ARROW), nullptr, icon);
  // Child frames (MDI children, frames inside a splitter) have no menu of their own.
  LPCTSTR menuName = (dwDefaultStyle & WS_CHILD) ? nullptr : MAKEINTRESOURCE(nIDResource);
  if (!Create(cls, title, dwDefaultStyle, rectDefault, pParentWnd, menuName, 0, pContext)) return FALSE;
  // A table set before the call is kept.
  if (!m_hAccelTable) m_hAccelTable = platform::LoadFrameworkAccelerators(nIDResource);
  // Without a document the views still get their first update.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  // A result of -1 from WM_CREATE makes Windows destroy the window and the creation call fail.
  return OnCreateHelper(lpcs, context) ? 0 : -1;
}

// The order matters: the base window first, then the client area, then the layout, which gives the
// views their first real size because CreateView makes them empty.
BOOL CFrameWnd::OnCreateHelper(LPCREATESTRUCT lpcs, CCreateContext* pContext) {
  if (CWnd::OnCreate(lpcs) == -1) return FALSE;
  if (!OnCreateClient(lpcs, pContext)) return FALSE;
  // The status bar starts with the idle prompt.
  PostMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
  RecalcLayout();
  return TRUE;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  // Without a view class this still succeeds, and the frame simply has no pane. An override can
  // build a splitter here instead.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
  return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  // The cast turns an object that is not a window into null, which is reported as a failure like a
  // failed creation.
  auto* view = dynamic_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
  if (!view) return nullptr;
  if (!view->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext)) {
    // A view whose window failed has deleted itself in PostNcDestroy only if the window ever existed.
    return nullptr;
  }
  // The view's edge replaces the frame's own; the caption and border stay.
  if (view->GetExStyle() & WS_EX_CLIENTEDGE) ModifyStyleEx(WS_EX_CLIENTEDGE, 0, SWP_FRAMECHANGED);
  return view;
}

// Call this after the frame and its views are created. The local view stays null when a view was
// already active, and then the activation notice below is skipped.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* view = nullptr;
  if (!GetActiveView()) {
    // The first pane, looking into a splitter (whose own first pane has the same id) for its first view.
    HWND pane = ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
    // Each round looks up the permanent object of the pane. If it is a view the search ends;
    // otherwise the loop goes down to that window's own first pane, and it gives up when there is
    // none.
    while (pane && !(view = dynamic_cast<CView*>(FromHandlePermanent(pane))))
      pane = ::GetDlgItem(pane, AFX_IDW_PANE_FIRST);
    // Made active without notice, since the view has not had its initial update yet. The notice
    // follows below, once the frame is shown.
    if (view) SetActiveView(view, FALSE);
  }
  SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  if (bMakeVisible) {
    // The application's start-up show command applies to its first frame only.
    int cmdShow = -1;
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this && app->m_nCmdShow != -1) {
      cmdShow = app->m_nCmdShow;
      // Resetting it to -1 marks the start-up command as used, so a later call falls back to the
      // default choice in ActivateFrame.
      app->m_nCmdShow = -1;
    }
    ActivateFrame(cmdShow);
    if (view) view->OnActivateView(TRUE, view, view);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // -1 means "choose": a hidden frame is shown normally and a minimized one restored. A frame that
  // is visible and not minimized keeps -1, so it is neither shown again nor brought to the top.
  if (nCmdShow == -1) {
    if (!IsWindowVisible())
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) {
    ShowWindow(nCmdShow);
    if (!(GetStyle() & WS_CHILD)) BringWindowToTop();
  }
  // Delayed work (layout of bars shown meanwhile) is done before the first paint.
  if (m_nIdleFlags & idleLayout) RecalcLayout();
}

// ---- views and documents ------------------------------------------------------------------------------------------

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* old = m_pViewActive;
  if (pViewNew == old) return;
  // While the old view handles its deactivation the frame has no active view, so commands routed
  // from there do not reach it through the frame. The new view is set before its own notice, so
  // GetActiveView already returns it.
  m_pViewActive = nullptr;
  if (bNotify && old) old->OnActivateView(FALSE, pViewNew, old);
  m_pViewActive = pViewNew;
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, old);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* v = GetActiveView();
  return v ? v->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetTopLevelFrame() const {
  const CFrameWnd* f = this;
  // Climbs while the frame is a child window. A child frame with no frame above it is returned
  // itself, so the result is not null.
  while (f->GetStyle() & WS_CHILD) {
    CFrameWnd* p = f->GetParentFrame();
    if (!p) break;
    f = p;
  }
  return const_cast<CFrameWnd*>(f);
}

CFrameWnd* CWnd::GetParentFrame() const {
  if (!m_hWnd) return nullptr;
  // The search starts at the parent, so a frame does not find itself. For a popup window
  // ::GetParent yields the owner, which lets the search pass from an owned window to the frame
  // that owns it.
  for (HWND h = ::GetParent(m_hWnd); h; h = ::GetParent(h)) {
    if (auto* f = dynamic_cast<CFrameWnd*>(FromHandlePermanent(h))) return f;
  }
  return nullptr;
}

// ---- caption and menus ---------------------------------------------------------------------------------------------

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  // Without FWS_ADDTOTITLE the caption is left as it was set at creation.
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  if (bAddToTitle && doc)
    UpdateFrameTitleForDocument(doc->GetTitle());
  else
    UpdateFrameTitleForDocument(nullptr);
}

// With m_strTitle "Editor", document "Report" and m_nWindow 2, the prefix style gives "Report:2 -
// Editor" and the other style "Editor - Report:2". For m_nWindow 0 or -1 the number is dropped,
// and a null name leaves just "Editor".
void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR lpszDocName) {
  CString text;
  if (GetStyle() & FWS_PREFIXTITLE) {
    if (lpszDocName) {
      text = lpszDocName;
      if (m_nWindow > 0) text.AppendFormat(":%d", m_nWindow);
      text += " - ";
    }
    text += m_strTitle;
  } else {
    text = m_strTitle;
    if (lpszDocName) {
      text += " - ";
      text += lpszDocName;
      if (m_nWindow > 0) text.AppendFormat(":%d", m_nWindow);
    }
  }
  CString now;
  GetWindowText(now);
  // Setting the text only on a change avoids needless repainting of the caption.
  if (now != text) SetWindowText(text);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  HMENU menu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
  // Child windows are left out because Windows uses their menu slot for the control id.
  if (menu && !(GetStyle() & WS_CHILD) && ::GetMenu(m_hWnd) != menu) ::SetMenu(m_hWnd, menu);
}

HACCEL CFrameWnd::GetDefaultAccelerator() {
  if (m_hAccelTable) return m_hAccelTable;
  return nullptr;
}

// ---- routing ----------------------------------------------------------------------------------------------------------

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The active view (which passes on to its document) first, then the frame, then the application.
  if (CView* view = GetActiveView(); view && view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CWinApp* app = AfxGetApp();
  // A frame inside another frame leaves the application to the outer one.
  if (app && !(GetStyle() & WS_CHILD) && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The hook sees each command before the frame and can swallow it by returning TRUE.
  if (m_pNotifyHook && m_pNotifyHook->OnCommand(wParam, lParam)) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Accelerators come first, so a table entry for Shift+F1 wins over help mode. A negative
  // GetKeyState means that the key is down.
  if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
    HACCEL accel = GetDefaultAccelerator();
    if (accel && platform::TranslateFrameworkAccelerator(m_hWnd, accel, pMsg)) return TRUE;
    // Shift+F1 enters help mode where no accelerator took it.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_F1 && ::GetKeyState(VK_SHIFT) < 0 && !m_bHelpMode) {
      SendMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
      return TRUE;
    }
  }
  return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnNextPaneCmd(UINT nID) {
  // Reached when no active view took the command: the frame steps through the panes of its splitter.
  auto* splitter = dynamic_cast<CSplitterWnd*>(GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
  if (!splitter) return FALSE;
  // The argument asks for the previous pane: ID_PREV_PANE passes true, ID_NEXT_PANE false.
  splitter->ActivateNext(nID == ID_PREV_PANE);
  return TRUE;
}

// ---- layout ------------------------------------------------------------------------------------------------------------

void CFrameWnd::RecalcLayout(BOOL bNotify) {
  // Moving bars and resizing the frame can send WM_SIZE, whose handler calls back into here. The
  // flag turns such nested calls into no-ops, and it must be cleared on the way out or layout
  // would stop for good.
  if (m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  m_nIdleFlags &= ~(idleLayout | idleNotify);
  if (GetStyle() & FWS_SNAPTOBARS) {
    // A frame that fits its bars (the floating frame of a bar) sizes itself to them.
    CRect rect(0, 0, 32767, 32767);
    // The first pass only measures: bars totalling 200 by 40 turn rect into (0, 0, 200, 40). The
    // second places them inside that rectangle, and CalcWindowRect then adds the borders to get
    // the outer size. Passing rect as both input and output works because RepositionBars copies
    // the input before writing the result.
    RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
    RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder, &rect, TRUE);
    CalcWindowRect(&rect);
    SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
  } else {
    RepositionBars(0, 0xffff, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  }
  (void)bNotify;
  m_bInRecalcLayout = FALSE;
}

BOOL CFrameWnd::NegotiateBorderSpace(UINT, LPRECT) { return FALSE; }

void CFrameWnd::OnSize(UINT nType, int, int) {
  CWnd::OnSize(nType, 0, 0);
  // A minimized frame has no useful client area, so laying out for it would squeeze the panes to
  // nothing.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
  // The view covers the client area; only a frame without one paints its background.
  if (GetActiveView() || GetDescendantWindow(AFX_IDW_PANE_FIRST)) return TRUE;
  return CWnd::OnEraseBkgnd(pDC);
}

// When this frame is itself a child in another window's RepositionBars, it claims no space and
// leaves the layout data unchanged.
LRESULT CFrameWnd::OnSizeParentMsg(WPARAM, LPARAM) { return 0; }

// The rectangle is in client coordinates of the window's parent. A window already in place is
// skipped, which saves a move and a repaint.
void AFXAPI AfxRepositionWindow(AFX_SIZEPARENTPARAMS* lpLayout, HWND hWnd, LPCRECT lpRect) {
  if (!hWnd || !lpRect) return;
  HWND parent = ::GetParent(hWnd);
  RECT old;
  ::GetWindowRect(hWnd, &old);
  ::MapWindowPoints(nullptr, parent, (LPPOINT)&old, 2);
  if (EqualRect(&old, lpRect)) return;
  if (lpLayout && lpLayout->hDWP) {
    // DeferWindowPos may return a different handle, so the result must replace the stored one. It
    // returns null on failure, and later windows of the same pass are then moved directly.
    lpLayout->hDWP = ::DeferWindowPos(lpLayout->hDWP, hWnd, nullptr, lpRect->left, lpRect->top,
                                      lpRect->right - lpRect->left, lpRect->bottom - lpRect->top,
                                      SWP_NOACTIVATE | SWP_NOZORDER);
  } else {
    ::SetWindowPos(hWnd, nullptr, lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                   lpRect->bottom - lpRect->top, SWP_NOACTIVATE | SWP_NOZORDER);
  }
}

// Offers the space to the children whose ids lie in the given range, then gives what remains in
// layout.rect to the child with nIDLeftOver. A query reports the outcome through lpRectParam and
// does not place that child.
void CWnd::RepositionBars(UINT nIDFirst, UINT nIDLast, UINT nIDLeftOver, UINT nFlag, LPRECT lpRectParam,
                          LPCRECT lpRectClient, BOOL bStretch) {
  AFX_SIZEPARENTPARAMS layout{};
  layout.bStretch = bStretch;
  if (lpRectClient)
    layout.rect = *lpRectClient;
  else
    ::GetClientRect(m_hWnd, &layout.rect);
  bool query = (nFlag & ~reposNoPosLeftOver) == reposQuery;
  // The 8 is just an initial capacity; Windows enlarges the batch as needed.
  layout.hDWP = query ? nullptr : ::BeginDeferWindowPos(8);
  HWND leftOver = nullptr;
  std::vector<HWND> kids;
  // The children are gathered first because handling WM_SIZEPARENT may change the window order
  // during the walk. They are asked from the top of the z-order down, all sharing one layout
  // structure, so the order decides who takes space first.
  for (HWND h = ::GetTopWindow(m_hWnd); h; h = ::GetNextWindow(h, GW_HWNDNEXT)) kids.push_back(h);
  for (HWND h : kids) {
    UINT id = (UINT)::GetDlgCtrlID(h);
    // Tested before the range, because the pane's id may lie within it, as in the 0 to 0xffff used
    // by RecalcLayout. The pane must not be asked as a bar.
    if (id == nIDLeftOver) {
      leftOver = h;
    } else if (id >= nIDFirst && id <= nIDLast && CWnd::FromHandlePermanent(h)) {
      ::SendMessage(h, WM_SIZEPARENT, 0, (LPARAM)&layout);
    }
  }
  if (query) {
    if (lpRectParam) {
      // A stretched query returns the space left after the bars; otherwise the result is the total
      // size of the bars, placed at the origin.
      if (bStretch) {
        *lpRectParam = layout.rect;
      } else {
        lpRectParam->left = lpRectParam->top = 0;
        lpRectParam->right = layout.sizeTotal.cx;
        lpRectParam->bottom = layout.sizeTotal.cy;
      }
    }
    return;
  }
  if (nIDLeftOver && leftOver && !(nFlag & reposNoPosLeftOver)) {
    CRect rect(layout.rect);
    // For reposExtra the parameter holds a margin for each side, not coordinates. A remaining (0,
    // 24, 400, 280) with margins (0, 10, 0, 5) becomes (0, 34, 400, 275).
    if ((nFlag & ~reposNoPosLeftOver) == reposExtra && lpRectParam) {
      rect.left += lpRectParam->left;
      rect.top += lpRectParam->top;
      rect.right -= lpRectParam->right;
      rect.bottom -= lpRectParam->bottom;
    }
    // Panes never get negative sizes.
    if (rect.right < rect.left) rect.right = rect.left;
    if (rect.bottom < rect.top) rect.bottom = rect.top;
    AfxRepositionWindow(&layout, leftOver, &rect);
  }
  // The gathered moves take effect together here, so the bars and the pane do not repaint one
  // after another.
  if (layout.hDWP) ::EndDeferWindowPos(layout.hDWP);
}

// ---- status texts ------------------------------------------------------------------------------------------------------

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  // An id without a string leaves the message empty, except for the idle prompt, which has a
  // built-in text. "Save the file\nSave" yields "Save the file".
  rMessage.Empty();
  CString s;
  if (s.LoadString(nID)) {
    int nl = s.Find('\n');
    rMessage = nl >= 0 ? s.Left(nl) : s;
  } else if (nID == AFX_IDS_IDLEMESSAGE) {
    rMessage = "Ready";
  }
}

CWnd* CFrameWnd::GetMessageBar() { return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE); }

// A text in lParam wins over the id in wParam, and with neither the bar is cleared. The result is
// the id of the previous message, so a sender can tell what was shown before.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  UINT last = m_nIDLastMessage;
  m_nFlags &= ~WF_NOPOPMSG;
  CWnd* bar = GetMessageBar();
  if (bar) {
    CString text;
    if (lParam)
      text = (LPCTSTR)lParam;
    else if (wParam)
      GetMessageString((UINT)wParam, text);
    bar->SetWindowText(text);
  }
  m_nIDLastMessage = (UINT)wParam;
  // Keeping both ids equal stops OnMenuSelectMsg and OnEnterIdle from sending the same prompt
  // again. A plain text comes with id 0, so both become 0.
  m_nIDTracking = (UINT)wParam;
  return last;
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM wParam, LPARAM lParam) {
  // While WF_NOPOPMSG is set the current message stays. OnSetMessageString clears the bit, so it
  // lasts only until the next message is set.
  if (m_nFlags & WF_NOPOPMSG) return 0;
  return OnSetMessageString(wParam ? wParam : AFX_IDS_IDLEMESSAGE, lParam);
}

// This must be sent, not posted: the pointer is only sure to be valid until this call returns.
void CFrameWnd::SetMessageText(LPCTSTR lpszText) { SendMessage(WM_SETMESSAGESTRING, 0, (LPARAM)lpszText); }
void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, (WPARAM)nID, 0); }

LRESULT CFrameWnd::OnMenuSelectMsg(WPARAM wParam, LPARAM lParam) {
  UINT item = LOWORD(wParam), flags = HIWORD(wParam);
  // Flags of 0xFFFF together with a null menu handle are how Windows reports that the menu has
  // closed.
  if (flags == 0xFFFF && lParam == 0) {
    // The menu closed: back to the idle prompt.
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    return 0;
  }
  // For a popup the low word is a position, not a command id, so it must not be looked up as a
  // prompt. Separators and window menu items likewise track 0, which clears the bar.
  if (item == 0 || (flags & (kMenuSeparator | kMenuPopup)))
    m_nIDTracking = 0;
  else if (flags & kMenuSysMenu)
    m_nIDTracking = 0;
  else
    m_nIDTracking = item;
  if (m_nIDTracking != m_nIDLastMessage) SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
  return 0;
}

void CFrameWnd::OnEnterIdle(UINT nWhy, CWnd*) {
  // Catches up when the tracked id has changed without its prompt being shown. Once sent, the two
  // ids match and further idle messages do nothing.
  if (nWhy == MSGF_MENU && m_nIDTracking != m_nIDLastMessage) SendMessage(WM_SETMESSAGESTRING, m_nIDTracking);
}

LRESULT CFrameWnd::OnInitMenuPopupMsg(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(lParam)) return Default();  // the window menu is the window manager's
  // Runs just before the popup appears, so its items reflect the state at that moment.
  platform::UpdatePopupMenu((HMENU)wParam, this, m_bAutoMenuEnable);
  return 0;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) {
  if (m_nIdleFlags & idleTitle) {
    // The bit is cleared before the work, so a request made during the title update survives to
    // the next idle pass.
    m_nIdleFlags &= ~idleTitle;
    OnUpdateFrameTitle(TRUE);
  }
  // The argument is evaluated before the call, which matters because RecalcLayout clears
  // idleNotify itself.
  if (m_nIdleFlags & idleLayout) RecalcLayout((m_nIdleFlags & idleNotify) != 0);
  m_nIdleFlags &= ~(idleMenu | idleLayout | idleNotify);
  return 0;
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS ? VK_CAPITAL : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK : VK_SCROLL;
  // The low bit of GetKeyState is the toggle state, which is what a lock key indicator needs, not
  // whether the key is held down.
  pCmdUI->Enable(::GetKeyState(vk) & 1);
}

// ---- activation and closing --------------------------------------------------------------------------------------------

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  // The focus goes on to the active view.
  if (m_pViewActive && m_pViewActive->m_hWnd)
    m_pViewActive->SetFocus();
  else
    CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) {
  CWnd::OnActivate(nState, pWndOther, bMinimized);
  if (nState != WA_INACTIVE && !bMinimized && m_pViewActive && m_pViewActive->m_hWnd)
    m_pViewActive->OnActivateFrame(nState, this);
}

// The close procedure and then the document can each refuse, before anything is destroyed. After
// that either the document closes, when no other frame shows it, or only this window is destroyed.
void CFrameWnd::OnClose() {
  if (m_lpfnCloseProc && !m_lpfnCloseProc(this)) return;
  CDocument* doc = GetActiveDocument();
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  // Optional, so that the scope starts only when the main frame really closes. It is a local of
  // this function and therefore lasts through the DestroyWindow call below, until return.
  std::optional<platform::AppEndingScope> ending;
  if (app && app->m_pMainWnd == this) {
    // With no active document nobody has been asked about unsaved work yet, so the application
    // asks for all documents and may cancel the close.
    if (!doc && !app->SaveAllModified()) return;
    // The close goes ahead and the program ends with it.
    ending.emplace();
    app->CloseAllDocuments(FALSE);
    // Closing the documents may have closed this frame too.
    if (!app->m_pMainWnd) return;
  }
  if (doc && doc->m_bAutoDelete) {
    bool other = false;
    POSITION pos = doc->GetFirstViewPosition();
    while (pos) {
      CView* v = doc->GetNextView(pos);
      // One view in a different frame is enough to keep the document open. Two panes of a splitter
      // in this frame both report this frame and do not count as another.
      if (v->GetParentFrame() != this) other = true;
    }
    if (!other) {
      doc->OnCloseDocument();
      return;
    }
    // Reached only when the document outlives this frame.
    doc->PreCloseFrame(this);
  }
  // Leads to PostNcDestroy and the deletion of this object, so it has to be the last step that
  // involves the frame.
  DestroyWindow();
}

void CFrameWnd::OnDestroy() {
  DestroyDockBars();
  // Windows destroys a menu that is still attached together with its window. Detaching it leaves
  // the handle to the destructor, which frees it once.
  if (m_hMenuDefault && ::GetMenu(m_hWnd) == m_hMenuDefault) ::SetMenu(m_hWnd, nullptr);
  // WM_DESTROY reaches the frame before its children are destroyed; clearing the pointer now keeps
  // later messages from using a view that is going away.
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

// ---- control bars ----------------------------------------------------------------------------------------------------

void CFrameWnd::AddControlBar(CControlBar* pBar) {
  // Each bar is listed once. RemoveControlBar takes out a single entry, so a duplicate would leave
  // a stale pointer behind.
  if (pBar && !m_listControlBars.Find(pBar)) m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  if (POSITION pos = m_listControlBars.Find(pBar)) m_listControlBars.RemoveAt(pos);
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  // 0 stands for no bar, and bars without a window are passed over since their id cannot be read.
  if (!nID) return nullptr;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = (CControlBar*)m_listControlBars.GetNext(pos);
    if (bar->m_hWnd && (UINT)::GetDlgCtrlID(bar->m_hWnd) == nID) return bar;
  }
  return nullptr;
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  if (!bar) return FALSE;
  // The bar's own WS_VISIBLE bit is flipped: a visible bar gets FALSE and hides, a hidden one gets
  // TRUE.
  ShowControlBar(bar, (bar->GetStyle() & WS_VISIBLE) == 0, FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  CControlBar* bar = GetControlBar(pCmdUI->m_nID);
  if (!bar) {
    // Lets a later target set the state of a command that names no bar of this frame.
    pCmdUI->ContinueRouting();
    return;
  }
  pCmdUI->SetCheck((bar->GetStyle() & WS_VISIBLE) != 0);
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar || !pBar->m_hWnd) return;
  // The layout to refresh belongs to the frame where the bar is docked, which need not be this
  // one.
  CFrameWnd* site = pBar->GetDockingFrame();
  if (!site) site = this;
  if (bDelay) {
    pBar->DelayShow(bShow);
    site->DelayRecalcLayout();
  } else {
    pBar->SetWindowPos(nullptr, 0, 0, 0, 0,
                       SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE |
                           (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
    pBar->DelayShow(bShow);  // cancels a pending delayed change
    // Hiding a floating bar frees no space in the frame, so no new layout is needed.
    if (bShow || !pBar->IsFloating()) site->RecalcLayout(FALSE);
  }
  // A floating bar's frame shows while it holds a visible bar.
  if (pBar->m_pDockBar && pBar->m_pDockBar->m_bFloating) {
    CWnd* mini = pBar->m_pDockBar->GetParent();
    if (mini && mini->m_hWnd) {
      // bShow is included because a delayed show may not be reflected in the count yet. SW_SHOWNA
      // then shows the mini frame without taking the activation from the user's window.
      bool any = pBar->m_pDockBar->GetDockedVisibleCount() > 0 || bShow;
      mini->ShowWindow(any ? SW_SHOWNA : SW_HIDE);
      if (any) static_cast<CFrameWnd*>(mini)->RecalcLayout();
    }
  }
}

void CFrameWnd::DestroyDockBars() {
  // Floating frames are top-level windows of their own: they go with this frame.
  std::vector<CMiniDockFrameWnd*> minis;
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = (CControlBar*)m_listControlBars.GetNext(pos);
    auto* dock = dynamic_cast<CDockBar*>(bar);
    if (dock && dock->m_bFloating && dock->m_hWnd) {
      if (auto* mini = dynamic_cast<CMiniDockFrameWnd*>(dock->GetParent())) minis.push_back(mini);
    }
  }
  for (CMiniDockFrameWnd* m : minis)
    if (m->m_hWnd) m->DestroyWindow();
}

void CFrameWnd::OnSetPreviewMode(BOOL bPreview, CPrintPreviewState*) {
  // Bars hide during a preview and come back after it, as they were.
  POSITION pos = m_listControlBars.GetHeadPosition();
  while (pos) {
    auto* bar = (CControlBar*)m_listControlBars.GetNext(pos);
    if (!bar->m_hWnd || bar->IsDockBar()) continue;
    if (bPreview) {
      if (bar->GetStyle() & WS_VISIBLE) {
        // The mark records that the preview hid this bar. A bar that was already hidden gets no
        // mark and so stays hidden when the preview ends.
        bar->m_nStateFlags |= CControlBar::tempHide;
        bar->ShowWindow(SW_HIDE);
      }
    } else if (bar->m_nStateFlags & CControlBar::tempHide) {
      bar->m_nStateFlags &= ~CControlBar::tempHide;
      bar->ShowWindow(SW_SHOWNA);
    }
  }
  if (!bPreview) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  RecalcLayout();
}
