/*
 * Tests the date and time conversions of both implementations, the free functions in front of
 * them, and the nesting counter and starting values of long operations. Because the own
 * implementation caches locale settings for the whole process, tests that depend on them hold a
 * guard that sets a locale, refreshes the cache and undoes both at the end. Most conversion tests
 * walk a table of inputs and name the failing row in the message. The forwarder test also
 * registers an object in the shared library state and has to remove it again.
 */
#include "grid/model/format/date_time_formatting.h"

#include <gtest/gtest.h>

#include <cstring>

#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "platform/locale/locale_info.h"
#include "platform/time/ole_date_time.h"

namespace {

// A user locale for the duration of a test; the date-time object re-reads it.
class UserLocale {
public:
  // The reset drops overrides left from before, and the short-date override must be in place
  // before the refresh reads it. A temporary object is enough for the refresh, since the cached
  // settings are static.
  explicit UserLocale(const char* name, const char* shortDate = nullptr) {
    platform::ResetUserLocale();
    EXPECT_TRUE(platform::SetUserLocale(name));
    if (shortDate) platform::SetLocaleOverride(LOCALE_SSHORTDATE, shortDate);
    CGXNoOleDateTimeImp().RefreshLocaleSettings();
  }
  // Resetting the locale alone would leave this test's order and separators in the cache for the
  // next test.
  ~UserLocale() {
    platform::ResetUserLocale();
    CGXNoOleDateTimeImp().RefreshLocaleSettings();
  }
};

// Takes plain ints and narrows them to WORD here, so the table rows need no casts. Leaving out the
// time gives midnight, which the formatters treat as no time.
GXDATETIME Record(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return GXDATETIME{(WORD)y, (WORD)mo, (WORD)d, (WORD)h, (WORD)mi, (WORD)s};
}

TEST(NoOleDateTime, ReadsOrderYearDigitsAndSeparatorFromTheShortDatePattern) {
  struct Case {
    const char* pattern;
    int order;
    BOOL fourDigits;
    TCHAR separator;
  } cases[] = {
      {"dd.MM.yyyy", 0, TRUE, '.'},
      {"M/d/yy", 1, FALSE, '/'},
      {"yyyy-MM-dd", 2, TRUE, '-'},
      {"d MMM yy", 0, FALSE, ' '},
      {"ddMMyyyy", 0, TRUE, 0},
  };
  for (const Case& c : cases) {
    UserLocale locale("en-US", c.pattern);
    CGXNoOleDateTimeImp imp;
    // Neither starting value is an expected result, so an out parameter that is not written makes
    // the test fail.
    BOOL fourDigits = -1;
    TCHAR separator = 'x';
    // No refresh is asked for here: the guard has already re-read the pattern of this row.
    EXPECT_EQ(imp.GetDateOrder(FALSE, &fourDigits, &separator), c.order) << c.pattern;
    EXPECT_EQ(fourDigits, c.fourDigits) << c.pattern;
    EXPECT_EQ(separator, c.separator) << c.pattern;
  }
}

// The pattern supplies only order, year width and separator, so "M/d/yy" still prints a padded
// 03/05/24. The row with month 0 prints its time alone, and the record of zeros prints nothing.
TEST(NoOleDateTime, FormatsRecordsByTheLocale) {
  struct Case {
    const char* locale;
    const char* pattern;
    GXDATETIME record;
    const char* expected;
  } cases[] = {
      {"de-DE", "dd.MM.yyyy", Record(2024, 3, 5, 10, 7, 9), "05.03.2024 10:07:09"},
      {"de-DE", "dd.MM.yyyy", Record(2024, 3, 5), "05.03.2024"},
      {"de-DE", "dd.MM.yy", Record(2024, 3, 5), "05.03.24"},
      {"en-US", "M/d/yy", Record(2024, 3, 5), "03/05/24"},
      {"en-US", "M/d/yyyy", Record(2024, 12, 31, 23, 59, 58), "12/31/2024 23:59:58"},
      {"en-US", "yyyy-MM-dd", Record(2024, 3, 5), "2024-03-05"},
      {"en-US", "yy/MM/dd", Record(2024, 3, 5), "24/03/05"},
      {"en-US", "M/d/yy", Record(70, 0, 1, 12, 30, 0), "12:30:00"},
      {"en-US", "M/d/yy", Record(0, 0, 0), ""},
  };
  for (const Case& c : cases) {
    UserLocale locale(c.locale, c.pattern);
    CGXNoOleDateTimeImp imp;
    CString text;
    imp.FormatDateTime(text, &c.record);
    EXPECT_EQ(text, c.expected) << c.locale << " " << c.pattern;
  }
}

// The expected record counts only for accepted texts; refused rows leave it empty.
struct ParseCase {
  const char* text;
  int order;
  bool ok;
  GXDATETIME expected;
};

// The same digits "050324" give 5 March 1924 in order 0 and 24 March 1905 in order 2. Order 3
// takes day-month-year from the locale set here, and order 5 is refused although the date itself
// is valid.
TEST(NoOleDateTime, ParsesDatesAndTimes) {
  UserLocale locale("de-DE", "dd.MM.yyyy");
  const ParseCase cases[] = {
      {"31.04.24", 0, false, {}},
      {"30.04.24", 0, true, Record(1924, 4, 30)},
      {"29.02.2000", 0, true, Record(2000, 2, 29)},
      {"29.02.1900", 0, false, {}},
      {"29.02.2024", 3, true, Record(2024, 2, 29)},
      {"29.02.2023", 3, false, {}},
      {"050324", 0, true, Record(1924, 3, 5)},
      {"050324", 2, true, Record(1905, 3, 24)},
      {"12:30 AM", 0, true, Record(70, 0, 1, 0, 30, 0)},
      {"12:30 PM", 0, true, Record(70, 0, 1, 12, 30, 0)},
      {"1:05 pm", 0, true, Record(70, 0, 1, 13, 5, 0)},
      {"13:00 AM", 0, false, {}},
      {"25:00", 0, false, {}},
      {"10:60", 0, false, {}},
      {"10:07:09", 0, true, Record(70, 0, 1, 10, 7, 9)},
      {"05.03.2024 10:07:09", 0, true, Record(2024, 3, 5, 10, 7, 9)},
      {"5.3.2024", 0, true, Record(2024, 3, 5)},
      {"2024-3-5", 2, true, Record(2024, 3, 5)},
      {"3/5/24", 1, true, Record(1924, 3, 5)},
      {"1.1.0", 0, true, Record(0, 1, 1)},
      {"1a.2.3", 0, false, {}},
      {"32.01.2024", 0, false, {}},
      {"01.13.2024", 0, false, {}},
      {"0.1.2024", 0, false, {}},
      {"1.1.12345", 0, false, {}},
      {"123.1.2024", 0, false, {}},
      {"1.1", 0, false, {}},
      {"1.1.2024", 5, false, {}},
      // Hours beyond any integer are refused, not overflowed.
      {"2147483647:P", 0, false, {}},
      {"99999999999999999999:00", 0, false, {}},
      {"-2147483648:00 PM", 0, false, {}},
  };
  CGXNoOleDateTimeImp imp;
  for (const ParseCase& c : cases) {
    GXDATETIME r;
    // Filling the record with 0xFF first shows up any field that the parser fails to set.
    std::memset(&r, 0xFF, sizeof r);
    BOOL ok = imp.ParseDateTime(&r, c.text, c.order);
    EXPECT_EQ(ok != 0, c.ok) << c.text;
    // A refused text may leave some fields already filled in, so the record is compared only after
    // success.
    if (!c.ok || !ok) continue;
    EXPECT_EQ(r.nYear, c.expected.nYear) << c.text;
    EXPECT_EQ(r.nMonth, c.expected.nMonth) << c.text;
    EXPECT_EQ(r.nDay, c.expected.nDay) << c.text;
    EXPECT_EQ(r.nHour, c.expected.nHour) << c.text;
    EXPECT_EQ(r.nMinute, c.expected.nMinute) << c.text;
    EXPECT_EQ(r.nSecond, c.expected.nSecond) << c.text;
  }
}

TEST(NoOleDateTime, ParsesIntoTimeStructures) {
  UserLocale locale("de-DE", "dd.MM.yyyy");
  CGXNoOleDateTimeImp imp;
  struct tm t;
  // The year is counted from 1900 and the month from 0, hence 124 and 2 for March 2024.
  ASSERT_TRUE(imp.ParseDateTimeTm(&t, "05.03.2024 10:07:09", 0));
  EXPECT_EQ(t.tm_year, 124);
  EXPECT_EQ(t.tm_mon, 2);
  EXPECT_EQ(t.tm_mday, 5);
  EXPECT_EQ(t.tm_hour, 10);
  EXPECT_EQ(t.tm_min, 7);
  EXPECT_EQ(t.tm_sec, 9);
  ASSERT_TRUE(imp.ParseDateTimeTm(&t, "1.1.0", 0));
  EXPECT_EQ(t.tm_year, 100);  // a stored year 0 means 2000
  // Two digits put the year in 1950 while parsing, which is 50 when counted from 1900.
  ASSERT_TRUE(imp.ParseDateTimeTm(&t, "1.1.50", 0));
  EXPECT_EQ(t.tm_year, 50);
  EXPECT_FALSE(imp.ParseDateTimeTm(&t, "31.04.2024", 0));
}

// Covers the branches of the leap-year rule: divisible by 4, not divisible by 4, a century, and a
// century divisible by 400. April and December stand for months the rule does not touch.
TEST(NoOleDateTime, DaysInMonth) {
  EXPECT_EQ(CGXNoOleDateTimeImp::GetDaysInMonth(2024, 2), 29);
  EXPECT_EQ(CGXNoOleDateTimeImp::GetDaysInMonth(2023, 2), 28);
  EXPECT_EQ(CGXNoOleDateTimeImp::GetDaysInMonth(1900, 2), 28);
  EXPECT_EQ(CGXNoOleDateTimeImp::GetDaysInMonth(2000, 2), 29);
  EXPECT_EQ(CGXNoOleDateTimeImp::GetDaysInMonth(2024, 4), 30);
  EXPECT_EQ(CGXNoOleDateTimeImp::GetDaysInMonth(2024, 12), 31);
}

TEST(OleDateTime, ParsesAndFormatsWithTheUsersLocale) {
  UserLocale locale("en-US");
  CGXOleDateTimeImp imp;
  GXDATETIME r;
  ASSERT_TRUE(imp.ParseDateTime(&r, "12/31/2026 11:59:59 PM", 3));
  EXPECT_EQ(r.nYear, 2026);
  EXPECT_EQ(r.nMonth, 12);
  EXPECT_EQ(r.nDay, 31);
  EXPECT_EQ(r.nHour, 23);
  EXPECT_EQ(r.nMinute, 59);
  EXPECT_EQ(r.nSecond, 59);
  EXPECT_FALSE(imp.ParseDateTime(&r, "not a date", 3));
  // The record still held the date parsed before, so these zeros prove that a refused text clears
  // it.
  EXPECT_EQ(r.nYear, 0);
  EXPECT_EQ(r.nMonth, 0);

  CString text;
  GXDATETIME date = Record(2024, 3, 5);
  imp.FormatDateTime(text, &date);
  EXPECT_EQ(text, "3/5/2024");
  // Month 0 together with a time of day selects the form with the time alone.
  GXDATETIME time = Record(0, 0, 0, 13, 5, 0);
  imp.FormatDateTime(text, &time);
  EXPECT_EQ(text, "1:05:00 PM");
  GXDATETIME both = Record(2024, 3, 5, 13, 5, 0);
  imp.FormatDateTime(text, &both);
  EXPECT_EQ(text, "3/5/2024 1:05:00 PM");

  // This implementation caches nothing, so asking for a refresh changes neither answer: order 3
  // for the locale's own and 0 for the separator.
  EXPECT_EQ(imp.GetDateOrder(TRUE), 3);
  EXPECT_EQ(imp.GetTimeSeparator(TRUE), 0);

  // Formatting leaves the user's own settings aside.
  platform::SetLocaleOverride(LOCALE_SSHORTDATE, "yyyy-MM-dd");
  imp.FormatDateTime(text, &date);
  EXPECT_EQ(text, "3/5/2024");
}

TEST(DateTimeFormatting, FormatsDateValuesWithAPattern) {
  CString text;
  EXPECT_EQ(GxFormatDateTime(text, COleDateTime(2024, 3, 5, 10, 7, 9), "%Y-%m-%d %H:%M:%S"), "2024-03-05 10:07:09");
  COleDateTime null;
  null.SetStatus(COleDateTime::null);
  EXPECT_EQ(GxFormatDateTime(text, null, "%Y"), "");
  COleDateTime invalid;
  invalid.SetStatus(COleDateTime::invalid);
  EXPECT_EQ(GxFormatDateTime(text, invalid, "%Y"), "Invalid DateTime");
  // At most 255 characters.
  CString longPattern('x', 400);
  // The x characters stand for themselves in the pattern, so without the limit the result would be
  // 400 characters long.
  EXPECT_LE(GxFormatDateTime(text, COleDateTime(2024, 3, 5, 0, 0, 0), longPattern).GetLength(), 255);

  // The runtime's own date and time forms.
  CGXNoOleDateTimeImp imp;
  // FormatTime comes from the common base class; a value with both days and a fraction takes the
  // "%c" form.
  imp.FormatTime(text, COleDateTime(2024, 3, 5, 10, 7, 9));
  EXPECT_EQ(text, "03/05/24 10:07:09");
  imp.FormatTime(text, COleDateTime(2024, 3, 5, 0, 0, 0));
  EXPECT_EQ(text, "03/05/24");
  COleDateTime timeOnly;
  // Setting a time alone leaves the day part at 0, which leads to the "%X" form.
  timeOnly.SetTime(10, 7, 9);
  imp.FormatTime(text, timeOnly);
  EXPECT_EQ(text, "10:07:09");
}

TEST(DateTimeFormatting, ForwardersAnswerTheirDefaultsWithoutTheObject) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // The defaults can be seen only while no object is registered, so the test stops at once if one
  // is.
  ASSERT_EQ(state->m_pDateTimeImp, nullptr);
  GxRefreshDateTimeSettings();
  EXPECT_EQ(GxGetDateOrder(), 3);
  EXPECT_EQ(GxGetTimeSeparator(), ':');

  UserLocale locale("de-DE", "dd.MM.yyyy");
  CGXNoOleDateTimeImp imp;
  // The state now points to a local object, so the pointer has to be cleared before the test
  // returns. The checks in between are of the kind that carries on after a failure, so that line
  // is still reached.
  state->m_pDateTimeImp = &imp;
  GxRefreshDateTimeSettings();
  BOOL fourDigits = FALSE;
  TCHAR separator = 0;
  EXPECT_EQ(GxGetDateOrder(FALSE, &fourDigits, &separator), 0);
  EXPECT_TRUE(fourDigits);
  EXPECT_EQ(separator, '.');
  EXPECT_EQ(GxGetTimeSeparator(), ':');
  platform::SetLocaleOverride(LOCALE_STIME, ".");
  EXPECT_EQ(GxGetTimeSeparator(), ':');  // read once until refreshed
  EXPECT_EQ(GxGetTimeSeparator(TRUE), '.');
  state->m_pDateTimeImp = nullptr;
}

TEST(LongOperationScope, CountsNestingWithoutTheFeedbackObject) {
  ASSERT_EQ(GXGetLibraryState()->m_pLongOperationImp, nullptr);
  GX_LONGOP_STATE* state = GXGetLongOperationState();
  // The depth is compared with its value on entry, so the test does not depend on it starting at
  // 0.
  DWORD start = state->m_nDepth;
  {
    CGXLongOperationScope outer;
    EXPECT_EQ(state->m_nDepth, start + 1);
    {
      CGXLongOperationScope inner;
      EXPECT_EQ(state->m_nDepth, start + 2);
      inner.SetStatusText("Sorting", TRUE);
      inner.FreeStatusText();
      inner.ProcessMessages();
      // Starting from TRUE shows that the call itself sets the flag to FALSE when there is no
      // feedback object to cancel anything.
      BOOL canceled = TRUE;
      EXPECT_FALSE(inner.DoMessagesCheckCancel(canceled));
      EXPECT_FALSE(canceled);
      EXPECT_FALSE(inner.DoMessages());
    }
    EXPECT_EQ(state->m_nDepth, start + 1);
  }
  // Leaving the blocks is all that brings the count down: each scope object takes back its own
  // level when it is destroyed.
  EXPECT_EQ(state->m_nDepth, start);
}

TEST(LongOperationScope, StateStartsWithItsWaitsAndLevels) {
  // A fresh local object is examined, not the shared state, so operations run earlier cannot have
  // changed these values.
  GX_LONGOP_STATE state;
  EXPECT_EQ(state.m_nFirstWait, 750u);
  EXPECT_EQ(state.m_nNextWait, 1500u);
  EXPECT_EQ(state.m_bAskBeforeStop, 1);
  EXPECT_EQ(state.m_nPercentDone, -1);
  EXPECT_EQ(state.m_nFeedbackLevel, -1);
  EXPECT_EQ(state.m_bStopAllowed, 1);
  EXPECT_EQ(state.m_bRollbackAllowed, 1);
  EXPECT_TRUE(state.m_strStatusLine.IsEmpty());
  EXPECT_EQ(state.m_apszLevelText[63], nullptr);
}

}  // namespace
