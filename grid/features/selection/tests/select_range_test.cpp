#include <gtest/gtest.h>

#include "grid/features/selection/tests/selection_fixture.h"

namespace {

using SelectRange = SelectionFixture;

TEST_F(SelectRange, TheCornerSelectsTheTableAndASecondClickDeselectsIt) {
  ASSERT_NE(grid->m_pUserSelectRangeImp, nullptr);
  Click(At(0, 0));
  ASSERT_EQ(Ranges().size(), 1u);
  EXPECT_TRUE(Ranges()[0].IsTable());
  Click(At(0, 0));
  EXPECT_TRUE(Ranges().empty());
}

TEST_F(SelectRange, CtrlAddsARangeAndShiftExtendsTheOneBeingBuilt) {
  Drag(At(2, 2), At(3, 3));
  ASSERT_EQ(Ranges().size(), 1u);
  EXPECT_EQ(Ranges()[0], CGXRange(2, 2, 3, 3));
  Drag(At(5, 5), At(6, 6), {VK_CONTROL});
  ASSERT_EQ(Ranges().size(), 2u);
  EXPECT_EQ(Ranges()[1], CGXRange(5, 5, 6, 6));
  Click(At(8, 4), {VK_SHIFT});
  ASSERT_EQ(Ranges().size(), 2u);
  EXPECT_EQ(Ranges()[0], CGXRange(2, 2, 3, 3));
  EXPECT_EQ(Ranges()[1], CGXRange(5, 4, 8, 5));
  // A plain drag starts over.
  Drag(At(4, 2), At(4, 4));
  ASSERT_EQ(Ranges().size(), 1u);
  EXPECT_EQ(Ranges()[0], CGXRange(4, 2, 4, 4));
}

TEST_F(SelectRange, AClickWithoutAMoveClearsTheSelectionUnlessOneCellIsKept) {
  struct Case {
    BOOL keep;
    std::initializer_list<UINT> keys;
    std::vector<CGXRange> after;
  } cases[] = {
      {FALSE, {}, {}},
      {TRUE, {}, {CGXRange(4, 4)}},
      {FALSE, {VK_CONTROL}, {CGXRange(2, 2, 3, 3), CGXRange(4, 4)}},
  };
  for (const Case& c : cases) {
    param->SetKeepOneCellSelection(c.keep);
    Drag(At(2, 2), At(3, 3));
    Click(At(4, 4), c.keys);
    EXPECT_EQ(Ranges(), c.after) << c.keep;
  }
}

TEST_F(SelectRange, DraggingOverColumnHeadersSelectsWholeColumnsAndRowHeadersWholeRows) {
  Drag(At(0, 2), At(0, 4));
  ASSERT_EQ(Ranges().size(), 1u);
  EXPECT_EQ(Ranges()[0], Cols(2, 4));
  Drag(At(3, 0), At(5, 0));
  ASSERT_EQ(Ranges().size(), 1u);
  EXPECT_EQ(Ranges()[0], Rows(3, 5));
}

TEST_F(SelectRange, WholeRowModes) {
  // Mode 1: one row that follows the current cell; Ctrl counts for nothing.
  param->m_wModeFlags = 1;
  Click(At(3, 2));
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{Rows(3, 3)});
  Click(At(5, 2), {VK_CONTROL});
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{Rows(5, 5)});
  grid->SetFocus();
  platform::headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{Rows(6, 6)});
  // Mode 2: Ctrl adds rows even without selection flag 0x10.
  param->m_wModeFlags = 2;
  param->SetSelectionFlags(0xFF & ~0x10);
  Click(At(3, 2));
  Click(At(5, 2), {VK_CONTROL});
  EXPECT_EQ(Ranges(), (std::vector<CGXRange>{Rows(3, 3), Rows(5, 5)}));
}

TEST_F(SelectRange, ShiftDownExtendsOnlyWithItsFlag) {
  Click(At(3, 3));
  ASSERT_TRUE(Ranges().empty());
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{CGXRange(3, 3, 5, 3)});
  param->SetSelectionFlags(0xFF & ~0x40);
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  EXPECT_TRUE(Ranges().empty());
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(grid->GetCurrentCell(row, col));
  EXPECT_EQ(row, 6u);
  EXPECT_EQ(col, 3u);
}

TEST_F(SelectRange, ARefusingHookKeepsTheListAsItWas) {
  Drag(At(2, 2), At(3, 3));
  grid->allowChange = FALSE;
  const int reported = grid->reported;
  Drag(At(5, 5), At(6, 6));
  Click(At(0, 0));
  Drag(At(0, 2), At(0, 3), {VK_CONTROL});
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  EXPECT_EQ(Ranges(), std::vector<CGXRange>{CGXRange(2, 2, 3, 3)});
  EXPECT_EQ(grid->reported, reported);
  EXPECT_GT(grid->asked, 0);
}

TEST_F(SelectRange, WithoutSelectionFlagsNothingIsSelectedOrInverted) {
  param->SetSelectionFlags(0);
  const CRect area = Client();
  const std::vector<COLORREF> before = Pixels(CRect(0, 0, area.right, kHeader + 6 * kRow));
  Click(At(0, 0));
  Drag(At(2, 2), At(4, 4));
  Drag(At(0, 2), At(0, 3));
  Click(At(3, 0), {VK_CONTROL});
  platform::headless::PressChord({VK_SHIFT, VK_DOWN});
  Pump();
  EXPECT_TRUE(Ranges().empty());
  // The current cell moved: repaint and compare away from its row and column.
  grid->SetCurrentCell(20, 10);
  Repaint();
  EXPECT_EQ(Pixels(CRect(0, 0, area.right, kHeader + 6 * kRow)), before);
}

TEST_F(SelectRange, RemovingARangeCutsTheRangesItCrosses) {
  struct Case {
    std::vector<CGXRange> held;
    CGXRange removed;
    std::vector<CGXRange> after;
  } cases[] = {
      // A block out of the table: the pieces above, below, left and right of it.
      {{Table()}, CGXRange(5, 4, 6, 7),
       {CGXRange(1, 1, 4, 10), CGXRange(7, 1, 20, 10), CGXRange(5, 1, 6, 3), CGXRange(5, 8, 6, 10)}},
      // Rows out of whole rows stay whole rows; a block out of them leaves blocks.
      {{Rows(2, 9)}, Rows(4, 5), {Rows(2, 3), Rows(6, 9)}},
      {{Rows(2, 4)}, CGXRange(3, 2, 3, 10), {CGXRange(2, 1, 2, 10), CGXRange(4, 1, 4, 10), CGXRange(3, 1, 3, 1)}},
      // A block out of a block: up to four blocks; one that misses it is kept.
      {{CGXRange(2, 2, 6, 6), CGXRange(9, 9)}, CGXRange(3, 3, 4, 4),
       {CGXRange(2, 2, 2, 6), CGXRange(5, 2, 6, 6), CGXRange(3, 2, 4, 2), CGXRange(3, 5, 4, 6), CGXRange(9, 9)}},
      {{Cols(2, 5)}, Cols(2, 5), {}},
  };
  for (const Case& c : cases) {
    param->GetRangeList()->DeleteAll();
    for (const CGXRange& r : c.held) param->GetRangeList()->AddTail(new CGXRange(r));
    EXPECT_TRUE(grid->SelectRange(c.removed, FALSE, FALSE));
    EXPECT_EQ(Ranges(), c.after);
  }
}

TEST_F(SelectRange, CtrlClickOnTheHeaderOfARowHeldByAnotherRangeDeselectsIt) {
  Drag(At(3, 0), At(6, 0));
  ASSERT_EQ(Ranges(), std::vector<CGXRange>{Rows(3, 6)});
  Click(At(4, 0), {VK_CONTROL});
  EXPECT_EQ(Ranges(), (std::vector<CGXRange>{Rows(3, 3), Rows(5, 6)}));
  // A row no other range holds is added.
  Click(At(9, 0), {VK_CONTROL});
  EXPECT_EQ(Ranges(), (std::vector<CGXRange>{Rows(3, 3), Rows(5, 6), Rows(9, 9)}));
}

TEST_F(SelectRange, OnlyCellsWhoseStateChangedAreInverted) {
  const CRect box(kRowHeader, kHeader, kRowHeader + 6 * kCol, kHeader + 8 * kRow);
  Drag(At(2, 2), At(3, 3));
  Repaint();
  // The drawn state before the extension, as a full repaint draws it.
  const std::vector<COLORREF> before = Pixels(box);
  Click(At(5, 4), {VK_SHIFT});
  const std::vector<COLORREF> after = Pixels(box);
  const CGXRange oldRange(2, 2, 3, 3), newRange(2, 2, 5, 4);
  int changed = 0;
  for (int y = box.top; y < box.bottom; y++)
    for (int x = box.left; x < box.right; x++) {
      ROWCOL row = 0, col = 0;
      grid->HitTest(CPoint(x, y), &row, &col);
      const size_t i = size_t(y - box.top) * box.Width() + (x - box.left);
      // The current cell moved with the click: its frame and its old place are not the selection's.
      const CRect cur = Cell(5, 4), old = Cell(2, 2);
      if (cur.PtInRect(CPoint(x, y)) || old.PtInRect(CPoint(x, y))) continue;
      const bool flips = oldRange.IsCellInRange(row, col) != newRange.IsCellInRange(row, col);
      if (flips) changed++;
      ASSERT_EQ(after[i] != before[i], flips) << x << "," << y << " cell " << row << "," << col;
    }
  EXPECT_GT(changed, 0);
  // The changed pixels are what a repaint draws.
  Repaint();
  EXPECT_EQ(Pixels(box), after);
  // Inverting all selected cells twice restores the window.
  grid->InvertAllSelectedCells(FALSE);
  EXPECT_NE(Pixels(box), after);
  grid->InvertAllSelectedCells(FALSE);
  EXPECT_EQ(Pixels(box), after);
}

}  // namespace
