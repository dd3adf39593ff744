/*
 * Works out where caption buttons go from a window's styles and the system metrics. The border
 * size gives the caption rectangle, and that rectangle with the button size gives the first
 * button's position. All results are in window coordinates, and a missing window yields empty
 * sizes.
 */
#include "toolkit/frames/filters/caption_msg_filter.h"

IMPLEMENT_DYNCREATE(SECCaptionMsgFilter, SECNcMsgFilter)

BOOL SECCaptionMsgFilter::IsToolWindow(CWnd* pWnd) {
  return pWnd && ::IsWindow(pWnd->m_hWnd) && (pWnd->GetExStyle() & WS_EX_TOOLWINDOW);
}

CSize SECCaptionMsgFilter::GetBorderSize(CWnd* pWnd) {
  if (!pWnd || !::IsWindow(pWnd->m_hWnd)) return CSize(0, 0);
  DWORD style = pWnd->GetStyle();
  // A minimized window has no sizing frame, so it falls through to the tests below.
  if ((style & WS_THICKFRAME) && !(style & WS_MINIMIZE))
    return CSize(GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME));
  if (style & WS_DLGFRAME) return CSize(GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME));
  if (style & WS_BORDER) return CSize(GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER));
  return CSize(0, 0);
}

CRect SECCaptionMsgFilter::GetCaptionRect() {
  CWnd* wnd = GetWnd();
  // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be present; a plain border
  // is no caption.
  if (!wnd || !::IsWindow(wnd->m_hWnd) || (wnd->GetStyle() & WS_CAPTION) != WS_CAPTION) return CRect(0, 0, 0, 0);
  CRect window;
  wnd->GetWindowRect(&window);
  CSize border = GetBorderSize(wnd);
  int caption = GetSystemMetrics(IsToolWindow(wnd) ? SM_CYSMCAPTION : SM_CYCAPTION);
  // A window 300 wide with a border of 4 and a caption height of 19 gives a rectangle at (4, 4),
  // 292 wide and 15 high.
  return CRect(CPoint(border.cx, border.cy), CSize(window.Width() - 2 * border.cx, caption - border.cy));
}

CSize SECCaptionMsgFilter::GetButtonSizeFromMetrics(int nXMetric, int nYMetric) {
  return CSize(GetSystemMetrics(nXMetric) - 2, GetSystemMetrics(nYMetric) - 4);
}

CSize SECCaptionMsgFilter::GetButtonSize() {
  if (IsToolWindow(GetWnd())) return GetButtonSizeFromMetrics(SM_CXSMSIZE, SM_CYSMSIZE);
  return GetButtonSizeFromMetrics(SM_CXSIZE, SM_CYSIZE);
}

CPoint SECCaptionMsgFilter::GetFirstButtonPos(const CRect& rectCaption, const CSize& sizeButton) {
  return CPoint(rectCaption.right - sizeButton.cx - 2, rectCaption.top + 2);
}
