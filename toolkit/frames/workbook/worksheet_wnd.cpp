/*
 * Keeps MDI child sheets in step with the workbook that draws their tabs. A sheet adds itself to
 * the workbook once its window is created and removes itself on destruction; in between, its
 * window procedure turns clicks into activation and reports activation, title and visibility
 * changes. The second kind of sheet wraps a control bar in an embedded dock bar, which can be
 * filled only after the sheet's window exists. From then on sizes flow from the sheet to the bar,
 * while the title flows from the bar to the sheet.
 */
#include "toolkit/frames/workbook/worksheet_wnd.h"

#include "platform/framework/docview/view.h"
#include "toolkit/foundation/sec_system_colors.h"
#include "toolkit/frames/bars/dock_context.h"
#include "toolkit/frames/workbook/workbook_wnd.h"

IMPLEMENT_DYNCREATE(SECWorksheetWnd, SECMDIChildWnd)
IMPLEMENT_DYNCREATE(SECControlBarWorksheet, SECWorksheetWnd)

// ---- a sheet ---------------------------------------------------------------------------------------------------------------

SECWorksheetWnd::SECWorksheetWnd() = default;

SECWorksheetWnd::~SECWorksheetWnd() {
  // WM_DESTROY destroys the icon and nulls the handle, so this acts only on an icon still held
  // after that, or on a sheet that never had a window.
  if (m_hSmallIcon) ::DestroyIcon(m_hSmallIcon);
}

// The cast yields null for no frame or for a frame that is not a workbook, so callers test the
// result.
SECWorkbookWnd* SECWorksheetWnd::GetWorkbook() const { return dynamic_cast<SECWorkbookWnd*>(GetMDIFrame()); }

void SECWorksheetWnd::RepaintTab() {
  if (SECWorkbookWnd* book = GetWorkbook()) book->InvalidateTab(this);
}

void SECWorksheetWnd::ActivateSheet() {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (frame->MDIGetActive() != this) frame->MDIActivate(this);
  if (!m_hWnd) return;
  if (CView* view = GetActiveView(); view && view->m_hWnd) {
    // Focus already on a control inside the view stays there; taking it back to the view would
    // interrupt typing in that control.
    HWND focus = ::GetFocus();
    if (focus != view->m_hWnd && !::IsChild(view->m_hWnd, focus)) view->SetFocus();
  }
  SendMessage(WM_NCACTIVATE, TRUE);
  OnUpdateFrameTitle(TRUE);
  frame->DrawMenuBar();
}

LRESULT SECWorksheetWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = SECMDIChildWnd::WindowProc(message, wParam, lParam);
      // A result of -1 means creation failed, and such a sheet must not get a tab.
      if (result != -1)
        if (SECWorkbookWnd* book = GetWorkbook()) book->AddSheet(this);
      return result;
    }
    case WM_DESTROY:
      if (SECWorkbookWnd* book = GetWorkbook()) book->RemoveSheet(this);
      if (m_hSmallIcon) ::DestroyIcon(m_hSmallIcon);
      m_hSmallIcon = nullptr;
      break;
    case WM_MOUSEACTIVATE: {
      const LRESULT result = SECMDIChildWnd::WindowProc(message, wParam, lParam);
      ActivateSheet();
      return result;
    }
    case WM_PARENTNOTIFY:
      // A click in a child window does not reach the sheet as a button message; the low word of
      // wParam names the event the child reports.
      if (LOWORD(wParam) == WM_LBUTTONDOWN || LOWORD(wParam) == WM_RBUTTONDOWN) ActivateSheet();
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      ActivateSheet();
      break;
    case WM_MDIACTIVATE: {
      // The base class runs first, so the refresh finds the activation already processed.
      const LRESULT result = SECMDIChildWnd::WindowProc(message, wParam, lParam);
      // The workbook hears of the change through its MDI client.
      if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->m_hWndMDIClient)
        ::SendMessage(frame->m_hWndMDIClient, SEC_WM_WORKBOOK_REFRESH, (WPARAM)-1, (LPARAM)-1);
      return result;
    }
    case WM_SHOWWINDOW:
    case WM_SETTEXT: {
      const LRESULT result = SECMDIChildWnd::WindowProc(message, wParam, lParam);
      if (SECWorkbookWnd* book = GetWorkbook()) {
        book->RecalcLayout();  // the width counts hidden sheets, the positions do not
        book->Invalidate();
      }
      return result;
    }
  }
  return SECMDIChildWnd::WindowProc(message, wParam, lParam);
}

// ---- a sheet that holds a control bar -------------------------------------------------------------------------------------

SECControlBarWorksheet::SECControlBarWorksheet() = default;

SECControlBarWorksheet::~SECControlBarWorksheet() = default;

BOOL SECControlBarWorksheet::PreCreateWindow(CREATESTRUCT& cs) {
  if (!SECWorksheetWnd::PreCreateWindow(cs)) return FALSE;
  // Cleared after the base call, so that a client edge set there does not survive.
  cs.dwExStyle &= ~WS_EX_CLIENTEDGE;
  return TRUE;
}

// Entries of the array may be null or small integers standing in for a bar, below 65536; both are
// skipped, and the first real pointer wins.
CControlBar* SECControlBarWorksheet::GetBar() const {
  for (int i = 0; i < m_dockBar.m_arrBars.GetSize(); ++i)
    if (auto* bar = static_cast<CControlBar*>(m_dockBar.m_arrBars[i]); bar && !IS_INTRESOURCE(bar)) return bar;
  return nullptr;
}

BOOL SECControlBarWorksheet::HostBar(CControlBar* pBar) {
  if (!m_hWnd || !pBar || !pBar->m_hWnd) return FALSE;
  // The dock bar is created on the first call and reused by later ones.
  if (!m_dockBar.m_hWnd &&
      !m_dockBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT))
    return FALSE;
  m_dockBar.DockControlBar(pBar);
  // The bar's large icon when it has one, else the default application icon.
  m_hIcon = (HICON)pBar->SendMessage(WM_GETICON, ICON_BIG, 0);
  if (!m_hIcon) m_hIcon = ::LoadIcon(nullptr, IDI_APPLICATION);
  if (SECWorkbookWnd* book = GetWorkbook(); book && m_hIcon) book->InvalidateTab(this);
  CString title;
  pBar->GetWindowText(title);
  // This passes through WM_SETTEXT, which makes the workbook lay out and repaint its tabs.
  SetWindowText(title);
  RecalcLayout();
  return TRUE;
}

// With cx 200 and a border of 2, the bar becomes 204 wide and starts at -2, so it spans -2 to 202
// and the dock bar clips its borders.
void SECControlBarWorksheet::ResizeBar(int cx, int cy) {
  CControlBar* bar = GetBar();
  if (!bar) return;
  const SECSystemColors& colours = SECGetSystemColors();
  const int cxBar = cx + 2 * colours.m_cxBorder, cyBar = cy + 2 * colours.m_cyBorder;
  bar->CalcDynamicLayout(cxBar, LM_MRUWIDTH | LM_COMMIT);
  // LM_LENGTHY marks this length as a height; the call before passes a width.
  bar->CalcDynamicLayout(cyBar, LM_LENGTHY | LM_COMMIT);
  RecalcLayout();
  // The dock bar fills the sheet; the bar's borders lie just outside it.
  if (m_dockBar.m_hWnd) m_dockBar.SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
  bar->SetWindowPos(nullptr, -colours.m_cxBorder, -colours.m_cyBorder, cxBar, cyBar, SWP_NOZORDER | SWP_NOACTIVATE);
}

void SECControlBarWorksheet::RecalcLayout(BOOL bNotify) {
  // Setting the title below can lead to another layout, so a nested call returns at once.
  if (m_bInRecalcLayout) return;
  m_bInRecalcLayout = TRUE;
  SECWorksheetWnd::RecalcLayout(bNotify);
  if (CControlBar* bar = GetBar()) {
    CString title;
    bar->GetWindowText(title);
    CString mine;
    GetWindowText(mine);
    // An unchanged title is not set again, which spares the workbook a layout and repaint each
    // time.
    if (mine != title) SetWindowText(title);
  }
  m_bInRecalcLayout = FALSE;
}

LRESULT SECControlBarWorksheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SIZE: {
      const LRESULT result = SECWorksheetWnd::WindowProc(message, wParam, lParam);
      // A minimized sheet has no useful client size, so the bar keeps its last one.
      if (wParam != SIZE_MINIMIZED) ResizeBar(LOWORD(lParam), HIWORD(lParam));
      return result;
    }
    case WM_WINDOWPOSCHANGED: {
      const LRESULT result = SECWorksheetWnd::WindowProc(message, wParam, lParam);
      // Where the sheet is becomes where the bar floats next.
      if (CControlBar* bar = GetBar(); bar && bar->m_pDockContext) {
        CRect r;
        GetWindowRect(&r);
        bar->m_pDockContext->m_ptMRUFloatPos = r.TopLeft();
        // The toolkit's own context keeps a second float position, which has to match the
        // framework's.
        if (auto* context = dynamic_cast<SECDockContext*>(bar->m_pDockContext)) context->m_ptMRUFloat = r.TopLeft();
      }
      return result;
    }
    case WM_CLOSE:
      if (!(m_dockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
        // The bar stays available: it and its sheet are only hidden.
        if (CControlBar* bar = GetBar()) bar->ShowWindow(SW_HIDE);
        ShowWindow(SW_HIDE);
        // Returning here keeps the message from the base class, whose default handling would
        // destroy the sheet.
        return 0;
      }
      break;
    case WM_SHOWWINDOW:
      if (wParam)
        if (CMDIFrameWnd* frame = GetMDIFrame(); frame && frame->m_hWndMDIClient)
          ::PostMessage(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
      break;
  }
  return SECWorksheetWnd::WindowProc(message, wParam, lParam);
}
