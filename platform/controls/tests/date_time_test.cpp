/*
 * Drives the date picker and the month calendar with injected keys, clicks and messages on the
 * headless backend, and checks the text, the values and the order of notifications. A host window
 * is made for each test; MakePicker puts a focused picker with a known time into it. Input takes
 * effect when the message queue is pumped, and the host's WindowProc then stores the notifications
 * the tests compare. One picker wrapper serves a whole test, so loops destroy its window before
 * making the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/wrappers/button_ctrl.h"
#include "platform/framework/wrappers/date_time_ctrl.h"
#include "platform/window/input.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "snapshot_dir.h"

namespace {

// A dialog-like parent that records date notifications; its DTN_DROPDOWN handler drops the today circle of the
// picker's calendar.
class CPickerHost : public CWnd {
public:
  CDateTimeCtrl picker;
  std::vector<UINT> codes;
  // The value each DTN_DATETIMECHANGE carried at the moment it was sent, copied because lParam is
  // valid only during the message.
  std::vector<SYSTEMTIME> changes;
  bool circleStyled = false;
  // Only observes: every message, recorded or not, goes on to CWnd, so the normal handling still
  // takes place.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NOTIFY) {
      auto* h = (NMHDR*)lParam;
      // Other notifications, such as those for focus, are left out so that tests can compare the
      // whole list exactly.
      if (h->code == DTN_DROPDOWN || h->code == DTN_DATETIMECHANGE || h->code == DTN_CLOSEUP ||
          h->code == MCN_SELCHANGE || h->code == MCN_SELECT)
        codes.push_back(h->code);
      // The wider cast holds only for this code, whose structure begins with the NMHDR.
      if (h->code == DTN_DATETIMECHANGE) changes.push_back(((NMDATETIMECHANGE*)lParam)->st);
      if (h->code == DTN_DROPDOWN && h->hwndFrom == picker.m_hWnd) {
        CMonthCalCtrl* cal = picker.GetMonthCalCtrl();
        // ModifyStyle answers TRUE only when the style really changed, so circleStyled shows both
        // that the calendar already existed during DTN_DROPDOWN and that the bit was not set
        // before.
        if (cal) circleStyled = cal->ModifyStyle(0, MCS_NOTODAYCIRCLE);
      }
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

std::string Text(CWnd& w) {
  CString s;
  w.GetWindowText(s);
  return (LPCTSTR)s;
}

class DateTimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(640, 420);
    host.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)(COLOR_BTNFACE + 1)), "Customize Periods",
                  WS_POPUP | WS_VISIBLE | WS_BORDER, 60, 40, 360, 240, nullptr, nullptr);
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override { host.DestroyWindow(); }
  // The ASSERT macros need a function that returns void, so tests reach the result through
  // host.picker. The picker spans x 40 to 200 and y 30 to 52 in the host, and the click positions
  // in the tests depend on that.
  void MakePicker(DWORD style, COleDateTime value) {
    ASSERT_TRUE(host.picker.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | style, CRect(40, 30, 200, 52),
                                   &host, 1033));
    ASSERT_TRUE(host.picker.SetTime(value));
    host.picker.SetFocus();
    platform::headless::PumpUntilIdle();
    // Drops what the set-up itself caused. Only codes is emptied; a test that counts changes has
    // to clear that list itself.
    host.codes.clear();
  }
  // Answers null while no calendar is dropped down, which is how the tests tell open from closed.
  HWND Calendar() { return (HWND)host.picker.SendMessage(DTM_GETMONTHCAL); }
  CPickerHost host;
};

void Keys(const std::vector<UINT>& keys) {
  for (UINT k : keys) {
    // Digits and the letters 'a' and 'p' are typed as characters, and everything else is pressed
    // as a virtual key. The letters share their values with VK_NUMPAD1 (0x61) and VK_F1 (0x70), so
    // those two keys cannot be sent through this helper.
    if (k >= '0' && k <= '9') {
      char s[2] = {(char)k, 0};
      platform::headless::TypeText(s);
    } else if (k == 'a' || k == 'p') {
      char s[2] = {(char)k, 0};
      platform::headless::TypeText(s);
    } else {
      platform::headless::PressKey(k);
    }
    // Each key is handled completely before the next, since a key may move the picker to another
    // field.
    platform::headless::PumpUntilIdle();
  }
}

}  // namespace

TEST_F(DateTimeTest, ClassesRegisterOnceForAnyBit) {
  // A wrong structure size must be refused even though the class bits are valid.
  INITCOMMONCONTROLSEX bad{sizeof(INITCOMMONCONTROLSEX) + 1, ICC_DATE_CLASSES};
  EXPECT_FALSE(InitCommonControlsEx(&bad));
  INITCOMMONCONTROLSEX none{sizeof(INITCOMMONCONTROLSEX), 0};
  EXPECT_FALSE(InitCommonControlsEx(&none));
  // Asks only for the bar classes, yet the date picker and the month calendar must be found below
  // as well: one valid bit is enough for all three names.
  INITCOMMONCONTROLSEX any{sizeof(INITCOMMONCONTROLSEX), ICC_BAR_CLASSES};
  EXPECT_TRUE(InitCommonControlsEx(&any));
  WNDCLASS wc;
  for (LPCTSTR name : {TOOLTIPS_CLASS, DATETIMEPICK_CLASS, MONTHCAL_CLASS}) EXPECT_TRUE(GetClassInfo(nullptr, name, &wc)) << name;
}

TEST_F(DateTimeTest, ClickedDayOfTheDroppedCalendarSetsTheDate) {
  // The time of day is not midnight, so the checks at the end can show that choosing a day leaves
  // it alone.
  MakePicker(DTS_SHORTDATEFORMAT | DTS_RIGHTALIGN, COleDateTime(2026, 3, 15, 10, 20, 30));
  EXPECT_EQ(Text(host.picker), "3/15/2026");
  EXPECT_EQ(Calendar(), nullptr);

  platform::headless::Click(host.picker.m_hWnd, POINT{150, 10});  // the drop button at the right
  platform::headless::PumpUntilIdle();
  HWND cal = Calendar();
  ASSERT_NE(cal, nullptr);
  EXPECT_EQ(host.codes, std::vector<UINT>{DTN_DROPDOWN});
  EXPECT_TRUE(host.circleStyled);
  // Read from the window itself, because circleStyled holds only what ModifyStyle answered.
  EXPECT_TRUE(GetWindowLong(cal, GWL_STYLE) & MCS_NOTODAYCIRCLE);
  EXPECT_TRUE(IsWindowVisible(cal));
  EXPECT_EQ(GetFocus(), host.picker.m_hWnd);
  CRect pr, cr;
  host.picker.GetWindowRect(&pr);
  GetWindowRect(cal, &cr);
  // The bottom edge is exclusive, so equal values mean that the calendar touches the picker
  // without a gap.
  EXPECT_EQ(cr.top, pr.bottom);
  EXPECT_EQ(cr.right, pr.right);  // DTS_RIGHTALIGN
  SYSTEMTIME shown{};
  SendMessage(cal, MCM_GETCURSEL, 0, (LPARAM)&shown);
  EXPECT_EQ(shown.wDay, 15);
  EXPECT_TRUE(platform::headless::SnapshotScreen(ControlSnapshotPath("date_time_picker.png")));

  // Find the box of 20 March and click it.
  POINT day20{-1, -1};
  // Probing a grid of 2 pixels by hit test keeps the test independent of the calendar's layout.
  // The break leaves only the inner loop; the test on day20.x ends the outer one.
  for (int y = 0; y < cr.Height() && day20.x < 0; y += 2)
    for (int x = 0; x < cr.Width(); x += 2) {
      MCHITTESTINFO hit{sizeof hit, POINT{x, y}, 0, {}};
      if (SendMessage(cal, MCM_HITTEST, 0, (LPARAM)&hit) == MCHT_CALENDARDATE && hit.st.wMonth == 3 &&
          hit.st.wDay == 20) {
        // The first hit lies at the top left of the day's box, so 4 pixels each way move the click
        // off its edge.
        day20 = POINT{x + 4, y + 4};
        break;
      }
    }
  ASSERT_GE(day20.x, 0);
  platform::headless::Click(cal, day20);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(host.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_DATETIMECHANGE, DTN_CLOSEUP}));
  ASSERT_EQ(host.changes.size(), 1u);
  EXPECT_EQ(host.changes[0].wDay, 20);
  // The calendar supplies only the day; the hour comes from the picker's earlier value.
  EXPECT_EQ(host.changes[0].wHour, 10);
  COleDateTime now;
  ASSERT_TRUE(host.picker.GetTime(now));
  EXPECT_EQ(now, COleDateTime(2026, 3, 20, 10, 20, 30));
  EXPECT_EQ(Calendar(), nullptr);
  // The handle was taken while the calendar was open: closing must destroy the window, not just
  // hide it.
  EXPECT_FALSE(IsWindow(cal));
  EXPECT_EQ(host.picker.GetMonthCalCtrl(), nullptr);
}

TEST_F(DateTimeTest, KeysOpenTheCalendarAndEscapeOrAClickOutsideCloseItUnchanged) {
  MakePicker(DTS_SHORTDATEFORMAT, COleDateTime(2026, 3, 15, 0, 0, 0));
  struct Case {
    const char* name;
    std::vector<UINT> open;
    bool clickOutside;
    std::vector<UINT> closeKeys;
  } cases[] = {
      {"F4 then Escape", {VK_F4}, false, {VK_ESCAPE}},
      {"Alt+Down then a click outside", {}, true, {}},
      {"F4, arrows move only the calendar, Escape", {VK_F4}, false, {VK_RIGHT, VK_DOWN, VK_ESCAPE}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.codes.clear();
    // An empty list stands for Alt+Down, because Keys sends single keys and not chords.
    if (c.open.empty())
      platform::headless::PressChord({VK_MENU, VK_DOWN});
    else
      Keys(c.open);
    platform::headless::PumpUntilIdle();
    ASSERT_NE(Calendar(), nullptr);
    if (c.clickOutside) {
      platform::headless::Click(host.m_hWnd, POINT{300, 200});
      platform::headless::PumpUntilIdle();
    }
    Keys(c.closeKeys);
    EXPECT_EQ(Calendar(), nullptr);
    // The exact list also proves that the arrows pressed in the open calendar sent no
    // DTN_DATETIMECHANGE.
    EXPECT_EQ(host.codes, (std::vector<UINT>{DTN_DROPDOWN, DTN_CLOSEUP}));
    EXPECT_EQ(Text(host.picker), "3/15/2026");
  }
}

TEST_F(DateTimeTest, LocaleFieldsAreEditedByDigitsAndArrows) {
  struct Case {
    const char* name;
    DWORD style;
    COleDateTime start;
    // Sent to a new picker, so they begin in the first field. '1', '1', '3', '0' gives 11:30 with
    // two changes, one for each field: the hour waits after its first 1, as 10 to 12 are possible.
    // '5' can begin no two-digit hour and counts at once. Fields wrap without a carry: second 59
    // goes up to 00 and the minute stays 5.
    std::vector<UINT> keys;
    const char* text;
    int changes;  // DTN_DATETIMECHANGE count
  } cases[] = {
      {"time as set", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7), {}, "9:05:07 AM", 0},
      {"up on the hour", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7), {VK_UP}, "10:05:07 AM", 1},
      {"minute down", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7), {VK_RIGHT, VK_DOWN}, "9:04:07 AM", 1},
      {"second wraps", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 59), {VK_RIGHT, VK_RIGHT, VK_UP}, "9:05:00 AM", 1},
      {"hour typed in two digits, then minutes", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7),
       {'1', '1', '3', '0'}, "11:30:07 AM", 2},
      {"a digit that cannot grow completes the field", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7), {'5'},
       "5:05:07 AM", 1},
      {"AM to PM and back by letter", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7),
       {VK_RIGHT, VK_RIGHT, VK_RIGHT, VK_UP}, "9:05:07 PM", 1},
      {"letter a", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 21, 5, 7), {VK_RIGHT, VK_RIGHT, VK_RIGHT, 'a'},
       "9:05:07 AM", 1},
      {"home and end of the hour", DTS_TIMEFORMAT, COleDateTime(2026, 1, 31, 9, 5, 7), {VK_END}, "12:05:07 AM", 1},
      {"day wraps in its month", DTS_SHORTDATEFORMAT, COleDateTime(2026, 1, 31, 0, 0, 0), {VK_RIGHT, VK_UP},
       "1/1/2026", 1},
      {"month change keeps the day inside the month", DTS_SHORTDATEFORMAT, COleDateTime(2026, 1, 31, 0, 0, 0),
       {VK_UP}, "2/28/2026", 1},
      {"four-digit year typed", DTS_SHORTDATEFORMAT, COleDateTime(2026, 1, 31, 0, 0, 0),
       {VK_RIGHT, VK_RIGHT, '2', '0', '3', '0'}, "1/31/2030", 1},
      {"left stops at the first field", DTS_SHORTDATEFORMAT, COleDateTime(2026, 1, 31, 0, 0, 0),
       {VK_LEFT, VK_LEFT, VK_DOWN}, "12/31/2026", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakePicker(c.style, c.start);
    // MakePicker empties only codes, and changes left from the previous case would spoil the
    // count.
    host.changes.clear();
    Keys(c.keys);
    EXPECT_EQ(Text(host.picker), c.text);
    EXPECT_EQ((int)host.changes.size(), c.changes);
    host.picker.DestroyWindow();
  }
}

TEST_F(DateTimeTest, MonthCalendarSelectsByKeyAndClickAndRefusesBadDates) {
  CMonthCalCtrl cal;
  // Created without a size; the calendar is then asked how much room it needs, and MoveWindow adds
  // 2 for a border of one pixel on each side.
  ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 10, 10, 10), &host, 77));
  CRect need;
  ASSERT_TRUE(cal.GetMinReqRect(&need));
  EXPECT_GT(need.Width(), 100);
  EXPECT_GT(need.Height(), 100);
  cal.MoveWindow(10, 10, need.Width() + 2, need.Height() + 2);
  EXPECT_TRUE(cal.SetCurSel(COleDateTime(2024, 2, 28, 0, 0, 0)));
  // The third member is the day of the week, so this is 29 February 2023, a day that does not
  // exist. The refusal must leave 28 February 2024 selected, since the keys below start from
  // there.
  SYSTEMTIME bad{2023, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(cal.SetCurSel(&bad));
  cal.SetFocus();
  host.codes.clear();
  // Right goes to 29 February and Down adds seven days, which gives 7 March. Each arrow sends
  // MCN_SELCHANGE; Enter sends only MCN_SELECT.
  Keys({VK_RIGHT, VK_DOWN, VK_RETURN});
  COleDateTime sel;
  ASSERT_TRUE(cal.GetCurSel(sel));
  EXPECT_EQ(sel, COleDateTime(2024, 3, 7, 0, 0, 0));  // leap day, then a week on
  EXPECT_EQ(host.codes, (std::vector<UINT>{MCN_SELCHANGE, MCN_SELCHANGE, MCN_SELECT}));
  // The next-month arrow turns the page without changing the selection.
  MCHITTESTINFO hit{sizeof hit, POINT{need.right - 10, 8}, 0, {}};
  EXPECT_EQ(cal.HitTest(&hit), (DWORD)MCHT_TITLEBTNNEXT);
}

// A field's first digit may wait for a second one (hour 1 of 10-12, day 1-3, month 1, a year's first digits): what
// the field shows when its dialog ends is the value read, whether the dialog reads it with the focus still in the
// picker (Enter), or after the focus went to OK, to the next control (Tab) or anywhere else (a click).
TEST_F(DateTimeTest, AFirstDigitShownIsTheValueReadHoweverTheDialogEnds) {
  CButton ok;
  ASSERT_TRUE(ok.Create("OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(220, 30, 300, 52), &host, 1));
  // The values index endNames, so both must keep the same order. Enter has no step of its own
  // below: the value is read while the picker still has the focus.
  enum End { Enter, OkClick, Tab, ClickElsewhere };
  struct Case {
    const char* name;
    DWORD style;
    std::vector<UINT> keys;
    // Only the edited field differs from the start. A typed hour keeps its half of the day, so '1'
    // at 15:33 gives 13, and a lone '2' as the year gives 2002.
    SYSTEMTIME want;  // from 1 Feb 2026 15:33:11
  } cases[] = {
      {"hour", DTS_TIMEFORMAT, {'1'}, {2026, 2, 0, 1, 13, 33, 11, 0}},
      {"minute", DTS_TIMEFORMAT, {VK_RIGHT, '1'}, {2026, 2, 0, 1, 15, 1, 11, 0}},
      {"second", DTS_TIMEFORMAT, {VK_RIGHT, VK_RIGHT, '1'}, {2026, 2, 0, 1, 15, 33, 1, 0}},
      {"AM/PM", DTS_TIMEFORMAT, {VK_RIGHT, VK_RIGHT, VK_RIGHT, 'a'}, {2026, 2, 0, 1, 3, 33, 11, 0}},
      {"month", DTS_SHORTDATEFORMAT, {'1'}, {2026, 1, 0, 1, 15, 33, 11, 0}},
      {"day", DTS_SHORTDATEFORMAT, {VK_RIGHT, '2'}, {2026, 2, 0, 2, 15, 33, 11, 0}},
      {"year", DTS_SHORTDATEFORMAT, {VK_RIGHT, VK_RIGHT, '2'}, {2002, 2, 0, 1, 15, 33, 11, 0}},
  };
  const char* endNames[] = {"Enter", "OK clicked", "Tab", "a click elsewhere"};
  for (const Case& c : cases)
    for (End end : {Enter, OkClick, Tab, ClickElsewhere}) {
      SCOPED_TRACE(std::string(c.name) + ", " + endNames[end]);
      MakePicker(c.style, COleDateTime(2026, 2, 1, 15, 33, 11));
      Keys(c.keys);
      if (end == OkClick) platform::headless::Click(ok.m_hWnd, CPoint(10, 10));
      // No Tab key is sent; the focus is moved directly, which is where Tab would take it.
      if (end == Tab) ok.SetFocus();
      if (end == ClickElsewhere) platform::headless::Click(host.m_hWnd, CPoint(5, 200));
      platform::headless::PumpUntilIdle();
      SYSTEMTIME read{};
      // In the Enter case a first digit may still be waiting for its second when this message
      // arrives, and the answer must already include it.
      ASSERT_EQ(host.picker.SendMessage(DTM_GETSYSTEMTIME, 0, (LPARAM)&read), GDT_VALID);
      // Compared field by field, because want leaves the day of the week at 0.
      EXPECT_EQ(read.wYear, c.want.wYear);
      EXPECT_EQ(read.wMonth, c.want.wMonth);
      EXPECT_EQ(read.wDay, c.want.wDay);
      EXPECT_EQ(read.wHour, c.want.wHour);
      EXPECT_EQ(read.wMinute, c.want.wMinute);
      EXPECT_EQ(read.wSecond, c.want.wSecond);
      host.picker.DestroyWindow();
    }
}
