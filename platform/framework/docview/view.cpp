/*
 * Ties a view's life to its window: it joins a document on creation, gives up the frame's active
 * slot on destruction and deletes itself once the window is gone. Painting and printing meet in
 * OnPrepareDC, which runs before the drawing. A click moves the frame's active view or the
 * keyboard focus, and commands the view leaves unhandled go on to the document. The rest finds the
 * splitter around the view.
 */
#include "platform/framework/docview/view.h"

#include "platform/framework/docview/document.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/docview/print_info.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/framework/core/window_dc.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_MOUSEACTIVATE()
  ON_MESSAGE(WM_INITIALUPDATE, &CView::OnInitialUpdateMsg)
  ON_COMMAND_EX(ID_NEXT_PANE, &CView::OnNextPaneCmd)
  ON_COMMAND_EX(ID_PREV_PANE, &CView::OnNextPaneCmd)
  ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, &CView::OnUpdateNextPaneMenu)
  ON_UPDATE_COMMAND_UI(ID_PREV_PANE, &CView::OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

CView::~CView() {
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), (HBRUSH)(COLOR_WINDOW + 1));
  // Views have the sunken client edge in place of a plain border.
  if (cs.style & WS_BORDER) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
  }
  return TRUE;
}

// The object belongs to its window: a view must come from new, and nothing may touch it after its
// DestroyWindow returns.
void CView::PostNcDestroy() { delete this; }

int CView::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // The cast is unchecked, so whoever creates a view must pass a CCreateContext or null as the
  // creation parameter.
  auto* context = lpcs ? static_cast<CCreateContext*>(lpcs->lpCreateParams) : nullptr;
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // The frame lets go of the view while the window still exists, before PostNcDestroy deletes the
  // object.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this) frame->SetActiveView(nullptr);
  CWnd::OnDestroy();
}

void CView::OnPaint() {
  CPaintDC dc(this);
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

// Without print info, as in painting, nothing happens. A last page of 0xFFFF counts as unknown
// length: page 1 sets the flag and page 2 clears it, which ends the print loop before that page
// starts.
void CView::OnPrepareDC(CDC*, CPrintInfo* pInfo) {
  // A job of unknown length prints one page.
  if (pInfo && pInfo->GetMaxPage() == 0xFFFF) pInfo->m_bContinuePrinting = pInfo->m_nCurPage == 1;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM) {
  OnInitialUpdate();
  return 0;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* pSender, LPARAM, CObject*) {
  // The sending view is left to show its own change; the null sender of OnInitialUpdate never
  // equals this, so the first update repaints.
  if (pSender != this) Invalidate(TRUE);
}

BOOL CView::IsSelected(const CObject*) const { return FALSE; }

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*) {
  // Focus already inside the view, say in a child edit control, stays where it is.
  if (bActivate && pActivateView == this && m_hWnd && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()))
    SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  // A click makes this the frame's active view.
  if (CFrameWnd* frame = GetParentFrame()) {
    if (frame->GetActiveView() != this) frame->SetActiveView(this);
    else if (::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus())) SetFocus();
  }
  return result;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CSplitterWnd* CView::GetParentSplitter(BOOL bAnyState) const {
  auto* splitter = dynamic_cast<CSplitterWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
  if (!splitter) return nullptr;
  // Without bAnyState a non-dynamic splitter counts from two panes up: 1 row by 1 column gives
  // null, 1 by 2 the splitter.
  if (!bAnyState && (splitter->GetStyle() & SPLS_DYNAMIC_SPLIT) == 0 && splitter->GetRowCount() * splitter->GetColumnCount() < 2)
    return nullptr;
  return splitter;
}

CScrollBar* CView::GetScrollBarCtrl(int nBar) const {
  // Panes of a splitter with shared bars use the splitter's bar of their row or column.
  DWORD style = GetStyle();
  if ((nBar == SB_HORZ && (style & WS_HSCROLL)) || (nBar == SB_VERT && (style & WS_VSCROLL))) return nullptr;
  auto* splitter = dynamic_cast<CSplitterWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
  if (!splitter) return nullptr;
  int row, col;
  if (!splitter->IsChildPane(const_cast<CView*>(this), &row, &col)) return nullptr;
  // Columns number the horizontal bars and rows the vertical ones: the pane in row 1, column 2
  // uses horizontal bar 2 and vertical bar 1.
  UINT id = nBar == SB_HORZ ? AFX_IDW_HSCROLL_FIRST + col : AFX_IDW_VSCROLL_FIRST + row;
  HWND bar = ::GetDlgItem(splitter->m_hWnd, (int)id);
  return bar ? reinterpret_cast<CScrollBar*>(FromHandle(bar)) : nullptr;
}

BOOL CView::OnNextPaneCmd(UINT nID) {
  // A view inside a pane (a tree in a bar, a page in a tab window) steps through its splitter too.
  CSplitterWnd* splitter = CSplitterWnd::EnclosingSplitter(m_hWnd);
  if (!splitter) return FALSE;
  splitter->ActivateNext(nID == ID_PREV_PANE);
  return TRUE;
}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI) {
  CSplitterWnd* splitter = CSplitterWnd::EnclosingSplitter(m_hWnd);
  pCmdUI->Enable(splitter && splitter->CanActivateNext(pCmdUI->m_nID == ID_PREV_PANE));
}
