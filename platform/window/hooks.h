// Hooks of the current thread: message filters, keyboard, mouse, retrieved and sent messages.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/window/messages.h"
#include "platform/window/window_constants.h"

struct MOUSEHOOKSTRUCT {
  POINT pt;
  HWND hwnd;
  UINT wHitTestCode;
  ULONG_PTR dwExtraInfo;
};
typedef MOUSEHOOKSTRUCT* LPMOUSEHOOKSTRUCT;

struct CWPSTRUCT {
  LPARAM lParam;
  WPARAM wParam;
  UINT message;
  HWND hwnd;
};
typedef CWPSTRUCT* LPCWPSTRUCT;

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Runs the WH_MSGFILTER hooks for a message of a modal loop; TRUE when a hook took the message.
BOOL CallMsgFilter(LPMSG msg, int code);

namespace platform {
// Called by the window manager: WH_GETMESSAGE when a message is retrieved, WH_CALLWNDPROC before a sent
// message reaches its window procedure; keyboard and mouse hooks answer whether to drop the message.
void RunGetMessageHooks(MSG* msg, bool removed);
void RunCallWndProcHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
bool RunKeyboardHooks(WPARAM virtualKey, LPARAM keyData, bool removed);
bool RunMouseHooks(UINT message, const MOUSEHOOKSTRUCT& info, bool removed);
}  // namespace platform
