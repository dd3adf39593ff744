/*
 * Draws the progress control on a magenta image and counts pixels, so that the bar's width, its
 * edge and the two colours of its text can be checked column by column. One helper builds the
 * styles with value, bounds and text format, and the drawing and text tests hand them straight to
 * the control without storing them in a cell. The storing test goes through the grid instead,
 * because the value is brought within its bounds on the way into the cell. The last test paints
 * real cells and takes a picture of the window.
 */
#include "grid/controls/progress_ctrl.h"

#include <gtest/gtest.h>

#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/style/control_ids.h"

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 200), kWhite = RGB(255, 255, 255), kMagenta = RGB(255, 0, 255);

class ProgressCell : public CellGridFixture {
protected:
  void SetUp() override {
    CellGridFixture::SetUp();
    // One control object serves the cells of this id. The assertions below confirm the downcast
    // before a test uses the pointer.
    control = static_cast<CGXProgressCtrl*>(grid.GetRegisteredControl(GX_CONTROL_PROGRESS));
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsKindOf(&CGXProgressCtrl::classCGXProgressCtrl));
  }
  // A blue bar on white between the bounds.
  static CGXStyle Bar(LPCTSTR value, LPCTSTR low, LPCTSTR high, LPCTSTR format = "") {
    CGXStyle s;
    s.SetControlId(GX_CONTROL_PROGRESS).SetValue(value).SetTextColor(kBlue).SetInteriorColor(kWhite);
    s.SetUserAttribute(GX_ATTR_PROGRESS_LOW, low).SetUserAttribute(GX_ATTR_PROGRESS_HIGH, high);
    // An empty format gives a bar without text, which keeps the blue run unbroken for BarWidth to
    // count.
    s.SetUserAttribute(GX_ATTR_PROGRESS_FORMAT, format);
    return s;
  }
  // The bar's width: blue pixels along the middle row of a 200 x 20 cell drawn on an image DC.
  int BarWidth(const CGXStyle& style) {
    ScratchDC img(&grid, 220, 30, kMagenta);
    // The cell covers x = 10 to 209: a full bar counts 200, and 9 and 210 are the nearest columns
    // outside.
    control->Draw(&img.dc, CRect(10, 5, 210, 25), 2, 2, style, nullptr);
    int n = 0;
    for (int x = 0; x < 220; x++) n += img.dc.GetPixel(x, 15) == kBlue;
    EXPECT_EQ(img.dc.GetPixel(9, 15), kMagenta);  // nothing outside the cell
    EXPECT_EQ(img.dc.GetPixel(210, 15), kMagenta);
    return n;
  }
  CGXProgressCtrl* control = nullptr;
};

TEST_F(ProgressCell, TheBarIsTheValuesShareOfTheCellAndNoRangeDrawsNone) {
  // The width is (value - low) / (high - low) of 200 pixels: 25 in 20..30 is 5 / 10, so 100.
  // Values beyond a bound draw as that bound, equal or reversed bounds draw no bar, and an empty
  // low bound counts as 0, so 30 of 60 gives 100.
  struct Case {
    const char* value;
    const char* low;
    const char* high;
    int width;
  } cases[] = {
      {"50", "0", "100", 100},   {"0", "0", "100", 0},      {"-5", "0", "100", 0}, {"100", "0", "100", 200},
      {"150", "0", "100", 200},  {"25", "20", "30", 100},   {"5", "5", "5", 0},    {"50", "100", "0", 0},
      {"abc", "0", "100", 0},    {"30", "", "60", 100},
  };
  for (const Case& c : cases)
    EXPECT_EQ(BarWidth(Bar(c.value, c.low, c.high)), c.width) << c.value << " in " << c.low << ".." << c.high;
  // A raised edge on the bar with Draw3dFrame 1.
  CGXStyle raised = Bar("50", "0", "100");
  raised.SetDraw3dFrame(1);
  ScratchDC img(&grid, 220, 30, kMagenta);
  control->Draw(&img.dc, CRect(10, 5, 210, 25), 2, 2, raised, nullptr);
  // The bar of 100 pixels covers x = 10 to 109, so 109 is its last column, where the dark edge
  // lies, and 60 is plain bar.
  EXPECT_EQ(img.dc.GetPixel(10 + 99, 15), ::GetSysColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(img.dc.GetPixel(10 + 50, 15), kBlue);
}

TEST_F(ProgressCell, TheTextFormatTakesExactlyOneIntegerConversionElseThePlainNumber) {
  // A format with no conversion, two of them, a non-integer one or a * width, which would need a
  // second argument, falls back to "50". An empty format gives no text at all. %x shows 50 as 32,
  // being 3 * 16 + 2.
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {{"%d%%", "50%"},  {"%5d", "   50"}, {"Done: %ld", "Done: 50"}, {"%x", "32"}, {"%-4d|", "50  |"},
               {"%s", "50"},     {"%n", "50"},     {"%d %d", "50"},          {"%%", "50"}, {"%*d", "50"},
               {"%", "50"},      {"", ""}};
  for (const Case& c : cases) {
    CString text;
    control->GetProgressText(text, 2, 2, Bar("50", "0", "100", c.format));
    EXPECT_EQ(text, c.text) << c.format;
  }
}

TEST_F(ProgressCell, TheTextIsCentredInTwoColoursAndOnlyWhenItFits) {
  const CRect cell(10, 5, 210, 25);
  ScratchDC img(&grid, 220, 30, kMagenta);
  control->Draw(&img.dc, cell, 2, 2, Bar("50", "0", "100", "%d%%"), nullptr);
  // "50%" in the test font straddles the bar's end at x = 110: white over the bar, blue over the rest.
  int whiteOnBar = 0, blueOnRest = 0;
  for (int y = cell.top; y < cell.bottom; y++)
    for (int x = cell.left; x < cell.right; x++) {
      whiteOnBar += x < 110 && img.dc.GetPixel(x, y) == kWhite;
      blueOnRest += x >= 110 && img.dc.GetPixel(x, y) == kBlue;
    }
  EXPECT_GT(whiteOnBar, 10);
  EXPECT_GT(blueOnRest, 10);

  // Without a format, or with a text wider than the cell: the bar alone.
  for (const char* format : {"", "%d of a much longer text than the cell holds"}) {
    ScratchDC plain(&grid, 220, 30, kMagenta);
    control->Draw(&plain.dc, cell, 2, 2, Bar("50", "0", "100", format), nullptr);
    int stray = 0;
    // A pixel is stray when it is blue right of the bar's end or not blue left of it, so a single
    // drawn glyph pixel on either side would count.
    for (int y = cell.top; y < cell.bottom; y++)
      for (int x = cell.left; x < cell.right; x++) stray += (x < 110) != (plain.dc.GetPixel(x, y) == kBlue);
    EXPECT_EQ(stray, 0) << format;
  }
}

TEST_F(ProgressCell, StoringKeepsTheValueWithinTheBounds) {
  CGXStyle bounds = Bar("50", "0", "100");
  SetCell(2, 2, bounds);
  struct Case {
    const char* in;
    const char* stored;
  } cases[] = {{"150", "100"}, {"-3", "0"}, {"42", "42"}, {"100", "100"}};
  for (const Case& c : cases) {
    grid.SetValueRange(CGXRange(2, 2), c.in);
    EXPECT_EQ(Stored(2, 2), c.stored) << c.in;
  }
  // Bounds that come with the stored style itself count.
  CGXStyle narrow;
  // 90 lies within the 0..100 already stored in the cell, so only the new high bound of 80 can
  // turn it into 80.
  narrow.SetValue("90").SetUserAttribute(GX_ATTR_PROGRESS_HIGH, "80");
  grid.SetStyleRange(CGXRange(2, 2), &narrow);
  EXPECT_EQ(Stored(2, 2), "80");
}

TEST_F(ProgressCell, SnapshotOfBarsWithCentredText) {
  RealFont();
  const char* values[] = {"0", "25", "50", "75", "100"};
  for (ROWCOL row = 1; row <= 5; row++) {
    CGXStyle s = Bar(values[row - 1], "0", "100", "%d%%");
    // Rows 1 to 5 get the frame values 1, 2, 0, 1, 2, so each value appears in the picture.
    s.SetDraw3dFrame(row % 3);
    SetCell(row, 1, s);
    s.SetTextColor(RGB(0, 128, 0)).SetInteriorColor(RGB(255, 255, 224));
    SetCell(row, 2, s);
  }
  grid.StoreColWidth(1, 150);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("progress_bars"), true));
}

}  // namespace
