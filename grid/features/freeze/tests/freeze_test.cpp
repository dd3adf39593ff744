/*
 * Checks that freezing moves the selected rows or columns to the front of the grid and that
 * unfreezing puts them back. The tests start from a grid without frozen panes where each cell's
 * text names its original place, so the texts read after a command show the new order. Between
 * them they also compare the frozen counts, the stored freeze record and the undo list with the
 * expected state.
 */
#include <gtest/gtest.h>

#include "grid/features/freeze/tests/unfrozen_grid_fixture.h"

namespace {

using V = std::vector<std::string>;

class Freeze : public UnfrozenGrid {
protected:
  void SetUp() override {
    UnfrozenGrid::SetUp();
    ASSERT_NE(grid->m_pFreezeMenuHelperImp, nullptr);
  }
  // Clears the old selection first, because SelectRange adds to it and a second separate interval
  // would rule out freezing.
  void Select(const CGXRange& r) {
    grid->SetSelection(nullptr);
    grid->SelectRange(r, TRUE, TRUE);
  }
  // The three values are the position the block moved to, its length and the position it came
  // from: rows 5 to 6 moved to row 1 give {1, 2, 5}.
  std::vector<DWORD> Record(bool rows) {
    const DWORD* r = rows ? param->m_anFreezeRowsRecord : param->m_anFreezeColsRecord;
    return {r[0], r[1], r[2]};
  }
};

TEST_F(Freeze, RowsMoveToTheTopAndBackEachAsOneUndoStep) {
  const V original = RowsOf(1, 1, 8);
  Select(CGXRange(5, 2, 6, 3));
  ASSERT_TRUE(grid->CanFreezeRows());
  EXPECT_FALSE(grid->CanUnfreezeRows());
  grid->FreezeRows();
  EXPECT_EQ(RowsOf(1, 1, 8), (V{"r5c1", "r6c1", "r1c1", "r2c1", "r3c1", "r4c1", "r7c1", "r8c1"}));
  EXPECT_EQ(grid->GetFrozenRows(), 2u);
  EXPECT_EQ(Record(true), (std::vector<DWORD>{1, 2, 5}));
  EXPECT_EQ(param->GetUndoList().GetCount(), 1);
  EXPECT_FALSE(grid->CanFreezeRows());
  ASSERT_TRUE(grid->CanUnfreezeRows());
  grid->UnfreezeRows();
  EXPECT_EQ(RowsOf(1, 1, 8), original);
  EXPECT_EQ(grid->GetFrozenRows(), 0u);
  EXPECT_EQ(param->GetUndoList().GetCount(), 2);
  // Each command undoes as one step.
  ASSERT_TRUE(grid->Undo());
  // The first undo reverts the unfreeze, so the rows are frozen again; the second reverts the
  // freeze.
  EXPECT_EQ(RowsOf(1, 1, 2), (V{"r5c1", "r6c1"}));
  EXPECT_EQ(grid->GetFrozenRows(), 2u);
  ASSERT_TRUE(grid->Undo());
  EXPECT_EQ(RowsOf(1, 1, 8), original);
  EXPECT_EQ(grid->GetFrozenRows(), 0u);
}

TEST_F(Freeze, ExtraHeaderRowsAndColumnsStayAndTheOrderComesBack) {
  struct Case {
    bool rows;
  } cases[] = {{true}, {false}};
  for (const Case& c : cases) {
    auto line = [&](ROWCOL from, ROWCOL to) { return c.rows ? RowsOf(1, from, to) : ColsOf(1, from, to); };
    const V original = line(1, 8);
    if (c.rows) grid->SetFrozenRows(1, 1);
    else grid->SetFrozenCols(1, 1);
    Select(c.rows ? CGXRange(5, 2, 6, 3) : CGXRange(2, 5, 3, 6));
    ASSERT_TRUE(c.rows ? grid->CanFreezeRows() : grid->CanFreezeCols());
    c.rows ? grid->FreezeRows() : grid->FreezeCols();
    // The header stays first; the block follows it and is frozen with it.
    EXPECT_EQ(line(1, 3)[1], c.rows ? "r5c1" : "r1c5");
    EXPECT_EQ(line(1, 3)[2], c.rows ? "r6c1" : "r1c6");
    // One header line plus the two moved ones makes three; unfreezing drops back to the header's
    // one.
    EXPECT_EQ(c.rows ? grid->GetFrozenRows() : grid->GetFrozenCols(), 3u);
    EXPECT_EQ(c.rows ? grid->GetHeaderRows() : grid->GetHeaderCols(), 1u);
    EXPECT_EQ(Record(c.rows), (std::vector<DWORD>{2, 2, 5}));
    c.rows ? grid->UnfreezeRows() : grid->UnfreezeCols();
    EXPECT_EQ(line(1, 8), original);
    EXPECT_EQ(c.rows ? grid->GetFrozenRows() : grid->GetFrozenCols(), 1u);
    EXPECT_EQ(c.rows ? grid->GetHeaderRows() : grid->GetHeaderCols(), 1u);
  }
}

TEST_F(Freeze, ColumnsMoveToTheLeftAndBack) {
  const V original = ColsOf(1, 1, 8);
  Select(CGXRange().SetCols(4, 6));
  ASSERT_TRUE(grid->CanFreezeCols());
  grid->FreezeCols();
  EXPECT_EQ(ColsOf(1, 1, 4), (V{"r1c4", "r1c5", "r1c6", "r1c1"}));
  EXPECT_EQ(grid->GetFrozenCols(), 3u);
  EXPECT_EQ(Record(false), (std::vector<DWORD>{1, 3, 4}));
  grid->UnfreezeCols();
  EXPECT_EQ(ColsOf(1, 1, 8), original);
}

TEST_F(Freeze, TwoIntervalsOfferNoFreeze) {
  grid->SetSelection(nullptr);
  grid->SelectRange(CGXRange(2, 2), TRUE, TRUE);
  grid->SelectRange(CGXRange(5, 2), TRUE, TRUE);
  EXPECT_FALSE(grid->CanFreezeRows());
  EXPECT_TRUE(grid->CanFreezeCols());  // one column interval
  // Called in spite of the refusal, the command must leave the frozen count and the row order
  // alone.
  grid->FreezeRows();
  EXPECT_EQ(grid->GetFrozenRows(), 0u);
  EXPECT_EQ(Value(1, 1), "r1c1");
}

}  // namespace
