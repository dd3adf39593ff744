/*
 * Checks tool tips on the headless backend under a virtual clock, so that delays pass by pumping
 * and not by waiting. Two ways to a tip are covered: a CToolTipCtrl that the test feeds through
 * RelayEvent, and the framework's own tip, driven by PreTranslateMessage and OnToolHitTest. The
 * owner window supplies texts and records what it was asked. Each test moves the mouse, empties
 * the message queue, then advances the clock past or just short of a delay.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/wrappers/tool_tip_ctrl.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "snapshot_dir.h"

namespace {

// A top-level window that answers tip-text requests and counts them.
class CTipOwner : public CWnd {
public:
  std::string answer = "Cell tip";
  std::vector<UINT_PTR> asked;  // idFrom of each TTN_GETDISPINFO
  std::vector<UINT> flags;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the request for a tip's text is answered here; other notifications take the normal
    // route through CWnd.
    if (message == WM_NOTIFY && ((NMHDR*)lParam)->code == TTN_GETDISPINFO) {
      auto* info = (NMTTDISPINFO*)lParam;
      asked.push_back(info->hdr.idFrom);
      flags.push_back(info->uFlags);
      std::strncpy(info->szText, answer.c_str(), sizeof info->szText - 1);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  // Rectangles 100 pixels wide are tools 1, 2 ... with a text of their own; the rest is the default hit test.
  bool rectTools = false;
  // Mutable because OnToolHitTest is const and still has to count its calls.
  mutable int hitTests = 0;
  INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override {
    if (!rectTools) return CWnd::OnToolHitTest(point, pTI);
    ++hitTests;
    // A point at x 50 gives tool 1 with the rectangle 0 to 100, one at x 150 gives tool 2 with 100
    // to 200.
    int n = point.x / 100 + 1;
    pTI->hwnd = m_hWnd;
    pTI->uId = n;
    pTI->rect = RECT{(n - 1) * 100, 0, n * 100, 300};
    std::string text = "Tool " + std::to_string(n);
    // A heap copy is needed, as the local string is gone once this returns.
    pTI->lpszText = strdup(text.c_str());  // the framework frees it
    return n;
  }
};

class ToolTipTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The backend and the clock are set up before the owner is created, so the window lives on
    // both from its first message.
    platform::UseHeadlessBackend(640, 420);
    platform::EnableVirtualClock(1000);
    owner.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_WINDOW + 1)), "owner",
                   WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr);
    // Works off the messages of the window's creation, so they do not mix with those a test
    // provokes.
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    // The window goes while the virtual clock still runs, the reverse of the set-up order.
    owner.DestroyWindow();
    platform::DisableVirtualClock();
  }
  // Moves the mouse to a client point of the owner and relays what arrives there to the tip.
  void MoveAndRelay(CToolTipCtrl& tip, POINT client) {
    platform::headless::MoveMouse(owner.m_hWnd, client);
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      // The tip gets the move before the owner does. Other messages are dispatched without being
      // relayed.
      if (msg.message == WM_MOUSEMOVE) tip.RelayEvent(&msg);
      DispatchMessage(&msg);
    }
  }
  CTipOwner owner;
};

}  // namespace

TEST_F(ToolTipTest, CallbackTipShowsAfterItsDelayWithoutTakingFocusAndPopsLater) {
  InitCommonControls();
  WNDCLASS wc;
  ASSERT_TRUE(GetClassInfo(nullptr, TOOLTIPS_CLASS, &wc));
  owner.SetFocus();
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&owner, TTS_ALWAYSTIP));
  RECT area{10, 10, 200, 150};
  // With LPSTR_TEXTCALLBACK the tool has no text of its own; the owner is asked for it under the
  // id 51085.
  ASSERT_TRUE(tip.AddTool(&owner, LPSTR_TEXTCALLBACK, &area, 51085));
  EXPECT_EQ(tip.GetToolCount(), 1);
  EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 500);

  MoveAndRelay(tip, POINT{50, 50});
  // 490 ms stay just under the initial delay of 500; the 20 ms pumped further down bring the total
  // to 510 and pass it.
  platform::headless::PumpFor(490);
  EXPECT_FALSE(tip.IsWindowVisible());
  // The text is not requested early: until the delay has run out the owner has heard nothing.
  EXPECT_TRUE(owner.asked.empty());
  platform::headless::PumpFor(20);
  ASSERT_TRUE(tip.IsWindowVisible());
  // Comparing the whole vector also proves that the owner was asked exactly once.
  EXPECT_EQ(owner.asked, std::vector<UINT_PTR>{51085});
  EXPECT_EQ(GetFocus(), owner.m_hWnd);
  EXPECT_EQ(GetActiveWindow(), owner.m_hWnd);
  EXPECT_TRUE(tip.GetExStyle() & WS_EX_TOPMOST);
  // Below the pointer, painted in the info colours.
  CRect r;
  tip.GetWindowRect(&r);
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_GT(r.top, cursor.y);
  EXPECT_GT(r.Width(), 30);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(platform::headless::GetWindowPixel(tip.m_hWnd, POINT{1, 1}), GetSysColor(COLOR_INFOBK));
  EXPECT_TRUE(platform::headless::SnapshotScreen(ControlSnapshotPath("tool_tip.png")));

  // Auto-pop after 5 seconds; the same tool does not show it again until the pointer leaves it.
  platform::headless::PumpFor(5010);
  EXPECT_FALSE(tip.IsWindowVisible());
  // Both (50, 50) and (60, 50) lie inside the tool's area, so this move does not count as leaving
  // it.
  MoveAndRelay(tip, POINT{60, 50});
  platform::headless::PumpFor(1000);
  EXPECT_FALSE(tip.IsWindowVisible());
  MoveAndRelay(tip, POINT{300, 200});  // outside the tool
  MoveAndRelay(tip, POINT{60, 60});
  platform::headless::PumpFor(600);
  EXPECT_TRUE(tip.IsWindowVisible());
  // The tip is destroyed here, ahead of the owner window that TearDown destroys.
  tip.DestroyWindow();
}

TEST_F(ToolTipTest, ActivationPopAndTextUpdates) {
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&owner, TTS_ALWAYSTIP));
  RECT area{0, 0, 400, 300};
  tip.AddTool(&owner, "first", &area, 7);
  CString text;
  tip.GetText(text, &owner, 7);
  EXPECT_EQ(text, "first");
  tip.UpdateTipText("second", &owner, 7);
  tip.GetText(text, &owner, 7);
  EXPECT_EQ(text, "second");
  CToolInfo info;
  ASSERT_TRUE(tip.GetToolInfo(info, &owner, 7));
  EXPECT_STREQ(info.szText, "second");
  RECT smaller{0, 0, 50, 50};
  // With the tool cut down to 50x50, (100, 100) must miss and (10, 10) must hit.
  tip.SetToolRect(&owner, 7, &smaller);
  TOOLINFO hit;
  EXPECT_FALSE(tip.HitTest(&owner, CPoint(100, 100), &hit));
  EXPECT_TRUE(tip.HitTest(&owner, CPoint(10, 10), &hit));
  EXPECT_EQ(hit.uId, 7u);
  tip.SetToolRect(&owner, 7, &area);

  tip.Activate(FALSE);
  MoveAndRelay(tip, POINT{20, 20});
  // Four times the initial delay, so a tip that was merely late would be seen.
  platform::headless::PumpFor(2000);
  EXPECT_FALSE(tip.IsWindowVisible());

  tip.Activate(TRUE);
  MoveAndRelay(tip, POINT{30, 30});
  platform::headless::PumpFor(600);
  EXPECT_TRUE(tip.IsWindowVisible());
  tip.Pop();
  EXPECT_FALSE(tip.IsWindowVisible());
  // After a pop the next move over the tool waits for the delay again.
  MoveAndRelay(tip, POINT{31, 30});
  EXPECT_FALSE(tip.IsWindowVisible());
  // The pop restarted the wait, so the tip is back only after another 500 ms, which these 600
  // cover.
  platform::headless::PumpFor(600);
  EXPECT_TRUE(tip.IsWindowVisible());
  // A click takes it away.
  MSG click{owner.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(31, 30), GetTickCount(), POINT{}};
  // The click is only relayed and not dispatched, so the tip has to react to RelayEvent alone.
  tip.RelayEvent(&click);
  EXPECT_FALSE(tip.IsWindowVisible());
  tip.DestroyWindow();
}

TEST_F(ToolTipTest, FrameworkTipsFollowTheHitTestAndFreeItsTextOnce) {
  // No thread is started; the object serves for its PreTranslateMessage, through which the
  // framework's tips see the input.
  CWinThread thread;
  auto pump = [&] {
    MSG msg;
    // Stands in for the framework's message loop: a message that PreTranslateMessage reports as
    // handled must not be dispatched again.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
      if (!thread.PreTranslateMessage(&msg)) {
        TranslateMessage(&msg);
        DispatchMessage(&msg);
      }
  };
  auto tipWindow = [] { return FindWindow(TOOLTIPS_CLASS, nullptr); };
  // Gives the text of the visible tip. A missing window, a hidden one and one without a current
  // tool all yield an empty string, so comparing with "" means that no tip is showing.
  auto shownText = [&] {
    HWND h = tipWindow();
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    if (!h || !IsWindowVisible(h) || !SendMessage(h, TTM_GETCURRENTTOOL, 0, (LPARAM)&ti)) return std::string();
    char buffer[80] = {0};
    // The tip copies its text into this buffer; wParam tells it the size, 80 bytes.
    ti.lpszText = buffer;
    SendMessage(h, TTM_GETTEXT, sizeof buffer, (LPARAM)&ti);
    return std::string(buffer);
  };

  // Without EnableToolTips nothing happens.
  owner.rectTools = true;
  platform::headless::MoveMouse(owner.m_hWnd, POINT{50, 50});
  pump();
  platform::headless::PumpFor(1000);
  // Zero calls show that the hit test itself is skipped, not just the display of a tip.
  EXPECT_EQ(owner.hitTests, 0);
  EXPECT_EQ(tipWindow(), nullptr);

  owner.EnableToolTips(TRUE);
  // Five moves at x 50, 52, 54, 56 and 58, all within tool 1, hence the count of at least 5 below.
  for (int x = 50; x < 60; x += 2) {  // every move hit-tests, the text of each is freed (ASan checks)
    platform::headless::MoveMouse(owner.m_hWnd, POINT{x, 50});
    pump();
  }
  EXPECT_GE(owner.hitTests, 5);
  platform::headless::PumpFor(600);
  EXPECT_EQ(shownText(), "Tool 1");
  platform::headless::MoveMouse(owner.m_hWnd, POINT{150, 50});
  pump();
  platform::headless::PumpFor(600);
  EXPECT_EQ(shownText(), "Tool 2");
  // A key takes the tip away.
  platform::headless::PressKey(VK_SHIFT);
  pump();
  EXPECT_EQ(shownText(), "");

  // The default hit test: a child with an id is a whole-window tool whose text is asked of the owner.
  owner.rectTools = false;
  CWnd child;
  child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 250, 100, 100, 100, owner.m_hWnd,
                 (HMENU)(INT_PTR)1234);
  owner.answer = "The child";
  // The child covers 250 to 350 by 100 to 200 in the owner, so (300, 150) is its middle.
  platform::headless::MoveMouse(owner.m_hWnd, POINT{300, 150});
  pump();
  platform::headless::PumpFor(600);
  EXPECT_EQ(shownText(), "The child");
  ASSERT_FALSE(owner.asked.empty());
  // For a whole-window tool idFrom carries the child's window handle, not its control id 1234;
  // TTF_IDISHWND in the flags tells the owner so.
  EXPECT_EQ(owner.asked.back(), (UINT_PTR)child.m_hWnd);
  EXPECT_TRUE(owner.flags.back() & TTF_IDISHWND);
  // Tips are switched off before the child that serves as a tool is destroyed.
  owner.EnableToolTips(FALSE);
  child.DestroyWindow();
}

TEST_F(ToolTipTest, AWholeWindowToolAsksItsParentForTheText) {
  CWnd child;
  child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 200, 100, 80, 60, owner.m_hWnd,
                 (HMENU)(INT_PTR)55);
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&owner, TTS_ALWAYSTIP));
  ASSERT_TRUE(tip.AddTool(&child));  // LPSTR_TEXTCALLBACK, id 0
  owner.answer = "Child text";
  // The point is in the child's client coordinates, so the queued move is addressed to the child
  // and not to the owner. MoveAndRelay is no use here, as it aims at the owner.
  platform::headless::MoveMouse(child.m_hWnd, POINT{10, 10});
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_MOUSEMOVE) {
      EXPECT_EQ(msg.hwnd, child.m_hWnd);
      tip.RelayEvent(&msg);
    }
    DispatchMessage(&msg);
  }
  platform::headless::PumpFor(600);
  ASSERT_TRUE(tip.IsWindowVisible());
  // The child is the tool, yet the request arrives at its parent, once, with the child's handle as
  // the id.
  EXPECT_EQ(owner.asked, std::vector<UINT_PTR>{(UINT_PTR)child.m_hWnd});
  EXPECT_TRUE(owner.flags.back() & TTF_IDISHWND);
  // Removing the tool whose tip is showing must also hide the tip.
  tip.DelTool(&child);
  EXPECT_EQ(tip.GetToolCount(), 0);
  EXPECT_FALSE(tip.IsWindowVisible());
  tip.DestroyWindow();
  child.DestroyWindow();
}
