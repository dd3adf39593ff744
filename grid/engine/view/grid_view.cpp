/*
 * Puts a complete grid into a document view by joining a window and a grid core in one object. The
 * constructor gives the core little more than its window pointer; OnInitialUpdate then supplies
 * the document, scroll bars, printer settings and, in a split window, the start position. From
 * then on WindowProc offers each message to the core first, and what the core leaves goes through
 * the message map to short handlers, many of which ask a specific core operation and fall back to
 * the framework when it declines. Painting runs OnPrepareDC and then OnDraw on one device context.
 */
#include "grid/engine/view/grid_view.h"

#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/print_device.h"
#include "platform/dialogs/find_replace.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/print_info.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/object/exceptions.h"

IMPLEMENT_DYNCREATE(CGXGridView, CGXView)

namespace {
// The system hands out this number at run time for the common find and replace dialog, so it is no
// compile-time constant and needs ON_REGISTERED_MESSAGE in the map below.
const UINT gxFindReplaceMessage = ::RegisterWindowMessage(FINDMSGSTRING);
}  // namespace

// The WM_USER numbers are an agreement with the windows that send them, so a change here has to be
// made at the senders too.
BEGIN_MESSAGE_MAP(CGXGridView, CGXView)
  ON_WM_PAINT()
  ON_WM_DESTROY()
  ON_WM_SETCURSOR()
  ON_WM_VSCROLL()
  ON_WM_HSCROLL()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_RBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_RBUTTONDBLCLK()
  ON_WM_MBUTTONDOWN()
  ON_WM_MBUTTONUP()
  ON_WM_MBUTTONDBLCLK()
  ON_WM_KEYDOWN()
  ON_WM_KEYUP()
  ON_WM_CHAR()
  ON_WM_SYSKEYDOWN()
  ON_WM_SYSKEYUP()
  ON_WM_SYSCHAR()
  ON_WM_SHOWWINDOW()
  ON_WM_MOUSEACTIVATE()
  ON_WM_CTLCOLOR()
  ON_WM_CANCELMODE()
  ON_WM_SETTINGCHANGE()
  ON_WM_SYSCOLORCHANGE()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_TIMER()
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(gxFindReplaceMessage, &CGXGridView::OnFindReplaceMsg)
  ON_MESSAGE(WM_USER + 912, &CGXGridView::OnCanEditSheetNameMsg)
  ON_MESSAGE(WM_USER + 913, &CGXGridView::OnSheetNameChangedMsg)
  ON_MESSAGE(WM_USER + 914, &CGXGridView::OnSheetActivateMsg)
  ON_MESSAGE(WM_USER + 931, &CGXGridView::OnGotoMsg)
  ON_MESSAGE(WM_USER + 971, &CGXGridView::OnParentResizingMsg)
  ON_COMMAND(ID_EDIT_COPY, &CGXGridView::OnEditCopy)
  ON_COMMAND(ID_EDIT_CUT, &CGXGridView::OnEditCut)
  ON_COMMAND(ID_EDIT_PASTE, &CGXGridView::OnEditPaste)
  ON_COMMAND(ID_EDIT_UNDO, &CGXGridView::OnEditUndo)
  ON_COMMAND(ID_EDIT_REDO, &CGXGridView::OnEditRedo)
  ON_COMMAND(ID_EDIT_FIND, &CGXGridView::OnEditFind)
  ON_COMMAND(ID_EDIT_REPLACE, &CGXGridView::OnEditReplace)
  ON_COMMAND(ID_EDIT_REPEAT, &CGXGridView::OnEditRepeat)
  ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, &CGXGridView::OnUpdateEditCopy)
  ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, &CGXGridView::OnUpdateEditCut)
  ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, &CGXGridView::OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, &CGXGridView::OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, &CGXGridView::OnUpdateEditRedo)
END_MESSAGE_MAP()

CGXGridView::CGXGridView() : CGXGridCore(nullptr, nullptr, FALSE) {
  // Only the pointer is stored. The window itself is created later, so m_hWnd is still null and
  // nothing here may use it.
  CGXGridCore::m_pGridWnd = this;
  CGXGridCore::m_pDocument = nullptr;
  CGXGridCore::m_bIsViewContext = FALSE;
}

CGXGridView::~CGXGridView() = default;

CSplitterWnd* CGXGridView::GetDynamicSplitter() const {
  // FromHandlePermanent finds only windows that already have a lasting C++ object. Any other
  // parent gives null, which dynamic_cast passes on as null.
  auto* splitter = dynamic_cast<CSplitterWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
  // A static splitter lacks this style and counts as no splitter, so its panes keep scroll bars of
  // their own unless a scroll-bar parent is found.
  return splitter && (splitter->GetStyle() & SPLS_DYNAMIC_SPLIT) ? splitter : nullptr;
}

void CGXGridView::OnInitialUpdate() {
  CGXGridCore::m_pGridWnd = this;
  CGXGridCore::m_bIsViewContext = TRUE;
  // The framework attaches the view to its document before the initial update, so the document is
  // available here but not in the constructor.
  CGXGridCore::m_pDocument = GetDocument();
  m_bHintsEnabled = TRUE;

  CSplitterWnd* splitter = GetDynamicSplitter();
  m_pSplitterWnd = splitter;
  // Shared bars in a splitter or under a scroll-bar parent, the view's own otherwise.
  SetScrollBarMode(SB_BOTH, splitter || m_pAppData->FindScrollBarParent(this) ? 12 : 10, TRUE);

  // The grid is set up before the base call because CView's initial update calls OnUpdate, which
  // leads straight into the core.
  OnGridInitialUpdate();
  CGXView::OnInitialUpdate();

  // The base call above has just dropped any earlier print device, so a device has to be set after
  // it, not before.
  if (!m_pPD) {
    CGXGridParam* param = GetParam();
    CGXPrintDevice* device = param ? param->GetPrintDevice() : nullptr;
    if (!device) {
      device = new CGXPrintDevice;
      if (param) param->SetPrintDevice(device, TRUE);
    }
    // With a parameter object the view merely borrows the device and its destructor leaves it
    // alone. Without one the view is the sole holder and must delete it.
    SetPrintDevice(device, param ? FALSE : TRUE);
  }

  // A pane beside or below the first starts where the first shows.
  int row = 0, col = 0;
  // Pane (0,1) takes both positions from (0,0), and so does pane (1,0). Pane (1,1) first copies
  // both from (0,1), then replaces the top row with that of (1,0), so it ends with the columns of
  // the pane above and the rows of the pane to its left.
  if (splitter && splitter->IsChildPane(this, &row, &col)) {
    m_nSplitRow = row;
    m_nSplitCol = col;
    if (row > 0) {
      // A pane that is not a grid view fails the cast, and this view then keeps its position and
      // its splitter flag as they were.
      if (auto* source = dynamic_cast<CGXGridView*>(splitter->GetPane(0, col))) {
        m_nLeftCol = source->GetLeftCol();
        m_nTopRow = source->GetTopRow();
        m_bTopSplitterRow = FALSE;
        source->m_nClientWidth = source->m_nClientHeight = 0;
      }
    }
    if (col > 0) {
      if (auto* source = dynamic_cast<CGXGridView*>(splitter->GetPane(row, 0))) {
        m_nTopRow = source->GetTopRow();
        // Below the first row the left column was already taken from the pane above, and copying
        // it from the left neighbour would show the wrong columns.
        if (row == 0) m_nLeftCol = source->GetLeftCol();
        m_bLeftSplitterCol = FALSE;
        source->m_nClientWidth = source->m_nClientHeight = 0;
      }
    }
  }
  // Comes last because the bars have to reflect the top row and left column settled above.
  UpdateScrollbars(TRUE, FALSE);
}

CScrollBar* CGXGridView::GetScrollBarCtrl(int nBar) const {
  // A bar named by the core wins. Null sends the question on to CGXView, which may lend a bar of
  // the scroll-bar parent.
  if (CScrollBar* bar = OnGridGetScrollBarCtrl(nBar)) return bar;
  return CGXView::GetScrollBarCtrl(nBar);
}

void CGXGridView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  // The core hears only of real changes, and of none while m_nPopupLock is nonzero. The framework
  // is told in either case.
  if (bActivate != m_bActiveFrame && m_pAppData->m_nPopupLock == 0) OnGridActivate(bActivate);
  CGXView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

void CGXGridView::OnDraw(CDC* pDC) { OnGridDraw(pDC); }
void CGXGridView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) { OnGridPrepareDC(pDC, pInfo); }
// CView's own OnUpdate, which would invalidate the whole window, is deliberately not called; the
// core decides what to repaint.
void CGXGridView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) { OnGridUpdate(pSender, lHint, pHint); }
void CGXGridView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { OnGridBeginPrinting(pDC, pInfo); }
void CGXGridView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { OnGridEndPrinting(pDC, pInfo); }
void CGXGridView::OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnGridPrint(pDC, pInfo); }

BOOL CGXGridView::OnPreparePrinting(CPrintInfo* pInfo) {
  // The page count is not worked out at this point, so the upper limit is set to 65535.
  pInfo->SetMaxPage(0xFFFF);
  // The framework's print dialog starts with this flag set. Clearing it makes the choice to print
  // the selection available.
  pInfo->m_pPD->m_pd.Flags &= ~(DWORD)PD_NOSELECTION;
  pInfo->m_pPD->m_pd.hInstance = AfxGetInstanceHandle();
  // This is CGXView's version. With a print-device object installed it refuses to print without a
  // device, which is why OnInitialUpdate provides one.
  return DoPreparePrinting(pInfo);
}

BOOL CGXGridView::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (OnGridCommand(wParam, lParam)) return TRUE;
  // The ON_COMMAND entries of the map are reached through this call, so a command taken by the
  // core above does not get to them.
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CGXGridView::PreTranslateMessage(MSG* pMsg) {
  // Runs before the frame translates its accelerators, so the core can claim a key that is also a
  // menu shortcut.
  if (PreTranslateGridMessage(pMsg)) return TRUE;
  return CGXView::PreTranslateMessage(pMsg);
}

LRESULT CGXGridView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Starts at 0 so that the sender gets a defined answer even if the core takes the message
  // without setting one.
  LRESULT result = 0;
  // A message taken here skips the message map, and none of the handlers below runs for it.
  if (OnGridWndMsg(message, wParam, lParam, &result)) return result;
  return CGXView::WindowProc(message, wParam, lParam);
}

// ---- messages -------------------------------------------------------------------------------------------------------

void CGXGridView::OnPaint() {
  CPaintDC dc(this);
  // Painting before the grid has its parameter object is a programming error: it is reported once, and the
  // paint DC has validated the window, so no paint loop follows.
  if (!GetParam()) AfxThrowNotSupportedException();
  // Called without a CPrintInfo, which marks the context as one for the screen. It must come
  // before OnDraw, which draws with the settings made here.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

void CGXGridView::OnDestroy() {
  if (!OnGridDestroy()) CGXView::OnDestroy();
}

BOOL CGXGridView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (OnGridSetCursor(pWnd, nHitTest, message)) return TRUE;
  return (BOOL)Default();
}

void CGXGridView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // Default passes on the current message with its original wParam and lParam, so changing the
  // handler's arguments would not affect it.
  if (!OnGridVScroll(nSBCode, nPos, pScrollBar)) Default();
}

void CGXGridView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (!OnGridHScroll(nSBCode, nPos, pScrollBar)) Default();
}

void CGXGridView::OnSize(UINT nType, int cx, int cy) {
  if (!OnGridSize(nType, cx, cy)) Default();
}

void CGXGridView::OnMouseMove(UINT nFlags, CPoint point) {
  if (!OnGridMouseMove(nFlags, point)) Default();
}
void CGXGridView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (!OnGridLButtonDown(nFlags, point)) Default();
}
void CGXGridView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!OnGridLButtonUp(nFlags, point)) Default();
}
void CGXGridView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (!OnGridLButtonDblClk(nFlags, point)) Default();
}
void CGXGridView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (!OnGridRButtonDown(nFlags, point)) Default();
}
void CGXGridView::OnRButtonUp(UINT nFlags, CPoint point) {
  if (!OnGridRButtonUp(nFlags, point)) Default();
}
void CGXGridView::OnRButtonDblClk(UINT nFlags, CPoint point) {
  if (!OnGridRButtonDblClk(nFlags, point)) Default();
}
void CGXGridView::OnMButtonDown(UINT nFlags, CPoint point) {
  if (!OnGridMButtonDown(nFlags, point)) Default();
}
void CGXGridView::OnMButtonUp(UINT nFlags, CPoint point) {
  if (!OnGridMButtonUp(nFlags, point)) Default();
}
void CGXGridView::OnMButtonDblClk(UINT nFlags, CPoint point) {
  if (!OnGridMButtonDblClk(nFlags, point)) Default();
}

void CGXGridView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  // The six key handlers share one core operation, and the message constant is what tells it
  // press, release and character apart. Each must pass the constant of its own message.
  if (!ProcessKeys(this, WM_KEYDOWN, nChar, nRepCnt, nFlags)) Default();
}
void CGXGridView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!ProcessKeys(this, WM_KEYUP, nChar, nRepCnt, nFlags)) Default();
}
void CGXGridView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!ProcessKeys(this, WM_CHAR, nChar, nRepCnt, nFlags)) Default();
}
void CGXGridView::OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!ProcessKeys(this, WM_SYSKEYDOWN, nChar, nRepCnt, nFlags)) Default();
}
void CGXGridView::OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!ProcessKeys(this, WM_SYSKEYUP, nChar, nRepCnt, nFlags)) Default();
}
void CGXGridView::OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (!ProcessKeys(this, WM_SYSCHAR, nChar, nRepCnt, nFlags)) Default();
}

void CGXGridView::OnShowWindow(BOOL bShow, UINT nStatus) {
  Default();
  OnGridShowWindow(bShow, nStatus);
}

int CGXGridView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  int result = 0;
  // result is used only when the core returns nonzero; otherwise the framework's answer counts.
  if (OnGridMouseActivate(pDesktopWnd, nHitTest, message, result)) return result;
  return CGXView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}

// There is no fallback here: the brush the core returns goes to the system as it is.
HBRUSH CGXGridView::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) { return OnGridCtlColor(pDC, pWnd, nCtlColor); }

void CGXGridView::OnCancelMode() {
  OnGridCancelMode();
  Default();
}

void CGXGridView::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) {
  OnGridSettingChange(uFlags, lpszSection);
  Default();
}

void CGXGridView::OnSysColorChange() {
  OnGridSysColorChange();
  CWnd::OnSysColorChange();
}

void CGXGridView::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  OnGridSetFocus(pOldWnd);
}

void CGXGridView::OnKillFocus(CWnd* pNewWnd) {
  Default();
  // The old value is restored instead of FALSE so that nested calls work: an inner call saves TRUE
  // and puts TRUE back, and the flag falls to FALSE only when the outer call ends.
  const BOOL old = m_bFocusChanging;
  m_bFocusChanging = TRUE;
  OnGridKillFocus(pNewWnd);
  m_bFocusChanging = old;
}

void CGXGridView::OnTimer(UINT_PTR nIDEvent) {
  OnGridTimer(nIDEvent);
  Default();
}

// TRUE tells Windows that the background is done, which avoids flicker. In return, painting has to
// cover the whole client area itself.
BOOL CGXGridView::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CGXGridView::OnFindReplaceMsg(WPARAM, LPARAM lParam) {
  OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
  return 0;
}

LRESULT CGXGridView::OnCanEditSheetNameMsg(WPARAM, LPARAM) { return OnReadOnlyOptionQuery(); }

LRESULT CGXGridView::OnSheetNameChangedMsg(WPARAM wParam, LPARAM) {
  // The payload travels in wParam, while the core expects it as an LPARAM, hence the cast. The
  // message's own lParam is ignored.
  OnNameChange((LPARAM)wParam);
  return 0;
}

// The tab window's hand-shake: 1 exactly when the core answered 0.
LRESULT CGXGridView::OnSheetActivateMsg(WPARAM wParam, LPARAM) { return OnSheetActivate((BOOL)wParam) ? 0 : 1; }

LRESULT CGXGridView::OnGotoMsg(WPARAM wParam, LPARAM lParam) {
  MoveRecord((int)wParam, (long)lParam);
  return 0;
}

LRESULT CGXGridView::OnParentResizingMsg(WPARAM wParam, LPARAM) {
  SetParentResizing((BOOL)wParam);
  return 0;
}

// ---- commands -------------------------------------------------------------------------------------------------------

void CGXGridView::OnEditCopy() { Copy(); }
void CGXGridView::OnEditCut() { Cut(); }
void CGXGridView::OnEditPaste() { Paste(); }
void CGXGridView::OnEditUndo() { Undo(); }
void CGXGridView::OnEditRedo() { Redo(); }
// Find and replace share one core call: TRUE opens it for finding, FALSE for replacing.
void CGXGridView::OnEditFind() { OnShowFindReplaceDialog(TRUE); }
void CGXGridView::OnEditReplace() { OnShowFindReplaceDialog(FALSE); }
void CGXGridView::OnEditRepeat() {
  if (!FindNext(TRUE)) Beep();
}
// The framework asks this whenever it refreshes menus or toolbar buttons, so the check runs often
// and should stay cheap.
void CGXGridView::OnUpdateEditCopy(CCmdUI* pCmdUI) { pCmdUI->Enable(CanCopy()); }
void CGXGridView::OnUpdateEditCut(CCmdUI* pCmdUI) { pCmdUI->Enable(CanCut()); }
void CGXGridView::OnUpdateEditPaste(CCmdUI* pCmdUI) { pCmdUI->Enable(CanPaste()); }
// The class name is needed because this handler has the same name as the core's; without it the
// call would recurse endlessly.
void CGXGridView::OnUpdateEditUndo(CCmdUI* pCmdUI) { CGXGridCore::OnUpdateEditUndo(pCmdUI); }
void CGXGridView::OnUpdateEditRedo(CCmdUI* pCmdUI) { CGXGridCore::OnUpdateEditRedo(pCmdUI); }
