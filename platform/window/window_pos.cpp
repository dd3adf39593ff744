// Visibility, enabling, position, size, z-order and coordinate mapping.
#include <algorithm>

#include "platform/window/display_backend.h"
#include "platform/base/errors.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/window_internal.h"

using namespace platform::wm;

namespace {
// Places, shows, enables and hit-tests the windows of the window manager's tree. SetWindowPos is
// the centre: ShowWindow, MoveWindow, SetMenu, SetWindowPlacement and the deferred batch go
// through it, and it sends the messages, stores the rectangles, relinks the z-order, marks areas
// for repaint and informs the backend. A window's rect and client are both kept in its parent's
// client coordinates, with the desktop as parent of top-level windows; the mapping and hit-test
// functions convert them to screen positions. Window procedures run in the middle of these calls
// and may destroy the window, so the handle is checked again before work continues.
constexpr UINT kNoClientSize = 0x0800;
constexpr UINT kNoClientMove = 0x1000;

// A window that can be shown and moved (any but the desktop), kept alive for the call.
std::shared_ptr<Window> Placeable(HWND hwnd) {
  std::shared_ptr<Window> w = GetShared(hwnd);
  if (!w || w.get() == M().desktop) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return w;
}

// Repaints what a child uncovers in its parent. Top-level windows are left out, as their parent is
// the desktop.
void InvalidateParentArea(Window* w, const RECT& rectInParentClient) {
  Window* p = w->parent;
  if (!p || p == M().desktop) return;
  InvalidateClient(p, &rectInParentClient, true, true);
}
}  // namespace

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // The shared pointer keeps the Window object readable even when a handler destroys the window;
  // IsWindow then tells whether to go on.
  std::shared_ptr<Window> keep = Placeable(hwnd);
  Window* w = keep.get();
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  // Showing a visible window or hiding a hidden one is no change, so the bit is dropped here.
  // ShowWindow relies on this: for a window already visible it calls OnShown itself.
  if (wasVisible) flags &= ~SWP_SHOWWINDOW;
  if (!wasVisible) flags &= ~SWP_HIDEWINDOW;
  if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
  if (w->IsChild()) flags |= SWP_NOACTIVATE;
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // Fields that the flags tell us to ignore are filled with the current values, so the
  // WM_WINDOWPOSCHANGING handler sees a complete position.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->rect.right - w->rect.left;
    wp.cy = w->rect.bottom - w->rect.top;
  }
  wp.cx = std::max(0, wp.cx);
  wp.cy = std::max(0, wp.cy);
  // A move or resize to the present values counts as none, which spares the frame calculation and
  // the repaint below.
  if (wp.x == w->rect.left && wp.y == w->rect.top) wp.flags |= SWP_NOMOVE;
  if (wp.cx == w->rect.right - w->rect.left && wp.cy == w->rect.bottom - w->rect.top) wp.flags |= SWP_NOSIZE;
  if (insertAfter == hwnd) wp.flags |= SWP_NOZORDER;
  if (!(wp.flags & SWP_NOSENDCHANGING)) {
    // The handler may rewrite wp, so from here on wp counts and not the arguments. The no-change
    // tests are repeated on what it left there.
    CallProc(w, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
    if (!IsWindow(hwnd)) return FALSE;
    if (!(wp.flags & SWP_NOMOVE) && wp.x == w->rect.left && wp.y == w->rect.top) wp.flags |= SWP_NOMOVE;
    if (!(wp.flags & SWP_NOSIZE) && wp.cx == w->rect.right - w->rect.left && wp.cy == w->rect.bottom - w->rect.top)
      wp.flags |= SWP_NOSIZE;
  }
  RECT oldRect = w->rect, oldClient = w->client;
  RECT newRect = oldRect;
  if (!(wp.flags & SWP_NOMOVE)) OffsetRect(&newRect, wp.x - oldRect.left, wp.y - oldRect.top);
  if (!(wp.flags & SWP_NOSIZE)) {
    // Clamped a second time because the handler may have stored a negative size.
    newRect.right = newRect.left + std::max(0, wp.cx);
    newRect.bottom = newRect.top + std::max(0, wp.cy);
  }
  RECT newClient;
  // The window procedure is asked for the client area when the size changes or the caller forces
  // it with SWP_FRAMECHANGED. A plain move shifts the old client area by the same distance as the
  // window.
  if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS p{};
    // On entry the first rectangle is the proposed window rectangle; on return it holds the new
    // client rectangle, in the same coordinates.
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    CallProc(w, WM_NCCALCSIZE, TRUE, (LPARAM)&p);
    if (!IsWindow(hwnd)) return FALSE;
    newClient = p.rgrc[0];
    // An answer with its edges crossed becomes an empty client area, so widths and heights never
    // go negative.
    newClient.right = std::max(newClient.right, newClient.left);
    newClient.bottom = std::max(newClient.bottom, newClient.top);
  } else {
    newClient = oldClient;
    OffsetRect(&newClient, newRect.left - oldRect.left, newRect.top - oldRect.top);
  }
  w->rect = newRect;
  w->client = newClient;
  GeometryChanged();  // and the z-order and visible bit below
  if (!(wp.flags & SWP_NOZORDER) && w->parent) {
    HWND after = wp.hwndInsertAfter;
    if (after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
    if (after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
    Window* parent = w->parent;
    // The four special values are not windows and must not be looked up. They leave afterWnd null,
    // as does a handle that Get does not find; all of these but HWND_BOTTOM link the window at
    // HWND_TOP.
    Window* afterWnd = (after == HWND_TOP || after == HWND_BOTTOM || after == HWND_TOPMOST || after == HWND_NOTOPMOST)
                           ? nullptr
                           : Get(after);
    // A window with another parent cannot serve as the reference; the z-order then stays as it
    // was.
    if (afterWnd == nullptr || afterWnd->parent == parent) {
      UnlinkFromParent(w);
      LinkToParent(w, parent, afterWnd ? after : (after == HWND_BOTTOM ? HWND_BOTTOM : HWND_TOP));
    }
  }
  if (wp.flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (wp.flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  // Both rectangles are in the parent's coordinates, so moving the whole window also counts as
  // moving its client area.
  bool clientMoved = newClient.left != oldClient.left || newClient.top != oldClient.top;
  bool clientSized = (newClient.right - newClient.left) != (oldClient.right - oldClient.left) ||
                     (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
  // These bits travel in wp.flags to the WM_WINDOWPOSCHANGED handler, telling it that the client
  // area kept its place or size.
  if (!clientMoved) wp.flags |= kNoClientMove;
  if (!clientSized) wp.flags |= kNoClientSize;

  bool nowVisible = (w->style & WS_VISIBLE) != 0;
  if (!(wp.flags & SWP_NOREDRAW)) {
    bool geometry = !(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED);
    // The parent needs the old rectangle, since w->rect already holds the new one.
    if (wasVisible && (!nowVisible || geometry) && w->IsChild()) InvalidateParentArea(w, oldRect);
    if (nowVisible && (!wasVisible || geometry)) {
      bool moved = w->IsChild() && !(wp.flags & SWP_NOMOVE);
      // A window that just appeared, a child that moved, or a caller refusing to keep old pixels
      // gets a full repaint of frame and client area. Otherwise the branch below repaints as
      // little as it can.
      if (!wasVisible || moved || (wp.flags & SWP_NOCOPYBITS)) {
        InvalidateFrame(w);
        InvalidateClient(w, nullptr, true, true);
      } else {
        if (!(wp.flags & SWP_NOSIZE) || (wp.flags & SWP_FRAMECHANGED)) InvalidateFrame(w);
        UINT cs = w->cls->style;
        bool widthChanged = (newClient.right - newClient.left) != (oldClient.right - oldClient.left);
        bool heightChanged = (newClient.bottom - newClient.top) != (oldClient.bottom - oldClient.top);
        // CS_HREDRAW and CS_VREDRAW ask for a full repaint when the width or height changes,
        // because such contents depend on the whole size.
        if (clientMoved || ((cs & CS_HREDRAW) && widthChanged) || ((cs & CS_VREDRAW) && heightChanged)) {
          InvalidateClient(w, nullptr, true, true);
        } else if (clientSized) {
          // Only the newly exposed strips of the client area.
          LONG ow = oldClient.right - oldClient.left, oh = oldClient.bottom - oldClient.top;
          LONG nw = newClient.right - newClient.left, nh = newClient.bottom - newClient.top;
          // Growing from 100x50 to 120x60 invalidates {100,0,120,60} here and {0,50,120,60} below;
          // the shared corner does no harm. Shrinking adds no strip.
          if (nw > ow) {
            RECT r{ow, 0, nw, nh};
            InvalidateClient(w, &r, true, true);
          }
          if (nh > oh) {
            RECT r{0, oh, nw, nh};
            InvalidateClient(w, &r, true, true);
          }
        }
      }
    }
  }
  bool placed = !(wp.flags & SWP_NOMOVE) || !(wp.flags & SWP_NOSIZE) || (wp.flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW));
  // The backend hears of top-level windows alone, and in screen coordinates. It is told before
  // WM_WINDOWPOSCHANGED, whose handler may destroy the window.
  if (placed && w->parent == M().desktop) {
    RECT screen;
    GetWindowRect(hwnd, &screen);
    platform::Backend().TopLevelChanged(hwnd, screen, (w->style & WS_VISIBLE) != 0);
  }
  CallProc(w, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
  // The placement has already taken effect, so a window destroyed by its handler still counts as
  // success.
  if (!IsWindow(hwnd)) return TRUE;
  if (wp.flags & SWP_SHOWWINDOW) OnShown(w, !(wp.flags & SWP_NOACTIVATE));
  if (wp.flags & SWP_HIDEWINDOW) OnHidden(w);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

namespace {
// The parent's client area grown on all four sides by the left frame inset, so that the border
// falls outside it. With a parent client area of 800x600 and an inset of 4 the result is
// {-4,-4,804,604}.
RECT MaximizedRect(Window* w) {
  RECT area = w->parent ? RECT{0, 0, w->parent->client.right - w->parent->client.left,
                               w->parent->client.bottom - w->parent->client.top}
                        : RECT{0, 0, 0, 0};
  RECT ins = FrameInsets(w->style, w->exStyle, false);
  LONG fx = ins.left, fy = ins.left;
  return RECT{area.left - fx, area.top - fy, area.right + fx, area.bottom + fy};
}
}  // namespace

// Turns a show command into style bits, a target rectangle and SetWindowPos flags. The result is
// whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmd) {
  std::shared_ptr<Window> keep = Placeable(hwnd);
  Window* w = keep.get();
  if (!w) return FALSE;
  bool wasVisible = (w->style & WS_VISIBLE) != 0;
  bool show = cmd != SW_HIDE;
  UINT swp = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER;
  RECT target = w->rect;
  bool place = false;
  switch (cmd) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      swp |= SWP_HIDEWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_FORCEMINIMIZE:
      if (!(w->style & WS_MINIMIZE)) {
        // The normal rectangle is saved only when leaving the normal state. A window at
        // {10,10,210,110} that is maximized and then minimized still restores to {10,10,210,110},
        // not to its maximized size.
        if (!(w->style & WS_MAXIMIZE)) w->normalRect = w->rect;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        GeometryChanged();
        int cw = GetSystemMetrics(SM_CXMINIMIZED), ch = GetSystemMetrics(SM_CYMINIMIZED);
        // A minimized top-level window is parked far off the screen, while a child goes to its
        // parent's client origin.
        target = w->IsChild() ? RECT{0, 0, cw, ch} : RECT{-32000, -32000, -32000 + cw, -32000 + ch};
        place = true;
      }
      swp |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOWMAXIMIZED:
      if (!(w->style & WS_MAXIMIZE)) {
        if (!(w->style & WS_MINIMIZE)) w->normalRect = w->rect;
        // The style bits come first because MaximizedRect passes w->style on to FrameInsets.
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        GeometryChanged();
        target = MaximizedRect(w);
        place = true;
      }
      swp |= SWP_SHOWWINDOW;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        GeometryChanged();
        target = w->normalRect;
        place = true;
      }
      swp |= SWP_SHOWWINDOW;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      swp |= SWP_SHOWWINDOW | SWP_NOACTIVATE;
      break;
    case SW_SHOW:
    default:
      swp |= SWP_SHOWWINDOW;
      break;
  }
  // Neither visibility nor placement changes, so SetWindowPos is not needed; showing a visible
  // top-level window again still goes through OnShown.
  if (show == wasVisible && !place) {
    if (show && !(swp & SWP_NOACTIVATE) && !w->IsChild()) OnShown(w, true);
    return wasVisible;
  }
  if (show != wasVisible) {
    // Sent only on a real change of visibility, and before it takes effect.
    CallProc(w, WM_SHOWWINDOW, show, 0);
    if (!IsWindow(hwnd)) return wasVisible;
  }
  if (place) {
    // Clearing both bits makes target count. SWP_FRAMECHANGED has the client area worked out anew
    // even if the size happens to be equal.
    swp &= ~(SWP_NOSIZE | SWP_NOMOVE);
    swp |= SWP_FRAMECHANGED;
  }
  SetWindowPos(hwnd, nullptr, target.left, target.top, target.right - target.left, target.bottom - target.top, swp);
  // SetWindowPos dropped SWP_SHOWWINDOW for a window that was already visible and so did not call
  // OnShown; that is made up for here.
  if (show && wasVisible && !(swp & SWP_NOACTIVATE) && !w->IsChild() && IsWindow(hwnd)) OnShown(w, true);
  return wasVisible;
}

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && IsVisibleChain(w);
}

BOOL IsIconic(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

// The result of ShowWindow is thrown away because it reports the earlier visibility; any valid
// handle gives TRUE.
BOOL CloseWindow(HWND hwnd) { return IsWindow(hwnd) ? (ShowWindow(hwnd, SW_MINIMIZE), TRUE) : FALSE; }
BOOL OpenIcon(HWND hwnd) { return IsWindow(hwnd) ? (ShowWindow(hwnd, SW_SHOWNORMAL), TRUE) : FALSE; }

BOOL ShowOwnedPopups(HWND hwnd, BOOL show) {
  Window* w = Get(hwnd);
  if (!w) return FALSE;
  // Handles are collected first because ShowWindow runs window procedures, which may change the
  // list being walked. A popup destroyed meanwhile is simply refused by ShowWindow.
  std::vector<HWND> owned;
  for (Window* c : M().desktop->children)
    if (c->owner == w) owned.push_back(c->hwnd);
  for (HWND h : owned) ShowWindow(h, show ? SW_SHOWNA : SW_HIDE);
  return TRUE;
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* pl) {
  Window* w = Get(hwnd);
  if (!w || !pl) return FALSE;
  pl->flags = 0;
  pl->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  pl->ptMinPosition = {-1, -1};
  pl->ptMaxPosition = {-1, -1};
  // While minimized or maximized, w->rect is the special placement, so the saved normal rectangle
  // is reported instead.
  pl->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) ? w->normalRect : w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* pl) {
  Window* w = Get(hwnd);
  if (!w || !pl) return FALSE;
  const RECT& r = pl->rcNormalPosition;
  // For a minimized or maximized window the rectangle is just stored, to be used on restoring.
  // Otherwise the window is placed now, before ShowWindow, which then saves that place as the
  // normal one if it minimizes or maximizes.
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE))
    w->normalRect = r;
  else
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, (int)pl->showCmd);
  return TRUE;
}

// Returns whether the window was disabled before the call; WM_ENABLE is sent only when the state
// changes.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  std::shared_ptr<Window> keep = GetShared(hwnd);
  Window* w = keep.get();
  if (!w) return FALSE;
  BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    CallProc(w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so it can drop a capture or other mode before input
    // stops.
    CallProc(w, WM_CANCELMODE, 0, 0);
    if (!IsWindow(hwnd)) return FALSE;
    w->style |= WS_DISABLED;
    HWND focus = GetFocus();
    // The keyboard focus must not stay in a disabled window or in one of its descendants.
    if (focus == hwnd || IsChild(hwnd, focus)) SetFocus(nullptr);
    CallProc(w, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && !(w->style & WS_DISABLED);
}

HMENU GetMenu(HWND hwnd) {
  Window* w = Get(hwnd);
  return w && !w->IsChild() ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = Get(hwnd);
  if (!w || w->IsChild()) return FALSE;
  bool had = w->menu != nullptr;
  w->menu = menu;
  // The frame is recalculated only when a menu appears or disappears; swapping one menu for
  // another keeps the client area.
  if (had != (menu != nullptr))
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

// ---- rectangles and mapping ---------------------------------------------------------------------------------------

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  // w->rect is relative to the parent, so only its size is used here and the position comes from
  // the screen origin.
  POINT o = WindowOrigin(w);
  *rect = RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Window* w = Get(hwnd);
  if (!w || !rect) return FALSE;
  *rect = RECT{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  // A style with neither WS_CHILD nor WS_POPUP is an overlapped window, which has a caption even
  // if the caller did not ask for one.
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
  // Scroll bars are taken out of the style, so a caller who wants them must add their size.
  RECT ins = FrameInsets(style & ~(WS_VSCROLL | WS_HSCROLL), exStyle, menu);
  rect->left -= ins.left;
  rect->top -= ins.top;
  rect->right += ins.right;
  rect->bottom += ins.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Window* w = Get(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Window* w = Get(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

// A null handle stands for the desktop, that is, screen coordinates. The result 0 can also mean
// that both origins coincide; a bad handle additionally sets the last error.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Window* f = from ? Get(from) : M().desktop;
  Window* t = to ? Get(to) : M().desktop;
  if (!f || !t) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  POINT a = ClientOrigin(f), b = ClientOrigin(t);
  // With client origins (100,50) and (30,20) the offset is (70,30), so the point (5,5) becomes
  // (75,35).
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // Horizontal offset in the low word, vertical in the high word, each cut to 16 bits. It is
  // returned even when points is null.
  return MAKELONG((WORD)(short)dx, (WORD)(short)dy);
}

namespace {
bool InWindow(Window* w, POINT screen) {
  POINT o = WindowOrigin(w);
  // The shape is tested in coordinates relative to the window's own corner. The right and bottom
  // edges below are exclusive, so adjoining windows never both claim a point.
  if (w->shape && !w->shape->Contains(POINT{screen.x - o.x, screen.y - o.y})) return false;
  return screen.x >= o.x && screen.x < o.x + (w->rect.right - w->rect.left) && screen.y >= o.y &&
         screen.y < o.y + (w->rect.bottom - w->rect.top);
}
bool InClient(Window* w, POINT screen) {
  POINT o = ClientOrigin(w);
  return screen.x >= o.x && screen.x < o.x + (w->client.right - w->client.left) && screen.y >= o.y &&
         screen.y < o.y + (w->client.bottom - w->client.top);
}
bool Skipped(Window* w, const std::vector<Window*>* skip) {
  return skip && std::find(skip->begin(), skip->end(), w) != skip->end();
}
// Descends through the first visible child that holds the point; siblings after it are not tried.
// A point on the frame of w belongs to w itself, as children lie in the client area.
Window* Deepest(Window* w, POINT screen, const std::vector<Window*>* skip) {
  if (!InClient(w, screen)) return w;
  for (Window* c : w->children) {
    if (!(c->style & WS_VISIBLE) || !InWindow(c, screen) || Skipped(c, skip)) continue;
    // A disabled child hands the point to its parent, not to a sibling behind it.
    if (c->style & WS_DISABLED) return w;
    return Deepest(c, screen, skip);
  }
  return w;
}
}  // namespace

namespace platform::wm {
// The visible window under a screen point: top-level windows in z-order, then their children.
// Windows in skip (and what lies inside them) are looked through.
Window* WindowAt(POINT screen, const std::vector<Window*>* skip) {
  for (Window* top : M().desktop->children) {
    if (!(top->style & WS_VISIBLE) || !InWindow(top, screen) || Skipped(top, skip)) continue;
    return Deepest(top, screen, skip);
  }
  return nullptr;
}
}  // namespace platform::wm

HWND WindowFromPoint(POINT screenPoint) {
  Window* w = WindowAt(screenPoint, nullptr);
  return w ? w->hwnd : nullptr;
}

// Looks at direct children only, with pt in the parent's client coordinates. Outside the client
// area the result is null; inside it but on no accepted child, the parent itself.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Window* p = Get(parent);
  if (!p) return nullptr;
  if (pt.x < 0 || pt.y < 0 || pt.x >= p->client.right - p->client.left || pt.y >= p->client.bottom - p->client.top)
    return nullptr;
  POINT screen = ClientOrigin(p);
  screen.x += pt.x;
  screen.y += pt.y;
  for (Window* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (InWindow(c, screen)) return c->hwnd;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }
HWND RealChildWindowFromPoint(HWND parent, POINT pt) {
  return ChildWindowFromPointEx(parent, pt, CWP_SKIPINVISIBLE | CWP_SKIPTRANSPARENT);
}

// ---- deferred positioning ---------------------------------------------------------------------------------------

namespace {
// The batch behind an HDWP, which is a plain pointer to it. It is freed by EndDeferWindowPos, or
// by DeferWindowPos when that fails.
struct DeferInfo {
  std::vector<WINDOWPOS> items;
};
}  // namespace

HDWP BeginDeferWindowPos(int count) {
  auto* d = new DeferInfo;
  // The count merely reserves room: more windows may be added, and a negative count is taken as 0.
  d->items.reserve(std::max(0, count));
  return d;
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  if (!info) return nullptr;
  auto* d = static_cast<DeferInfo*>(info);
  if (!IsWindow(hwnd)) {
    // One invalid window discards the whole batch. The caller must go on with the returned null
    // and not the old handle; later calls accept null and fail quietly.
    delete d;
    return nullptr;
  }
  for (WINDOWPOS& p : d->items)
    if (p.hwnd == hwnd) {
      // A second request for the same window replaces the first entirely, flags included, but
      // keeps its place in the order.
      p = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
      return info;
    }
  d->items.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  if (!info) return FALSE;
  auto* d = static_cast<DeferInfo*>(info);
  // Applied one by one in the order of the batch. Single failures, such as a window destroyed by
  // an earlier entry's handler, do not stop the rest or change the result.
  for (const WINDOWPOS& p : d->items) SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags);
  delete d;
  return TRUE;
}
