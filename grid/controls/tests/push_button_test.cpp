/*
 * Presses, measures and draws the push button that the fixture puts into cell (2, 2). Mouse input
 * goes to the grid window, and the tests read the result from the control's child button and from
 * the clicks the grid recorded. Size and tiny-cell checks call the control directly with a cell's
 * style. The last test holds the mouse down while painting, so that a pressed and a raised button
 * stand in one picture.
 */
#include "grid/controls/push_button.h"

#include <gtest/gtest.h>

#include "grid/controls/children/button.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/style/control_ids.h"

namespace {

class PushButtonCell : public CellGridFixture {
protected:
  void SetUp() override {
    CellGridFixture::SetUp();
    CGXStyle s;
    // The caption comes from the choices list, not from the cell's value.
    s.SetControlId(GX_CONTROL_PUSHBUTTON).SetChoicesList("Go");
    SetCell(2, 2, s);
    control = grid.GetRegisteredControl(GX_CONTROL_PUSHBUTTON);
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->IsKindOf(&CGXPushbutton::classCGXPushbutton));
    // Child 0 is the button that keeps the pressed and tracking state the mouse test reads.
    button = static_cast<CGXButton*>(control->GetChild(0));
  }
  CGXControl* control = nullptr;
  CGXButton* button = nullptr;
};

TEST_F(PushButtonCell, HeldMovesOfTheGridReachTheButtonThatClicksOnlyWhenReleasedOnIt) {
  const CRect cell = Cell(2, 2);
  const CPoint on = cell.CenterPoint(), away = Cell(4, 3).CenterPoint();
  Down(on);
  ASSERT_TRUE(grid.IsCurrentCell(2, 2));
  EXPECT_TRUE(button->m_bPressed);
  EXPECT_TRUE(button->m_bTracking);
  CString caption;
  EXPECT_EQ(button->GetText(caption), "Go");
  // The cell (4, 3) lies outside the button, yet the move still reaches it because the button was
  // held down first. Leaving only pops it out; the press itself goes on.
  MoveTo(away);
  EXPECT_FALSE(button->m_bPressed);  // popped out
  MoveTo(on + CPoint(5, 2));
  EXPECT_TRUE(button->m_bPressed);  // back in
  Up(on);
  EXPECT_FALSE(button->m_bPressed);
  ASSERT_EQ(grid.clicked.size(), 1u);
  EXPECT_EQ(grid.clicked[0], std::make_pair(ROWCOL(2), ROWCOL(2)));

  // Pressed, dragged off and released off: no click.
  Down(on);
  EXPECT_TRUE(button->m_bPressed);
  MoveTo(away);
  Up(away);
  EXPECT_FALSE(button->m_bPressed);
  // Still the one click from the first press.
  EXPECT_EQ(grid.clicked.size(), 1u);
}

TEST_F(PushButtonCell, TheSizeIsTheCaptionPlusEightByFourAndATinyCellDrawsNothing) {
  CDC* dc = grid.GetDC();
  const CGXStyle& style = grid.GetCellStyle(2, 2);
  SIZE size{}, expected{};
  control->CalcContentSize(size, dc, 2, 2, style, nullptr, FALSE);
  // The caption has to be measured in the cell's own font. The previous font goes back before the
  // DC is released.
  const HFONT old = grid.SelectFontFromStyle(dc, style);
  const CSize go = dc->GetTextExtent("Go", 2);
  if (old) ::SelectObject(dc->GetSafeHdc(), old);
  ASSERT_GT(go.cx, 0);
  // The expected size takes its border from the control too, so the check covers only the 8 by 4
  // pixels around the text.
  control->AddBorderToSize(expected, go.cx + 8, go.cy + 4, style);
  EXPECT_EQ(CSize(size), CSize(expected));
  CGXStyle empty;
  empty.SetControlId(GX_CONTROL_PUSHBUTTON);
  control->CalcContentSize(size, dc, 3, 3, empty, nullptr, FALSE);
  control->AddBorderToSize(expected, 8, 4, empty);
  EXPECT_EQ(CSize(size), CSize(expected));
  grid.ReleaseDC(dc);

  ScratchDC scratch(&grid, 40, 40, RGB(255, 0, 255));
  // One pixel of width, then one of height: either alone is enough to leave the whole image
  // magenta.
  control->Draw(&scratch.dc, CRect(5, 5, 6, 30), 2, 2, style, nullptr);
  control->Draw(&scratch.dc, CRect(5, 5, 30, 6), 2, 2, style, nullptr);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++) ASSERT_EQ(scratch.dc.GetPixel(x, y), RGB(255, 0, 255)) << x << "," << y;
}

TEST_F(PushButtonCell, SnapshotOfNormalPushedColouredAndDisabledButtons) {
  RealFont();
  CGXStyle s;
  s.SetControlId(GX_CONTROL_PUSHBUTTON).SetChoicesList("Red");
  // The attribute is a decimal COLORREF with red in the low byte, so 255 is RGB(255, 0, 0).
  s.SetUserAttribute(GxButtonFaceColorAttribute, "255");
  SetCell(2, 3, s);
  // The style is reused, so the disabled button keeps the red face.
  s.SetChoicesList("Off").SetEnabled(FALSE);
  SetCell(3, 3, s);
  CGXStyle plain;
  plain.SetControlId(GX_CONTROL_PUSHBUTTON).SetChoicesList("Push");
  SetCell(3, 2, plain);
  const CPoint on = Cell(2, 2).CenterPoint();
  // The button stays held until the pixel checks are done; releasing it earlier would paint it
  // raised.
  Down(on);
  Paint();
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("push_buttons"), true));
  // The coloured face is pure red; the pressed button is sunken (dark inside its top-left), the normal one raised.
  const CRect red = Cell(2, 3);
  EXPECT_EQ(Pixel(red.left + 3, red.top + 3), RGB(255, 0, 0));
  RECT in;
  control->GetInteriorRect(in, 2, 2);
  EXPECT_EQ(Pixel(in.left + 1, in.top + 1), ::GetSysColor(COLOR_3DDKSHADOW));
  control->GetInteriorRect(in, 3, 2);
  EXPECT_EQ(Pixel(in.left + 1, in.top + 1), ::GetSysColor(COLOR_BTNHIGHLIGHT));
  Up(on);
}

}  // namespace
