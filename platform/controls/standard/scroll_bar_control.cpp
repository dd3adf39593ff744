// The "ScrollBar" window class.
#include "platform/controls/standard/scroll_bar_control.h"

#include <algorithm>

#include "platform/controls/control_util.h"
#include "platform/window/input.h"

namespace platform::controls {

namespace {

// Runs a scroll bar, or a size box, as a window of its own. ScrollBarProc keeps one ScrollBar
// state per window, and Measure turns its range, page and position into rectangles that painting,
// hit testing and thumb dragging share, so they agree. User input does not move pos: it sends
// WM_HSCROLL or WM_VSCROLL to the parent, and the position changes when an SBM_ message sets it. A
// press lasts while part is not kNone; it begins with the button down, holds the mouse capture,
// and ends in EndPress or when the capture is lost.
constexpr UINT_PTR kRepeatTimer = 1;
enum Part { kNone, kArrow1, kPage1, kThumb, kPage2, kArrow2 };

struct ScrollBar : ControlState {
  HWND hwnd = nullptr;
  int min = 0, max = 100;
  // Zero means no page size: the thumb is then as long as the bar is broad, and the position can
  // reach max itself.
  UINT page = 0;
  int pos = 0;
  // Follows the mouse during a thumb drag while pos keeps the last value that was set.
  int trackPos = 0;
  UINT disabled = ESB_ENABLE_BOTH;
  Part part = kNone;  // the part being pressed
  int grab = 0;       // where in the thumb it was taken
  bool focused = false;

  DWORD Style() const { return (DWORD)GetWindowLong(hwnd, GWL_STYLE); }
  bool SizeBox() const { return (Style() & (SBS_SIZEBOX | SBS_SIZEGRIP)) != 0; }
  bool Vertical() const { return (Style() & SBS_VERT) != 0; }
  // The last position still shows a full page: range 0 to 100 with a page of 10 stops at 91, where
  // items 91 to 100 are in view.
  int MaxPos() const { return page ? max - (int)page + 1 : max; }
};

ScrollBar* Sb(HWND hwnd) { return StateOf<ScrollBar>(hwnd); }

// Has to run after each change of range, page or position. The page is cut before the position
// because MaxPos depends on it: range 0 to 100 with a page of 200 gives page 101, MaxPos 0 and so
// position 0.
void Clamp(ScrollBar* s) {
  if (s->max < s->min) s->max = s->min;
  UINT range = (UINT)(s->max - s->min + 1);
  if (s->page > range) s->page = range;
  s->pos = std::clamp(s->pos, s->min, std::max(s->min, s->MaxPos()));
}

struct Geometry {
  RECT arrow1, arrow2, thumb;
  int shaftStart, shaftLen, thumbLen;
};

Geometry Measure(ScrollBar* s) {
  RECT c;
  GetClientRect(s->hwnd, &c);
  Geometry g{};
  bool v = s->Vertical();
  int length = v ? c.bottom : c.right;
  int breadth = v ? c.right : c.bottom;
  // In a bar shorter than two square arrows they share the length and leave no shaft: 20 long and
  // 16 broad gives two arrows of 10.
  int arrow = std::min(breadth, length / 2);
  if (v) {
    g.arrow1 = RECT{0, 0, c.right, arrow};
    g.arrow2 = RECT{0, c.bottom - arrow, c.right, c.bottom};
  } else {
    g.arrow1 = RECT{0, 0, arrow, c.bottom};
    g.arrow2 = RECT{c.right - arrow, 0, c.right, c.bottom};
  }
  g.shaftStart = arrow;
  g.shaftLen = length - 2 * arrow;
  int range = s->max - s->min + 1;
  // The thumb takes the page's share of the shaft: a bar 200 long and 16 broad has a shaft of 168,
  // so a page of 10 in 0 to 100 gives 168 * 10 / 101 = 16. The product is formed in 64 bits to
  // hold large ranges.
  int len = s->page ? (int)((long long)g.shaftLen * s->page / std::max(range, 1)) : breadth;
  len = std::max(len, 8);
  bool enabled = IsWindowEnabled(s->hwnd) && s->disabled != ESB_DISABLE_BOTH && s->MaxPos() > s->min;
  // With no room or nothing to scroll the thumb stays an empty rectangle and thumbLen 0; PartAt
  // and Paint test for that.
  if (len > g.shaftLen || !enabled) return g;
  int posRange = s->MaxPos() - s->min;
  int shown = s->part == kThumb ? s->trackPos : s->pos;
  // Spreads the positions over the shaft that the thumb leaves free: position 45 of 0 to 91, with
  // 168 - 16 = 152 free pixels, lands at 45 * 152 / 91 = 75.
  int off = posRange > 0 ? (int)((long long)(shown - s->min) * (g.shaftLen - len) / posRange) : 0;
  g.thumbLen = len;
  if (v)
    g.thumb = RECT{0, g.shaftStart + off, c.right, g.shaftStart + off + len};
  else
    g.thumb = RECT{g.shaftStart + off, 0, g.shaftStart + off + len, c.bottom};
  return g;
}

Part PartAt(ScrollBar* s, POINT pt) {
  Geometry g = Measure(s);
  if (PtInRect(&g.arrow1, pt)) return kArrow1;
  if (PtInRect(&g.arrow2, pt)) return kArrow2;
  // Without a thumb the shaft has no page areas, so a press there does nothing.
  if (IsRectEmpty(&g.thumb)) return kNone;
  if (PtInRect(&g.thumb, pt)) return kThumb;
  return (s->Vertical() ? pt.y < g.thumb.top : pt.x < g.thumb.left) ? kPage1 : kPage2;
}

// The horizontal codes have the same values (SB_LINELEFT equals SB_LINEUP), so one table serves
// both directions.
int PartCode(Part p) {
  switch (p) {
    case kArrow1: return SB_LINEUP;
    case kPage1: return SB_PAGEUP;
    case kPage2: return SB_PAGEDOWN;
    case kArrow2: return SB_LINEDOWN;
    default: return -1;
  }
}

// WM_HSCROLL / WM_VSCROLL to the parent, with the control's handle.
void Send(ScrollBar* s, int code, int pos = 0) {
  HWND parent = GetParent(s->hwnd);
  if (!parent) return;
  SendMessage(parent, s->Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM((WORD)code, (WORD)pos),
              (LPARAM)s->hwnd);
}

// The inverse of the offset in Measure. Taking off grab keeps the thumb under the point where it
// was picked up, and room / 2 rounds to the nearest position: offset 76 of 152 over 0 to 91 gives
// 46 instead of 45.
int TrackPosAt(ScrollBar* s, POINT pt) {
  Geometry g = Measure(s);
  int room = g.shaftLen - g.thumbLen;
  if (room <= 0) return s->min;
  int off = std::clamp((s->Vertical() ? pt.y : pt.x) - g.shaftStart - s->grab, 0, room);
  return s->min + (int)(((long long)off * (s->MaxPos() - s->min) + room / 2) / room);
}

void Redraw(ScrollBar* s) { InvalidateRect(s->hwnd, nullptr, FALSE); }

// After a change of the position alone only the thumb moves: repaints where it was and where it is, nothing when it
// stays on the same pixels (a long list's one-line scroll).
void RedrawThumb(ScrollBar* s, const RECT& before) {
  RECT now = Measure(s).thumb, both;
  if (EqualRect(&now, &before)) return;
  UnionRect(&both, &now, &before);
  InvalidateRect(s->hwnd, &both, FALSE);
}

void Paint(ScrollBar* s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s->hwnd, &ps);
  RECT c;
  GetClientRect(s->hwnd, &c);
  if (s->SizeBox()) {
    FillRect(dc, &c, GetSysColorBrush(COLOR_3DFACE));
    DrawFrameControl(dc, &c, DFC_SCROLL, DFCS_SCROLLSIZEGRIP);
    EndPaint(s->hwnd, &ps);
    return;
  }
  Geometry g = Measure(s);
  bool enabled = IsWindowEnabled(s->hwnd) != 0;
  bool v = s->Vertical();
  HBRUSH trough = ParentBrush(s->hwnd, dc, WM_CTLCOLORSCROLLBAR);
  RECT shaft = v ? RECT{0, g.arrow1.bottom, c.right, g.arrow2.top} : RECT{g.arrow1.right, 0, g.arrow2.left, c.bottom};
  FillRect(dc, &shaft, trough);
  // Each part draws within its own rectangle: a part the paint cannot reach (a thumb move, a strip a parent's
  // scroll uncovers) is not drawn at all.
  auto arrow = [&](RECT r, UINT kind, bool off, bool pressed) {
    if (!RectVisible(dc, &r)) return;
    DrawFrameControl(dc, &r, DFC_SCROLL, kind | (off || !enabled ? DFCS_INACTIVE : 0) | (pressed ? DFCS_PUSHED | DFCS_FLAT : 0));
  };
  arrow(g.arrow1, v ? DFCS_SCROLLUP : DFCS_SCROLLLEFT, (s->disabled & ESB_DISABLE_LTUP) != 0, s->part == kArrow1);
  arrow(g.arrow2, v ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT, (s->disabled & ESB_DISABLE_RTDN) != 0, s->part == kArrow2);
  if (!IsRectEmpty(&g.thumb) && RectVisible(dc, &g.thumb)) {
    RECT t = g.thumb;
    DrawEdge(dc, &t, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  if (s->focused && !IsRectEmpty(&g.thumb)) {
    RECT f = g.thumb;
    InflateRect(&f, -2, -2);
    DrawFocusRect(dc, &f);
  }
  EndPaint(s->hwnd, &ps);
}

void CALLBACK Repeat(HWND hwnd, UINT, UINT_PTR, DWORD) {
  ScrollBar* s = Sb(hwnd);
  // A tick that arrives after the press has ended stops the timer by itself.
  if (!s || s->part == kNone || s->part == kThumb) {
    KillTimer(hwnd, kRepeatTimer);
    return;
  }
  POINT cur;
  GetCursorPos(&cur);
  ScreenToClient(hwnd, &cur);
  // Page repeats stop once the thumb reaches the mouse.
  if (PartAt(s, cur) != s->part) return;
  // Shortens the longer first delay to 50 ms. It is set before the message goes out because the
  // parent's handler may destroy the control, and nothing here touches s afterwards.
  SetTimer(hwnd, kRepeatTimer, 50, Repeat);
  Send(s, PartCode(s->part));
}

void EndPress(ScrollBar* s) {
  Part part = s->part;
  if (part == kNone) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; that handler would
  // otherwise take this for a lost capture.
  s->part = kNone;
  KillTimer(s->hwnd, kRepeatTimer);
  HWND hwnd = s->hwnd;
  if (GetCapture() == hwnd) ReleaseCapture();
  if (part == kThumb) Send(s, SB_THUMBPOSITION, s->trackPos);
  // The parent can destroy the window while handling either message, so its handle is tested again
  // before each further use.
  if (IsWindow(hwnd)) Send(s, SB_ENDSCROLL);
  if (IsWindow(hwnd)) Redraw(s);
}

LRESULT SetInfo(ScrollBar* s, const SCROLLINFO* si, BOOL redraw) {
  if (!si) return s->pos;
  const int min = s->min, max = s->max;
  const UINT page = s->page;
  // Measured before any field changes, since RedrawThumb needs the place where the thumb was last.
  const RECT thumb = Measure(s).thumb;
  if (si->fMask & SIF_RANGE) {
    s->min = si->nMin;
    s->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s->page = si->nPage;
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  // Clamping waits until all the fields are in, so a position is judged by the range sent with it:
  // going from 0..10 to 0..100 with position 50 in one call keeps 50.
  Clamp(s);
  if (redraw && min == s->min && max == s->max && page == s->page)
    RedrawThumb(s, thumb);
  else if (redraw)
    Redraw(s);
  return s->pos;
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ScrollBar* s = Sb(hwnd);
  if (msg == WM_NCCREATE) {
    s = new ScrollBar;
    s->hwnd = hwnd;
    SetStateOf(hwnd, s);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  // Handlers below send messages to the parent, which may destroy this window before they return;
  // s is still used after that.
  KeepAlive keep(s);
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (msg) {
    case WM_NCDESTROY:
      return ReleaseState(hwnd, s, wParam, lParam);
    // Paint covers the whole client area, so erasing first would only flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint(s);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      Redraw(s);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = msg == WM_SETFOCUS;
      Redraw(s);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (s->SizeBox()) {
        HWND top = GetAncestor(hwnd, GA_ROOT);
        POINT screen = pt;
        ClientToScreen(hwnd, &screen);
        // The low bits of SC_SIZE name the edge to drag, counted from 1 at HTLEFT: 17 - 10 + 1 = 8
        // is the bottom right corner.
        SendMessage(top, WM_SYSCOMMAND, SC_SIZE | (HTBOTTOMRIGHT - HTLEFT + 1), MAKELPARAM(screen.x, screen.y));
        return 0;
      }
      if (GetWindowLong(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      Part p = PartAt(s, pt);
      if (p == kNone) return 0;
      if ((p == kArrow1 && (s->disabled & ESB_DISABLE_LTUP)) || (p == kArrow2 && (s->disabled & ESB_DISABLE_RTDN)))
        return 0;
      s->part = p;
      SetCapture(hwnd);
      if (p == kThumb) {
        Geometry g = Measure(s);
        s->grab = s->Vertical() ? pt.y - g.thumb.top : pt.x - g.thumb.left;
        s->trackPos = s->pos;
      } else {
        Send(s, PartCode(p));
        // The first step has already been sent; repeating starts after half the double-click time,
        // 250 ms when that is 500.
        if (IsWindow(hwnd)) SetTimer(hwnd, kRepeatTimer, GetDoubleClickTime() / 2, Repeat);
      }
      if (IsWindow(hwnd)) Redraw(s);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->part == kThumb) {
        int p = TrackPosAt(s, pt);
        if (p != s->trackPos) {
          // Stored before the message, which carries only 16 bits of the position: a parent that
          // asks for SIF_TRACKPOS in its handler gets the full value.
          s->trackPos = p;
          Redraw(s);
          Send(s, SB_THUMBTRACK, p);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      EndPress(s);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the mouse: the press is dropped without SB_THUMBPOSITION or
      // SB_ENDSCROLL, and the thumb is drawn at pos again.
      if (s->part != kNone && (HWND)lParam != hwnd) {
        s->part = kNone;
        KillTimer(hwnd, kRepeatTimer);
        Redraw(s);
      }
      return 0;
    case WM_KEYDOWN: {
      bool v = s->Vertical();
      int code = -1;
      switch (wParam) {
        // Arrow keys across the bar's direction keep the code at -1 and send nothing.
        case VK_UP: code = v ? SB_LINEUP : -1; break;
        case VK_LEFT: code = v ? -1 : SB_LINELEFT; break;
        case VK_DOWN: code = v ? SB_LINEDOWN : -1; break;
        case VK_RIGHT: code = v ? -1 : SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
      }
      if (code >= 0) {
        Send(s, code);
        if (IsWindow(hwnd)) Send(s, SB_ENDSCROLL);
      }
      return 0;
    }
    case SBM_SETPOS: {
      int old = s->pos;
      const RECT thumb = Measure(s).thumb;
      s->pos = (int)wParam;
      Clamp(s);
      if (lParam) RedrawThumb(s, thumb);
      return old;
    }
    case SBM_GETPOS:
      return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      int old = s->pos;
      s->min = (int)wParam;
      s->max = (int)lParam;
      Clamp(s);
      if (msg == SBM_SETRANGEREDRAW) Redraw(s);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *(LPINT)wParam = s->min;
      if (lParam) *(LPINT)lParam = s->max;
      return 0;
    case SBM_ENABLE_ARROWS:
      s->disabled = (UINT)wParam;
      Redraw(s);
      return TRUE;
    case SBM_SETSCROLLINFO:
      return SetInfo(s, (const SCROLLINFO*)lParam, (BOOL)wParam);
    case SBM_GETSCROLLINFO: {
      auto* si = (SCROLLINFO*)lParam;
      if (!si) return FALSE;
      if (si->fMask & SIF_RANGE) {
        si->nMin = s->min;
        si->nMax = s->max;
      }
      if (si->fMask & SIF_PAGE) si->nPage = s->page;
      if (si->fMask & SIF_POS) si->nPos = s->pos;
      if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s->part == kThumb ? s->trackPos : s->pos;
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

// CS_DBLCLKS turns the second of two quick clicks into WM_LBUTTONDBLCLK, which the procedure
// handles as another press.
void RegisterScrollBarClass() { RegisterControlClass(WC_SCROLLBAR, ScrollBarProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace platform::controls
