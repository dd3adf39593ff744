// A parent window that records the notifications and colour requests of the controls under test, on the headless
// backend with the deterministic test font.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/controls/tests/snapshot_dir.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/controls/controls.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/gdi.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace ctltest {

struct Note {
  HWND from;
  int id;
  int code;
  bool operator==(const Note& o) const { return from == o.from && id == o.id && code == o.code; }
};

// Every list grows in the order the messages arrive. Entries are plain copies, so the HDC in a
// kept DRAWITEMSTRUCT is only a number once the handler has returned; read the ids, states and
// rectangles instead.
struct Recorder {
  std::vector<Note> notes;          // WM_COMMAND from controls, in order
  std::vector<UINT> colorRequests;  // WM_CTLCOLOR* messages
  std::vector<DRAWITEMSTRUCT> drawn;
  std::vector<MEASUREITEMSTRUCT> measured;
  UINT measureHeight = 0;  // answer to WM_MEASUREITEM when not 0
  int destroyOn = -1;      // a notification code on which the parent destroys the control that sent it
  struct Scroll {
    HWND from;
    UINT message;
    int code;
    int pos;
  };
  std::vector<Scroll> scrolls;  // WM_HSCROLL / WM_VSCROLL from scroll-bar controls
};

// ParentProc is a free callback with no pointer to the running test, so both meet in this one
// static object. SetUp replaces it with a fresh one, which keeps results from carrying over
// between tests.
inline Recorder& Rec() {
  static Recorder r;
  return r;
}

inline LRESULT CALLBACK ParentProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_COMMAND:
      // lParam carries the control's handle and is zero for menus and accelerators, which are
      // therefore left out.
      if (lParam) Rec().notes.push_back(Note{(HWND)lParam, LOWORD(wParam), HIWORD(wParam)});
      // The note is stored first, so it outlives the control. The control is destroyed inside its
      // own notification call and has to cope with being gone when that call returns. HIWORD lies
      // in 0 to 65535, so the default of -1 matches no code.
      if (lParam && HIWORD(wParam) == Rec().destroyOn) DestroyWindow((HWND)lParam);
      return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORSCROLLBAR:
      // Breaking out, rather than returning, lets DefWindowProc supply the brush for the control.
      Rec().colorRequests.push_back(msg);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
      // The position travels in 16 bits; the cast to short restores its sign, so 0xFFFF is
      // recorded as -1.
      Rec().scrolls.push_back(Recorder::Scroll{(HWND)lParam, msg, LOWORD(wParam), (short)HIWORD(wParam)});
      return 0;
    case WM_DRAWITEM:
      Rec().drawn.push_back(*(DRAWITEMSTRUCT*)lParam);
      return TRUE;
    case WM_MEASUREITEM: {
      auto* mis = (MEASUREITEMSTRUCT*)lParam;
      // The copy is taken before the height is overwritten, so it shows what the control proposed
      // and not the answer.
      Rec().measured.push_back(*mis);
      if (Rec().measureHeight) mis->itemHeight = Rec().measureHeight;
      return TRUE;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

class ControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    platform::ResetInputState();
    platform::UseTestFont(true);
    platform::ResetBeepCount();
    Rec() = Recorder{};
    WNDCLASS wc{};
    wc.lpfnWndProc = ParentProc;
    wc.lpszClassName = "VxaControlParent";
    wc.hbrBackground = (HBRUSH)(COLOR_BTNFACE + 1);
    wc.style = CS_DBLCLKS;
    RegisterClass(&wc);
    // WS_CLIPCHILDREN keeps the parent's background from being painted over the controls, whose
    // pixels CountColor reads.
    parent = CreateWindowEx(0, "VxaControlParent", "parent", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 50, 50, 600,
                            400, nullptr, nullptr, nullptr, nullptr);
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    std::vector<HWND> tops;
    EnumWindows([](HWND h, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(h); return TRUE; },
                (LPARAM)&tops);
    // The handles are collected before anything is destroyed, because destroying changes the list
    // being enumerated. Destroying one window can take others with it, hence the IsWindow check.
    for (HWND h : tops)
      if (IsWindow(h)) DestroyWindow(h);
    platform::UseTestFont(false);
  }
  // The rectangle holds edges in the parent's client area, so {10, 10, 210, 34} makes a control of
  // 200 by 24. The id comes back in the low word of WM_COMMAND's wParam.
  HWND Make(LPCTSTR cls, LPCTSTR text, DWORD style, RECT r, int id = 100, DWORD exStyle = 0) {
    HWND h = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, parent, (HMENU)(INT_PTR)id, nullptr, nullptr);
    platform::headless::PumpUntilIdle();
    return h;
  }
  static std::string Text(HWND h) {
    int n = GetWindowTextLength(h);
    std::string s((size_t)n + 1, '\0');
    // GetWindowText needs room for a terminator, and the second resize drops it again: for "abc"
    // the buffer is 4 bytes and the result 3.
    s.resize((size_t)GetWindowText(h, s.data(), n + 1));
    return s;
  }
  // The notification codes one control sent, in order.
  static std::vector<int> Codes(HWND from) {
    std::vector<int> out;
    for (const Note& n : Rec().notes)
      if (n.from == from) out.push_back(n.code);
    return out;
  }
  static void Pump() { platform::headless::PumpUntilIdle(); }
  static std::string ControlSnapshotPathFor(const std::string& file) { return ControlSnapshotPath(file); }
  // Writes a snapshot for people under build/snapshots/controls/ and answers its path.
  static std::string Snapshot(HWND h, const std::string& name) {
    std::string path = ControlSnapshotPath(name + ".png");
    EXPECT_TRUE(platform::headless::SnapshotWindow(h, path)) << path;
    return path;
  }
  // Pixels of a colour inside a client rectangle.
  static int CountColor(HWND h, RECT r, COLORREF c) {
    // Right and bottom are excluded, as usual for a RECT, so an empty rectangle counts 0.
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (platform::headless::GetWindowPixel(h, POINT{x, y}) == c) ++n;
    return n;
  }
  HWND parent = nullptr;
};

}  // namespace ctltest
