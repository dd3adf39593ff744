#include <gtest/gtest.h>

#include "grid/features/freeze/tests/unfrozen_grid_fixture.h"

namespace {

// Update flag 0x4: scroll the window contents now, paint at the next paint (so the region can be read).
constexpr UINT kScroll = 4;

class OptimizedUpdate : public UnfrozenGrid {
protected:
  void SetUp() override {
    UnfrozenGrid::SetUp();
    ASSERT_NE(grid->m_pOptimizedUpdateImp, nullptr);
    Settle();
  }
  // Rows from..to across the whole grid area.
  RECT Band(ROWCOL from, ROWCOL to) {
    const RECT r = grid->CalcRectFromRange(from, 1, to, 1);
    return RECT{Area().left, r.top, Area().right, r.bottom};
  }
  RECT RowHeaders(ROWCOL from, ROWCOL to) { return grid->CalcRectFromRange(from, 0, to, 0); }
};

TEST_F(OptimizedUpdate, RowsInsertedAboveTheViewPaintNothing) {
  grid->SetTopRow(5);
  Settle();
  ASSERT_TRUE(grid->InsertRows(2, 3, nullptr, nullptr, nullptr, 0, kScroll));
  EXPECT_EQ(grid->GetTopRow(), 8u);
  EXPECT_TRUE(UpdateRegionIs({}));
}

TEST_F(OptimizedUpdate, RowsInsertedInViewScrollTheRestDown) {
  const RECT newRows{Area().left, Cell(4, 1).top, Area().right, Cell(4, 1).top + 2 * kRow};
  ASSERT_TRUE(grid->InsertRows(4, 2, nullptr, nullptr, nullptr, 0, kScroll));
  // The new rows, and the row headers after them, whose numbers changed.
  EXPECT_TRUE(UpdateRegionIs({newRows, RowHeaders(6, grid->GetLastVisibleRow())}));
  Settle();
  EXPECT_TRUE(UpdateRegionIs({}));
  param->m_bRedrawRowHeadersOnInsert = FALSE;
  ASSERT_TRUE(grid->InsertRows(4, 1, nullptr, nullptr, nullptr, 0, kScroll));
  EXPECT_TRUE(UpdateRegionIs({Band(4, 4)}));
  Settle();
  // The cells below the insertion moved down with their rows (the row headers kept their old numbers).
  CRect cells = Client();
  cells.left = Cell(1, 1).left;
  std::vector<COLORREF> scrolled = Pixels(cells);
  Repaint();
  EXPECT_EQ(Pixels(cells), scrolled);
}

TEST_F(OptimizedUpdate, WithFloatCellsTheWholeGridIsPainted) {
  param->m_wFloatCellsMode = 1;
  ASSERT_TRUE(grid->InsertRows(4, 1, nullptr, nullptr, nullptr, 0, kScroll));
  EXPECT_TRUE(UpdateRegionIs({Client()}));
}

TEST_F(OptimizedUpdate, RemovedRowsLeaveOnlyTheUncoveredStrip) {
  param->m_bRedrawRowHeadersOnInsert = FALSE;
  ASSERT_TRUE(grid->RemoveRows(4, 5, kScroll));
  const RECT area = Area();
  EXPECT_TRUE(UpdateRegionIs({RECT{area.left, area.bottom - 2 * kRow, area.right, area.bottom}}));
}

TEST_F(OptimizedUpdate, AChangedRowHeightScrollsTheRowsBelowByTheDifference) {
  const int top = Cell(3, 1).top;
  ASSERT_TRUE(grid->SetRowHeight(3, 3, kRow + 10, nullptr, kScroll));
  EXPECT_TRUE(UpdateRegionIs({RECT{Area().left, top, Area().right, top + kRow + 10}}));
  Settle();
  const CRect client = Client();
  std::vector<COLORREF> scrolled = Pixels(client);
  Repaint();
  EXPECT_EQ(Pixels(client), scrolled);
}

}  // namespace
