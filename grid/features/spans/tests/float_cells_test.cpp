#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "grid/features/freeze/tests/unfrozen_grid_fixture.h"
#include "grid/model/style/style.h"

namespace {

class FloatCells : public UnfrozenGrid {
protected:
  void SetUp() override {
    UnfrozenGrid::SetUp();
    ASSERT_NE(grid->m_pFloatCellsImp, nullptr);
    grid->ClearRange(CGXRange(3, 1, 3, 10), FALSE);
  }
  // A floating text at (3, 2).
  void Text(const std::string& text, DWORD align = DT_LEFT) {
    grid->SetStyleRange(CGXRange(3, 2),
                        &CGXStyle().SetValue(text.c_str()).SetFloatCell(TRUE).SetHorizontalAlignment(align));
  }
  std::optional<CGXRange> Floated(ROWCOL r, ROWCOL c) {
    CGXRange range;
    if (!grid->GetFloatedCellsRange(r, c, range)) return std::nullopt;
    return range;
  }
  const std::string kLong = std::string(24, 'w');
};

TEST_F(FloatCells, OffOrFittingTextMakesNoBlock) {
  Text(kLong);
  Repaint();
  EXPECT_EQ(Floated(3, 2), std::nullopt);
  grid->SetFloatCellsMode(2);
  Text("ab");
  Repaint();
  EXPECT_EQ(Floated(3, 2), std::nullopt);
}

TEST_F(FloatCells, LongTextFloatsRightUntilCoveredOrStopped) {
  grid->SetFloatCellsMode(2);
  for (DWORD align : {DT_LEFT, DT_RIGHT, DT_CENTER}) {
    Text(kLong, align);
    Repaint();
    const std::optional<CGXRange> block = Floated(3, 2);
    ASSERT_TRUE(block) << align;
    // Only to the right, and as far as the widths need: the text is wider than all but the last column taken.
    EXPECT_EQ(block->left, 2u);
    EXPECT_GT(block->right, 2u);
    EXPECT_EQ(Floated(3, block->right), block);
  }
  const ROWCOL end = Floated(3, 2)->right;
  ASSERT_GE(end, 3u);
  // A neighbour with a value stops the flow before it.
  grid->SetValueRange(CGXRange(3, 3), "v");
  Repaint();
  EXPECT_EQ(Floated(3, 2), std::nullopt);
  grid->SetValueRange(CGXRange(3, 3), "");
  Repaint();
  EXPECT_EQ(Floated(3, 2)->right, end);
  // A covered neighbour stops it too.
  ASSERT_TRUE(grid->SetCoveredCellsRowCol(3, 3, 4, 3));
  Repaint();
  EXPECT_EQ(Floated(3, 2), std::nullopt);
}

TEST_F(FloatCells, TextStopsAtTheFrozenEdgeAndDelayedModeWorksWhenDrawn) {
  grid->SetFloatCellsMode(1);
  Text(kLong);
  grid->FreezeCols(2);
  Repaint();
  // Column 3 is the first after the frozen columns: nothing floats into it.
  EXPECT_EQ(Floated(3, 2), std::nullopt);
  grid->FreezeCols(0);
  grid->SetLeftCol(1);
  grid->DelayFloatCells(CGXRange(3, 2));
  Repaint();
  ASSERT_TRUE(Floated(3, 2));
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("features-floated-text"), true));
}

TEST_F(FloatCells, ASecondWindowOnTheGridReleasesTheBlocksToWorkThemOutAgain) {
  grid->SetFloatCellsMode(1);
  Text(kLong);
  Repaint();
  const std::optional<CGXRange> block = Floated(3, 2);
  ASSERT_TRUE(block);
  CGXGridWnd second;
  second.AttachParam(param, FALSE);
  ASSERT_TRUE(second.Create(WS_VISIBLE, CRect(0, 0, 300, 250), &parent, 101));
  second.Initialize();
  EXPECT_EQ(Floated(3, 2), std::nullopt);
  grid->Invalidate();
  Repaint();
  EXPECT_EQ(Floated(3, 2), block);
  second.DestroyWindow();
}

}  // namespace
