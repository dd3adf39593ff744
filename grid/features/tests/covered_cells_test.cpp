/*
 * Checks that covered cells, blocks of several cells treated as one, are stored, refused, resized,
 * cut and copied correctly. The first test drives the lookup pool alone, with made-up list
 * positions, and then rebuilds it from a list of ranges. The others go through a real grid window
 * whose parameter object holds the list of blocks, so they can compare what a cell lookup answers
 * with how many blocks the list holds. The window fixture has to start up before the grid is made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/features/covered_cell_pool.h"
#include "grid/features/covered_cells_imp.h"
#include "grid/model/data.h"
#include "grid/model/param.h"
#include "grid/model/range_list.h"
#include "grid/model/styles_map.h"
#include "platform/backend/headless.h"

namespace {

// Distinct non-null POSITION values with no list behind them: the pool test only compares them,
// and nullptr means that no block holds the cell.
POSITION Node(int i) { return reinterpret_cast<POSITION>(static_cast<intptr_t>(0x1000 + i)); }

TEST(CoveredCellPool, BlocksAreStoredWholeOrNotAtAll) {
  CGXCoveredCellPool pool;
  EXPECT_FALSE(pool.SetRange(4, 4, 4, 4, Node(1)));  // one cell is no block
  EXPECT_EQ(nullptr, pool.Lookup(4, 4));
  ASSERT_TRUE(pool.SetRange(2, 2, 3, 5, Node(1)));
  EXPECT_EQ(Node(1), pool.Lookup(3, 5));
  EXPECT_EQ(nullptr, pool.Lookup(3, 6));
  // Cells far outside anything stored must answer nullptr as well.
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
  // The stored block is 2,2-3,5. The second case, 1,1-2,2, meets it only in its own last cell, so
  // a pool that wrote cells while still checking would leave Node(2) in row 1. The 8 by 8 scan
  // takes in the cells of both overlapping cases and would find such leftovers.
  for (const Case& c : refused) {
    EXPECT_FALSE(pool.SetRange(c.top, c.left, c.bottom, c.right, Node(2))) << c.what;
    for (ROWCOL r = 1; r <= 8; r++)
      for (ROWCOL col = 1; col <= 8; col++) EXPECT_NE(Node(2), pool.Lookup(r, col)) << c.what;
  }
  // The block shrinks: what it held before is free again.
  ASSERT_TRUE(pool.SetRange(2, 2, 3, 3, Node(1)));
  EXPECT_EQ(nullptr, pool.Lookup(2, 4));
  EXPECT_EQ(nullptr, pool.Lookup(3, 5));
  // A null position clears the cells of the block.
  EXPECT_TRUE(pool.SetRange(2, 2, 3, 3, nullptr));
  EXPECT_EQ(nullptr, pool.Lookup(3, 3));

  CGXRangeList list;
  list.AddTail(new CGXRange(1, 1, 2, 2));
  list.AddTail(new CGXRange(5, 5, 5, 9));
  CGXCoveredCellPoolImp imp;
  imp.RebuildPool(&pool, &list);
  // After a rebuild each cell answers with the list position of its range, which leads back to the
  // block's bounds.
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
    // 20 rows and 8 columns leave room for the largest row (11) and column (7) the tests cover.
    param->GetData()->StoreRowCount(20);
    param->GetData()->StoreColCount(8);
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    grid->Initialize();
  }
  void TearDown() override {
    // The grid is a child of the fixture's parent window, so it is destroyed before the base class
    // tears down.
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
  // A refused call must leave the list alone too, not just the pool.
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
  // Cell (3, 3) will lie inside the new block 2,2-3,4 without being its top-left.
  grid->StoreCurrentCell(3, 3);
  EXPECT_TRUE(grid->SetCoveredCellsRowCol(2, 2, 3, 4));
  ROWCOL r = 0, c = 0;
  ASSERT_TRUE(grid->GetCurrentCell(r, c));
  EXPECT_EQ(2u, r);
  EXPECT_EQ(2u, c);
}

TEST_F(CoveredCells, RangesGrowToWholeBlocks) {
  grid->SetCoveredCellsRowCol(2, 2, 3, 3);
  grid->SetCoveredCellsRowCol(3, 4, 5, 5);
  // Row 2, columns 3 to 4 touches only the first block; growing to 2,2-3,4 then reaches (3, 4),
  // the second block's corner, so one pass over the blocks may not be enough.
  CGXRange range(2, 3, 2, 4);
  grid->ExpandRangeToCoveredCells(range);
  // The first block takes in row 3, where the second block starts.
  EXPECT_EQ(CGXRange(2, 2, 5, 5), range);
  CGXRange outside(10, 1, 10, 1);
  grid->ExpandRangeToCoveredCells(outside);
  EXPECT_EQ(CGXRange(10, 1, 10, 1), outside);
}

TEST_F(CoveredCells, RemovingRowsCutsAndRemovesBlocks) {
  grid->SetCoveredCellsRowCol(2, 1, 4, 1);
  grid->SetCoveredCellsRowCol(4, 3, 7, 4);
  grid->SetCoveredCellsRowCol(1, 6, 8, 7);  // spans the removed rows: the list's own removal shrinks it
  grid->SetCoveredCellsRowCol(10, 1, 11, 2);
  UINT flags = 0;
  // Of 2,1-4,1 only row 2 is left, a single cell and so no block. The hook does not shift blocks
  // below the removed rows: 10,1-11,2 keeps its numbers.
  grid->m_pCoveredCellsImp->OnRemoveRows(grid.get(), 3, 5, flags, FALSE);
  EXPECT_EQ(1u, flags);
  EXPECT_EQ("-", Block(2, 1));
  EXPECT_EQ("-", Block(4, 3));
  EXPECT_EQ("1,6-8,7", Block(1, 6));
  EXPECT_EQ("10,1-11,2", Block(10, 1));
  // The update lock must not stay set once the hook returns.
  EXPECT_FALSE(param->m_bLockUpdate);

  flags = 0;
  grid->m_pCoveredCellsImp->OnRemoveCols(grid.get(), 2, 2, flags, FALSE);
  // Without column 2 the block 10,1-11,2 is one column wide but still two rows high, so it stays a
  // block.
  EXPECT_EQ("10,1-11,1", Block(11, 1));
  flags = 0;
  grid->m_pCoveredCellsImp->OnRemoveCols(grid.get(), 6, 6, flags, TRUE);  // no change asked
  EXPECT_EQ(0u, flags);
  EXPECT_EQ("1,6-8,7", Block(1, 6));
}

TEST_F(CoveredCells, LoadedAndCopiedParametersFindTheirBlocks) {
  grid->SetCoveredCellsRowCol(2, 2, 3, 4);
  // Declared before the second grid, so it is destroyed after the grid that points to it.
  CGXGridParam copy;
  copy = *param;
  CGXGridWnd other;
  other.AttachParam(&copy, FALSE);
  ASSERT_NE(nullptr, other.m_pCoveredCellsImp);
  CGXRange b;
  // The second grid never gets a window; attaching the copy is enough to find the block from an
  // inner cell.
  ASSERT_TRUE(other.GetCoveredCellsRowCol(3, 3, b));
  EXPECT_EQ(CGXRange(2, 2, 3, 4), b);
}

}  // namespace
