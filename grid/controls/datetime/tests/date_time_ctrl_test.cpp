/*
 * Exercises the date-time control with synthetic input on a headless backend, from its format
 * picture up to its pop-up calendar. The early tests use a bare control without a window: a
 * picture is turned into a row of gadgets, and ChangeField alters one field of the value and
 * validates the result. The later ones create the control with id 7 under the fixture's owner
 * window, send keys and mouse input, and pump messages before reading state, because input and
 * notifications travel through the queue. Notifications are counted from what the owner recorded,
 * so that record is cleared just before the step being measured.
 */
#include "grid/controls/datetime/date_time_ctrl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/controls/tests/gadget_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/state/library_state.h"
#include "platform/resources/resource.h"

namespace {

// The colour that pixel searches look for; it must match the bytes written by MakeButtonPicture.
constexpr COLORREF kArrow = RGB(0, 0, 255);

// The drop-down button's picture: a 9 x 5 blue block on white, so that its place can be read from pixels.
std::vector<BYTE> MakeButtonPicture() {
  // A bitmap resource starts directly at the info header, with no file header in front, so this
  // buffer can be registered as it stands.
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof bih;
  bih.biWidth = 9;
  bih.biHeight = 5;
  bih.biPlanes = 1;
  bih.biBitCount = 24;
  // Rows of a 24-bit bitmap are padded to a multiple of four bytes: 9 pixels take 27 bytes, hence
  // 28. The zero fill below supplies the padding byte.
  const size_t stride = 28;
  std::vector<BYTE> v(sizeof bih + stride * 5, 0);
  memcpy(v.data(), &bih, sizeof bih);
  for (int y = 0; y < 5; y++)
    for (int x = 0; x < 9; x++) {
      BYTE* px = v.data() + sizeof bih + stride * size_t(y) + 3 * size_t(x);
      px[0] = 255, px[1] = 0, px[2] = 0;  // blue, green, red
    }
  return v;
}
// Has to stay above the registrars. Objects in one source file are initialised in order of
// declaration, and the registrars are given this vector's address and size while they are being
// constructed.
const std::vector<BYTE> g_button = MakeButtonPicture();
// Under the button's own id for the tests that only need a picture, and under an id of the tests' own where its
// pixels are read (the library may carry its own picture under 20028).
const platform::ResourceRegistrar rButton(RT_BITMAP, MAKEINTRESOURCE(20028), g_button.data(), g_button.size());
constexpr UINT kTestButtonID = 7454;
const platform::ResourceRegistrar rTestButton(RT_BITMAP, MAKEINTRESOURCE(kTestButtonID), g_button.data(),
                                              g_button.size());

struct Expected {
  int id;           // -1 fixed text
  // Borrowed, not owned: it points at a literal in an expectation, or at a string kept inside
  // Describe.
  const char* text;  // the fixed text, or the shown value
};

// What the gadgets after the fixed ones are and show.
std::vector<Expected> Describe(CGXBDateTimeCtrl& ctrl) {
  std::vector<Expected> out;
  // Holds the strings that the returned entries point into, which is why it outlives the call. The
  // next call clears it, so a result must be used up before Describe runs again.
  static std::vector<std::string> texts;
  texts.clear();
  // Prevents reallocation while strings are added. A reallocation would move short strings and
  // leave the pointers already stored in the result dangling, so a picture must stay within 64
  // gadgets.
  texts.reserve(64);
  // Gadgets before m_nFirstField are the fixed ones, such as the spin and drop-down buttons, and
  // are not part of the picture.
  for (INT_PTR i = ctrl.m_nFirstField; i < ctrl.GetGadgets().GetSize(); i++) {
    CGXBDTGadget* g = ctrl.GetGadgets().Gadget(i);
    // The value of a list gadget is an index into its entries, so the shown text is looked up
    // there; the other two kinds give their text directly.
    if (auto* s = dynamic_cast<CGXBDTStaticGadget*>(g)) texts.push_back((LPCTSTR)s->m_strText);
    else if (auto* n = dynamic_cast<CGXBDTNumericGadget*>(g)) texts.push_back((LPCTSTR)n->GetText());
    else if (auto* l = dynamic_cast<CGXBDTListGadget*>(g)) texts.push_back((LPCTSTR)l->m_entries[l->GetValue()]);
    out.push_back({g->GetID(), texts.back().c_str()});
  }
  return out;
}

void ExpectGadgets(CGXBDateTimeCtrl& ctrl, std::initializer_list<Expected> expected, const char* what) {
  const std::vector<Expected> got = Describe(ctrl);
  // Stops this helper before got is indexed past its end. It does not stop the calling test, which
  // goes on to its next picture.
  ASSERT_EQ(got.size(), expected.size()) << what;
  size_t i = 0;
  for (const Expected& e : expected) {
    EXPECT_EQ(got[i].id, e.id) << what << " gadget " << i;
    EXPECT_STREQ(got[i].text, e.text) << what << " gadget " << i;
    i++;
  }
}

TEST(DateTimePicture, PicturesBecomeFieldsAndFixedText) {
  platform::UseHeadlessBackend();
  CGXBDateTimeCtrl ctrl;
  ctrl.SetDateTime(COleDateTime(2026, 3, 7, 14, 5, 9));
  ctrl.SetFormat("d/M/yyyy");
  // Field ids are single bits: 32 is the day, 128 the month as a number and 1024 the four-digit
  // year. Fixed text has id -1.
  ExpectGadgets(ctrl, {{32, "7"}, {-1, "/"}, {128, "3"}, {-1, "/"}, {1024, "2026"}}, "d/M/yyyy");
  ctrl.SetFormat("'Day' dd\"!\" MMM yy gg");
  // Neighbouring fixed pieces merge into one gadget, so the quoted word and the blank after it
  // become "Day ". The gg token yields no gadget, but the blank before it stays.
  ExpectGadgets(ctrl, {{-1, "Day "}, {32, "07"}, {-1, "! "}, {256, "Mar"}, {-1, " "}, {512, "26"}, {-1, " "}},
                "quoted words");
  ctrl.SetFormat("H:m:s t hh");
  // 14:05:09 gives 14 for H and 02 for hh; single letters drop the leading zero, and a single t
  // shows just the first letter of PM.
  ExpectGadgets(ctrl, {{2, "14"}, {-1, ":"}, {4, "5"}, {-1, ":"}, {8, "9"}, {-1, " "}, {16, "P"}, {-1, " "},
                       {1, "02"}},
                "time tokens");
  ctrl.SetFormat(CGXBDateTimeCtrl::formatTime);
  ExpectGadgets(ctrl, {{1, "2"}, {-1, ":"}, {4, "05"}, {-1, ":"}, {8, "09"}, {-1, " "}, {16, "PM"}}, "time");
  ctrl.SetFormat(CGXBDateTimeCtrl::formatShortDate);
  ExpectGadgets(ctrl, {{128, "3"}, {-1, "/"}, {32, "7"}, {-1, "/"}, {1024, "2026"}}, "short date");
  ctrl.SetFormat(CGXBDateTimeCtrl::formatLongDate);
  ExpectGadgets(ctrl,
                {{64, "Saturday"}, {-1, ", "}, {256, "March"}, {-1, " "}, {32, "7"}, {-1, ", "}, {1024, "2026"}},
                "long date");
  ctrl.SetFormat(CGXBDateTimeCtrl::formatShortDateTime);
  // Five gadgets for the date, one separator, and seven for the time.
  EXPECT_EQ(Describe(ctrl).size(), 5u + 1u + 7u);
  // The mask is the union of the field ids in the picture; fixed text adds nothing to it.
  EXPECT_EQ(ctrl.m_dwFieldsPresent, DWORD(128 | 32 | 1024 | 1 | 4 | 8 | 16));
  ctrl.SetFormat("yyyy 'open quote");
  // A quote that is never closed runs to the end of the picture, and its text joins the blank in
  // front of it.
  ExpectGadgets(ctrl, {{1024, "2026"}, {-1, " open quote"}}, "unclosed quote");
}

TEST(DateTimePicture, TwoDigitYearsTakeTheLocaleCentury) {
  platform::UseHeadlessBackend();
  CGXBDateTimeCtrl ctrl;
  // The offset is the amount to add to a two-digit year: 29 becomes 2029 and 50 becomes 1950.
  EXPECT_EQ(ctrl.GetCenturyOffset(5), 2000);
  EXPECT_EQ(ctrl.GetCenturyOffset(29), 2000);
  EXPECT_EQ(ctrl.GetCenturyOffset(50), 1900);
  ctrl.SetDateTime(COleDateTime(2026, 3, 7, 0, 0, 0));
  ctrl.SetFormat("yy");
  // The current value does not decide the century: from 2026, setting 75 gives 1900 + 75 = 1975
  // rather than 2075.
  EXPECT_TRUE(ctrl.ChangeField(GXDT_OP_SET, GXDT_YEAR2, 75));
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), 1975);
}

TEST(DateTimeChange, FieldOperationsKeepTheDateValid) {
  platform::UseHeadlessBackend();
  // Fields other than the year wrap without carrying into the next larger one: 31 January up gives
  // 1 January, and 23:00 up gives 00:00 on the same day. Years stop at 100 and 9999 instead. A
  // step by several past the end lands on the far end, so minute 0 down by 5 is 59, not 55. A day
  // too large for the new month is cut to its last day, which makes 31 January up a month 28
  // February, or 29 in 2028.
  struct Case {
    COleDateTime from;
    // Weekdays count from 0 for Sunday: Wednesday 4 February 2026 set to 6 becomes Saturday the
    // 7th. Setting the 12-hour field keeps the half of the day, so 12 at 21:00 gives 12:00 noon.
    int op, id, value;
    // FALSE goes with an unchanged date: a refused operation leaves the old value in place.
    BOOL ok;
    COleDateTime to;
  } cases[] = {
      {COleDateTime(2026, 1, 31, 9, 0, 0), GXDT_OP_UP, GXDT_DAY, 0, TRUE, COleDateTime(2026, 1, 1, 9, 0, 0)},
      {COleDateTime(2026, 1, 1, 9, 0, 0), GXDT_OP_DOWN, GXDT_DAY, 0, TRUE, COleDateTime(2026, 1, 31, 9, 0, 0)},
      {COleDateTime(2026, 1, 31, 9, 0, 0), GXDT_OP_UP, GXDT_MONTH, 0, TRUE, COleDateTime(2026, 2, 28, 9, 0, 0)},
      {COleDateTime(2028, 1, 31, 9, 0, 0), GXDT_OP_UP, GXDT_MONTHNAME, 0, TRUE, COleDateTime(2028, 2, 29, 9, 0, 0)},
      {COleDateTime(2026, 12, 5, 9, 0, 0), GXDT_OP_UP, GXDT_MONTH, 0, TRUE, COleDateTime(2026, 1, 5, 9, 0, 0)},
      {COleDateTime(2028, 2, 29, 9, 0, 0), GXDT_OP_UP, GXDT_YEAR4, 0, TRUE, COleDateTime(2029, 2, 28, 9, 0, 0)},
      {COleDateTime(9999, 2, 1, 9, 0, 0), GXDT_OP_UP, GXDT_YEAR4, 0, FALSE, COleDateTime(9999, 2, 1, 9, 0, 0)},
      {COleDateTime(100, 2, 1, 9, 0, 0), GXDT_OP_DOWN_BY, GXDT_YEAR4, 5, FALSE, COleDateTime(100, 2, 1, 9, 0, 0)},
      {COleDateTime(2026, 2, 1, 9, 0, 0), GXDT_OP_UP_BY, GXDT_YEAR4, 5, TRUE, COleDateTime(2031, 2, 1, 9, 0, 0)},
      {COleDateTime(2026, 2, 1, 23, 0, 0), GXDT_OP_UP, GXDT_HOUR24, 0, TRUE, COleDateTime(2026, 2, 1, 0, 0, 0)},
      {COleDateTime(2026, 2, 1, 0, 0, 0), GXDT_OP_DOWN_BY, GXDT_MINUTE, 5, TRUE, COleDateTime(2026, 2, 1, 0, 59, 0)},
      {COleDateTime(2026, 2, 1, 9, 0, 0), GXDT_OP_UP, GXDT_AMPM, 0, TRUE, COleDateTime(2026, 2, 1, 21, 0, 0)},
      {COleDateTime(2026, 2, 1, 21, 0, 0), GXDT_OP_SET, GXDT_HOUR12, 12, TRUE, COleDateTime(2026, 2, 1, 12, 0, 0)},
      {COleDateTime(2026, 2, 1, 9, 0, 0), GXDT_OP_SET, GXDT_HOUR12, 13, FALSE, COleDateTime(2026, 2, 1, 9, 0, 0)},
      {COleDateTime(2026, 2, 4, 9, 0, 0), GXDT_OP_HOME, GXDT_WEEKDAY, 0, TRUE, COleDateTime(2026, 2, 1, 9, 0, 0)},
      {COleDateTime(2026, 2, 4, 9, 0, 0), GXDT_OP_SET, GXDT_WEEKDAY, 6, TRUE, COleDateTime(2026, 2, 7, 9, 0, 0)},
      {COleDateTime(2026, 2, 4, 9, 0, 0), GXDT_OP_END, GXDT_DAY, 0, TRUE, COleDateTime(2026, 2, 28, 9, 0, 0)},
      {COleDateTime(2026, 2, 4, 9, 0, 0), GXDT_OP_SET, GXDT_DAY, 32, FALSE, COleDateTime(2026, 2, 4, 9, 0, 0)},
      {COleDateTime(2026, 2, 4, 9, 0, 0), GXDT_OP_TEST, GXDT_DAY, 20, TRUE, COleDateTime(2026, 2, 4, 9, 0, 0)},
  };
  for (const Case& c : cases) {
    CGXBDateTimeCtrl ctrl;
    ctrl.SetFormat("dddd d MMMM M yyyy H h:mm tt");
    ASSERT_TRUE(ctrl.SetDateTime(c.from));
    EXPECT_EQ(ctrl.ChangeField(c.op, c.id, c.value), c.ok) << c.from.Format("%Y-%m-%d %H") << " op " << c.op;
    EXPECT_EQ(ctrl.GetDateTime(), c.to) << c.from.Format("%Y-%m-%d %H") << " op " << c.op << " id " << c.id;
    // SetDateTime alone must not mark the control modified, or the refused cases would fail here.
    // A successful GXDT_OP_TEST reports that the value would be accepted but neither stores it nor
    // sets the flag.
    EXPECT_EQ(ctrl.GetModified(), c.ok && c.op != GXDT_OP_TEST);
  }
}

// Records the changed part that each check of a new value is told.
class PartRecorder : public CGXBDateTimeCtrl {
public:
  BOOL ValidateDateTime(COleDateTime& date, int nChangedPart) override {
    // Recorded before passing the check on, so the base class still decides the outcome and the
    // control behaves as usual.
    parts.push_back(nChangedPart);
    return CGXBDateTimeCtrl::ValidateDateTime(date, nChangedPart);
  }
  std::vector<int> parts;
};

TEST(DateTimeChange, TheCheckIsToldWhatPartEachOperationChanged) {
  platform::UseHeadlessBackend();
  // Pins the numeric values, so renumbering the constants fails here even though the table below
  // would still agree with itself.
  EXPECT_EQ((std::vector<int>{GXDT_PART_TIME, GXDT_PART_DAY, GXDT_PART_MONTH, GXDT_PART_YEAR}),
            (std::vector<int>{2, 3, 4, 5}));
  // Steps and sets report the part their own field belongs to, but HOME and END report the next
  // larger one: hour to day, day to month, month to year. Weekday operations report the month. The
  // two-digit year case works although the picture has no such field, so ChangeField does not
  // depend on the field being shown.
  struct Case {
    int op, id, value, part;
  } cases[] = {
      {GXDT_OP_UP, GXDT_HOUR24, 0, GXDT_PART_TIME},      {GXDT_OP_DOWN_BY, GXDT_SECOND, 2, GXDT_PART_TIME},
      {GXDT_OP_SET, GXDT_MINUTE, 5, GXDT_PART_TIME},     {GXDT_OP_SET, GXDT_HOUR12, 3, GXDT_PART_TIME},
      {GXDT_OP_UP, GXDT_AMPM, 0, GXDT_PART_TIME},        {GXDT_OP_SET, GXDT_AMPM, 1, GXDT_PART_TIME},
      {GXDT_OP_HOME, GXDT_HOUR24, 0, GXDT_PART_DAY},     {GXDT_OP_END, GXDT_AMPM, 0, GXDT_PART_DAY},
      {GXDT_OP_UP, GXDT_DAY, 0, GXDT_PART_DAY},          {GXDT_OP_SET, GXDT_DAY, 9, GXDT_PART_DAY},
      {GXDT_OP_DOWN, GXDT_WEEKDAY, 0, GXDT_PART_MONTH},  {GXDT_OP_SET, GXDT_WEEKDAY, 3, GXDT_PART_MONTH},
      {GXDT_OP_END, GXDT_DAY, 0, GXDT_PART_MONTH},       {GXDT_OP_UP, GXDT_MONTH, 0, GXDT_PART_MONTH},
      {GXDT_OP_SET, GXDT_MONTHNAME, 4, GXDT_PART_MONTH}, {GXDT_OP_HOME, GXDT_MONTH, 0, GXDT_PART_YEAR},
      {GXDT_OP_UP_BY, GXDT_YEAR4, 3, GXDT_PART_YEAR},    {GXDT_OP_SET, GXDT_YEAR2, 30, GXDT_PART_YEAR},
      {GXDT_OP_TEST, GXDT_YEAR4, 2030, GXDT_PART_YEAR},
  };
  for (const Case& c : cases) {
    PartRecorder ctrl;
    ctrl.SetFormat("dddd d MMMM M yyyy H h:mm:ss tt");
    ASSERT_TRUE(ctrl.SetDateTime(COleDateTime(2026, 2, 4, 9, 0, 0)));
    // Drops whatever setting the start value recorded, leaving only the checks made by
    // ChangeField.
    ctrl.parts.clear();
    EXPECT_TRUE(ctrl.ChangeField(c.op, c.id, c.value)) << "op " << c.op << " id " << c.id;
    // Comparing whole vectors also proves that the check ran exactly once.
    EXPECT_EQ(ctrl.parts, std::vector<int>{c.part}) << "op " << c.op << " id " << c.id;
  }
}

TEST(DateTimeChange, RangeModesCheckOrPullTheValue) {
  platform::UseHeadlessBackend();
  const COleDateTime lo(2026, 1, 1, 8, 0, 0), hi(2026, 12, 31, 17, 0, 0);
  struct Case {
    // Bit 1 limits the time of day and bit 2 the date, each on its own; 3 limits the value as a
    // whole. Stepping June 2026 up a year gives 31 December at 12:00 in mode 2, but hi itself, at
    // 17:00, in mode 3. Mode 1 lets the year pass and pulls 16:00 + 2 hours back to 17:00.
    int mode;
    COleDateTime from;
    int op, id;
    COleDateTime to;
  } cases[] = {
      {0, COleDateTime(2026, 6, 1, 12, 0, 0), GXDT_OP_UP, GXDT_YEAR4, COleDateTime(2027, 6, 1, 12, 0, 0)},
      {3, COleDateTime(2026, 6, 1, 12, 0, 0), GXDT_OP_UP, GXDT_YEAR4, hi},
      {3, COleDateTime(2026, 6, 1, 12, 0, 0), GXDT_OP_DOWN, GXDT_YEAR4, lo},
      {2, COleDateTime(2026, 6, 1, 12, 0, 0), GXDT_OP_UP, GXDT_YEAR4, COleDateTime(2026, 12, 31, 12, 0, 0)},
      {1, COleDateTime(2026, 6, 1, 16, 0, 0), GXDT_OP_UP_BY, GXDT_HOUR24, COleDateTime(2026, 6, 1, 17, 0, 0)},
      {1, COleDateTime(2026, 6, 1, 16, 0, 0), GXDT_OP_UP, GXDT_YEAR4, COleDateTime(2027, 6, 1, 16, 0, 0)},
  };
  for (const Case& c : cases) {
    CGXBDateTimeCtrl ctrl;
    ctrl.SetFormat("yyyy HH");
    ctrl.SetDateTime(c.from);
    ASSERT_TRUE(ctrl.SetRange(lo, hi, c.mode));
    // The 2 matters only to the step by several; a plain UP or DOWN still moves by one. Pulling a
    // value into the range counts as success, so TRUE is expected throughout.
    EXPECT_TRUE(ctrl.ChangeField(c.op, c.id, 2));
    EXPECT_EQ(ctrl.GetDateTime(), c.to) << "mode " << c.mode;
  }
  CGXBDateTimeCtrl ctrl;
  // Reversed limits are refused, and so is a date a billion days before the OLE epoch, either as a
  // limit or as the value.
  EXPECT_FALSE(ctrl.SetRange(hi, lo, 3));
  EXPECT_FALSE(ctrl.SetRange(COleDateTime(-1e9), hi, 3));
  EXPECT_FALSE(ctrl.SetDateTime(COleDateTime(-1e9)));
}

// A date-time window on the headless screen, focused, showing 31 January 2026 10:20:30.
class DateTimeCtrl : public GadgetFixture {
protected:
  // Value and picture are set before the window exists, so the control comes up already showing
  // them. The id 7 is the one Changes looks for.
  void Make(DWORD style, LPCTSTR picture = "d/M/yyyy", int width = 240) {
    ctrl.SetDateTime(COleDateTime(2026, 1, 31, 10, 20, 30));
    ctrl.SetFormat(picture);
    ASSERT_TRUE(ctrl.Create(0, WS_VISIBLE | style, CRect(10, 10, 10 + width, 34), &owner, 7));
    ctrl.SetFocus();
    Pump();
    // Creation and focus may have left messages and beeps behind; tests count from zero after
    // this.
    owner.msgs.clear();
    platform::ResetBeepCount();
  }
  void TearDown() override {
    // The window may not exist if a test never created it or creation failed. It goes before the
    // base class tears down its own part.
    if (ctrl.m_hWnd) ctrl.DestroyWindow();
    GadgetFixture::TearDown();
  }
  int Changes() const {
    // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
    // high word; both must match.
    int n = 0;
    for (const RecorderWnd::Msg& m : owner.msgs)
      n += m.message == WM_COMMAND && HIWORD(m.wParam) == GXDT_NOTIFY_CHANGED && LOWORD(m.wParam) == 7;
    return n;
  }
  CGXBDTGadget* Field(int id) {
    // Searches from index 0, unlike Describe, so the spin and drop-down gadgets are found too.
    // Returns null when the picture or style has no such field.
    for (INT_PTR i = 0; i < ctrl.GetGadgets().GetSize(); i++)
      if (ctrl.GetGadgets().Gadget(i)->GetID() == id) return ctrl.GetGadgets().Gadget(i);
    return nullptr;
  }
  // Gadget rectangles are in client coordinates while MoveMouse, MouseDown and MouseUp take screen
  // points. Click takes the window and a client point, so it needs no conversion.
  CPoint Screen(CPoint client) {
    ctrl.ClientToScreen(&client);
    return client;
  }
  void Type(LPCTSTR text) {
    platform::headless::TypeText(text);
    Pump();
  }
  CGXBDateTimeCtrl ctrl;
};

TEST_F(DateTimeCtrl, TypedDigitsWaitCommitAndMoveOn) {
  Make(0);
  ASSERT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_DAY);
  // One digit does not fill the day, so it is shown but held back: the text reads 7 while the date
  // still says 31.
  Type("7");
  EXPECT_TRUE(ctrl.GetState() & GXDT_TYPING);
  EXPECT_EQ(ctrl.GetDateTime().GetDay(), 31);
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_DAY);
  EXPECT_EQ(static_cast<CGXBDTNumericGadget*>(ctrl.GetCurrentGadget())->GetText(), CString("7"));
  ctrl.PostMessage(WM_KEYDOWN, VK_ESCAPE);  // any other key ends the entry
  Pump();
  EXPECT_EQ(ctrl.GetDateTime().GetDay(), 7);
  EXPECT_FALSE(ctrl.GetState() & GXDT_TYPING);
  EXPECT_EQ(Changes(), 1);

  // The second digit fills the field, so the value is stored at once and focus moves to the month.
  Type("12");
  EXPECT_EQ(ctrl.GetDateTime().GetDay(), 12);
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_MONTH);
  EXPECT_EQ(platform::BeepCount(), 0);

  // Goes back to the day. An impossible 32 is refused with a beep, and both the stored 12 and the
  // current field stay.
  ctrl.SendMessage(WM_KEYDOWN, VK_LEFT);
  Type("32");
  EXPECT_EQ(platform::BeepCount(), 1);
  EXPECT_EQ(ctrl.GetDateTime().GetDay(), 12);
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_DAY);

  Type("005");  // the second leading zero is ignored
  EXPECT_EQ(ctrl.GetDateTime().GetDay(), 5);
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_MONTH);
  Type("2/");  // a typed separator moves on
  EXPECT_EQ(ctrl.GetDateTime().GetMonth(), 2);
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_YEAR4);
  EXPECT_TRUE(ctrl.IsLastField());
  EXPECT_FALSE(ctrl.IsFirstField());
  // Four digits complete the year without a further key, and the time of day set at the start
  // survives the edits.
  Type("2031");
  EXPECT_EQ(ctrl.GetDateTime(), COleDateTime(2031, 2, 5, 10, 20, 30));
}

TEST_F(DateTimeCtrl, ATypedTwoDigitYearTakesTheCurrentCenturyWithStyle0x10) {
  Make(GXDT_STYLE_CURRENT_CENTURY, "yy");
  Type("75");
  // Integer division strips the last two digits, so a current year of 2026 gives 2000 + 75 = 2075.
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), COleDateTime::GetCurrentTime().GetYear() / 100 * 100 + 75);
  ctrl.ModifyStyle(GXDT_STYLE_CURRENT_CENTURY, 0);
  Type("75");
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), 1975);
}

TEST_F(DateTimeCtrl, MonthNamesTypeAheadWithATimeout) {
  Make(0, "MMMM d", 200);
  // The 15th exists in every month, so no change of month below can alter the day.
  ctrl.SetDateTime(COleDateTime(2026, 3, 15, 10, 0, 0));
  auto month = [&] { return ctrl.GetDateTime().GetMonth(); };
  // The search starts after the current month and wraps: from March a J finds June, a second one
  // July, a third January.
  Type("J");
  EXPECT_EQ(month(), 6);
  Type("J");
  EXPECT_EQ(month(), 7);
  Type("J");
  EXPECT_EQ(month(), 1);
  Type("u");  // "Ju" from January on
  EXPECT_EQ(month(), 6);
  // Long enough to end the typed prefix, so the m starts a fresh search, from June round to March,
  // instead of extending Ju.
  platform::headless::PumpFor(2000);
  Type("m");
  EXPECT_EQ(month(), 3);
  Type("ay");  // "Ma", then "May"
  EXPECT_EQ(month(), 5);
  EXPECT_EQ(platform::BeepCount(), 0);
  // No month matches, so the control beeps and keeps May. The same key beeps again after the
  // pause.
  Type("q");
  EXPECT_EQ(platform::BeepCount(), 1);
  EXPECT_EQ(month(), 5);
  platform::headless::PumpFor(2000);
  Type("q");
  EXPECT_EQ(platform::BeepCount(), 2);
}

TEST_F(DateTimeCtrl, AHeldSpinStepsFasterTheLongerItIsHeld) {
  Make(GXDT_STYLE_SPIN, "yyyy");
  ctrl.SetDateTime(COleDateTime(2000, 6, 1, 0, 0, 0));
  CGXBDTGadget* spin = Field(GXDT_SPIN);
  ASSERT_NE(spin, nullptr);
  const CPoint upper = Screen(CPoint(spin->GetRect()->left + 8, spin->GetRect()->top + 2));
  platform::headless::MoveMouse(upper);
  platform::headless::MouseDown(upper);
  Pump();
  // The press itself makes the first step, before any timer runs.
  int year = 2001;
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), year);
  // Together with the single millisecond below this brackets the 500 ms delay before the first
  // repeat.
  platform::headless::PumpFor(499);
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), year);
  platform::headless::PumpFor(1);
  for (int tick = 1; tick <= 60; tick++) {
    // Repeats come every 100 ms: 20 of one year, 30 of two, then five each. After 60 ticks the
    // year is 2001 + 20 + 60 + 50 = 2131.
    year += tick <= 20 ? 1 : tick <= 50 ? 2 : 5;
    ASSERT_EQ(ctrl.GetDateTime().GetYear(), year) << "tick " << tick;
    platform::headless::PumpFor(100);
  }
  platform::headless::MouseUp(upper);
  Pump();
  // Read afresh instead of using year, because the loop pumps another 100 ms after its last
  // comparison and one more step can fall in there.
  const int held = ctrl.GetDateTime().GetYear();
  platform::headless::PumpFor(1000);
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), held);
  EXPECT_EQ(::GetCapture(), nullptr);
  // The lower half steps down.
  const CPoint lower = Screen(CPoint(spin->GetRect()->left + 8, spin->GetRect()->bottom - 2));
  platform::headless::Click(ctrl.m_hWnd, CPoint(spin->GetRect()->left + 8, spin->GetRect()->bottom - 2));
  Pump();
  EXPECT_EQ(ctrl.GetDateTime().GetYear(), held - 1);
  (void)lower;
}

TEST_F(DateTimeCtrl, TheDropButtonOpensOnlyWhenReleasedOverIt) {
  Make(GXDT_STYLE_DROPDOWN | GXDT_STYLE_SPIN);
  CGXBDTGadget* button = Field(GXDT_DROPDOWN);
  ASSERT_NE(button, nullptr);
  const CPoint on = Screen(button->GetRect()->CenterPoint()), off = Screen(CPoint(20, 12));
  platform::headless::MoveMouse(on);
  platform::headless::MouseDown(on);
  Pump();
  EXPECT_TRUE(ctrl.GetState() & GXDT_BUTTON_PRESSED);
  // Dragging off releases the pressed look while the mouse button is still down, and letting go
  // there must not open the calendar.
  platform::headless::MoveMouse(off);
  Pump();
  EXPECT_FALSE(ctrl.GetState() & GXDT_BUTTON_PRESSED);
  platform::headless::MouseUp(off);
  Pump();
  EXPECT_EQ(ctrl.GetCalendar(), nullptr);
  platform::headless::Click(ctrl.m_hWnd, button->GetRect()->CenterPoint());
  Pump();
  ASSERT_NE(ctrl.GetCalendar(), nullptr);
  EXPECT_FALSE(ctrl.GetState() & GXDT_BUTTON_PRESSED);
  // The lock is held only while the pop-up is being made, so an open calendar does not keep it.
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
}

TEST_F(DateTimeCtrl, TheCurrentFieldIsScrolledIntoView) {
  Make(GXDT_STYLE_SPIN, "dddd, MMMM d, yyyy", 150);
  CRect client;
  ctrl.GetClientRect(&client);
  auto visible = [&] {
    const CRect r = ctrl.GadgetClientRect(ctrl.GetCurrentGadget());
    // The fixed gadgets occupy a strip at the right edge that fields must not slide under, so the
    // usable width is the client width less that strip.
    return r.left >= 0 && r.right <= client.Width() - ctrl.m_nFixedWidth;
  };
  EXPECT_EQ(ctrl.m_nFixedWidth, 16);
  // Three steps lead from the weekday over month and day to the year; fixed text between them is
  // skipped.
  for (int i = 0; i < 3; i++) {
    ctrl.SendMessage(WM_KEYDOWN, VK_RIGHT);
    EXPECT_TRUE(visible()) << i;
  }
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_YEAR4);
  EXPECT_GT(ctrl.GetScrollOffset(), 0);
  // A click lands on the field under the point, scrolled as shown.
  const CRect year = ctrl.GadgetClientRect(ctrl.GetCurrentGadget());
  // The year is the last gadget in the picture, so its index is the count less one.
  EXPECT_EQ(ctrl.HitTest(year.CenterPoint().x, year.CenterPoint().y), int(ctrl.GetGadgets().GetSize()) - 1);
  for (int i = 0; i < 3; i++) ctrl.SendMessage(WM_KEYDOWN, VK_LEFT);
  EXPECT_TRUE(ctrl.IsFirstField());
  EXPECT_TRUE(visible());
  EXPECT_EQ(ctrl.SendMessage(WM_GETDLGCODE), LRESULT(0x83));
}

TEST_F(DateTimeCtrl, ReadOnlyFieldsTakeNoFocus) {
  Make(0, "d/M/yyyy HH:mm");
  // This mask has bits of its own, not the gadget ids: the day is 4 here but 32 as an id, and the
  // minute is 16 here but 4 as an id.
  ctrl.SetReadOnlyFields(4 | 16);  // day, minute
  EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_MONTH);
  EXPECT_TRUE(ctrl.IsFirstField());
  std::vector<int> visited;
  for (int i = 0; i < 4; i++) {
    ctrl.SendMessage(WM_KEYDOWN, VK_RIGHT);
    visited.push_back(ctrl.GetCurrentGadget()->GetID());
  }
  // The hour repeats because only the read-only minute follows it: moving right has nowhere to go
  // and stays put.
  EXPECT_EQ(visited, (std::vector<int>{GXDT_YEAR4, GXDT_HOUR24, GXDT_HOUR24, GXDT_HOUR24}));
  EXPECT_TRUE(ctrl.IsLastField());
  // A click on a read-only field leaves the current one.
  const CRect day = ctrl.GadgetClientRect(Field(GXDT_DAY));
  EXPECT_EQ(ctrl.HitTest(day.CenterPoint().x, day.CenterPoint().y), -1);
}

TEST_F(DateTimeCtrl, FocusArrivingByTabStartsAtTheFirstOrLastField) {
  Make(0);
  ctrl.SendMessage(WM_KEYDOWN, VK_RIGHT);
  ASSERT_EQ(ctrl.GetCurrentGadget()->GetID(), GXDT_MONTH);
  struct Case {
    // With no key held the control keeps the field it had. Tab selects the first field and
    // Shift+Tab the last.
    std::vector<UINT> held;
    int field;
  } cases[] = {{{}, GXDT_MONTH}, {{VK_TAB}, GXDT_DAY}, {{VK_SHIFT, VK_TAB}, GXDT_YEAR4}};
  for (const Case& c : cases) {
    owner.SetFocus();
    EXPECT_FALSE(ctrl.GetCurrentGadget()->IsFocused());
    // Keys go down while the owner still has the focus, so they are already held when the control
    // receives it.
    for (UINT k : c.held) platform::headless::KeyDown(k);
    Pump();
    ctrl.SetFocus();
    for (UINT k : c.held) platform::headless::KeyUp(k);
    Pump();
    EXPECT_EQ(ctrl.GetCurrentGadget()->GetID(), c.field);
    EXPECT_TRUE(ctrl.GetCurrentGadget()->IsFocused());
    // Moves off the first field again so that the Shift+Tab case starts from the middle.
    if (c.field == GXDT_DAY) ctrl.SendMessage(WM_KEYDOWN, VK_RIGHT);
  }
}

TEST_F(DateTimeCtrl, AMissingButtonPictureFailsCreation) {
  ctrl.m_nBitmapID = 20999;
  EXPECT_FALSE(ctrl.Create(0, WS_VISIBLE | GXDT_STYLE_DROPDOWN, CRect(0, 0, 100, 20), &owner, 7));
  EXPECT_EQ(ctrl.m_hWnd, nullptr);
  // A failed creation leaves the same object usable: with a valid picture id it can be created
  // again.
  ctrl.m_nBitmapID = 20028;
  EXPECT_TRUE(ctrl.Create(0, WS_VISIBLE | GXDT_STYLE_DROPDOWN, CRect(0, 0, 100, 20), &owner, 7));
}

TEST_F(DateTimeCtrl, EveryChangeNotifiesUnlessStyleFourSilencesIt) {
  Make(0);
  ctrl.SendMessage(WM_KEYDOWN, VK_UP);
  ctrl.SendMessage(WM_KEYDOWN, VK_UP);
  ctrl.SendMessage(WM_KEYDOWN, VK_HOME);
  EXPECT_EQ(Changes(), 3);
  ctrl.SendMessage(WM_KEYDOWN, VK_HOME);  // no change of the date still counts as a change
  EXPECT_EQ(Changes(), 4);
  ctrl.ModifyStyle(0, GXDT_STYLE_NO_NOTIFY);
  owner.msgs.clear();
  ctrl.SendMessage(WM_KEYDOWN, VK_DOWN);
  // The day was 1 after HOME, so stepping down wraps to 31; the value changes though the owner
  // hears nothing.
  EXPECT_EQ(ctrl.GetDateTime().GetDay(), 31);
  EXPECT_EQ(Changes(), 0);
  EXPECT_TRUE(ctrl.GetModified());
}

// Records the pop-up lock while the calendar is made.
class LockWatchingCtrl : public CGXBDateTimeCtrl {
public:
  CGXBPopupCalendar* CreatePopupCalendar() override {
    // Sampled from inside the creation because the lock is back to 0 once the drop-down has
    // finished, and a check from outside could not see it.
    lockSeen = GXGetLibraryState()->m_nPopupLock;
    return CGXBDateTimeCtrl::CreatePopupCalendar();
  }
  DWORD lockSeen = 0;
};

class DateTimeCalendar : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    ctrl.SetDateTime(COleDateTime(2026, 1, 31, 10, 20, 30));
    ctrl.SetFormat(CGXBDateTimeCtrl::formatShortDateTime);
    ASSERT_TRUE(ctrl.Create(0, WS_VISIBLE | GXDT_STYLE_DROPDOWN, CRect(10, 10, 250, 34), &owner, 7));
    ctrl.SetFocus();
    Pump();
  }
  void TearDown() override {
    ctrl.DestroyWindow();
    GadgetFixture::TearDown();
  }
  // Compares date and time together, and the day boxes carry 12:00:00, so callers must pass noon.
  // The calendar must be open.
  CGXBDayBox* Box(const COleDateTime& date) {
    for (int i = 0; i < CGXBCalendar::nBoxes; i++)
      if (ctrl.GetCalendar()->GetDayBox(i)->GetDate() == date) return ctrl.GetCalendar()->GetDayBox(i);
    return nullptr;
  }
  LockWatchingCtrl ctrl;
};

TEST_F(DateTimeCalendar, ADayClickedKeepsTheTimeAndTheCalendarCloses) {
  platform::headless::PressKey(VK_F4);
  Pump();
  ASSERT_NE(ctrl.GetCalendar(), nullptr);
  EXPECT_EQ(ctrl.lockSeen, 1u);
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
  CGXBPopupCalendar* cal = ctrl.GetCalendar();
  // The calendar works on whole days set at noon, so the control's 10:20:30 does not appear in it.
  EXPECT_EQ(*cal->GetSelectedDate(), COleDateTime(2026, 1, 31, 12, 0, 0));
  ASSERT_TRUE(platform::headless::SnapshotWindow(cal->m_hWnd, GridSnapshotPath("date_time_popup_calendar")));
  CGXBDayBox* box = Box(COleDateTime(2026, 2, 3, 12, 0, 0));  // shown after January, selectable here
  ASSERT_NE(box, nullptr);
  owner.msgs.clear();
  platform::headless::Click(cal->m_hWnd, box->GetRect().CenterPoint());
  Pump();
  // The accept and the cancellation that hiding the pop-up posts are handled once: one change, no calendar.
  EXPECT_EQ(ctrl.GetCalendar(), nullptr);
  // The day comes from the clicked box and the time from the old value, not the calendar's noon.
  EXPECT_EQ(ctrl.GetDateTime(), COleDateTime(2026, 2, 3, 10, 20, 30));
  EXPECT_EQ(owner.Count(WM_COMMAND), 1);
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
  EXPECT_EQ(::GetFocus(), ctrl.m_hWnd);
}

TEST_F(DateTimeCalendar, EscapeAndAltDownLeaveTheValue) {
  platform::headless::PressChord({VK_MENU, VK_DOWN});
  Pump();
  ASSERT_NE(ctrl.GetCalendar(), nullptr);
  // Moves the selection away from the 31st first; otherwise accepting and cancelling would give
  // the same date and Escape would prove nothing.
  platform::headless::PressKey(VK_RIGHT);
  platform::headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(ctrl.GetCalendar(), nullptr);
  EXPECT_EQ(ctrl.GetDateTime(), COleDateTime(2026, 1, 31, 10, 20, 30));
  EXPECT_FALSE(ctrl.GetModified());
  EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
  // Both outcomes posted by hand, as a pop-up that loses the activation does: handled once, nothing left over.
  ctrl.DropDown();
  ASSERT_NE(ctrl.GetCalendar(), nullptr);
  // Nothing was moved in this calendar, so the value has to stay the same whichever outcome is
  // handled.
  ctrl.PostMessage(WM_USER + 983);
  ctrl.PostMessage(WM_USER + 984);
  Pump();
  EXPECT_EQ(ctrl.GetCalendar(), nullptr);
  EXPECT_EQ(ctrl.GetDateTime(), COleDateTime(2026, 1, 31, 10, 20, 30));
}

TEST_F(DateTimeCtrl, SnapshotsOfTheFiveKindsWithFocusPressedSpinAndButton) {
  // Set before the window is made, since creation is the point at which a missing picture is
  // detected.
  ctrl.m_nBitmapID = kTestButtonID;
  Make(GXDT_STYLE_DROPDOWN | GXDT_STYLE_SPIN, "d/M/yyyy", 300);
  const COLORREF highlight = GXGetSysColorCache()->m_clrHighlightBk;
  // The numbers 0 to 4 are passed straight to SetFormat as built-in formats, except 3, which is
  // covered by a picture of its own.
  for (int kind = 0; kind <= 4; kind++) {
    if (kind == 3)
      ctrl.SetFormat("'Day' dd MMM yyyy HH:mm");
    else
      ctrl.SetFormat(kind);
    ctrl.SendMessage(WM_KEYDOWN, VK_RIGHT);
    ctrl.Invalidate();
    Pump();
    CRect focused = ctrl.GadgetClientRect(ctrl.GetCurrentGadget());
    // Sampled on the top row of the field, above the digits, where the background rather than a
    // glyph should show.
    EXPECT_EQ(platform::headless::GetWindowPixel(ctrl.m_hWnd, CPoint(focused.CenterPoint().x, focused.top)), highlight)
        << "kind " << kind;
    ASSERT_TRUE(platform::headless::SnapshotWindow(ctrl.m_hWnd, GridSnapshotPath("date_time_kind" +
                                                                                   std::to_string(kind))));
  }
  // The drop button's picture sits one pixel lower and to the right while pressed; the spin half looks pressed.
  CGXBDTGadget* button = Field(GXDT_DROPDOWN);
  CGXBDTGadget* spin = Field(GXDT_SPIN);
  // Scans row by row, so the first hit is the top left corner of the blue block. Comparing that
  // corner before and during the press measures how far the picture moved.
  auto firstBlue = [&] {
    const CRect r = *button->GetRect();
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++)
        if (platform::headless::GetWindowPixel(ctrl.m_hWnd, CPoint(x, y)) == kArrow) return CPoint(x, y);
    return CPoint(-1, -1);
  };
  const CPoint up = firstBlue();
  ASSERT_NE(up, CPoint(-1, -1));
  const CPoint at = Screen(button->GetRect()->CenterPoint());
  platform::headless::MoveMouse(at);
  platform::headless::MouseDown(at);
  Pump();
  EXPECT_EQ(firstBlue(), up + CPoint(1, 1));
  ASSERT_TRUE(platform::headless::SnapshotWindow(ctrl.m_hWnd, GridSnapshotPath("date_time_button_pressed")));
  const CPoint spinAt = Screen(CPoint(spin->GetRect()->left + 4, spin->GetRect()->bottom - 3));
  // Released away from the button so that no calendar opens and takes the input meant for the
  // spin.
  platform::headless::MouseUp(Screen(CPoint(2, 2)));
  platform::headless::MoveMouse(spinAt);
  platform::headless::MouseDown(spinAt);
  Pump();
  const CRect s = *spin->GetRect();
  // Measured up from the bottom, so with an odd height the middle row belongs to the upper half.
  // Its corner pixel shows the shadow colour while pressed and the face colour after release.
  const CRect lowerHalf(s.left, s.bottom - s.Height() / 2, s.right, s.bottom);
  EXPECT_EQ(platform::headless::GetWindowPixel(ctrl.m_hWnd, lowerHalf.TopLeft()), GXGetSysColorCache()->m_clrShadow);
  ASSERT_TRUE(platform::headless::SnapshotWindow(ctrl.m_hWnd, GridSnapshotPath("date_time_spin_pressed")));
  platform::headless::MouseUp(spinAt);
  Pump();
  EXPECT_EQ(platform::headless::GetWindowPixel(ctrl.m_hWnd, lowerHalf.TopLeft()), GXGetSysColorCache()->m_clrFace);
}

}  // namespace
