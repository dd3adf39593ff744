#include <gtest/gtest.h>

#include "grid/engine/rows/calc_size_imp.h"
#include "grid/engine/rows/tests/rows_fixture.h"
#include "grid/engine/cells/control.h"
#include "grid/model/state/long_operation.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/text/font.h"
#include "platform/time/virtual_clock.h"

namespace {

// Fitting with the test font: 16-pixel cells (line 16 + external leading 2), characters 8 pixels wide.
class Fit : public RowsFixture {
protected:
  void SetUp() override {
    RowsFixture::SetUp();
    platform::UseTestFont(true);
    grid.UpdateFontMetrics();
    grid.StoreColWidth(2, 100);
  }
  void TearDown() override {
    platform::UseTestFont(false);
    RowsFixture::TearDown();
  }
  // The metrics of cell (3, 2)'s font as its control selects it.
  TEXTMETRIC Metrics() {
    CClientDC dc(&grid);
    CGXStyle style;
    grid.ComposeStyleRowCol(3, 2, &style, TRUE);
    CGXControl* control = grid.GetRegisteredControl(style.GetControlId());
    HFONT old = control->SelectStyleFont(&dc, style, &grid.GetStandardBaseStyle());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    if (old) dc.SelectObject(CFont::FromHandle(old));
    return tm;
  }
  int LineHeight() { return Metrics().tmHeight + Metrics().tmExternalLeading; }
  // A content size with the borders and grid lines of cell (3, 2).
  SIZE Bordered(int cx, int cy) {
    CGXStyle style;
    grid.ComposeStyleRowCol(3, 2, &style, TRUE);
    SIZE size{};
    return grid.GetRegisteredControl(style.GetControlId())->AddBorderToSize(size, cx, cy, style);
  }
};

TEST_F(Fit, RowHeightsFollowWrappedTextAndEmptyCellsTakeOneLine) {
  const int line = LineHeight();
  ASSERT_GT(line, 0);
  CGXStyle wrap;
  wrap.SetWrapText(TRUE);
  struct Case {
    ROWCOL row;
    const char* text;
    int lines;
  } cases[] = {{3, "", 1}, {4, "abc", 1}, {5, "aaaa bbbb cccc dddd eeee ffff", 3}, {6, "one\ntwo", 2}};
  for (const Case& c : cases) {
    grid.SetStyleRange(CGXRange(c.row, 1, c.row, 6), &CGXStyle().SetValue(""));
    grid.SetStyleRange(CGXRange(c.row, 2), &CGXStyle(wrap).SetValue(c.text));
    grid.SetStyleRange(CGXRange(c.row, 0), &CGXStyle().SetValue(""));
  }
  // The data cells only: the row headers' raised frames measure taller.
  ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange(3, 1, 6, 6)));
  for (const Case& c : cases) EXPECT_EQ(grid.GetRowHeight(c.row), Bordered(0, c.lines * line + 1).cy) << c.text;
  // The width: the widest of the lines ("one"), plus the static cell's margins.
  CGXStyle style;
  grid.ComposeStyleRowCol(6, 2, &style, TRUE);
  CGXControl* control = grid.GetRegisteredControl(style.GetControlId());
  const int textWidth = 3 * Metrics().tmAveCharWidth;  // the test font's fixed advance
  SIZE expected{};
  control->AddBorderToSize(expected, textWidth, 0, style);
  ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange(6, 2)));
  EXPECT_EQ(grid.GetColWidth(2), expected.cx);
}

TEST_F(Fit, AHiddenColumnOrRowDoesNotSizeTheOther) {
  const int line = LineHeight();
  CGXStyle wrap;
  wrap.SetWrapText(TRUE);
  const char* longText = "aaaa bbbb cccc dddd eeee ffff gggg hhhh";
  grid.SetStyleRange(CGXRange(3, 1, 4, 6), &CGXStyle().SetValue(""));
  grid.SetStyleRange(CGXRange(3, 3), &CGXStyle(wrap).SetValue(longText));
  grid.SetStyleRange(CGXRange(4, 2), &CGXStyle().SetValue(longText));
  // Hidden, column 3 measures at no width (its text one letter a line) and row 4 holds the widest text.
  grid.HideCols(3, 3, TRUE);
  grid.HideRows(4, 4, TRUE);
  ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange(3, 1, 3, 6)));
  EXPECT_EQ(grid.GetRowHeight(3), Bordered(0, line + 1).cy);
  ASSERT_TRUE(grid.ResizeColWidthsToFit(CGXRange(1, 2, 6, 2)));
  EXPECT_LT(grid.GetColWidth(2), 8 * 8);
}

TEST_F(Fit, EmptyCellMeasuresTheWidestCharacterAndOneLine) {
  CGXControl* control = grid.GetRegisteredControl(grid.GetCellStyle(3, 3).GetControlId());
  ASSERT_NE(control, nullptr);
  grid.SetStyleRange(CGXRange(3, 3), &CGXStyle().SetValue(""));
  CClientDC dc(&grid);
  CGXStyle style;
  grid.ComposeStyleRowCol(3, 3, &style, TRUE);
  SIZE height{}, width{};
  control->CalcContentSize(height, &dc, 3, 3, style, &grid.GetStandardBaseStyle(), TRUE);
  control->CalcContentSize(width, &dc, 3, 3, style, &grid.GetStandardBaseStyle(), FALSE);
  EXPECT_EQ(height.cy, Bordered(0, LineHeight() + 1).cy);
  const TEXTMETRIC tm = Metrics();
  SIZE bordered{};
  control->AddBorderToSize(bordered, tm.tmMaxCharWidth, 0, style);
  EXPECT_EQ(width.cx, bordered.cx);
}

TEST_F(Fit, CancelledFitLeavesHeightsAndUndoListAlone) {
  for (ROWCOL r = 1; r <= 20; r++) grid.SetStyleRange(CGXRange(r, 2), &CGXStyle().SetWrapText(TRUE).SetValue("a b c d e f g h i j k l m n o p"));
  param->EmptyUndoList();
  const std::vector<int> before = Heights();
  GXGetLongOperationState()->m_bAskBeforeStop = FALSE;
  platform::EnableVirtualClock(0, 50);  // every tick read moves the clock: feedback comes during the run
  grid.PostMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(1, 20)));
  platform::DisableVirtualClock();
  GXGetLongOperationState()->m_bAskBeforeStop = TRUE;
  EXPECT_EQ(Heights(), before);
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
  // Run through, the fit is one step of the undo list.
  ASSERT_TRUE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(1, 20)));
  EXPECT_NE(Heights(), before);
  EXPECT_EQ(param->GetUndoList().GetCount(), 1);
  ASSERT_TRUE(grid.Undo());
  EXPECT_EQ(Heights(), before);
}

TEST_F(Fit, WithoutTheFeatureObjectNothingIsFitted) {
  grid.m_pResizeToFitImp = nullptr;  // still owned by the grid
  EXPECT_FALSE(grid.ResizeRowHeightsToFit(CGXRange().SetRows(1, 2)));
  EXPECT_FALSE(grid.ResizeColWidthsToFit(CGXRange().SetCols(1, 2)));
}

}  // namespace
