#include <gtest/gtest.h>

#include <optional>

#include "grid/engine/cells/control.h"
#include "grid/features/freeze/tests/unfrozen_grid_fixture.h"
#include "grid/model/style/style.h"

namespace {

class MergeCells : public UnfrozenGrid {
protected:
  void SetUp() override {
    UnfrozenGrid::SetUp();
    ASSERT_NE(grid->m_pMergeCellsImp, nullptr);
  }
  // Values with MergeCell 1 (across columns) along a row from column 2 on.
  void Row(ROWCOL r, std::vector<const char*> values, UINT merge = 1) {
    ROWCOL c = 2;
    for (const char* v : values) grid->SetStyleRange(CGXRange(r, c++), &CGXStyle().SetValue(v).SetMergeCell(merge));
  }
  std::optional<CGXRange> Merged(ROWCOL r, ROWCOL c) {
    CGXRange range;
    if (!grid->GetMergedCellsRange(r, c, range)) return std::nullopt;
    return range;
  }
};

TEST_F(MergeCells, EqualValuesJoinAndAChangedMiddleSplits) {
  grid->SetMergeCellsMode(2);
  Row(2, {"x", "x", "x"});
  Repaint();
  for (ROWCOL c : {2u, 3u, 4u}) EXPECT_EQ(Merged(2, c), CGXRange(2, 2, 2, 4)) << c;
  EXPECT_EQ(Merged(2, 5), std::nullopt);
  // Drawn as one cell: no grid line between its cells, and a redraw of one cell repaints the whole block.
  const CRect block = CRect(grid->CalcRectFromRange(2, 2, 2, 4));
  EXPECT_EQ(Pixel(Cell(2, 3).left, Cell(2, 3).CenterPoint().y), Pixel(Cell(2, 3).left + 3, Cell(2, 3).top + 2));
  Settle();
  grid->RedrawRange(2, 3, 2, 3);
  EXPECT_TRUE(UpdateRegionIs({block}));
  Settle();
  grid->SetValueRange(CGXRange(2, 3), "y");
  Repaint();
  // Single cells are not stored.
  for (ROWCOL c : {2u, 3u, 4u}) EXPECT_EQ(Merged(2, c), std::nullopt) << c;
  EXPECT_NE(Pixel(Cell(2, 3).left, Cell(2, 3).CenterPoint().y), Pixel(Cell(2, 3).left + 3, Cell(2, 3).top + 2));
}

TEST_F(MergeCells, HiddenColumnsArePassedOverWithBit0x10) {
  Row(3, {"h", "other", "h"});
  grid->HideCols(3, 3, TRUE);
  grid->SetMergeCellsMode(2);
  Repaint();
  EXPECT_EQ(Merged(3, 2), std::nullopt);
  grid->SetMergeCellsMode(2 | 0x10);
  Repaint();
  EXPECT_EQ(Merged(3, 2), CGXRange(3, 2, 3, 4));
}

TEST_F(MergeCells, CoveredCellsAndDirectionsOutsideTheSettingNeverMerge) {
  Row(4, {"c", "c", "c"});
  Row(5, {"d", "d"}, 2);  // across rows only
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(4, 2, 4, 3));
  grid->SetMergeCellsMode(2);
  Repaint();
  EXPECT_EQ(Merged(4, 4), std::nullopt);
  EXPECT_EQ(Merged(5, 2), std::nullopt);
  // Across rows: the same value and setting in the row below.
  Row(6, {"d"}, 2);
  Repaint();
  EXPECT_EQ(Merged(5, 2), CGXRange(5, 2, 6, 2));
}

TEST_F(MergeCells, DelayedModeWorksOutTheQueuedAreaWhenDrawn) {
  Row(7, {"q", "q"});
  grid->SetMergeCellsMode(1, FALSE);
  EXPECT_EQ(Merged(7, 2), std::nullopt);
  Repaint();
  EXPECT_EQ(Merged(7, 2), CGXRange(7, 2, 7, 3));
  // A change is queued and worked out at the next paint.
  grid->SetValueRange(CGXRange(7, 4), "q");
  grid->SetStyleRange(CGXRange(7, 4), &CGXStyle().SetMergeCell(1));
  Repaint();
  EXPECT_EQ(Merged(7, 2), CGXRange(7, 2, 7, 4));
  // Off: the pools go, nothing is merged.
  grid->SetMergeCellsMode(0);
  EXPECT_EQ(Merged(7, 2), std::nullopt);
  EXPECT_EQ(param->m_apFeaturePools[CGXGridParam::poolMergeCols], nullptr);
}

// A cell control that never lets its cell join a merged block.
class CLoneControl : public CGXControl {
public:
  using CGXControl::CGXControl;
  BOOL CanMergeCell(ROWCOL, ROWCOL, const CGXStyle&, int) override { return FALSE; }
};

TEST_F(MergeCells, ACellWhoseControlRefusesStaysApart) {
  constexpr WORD kLoneId = 0x7F01;
  grid->RegisterControl(kLoneId, new CLoneControl(grid.get(), kLoneId));
  Row(8, {"m", "m", "m"});
  grid->SetStyleRange(CGXRange(8, 4), &CGXStyle().SetControlId(kLoneId));
  grid->SetMergeCellsMode(2);
  Repaint();
  EXPECT_EQ(Merged(8, 2), CGXRange(8, 2, 8, 3));
  EXPECT_EQ(Merged(8, 4), std::nullopt);
}

TEST_F(MergeCells, RedrawsWorkOutQueuedBlocksAndRepaintThemWhole) {
  Row(9, {"w", "w"});
  Row(10, {"g", "g"});
  Settle();
  grid->SetMergeCellsMode(1, FALSE);  // the whole table queued, nothing worked out yet
  EXPECT_EQ(Merged(9, 2), std::nullopt);
  grid->RedrawRange(9, 3, 9, 3);
  EXPECT_EQ(Merged(9, 2), CGXRange(9, 2, 9, 3));
  EXPECT_TRUE(UpdateRegionIs({CRect(grid->CalcRectFromRange(9, 2, 9, 3))}));
  // Only the redrawn cell's queued area was worked out; a redraw of the grid works out what the window shows.
  EXPECT_EQ(Merged(10, 2), std::nullopt);
  grid->RedrawGrid();
  EXPECT_EQ(Merged(10, 2), CGXRange(10, 2, 10, 3));
}

}  // namespace
