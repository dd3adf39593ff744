#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/time/c_time.h"
#include "platform/time/ole_date_time.h"

namespace {

// Runs a test in the Berlin zone: summer time from 29 March 2026 02:00 (clocks jump to 03:00) to 25 October 2026
// 03:00 (clocks go back to 02:00).
class BerlinTime : public ::testing::Test {
protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    m_hadTz = tz != nullptr;
    if (tz) m_oldTz = tz;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }
  void TearDown() override {
    if (m_hadTz) setenv("TZ", m_oldTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

private:
  bool m_hadTz = false;
  std::string m_oldTz;
};

// The way wall times travel to the database: COleDateTime -> SYSTEMTIME -> CTime (DST left to the C library).
time_t ToUnixTime(const COleDateTime& d) {
  SYSTEMTIME st{};
  if (!d.GetAsSystemTime(st)) return -1;
  return CTime(st, -1).GetTime();
}

}  // namespace

TEST_F(BerlinTime, WallTimesAcrossDaylightSavingChanges) {
  const struct {
    COleDateTime wall;
    time_t unix;
  } cases[] = {
      {COleDateTime(2026, 3, 29, 1, 30, 0), 1774744200},             // CET, UTC+1
      {COleDateTime(2026, 3, 29, 3, 30, 0), 1774744200 + 3600},      // CEST, UTC+2: one real hour later
      {COleDateTime(2026, 10, 24, 12, 0, 0), 1792836000},            // CEST
      {COleDateTime(2026, 10, 25, 12, 0, 0), 1792926000},            // CET again: 25 real hours later
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ToUnixTime(c.wall), c.unix) << c.wall.Format("%c").str();
    time_t t = 0;
    ASSERT_TRUE(c.wall.GetAsTime(t));
    EXPECT_EQ(t, c.unix);
    // And back from the instant to the same wall time.
    EXPECT_TRUE(COleDateTime(c.unix) == c.wall) << COleDateTime(c.unix).Format("%c").str();
  }
  // Wall-clock spans count 24 hours per day; the instants differ by 23 and 25 hours.
  EXPECT_EQ((cases[3].wall - cases[2].wall).GetTotalHours(), 24.0);
  EXPECT_EQ(CTimeSpan(cases[3].unix - cases[2].unix).GetTotalHours(), 25);

  // 02:30 on 29 March does not exist; the C library moves it to 03:30.
  CTime gap(2026, 3, 29, 2, 30, 0);
  EXPECT_EQ(gap.GetHour(), 3);
  // 02:30 on 25 October exists twice: an explicit flag picks summer or winter time, an hour apart.
  const CTime summer(2026, 10, 25, 2, 30, 0, 1);
  const CTime winter(2026, 10, 25, 2, 30, 0, 0);
  EXPECT_EQ((winter - summer).GetTotalSeconds(), 3600);
  EXPECT_EQ(summer.Format("%H:%M %Z").str(), "02:30 CEST");
  EXPECT_EQ(winter.Format("%H:%M %Z %z").str(), "02:30 CET +0100");
  EXPECT_EQ(winter.FormatGmt("%Y-%m-%d %H:%M").str(), "2026-10-25 01:30");
}

TEST_F(BerlinTime, CTimeFieldsArithmeticAndFormat) {
  const CTime t(2026, 12, 31, 23, 59, 59);
  EXPECT_EQ(t.GetYear(), 2026);
  EXPECT_EQ(t.GetMonth(), 12);
  EXPECT_EQ(t.GetDay(), 31);
  EXPECT_EQ(t.GetHour(), 23);
  EXPECT_EQ(t.GetMinute(), 59);
  EXPECT_EQ(t.GetSecond(), 59);
  EXPECT_EQ(t.GetDayOfWeek(), 5);  // Thursday
  EXPECT_EQ(t.Format("%Y-%m-%d %H:%M:%S").str(), "2026-12-31 23:59:59");
  EXPECT_EQ(t.Format("%#x").str(), "Thursday, December 31, 2026");
  const CTime next = t + CTimeSpan(0, 0, 0, 1);
  EXPECT_EQ(next.Format("%Y-%m-%d %H:%M:%S").str(), "2027-01-01 00:00:00");
  EXPECT_TRUE(next > t && t < next && next - CTimeSpan(1) == t);

  const CTimeSpan span(1, 2, 3, 4);
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  EXPECT_EQ(span.GetTotalMinutes(), 1563);
  EXPECT_EQ(span.Format("%D %H:%M:%S").str(), "1 02:03:04");

  SYSTEMTIME st{};
  ASSERT_TRUE(t.GetAsSystemTime(st));
  EXPECT_EQ(st.wDayOfWeek, 4);
  EXPECT_EQ(CTime(st).GetTime(), t.GetTime());
  st.wYear = 1899;
  EXPECT_EQ(CTime(st).GetTime(), 0);
  EXPECT_EQ(CTime(2026, 13, 1, 0, 0, 0).GetTime(), -1);

  FILETIME ft{};
  SYSTEMTIME utc = {2026, 10, 0, 25, 11, 0, 0, 0};
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &ft));
  EXPECT_EQ(CTime(ft).GetTime(), 1792926000);

  // Between two reads of the system's clock, however long the machine keeps this thread from running between them.
  const time_t before = time(nullptr);
  const time_t now = CTime::GetCurrentTime().GetTime();
  EXPECT_GE(now, before);
  EXPECT_LE(now, time(nullptr));
}
