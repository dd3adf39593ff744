/*
 * Checks moving, copying and reordering of cell styles on a real data store. The fixture fills the
 * store with values that name each cell's original position, so a text dump shows where every
 * style went. The tests call the store's own methods, which reach the feature objects installed in
 * the library state during set-up, and compare the dump with the expected grid.
 */
#include "grid/features/copy_move/data_copy_move.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/feature_installer.h"
#include "grid/model/style/style.h"
#include "platform/collections/arrays.h"

namespace {

class DataMoves : public ::testing::Test {
protected:
  void SetUp() override {
    GxInstallFeatureImp<CGXDataCopyMoveCellsImp>(GXGetLibraryState()->m_pDataCopyMoveCellsImp);
    GxInstallFeatureImp<CGXGridSortMoveDataImp>(GXGetLibraryState()->m_pSortMoveDataImp);
  }
  // Fills rows 1..rows, columns 1..cols with "r,c" values.
  void Fill(ROWCOL rows, ROWCOL cols) {
    data.StoreRowCount(rows);
    data.StoreColCount(cols);
    for (ROWCOL r = 1; r <= rows; r++)
      for (ROWCOL c = 1; c <= cols; c++) Put(r, c, std::to_string(r) + "," + std::to_string(c));
  }
  void Put(ROWCOL r, ROWCOL c, const std::string& v) {
    CGXStyle s;
    s.SetValue(v.c_str());
    data.StoreStyleRowCol(r, c, &s, gxOverride);
  }
  // A missing row line, a missing style and an empty value all give "", so Dump shows each of them
  // as ".".
  std::string At(ROWCOL r, ROWCOL c) {
    CGXStylePtrArray* line = data.m_apapCellStyle.GetRow((INT_PTR)r);
    CGXStyle* s = line ? line->GetStyle((INT_PTR)c) : nullptr;
    return s ? std::string(s->GetValue()) : "";
  }
  // The grid as text, one row per line, "." for an empty cell.
  std::string Dump(ROWCOL rows, ROWCOL cols) {
    std::string out;
    for (ROWCOL r = 1; r <= rows; r++) {
      for (ROWCOL c = 1; c <= cols; c++) {
        std::string v = At(r, c);
        out += (v.empty() ? "." : v) + (c < cols ? " " : "");
      }
      out += "\n";
    }
    return out;
  }
  CGXData data;
};

// The overlapping cases fail if cells are moved one at a time: with the block at 1,1 to 2,2 going
// to 2,2, writing "1,1" first would destroy "2,2" before it reached 3,3. With no undo information
// asked for, the pointer must stay null.
TEST_F(DataMoves, BlockMovesKeepEveryStyleOnce) {
  struct Case {
    CGXRange range;
    ROWCOL row, col;
    const char* expected;
  } cases[] = {
      // One row down: the row the block left is empty.
      {CGXRange(1, 1, 1, 2), 2, 1, ". . 1,3\n1,1 1,2 2,3\n3,1 3,2 3,3\n"},
      // Overlapping to the right and down.
      {CGXRange(1, 1, 2, 2), 2, 2, ". . 1,3\n. 1,1 1,2\n3,1 2,1 2,2\n"},
      // Overlapping up and left.
      {CGXRange(2, 2, 3, 3), 1, 1, "2,2 2,3 1,3\n3,2 3,3 .\n3,1 . .\n"},
  };
  for (const Case& c : cases) {
    data.DeleteContents();
    Fill(3, 3);
    CObject* undo = nullptr;
    ASSERT_TRUE(data.MoveCells(c.range, c.row, c.col, undo, FALSE, 0));
    EXPECT_EQ(Dump(3, 3), c.expected);
    EXPECT_EQ(undo, nullptr);
  }
}

TEST_F(DataMoves, AMoveOntoFilledCellsIsTakenBackWithItsUndoInfo) {
  Fill(3, 3);
  const std::string before = Dump(3, 3);
  CObject* undo = nullptr;
  // Lands on 3,2 and 3,3, so the undo information holds the styles of these two cells.
  ASSERT_TRUE(data.MoveCells(CGXRange(1, 1, 1, 2), 3, 2, undo, TRUE, 0));
  EXPECT_EQ(Dump(3, 3), ". . 1,3\n2,1 2,2 2,3\n3,1 1,1 1,2\n");
  ASSERT_NE(dynamic_cast<CGXDataUndoMoveCellsInfo*>(undo), nullptr);

  // The reverse move with the info puts back what the move overwrote and records nothing new to keep.
  CObject* redo = nullptr;
  // Lifts "1,1" and "1,2" back to row 1, then puts the two saved styles into the cells just
  // emptied.
  ASSERT_TRUE(data.MoveCells(CGXRange(3, 2, 3, 3), 1, 1, undo, FALSE, 2));
  EXPECT_EQ(Dump(3, 3), before);
  // The store unlinks each saved cell as it puts its style back. An empty list shows that all were
  // handed over, so deleting the object cannot free a style the grid now uses.
  EXPECT_EQ(static_cast<CGXDataUndoMoveCellsInfo*>(undo)->m_pHead, nullptr);
  delete undo;
  delete redo;
}

// In the first case row 3 must become "2,1 2,2 2,3"; a copy that read row 2 after writing it would
// put row 1 there as well.
TEST_F(DataMoves, OverlappingCopiesReadTheSourceAsItWas) {
  struct Case {
    CGXRange range;
    ROWCOL row, col;
    const char* expected;
  } cases[] = {
      {CGXRange(1, 1, 2, 3), 2, 1, "1,1 1,2 1,3\n1,1 1,2 1,3\n2,1 2,2 2,3\n"},
      {CGXRange(1, 1, 3, 2), 1, 2, "1,1 1,1 1,2\n2,1 2,1 2,2\n3,1 3,1 3,2\n"},
      {CGXRange(2, 2, 3, 3), 1, 1, "2,2 2,3 1,3\n3,2 3,3 2,3\n3,1 3,2 3,3\n"},
  };
  for (const Case& c : cases) {
    data.DeleteContents();
    Fill(3, 3);
    ASSERT_TRUE(data.CopyCells(c.range, c.row, c.col));
    EXPECT_EQ(Dump(3, 3), c.expected);
  }
  // An empty source cell empties its target.
  data.DeleteContents();
  Fill(2, 2);
  // Row 1 keeps its line because of cell 1,2, but its first entry is now empty; the copy puts that
  // empty entry over 2,2 and deletes the style there.
  data.StoreStyleRowCol(1, 1, nullptr, gxOverride);
  ASSERT_TRUE(data.CopyCells(CGXRange(1, 1, 1, 1), 2, 2));
  EXPECT_EQ(At(2, 2), "");
}

TEST_F(DataMoves, ReorderingRowsAndColumnsFollowsTheOrder) {
  Fill(3, 3);
  CGXStyle base;
  base.SetValue("base3");
  data.StoreStyleRowCol(3, 0, &base, gxOverride, gxStoreBase);
  CDWordArray order;
  // Position i receives the line at offset order[i]: with 2, 0, 1 the first row gets old row 3,
  // the second old row 1 and the third old row 2.
  for (DWORD k : {2u, 0u, 1u}) order.Add(k);
  ASSERT_TRUE(data.ReorderRows(CGXRange().SetRows(1, 3), order));
  EXPECT_EQ(Dump(3, 3), "3,1 3,2 3,3\n1,1 1,2 1,3\n2,1 2,2 2,3\n");
  // The base style stored for row 3 has to travel with its row to row 1.
  ASSERT_NE(data.m_apRowBaseStyles.GetStyle(1), nullptr);
  EXPECT_EQ(data.m_apRowBaseStyles.GetStyle(1)->GetValue(), "base3");

  // Works on the rows as already reordered: "3,1 3,2 3,3" becomes "3,3 3,1 3,2".
  ASSERT_TRUE(data.ReorderCols(CGXRange().SetCols(1, 3), order));
  EXPECT_EQ(Dump(3, 3), "3,3 3,1 3,2\n1,3 1,1 1,2\n2,3 2,1 2,2\n");

  // An order that uses a row twice would lose one and free the other twice: refused, nothing changes.
  CDWordArray bad;
  for (DWORD k : {0u, 0u, 1u}) bad.Add(k);
  EXPECT_FALSE(data.ReorderRows(CGXRange().SetRows(1, 3), bad));
  EXPECT_EQ(Dump(3, 3), "3,3 3,1 3,2\n1,3 1,1 1,2\n2,3 2,1 2,2\n");
}

}  // namespace
