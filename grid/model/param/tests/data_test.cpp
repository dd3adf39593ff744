/*
 * Exercises the grid's cell store through its calls and, where these cannot show the outcome,
 * through its arrays and counts. Small helpers fill a store with texts that name their own origin
 * and read results back as strings, so a cell that was moved, dropped or copied is recognised by
 * its text. Cells and base styles are read by the same call, told apart by the type argument. Two
 * tests change the library state shared by the whole process and undo that before they return.
 */
#include "grid/model/param/data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "grid/model/state/library_state.h"
#include "grid/model/format/number_formatting.h"

namespace {

// The style carries the value and no other attribute, so merging it into a stored style can change
// nothing but the value.
CGXStyle Value(LPCTSTR text) {
  CGXStyle s;
  s.SetValue(text);
  return s;
}

// The cell value at (row, col), "-" when nothing is stored there.
std::string CellValue(CGXData& data, ROWCOL row, ROWCOL col, int type = 0) {
  CGXStyle s;
  // The style is new for each read and filled in copy mode, so nothing from an earlier read can
  // show through.
  if (!data.GetStyleRowCol(row, col, s, gxCopy, type)) return "-";
  return s.GetValue().GetString();
}

// The values of the row base styles at indexes 0..n-1, "_" for an empty entry.
std::string RowBaseValues(const CGXData& data, INT_PTR n) {
  // Reads the array itself and not GetStyleRowCol, because entries may lie above the row count,
  // where the getter would answer that nothing is stored.
  std::string r;
  for (INT_PTR i = 0; i < n; ++i) {
    const CGXStyle* s = data.m_apRowBaseStyles.GetStyle(i);
    r += s ? s->GetValue().GetString() : "_";
  }
  return r;
}

// A store with rows 1..n holding "r<row>c<col>" in columns 1..m.
void Fill(CGXData& data, ROWCOL n, ROWCOL m) {
  // Both loops start at 1, which leaves row 0 and column 0 empty. Fill(data, 5, 2) stores ten
  // cells and, by the last one, r5c2, has raised the counts to 5 and 2.
  for (ROWCOL r = 1; r <= n; ++r)
    for (ROWCOL c = 1; c <= m; ++c) {
      std::string v = "r" + std::to_string(r) + "c" + std::to_string(c);
      CGXStyle s = Value(v.c_str());
      data.StoreStyleRowCol(r, c, &s, gxOverride);
    }
}

TEST(CellStore, StoringRaisesTheCountsEvenWhenNothingIsStored) {
  CGXData data;
  // A null style clears the cell, yet the call still succeeds and stretches the store to include
  // the position.
  EXPECT_TRUE(data.StoreStyleRowCol(5, 3, nullptr, gxOverride));
  EXPECT_EQ(data.GetRowCount(), 5u);
  EXPECT_EQ(data.GetColCount(), 3u);
  EXPECT_EQ(CellValue(data, 5, 3), "-");

  CGXStyle s = Value("x");
  EXPECT_TRUE(data.StoreStyleRowCol(7, 4, &s, gxExclude));  // removing where nothing is stored
  EXPECT_EQ(data.GetRowCount(), 7u);
  EXPECT_EQ(data.GetColCount(), 4u);
  EXPECT_EQ(CellValue(data, 7, 4), "-");
  EXPECT_TRUE(data.StoreStyleRowCol(2, 2, &s, gxExclude, gxStoreBase));
  EXPECT_EQ(CellValue(data, 2, 0, -1), "-");
}

TEST(CellStore, StoresAndGetsWithMergeModes) {
  CGXData data;
  CGXStyle a;
  a.SetValue("a").SetHorizontalAlignment(DT_RIGHT);
  data.StoreStyleRowCol(1, 1, &a, gxOverride);
  CGXStyle b;
  b.SetValue("b").SetWrapText(TRUE);

  // The stored style has a value and an alignment, b a value and the wrap flag. Only the wrap flag
  // is missing, so "a" stays and the flag is added.
  data.StoreStyleRowCol(1, 1, &b, gxApplyNew);  // only missing attributes
  CGXStyle got;
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, got, gxCopy));
  EXPECT_EQ(got.GetValue(), "a");
  EXPECT_TRUE(got.GetIncludeWrapText());
  EXPECT_EQ(got.GetHorizontalAlignment(), (UINT)DT_RIGHT);

  data.StoreStyleRowCol(1, 1, &b, gxOverride);  // override
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, got, gxCopy));
  EXPECT_EQ(got.GetValue(), "b");

  // Copy replaces the stored style as a whole: the alignment, which came from a and which b lacks,
  // has to be gone.
  data.StoreStyleRowCol(1, 1, &b, gxCopy);  // copy
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, got, gxCopy));
  EXPECT_FALSE(got.GetIncludeHorizontalAlignment());

  CGXStyle wrapOnly;
  wrapOnly.SetWrapText(TRUE);
  // The passed style only names what to take away. It holds the wrap flag alone, so the value "b"
  // survives.
  data.StoreStyleRowCol(1, 1, &wrapOnly, gxExclude);  // remove
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, got, gxCopy));
  EXPECT_FALSE(got.GetIncludeWrapText());
  EXPECT_EQ(got.GetValue(), "b");

  // Reading with mode 1 keeps what the caller's style has.
  CGXStyle mine = Value("mine");
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, mine, gxApplyNew));
  EXPECT_EQ(mine.GetValue(), "mine");
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, mine, gxOverride));
  EXPECT_EQ(mine.GetValue(), "b");

  // The store keeps a clone, never the caller's style.
  b.SetValue("changed");
  EXPECT_EQ(CellValue(data, 1, 1), "b");

  // Null empties the cell even in override mode; it is not a merge that changes nothing.
  data.StoreStyleRowCol(1, 1, nullptr, gxOverride);
  EXPECT_EQ(CellValue(data, 1, 1), "-");
}

TEST(CellStore, BaseStylesOfRowsAndColumns) {
  CGXData data;
  CGXStyle r = Value("row3"), c = Value("col2");
  // For base styles column 0 addresses the row's own style, and row 0 in the next call the
  // column's.
  data.StoreStyleRowCol(3, 0, &r, gxOverride, gxStoreBase);
  data.StoreStyleRowCol(0, 2, &c, gxOverride, gxStoreBase);
  EXPECT_EQ(data.GetRowCount(), 3u);
  EXPECT_EQ(data.GetColCount(), 2u);
  EXPECT_EQ(CellValue(data, 3, 0, -1), "row3");
  EXPECT_EQ(CellValue(data, 3, 7, -1), "-");  // beyond the column count
  // The column only has to lie within the count of 2: columns 0 and 1 lead to the same row style,
  // column 7 does not.
  EXPECT_EQ(CellValue(data, 3, 1, -1), "row3");
  EXPECT_EQ(CellValue(data, 0, 2, -1), "col2");
  EXPECT_EQ(CellValue(data, 3, 0), "-");  // cells are apart from base styles

  // Reading stops at the counts even where an entry exists.
  data.m_nRows = 2;
  EXPECT_EQ(CellValue(data, 3, 0, -1), "-");
  // The count goes back up so that the last check fails for want of an entry and not because row 3
  // is out of range.
  data.m_nRows = 3;

  data.StoreStyleRowCol(3, 0, nullptr, gxOverride, gxStoreBase);
  EXPECT_EQ(CellValue(data, 3, 0, -1), "-");
}

TEST(CellStore, RemovingRowsPastTheEndKeepsTheCountRight) {
  CGXData data;
  Fill(data, 5, 2);
  // Of rows 4..10 only 4 and 5 exist, so the count falls by 2 to 3. Subtracting the full length of
  // 7 from 5 would wrap the unsigned count.
  EXPECT_TRUE(data.RemoveRows(4, 10));
  EXPECT_EQ(data.GetRowCount(), 3u);
  for (ROWCOL r = 1; r <= 3; ++r) EXPECT_EQ(CellValue(data, r, 2), "r" + std::to_string(r) + "c2");
  EXPECT_EQ(CellValue(data, 4, 1), "-");

  EXPECT_TRUE(data.RemoveRows(7, 9));  // wholly beyond: nothing
  EXPECT_EQ(data.GetRowCount(), 3u);
  EXPECT_TRUE(data.RemoveRows(2, 2));
  EXPECT_EQ(data.GetRowCount(), 2u);
  EXPECT_EQ(CellValue(data, 2, 1), "r3c1");
  // The highest possible last row serves as "to the end": the range has to be cut to the two rows
  // left.
  EXPECT_TRUE(data.RemoveRows(1, 0xFFFFFFFF));
  EXPECT_EQ(data.GetRowCount(), 0u);
}

TEST(CellStore, RemovingColumnsPastTheEndKeepsTheCountRight) {
  CGXData data;
  Fill(data, 2, 5);
  // Columns are cut in the same way, 4..10 to 4..5, but here the cells have to go from each row's
  // own array.
  EXPECT_TRUE(data.RemoveCols(4, 10));
  EXPECT_EQ(data.GetColCount(), 3u);
  for (ROWCOL c = 1; c <= 3; ++c) EXPECT_EQ(CellValue(data, 2, c), "r2c" + std::to_string(c));
  EXPECT_TRUE(data.RemoveCols(1, 1));
  EXPECT_EQ(data.GetColCount(), 2u);
  EXPECT_EQ(CellValue(data, 1, 1), "r1c2");
  EXPECT_TRUE(data.RemoveCols(1, 100));
  EXPECT_EQ(data.GetColCount(), 0u);
}

TEST(CellStore, InsertAndCountChanges) {
  CGXData data;
  Fill(data, 3, 3);
  CGXStyle base = Value("base2");
  data.StoreStyleRowCol(2, 0, &base, gxOverride, gxStoreBase);
  // The arguments are the first new row and how many. Old row 2 moves to 4 and takes its base
  // style along, and 3 + 2 rows make 5.
  EXPECT_TRUE(data.InsertRows(2, 2));
  EXPECT_EQ(data.GetRowCount(), 5u);
  EXPECT_EQ(CellValue(data, 1, 1), "r1c1");
  EXPECT_EQ(CellValue(data, 2, 1), "-");
  EXPECT_EQ(CellValue(data, 4, 1), "r2c1");
  EXPECT_EQ(CellValue(data, 4, 0, -1), "base2");

  // One column goes in before column 1, so r1c1 is now in column 2, and r3c3, already down in row
  // 5, in column 4.
  EXPECT_TRUE(data.InsertCols(1, 1));
  EXPECT_EQ(data.GetColCount(), 4u);
  EXPECT_EQ(CellValue(data, 1, 2), "r1c1");
  EXPECT_EQ(CellValue(data, 5, 4), "r3c3");

  // Lowering the count deletes what lies beyond it. Raising it again only gives empty rows.
  EXPECT_TRUE(data.StoreRowCount(2));
  EXPECT_EQ(data.GetRowCount(), 2u);
  EXPECT_EQ(CellValue(data, 1, 2), "r1c1");
  EXPECT_TRUE(data.StoreRowCount(6));
  EXPECT_EQ(data.GetRowCount(), 6u);
  EXPECT_EQ(CellValue(data, 4, 2), "-");  // the removed row does not come back
  // The insert above put r1c1 into column 2, so a count of 1 cuts it off for good.
  EXPECT_TRUE(data.StoreColCount(1));
  EXPECT_EQ(data.GetColCount(), 1u);
  EXPECT_TRUE(data.StoreColCount(3));
  EXPECT_EQ(CellValue(data, 1, 2), "-");
}

TEST(CellStore, InsertingColumnsLeavesRowsWithoutCellsAlone) {
  CGXData data;
  CGXStyle s = Value("x");
  data.StoreStyleRowCol(3, 2, &s, gxOverride);
  // Rows without cells have no cell array. The insert has to skip the null and not create an array
  // for them.
  EXPECT_EQ(data.m_apapCellStyle.GetRow(1), nullptr);
  EXPECT_TRUE(data.InsertCols(1, 2));
  EXPECT_EQ(data.m_apapCellStyle.GetRow(1), nullptr);
  EXPECT_EQ(CellValue(data, 3, 4), "x");
  EXPECT_EQ(data.GetColCount(), 4u);
}

TEST(CellStore, BlockMoves) {
  struct Case {
    // The destination is the index of the first moved entry afterwards, counted with the block
    // already taken out. Moving 1..2 to 4 takes out b and c, leaves adef, and puts them at 4 and
    // 5: adefbc.
    ROWCOL first, last, dest;
    // A destination past the end leaves a gap: moving b to 8 gives acdef at 0..4, empty entries at
    // 5..7 and b at 8. A range beyond the entries, or with last below first, changes nothing.
    const char* expected;
  } cases[] = {
      {1, 1, 3, "acdbef"},     {3, 3, 1, "adbcef"},   {2, 2, 2, "abcdef"},
      {1, 2, 4, "adefbc"},     {4, 5, 1, "aefbcd"},   {1, 1, 8, "acdef___b"},
      {7, 8, 9, "abcdef"},     {1, 0, 3, "abcdef"},
  };
  for (const Case& c : cases) {
    // Entries a..f at indexes 0..5 of the row base styles.
    CGXData data;
    // Filling the array directly does not raise the count, so it is set by hand: six entries,
    // index 0 included, are rows 0..5.
    data.m_nRows = 5;
    for (int i = 0; i < 6; ++i)
      data.m_apRowBaseStyles.SetAtGrow(i, new CGXStyle(Value(std::string(1, (char)('a' + i)).c_str())));
    ROWCOL rows = data.GetRowCount();
    EXPECT_TRUE(data.MoveRows(c.first, c.last, c.dest));
    EXPECT_EQ(RowBaseValues(data, (INT_PTR)strlen(c.expected)), c.expected)
        << c.first << ".." << c.last << " -> " << c.dest;
    // The count stays at 5 even in the case where an entry lands at index 8.
    EXPECT_EQ(data.GetRowCount(), rows);
  }
}

TEST(CellStore, MovesCellRowsAndColumns) {
  CGXData data;
  Fill(data, 4, 4);
  // The order of the rows becomes 3, 4, 1, 2. Moving column 4 to the front afterwards gives r3c4,
  // r3c1, r3c2, r3c3 in the first row.
  EXPECT_TRUE(data.MoveRows(1, 2, 3));
  EXPECT_EQ(CellValue(data, 1, 1), "r3c1");
  EXPECT_EQ(CellValue(data, 3, 1), "r1c1");
  EXPECT_EQ(CellValue(data, 4, 4), "r2c4");
  EXPECT_TRUE(data.MoveCols(4, 4, 1));
  EXPECT_EQ(CellValue(data, 1, 1), "r3c4");
  EXPECT_EQ(CellValue(data, 1, 2), "r3c1");
  EXPECT_EQ(data.GetRowCount(), 4u);
  EXPECT_EQ(data.GetColCount(), 4u);
}

TEST(CellStore, CopiesDeeplyAndDeletesContents) {
  CGXData data;
  Fill(data, 2, 2);
  CGXStyle base = Value("base");
  data.StoreStyleRowCol(0, 1, &base, gxOverride, gxStoreBase);

  // Through a reference: the self-assignment is what is tested, not a slip.
  const CGXData& self = data;
  // An assignment that emptied the target before reading the source would lose the cells here.
  data = self;
  EXPECT_EQ(CellValue(data, 2, 2), "r2c2");

  CGXData copy;
  copy = data;
  EXPECT_EQ(copy.GetRowCount(), 2u);
  EXPECT_EQ(CellValue(copy, 1, 2), "r1c2");
  EXPECT_EQ(CellValue(copy, 0, 1, -1), "base");
  CGXStyle changed = Value("changed");
  copy.StoreStyleRowCol(1, 2, &changed, gxOverride);
  EXPECT_EQ(CellValue(data, 1, 2), "r1c2");

  // Only the styles go, the counts stay at 2, so the reads below are in range and find nothing.
  // The copy has styles of its own and keeps them.
  data.DeleteContents();
  EXPECT_EQ(data.GetRowCount(), 2u);
  EXPECT_EQ(CellValue(data, 1, 1), "-");
  EXPECT_EQ(CellValue(data, 0, 1, -1), "-");
  EXPECT_EQ(CellValue(copy, 1, 1), "r1c1");
}

// The cells' styles are freed in bulk with the store; a cell cleared alone, a row removed and a style taken out of
// the store (which then outlives it) still behave as single heap objects would (the sanitizers' build checks the
// memory: no leak, no use after free).
TEST(CellStore, CellsFreedAloneOrWithTheStoreAndStylesTakenOutOfIt) {
  // Declared outside the block because the style has to be used after the store is destroyed.
  CGXStyle* taken = nullptr;
  {
    CGXData data;
    Fill(data, 400, 5);  // more cells than one slab of the store's memory holds
    data.StoreStyleRowCol(7, 3, nullptr, gxOverride);
    EXPECT_EQ(CellValue(data, 7, 3), "-");
    EXPECT_EQ(CellValue(data, 7, 2), "r7c2");
    EXPECT_EQ(CellValue(data, 7, 4), "r7c4");
    CGXStyle again = Value("again");
    data.StoreStyleRowCol(7, 3, &again, gxOverride);
    EXPECT_EQ(CellValue(data, 7, 3), "again");
    // Ten rows go, so the former row 20 moves up to 10.
    data.RemoveRows(10, 19);
    EXPECT_EQ(CellValue(data, 10, 1), "r20c1");
    // A long value and a font live outside the style's own memory.
    CGXStyle big = Value(std::string(200, 'x').c_str());
    big.SetFont(CGXFont().SetBold(TRUE));
    data.StoreStyleRowCol(1, 1, &big, gxOverride);
    taken = data.m_apapCellStyle.GetRow(1)->GetStyle(1);
    // Putting null into the slot does not delete the style. From here the test owns it, and
    // DeleteContents below no longer reaches it.
    data.m_apapCellStyle.GetRow(1)->SetAt(1, nullptr);
    data.DeleteContents();
    EXPECT_EQ(CellValue(data, 2, 2), "-");
    Fill(data, 3, 3);
    EXPECT_EQ(CellValue(data, 3, 3), "r3c3");
  }
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->GetValue(), CString(std::string(200, 'x').c_str()));
  EXPECT_TRUE(taken->GetFont().GetBold());
  // The copy is made before the delete and read after it, so its long text must not depend on the
  // original.
  CGXStyle copy(*taken);
  delete taken;
  EXPECT_EQ(copy.GetValue().GetLength(), 200);
}

TEST(CellStore, TypedNumbersNeedTheNumberFormattingObject) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // The first part needs the object to be absent; one left behind by another test would be noticed
  // here.
  ASSERT_EQ(state->m_pNumberFormattingImp, nullptr);
  CGXData data;
  CGXStyle typed = Value("12");
  // Without the object the typed store still keeps the value but leaves the value type at 0.
  data.StoreStyleRowCol(1, 1, &typed, gxOverride, gxStoreTyped);
  CGXStyle got;
  ASSERT_TRUE(data.GetStyleRowCol(1, 1, got, gxCopy));
  EXPECT_EQ(got.GetValueType(), 0u);

  CGXNumberFormattingImp imp;
  state->m_pNumberFormattingImp = &imp;
  // Type 1 is expected for text that reads as a number, with a thousands separator too. "abc"
  // stays 0, and so does "12" when it is stored as a plain cell.
  struct Case {
    const char* value;
    int mode, type;
    unsigned expected;
  } cases[] = {
      {"12", gxOverride, gxStoreTyped, 1}, {"1,234.5", gxOverride, gxStoreTyped, 1},
      {"abc", gxOverride, gxStoreTyped, 0}, {"12", gxOverride, gxStoreCell, 0},
      {"12", gxCopy, gxStoreTyped, 1},
  };
  for (const Case& c : cases) {
    CGXData d;
    CGXStyle s = Value(c.value);
    d.StoreStyleRowCol(2, 2, &s, c.mode, c.type);
    ASSERT_TRUE(d.GetStyleRowCol(2, 2, got, gxCopy));
    EXPECT_EQ(got.GetValueType(), c.expected) << c.value;
    EXPECT_EQ(got.GetValue(), c.value);
  }
  // Merge mode 1 keeps a stored text, and with it its type.
  CGXData kept;
  CGXStyle text = Value("abc");
  kept.StoreStyleRowCol(1, 1, &text, gxOverride, gxStoreTyped);
  kept.StoreStyleRowCol(1, 1, &typed, gxApplyNew, gxStoreTyped);
  ASSERT_TRUE(kept.GetStyleRowCol(1, 1, got, gxCopy));
  EXPECT_EQ(got.GetValue(), "abc");
  EXPECT_EQ(got.GetValueType(), 0u);
  // The object lives on this function's stack, so the shared state must not go on pointing to it.
  state->m_pNumberFormattingImp = nullptr;
}

TEST(CellStore, ForwardsAndHooksAnswerZeroWithoutFeatureObjects) {
  CGXData data;
  Fill(data, 2, 2);
  CObject* undo = nullptr;
  EXPECT_FALSE(data.CopyCells(CGXRange(1, 1, 1, 1), 2, 2));
  EXPECT_FALSE(data.MoveCells(CGXRange(1, 1, 1, 1), 2, 2, undo, TRUE, 0));
  CDWordArray order;
  EXPECT_FALSE(data.ReorderRows(CGXRange(1, 1, 2, 2), order));
  EXPECT_FALSE(data.ReorderCols(CGXRange(1, 1, 2, 2), order));
  EXPECT_EQ(CellValue(data, 2, 2), "r2c2");

  EXPECT_FALSE(data.m_styleWork.GetIncludeValue());
  // Besides answering FALSE the call leaves an empty value in the work style, which had none
  // before.
  EXPECT_FALSE(data.IsCellUpdatePending(1, 1));
  EXPECT_TRUE(data.m_styleWork.GetIncludeValue());
  EXPECT_EQ(data.m_styleWork.GetValue(), "");
  CString message;
  EXPECT_FALSE(data.GetMessage(message));
  EXPECT_EQ(data.DetachUndoInfo(), nullptr);
  EXPECT_FALSE(data.EnableUndoRecording(TRUE));
  CGXRange range;
  EXPECT_FALSE(data.GetRangeName("A", range));
  EXPECT_EQ(data.GetFirstGrid(), nullptr);
}

}  // namespace

namespace {

TEST(CellStore, FindsTheFirstGridRegisteredForIt) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  CGXData data, other;
  // The addresses of two ints serve as grid pointers. Only their identity counts, so the calls
  // made here must not use them as grids.
  int a = 0, b = 0;
  CGXGridCore* gridA = reinterpret_cast<CGXGridCore*>(&a);
  CGXGridCore* gridB = reinterpret_cast<CGXGridCore*>(&b);
  state->RegisterGrid(gridA, &other);
  state->RegisterGrid(gridB, &data);
  state->RegisterGrid(gridA, &data);
  // The first grid is the one registered first for this very store: A came earlier, but for the
  // other store.
  EXPECT_EQ(data.GetFirstGrid(), gridB);
  state->UnregisterGrid(gridB);
  EXPECT_EQ(data.GetFirstGrid(), gridA);
  EXPECT_EQ(state->GetFirstGridOf(&other), gridA);
  // A was registered for both stores, and one call removes both entries.
  state->UnregisterGrid(gridA);
  EXPECT_EQ(data.GetFirstGrid(), nullptr);
  EXPECT_EQ(state->GetFirstGridOf(&other), nullptr);
}

}  // namespace
