/*
 * Drives a date/time cell with keystrokes, mouse clicks and clipboard text, then checks which
 * field has the focus, what the control displays and what the grid stores. A test first writes
 * styled cells, then makes one current and sends input, with a paint or a message pump in between
 * so that the effect has settled before it is read. The cells share one control object, so
 * settings made on that object outlive a cell and are put back. The last test compares images of
 * the same grid in three successive states.
 */
#include "grid/controls/datetime/tests/date_time_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"

#include <cstring>

namespace {

class DateTimeInput : public DateTimeGridFixture {
protected:
  // Makes the cell current and shows its window with the first field focused.
  void StartEditing(ROWCOL row, ROWCOL col) {
    Current(row, col);
    // The key must follow the change of current cell, because it is the current cell's control
    // that receives it. The paint comes last so that callers can test the visible window.
    Key(VK_HOME);
    Paint();
  }
  // Presses the keys as one combination, such as Alt with Down, and drains the message queue so
  // that the caller sees the finished effect.
  void Chord(std::initializer_list<UINT> keys) {
    platform::headless::PressChord(keys);
    platform::headless::PumpUntilIdle();
  }
};

const COLORREF kWhite = RGB(255, 255, 255);

// Pixels of a strip of the cell that are not the white background.
int Marked(DateTimeGridFixture* f, const CRect& strip, COLORREF background = kWhite) {
  int n = 0;
  // The right and bottom edges are left out, so a strip of zero width or height counts 0.
  for (int y = strip.top; y < strip.bottom; y++)
    for (int x = strip.left; x < strip.right; x++)
      if (f->PixelAt(x, y) != background) n++;
  return n;
}

}  // namespace

// The fixture's pixel reader, for the helper above.
COLORREF DateTimeGridFixture::PixelAt(int x, int y) { return Pixel(x, y); }

namespace {

// Text depends on the cell having a value, and buttons depend on the cell being current. An empty
// current cell therefore has buttons without text, and a read-only current cell keeps its dropdown
// button but loses the spin button.
TEST_F(DateTimeInput, InactiveCellsDrawFieldsAndOnlyTheWantedButtons) {
  const COLORREF face = LookupSysColor(COLOR_BTNFACE);
  SetDateCell(2, 2, "2/3/2004");
  SetDateCell(3, 2, nullptr);
  SetDateCell(4, 2, nullptr);
  CGXStyle readOnly;
  readOnly.SetValue("2/3/2004").SetReadOnly(TRUE);
  SetCell(5, 2, readOnly);
  // The two rows that must not be current come first. Once the loop reaches row 4 the current cell
  // has moved into this column.
  struct Case {
    ROWCOL row;
    bool current, text, button, spin;
  } cases[] = {{2, false, true, false, false},
               {3, false, false, false, false},
               {4, true, false, true, true},
               {5, true, true, true, false}};
  for (const Case& c : cases) {
    if (c.current) Current(c.row, 2);
    Paint();
    const CRect cell = Cell(c.row, 2);
    const int mid = (cell.top + cell.bottom) / 2;
    // The strip is inset from the cell's left, top and bottom edges, so that pixels on those edges
    // do not count as text.
    EXPECT_EQ(Marked(this, CRect(cell.left + 2, cell.top + 3, cell.left + 40, cell.bottom - 3)) > 0, c.text) << c.row;
    // The points 6 and 20 pixels in from the right edge fall on the dropdown button and on the
    // spin button when these are drawn, and show the button face colour there.
    EXPECT_EQ(Pixel(cell.right - 6, mid - 3) == face, c.button) << c.row;
    EXPECT_EQ(Pixel(cell.right - 20, mid - 3) == face, c.spin) << c.row;
  }
}

// Delete clears the whole cell and not just the focused field. The stored text is already empty
// while the cell is still current, so nothing has to be left or confirmed first.
TEST_F(DateTimeInput, DeleteInTheEditedCellEmptiesItAndHidesTheWindow) {
  SetDateCell(2, 2, "2/3/2004");
  StartEditing(2, 2);
  CGXDateTimeCtrl* control = DateTime();
  ASSERT_TRUE(control->IsShownInCell());
  ASSERT_TRUE(control->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), control->m_hWnd);
  Key(VK_DELETE);
  Paint();
  EXPECT_EQ(Stored(2, 2), "");
  EXPECT_FALSE(control->IsShownInCell());
  EXPECT_FALSE(control->IsWindowVisible());
}

// Forward, the third Tab leaves the year field for column 3. Backward, Shift+Tab starts on the
// year and the third one leaves the month for column 1.
TEST_F(DateTimeInput, TabWalksTheFocusableFieldsWhenAskedAndLeavesFromTheEdges) {
  for (bool back : {false, true}) {
    SetDateCell(2, 2, "2/3/2004");
    Current(2, 2);
    CGXDateTimeCtrl* control = DateTime();
    control->m_bTabBetweenFields = TRUE;
    Key(back ? VK_END : VK_HOME);
    Paint();
    // The positions are looked up rather than written as 0, 1, 2, because the gadget's list also
    // holds entries that are not date fields, such as the spin button.
    const int order[] = {FieldIndex(*control, GXDT_MONTH), FieldIndex(*control, GXDT_DAY),
                         FieldIndex(*control, GXDT_YEAR4)};
    // Shift stays down across the three Tabs and is released before the cell is checked. Left
    // down, it would change the meaning of the keys in later steps.
    if (back) platform::headless::KeyDown(VK_SHIFT);
    for (int step = 0; step < 3; step++) {
      // Going back the expected order is mirrored: step 0 expects order[2], the year, and step 2
      // expects order[0], the month.
      EXPECT_EQ(control->m_nCurrent, order[back ? 2 - step : step]) << back << step;
      Key(VK_TAB);
    }
    if (back) platform::headless::KeyUp(VK_SHIFT);
    ROWCOL row = 0, col = 0;
    ASSERT_TRUE(grid.GetCurrentCell(row, col));
    EXPECT_EQ(col, back ? 1u : 3u) << back;
    // The flag belongs to the control and not to the cell, so it is put back before the control
    // serves anything else.
    control->m_bTabBetweenFields = FALSE;
  }
}

TEST_F(DateTimeInput, F4OpensTheCalendarAndOtherFunctionKeysGoToTheGrid) {
  RealFont();
  SetDateCell(2, 2, "2/3/2004");
  StartEditing(2, 2);
  CGXDateTimeCtrl* control = DateTime();
  ASSERT_EQ(::GetFocus(), control->m_hWnd);
  // A digit typed into the month keeps its entry open until a key reaches the field.
  platform::headless::TypeText("1");
  platform::headless::PumpUntilIdle();
  ASSERT_NE(control->GetState() & GXDT_TYPING, 0u);
  // An open entry is the probe here: had one of these keys reached the field, the typing state
  // would be gone. F24 covers the upper end of the function key range.
  for (UINT key : {VK_F1, VK_F3, VK_F5, VK_F12, VK_F24}) {
    Key(key);
    EXPECT_NE(control->GetState() & GXDT_TYPING, 0u) << key;
    EXPECT_EQ(control->GetCalendar(), nullptr) << key;
  }
  // F2 is the grid's: it ends the editing, and starts it again.
  Key(VK_F2);
  Paint();
  EXPECT_FALSE(control->IsShownInCell());
  Key(VK_F2);
  Paint();
  ASSERT_TRUE(control->IsShownInCell());
  EXPECT_EQ(::GetFocus(), control->m_hWnd);
  Key(VK_F4);
  EXPECT_EQ(control->GetState() & GXDT_TYPING, 0u);
  ASSERT_NE(control->GetCalendar(), nullptr);
  EXPECT_TRUE(control->GetCalendar()->IsWindowVisible());
  EXPECT_TRUE(platform::headless::SnapshotWindow(control->GetCalendar()->m_hWnd,
                                                 GridSnapshotPath("datetime_open_calendar")));
  Key(VK_ESCAPE);
}

// Three ways to click are told apart: a single click on an empty cell does nothing visible, a
// double click activates even an empty cell, and a single click on a filled cell activates it at
// the field that was hit.
TEST_F(DateTimeInput, ClicksActivateAtTheFieldUnderThePoint) {
  SetDateCell(2, 2, nullptr);
  SetDateCell(3, 2, "2/3/2004");
  grid.StoreColWidth(2, 150);  // the year field clear of the buttons
  CGXDateTimeCtrl* control = DateTime();
  // Inside the year field of "M/d/yyyy": past two two-digit fields and their slashes.
  const int intoYear = 4 + TextWidth(3, 2, "00/00/") + 4;
  // A single click on an empty cell neither shows the window nor moves the focus field.
  Current(2, 2);
  // Kept so that the click can be shown to leave the focus field where it was, whichever field
  // that is.
  const int first = control->m_nCurrent;
  CRect cell = Cell(2, 2);
  ClickAt(CPoint(cell.left + intoYear, cell.top + 10));
  EXPECT_FALSE(control->IsShownInCell());
  EXPECT_EQ(control->m_nCurrent, first);
  // A double click activates it anyway (the grid hands double clicks on a hidden control to the cell's hook, so
  // the control's own handler is called as a grid with double-click activation would call it).
  EXPECT_TRUE(control->OnLButtonDblClk(0, cell.left + intoYear, cell.top + 10));
  Paint();
  EXPECT_TRUE(control->IsShownInCell());
  EXPECT_TRUE(control->IsWindowVisible());
  Key(VK_ESCAPE);
  // On a cell with a value a click shows the window with the field under the point focused.
  Current(3, 2);
  cell = Cell(3, 2);
  ClickAt(CPoint(cell.left + intoYear, cell.top + 10));
  EXPECT_TRUE(control->IsShownInCell());
  EXPECT_EQ(control->m_nCurrent, FieldIndex(*control, GXDT_YEAR4));
}

// Two digits "1" give month 11 in both passes, so the digits are combined in one field either way.
// The setting decides only whether the focus then moves on to the day or stays on the month.
TEST_F(DateTimeInput, TypedDigitsAdvanceToTheNextFieldUnlessTurnedOff) {
  for (const char* advance : {"1", "0"}) {
    SetDateCell(2, 2, "2/3/2004", {{GX_ATTR_DT_AUTO_ADVANCE, advance}});
    StartEditing(2, 2);
    CGXDateTimeCtrl* control = DateTime();
    for (const char* digit : {"1", "1"}) {
      platform::headless::TypeText(digit);
      platform::headless::PumpUntilIdle();
      Paint();
    }
    EXPECT_EQ(control->GetDateTime().GetMonth(), 11) << advance;
    EXPECT_EQ(control->m_nCurrent, FieldIndex(*control, advance[0] == '1' ? GXDT_DAY : GXDT_MONTH)) << advance;
    // Ends the editing before the next pass writes the cell with the other setting.
    Key(VK_ESCAPE);
  }
}

TEST_F(DateTimeInput, StepsStopAtTheBoundsWithoutARangeMode) {
  SetDateCell(2, 2, "6/1/2010", {{GX_ATTR_DT_MIN, "5/30/2010"}, {GX_ATTR_DT_MAX, "6/3/2010"}});
  Current(2, 2);
  Key(VK_HOME);
  Key(VK_RIGHT);
  Paint();
  CGXDateTimeCtrl* control = DateTime();
  ASSERT_EQ(control->m_nCurrent, FieldIndex(*control, GXDT_DAY));
  // From June 1 two steps reach June 3, and the other two must leave the date at that bound.
  for (int i = 0; i < 4; i++) Key(VK_UP);
  EXPECT_EQ(control->GetDateTime(), COleDateTime(2010, 6, 3, 0, 0, 0));
  for (int i = 0; i < 6; i++) Key(VK_DOWN);
  // Day 1 stepped down wraps to 31 of the month, then the bound pulls it back.
  EXPECT_GE(control->GetDateTime(), COleDateTime(2010, 5, 30, 0, 0, 0));
  EXPECT_LE(control->GetDateTime(), COleDateTime(2010, 6, 3, 0, 0, 0));
  // Spinning with the mouse obeys the same bounds.
  const int spin = FieldIndex(*control, GXDT_SPIN);
  ASSERT_GE(spin, 0);
  const CRect arrows = control->GadgetClientRect(control->m_gadgets.Gadget(spin));
  // Puts the day back to 1, so that the clicks below start from a known date whatever the stepping
  // down ended on.
  ASSERT_TRUE(control->ChangeField(GXDT_OP_SET, GXDT_DAY, 1));
  Paint();
  for (int i = 0; i < 5; i++) {
    // A second passes between the clicks so that two presses on the same spot are not joined into
    // a double click.
    platform::AdvanceVirtualClock(1000);
    platform::headless::Click(control->m_hWnd, CPoint(arrows.CenterPoint().x, arrows.top + 2));
    platform::headless::PumpUntilIdle();
    // The first click must move exactly one day, from 1 to 2. Without this check, a click counted
    // twice would go unnoticed, because the bound makes the final date June 3 anyway.
    if (i == 0) { EXPECT_EQ(control->GetDateTime(), COleDateTime(2010, 6, 2, 0, 0, 0)); }
  }
  EXPECT_EQ(control->GetDateTime(), COleDateTime(2010, 6, 3, 0, 0, 0));
}

TEST_F(DateTimeInput, CtrlVPastesTextIntoTheFieldsAndCtrlCCopiesTheCell) {
  // The custom format orders the fields as year, month, day, which is the order of the pieces
  // pasted below.
  SetDateCell(2, 2, "2/3/2004", {{GX_ATTR_DT_FORMAT_TYPE, "3"}, {GX_ATTR_DT_CUSTOM_FORMAT, "yyyy-MM-dd"}});
  StartEditing(2, 2);
  CGXDateTimeCtrl* control = DateTime();
  ASSERT_TRUE(control->IsShownInCell());
  auto setClipboard = [&](const char* text) {
    // A failed ASSERT returns from the lambda only, and the test body goes on after the call.
    ASSERT_TRUE(::OpenClipboard(grid.m_hWnd));
    ::EmptyClipboard();
    // The extra byte holds the terminating null that CF_TEXT requires. Once SetClipboardData
    // succeeds the system owns the block, so it is not freed here.
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    memcpy(::GlobalLock(block), text, strlen(text) + 1);
    ::GlobalUnlock(block);
    ::SetClipboardData(CF_TEXT, block);
    ::CloseClipboard();
  };
  setClipboard("2004,5,17");
  EXPECT_TRUE(control->CanPaste());
  platform::headless::PressChord({VK_CONTROL, 'V'});
  platform::headless::PumpUntilIdle();
  // 38124 is the day count of May 17, 2004, so the cell stores the number while it shows the
  // formatted date.
  EXPECT_EQ(Stored(2, 2), "38124");
  EXPECT_EQ(Shown(2, 2), "2004-05-17");
  // A read-only cell takes nothing.
  CGXStyle readOnly;
  // The style carries no value, so the cell keeps 38124 and a refused paste can be told from an
  // accepted one.
  readOnly.SetReadOnly(TRUE);
  SetCell(2, 2, readOnly);
  StartEditing(2, 2);
  setClipboard("1999,1,1");
  EXPECT_FALSE(control->CanPaste());
  EXPECT_FALSE(control->Paste());
  EXPECT_EQ(Stored(2, 2), "38124");
}

// One chord both starts the editing and opens the calendar. Right then moves from February 3 to
// February 4, and Enter takes that day, closes the calendar and gives the focus back to the
// control.
TEST_F(DateTimeInput, AltDownOpensTheCalendarAndLeavingParksTheWindow) {
  SetDateCell(2, 2, "2/3/2004");
  Current(2, 2);
  CGXDateTimeCtrl* control = DateTime();
  ASSERT_FALSE(control->IsShownInCell());
  Chord({VK_MENU, VK_DOWN});
  Paint();
  EXPECT_TRUE(control->IsShownInCell());
  ASSERT_NE(control->GetCalendar(), nullptr);
  // The day chosen in the calendar becomes the cell's, stored when the cell is left.
  Key(VK_RIGHT);
  Key(VK_RETURN);
  Paint();
  EXPECT_EQ(control->GetCalendar(), nullptr);
  EXPECT_TRUE(control->IsShownInCell());
  EXPECT_EQ(::GetFocus(), control->m_hWnd);
  EXPECT_EQ(control->GetDateTime(), COleDateTime(2004, 2, 4, 0, 0, 0));
  // Leaving the cell stores it and hides the window far outside the grid.
  ASSERT_TRUE(grid.SetCurrentCell(3, 3));
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(control->IsWindowVisible());
  CRect place;
  control->GetWindowRect(&place);
  // GetWindowRect gives screen coordinates, while the parking position is fixed relative to the
  // grid's client area.
  grid.ScreenToClient(&place);
  EXPECT_EQ(place.TopLeft(), CPoint(10000, 10000));
  COleDateTime stored;
  // The text is parsed instead of compared, because its form depends on the locale.
  ASSERT_TRUE(stored.ParseDateTime(Stored(2, 2)));
  EXPECT_EQ(stored, COleDateTime(2004, 2, 4, 0, 0, 0));
}

// A new format reaches the live control without ending the editing, and a field still has the
// focus afterwards. A new value for the same cell ends the editing instead.
TEST_F(DateTimeInput, AStoredFormatChangesTheEditedCellAndAStoredValueEndsTheEditing) {
  SetDateCell(2, 2, "2/3/2004");
  StartEditing(2, 2);
  CGXDateTimeCtrl* control = DateTime();
  ASSERT_EQ(control->GetFormatKind(), 1);
  CGXStyle format;
  format.SetUserAttribute(GX_ATTR_DT_FORMAT_TYPE, "2");
  SetCell(2, 2, format);
  EXPECT_EQ(control->GetFormatKind(), 2);
  EXPECT_GE(FieldIndex(*control, GXDT_MONTHNAME), 0);
  EXPECT_TRUE(control->m_gadgets.Gadget(control->m_nCurrent)->IsFocused());
  CGXStyle value;
  value.SetValue("3/3/2005");
  SetCell(2, 2, value);
  EXPECT_FALSE(control->IsActive());
}

TEST_F(DateTimeInput, TheContentSizeIsTheFieldsWidthPlusFive) {
  CGXDateTimeCtrl* control = DateTime();
  SetDateCell(2, 2, nullptr);
  SetDateCell(3, 2, "2/3/2004");
  SetDateCell(4, 2, "2/3/2004", {{GX_ATTR_DT_FORMAT_TYPE, "2"}});
  CDC* dc = grid.GetDC();
  SIZE none{}, shortDate{}, longDate{};
  control->CalcContentSize(none, dc, 2, 2, grid.GetCellStyle(2, 2), nullptr, TRUE);
  control->CalcContentSize(shortDate, dc, 3, 2, grid.GetCellStyle(3, 2), nullptr, TRUE);
  control->CalcContentSize(longDate, dc, 4, 2, grid.GetCellStyle(4, 2), nullptr, TRUE);
  grid.ReleaseDC(dc);
  EXPECT_EQ(none.cx, 0);
  EXPECT_EQ(none.cy, 0);
  // "M/d/yyyy": two two-digit fields, two slashes, four digits, the two buttons; borders and 5 pixels.
  SIZE fields{TextWidth(3, 2, "00/00/0000") + 32, 0};
  SIZE expected = fields;
  // The qualified call runs the CGXStatic version even if the control overrides it, so the
  // expected border comes from the base class alone.
  control->CGXStatic::AddBorderToSize(expected, fields.cx, fields.cy, grid.GetCellStyle(3, 2));
  EXPECT_EQ(shortDate.cx, expected.cx + 5);
  EXPECT_GE(shortDate.cy, LineHeight(3, 2));
  EXPECT_GT(longDate.cx, shortDate.cx);
}

TEST_F(DateTimeInput, SnapshotsOfDateTimeCells) {
  RealFont();
  const char* types[] = {"0", "1", "2", "3", "4"};
  // Rows 2 to 6 show the same moment, one row for each format type. The custom format is given to
  // all five rows.
  for (int t = 0; t < 5; t++)
    SetDateCell(2 + t, 2, "3/4/2005 1:05:09 PM",
                {{GX_ATTR_DT_FORMAT_TYPE, types[t]}, {GX_ATTR_DT_CUSTOM_FORMAT, "dd.MM.yyyy HH:mm"}});
  grid.StoreColWidth(2, 200);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("datetime_inactive_types")));
  // Row 3 holds format type 1. This image and the next build on the state before them, so the
  // three steps cannot be reordered.
  Current(3, 2);
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("datetime_current_buttons")));
  Key(VK_HOME);
  Key(VK_RIGHT);
  Paint();
  EXPECT_TRUE(DateTime()->IsShownInCell());
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("datetime_edited_field")));
}

}  // namespace
