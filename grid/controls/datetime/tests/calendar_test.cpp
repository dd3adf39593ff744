/*
 * Drives the month calendar and its popup form through a headless window backend and checks dates,
 * notifications, pixels and positions. Most tests put the calendar on a known date, send keys,
 * clicks or commands, call Pump so that pending messages are handled, and then read the calendar's
 * state or the messages collected by the owner window. The font tests work on panel rectangles
 * alone and create no window.
 */
#include "grid/controls/datetime/calendar.h"

#include <gtest/gtest.h>

#include "grid/controls/tests/gadget_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/state/library_state.h"

namespace {

// Noon is the time of day the calendar is expected to give its own dates, so these values can be
// compared with them directly.
COleDateTime Day(int y, int m, int d) { return COleDateTime(y, m, d, 12, 0, 0); }

class Calendar : public GadgetFixture {
protected:
  void SetUp() override {
    GadgetFixture::SetUp();
    ASSERT_TRUE(cal.Create(WS_VISIBLE, CRect(10, 10, 290, 230), &owner, 1));
    Pump();
  }
  // The calendar is a child of owner, so it is destroyed before the base fixture cleans up.
  void TearDown() override {
    cal.DestroyWindow();
    GadgetFixture::TearDown();
  }
  // Clears the beep count last, so a test counts just the beeps of its own actions.
  void Show(const COleDateTime& date) {
    ASSERT_TRUE(cal.SetPage(date, TRUE));
    cal.SetSelected(date, TRUE);
    Pump();
    platform::ResetBeepCount();
  }
  // No selection yields a default date here; tests for an empty selection check the pointer from
  // GetSelectedDate instead.
  COleDateTime Selected() const { return cal.GetSelectedDate() ? *cal.GetSelectedDate() : COleDateTime(); }
  // Returns client coordinates. A date missing from the page fails the test but does not stop it,
  // and the caller gets the origin.
  CPoint BoxCenter(const COleDateTime& date) {
    for (int i = 0; i < CGXBCalendar::nBoxes; i++)
      if (cal.GetDayBox(i)->GetDate() == date) return cal.GetDayBox(i)->GetRect().CenterPoint();
    ADD_FAILURE() << "no box shows the date";
    return CPoint();
  }
  CGXBCalendar cal;
};

// The first box goes back to a Sunday: 1 January 2026 is four days after 28 December, and 1
// February 2008, a Friday, is five days after 27 January. The later boxes must follow one day
// apart.
TEST_F(Calendar, TheFirstRowStartsOnTheSundayOnOrBeforeTheFirst) {
  struct Case {
    COleDateTime page, first;
    bool firstOutside;
  } cases[] = {
      {Day(2026, 2, 14), Day(2026, 2, 1), false},   // 1 February 2026 is a Sunday
      {Day(2026, 1, 20), Day(2025, 12, 28), true},  // 1 January 2026 is a Thursday
      {Day(2008, 2, 29), Day(2008, 1, 27), true},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(cal.SetPage(c.page, FALSE));
    EXPECT_EQ(cal.GetDayBox(0)->GetDate(), c.first);
    EXPECT_EQ(cal.GetDayBox(0)->IsOutOfMonth(), c.firstOutside);
    for (int i = 1; i < CGXBCalendar::nBoxes; i++)
      EXPECT_EQ(cal.GetDayBox(i)->GetDate() - cal.GetDayBox(i - 1)->GetDate(), COleDateTimeSpan(1.0));
  }
  EXPECT_EQ(cal.GetTitle()->m_strText, CString("February 2008"));
}

// Page keys and Ctrl with Left land on the first of the neighbouring month, whatever the starting
// day. Ctrl with Down keeps month and day for a year, except that 29 February becomes 28 February
// in 2009. Plain arrows cross month ends: seven days before 1 March 2009 is 22 February.
TEST_F(Calendar, KeysMoveTheSelection) {
  struct Case {
    COleDateTime from;
    std::initializer_list<UINT> keys;
    COleDateTime to;
  } cases[] = {
      {Day(2026, 1, 31), {VK_NEXT}, Day(2026, 2, 1)},
      {Day(2008, 2, 29), {VK_CONTROL, VK_DOWN}, Day(2009, 2, 28)},
      {Day(2008, 2, 3), {VK_END}, Day(2008, 2, 29)},
      {Day(2009, 2, 3), {VK_END}, Day(2009, 2, 28)},
      {Day(2009, 2, 13), {VK_HOME}, Day(2009, 2, 1)},
      {Day(2009, 2, 28), {VK_RIGHT}, Day(2009, 3, 1)},
      {Day(2009, 3, 1), {VK_UP}, Day(2009, 2, 22)},
      {Day(2009, 3, 31), {VK_CONTROL, VK_LEFT}, Day(2009, 2, 1)},
      {Day(2009, 3, 31), {VK_PRIOR}, Day(2009, 2, 1)},
  };
  for (const Case& c : cases) {
    Show(c.from);
    platform::headless::PressChord(c.keys);
    Pump();
    EXPECT_EQ(Selected(), c.to) << c.from.Format("%Y-%m-%d");
    EXPECT_EQ(cal.GetFocusDate(), c.to);
    EXPECT_EQ(cal.GetPageDate().GetMonth(), c.to.GetMonth());
    EXPECT_EQ(platform::BeepCount(), 0);
  }
}

TEST_F(Calendar, MovesPastTheDateRangeBeepAndChangeNothing) {
  struct Case {
    COleDateTime page;
    BOOL (CGXBCalendar::*move)(BOOL);
  } cases[] = {
      {Day(9999, 6, 15), &CGXBCalendar::NextYear},
      {Day(100, 6, 15), &CGXBCalendar::PrevYear},
      {Day(9999, 11, 15), &CGXBCalendar::NextMonth},
      {Day(100, 2, 15), &CGXBCalendar::PrevMonth},
  };
  for (const Case& c : cases) {
    // Each move is tried with and without moving the selection; a refusal must leave page and
    // selection alone in both cases.
    for (BOOL selection : {FALSE, TRUE}) {
      Show(c.page);
      EXPECT_FALSE((cal.*c.move)(selection));
      EXPECT_EQ(platform::BeepCount(), 1);
      EXPECT_EQ(cal.GetPageDate(), c.page);
      EXPECT_EQ(Selected(), c.page);
    }
  }
  // Without a selection, a refused page move selects nothing.
  cal.SetSelected(Day(100, 2, 15), FALSE);
  platform::ResetBeepCount();
  EXPECT_FALSE(cal.PrevMonth(FALSE));
  EXPECT_EQ(cal.GetSelectedDate(), nullptr);
  // January 100 and December 9999, the outermost months COleDateTime can hold, are refused as
  // pages, while the months next to them are accepted below.
  for (COleDateTime refused : {Day(100, 1, 20), Day(9999, 12, 1), COleDateTime(-1e9)}) {
    platform::ResetBeepCount();
    EXPECT_FALSE(cal.SetPage(refused, TRUE));
    EXPECT_EQ(platform::BeepCount(), 1);
    EXPECT_EQ(cal.GetPageDate(), Day(100, 2, 15));
  }
  EXPECT_TRUE(cal.SetPage(Day(100, 2, 1), FALSE));
  EXPECT_TRUE(cal.SetPage(Day(9999, 11, 30), FALSE));
}

TEST_F(Calendar, TheButtonsPageWithoutMovingTheSelectionDate) {
  Show(Day(2026, 3, 10));
  owner.msgs.clear();
  platform::headless::Click(cal.GetTitle()->m_btnNextMonth.m_hWnd, CPoint(2, 2));
  Pump();
  EXPECT_EQ(cal.GetPageDate().GetMonth(), 4);
  // The commands are sent straight to the calendar, with the same effect as a button. Forward a
  // year and back a year and a month goes from April 2026 to April 2027 and then to 1 March 2026.
  cal.SendMessage(WM_COMMAND, GXB_ID_NEXT_YEAR);
  EXPECT_EQ(cal.GetPageDate(), Day(2027, 4, 1));
  cal.SendMessage(WM_COMMAND, GXB_ID_PREV_YEAR);
  cal.SendMessage(WM_COMMAND, GXB_ID_PREV_MONTH);
  EXPECT_EQ(cal.GetPageDate(), Day(2026, 3, 1));
  // The focus box's cell now selects whatever date it shows.
  EXPECT_EQ(Selected(), cal.GetFocusDate());
}

// Marks are compared by day: 8:30 on 5 March is stored as noon, and a second time on 20 March is
// refused as a duplicate. The list is in date order although the 20th was added first.
TEST_F(Calendar, MarkedDatesStaySortedWithoutDuplicates) {
  Show(Day(2026, 3, 10));
  EXPECT_TRUE(cal.SetMarked(Day(2026, 3, 20), TRUE));
  EXPECT_TRUE(cal.SetMarked(COleDateTime(2026, 3, 5, 8, 30, 0), TRUE));
  EXPECT_FALSE(cal.SetMarked(COleDateTime(2026, 3, 20, 23, 0, 0), TRUE));
  EXPECT_TRUE(cal.SetMarked(Day(2027, 1, 1), TRUE));
  std::vector<COleDateTime> dates;
  for (POSITION pos = cal.GetMarkedDates().GetHeadPosition(); pos;)
    dates.push_back(*static_cast<COleDateTime*>(cal.GetMarkedDates().GetNext(pos)));
  EXPECT_EQ(dates, (std::vector<COleDateTime>{Day(2026, 3, 5), Day(2026, 3, 20), Day(2027, 1, 1)}));
  Pump();
  EXPECT_EQ(owner.Count(GXB_WM_CAL_MARKED), 3);  // two boxes marked, the second call marked one again
  // The right button toggles a mark; marks survive page changes.
  platform::headless::Click(cal.m_hWnd, BoxCenter(Day(2026, 3, 5)), 1);
  Pump();
  EXPECT_EQ(cal.GetMarkedDates().GetCount(), 2);
  ASSERT_TRUE(cal.SetPage(Day(2027, 1, 1), FALSE));
  EXPECT_TRUE(cal.GetDayBox(5)->IsMarked());  // 1 January 2027 is a Friday
  // The date is not on the page shown, so a mark can be removed without its box being visible.
  EXPECT_TRUE(cal.SetMarked(Day(2026, 3, 20), FALSE));
  EXPECT_EQ(cal.GetMarkedDates().GetCount(), 1);
}

// With GXB_CAL_CLICK_SELECTS the press selects at once and the drag carries the selection along.
// Leaving the window clears it, and releasing out there brings back 10 March, the date from before
// the press. The mouse calls take screen coordinates, hence the conversions.
TEST_F(Calendar, ADragOutOfTheWindowClearsTheSelectionAndAReleaseOutsideRestoresIt) {
  cal.SetBehavior(cal.GetBehavior() | GXB_CAL_CLICK_SELECTS);
  Show(Day(2026, 3, 10));
  CPoint from = BoxCenter(Day(2026, 3, 12)), to = BoxCenter(Day(2026, 3, 13));
  CPoint screenFrom = from, screenTo = to, outside(500, 500);
  cal.ClientToScreen(&screenFrom);
  cal.ClientToScreen(&screenTo);
  platform::headless::MoveMouse(screenFrom);
  platform::headless::MouseDown(screenFrom);
  Pump();
  EXPECT_EQ(Selected(), Day(2026, 3, 12));
  platform::headless::MoveMouse(screenTo);
  Pump();
  EXPECT_EQ(Selected(), Day(2026, 3, 13));
  platform::headless::MoveMouse(outside);
  Pump();
  EXPECT_EQ(cal.GetSelectedDate(), nullptr);
  platform::headless::MouseUp(outside);
  Pump();
  EXPECT_EQ(Selected(), Day(2026, 3, 10));
  EXPECT_EQ(::GetCapture(), nullptr);
}

// Clicking the selected day clears it, and clicking another selects that one. The page for March
// 2026 also shows 2 April, so that box can be clicked before the page turns.
TEST_F(Calendar, WithoutClickSelectsAClickTogglesTheDay) {
  Show(Day(2026, 3, 10));
  platform::headless::Click(cal.m_hWnd, BoxCenter(Day(2026, 3, 10)));
  Pump();
  EXPECT_EQ(cal.GetSelectedDate(), nullptr);
  platform::headless::Click(cal.m_hWnd, BoxCenter(Day(2026, 3, 17)));
  Pump();
  EXPECT_EQ(Selected(), Day(2026, 3, 17));
  // A day of the next month turns the page first.
  platform::headless::Click(cal.m_hWnd, BoxCenter(Day(2026, 4, 2)));
  Pump();
  EXPECT_EQ(cal.GetPageDate(), Day(2026, 4, 2));
  EXPECT_EQ(Selected(), Day(2026, 4, 2));
  Pump();
  EXPECT_GE(owner.Count(GXB_WM_CAL_SELECTED), 3);
}

TEST_F(Calendar, ReturnAcceptsAndEscapeCancelsByPostedMessages) {
  Show(Day(2026, 3, 10));
  owner.msgs.clear();
  platform::headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(owner.Count(GXB_WM_CAL_ACCEPT), 1);
  EXPECT_FALSE(cal.IsWindowVisible());
  // Return has hidden the calendar, so it must be shown and focused again before Escape can reach
  // it.
  cal.ShowWindow(SW_SHOW);
  cal.SetFocus();
  platform::headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(owner.Count(GXB_WM_CAL_CANCEL), 1);
}

TEST_F(Calendar, SnapshotWithSelectionAndMarks) {
  Show(Day(2026, 3, 10));
  cal.SetMarked(Day(2026, 3, 20), TRUE);
  cal.SetMarked(Day(2026, 3, 24), TRUE);
  cal.Invalidate();
  Pump();
  ASSERT_TRUE(platform::headless::SnapshotWindow(cal.m_hWnd, GridSnapshotPath("calendar"), true));
  // The selected day is drawn sunken: its top-left border in button shadow.
  const CRect box = cal.GetDayBox(9)->GetRect();  // 10 March 2026 (the month starts on a Sunday)
  ASSERT_EQ(cal.GetDayBox(9)->GetDate(), Day(2026, 3, 10));
  const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW), highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  EXPECT_EQ(platform::headless::GetWindowPixel(cal.m_hWnd, CPoint(box.left + 2, box.CenterPoint().y)), shadow);
  EXPECT_EQ(platform::headless::GetWindowPixel(cal.m_hWnd, CPoint(box.right - 2, box.CenterPoint().y)), highlight);
  // The neighbouring day is not selected and must show the opposite, raised border, which proves
  // that the shadow belongs to the selection.
  const CRect other = cal.GetDayBox(10)->GetRect();
  EXPECT_EQ(platform::headless::GetWindowPixel(cal.m_hWnd, CPoint(other.left + 2, other.CenterPoint().y)), highlight);
  // A marked day carries the red mark frame inside its border.
  const CRect marked = cal.GetDayBox(19)->GetRect();
  ASSERT_EQ(cal.GetDayBox(19)->GetDate(), Day(2026, 3, 20));
  EXPECT_EQ(platform::headless::GetWindowPixel(cal.m_hWnd, CPoint(marked.left + 4, marked.CenterPoint().y)),
            RGB(255, 0, 0));
}

// Fitting must finish for extreme sizes: a negative panel gives height 0, a huge one stays within
// 4096, and one too small for its text still gets a usable height. Heights are compared without
// sign because LOGFONT also allows negative ones.
TEST(CalendarFonts, FittingEndsOnHugeEmptyAndHopelessPanels) {
  platform::UseHeadlessBackend();
  CGXBCalendar cal;
  cal.SetBehavior(cal.GetBehavior() | GXB_CAL_FIT_FONTS);
  struct Case {
    CRect rect;
    bool zero;
  } cases[] = {{CRect(0, 0, -1, -1), true}, {CRect(0, 0, 200000, 200000), false}, {CRect(0, 0, 40, 8), false}};
  for (const Case& c : cases) {
    cal.GetDayBox(0)->SetRect(c.rect);
    cal.GetTitle()->CGXBPanel::SetRect(c.rect);
    cal.GetDayBar()->SetRect(c.rect);
    cal.FitFonts();
    for (int i = 0; i < 3; i++) {
      const LOGFONT& lf = cal.GetLogFont(i);
      if (c.zero) {
        EXPECT_EQ(lf.lfHeight, 0);
      } else {
        EXPECT_GT(std::abs(lf.lfHeight), 0);
        EXPECT_LE(std::abs(lf.lfHeight), 4096);
      }
    }
  }
}

TEST(CalendarFonts, FittingFillsAnOrdinaryPanel) {
  platform::UseHeadlessBackend();
  CGXBCalendar cal;
  cal.SetBehavior(cal.GetBehavior() | GXB_CAL_FIT_FONTS);
  cal.GetDayBox(0)->SetRect(CRect(0, 0, 79, 59));
  cal.FitFonts();
  const LONG h = std::abs(cal.GetLogFont(CGXBCalendar::fontDayBox).lfHeight);
  EXPECT_GT(h, 16);
  EXPECT_LT(h, 64);
}

class PopupCalendar : public GadgetFixture {};

// Below the second anchor just 10 of the 700 pixels are left, so the popup opens above it. Style
// bit 1 lines the popup up with the anchor's left edge, or its right edge when space runs out;
// without it the popup stands to the right of the anchor, or to the left when there is no room.
TEST_F(PopupCalendar, OpensInsideTheWorkArea) {
  const CRect work(0, 0, 1000, 700);
  platform::SetWorkArea(work);
  struct Case {
    CRect anchor;
    DWORD style;
    bool above, rightAligned, leftOfAnchor;
  } cases[] = {
      {CRect(100, 100, 300, 120), WS_BORDER | 0x1, false, false, false},
      {CRect(100, 100, 300, 120), WS_BORDER, false, false, false},
      {CRect(800, 670, 990, 690), WS_BORDER | 0x1, true, true, false},
      {CRect(800, 670, 990, 690), WS_BORDER, true, false, true},
  };
  for (const Case& c : cases) {
    auto* pop = new CGXBPopupCalendar;
    ASSERT_TRUE(pop->Popup(c.style, c.anchor, &owner, 0));
    CRect r;
    pop->GetWindowRect(&r);
    EXPECT_EQ(r.bottom == c.anchor.top, c.above);
    EXPECT_EQ(r.top == c.anchor.bottom, !c.above);
    const int expectedLeft = c.rightAligned   ? c.anchor.right - r.Width()
                             : c.leftOfAnchor ? c.anchor.left - r.Width()
                             : (c.style & 1)  ? c.anchor.left
                                              : c.anchor.right;
    EXPECT_EQ(r.left, expectedLeft);
    EXPECT_FALSE(pop->GetStyle() & WS_CHILD);
    EXPECT_GT(r.Width(), 7 * 10);
    delete pop;
  }
}

TEST_F(PopupCalendar, AClickedDayIsAcceptedAndDeactivationCancels) {
  auto* pop = new CGXBPopupCalendar;
  pop->SetDeactivateMode(2);
  pop->SetBehavior(pop->GetBehavior() | 0x1000200);
  pop->SetOtherMonthLook(pop->GetOtherMonthLook() | 0x102);
  pop->SetPage(Day(2026, 3, 10), FALSE);
  pop->SetSelected(Day(2026, 3, 10), TRUE);
  ASSERT_TRUE(pop->Popup(0x90040001, CRect(20, 20, 200, 40), &owner, 0));
  pop->SetMarked(Day(2026, 3, 3), TRUE);
  Pump();
  ASSERT_TRUE(platform::headless::SnapshotWindow(pop->m_hWnd, GridSnapshotPath("popup_calendar")));
  owner.msgs.clear();
  // March 2026 starts in box 0, so box 40 is 10 April. Here the click accepts that day while the
  // page stays on March.
  CPoint p = pop->GetDayBox(40)->GetRect().CenterPoint();  // a day of April, selectable here
  platform::headless::Click(pop->m_hWnd, p);
  Pump();
  EXPECT_EQ(pop->GetFocusDate(), pop->GetDayBox(40)->GetDate());
  EXPECT_EQ(pop->GetPageDate().GetMonth(), 3);
  ASSERT_GE(owner.Count(GXB_WM_CAL_ACCEPT), 1);
  EXPECT_FALSE(pop->IsWindowVisible());
  delete pop;

  pop = new CGXBPopupCalendar;
  pop->SetDeactivateMode(2);
  ASSERT_TRUE(pop->Popup(WS_POPUP | WS_VISIBLE | WS_BORDER, CRect(20, 20, 200, 40), &owner, 0));
  Pump();
  EXPECT_EQ(::GetActiveWindow(), pop->m_hWnd);
  // Emptied once the popup is known to be active, so the cancel counted below comes from the
  // owner's activation.
  owner.msgs.clear();
  owner.SetActiveWindow();
  Pump();
  EXPECT_GE(owner.Count(GXB_WM_CAL_CANCEL), 1);
  EXPECT_EQ(owner.Count(GXB_WM_CAL_ACCEPT), 0);
  EXPECT_FALSE(pop->IsWindowVisible());
  delete pop;
}

}  // namespace
