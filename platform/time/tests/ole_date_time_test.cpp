/*
 * Checks conversion between calendar fields and the DATE number, range checks, parsing and
 * formatting under several locales, strftime patterns, span arithmetic and system time. Several
 * tests walk a table of cases, and conversions are checked in both directions where possible, so
 * that an error in one can't hide behind the other. Locale overrides outlive the call that sets
 * them and change what is parsed and printed, so the fixture puts the user locale back around each
 * test.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <string>

#include "platform/locale/locale_info.h"
#include "platform/time/ole_date_time.h"

namespace {

// Resetting before as well as after keeps a test independent of locale settings made outside this
// fixture too.
class OleDateTimeTest : public ::testing::Test {
protected:
  void SetUp() override { platform::ResetUserLocale(); }
  void TearDown() override { platform::ResetUserLocale(); }
};

// With flags 0 the user's locale patterns apply in full; the flags narrow the output to date or
// time, or bypass the user's overrides. Returning std::string lets the EXPECT macros compare and
// print the text.
std::string Fmt(const COleDateTime& d, DWORD flags = 0) { return d.Format(flags, LANG_USER_DEFAULT).str(); }

}  // namespace

// Day 0 is 30 December 1899. Below it the whole part still names the day, but the fraction keeps
// counting forward: -1.25 is day -1 plus 0.25 of a day, so 29 December at 06:00. Days of the week
// run from 1 for Sunday to 7 for Saturday.
TEST_F(OleDateTimeTest, DayNumbersAndFieldsIncludingDaysBeforeDayZero) {
  const struct {
    int y, mo, d, h, mi, s;
    DATE dt;
    int dayOfWeek, dayOfYear;
  } cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0, 7, 364},
      {1899, 12, 30, 18, 0, 0, 0.75, 7, 364},
      {1899, 12, 29, 6, 0, 0, -1.25, 6, 363},  // the fraction counts forward from the day
      {1899, 12, 28, 18, 0, 0, -2.75, 5, 362},
      {1900, 1, 1, 0, 0, 0, 2.0, 2, 1},
      {2026, 12, 31, 12, 0, 0, 46387.5, 5, 365},
      {100, 1, 1, 0, 0, 0, -657434.0, 6, 1},
      {9999, 12, 31, 0, 0, 0, 2958465.0, 6, 365},
  };
  for (const auto& c : cases) {
    // Fields to number first; `back` then goes from the expected number to fields, so a failure
    // shows which direction broke.
    COleDateTime d(c.y, c.mo, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(d.GetStatus(), COleDateTime::valid) << c.y;
    EXPECT_DOUBLE_EQ(d.m_dt, c.dt) << c.y << "-" << c.mo << "-" << c.d;
    COleDateTime back(c.dt);
    EXPECT_EQ(back.GetYear(), c.y);
    EXPECT_EQ(back.GetMonth(), c.mo);
    EXPECT_EQ(back.GetDay(), c.d);
    EXPECT_EQ(back.GetHour(), c.h);
    EXPECT_EQ(back.GetMinute(), c.mi);
    EXPECT_EQ(back.GetSecond(), c.s);
    EXPECT_EQ(back.GetDayOfWeek(), c.dayOfWeek) << c.y << "-" << c.mo << "-" << c.d;
    EXPECT_EQ(back.GetDayOfYear(), c.dayOfYear) << c.y << "-" << c.mo << "-" << c.d;
  }
  // 23:59:59.6 rounds to the next day's midnight.
  COleDateTime almost(46387.0 + 86399.6 / 86400.0);
  // The carry runs through hour, day, month and year: day 46387 is 31 December 2026, so the
  // rounded second lands in 2027.
  EXPECT_EQ(almost.GetYear(), 2027);
  EXPECT_EQ(almost.GetHour(), 0);
  // As plain numbers -1.25 is less than -1.0, so a comparison must not use the stored values
  // directly.
  EXPECT_TRUE(COleDateTime(-1.25) > COleDateTime(-1.0));  // 06:00 comes after midnight of the same day
}

TEST_F(OleDateTimeTest, RangeChecksGiveInvalidStatus) {
  // Each row breaks one field just past its limit. 1900 is divisible by 100 but not by 400, so it
  // has no 29 February, while 2000 below has one.
  const int bad[][6] = {{99, 12, 31, 0, 0, 0},  {10000, 1, 1, 0, 0, 0}, {2026, 0, 1, 0, 0, 0},
                        {2026, 13, 1, 0, 0, 0}, {2026, 2, 29, 0, 0, 0}, {1900, 2, 29, 0, 0, 0},
                        {2026, 4, 31, 0, 0, 0}, {2026, 1, 1, 24, 0, 0}, {2026, 1, 1, 0, 60, 0},
                        {2026, 1, 1, 0, 0, 60}, {2026, 1, 1, -1, 0, 0}, {2026, 1, 0, 0, 0, 0}};
  for (const auto& b : bad) {
    COleDateTime d;
    EXPECT_EQ(d.SetDateTime(b[0], b[1], b[2], b[3], b[4], b[5]), 1) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid);
    // An invalid value answers the error constant for its fields, not whatever was set before.
    EXPECT_EQ(d.GetYear(), AFX_OLE_DATETIME_ERROR);
    EXPECT_EQ(Fmt(d), "Invalid DateTime");
  }
  COleDateTime leap;
  EXPECT_EQ(leap.SetDate(2000, 2, 29), 0);
  EXPECT_EQ(leap.SetTime(23, 59, 59), 0);
  // SetTime replaces the whole value, not just the time part: the date set before is gone and day
  // 0, in 1899, remains.
  EXPECT_EQ(leap.GetYear(), 1899);
  // These are one day beyond the last and first days accepted, 2958465 and -657434.
  EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
  SYSTEMTIME st{};
  EXPECT_FALSE(COleDateTime(2958466.0).GetAsSystemTime(st));
}

TEST_F(OleDateTimeTest, ParseAndFormatRoundTripInEnglishUs) {
  // Two-digit years split between 29 and 30: 29 gives 2029, 30 gives 1930. A four-digit "0100" is
  // taken as the year 100.
  const struct {
    const char* text;
    DWORD flags;
    const char* formatted;
  } cases[] = {
      {"12/31/2026 11:59:59 PM", 0, "12/31/2026 11:59:59 PM"},
      {"12/31/2026", 0, "12/31/2026"},
      {"11:59 PM", 0, "11:59:00 PM"},
      {"23:59:59", 0, "11:59:59 PM"},
      {"12:00:00 AM", 0, "12:00:00 AM"},  // day 0 shows only its time
      {"12:30 am", 0, "12:30:00 AM"},
      {"1/2/2026 1:02:03 pm", 0, "1/2/2026 1:02:03 PM"},
      {"11:59:59 PM 12/31/2026", 0, "12/31/2026 11:59:59 PM"},
      {"2026-12-31 23:59", 0, "12/31/2026 11:59:00 PM"},
      {"December 31, 2026", 0, "12/31/2026"},
      {"Thu, Dec. 31 2026 7 PM", 0, "12/31/2026 7:00:00 PM"},
      {"31 December 26", 0, "12/31/2026"},
      {"12/31/29", 0, "12/31/2029"},
      {"1/1/30", 0, "1/1/1930"},
      {"3/1/0100", 0, "3/1/100"},
      {"12/31/2026 7 PM", 0, "12/31/2026 7:00:00 PM"},
      {"11 pm", 0, "11:00:00 PM"},
      {"2026/12/31", 0, "12/31/2026"},
      // A month's name before a numeric date of that month, as "%b %c" writes it.
      {"Dec 12/31/26 23:59:59", 0, "12/31/2026 11:59:59 PM"},
      {"Jan 01/01/27 00:00:01", 0, "1/1/2027 12:00:01 AM"},
      {"Dec 12/12/2026", 0, "12/12/2026"},
      {"12/31/2026 11:59:59 PM", VAR_DATEVALUEONLY, "12/31/2026"},
      {"12/31/2026 11:59:59 PM", VAR_TIMEVALUEONLY, "11:59:59 PM"},
  };
  for (const auto& c : cases) {
    COleDateTime d;
    // The VAR flags act on the parsed value itself, so formatting it with flags 0 afterwards shows
    // only the part that was kept.
    ASSERT_TRUE(d.ParseDateTime(c.text, c.flags, LANG_USER_DEFAULT)) << c.text;
    EXPECT_EQ(d.GetStatus(), COleDateTime::valid);
    EXPECT_EQ(Fmt(d), c.formatted) << c.text;
    COleDateTime again;
    // What Format writes must parse back to an equal value. This holds for time-only texts too,
    // since both parses put them on day 0.
    ASSERT_TRUE(again.ParseDateTime(Fmt(d).c_str())) << Fmt(d);
    EXPECT_TRUE(again == d) << c.text;
  }
  // Month and day alone fall in the current year.
  COleDateTime noYear;
  ASSERT_TRUE(noYear.ParseDateTime("12/31"));
  EXPECT_EQ(noYear.GetYear(), COleDateTime::GetCurrentTime().GetYear());
  EXPECT_EQ(noYear.GetMonth(), 12);
  EXPECT_EQ(noYear.GetDay(), 31);
  // Values stored with the long strftime form read back.
  COleDateTime d(2026, 12, 31, 23, 59, 59);
  COleDateTime fromLong;
  // The text here is "Thursday, December 31, 2026 23:59:59", so the parser has to accept a weekday
  // name ahead of the month.
  ASSERT_TRUE(fromLong.ParseDateTime(d.Format("%#c")));
  EXPECT_TRUE(fromLong == d);
  EXPECT_EQ(Fmt(d, VAR_DATEVALUEONLY), "12/31/2026");
  EXPECT_EQ(Fmt(d, VAR_TIMEVALUEONLY), "11:59:59 PM");
  COleDateTime nothing;
  // A null value formats as empty text, unlike an invalid one, which prints a message.
  nothing.SetStatus(COleDateTime::null);
  EXPECT_EQ(Fmt(nothing), "");
}

TEST_F(OleDateTimeTest, InvalidTextsGiveInvalidStatus) {
  for (const char* text : {"", "   ", "abc", "13/45/2026", "2/29/2026", "4/31/2026", "25:00", "11:60", "1:2:60",
                           "13:00 PM", "12/31/2026 11:59:59 XM", "12//31/2026", "12/31/2026/1", "/12/31/2026",
                           "12/31/2026/", "12/31/99999", "12:", ":30", "12:30:", "1/2/3/4", "12/31/10000", "7",
                           "PM", "12/31/2026 11:59:59 PM PM", "December 31 2026 January", "2026-12-31T23:59:59",
                           "11:59:59 11:59:59", "0012/31/2026", "12/31/0099", "1.25", "1-2", "12 31 2026",
                           "12/31-2026", "12/31/2026 7 8 PM", "Nov 12/31/26 23:59:59", "Dec 12/31/2026/1",
                           "Dec 12 31 2026", "Dec 2026/12/31/26"}) {
    // Starting from a valid date proves that a failed parse overwrites the status instead of
    // leaving the old value usable.
    COleDateTime d(2026, 1, 1, 0, 0, 0);
    EXPECT_FALSE(d.ParseDateTime(text)) << '"' << text << '"';
    EXPECT_EQ(d.GetStatus(), COleDateTime::invalid) << text;
  }
  COleDateTime d;
  EXPECT_FALSE(d.ParseDateTime(nullptr));
  // A huge text is refused after a few of its items, never held as millions of them.
  rusage before{}, after{};
  // ru_maxrss is the process's highest resident size so far, in kB on Linux, so the difference is
  // growth beyond any earlier peak. The two texts, 10 MiB and 2 MiB, are built after the first
  // reading and count towards the 64 MiB allowed.
  getrusage(RUSAGE_SELF, &before);
  const std::string dots(10 << 20, '.'), pairs = [] {
    std::string s;
    for (int i = 0; i < 1 << 20; ++i) s += "1 ";
    return s;
  }();
  EXPECT_FALSE(d.ParseDateTime(dots.c_str()));
  EXPECT_FALSE(d.ParseDateTime(pairs.c_str()));
  getrusage(RUSAGE_SELF, &after);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 << 10) << "kB more at the peak";
}

TEST_F(OleDateTimeTest, GermanLocaleParsesAndFormatsItsOwnPatterns) {
  // Only the two patterns are overridden here; the locale underneath stays US English, which is
  // why LOCALE_NOUSEROVERRIDE brings back the month-first form below.
  platform::SetLocaleOverride(LOCALE_SSHORTDATE, "dd.MM.yyyy");
  platform::SetLocaleOverride(LOCALE_STIMEFORMAT, "HH:mm:ss");
  COleDateTime d;
  ASSERT_TRUE(d.ParseDateTime("31.12.2026 23:59:59"));
  EXPECT_EQ(Fmt(d), "31.12.2026 23:59:59");
  EXPECT_EQ(d.Format(LOCALE_NOUSEROVERRIDE, LANG_USER_DEFAULT).str(), "12/31/2026 11:59:59 PM");
  EXPECT_FALSE(d.ParseDateTime("12/31/2026"));  // month 31 in day-month order
  // After the month's name the number naming that month is the month, whichever the order.
  ASSERT_TRUE(d.ParseDateTime("Dec 12/31/26 23:59:59"));
  EXPECT_EQ(Fmt(d), "31.12.2026 23:59:59");

  ASSERT_TRUE(platform::SetUserLocale("de-DE"));
  // The escaped bytes are the UTF-8 form of an a with umlaut. The second escape ends by itself
  // because 'r' is not a hex digit.
  ASSERT_TRUE(d.ParseDateTime("5. M\xC3\xA4rz 2026 7:05"));
  EXPECT_EQ(Fmt(d), "05.03.2026 07:05:00");
  COleDateTime us;
  // A locale passed explicitly wins over the user's: 3/5 is read as March 5 although the user
  // locale is German.
  ASSERT_TRUE(us.ParseDateTime("3/5/2026", 0, 0x0409));
  EXPECT_EQ(us.Format(0, 0x0409).str(), "3/5/2026");
}

TEST_F(OleDateTimeTest, StrftimePatterns) {
  // Month, day, minute and second are all below 10, so a missing or an unwanted leading zero shows
  // up in the results.
  COleDateTime d(2026, 3, 5, 21, 7, 9);
  const struct {
    const char* pattern;
    const char* expected;
  } cases[] = {
      {"%Y-%m-%d %H:%M:%S", "2026-03-05 21:07:09"},
      {"%d-%b-%y", "05-Mar-26"},
      {"%A, %B %#d, %Y", "Thursday, March 5, 2026"},
      {"%#c", "Thursday, March 5, 2026 21:07:09"},
      {"%c", "03/05/26 21:07:09"},
      {"%x|%X", "03/05/26|21:07:09"},
      {"%I:%M %p", "09:07 PM"},
      {"%#I:%M:%S %p", "9:07:09 PM"},
      {"%j %w %a", "064 4 Thu"},
      {"%d.%m.%Y", "05.03.2026"},
      {"100%% %q", "100% %q"},
  };
  for (const auto& c : cases) EXPECT_EQ(d.Format(c.pattern).str(), c.expected) << c.pattern;
  // %Y is not padded to four digits, so year 100 prints as "100".
  EXPECT_EQ(COleDateTime(100, 1, 1, 0, 0, 0).Format("%Y-%m-%d %a").str(), "100-01-01 Fri");
  COleDateTime bad(2026, 2, 30, 0, 0, 0);
  EXPECT_EQ(bad.Format("%Y").str(), "Invalid DateTime");
}

TEST_F(OleDateTimeTest, SpansAddSubtractAndCompare) {
  // One hour before the year ends, so adding 90 minutes must carry into day, month and year.
  const COleDateTime start(2026, 12, 31, 23, 0, 0);
  const COleDateTimeSpan ninetyMinutes(0, 1, 30, 0);
  COleDateTime later = start + ninetyMinutes;
  EXPECT_EQ(later.Format("%Y-%m-%d %H:%M:%S").str(), "2027-01-01 00:30:00");
  EXPECT_TRUE(later - ninetyMinutes == start);
  EXPECT_TRUE(later > start && start < later && start <= start && later >= start);
  COleDateTimeSpan diff = later - start;
  EXPECT_EQ(diff.GetTotalSeconds(), 5400.0);
  EXPECT_EQ(diff.GetTotalMinutes(), 90.0);
  EXPECT_EQ((start - later).GetTotalMinutes(), -90.0);

  // Arithmetic across day 0 keeps the platform's encoding of earlier days.
  COleDateTime early = COleDateTime(0.0) - COleDateTimeSpan(0.75);
  EXPECT_DOUBLE_EQ(early.m_dt, -1.25);
  EXPECT_EQ(early.GetHour(), 6);
  // From 06:00 on day -1 to 06:00 on day 0 is exactly one day; subtracting the stored numbers
  // would give 1.5.
  EXPECT_DOUBLE_EQ((COleDateTime(0.25) - early).m_span, 1.0);
  early += COleDateTimeSpan(1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(early.m_dt, 0.25);

  const COleDateTimeSpan span(3, 1, 5, 12);
  EXPECT_EQ(span.GetDays(), 3);
  EXPECT_EQ(span.GetHours(), 1);
  EXPECT_EQ(span.GetMinutes(), 5);
  EXPECT_EQ(span.GetSeconds(), 12);
  // The totals are cut to whole units: 3 * 24 + 1 = 73 hours, 73 * 60 + 5 = 4385 minutes, and 4385
  // * 60 + 12 = 263112 seconds.
  EXPECT_EQ(span.GetTotalHours(), 73.0);
  EXPECT_EQ(span.GetTotalMinutes(), 4385.0);
  EXPECT_EQ(span.GetTotalSeconds(), 263112.0);
  EXPECT_EQ(span.Format("%D days %H:%M:%S %%").str(), "3 days 01:05:12 %");
  // Each part of a negative span carries the sign: -1.5 days is -1 day and -12 hours, not -2 days
  // and +12 hours.
  const COleDateTimeSpan back = -COleDateTimeSpan(1.5);
  EXPECT_EQ(back.GetDays(), -1);
  EXPECT_EQ(back.GetHours(), -12);
  EXPECT_TRUE(span - span == COleDateTimeSpan(0.0));
  EXPECT_TRUE(ninetyMinutes < span);
  EXPECT_DOUBLE_EQ((span + ninetyMinutes).m_span, 3 + (2 * 3600 + 35 * 60 + 12) / 86400.0);

  // Status: invalid wins over null, null over a value; out-of-range results are invalid.
  COleDateTime nul;
  nul.SetStatus(COleDateTime::null);
  COleDateTime inv(2026, 2, 30, 0, 0, 0);
  EXPECT_EQ((nul + span).GetStatus(), COleDateTime::null);
  EXPECT_EQ((inv + span).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ((COleDateTime(9999, 12, 31, 0, 0, 0) + COleDateTimeSpan(1.0)).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ((inv - start).GetStatus(), COleDateTimeSpan::invalid);
  // Two nulls are equal, but an invalid value equals nothing, not even itself, and is neither less
  // nor greater than a date.
  EXPECT_TRUE(nul == nul);
  EXPECT_FALSE(inv == inv);
  EXPECT_FALSE(inv < start || inv > start);
  EXPECT_TRUE(start != nul);
}

TEST_F(OleDateTimeTest, CurrentTimeAndSystemTime) {
  // Taking the time before and after brackets the reading, so the test needs no fixed clock.
  const time_t before = time(nullptr);
  const COleDateTime now = COleDateTime::GetCurrentTime();
  ASSERT_EQ(now.GetStatus(), COleDateTime::valid);
  time_t t = 0;
  ASSERT_TRUE(now.GetAsTime(t));
  EXPECT_GE(t, before);
  EXPECT_LE(t, time(nullptr));

  SYSTEMTIME st{};
  ASSERT_TRUE(COleDateTime(2026, 12, 31, 23, 59, 59).GetAsSystemTime(st));
  EXPECT_EQ(st.wYear, 2026);
  // SYSTEMTIME counts weekdays from 0 for Sunday, so Thursday is 4 here but 5 from GetDayOfWeek.
  EXPECT_EQ(st.wDayOfWeek, 4);  // Thursday
  EXPECT_EQ(st.wSecond, 59);
  COleDateTime fromSt(st);
  EXPECT_TRUE(fromSt == COleDateTime(2026, 12, 31, 23, 59, 59));
  // Construction from a SYSTEMTIME checks the ranges as well; month 13 does not roll over into
  // January.
  st.wMonth = 13;
  EXPECT_EQ(COleDateTime(st).GetStatus(), COleDateTime::invalid);
}
