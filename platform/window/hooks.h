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

// WH_CBT codes and the record of HCBT_CREATEWND.
#define HCBT_MOVESIZE 0
#define HCBT_MINMAX 1
#define HCBT_QS 2
#define HCBT_CREATEWND 3
#define HCBT_DESTROYWND 4
#define HCBT_ACTIVATE 5
#define HCBT_CLICKSKIPPED 6
#define HCBT_KEYSKIPPED 7
#define HCBT_SYSCOMMAND 8
#define HCBT_SETFOCUS 9
struct CREATESTRUCT;
struct CBT_CREATEWND {
  CREATESTRUCT* lpcs;
  HWND hwndInsertAfter;
};
typedef CBT_CREATEWND* LPCBT_CREATEWND;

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
// WH_CBT for a window being created, before its first message; true when a hook refuses the window.
bool RunCbtCreateHooks(HWND hwnd, CREATESTRUCT* cs);
}  // namespace platform
