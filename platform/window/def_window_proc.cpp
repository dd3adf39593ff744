// The default window procedure.
#include <algorithm>
#include <cstring>

#include "platform/window/display_backend.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window_internal.h"

using namespace platform::wm;

namespace {

// The menu key went down with no other key since.
bool g_menuKeyAlone = false;

// Shrinks a window rectangle to its client area in place: frame first, then scroll bars.
// Subtraction can cross the edges in a tiny window: with left 0, right 10, insets of 4 and a bar
// 16 wide, left is 4 and right is -10, so the clamp sets right to 4 and the width is 0, not
// negative.
void CalcClient(Window* w, RECT* r) {
  RECT ins = FrameInsetsOf(w);
  r->left += ins.left;
  r->top += ins.top;
  r->right -= ins.right;
  r->bottom -= ins.bottom;
  if (w->style & WS_VSCROLL) {
    if (w->exStyle & WS_EX_LEFTSCROLLBAR)
      r->left += GetSystemMetrics(SM_CXVSCROLL);
    else
      r->right -= GetSystemMetrics(SM_CXVSCROLL);
  }
  if (w->style & WS_HSCROLL) r->bottom -= GetSystemMetrics(SM_CYHSCROLL);
  if (r->right < r->left) r->right = r->left;
  if (r->bottom < r->top) r->bottom = r->top;
}

// Values from 1 to COLOR_MENUBAR + 1 are colour numbers, not handles: 6 means system colour 5. The
// offset of one keeps 0 free to mean no brush, which is passed on as null.
HBRUSH ClassBrush(Window* w) {
  HBRUSH b = w->cls->background;
  // A class may name a system colour as COLOR_x + 1.
  if ((UINT_PTR)b > 0 && (UINT_PTR)b <= COLOR_MENUBAR + 1) return GetSysColorBrush((int)(UINT_PTR)b - 1);
  return b;
}

LRESULT CursorFor(Window* w, int hit, UINT mouseMessage) {
  if (w->IsChild() && w->parent && w->parent != M().desktop) {
    if (SendMessage(w->parent->hwnd, WM_SETCURSOR, (WPARAM)w->hwnd, MAKELPARAM((WORD)(short)hit, mouseMessage)))
      return TRUE;
  }
  // Stays in force for hit codes without a case of their own, such as HTCAPTION, and for HTERROR
  // after its beep.
  LPCTSTR shape = IDC_ARROW;
  switch (hit) {
    case HTCLIENT:
      if (w->cls->cursor) {
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      // Without a class cursor the current shape is left alone, so a window can set its own over
      // its client area.
      return FALSE;
    case HTERROR:
      if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_RBUTTONDOWN || mouseMessage == WM_MBUTTONDOWN)
        MessageBeep(0);
      break;
    case HTLEFT: case HTRIGHT: shape = IDC_SIZEWE; break;
    case HTTOP: case HTBOTTOM: shape = IDC_SIZENS; break;
    case HTTOPLEFT: case HTBOTTOMRIGHT: shape = IDC_SIZENWSE; break;
    case HTTOPRIGHT: case HTBOTTOMLEFT: shape = IDC_SIZENESW; break;
  }
  SetCursor(LoadCursor(nullptr, shape));
  return TRUE;
}

// One handler per message or close family; DefWindowProc only dispatches.

LRESULT OnNcCalcSize(Window* w, WPARAM wParam, LPARAM lParam) {
  // The message carries its rectangle in two forms. In both, the window rectangle comes in and
  // CalcClient overwrites it with the client rectangle.
  RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
  if (r) CalcClient(w, r);
  return 0;
}

// wParam 1 paints the whole frame; any other region (screen coordinates) clips the painting to it.
LRESULT OnNcPaint(Window* w, WPARAM wParam) {
  if (!IsVisibleChain(w)) return 0;
  RECT ins = FrameInsetsOf(w);
  // With neither a frame nor scroll bars there is nothing to draw, so no DC is fetched.
  if (!ins.left && !ins.top && !ins.right && !ins.bottom && !(w->style & (WS_VSCROLL | WS_HSCROLL))) return 0;
  HDC dc = GetWindowDC(w->hwnd);
  if (!dc) return 0;
  if (wParam > 1) {
    RECT screen;
    GetWindowRect(w->hwnd, &screen);
    // The region is copied before it is shifted, so the caller's own stays in screen coordinates.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(clip, (HRGN)wParam, nullptr, RGN_COPY);
    // A window DC has its origin at the window's corner: for a window at (100, 50), screen point
    // (110, 60) becomes (10, 10).
    OffsetRgn(clip, -screen.left, -screen.top);
    ExtSelectClipRgn(dc, clip, RGN_AND);
    DeleteObject(clip);
  }
  RECT client = ClientInWindow(w);
  // Keeps the frame drawing from painting over the client area.
  ExcludeClipRect(dc, client.left, client.top, client.right, client.bottom);
  DrawNonClient(w, dc);
  ReleaseDC(w->hwnd, dc);
  return 0;
}

// A captioned, shown window's frame is drawn again at the next paint.
void MarkCaptionDirty(Window* w) {
  if ((w->style & WS_CAPTION) == WS_CAPTION && IsVisibleChain(w)) w->ncPaint = true;
}

// Draws nothing itself, but the pair is needed: BeginPaint validates the update region, and
// without that WM_PAINT would keep coming back.
LRESULT OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  return 0;
}

// Answers 1 only when it has filled the client area; 0 tells the sender that the background is
// still not erased.
LRESULT OnEraseBkgnd(Window* w, HDC dc) {
  HBRUSH b = ClassBrush(w);
  if (!b || !dc) return 0;
  RECT r{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  FillRect(dc, &r, b);
  return 1;
}

LRESULT OnSetText(Window* w, LPARAM lParam) {
  w->text = lParam ? reinterpret_cast<LPCTSTR>(lParam) : "";
  MarkCaptionDirty(w);
  // A shown top-level window's native title (task bars, window lists) follows its text.
  if (w->parent == M().desktop && (w->style & WS_VISIBLE)) {
    RECT screen;
    GetWindowRect(w->hwnd, &screen);
    platform::Backend().TopLevelChanged(w->hwnd, screen, true);
  }
  return TRUE;
}

LRESULT OnGetText(Window* w, WPARAM wParam, LPARAM lParam) {
  if (!wParam || !lParam) return 0;
  LPTSTR buf = reinterpret_cast<LPTSTR>(lParam);
  // wParam counts the terminator too: with room for 4, "Hello" is cut to "Hel" and 3 is returned.
  // The check for zero above keeps the subtraction from wrapping around.
  size_t n = std::min(w->text.size(), (size_t)wParam - 1);
  std::memcpy(buf, w->text.data(), n);
  buf[n] = 0;
  return (LRESULT)n;
}

LRESULT OnWindowPosChanged(Window* w, LPARAM lParam) {
  auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
  if (!wp) return 0;
  if (!(wp->flags & 0x1000))
    CallProc(w, WM_MOVE, 0, MAKELPARAM((WORD)(short)w->client.left, (WORD)(short)w->client.top));
  // The WM_MOVE handler may have destroyed the window, so the handle is checked again before
  // WM_SIZE is sent.
  if (!(wp->flags & 0x0800) && IsWindow(w->hwnd)) {
    WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
    CallProc(w, WM_SIZE, kind, MAKELPARAM(w->client.right - w->client.left, w->client.bottom - w->client.top));
  }
  return 0;
}

// A child that is not a top-level's direct content asks its parent first.
bool HasOwnerParent(Window* w) { return w->IsChild() && w->parent && w->parent != M().desktop; }

LRESULT OnMouseActivate(Window* w, WPARAM wParam, LPARAM lParam) {
  if (HasOwnerParent(w)) {
    // A nonzero answer from the parent is final; MA_ACTIVATE is used only when the parent gives
    // none or there is no parent to ask.
    LRESULT r = SendMessage(w->parent->hwnd, WM_MOUSEACTIVATE, wParam, lParam);
    if (r) return r;
  }
  return MA_ACTIVATE;
}

UINT MaximizeOrRestore(Window* w) { return (w->style & WS_MAXIMIZE) ? SC_RESTORE : SC_MAXIMIZE; }

// Turns a press on the frame into a WM_SYSCOMMAND sent to the window itself, so its own procedure
// can step in before the default action runs. Scroll bars are tried first, because a press they
// take must not start anything else.
LRESULT OnNcButtonDown(Window* w, UINT message, WPARAM hit, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (NcScrollButtonDown(w, (int)hit, screen)) return 0;
  // Must come before the plain caption test, which would match a double click too and start a
  // move.
  if (message == WM_NCLBUTTONDBLCLK && hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
    SendMessage(hwnd, WM_SYSCOMMAND, MaximizeOrRestore(w), lParam);
    return 0;
  }
  if (hit == HTCAPTION) {
    SendMessage(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
    return 0;
  }
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    // Packs the edge into the low four bits, counted from 1: HTLEFT gives 1, the next code 2.
    // SysCommandSizeMove adds HTLEFT - 1 to get the code back.
    SendMessage(hwnd, WM_SYSCOMMAND, SC_SIZE | (hit - HTLEFT + 1), lParam);
    return 0;
  }
  switch (hit) {
    case HTMENU: SendMessage(hwnd, WM_SYSCOMMAND, SC_MOUSEMENU, lParam); break;
    case HTCLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam); break;
    case HTMINBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam); break;
    case HTMAXBUTTON: SendMessage(hwnd, WM_SYSCOMMAND, MaximizeOrRestore(w), lParam); break;
  }
  return 0;
}

void SysCommandSizeMove(Window* w, WPARAM wParam, LPARAM lParam) {
  // The low bits tell the edge (the hit-test code, as the caption or frame press gave it).
  int hit = (wParam & 0xFFF0) == SC_MOVE ? HTCAPTION : (int)(wParam & 0x000F) + HTLEFT - 1;
  // From the mouse, lParam holds where the press was; from the keyboard it is 0.
  POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (!lParam) GetCursorPos(&at);
  StartSizeMove(w, hit, at);
}

void SysCommandMenu(Window* w, WPARAM wParam, LPARAM lParam) {
  // The menu of the top-level window, tracked by the menus area.
  Window* root = Root(w);
  // Alt+Space drops the system menu of a window without a menu bar too.
  bool system = (wParam & 0xFFF0) == SC_KEYMENU && lParam == ' ' && root && (root->style & WS_SYSMENU);
  // Does nothing unless a tracker is installed and the top-level window has a menu bar or the
  // Alt+Space case applies.
  if (MenuBar().track && root && (root->menu || system))
    MenuBar().track(root->hwnd, root->menu, (UINT)(wParam & 0xFFF0), lParam);
}

LRESULT OnSysCommand(Window* w, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  // The low four bits carry details such as the edge. Unmasked, SC_MOVE | HTCAPTION from a caption
  // press would match no case.
  switch (wParam & 0xFFF0) {
    case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
    case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
    case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
    case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
    case SC_MOVE:
    case SC_SIZE: SysCommandSizeMove(w, wParam, lParam); break;
    case SC_MOUSEMENU:
    case SC_KEYMENU: SysCommandMenu(w, wParam, lParam); break;
  }
  return 0;
}

LRESULT OnSysKeyDown(Window* w, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  // Bit 30 is set for auto-repeat, so holding Alt does not touch the flag. Alt down sets it, F4
  // down then clears it, and releasing Alt after Alt+F4 does not enter the menu bar.
  if (!(lParam & (1 << 30))) g_menuKeyAlone = wParam == VK_MENU;
  if (wParam == VK_F4 && (lParam & (1 << 29)) && !w->IsChild()) SendMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (wParam == VK_F10) {
    // Shift+F10 asks for the context menu from the keyboard; F10 alone enters the menu bar.
    if (GetKeyState(VK_SHIFT) < 0)
      SendMessage(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
    else
      SendMessage(Root(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
  }
  return 0;
}

LRESULT OnSysKeyUp(Window* w, WPARAM wParam) {
  // The menu key pressed and released alone enters the menu bar.
  if (wParam == VK_MENU && g_menuKeyAlone) SendMessage(Root(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
  // Cleared on each system key release, so one press of Alt can enter the menu bar only once.
  g_menuKeyAlone = false;
  return 0;
}

// WM_RBUTTONUP comes in client coordinates and WM_CONTEXTMENU wants screen ones. The casts through
// short keep negative positions, as on a monitor to the left: -5 travels as 0xFFFB and reads back
// as -5.
LRESULT OnRButtonUp(HWND hwnd, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(hwnd, &p);
  SendMessage(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, MAKELPARAM((WORD)(short)p.x, (WORD)(short)p.y));
  return 0;
}

LRESULT OnCancelMode(HWND hwnd) {
  CancelScrollTracking(hwnd);
  CancelSizeMove(hwnd);
  // Released only if this window holds it, so a capture owned by another window is kept.
  if (GetCapture() == hwnd) ReleaseCapture();
  return 0;
}

LRESULT OnCaptureChanged(HWND hwnd, LPARAM lParam) {
  // lParam names the new capture holder. A window that captures the mouse again itself keeps its
  // scroll or size drag going.
  if ((HWND)lParam != hwnd) {
    CancelScrollTracking(hwnd);
    CancelSizeMove(hwnd);
  }
  return 0;
}

LRESULT OnMouseWheel(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  // The wheel climbs from child to parent and stops here at a window with no parent to ask.
  if (!HasOwnerParent(w)) return 0;
  LRESULT result = 0;
  platform::ForwardWheel(w->hwnd, w->parent->hwnd, message, wParam, lParam, &result);
  return result;
}

// The text background and the returned brush use the same system colour, so text blends into the
// control's fill.
LRESULT OnControlColor(HDC dc, int background) {
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(background));
  return (LRESULT)GetSysColorBrush(background);
}

LRESULT OnSetRedraw(Window* w, WPARAM on) {
  GeometryChanged();  // the visible bit changes
  // Drawing is switched off by hiding the window from the painter, without messages.
  if (on) {
    // Only the bit is set and no repaint is asked for, so the caller must invalidate what changed
    // in the meantime.
    w->style |= WS_VISIBLE;
  } else {
    // Drops pending painting while the window still counts as visible; once the bit is cleared,
    // the visibility test would fail.
    if (IsVisibleChain(w)) RedrawWindow(w->hwnd, nullptr, nullptr, RDW_VALIDATE | RDW_ALLCHILDREN);
    w->style &= ~WS_VISIBLE;
  }
  return 0;
}

LRESULT OnPrint(HWND hwnd, WPARAM dc, LPARAM flags) {
  if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(hwnd)) return 0;
  // The background goes first, or it would cover what WM_PRINTCLIENT draws into the same DC.
  if (flags & PRF_ERASEBKGND) SendMessage(hwnd, WM_ERASEBKGND, dc, 0);
  if (flags & PRF_CLIENT) SendMessage(hwnd, WM_PRINTCLIENT, dc, flags);
  return 0;
}

// Hands back the previous icon without destroying it, so the caller can decide its fate. Any kind
// other than ICON_BIG lands in the small slot.
LRESULT OnSetIcon(Window* w, WPARAM which, LPARAM icon) {
  HICON& slot = which == ICON_BIG ? w->icon : w->iconSmall;
  HICON old = slot;
  slot = (HICON)icon;
  MarkCaptionDirty(w);
  return (LRESULT)old;
}

LRESULT OnGetIcon(Window* w, WPARAM which) {
  if (which == ICON_BIG) return (LRESULT)w->icon;
  // ICON_SMALL gets exactly the small slot, even when that is null; other kinds fall back to the
  // big icon when there is no small one.
  return (LRESULT)(w->iconSmall || which == ICON_SMALL ? w->iconSmall : w->icon);
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Holds the Window until return. Handlers below send messages or destroy the window, as WM_CLOSE
  // does, and go on using the raw pointer w.
  std::shared_ptr<Window> keep = GetShared(hwnd);
  Window* w = keep.get();
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_NCCALCSIZE: return OnNcCalcSize(w, wParam, lParam);
    case WM_NCHITTEST: return DefNcHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT: return OnNcPaint(w, wParam);
    case WM_NCACTIVATE: MarkCaptionDirty(w); return TRUE;
    case WM_PAINT: return OnPaint(hwnd);
    case WM_ERASEBKGND: return OnEraseBkgnd(w, (HDC)wParam);
    case WM_SETTEXT: return OnSetText(w, lParam);
    case WM_GETTEXT: return OnGetText(w, wParam, lParam);
    case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_WINDOWPOSCHANGED: return OnWindowPosChanged(w, lParam);
    case WM_ACTIVATE:
      // The high word is nonzero for a minimized window, which is activated without getting the
      // focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE: return OnMouseActivate(w, wParam, lParam);
    // The hit code is signed: HTERROR is -2 and arrives as 0xFFFE, which would miss its case
    // without the cast to short.
    case WM_SETCURSOR: return CursorFor(w, (short)LOWORD(lParam), HIWORD(lParam));
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return OnNcButtonDown(w, message, wParam, lParam);
    case WM_SYSCOMMAND: return OnSysCommand(w, wParam, lParam);
    case WM_SYSKEYDOWN: return OnSysKeyDown(w, wParam, lParam);
    case WM_SYSKEYUP: return OnSysKeyUp(w, wParam);
    case WM_SYSCHAR:
      // The character travels as lParam, which is how SysCommandMenu recognises the space of
      // Alt+Space.
      if (lParam & (1 << 29)) SendMessage(Root(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, (LPARAM)wParam);
      return 0;
    case WM_KEYUP:
      // An lParam of -1 marks a request from the keyboard, which has no mouse position.
      if (wParam == VK_APPS) SendMessage(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, (LPARAM)-1);
      return 0;
    case WM_RBUTTONUP: return OnRButtonUp(hwnd, lParam);
    // Non-client mouse messages already hold screen coordinates, so lParam is passed on
    // unconverted, unlike in OnRButtonUp.
    case WM_NCRBUTTONUP: SendMessage(hwnd, WM_CONTEXTMENU, (WPARAM)hwnd, lParam); return 0;
    case WM_CANCELMODE: return OnCancelMode(hwnd);
    case WM_CAPTURECHANGED: return OnCaptureChanged(hwnd, lParam);
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: return OnMouseWheel(w, message, wParam, lParam);
    case WM_CONTEXTMENU:
    // Climbs one parent at a time through the parents' own procedures; a window with no parent to
    // ask ends it with 0.
    case WM_HELP: return HasOwnerParent(w) ? SendMessage(w->parent->hwnd, message, wParam, lParam) : 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR: return OnControlColor((HDC)wParam, COLOR_3DFACE);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX: return OnControlColor((HDC)wParam, COLOR_WINDOW);
    case WM_SETREDRAW: return OnSetRedraw(w, wParam);
    case WM_PRINT: return OnPrint(hwnd, wParam, lParam);
    case WM_QUERYENDSESSION:
    // TRUE is consent: the session may end, or the minimized window may open.
    case WM_QUERYOPEN: return TRUE;
    case WM_QUERYDRAGICON: return (LRESULT)(w->icon ? w->icon : w->cls->icon);
    case WM_SETICON: return OnSetIcon(w, wParam, lParam);
    case WM_GETICON: return OnGetIcon(w, wParam);
  }
  return 0;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hwnd, message, wParam, lParam) : 0;
}
