/*
 * Exercises the window manager through Win32 calls and compares return values, window state and
 * the messages sent. Windows mostly use the recording class, whose procedure logs each message
 * before it is answered; a test clears the log, performs one step and then reads the log directly
 * or through Messages and Count. Some tests install a handler or a subclass procedure to give an
 * answer of their own. The expected sizes rest on the headless backend's fixed metrics, so a
 * change to those shows up in several tests at once.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/window/tests/test_support.h"

using namespace wmtest;

namespace {
// Messages about painting, activation, focus and the mouse that may come between the ones under
// test. Exact comparisons of creation messages leave them out.
const std::vector<UINT> kPaintNoise = {WM_NCPAINT, WM_ERASEBKGND, WM_PAINT, WM_GETMINMAXINFO, WM_NCACTIVATE,
                                       WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS, WM_GETTEXT,
                                       WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEACTIVATE};
}

TEST_F(WindowTest, CreationAndDestructionSendTheirMessagesInOrder) {
  HWND top = Top();
  ASSERT_TRUE(top);
  Log().clear();
  HWND child = Child(top, 7, RECT{10, 20, 110, 70});
  ASSERT_TRUE(child);
  // Size and position are reported only after WM_CREATE has been answered. The show messages
  // follow because the child is created with WS_VISIBLE.
  std::vector<UINT> expected = {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW,
                                WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
  EXPECT_EQ(Messages(child, kPaintNoise), expected);
  EXPECT_EQ(Count(top, WM_PARENTNOTIFY), 1);
  for (const Logged& l : Log()) {
    if (l.hwnd == child && l.message == WM_SIZE) {
      // The low word is the client width and the high word the height: 110 - 10 = 100 and 70 - 20
      // = 50. The child has no border, so client and window size agree.
      EXPECT_EQ(l.lParam, MAKELPARAM(100, 50));
    }
    if (l.hwnd == child && l.message == WM_MOVE) {
      EXPECT_EQ(l.lParam, MAKELPARAM(10, 20));
    }
  }

  HWND grand = Child(child, 8, RECT{0, 0, 10, 10});
  Log().clear();
  ASSERT_TRUE(DestroyWindow(child));
  std::vector<std::pair<HWND, UINT>> order;
  for (const Logged& l : Log())
    if (l.message == WM_DESTROY || l.message == WM_NCDESTROY) order.push_back({l.hwnd, l.message});
  // WM_DESTROY runs from the parent down and WM_NCDESTROY from the children up. A parent handling
  // WM_DESTROY therefore still has its children, and its own WM_NCDESTROY is the last message of
  // the subtree.
  std::vector<std::pair<HWND, UINT>> expectedOrder = {
      {child, WM_DESTROY}, {grand, WM_DESTROY}, {grand, WM_NCDESTROY}, {child, WM_NCDESTROY}};
  EXPECT_EQ(order, expectedOrder);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grand));
  EXPECT_TRUE(IsWindow(top));
}

TEST_F(WindowTest, CreationFailsWhenCreateAnswersMinusOneOrNcCreateFalse) {
  HWND top = Top();
  // Answering -1 to WM_CREATE makes CreateWindowEx return null, although the window already
  // existed while the message was handled.
  Handler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_CREATE) {
      *r = -1;
      return true;
    }
    return false;
  };
  Log().clear();
  EXPECT_EQ(Child(top, 1, RECT{0, 0, 5, 5}), nullptr);
  // The half-made window is still taken down in full, so state freed in WM_NCDESTROY is freed on
  // this path too.
  EXPECT_EQ(Messages(nullptr, kPaintNoise).back(), (UINT)WM_NCDESTROY);
  Handler() = [](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m == WM_NCCREATE) {
      *r = FALSE;
      return true;
    }
    return false;
  };
  EXPECT_EQ(Child(top, 1, RECT{0, 0, 5, 5}), nullptr);
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_CHILD, 0, 0, 1, 1, top, nullptr, nullptr, nullptr), nullptr);
  // A WS_CHILD window needs a parent, so a null one is refused even though the class exists.
  EXPECT_EQ(CreateWindowEx(0, "VxaTest", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST_F(WindowTest, RelationsIdsAndEnumeration) {
  HWND top = Top();
  HWND a = Child(top, 1, RECT{0, 0, 10, 10});
  HWND b = Child(top, 2, RECT{0, 0, 10, 10});
  HWND c = Child(a, 3, RECT{0, 0, 5, 5});
  // The owner passed here is the child a. Only a top-level window can own another, so its root,
  // top, becomes the owner.
  HWND popup = CreateWindowEx(0, "VxaTest", "popup", WS_POPUP, 0, 0, 10, 10, a, nullptr, nullptr, nullptr);

  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetParent(top), nullptr);
  EXPECT_EQ(GetParent(popup), top);  // a popup's parent is its (top-level) owner
  EXPECT_EQ(GetWindow(popup, GW_OWNER), top);
  EXPECT_EQ(GetAncestor(c, GA_ROOT), top);
  EXPECT_EQ(GetAncestor(top, GA_PARENT), GetDesktopWindow());
  // Children keep creation order: the first created is the first child.
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetTopWindow(top), a);
  EXPECT_TRUE(IsChild(top, c));
  EXPECT_FALSE(IsChild(a, b));
  // IsChild follows parents, not owners: the popup belongs to top but is not inside it.
  EXPECT_FALSE(IsChild(top, popup));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgItem(top, 3), nullptr);  // only direct children
  EXPECT_EQ(GetDlgCtrlID(c), 3);

  std::vector<HWND> all;
  EnumChildWindows(top, [](HWND h, LPARAM p) { reinterpret_cast<std::vector<HWND>*>(p)->push_back(h); return TRUE; },
                   (LPARAM)&all);
  // The walk goes depth first: a, then its child c, then its sibling b.
  EXPECT_EQ(all, (std::vector<HWND>{a, c, b}));
  SetWindowText(popup, "Find me");
  EXPECT_EQ(FindWindow("VxaTest", "Find me"), popup);
  EXPECT_EQ(FindWindow(nullptr, "nothing"), nullptr);

  // Moving a to the bottom puts it behind b, which makes b the first child.
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(top, GW_CHILD), b);
  // Owned windows go before their owner.
  DestroyWindow(top);
  EXPECT_FALSE(IsWindow(popup));
}

TEST_F(WindowTest, WindowLongsStylesAndSubclassing) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "VxaExtra";
  // Room for two slots. The offset sizeof(LONG_PTR) below addresses the second, and the first
  // write returns 0 because extra bytes start zeroed.
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  ASSERT_TRUE(RegisterClass(&wc));
  EXPECT_FALSE(RegisterClass(&wc));  // already there
  HWND top = Top();
  HWND w = Child(top, 5, RECT{0, 0, 10, 10}, WS_CHILD | WS_VISIBLE, "VxaExtra");
  EXPECT_EQ(SetWindowLongPtr(w, sizeof(LONG_PTR), 0x1234), 0);
  EXPECT_EQ(GetWindowLongPtr(w, sizeof(LONG_PTR)), 0x1234);
  SetWindowLongPtr(w, GWLP_USERDATA, 99);
  EXPECT_EQ(GetWindowLongPtr(w, GWLP_USERDATA), 99);
  EXPECT_EQ(GetWindowLong(w, GWL_ID), 5);
  SetWindowLong(w, GWL_ID, 6);
  EXPECT_EQ(GetDlgCtrlID(w), 6);

  Log().clear();
  SetWindowLong(w, GWL_STYLE, GetWindowLong(w, GWL_STYLE) | WS_BORDER);
  // No filter is passed here, so this also shows that a bare style change sends no sizing or
  // painting message.
  EXPECT_EQ(Messages(w), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  EXPECT_TRUE(GetWindowLong(w, GWL_STYLE) & WS_BORDER);

  // These are static because a lambda used as a window procedure cannot capture. The counter is
  // reset by hand, since a static keeps its value if the test runs again in the same process.
  static WNDPROC oldProc;
  static int seen;
  seen = 0;
  // The unary plus turns the lambda into a plain function pointer, which can then be cast to
  // LONG_PTR. The previous procedure comes back as the result and has to be kept for passing other
  // messages on.
  oldProc = (WNDPROC)SetWindowLongPtr(w, GWLP_WNDPROC, (LONG_PTR)+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
    if (m == WM_GETTEXTLENGTH) {
      ++seen;
      return 42;
    }
    return CallWindowProc(oldProc, h, m, wp, lp);
  });
  EXPECT_EQ(oldProc, (WNDPROC)RecordingProc);
  // The length is asked for by message, so the subclass's answer wins over the real text length.
  EXPECT_EQ(GetWindowTextLength(w), 42);
  EXPECT_EQ(seen, 1);
  SetWindowText(w, "abc");  // passes through to the original procedure
  char buf[8];
  EXPECT_EQ(GetWindowText(w, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "abc");

  WNDCLASS info{};
  EXPECT_TRUE(GetClassInfo(nullptr, "vxaextra", &info));  // class names ignore case
  EXPECT_EQ(info.cbWndExtra, (int)(2 * sizeof(LONG_PTR)));
  EXPECT_FALSE(UnregisterClass("VxaExtra", nullptr));  // a window still uses it
  // The class can be unregistered only once its last window is gone, so this has to come first.
  DestroyWindow(w);
  EXPECT_TRUE(UnregisterClass("VxaExtra", nullptr));
}

TEST_F(WindowTest, TextAndDialogItemNumbers) {
  HWND top = Top();
  // Made-up handle values: the test only checks that the same value comes back.
  HICON big = (HICON)0x100, small = (HICON)0x200;
  EXPECT_EQ(SendMessage(top, WM_SETICON, ICON_BIG, (LPARAM)big), 0);
  SendMessage(top, WM_SETICON, ICON_SMALL, (LPARAM)small);
  EXPECT_EQ((HICON)SendMessage(top, WM_GETICON, ICON_BIG, 0), big);
  EXPECT_EQ((HICON)SendMessage(top, WM_GETICON, ICON_SMALL, 0), small);
  EXPECT_EQ((HICON)SendMessage(top, WM_QUERYDRAGICON, 0, 0), big);
  HWND item = Child(top, 10, RECT{0, 0, 5, 5});
  SetWindowText(item, "Hello, world");
  char buf[6];
  // Six bytes hold five characters and the terminator, so the text is cut to "Hello" and 5 is
  // returned. The length query still reports all 12 characters.
  EXPECT_EQ(GetWindowText(item, buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "Hello");
  EXPECT_EQ(GetWindowTextLength(item), 12);
  BOOL ok = FALSE;
  // The value travels as a UINT; the TRUE makes it be written as a signed number, "-25", rather
  // than a large positive one.
  SetDlgItemInt(top, 10, (UINT)-25, TRUE);
  EXPECT_EQ((int)GetDlgItemInt(top, 10, &ok, TRUE), -25);
  EXPECT_TRUE(ok);
  GetDlgItemInt(top, 10, &ok, FALSE);
  EXPECT_FALSE(ok);  // unsigned reading of a negative number
  SetDlgItemText(top, 10, "12x");
  // Trailing characters make the whole reading fail; the leading 12 does not count as success.
  GetDlgItemInt(top, 10, &ok, TRUE);
  EXPECT_FALSE(ok);
  SetDlgItemText(top, 10, "99999999999");
  GetDlgItemInt(top, 10, &ok, FALSE);
  EXPECT_FALSE(ok);  // overflow
}

TEST_F(WindowTest, GeometryOfFramesClientAreasAndMapping) {
  HWND top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 400);
  GetClientRect(top, &r);
  // Sizing frame 4 on each side, caption 19 on top.
  EXPECT_EQ(r.right, 400 - 8);
  EXPECT_EQ(r.bottom, 300 - 8 - 19);
  // The reverse of the sums above: a client area of 392 by 273 grows by 8 across and by 8 + 19
  // down, back to 400 by 300.
  RECT adj{0, 0, 392, 273};
  AdjustWindowRect(&adj, WS_OVERLAPPEDWINDOW, FALSE);
  EXPECT_EQ(adj.right - adj.left, 400);
  EXPECT_EQ(adj.bottom - adj.top, 300);

  HWND child = CreateWindowEx(WS_EX_CLIENTEDGE, "VxaTest", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 10, 20, 100, 80, top,
                              (HMENU)1, nullptr, nullptr);
  GetClientRect(child, &r);
  // The client edge takes 2 on each side and the vertical scroll bar 16, leaving 80.
  EXPECT_EQ(r.right, 100 - 4 - 16);
  EXPECT_EQ(r.bottom, 80 - 4);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  // Window origin, sizing frame, the child's offset in the parent's client area and its client
  // edge add up to 116. Down the screen the caption's 19 comes in as well, giving 145.
  EXPECT_EQ(p.x, 100 + 4 + 10 + 2);
  EXPECT_EQ(p.y, 100 + 4 + 19 + 20 + 2);
  ScreenToClient(top, &p);
  // The parent's client area starts at 104, 123 on the screen, so 116, 145 becomes 12, 22.
  EXPECT_EQ(p.x, 12);
  EXPECT_EQ(p.y, 22);
  POINT pts[2] = {{0, 0}, {5, 5}};
  MapWindowPoints(child, top, pts, 2);
  EXPECT_EQ(pts[1].x, 17);
  EXPECT_EQ(pts[1].y, 27);

  POINT inChild{100 + 4 + 10 + 2 + 5, 100 + 4 + 19 + 20 + 2 + 5};
  EXPECT_EQ(WindowFromPoint(inChild), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{15, 25}), child);
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{300, 200}), top);
  // A point outside the client area gives null, while a point inside it that meets no child gives
  // the parent itself.
  EXPECT_EQ(ChildWindowFromPoint(top, POINT{-1, 0}), nullptr);
  ShowWindow(child, SW_HIDE);
  EXPECT_EQ(WindowFromPoint(inChild), top);
  // The flag is needed because a hidden child otherwise still counts for this call, unlike for
  // WindowFromPoint.
  EXPECT_EQ(ChildWindowFromPointEx(top, POINT{15, 25}, CWP_SKIPINVISIBLE), top);
  EXPECT_EQ(WindowFromPoint(POINT{5, 5}), nullptr);

  Log().clear();
  MoveWindow(child, 30, 40, 60, 50, TRUE);
  for (const Logged& l : Log()) {
    if (l.message == WM_SIZE) {
      // Both messages describe the client area, not the window: 60 by 50 leaves 40 by 46, and the
      // origin 30, 40 moves in by the 2 of the client edge.
      EXPECT_EQ(l.lParam, MAKELPARAM(60 - 4 - 16, 50 - 4));
    }
    if (l.message == WM_MOVE) {
      EXPECT_EQ(l.lParam, MAKELPARAM(32, 42));
    }
  }
  EXPECT_EQ(Count(child, WM_SIZE), 1);
  Log().clear();
  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_EQ(Count(child, WM_SIZE) + Count(child, WM_MOVE), 0);  // nothing changed
}

TEST_F(WindowTest, VisibilityEnablingAndMaximize) {
  HWND top = Top(WS_OVERLAPPEDWINDOW);
  HWND child = Child(top, 1, RECT{0, 0, 10, 10});
  EXPECT_FALSE(IsWindowVisible(child));  // the parent is hidden
  // ShowWindow returns whether the window was visible before, not whether the call worked.
  EXPECT_FALSE(ShowWindow(top, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(child));
  Log().clear();
  EXPECT_TRUE(ShowWindow(top, SW_SHOW));
  EXPECT_EQ(Count(top, WM_SHOWWINDOW), 0);  // already shown: no messages

  EXPECT_FALSE(EnableWindow(child, FALSE));
  EXPECT_FALSE(IsWindowEnabled(child));
  EXPECT_TRUE(EnableWindow(child, FALSE));  // was already disabled
  // EnableWindow was called twice, but only the call that changed the state sent the message.
  EXPECT_EQ(Count(child, WM_ENABLE), 1);
  EXPECT_EQ(SetFocus(child), nullptr);  // a disabled window takes no focus
  EnableWindow(child, TRUE);
  SetFocus(child);
  EXPECT_EQ(GetFocus(), child);
  EnableWindow(child, FALSE);
  // Disabling the window that holds the focus takes the focus away and gives it to no other
  // window.
  EXPECT_EQ(GetFocus(), nullptr);

  ShowWindow(top, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(top));
  RECT r;
  GetClientRect(top, &r);
  // The client area alone spans the screen, so a maximized window's sizing frame lies beyond the
  // edges.
  EXPECT_EQ(r.right, GetSystemMetrics(SM_CXSCREEN));
  ShowWindow(top, SW_RESTORE);
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 500);
}

TEST_F(WindowTest, StaleAndNullHandlesAreSafe) {
  HWND top = Top();
  HWND gone = Child(top, 1, RECT{0, 0, 5, 5});
  DestroyWindow(gone);
  // Three kinds of bad handle: null, one whose window was destroyed, and one that was never given
  // out.
  for (HWND h : {(HWND) nullptr, gone, (HWND)0x12345678}) {
    RECT r{1, 2, 3, 4};
    POINT p{1, 1};
    char buf[4] = "x";
    EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(GetWindowRect(h, &r));
    EXPECT_FALSE(GetClientRect(h, &r));
    EXPECT_FALSE(ClientToScreen(h, &p));
    EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 0);
    // A failed read still empties the buffer, so a caller that ignores the result does not see old
    // text.
    EXPECT_EQ(buf[0], 0);
    EXPECT_EQ(SendMessage(h, WM_USER, 1, 2), 0);
    // With a null window PostMessage posts to the thread and may succeed, so only the other two
    // handles must fail. InvalidateRect below is treated the same way because null has a meaning
    // of its own there.
    EXPECT_FALSE(PostMessage(h, WM_USER, 1, 2) && h != nullptr);
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 1, 1, 0));
    EXPECT_FALSE(DestroyWindow(h));
    EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE), 0);
    EXPECT_EQ(SetWindowLongPtr(h, GWLP_USERDATA, 5), 0);
    EXPECT_EQ(GetParent(h), nullptr);
    EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE) && h != nullptr);
    // Null is left out because SetTimer accepts it and makes a timer without a window.
    if (h) {
      EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
    }
    EXPECT_FALSE(IsChild(top, h));
  }
  // Empties the queue of what the null handle may have posted to this thread.
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&msg);
}

TEST_F(WindowTest, ClassicSystemMetricsAndColours) {
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);
  EXPECT_EQ(GetSystemMetrics(SM_CXVSCROLL), 16);
  EXPECT_EQ(GetSystemMetrics(SM_CYCAPTION), 19);
  // Not a double-byte system: the fonts that follow this metric (the grid's default font) stay the Western ones.
  EXPECT_EQ(GetSystemMetrics(SM_DBCSENABLED), 0);
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
  EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
  EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
  EXPECT_TRUE(GetSysColorBrush(COLOR_BTNFACE));
  // The brush is shared: each call gives the same handle, so callers must not delete it.
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), GetSysColorBrush(COLOR_BTNFACE));
  UINT lines = 0;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0));
  EXPECT_EQ(lines, 3u);
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof ncm;
  EXPECT_TRUE(SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0));
  EXPECT_EQ(ncm.iScrollWidth, 16);
  EXPECT_EQ(ncm.lfCaptionFont.lfWeight, FW_BOLD);
  EXPECT_FALSE(SystemParametersInfo(0xFFFF, 0, &lines, 0));
  // Switches to a smaller screen in mid-test; the values checked below must follow it. The fixture
  // selects the default backend again before the next test.
  platform::UseHeadlessBackend(800, 600);
  // The point lies off the 800 by 600 screen. The nearest-monitor flag still finds a monitor, the
  // null flag does not.
  HMONITOR mon = MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONEAREST);
  EXPECT_EQ(MonitorFromPoint(POINT{5000, 5000}, MONITOR_DEFAULTTONULL), nullptr);
  MONITORINFO mi{sizeof mi, {}, {}, 0};
  ASSERT_TRUE(GetMonitorInfo(mon, &mi));
  EXPECT_EQ(mi.rcWork.right, 800);
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_EQ(work.bottom, 600);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
  RECT d;
  GetWindowRect(GetDesktopWindow(), &d);
  EXPECT_EQ(d.bottom, 600);
}

TEST_F(WindowTest, TheGeometryEpochGrowsWithEveryChangeOfPlaceSizeParentOrderOrVisibilityAndOnlyThen) {
  HWND top = Top();
  HWND other = Top();
  HWND a = Child(top, 1, RECT{0, 0, 50, 50});
  HWND b = Child(top, 2, RECT{60, 0, 110, 50});
  // The order matters, as each change starts from the state the last one left: a must be hidden
  // before it can be shown, and b is destroyed last because the earlier steps use it. A new id and
  // switching redraw off count as changes too.
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"moved", [&] { SetWindowPos(a, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE); }},
      {"sized", [&] { MoveWindow(a, 5, 5, 40, 40, FALSE); }},
      {"hidden", [&] { ShowWindow(a, SW_HIDE); }},
      {"shown", [&] { ShowWindow(a, SW_SHOWNA); }},
      {"lowered", [&] { SetWindowPos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE); }},
      {"reparented", [&] { SetParent(b, other); }},
      {"restyled", [&] { SetWindowLongPtr(b, GWL_STYLE, GetWindowLongPtr(b, GWL_STYLE) & ~WS_VISIBLE); }},
      {"renumbered", [&] { SetWindowLongPtr(b, GWLP_ID, 9); }},
      {"redraw off", [&] { SendMessage(a, WM_SETREDRAW, FALSE, 0); }},
      {"made", [&] { Child(top, 3, RECT{0, 0, 10, 10}); }},
      {"destroyed", [&] { DestroyWindow(b); }},
  };
  for (const auto& [name, change] : changes) {
    const uint64_t before = platform::WindowGeometryEpoch();
    change();
    // Only growth is required, not a step of one, since a single call may change several things.
    EXPECT_GT(platform::WindowGeometryEpoch(), before) << name;
  }
  // Reading, painting and messages change nothing of it.
  const uint64_t before = platform::WindowGeometryEpoch();
  RECT r;
  GetWindowRect(a, &r);
  GetClientRect(top, &r);
  InvalidateRect(top, nullptr, TRUE);
  UpdateWindow(top);
  SendMessage(a, WM_USER, 0, 0);
  // An exact match: code that compares epochs would otherwise see a change after a mere repaint or
  // query.
  EXPECT_EQ(platform::WindowGeometryEpoch(), before);
}
