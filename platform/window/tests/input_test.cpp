/*
 * Plays mouse and keyboard input into real windows and checks which messages reach which window,
 * in what order and with what parameters. The platform::headless helpers only queue the input; it
 * is routed and handled when the test pumps, so most checks follow PumpUntilIdle. The windows
 * record what they receive in Log(), which a test clears once its preparations are done, so that
 * counts cover only the step under test. A test that needs a window to answer a message itself
 * installs a Handler(): returning true with a result in *r takes the place of the normal
 * processing, returning false leaves it alone.
 */
#include <gtest/gtest.h>

#include "platform/window/caret.h"
#include "platform/gdi/gdi.h"
#include "platform/sync/thread.h"
#include "platform/window/hooks.h"
#include "platform/window/tests/test_support.h"

using namespace wmtest;
using platform::headless::PumpUntilIdle;

namespace {
// Gives each test a visible top-level window with two child windows side by side, a on the left
// and b on the right.
class InputTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    top = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400});
    a = Child(top, 1, RECT{10, 10, 110, 110});
    b = Child(top, 2, RECT{150, 10, 250, 110});
    // Creation, activation and painting leave messages behind; they are pumped first and then
    // dropped from the log, or they would be counted by the tests.
    PumpUntilIdle();
    Log().clear();
  }
  // Returns the latest logged match, or null if there is none, so callers assert on it before they
  // read a field. The pointer leads into the log itself: use it before the log is cleared or
  // grows.
  const Logged* Last(HWND h, UINT m) {
    const Logged* found = nullptr;
    for (const Logged& l : Log())
      if (l.hwnd == h && l.message == m) found = &l;
    return found;
  }
  // In the client area of top, a spans x 10 to 110 and b 150 to 250, both from y 10 to 110; the
  // coordinate sums in the tests rest on these numbers.
  HWND top = nullptr, a = nullptr, b = nullptr;
};
}  // namespace

TEST_F(InputTest, FocusChangesCarryTheOtherWindow) {
  SetFocus(a);
  Log().clear();
  // SetFocus returns the window that had the focus before.
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_TRUE(Last(a, WM_KILLFOCUS));
  EXPECT_EQ((HWND)Last(a, WM_KILLFOCUS)->wParam, b);
  ASSERT_TRUE(Last(b, WM_SETFOCUS));
  EXPECT_EQ((HWND)Last(b, WM_SETFOCUS)->wParam, a);
  // A null window takes the messages of all windows together, which shows the order across both: a
  // loses the focus before b gains it. The list names messages to leave out.
  EXPECT_EQ(Messages(nullptr, {WM_NCPAINT, WM_PAINT, WM_ERASEBKGND}), (std::vector<UINT>{WM_KILLFOCUS, WM_SETFOCUS}));
  ShowWindow(b, SW_HIDE);  // hiding the focus window moves the focus to its parent
  EXPECT_EQ(GetFocus(), top);
  // The children go with their parent, so no window of the test is left to take the focus.
  DestroyWindow(top);
  EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(InputTest, ActivationOnShowAndOnClick) {
  EXPECT_EQ(GetActiveWindow(), top);
  HWND other = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 100, 900, 400});
  EXPECT_EQ(GetActiveWindow(), other);
  ASSERT_TRUE(Last(top, WM_ACTIVATE));
  // The low word holds the activation state; the high word tells whether the window is minimized
  // and has to be cut off before comparing.
  EXPECT_EQ(LOWORD(Last(top, WM_ACTIVATE)->wParam), WA_INACTIVE);
  EXPECT_EQ((HWND)Last(top, WM_ACTIVATE)->lParam, other);
  Log().clear();
  // The click falls on a child, but activation belongs to its top-level window: a is asked through
  // WM_MOUSEACTIVATE and top becomes active.
  platform::headless::Click(a, POINT{5, 5});
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), top);
  ASSERT_TRUE(Last(a, WM_MOUSEACTIVATE));
  EXPECT_EQ(Last(a, WM_MOUSEACTIVATE)->wParam, (WPARAM)top);
  ASSERT_TRUE(Last(top, WM_ACTIVATE));
  EXPECT_EQ(LOWORD(Last(top, WM_ACTIVATE)->wParam), WA_CLICKACTIVE);
  EXPECT_EQ(Count(a, WM_LBUTTONDOWN), 1);

  // A window may refuse activation and eat the click.
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (h == other && m == WM_MOUSEACTIVATE) {
      *r = MA_NOACTIVATEANDEAT;
      return true;
    }
    return false;
  };
  Log().clear();
  platform::headless::Click(other, POINT{50, 50});
  PumpUntilIdle();
  EXPECT_EQ(GetActiveWindow(), top);
  EXPECT_EQ(Count(other, WM_LBUTTONDOWN), 0);
  // Only the press is eaten. The release is a message of its own and still arrives.
  EXPECT_EQ(Count(other, WM_LBUTTONUP), 1);
}

TEST_F(InputTest, CaptureRoutesMouseInput) {
  SetCapture(a);
  EXPECT_EQ(GetCapture(), a);
  // The point is given in the client area of b, where the mouse would go without the capture.
  platform::headless::MoveMouse(b, POINT{20, 30});
  PumpUntilIdle();
  EXPECT_EQ(Count(b, WM_MOUSEMOVE), 0);
  ASSERT_TRUE(Last(a, WM_MOUSEMOVE));
  // In the capturing window's client coordinates.
  EXPECT_EQ(GET_X_LPARAM(Last(a, WM_MOUSEMOVE)->lParam), 150 + 20 - 10);
  // Both children start at y 10, so y stays 30, while x becomes 160: 150 + 20 is the place in top,
  // less the 10 at which a starts.
  EXPECT_EQ(GET_Y_LPARAM(Last(a, WM_MOUSEMOVE)->lParam), 30);
  // Taking the capture over tells the old holder, with the new one in lParam.
  SetCapture(b);
  ASSERT_TRUE(Last(a, WM_CAPTURECHANGED));
  EXPECT_EQ((HWND)Last(a, WM_CAPTURECHANGED)->lParam, b);
  ReleaseCapture();
  EXPECT_EQ(GetCapture(), nullptr);
  // Releasing the capture sends the same notice as losing it to another window.
  EXPECT_EQ(Count(b, WM_CAPTURECHANGED), 1);
  Log().clear();
  platform::headless::MoveMouse(b, POINT{20, 30});
  PumpUntilIdle();
  EXPECT_EQ(Count(b, WM_MOUSEMOVE), 1);
  SendMessage(b, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr);

  // Input is routed when it is retrieved: a window that captures the mouse on its press gets the moves and the
  // release that were already waiting, wherever they happened.
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == a && m == WM_LBUTTONDOWN) SetCapture(a);
    if (h == a && m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  Log().clear();
  POINT inA{5, 5};
  ClientToScreen(a, &inA);
  platform::headless::MouseDown(inA);
  platform::headless::MoveMouse(b, POINT{30, 30});
  // From (5, 5) in a this leads to (175, 30) in a, which is (35, 30) in b. Without the capture b
  // would get the release.
  platform::headless::MouseUp(POINT{inA.x + 170, inA.y + 25});
  PumpUntilIdle();
  // The listed messages are left out because they accompany the mouse input; what remains is the
  // press, the move and the release.
  EXPECT_EQ(Messages(a, {WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEACTIVATE, WM_CAPTURECHANGED}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}));
  EXPECT_EQ(Count(b, WM_MOUSEMOVE) + Count(b, WM_LBUTTONUP), 0);
  ASSERT_TRUE(Last(a, WM_LBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(Last(a, WM_LBUTTONUP)->lParam), 175);
}

TEST_F(InputTest, DoubleClicksNeedTheClassStyleTimeAndPlace) {
  // Without the double-click class style a window gets its second press as an ordinary one.
  RegisterTestClass("VxaPlain", 0);
  HWND plain = Child(top, 3, RECT{10, 150, 110, 250}, WS_CHILD | WS_VISIBLE, "VxaPlain");
  PumpUntilIdle();
  Log().clear();
  platform::headless::DoubleClick(a, POINT{5, 5});
  platform::headless::DoubleClick(plain, POINT{5, 5});
  PumpUntilIdle();
  // The second press arrives as WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN, and each
  // press keeps its own release.
  EXPECT_EQ(Messages(a, {WM_MOUSEMOVE, WM_SETCURSOR, WM_NCHITTEST, WM_MOUSEACTIVATE}),
            (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}));
  EXPECT_EQ(Count(plain, WM_LBUTTONDBLCLK), 0);
  EXPECT_EQ(Count(plain, WM_LBUTTONDOWN), 2);
  Log().clear();
  platform::headless::Click(a, POINT{5, 5});
  platform::headless::Click(a, POINT{50, 50});  // too far away
  PumpUntilIdle();
  EXPECT_EQ(Count(a, WM_LBUTTONDBLCLK), 0);
}

TEST_F(InputTest, AWheelPassedOnIsNeverHandedBackToAWindowPassingItOn) {
  // The top window hands the wheel to its child a, as a splitter hands it to its active pane; a and a's child g
  // leave it to their parents (the default procedure).
  HWND g = Child(a, 3, RECT{5, 5, 50, 50});
  // Neither TRUE nor FALSE, so the comparison below also fails if the handler never ran.
  BOOL handedOn = -1;
  Handler() = [&](HWND h, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
    if (h != top || m != WM_MOUSEWHEEL) return false;
    handedOn = platform::ForwardWheel(top, a, m, wp, lp, r);
    return true;
  };
  // The window that has the focus when the wheel turns, and how often each window must see that
  // one turn.
  struct Case {
    HWND focus;
    int atTop, atA, atG;
    BOOL handedOn;  // a is passing it on itself when it comes up from g
  };
  // From g the wheel climbs to a and then to top, where handing it to a is refused, since a is
  // still passing it on. From a it climbs straight to top and is refused likewise. With the focus
  // on top, a does receive it, but its default procedure must not bring it back: top would then
  // count 2 instead of 1.
  const Case cases[] = {{g, 1, 1, 1, FALSE}, {a, 1, 1, 0, FALSE}, {top, 1, 1, 0, TRUE}};
  for (const Case& c : cases) {
    SetFocus(c.focus);
    Log().clear();
    handedOn = -1;
    platform::headless::Wheel(c.focus, POINT{5, 5}, -120);
    PumpUntilIdle();
    EXPECT_EQ(Count(top, WM_MOUSEWHEEL), c.atTop) << c.focus;
    EXPECT_EQ(Count(a, WM_MOUSEWHEEL), c.atA) << c.focus;
    EXPECT_EQ(Count(g, WM_MOUSEWHEEL), c.atG) << c.focus;
    EXPECT_EQ(handedOn, c.handedOn) << c.focus;
  }
}

TEST_F(InputTest, WheelKeysAndKeyState) {
  SetFocus(b);
  Log().clear();
  // The mouse is over a while b has the focus, which tells the two possible targets apart.
  platform::headless::Wheel(a, POINT{5, 5}, -120);
  platform::headless::KeyDown(VK_SHIFT);
  // The asynchronous state changes at once, the synchronous one when the key's message is retrieved.
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);
  // Nothing has been pumped yet, so the thread has not retrieved the Shift press. A negative state
  // means the key is down.
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  SHORT shiftInHandler = 0;
  Handler() = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    // Read while the arrow key is being handled: Shift was retrieved before it and its release is
    // still waiting, so it must read as down, though it is physically up by then.
    if (m == WM_KEYDOWN && wp == VK_DOWN) shiftInHandler = GetKeyState(VK_SHIFT);
    return false;
  };
  platform::headless::PressKey(VK_DOWN);
  platform::headless::KeyUp(VK_SHIFT);
  platform::headless::PressKey(VK_CAPITAL);
  PumpUntilIdle();
  EXPECT_LT(shiftInHandler, 0);
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  // The low bit is the toggle state, which one press of Caps Lock switches on.
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 1);
  ASSERT_TRUE(Last(b, WM_MOUSEWHEEL));  // the wheel goes to the focus window
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Last(b, WM_MOUSEWHEEL)->wParam), -120);
  ASSERT_TRUE(Last(b, WM_KEYDOWN));
  // Shift, Down and Caps Lock, one press each.
  EXPECT_EQ(Count(b, WM_KEYDOWN), 3);
  platform::headless::KeyDown(VK_MENU);
  // While Alt is held a key arrives as WM_SYSKEYDOWN. Alt itself does too, but X comes later, so
  // Last finds X.
  platform::headless::PressKey('X');
  platform::headless::KeyUp(VK_MENU);
  PumpUntilIdle();
  ASSERT_TRUE(Last(b, WM_SYSKEYDOWN));
  EXPECT_EQ(Last(b, WM_SYSKEYDOWN)->wParam, (WPARAM)'X');
}

TEST_F(InputTest, CaretInvertsItsRectangle) {
  platform::headless::PumpUntilIdle();
  COLORREF before = platform::headless::GetWindowPixel(a, POINT{4, 4});
  ASSERT_TRUE(CreateCaret(a, nullptr, 2, 10));
  // The caret is 2 wide and 10 high, so it covers x 3 to 4 and y 2 to 11, and the probed pixel (4,
  // 4) lies inside.
  SetCaretPos(3, 2);
  // A new caret starts hidden and needs ShowCaret.
  EXPECT_FALSE(platform::CaretVisible());
  ShowCaret(a);
  EXPECT_TRUE(platform::CaretVisible());
  COLORREF on = platform::headless::GetWindowPixel(a, POINT{4, 4});
  // The mask drops the top byte, which the complement sets but a colour does not use: 0xFFFFFF
  // turns into 0, not 0xFF000000.
  EXPECT_EQ(on, (~before) & 0xFFFFFF);
  HideCaret(a);
  // Inverting a second time restores the pixel, so nothing has to be saved.
  EXPECT_EQ(platform::headless::GetWindowPixel(a, POINT{4, 4}), before);
  ShowCaret(a);
  // Erasing as well repaints the pixel under the caret. If the caret were then inverted twice, or
  // not at all, the pixel would show the plain background.
  InvalidateRect(a, nullptr, TRUE);
  PumpUntilIdle();  // painting keeps the caret drawn once
  EXPECT_EQ(platform::headless::GetWindowPixel(a, POINT{4, 4}), on);
  DestroyCaret();
  EXPECT_EQ(platform::headless::GetWindowPixel(a, POINT{4, 4}), before);
}

TEST_F(InputTest, HooksSeeAndFilterInput) {
  static int got;
  // Static, because a hook procedure is a plain function pointer: the lambdas can't capture, yet
  // the first needs its own handle for CallNextHookEx.
  static HHOOK keyHook, msgHook;
  // The static outlives the test body, so a repeated run has to start again from zero.
  got = 0;
  msgHook = SetWindowsHookEx(WH_GETMESSAGE, [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    if (reinterpret_cast<MSG*>(lp)->message == WM_USER + 3) ++got;
    return CallNextHookEx(msgHook, code, wp, lp);
  }, nullptr, GetCurrentThreadId());
  // A nonzero result swallows the key, here Q only. Thread id 0 sets the hook for every thread,
  // not just this one.
  keyHook = SetWindowsHookEx(WH_KEYBOARD, [](int, WPARAM wp, LPARAM) -> LRESULT { return wp == 'Q'; }, nullptr, 0);
  ASSERT_TRUE(msgHook && keyHook);
  SetFocus(a);
  Log().clear();
  PostMessage(a, WM_USER + 3, 0, 0);
  platform::headless::PressKey('Q');
  platform::headless::PressKey('W');
  PumpUntilIdle();
  EXPECT_EQ(got, 1);
  // Only W came through.
  EXPECT_EQ(Count(a, WM_KEYDOWN), 1);
  EXPECT_TRUE(UnhookWindowsHookEx(keyHook));
  // The first call removed the hook, so its handle no longer names one.
  EXPECT_FALSE(UnhookWindowsHookEx(keyHook));
  EXPECT_TRUE(UnhookWindowsHookEx(msgHook));
  platform::headless::PressKey('Q');
  PumpUntilIdle();
  // The log was not cleared: W from before, and Q now that its hook is gone.
  EXPECT_EQ(Count(a, WM_KEYDOWN), 2);
}

TEST_F(InputTest, CursorsAndBeeps) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "VxaBeam";
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  RegisterClass(&wc);
  HWND beam = Child(top, 4, RECT{10, 150, 110, 250}, WS_CHILD | WS_VISIBLE, "VxaBeam");
  platform::headless::MoveMouse(beam, POINT{5, 5});
  PumpUntilIdle();
  // The cursor comes from the class registered above with IDC_IBEAM.
  EXPECT_EQ(platform::StandardCursorId(GetCursor()), 32513u);
  RECT wr;
  GetWindowRect(top, &wr);
  // Caption and border lie outside the client area, so these points are worked out from the window
  // rectangle on the screen.
  platform::headless::MoveMouse(POINT{wr.left + 60, wr.top + 10});  // the caption
  PumpUntilIdle();
  EXPECT_EQ(platform::StandardCursorId(GetCursor()), 32512u);
  platform::headless::MoveMouse(POINT{wr.left + 1, wr.top + 100});  // the sizing border
  PumpUntilIdle();
  EXPECT_EQ(platform::StandardCursorId(GetCursor()), 32644u);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, wr.left + 1);
  // The count is kept outside the test, so beeps from earlier tests must go first.
  platform::ResetBeepCount();
  MessageBeep(MB_ICONEXCLAMATION);
  MessageBeep(0);
  EXPECT_EQ(platform::BeepCount(), 2);
  // Only the last type is kept; the zero replaces the exclamation.
  EXPECT_EQ(platform::LastBeepType(), 0u);
  // A disabled window (a modal dialog's owner) takes no clicks: the press beeps.
  EnableWindow(top, FALSE);
  PumpUntilIdle();
  Log().clear();
  platform::headless::Click(a, POINT{5, 5});
  PumpUntilIdle();
  // Two from above and one for the press; the release stays silent.
  EXPECT_EQ(platform::BeepCount(), 3);
  EXPECT_EQ(Count(a, WM_LBUTTONDOWN) + Count(top, WM_LBUTTONDOWN) + Count(top, WM_NCLBUTTONDOWN), 0);
  ASSERT_TRUE(Last(top, WM_SETCURSOR));
  // HTERROR is -2, which the low word holds as 65534; the cast to short makes it negative again.
  EXPECT_EQ((short)LOWORD(Last(top, WM_SETCURSOR)->lParam), HTERROR);
}

TEST_F(InputTest, MouseLeaveIsReportedForTheTrackedArea) {
  platform::headless::MoveMouse(a, POINT{5, 5});
  PumpUntilIdle();
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, a, HOVER_DEFAULT};
  EXPECT_TRUE(TrackMouseEvent(&tme));
  // TME_QUERY changes nothing and fills the structure with the tracking under way.
  TRACKMOUSEEVENT query{sizeof query, TME_QUERY, nullptr, 0};
  TrackMouseEvent(&query);
  EXPECT_EQ(query.hwndTrack, a);
  Log().clear();
  platform::headless::MoveMouse(a, POINT{50, 50});
  PumpUntilIdle();
  // Still inside a, so the request stays pending.
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 0);
  platform::headless::MoveMouse(b, POINT{5, 5});
  PumpUntilIdle();
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 1);
  // The frame of the top-level window: leaving it for the client area ends the non-client tracking.
  RECT wr;
  GetWindowRect(top, &wr);
  platform::headless::MoveMouse(POINT{wr.left + 60, wr.top + 10});
  PumpUntilIdle();
  TRACKMOUSEEVENT nc{sizeof nc, TME_LEAVE | TME_NONCLIENT, top, HOVER_DEFAULT};
  TrackMouseEvent(&nc);
  // Still on the caption, so this is no leave.
  platform::headless::MoveMouse(POINT{wr.left + 70, wr.top + 10});
  PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_NCMOUSELEAVE), 0);
  // (300, 200) lies beyond both children, so the mouse is over the client area of top itself.
  platform::headless::MoveMouse(top, POINT{300, 200});
  PumpUntilIdle();
  EXPECT_EQ(Count(top, WM_NCMOUSELEAVE), 1);
  // Asking while the mouse is elsewhere reports the leave at once.
  TrackMouseEvent(&tme);
  PumpUntilIdle();
  // One from the move to b and one from this late request; the log was not cleared in between.
  EXPECT_EQ(Count(a, WM_MOUSELEAVE), 2);
}

namespace {
// The command and lParam of each call to the track handler, in order. It lives outside the test so
// that a lambda without captures can reach it.
std::vector<std::pair<UINT, LPARAM>> g_tracked;
}

TEST_F(InputTest, MenuBarIsDrawnAndTrackedByItsHandler) {
  platform::MenuBarHandler handler;
  handler.height = [](HWND, HMENU, int) { return 25; };
  handler.draw = [](HWND, HMENU, HDC dc, const RECT& bar) {
    HBRUSH b = CreateSolidBrush(RGB(200, 0, 0));
    FillRect(dc, &bar, b);
    DeleteObject(b);
  };
  handler.track = [](HWND, HMENU, UINT command, LPARAM lParam) { g_tracked.push_back({command, lParam}); };
  // The handler holds for the whole process, so the test puts an empty one back at its end;
  // otherwise later windows with a menu would get this bar.
  platform::SetMenuBarHandler(handler);
  g_tracked.clear();
  // The callbacks ignore the menu handle, so an arbitrary value will do.
  HWND framed = CreateWindowEx(0, "VxaTest", "menu", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 600, 100, 300, 200, nullptr,
                               (HMENU)0x1234, nullptr, nullptr);
  RECT c;
  GetClientRect(framed, &c);
  // The height of 200 less two borders of 4, the caption of 19 and the bar of 25 leaves 148.
  EXPECT_EQ(c.bottom, 200 - 8 - 19 - 25);
  PumpUntilIdle();
  RECT wr;
  GetWindowRect(framed, &wr);
  // Below the border and the caption, 10 pixels into the bar.
  POINT onBar{wr.left + 50, wr.top + 4 + 19 + 10};
  EXPECT_EQ(SendMessage(framed, WM_NCHITTEST, 0, MAKELPARAM(onBar.x, onBar.y)), HTMENU);
  // The bar lies above the client area, so y turns negative: 10 - 25 = -15.
  POINT inClient = onBar;
  ScreenToClient(framed, &inClient);
  EXPECT_EQ(platform::headless::GetWindowPixel(framed, inClient), RGB(200, 0, 0));
  platform::headless::MouseDown(onBar);
  platform::headless::MouseUp(onBar);
  SetFocus(framed);
  platform::headless::PressKey(VK_MENU);  // alone: the keyboard enters the menu
  platform::headless::KeyDown(VK_MENU);
  platform::headless::PressKey('F');      // with a letter: the menu's mnemonic
  platform::headless::KeyUp(VK_MENU);
  PumpUntilIdle();
  ASSERT_EQ(g_tracked.size(), 3u);
  EXPECT_EQ(g_tracked[0].first, (UINT)SC_MOUSEMENU);
  EXPECT_EQ(g_tracked[1], (std::pair<UINT, LPARAM>{SC_KEYMENU, 0}));
  // The letter arrives as the character typed, lower case because Shift is up.
  EXPECT_EQ(g_tracked[2], (std::pair<UINT, LPARAM>{SC_KEYMENU, 'f'}));
  platform::SetMenuBarHandler(platform::MenuBarHandler{});
}

TEST_F(InputTest, OwnedWindowsStayAboveTheirOwner) {
  // For a popup window the parent argument names its owner.
  HWND dialog = CreateWindowEx(0, "VxaTest", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 150, 150, 100, 80, top,
                               nullptr, nullptr, nullptr);
  HWND other = Top(WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 100, 900, 400});
  // A newly shown window comes to the front, above both the dialog and its owner.
  EXPECT_EQ(GetTopWindow(nullptr), other);
  SetActiveWindow(top);  // the owner comes forward with its dialog still above it
  EXPECT_EQ(GetTopWindow(nullptr), dialog);
  EXPECT_EQ(GetWindow(dialog, GW_HWNDNEXT), top);
  EXPECT_EQ(GetWindow(top, GW_HWNDNEXT), other);
  POINT p{160, 160};  // where the dialog covers its owner
  EXPECT_EQ(WindowFromPoint(p), dialog);
}

TEST_F(InputTest, TransparentWindowsLetTheMouseThrough) {
  RECT ar;
  GetWindowRect(a, &ar);
  // Covers the top left 50 by 20 pixels of a, so the click at (5, 5) meets this window first.
  HWND tip = CreateWindowEx(WS_EX_TOPMOST, "VxaTest", "tip", WS_POPUP | WS_VISIBLE, ar.left, ar.top, 50, 20, top,
                            nullptr, nullptr, nullptr);
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT* r) {
    // HTTRANSPARENT sends the search on to the window underneath.
    if (h == tip && m == WM_NCHITTEST) {
      *r = HTTRANSPARENT;
      return true;
    }
    return false;
  };
  PumpUntilIdle();
  Log().clear();
  platform::headless::Click(a, POINT{5, 5});
  PumpUntilIdle();
  EXPECT_EQ(Count(tip, WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Count(a, WM_LBUTTONDOWN), 1);
  EXPECT_EQ(WindowFromPoint(POINT{ar.left + 5, ar.top + 5}), tip);  // WindowFromPoint itself asks nothing
}

TEST_F(InputTest, RightClicksAndTheMenuKeyAskForAContextMenu) {
  SetFocus(a);
  PumpUntilIdle();
  Log().clear();
  platform::headless::Click(a, POINT{7, 8}, 1);
  platform::headless::PressKey(VK_APPS);
  platform::headless::KeyDown(VK_SHIFT);
  platform::headless::PressKey(VK_F10);
  platform::headless::KeyUp(VK_SHIFT);
  PumpUntilIdle();
  std::vector<LPARAM> at;
  // The log keeps the order of arrival, so the entries match the three requests: the right button,
  // the menu key and Shift+F10.
  for (const Logged& l : Log())
    if (l.message == WM_CONTEXTMENU && l.hwnd == a) at.push_back(l.lParam);
  ASSERT_EQ(at.size(), 3u);
  POINT p{7, 8};
  ClientToScreen(a, &p);
  // The mouse position comes in screen coordinates, hence the conversion of p.
  EXPECT_EQ(at[0], MAKELPARAM(p.x, p.y));
  EXPECT_EQ(at[1], (LPARAM)-1);  // from the keyboard
  EXPECT_EQ(at[2], (LPARAM)-1);
  EXPECT_EQ(Count(top, WM_CONTEXTMENU), 3);  // a child passes it on to its parent by default
}

TEST_F(InputTest, CaptionDragsMoveAndFrameDragsSize) {
  RECT wr;
  GetWindowRect(top, &wr);
  POINT caption{wr.left + 100, wr.top + 10};
  Log().clear();
  platform::headless::MouseDown(caption);
  platform::headless::MoveMouse(POINT{caption.x + 30, caption.y + 40});
  // The window follows the distance from the press, not the sum of the moves: (30, 40) and then
  // (50, 20) ends at (50, 20), not (80, 60).
  platform::headless::MoveMouse(POINT{caption.x + 50, caption.y + 20});
  platform::headless::MouseUp(POINT{caption.x + 50, caption.y + 20});
  PumpUntilIdle();
  RECT moved;
  GetWindowRect(top, &moved);
  EXPECT_EQ(moved.left, wr.left + 50);
  EXPECT_EQ(moved.top, wr.top + 20);
  EXPECT_EQ(moved.right - moved.left, wr.right - wr.left);
  // Once for the whole drag, however many moves it has.
  EXPECT_EQ(Count(top, WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(Count(top, WM_EXITSIZEMOVE), 1);
  EXPECT_EQ(GetCapture(), nullptr);

  // The bottom-right corner sizes, never below the smallest tracking size; Escape puts the window back.
  POINT corner{moved.right - 2, moved.bottom - 2};
  platform::headless::MouseDown(corner);
  platform::headless::MoveMouse(POINT{corner.x - 1000, corner.y + 30});
  platform::headless::MouseUp(POINT{corner.x - 1000, corner.y + 30});
  PumpUntilIdle();
  RECT sized;
  GetWindowRect(top, &sized);
  // The drag asks for 1000 pixels less than the window has, so the width stops at the smallest one
  // allowed, while the height follows freely.
  EXPECT_EQ(sized.right - sized.left, GetSystemMetrics(SM_CXMINTRACK));
  EXPECT_EQ(sized.bottom, moved.bottom + 30);
  EXPECT_GT(Count(top, WM_SIZING), 0);
  // Only 40 pixels in, as the window is now at its narrowest.
  POINT caption2{sized.left + 40, sized.top + 10};
  platform::headless::MouseDown(caption2);
  platform::headless::MoveMouse(POINT{caption2.x + 200, caption2.y});
  platform::headless::PressKey(VK_ESCAPE);
  PumpUntilIdle();
  RECT back;
  GetWindowRect(top, &back);
  EXPECT_TRUE(EqualRect(&back, &sized));
  // Escape ended the drag with the button still down; it has to come up before the presses below
  // can count as new clicks.
  platform::headless::MouseUp(POINT{caption2.x + 200, caption2.y});
  PumpUntilIdle();
  // A double click on the caption maximizes (the class wants double clicks), and a maximized window stays put.
  platform::headless::MouseDown(caption2);
  platform::headless::MouseUp(caption2);
  platform::headless::MouseDown(caption2);
  platform::headless::MouseUp(caption2);
  PumpUntilIdle();
  EXPECT_TRUE(IsZoomed(top));
  RECT zoomed;
  GetWindowRect(top, &zoomed);
  platform::headless::MouseDown(POINT{zoomed.left + 100, zoomed.top + 10});
  platform::headless::MoveMouse(POINT{zoomed.left + 300, zoomed.top + 200});
  platform::headless::MouseUp(POINT{zoomed.left + 300, zoomed.top + 200});
  PumpUntilIdle();
  RECT still;
  GetWindowRect(top, &still);
  EXPECT_TRUE(EqualRect(&still, &zoomed));
}

TEST_F(InputTest, DragsAndChordsFromTheTestHelpers) {
  Handler() = [&](HWND h, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (h == a && m == WM_LBUTTONDOWN) SetCapture(a);
    if (h == a && m == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  Log().clear();
  // The end lies at x 125 while a is only 100 wide, so the capture alone brings the last moves and
  // the release to a.
  platform::headless::Drag(a, POINT{5, 5}, POINT{125, 25}, 4);
  PumpUntilIdle();
  EXPECT_EQ(Count(a, WM_MOUSEMOVE), 5);  // to the start, then four steps
  EXPECT_EQ(Count(b, WM_MOUSEMOVE), 0);  // captured, even over the sibling
  ASSERT_TRUE(Last(a, WM_LBUTTONUP));
  EXPECT_EQ(GET_X_LPARAM(Last(a, WM_LBUTTONUP)->lParam), 125);

  SHORT controlInHandler = 0;
  // Replaces the handler above, so presses no longer take the capture.
  Handler() = [&](HWND h, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (h == a && m == WM_KEYDOWN && wp == 'C') controlInHandler = GetKeyState(VK_CONTROL);
    return false;
  };
  SetFocus(a);
  Log().clear();
  platform::headless::PressChord({VK_CONTROL, 'C'});
  PumpUntilIdle();
  EXPECT_LT(controlInHandler, 0);
  ASSERT_TRUE(Last(a, WM_CHAR));
  // Control with a letter gives its place in the alphabet: 'C' is 67, less 64 makes 3.
  EXPECT_EQ(Last(a, WM_CHAR)->wParam, 3u);  // Ctrl+C
  // The helper also lets the keys go, so nothing stays held for the next test.
  EXPECT_GE(GetAsyncKeyState(VK_CONTROL), 0);
}
