// The call statistics in a small main window: the records keep room for a few record rows, and the split the user
// dragged comes back when the window grows again.
#include "acdclient/ui/views/tests/app_views_fixture.h"

using namespace vxatest;

namespace {

class SmallWindowTest : public AppViewsTest {
protected:
  // Sizes the main window as a user does and lets it lay itself out.
  void SizeFrame(int width, int height) {
    Frame()->SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    PumpApp();
  }
  int GridHeight() {
    CRect r;
    Grid(2)->GetWindowRect(&r);
    return r.Height();
  }
  CAcdCallStatsView* CallsHost() { return dynamic_cast<CAcdCallStatsView*>(Host(2)); }
};

}  // namespace

TEST_F(SmallWindowTest, TheRecordsShowThreeRowsInAWindowSixHundredHigh) {
  // The views' server, whose group Sales lists many records (no test adds a server: the server list shows ten).
  ShowSalesRecords("vxa1");
  CAcdCallStatsDetailsView* records = Records();
  ASSERT_TRUE(WaitFor([&] { return records->GetRowCount() >= 8; }));
  for (SIZE size : {SIZE{800, 600}, SIZE{1024, 600}, SIZE{1280, 800}}) {
    SCOPED_TRACE(std::to_string(size.cx) + "x" + std::to_string(size.cy));
    SizeFrame(size.cx, size.cy);
    records->RedrawWindow();
    // Whole record rows above the horizontal scroll bar, drawn in the records' colour.
    CRect client;
    records->GetClientRect(&client);
    int shown = 0;
    for (ROWCOL row = records->GetTopRow(); row <= records->GetRowCount(); ++row) {
      CRect cell = records->CalcRectFromRowCol(row, 0);
      if (row < 3 || cell.IsRectEmpty() || cell.bottom > client.bottom) continue;
      shown += platform::headless::GetWindowPixel(records->m_hWnd, CPoint(cell.left + 3, cell.CenterPoint().y)) ==
               RGB(220, 230, 220);
    }
    EXPECT_GE(shown, 3) << "records pane " << client.Height() << " px high";
    // The grid keeps the rest.
    EXPECT_GT(GridHeight(), client.Height());
  }
  EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("vxa_records_at_1280x800.png")));
  SizeFrame(1024, 600);
  EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("vxa_records_at_1024x600.png")));
}

TEST_F(SmallWindowTest, TheSplitTheUserDraggedComesBackWhenTheWindowGrows) {
  ClickTab(2);
  SizeFrame(1024, 700);
  CAcdCallStatsView* host = CallsHost();
  ASSERT_TRUE(host && !host->IsSplitEvenly());
  // The bar between the panes dragged until the grid is 300 pixels high.
  CAcdPaneSplitter& splitter = static_cast<CAcdPaneSplitter&>(host->GetSplitter());
  CRect grid;
  Grid(2)->GetWindowRect(&grid);
  splitter.ScreenToClient(&grid);
  const int barY = grid.bottom + splitter.GetBarHeight() / 2;
  platform::headless::Drag(splitter.m_hWnd, CPoint(grid.CenterPoint().x, barY),
                           CPoint(grid.CenterPoint().x, barY + 300 - grid.Height()));
  PumpApp();
  ASSERT_EQ(GridHeight(), 300);
  // Too small for it: the grid gives way; grown again: the user's split, which is what the page keeps.
  SizeFrame(1024, 380);
  EXPECT_LT(GridHeight(), 300);
  EXPECT_EQ(host->GetSplit(), 300);
  SizeFrame(1024, 700);
  EXPECT_EQ(GridHeight(), 300);
  EXPECT_EQ(host->GetSplit(), 300);
}
