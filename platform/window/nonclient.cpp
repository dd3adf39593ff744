// The non-client area: frame insets, hit testing, drawing of borders, caption and window scroll bars, and the
// scroll-bar state with mouse tracking (arrows, page areas, thumb drags with WM_HSCROLL/WM_VSCROLL).
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window_internal.h"

namespace platform::wm {

namespace {

// Repeats scrolling while an arrow or page area stays pressed. A press starts the tracking kept in
// g_track, this timer and the mouse messages drive it, and EndTracking closes it. The timer is set
// on the tracked window itself, so the id shares that window's timer id space.
constexpr UINT_PTR kScrollRepeatTimer = 0xFFF0;

bool Shown(const Window* w, int bar) { return (w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL)) != 0; }

// Window-coordinate rectangle between the frame and the client area's scroll-bar side.
RECT InnerFrame(const Window* w) {
  RECT ins = FrameInsetsOf(w);
  return RECT{ins.left, ins.top, (w->rect.right - w->rect.left) - ins.right, (w->rect.bottom - w->rect.top) - ins.bottom};
}

// A page covers several positions, so the last reachable one is where the page ends exactly at
// max: range 0 to 99 with page 10 stops at 90. Page 0 lets the position reach max itself.
int MaxPos(const ScrollBarState& s) { return s.page ? s.max - (int)s.page + 1 : s.max; }

// Largest thumb offset for a shaft and thumb size.
void ThumbGeometry(const ScrollBarState& s, int shaft, int* thumbLen, int* thumbOff) {
  // The thumb takes the share of the shaft that the page takes of the range, and its offset maps
  // the position onto the remaining room. With range 0 to 99, page 10 and shaft 200 it is 20 long;
  // position 45 of 90 puts it at 45 * 180 / 90 = 90.
  int range = s.max - s.min + 1;
  int len = s.page ? (int)((long long)shaft * s.page / std::max(range, 1)) : GetSystemMetrics(SM_CYVTHUMB);
  len = std::max(len, 8);
  // A shaft too short for the smallest thumb gets none; length 0 is how the caller learns this.
  if (len > shaft) {
    *thumbLen = 0;
    *thumbOff = 0;
    return;
  }
  int posRange = MaxPos(s) - s.min;
  *thumbLen = len;
  *thumbOff = posRange > 0 ? (int)((long long)(s.pos - s.min) * (shaft - len) / posRange) : 0;
}

// Tracking of a press on a window scroll bar.
struct Tracking {
  // One press is tracked at a time for the whole program, so each use must compare this handle
  // with its own window first.
  HWND hwnd = nullptr;
  int bar = SB_VERT;
  int part = 0;  // HT-like: 1 arrow1, 2 page1, 3 thumb, 4 page2, 5 arrow2
  // Distance from the thumb's leading edge to the pressed point, used for part 3 only. It keeps
  // the thumb from jumping under the mouse when a drag begins.
  int grabOffset = 0;
  bool active = false;
} g_track;

UINT BarMessage(int bar) { return bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL; }

// The message carries only the low 16 bits of the position. A handler with a larger range has to
// read the full value through GetScrollInfo.
void SendScroll(HWND hwnd, int bar, int code, int pos = 0) {
  SendMessage(hwnd, BarMessage(bar), MAKEWPARAM(code, (WORD)pos), 0);
}

// The vertical codes also serve horizontal bars, because the left and right codes have the same
// values. The thumb has no repeat code and yields -1, so callers must deal with part 3 before
// sending.
int PartCode(int part) {
  switch (part) {
    case 1: return SB_LINEUP;
    case 2: return SB_PAGEUP;
    case 4: return SB_PAGEDOWN;
    case 5: return SB_LINEDOWN;
  }
  return -1;
}

// Needs the rectangles from GetScrollBarParts. An empty thumb means there is nothing to page, so
// the shaft answers 0. Otherwise a point outside arrows and thumb is placed before or after the
// thumb by its coordinate along the bar alone.
int PartAt(const platform::ScrollBarParts& p, int bar, POINT pt) {
  if (PtInRect(&p.arrow1, pt)) return 1;
  if (PtInRect(&p.arrow2, pt)) return 5;
  if (!IsRectEmpty(&p.thumb)) {
    if (PtInRect(&p.thumb, pt)) return 3;
    bool before = bar == SB_VERT ? pt.y < p.thumb.top : pt.x < p.thumb.left;
    return before ? 2 : 4;
  }
  return 0;
}

// Window coordinates of a screen point.
POINT ToWindow(Window* w, POINT screen) {
  POINT o = WindowOrigin(w);
  return POINT{screen.x - o.x, screen.y - o.y};
}

// The inverse of ThumbGeometry: turns a mouse point into a scroll position. Only the thumb's
// length is taken from the parts, so the position the thumb is currently shown at does not
// influence the result.
int TrackPosFor(Window* w, int bar, POINT windowPt) {
  platform::ScrollBarParts p;
  if (!platform::GetScrollBarParts(w->hwnd, bar, &p)) return 0;
  ScrollBarState& s = w->scroll[bar];
  bool vert = bar == SB_VERT;
  int shaftStart = vert ? p.arrow1.bottom : p.arrow1.right;
  int shaftLen = (vert ? p.arrow2.top : p.arrow2.left) - shaftStart;
  int thumbLen = vert ? p.thumb.bottom - p.thumb.top : p.thumb.right - p.thumb.left;
  int off = (vert ? windowPt.y : windowPt.x) - shaftStart - g_track.grabOffset;
  int room = shaftLen - thumbLen;
  // A thumb that fills the shaft cannot move; leaving here also avoids dividing by zero below.
  if (room <= 0) return s.min;
  off = std::clamp(off, 0, room);
  int posRange = MaxPos(s) - s.min;
  // Adding half the room rounds to the nearest position. With room 180 and 90 positions, offset 91
  // gives (91 * 90 + 90) / 180 = 46. The 64-bit product keeps large ranges from overflowing.
  return s.min + (int)(((long long)off * posRange + room / 2) / room);
}

void CALLBACK RepeatProc(HWND hwnd, UINT, UINT_PTR, DWORD) {
  // A tick may arrive after the press ended or moved to another window; the leftover timer then
  // removes itself.
  if (!g_track.active || g_track.hwnd != hwnd) {
    KillTimer(hwnd, kScrollRepeatTimer);
    return;
  }
  Window* w = Get(hwnd);
  if (!w) return;
  platform::ScrollBarParts p;
  POINT cur;
  GetCursorPos(&cur);
  if (!platform::GetScrollBarParts(hwnd, g_track.bar, &p)) return;
  // Page repeats stop once the thumb reaches the mouse.
  if (PartAt(p, g_track.bar, ToWindow(w, cur)) != g_track.part) return;
  // Setting the same id again replaces the initial 400 ms delay with the 50 ms repeat rate. It
  // comes before the send because the handler may end the tracking, and the timer must not be
  // started again after that.
  SetTimer(hwnd, kScrollRepeatTimer, 50, RepeatProc);
  SendScroll(hwnd, g_track.bar, PartCode(g_track.part));
}

// Closes the tracking in a fixed order: state, timer, final messages, capture, repaint. With send
// set, a thumb drag reports its last position before SB_ENDSCROLL.
void EndTracking(bool send) {
  if (!g_track.active) return;
  HWND hwnd = g_track.hwnd;
  int bar = g_track.bar;
  int part = g_track.part;
  // Cleared before any message goes out, so a nested call made by a handler or by the loss of
  // capture returns at once. The fields were copied above because a handler may start a new
  // tracking.
  g_track.active = false;
  KillTimer(hwnd, kScrollRepeatTimer);
  if (Window* w = Get(hwnd)) {
    // From here the thumb is shown at pos again. The dragged position is only reported, so the
    // thumb stays where it was dropped only if the handler stores it with SetScrollPos or
    // SetScrollInfo.
    w->scroll[bar].tracking = false;
    if (send && part == 3) SendScroll(hwnd, bar, SB_THUMBPOSITION, w->scroll[bar].trackPos);
  }
  if (send && IsWindow(hwnd)) SendScroll(hwnd, bar, SB_ENDSCROLL);
  if (GetCapture() == hwnd) ReleaseCapture();
  // Looked up again because the handlers may have destroyed the window. The repaint shows a
  // pressed arrow released.
  if (Window* w = Get(hwnd)) {
    w->ncPaint = IsVisibleChain(w);
  }
}

// Begins tracking if the press hits a usable part. A disabled bar, a disabled arrow or a shaft
// without a thumb leaves everything unchanged.
void StartTracking(Window* w, int bar, POINT screen) {
  platform::ScrollBarParts p;
  if (!platform::GetScrollBarParts(w->hwnd, bar, &p)) return;
  ScrollBarState& s = w->scroll[bar];
  if (s.disabled == ESB_DISABLE_BOTH) return;
  POINT pt = ToWindow(w, screen);
  int part = PartAt(p, bar, pt);
  if (!part) return;
  if ((part == 1 && (s.disabled & ESB_DISABLE_LTUP)) || (part == 5 && (s.disabled & ESB_DISABLE_RTDN))) return;
  HWND hwnd = w->hwnd;
  g_track = Tracking{hwnd, bar, part, 0, true};
  w->ncPaint = IsVisibleChain(w);  // the pressed part is drawn pushed
  // With the capture, moves and the button release reach this window even when the mouse leaves
  // the bar.
  SetCapture(hwnd);
  // Pressing the thumb sends nothing yet. trackPos starts at the current position, so a message
  // follows only once the mouse has moved far enough to change it.
  if (part == 3) {
    g_track.grabOffset = bar == SB_VERT ? pt.y - p.thumb.top : pt.x - p.thumb.left;
    s.tracking = true;
    s.trackPos = s.pos;
    return;
  }
  SendScroll(hwnd, bar, PartCode(part));
  // The first step was sent at once, and its handler may have ended the tracking or destroyed the
  // window; the repeat timer starts only if neither happened.
  if (g_track.active && IsWindow(hwnd)) SetTimer(hwnd, kScrollRepeatTimer, 400, RepeatProc);
}

}  // namespace

// Mouse messages of a window whose scroll bar is being tracked go to the tracking instead of the window.
bool ScrollTrackingMessage(const MSG* msg) {
  // Returning true means the message is used up and must not be dispatched to the window.
  if (!g_track.active || msg->hwnd != g_track.hwnd) return false;
  Window* w = Get(msg->hwnd);
  // The window vanished during the drag; the tracking is dropped without final messages since no
  // one is left to receive them.
  if (!w) {
    g_track.active = false;
    return false;
  }
  // Input submitted before the tracking began may still arrive as non-client messages.
  switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      if (g_track.part == 3) {
        int pos = TrackPosFor(w, g_track.bar, ToWindow(w, msg->pt));
        if (pos != w->scroll[g_track.bar].trackPos) {
          // Stored before sending, so a handler that asks GetScrollInfo for SIF_TRACKPOS gets the
          // new position in full width.
          w->scroll[g_track.bar].trackPos = pos;
          SendScroll(msg->hwnd, g_track.bar, SB_THUMBTRACK, pos);
        }
      }
      return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      EndTracking(true);
      return true;
    // Other button messages are swallowed so that the window does not react to clicks in the
    // middle of a drag.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      return true;
  }
  // Everything else passes through, including the WM_TIMER messages that RepeatProc depends on.
  return false;
}

// Ends the tracking as a button release would, so the window still gets its closing messages.
void CancelScrollTracking(HWND hwnd) {
  if (g_track.active && g_track.hwnd == hwnd) EndTracking(true);
}

// A hit on a scroll bar counts as handled even when StartTracking refuses it, so a press on a
// disabled bar goes no further.
bool NcScrollButtonDown(Window* w, int hit, POINT screen) {
  if (hit != HTVSCROLL && hit != HTHSCROLL) return false;
  StartTracking(w, hit == HTVSCROLL ? SB_VERT : SB_HORZ, screen);
  return true;
}

// Tests from the inside out, and the first match wins: client area, scroll bars, the corner
// between them, sizing frame, caption, menu bar. What remains is plain border.
LRESULT DefNcHitTest(Window* w, POINT screen) {
  POINT pt = ToWindow(w, screen);
  RECT whole{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if (!PtInRect(&whole, pt)) return HTNOWHERE;
  RECT client = ClientInWindow(w);
  if (PtInRect(&client, pt)) return HTCLIENT;
  platform::ScrollBarParts p;
  if (platform::GetScrollBarParts(w->hwnd, SB_VERT, &p) && PtInRect(&p.bar, pt)) return HTVSCROLL;
  if (platform::GetScrollBarParts(w->hwnd, SB_HORZ, &p) && PtInRect(&p.bar, pt)) return HTHSCROLL;
  RECT inner = InnerFrame(w);
  if (Shown(w, SB_VERT) && Shown(w, SB_HORZ)) {
    RECT sb = ClientInWindow(w);
    RECT box{sb.right, sb.bottom, sb.right + GetSystemMetrics(SM_CXVSCROLL), sb.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    if (PtInRect(&box, pt)) return (w->style & WS_THICKFRAME) && !w->IsChild() ? HTBOTTOMRIGHT : HTSIZE;
  }
  bool caption = (w->style & WS_CAPTION) == WS_CAPTION;
  // The sunken edge styles are masked out so that border measures the outer frame alone; the edge
  // lies further in, below caption and menu.
  RECT frame = FrameInsets(w->style, w->exStyle & ~(WS_EX_CLIENTEDGE | WS_EX_STATICEDGE), false);
  int border = frame.left;
  if (w->style & WS_THICKFRAME) {
    // Each corner zone reaches a caption height plus the border along both sides. With a border of
    // 4 and a caption of 19, the first 23 pixels of the top edge size diagonally.
    int corner = GetSystemMetrics(SM_CYCAPTION) + border;
    bool left = pt.x < border, right = pt.x >= whole.right - border;
    bool top = pt.y < border, bottom = pt.y >= whole.bottom - border;
    if (left || right || top || bottom) {
      if (top) return pt.x < corner ? HTTOPLEFT : pt.x >= whole.right - corner ? HTTOPRIGHT : HTTOP;
      if (bottom) return pt.x < corner ? HTBOTTOMLEFT : pt.x >= whole.right - corner ? HTBOTTOMRIGHT : HTBOTTOM;
      if (left) return pt.y < corner ? HTTOPLEFT : pt.y >= whole.bottom - corner ? HTBOTTOMLEFT : HTLEFT;
      return pt.y < corner ? HTTOPRIGHT : pt.y >= whole.bottom - corner ? HTBOTTOMRIGHT : HTRIGHT;
    }
  }
  if (caption) {
    int capH = (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    RECT cap{border, border, whole.right - border, border + capH - 1};
    if (PtInRect(&cap, pt)) {
      // These steps mirror the button layout in DrawNonClient, and both must change together. With
      // SM_CXSIZE 18 and cap.right 300, close starts at 282, maximize at 264 and minimize at 248.
      // The gap of two pixels beside close counts as maximize.
      int bw = GetSystemMetrics(SM_CXSIZE) - 2;
      int x = cap.right - 2;
      if (w->style & WS_SYSMENU) {
        if (pt.x >= x - bw) return HTCLOSE;
        x -= bw + 2;
        if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
          if (pt.x >= x - bw) return HTMAXBUTTON;
          x -= bw;
          if (pt.x >= x - bw) return HTMINBUTTON;
        }
        if (pt.x < cap.left + GetSystemMetrics(SM_CXSMICON) + 2 && !(w->exStyle & WS_EX_TOOLWINDOW)) return HTSYSMENU;
      }
      return HTCAPTION;
    }
  }
  if (int bar = MenuBarHeight(w)) {
    RECT ins = FrameInsets(w->style, 0, false);
    ins.top += bar;
    if (pt.y < ins.top && pt.y >= ins.top - bar) return HTMENU;
  }
  (void)inner;
  return HTBORDER;
}

// The order matters: the range is made valid first, then the page is cut to it, which keeps MaxPos
// from falling below min, and last the position is clamped. Range 0 to 9 with page 20 becomes page
// 10, position 0.
void ClampScroll(ScrollBarState& s) {
  if (s.max < s.min) s.max = s.min;
  UINT range = (UINT)(s.max - s.min + 1);
  if (s.page > range) s.page = range;
  s.pos = std::clamp(s.pos, s.min, std::max(s.min, MaxPos(s)));
}

namespace {
HFONT CaptionFont() {
  // Never deleted: shared by every caption.
  static HFONT font = [] {
    LOGFONT lf{};
    // A negative height asks for the character height without internal leading. The scale is read
    // once, when the first caption is drawn.
    lf.lfHeight = platform::ScaleToScreen(-11);
    lf.lfWeight = FW_BOLD;
    std::strcpy(lf.lfFaceName, "MS Shell Dlg");
    return CreateFontIndirect(&lf);
  }();
  return font;
}

// Shrinks the caller's rectangle as it goes, leaving it just inside the ring. A width of zero or
// less draws nothing.
void Ring(HDC dc, RECT& r, int width, HBRUSH brush) {
  for (int i = 0; i < width; ++i) {
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
  }
}
}  // namespace

// Draws the frame, the caption and the scroll bars of a window on its window DC.
void DrawNonClient(Window* w, HDC dc) {
  // The rectangle still to be filled. Frame, caption and menu bar each take their part off it, so
  // the steps must run from the outside in.
  RECT r{0, 0, w->rect.right - w->rect.left, w->rect.bottom - w->rect.top};
  if ((w->style & WS_THICKFRAME) || (w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    int width = (w->style & WS_THICKFRAME) ? GetSystemMetrics(SM_CXFRAME) : GetSystemMetrics(SM_CXDLGFRAME);
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    // DrawEdge already used two pixels on each side, so the ring fills only the rest of the frame
    // width.
    Ring(dc, r, width - 2, GetSysColorBrush((w->style & WS_THICKFRAME) ? COLOR_ACTIVEBORDER : COLOR_BTNFACE));
  } else if (w->style & WS_BORDER) {
    Ring(dc, r, 1, GetSysColorBrush(COLOR_WINDOWFRAME));
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    int capH = (w->exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION) : GetSystemMetrics(SM_CYCAPTION);
    // One row less than the caption height, leaving room for the separator line below it.
    RECT cap{r.left, r.top, r.right, r.top + capH - 1};
    bool active = GetActiveWindow() == w->hwnd;
    FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    RECT line{r.left, cap.bottom, r.right, cap.bottom + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNFACE));
    RECT text = cap;
    text.left += 3;
    if (w->style & WS_SYSMENU) {
      int bw = GetSystemMetrics(SM_CXSIZE) - 2, bh = capH - 5;
      RECT b{cap.right - 2 - bw, cap.top + 2, cap.right - 2, cap.top + 2 + bh};
      DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONCLOSE);
      text.right = b.left - 2;
      // Either style brings both buttons; the one the window lacks is drawn inactive. DefNcHitTest
      // reserves the same space for both.
      if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
        OffsetRect(&b, -(bw + 2), 0);
        DrawFrameControl(dc, &b, DFC_CAPTION,
                         ((w->style & WS_MAXIMIZE) ? DFCS_CAPTIONRESTORE : DFCS_CAPTIONMAX) |
                             ((w->style & WS_MAXIMIZEBOX) ? 0 : DFCS_INACTIVE));
        OffsetRect(&b, -bw, 0);
        DrawFrameControl(dc, &b, DFC_CAPTION, DFCS_CAPTIONMIN | ((w->style & WS_MINIMIZEBOX) ? 0 : DFCS_INACTIVE));
        text.right = b.left - 2;
      }
    }
    HGDIOBJ old = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
    DrawText(dc, w->text.c_str(), (int)w->text.size(), &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
    r.top += capH;
  }
  if (int height = MenuBarHeight(w)) {
    RECT bar{r.left, r.top, r.right, r.top + height};
    // The menu code may install a drawing function; without one the strip is only filled with the
    // menu colour.
    if (MenuBar().draw)
      MenuBar().draw(w->hwnd, w->menu, dc, bar);
    else
      FillRect(dc, &bar, GetSysColorBrush(COLOR_MENU));
    r.top = bar.bottom;
  }
  if (w->exStyle & WS_EX_CLIENTEDGE)
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  else if (w->exStyle & WS_EX_STATICEDGE)
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  // SB_HORZ is 0 and SB_VERT is 1, so the counter serves both as bar code and as index into the
  // scroll array.
  for (int bar = 0; bar < 2; ++bar) {
    platform::ScrollBarParts p;
    if (!platform::GetScrollBarParts(w->hwnd, bar, &p)) continue;
    const ScrollBarState& s = w->scroll[bar];
    bool vert = bar == SB_VERT;
    bool off = s.disabled == ESB_DISABLE_BOTH || s.max <= s.min;
    bool pressed1 = g_track.active && g_track.hwnd == w->hwnd && g_track.bar == bar && g_track.part == 1;
    bool pressed2 = g_track.active && g_track.hwnd == w->hwnd && g_track.bar == bar && g_track.part == 5;
    FillRect(dc, &p.bar, GetSysColorBrush(COLOR_SCROLLBAR));
    DrawFrameControl(dc, &p.arrow1, DFC_SCROLL,
                     (vert ? DFCS_SCROLLUP : DFCS_SCROLLLEFT) |
                         ((off || (s.disabled & ESB_DISABLE_LTUP)) ? DFCS_INACTIVE : 0) | (pressed1 ? DFCS_PUSHED : 0));
    DrawFrameControl(dc, &p.arrow2, DFC_SCROLL,
                     (vert ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT) |
                         ((off || (s.disabled & ESB_DISABLE_RTDN)) ? DFCS_INACTIVE : 0) | (pressed2 ? DFCS_PUSHED : 0));
    if (!IsRectEmpty(&p.thumb) && !off) {
      RECT t = p.thumb;
      FillRect(dc, &t, GetSysColorBrush(COLOR_BTNFACE));
      DrawEdge(dc, &t, EDGE_RAISED, BF_RECT);
    }
  }
  if (Shown(w, SB_VERT) && Shown(w, SB_HORZ)) {
    RECT c = ClientInWindow(w);
    RECT box{c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  }
}

}  // namespace platform::wm

using namespace platform::wm;

namespace platform {

// The single source of scroll-bar geometry for drawing, hit testing and tracking, in window
// coordinates. It fails for a hidden bar, so callers need no visibility check of their own.
bool GetScrollBarParts(HWND hwnd, int bar, ScrollBarParts* parts) {
  Window* w = Get(hwnd);
  if (!w || !parts || (bar != SB_HORZ && bar != SB_VERT) || !Shown(w, bar)) return false;
  RECT c = ClientInWindow(w);
  bool vert = bar == SB_VERT;
  RECT b = vert ? RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom}
                : RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  // Moves the bar from the right of the client area to its left. With a client from 20 to 220 and
  // a bar 16 wide, 220 to 236 shifts by -216 to 4 to 20.
  if (w->exStyle & WS_EX_LEFTSCROLLBAR && vert) OffsetRect(&b, -(c.right - c.left) - (b.right - b.left), 0);
  parts->bar = b;
  int len = vert ? b.bottom - b.top : b.right - b.left;
  // On a short bar the arrows share the length: 20 pixels with arrows of 16 give 10 each, which
  // leaves no shaft and no thumb.
  int arrow = std::min(vert ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), len / 2);
  if (vert) {
    parts->arrow1 = RECT{b.left, b.top, b.right, b.top + arrow};
    parts->arrow2 = RECT{b.left, b.bottom - arrow, b.right, b.bottom};
  } else {
    parts->arrow1 = RECT{b.left, b.top, b.left + arrow, b.bottom};
    parts->arrow2 = RECT{b.right - arrow, b.top, b.right, b.bottom};
  }
  parts->thumb = RECT{0, 0, 0, 0};
  const ScrollBarState& s = w->scroll[bar];
  int shaft = len - 2 * arrow;
  if (shaft > 0 && s.max > s.min && s.disabled != ESB_DISABLE_BOTH) {
    // During a drag a copy carries the tracked position, so the thumb follows the mouse while the
    // stored pos stays untouched until the window sets it.
    ScrollBarState shown = s;
    if (s.tracking) shown.pos = s.trackPos;
    int thumbLen, thumbOff;
    ThumbGeometry(shown, shaft, &thumbLen, &thumbOff);
    if (thumbLen) {
      if (vert)
        parts->thumb = RECT{b.left, b.top + arrow + thumbOff, b.right, b.top + arrow + thumbOff + thumbLen};
      else
        parts->thumb = RECT{b.left + arrow + thumbOff, b.top, b.left + arrow + thumbOff + thumbLen, b.bottom};
    }
  }
  return true;
}

}  // namespace platform

namespace {

// Nothing is drawn here; the window is only marked, so several changes in a row cost one repaint.
void RedrawBar(Window* w) {
  if (IsVisibleChain(w)) {
    w->ncPaint = true;
  }
}

// The style bits are the only record of whether a bar is shown. Changing them alters the client
// area, so the frame has to be recalculated. That can run window code, and callers must look the
// window up again afterwards.
void SetBarShown(HWND hwnd, int bar, bool show) {
  Window* w = Get(hwnd);
  if (!w) return;
  DWORD bits = 0;
  if (bar == SB_VERT || bar == SB_BOTH) bits |= WS_VSCROLL;
  if (bar == SB_HORZ || bar == SB_BOTH) bits |= WS_HSCROLL;
  DWORD style = show ? (w->style | bits) : (w->style & ~bits);
  if (style == w->style) return;
  w->style = style;
  GeometryChanged();
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

// Stores the fields chosen by fMask and returns the position after clamping, which may differ from
// the one requested.
int SetScrollInfo(HWND hwnd, int bar, LPCSCROLLINFO info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) return (int)SendMessage(hwnd, SBM_SETSCROLLINFO, redraw, (LPARAM)info);
  Window* w = Get(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBarState& s = w->scroll[bar];
  if (info->fMask & SIF_RANGE) {
    s.min = info->nMin;
    s.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s.page = info->nPage;
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  ClampScroll(s);
  // Only range and page decide whether a bar is needed. For 0 to 99, page 99 still leaves one step
  // and keeps the bar, while page 100 shows everything and hides or disables it.
  if (info->fMask & (SIF_RANGE | SIF_PAGE)) {
    // A bar with nothing to scroll hides, unless the caller wants it kept disabled.
    bool needed = s.max > s.min && (s.page == 0 || (int)s.page <= s.max - s.min);
    if (info->fMask & SIF_DISABLENOSCROLL) {
      s.disabled = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      if (!needed) SetBarShown(hwnd, bar, true);
    } else {
      SetBarShown(hwnd, bar, needed);
    }
    // Showing or hiding the bar may have destroyed the window, so the old pointer and the
    // reference s must not be used past this point.
    if (!(w = Get(hwnd))) return 0;
  }
  if (redraw) RedrawBar(w);
  return w->scroll[bar].pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, LPSCROLLINFO info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return (BOOL)SendMessage(hwnd, SBM_GETSCROLLINFO, 0, (LPARAM)info);
  Window* w = Get(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const ScrollBarState& s = w->scroll[bar];
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  // Outside a drag the tracked position is simply the current one.
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPos : s.pos;
  return TRUE;
}

// Returns the previous position, not the new one. SetScrollInfo clamps the value, and a position
// alone never shows or hides the bar.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return (int)SendMessage(hwnd, SBM_SETPOS, (WPARAM)pos, redraw);
  Window* w = Get(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  int old = w->scroll[bar].pos;
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hwnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return (int)SendMessage(hwnd, SBM_GETPOS, 0, 0);
  Window* w = Get(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return w->scroll[bar].pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, (WPARAM)minPos, (LPARAM)maxPos);
    return TRUE;
  }
  // The zero page is ignored because SIF_PAGE is not set; the stored page remains and is cut to
  // the new range. The bar may appear or disappear as a result.
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  if (!IsWindow(hwnd)) return FALSE;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, LPINT minPos, LPINT maxPos) {
  if (bar == SB_CTL) {
    // For a control the two pointers travel as message parameters and the control fills them in.
    SendMessage(hwnd, SBM_GETRANGE, (WPARAM)minPos, (LPARAM)maxPos);
    return TRUE;
  }
  Window* w = Get(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  if (minPos) *minPos = w->scroll[bar].min;
  if (maxPos) *maxPos = w->scroll[bar].max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  // With SB_CTL the handle is the scroll-bar control itself, so the whole window is shown or
  // hidden.
  if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), TRUE;
  if (!IsWindow(hwnd)) return FALSE;
  SetBarShown(hwnd, bar, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, int bar, UINT arrows) {
  if (bar == SB_CTL) {
    SendMessage(hwnd, SBM_ENABLE_ARROWS, arrows, 0);
    return TRUE;
  }
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  for (int b = 0; b < 2; ++b) {
    if (bar != SB_BOTH && bar != b) continue;
    if (w->scroll[b].disabled == arrows) continue;
    // Lasts until a range or page change with SIF_DISABLENOSCROLL, which sets this field anew.
    w->scroll[b].disabled = arrows;
    RedrawBar(w);
  }
  return TRUE;
}
