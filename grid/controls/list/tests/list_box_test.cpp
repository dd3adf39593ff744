// List box cells: their drawing while inactive, probed on an image DC, and the live list over the current cell
// driven by injected input.
#include "grid/controls/list/list_box.h"

#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/style/control_ids.h"
#include "platform/gdi/bitmaps/snapshot.h"

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A fixture for list box cells: it makes them, measures their line height and reads inverted lines
// back from drawn pixels.
class ListCell : public CellGridFixture {
protected:
  // Null when the cell's control is not a list box, so a wrong control id crashes the calling test
  // at once.
  CGXListBox* List(ROWCOL row = 1, ROWCOL col = 1) { return dynamic_cast<CGXListBox*>(grid.GetControl(row, col)); }
  // Lines(3) gives "L1\nL2\nL3\n": the last line ends in a line break too.
  static CString Lines(int n) {
    CString text, line;
    for (int i = 1; i <= n; i++) {
      line.Format("L%d\n", i);
      text += line;
    }
    return text;
  }
  void MakeList(ROWCOL row, ROWCOL col, const CString& choices, const char* value) {
    CGXStyle style;
    style.SetControlId(GX_CONTROL_LISTBOX).SetChoicesList(choices).SetValue(value);
    SetCell(row, col, style);
  }
  std::pair<ROWCOL, ROWCOL> CurrentCell() {
    ROWCOL r = 0, c = 0;
    grid.GetCurrentCell(r, c);
    return {r, c};
  }
  // Height of one list line in the style's font, measured on the grid's own DC. The previous font
  // goes back in before the DC is released.
  int LineHeightOf(const CGXStyle& style) {
    CDC* dc = grid.GetDC();
    const HFONT old = grid.SelectFontFromStyle(dc, style);
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old) ::SelectObject(dc->GetSafeHdc(), old);
    grid.ReleaseDC(dc);
    return tm.tmHeight + tm.tmExternalLeading;
  }
  // Per drawn line of the inactive cell: whether it is inverted (its band is mostly black).
  std::vector<bool> InvertedLines(const char* value, int visibleLines, int* drawnBands = nullptr) {
    // The style is a copy, so the value and choices set on it reach Draw without being stored in
    // the cell.
    CGXStyle style = grid.GetCellStyle(2, 2);
    style.SetChoicesList(Lines(20)).SetValue(value);
    const int h = LineHeightOf(style);
    CRect interior;
    const CRect cell(0, 0, 90, 200);
    List(2, 2)->GetInteriorRect(interior, 2, 2, &cell, &style);
    // The 200 pixel trial cell shows how much height the frame takes. Adding that to visibleLines
    // * h leaves an interior of exactly that many whole lines.
    const CRect rect(0, 0, 90, visibleLines * h + (cell.Height() - interior.Height()));
    ScratchDC img(&grid, 100, 220, kWhite);
    List(2, 2)->Draw(&img.dc, rect, 2, 2, style, nullptr);
    std::vector<bool> inverted;
    for (int band = 0; band < visibleLines; band++) {
      int black = 0, total = 0;
      // Band n covers the h pixel rows from interior.top + n * h, which holds for the drawn
      // rectangle as well because both start at 0.
      for (int y = interior.top + band * h; y < interior.top + (band + 1) * h; y++)
        for (int x = interior.left + 2; x < interior.right; x++, total++) black += img.dc.GetPixel(x, y) == kBlack;
      // More than half the pixels must be black: dark text on white stays below that, while an
      // inverted line exceeds it.
      inverted.push_back(black * 2 > total);
    }
    if (drawnBands) *drawnBands = visibleLines;
    return inverted;
  }
};

TEST_F(ListCell, InactiveCellsKeepTheValueLineInViewInverted) {
  MakeList(2, 2, Lines(20), "");
  struct Case {
    const char* value;
    std::vector<bool> inverted;
  } cases[] = {
      {"L20", {false, false, false, false, true}},  // lines 16 to 20
      {"L3", {false, false, true, false, false}},
      {"L5", {false, false, false, false, true}},
      {"L6", {false, false, false, false, true}},
      {"nothing", {false, false, false, false, false}},  // from the first line, nothing highlighted
  };
  for (const Case& c : cases) EXPECT_EQ(InvertedLines(c.value, 5), c.inverted) << c.value;
}

TEST_F(ListCell, ARectangleUnderTwoPixelsDrawsNothing) {
  MakeList(2, 2, Lines(3), "L1");
  const CGXStyle& style = grid.GetCellStyle(2, 2);
  // The first rectangle is 1 pixel wide, the second 1 pixel high. Both start at the probed point
  // (5, 5), so anything drawn there would replace the magenta.
  for (const CRect& r : {CRect(5, 5, 6, 40), CRect(5, 5, 60, 6)}) {
    ScratchDC img(&grid, 80, 60, RGB(255, 0, 255));
    List(2, 2)->Draw(&img.dc, r, 2, 2, style, nullptr);
    EXPECT_EQ(img.dc.GetPixel(5, 5), RGB(255, 0, 255));
  }
}

TEST_F(ListCell, ArrowsSplitBetweenTheListAndTheGridAndTheChoiceIsStoredAndUndone) {
  // The neighbours on both sides are lists as well, so the arrows move from one list cell to
  // another.
  for (ROWCOL col = 1; col <= 3; col++) MakeList(2, col, "Red\nGreen\nBlue", "Green");
  grid.StoreRowHeight(2, 70);
  ASSERT_TRUE(grid.SetCurrentCell(2, 2));
  platform::headless::PumpUntilIdle();
  Key(VK_DOWN);  // shows the list over the cell
  ASSERT_TRUE(List(2, 2)->IsShownInCell());
  Paint();
  EXPECT_TRUE(List(2, 2)->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), List(2, 2)->m_hWnd);
  // Index 1 is Green, the stored value: the first arrow opened the list without moving the
  // selection.
  EXPECT_EQ(List(2, 2)->GetCurSel(), 1);
  Key(VK_DOWN);
  EXPECT_EQ(List(2, 2)->GetCurSel(), 2);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(2), ROWCOL(2)));
  CString text;
  List(2, 2)->GetCurrentText(text);
  EXPECT_EQ(text, "Blue");
  // Counted before the cell is left, so the check below proves that the pick adds one single undo
  // step.
  const size_t undos = Undos();
  Key(VK_RIGHT);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(2), ROWCOL(3)));
  EXPECT_EQ(Stored(2, 2), "Blue");
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_TRUE(grid.Undo());
  EXPECT_EQ(Stored(2, 2), "Green");
  // The second round opens the list and leaves by the left arrow without picking another line.
  ASSERT_TRUE(grid.SetCurrentCell(2, 2));
  platform::headless::PumpUntilIdle();
  Key(VK_DOWN);
  Paint();
  Key(VK_LEFT);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(2), ROWCOL(1)));
}

TEST_F(ListCell, AClickPicksTheLineUnderTheMouse) {
  MakeList(2, 2, "Red\nGreen\nBlue", "Red");
  grid.StoreRowHeight(2, 70);
  ASSERT_TRUE(grid.SetCurrentCell(2, 2));
  platform::headless::PumpUntilIdle();
  const CGXStyle& style = grid.GetCellStyle(2, 2);
  const int h = LineHeightOf(style);
  CRect interior;
  List(2, 2)->GetInteriorRect(interior, 2, 2);
  // Two and a half lines below the interior's top is the middle of the third line, index 2, which
  // is Blue.
  ClickAt(CPoint(interior.left + 10, interior.top + 2 * h + h / 2));
  EXPECT_TRUE(List(2, 2)->IsShownInCell());
  EXPECT_EQ(List(2, 2)->GetCurSel(), 2);
  EXPECT_TRUE(List(2, 2)->GetModify());
  RealFont();
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("list_box_cell_active")));
  // Moving to another cell is what stores the picked line.
  ASSERT_TRUE(grid.SetCurrentCell(4, 4));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(Stored(2, 2), "Blue");
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("list_box_cell_inactive")));
}

TEST_F(ListCell, AReadOnlyCellNeverStores) {
  MakeList(2, 2, "Red\nGreen\nBlue", "Red");
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE);
  // This style carries nothing but the read-only flag; the final check relies on the value Red set
  // before it still being there.
  SetCell(2, 2, readOnly);
  grid.StoreRowHeight(2, 70);
  ASSERT_TRUE(grid.SetCurrentCell(2, 2));
  platform::headless::PumpUntilIdle();
  Key(VK_DOWN);
  Paint();
  Key(VK_DOWN);
  Key(VK_RIGHT);
  EXPECT_EQ(Stored(2, 2), "Red");
}

// A covered list box cell scrolled half under a frozen row: its window keeps out of the frozen row.
TEST_F(ListCell, AListReachingUnderAFrozenRowIsClippedByItsRegion) {
  // Enough rows below the covered cell for row 4 to become the top row.
  ASSERT_TRUE(grid.SetRowCount(40));
  ASSERT_TRUE(grid.SetFrozenRows(1));
  CGXStyle frozen;
  frozen.SetInterior(CGXBrush().SetColor(RGB(255, 220, 120)));
  SetCell(1, 2, frozen);
  MakeList(2, 2, Lines(20), "L1");
  // The covered cell spans rows 2 to 6. With row 4 on top, its first rows are scrolled away behind
  // frozen row 1.
  ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 2, 6, 2));
  ASSERT_TRUE(grid.SetCurrentCell(2, 2));
  platform::headless::PumpUntilIdle();
  Key(VK_DOWN);  // shows the list over the cell
  ASSERT_TRUE(List(2, 2)->IsShownInCell());
  grid.SetTopRow(4);
  Paint();
  ASSERT_EQ(grid.GetTopRow(), 4u);
  CRect window;
  List(2, 2)->GetWindowRect(&window);
  grid.ScreenToClient(&window);
  const CRect frozenCell(grid.CalcRectFromRowCol(1, 2));
  // Checks the setup: without this overlap the region test below would prove nothing.
  ASSERT_LT(window.top, frozenCell.bottom) << "the list reaches under the frozen row";
  // GetWindowRgn copies into a region that must already exist, and returns ERROR when the window
  // has none.
  HRGN region = ::CreateRectRgn(0, 0, 0, 0);
  ASSERT_NE(::GetWindowRgn(List(2, 2)->m_hWnd, region), ERROR);
  RECT box;
  ::GetRgnBox(region, &box);
  ::DeleteObject(region);
  // The region's box is relative to the window's own corner, so window.top brings it into grid
  // coordinates. One pixel of overlap is allowed.
  EXPECT_GE(window.top + box.top, frozenCell.bottom - 1);
  // The frozen cell's own colour just above its lower edge shows that the list did not paint over
  // it.
  EXPECT_EQ(Pixel(frozenCell.left + 3, frozenCell.bottom - 4), RGB(255, 220, 120));
}

}  // namespace
