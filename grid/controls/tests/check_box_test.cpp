/*
 * Drives check-box cells with simulated mouse and keyboard input on a headless grid and compares
 * the stored text, the control's state and the painted pixels. A test first gives a cell its style
 * through Box, then finds the point to click with BoxCentre, and reads the outcome back with
 * Stored or Pixel. Other tests call the control's placing, measuring and drawing methods directly
 * on a device context. The library's colours and the screen scale outlive a single test, so the
 * tests that change them put them back at their end.
 */
#include "grid/controls/check_box.h"

#include <gtest/gtest.h>

#include "grid/engine/tests/snapshot_path.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/model/drawing/dib.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/control_ids.h"
#include "platform/base/screen_scale.h"
#include "platform/base/global_memory.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/resources/resource.h"
#include "platform/window/window_constants.h"

namespace {

class CheckBoxCell : public CellGridFixture {
protected:
  // A check-box cell at (row, col) with the value, and the control that draws it.
  CGXCheckBox* Box(ROWCOL row, ROWCOL col, UINT id, LPCTSTR value, BOOL triState = FALSE) {
    CGXStyle s;
    s.SetControlId(id).SetValue(value);
    // Without triState the property stays unset in the cell's own style instead of being stored as
    // FALSE.
    if (triState) s.SetTriState(TRUE);
    SetCell(row, col, s);
    // The control belongs to the id and not to the cell, which is why its methods take the row and
    // column. The cast is unchecked, so id must be one of the check-box ids.
    return static_cast<CGXCheckBox*>(grid.GetRegisteredControl(id));
  }
  // The centre of where the box lies in the cell (no label, default alignment: 3 pixels in from the interior).
  CPoint BoxCentre(CGXControl* control, ROWCOL row, ROWCOL col) {
    RECT in;
    control->GetInteriorRect(in, row, col);
    // The box is 13 pixels wide and high, so offset 6 is the middle one of its pixels 0 to 12.
    return CPoint(in.left + 3 + 6, in.top + 3 + 6);
  }
};

TEST_F(CheckBoxCell, ATwoStateBoxShowsAForeignValueUncheckedAndAClickStoresTheCheckedText) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "x");
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->IsKindOf(&CGXCheckBox::classCGXCheckBox));
  // The mask drops the other state bits, so the comparison looks at the checked and unchecked bits
  // alone.
  EXPECT_EQ(box->GetCheckState(2, 2, grid.GetCellStyle(2, 2)) & (GX_CHECK_CHECKED | GX_CHECK_UNCHECKED),
            GX_CHECK_UNCHECKED);
  const CPoint centre = BoxCentre(box, 2, 2);
  Paint();
  // The flat strip: the unchecked box face is the window colour, a checked one has its mark through the centre.
  EXPECT_EQ(Pixel(centre.x, centre.y), ::GetSysColor(COLOR_WINDOW));
  ClickAt(centre);
  EXPECT_EQ(Stored(2, 2), "1");
  Paint();
  EXPECT_EQ(Pixel(centre.x, centre.y), ::GetSysColor(COLOR_WINDOWTEXT));
  ASSERT_EQ(grid.clicked.size(), 1u);
  EXPECT_EQ(grid.clicked[0], std::make_pair(ROWCOL(2), ROWCOL(2)));
  // Undone by Undo.
  EXPECT_TRUE(grid.Undo());
  // Undo brings back the foreign text itself, not the unchecked text the box showed for it.
  EXPECT_EQ(Stored(2, 2), "x");
}

TEST_F(CheckBoxCell, AThreeStateBoxCyclesCheckedUncheckedIndeterminate) {
  CGXCheckBox* box = Box(3, 1, GX_CONTROL_CHECKBOX_3D, "1", TRUE);
  const CPoint centre = BoxCentre(box, 3, 1);
  // The cell starts at "1", so the first click already gives "0"; the fourth click shows that the
  // cycle closes.
  const char* cycle[] = {"0", "", "1", "0"};
  for (const char* next : cycle) {
    ClickAt(centre);
    EXPECT_EQ(Stored(3, 1), next);
  }
  // A click beside the box changes nothing.
  ClickAt(centre + CPoint(40, 0));
  EXPECT_EQ(Stored(3, 1), "0");
  // Space toggles the current cell.
  Key(VK_SPACE);
  // Space takes the same step as a click: after "0" comes the indeterminate empty text.
  EXPECT_EQ(Stored(3, 1), "");
  const size_t undos = Undos();
  EXPECT_TRUE(grid.Undo());
  EXPECT_EQ(Stored(3, 1), "0");
  // The undo takes one entry off the list, so the toggle by Space was recorded as a single step.
  EXPECT_EQ(Undos(), undos - 1);
}

TEST_F(CheckBoxCell, PastedTextsOutsideTheTwoTextsBecomeIndeterminateOnlyInAThreeStateBox) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "0", TRUE);
  CGXStyle upper;
  // Replaces the checked text of this cell; the unchecked text stays "0", as the third case shows.
  upper.SetUserAttribute(GX_ATTR_CHECKBOX_CHECKED, "true");
  grid.SetStyleRange(CGXRange(2, 2), &upper, gxOverride);  // merged over the box
  struct Case {
    const char* text;
    BOOL triState;
    const char* stored;
  } cases[] = {{"maybe", TRUE, ""}, {"TRUE", TRUE, "TRUE"}, {"0", TRUE, "0"}, {"maybe", FALSE, "maybe"}};
  for (const Case& c : cases) {
    CGXStyle s;
    // Set for each case, because the style merged by the case before stays in the cell.
    s.SetTriState(c.triState);
    grid.SetStyleRange(CGXRange(2, 2), &s, gxOverride);
    EXPECT_TRUE(box->SetCellText(2, 2, c.text)) << c.text;
    EXPECT_EQ(Stored(2, 2), c.stored) << c.text << " tri " << c.triState;
  }
  // "TRUE" is kept but, compared exactly with "true", is not checked: a three-state box shows it indeterminate.
  CGXStyle s;
  // The last case left the cell with two states, so the third state has to be switched on again.
  s.SetTriState(TRUE);
  grid.SetStyleRange(CGXRange(2, 2), &s, gxOverride);
  box->SetCellText(2, 2, "TRUE");
  // Neither bit set is how the indeterminate state reads.
  EXPECT_EQ(box->GetCheckState(2, 2, grid.GetCellStyle(2, 2)) & (GX_CHECK_CHECKED | GX_CHECK_UNCHECKED), 0);
}

TEST_F(CheckBoxCell, TheBoxIsPlacedByLabelAndAlignment) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "0");
  CDC* dc = grid.GetDC();
  CGXStyle fontStyle;
  // The label is measured in the cell's font, so the font must be selected before the extent is
  // taken.
  const HFONT old = grid.SelectFontFromStyle(dc, grid.GetCellStyle(2, 2));
  const int label = dc->GetTextExtent("Label", 5).cx;
  struct Case {
    const char* name;
    CRect interior;
    const char* label;
    UINT align;
    CRect box;
  } cases[] = {
      {"plain", CRect(10, 20, 110, 44), "", 0, CRect(13, 23, 26, 36)},
      {"centre", CRect(10, 20, 110, 44), "", DT_CENTER, CRect(10 + 43, 23, 10 + 56, 36)},
      {"right", CRect(10, 20, 110, 44), "", DT_RIGHT, CRect(97, 23, 110, 36)},
      {"vcentre", CRect(10, 20, 110, 44), "", DT_VCENTER, CRect(13, 25, 26, 38)},
      {"bottom", CRect(10, 20, 110, 44), "", DT_BOTTOM, CRect(13, 31, 26, 44)},
      {"narrow", CRect(10, 20, 18, 30), "", 0, CRect(13, 20, 18, 30)},
      {"label right", CRect(10, 20, 110, 44), "Label", DT_RIGHT,
       CRect(10 + 100 - 19 - label, 23, 10 + 100 - 19 - label + 13, 36)},
  };
  for (const Case& c : cases) {
    CRect got;
    box->CalcBoxRect(got, dc, c.interior, c.label, c.align);
    EXPECT_EQ(got, c.box) << c.name;
  }
  // The old font goes back in before the device context is released.
  if (old) ::SelectObject(dc->GetSafeHdc(), old);
  grid.ReleaseDC(dc);
}

TEST_F(CheckBoxCell, ALabelTooWideForTheCellStillStartsNineteenPixelsIn) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "1");
  CGXStyle s = grid.GetCellStyle(2, 2);
  // The text gets a colour of its own, so its ink can be told from the box and the background.
  s.SetChoicesList("A label much wider than its cell").SetTextColor(RGB(0, 0, 200));
  const CRect cell(0, 0, 90, 24);
  RECT in;
  box->GetInteriorRect(in, 2, 2, &cell, &s);
  // The image is 10 pixels wider than the cell, so text running past the cell's edge would be
  // seen.
  ScratchDC img(&grid, 100, 30, RGB(255, 255, 255));
  box->Draw(&img.dc, cell, 2, 2, s, nullptr);
  // Finds the first and last columns holding a pixel in the text colour; both stay -1 when there
  // is none.
  auto ink = [](CDC& dc, int& first, int& last) {
    first = last = -1;
    for (int x = 0; x < 100; x++)
      for (int y = 0; y < 30; y++)
        if (dc.GetPixel(x, y) == RGB(0, 0, 200)) {
          if (first < 0) first = x;
          last = x;
        }
  };
  int first, last;
  ink(img.dc, first, last);
  // The same text drawn into a rectangle from 19 pixels in shows its first ink at the same place.
  ScratchDC ref(&grid, 100, 30, RGB(255, 255, 255));
  const HFONT old = grid.SelectFontFromStyle(&ref.dc, s);
  ref.dc.SetTextColor(RGB(0, 0, 200));
  ref.dc.SetBkMode(TRANSPARENT);
  // The rectangle runs to 200, past the cell, so this text is not cut at the cell's edge.
  GxDrawTextInRect(&ref.dc, s.GetChoicesList(), -1, CRect(in.left + 19, in.top, 200, in.bottom), DT_SINGLELINE);
  if (old) ::SelectObject(ref.dc.GetSafeHdc(), old);
  int refFirst, refLast;
  ink(ref.dc, refFirst, refLast);
  EXPECT_EQ(first, refFirst);
  // Confirms that the label really is wider than the cell; otherwise the next check would prove
  // nothing.
  EXPECT_GT(refLast, cell.right);
  EXPECT_LT(last, cell.right);  // cut at the cell
  // The box itself is there, checked.
  EXPECT_EQ(img.dc.GetPixel(in.left + 3 + 6, in.top + 3 + 6), ::GetSysColor(COLOR_WINDOWTEXT));
}

TEST_F(CheckBoxCell, TheSizeIsTheLabelBesideTheBoxWrappedWithinTheCoveredBlock) {
  CGXCheckBox* box = Box(2, 1, GX_CONTROL_CHECKBOX, "0");
  CDC* dc = grid.GetDC();
  // The same margin rule as CGXStatic::GetMargin, worked out separately here.
  const int half = ::GetSystemMetrics(SM_CXFRAME) / 2, margin = half > 2 ? half : 2;
  const HFONT old = grid.SelectFontFromStyle(dc, grid.GetCellStyle(2, 1));
  const int lineHeight = dc->GetTextExtent("Label", 5).cy;
  if (old) ::SelectObject(dc->GetSafeHdc(), old);
  struct Case {
    const char* label;
    int textWidth, textHeight;
  } cases[] = {{"", 0, 0},
               {"Label", TextWidth(2, 1, "Label"), lineHeight},
               {"Two\nlines", TextWidth(2, 1, "lines"), 2 * lineHeight}};
  for (const Case& c : cases) {
    CGXStyle s = grid.GetCellStyle(2, 1);
    if (*c.label) s.SetChoicesList(c.label);
    SIZE got{}, want{};
    box->CalcContentSize(got, dc, 2, 1, s, nullptr, FALSE);
    // The 13 + 6 is the box and the gap to its label, and the height is at least 13 + 4 = 17. With
    // an empty label and a margin of 2, the content is 4 + 19 = 23 by 17 before the border is
    // added.
    box->AddBorderToSize(want, c.textWidth + 2 * margin + 13 + 6, std::max(c.textHeight, 13 + 4), s);
    EXPECT_EQ(CSize(got), CSize(want)) << c.label;
  }
  // A wrapped label takes fewer lines over a covered block of two cells than in one cell.
  CGXStyle wrap = grid.GetCellStyle(2, 1);
  wrap.SetWrapText(TRUE).SetChoicesList("one two three four five six seven eight nine ten eleven twelve");
  SIZE single{}, covered{};
  // Measured before the cells are covered, while the label has one column of 90 pixels to wrap in;
  // the covered block gives it two.
  box->CalcContentSize(single, dc, 2, 1, wrap, nullptr, FALSE);
  ASSERT_TRUE(grid.SetCoveredCellsRowCol(2, 1, 2, 2));
  box->CalcContentSize(covered, dc, 2, 1, wrap, nullptr, FALSE);
  EXPECT_GT(single.cy, covered.cy);
  grid.ReleaseDC(dc);
}

TEST_F(CheckBoxCell, APressOnTheBoxFollowsTheMouseOffAndBackAndCancelModeDropsIt) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "0");
  const CPoint centre = BoxCentre(box, 2, 2);
  Down(centre);
  EXPECT_TRUE(box->m_bPressed);
  EXPECT_TRUE(box->GetCheckState(2, 2, grid.GetCellStyle(2, 2)) & GX_CHECK_PRESSED);
  MoveTo(centre + CPoint(40, 0));  // in the cell, off the box
  EXPECT_FALSE(box->m_bPressed);
  // The button is still down, so the press must survive leaving the cell for the return to the box
  // to press it again.
  MoveTo(Cell(4, 4).CenterPoint());  // another cell
  EXPECT_FALSE(box->m_bPressed);
  MoveTo(centre);
  EXPECT_TRUE(box->m_bPressed);
  Paint();
  EXPECT_EQ(Pixel(centre.x, centre.y), ::GetSysColor(COLOR_BTNFACE));  // the pressed face
  // Ends the press while the mouse is over the box, so the release that follows on the same spot
  // must not toggle the value.
  grid.SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(box->m_bPressed);
  Up(centre);
  EXPECT_EQ(Stored(2, 2), "0");
}

TEST_F(CheckBoxCell, ReadOnlyCellsIgnoreClicksAndSpace) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "0");
  CGXStyle ro;
  ro.SetReadOnly(TRUE);
  // Merged in after Box has stored the value, so the cell keeps its "0" and its control id.
  grid.SetStyleRange(CGXRange(2, 2), &ro, gxOverride);
  const CPoint centre = BoxCentre(box, 2, 2);
  ClickAt(centre);
  Key(VK_SPACE);
  EXPECT_EQ(Stored(2, 2), "0");
  EXPECT_FALSE(box->m_bPressed);
  // A refused click sends no button-clicked notice either.
  EXPECT_TRUE(grid.clicked.empty());
}

TEST_F(CheckBoxCell, TheModifyStateBoxKeepsItsValueUntilTheCellIsLeftAndDeleteMakesItIndeterminate) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX_EX, "0");
  ASSERT_TRUE(box->IsKindOf(&CGXCheckBoxEx::classCGXCheckBoxEx));
  const CPoint centre = BoxCentre(box, 2, 2);
  ClickAt(centre);  // toggles in the control only
  // The store still holds the old value, while GetValue below already answers with the new one.
  EXPECT_EQ(Stored(2, 2), "0");
  EXPECT_TRUE(box->IsShownInCell());
  EXPECT_TRUE(box->GetModify());
  CString value;
  EXPECT_TRUE(box->GetValue(value));
  EXPECT_EQ(value, "1");
  Paint();
  EXPECT_EQ(Pixel(centre.x, centre.y), ::GetSysColor(COLOR_WINDOWTEXT));  // shows the kept value
  const size_t undos = Undos();
  // Moving to another cell is what writes the kept value into the grid.
  Key(VK_DOWN);
  EXPECT_EQ(Stored(2, 2), "1");
  EXPECT_EQ(Undos(), undos + 1);  // stored once
  EXPECT_TRUE(grid.Undo());
  EXPECT_EQ(Stored(2, 2), "0");

  // The Down key moved the current cell away, so it must come back before Space can reach this
  // box.
  grid.SetCurrentCell(2, 2);
  Key(VK_SPACE);
  EXPECT_EQ(Stored(2, 2), "0");
  Key(VK_DELETE);
  EXPECT_TRUE(box->GetValue(value));
  // Delete gives the empty text although this cell was never made three-state.
  EXPECT_EQ(value, "");
  EXPECT_EQ(Stored(2, 2), "0");
  Paint();
  Key(VK_UP);
  // Leaving the cell stores the empty text too, so an empty value still counts as a change.
  EXPECT_EQ(Stored(2, 2), "");
}

TEST_F(CheckBoxCell, BitmapColoursMapToTheWindowColoursAndTheLibraryOverrides) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "0");
  struct Case {
    COLORREF in;
    BOOL print;
    COLORREF out;
  } cases[] = {
      {RGB(0, 0, 0), FALSE, ::GetSysColor(COLOR_WINDOWTEXT)}, {RGB(0, 0, 0), TRUE, RGB(0, 0, 0)},
      {RGB(255, 0, 0), FALSE, ::GetSysColor(COLOR_WINDOW)},  {RGB(255, 0, 0), TRUE, RGB(255, 255, 255)},
      {RGB(0, 255, 0), FALSE, ::GetSysColor(COLOR_WINDOWFRAME)}, {RGB(192, 192, 192), TRUE, ::GetSysColor(COLOR_BTNFACE)},
      {RGB(128, 128, 128), FALSE, RGB(128, 128, 128)},
  };
  for (const Case& c : cases) EXPECT_EQ(box->MapBitmapColor(c.in, c.print), c.out) << std::hex << c.in;
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  state->m_clrCheckBoxFrame = RGB(1, 2, 3);
  state->m_clrCheckBoxFace = RGB(4, 5, 6);
  EXPECT_EQ(box->MapBitmapColor(RGB(0, 255, 0), FALSE), RGB(1, 2, 3));
  EXPECT_EQ(box->MapBitmapColor(RGB(255, 0, 0), FALSE), RGB(4, 5, 6));
  // The loaded strip carries the mapped colours: its face entry is the override now.
  ASSERT_TRUE(box->LoadBitmaps());
  // The handle is global memory holding a bitmap header with its colour table behind it, and must
  // be locked to be read.
  const auto* bmi = static_cast<const BITMAPINFO*>(::GlobalLock(box->m_hbmScreen));
  bool found = false;
  for (UINT i = 0; i < GxDIBNumColors(&bmi->bmiHeader); i++)
    found |= RGB(bmi->bmiColors[i].rgbRed, bmi->bmiColors[i].rgbGreen, bmi->bmiColors[i].rgbBlue) == RGB(4, 5, 6);
  ::GlobalUnlock(box->m_hbmScreen);
  EXPECT_TRUE(found);
  // CLR_INVALID stands for no override. The state is shared by the whole library, so leaving the
  // colours set would change later tests.
  state->m_clrCheckBoxFrame = state->m_clrCheckBoxFace = CLR_INVALID;
  // A system-colour change loads them again.
  box->OnGridSysColorChange();
  EXPECT_NE(box->m_hbmScreen, nullptr);
  EXPECT_NE(box->m_hbmPrint, nullptr);
}

// The box grows with the screen's scale, drawn from the strip in whole-pixel blocks: only the strip's own colours.
TEST_F(CheckBoxCell, TheBoxGrowsWithTheScreensScaleInWholePixels) {
  CGXCheckBox* box = Box(2, 2, GX_CONTROL_CHECKBOX, "1");
  const int classic = box->m_nCheckBoxSize;
  int classicInk = 0;
  for (double scale : {1.0, 1.5, 2.0}) {
    platform::SetScreenScale(scale);
    // The test sets the size itself, always from the classic one, so the scales do not multiply
    // up.
    box->m_nCheckBoxSize = platform::ScaleToScreen(classic);
    // The background is a colour the strip does not use, so a pixel that differs from it was drawn
    // by the box.
    ScratchDC img(&grid, 60, 60, RGB(0, 0, 200));
    box->DrawCheckBox(&img.dc, CRect(0, 0, 60, 60), GX_CHECK_CHECKED, 0, "");
    // Starts inside out, so the first drawn pixel sets all four edges; right and bottom are one
    // past the last pixel.
    CRect drawn(60, 60, -1, -1);
    int ink = 0;
    for (int y = 0; y < 60; y++)
      for (int x = 0; x < 60; x++) {
        const COLORREF c = img.dc.GetPixel(x, y);
        if (c == RGB(0, 0, 200)) continue;
        drawn = CRect(std::min<int>(drawn.left, x), std::min<int>(drawn.top, y), std::max<int>(drawn.right, x + 1),
                      std::max<int>(drawn.bottom, y + 1));
        ink += c == ::GetSysColor(COLOR_WINDOWTEXT);
        // A smoothing stretch would mix neighbouring colours and fail here.
        EXPECT_TRUE(c == ::GetSysColor(COLOR_WINDOWTEXT) || c == ::GetSysColor(COLOR_WINDOW) ||
                    c == ::GetSysColor(COLOR_WINDOWFRAME) || c == ::GetSysColor(COLOR_BTNFACE) || c == RGB(128, 128, 128))
            << scale << ": " << std::hex << c;
      }
    EXPECT_EQ(drawn.Width(), platform::ScaleToScreen(classic)) << scale;
    EXPECT_EQ(drawn.Height(), platform::ScaleToScreen(classic)) << scale;
    if (scale == 1.0) classicInk = ink;
    // At double scale each strip pixel becomes a block of 2 by 2, so the mark has four times the
    // pixels. At 1.5 the blocks differ in size, so no exact count is checked.
    if (scale == 2.0) EXPECT_EQ(4 * classicInk, ink);
  }
  // The scale is global and the control keeps its size, so both go back to their classic values.
  platform::SetScreenScale(1);
  box->m_nCheckBoxSize = classic;
}

TEST_F(CheckBoxCell, SnapshotOfTheFiveStatesWithLabelsAndAlignments) {
  // Comes first because it sets the cell sizes again, and the click point below depends on them.
  RealFont();
  // Inside this test the name hides the fixture's Cell method.
  struct Cell {
    ROWCOL row, col;
    UINT id;
    const char* value;
    const char* label;
    UINT halign, valign;
  } cells[] = {
      {1, 1, GX_CONTROL_CHECKBOX, "0", "Off", DT_LEFT, DT_TOP},
      {1, 2, GX_CONTROL_CHECKBOX, "1", "On", DT_CENTER, DT_VCENTER},
      {1, 3, GX_CONTROL_CHECKBOX, "", "Mixed", DT_RIGHT, DT_BOTTOM},
      {2, 1, GX_CONTROL_CHECKBOX_3D, "0", "", DT_CENTER, DT_VCENTER},
      {2, 2, GX_CONTROL_CHECKBOX_3D, "1", "3-D", DT_LEFT, DT_VCENTER},
      {2, 3, GX_CONTROL_CHECKBOX_3D, "", "3-D mixed", DT_LEFT, DT_VCENTER},
      {3, 1, GX_CONTROL_CHECKBOX_EX, "1", "Disabled", DT_LEFT, DT_VCENTER},
      {3, 2, GX_CONTROL_CHECKBOX, "0", "Disabled", DT_LEFT, DT_VCENTER},
  };
  for (const Cell& c : cells) {
    CGXStyle s;
    // All the boxes are three-state, so an empty value shows as indeterminate.
    s.SetControlId(c.id).SetValue(c.value).SetTriState(TRUE).SetHorizontalAlignment(c.halign).SetVerticalAlignment(
        c.valign);
    if (*c.label) s.SetChoicesList(c.label);
    if (c.row == 3) s.SetEnabled(FALSE);
    SetCell(c.row, c.col, s);
  }
  // A pressed box: the button held on (2, 2).
  CGXControl* box3d = grid.GetRegisteredControl(GX_CONTROL_CHECKBOX_3D);
  RECT in;
  box3d->GetInteriorRect(in, 2, 2);
  // The box in this cell is vertically centred, so the press aims at the middle of the interior; 9
  // is 3 + 6, the middle of the box across.
  Down(CPoint(in.left + 9, (in.top + in.bottom) / 2));
  Paint();
  // Taken while the button is held, so the picture includes the pressed face.
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("check_boxes"), true));
  // Releases the button so that no press is left open when the grid is destroyed.
  Up(CPoint(in.left + 9, (in.top + in.bottom) / 2));
}

}  // namespace
