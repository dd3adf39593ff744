// The auto-hide bar of a frame edge: its size across and along the edge, and showing only with tabs.
#include "toolkit/frames/docking/sec_auto_hide_bar.h"

#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"

TEST(AutoHideBarTest, SizedAcrossItsEdgeAndShownOnlyWithTabs) {
  // The headless backend must be in place before the first window is made.
  platform::UseHeadlessBackend(1024, 768);
  auto* frame = new CFrameWnd;
  ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 640, 480)));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  auto* left = new SECAutoHideBar;
  left->m_bAutoDelete = TRUE;
  ASSERT_TRUE(left->CreateAutoHideBar(frame, CBRS_ALIGN_LEFT, TRUE));
  EXPECT_TRUE(left->GetBarStyle() & CBRS_BORDER_LEFT);
  EXPECT_EQ(left->GetTabCount(), 0);
  EXPECT_FALSE(left->GetStyle() & WS_VISIBLE) << "no tabs, not shown";
  CRect client;
  frame->GetClientRect(&client);
  // A vertical bar is 24 wide and as long as the client area is high; the next check swaps the two
  // for a horizontal one.
  EXPECT_EQ(left->CalcFixedLayout(FALSE, FALSE), CSize(24, client.Height()));
  EXPECT_EQ(left->CalcFixedLayout(FALSE, TRUE), CSize(client.Width(), 24));
  EXPECT_GE(left->m_nItemHeight, left->m_nTextHeight);
  LOGFONT lf{};
  left->m_fontVert.GetLogFont(&lf);
  // Escapement counts tenths of a degree anticlockwise, so -900 is text turned 90 degrees
  // clockwise, reading downwards.
  EXPECT_EQ(lf.lfEscapement, -900);
  // The count is set directly, so UpdateVisibility has to be called by hand before the style
  // changes.
  left->m_nTabCount = 1;
  left->UpdateVisibility();
  EXPECT_TRUE(left->GetStyle() & WS_VISIBLE);
  auto* top = new SECAutoHideBar;
  top->m_bAutoDelete = TRUE;
  ASSERT_TRUE(top->CreateAutoHideBar(frame, CBRS_ALIGN_TOP, FALSE));
  // Two bars of one frame need different control ids.
  EXPECT_NE(top->GetDlgCtrlID(), left->GetDlgCtrlID());
  frame->DestroyWindow();
}
