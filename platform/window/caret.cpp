// The caret of the user-interface thread. It is drawn by inverting its rectangle and stays on while shown
// (no blinking, so that snapshots are reproducible).
#include "platform/window/caret.h"

#include "platform/gdi/gdi.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

// Keeps the one caret as a global record and puts it on screen by inverting its rectangle;
// inverting the same rectangle again restores the pixels. So drawn must match the screen, and
// position or size may change only while the caret is off it. A created caret starts hidden:
// ShowCaret must bring hideCount to 0, and pausedForPaint, a separate hold around painting, must
// be clear before it is drawn.
struct Caret {
  HWND owner = nullptr;
  HBITMAP bitmap = nullptr;
  int width = 0;
  int height = 0;
  POINT pos{};
  int hideCount = 1;
  bool drawn = false;
  bool pausedForPaint = false;
  UINT blinkTime = 530;
} g_caret;

void Invert() {
  if (!IsWindow(g_caret.owner)) return;
  HDC dc = GetDC(g_caret.owner);
  if (!dc) return;
  PatBlt(dc, g_caret.pos.x, g_caret.pos.y, g_caret.width, g_caret.height, DSTINVERT);
  ReleaseDC(g_caret.owner, dc);
}

void Draw() {
  if (g_caret.drawn || !IsWindowVisible(g_caret.owner)) return;
  Invert();
  g_caret.drawn = true;
}

void Undraw() {
  if (!g_caret.drawn) return;
  Invert();
  g_caret.drawn = false;
}

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!IsWindow(hwnd)) return FALSE;
  DestroyCaret();
  g_caret.owner = hwnd;
  g_caret.bitmap = bitmap;
  g_caret.width = width > 0 ? width : GetSystemMetrics(SM_CXBORDER);
  g_caret.height = height > 0 ? height : GetSystemMetrics(SM_CYBORDER);
  g_caret.pos = POINT{0, 0};
  g_caret.hideCount = 1;
  g_caret.drawn = false;
  g_caret.pausedForPaint = false;
  return TRUE;
}

BOOL DestroyCaret() {
  if (!g_caret.owner) return FALSE;
  Undraw();
  g_caret.owner = nullptr;
  g_caret.hideCount = 1;
  g_caret.pausedForPaint = false;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
  // The count stops at 0, so extra shows are not saved up against later hides.
  if (g_caret.hideCount > 0 && --g_caret.hideCount == 0 && !g_caret.pausedForPaint) Draw();
  return TRUE;
}

// Hides add up: after two calls hideCount is 2, the first ShowCaret leaves 1 and draws nothing,
// the second reaches 0 and draws.
BOOL HideCaret(HWND hwnd) {
  if (!g_caret.owner || (hwnd && hwnd != g_caret.owner)) return FALSE;
  ++g_caret.hideCount;
  Undraw();
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!g_caret.owner) return FALSE;
  bool was = g_caret.drawn;
  // Has to run before pos changes, or the second inversion would hit the new place and leave the
  // old mark behind.
  Undraw();
  g_caret.pos = POINT{x, y};
  if (was) Draw();
  return TRUE;
}

BOOL GetCaretPos(LPPOINT point) {
  if (!point) return FALSE;
  *point = g_caret.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return g_caret.blinkTime; }
BOOL SetCaretBlinkTime(UINT ms) {
  g_caret.blinkTime = ms;
  return TRUE;
}

namespace platform {

// Leaves hideCount alone, so a hide or show made during painting still counts when
// ShowCaretAfterPaint decides whether to draw.
void HideCaretForPaint(HWND hwnd) {
  if (g_caret.owner != hwnd || g_caret.pausedForPaint) return;
  Undraw();
  g_caret.pausedForPaint = true;
}

void ShowCaretAfterPaint(HWND hwnd) {
  if (g_caret.owner != hwnd || !g_caret.pausedForPaint) return;
  g_caret.pausedForPaint = false;
  if (g_caret.hideCount == 0) Draw();
}

bool CaretVisible() { return g_caret.owner && g_caret.drawn; }
HWND CaretOwner() { return g_caret.owner; }
RECT CaretRect() {
  return RECT{g_caret.pos.x, g_caret.pos.y, g_caret.pos.x + g_caret.width, g_caret.pos.y + g_caret.height};
}

void ScrollCaret(HWND hwnd, const RECT& scrolled, int dx, int dy) {
  if (g_caret.owner != hwnd) return;
  // Only the record moves, with no inversion. From (10, 20), a scroll by dy = -5 gives (10, 15).
  if (PtInRect(&scrolled, g_caret.pos)) {
    g_caret.pos.x += dx;
    g_caret.pos.y += dy;
  }
}

void ForgetCaret(HWND hwnd) {
  if (g_caret.owner != hwnd) return;
  g_caret.owner = nullptr;
  g_caret.drawn = false;
  g_caret.hideCount = 1;
  g_caret.pausedForPaint = false;
}

}  // namespace platform
