// Floated and merged spans through row and column inserts, removes and moves: after each the spans equal those of
// the same cells worked out from scratch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/features/freeze/tests/unfrozen_grid_fixture.h"
#include "grid/model/style/style.h"

namespace {

class SpansThroughRowOps : public UnfrozenGrid {
protected:
  void SetUp() override {
    UnfrozenGrid::SetUp();
    ASSERT_NE(grid->m_pFloatCellsImp, nullptr);
    ASSERT_NE(grid->m_pMergeCellsImp, nullptr);
  }
  // Long texts that float, a merge along a row and one down a column.
  void Fill() {
    grid->ClearRange(CGXRange().SetTable(), TRUE);
    const std::string lng(24, 'w');
    for (auto [r, c] : {std::pair<ROWCOL, ROWCOL>{3, 2}, {6, 1}, {9, 5}, {16, 3}})
      grid->SetStyleRange(CGXRange(r, c), &CGXStyle().SetValue(lng.c_str()).SetFloatCell(TRUE));
    for (ROWCOL c = 2; c <= 4; c++) grid->SetStyleRange(CGXRange(11, c), &CGXStyle().SetValue("h").SetMergeCell(1));
    for (ROWCOL r = 13; r <= 15; r++) grid->SetStyleRange(CGXRange(r, 8), &CGXStyle().SetValue("v").SetMergeCell(2));
  }
  void Modes(WORD mode) {
    grid->SetFloatCellsMode(mode, FALSE);
    grid->SetMergeCellsMode(mode, FALSE);
  }
  // Worked out over the whole table, as drawing does for what it shows.
  void Evaluate() {
    Repaint();
    grid->EvalFloatCells(1, 1, grid->GetRowCount(), grid->GetColCount());
    grid->EvalMergeCells(1, 1, grid->GetRowCount(), grid->GetColCount());
  }
  static std::string Text(const CGXRange& r) {
    return std::to_string(r.top) + "," + std::to_string(r.left) + "-" + std::to_string(r.bottom) + "," +
           std::to_string(r.right);
  }
  // Every cell's floated and merged block.
  std::vector<std::string> Spans() {
    std::vector<std::string> v;
    for (ROWCOL r = 1; r <= grid->GetRowCount(); r++)
      for (ROWCOL c = 1; c <= grid->GetColCount(); c++) {
        CGXRange f, m;
        const bool floated = grid->GetFloatedCellsRange(r, c, f) != nullptr;
        const bool merged = grid->GetMergedCellsRange(r, c, m) != nullptr;
        if (floated || merged)
          v.push_back(std::to_string(r) + "/" + std::to_string(c) + (floated ? " f" + Text(f) : "") +
                      (merged ? " m" + Text(m) : ""));
      }
    return v;
  }
  // The cells as they now stand, stored again on a grid whose spans start empty.
  std::vector<std::string> FreshSpans(WORD mode) {
    struct Cell {
      ROWCOL r, c;
      CGXStyle style;
    };
    std::vector<Cell> cells;
    for (ROWCOL r = 1; r <= grid->GetRowCount(); r++)
      for (ROWCOL c = 1; c <= grid->GetColCount(); c++) {
        CGXStyle s;
        if (grid->GetStyleRowCol(r, c, s, gxCopy, gxStoreCell) && !s.GetValue().IsEmpty()) cells.push_back({r, c, s});
      }
    Modes(0);
    grid->ClearRange(CGXRange().SetTable(), TRUE);
    Modes(mode);
    for (Cell& cell : cells) grid->SetStyleRange(CGXRange(cell.r, cell.c), &cell.style);
    Evaluate();
    return Spans();
  }
};

TEST_F(SpansThroughRowOps, SpansFollowTheirCellsAsOnAFreshGrid) {
  struct Case {
    const char* what;
    bool rows;
    char op;  // i insert (a, count b), r remove (a..b), m move (a..b to c)
    ROWCOL a, b, c;
  } cases[] = {
      {"two rows inserted above a float", true, 'i', 3, 2, 0},
      {"a row inserted inside the column merge", true, 'i', 14, 1, 0},
      {"rows removed above the spans", true, 'r', 1, 2, 0},
      {"a row of the column merge removed", true, 'r', 14, 14, 0},
      {"a float row moved down", true, 'm', 3, 3, 12},
      {"two rows moved up over the spans", true, 'm', 13, 14, 2},
      {"columns inserted before the row merge", false, 'i', 2, 2, 0},
      {"a column of a float removed", false, 'r', 3, 3, 0},
      {"a column moved over a float", false, 'm', 7, 7, 1},
      {"the column merge moved left", false, 'm', 8, 8, 3},
  };
  for (WORD mode : {1, 2}) {
    for (const Case& k : cases) {
      Modes(0);
      Fill();
      Modes(mode);
      Evaluate();
      ASSERT_FALSE(Spans().empty());
      BOOL done = FALSE;
      if (k.op == 'i') done = k.rows ? grid->InsertRows(k.a, k.b) : grid->InsertCols(k.a, k.b);
      else if (k.op == 'r') done = k.rows ? grid->RemoveRows(k.a, k.b) : grid->RemoveCols(k.a, k.b);
      else done = k.rows ? grid->MoveRows(k.a, k.b, k.c) : grid->MoveCols(k.a, k.b, k.c);
      ASSERT_TRUE(done) << k.what;
      Evaluate();
      const std::vector<std::string> after = Spans();
      EXPECT_EQ(after, FreshSpans(mode)) << k.what << " (mode " << mode << ")";
    }
  }
}

}  // namespace
