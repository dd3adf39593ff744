/*
 * Puts the grid core into a window of its own, without a view or document. A message enters at
 * WindowProc, which offers it to the plugins, then to the switch in DispatchGridMessage, then to
 * the automation query, and last to the framework, whose message map leads to the handlers further
 * down. Windows made by class name get their object in the class procedure, and a shared map
 * records these so that PostNcDestroy deletes them and no others. Initialize has to run before the
 * first paint.
 */
#include "grid/engine/grid_wnd.h"

#include "grid/model/drawing/drawing_formatting.h"
#include "platform/dialogs/find_replace.h"
#include "platform/framework/core/window_dc.h"
#include "grid/model/state/plugin_component.h"
#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNCREATE(CGXGridWnd, CWnd)

namespace {
// The system assigns this number at run time, so it cannot be a case label or a constant; the map
// entry refers to the variable.
const UINT gxWndFindReplaceMessage = ::RegisterWindowMessage(FINDMSGSTRING);
}  // namespace

BEGIN_MESSAGE_MAP(CGXGridWnd, CWnd)
  ON_WM_DESTROY()
  ON_WM_ERASEBKGND()
  ON_REGISTERED_MESSAGE(gxWndFindReplaceMessage, &CGXGridWnd::OnFindReplaceMsg)
  ON_MESSAGE(WM_USER + 971, &CGXGridWnd::OnParentResizingMsg)
  ON_WM_GETDLGCODE()
  ON_WM_LBUTTONDOWN()
  ON_WM_MBUTTONDOWN()
  ON_WM_RBUTTONDOWN()
  ON_WM_NCPAINT()
  ON_WM_PAINT()
  ON_WM_SETTINGCHANGE()
  ON_WM_SYSCOLORCHANGE()
  ON_MESSAGE(WM_USER + 914, &CGXGridWnd::OnValidateMsg)
  ON_MESSAGE(WM_USER + 912, &CGXGridWnd::OnReadOnlyQueryMsg)
  ON_MESSAGE(WM_USER + 913, &CGXGridWnd::OnNameChangeMsg)
  ON_MESSAGE(WM_USER + 931, &CGXGridWnd::OnMoveRecordMsg)
  ON_MESSAGE(WM_KEYDOWN, &CGXGridWnd::OnKeyMsg)
  ON_MESSAGE(WM_KEYUP, &CGXGridWnd::OnKeyMsg)
  ON_MESSAGE(WM_CHAR, &CGXGridWnd::OnKeyMsg)
  ON_MESSAGE(WM_SYSKEYDOWN, &CGXGridWnd::OnKeyMsg)
  ON_MESSAGE(WM_SYSKEYUP, &CGXGridWnd::OnKeyMsg)
  ON_MESSAGE(WM_SYSCHAR, &CGXGridWnd::OnKeyMsg)
END_MESSAGE_MAP()

CMapPtrToPtr& GxSelfDeletingGridWnds() {
  // Built on first use. Only membership counts: the object is both key and value, and 10 is the
  // map's allocation block size, not a limit.
  static CMapPtrToPtr map(10);
  return map;
}

namespace {

// The class procedure takes the first message of a window made by class name: the window gets an object of its
// own, which deletes itself when the window goes, and the framework's procedure from then on.
LRESULT CALLBACK GridWndClassProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* wnd = new CGXGridWnd;
  // Attach must come before the call below, because AfxWndProc finds the object through the
  // handle. It does not change the window's procedure, hence the separate replacement.
  wnd->Attach(hWnd);
  GxSelfDeletingGridWnds().SetAt(wnd, wnd);
  ::SetWindowLongPtr(hWnd, GWLP_WNDPROC, (LONG_PTR)AfxWndProc);
  // The message that brought us here is passed on, otherwise the new object would miss it.
  return ::CallWindowProc(AfxWndProc, hWnd, message, wParam, lParam);
}

}  // namespace

CGXGridWnd::CGXGridWnd() : CGXGridCore(nullptr, nullptr, FALSE) {
  // The object is core and window in one, so the core's window pointer leads back to the object
  // itself.
  m_pGridWnd = this;
  m_pDocument = nullptr;
  m_bIsViewContext = FALSE;
}

CGXGridWnd::~CGXGridWnd() {
  // A self-deleting object arrives here from PostNcDestroy with its handle already cleared, so the
  // window is not destroyed twice.
  if (m_hWnd) DestroyWindow();
}

BOOL CGXGridWnd::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // This class name is not the one RegisterWindowClass registers, so GridWndClassProc makes no
  // second object and the caller keeps ownership of this one. The client edge set here is what
  // OnNcPaint tests for.
  return CreateEx(WS_EX_CLIENTEDGE, "GXWND", "", dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

LPCTSTR CGXGridWnd::RegisterWindowClass(HINSTANCE hInstance) {
  WNDCLASS wc{};
  // A repeated call finds the class and just returns its name; only a failed registration throws.
  if (!::GetClassInfo(hInstance, "CGXGridWnd", &wc)) {
    wc = WNDCLASS{};
    wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
    wc.lpfnWndProc = GridWndClassProc;
    wc.hInstance = hInstance;
    wc.lpszClassName = "CGXGridWnd";
    if (!::RegisterClass(&wc)) AfxThrowResourceException();
  }
  return "CGXGridWnd";
}

// Windows refuses this, and the result is FALSE, while a window of the class still exists.
BOOL CGXGridWnd::UnregisterWindowClass(HINSTANCE hInstance) { return ::UnregisterClass("CGXGridWnd", hInstance); }

void CGXGridWnd::Initialize() { OnGridInitialUpdate(); }

void CGXGridWnd::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) { OnGridBeginPrinting(pDC, pInfo); }
void CGXGridWnd::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) { OnGridEndPrinting(pDC, pInfo); }
void CGXGridWnd::OnPrint(CDC* pDC, CPrintInfo* pInfo) { OnGridPrint(pDC, pInfo); }

CScrollBar* CGXGridWnd::GetScrollBarCtrl(int nBar) const {
  // The core's scroll bar wins; null falls back to the framework's lookup.
  if (CScrollBar* bar = OnGridGetScrollBarCtrl(nBar)) return bar;
  return CWnd::GetScrollBarCtrl(nBar);
}

LRESULT CGXGridWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  for (auto& plugin : GetPlugins()) {
    LRESULT result = 0;
    plugin->HandleMessage(message, wParam, lParam, &result);
    // The two flags differ: a handled message ends here with the plugin's result, while
    // m_bStopOtherPlugins only skips the remaining plugins and the grid still gets the message.
    // The result of a plugin that sets neither is dropped.
    if (plugin->m_bMessageHandled) return result;
    if (plugin->m_bStopOtherPlugins) break;
  }
  LRESULT result = 0;
  if (DispatchGridMessage(message, wParam, lParam, result)) return result;
  if (m_bInitDone && OnGridAutomationQuery(message, lParam)) return TRUE;
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CGXGridWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (OnGridCommand(wParam, lParam)) return TRUE;
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CGXGridWnd::PreTranslateMessage(MSG* pMsg) { return PreTranslateGridMessage(pMsg) || CWnd::PreTranslateMessage(pMsg); }

// TRUE means the message is finished and result is the answer; FALSE sends it on to the framework.
// Cases that leave result alone answer the 0 set by WindowProc.
BOOL CGXGridWnd::DispatchGridMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // The casts keep the sign while the mouse is captured outside the window: a low word of 0xFFFB
  // becomes -5, not 65531.
  const CPoint point((short)LOWORD(lParam), (short)HIWORD(lParam));
  const UINT flags = (UINT)wParam;
  switch (message) {
    case WM_SETCURSOR:
      // The cursor itself comes with the mouse moves.
      result = OnGridSetCursor(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam));
      return result != 0;
    case WM_VSCROLL: return OnGridVScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
    case WM_HSCROLL: return OnGridHScroll(LOWORD(wParam), HIWORD(wParam), nullptr);
    case WM_SIZE:
      // The framework handles the new size before the core does; returning TRUE then keeps it from
      // running a second time.
      CWnd::WindowProc(message, wParam, lParam);
      OnGridSize((UINT)wParam, LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_MOUSEMOVE: return OnGridMouseMove(flags, point);
    case WM_LBUTTONUP: return OnGridLButtonUp(flags, point);
    case WM_MBUTTONUP: return OnGridMButtonUp(flags, point);
    case WM_RBUTTONUP: return OnGridRButtonUp(flags, point);
    case WM_LBUTTONDBLCLK: return OnGridLButtonDblClk(flags, point);
    case WM_MBUTTONDBLCLK: return OnGridMButtonDblClk(flags, point);
    case WM_RBUTTONDBLCLK: return OnGridRButtonDblClk(flags, point);
    case WM_SHOWWINDOW: OnGridShowWindow((BOOL)wParam, (UINT)lParam); return FALSE;
    case WM_CANCELMODE: OnGridCancelMode(); return TRUE;
    // The core is only told; FALSE lets the framework process the focus change too, as with
    // WM_KILLFOCUS and WM_SHOWWINDOW.
    case WM_SETFOCUS: OnGridSetFocus(CWnd::FromHandle((HWND)wParam)); return FALSE;
    case WM_KILLFOCUS: OnGridKillFocus(CWnd::FromHandle((HWND)wParam)); return FALSE;
    case WM_TIMER: return OnGridTimer(wParam);
    case WM_MOUSEACTIVATE: {
      int answer = 0;
      if (!OnGridMouseActivate(CWnd::FromHandle((HWND)wParam), LOWORD(lParam), HIWORD(lParam), answer)) return FALSE;
      result = answer;
      return TRUE;
    }
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: {
      CDC* dc = CDC::FromHandle((HDC)wParam);
      // The subtraction gives the framework's control type: WM_CTLCOLOREDIT (0x133) minus
      // WM_CTLCOLORMSGBOX (0x132) is 1, CTLCOLOR_EDIT.
      HBRUSH brush = OnGridCtlColor(dc, CWnd::FromHandle((HWND)lParam), message - WM_CTLCOLORMSGBOX);
      if (!brush) return FALSE;
      result = (LRESULT)brush;
      return TRUE;
    }
    default: return FALSE;
  }
}

void CGXGridWnd::PostNcDestroy() {
  void* value = nullptr;
  if (GxSelfDeletingGridWnds().Lookup(this, value)) {
    // Removed before the delete, or a later grid at the same address would count as self-deleting.
    // Nothing may touch the object afterwards.
    GxSelfDeletingGridWnds().RemoveKey(this);
    delete this;
  }
}

void CGXGridWnd::OnPaint() {
  CPaintDC dc(this);
  // As in the view: painting before Initialize is a programming error, reported once (the paint DC has validated
  // the window, so no paint loop follows).
  if (!GetParam()) AfxThrowNotSupportedException();
  OnGridPrepareDC(&dc, nullptr);
  OnGridDraw(&dc);
}

void CGXGridWnd::OnDestroy() {
  // The find dialog and its state must not keep this grid past its window.
  if (!OnGridDestroy()) CWnd::OnDestroy();
}

// TRUE reports the background as erased, so OnGridDraw must cover the whole invalid area itself.
BOOL CGXGridWnd::OnEraseBkgnd(CDC*) { return TRUE; }

LRESULT CGXGridWnd::OnFindReplaceMsg(WPARAM, LPARAM lParam) {
  OnFindReplace(CFindReplaceDialog::GetNotifier(lParam));
  return 0;
}

LRESULT CGXGridWnd::OnParentResizingMsg(WPARAM wParam, LPARAM) {
  SetParentResizing((BOOL)wParam);
  return 0;
}

void CGXGridWnd::OnNcPaint() {
  // The standard frame comes first, since it would paint over the border drawn below.
  Default();
  if (!(GetExStyle() & WS_EX_CLIENTEDGE)) return;
  // The sunken border over the frame.
  CRect rect;
  GetWindowRect(&rect);
  ScreenToClient(&rect);
  rect.left -= 2;
  rect.top -= 2;
  rect.right += 3;
  rect.bottom += 3;
  HDC hdc = ::GetWindowDC(m_hWnd);
  CDC dc;
  dc.Attach(hdc);
  // The window DC's origin is the window's corner; the client origin lies inside the frame.
  CRect client;
  GetClientRect(&client);
  CPoint origin(0, 0);
  ClientToScreen(&origin);
  CRect window;
  GetWindowRect(&window);
  rect.OffsetRect(origin.x - window.left, origin.y - window.top);
  GxGetDrawingAndFormatting()->DrawButtonBorder(&dc, rect, TRUE, TRUE);
  // Without the detach, the CDC destructor would delete a handle that ReleaseDC has to give back.
  dc.Detach();
  ::ReleaseDC(m_hWnd, hdc);
}

// Inside a dialog these codes bring arrows, Tab and characters to the grid instead of letting them
// move the focus.
UINT CGXGridWnd::OnGetDlgCode() { return (UINT)Default() | DLGC_WANTARROWS | DLGC_WANTTAB | DLGC_WANTCHARS; }

namespace {

// The focus comes to the grid unless it or one of its own children (a cell's edit window) has it.
void TakeFocus(CWnd* wnd) {
  HWND focus = ::GetFocus();
  if (focus != wnd->m_hWnd && !::IsChild(wnd->m_hWnd, focus)) wnd->SetFocus();
}

}  // namespace

void CGXGridWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  // SetFocus works synchronously, so the window losing the focus has finished its processing
  // before the core sees the click.
  TakeFocus(this);
  if (!OnGridLButtonDown(nFlags, point)) CWnd::OnLButtonDown(nFlags, point);
}

void CGXGridWnd::OnMButtonDown(UINT nFlags, CPoint point) {
  TakeFocus(this);
  if (!OnGridMButtonDown(nFlags, point)) CWnd::OnMButtonDown(nFlags, point);
}

void CGXGridWnd::OnRButtonDown(UINT nFlags, CPoint point) {
  TakeFocus(this);
  if (!OnGridRButtonDown(nFlags, point)) CWnd::OnRButtonDown(nFlags, point);
}

LRESULT CGXGridWnd::OnReadOnlyQueryMsg(WPARAM, LPARAM) { return OnReadOnlyOptionQuery(); }

LRESULT CGXGridWnd::OnNameChangeMsg(WPARAM, LPARAM lParam) { return OnNameChange(lParam); }

LRESULT CGXGridWnd::OnMoveRecordMsg(WPARAM wParam, LPARAM lParam) {
  // Unlike TakeFocus, this takes the focus even from a cell's edit window.
  SetFocus();
  return MoveRecord((int)wParam, (long)lParam);
}

void CGXGridWnd::OnSettingChange(UINT uFlags, LPCTSTR lpszSection) { OnGridSettingChange(uFlags, lpszSection); }

void CGXGridWnd::OnSysColorChange() { OnGridSysColorChange(); }

// The six key messages go to the core with this window as the sender; unused keys get the default processing.
LRESULT CGXGridWnd::OnKeyMsg(WPARAM wParam, LPARAM lParam) {
  // The handler's arguments do not tell which of the six messages came, so it is read from the
  // current message.
  const MSG* msg = GetCurrentMessage();
  const UINT message = msg ? msg->message : WM_KEYDOWN;
  // The low word is the repeat count, the high word the scan code with its flags: 0x001E0001 gives
  // 1 and 0x1E.
  if (ProcessKeys(this, message, (UINT)wParam, LOWORD(lParam), HIWORD(lParam))) return 0;
  return Default();
}

LRESULT CGXGridWnd::OnValidateMsg(WPARAM wParam, LPARAM) { return ValidateCurrentCell((BOOL)wParam); }
