/*
 * Tests CGXRange: how its constructors and setters order the bounds, how row, column and table
 * ranges are widened to cells, and what containment, intersection and union give when the two
 * ranges differ in type. The helpers at the top build ranges in one expression, so that a case
 * fits on one line. All tests but the first loop over a table of cases and compare the outcome
 * with the expected range or flag. PrintTo makes a failed comparison readable.
 */
#include "grid/model/base/range.h"

#include <gtest/gtest.h>

namespace {

CGXRange Rows(ROWCOL a, ROWCOL b) { return CGXRange().SetRows(a, b); }
CGXRange Cols(ROWCOL a, ROWCOL b) { return CGXRange().SetCols(a, b); }
CGXRange Cells(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) { return CGXRange(t, l, b, r); }
CGXRange Table() { return CGXRange().SetTable(); }
// Takes the range by value and clears just the flag, so type and bounds stay and the argument of
// the caller is untouched.
CGXRange Invalid(CGXRange r) {
  r.m_bValid = FALSE;
  return r;
}
// An empty result keeps its crossed bounds, which the setters would reorder.
CGXRange Raw(int type, ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r, BOOL valid) {
  CGXRange x;
  x.rtType = type;
  x.top = t;
  x.left = l;
  x.bottom = b;
  x.right = r;
  x.m_bValid = valid;
  return x;
}

}  // namespace

// Sits outside the unnamed namespace because GoogleTest finds PrintTo by argument-dependent
// lookup, in the namespace of CGXRange.
void PrintTo(const CGXRange& r, std::ostream* os) {
  *os << "{type " << r.rtType << " " << r.top << "," << r.left << "," << r.bottom << "," << r.right << " valid "
      << r.m_bValid << "}";
}

namespace {

TEST(Range, ConstructorsAndSettersOrderBounds) {
  CGXRange empty;
  // A default range equals the cell range 0,0,0,0 with its valid flag cleared; a null source
  // pointer must give the same.
  EXPECT_EQ(empty, Invalid(CGXRange().SetCells(0, 0, 0, 0)));
  EXPECT_EQ(CGXRange(static_cast<const CGXRange*>(nullptr)), empty);
  CGXRange src(1, 2, 3, 4);
  EXPECT_EQ(CGXRange(&src), src);

  // Both axes are given crossed: rows 5 to 2 must come out as 2 to 5, columns 7 to 3 as 3 to 7.
  CGXRange r = CGXRange().SetCells(5, 7, 2, 3);
  EXPECT_EQ(r.top, 2u);
  EXPECT_EQ(r.left, 3u);
  EXPECT_EQ(r.bottom, 5u);
  EXPECT_EQ(r.right, 7u);
  EXPECT_TRUE(r.IsCells() && r.IsValid());

  r = CGXRange(4, 9);
  EXPECT_TRUE(r.top == 4 && r.bottom == 4 && r.left == 9 && r.right == 9);

  r = Rows(8, 3);
  // The axis a row or column range does not use is left at zero.
  EXPECT_TRUE(r.IsRows() && r.top == 3 && r.bottom == 8 && r.left == 0 && r.right == 0);
  r = Cols(6, 2);
  EXPECT_TRUE(r.IsCols() && r.left == 2 && r.right == 6 && r.top == 0 && r.bottom == 0);

  // The table keeps whatever bounds the range had.
  r = Cells(1, 2, 3, 4);
  r.SetTable();
  EXPECT_TRUE(r.IsTable() && r.top == 1 && r.left == 2 && r.bottom == 3 && r.right == 4);
}

TEST(Range, ExpandRangeFillsMissingBounds) {
  struct Case {
    CGXRange in;
    CGXRange out;
  } cases[] = {
      {Rows(2, 4), Cells(2, 10, 4, 20)},
      {Cols(3, 5), Cells(1, 3, 100, 5)},
      {Table(), Cells(1, 10, 100, 20)},
      {Cells(7, 8, 9, 9), Cells(7, 8, 9, 9)},
  };
  for (auto& c : cases) {
    // ExpandRange changes its own object, so each case works on a copy. The arguments are first
    // row, first column, last row, last column: rows 2 to 4 gain columns 10 to 20, while a cell
    // block stays as it is.
    CGXRange r = c.in;
    r.ExpandRange(1, 10, 100, 20);
    EXPECT_EQ(r, c.out);
  }
}

// A row range ignores the column (999 is inside rows 2 to 3) and a column range ignores the row.
// With the valid flag cleared even a table contains nothing.
TEST(Range, IsCellInRange) {
  struct Case {
    CGXRange r;
    ROWCOL row, col;
    BOOL in;
  } cases[] = {
      {Cells(2, 2, 4, 4), 3, 3, TRUE},  {Cells(2, 2, 4, 4), 5, 3, FALSE}, {Cells(2, 2, 4, 4), 3, 1, FALSE},
      {Rows(2, 3), 3, 999, TRUE},       {Rows(2, 3), 4, 1, FALSE},        {Cols(2, 3), 999, 2, TRUE},
      {Cols(2, 3), 1, 4, FALSE},        {Table(), 12345, 6789, TRUE},     {Invalid(Table()), 1, 1, FALSE},
      {Invalid(Cells(2, 2, 4, 4)), 3, 3, FALSE},
  };
  for (auto& c : cases)
    EXPECT_EQ(c.r.IsCellInRange(c.row, c.col), c.in) << c.r.rtType << " " << c.row << "," << c.col;
}

// On each axis both ranges limit, the larger start and the smaller end win. Blocks 1,1,2,2 and
// 3,3,4,4 therefore give 3,3,2,2, crossed and so invalid, and the return value must match the
// flag.
TEST(Range, IntersectRange) {
  struct Case {
    CGXRange a, b;
    CGXRange expect;
  } cases[] = {
      {Table(), Rows(2, 3), Rows(2, 3)},
      {Cols(4, 5), Table(), Cols(4, 5)},
      {Rows(2, 6), Cols(3, 4), Cells(2, 3, 6, 4)},
      {Cols(3, 4), Rows(2, 6), Cells(2, 3, 6, 4)},
      {Cells(1, 1, 5, 5), Cells(3, 4, 9, 9), Cells(3, 4, 5, 5)},
      {Cells(1, 1, 2, 2), Cells(3, 3, 4, 4), Raw(CGXRange::rtCells, 3, 3, 2, 2, FALSE)},
      // Rows with a block: the rows cross, the columns and the type are the block's.
      {Rows(3, 8), Cells(1, 2, 5, 7), Cells(3, 2, 5, 7)},
      {Cells(1, 2, 5, 7), Rows(3, 8), Cells(3, 2, 5, 7)},
      {Rows(1, 4), Rows(3, 9), Rows(3, 4)},
      {Rows(1, 2), Rows(5, 9), Raw(CGXRange::rtRows, 5, 0, 2, 0, FALSE)},
      {Cols(2, 9), Cells(1, 5, 3, 12), Cells(1, 5, 3, 9)},
      {Cols(1, 2), Cols(4, 5), Raw(CGXRange::rtCols, 0, 4, 0, 2, FALSE)},
  };
  for (auto& c : cases) {
    CGXRange r;
    BOOL valid = r.IntersectRange(c.a, c.b);
    EXPECT_EQ(r, c.expect) << c.a.rtType << " x " << c.b.rtType;
    EXPECT_EQ(valid, c.expect.m_bValid);
  }
}

TEST(Range, UnionRange) {
  CGXRange table = Table();
  struct Case {
    CGXRange a, b;
    int type;
    ROWCOL t, l, bo, r;
  } cases[] = {
      {Cells(1, 1, 2, 2), Cells(5, 0, 6, 9), CGXRange::rtCells, 1, 0, 6, 9},
      {Rows(3, 4), Cells(1, 5, 2, 6), CGXRange::rtRows, 1, 0, 4, 0},
      {Cols(7, 8), Cells(1, 2, 3, 3), CGXRange::rtCols, 0, 2, 0, 8},
      {Rows(1, 2), Cols(3, 4), CGXRange::rtTable, 0, 0, 0, 0},
      {table, Cells(1, 1, 1, 1), CGXRange::rtTable, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    CGXRange r;
    EXPECT_TRUE(r.UnionRange(c.a, c.b));
    EXPECT_EQ(r.rtType, c.type);
    // A table's bounds carry no meaning, so only its type is checked and the zeros in those cases
    // are not compared.
    if (c.type != CGXRange::rtTable) {
      EXPECT_EQ(r, Raw(c.type, c.t, c.l, c.bo, c.r, TRUE));
    }
  }
}

}  // namespace
