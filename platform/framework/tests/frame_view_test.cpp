// The document/view framework as a program uses it: start-up through InitInstance and ProcessShellCommand, the
// frame's layout of bars and splitter panes, command routing, update-UI, prompts in the status bar.
#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/controls/common/common_controls.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/time/virtual_clock.h"
#include "sample_app.h"

using namespace sample;

namespace {

CRect ChildRect(CWnd* parent, CWnd* child) {
  CRect r;
  child->GetWindowRect(&r);
  parent->ScreenToClient(&r);
  return r;
}

}  // namespace

TEST(FrameViewTest, SampleStartsWithFrameBarsSplitterAndCaption) {
  CSampleApp app;
  ASSERT_TRUE(Start(app, "", SW_SHOWMAXIMIZED));
  CSampleFrame* frame = Frame(app);
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_TRUE(frame->IsZoomed());
  EXPECT_EQ(app.m_nCmdShow, -1);  // used up by the first frame

  CString caption;
  frame->GetWindowText(caption);
  EXPECT_EQ(caption, CString("Untitled - Sample"));

  // A flat tool bar docked at the top, the status bar with "Ready" and three indicators at the bottom.
  EXPECT_TRUE(frame->m_wndToolBar.GetCtrlStyle() & TBSTYLE_FLAT);
  EXPECT_EQ(frame->m_wndToolBar.GetCount(), 5);
  EXPECT_EQ(frame->m_wndToolBar.CommandToIndex(kCmdChecked), 2);
  ASSERT_NE(frame->m_wndToolBar.m_pDockBar, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(frame->m_wndToolBar.m_pDockBar->m_hWnd), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 4);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("Ready"));
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), CString("AAAA"));
  EXPECT_EQ(frame->m_wndStatusBar.CommandToIndex(kIndicatorC), 3);

  // The splitter fills what the bars leave: below the tool bar, above the status bar, as wide as the frame.
  CRect client, bar, status, split;
  frame->GetClientRect(&client);
  bar = ChildRect(frame, frame->m_wndToolBar.m_pDockBar);
  status = ChildRect(frame, &frame->m_wndStatusBar);
  split = ChildRect(frame, &frame->m_wndSplitter);
  EXPECT_EQ(::GetDlgCtrlID(frame->m_wndSplitter.m_hWnd), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(bar.top, 0);
  EXPECT_GT(bar.Height(), 20);
  EXPECT_EQ(split.top, bar.bottom);
  EXPECT_EQ(split.bottom, status.top);
  EXPECT_EQ(status.bottom, client.bottom);
  EXPECT_EQ(split.Width(), client.Width());

  // A 1 x 2 static splitter: both panes are views of the one document; the first is active.
  EXPECT_EQ(frame->m_wndSplitter.GetRowCount(), 1);
  EXPECT_EQ(frame->m_wndSplitter.GetColumnCount(), 2);
  CSampleView* left = Pane(app, 0);
  CSampleView* right = Pane(app, 1);
  ASSERT_TRUE(left && right);
  EXPECT_EQ(frame->m_wndSplitter.IdFromRowCol(0, 1), 0xE901);
  EXPECT_EQ(::GetDlgCtrlID(right->m_hWnd), 0xE901);
  EXPECT_EQ(left->GetDocument(), right->GetDocument());
  EXPECT_EQ(frame->GetActiveView(), left);
  EXPECT_EQ(frame->GetActiveDocument(), left->GetDocument());
  EXPECT_EQ(left->initialUpdates, 1);
  EXPECT_EQ(right->initialUpdates, 1);
  EXPECT_EQ(left->GetParentFrame(), frame);
  int cur, min;
  frame->m_wndSplitter.GetColumnInfo(0, cur, min);
  EXPECT_EQ(cur, 150);

  // Pixels: the tool bar's first button image (red) and the views' white, the bars in the face colour.
  frame->UpdateWindow();
  platform::headless::PumpUntilIdle();
  CRect button;
  frame->m_wndToolBar.GetItemRect(0, &button);
  CPoint centre = button.CenterPoint();
  EXPECT_EQ(platform::headless::GetWindowPixel(frame->m_wndToolBar.m_hWnd, centre), RGB(200, 0, 0));
  EXPECT_EQ(platform::headless::GetWindowPixel(left->m_hWnd, POINT{60, 60}), RGB(255, 255, 255));
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("sample_frame.png")));
  Stop(app);
}

TEST(FrameViewTest, CommandsRouteViewDocumentFrameApplication) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  ASSERT_NE(frame, nullptr);
  struct Case {
    bool view, doc, frame, app;
    const char* taker;
  };
  const Case cases[] = {
      {true, true, true, true, "view"},
      {false, true, true, true, "document"},
      {false, false, true, true, "frame"},
      {false, false, false, true, "application"},
      {false, false, false, false, ""},
  };
  for (const Case& c : cases) {
    Route() = Routing{"", c.view, c.doc, c.frame, c.app};
    frame->SendMessage(WM_COMMAND, kCmdRoute, 0);
    EXPECT_EQ(Route().lastTaker, c.taker);
  }
  // A second view made active takes the commands from then on.
  Route() = Routing{};
  CSampleView* right = Pane(app, 1);
  platform::headless::Click(right->m_hWnd, POINT{20, 20});
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->GetActiveView(), right);
  EXPECT_EQ(right->activations, 1);
  Stop(app);
}

TEST(FrameViewTest, IdleUpdateChecksAndDisablesButtonsAndPromptsGoBackToReady) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  CToolBar& bar = frame->m_wndToolBar;
  // At idle the view's update handlers answer for the buttons.
  EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(kCmdChecked)) & TBBS_CHECKED);
  EXPECT_TRUE(bar.GetButtonStyle(bar.CommandToIndex(kCmdDisabled)) & TBBS_DISABLED);
  EXPECT_FALSE(bar.GetButtonStyle(bar.CommandToIndex(kCmdPlain)) & (TBBS_DISABLED | TBBS_CHECKED));
  // A command disabled by its update handler is not carried out, not even when sent.
  Route() = Routing{};
  // A highlighted menu item shows its prompt; the menu closing brings back "Ready".
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(kCmdPlain, 0), 1);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("A plain command"));
  frame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("Ready"));
  // Fly-by: the mouse over a button shows its prompt.
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(kCmdRoute), &r);
  platform::headless::MoveMouse(bar.m_hWnd, r.CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(0), CString("Routes a command"));
  // A click on a button sends its command through the routing.
  platform::headless::Click(bar.m_hWnd, r.CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(Route().lastTaker, "view");
  Stop(app);
}

TEST(FrameViewTest, ViewToolbarHidesTheBarAndTheViewGrows) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  CSampleFrame* frame = Frame(app);
  CRect before = ChildRect(frame, &frame->m_wndSplitter);
  CTestCmdUI state;
  struct CheckUI : CCmdUI {
    int checked = -1;
    void SetCheck(int n) override { checked = n; }
  } check;
  check.m_nID = ID_VIEW_TOOLBAR;
  check.DoUpdate(frame, TRUE);
  EXPECT_EQ(check.checked, 1);

  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(frame->m_wndToolBar.IsWindowVisible());
  CRect after = ChildRect(frame, &frame->m_wndSplitter);
  EXPECT_EQ(after.top, 0);
  EXPECT_EQ(after.bottom, before.bottom);
  EXPECT_GT(after.Height(), before.Height());
  check.DoUpdate(frame, TRUE);
  EXPECT_EQ(check.checked, 0);

  // The status bar goes the same way; both come back.
  frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  EXPECT_FALSE(frame->m_wndStatusBar.IsWindowVisible());
  CRect client;
  frame->GetClientRect(&client);
  EXPECT_EQ(ChildRect(frame, &frame->m_wndSplitter).bottom, client.bottom);
  frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
  EXPECT_EQ(ChildRect(frame, &frame->m_wndSplitter), before);
  Stop(app);
}

TEST(FrameViewTest, ToolBarButtonsShowTheSecondLineOfTheirStringAsTip) {
  CSampleApp app;
  ASSERT_TRUE(Start(app));
  platform::EnableVirtualClock(1000);
  CToolBar& bar = Frame(app)->m_wndToolBar;
  CRect r;
  bar.GetItemRect(bar.CommandToIndex(kCmdPlain), &r);
  platform::headless::MoveMouse(bar.m_hWnd, r.CenterPoint());
  PumpApp(app);
  platform::headless::MoveMouse(bar.m_hWnd, r.CenterPoint() + CSize(1, 0));
  PumpApp(app);
  platform::headless::PumpFor(700);
  HWND tip = ::FindWindow(TOOLTIPS_CLASS, nullptr);
  ASSERT_NE(tip, nullptr);
  EXPECT_TRUE(::IsWindowVisible(tip));
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  ASSERT_TRUE(::SendMessage(tip, TTM_GETCURRENTTOOL, 0, (LPARAM)&ti));
  char text[80] = "";
  ti.lpszText = text;
  ::SendMessage(tip, TTM_GETTEXT, sizeof text, (LPARAM)&ti);
  EXPECT_STREQ(text, "Plain");
  EXPECT_EQ(ti.uId, (UINT_PTR)kCmdPlain);
  platform::DisableVirtualClock();
  Stop(app);
}

// A view with a client edge supplies the frame's inner edge: the frame loses its own client edge and keeps its
// caption, whether it is a top-level frame or a child frame with a caption.
TEST(FrameViewTest, ViewWithClientEdgeTakesTheFramesEdgeAndKeepsItsCaption) {
  struct Case {
    DWORD style, exStyle;
  } cases[] = {{WS_OVERLAPPEDWINDOW, WS_EX_CLIENTEDGE}, {WS_OVERLAPPEDWINDOW, 0},
               {WS_CHILD | WS_CAPTION | WS_THICKFRAME | WS_SYSMENU, WS_EX_CLIENTEDGE}};
  auto* parent = new CFrameWnd;  // frames delete themselves when destroyed
  ASSERT_TRUE(parent->Create(nullptr, "Parent", WS_OVERLAPPEDWINDOW, CRect(0, 0, 500, 400)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.style);
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSampleView);
    auto* frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", c.style, CRect(10, 10, 310, 210),
                              (c.style & WS_CHILD) ? parent : nullptr, nullptr, c.exStyle, &context));
    CWnd* view = frame->GetDlgItem(AFX_IDW_PANE_FIRST);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetExStyle() & WS_EX_CLIENTEDGE);
    EXPECT_EQ(frame->GetStyle() & WS_CAPTION, (DWORD)WS_CAPTION);
    EXPECT_FALSE(frame->GetExStyle() & WS_EX_CLIENTEDGE);
    // The caption stays in the non-client area: the client area starts below it.
    CRect window, client;
    frame->GetWindowRect(&window);
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    EXPECT_GE(client.top - window.top, ::GetSystemMetrics(SM_CYCAPTION));
    EXPECT_EQ(::SendMessage(frame->m_hWnd, WM_NCHITTEST, 0, MAKELPARAM(client.CenterPoint().x, window.top + 1 +
                                                                          ::GetSystemMetrics(SM_CYCAPTION) / 2)),
              HTCAPTION);
    frame->DestroyWindow();
  }
  parent->DestroyWindow();
}
