// A recording window class shared by the window-manager tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace wmtest {

struct Logged {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// The function-local static in an inline function gives the whole test program one log. Messages
// from creating windows land here too, so a test clears it just before the step it checks.
inline std::vector<Logged>& Log() {
  static std::vector<Logged> log;
  return log;
}

// Per-test overrides: answer a message instead of DefWindowProc.
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)>& Handler() {
  static std::function<bool(HWND, UINT, WPARAM, LPARAM, LRESULT*)> h;
  return h;
}

// Records each message before anyone answers it, so messages sent from inside a handler stand
// after the one that caused them.
inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Logged{hwnd, message, wParam, lParam});
  LRESULT r = 0;
  // The first test matters: calling an empty std::function throws. A handler that returns false
  // leaves the message to DefWindowProc, and whatever it put in r is dropped.
  if (Handler() && Handler()(hwnd, message, wParam, lParam, &r)) return r;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The result of RegisterClass is ignored, so a name that is already registered simply keeps its
// earlier class.
inline void RegisterTestClass(LPCTSTR name = "VxaTest", UINT style = CS_DBLCLKS) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = name;
  // A system colour goes in as its index plus one, so that index 0 is not mistaken for having no
  // brush.
  wc.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClass(&wc);
}

// The messages of the log (optionally only those sent to one window), without the noise of a filter list.
inline std::vector<UINT> Messages(HWND only = nullptr, std::vector<UINT> ignore = {}) {
  std::vector<UINT> out;
  for (const Logged& l : Log()) {
    if (only && l.hwnd != only) continue;
    bool skip = false;
    for (UINT i : ignore) skip |= i == l.message;
    if (!skip) out.push_back(l.message);
  }
  return out;
}

inline int Count(HWND hwnd, UINT message) {
  int n = 0;
  for (const Logged& l : Log())
    if (l.hwnd == hwnd && l.message == message) ++n;
  return n;
}

class WindowTest : public ::testing::Test {
protected:
  // A derived fixture calls this first and installs its own handler afterwards, because the
  // handler is reset here.
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::ResetInputState();
    Log().clear();
    Handler() = nullptr;
    RegisterTestClass();
  }
  // The handler goes first: it may refer to locals of the finished test, and destroying windows
  // still sends messages.
  void TearDown() override {
    Handler() = nullptr;
    std::vector<HWND> tops;
    // Handles are collected first and destroyed afterwards, so the enumeration never walks a list
    // that is changing. A window that went with its owner is then a stale handle, for which
    // DestroyWindow just returns FALSE.
    EnumWindows([](HWND h, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(h); return TRUE; },
                (LPARAM)&tops);
    for (HWND h : tops) DestroyWindow(h);
  }
  // The rectangle holds screen edges, while CreateWindowEx wants a size: the default gives a
  // window 400 wide and 300 high.
  HWND Top(DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT r = RECT{100, 100, 500, 400}) {
    return CreateWindowEx(0, "VxaTest", "top", style, r.left, r.top, r.right - r.left, r.bottom - r.top, nullptr,
                          nullptr, nullptr, nullptr);
  }
  HWND Child(HWND parent, int id, RECT r, DWORD style = WS_CHILD | WS_VISIBLE, LPCTSTR cls = "VxaTest") {
    return CreateWindowEx(0, cls, "child", style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                          (HMENU)(INT_PTR)id, nullptr, nullptr);
  }
};

}  // namespace wmtest
