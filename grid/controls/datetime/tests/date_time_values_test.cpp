/*
 * Checks how the date/time control turns cell text and attributes into a date, and a date back
 * into stored text, mostly without simulated input. Where a cell is not made current, SetupForCell
 * loads it into the control and Deactivate lets it go, or SetCellText and AcceptText convert text
 * directly. Value mode is a setting of the control that chooses the stored form, so tests that
 * turn it off also turn it on again. Dates are day counts with the time of day as the fraction.
 */
#include "grid/controls/datetime/tests/date_time_fixture.h"
#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/model/format/date_time_formatting.h"

namespace {

using DateTimeValues = DateTimeGridFixture;

// Both kinds come from the same class and both have a spin button; only the calendar kind has the
// dropdown style. The two gadgets take the ids right after the control's own, so a control
// occupies three consecutive ids.
TEST_F(DateTimeValues, TheFactoryMakesBothCellsWithTheirGadgetsAndATip) {
  for (WORD id : {GX_CONTROL_DATETIME_CALENDAR, GX_CONTROL_DATETIME}) {
    CGXDateTimeCtrl* control = DateTime(id);
    ASSERT_NE(control, nullptr) << id;
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXDateTimeCtrl");
    ASSERT_NE(control->m_hWnd, nullptr);
    EXPECT_EQ(control->GetDlgCtrlID(), id);
    EXPECT_EQ(control->m_formatGadget.GetDlgCtrlID(), id + 1);
    EXPECT_EQ(control->m_drawGadget.GetDlgCtrlID(), id + 2);
    const bool calendar = id == GX_CONTROL_DATETIME_CALENDAR;
    EXPECT_EQ((control->GetStyle() & GXDT_STYLE_DROPDOWN) != 0, calendar);
    EXPECT_NE(control->GetStyle() & GXDT_STYLE_SPIN, 0u);
    EXPECT_FALSE(control->m_bInactiveButton);
    EXPECT_FALSE(control->m_bInactiveSpin);
    EXPECT_NE(control->CreateCellTip(), nullptr);
  }
}

// Missing or extreme attributes fall back to a usable setting: no type means 1, type 7 becomes 4,
// and a custom text without a type selects the custom kind 3. Precision is held between 13 and 15,
// so 20 gives 15 and 5 gives 13. With numeric-only set, "2/3/2004" is read as the number 2.
TEST_F(DateTimeValues, AttributesGiveFormatsPrecisionNumbersAndRange) {
  CGXDateTimeCtrl* control = DateTime();
  struct Case {
    const char* name;
    const char* value;
    std::initializer_list<std::pair<WORD, const char*>> attributes;
    int kind;
    const char* picture;
    int precision;
    double date;  // -1: not checked
  };
  const Case cases[] = {
      {"no format attributes", "2/3/2004", {}, 1, "", 13, Day(2004, 2, 3)},
      {"custom without text", "2/3/2004", {{GX_ATTR_DT_FORMAT_TYPE, "3"}}, 3, "", 13, Day(2004, 2, 3)},
      {"custom text alone", "2/3/2004", {{GX_ATTR_DT_CUSTOM_FORMAT, "yyyy"}}, 3, "yyyy", 13, -1},
      {"type above 4", "2/3/2004", {{GX_ATTR_DT_FORMAT_TYPE, "7"}}, 4, "", 13, -1},
      {"precision above", "2/3/2004", {{GX_ATTR_DT_PRECISION, "20"}}, 1, "", 15, -1},
      {"precision below", "2/3/2004", {{GX_ATTR_DT_PRECISION, "5"}}, 1, "", 13, -1},
      {"numeric only", "2/3/2004", {{GX_ATTR_DT_NUMERIC_ONLY, "1"}}, 1, "", 13, 2.0},
  };
  for (const Case& c : cases) {
    SetDateCell(1, 1, c.value, c.attributes);
    control->SetupForCell(1, 1);
    EXPECT_EQ(control->GetFormatKind(), c.kind) << c.name;
    // The picture is compared for the custom kind only, so the empty pictures in the other rows of
    // the table are not checked.
    if (c.kind == 3) {
      EXPECT_EQ(control->m_strPicture, c.picture) << c.name;
    }
    EXPECT_EQ(control->m_nPrecision, c.precision) << c.name;
    if (c.date >= 0) {
      EXPECT_DOUBLE_EQ((double)control->GetDateTime(), c.date) << c.name;
    }
    control->Deactivate();
  }
}

// Precision counts all significant digits, not decimals. 8:00 AM is a third of a day, so
// 38124.333... has five digits before the point and eight after it at 13, nine at 14 and ten at
// 15.
TEST_F(DateTimeValues, DayCountsAreStoredWithTheCellsPrecision) {
  CGXDateTimeCtrl* control = DateTime();
  const struct {
    const char* precision;
    const char* stored;
  } cases[] = {{nullptr, "38124.33333333"}, {"5", "38124.33333333"}, {"14", "38124.333333333"},
               {"20", "38124.3333333333"}};
  for (const auto& c : cases) {
    CGXStyle style;
    if (c.precision) style.SetUserAttribute(GX_ATTR_DT_PRECISION, c.precision);
    grid.SetStyleRange(CGXRange(4, 1), &style, gxCopy);
    ASSERT_TRUE(control->SetCellText(4, 1, "5/17/2004 8:00 AM"));
    EXPECT_EQ(Stored(4, 1), c.stored) << (c.precision ? c.precision : "absent");
  }
  // A stored day count is its own value text and shows as the date; a date text gives its day count "%f".
  CString text;
  control->GetStyleValueText(4, 1, 0, grid.GetCellStyle(4, 1), text);
  EXPECT_EQ(text, Stored(4, 1));
  EXPECT_EQ(Shown(4, 1), "5/17/2004");
  SetDateCell(4, 1, "5/17/2004");
  control->GetStyleValueText(4, 1, 0, grid.GetCellStyle(4, 1), text);
  EXPECT_EQ(text, "38124.000000");
}

// Minimum and maximum are dropped together when the minimum is later than the maximum, which
// leaves the widest range, from year 100 to year 9999.
TEST_F(DateTimeValues, ZeroIsNoValueAndAnOutOfOrderRangeIsNotApplied) {
  CGXDateTimeCtrl* control = DateTime();
  SetDateCell(1, 1, "0", {{GX_ATTR_DT_MIN, "12/31/2010"}, {GX_ATTR_DT_MAX, "1/1/2010"}});
  EXPECT_EQ(Shown(1, 1), "");
  control->SetupForCell(1, 1);
  EXPECT_EQ(control->GetMinDateTime(), COleDateTime(100, 1, 1, 0, 0, 0));
  EXPECT_EQ(control->GetMaxDateTime(), COleDateTime(9999, 12, 31, 0, 0, 0));
  control->Deactivate();
  // In order they apply, with the cell's range mode 0 handed on as "whole value".
  SetDateCell(1, 1, "6/1/2010", {{GX_ATTR_DT_MIN, "1/1/2010"}, {GX_ATTR_DT_MAX, "12/31/2010"}});
  control->SetupForCell(1, 1);
  EXPECT_EQ(control->GetMinDateTime(), COleDateTime(2010, 1, 1, 0, 0, 0));
  EXPECT_EQ(control->GetRangeMode(), 3);
  control->Deactivate();
}

// The mask value 1 takes the focusable flag from the year field alone; the month keeps it.
TEST_F(DateTimeValues, FieldsMaskedAsNoEditCannotTakeTheFocus) {
  CGXDateTimeCtrl* control = DateTime();
  SetDateCell(1, 1, "2/3/2004", {{GX_ATTR_DT_NOEDIT_FIELDS, "1"}});
  control->SetupForCell(1, 1);
  const int year = FieldIndex(*control, GXDT_YEAR4), month = FieldIndex(*control, GXDT_MONTH);
  ASSERT_GE(year, 0);
  ASSERT_GE(month, 0);
  EXPECT_EQ(control->m_gadgets.Gadget(year)->GetStyle() & GXDT_FOCUSABLE, 0);
  EXPECT_NE(control->m_gadgets.Gadget(month)->GetStyle() & GXDT_FOCUSABLE, 0);
  control->Deactivate();
}

// The edited date is written when the cell is left. Value mode on gives the locale's date text and
// value mode off gives "%#c" text, and both forms must parse back to the same day.
TEST_F(DateTimeValues, AnEditedDateIsStoredAsLocaleTextOrAsPercentHashC) {
  for (BOOL valueMode : {TRUE, FALSE}) {
    SetDateCell(2, 2, "2/3/2004");
    Current(2, 2);
    CGXDateTimeCtrl* control = DateTime();
    control->SetValueMode(valueMode);
    const int day = FieldIndex(*control, GXDT_DAY);
    ASSERT_GE(day, 0);
    EXPECT_TRUE(control->ChangeField(GXDT_OP_SET, GXDT_DAY, 9));
    EXPECT_TRUE(control->GetModify());
    // Making another cell current is what stores the edit.
    ASSERT_TRUE(grid.SetCurrentCell(1, 1));
    COleDateTime expected(2004, 2, 9, 0, 0, 0);
    CString hashC;
    GxFormatDateTime(hashC, expected, "%#c");
    EXPECT_EQ(Stored(2, 2), valueMode ? expected.Format(0, LANG_USER_DEFAULT) : hashC) << valueMode;
    COleDateTime back;
    EXPECT_TRUE(back.ParseDateTime(Stored(2, 2))) << Stored(2, 2);
    EXPECT_EQ(back, expected);
    control->SetValueMode(TRUE);
  }
}

TEST_F(DateTimeValues, PastedPiecesFillTheFieldsOfAClearedGadgetInOrder) {
  CGXDateTimeCtrl* control = DateTime();
  CGXStyle style;
  style.SetUserAttribute(GX_ATTR_DT_FORMAT_TYPE, "3").SetUserAttribute(GX_ATTR_DT_CUSTOM_FORMAT, "yyyy-MM-dd HH:mm");
  // The gadget showed another cell's date and time last: none of it may leak into the pasted date.
  CString shown;
  control->FormatValueText(shown, 1, 1, "12/31/2010 1:45:00 PM", style);
  EXPECT_EQ(shown, "2010-12-31 13:45");
  struct Case {
    const char* text;
    double stored;
  } cases[] = {{"2004,5,17", Day(2004, 5, 17)},
               {"2004 5\r\n17,8", Day(2004, 5, 17, 8)},
               {"2004,13,17", Day(2004, 12, 17) - 0}};
  // Commas, spaces and line breaks all separate pieces. A fourth piece goes into the hour, so
  // "2004 5\r\n17,8" is 8 o'clock on May 17, and month 13 is held to 12.
  for (const Case& c : cases) {
    CString text = c.text;
    EXPECT_TRUE(control->AcceptText(text, 1, 1, style));
    // The text carries a limited number of digits: a third of a day written as .33333333 is off by
    // about 3e-9, which the tolerance of 1e-8 admits.
    EXPECT_NEAR(std::strtod(text, nullptr), c.stored, 1e-8) << c.text << " -> " << text;
  }
  // Through the grid: the cell stores the date, as a day count in value mode.
  SetCell(3, 1, style);
  ASSERT_TRUE(control->SetCellText(3, 1, "1999,1,2"));
  // 36162 is January 2, 1999. It has no fraction because the hour and minute, which got no piece,
  // are midnight.
  EXPECT_EQ(Stored(3, 1), "36162");
  EXPECT_EQ(Shown(3, 1), "1999-01-02 00:00");
}

// Midnight as a day count would be 0, which a cell reads as no value. It is therefore stored as
// time text even in value mode, while 1:30 PM is stored as 13.5 / 24 = 0.5625.
TEST_F(DateTimeValues, MidnightPastedIntoATimeCellStaysMidnight) {
  CGXDateTimeCtrl* control = DateTime();
  SetDateCell(2, 1, nullptr, {{GX_ATTR_DT_FORMAT_TYPE, "0"}});
  for (BOOL valueMode : {TRUE, FALSE}) {
    control->SetValueMode(valueMode);
    ASSERT_TRUE(control->SetCellText(2, 1, "00:00")) << valueMode;
    EXPECT_EQ(Stored(2, 1), "12:00:00 AM") << valueMode;
    EXPECT_EQ(Shown(2, 1), "12:00:00 AM") << valueMode;
  }
  // A day count stored as a number reads back, with or without a time of day.
  control->SetValueMode(TRUE);
  ASSERT_TRUE(control->SetCellText(2, 1, "1:30 PM"));
  EXPECT_EQ(Stored(2, 1), "0.5625");
  EXPECT_EQ(Shown(2, 1), "1:30:00 PM");
}

// The focused field is the search position, so successive calls find the month, then the day, then
// nothing, and after that miss the month again. The year 2011 is not a hit for "11".
TEST_F(DateTimeValues, FindWalksTheFieldsAndStartsAgainAfterTheLast) {
  SetDateCell(1, 1, "11/11/2011");
  Current(1, 1);
  CGXDateTimeCtrl* control = DateTime();
  control->ShowInCell(TRUE);
  GX_FINDREPLACE_STATE state;
  state.strFind = state.strFindUpper = "11";
  const int month = FieldIndex(*control, GXDT_MONTH), day = FieldIndex(*control, GXDT_DAY);
  const int expected[] = {month, day, -1, month};
  for (int hit : expected) {
    const BOOL found = control->FindText(&state, 1, 1, FALSE, TRUE);
    EXPECT_EQ(found, hit >= 0);
    if (hit >= 0) {
      EXPECT_TRUE(control->m_gadgets.Gadget(hit)->IsFocused()) << hit;
      CString selected;
      EXPECT_TRUE(control->GetSelectedText(selected));
      EXPECT_EQ(selected, "11");
    }
  }
  // Another cell is searched in its formatted fields; a list field matches by its first characters.
  SetDateCell(3, 1, "3/4/2005", {{GX_ATTR_DT_FORMAT_TYPE, "2"}});
  state.strFind = "MAR";
  state.strFindUpper = "MAR";
  EXPECT_TRUE(control->FindText(&state, 3, 1, TRUE, FALSE));
  // Changing only strFindUpper turns the hit into a miss, so that member is what this search
  // compares.
  state.strFindUpper = "APR";
  EXPECT_FALSE(control->FindText(&state, 3, 1, TRUE, FALSE));
}

// The same control refuses the change in the read-only cell and takes it in the next one, so the
// refusal follows the cell and leaves nothing behind in the control.
TEST_F(DateTimeValues, AReadOnlyCellRefusesChanges) {
  CGXStyle style;
  style.SetValue("2/3/2004").SetReadOnly(TRUE);
  SetCell(2, 2, style);
  Current(2, 2);
  CGXDateTimeCtrl* control = DateTime();
  EXPECT_FALSE(control->ChangeField(GXDT_OP_SET, GXDT_DAY, 9));
  EXPECT_FALSE(control->GetModify());
  EXPECT_EQ(control->GetDateTime(), COleDateTime(2004, 2, 3, 0, 0, 0));
  SetDateCell(2, 3, "2/3/2004");
  Current(2, 3);
  EXPECT_TRUE(control->ChangeField(GXDT_OP_SET, GXDT_DAY, 9));
  EXPECT_TRUE(control->GetModify());
}

}  // namespace
