#include <gtest/gtest.h>

#include "grid/engine/cells/control.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/features/freeze/tests/unfrozen_grid_fixture.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/control_ids.h"

namespace {

class HeaderMarks : public UnfrozenGrid {
protected:
  void SetUp() override {
    UnfrozenGrid::SetUp();
    ASSERT_NE(grid->m_pMarkEditHeaderImp, nullptr);
  }
  // Which row headers (column 0) and column headers (row 0) of the rows and columns shown are to be painted.
  std::pair<std::vector<ROWCOL>, std::vector<ROWCOL>> InvalidHeaders() {
    std::vector<ROWCOL> rows, cols;
    for (ROWCOL r = 1; r <= 10; r++)
      if (UpdateRegionHolds(Cell(r, 0).CenterPoint())) rows.push_back(r);
    for (ROWCOL c = 1; c <= 6; c++)
      if (UpdateRegionHolds(Cell(0, c).CenterPoint())) cols.push_back(c);
    return {rows, cols};
  }
};

TEST_F(HeaderMarks, AMoveRepaintsTheHeadersOfTheOldAndNewCellOnly) {
  ASSERT_TRUE(grid->SetCurrentCell(3, 3));
  Settle();
  ASSERT_TRUE(grid->SetCurrentCell(5, 4, 0));
  EXPECT_EQ(InvalidHeaders(), std::make_pair(std::vector<ROWCOL>{3, 5}, std::vector<ROWCOL>{3, 4}));
  Settle();
  // Along the same row only the column headers change.
  ASSERT_TRUE(grid->SetCurrentCell(5, 6, 0));
  EXPECT_EQ(InvalidHeaders(), std::make_pair(std::vector<ROWCOL>{}, std::vector<ROWCOL>{4, 6}));
  Settle();
  grid->LockUpdate(TRUE);
  ASSERT_TRUE(grid->SetCurrentCell(2, 2, 0));
  EXPECT_EQ(InvalidHeaders(), std::make_pair(std::vector<ROWCOL>{}, std::vector<ROWCOL>{}));
  grid->LockUpdate(FALSE);
}

TEST_F(HeaderMarks, MarkedHeadersFollowTheCurrentCellAndTheMarkingState) {
  CGXControl* header = grid->GetRegisteredControl(GX_CONTROL_HEADER);
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(grid->SetCurrentCell(3, 4));
  struct Case {
    WORD modeFlags;
    DWORD marks;  // the core's header-marking state, for row 7 and column 6
    WORD resize;  // row and column resize flags
    ROWCOL row, col;
    BOOL marked;
  } cases[] = {
      {0, 0, 178, 3, 0, TRUE},          {0, 0, 178, 0, 4, TRUE},         {0, 0, 178, 5, 0, FALSE},
      {0, 0, 178, 0, 2, FALSE},         {1, 0, 178, 3, 0, FALSE},        {2, 0, 178, 0, 4, TRUE},
      {0, 2, 178, 0, 6, FALSE},         {0, 2, 178 & ~0x10, 0, 6, TRUE}, {0, 1, 178, 7, 0, FALSE},
      {0, 1, 178 & ~0x10, 7, 0, TRUE},  {0, 1, 178 & ~0x10, 0, 6, FALSE},
  };
  for (const Case& c : cases) {
    param->m_wModeFlags = c.modeFlags;
    param->SetRowResizeFlags(c.resize);
    param->SetColResizeFlags(c.resize);
    grid->m_dwEditHeaderMarks = c.marks;
    grid->m_nEditHeaderMarkRow = 7, grid->m_nEditHeaderMarkCol = 6;
    EXPECT_EQ(grid->m_pMarkEditHeaderImp->IsHeaderMarked(header, c.row, c.col), c.marked)
        << c.modeFlags << " " << c.marks << " " << c.resize << " " << c.row << "," << c.col;
  }
  // Without the properties' options nothing follows the current cell.
  param->m_wModeFlags = 0;
  grid->m_dwEditHeaderMarks = 0;
  param->GetProperties()->m_bMarkRowHeader = FALSE;
  param->GetProperties()->m_bMarkColHeader = FALSE;
  EXPECT_FALSE(grid->m_pMarkEditHeaderImp->IsHeaderMarked(header, 3, 0));
  EXPECT_FALSE(grid->m_pMarkEditHeaderImp->IsHeaderMarked(header, 0, 4));
}

}  // namespace

namespace {

// On a painted grid the headers of the current cell's row and column are drawn marked (flat), the others raised;
// the marks move with the current cell.
TEST_F(HeaderMarks, TheCurrentCellsHeadersAreDrawnMarked) {
  param->GetProperties()->m_b3dHeader = TRUE;
  param->SetHeaderMarking(FALSE);
  // The raised frame's light left line, on the header's first pixel inside its grid line.
  auto rowEdge = [&](ROWCOL r) { return Pixel(Cell(r, 0).left + 1, Cell(r, 0).CenterPoint().y); };
  auto colEdge = [&](ROWCOL c) { return Pixel(Cell(0, c).CenterPoint().x, Cell(0, c).top + 1); };
  struct Case {
    ROWCOL row, col, otherRow, otherCol;
  } cases[] = {{3, 4, 5, 2}, {5, 2, 3, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(grid->SetCurrentCell(c.row, c.col));
    Repaint();
    EXPECT_NE(rowEdge(c.row), rowEdge(c.otherRow));
    EXPECT_NE(colEdge(c.col), colEdge(c.otherCol));
    // Unmarked headers all look alike.
    EXPECT_EQ(rowEdge(c.otherRow), rowEdge(8));
    EXPECT_EQ(colEdge(c.otherCol), colEdge(6));
  }
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("header_marks")));
}

}  // namespace
