// Every recorded operation is undone back to identical cells and sizes, and redone to what it made.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "grid/engine/rows/tests/rows_fixture.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"

namespace {

// What a user sees of the grid: counts, frozen and header counts, every stored cell, row and column style, every
// size, the hidden marks, and the parts of the styles map and properties the operations change.
struct State {
  ROWCOL rows = 0, cols = 0, frozenRows = 0, headerRows = 0, frozenCols = 0;
  // Filled in a fixed order, each row's cells first and then its base style, because the
  // comparison goes by position. The unique_ptr elements make a State movable but not copyable.
  std::vector<std::unique_ptr<CGXStyle>> styles;
  std::vector<int> heights, widths;
  std::vector<BOOL> hiddenRows, hiddenCols;
  int defaultHeight = 0, defaultWidth = 0;
  COLORREF standardText = 0;
  BOOL verticalLines = FALSE;

  static State Of(CGXGridCore& g) {
    State s;
    s.rows = g.GetRowCount();
    s.cols = g.GetColCount();
    s.frozenRows = g.GetFrozenRows();
    s.headerRows = g.GetHeaderRows();
    s.frozenCols = g.GetFrozenCols();
    // The counts leave out row 0 and column 0, so both loops run up to and including the count. A
    // grid of 3 rows and 2 columns gives 4 rows of 3 cells and 1 base style, 16 styles in all.
    for (ROWCOL r = 0; r <= s.rows; r++) {
      s.heights.push_back(g.GetRowHeight(r));
      s.hiddenRows.push_back(g.IsRowHidden(r));
      for (ROWCOL c = 0; c <= s.cols; c++) {
        auto style = std::make_unique<CGXStyle>();
        g.GetStyleRowCol(r, c, *style, gxCopy, gxStoreCell);
        s.styles.push_back(std::move(style));
      }
      auto base = std::make_unique<CGXStyle>();
      g.GetStyleRowCol(r, 0, *base, gxCopy, gxStoreBase);
      s.styles.push_back(std::move(base));
    }
    for (ROWCOL c = 0; c <= s.cols; c++) {
      s.widths.push_back(g.GetColWidth(c));
      s.hiddenCols.push_back(g.IsColHidden(c));
    }
    s.defaultHeight = g.GetDefaultRowHeight();
    s.defaultWidth = g.GetDefaultColWidth();
    s.standardText = g.GetStandardBaseStyle().GetTextColor();
    s.verticalLines = g.GetParam()->GetProperties()->m_bVerticalLines;
    return s;
  }
  friend bool operator==(const State& a, const State& b) {
    // Comes first so that the loop cannot run past the end of b.styles. Equal sizes do not prove
    // equal shapes: 3 rows by 2 columns and 1 row by 6 columns both give 16 styles, so the counts
    // are compared further down as well.
    if (a.styles.size() != b.styles.size()) return false;
    // A subset test in one direction would miss attributes that only the other style has. Testing
    // both directions makes it an equality check.
    for (size_t i = 0; i < a.styles.size(); i++)
      if (!a.styles[i]->IsSubSet(*b.styles[i]) || !b.styles[i]->IsSubSet(*a.styles[i])) return false;
    return a.rows == b.rows && a.cols == b.cols && a.frozenRows == b.frozenRows && a.headerRows == b.headerRows &&
           a.frozenCols == b.frozenCols && a.heights == b.heights && a.widths == b.widths &&
           a.hiddenRows == b.hiddenRows && a.hiddenCols == b.hiddenCols && a.defaultHeight == b.defaultHeight &&
           a.defaultWidth == b.defaultWidth && a.standardText == b.standardText &&
           a.verticalLines == b.verticalLines;
  }
};

class UndoRoundTrip : public RowsFixture {
protected:
  void SetUp() override {
    RowsFixture::SetUp();
    // Contents that removals must keep: cell styles, a row style, a column style, sizes.
    grid.SetStyleRange(CGXRange(4, 2, 6, 4), &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(0, 128, 0))));
    // The temporary style lives until the end of the statement, so its address is valid for the
    // whole call.
    grid.SetStyleRange(CGXRange().SetRows(5), &CGXStyle().SetTextColor(RGB(0, 0, 255)));
    grid.SetStyleRange(CGXRange().SetCols(3), &CGXStyle().SetValue("col"));
    // Row 5 and column 3 lie inside the ranges that the cases below remove, hide and move. Losing
    // the odd sizes 37 and 91 on undo would therefore show up in the comparison.
    grid.StoreRowHeight(5, 37);
    grid.StoreColWidth(3, 91);
    // Drops whatever the set-up recorded. Otherwise the check for an empty undo list at the end of
    // each case would fail.
    param->EmptyUndoList();
  }
};

TEST_F(UndoRoundTrip, EveryRecordedOperationUndoesAndRedoesToIdenticalCellsAndSizes) {
  struct Case {
    const char* name;
    std::function<BOOL()> change;
  };
  const Case cases[] = {
      {"row heights", [&] { return grid.SetRowHeight(3, 5, 44); }},
      {"column widths", [&] { return grid.SetColWidth(2, 3, 66); }},
      {"default row height", [&] { return grid.SetDefaultRowHeight(26); }},
      {"default column width", [&] { return grid.SetDefaultColWidth(71); }},
      {"cell styles", [&] { return grid.SetStyleRange(CGXRange(2, 2, 5, 3), &CGXStyle().SetValue("v")); }},
      {"row styles", [&] { return grid.SetStyleRange(CGXRange().SetRows(4, 5), &CGXStyle().SetValue("w")); }},
      {"styles map",
       [&] {
         // Works on a copy, because changing the live map directly would alter the old state
         // before ChangeStylesMap could record it. The style looked up next belongs to this copy.
         CGXStylesMap map(*param->GetStylesMap());
         CGXStyle* standard = nullptr;
         map.LookupStyle(map.m_wStyleStandard, standard);
         standard->SetTextColor(RGB(200, 0, 0));
         return grid.ChangeStylesMap(map);
       }},
      {"properties",
       [&] {
         CGXProperties properties(*param->GetProperties());
         // Flipping the flag guarantees a difference whatever its initial value is.
         properties.m_bVerticalLines = !properties.m_bVerticalLines;
         return grid.ChangeProperties(properties);
       }},
      {"base style", [&] { return grid.ChangeStandardStyle(CGXStyle().SetTextColor(RGB(0, 90, 0))); }},
      {"frozen counts", [&] { return grid.SetFrozenRowsEx(3, 1); }},
      {"frozen columns", [&] { return grid.SetFrozenColsEx(2, 0); }},
      {"insert rows", [&] { return grid.InsertRows(3, 2); }},
      {"remove rows", [&] { return grid.RemoveRows(4, 6); }},
      {"insert columns", [&] { return grid.InsertCols(2, 2); }},
      {"remove columns", [&] { return grid.RemoveCols(2, 3); }},
      {"hide rows", [&] { return grid.HideRows(2, 5); }},
      {"hide columns", [&] { return grid.HideCols(3, 3); }},
      {"move rows", [&] { return grid.MoveRows(4, 6, 10); }},
      {"move rows up", [&] { return grid.MoveRows(10, 12, 2); }},
      {"move columns", [&] { return grid.MoveCols(2, 3, 4); }},
  };
  // Each case ends in the state it started from, so the cases do not build on each other. A failed
  // ASSERT ends the whole test, though, and not just the current case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const State before = State::Of(grid);
    ASSERT_TRUE(c.change());
    const State after = State::Of(grid);
    // Without this check an operation that did nothing would pass all the comparisons below.
    EXPECT_FALSE(after == before);
    ASSERT_TRUE(grid.Undo());
    EXPECT_TRUE(State::Of(grid) == before);
    ASSERT_TRUE(grid.Redo());
    EXPECT_TRUE(State::Of(grid) == after);
    // The second undo shows that redo recorded a working command of its own.
    ASSERT_TRUE(grid.Undo());
    EXPECT_TRUE(State::Of(grid) == before);
    // One undo must use up everything the operation recorded. A leftover entry would mean that the
    // change took more than one step.
    EXPECT_TRUE(param->GetUndoList().IsEmpty());
    // The undo leaves a redo entry behind, which must not reach the next case.
    param->EmptyRedoList();
  }
}

TEST_F(UndoRoundTrip, RollbackRecordsNothingAndRedoReturnsToTheRecordedCurrentCell) {
  // Set before the removal so that cell (3, 2) is the current cell when the command is recorded.
  grid.StoreCurrentCell(3, 2);
  ASSERT_TRUE(grid.RemoveRows(8, 10));
  // A rollback takes the insertion back and records nothing in either list.
  grid.BeginTransaction("t");
  grid.InsertRows(2, 1);
  grid.RollbackTransaction();
  // The one entry is the removal of rows 8 to 10, made before the transaction began.
  EXPECT_EQ(param->GetUndoList().GetCount(), 1);
  EXPECT_TRUE(param->GetRedoList().IsEmpty());
  // If the inserted row were still there, the text r2 would be in row 3.
  EXPECT_EQ(grid.GetStoredValueText(2, 1), "r2");
  ASSERT_TRUE(grid.Undo());
  // Row 9 was in the middle of the removed range, so its text can only be back if the undo
  // restored the contents as well as the rows.
  EXPECT_EQ(grid.GetStoredValueText(9, 1), "r9");
  // Moves the current cell elsewhere, so that finding (3, 2) after the redo proves it was restored
  // and not merely left alone.
  grid.StoreCurrentCell(12, 4);
  ASSERT_TRUE(grid.Redo());
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(grid.GetCurrentCell(row, col));
  EXPECT_EQ(row, 3u);
  EXPECT_EQ(col, 2u);
}

}  // namespace
