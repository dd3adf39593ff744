/*
 * Shows a small text window beside a scroll-bar thumb while it is dragged and removes it when the
 * drag ends. HandleScrollMessage drives everything: a thumb-track message creates the window
 * through CreateTip if there is none, then ShowTip measures the text, gets the corner from
 * CalcTipPosition and has OnPaint draw at once. Class name, font, brush and bar metrics sit in one
 * state that CreateTip fills, so it must succeed before the other steps use them.
 */
#include "grid/engine/scrolling/scroll_tip.h"

#include "platform/theme/theme_library.h"
#include "platform/framework/core/window_dc.h"
#include "platform/theme/theme.h"

namespace {
// SBS_VERT: a scroll-bar control's direction bit.
constexpr DWORD kScrollBarVert = 0x0001;
}  // namespace

GX_SCROLLTIP_STATE* GxGetScrollTipState() {
  static GX_SCROLLTIP_STATE* state = new GX_SCROLLTIP_STATE;  // lives as long as the module
  return state;
}

BEGIN_MESSAGE_MAP(CGXScrollTip, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CGXScrollTip::CGXScrollTip() = default;

CGXScrollTip::~CGXScrollTip() {
  if (m_hWnd) DestroyWindow();
}

// Other scroll codes change nothing and still return 1, as does SB_THUMBPOSITION when no tip is
// open.
LRESULT CGXScrollTip::HandleScrollMessage(CWnd* pWnd, WPARAM nSBCode, int nBar, LPCTSTR pszText, CWnd* pScrollBar) {
  if (nSBCode == SB_THUMBTRACK) {
    if (!m_hWnd && !CreateTip()) return 0;
    ShowTip(pWnd, nBar, pszText, pScrollBar);
  } else if (nSBCode == SB_THUMBPOSITION && m_hWnd) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOREDRAW | SWP_NOACTIVATE | SWP_NOZORDER | SWP_HIDEWINDOW);
    DestroyWindow();
  }
  return 1;
}

BOOL CGXScrollTip::CreateTip() {
  GX_SCROLLTIP_STATE* state = GxGetScrollTipState();
  state->m_cxVScroll = GetSystemMetrics(SM_CXVSCROLL);
  state->m_cyVScroll = GetSystemMetrics(SM_CYVSCROLL);
  state->m_cxHScroll = GetSystemMetrics(SM_CXHSCROLL);
  state->m_cyHScroll = GetSystemMetrics(SM_CYHSCROLL);
  state->m_cxHThumb = GetSystemMetrics(SM_CXHTHUMB);
  state->m_cyVThumb = GetSystemMetrics(SM_CYVTHUMB);

  // The name is stored only once the class is known to exist, so a failed registration is tried
  // again at the next creation.
  if (state->m_sClassName.IsEmpty()) {
    WNDCLASS wc{};
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProc;
    wc.hInstance = AfxGetInstanceHandle();
    wc.lpszClassName = "GXScrollTip";
    if (!::GetClassInfo(wc.hInstance, wc.lpszClassName, &wc) && !::RegisterClass(&wc)) return FALSE;
    state->m_sClassName = "GXScrollTip";
    if (!state->m_brush.GetSafeHandle()) state->m_brush.CreateSolidBrush(::GetSysColor(COLOR_INFOBK));
  }

  // A top-level tool window that never takes the activation (a pop-up: the window layer shows only pop-ups and
  // overlapped windows at the top).
  if (!CreateEx(WS_EX_TOOLWINDOW, state->m_sClassName, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr))
    return FALSE;

  if (!state->m_font.GetSafeHandle()) {
    HDC hdc = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(hdc, LOGPIXELSY);
    ::ReleaseDC(nullptr, hdc);
    LOGFONT lf{};
    // Ten points in pixels: at 96 dpi, 10 * 96 / 72 gives 13.
    lf.lfHeight = 10 * dpi / 72;
    lf.lfCharSet = 0;
    lf.lfClipPrecision = 18;
    lf.lfQuality = 0;
    lf.lfPitchAndFamily = FF_SWISS;
    if (!state->m_font.CreateFontIndirect(&lf)) {
      // Without this the window would remain, and the next SB_THUMBTRACK would skip CreateTip and
      // show a tip with no font.
      DestroyWindow();
      return FALSE;
    }
  }
  // Borrowed: the shared state owns the font, so a tip must not delete it.
  m_hFont = (HFONT)state->m_font.GetSafeHandle();
  return TRUE;
}

BOOL CGXScrollTip::ShowTip(CWnd* pWnd, int nBar, LPCTSTR pszText, CWnd* pScrollBar) {
  CClientDC dc(this);
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), m_hFont);
  CRect rcText(0, 0, 0, 0);
  ::DrawText(dc.GetSafeHdc(), pszText ? pszText : "", -1, &rcText, DT_CALCRECT | DT_NOCLIP | DT_NOPREFIX | DT_CENTER);
  ::SelectObject(dc.GetSafeHdc(), old);
  const int cx = rcText.Width() + 6, cy = rcText.Height() + 6;

  CPoint pt;
  CalcTipPosition(pt, pWnd, nBar, pScrollBar, cx, cy);
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  // Pulls the tip back inside the nearest monitor's work area: with a right edge of 1920 and cx
  // 46, x 1900 becomes 1874.
  if (::GetMonitorInfo(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi)) {
    if (pt.x + cx > mi.rcWork.right) pt.x = mi.rcWork.right - cx;
    if (pt.y + cy > mi.rcWork.bottom) pt.y = mi.rcWork.bottom - cy;
  }
  CRect rect(pt.x, pt.y, pt.x + cx, pt.y + cy);

  ::UpdateWindow(::GetDesktopWindow());

  // The tip is a window of its own: what it uncovers shows again by itself. Screen pixels saved under it and put
  // back later would be an old image (the thumb at an earlier place) left over whatever is shown there next.
  SetWindowPos(nullptr, rect.left, rect.top, cx, cy, SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOZORDER);
  m_rect = rect;
  // OnPaint draws this copy, so it must be set before UpdateWindow below.
  m_sText = pszText ? pszText : "";
  SetWindowText(m_sText);
  Invalidate();
  ShowWindow(SW_SHOWNOACTIVATE);
  // Paints now; a queued WM_PAINT would wait behind the drag's other messages.
  UpdateWindow();
  return TRUE;
}

void CGXScrollTip::CalcTipPosition(CPoint& pt, CWnd* pWnd, int nBar, CWnd* pScrollBar, int cx, int cy) {
  GX_SCROLLTIP_STATE* state = GxGetScrollTipState();
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  // The track position follows the thumb during the drag, in full 32 bits.
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_TRACKPOS;
  bool vertical = nBar == SB_VERT;
  if (pScrollBar) {
    ::GetScrollInfo(pScrollBar->GetSafeHwnd(), SB_CTL, &si);
    vertical = (pScrollBar->GetStyle() & kScrollBarVert) != 0;
  } else {
    ::GetScrollInfo(pWnd->GetSafeHwnd(), nBar, &si);
  }
  CRect rc;
  pWnd->GetClientRect(&rc);
  // An empty range would divide by zero below.
  if (si.nMax == si.nMin) {
    pt = CPoint(0, 0);
    return;
  }
  const int thumb = vertical ? state->m_cyVThumb : state->m_cxHThumb;
  int track = vertical ? rc.Height() - 2 * state->m_cyVScroll : rc.Width() - 2 * state->m_cxHScroll;
  // With no page size the thumb has a fixed length, so its start travels that much less; half the
  // thumb is added back later to reach its middle.
  if (si.nPage == 0) track -= thumb;
  // Height 251, arrows and thumb 17 each, leave 200; range 1 to 21 at position 11 gives 10 * 200 /
  // 20 = 100. The 64-bit casts keep the unsigned page from turning the sum unsigned.
  const long long offset =
      ((long long)si.nPage / 2 - si.nMin + si.nTrackPos) * track / ((long long)si.nMax - si.nMin);
  if (!vertical) {
    pt.x = state->m_cxHScroll - cx / 2 + (int)offset + (si.nPage == 0 ? state->m_cxHThumb / 2 : 0);
    pt.y = rc.Height() + (pScrollBar ? 0 : state->m_cyHScroll);
  } else {
    pt.y = state->m_cyVScroll - cy / 2 + (int)offset + (si.nPage == 0 ? state->m_cyVThumb / 2 : 0);
    // The window's own bar lies outside the client area, so its width is added to clear it.
    pt.x = rc.Width() + (pScrollBar ? 0 : state->m_cxVScroll);
  }
  pWnd->ClientToScreen(&pt);
}

void CGXScrollTip::OnPaint() {
  CPaintDC dc(this);
  CRect rc;
  GetClientRect(&rc);
  HTHEME theme = ::IsAppThemed() ? GxOpenThemeData(m_hWnd, u"TOOLTIP") : nullptr;
  if (theme) {
    GxDrawThemeBackground(theme, dc.GetSafeHdc(), 1, 0, &rc, nullptr);
    GxCloseThemeData(theme);
  } else {
    ::FillRect(dc.GetSafeHdc(), &rc, (HBRUSH)GxGetScrollTipState()->m_brush.GetSafeHandle());
    ::FrameRect(dc.GetSafeHdc(), &rc, (HBRUSH)::GetStockObject(BLACK_BRUSH));
  }
  HGDIOBJ old = ::SelectObject(dc.GetSafeHdc(), m_hFont);
  ::SetBkMode(dc.GetSafeHdc(), TRANSPARENT);
  ::SetTextColor(dc.GetSafeHdc(), ::GetSysColor(COLOR_INFOTEXT));
  ::DrawText(dc.GetSafeHdc(), m_sText, -1, &rc, DT_CENTER | DT_NOCLIP | DT_NOPREFIX);
  ::SelectObject(dc.GetSafeHdc(), old);
}
