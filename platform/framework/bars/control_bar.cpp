/*
 * Gives a child window the common behaviour of a frame's bar: joining the frame, taking a strip
 * along one side, drawing edges and gripper, prompting under the mouse and starting a drag. A
 * layout message reaches OnSizeParent, which asks the virtual CalcDynamicLayout for a size, cuts
 * it to the room left and takes that strip off the rectangle the next bars share. m_dwStyle holds
 * the CBRS_ bits apart from the window style, and both layout and drawing read it. Delayed showing
 * and hiding waits in m_nStateFlags for a layout pass. While a CDockContext is tracking,
 * WindowProc offers it messages first.
 */
#include "platform/framework/bars/control_bar.h"

#include <cstdlib>
#include <cstring>
#include <string.h>
#include <mutex>

#include "platform/controls/common/common_controls.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_TIMER()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_MOUSEACTIVATE()
  ON_WM_WINDOWPOSCHANGING()
  ON_MESSAGE(WM_SIZEPARENT, &CControlBar::OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, &CControlBar::OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

namespace {
// The id of the one timer this class handles itself; OnTimer passes other ids on to CWnd.
constexpr UINT kFlyByTimer = 0xE000;
constexpr int kGripperWidth = 8;  // the strip the gripper takes along a docked bar's leading edge
}  // namespace

CControlBar::CControlBar() = default;

// The drag context goes first, because its destructor may still end a drag and needs the bar's
// pointer and window for that.
CControlBar::~CControlBar() {
  delete m_pDockContext;
  m_pDockContext = nullptr;
  std::free(m_pData);
  // A bar object that goes before its window leaves no dangling entries behind.
  if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this, -1, FALSE);
}

// The old records are freed before the arguments are checked, so a failed call leaves the bar
// empty rather than unchanged. Zero elements is a success with m_pData null, so a reader must go
// by m_nCount.
BOOL CControlBar::AllocElements(int nElements, int cbElement) {
  std::free(m_pData);
  m_pData = nullptr;
  m_nCount = 0;
  if (nElements < 0 || cbElement <= 0) return FALSE;
  if (nElements > 0) {
    m_pData = std::calloc((size_t)nElements, (size_t)cbElement);
    if (!m_pData) return FALSE;
  }
  m_nCount = nElements;
  return TRUE;
}

// Registers the window class once per process and splits the style given by the caller. The CBRS_
// bits replace whatever m_dwStyle held before, so a bar style set before creation does not survive
// this call.
BOOL CControlBar::PreCreateWindow(CREATESTRUCT& cs) {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.lpszClassName = AFX_WNDCONTROLBAR;
    AfxRegisterClass(&wc);
  });
  if (!cs.lpszClass) cs.lpszClass = AFX_WNDCONTROLBAR;
  cs.style |= WS_CLIPSIBLINGS;
  // The CBRS_ bits are the bar's own; the window keeps only the window style.
  m_dwStyle = (DWORD)(cs.style & CBRS_ALL);
  cs.style &= ~(LONG)CBRS_ALL;
  cs.style |= WS_CHILD;
  return TRUE;
}

// A bar with m_bAutoDelete must come from new, and nothing may touch it once its window is
// destroyed.
void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

int CControlBar::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  // Only a parent that is a CFrameWnd takes the bar into its list. Inside a dock bar or another
  // window the bar has no dock site until EnableDocking or a docking call sets one.
  if (auto* frame = dynamic_cast<CFrameWnd*>(FromHandlePermanent(::GetParent(m_hWnd)))) {
    m_pDockSite = frame;
    frame->AddControlBar(this);
    // The owner is where WindowProc sends the commands and notifications that the bar does not
    // handle.
    SetOwner(frame);
  }
  if (m_dwStyle & CBRS_TOOLTIPS) EnableToolTips(TRUE);
  return 0;
}

void CControlBar::OnDestroy() {
  // The prompt is taken back first: SetStatusText finds the frame through m_pDockSite, which is
  // cleared just below.
  if (m_nStateFlags & statusSet) SetStatusText(-1);
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
  }
  if (m_pDockBar) m_pDockBar->RemoveControlBar(this, -1, FALSE);
  CWnd::OnDestroy();
}

LRESULT CControlBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A drag of the bar owns the mouse and keyboard until it ends.
  if (m_pDockContext && m_pDockContext->IsTracking()) {
    LRESULT r = 0;
    // FALSE from the context means the message also takes its normal course, as with a change of
    // capture.
    if (m_pDockContext->OnTrackMessage(message, wParam, lParam, &r)) return r;
  }
  // Notifications and commands of the bar's children go on to its owner (the frame).
  switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY: {
      LRESULT r = 0;
      // The bar's own message map comes first, and the owner gets only what it leaves. The test
      // against this keeps a bar that owns itself from sending itself the same message without
      // end.
      if (OnWndMsg(message, wParam, lParam, &r)) return r;
      CWnd* owner = GetOwner();
      if (owner && owner->m_hWnd && owner != this) return owner->SendMessage(message, wParam, lParam);
      break;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

BOOL CControlBar::PreTranslateMessage(MSG* pMsg) { return CWnd::PreTranslateMessage(pMsg); }

void CControlBar::SetBarStyle(DWORD dwStyle) {
  if (m_dwStyle == dwStyle) return;
  DWORD old = m_dwStyle;
  m_dwStyle = dwStyle;
  // The new style is already stored when the hook runs, so an override may call code that reads
  // m_dwStyle.
  OnBarStyleChange(old, dwStyle);
}

void CControlBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle) {
  if (!m_hWnd) return;
  // The exclusive or leaves just the bits that changed, so tips are switched only when
  // CBRS_TOOLTIPS itself flips.
  if ((dwOldStyle ^ dwNewStyle) & CBRS_TOOLTIPS) EnableToolTips((dwNewStyle & CBRS_TOOLTIPS) != 0);
  Invalidate();
}

void CControlBar::SetBorders(int cxLeft, int cyTop, int cxRight, int cyBottom) {
  m_cxLeftBorder = cxLeft;
  m_cyTopBorder = cyTop;
  m_cxRightBorder = cxRight;
  m_cyBottomBorder = cyBottom;
}

// The frame found through the parents wins, and the dock site is only the fallback. SetStatusText
// prefers them the other way round.
CFrameWnd* CControlBar::GetDockingFrame() const {
  CFrameWnd* frame = GetParentFrame();
  return frame ? frame : m_pDockSite;
}

// A dock bar answers for itself and any other bar through the dock bar that holds it. A bar held
// by none is not floating.
BOOL CControlBar::IsFloating() const {
  if (IsDockBar()) return static_cast<const CDockBar*>(this)->m_bFloating;
  return m_pDockBar && m_pDockBar->m_bFloating;
}

void CControlBar::EnableDocking(DWORD dwDockStyle) {
  m_dwDockStyle = dwDockStyle;
  if (!dwDockStyle) {
    delete m_pDockContext;
    m_pDockContext = nullptr;
    return;
  }
  // An existing context is kept when the sides change, and with it the remembered docked and
  // floating places.
  if (!m_pDockContext) m_pDockContext = new CDockContext(this);
  if (!m_pDockSite) m_pDockSite = dynamic_cast<CFrameWnd*>(GetParent());
}

// ---- layout ---------------------------------------------------------------------------------------------------------

CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // The base bar has no size of its own. A stretched horizontal bar answers (32767, 0), where
  // 32767 stands for all the room there is; OnSizeParent cuts it down to the real length.
  CSize size(0, 0);
  if (bStretch) {
    if (bHorz)
      size.cx = 32767;
    else
      size.cy = 32767;
  }
  return size;
}

// The base ignores the length asked for; a bar that can wrap its items overrides this.
CSize CControlBar::CalcDynamicLayout(int, DWORD nMode) {
  return CalcFixedLayout((nMode & LM_STRETCH) != 0, (nMode & LM_HORZ) != 0);
}

CRect CControlBar::GetGripperRect() const {
  // No point lies in an empty rectangle, so for a bar without a gripper OnLButtonDown decides by
  // the item under the mouse alone.
  if (!(m_dwStyle & CBRS_GRIPPER) || IsFloating() || !m_hWnd) return CRect(0, 0, 0, 0);
  CRect r;
  GetClientRect(&r);
  if (m_dwStyle & CBRS_ORIENT_HORZ) return CRect(r.left, r.top, r.left + kGripperWidth, r.bottom);
  return CRect(r.left, r.top, r.right, r.top + kGripperWidth);
}

// Shrinks rect in place by the drawn edges, then the inner borders, then the gripper strip. The 2
// pixels for each edge must match what DrawBorders paints.
void CControlBar::CalcInsideRect(CRect& rect, BOOL bHorz) const {
  DWORD style = m_dwStyle;
  if (style & CBRS_BORDER_LEFT) rect.left += 2;
  if (style & CBRS_BORDER_TOP) rect.top += 2;
  if (style & CBRS_BORDER_RIGHT) rect.right -= 2;
  if (style & CBRS_BORDER_BOTTOM) rect.bottom -= 2;
  if (bHorz) {
    rect.left += m_cxLeftBorder;
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
    // Comparing both bits at once holds only for a bar that has a gripper and is not floating.
    if ((style & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER) rect.left += kGripperWidth;
  } else {
    // On a vertical bar the borders turn with it: left and right apply along its length, top and
    // bottom across. With the default borders, a gripper and no edges, (0, 0, 30, 200) becomes (2,
    // 14, 28, 194), the top being 6 + 8.
    rect.left += m_cyTopBorder;
    rect.top += m_cxLeftBorder;
    rect.right -= m_cyBottomBorder;
    rect.bottom -= m_cxRightBorder;
    if ((style & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER) rect.top += kGripperWidth;
  }
}

// ---- drawing -----------------------------------------------------------------------------------------------------------

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
  // rect is also a result: each edge drawn takes 2 pixels off it, so later edges and the gripper
  // stay inside the earlier ones. Top and bottom come first and span the full width; left and
  // right fit between them.
  DWORD style = m_dwStyle;
  if (!(style & CBRS_BORDER_ANY)) return;
  COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // Each border is a shadow line and a highlight line: the bar looks set into the frame.
  if (style & CBRS_BORDER_TOP) {
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, shadow);
    pDC->FillSolidRect(rect.left, rect.top + 1, rect.Width(), 1, hilite);
    rect.top += 2;
  }
  if (style & CBRS_BORDER_BOTTOM) {
    pDC->FillSolidRect(rect.left, rect.bottom - 2, rect.Width(), 1, shadow);
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, hilite);
    rect.bottom -= 2;
  }
  if (style & CBRS_BORDER_LEFT) {
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), shadow);
    pDC->FillSolidRect(rect.left + 1, rect.top, 1, rect.Height(), hilite);
    rect.left += 2;
  }
  if (style & CBRS_BORDER_RIGHT) {
    pDC->FillSolidRect(rect.right - 2, rect.top, 1, rect.Height(), shadow);
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), hilite);
    rect.right -= 2;
  }
}

void CControlBar::DrawGripper(CDC* pDC, const CRect& rect) {
  if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER) return;
  COLORREF hilite = ::GetSysColor(COLOR_BTNHIGHLIGHT), shadow = ::GetSysColor(COLOR_BTNSHADOW);
  // A raised ridge along the leading edge.
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    // The ridge is 3 pixels wide, from 2 to 5, within the strip of kGripperWidth pixels that
    // CalcInsideRect keeps free of items.
    CRect g(rect.left + 2, rect.top + m_cyTopBorder, rect.left + 5, rect.bottom - m_cyBottomBorder);
    pDC->Draw3dRect(&g, hilite, shadow);
  } else {
    CRect g(rect.left + m_cyTopBorder, rect.top + 2, rect.right - m_cyBottomBorder, rect.top + 5);
    pDC->Draw3dRect(&g, hilite, shadow);
  }
}

void CControlBar::DoPaint(CDC* pDC) {
  CRect rect;
  GetClientRect(&rect);
  // The borders must come before the gripper, which is placed within the rectangle they leave.
  DrawBorders(pDC, rect);
  DrawGripper(pDC, rect);
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* pDC) {
  CRect rect;
  GetClientRect(&rect);
  pDC->FillSolidRect(&rect, ::GetSysColor(COLOR_BTNFACE));
  // TRUE tells Windows that the background is done.
  return TRUE;
}

void CControlBar::OnWindowPosChanging(WINDOWPOS* lpWndPos) {
  CWnd::OnWindowPosChanging(lpWndPos);
  // Borders and gripper move with a resize: repaint all of it.
  if (!(lpWndPos->flags & SWP_NOSIZE)) Invalidate();
}

// ---- showing and layout within the frame ----------------------------------------------------------------------------

void CControlBar::DelayShow(BOOL bShow) {
  // Dropping both flags first lets the last request win. Asking to hide and then to show a visible
  // bar leaves nothing pending.
  m_nStateFlags &= ~(delayHide | delayShow);
  BOOL visible = (GetStyle() & WS_VISIBLE) != 0;
  if (bShow && !visible)
    m_nStateFlags |= delayShow;
  else if (!bShow && visible)
    m_nStateFlags |= delayHide;
}

// Answers for the state the bar is about to have, so a layout already counts a bar whose show is
// pending.
BOOL CControlBar::IsVisible() const {
  if (m_nStateFlags & delayHide) return FALSE;
  if (m_nStateFlags & delayShow) return TRUE;
  return (GetStyle() & WS_VISIBLE) != 0;
}

// Returns the window style as it will be after the pending change. Without a deferred position
// handle the pass only measures, so the flags stay for the pass that really moves windows.
DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* lpLayout) {
  DWORD style = GetStyle();
  if (!(m_nStateFlags & (delayHide | delayShow))) return style;
  bool show = (m_nStateFlags & delayShow) != 0;
  style = show ? (style | WS_VISIBLE) : (style & ~WS_VISIBLE);
  if (lpLayout && lpLayout->hDWP) {
    // The change happens with this layout pass.
    m_nStateFlags &= ~(delayHide | delayShow);
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  return style;
}

// Takes this bar's strip off layout->rect, so the order in which bars get the message decides
// which lies further out. Hidden bars and bars with no side take nothing.
LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  if (!layout) return 0;
  DWORD style = RecalcDelayShow(layout);
  if (!(style & WS_VISIBLE) || !(m_dwStyle & CBRS_ALIGN_ANY)) return 0;
  CRect rect(layout->rect);
  CSize avail = rect.Size();
  DWORD mode = layout->bStretch ? LM_STRETCH : 0;
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
    mode |= LM_HORZ | LM_MRUWIDTH;
  else if (m_dwStyle & CBRS_ORIENT_HORZ)
    mode |= LM_HORZ | LM_HORZDOCK;
  else
    mode |= LM_VERTDOCK;
  CSize size = CalcDynamicLayout(-1, mode);
  // Clamping turns the 32767 of a stretched bar into the length at hand and keeps a bar from
  // taking more than is left.
  size.cx = std::max<LONG>(0, std::min(size.cx, avail.cx));
  size.cy = std::max<LONG>(0, std::min(size.cy, avail.cy));
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    // With 800 by 600 free, a stretched top bar 26 high is placed at (0, 0, 800, 26),
    // layout->rect.top moves to 26 and sizeTotal.cy grows by 26.
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    if (m_dwStyle & CBRS_ALIGN_TOP) {
      layout->rect.top += size.cy;
    } else {
      rect.top = rect.bottom - size.cy;
      layout->rect.bottom -= size.cy;
    }
  } else if (m_dwStyle & CBRS_ORIENT_VERT) {
    layout->sizeTotal.cx += size.cx;
    layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    if (m_dwStyle & CBRS_ALIGN_LEFT) {
      layout->rect.left += size.cx;
    } else {
      rect.left = rect.right - size.cx;
      layout->rect.right -= size.cx;
    }
  }
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  // Without the handle the sums above are still made, which lets a caller measure without moving a
  // window.
  if (layout->hDWP) AfxRepositionWindow(layout, m_hWnd, &rect);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  if (!(GetStyle() & WS_VISIBLE)) return 0;
  CFrameWnd* target = m_pDockSite ? m_pDockSite : GetParentFrame();
  if (target) OnUpdateCmdUI(target, (BOOL)wParam);
  return 0;
}

// ---- fly-by prompts ---------------------------------------------------------------------------------------------------

INT_PTR CControlBar::HitTestCommand(CPoint) const { return -1; }

INT_PTR CControlBar::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  if (!(m_dwStyle & CBRS_TOOLTIPS)) return -1;
  INT_PTR hit = HitTestCommand(point);
  // Zero and negative hits are no commands, so the general test of CWnd gets its turn.
  if (hit <= 0) return CWnd::OnToolHitTest(point, pTI);
  if (pTI) {
    CString text;
    if (text.LoadString((UINT)hit)) {
      // A string "Opens a file\nOpen" gives the tip "Open"; one without a line break gives no tip
      // at all.
      int nl = text.Find('\n');
      text = nl >= 0 ? text.Mid(nl + 1) : CString();
    }
    pTI->hwnd = m_hWnd;
    pTI->uId = (UINT_PTR)hit;
    // uId is a command id here, and with this flag set it would be read as a window handle.
    pTI->uFlags &= ~TTF_IDISHWND;
    pTI->rect = ItemRectOf(hit);
    // The text is copied to the heap because the local string is gone by the time the caller reads
    // the tip.
    pTI->lpszText = text.IsEmpty() ? nullptr : strdup(text);
  }
  return hit;
}

RECT CControlBar::ItemRectOf(INT_PTR) const {
  RECT r;
  ::GetClientRect(m_hWnd, &r);
  return r;
}

BOOL CControlBar::SetStatusText(INT_PTR nHit) {
  // Going through the dock site's top-level frame brings the prompt of a floating bar to the main
  // frame's status bar.
  CFrameWnd* frame = m_pDockSite ? m_pDockSite->GetTopLevelFrame() : GetParentFrame();
  if (!frame || !frame->m_hWnd) return FALSE;
  if (nHit < 0) {
    // The idle text is asked for only if this bar had set a prompt, so repeated calls with -1 do
    // not wipe a message from elsewhere.
    if (m_nStateFlags & statusSet) {
      m_nStateFlags &= ~statusSet;
      frame->SendMessage(WM_POPMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    }
  } else {
    m_nStateFlags |= statusSet;
    frame->SendMessage(WM_SETMESSAGESTRING, (WPARAM)nHit);
  }
  return TRUE;
}

// nEvent only switches the timer on or off; the id is kFlyByTimer either way.
void CControlBar::ResetTimer(UINT nEvent, UINT nTime) {
  KillTimer(kFlyByTimer);
  if (nEvent) SetTimer(kFlyByTimer, nTime);
}

void CControlBar::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_dwStyle & CBRS_FLYBY) {
    INT_PTR hit = HitTestCommand(point);
    // The frame gets a message only when the item under the mouse changes, not at each mouse move.
    if (hit != m_nHitLast) {
      m_nHitLast = hit;
      SetStatusText(hit > 0 ? hit : -1);
    }
    // The prompt goes back to idle once the mouse has left the bar.
    if (hit > 0) ResetTimer(1, 200);
  }
  CWnd::OnMouseMove(nFlags, point);
}

void CControlBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kFlyByTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  POINT pt;
  ::GetCursorPos(&pt);
  // The timer keeps firing while the cursor rests on the bar. A child control or another window on
  // top counts as having left, since the handles must be equal.
  if (::WindowFromPoint(pt) != m_hWnd) {
    ResetTimer(0, 0);
    m_nHitLast = -1;
    SetStatusText(-1);
  }
}

// ---- docking by mouse ------------------------------------------------------------------------------------------------

void CControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  // A drag starts from the gripper or from a spot with no command, so a press on an item still
  // reaches the item. A floating bar is dragged by its frame's caption instead.
  if (m_pDockContext && (GetGripperRect().PtInRect(point) || HitTestCommand(point) <= 0) && !IsFloating()) {
    // The context works in screen coordinates, since the bar itself may move or change its parent.
    CPoint screen = point;
    ClientToScreen(&screen);
    m_pDockContext->StartDrag(screen);
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pDockContext && HitTestCommand(point) <= 0) {
    m_pDockContext->ToggleDocking();
    return;
  }
  CWnd::OnLButtonDblClk(nFlags, point);
}

int CControlBar::OnMouseActivate(CWnd*, UINT, UINT) {
  // Bars never take the activation from their frame.
  return MA_NOACTIVATE;
}
