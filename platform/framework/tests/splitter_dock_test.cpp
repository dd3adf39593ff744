// Splitter panes under the mouse and the keyboard, and control bars docked, floated and restored from the profile.
#include <gtest/gtest.h>

#include <map>

#include "platform/backend/headless.h"
#include "platform/menus/menu.h"
#include "platform/sync/thread.h"
#include "platform/window/hooks.h"
#include "sample_app.h"

using namespace sample;

namespace {

CRect ScreenRect(CWnd* w) {
  CRect r;
  w->GetWindowRect(&r);
  return r;
}

// The wheel messages each window was sent, while a test counts them.
std::map<HWND, int>* g_wheelSeen = nullptr;

POINT ToScreen(HWND hwnd, POINT p) {
  ::ClientToScreen(hwnd, &p);
  return p;
}

int PaneWidth(CSplitterWnd& s, int col) {
  int cur, min;
  s.GetColumnInfo(col, cur, min);
  return cur;
}

// A splitter of 2 rows in a window of its own, sized as a host view sizes its panes.
struct RowSplitter {
  CWnd parent;
  CSplitterWnd splitter;
  RowSplitter(int height) {
    platform::UseHeadlessBackend(1280, 800);
    parent.CreateEx(0, nullptr, "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, height + 40, nullptr, nullptr);
    splitter.CreateStatic(&parent, 2, 1);
    splitter.CreateView(0, 0, RUNTIME_CLASS(CSampleView), CSize(200, 100), nullptr);
    splitter.CreateView(1, 0, RUNTIME_CLASS(CSampleView), CSize(100, 100), nullptr);
    splitter.MoveWindow(0, 0, 400, height);
  }
};

}  // namespace

TEST(SplitterTest, RowInfoGivesTheHostViewHeights) {
  // Ideal heights of the two rows and the minimum of the second, against a splitter 300 pixels high.
  struct Case {
    int ideal0, min0, ideal1, min1;
    int cur0, cur1;
  };
  const Case cases[] = {
      {300, 0, 0, 0, 300, 0},    // the grid fills the page, the placeholder stays hidden
      {1000, 0, 0, 0, 300, 0},   // an ideal beyond the room is cut to it
      {150, 0, 100, 0, 150, 143},  // half and half: the last row takes the rest after the 7-pixel bar
      {150, 0, 100, 200, 300, 0},  // a row below its minimum hides and gives its room to the row above
      {20, 50, 100, 0, 0, 293},    // a row whose ideal is below its minimum is hidden (its bar stays)
  };
  for (const Case& c : cases) {
    RowSplitter s(300);
    s.splitter.SetRowInfo(0, c.ideal0, c.min0);
    s.splitter.SetRowInfo(1, c.ideal1, c.min1);
    s.splitter.RecalcLayout();
    int cur, min;
    s.splitter.GetRowInfo(0, cur, min);
    EXPECT_EQ(cur, c.cur0) << c.ideal0 << "/" << c.min0 << " " << c.ideal1 << "/" << c.min1;
    s.splitter.GetRowInfo(1, cur, min);
    EXPECT_EQ(cur, c.cur1) << c.ideal0 << "/" << c.min0 << " " << c.ideal1 << "/" << c.min1;
    // The panes have the sizes the rows say; none is ever negative.
    CRect pane;
    s.splitter.GetPane(1, 0)->GetWindowRect(&pane);
    EXPECT_EQ(pane.Height(), c.cur1);
    EXPECT_GE(pane.Width(), 0);
  }
  // Room smaller than a bar leaves no negative sizes either.
  RowSplitter tiny(3);
  tiny.splitter.SetRowInfo(0, 2, 0);
  tiny.splitter.RecalcLayout();
  int cur, min;
  tiny.splitter.GetRowInfo(1, cur, min);
  EXPECT_GE(cur, 0);
}

TEST(SplitterTest, DraggingTheBarChangesWidthsKeepsMinimumsAndEscapeUndoes) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSplitterWnd& s = Frame(app)->m_wndSplitter;
  s.SetColumnInfo(0, 150, 60);
  s.SetColumnInfo(1, 0, 100);
  s.RecalcLayout();
  ASSERT_EQ(PaneWidth(s, 0), 150);
  int barX = 150 + 3;
  int total = PaneWidth(s, 0) + PaneWidth(s, 1);

  // A drag 60 pixels to the right widens the left pane by 60.
  platform::headless::Drag(s.m_hWnd, POINT{barX, 100}, POINT{barX + 60, 100});
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(PaneWidth(s, 0), 210);
  EXPECT_EQ(PaneWidth(s, 0) + PaneWidth(s, 1), total);

  // Dragged past either pane's minimum, the bar stops at it.
  platform::headless::Drag(s.m_hWnd, POINT{210 + 3, 100}, POINT{5, 100});
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(PaneWidth(s, 0), 60);
  CRect client;
  s.GetClientRect(&client);
  platform::headless::Drag(s.m_hWnd, POINT{60 + 3, 100}, POINT{client.right - 2, 100});
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(PaneWidth(s, 1), 100);

  // Escape during a drag puts everything back.
  int before = PaneWidth(s, 0);
  int x = before + 3;
  platform::headless::MoveMouse(s.m_hWnd, POINT{x, 100});
  platform::headless::MouseDown(ToScreen(s.m_hWnd, POINT{x, 100}));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(s.IsTracking());
  platform::headless::MoveMouse(s.m_hWnd, POINT{x - 200, 100});
  platform::headless::PumpUntilIdle();
  platform::headless::PressKey(VK_ESCAPE);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(s.IsTracking());
  platform::headless::MouseUp(ToScreen(s.m_hWnd, POINT{x - 200, 100}));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(PaneWidth(s, 0), before);
  Stop(app);
}

TEST(SplitterTest, F6MovesToTheNextPane) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  CSampleView* left = Pane(app, 0);
  CSampleView* right = Pane(app, 1);
  ASSERT_EQ(frame->GetActiveView(), left);
  left->SetFocus();
  platform::headless::PressKey(VK_F6);
  PumpApp(app);
  EXPECT_EQ(frame->GetActiveView(), right);
  EXPECT_EQ(::GetFocus(), right->m_hWnd);
  platform::headless::PressKey(VK_F6);  // round to the first again
  PumpApp(app);
  EXPECT_EQ(frame->GetActiveView(), left);
  platform::headless::PressChord({VK_SHIFT, VK_F6});
  PumpApp(app);
  EXPECT_EQ(frame->GetActiveView(), right);
  Stop(app);
}

TEST(SplitterTest, AWheelNotchThatNoPaneTakesEndsAtTheSplitter) {
  // The views leave the wheel to their parent, the splitter, which hands it to its active pane: the pane that
  // passed it up is not handed it again.
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  // Sent wheel messages, by window (the notch itself is posted to the pane with the focus).
  HHOOK hook = ::SetWindowsHookEx(
      WH_CALLWNDPROC,
      [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
        auto* msg = (CWPSTRUCT*)lp;
        if (msg->message == WM_MOUSEWHEEL) (*g_wheelSeen)[msg->hwnd]++;
        return ::CallNextHookEx(nullptr, code, wp, lp);
      },
      nullptr, ::GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  for (int col = 0; col < 2; ++col) {
    std::map<HWND, int> seen;
    g_wheelSeen = &seen;
    CSampleView* pane = Pane(app, col);
    frame->SetActiveView(pane);
    CRect r;
    pane->GetClientRect(&r);
    platform::headless::Wheel(pane->m_hWnd, r.CenterPoint(), -120);
    PumpApp(app);
    EXPECT_EQ(::GetFocus(), pane->m_hWnd);
    EXPECT_EQ(seen[frame->m_wndSplitter.m_hWnd], 1) << col;
    EXPECT_EQ(seen[Pane(app, 0)->m_hWnd] + seen[Pane(app, 1)->m_hWnd], 0) << col;
  }
  g_wheelSeen = nullptr;
  ::UnhookWindowsHookEx(hook);
  Stop(app);
}

TEST(DockingTest, TheToolBarFloatsWhenDraggedByItsGripperAndDocksBackOnADoubleClick) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  CToolBar& bar = frame->m_wndToolBar;
  CRect splitBefore = ScreenRect(&frame->m_wndSplitter);
  ASSERT_FALSE(bar.IsFloating());

  // Dragged by the gripper into the middle of the frame: a floating frame holds it.
  platform::headless::Drag(bar.m_hWnd, POINT{3, 10}, POINT{300, 300}, 6);
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(bar.IsFloating());
  auto* mini = dynamic_cast<CMiniDockFrameWnd*>(bar.GetParentFrame());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->IsWindowVisible());
  CString title;
  mini->GetWindowText(title);
  EXPECT_EQ(title, CString("Standard"));
  // The view took the tool bar's place.
  EXPECT_LT(ScreenRect(&frame->m_wndSplitter).top, splitBefore.top);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("Ready"));

  // A double click on the floating frame's caption docks it back where it was.
  CRect window = ScreenRect(mini), client;
  mini->GetClientRect(&client);
  mini->ClientToScreen(&client);
  POINT caption{(window.left + window.right) / 2, (window.top + client.top) / 2};
  for (int i = 0; i < 2; ++i) {
    platform::headless::MouseDown(caption);
    platform::headless::MouseUp(caption);
  }
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(::GetDlgCtrlID(bar.m_pDockBar->m_hWnd), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(ScreenRect(&frame->m_wndSplitter), splitBefore);
  Stop(app);
}

TEST(DockingTest, BarStatesRoundTripThroughTheProfileAndSurviveADamagedOne) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  CToolBar& bar = frame->m_wndToolBar;
  frame->FloatControlBar(&bar, CPoint(500, 400));
  frame->ShowControlBar(&frame->m_wndStatusBar, FALSE, FALSE);
  ASSERT_TRUE(bar.IsFloating());
  frame->SaveBarState("Layout");
  EXPECT_GE(app.GetProfileInt("Layout-Summary", "Bars", 0), 2u);

  // Back to the start, then the saved layout again.
  frame->DockControlBar(&bar);
  frame->ShowControlBar(&frame->m_wndStatusBar, TRUE, FALSE);
  ASSERT_FALSE(bar.IsFloating());
  frame->LoadBarState("Layout");
  platform::headless::PumpUntilIdle();
  app.OnIdle(0);
  EXPECT_TRUE(bar.IsFloating());
  EXPECT_EQ(ScreenRect(bar.GetParentFrame()).TopLeft(), CPoint(500, 400));
  EXPECT_FALSE(frame->m_wndStatusBar.IsWindowVisible());

  // A foreign profile: unknown bars, ids in the rows that no bar has, a floating position far off the screen.
  app.WriteProfileInt("Broken-Summary", "Bars", 3);
  app.WriteProfileInt("Broken-Bar0", "BarID", 0x7777);
  app.WriteProfileInt("Broken-Bar1", "BarID", AFX_IDW_DOCKBAR_TOP);
  app.WriteProfileInt("Broken-Bar1", "Bars", 4);
  app.WriteProfileInt("Broken-Bar1", "Bar#1", 0x6666);
  app.WriteProfileInt("Broken-Bar1", "Bar#2", AFX_IDW_TOOLBAR);
  app.WriteProfileInt("Broken-Bar2", "BarID", AFX_IDW_STATUS_BAR);
  app.WriteProfileInt("Broken-Bar2", "Floating", 1);
  app.WriteProfileInt("Broken-Bar2", "XPos", 99999);
  app.WriteProfileInt("Broken-Bar2", "YPos", -99999);
  frame->LoadBarState("Broken");
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar.IsFloating());
  EXPECT_EQ(::GetDlgCtrlID(bar.m_pDockBar->m_hWnd), AFX_IDW_DOCKBAR_TOP);
  // The status bar cannot float (it has no docking): it stays where it is, on the frame.
  EXPECT_EQ(frame->m_wndStatusBar.GetParent(), frame);
  Stop(app);
}

TEST(FrameViewTest, TheMenuBarShowsTheFrameMenuWithItemsUpdatedWhenOpened) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  HMENU menu = ::GetMenu(frame->m_hWnd);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(::GetMenuItemCount(menu), 2);
  HMENU view = ::GetSubMenu(menu, 1);
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)view, MAKELPARAM(1, FALSE));
  EXPECT_TRUE(::GetMenuState(view, ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(::GetMenuState(view, kCmdChecked, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(::GetMenuState(view, kCmdDisabled, MF_BYCOMMAND) & MF_GRAYED);
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR);
  frame->SendMessage(WM_INITMENUPOPUP, (WPARAM)view, MAKELPARAM(1, FALSE));
  EXPECT_FALSE(::GetMenuState(view, ID_VIEW_TOOLBAR, MF_BYCOMMAND) & MF_CHECKED);
  Stop(app);
}
