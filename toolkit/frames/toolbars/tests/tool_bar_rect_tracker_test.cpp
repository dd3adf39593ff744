#include "toolkit/frames/toolbars/tool_bar_rect_tracker.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend/headless.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/bitmaps/snapshot.h"

namespace {

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Pixels of one row, between two columns, that differ from white.
int ChangedInRow(CDC& dc, int y, int x0, int x1) {
  int n = 0;
  for (int x = x0; x < x1; ++x) n += dc.GetPixel(x, y) != RGB(255, 255, 255);
  return n;
}

TEST(ToolBarRectTracker, FrameIsTheHandleSizeLessOneAndAtLeastOnePixel) {
  struct { int handle; int thickness; } cases[] = {{1, 1}, {0, 1}, {2, 1}, {4, 3}, {7, 6}};
  for (auto& c : cases) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(140, 100, 1, 32, nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    dc.FillSolidRect(0, 0, 140, 100, RGB(255, 255, 255));
    SECToolBarRectTracker tracker(CRect(20, 10, 120, 90));
    EXPECT_EQ(tracker.m_nStyle, (UINT)CRectTracker::hatchedBorder);
    tracker.m_nHandleSize = c.handle;
    tracker.DrawTrackerRect(&tracker.m_rect, nullptr, &dc, nullptr);
    // The frame lies inside the rectangle (never inflated): rows top .. top + t - 1 are drawn, the next is not.
    EXPECT_EQ(ChangedInRow(dc, 9, 0, 140), 0) << c.handle;
    for (int y = 10; y < 10 + c.thickness; ++y) EXPECT_GT(ChangedInRow(dc, y, 30, 110), 0) << c.handle << " row " << y;
    EXPECT_EQ(ChangedInRow(dc, 10 + c.thickness, 20 + c.thickness, 120 - c.thickness), 0) << c.handle;
    EXPECT_EQ(tracker.m_sizeLast, CSize(c.thickness, c.thickness));
    // The final erase takes the same frame away.
    tracker.m_bFinalErase = TRUE;
    tracker.DrawTrackerRect(&tracker.m_rect, nullptr, &dc, nullptr);
    EXPECT_EQ(ChangedInRow(dc, 10, 0, 140), 0) << c.handle;
    EXPECT_EQ(tracker.m_sizeLast, CSize(0, 0));
    dc.SelectObject(old);
  }
}

// A tool-bar stand-in that takes a screen snapshot when asked in the middle of a drag.
class BarWindow : public CWnd {
public:
  static constexpr UINT kSnap = WM_APP + 1;
  std::string path;
  bool snapped = false;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kSnap) {
      snapped = platform::headless::SnapshotScreen(path);
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST(ToolBarRectTracker, FeedbackFollowsTheMouseOutsideTheBarOnTheScreen) {
  platform::UseHeadlessBackend(800, 600);
  BarWindow bar;
  ASSERT_TRUE(bar.CreateEx(0, nullptr, "bar", WS_POPUP | WS_VISIBLE, 100, 100, 160, 40, nullptr, nullptr));
  bar.path = SnapshotPath("frames-tracker-screen.png");
  platform::headless::PumpUntilIdle();
  SECToolBarRectTracker tracker(CRect(10, 8, 40, 32));
  // Dragged from (15, 15) to (315, 265) of the bar's client area: far past its right and bottom edges.
  ::PostMessage(bar.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(315, 265));
  ::PostMessage(bar.m_hWnd, BarWindow::kSnap, 0, 0);
  ::PostMessage(bar.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(315, 265));
  EXPECT_TRUE(tracker.Track(&bar, CPoint(15, 15)));
  EXPECT_EQ(tracker.m_rect, CRect(310, 258, 340, 282));
  ASSERT_TRUE(bar.snapped);

  platform::PngPixels screen(bar.path);
  ASSERT_TRUE(screen.IsLoaded());
  CPoint origin(0, 0);
  bar.ClientToScreen(&origin);
  // The frame's top edge at screen coordinates, outside the bar; nothing is left inside the rectangle.
  const CRect onScreen = tracker.m_rect + origin;
  const COLORREF desktop = screen.Pixel(5, 5);
  int drawn = 0;
  for (int x = onScreen.left; x < onScreen.right; ++x) drawn += screen.Pixel(x, onScreen.top) != desktop;
  EXPECT_GT(drawn, 0);
  EXPECT_EQ(screen.Pixel(onScreen.CenterPoint().x, onScreen.CenterPoint().y), desktop);
  // After the drop the feedback is gone from the screen.
  const std::string after = SnapshotPath("frames-tracker-screen-after.png");
  ASSERT_TRUE(platform::headless::SnapshotScreen(after));
  platform::PngPixels clean(after);
  for (int x = onScreen.left; x < onScreen.right; ++x) EXPECT_EQ(clean.Pixel(x, onScreen.top), desktop) << x;
  bar.DestroyWindow();
}

}  // namespace
