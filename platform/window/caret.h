// The caret: one per user-interface thread, drawn by inverting its rectangle in the owner's client area.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT point);
UINT GetCaretBlinkTime();
BOOL SetCaretBlinkTime(UINT ms);

namespace platform {
// Painting takes the caret off the screen and puts it back afterwards.
void HideCaretForPaint(HWND hwnd);
void ShowCaretAfterPaint(HWND hwnd);
// Whether the caret is shown now, and its owner and rectangle (client coordinates), for tests.
bool CaretVisible();
HWND CaretOwner();
RECT CaretRect();
// Scrolling a window's contents carries a caret inside the scrolled rectangle (client coordinates) along.
void ScrollCaret(HWND hwnd, const RECT& scrolled, int dx, int dy);
// Forgets the caret of a window that is going away (no drawing).
void ForgetCaret(HWND hwnd);
}  // namespace platform
