/*
 * Draws a frame's caption in place of the platform's. PaintedCaptionMessage is the entry point: it
 * sends WM_NCPAINT through NcPaintWithoutCaption, and runs other messages through the framework
 * with the window marked hidden before the caption is painted again. CaptionRect serves both
 * sides, so the area cut out of the platform's painting is the area PaintFrameCaption fills with
 * gradient and title. The active state belongs to the caller: WM_NCACTIVATE updates it and later
 * paints read it.
 */
#include "toolkit/frames/main/painted_caption.h"

#include <algorithm>

#include "platform/framework/core/window_dc.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/menus/cmenu.h"
#include "platform/theme/theme.h"
#include "platform/window/window.h"

namespace secframe {

namespace {
constexpr int kMaxBands = 120;

// The title's two parts: up to the first '-', and the rest (with the '-').
void SplitTitle(const CString& title, CString& first, CString& rest) {
  // "Notes - Main" gives "Notes " and "- Main". A title that starts with '-' leaves the first part
  // empty, so all of it is drawn in the italic font.
  int dash = title.Find('-');
  if (dash < 0) {
    first = title;
    rest.Empty();
  } else {
    first = title.Left(dash);
    rest = title.Mid(dash);
  }
}
}  // namespace

BOOL PaintedCaptionAllowed(BOOL bWin4) { return bWin4 && !(IsAppThemed() && IsThemeActive()); }

CRect CaptionRect(CWnd* pWnd, BOOL bWin4) {
  CRect window;
  pWnd->GetWindowRect(&window);
  const DWORD style = pWnd->GetStyle();
  CRect rect;
  if (style & WS_THICKFRAME) {
    rect.left = GetSystemMetrics(SM_CXFRAME);
    rect.top = GetSystemMetrics(SM_CYFRAME);
  } else {
    rect.left = GetSystemMetrics(SM_CXBORDER);
    rect.top = GetSystemMetrics(SM_CYBORDER) + 1;
  }
  // Window coordinates start at the window's own corner, so the left border's width, taken off the
  // window's width, also leaves out the right border.
  rect.right = window.Width() - rect.left;
  rect.bottom = rect.top + GetSystemMetrics(SM_CYSIZE);
  if (bWin4) {
    // n counts the buttons to leave room for. Close counts only while SC_CLOSE is in the system
    // menu and enabled. With SM_CXSIZE 18, SM_CXBORDER 1 and three buttons, the right edge moves
    // in by 3 * 18 + 1 = 55.
    int n = 0;
    BOOL box = FALSE;
    if (style & WS_SYSMENU) {
      if (style & WS_MAXIMIZEBOX) ++n, box = TRUE;
      if (style & WS_MINIMIZEBOX) ++n, box = TRUE;
    }
    if (CMenu* sys = pWnd->GetSystemMenu(FALSE)) {
      UINT state = sys->GetMenuState(SC_CLOSE, MF_BYCOMMAND);
      if (state != (UINT)-1 && !(state & (MF_GRAYED | MF_DISABLED))) ++n;
    }
    rect.right -= n * GetSystemMetrics(SM_CXSIZE);
    if (box) rect.right -= GetSystemMetrics(SM_CXBORDER);
  }
  return rect;
}

void FillCaptionGradient(CDC* pDC, const CRect& rect, COLORREF clrStart, COLORREF clrEnd) {
  const int width = rect.Width();
  const int n = std::min(width, kMaxBands);
  if (n <= 0) return;  // a caption squeezed to nothing has no band to draw
  const int start[3] = {GetRValue(clrStart), GetGValue(clrStart), GetBValue(clrStart)};
  const int end[3] = {GetRValue(clrEnd), GetGValue(clrEnd), GetBValue(clrEnd)};
  int value[3], step[3];
  for (int c = 0; c < 3; ++c) {
    // Channels are kept in 1/256 units so that small differences survive integer division. From 0
    // to 255 in 120 bands the step is 255 * 256 / 120 = 544, and the last band shows 119 * 544 /
    // 256 = 252.
    value[c] = start[c] * 256;
    step[c] = (end[c] - start[c]) * 256 / n;
  }
  const int bandWidth = width / n;
  int x = rect.left;
  for (int i = 0; i < n; ++i) {
    // The last band takes what the division left over: a width of 250 gives 119 bands of 2 pixels
    // and a last one of 12.
    const int right = i == n - 1 ? rect.right : x + bandWidth;
    pDC->FillSolidRect(CRect(x, rect.top, right, rect.bottom),
                       RGB(value[0] / 256, value[1] / 256, value[2] / 256));
    x = right;
    // Each channel stops at the end colour rather than passing it through the rounding of the steps.
    for (int c = 0; c < 3; ++c) {
      value[c] += step[c];
      if ((step[c] > 0 && value[c] > end[c] * 256) || (step[c] < 0 && value[c] < end[c] * 256))
        value[c] = end[c] * 256;
    }
  }
}

BOOL CreateCaptionFont(CFont& font, BOOL bItalic) {
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  if (!SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0)) return FALSE;
  LOGFONT lf = ncm.lfCaptionFont;
  if (bItalic) {
    lf.lfItalic = 1;
    lf.lfUnderline = 0;
    lf.lfStrikeOut = 0;
    lf.lfCharSet = 0;
  }
  // A CFont must hold no handle when a new one is created in it. Deleting only after the metrics
  // were read leaves the old font intact if that call fails.
  font.DeleteObject();
  return font.CreateFontIndirect(&lf);
}

CString FitTitle(CDC* pDC, const CString& title, int width) {
  if (title.IsEmpty() || pDC->GetTextExtent(title).cx <= width) return title;
  // Extents come from the font selected in pDC, so callers select it first. Going down from the
  // longest prefix, the first that fits is the longest: with room for five characters of a
  // fixed-width font, "Report" becomes "Re...".
  for (int keep = title.GetLength() - 1; keep > 1; --keep) {
    CString shorter = title.Left(keep) + "...";
    if (pDC->GetTextExtent(shorter).cx <= width) return shorter;
  }
  // Returned even when it is wider than the width; the caller's DrawText then clips it.
  return title.Left(1) + "...";
}

void PaintFrameCaption(CWnd* pWnd, BOOL bWin4, BOOL bActive, CFont& font, CFont& italicFont) {
  CRect caption = CaptionRect(pWnd, bWin4);
  if (caption.IsRectEmpty()) return;
  CWindowDC windowDC(pWnd);
  // Everything but the buttons is composed in memory and copied once, so the gradient never shows
  // without its title.
  CDC mem;
  mem.CreateCompatibleDC(&windowDC);
  CBitmap bitmap;
  bitmap.CreateCompatibleBitmap(&windowDC, caption.Width(), caption.Height());
  CBitmap* oldBitmap = mem.SelectObject(&bitmap);
  const CRect local(0, 0, caption.Width(), caption.Height());
  FillCaptionGradient(&mem, local,
                      GetSysColor(bActive ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION),
                      GetSysColor(bActive ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION));
  // The system icon's square at the left, then the title.
  CRect text = local;
  text.left += GetSystemMetrics(SM_CXSMICON) + 4;
  text.right -= 2;
  CString title, first, rest;
  pWnd->GetWindowText(title);
  mem.SetBkMode(TRANSPARENT);
  mem.SetTextColor(GetSysColor(bActive ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  CFont* oldFont = mem.SelectObject(&font);
  SplitTitle(title, first, rest);
  const int firstWidth = mem.GetTextExtent(first).cx;
  // When the first part alone fills the space, nothing is left for the italic part, so the title
  // is shortened as a whole in the caption font.
  if (rest.IsEmpty() || firstWidth >= text.Width()) {
    mem.DrawText(FitTitle(&mem, title, text.Width()), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  } else {
    mem.DrawText(first, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // Selected before FitTitle so that the rest is measured in the font it is drawn in.
    mem.SelectObject(&italicFont);
    CRect restRect = text;
    restRect.left += firstWidth;
    mem.DrawText(FitTitle(&mem, rest, restRect.Width()), &restRect,
                 DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
  }
  // The fonts are the caller's and may be deleted right after the return, so neither may stay
  // selected.
  mem.SelectObject(oldFont);
  windowDC.BitBlt(caption.left, caption.top, caption.Width(), caption.Height(), &mem, 0, 0, SRCCOPY);
  // The bitmap is destroyed before the memory DC, being declared after it, and must not be
  // selected by then.
  mem.SelectObject(oldBitmap);
  // The caption buttons, SM_CXSIZE x SM_CYSIZE each, right of the caption rectangle.
  const DWORD style = pWnd->GetStyle();
  CRect button(caption.right, caption.top, caption.right + GetSystemMetrics(SM_CXSIZE), caption.bottom);
  // The same extra border that CaptionRect takes off when there is a minimize or maximize box.
  if ((style & WS_SYSMENU) && (style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))) button.OffsetRect(GetSystemMetrics(SM_CXBORDER), 0);
  if ((style & WS_SYSMENU) && (style & WS_MINIMIZEBOX)) {
    windowDC.DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONMIN);
    button.OffsetRect(button.Width(), 0);
  }
  if ((style & WS_SYSMENU) && (style & WS_MAXIMIZEBOX)) {
    windowDC.DrawFrameControl(&button, DFC_CAPTION, pWnd->IsZoomed() ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX);
    button.OffsetRect(button.Width(), 0);
  }
  if (style & WS_SYSMENU) windowDC.DrawFrameControl(&button, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

BOOL NcPaintWithoutCaption(CWnd* pWnd, BOOL bWin4, WPARAM wRegion, const std::function<void()>& paintCaption) {
  CRect window;
  pWnd->GetWindowRect(&window);
  CRect caption = CaptionRect(pWnd, bWin4);
  // From window to screen coordinates, in which WM_NCPAINT gives its region.
  caption.OffsetRect(window.TopLeft());
  CRgn region;
  // A wRegion of 1 stands for the whole window and is not a region handle.
  if (wRegion <= 1) {
    region.CreateRectRgnIndirect(&window);
  } else {
    region.CreateRectRgn(0, 0, 0, 0);
    // Works on a copy, because the caption is cut out below and the message's region must stay as
    // it is.
    region.CombineRgn(CRgn::FromHandle((HRGN)wRegion), nullptr, RGN_COPY);
    if (!region.RectInRegion(&caption)) {
      pWnd->DefWindowProc(WM_NCPAINT, wRegion, 0);
      return FALSE;
    }
  }
  CRgn cut;
  cut.CreateRectRgnIndirect(&caption);
  region.CombineRgn(&region, &cut, RGN_DIFF);
  pWnd->DefWindowProc(WM_NCPAINT, (WPARAM)(HRGN)region, 0);
  paintCaption();
  return TRUE;
}

LRESULT PaintedCaptionMessage(const CaptionFrame& frame, BOOL& bActive, UINT message, WPARAM wParam, LPARAM lParam) {
  CFrameWnd* wnd = frame.pFrame;
  if (message == WM_NCPAINT) {
    NcPaintWithoutCaption(wnd, frame.bWin4, wParam, [&] { frame.paint(bActive); });
    return 0;
  }
  if (message == WM_NCACTIVATE) {
    if (frame.bKeepActive) {
      CWnd* foreground = CWnd::GetForegroundWindow();
      CWnd* popup = wnd->GetLastActivePopup();
      if (foreground && (foreground->m_hWnd == wnd->m_hWnd || (popup && foreground->m_hWnd == popup->m_hWnd)))
        wnd->m_nFlags |= WF_STAYACTIVE;
    }
    bActive = (wnd->m_nFlags & WF_STAYACTIVE) || wParam;
    // Checked last, so a disabled frame shows inactive even with WF_STAYACTIVE set.
    if (!wnd->IsWindowEnabled()) bActive = FALSE;
    wParam = bActive;
  }
  // The platform must not paint the caption: the window looks hidden to it for the call.
  const HWND hwnd = wnd->m_hWnd;
  // Remembered so that a window that was already hidden does not become visible afterwards.
  const BOOL visible = (::GetWindowLongPtr(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
  if (visible) ::SetWindowLongPtr(hwnd, GWL_STYLE, ::GetWindowLongPtr(hwnd, GWL_STYLE) & ~WS_VISIBLE);
  LRESULT result = frame.base(message, wParam, lParam);
  // The framework's path may have destroyed the window, and neither its style nor the caption can
  // be touched then.
  if (!::IsWindow(hwnd)) return result;
  // The style is read again, so changes made during the call are kept.
  if (visible) ::SetWindowLongPtr(hwnd, GWL_STYLE, ::GetWindowLongPtr(hwnd, GWL_STYLE) | WS_VISIBLE);
  if (message == WM_NCACTIVATE) {
    CFrameWnd* other = wnd->GetActiveFrame();
    // GetActiveFrame answers the frame itself when no inner frame is active; sending to itself
    // would recurse.
    if (other && other != wnd && other->m_hWnd) {
      other->SendMessage(WM_NCACTIVATE, bActive);
      other->SendMessage(WM_NCPAINT, 1);
    }
    // WM_NCPAINT comes back through this function and paints the caption there, so the direct
    // paint below is skipped.
    if (frame.bRepaintByNcPaint) {
      wnd->SendMessage(WM_NCPAINT, 1);
      return result;
    }
  }
  frame.paint(bActive);
  return result;
}

}  // namespace secframe
