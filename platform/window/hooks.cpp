// Hook chains of the current thread: the newest hook runs first and passes on with CallNextHookEx.
#include "platform/window/hooks.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

#include "platform/base/errors.h"
#include "platform/sync/thread.h"

namespace {

// Keeps the hooks of all types in one list per thread and runs those of a requested type, newest
// first. The Run functions wrap their arguments in the record a hook expects and call the first
// match; older hooks run only if that procedure calls CallNextHookEx, which finds its place by
// handle and goes on from there. For filter, keyboard, mouse and creation hooks, a nonzero result
// reports the event as taken or refused.
struct Hook {
  HHOOK handle;
  int type;
  HOOKPROC proc;
};

// Hooks of this thread, newest first.
thread_local std::vector<Hook> t_hooks;
// Shared by the threads, hence atomic, so two threads get different handles: 0x1000, then 0x1004.
// Starting above 0 keeps them apart from the null that reports failure.
std::atomic<uintptr_t> g_nextHook{0x1000};

bool KnownType(int type) {
  switch (type) {
    case WH_MSGFILTER:
    case WH_KEYBOARD:
    case WH_GETMESSAGE:
    case WH_CALLWNDPROC:
    case WH_MOUSE:
    case WH_CBT:
    case WH_CALLWNDPROCRET:
    case WH_FOREGROUNDIDLE:
      return true;
  }
  return false;
}

// Calls the first hook of the type at or after position `from`.
LRESULT CallFrom(int type, size_t from, int code, WPARAM wParam, LPARAM lParam) {
  for (size_t i = from; i < t_hooks.size(); ++i)
    if (t_hooks[i].type == type) return t_hooks[i].proc(code, wParam, lParam);
  return 0;
}

bool Any(int type) {
  return std::any_of(t_hooks.begin(), t_hooks.end(), [&](const Hook& h) { return h.type == type; });
}

}  // namespace

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  // A threadId of 0 is accepted, but the hook still covers only the calling thread, since the list
  // is thread-local.
  if (!proc || !KnownType(idHook) || (threadId && threadId != GetCurrentThreadId())) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  HHOOK h = (HHOOK)g_nextHook.fetch_add(4);
  t_hooks.insert(t_hooks.begin(), Hook{h, idHook, proc});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == t_hooks.end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  t_hooks.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto it = std::find_if(t_hooks.begin(), t_hooks.end(), [&](const Hook& h) { return h.handle == hook; });
  // A hook that removed itself before passing on is no longer found, and the chain ends with 0.
  if (it == t_hooks.end()) return 0;
  // With mouse A, keyboard B and mouse C in the list, A passing on starts at position 1, skips B
  // and runs C.
  return CallFrom(it->type, (size_t)(it - t_hooks.begin()) + 1, code, wParam, lParam);
}

BOOL CallMsgFilter(LPMSG msg, int code) {
  if (!msg || !Any(WH_MSGFILTER)) return FALSE;
  return CallFrom(WH_MSGFILTER, 0, code, 0, (LPARAM)msg) != 0;
}

namespace platform {

void RunGetMessageHooks(MSG* msg, bool removed) {
  if (Any(WH_GETMESSAGE)) CallFrom(WH_GETMESSAGE, 0, HC_ACTION, removed ? PM_REMOVE : PM_NOREMOVE, (LPARAM)msg);
}

void RunCallWndProcHooks(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!Any(WH_CALLWNDPROC)) return;
  CWPSTRUCT cwp{lParam, wParam, message, hwnd};
  CallFrom(WH_CALLWNDPROC, 0, HC_ACTION, 0, (LPARAM)&cwp);
}

bool RunKeyboardHooks(WPARAM virtualKey, LPARAM keyData, bool removed) {
  if (!Any(WH_KEYBOARD)) return false;
  return CallFrom(WH_KEYBOARD, 0, removed ? HC_ACTION : HC_NOREMOVE, virtualKey, keyData) != 0;
}

bool RunMouseHooks(UINT message, const MOUSEHOOKSTRUCT& info, bool removed) {
  if (!Any(WH_MOUSE)) return false;
  // The hook receives a writable pointer, so it gets a copy and the caller's record stays
  // unchanged.
  MOUSEHOOKSTRUCT copy = info;
  return CallFrom(WH_MOUSE, 0, removed ? HC_ACTION : HC_NOREMOVE, message, (LPARAM)&copy) != 0;
}

bool RunCbtCreateHooks(HWND hwnd, CREATESTRUCT* cs) {
  if (!Any(WH_CBT)) return false;
  // The CREATESTRUCT is passed by pointer, so a hook's changes to it reach the caller.
  CBT_CREATEWND info{cs, HWND_TOP};
  return CallFrom(WH_CBT, 0, HCBT_CREATEWND, (WPARAM)hwnd, (LPARAM)&info) != 0;
}

}  // namespace platform
