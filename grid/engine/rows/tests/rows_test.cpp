/*
 * Exercises row and column operations on a whole grid: inserting, removing, moving, resizing the
 * count, freezing, selecting and painting. Column 1 holds each row's original name, "r1" to "r20",
 * so the names read back tell where a row went. Most checks come down to one index mapping that
 * cell values, the current cell, stored sizes, hidden marks and ranges must all follow alike.
 * Changes made through the grid are also counted in the undo list, which the fixture empties
 * before a test starts.
 */
#include <gtest/gtest.h>

#include <functional>

#include "grid/engine/rows/tests/rows_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/base/range_list.h"
#include "platform/collections/arrays.h"
#include "platform/gdi/text/font.h"

namespace {

using Rows = RowsFixture;

// Builds the expected result for Names() from original row numbers; 0 stands for a row without a
// name. The temporary string lives until emplace_back has copied it.
std::vector<std::string> Seq(std::initializer_list<int> rows) {
  std::vector<std::string> v;
  for (int r : rows) v.emplace_back(r ? (LPCTSTR)RowsFixture::Name(r) : "");
  return v;
}

TEST_F(Rows, InsertMovesCellsCurrentCellSizesMarksAndRanges) {
  // The current cell, a height, a hidden mark and a range are set at or below row 5, so inserting
  // three rows there must shift each by 3: 5 to 8, 6 to 9, 7 to 10, and the range 5..8 to 8..11.
  grid.StoreCurrentCell(5, 2);
  grid.StoreRowHeight(6, 33);
  grid.HideRows(7, 7);
  param->GetRangeList()->AddTail(new CGXRange(CGXRange().SetRows(5, 8)));
  ASSERT_TRUE(grid.InsertRows(5, 3));
  EXPECT_EQ(grid.GetRowCount(), 23u);
  EXPECT_EQ(grid.GetStoredValueText(8, 1), "r5");
  EXPECT_EQ(grid.GetStoredValueText(5, 1), "");
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(grid.GetCurrentCell(row, col));
  EXPECT_EQ(row, 8u);  // moved down with its row
  EXPECT_EQ(col, 2u);
  EXPECT_EQ(grid.GetRowHeight(9), 33);
  EXPECT_TRUE(grid.IsRowHidden(10));
  EXPECT_FALSE(grid.IsRowHidden(7));
  EXPECT_EQ(*param->GetRangeList()->GetHead(), CGXRange().SetRows(8, 11));
}

TEST_F(Rows, RemoveKeepsOrClearsTheCurrentCellAndReKeys) {
  // The current cell lies before, inside and after the removed block 5..7: it stays at 3, is lost,
  // or moves from 10 to 10 - 3 = 7.
  struct Case {
    ROWCOL current, from, to;
    BOOL hasCell;
    ROWCOL expected;
  } cases[] = {{3, 5, 7, TRUE, 3}, {6, 5, 7, FALSE, 0}, {10, 5, 7, TRUE, 7}};
  for (const Case& c : cases) {
    // Each case needs its own grid, since the removal changes the rows the next case would start
    // from.
    CGXGridWnd g;
    Make(g);
    g.StoreCurrentCell(c.current, 1);
    g.StoreRowHeight(9, 41);
    g.HideRows(8, 8);
    ASSERT_TRUE(g.RemoveRows(c.from, c.to));
    ROWCOL row = 0, col = 0;
    EXPECT_EQ(g.GetCurrentCell(row, col), c.hasCell) << c.current;
    if (c.hasCell) {
      EXPECT_EQ(row, c.expected);
    }
    EXPECT_EQ(g.GetRowCount(), 17u);
    // Rows 8 and 9 close up by three, taking along the name, the hidden mark and the height.
    EXPECT_EQ(g.GetStoredValueText(5, 1), "r8");
    EXPECT_TRUE(g.IsRowHidden(5));
    EXPECT_EQ(g.GetRowHeight(6), 41);
    g.DestroyWindow();
  }
}

TEST_F(Rows, SetRowCountExGrowsShrinksAndLeavesAnUnchangedCountAlone) {
  EXPECT_TRUE(grid.SetRowCountEx(20));
  EXPECT_TRUE(param->GetUndoList().IsEmpty());  // nothing recorded
  EXPECT_TRUE(grid.SetRowCountEx(25));
  EXPECT_EQ(grid.GetRowCount(), 25u);
  EXPECT_TRUE(grid.SetRowCountEx(3));
  EXPECT_EQ(Names(), Seq({1, 2, 3}));
  EXPECT_TRUE(grid.SetColCountEx(2));
  EXPECT_EQ(grid.GetColCount(), 2u);
  // Growing, shrinking and the column change make one step each; the call with the unchanged count
  // adds none.
  EXPECT_EQ(param->GetUndoList().GetCount(), 3);
}

TEST_F(Rows, ReadOnlyGridWithTheCountCheckRefusesEveryStore) {
  grid.StoreCurrentCell(3, 3);
  grid.SetReadOnly(TRUE);
  // Covers both the bare store calls and the operations built above them. They run in turn on one
  // grid, so a store that slipped through would also show in the counts and names checked
  // afterwards.
  const std::vector<std::function<BOOL()>> operations = {
      [&] { return grid.SetRowCount(5); },
      [&] { return grid.SetColCount(2); },
      [&] { return grid.StoreInsertRows(2, 1); },
      [&] { return grid.StoreInsertCols(2, 1); },
      [&] { return grid.StoreRemoveRows(2, 3); },
      [&] { return grid.StoreRemoveCols(2, 3); },
      [&] { return grid.StoreMoveRows(2, 3, 6); },
      [&] { return grid.StoreMoveCols(2, 3, 5); },
      [&] { return grid.SetFrozenRows(2, 0); },
      [&] { return grid.SetFrozenCols(2, 0); },
      [&] { return grid.InsertRows(2, 1); },
      [&] { return grid.RemoveRows(2, 3); },  // nothing removed: 0, not 1
      [&] { return grid.RemoveCols(2, 3); },
      [&] { return grid.MoveRows(2, 3, 6); },
      [&] { return grid.SetRowCountEx(4); },
  };
  for (size_t i = 0; i < operations.size(); i++) EXPECT_FALSE(operations[i]()) << i;
  EXPECT_EQ(grid.GetRowCount(), 20u);
  EXPECT_EQ(grid.GetColCount(), 6u);
  EXPECT_EQ(grid.GetFrozenRows(), 0u);
  EXPECT_EQ(Names()[1], "r2");
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
  // Without the check the same grid changes.
  param->m_bCountChangeCheck = FALSE;
  // The grid is still read-only here; only the count check was switched off.
  EXPECT_TRUE(grid.RemoveRows(2, 3));
  EXPECT_EQ(grid.GetRowCount(), 18u);
}

TEST_F(Rows, MoveFollowsTheKeyMappingAndOntoItselfDoesNothing) {
  grid.StoreCurrentCell(4, 1);
  grid.StoreRowHeight(2, 31);
  grid.StoreRowHeight(5, 55);
  grid.HideRows(3, 3);
  // The target is where the block's first row ends up: rows 2 and 3 become 5 and 6, and rows 4..6
  // move up by two to 2..4. Hence the current cell goes from 4 to 2, the heights from 2 to 5 and
  // from 5 to 3, and the hidden mark from 3 to 6.
  ASSERT_TRUE(grid.MoveRows(2, 3, 5));
  EXPECT_EQ(Names(), Seq({1, 4, 5, 6, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  ROWCOL row = 0, col = 0;
  grid.GetCurrentCell(row, col);
  EXPECT_EQ(row, 2u);
  EXPECT_EQ(grid.GetRowHeight(5), 31);
  EXPECT_EQ(grid.GetRowHeight(3), 55);
  EXPECT_TRUE(grid.IsRowHidden(6));
  EXPECT_FALSE(grid.IsRowHidden(3));
  const INT_PTR recorded = param->GetUndoList().GetCount();
  // The block 4..6 already starts at 4, so the call reports FALSE and records no undo step.
  EXPECT_FALSE(grid.MoveRows(4, 6, 4));
  EXPECT_EQ(param->GetUndoList().GetCount(), recorded);
  // Columns: the block goes behind column 5.
  grid.SetValueRange(CGXRange(1, 2), "c2");
  ASSERT_TRUE(grid.MoveCols(2, 2, 5));
  EXPECT_EQ(grid.GetStoredValueText(1, 5), "c2");
  EXPECT_EQ(grid.GetStoredValueText(1, 1), "r1");
}

TEST_F(Rows, FrozenRowsLiftTheTopRowAndClientRowsFollow) {
  ASSERT_TRUE(grid.SetFrozenRowsEx(4, 1));
  // The first scrolling row must lie beyond the four frozen ones, so it becomes 5. With no gap
  // between them, client rows and grid rows have the same numbers.
  EXPECT_EQ(grid.GetTopRow(), 5u);
  EXPECT_EQ(grid.GetFrozenRows(), 4u);
  EXPECT_EQ(grid.GetHeaderRows(), 1u);
  EXPECT_TRUE(grid.IsFrozenRow(4));
  // Row 0 is a header and does not count as frozen.
  EXPECT_FALSE(grid.IsFrozenRow(0));
  EXPECT_FALSE(grid.IsFrozenRow(5));
  EXPECT_EQ(grid.GetClientRow(6), 6u);
  EXPECT_EQ(grid.GetRowFromClientRow(6), 6u);
  ASSERT_TRUE(grid.SetFrozenColsEx(2, 0));
  EXPECT_EQ(grid.GetLeftCol(), 3u);
  EXPECT_TRUE(grid.IsFrozenCol(2));
}

TEST_F(Rows, SelectedRowsAndRanges) {
  CDWordArray starts, ends, list;
  grid.StoreCurrentCell(7, 2);
  ASSERT_TRUE(grid.GetSelectedRows(starts, ends));
  EXPECT_EQ(starts.GetAt(0), 7u);  // the current cell stands in for an empty selection
  // With both optional arguments off, the current cell no longer counts and nothing is selected.
  EXPECT_FALSE(grid.GetSelectedRows(starts, ends, FALSE, FALSE));
  param->GetRangeList()->AddTail(new CGXRange(2, 1, 3, 2));
  param->GetRangeList()->AddTail(new CGXRange(CGXRange().SetRows(9, 10)));
  // Rows 2, 3, 9 and 10 make four, so index 2 of the list is row 9.
  EXPECT_EQ(grid.GetSelectedRowList(list), 4u);
  EXPECT_EQ(list.GetAt(2), 9u);
  // The block 2..3 spans only columns 1 and 2, which leaves rows 9 and 10.
  EXPECT_EQ(grid.GetSelectedRowList(list, TRUE), 2u);  // whole rows only
  CGXRangeList ranges;
  EXPECT_TRUE(grid.GetSelectedRangeList(ranges));
  EXPECT_EQ(ranges.GetCount(), 2);
  EXPECT_TRUE(grid.IsCellInSelection(ranges, 10, 5));
  EXPECT_FALSE(grid.IsCellInSelection(ranges, 4, 1));
}

TEST_F(Rows, SnapshotsAfterHidingInsertingAndMovingRows) {
  platform::UseTestFont(true);
  // Row 4 is painted red as a tracer: it stays 4 while rows 2 and 3 are hidden, becomes 6 after
  // two rows are inserted at 2, and 1 after the move.
  grid.SetStyleRange(CGXRange(4, 1, 4, 6), &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(255, 0, 0))));
  // The queue is pumped before the snapshot so that the invalidated window has been painted.
  auto paint = [&](const char* name) {
    grid.FreeObjectCache();
    grid.Invalidate();
    platform::headless::PumpUntilIdle();
    EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath(name), true));
  };
  // The rectangle is computed at each call, so the sample follows the row to its present place.
  auto pixel = [&](ROWCOL r) {
    CRect rc(grid.CalcRectFromRowCol(r, 2));
    return platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(rc.CenterPoint().x, rc.top + 3));
  };
  paint("rows_initial");
  EXPECT_EQ(pixel(4), RGB(255, 0, 0));
  grid.HideRows(2, 3);
  paint("rows_hidden");
  // Hidden rows take no height, so row 4 starts right where row 1 ends.
  EXPECT_EQ(CRect(grid.CalcRectFromRowCol(4, 2)).top, CRect(grid.CalcRectFromRowCol(1, 2)).bottom);
  EXPECT_EQ(pixel(4), RGB(255, 0, 0));
  grid.HideRows(2, 3, FALSE);
  grid.InsertRows(2, 2);
  paint("rows_inserted");
  EXPECT_EQ(pixel(6), RGB(255, 0, 0));
  EXPECT_NE(pixel(4), RGB(255, 0, 0));
  grid.MoveRows(6, 6, 1);
  paint("rows_moved");
  EXPECT_EQ(pixel(1), RGB(255, 0, 0));
  EXPECT_NE(pixel(6), RGB(255, 0, 0));
  // The font switch outlives the grid, so it is turned back for later tests.
  platform::UseTestFont(false);
}

TEST_F(Rows, HiddenFrozenPanesCountAsNoneExceptInAPrintOfThem) {
  // The stored counts stay 2 and 1 throughout; only what the getters report changes.
  param->m_nFrozenRows = 2;
  param->m_nFrozenCols = 1;
  // A hide flag makes its count read 0 unless printing and the printing of frozen panes are both
  // on; the last two cases differ only in whether a print is running.
  struct Case {
    BOOL hideRows, hideCols, printing, printFrozen;
    ROWCOL rows, cols;
  } cases[] = {
      {FALSE, FALSE, FALSE, FALSE, 2, 1}, {TRUE, FALSE, FALSE, FALSE, 0, 1}, {FALSE, TRUE, FALSE, FALSE, 2, 0},
      {TRUE, TRUE, TRUE, FALSE, 0, 0},    {TRUE, TRUE, TRUE, TRUE, 2, 1},    {TRUE, TRUE, FALSE, TRUE, 0, 0},
  };
  for (const Case& c : cases) {
    grid.m_bHideFrozenRows = c.hideRows;
    grid.m_bHideFrozenCols = c.hideCols;
    grid.m_bPrintInProgress = c.printing;
    grid.m_bPrintFrozen = c.printFrozen;
    EXPECT_EQ(grid.GetFrozenRows(), c.rows) << c.hideRows << c.hideCols << c.printing << c.printFrozen;
    EXPECT_EQ(grid.GetFrozenCols(), c.cols) << c.hideRows << c.hideCols << c.printing << c.printFrozen;
  }
  grid.m_bPrintInProgress = FALSE;
  grid.m_bHideFrozenRows = grid.m_bHideFrozenCols = FALSE;
}

}  // namespace
