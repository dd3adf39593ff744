// The screen run of the grid view on a real X server through the SDL backend (scripts/test runs the display tests
// under xvfb-run); it ends with a screenshot of the display.
#include <gtest/gtest.h>

#include <cstdlib>

#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/view/tests/grid_screen_run.h"
#include "platform/backend/sdl_backend.h"
#include "platform/backend/tests/x_display.h"

namespace {

class GridViewDisplay : public GridViewFixture {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display: scripts/test runs the display tests under xvfb-run";
    GridViewFixture::SetUp();
    std::string error;
    auto backend = platform::SdlBackend::Open(&error);
    ASSERT_TRUE(backend) << error;
    platform::SetBackend(std::move(backend));
  }
  void TearDown() override {
    if (!std::getenv("DISPLAY")) return;
    GridViewFixture::TearDown();
    platform::UseHeadlessBackend();
  }
};

TEST_F(GridViewDisplay, TheScreenRunShowsOnTheDisplay) {
  Open(5000, 20, CRect(0, 0, 900, 640));
  CTestGridView* view = Pane(0, 0);
  ASSERT_NE(view, nullptr);
  GridScreenRun run;
  run.Run(doc, view, [](const std::string&) {});

  // The last cell's value as the display shows it: the cell's colour differs from the grid line's.
  view->SetValueRange(CGXRange(4999, 19), "last rows");
  platform::headless::PumpUntilIdle();
  CRect cell(view->CalcRectFromRowCol(4999, 19));
  ASSERT_FALSE(cell.IsRectEmpty());
  view->ClientToScreen(&cell);
  const COLORREF interior = view->GetCellStyle(4999, 19).GetInterior().GetColor();
  xtest::Screenshot shot;
  EXPECT_TRUE(platform::headless::PumpUntil(
      [&] { return xtest::TakeScreenshot(&shot) && shot.At(cell.left + 4, cell.bottom - 4) == interior; }, 10000));
  EXPECT_TRUE(shot.WritePng(GridSnapshotPath("grid_view_display")));
}

}  // namespace
