#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/features/pools/covered_cell_pool.h"
#include "grid/features/covered/covered_cells_imp.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"

namespace {

POSITION Node(int i) { return reinterpret_cast<POSITION>(static_cast<intptr_t>(0x1000 + i)); }

TEST(CoveredCellPool, BlocksAreStoredWholeOrNotAtAll) {
  CGXCoveredCellPool pool;
  EXPECT_FALSE(pool.SetRange(4, 4, 4, 4, Node(1)));  // one cell is no block
  EXPECT_EQ(nullptr, pool.Lookup(4, 4));
  ASSERT_TRUE(pool.SetRange(2, 2, 3, 5, Node(1)));
  EXPECT_EQ(Node(1), pool.Lookup(3, 5));
  EXPECT_EQ(nullptr, pool.Lookup(3, 6));
  EXPECT_EQ(nullptr, pool.Lookup(0x7FFFFFFF, 2));
  EXPECT_EQ(nullptr, pool.Lookup(900, 900));

  struct Case {
    const char* what;
    ROWCOL top, left, bottom, right;
  } refused[] = {
      {"overlaps the lower right", 3, 4, 6, 8},
      {"overlaps below its first row", 1, 1, 2, 2},
      {"bottom above top", 5, 1, 4, 1},
      {"right left of left", 1, 5, 1, 4},
  };
  for (const Case& c : refused) {
    EXPECT_FALSE(pool.SetRange(c.top, c.left, c.bottom, c.right, Node(2))) << c.what;
    for (ROWCOL r = 1; r <= 8; r++)
      for (ROWCOL col = 1; col <= 8; col++) EXPECT_NE(Node(2), pool.Lookup(r, col)) << c.what;
  }
  // The block shrinks: what it held before is free again.
  ASSERT_TRUE(pool.SetRange(2, 2, 3, 3, Node(1)));
  EXPECT_EQ(nullptr, pool.Lookup(2, 4));
  EXPECT_EQ(nullptr, pool.Lookup(3, 5));
  EXPECT_TRUE(pool.SetRange(2, 2, 3, 3, nullptr));
  EXPECT_EQ(nullptr, pool.Lookup(3, 3));

  CGXRangeList list;
  list.AddTail(new CGXRange(1, 1, 2, 2));
  list.AddTail(new CGXRange(5, 5, 5, 9));
  CGXCoveredCellPoolImp imp;
  imp.RebuildPool(&pool, &list);
  EXPECT_EQ(list.GetHeadPosition(), pool.Lookup(2, 2));
  EXPECT_EQ(list.GetTailPosition(), pool.Lookup(5, 7));
  EXPECT_EQ(nullptr, pool.Lookup(3, 3));
  list.DeleteAll();
}

class CoveredCells : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid = std::make_unique<CGXGridWnd>();  // after the start-up, so the factory equips it
    grid->AttachParam(param, TRUE);
    param->GetData()->StoreRowCount(20);
    param->GetData()->StoreColCount(8);
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    grid->Initialize();
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE);  // cells may become current
    grid->SetColWidth(1, 8, 40);
  }
  void TearDown() override {
    grid->DestroyWindow();
    GridWindowFixture::TearDown();
  }
  // The block of a cell as "top,left-bottom,right", or "-" when none.
  std::string Block(ROWCOL r, ROWCOL c) {
    CGXRange b;
    if (!grid->GetCoveredCellsRowCol(r, c, b)) return "-";
    return std::to_string(b.top) + "," + std::to_string(b.left) + "-" + std::to_string(b.bottom) + "," +
           std::to_string(b.right);
  }
  CGXGridParam* param = nullptr;
  std::unique_ptr<CGXGridWnd> grid = nullptr;
};

TEST_F(CoveredCells, SetAndRemovedFromTheTopLeftOnly) {
  ASSERT_NE(nullptr, grid->m_pCoveredCellsImp);
  EXPECT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 3, 4));
  EXPECT_EQ("2,2-3,4", Block(3, 4));
  EXPECT_EQ("-", Block(4, 4));
  // From a cell inside the block nothing changes, neither a new block nor the old one.
  EXPECT_FALSE(grid->SetCoveredCellsRowCol(3, 3, 6, 6));
  EXPECT_FALSE(grid->SetCoveredCellsRowCol(3, 3, 3, 3));
  EXPECT_EQ("2,2-3,4", Block(2, 2));
  EXPECT_EQ(1, param->GetCoveredCellsList()->GetCount());
  // A new block reaching into it is refused whole.
  EXPECT_FALSE(grid->SetCoveredCellsRowCol(1, 1, 2, 2));
  EXPECT_EQ("-", Block(1, 1));
  EXPECT_EQ(1, param->GetCoveredCellsList()->GetCount());
  // Growing and shrinking from the top-left.
  EXPECT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 5, 3));
  EXPECT_EQ("2,2-5,3", Block(5, 3));
  EXPECT_EQ("-", Block(2, 4));
  // A 1x1 block removes it.
  EXPECT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 2, 2));
  EXPECT_EQ("-", Block(3, 3));
  EXPECT_TRUE(param->GetCoveredCellsList()->IsEmpty());
  // An inverted block is refused.
  EXPECT_FALSE(grid->SetCoveredCellsRowCol(6, 6, 5, 7));
  EXPECT_TRUE(param->GetCoveredCellsList()->IsEmpty());
}

TEST_F(CoveredCells, ReadOnlyGridsRefuseAndTheCurrentCellMovesToTheTopLeft) {
  grid->SetReadOnly(TRUE);
  EXPECT_FALSE(grid->SetCoveredCellsRowCol(2, 2, 3, 4));
  grid->SetReadOnly(FALSE);
  grid->StoreCurrentCell(3, 3);
  EXPECT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 3, 4));
  ROWCOL r = 0, c = 0;
  ASSERT_TRUE(grid->GetCurrentCell(r, c));
  EXPECT_EQ(2u, r);
  EXPECT_EQ(2u, c);
  // A click into the block lands on its top-left cell.
  ASSERT_TRUE(grid->SetCurrentCell(5, 5));
  platform::headless::PumpUntilIdle();
  platform::headless::Click(grid->m_hWnd, CRect(grid->CalcRectFromRowCol(6, 6)).CenterPoint());
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(grid->GetCurrentCell(r, c));
  EXPECT_EQ(6u, r);
  platform::headless::Click(grid->m_hWnd, CRect(grid->CalcRectFromRowCol(3, 3)).CenterPoint());
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(grid->GetCurrentCell(r, c));
  EXPECT_EQ(2u, r);
  EXPECT_EQ(2u, c);
}

TEST_F(CoveredCells, RangesGrowToWholeBlocks) {
  grid->SetCoveredCellsRowCol(2, 2, 3, 3);
  grid->SetCoveredCellsRowCol(3, 4, 5, 5);
  CGXRange range(2, 3, 2, 4);
  grid->ExpandRangeToCoveredCells(range);
  // The first block takes in row 3, where the second block starts.
  EXPECT_EQ(CGXRange(2, 2, 5, 5), range);
  CGXRange outside(10, 1, 10, 1);
  grid->ExpandRangeToCoveredCells(outside);
  EXPECT_EQ(CGXRange(10, 1, 10, 1), outside);
}

// Over a grid of 2 000 blocks and one of 20 000, a cell in a block widens to the block and one beside it stays as it
// is; a range wider than the list still finds every block it touches. (What widening costs beside the list's size is
// in grid_spans_bench.)
TEST_F(CoveredCells, WideningFindsTheBlocksOfTheRangeWhateverTheListHolds) {
  for (const ROWCOL blocks : {2000u, 20000u}) {
    grid->SetRowCount(blocks + 2);
    for (ROWCOL r = 1; r <= blocks; ++r) ASSERT_TRUE(grid->StoreCoveredCellsRowCol(r, 2, r, 4, TRUE));
    ASSERT_EQ((INT_PTR)blocks, param->GetCoveredCellsList()->GetCount());
    for (ROWCOL r = 1; r <= 2000; ++r)
      for (ROWCOL c = 1; c <= 5; ++c) {
        CGXRange cell(r, c);
        grid->ExpandRangeToCoveredCells(cell);
        ASSERT_EQ(c >= 2 && c <= 4 ? CGXRange(r, 2, r, 4) : CGXRange(r, c), cell);
      }
    CGXRange all(1, 3, blocks + 1, 3);
    grid->ExpandRangeToCoveredCells(all);
    EXPECT_EQ(CGXRange(1, 2, blocks + 1, 4), all);
    for (ROWCOL r = 1; r <= blocks; ++r) ASSERT_TRUE(grid->StoreCoveredCellsRowCol(r, 2, r, 2, FALSE));
  }
}

TEST_F(CoveredCells, RemovingRowsCutsAndRemovesBlocks) {
  grid->SetCoveredCellsRowCol(2, 1, 4, 1);
  grid->SetCoveredCellsRowCol(4, 3, 7, 4);
  grid->SetCoveredCellsRowCol(1, 6, 8, 7);  // spans the removed rows: the list's own removal shrinks it
  grid->SetCoveredCellsRowCol(10, 1, 11, 2);
  UINT flags = kUpdateNone;
  grid->m_pCoveredCellsImp->OnRemoveRows(grid.get(), 3, 5, flags, FALSE);
  EXPECT_EQ(UINT(kUpdateInvalidate), flags);
  EXPECT_EQ("-", Block(2, 1));
  EXPECT_EQ("-", Block(4, 3));
  EXPECT_EQ("1,6-8,7", Block(1, 6));
  EXPECT_EQ("10,1-11,2", Block(10, 1));
  EXPECT_FALSE(param->m_bLockUpdate);

  flags = kUpdateNone;
  grid->m_pCoveredCellsImp->OnRemoveCols(grid.get(), 2, 2, flags, FALSE);
  EXPECT_EQ("10,1-11,1", Block(11, 1));
  flags = kUpdateNone;
  grid->m_pCoveredCellsImp->OnRemoveCols(grid.get(), 6, 6, flags, TRUE);  // no change asked
  EXPECT_EQ(UINT(kUpdateNone), flags);
  EXPECT_EQ("1,6-8,7", Block(1, 6));
}

// A grid painted without blocks asks nothing of its pool; a block covered later shows in the next paint, and the
// grid line comes back once the last block is gone.
TEST_F(CoveredCells, BlocksCoveredAfterAPaintShowInTheNext) {
  const CRect left(grid->CalcRectFromRowCol(2, 2)), right(grid->CalcRectFromRowCol(2, 3));
  auto lineBetween = [&] {
    grid->Invalidate();
    platform::headless::PumpUntilIdle();
    auto pixel = [&](int x) { return platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(x, left.top + 5)); };
    const COLORREF inside = pixel(left.left + left.Width() / 2);
    return pixel(left.right - 1) != inside || pixel(right.left) != inside;
  };
  EXPECT_TRUE(lineBetween());
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 2, 3));
  EXPECT_FALSE(lineBetween());
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 2, 2));
  EXPECT_TRUE(param->GetCoveredCellsList()->IsEmpty());
  EXPECT_TRUE(lineBetween());
}

TEST_F(CoveredCells, LoadedAndCopiedParametersFindTheirBlocks) {
  grid->SetCoveredCellsRowCol(2, 2, 3, 4);
  CGXGridParam copy;
  copy = *param;
  CGXGridWnd other;
  other.AttachParam(&copy, FALSE);
  ASSERT_NE(nullptr, other.m_pCoveredCellsImp);
  CGXRange b;
  ASSERT_TRUE(other.GetCoveredCellsRowCol(3, 3, b));
  EXPECT_EQ(CGXRange(2, 2, 3, 4), b);
}

// A page laid out as the monitor's call statistics: two header rows with the page title over the name columns and
// one covered title per value block of ten bar columns and a text column; a group row with its name over both
// name columns, two agent rows with the group's name once over both, bars as covered coloured cells.
TEST_F(CoveredCells, CallStatisticsPageDrawsEachBlockAsOneCell) {
  grid->DestroyWindow();
  param->GetData()->StoreRowCount(5);
  param->GetData()->StoreColCount(34);
  param->m_nFrozenRows = 1;
  param->m_nHeaderRows = 1;
  ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 400, 140), &parent, 101));
  grid->Initialize();
  const COLORREF barColour = RGB(100, 150, 180), white = RGB(255, 255, 255);
  CGXStyle* standard = nullptr;
  CGXStylesMap* map = param->GetStylesMap();
  ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
  standard->SetInterior(CGXBrush().SetColor(white));
  grid->SetColWidth(0, 1, 60);
  const char* titles[] = {"Calls Answered", "Duration Avg", "Queue Wait"};
  for (ROWCOL b = 0; b < 3; b++) {
    const ROWCOL first = 2 + 11 * b;
    grid->SetColWidth(first, first + 9, 4);
    grid->SetColWidth(first + 10, first + 10, 50);
    ASSERT_TRUE(grid->SetCoveredCellsRowCol(0, first, 1, first + 10));
    grid->SetValueRange(CGXRange(0, first), titles[b]);
  }
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(0, 0, 1, 1));
  grid->SetValueRange(CGXRange(0, 0), "Call statistics");
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 0, 2, 1));
  grid->SetValueRange(CGXRange(2, 0), "G1");
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(3, 0, 4, 0));
  grid->SetValueRange(CGXRange(3, 0), "G1");
  grid->SetValueRange(CGXRange(3, 1), "A1");
  grid->SetValueRange(CGXRange(4, 1), "A2");
  const ROWCOL bars[3][3] = {{10, 6, 3}, {4, 10, 0}, {7, 2, 10}};
  for (ROWCOL r = 2; r <= 4; r++)
    for (ROWCOL b = 0; b < 3; b++) {
      const ROWCOL first = 2 + 11 * b, n = bars[r - 2][b];
      if (n >= 1) {
        grid->SetCoveredCellsRowCol(r, first, r, first + n - 1);
        grid->SetStyleRange(CGXRange(r, first), &CGXStyle().SetInterior(CGXBrush().SetColor(barColour)));
      }
      grid->SetCoveredCellsRowCol(r, first + n, r, first + 10);
      grid->SetValueRange(CGXRange(r, first + n), std::to_string(n * 7).c_str());
    }
  grid->FreeObjectCache();
  grid->Invalidate();
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("covered_call_statistics"), true));

  auto pixel = [&](int x, int y) { return platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(x, y)); };
  // A full bar is one coloured cell: no grid line between its ten columns.
  const CRect bar(grid->CalcCoveredRectFromCell(2, 5));
  EXPECT_EQ(CRect(grid->CalcRectFromRange(2, 2, 2, 11)), bar);
  const int y = bar.CenterPoint().y;
  for (ROWCOL c = 3; c <= 11; c++) EXPECT_EQ(barColour, pixel(CRect(grid->CalcRectFromRowCol(2, c)).left, y)) << c;
  // The group name in column 0 covers both agent rows: no line between them.
  const CRect name(grid->CalcRectFromRowCol(4, 0));
  EXPECT_EQ(pixel(name.right - 3, name.top + 4), pixel(name.right - 3, name.top));
  // Each cell of a block answers the block.
  CGXRange block;
  ASSERT_TRUE(grid->GetCoveredCellsRowCol(1, 20, block));
  EXPECT_EQ(CGXRange(0, 13, 1, 23), block);
}

TEST_F(CoveredCells, CoveringIsUndoneAndRedone) {
  param->EnableUndo(TRUE);
  param->m_nUndoLimit = 50;  // the shipped layout keeps none
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 3, 4));
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 5, 5));
  EXPECT_TRUE(grid->Undo());
  EXPECT_EQ("2,2-3,4", Block(2, 2));
  EXPECT_EQ("-", Block(5, 5));
  EXPECT_TRUE(grid->Undo());
  EXPECT_EQ("-", Block(2, 2));
  EXPECT_TRUE(grid->Redo());
  EXPECT_EQ("2,2-3,4", Block(3, 3));
  EXPECT_TRUE(grid->Redo());
  EXPECT_EQ("2,2-5,5", Block(5, 5));

  // Rows removed through the grid cut and remove blocks in one transaction, undone as one.
  grid->SetCoveredCellsRowCol(2, 2, 2, 2);
  grid->SetCoveredCellsRowCol(2, 1, 4, 1);
  grid->SetCoveredCellsRowCol(4, 3, 7, 4);
  ASSERT_TRUE(grid->RemoveRows(3, 5));
  EXPECT_EQ("-", Block(2, 1));
  EXPECT_EQ("-", Block(3, 3));
  EXPECT_TRUE(grid->Undo());
  EXPECT_EQ("2,1-4,1", Block(3, 1));
  EXPECT_EQ("4,3-7,4", Block(6, 4));
}

}  // namespace
