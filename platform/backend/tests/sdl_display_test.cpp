// The SDL backend on a real X server (scripts/test runs these under xvfb-run): windows seen in screenshots, input
// typed and clicked with xdotool, the clipboard shared with xclip, and the loop's wait.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/sdl_backend.h"
#include "platform/backend/tests/x_display.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"
#include "platform/controls/standard/combo_box.h"
#include "platform/controls/common/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/dialogs/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/menus/menu.h"
#include "platform/sync/thread.h"
#include "platform/time/tick_count.h"
#include "platform/window/hooks.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/paint.h"
#include "platform/window/scroll_bar.h"
#include "platform/window/window.h"
// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

// Xlib's hook on reading an event from the connection, declared here: its header (Xlibint.h) brings a BOOL
// that clashes with the layer's.
struct _xEvent;
extern "C" Bool (*XESetWireToEvent(Display*, int, Bool (*)(Display*, XEvent*, _xEvent*)))(Display*, XEvent*,
                                                                                          _xEvent*);

namespace {

struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
std::vector<Seen> g_seen;
COLORREF g_fill = RGB(200, 30, 40);
int g_paints = 0;
std::function<void(HWND)> g_onIdle;
std::function<void(HWND, int code, int pos)> g_onScroll;
// A worker's message (lParam: its tick count when posted), and what its handler closes: the open menu or dialog,
// by the first message posted a few milliseconds after its loop first ran out of messages (g_idleSince, 0 before),
// so that it closes right after the loop waited for that message.
const UINT kPing = WM_APP + 7;
DWORD g_idleSince = 0;
HWND g_dialog = nullptr;
bool g_menuOpen = false;
int g_menuLoopsEnded = 0;

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      ++g_paints;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH b = CreateSolidBrush(g_fill);
      FillRect(dc, &r, b);
      DeleteObject(b);
      // A second colour on the right half, so a screenshot shows where the surface's pixels went.
      r.left = r.right / 2;
      b = CreateSolidBrush(RGB(20, 90, 220));
      FillRect(dc, &r, b);
      DeleteObject(b);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_KEYDOWN: case WM_KEYUP: case WM_SYSKEYDOWN: case WM_SYSKEYUP: case WM_CHAR: case WM_SYSCHAR:
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_RBUTTONDOWN: case WM_MOUSEWHEEL:
      g_seen.push_back(Seen{msg, wp, lp});
      break;
    case WM_KILLFOCUS:
      g_seen.push_back(Seen{msg, wp, lp});
      break;
    case WM_VSCROLL:
      g_seen.push_back(Seen{msg, wp, lp});
      if (g_onScroll) g_onScroll(hwnd, LOWORD(wp), (short)HIWORD(wp));
      return 0;
    case kPing:
      if (g_idleSince && (LONG)((DWORD)lp - g_idleSince) >= 3) {
        if (g_dialog) EndDialog(g_dialog, IDOK);
        if (g_menuOpen) EndMenu();
      }
      return 0;
    case WM_EXITMENULOOP:
      ++g_menuLoopsEnded;
      break;
    case WM_ENTERIDLE:
      if (!g_idleSince) g_idleSince = GetTickCount() | 1;
      if (wp == MSGF_MENU && g_onIdle) {
        auto f = std::move(g_onIdle);
        g_onIdle = nullptr;
        f(hwnd);
      }
      return 0;
  }
  return DefWindowProc(hwnd, msg, wp, lp);
}

class SdlDisplayTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display: scripts/test runs the display tests under xvfb-run";
    std::string error;
    auto b = platform::SdlBackend::Open(&error);
    ASSERT_TRUE(b) << error;
    sdl = b.get();
    platform::SetBackend(std::move(b));
    platform::ResetInputState();
    g_seen.clear();
    g_paints = 0;
    g_fill = RGB(200, 30, 40);
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "VxaDisplayTest";
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClass(&wc);
  }
  void TearDown() override {
    g_onScroll = nullptr;
    if (keyboardChanged) xtest::Run("setxkbmap us");
    if (IsWindow(top)) DestroyWindow(top);
    if (sdl) platform::UseHeadlessBackend();
  }

  HWND Open(RECT r, DWORD style = WS_OVERLAPPEDWINDOW) {
    HWND w = CreateWindowEx(0, "VxaDisplayTest", "Display test", style, r.left, r.top, r.right - r.left,
                            r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    UpdateWindow(w);
    return w;
  }

  // Pumps the loop until the screenshot satisfies the condition (or 10 s passed); the last screenshot stays in shot.
  bool PumpUntilScreen(const std::function<bool(const xtest::Screenshot&)>& ok) {
    return platform::headless::PumpUntil([&] { return xtest::TakeScreenshot(&shot) && ok(shot); }, 10000);
  }

  // True when the screen shows the layer's surface of a top-level window at its place, pixel for pixel.
  static bool ShowsSurface(const xtest::Screenshot& s, HWND top, RECT* firstDiff = nullptr) {
    cairo_surface_t* surface = platform::Backend().ExistingSurface(top);
    if (!surface) return false;
    RECT r;
    GetWindowRect(top, &r);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < r.bottom - r.top; ++y)
      for (int x = 0; x < r.right - r.left; ++x) {
        uint32_t p = ((const uint32_t*)(data + (size_t)y * stride))[x] & 0xFFFFFF;
        if (s.At(r.left + x, r.top + y) != RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)) {
          if (firstDiff) *firstDiff = RECT{x, y, x + 1, y + 1};
          return false;
        }
      }
    return true;
  }

  // SDL's connection to the X server, read through a top-level window's native window; null when not X11.
  Display* XDisplayOf(HWND w) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo((SDL_Window*)sdl->NativeWindow(w), &info) || info.subsystem != SDL_SYSWM_X11)
      return nullptr;
    return info.info.x11.display;
  }

  platform::SdlBackend* sdl = nullptr;
  HWND top = nullptr;
  bool keyboardChanged = false;
  xtest::Screenshot shot;
};

TEST_F(SdlDisplayTest, WindowShowsItsSurfaceAtItsPlaceAndExposuresNeedNoPaint) {
  ASSERT_TRUE(xtest::TakeScreenshot(&shot));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), shot.width);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), shot.height);
  top = Open(RECT{120, 90, 520, 390});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  POINT inside{150, 150};
  ClientToScreen(top, &inside);
  EXPECT_EQ(shot.At(inside.x, inside.y), g_fill);
  shot.WritePng(xtest::SnapshotDir() + "/window.png");

  // Another program's window over it, then gone: the window is shown again from its surface, with no WM_PAINT.
  int paints = g_paints;
  {
    xtest::Child cover;
    ASSERT_TRUE(xtest::Start({"/usr/bin/xeyes", "-geometry", "200x150+200+150"}, {}, &cover));
    ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return !ShowsSurface(s, top); }));
  }
  EXPECT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  EXPECT_EQ(g_paints, paints);

  // Moved by the layer: the native window follows.
  SetWindowPos(top, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
}

TEST_F(SdlDisplayTest, AWindowSizedByAnotherProgramIsPaintedWhereItGrewWithoutAnyInput) {
  top = Open(RECT{120, 90, 520, 390});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  // The pointer rests where the window does not reach, so that no crossing or motion comes with the new size.
  ASSERT_EQ(0, xtest::Run("xdotool mousemove " + std::to_string(GetSystemMetrics(SM_CXSCREEN) - 1) + " " +
                          std::to_string(GetSystemMetrics(SM_CYSCREEN) - 1)));
  platform::headless::PumpFor(300);
  // As a window manager or another program sizes it; from now on the loop only waits.
  ASSERT_EQ(0, xtest::Run("xdotool search --onlyvisible --name '^Display test$' windowsize %@ 600 450"));
  // Screen points of the area the new size uncovers: below the old bottom in the red half, right of the old right
  // edge in the blue half.
  const POINT red{120 + 150, 90 + 400}, blue{120 + 550, 90 + 200};
  const UINT kDone = WM_APP + 9;
  std::atomic<bool> done{false};
  std::thread watcher([&] {
    bool painted = false;
    xtest::Screenshot s;
    for (int i = 0; i < 300 && !painted; ++i) {  // half a minute and more: only a hang fails
      painted = xtest::TakeScreenshot(&s) && s.At(red.x, red.y) == RGB(200, 30, 40) &&
                s.At(blue.x, blue.y) == RGB(20, 90, 220);
      if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!painted) s.WritePng(xtest::SnapshotDir() + "/sized_window_unpainted.png");
    PostMessage(top, kDone, painted, 0);
    // Should the post not wake the loop, a mouse move ends its wait (the verdict is taken already).
    for (int i = 0; i < 250 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!done) xtest::Run("xdotool mousemove 5 5 mousemove 6 6");
  });
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) && msg.message != kDone) DispatchMessage(&msg);
  done = true;
  watcher.join();
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.right - r.left, 600);
  EXPECT_EQ(r.bottom - r.top, 450);
  EXPECT_EQ(msg.message, kDone);
  EXPECT_TRUE(msg.wParam) << "the uncovered area was not painted: see sized_window_unpainted.png";
}

TEST_F(SdlDisplayTest, PresentCopiesOnlyTheDamagedRectangles) {
  top = Open(RECT{100, 100, 500, 400}, WS_POPUP);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  // Pixels changed behind the layer's back stay off the screen: only what is damaged and painted is copied.
  cairo_surface_t* surface = platform::Backend().ExistingSurface(top);
  cairo_t* c = cairo_create(surface);
  cairo_set_source_rgb(c, 0, 1, 0);
  cairo_paint(c);
  cairo_destroy(c);
  cairo_surface_mark_dirty(surface);
  g_fill = RGB(250, 250, 0);
  RECT damaged{10, 10, 60, 40};
  int rects = sdl->PresentedRectCount();
  long long pixels = sdl->PresentedPixels();
  InvalidateRect(top, &damaged, FALSE);
  UpdateWindow(top);
  EXPECT_GT(sdl->PresentedRectCount(), rects);
  EXPECT_EQ(sdl->PresentedPixels() - pixels, 50 * 30);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return s.At(100 + 30, 100 + 20) == RGB(250, 250, 0); }));
  EXPECT_EQ(shot.At(100 + 9, 100 + 20), RGB(200, 30, 40));
  EXPECT_EQ(shot.At(100 + 60, 100 + 20), RGB(200, 30, 40));
  EXPECT_EQ(shot.At(100 + 30, 100 + 40), RGB(200, 30, 40));
  EXPECT_EQ(shot.At(100 + 300, 100 + 200), RGB(20, 90, 220));
}

TEST_F(SdlDisplayTest, ScrolledPixelsReachTheScreen) {
  top = Open(RECT{100, 100, 500, 400}, WS_POPUP);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  HDC dc = GetDC(top);
  for (int y = 0; y < 300; y += 10) {
    RECT band{0, y, 400, y + 10};
    HBRUSH b = CreateSolidBrush(RGB(y % 256, 255 - y % 256, (y * 3) % 256));
    FillRect(dc, &band, b);
    DeleteObject(b);
  }
  ReleaseDC(top, dc);
  // The surface scrolls by moving its origin; the screen shows the pixels from there.
  const unsigned char* before = cairo_image_surface_get_data(platform::Backend().ExistingSurface(top));
  for (int dy : {-7, -30, 12})
    ScrollWindowEx(top, 0, dy, nullptr, nullptr, nullptr, nullptr, 0);
  EXPECT_NE(cairo_image_surface_get_data(platform::Backend().ExistingSurface(top)), before);
  RECT diff{};
  EXPECT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top, &diff); }))
      << "first difference at " << diff.left << "," << diff.top;
  EXPECT_EQ(shot.At(100 + 5, 100 + 100), RGB(120, 135, 104));  // the band drawn at row 125
}

// What a row of xdotool input gave: the key-down messages' keys and the characters' bytes.
struct Typed {
  std::vector<std::pair<UINT, WPARAM>> downs;
  std::string chars;
};

Typed Collect() {
  Typed t;
  for (const Seen& s : g_seen) {
    if (s.message == WM_KEYDOWN || s.message == WM_SYSKEYDOWN) t.downs.push_back({s.message, s.wParam});
    if (s.message == WM_CHAR) t.chars += (char)s.wParam;
  }
  return t;
}

bool SawKeyUp(UINT vk) {
  for (const Seen& s : g_seen)
    if ((s.message == WM_KEYUP || s.message == WM_SYSKEYUP) && s.wParam == vk) return true;
  return false;
}

TEST_F(SdlDisplayTest, TypedKeysGiveKeyMessagesAndCharacters) {
  top = Open(RECT{100, 100, 400, 300});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  SetFocus(top);
  ASSERT_EQ(xtest::Run("xdotool mousemove 200 200"), 0);
  struct Row {
    const char* command;  // xdotool's input, on the given keyboard layout
    UINT message;
    UINT vk;
    const char* chars;
    const char* layout = "us";
  } rows[] = {
      {"xdotool key a", WM_KEYDOWN, 'A', "a"},
      {"xdotool key shift+a", WM_KEYDOWN, 'A', "A"},
      {"xdotool key ctrl+c", WM_KEYDOWN, 'C', "\x03"},
      {"xdotool key F10", WM_SYSKEYDOWN, VK_F10, ""},
      {"xdotool key Left", WM_KEYDOWN, VK_LEFT, ""},
      {"xdotool key Down", WM_KEYDOWN, VK_DOWN, ""},
      {"xdotool key Return", WM_KEYDOWN, VK_RETURN, "\r"},
      {"xdotool key BackSpace", WM_KEYDOWN, VK_BACK, "\b"},
      {"xdotool key Escape", WM_KEYDOWN, VK_ESCAPE, "\x1b"},
      {"xdotool key KP_Add", WM_KEYDOWN, VK_ADD, "+"},
      {"xdotool key KP_End", WM_KEYDOWN, VK_END, ""},
      {"xdotool key Num_Lock KP_End Num_Lock", WM_KEYDOWN, VK_NUMPAD1, "1"},
      {"xdotool key Delete", WM_KEYDOWN, VK_DELETE, ""},
      {"xdotool key eacute", WM_KEYDOWN, '2', "\xC3\xA9", "fr"},
  };
  std::string layout = "us";
  for (const Row& row : rows) {
    SCOPED_TRACE(row.command);
    if (row.layout != layout) {
      // The program learns of the new layout before the row's keys come.
      layout = row.layout;
      keyboardChanged = true;
      g_seen.clear();
      ASSERT_EQ(xtest::Run("setxkbmap " + layout + " && xdotool key F5"), 0);
      ASSERT_TRUE(platform::headless::PumpUntil([] { return SawKeyUp(VK_F5); }, 10000));
    }
    g_seen.clear();
    // F5 after each row marks its end: everything the row gave has arrived once F5 comes up.
    ASSERT_EQ(xtest::Run(std::string(row.command) + " && xdotool key F5"), 0);
    ASSERT_TRUE(platform::headless::PumpUntil([] { return SawKeyUp(VK_F5); }, 10000));
    Typed t = Collect();
    EXPECT_EQ(t.chars, row.chars);
    bool found = false;
    for (auto& [m, vk] : t.downs) found = found || (m == row.message && vk == row.vk);
    EXPECT_TRUE(found) << "no key-down " << row.vk;
    for (UINT vk : {VK_SHIFT, VK_CONTROL, VK_MENU}) EXPECT_FALSE(GetKeyState((int)vk) & 0x8000);
  }
  // A key held down repeats (the display's auto-repeat) with the previous-state bit; the right Shift is told from
  // the left one.
  g_seen.clear();
  ASSERT_EQ(xtest::Run("xdotool keydown Shift_R keydown x sleep 1 keyup x keyup Shift_R key F5"), 0);
  ASSERT_TRUE(platform::headless::PumpUntil([] { return SawKeyUp(VK_F5); }, 10000));
  int xDowns = 0, repeats = 0;
  bool right = false;
  for (const Seen& s : g_seen) {
    if (s.message == WM_KEYDOWN && s.wParam == 'X') {
      ++xDowns;
      repeats += (s.lParam >> 30) & 1;
    }
    if (s.message == WM_KEYDOWN && s.wParam == VK_SHIFT) right = ((s.lParam >> 16) & 0xFF) == 0x36;
  }
  EXPECT_GE(repeats, 1);
  EXPECT_EQ(repeats, xDowns - 1);
  EXPECT_TRUE(right);
  EXPECT_EQ(Collect().chars, std::string(xDowns, 'X'));
}

TEST_F(SdlDisplayTest, ClicksDoubleClicksAndWheelArriveAtClientPoints) {
  top = Open(RECT{100, 100, 400, 300});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  POINT p{40, 30};
  ClientToScreen(top, &p);
  auto count = [](UINT m) {
    int n = 0;
    for (const Seen& s : g_seen) n += s.message == m;
    return n;
  };
  ASSERT_EQ(xtest::Run("xdotool mousemove " + std::to_string(p.x) + " " + std::to_string(p.y) + " click 1"), 0);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return count(WM_LBUTTONUP) == 1; }, 10000));
  ASSERT_EQ(count(WM_LBUTTONDOWN), 1);
  for (const Seen& s : g_seen) {
    if (s.message == WM_LBUTTONDOWN) {
      EXPECT_EQ(s.lParam, MAKELPARAM(40, 30));
    }
  }
  g_seen.clear();
  ASSERT_EQ(xtest::Run("xdotool mousemove " + std::to_string(p.x + 200) + " 5 click 1 mousemove " +
                       std::to_string(p.x) + " " + std::to_string(p.y) + " click --repeat 2 --delay 40 1"),
            0);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return count(WM_LBUTTONUP) == 2; }, 10000));
  EXPECT_EQ(count(WM_LBUTTONDOWN), 1);
  EXPECT_EQ(count(WM_LBUTTONDBLCLK), 1);
  g_seen.clear();
  ASSERT_EQ(xtest::Run("xdotool click 5 click 5 click 4"), 0);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return count(WM_MOUSEWHEEL) == 3; }, 10000));
  std::vector<short> deltas;
  for (const Seen& s : g_seen)
    if (s.message == WM_MOUSEWHEEL) deltas.push_back((short)HIWORD(s.wParam));
  EXPECT_EQ(deltas, (std::vector<short>{-120, -120, 120}));
}

TEST_F(SdlDisplayTest, PopupMenuShowsAboveItsOwner) {
  top = Open(RECT{100, 100, 500, 400});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "First item");
  AppendMenu(menu, MF_STRING, 2, "Second item");
  bool shown = false;
  g_onIdle = [&](HWND) {
    HWND popup = FindWindow("#32768", nullptr);
    shown = popup && PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, popup); });
    if (shown) shot.WritePng(xtest::SnapshotDir() + "/popup_menu.png");
    EndMenu();
  };
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 200, 200, 0, top, nullptr);
  EXPECT_TRUE(shown);
  DestroyMenu(menu);
  // The owner's pixels come back where the menu was.
  EXPECT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
}

TEST_F(SdlDisplayTest, ClipboardTextGoesToOtherProgramsAndBack) {
  top = Open(RECT{100, 100, 300, 200});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  // xclip asks this process for the text: the loop answers while it waits.
  auto readByXclip = [&](std::string* text) {
    std::atomic<bool> done{false};
    int code = -1;
    std::thread reader([&] {
      code = xtest::Run("xclip -o -selection clipboard", text);
      done = true;
    });
    bool ended = platform::headless::PumpUntil([&] { return done.load(); }, 10000);
    reader.join();
    return ended && code == 0;
  };
  ASSERT_TRUE(OpenClipboard(top));
  EmptyClipboard();
  const char text[] = "Queue \xC3\xA9t\xC3\xA9 7";
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof text);
  memcpy(GlobalLock(h), text, sizeof text);
  GlobalUnlock(h);
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
  std::string got;
  ASSERT_TRUE(readByXclip(&got));
  EXPECT_EQ(got, text);

  struct Row {
    const char* input;
    const char* expected;
  } rows[] = {{"from xclip", "from xclip"}, {"caf\\351 au lait", "caf\xEF\xBF\xBD au lait"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    ASSERT_EQ(xtest::Run(std::string("printf '") + row.input + "' | xclip -selection clipboard -t UTF8_STRING >/dev/null 2>&1"), 0);
    // xclip takes the clipboard from its background process: wait until the text is there.
    std::string now;
    auto clipboard = [&] {
      now.clear();
      if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(top)) return false;
      if (HANDLE data = GetClipboardData(CF_TEXT)) {
        now = (const char*)GlobalLock(data);
        GlobalUnlock(data);
      }
      CloseClipboard();
      return now == row.expected;
    };
    EXPECT_TRUE(platform::headless::PumpUntil(clipboard, 10000)) << now;
  }
  // Taking the clipboard back ends the xclip that served it.
  sdl->SetClipboardText("done");
}

TEST_F(SdlDisplayTest, WorkersPostWakesALoopWithNoTimer) {
  top = Open(RECT{100, 100, 300, 200});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  platform::headless::PumpUntilIdle();
  std::chrono::steady_clock::time_point posted;
  std::atomic<bool> woken{false};
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    posted = std::chrono::steady_clock::now();
    PostMessage(top, kPing, 0, 0);
  });
  // Should the wake be lost, mouse input ends the wait after a minute (however slow the machine, a wake that works
  // comes before) and says so.
  std::atomic<bool> rescued{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 3000 && !woken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (!woken) {
      rescued = true;
      xtest::Run("xdotool mousemove 150 150 mousemove 160 160");
    }
  });
  MSG msg;
  while (GetMessage(&msg, nullptr, 0, 0) && msg.message != kPing) DispatchMessage(&msg);
  auto latency = std::chrono::steady_clock::now() - posted;
  woken = true;
  worker.join();
  watchdog.join();
  EXPECT_EQ(msg.message, kPing);
  EXPECT_FALSE(rescued) << "the post did not wake the loop; "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(latency).count() << " ms";
}

// Counts the X events that SDL's own wake-up sends to one of its windows, as Xlib reads them from the connection
// (SDL drops them before any event watch could see them).
Atom g_wakeUpAtom = 0;
int g_windowWakeUps = 0;
Bool (*g_clientMessageFromWire)(Display*, XEvent*, _xEvent*) = nullptr;
Bool CountWindowWakeUp(Display* display, XEvent* event, _xEvent* wire) {
  Bool kept = g_clientMessageFromWire(display, event, wire);
  if (event->type == ClientMessage && event->xclient.message_type == g_wakeUpAtom) ++g_windowWakeUps;
  return kept;
}

INT_PTR CALLBACK StressDialogProc(HWND hwnd, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) g_dialog = hwnd;
  if (msg == WM_DESTROY) g_dialog = nullptr;
  return msg == WM_INITDIALOG;
}

// A worker posts a thousand messages a second while menus and dialogs open and close, each closed by the handler
// of such a message. The wake-ups that end the loop's wait address no native window, so none can name one the loop
// is destroying (an X error on which Xlib's default handler ended the process), and no X error comes.
TEST_F(SdlDisplayTest, WorkerPostsWhileMenusAndDialogsOpenAndClose) {
  top = Open(RECT{100, 100, 500, 400});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, 1, "First item");
  AppendMenu(menu, MF_STRING, 2, "Second item");
  platform::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = "Server";
  t.cx = 120;
  t.cy = 50;
  t.AddItem("Static", "Server name", IDC_STATIC, 7, 7, 100, 10, 0);
  t.AddItem("Button", "OK", IDOK, 35, 28, 50, 14, WS_TABSTOP | 1 /* default push button */);
  std::vector<BYTE> dialog = platform::BuildDialogTemplate(t);

  Display* display = XDisplayOf(top);
  ASSERT_TRUE(display);
  g_wakeUpAtom = XInternAtom(display, "_SDL_WAKEUP", False);
  g_windowWakeUps = 0;
  g_clientMessageFromWire = XESetWireToEvent(display, ClientMessage, CountWindowWakeUp);

  std::atomic<bool> stop{false};
  std::thread worker([&] {
    auto next = std::chrono::steady_clock::now();
    while (!stop) {
      PostMessage(top, kPing, 0, (LPARAM)GetTickCount());
      next += std::chrono::milliseconds(1);
      std::this_thread::sleep_until(next);
    }
  });
  testing::internal::CaptureStderr();
  const int kRounds = 200;
  int menusClosed = 0, dialogsClosed = 0;
  for (int round = 0; round < kRounds; ++round) {
    // Each stays open a few milliseconds once shown, waiting in the display's wait for the worker's messages.
    g_idleSince = 0;
    g_menuOpen = true;
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, 200 + round % 50, 200, 0, top, nullptr);
    g_menuOpen = false;
    menusClosed += !FindWindow("#32768", nullptr);
    g_idleSince = 0;
    INT_PTR answer = DialogBoxIndirectParam(nullptr, (LPCDLGTEMPLATE)dialog.data(), top, StressDialogProc, 0);
    dialogsClosed += answer == IDOK;
  }
  stop = true;
  worker.join();
  std::string errors = testing::internal::GetCapturedStderr();
  XESetWireToEvent(display, ClientMessage, g_clientMessageFromWire);
  DestroyMenu(menu);
  EXPECT_EQ(g_windowWakeUps, 0);
  EXPECT_EQ(menusClosed, kRounds);
  EXPECT_EQ(dialogsClosed, kRounds);
  EXPECT_EQ(errors, "");
}

// Keys as the thread's loop takes them (any window): the display's keyboard reached the program.
std::vector<Seen> g_taken;
LRESULT CALLBACK TakenKeys(int code, WPARAM wp, LPARAM lp) {
  const MSG* m = reinterpret_cast<const MSG*>(lp);
  if (code == HC_ACTION && wp == PM_REMOVE && m && (m->message == WM_KEYUP || m->message == WM_KEYDOWN))
    g_taken.push_back(Seen{m->message, m->wParam, (LPARAM)m->hwnd});
  return CallNextHookEx(nullptr, code, wp, lp);
}
bool TookKeyUp(UINT vk) {
  for (const Seen& s : g_taken)
    if (s.message == WM_KEYUP && s.wParam == vk) return true;
  return false;
}

// Pop-ups that work for the window that opened them (a drop-down list, a date picker's calendar, a drag tip) leave
// the display's keyboard with that window while they show, and it still holds it after they close; an owned window
// with a caption takes the keyboard and gives it back to its owner when it closes. Without a window manager, as
// here, nobody else gives it back.
TEST_F(SdlDisplayTest, PopUpsLeaveTheKeyboardWithTheWindowThatOpenedThem) {
  platform::RegisterStandardControls();
  InitCommonControls();
  top = Open(RECT{100, 100, 600, 500});
  HWND combo = CreateWindowEx(0, WC_COMBOBOX, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | WS_VSCROLL,
                              20, 20, 160, 150, top, (HMENU)10, nullptr, nullptr);
  for (const char* item : {"alpha", "beta", "gamma"}) SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)item);
  SendMessage(combo, CB_SETCURSEL, 0, 0);
  HWND picker = CreateWindowEx(0, DATETIMEPICK_CLASS, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | DTS_SHORTDATEFORMAT,
                               220, 20, 160, 24, top, (HMENU)11, nullptr, nullptr);
  ASSERT_TRUE(combo && picker);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  Display* display = XDisplayOf(top);
  ASSERT_TRUE(display);
  auto xWindow = [&](HWND w) -> ::Window {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    auto* native = (SDL_Window*)sdl->NativeWindow(w);
    return native && SDL_GetWindowWMInfo(native, &info) ? info.info.x11.window : 0;
  };
  auto xFocus = [&] {
    ::Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    return focus;
  };
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, TakenKeys, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  // A typed key comes through: every event the display sent before it was taken too.
  auto typed = [&](const char* key, UINT vk) {
    g_taken.clear();
    return xtest::Run(std::string("xdotool key ") + key) == 0 &&
           platform::headless::PumpUntil([&] { return TookKeyUp(vk); }, 10000);
  };
  auto keyboardWithTop = [&](const char* after) {
    SCOPED_TRACE(after);
    EXPECT_EQ(GetActiveWindow(), top);
    EXPECT_EQ(xFocus(), xWindow(top));
    EXPECT_TRUE(typed("F5", VK_F5));
  };
  auto clickAt = [&](HWND w, POINT client) {
    ClientToScreen(w, &client);
    return xtest::Run("xdotool mousemove " + std::to_string(client.x) + " " + std::to_string(client.y) +
                      " click 1") == 0;
  };

  // The saved-connections kind of list: it stays open, takes a click on an item and closes with it chosen.
  RECT box;
  GetClientRect(combo, &box);
  ASSERT_TRUE(clickAt(combo, POINT{box.right - 6, box.bottom / 2}));
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 10000));
  ASSERT_TRUE(typed("F5", VK_F5));
  EXPECT_TRUE(SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0)) << "the list closed by itself";
  EXPECT_EQ(xFocus(), xWindow(top));
  HWND list = FindWindow("ComboLBox", nullptr);
  ASSERT_TRUE(list && IsWindowVisible(list));
  int itemHeight = (int)SendMessage(list, LB_GETITEMHEIGHT, 0, 0);
  ASSERT_TRUE(clickAt(list, POINT{20, itemHeight * 2 + itemHeight / 2}));
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return SendMessage(combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 10000));
  EXPECT_EQ(2, (int)SendMessage(combo, CB_GETCURSEL, 0, 0));
  keyboardWithTop("the list closed");

  // The date picker's calendar: Esc closes it.
  RECT field;
  GetClientRect(picker, &field);
  ASSERT_TRUE(clickAt(picker, POINT{field.right - 6, field.bottom / 2}));
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return SendMessage(picker, DTM_GETMONTHCAL, 0, 0) != 0; }, 10000));
  HWND calendar = (HWND)SendMessage(picker, DTM_GETMONTHCAL, 0, 0);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, calendar); }));
  EXPECT_EQ(xFocus(), xWindow(top));
  ASSERT_TRUE(typed("Escape", VK_ESCAPE));
  EXPECT_FALSE(SendMessage(picker, DTM_GETMONTHCAL, 0, 0)) << "Esc left the calendar open";
  keyboardWithTop("the calendar closed");

  // A drag tip shown while the window drags: the drag goes on (no cancel-mode), the keyboard stays.
  SetCapture(top);
  HWND tip = CreateWindowEx(WS_EX_TOOLWINDOW, "VxaDisplayTest", "", WS_POPUP, 300, 300, 90, 20, nullptr, nullptr,
                            nullptr, nullptr);
  ShowWindow(tip, SW_SHOWNOACTIVATE);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, tip); }));
  ASSERT_TRUE(typed("F5", VK_F5));
  EXPECT_EQ(GetCapture(), top) << "the drag was cancelled";
  EXPECT_EQ(xFocus(), xWindow(top));
  DestroyWindow(tip);
  ReleaseCapture();
  keyboardWithTop("the tip closed");

  // An owned window with a caption takes the keyboard, and its owner gets it back.
  HWND owned = CreateWindowEx(0, "VxaDisplayTest", "Owned", WS_POPUP | WS_CAPTION | WS_SYSMENU, 250, 250, 200, 120,
                              top, nullptr, nullptr, nullptr);
  ShowWindow(owned, SW_SHOW);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return xFocus() == xWindow(owned); }, 10000));
  EXPECT_EQ(GetActiveWindow(), owned);
  DestroyWindow(owned);
  keyboardWithTop("the owned window closed");
  UnhookWindowsHookEx(hook);
}

// A thumb dragged to the middle of a window's scroll bar lands in the middle, with a tip beside it all the way (as
// the records' grid shows "Record: N"): the tip's window neither takes the keyboard nor ends the drag.
TEST_F(SdlDisplayTest, ThumbDragWithATipLandsWhereItWasDropped) {
  top = Open(RECT{100, 100, 500, 500}, WS_OVERLAPPEDWINDOW | WS_VSCROLL);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 1009, 10, 0, 0};
  SetScrollInfo(top, SB_VERT, &si, TRUE);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  SetFocus(top);
  g_seen.clear();
  HWND tip = nullptr;
  int tracks = 0, tipsShown = 0, dropped = -1;
  g_onScroll = [&](HWND hwnd, int code, int pos) {
    if (code == SB_THUMBTRACK) {
      ++tracks;
      if (!tip)
        tip = CreateWindowEx(WS_EX_TOOLWINDOW, "VxaDisplayTest", "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                             nullptr);
      RECT r;
      GetWindowRect(hwnd, &r);
      SetWindowPos(tip, nullptr, r.right + 2, r.top + 20 + pos * (r.bottom - r.top - 60) / 1000, 90, 20,
                   SWP_NOACTIVATE | SWP_NOZORDER);
      ShowWindow(tip, SW_SHOWNOACTIVATE);
      tipsShown += IsWindowVisible(tip) != 0;
    } else if (code == SB_THUMBPOSITION) {
      dropped = pos;
      DestroyWindow(tip);
      tip = nullptr;
    }
  };
  platform::ScrollBarParts parts;
  ASSERT_TRUE(platform::GetScrollBarParts(top, SB_VERT, &parts));
  RECT window;
  GetWindowRect(top, &window);
  const int x = window.left + (parts.bar.left + parts.bar.right) / 2;
  const int from = window.top + parts.thumb.top + 3;
  const int middle = window.top + (parts.bar.top + parts.bar.bottom) / 2;
  // A user's pace: a step, a pause while the tip shows, more steps to the middle, then the release.
  std::string moves;
  for (int i = 1; i <= 6; ++i)
    moves += " mousemove " + std::to_string(x) + " " + std::to_string(from + (middle - from) * i / 6) + " sleep 0.15";
  std::thread user([&] {
    xtest::Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(from) + " mousedown 1 sleep 0.15" +
               moves + " mouseup 1");
  });
  bool ended = platform::headless::PumpUntil([&] { return dropped >= 0; }, 20000);
  user.join();
  ASSERT_TRUE(ended);
  EXPECT_GE(tracks, 3);
  EXPECT_EQ(tipsShown, tracks);
  EXPECT_NEAR(dropped, 500, 40) << "after " << tracks << " steps";
  // The window kept the focus all along.
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(GetFocus(), top);
  for (const Seen& seen : g_seen) EXPECT_NE(seen.message, (UINT)WM_KILLFOCUS);
}

// A protocol error, here an event sent to a window that is gone, is logged and the program goes on drawing
// (Xlib's default handler would end the process).
TEST_F(SdlDisplayTest, XErrorIsLoggedAndTheProgramGoesOn) {
  top = Open(RECT{100, 100, 300, 200});
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  Display* display = XDisplayOf(top);
  ASSERT_TRUE(display);
  ::Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
  XDestroyWindow(display, gone);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gone;
  event.xclient.format = 8;
  testing::internal::CaptureStderr();
  XSendEvent(display, gone, False, NoEventMask, &event);
  XSync(display, False);
  std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("X error ignored: BadWindow"), std::string::npos) << log;
  EXPECT_NE(log.find("X_SendEvent"), std::string::npos) << log;
  g_fill = RGB(30, 160, 60);
  InvalidateRect(top, nullptr, TRUE);
  EXPECT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) {
    RECT r;
    GetWindowRect(top, &r);
    return s.At(r.left + 20, r.top + 40) == RGB(30, 160, 60) && ShowsSurface(s, top);
  }));
}

// A menu bar's menu opened by a letter while Alt is held: showing the menu's window moves the display's keyboard to
// it and back, and SDL restates its held keys on the way (a release, then Alt pressed again). The menu takes that,
// a key and Alt's release without closing, as a user's Alt+F is held and released; Esc closes it.
TEST_F(SdlDisplayTest, AMenuOpenedWithAltHeldStaysOpenUntilEscape) {
  top = Open(RECT{100, 100, 500, 400});
  HMENU bar = CreateMenu(), file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 1, "E&xit");
  AppendMenu(bar, MF_POPUP, (UINT_PTR)file, "&File");
  SetMenu(top, bar);
  ASSERT_TRUE(PumpUntilScreen([&](const xtest::Screenshot& s) { return ShowsSurface(s, top); }));
  HHOOK hook = SetWindowsHookEx(WH_GETMESSAGE, TakenKeys, nullptr, GetCurrentThreadId());
  ASSERT_TRUE(hook);
  auto menuShown = [] {
    HWND m = FindWindow("#32768", nullptr);
    return m && IsWindowVisible(m);
  };
  // Each step's keys are typed once the menu loop took the F5 that ends the step before (and with it everything the
  // display sent before); whether the menu shows is noted before each.
  const std::vector<std::string> steps = {"key F5", "keyup alt key F5", "key Escape Escape"};
  std::vector<bool> shownAt;
  std::thread typist;
  size_t next = 0;
  std::function<void(HWND)> watch = [&](HWND) {
    if (next < steps.size() && (next == 0 || TookKeyUp(VK_F5))) {
      shownAt.push_back(menuShown());
      if (typist.joinable()) typist.join();
      g_taken.clear();
      typist = std::thread([command = steps[next]] { xtest::Run("xdotool " + command); });
      ++next;
    }
    g_onIdle = watch;
  };
  g_onIdle = watch;
  g_menuLoopsEnded = 0;
  ASSERT_EQ(0, xtest::Run("xdotool keydown alt key f"));
  EXPECT_TRUE(platform::headless::PumpUntil([&] { return g_menuLoopsEnded > 0; }, 20000)) << "no menu opened";
  if (typist.joinable()) typist.join();
  g_onIdle = nullptr;
  xtest::Run("xdotool keyup alt");
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(shownAt, std::vector<bool>(steps.size(), true)) << "the menu closed before Escape";
  EXPECT_EQ(next, steps.size());
  EXPECT_FALSE(menuShown());
  DestroyMenu(bar);
}

}  // namespace
