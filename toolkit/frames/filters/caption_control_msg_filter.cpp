/*
 * Runs one caption button from press to command. A non-client press that hits the button captures
 * the mouse; from then on client mouse messages go to OnTrack and OnRelease, and a release over
 * the button fires its command. A hold delay adds a timer window that can end the press early
 * through OnHold. m_bPressed says a press is under way, while the pushed flag only says the button
 * is drawn down. The button and its timer point at each other, so whichever goes first must clear
 * the other's link.
 */
#include "toolkit/frames/filters/caption_control_msg_filter.h"

#include "platform/menus/cmenu.h"

IMPLEMENT_DYNCREATE(SECCaptionControlMsgFilter, SECCaptionMsgFilter)

namespace {
constexpr UINT_PTR kHoldTimerId = 1;
constexpr int kResultConsumed = 7;
}  // namespace

SECCaptionControlMsgFilter::SECCaptionControlMsgFilter() : m_nDrawType(DFC_CAPTION) {}

SECCaptionControlMsgFilter::SECCaptionControlMsgFilter(int nId, CWnd* pWnd)
    : SECCaptionMsgFilter(pWnd, nId), m_nDrawType(DFC_CAPTION) {}

// The timer window keeps a plain pointer to this filter, so it must not outlive it.
SECCaptionControlMsgFilter::~SECCaptionControlMsgFilter() { KillHoldTimer(); }

// Maximize (2) while pushed (0x200) gives 0x202. Ids above the help glyph have no platform glyph,
// so their state is returned unchanged.
UINT SECCaptionControlMsgFilter::GetDrawState() const {
  // The glyph always follows the id (a button given its id after construction, as the descriptor path does, too);
  // the flags (pushed 0x200, inactive 0x100) stay apart from it.
  return IsButton() && m_nId <= glyphHelp ? ((m_nDrawState & ~0xFFu) | (UINT)m_nId) : m_nDrawState;
}

BOOL SECCaptionControlMsgFilter::IsOwnHitCode(int nHit) const {
  // A button on another line, such as the menu line, accepts that line's code alone.
  if (m_nHitCode != HTCAPTION) return nHit == m_nHitCode;
  // The layer answers its own box codes where the toolkit's buttons lie over its caption boxes.
  return nHit == HTCAPTION || nHit == HTCLOSE || nHit == HTMAXBUTTON || nHit == HTMINBUTTON || nHit == HTHELP;
}

int SECCaptionControlMsgFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  switch (message) {
    case WM_SETTEXT:
    case WM_SETCURSOR:
    case WM_NCPAINT:
    case WM_NCACTIVATE:
      Draw();
      return 1;
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // The capture turns mouse input into client messages, whose coordinates are converted to
      // screen points here. The caption lies above the client area, so y is often negative and
      // needs the signed GET_Y_LPARAM.
      if (m_bPressed && GetWnd() && ::IsWindow(GetWnd()->m_hWnd)) {
        CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        GetWnd()->ClientToScreen(&pt);
        if (message == WM_MOUSEMOVE)
          OnTrack(pt);
        else
          OnRelease(pt);
        return kResultConsumed;
      }
      break;
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN: {
      CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (IsOwnHitCode((int)wParam) && HitTest(pt)) {
        // A press on an inactive button is still consumed, so it does not go on to the child
        // filters.
        if (IsInactive()) return kResultConsumed;
        if (message == WM_NCLBUTTONDOWN)
          OnPress(pt);
        else
          Fire(fireRight, pt);
        return kResultConsumed;
      }
      break;
    }
  }
  return FilterChildren(message, wParam, lParam, pResult);
}

void SECCaptionControlMsgFilter::Draw() {
  CWnd* wnd = GetWnd();
  if (!IsButton() || m_rect.IsRectEmpty() || !wnd || !::IsWindow(wnd->m_hWnd)) return;
  // The window DC has its origin at the window's top-left corner, the same origin as m_rect.
  HDC dc = ::GetWindowDC(wnd->m_hWnd);
  if (!dc) return;
  CRect r = m_rect;
  ::DrawFrameControl(dc, &r, m_nDrawType, GetDrawState());
  ::ReleaseDC(wnd->m_hWnd, dc);
}

BOOL SECCaptionControlMsgFilter::HitTest(CPoint ptScreen) {
  CWnd* wnd = GetWnd();
  if (!wnd || !::IsWindow(wnd->m_hWnd) || m_rect.IsRectEmpty()) return FALSE;
  CRect window;
  wnd->GetWindowRect(&window);
  // With the window at (100, 50), the screen point (110, 58) is tested as (10, 8).
  return m_rect.PtInRect(CPoint(ptScreen.x - window.left, ptScreen.y - window.top));
}

void SECCaptionControlMsgFilter::OnPress(CPoint ptScreen) {
  m_bPressed = TRUE;
  if (GetWnd()) GetWnd()->SetCapture();
  Press();
  // Zero runs the hold action at once, a positive delay starts the timer, and the default of -1
  // means no hold at all.
  if (m_nHoldDelay == 0)
    OnHold(ptScreen);
  else if (m_nHoldDelay > 0)
    StartHoldTimer(ptScreen);
}

void SECCaptionControlMsgFilter::OnTrack(CPoint ptScreen) {
  BOOL inside = HitTest(ptScreen);
  // Redraws only when the pointer crosses the button's edge, not on each move.
  if (inside == IsPushed()) return;
  if (inside)
    Press();
  else
    Release();
}

void SECCaptionControlMsgFilter::OnRelease(CPoint ptScreen) {
  // Read before Release clears the flag: letting go outside the button ends the press without a
  // click.
  BOOL wasPushed = IsPushed();
  m_bPressed = FALSE;
  // The capture is given up only if this window still has it, so another window's capture is left
  // alone.
  if (GetWnd() && ::GetCapture() == GetWnd()->m_hWnd) ::ReleaseCapture();
  KillHoldTimer();
  Release();
  if (wasPushed) Fire(fireClick, ptScreen);
}

// Ends the press before firing. With m_bPressed clear, Filter no longer treats the later button-up
// as a release, so a hold is not followed by a click.
void SECCaptionControlMsgFilter::OnHold(CPoint ptScreen) {
  // Released without a redraw: the hold action (a menu, usually) draws over the caption next.
  m_bPressed = FALSE;
  m_nDrawState &= ~(UINT)statePushed;
  if (GetWnd() && ::GetCapture() == GetWnd()->m_hWnd) ::ReleaseCapture();
  KillHoldTimer();
  Fire(fireHold, ptScreen);
}

void SECCaptionControlMsgFilter::Fire(UINT nFlags, CPoint ptScreen) {
  HWND hWnd = nullptr;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  // Posted, not sent, so this filter has returned before a command such as close can destroy the
  // window. Right presses and holds have no command here and post nothing.
  if (GetCommand(nFlags, ptScreen, hWnd, message, wParam, lParam) && hWnd) ::PostMessage(hWnd, message, wParam, lParam);
}

BOOL SECCaptionControlMsgFilter::GetCommand(UINT nFlags, CPoint ptScreen, HWND& hWnd, UINT& message, WPARAM& wParam,
                                            LPARAM& lParam) {
  CWnd* target = GetTargetWnd();
  if (nFlags != fireClick || !IsButton() || !target) return FALSE;
  // Indexed by the button id, so the order must match the glyph numbers: close 0, minimize 1,
  // maximize 2, restore 3, help 4.
  static const UINT kCommands[] = {SC_CLOSE, SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, SC_CONTEXTHELP};
  // IsButton accepts ids up to 4095, so this check keeps the index within the table.
  if (m_nId > glyphHelp) return FALSE;
  hWnd = target->m_hWnd;
  message = WM_SYSCOMMAND;
  wParam = kCommands[m_nId];
  // Each coordinate keeps its low 16 bits, so x = -8 travels as 0xFFF8 and reads back as -8 on a
  // screen left of the primary one.
  lParam = MAKELPARAM((WORD)(short)ptScreen.x, (WORD)(short)ptScreen.y);
  return TRUE;
}

void SECCaptionControlMsgFilter::Press() {
  m_nDrawState |= statePushed;
  Draw();
}

void SECCaptionControlMsgFilter::Release() {
  m_nDrawState &= ~(UINT)statePushed;
  Draw();
}

void SECCaptionControlMsgFilter::KillHoldTimer() {
  SECCaptionControlMsgFilterTimer* timer = m_pHoldTimer;
  if (!timer) return;
  // Both links are cleared before the window is destroyed, so PostNcDestroy finds no filter to
  // update.
  m_pHoldTimer = nullptr;
  timer->m_pFilter = nullptr;
  if (::IsWindow(timer->m_hWnd))
    timer->DestroyWindow();  // deletes itself
  else
    delete timer;
}

void SECCaptionControlMsgFilter::StartHoldTimer(CPoint ptScreen) {
  // A filter has at most one hold timer, so a new press replaces the old one.
  KillHoldTimer();
  if (!GetWnd() || !::IsWindow(GetWnd()->m_hWnd)) return;
  auto* timer = new SECCaptionControlMsgFilterTimer(this, m_nHoldDelay, ptScreen);
  if (!timer->Create(GetWnd())) {
    if (!::IsWindow(timer->m_hWnd)) delete timer;
    return;
  }
  m_pHoldTimer = timer;
}

BOOL SECCaptionControlMsgFilter::IsApplicable(BOOL* pDisabled) {
  if (pDisabled) *pDisabled = FALSE;
  CWnd* wnd = GetTargetWnd();
  if (!IsButton() || !wnd || !::IsWindow(wnd->m_hWnd)) return FALSE;
  DWORD style = wnd->GetStyle();
  if (!(style & WS_SYSMENU)) return FALSE;
  BOOL disabled = FALSE;
  // Windows shows both boxes when either style is set and greys the missing one. With only
  // WS_MINIMIZEBOX on a normal window, maximize shows inactive and minimize active.
  BOOL boxes = (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX)) != 0;
  BOOL maximized = (style & WS_MAXIMIZE) != 0, minimized = (style & WS_MINIMIZE) != 0;
  if (IsToolWindow(wnd) && m_nId != glyphClose) return FALSE;
  switch (m_nId) {
    case glyphClose: {
      HMENU sys = ::GetSystemMenu(wnd->m_hWnd, FALSE);
      UINT state = sys ? ::GetMenuState(sys, SC_CLOSE, MF_BYCOMMAND) : 0;
      // A state of -1 means the menu has no close item; that does not count as disabled, nor does
      // a missing system menu.
      disabled = state != (UINT)-1 && (state & (MF_GRAYED | MF_DISABLED)) != 0;
      break;
    }
    case glyphMaximize:
      if (!boxes || maximized) return FALSE;
      disabled = !(style & WS_MAXIMIZEBOX);
      break;
    case glyphRestore:
      if (!boxes || !(maximized || minimized)) return FALSE;
      // Restore undoes whichever state the window is in, so it depends on that state's box;
      // maximized is tested first.
      disabled = maximized ? !(style & WS_MAXIMIZEBOX) : !(style & WS_MINIMIZEBOX);
      break;
    case glyphMinimize:
      if (!boxes || minimized) return FALSE;
      disabled = !(style & WS_MINIMIZEBOX);
      break;
    case glyphHelp:
      // The help button shows only on a window without minimize and maximize boxes.
      if (!(wnd->GetExStyle() & WS_EX_CONTEXTHELP) || boxes) return FALSE;
      break;
    default:
      return FALSE;
  }
  if (pDisabled) *pDisabled = disabled;
  return TRUE;
}

// ---- hold timer ---------------------------------------------------------------------------------------------------

SECCaptionControlMsgFilterTimer::SECCaptionControlMsgFilterTimer(SECCaptionControlMsgFilter* pFilter, int nDelay,
                                                                 CPoint point)
    : m_pFilter(pFilter), m_nDelay(nDelay), m_point(point) {}

BOOL SECCaptionControlMsgFilterTimer::Create(CWnd* pParent) {
  // A child of no size and without WS_VISIBLE: it exists only to receive timer messages.
  return CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD, 0, 0, 0, 0, pParent->m_hWnd, nullptr);
}

LRESULT SECCaptionControlMsgFilterTimer::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      m_bTimerSet = SetTimer(kHoldTimerId, (UINT)m_nDelay, nullptr) != 0;
      // Returning -1 from WM_CREATE makes the window creation fail, so no window stays without its
      // timer.
      return m_bTimerSet ? 0 : -1;
    case WM_TIMER:
      if (wParam != kHoldTimerId) break;
      // Guards against a second tick that was already on its way when the timer was killed.
      if (!m_bFired) {
        m_bFired = TRUE;
        KillTimer(kHoldTimerId);
        m_bTimerSet = FALSE;
        if (m_pFilter && m_pFilter->m_bPressed) m_pFilter->OnHold(m_point);  // may destroy this window
      }
      // OnHold may have deleted this object through KillHoldTimer, so no member is touched after
      // it.
      return 0;
    case WM_DESTROY:
      if (m_bTimerSet) KillTimer(kHoldTimerId);
      m_bTimerSet = FALSE;
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

void SECCaptionControlMsgFilterTimer::PostNcDestroy() {
  // Covers a window destroyed along with its parent: the filter lives on and must not keep a
  // dangling pointer.
  if (m_pFilter && m_pFilter->m_pHoldTimer == this) m_pFilter->m_pHoldTimer = nullptr;
  delete this;
}
