/*
 * Drives the radio group controls with clicks and keys and checks the selection both in the cell
 * and on the screen. The value is the zero-based index of the selected choice, and helpers turn a
 * choice's index into the position of its button, for clicking on it or reading its dot. The plain
 * and 3D groups store a new selection at once, while the EX group keeps it in the control until
 * the cell is left, so those tests read the control's value before the stored one. Printing and
 * layout attributes have tests of their own.
 */
#include "grid/controls/radio_button.h"

#include <gtest/gtest.h>

#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/style/control_ids.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window_constants.h"

namespace {

class RadioCell : public CellGridFixture {
protected:
  void SetUp() override {
    CellGridFixture::SetUp();
    // Rows of 48 pixels make room for the lines of the default three choices.
    for (ROWCOL row = 1; row <= 8; row++) grid.StoreRowHeight(row, 48);
  }
  // The default choices mix \n and \r\n, and both separate choices. A null value leaves the cell
  // without one, unlike an empty string, which is set.
  CGXControl* Radio(ROWCOL row, ROWCOL col, UINT id, LPCTSTR value, LPCTSTR choices = "A\nB\r\nC") {
    CGXStyle s;
    s.SetControlId(id).SetChoicesList(choices);
    if (value) s.SetValue(value);
    SetCell(row, col, s);
    return grid.GetRegisteredControl(id);
  }
  // The centre of choice i's button in a vertical group.
  CPoint ButtonCentre(CGXControl* radio, ROWCOL row, ROWCOL col, int i) {
    RECT in;
    radio->GetInteriorRect(in, row, col);
    const int h = LineHeight(row, col);
    return CPoint(in.left + 3 + 6, in.top + i * h + (h - 13) / 2 + 6);
  }
  // Which of the choices' buttons show the selected dot.
  std::vector<bool> Dots(CGXControl* radio, ROWCOL row, ROWCOL col, int n) {
    // The dots are read from the window, so it has to be painted after the last change first.
    Paint();
    std::vector<bool> dots;
    for (int i = 0; i < n; i++) {
      const CPoint c = ButtonCentre(radio, row, col, i);
      dots.push_back(Pixel(c.x, c.y) == ::GetSysColor(COLOR_BTNTEXT));
    }
    return dots;
  }
};

TEST_F(RadioCell, SpaceMovesToTheNextChoiceAndWrapsFromTheLastOrFromNone) {
  // With three choices, "2" is the last and wraps to "0". An empty, missing or out-of-range value
  // such as "7" shows no dot, and Space then starts at the first choice.
  struct Case {
    const char* value;
    std::vector<bool> shown;
    const char* afterSpace;
  } cases[] = {{"2", {false, false, true}, "0"},
               {"", {false, false, false}, "0"},
               {"7", {false, false, false}, "0"},
               {"0", {true, false, false}, "1"},
               {nullptr, {false, false, false}, "0"}};
  ROWCOL row = 1;
  for (const Case& c : cases) {
    CGXControl* radio = Radio(row, 2, GX_CONTROL_RADIO, c.value);
    ASSERT_TRUE(radio->IsKindOf(&CGXRadioButton::classCGXRadioButton));
    grid.SetCurrentCell(row, 2);
    EXPECT_EQ(Dots(radio, row, 2, 3), c.shown) << (c.value ? c.value : "none");
    Key(VK_SPACE);
    EXPECT_EQ(Stored(row, 2), c.afterSpace) << (c.value ? c.value : "none");
    EXPECT_TRUE(Dots(radio, row, 2, 3)[atoi(c.afterSpace)]);
    row++;
  }
  // A stored selection is undone by Undo.
  EXPECT_TRUE(grid.Undo());
  // The loop has already moved on, so row - 1 is the last case, whose cell had no value before
  // Space.
  EXPECT_EQ(Stored(row - 1, 2), "");
}

TEST_F(RadioCell, AClickSelectsItsChoiceButAClickOnTheSelectedOneDoesNothing) {
  CGXControl* radio = Radio(2, 2, GX_CONTROL_RADIO_3D, "1");
  ClickAt(ButtonCentre(radio, 2, 2, 1) + CPoint(30, 0));  // on the text of the selected choice
  // The counts are taken after the first click has made the cell current, so they show only what
  // the next click on the selected choice does.
  const int starts = grid.starts;
  const size_t undos = Undos();
  ClickAt(ButtonCentre(radio, 2, 2, 1));
  EXPECT_EQ(Stored(2, 2), "1");
  EXPECT_EQ(grid.starts, starts);
  EXPECT_EQ(Undos(), undos);
  ClickAt(ButtonCentre(radio, 2, 2, 2));
  EXPECT_EQ(Stored(2, 2), "2");
  // The new selection is stored by the click itself, as one undo step.
  EXPECT_EQ(Undos(), undos + 1);
  EXPECT_EQ(Dots(radio, 2, 2, 3), (std::vector<bool>{false, false, true}));
}

TEST_F(RadioCell, ReadOnlyCellsIgnoreClicksAndSpace) {
  CGXControl* radio = Radio(2, 2, GX_CONTROL_RADIO, "0");
  CGXStyle ro;
  ro.SetReadOnly(TRUE);
  grid.SetStyleRange(CGXRange(2, 2), &ro, gxOverride);
  ClickAt(ButtonCentre(radio, 2, 2, 2));
  Key(VK_SPACE);
  EXPECT_EQ(Stored(2, 2), "0");
}

TEST_F(RadioCell, HorizontalAndTextFirstGroupsAreHitBySlot) {
  CGXControl* radio = Radio(2, 1, GX_CONTROL_RADIO_EX, "0", "Ab\nCde\nF");
  ASSERT_TRUE(radio->IsKindOf(&CGXRadioButtonEx::classCGXRadioButtonEx));
  // The EX control is not derived from the plain one, so a test for the plain class does not cover
  // it.
  EXPECT_FALSE(radio->IsKindOf(&CGXRadioButton::classCGXRadioButton));
  CGXStyle horizontal;
  horizontal.SetUserAttribute(GX_ATTR_RADIO_ORIENTATION, "1");
  grid.SetStyleRange(CGXRange(2, 1), &horizontal, gxOverride);
  RECT in;
  radio->GetInteriorRect(in, 2, 1);
  const int y = in.top + LineHeight(2, 1) / 2;
  // Slots: 18 + text width, then 2 pixels; the second choice's text starts at 18 + w(Ab) + 2 + 18.
  const int second = in.left + 18 + TextWidth(2, 1, "Ab") + 2;
  ClickAt(CPoint(second + 18 + 2, y));
  CString value;
  EXPECT_TRUE(radio->GetValue(value));
  EXPECT_EQ(value, "1");
  EXPECT_EQ(Stored(2, 1), "0");  // kept until the cell is left
  // Moving to the next row leaves the cell, and that stores the kept value.
  Key(VK_DOWN);
  EXPECT_EQ(Stored(2, 1), "1");

  // Text first, one choice per row: the button follows its text.
  Radio(4, 1, GX_CONTROL_RADIO_EX, "0", "Ab\nCde\nF");
  CGXStyle right;
  right.SetUserAttribute(GX_ATTR_RADIO_TEXT_SIDE, "1");
  grid.SetStyleRange(CGXRange(4, 1), &right, gxOverride);
  grid.StoreRowHeight(4, 40);
  radio->GetInteriorRect(in, 4, 1);
  const int h = LineHeight(4, 1);
  // After 3 pixels of margin come the text and a gap of 2, then the button. With "F" 8 pixels wide
  // it starts at 13, and the click goes to its centre at 19.
  const int buttonLeft = in.left + 3 + TextWidth(4, 1, "F") + 2;
  ClickAt(CPoint(buttonLeft + 6, in.top + 2 * h + h / 2));
  EXPECT_TRUE(radio->GetValue(value));
  EXPECT_EQ(value, "2");
  // Delete empties the kept value; leaving the cell stores it.
  Key(VK_DELETE);
  EXPECT_TRUE(radio->GetValue(value));
  EXPECT_EQ(value, "");
  Key(VK_UP);
  EXPECT_EQ(Stored(4, 1), "");
}

TEST_F(RadioCell, AModifyStateGroupOverACoveredBlockTakesClicksForItsTopLeftCell) {
  CGXControl* radio = Radio(2, 2, GX_CONTROL_RADIO_3D_EX, "0", "A\nB\nC\nD\nE\nF");
  ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 2, 3, 4));
  EXPECT_TRUE(radio->WantsCoveredCellClicks());
  // The clicked cell is covered by the block, not its top left one.
  const CPoint point = Cell(3, 3).CenterPoint();
  RECT in;
  radio->GetInteriorRect(in, 2, 2);
  // Lines are counted from the top of the whole block. A point 72 pixels down with lines of 16
  // falls on choice 4.
  const int expected = (point.y - in.top) / LineHeight(2, 2);
  // The group starts at "0", so only a choice other than the first can prove that the click was
  // taken.
  ASSERT_GT(expected, 0);
  ClickAt(point);
  EXPECT_TRUE(grid.IsCurrentCell(2, 2));
  CString value;
  ASSERT_TRUE(radio->GetValue(value));
  EXPECT_EQ(atoi(value), expected);
  EXPECT_TRUE(radio->GetModify());
}

TEST_F(RadioCell, WhilePrintingTheButtonsAreRingsWithADotForTheSelection) {
  CGXControl* radio = Radio(2, 2, GX_CONTROL_RADIO_3D, "1", "A\nB");
  const CGXStyle style = grid.GetCellStyle(2, 2);
  const int h = LineHeight(2, 2);
  ScratchDC img(&grid, 100, 60, RGB(255, 255, 255));
  // The flag is set just around the drawing, so that nothing else in the test runs as if printing.
  grid.m_bPrintInProgress = TRUE;
  radio->Draw(&img.dc, CRect(0, 0, 90, 48), 2, 2, style, nullptr);  // the rectangle a page gives
  grid.m_bPrintInProgress = FALSE;
  const CRect cell(0, 0, 90, 48);
  RECT in;
  // The interior is worked out from the rectangle drawn on, not from where the cell lies in the
  // window.
  radio->GetInteriorRect(in, 2, 2, &cell, &style);
  for (int i = 0; i < 2; i++) {
    const int x = in.left + 3, y = in.top + i * h + (h - 13) / 2 + 6;
    // A ring of 13 pixels spans x to x + 12, with the dot in the middle at x + 6.
    EXPECT_EQ(img.dc.GetPixel(x, y), RGB(0, 0, 0)) << i;       // the ring's left
    EXPECT_EQ(img.dc.GetPixel(x + 12, y), RGB(0, 0, 0)) << i;  // and right
    EXPECT_EQ(img.dc.GetPixel(x + 6, y), i == 1 ? RGB(0, 0, 0) : RGB(255, 255, 255)) << i;
    EXPECT_EQ(img.dc.GetPixel(x + 2, y), RGB(255, 255, 255)) << i;  // between ring and dot
  }
}

TEST_F(RadioCell, SnapshotOfVerticalAndHorizontalGroups) {
  RealFont();
  Radio(1, 1, GX_CONTROL_RADIO, "1", "Online\nOffline\nBusy");
  Radio(1, 2, GX_CONTROL_RADIO_3D, "2", "Online\nOffline\nBusy");
  grid.StoreRowHeight(1, 60);
  Radio(3, 1, GX_CONTROL_RADIO_3D_EX, "0", "One\nTwo\nThree");
  // The horizontal group needs the width of three columns for its choices.
  ASSERT_TRUE(grid.SetCoveredCellsRowCol(3, 1, 3, 3));
  CGXStyle horizontal;
  horizontal.SetUserAttribute(GX_ATTR_RADIO_ORIENTATION, "1");
  grid.SetStyleRange(CGXRange(3, 1), &horizontal, gxOverride);
  Radio(4, 1, GX_CONTROL_RADIO_EX, "1", "Left\nRight");
  CGXStyle right;
  right.SetUserAttribute(GX_ATTR_RADIO_TEXT_SIDE, "1");
  grid.SetStyleRange(CGXRange(4, 1), &right, gxOverride);
  grid.StoreRowHeight(4, 40);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("radio_buttons"), true));
}

}  // namespace
