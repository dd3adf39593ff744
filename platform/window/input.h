// Input state of the user-interface thread: focus, activation, capture, keyboard state, mouse cursor, double-click
// time, mouse tracking and beeps; and the entry points through which a display (or a test) feeds input in.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/window/messages.h"
#include "platform/window/window_constants.h"

HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();

HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();

SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetKeyboardState(BYTE* keyState);
BOOL SetKeyboardState(BYTE* keyState);
SHORT VkKeyScan(TCHAR ch);
UINT MapVirtualKey(UINT code, UINT mapType);
#define MAPVK_VK_TO_VSC 0
#define MAPVK_VSC_TO_VK 1
#define MAPVK_VK_TO_CHAR 2

HCURSOR LoadCursor(HINSTANCE instance, LPCTSTR name);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(LPPOINT point);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
BOOL DestroyCursor(HCURSOR cursor);

UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);
BOOL MessageBeep(UINT type);

struct TRACKMOUSEEVENT {
  DWORD cbSize;
  DWORD dwFlags;
  HWND hwndTrack;
  DWORD dwHoverTime;
};
typedef TRACKMOUSEEVENT* LPTRACKMOUSEEVENT;
#define TME_HOVER 0x00000001
#define TME_LEAVE 0x00000002
#define TME_NONCLIENT 0x00000010
#define TME_QUERY 0x40000000
#define TME_CANCEL 0x80000000
#define HOVER_DEFAULT 0xFFFFFFFF
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);

namespace platform {

// Input in screen coordinates, routed as real input is: capture, hit testing (WM_NCHITTEST), activation
// (WM_MOUSEACTIVATE), cursor (WM_SETCURSOR), double clicks (CS_DBLCLKS), focus and key state. Messages are posted
// to the queue of the receiving window's thread. Buttons: 0 left, 1 right, 2 middle.
void SubmitMouseMove(POINT screen);
void SubmitMouseButton(int button, bool down, POINT screen);
void SubmitMouseWheel(int delta, POINT screen, bool horizontal = false);
void SubmitKey(UINT virtualKey, bool down);
// A typed character (UTF-8 text, each byte one WM_CHAR) to the focus window.
void SubmitText(LPCTSTR utf8);

// Passes a wheel message (WM_MOUSEWHEEL, WM_MOUSEHWHEEL) from one window on to another, as the default procedure
// passes it to the parent and a splitter to its active pane. A window that is passing the message on itself is
// never handed it back: two windows would bounce one notch between them without end. Then nothing is sent and the
// answer is FALSE; otherwise TRUE with the receiver's result in *result (when given).
BOOL ForwardWheel(HWND from, HWND to, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result = nullptr);

// The standard cursor a handle stands for (the IDC_ number), 0 for another cursor.
UINT StandardCursorId(HCURSOR cursor);

// MessageBeep calls so far (tests count them) and the kind of the last one.
int BeepCount();
UINT LastBeepType();
void ResetBeepCount();

// Clears focus, activation, capture, key state and the double-click memory (a clean start for a test).
void ResetInputState();

}  // namespace platform

namespace platform::wm {
// The character a key gives with the current shift, control and caps-lock state (0 when none).
int KeyToChar(UINT virtualKey);
}  // namespace platform::wm
