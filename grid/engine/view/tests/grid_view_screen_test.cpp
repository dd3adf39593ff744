#include <gtest/gtest.h>

#include "grid/engine/tests/snapshot_path.h"
#include "grid/engine/view/tests/grid_screen_run.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"

namespace {

TEST_F(GridViewFixture, AGridOnTheScreenFollowsKeysAndValues) {
  Open(5000, 20, CRect(0, 0, 900, 640));
  CTestGridView* view = Pane(0, 0);
  ASSERT_NE(view, nullptr);
  GridScreenRun run;
  run.Run(doc, view, [&](const std::string& name) {
    EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, GridSnapshotPath("grid_screen_" + name)));
    // The current cell's frame is drawn where the grid says the cell is, over the cell's own colour.
    ROWCOL r = 0, c = 0;
    // Undo and redo show the changed cells and the thumb drag rows far below: the current cell stays out of view.
    if (!view->GetCurrentCell(r, c) || name == "6_thumb_drag" || name[1] == 'a' || name[1] == 'b') return;
    CRect cell(view->CalcRectFromRowCol(r, c));
    ASSERT_FALSE(cell.IsRectEmpty()) << name;
    const int x = cell.left + 3;
    EXPECT_NE(platform::headless::GetWindowPixel(view->m_hWnd, CPoint(x, cell.top)),
              platform::headless::GetWindowPixel(view->m_hWnd, CPoint(x, cell.top + cell.Height() / 2)))
        << name;
    // The view scrolls with the splitter's bars only.
    EXPECT_FALSE(view->GetStyle() & (WS_VSCROLL | WS_HSCROLL)) << name;
    EXPECT_EQ(::GetScrollPos(view->GetScrollBarCtrl(SB_VERT)->m_hWnd, SB_CTL), (int)view->GetTopRow()) << name;
  });
}

}  // namespace
