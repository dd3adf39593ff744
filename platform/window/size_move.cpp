// Moving a window by its caption and sizing it by its frame with the mouse (the default procedure's SC_MOVE and
// SC_SIZE), tracked without a modal loop: the captured mouse messages go to the tracking until the button is up.
#include <algorithm>

#include "platform/window/input.h"
#include "platform/window/window_internal.h"

namespace platform::wm {

namespace {

struct SizeMove {
  HWND hwnd = nullptr;
  int hit = 0;  // HTCAPTION for a move, HTLEFT .. HTBOTTOMRIGHT for sizing
  POINT start{};
  RECT startRect{};  // in the parent's client coordinates
  POINT minTrack{};
  POINT maxTrack{};
  bool active = false;
} g_sm;

bool Has(int hit, std::initializer_list<int> sides) { return std::find(sides.begin(), sides.end(), hit) != sides.end(); }

RECT Tracked(POINT pt) {
  RECT r = g_sm.startRect;
  int dx = pt.x - g_sm.start.x, dy = pt.y - g_sm.start.y;
  if (g_sm.hit == HTCAPTION) {
    OffsetRect(&r, dx, dy);
    return r;
  }
  if (Has(g_sm.hit, {HTLEFT, HTTOPLEFT, HTBOTTOMLEFT})) r.left = std::min<LONG>(r.left + dx, r.right - g_sm.minTrack.x);
  if (Has(g_sm.hit, {HTRIGHT, HTTOPRIGHT, HTBOTTOMRIGHT})) r.right = std::max<LONG>(r.right + dx, r.left + g_sm.minTrack.x);
  if (Has(g_sm.hit, {HTTOP, HTTOPLEFT, HTTOPRIGHT})) r.top = std::min<LONG>(r.top + dy, r.bottom - g_sm.minTrack.y);
  if (Has(g_sm.hit, {HTBOTTOM, HTBOTTOMLEFT, HTBOTTOMRIGHT})) r.bottom = std::max<LONG>(r.bottom + dy, r.top + g_sm.minTrack.y);
  if (r.right - r.left > g_sm.maxTrack.x) {
    if (Has(g_sm.hit, {HTLEFT, HTTOPLEFT, HTBOTTOMLEFT})) r.left = r.right - g_sm.maxTrack.x;
    else r.right = r.left + g_sm.maxTrack.x;
  }
  if (r.bottom - r.top > g_sm.maxTrack.y) {
    if (Has(g_sm.hit, {HTTOP, HTTOPLEFT, HTTOPRIGHT})) r.top = r.bottom - g_sm.maxTrack.y;
    else r.bottom = r.top + g_sm.maxTrack.y;
  }
  return r;
}

void Place(HWND hwnd, RECT r) {
  // The window may adjust the rectangle it is being dragged to.
  UINT side = g_sm.hit == HTCAPTION ? 0 : (UINT)(g_sm.hit - HTLEFT + 1);
  SendMessage(hwnd, g_sm.hit == HTCAPTION ? WM_MOVING : WM_SIZING, side, (LPARAM)&r);
  SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

void End(bool restore) {
  if (!g_sm.active) return;
  HWND hwnd = g_sm.hwnd;
  g_sm.active = false;
  if (restore && IsWindow(hwnd))
    SetWindowPos(hwnd, nullptr, g_sm.startRect.left, g_sm.startRect.top, g_sm.startRect.right - g_sm.startRect.left,
                 g_sm.startRect.bottom - g_sm.startRect.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (GetCapture() == hwnd) ReleaseCapture();
  if (IsWindow(hwnd)) SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

void StartSizeMove(Window* w, int hit, POINT screen) {
  if (g_sm.active) return;
  if (hit == HTCAPTION ? (w->style & WS_MAXIMIZE) != 0 : !(w->style & WS_THICKFRAME)) return;
  HWND hwnd = w->hwnd;
  MINMAXINFO mmi{};
  mmi.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
  mmi.ptMaxTrackSize = {GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
  SendMessage(hwnd, WM_GETMINMAXINFO, 0, (LPARAM)&mmi);
  if (!IsWindow(hwnd)) return;
  g_sm = SizeMove{hwnd, hit, screen, w->rect, mmi.ptMinTrackSize, mmi.ptMaxTrackSize, true};
  SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  if (g_sm.active) SetCapture(hwnd);
}

void CancelSizeMove(HWND hwnd) {
  if (g_sm.active && g_sm.hwnd == hwnd) End(false);
}

// The messages of a move or size in progress.
bool SizeMoveMessage(const MSG* msg) {
  if (!g_sm.active) return false;
  if (!IsWindow(g_sm.hwnd)) {
    g_sm.active = false;
    return false;
  }
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
    End(true);  // Escape puts the window back
    return true;
  }
  if (msg->hwnd != g_sm.hwnd) return false;
  switch (msg->message) {
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
      Place(g_sm.hwnd, Tracked(msg->pt));
      return true;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP:
      End(false);
      return true;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      return true;
  }
  return false;
}

}  // namespace platform::wm
