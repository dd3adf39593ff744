/*
 * Converts dates to day counts and back, and reads the clock into SYSTEMTIME. The date functions
 * count years from March, which puts the leap day last, and work in 400-year eras of 146097 days.
 * Local and UTC time share one helper and differ only in the zone conversion.
 */
#include "platform/base/calendar.h"

#include <ctime>

namespace platform {

// Civil-date arithmetic on the proleptic Gregorian calendar (era-based, exact for any year).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // January and February belong to the year before: 1 January 1970 has y 1969 and doy 306, and
  // comes out as 0.
  y -= m <= 2;
  // Division truncates towards zero, so a negative year is shifted first to get the floor: -1
  // gives era -1 and yoe 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (int64_t)doe - 719468;
}

void CivilFromDays(int64_t z, int64_t& year, unsigned& month, unsigned& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = (unsigned)(z - era * 146097);
  // Takes out the leap days before dividing, so the last day of a leap year does not spill into
  // the next.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = doy - (153 * mp + 2) / 5 + 1;
  month = mp < 10 ? mp + 3 : mp - 9;
  year = (int64_t)yoe + era * 400 + (month <= 2);
}

bool IsLeapYear(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int64_t year, int month) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

SYSTEMTIME SystemTimeFromTm(const struct tm& t, WORD milliseconds) {
  SYSTEMTIME st;
  st.wYear = (WORD)(t.tm_year + 1900);
  st.wMonth = (WORD)(t.tm_mon + 1);
  st.wDayOfWeek = (WORD)t.tm_wday;
  st.wDay = (WORD)t.tm_mday;
  st.wHour = (WORD)t.tm_hour;
  st.wMinute = (WORD)t.tm_min;
  st.wSecond = (WORD)(t.tm_sec > 59 ? 59 : t.tm_sec);
  st.wMilliseconds = milliseconds;
  return st;
}

int DayOfWeekFromDays(int64_t days) {
  // 1 January 1970 was a Thursday.
  int64_t w = (days + 4) % 7;
  // The remainder can be negative before 1970: day -5 gives -1, which becomes 6, a Saturday.
  return (int)(w < 0 ? w + 7 : w);
}

}  // namespace platform

namespace {

void FillNow(LPSYSTEMTIME st, bool local) {
  if (!st) return;
  struct timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  struct tm t{};
  if (local)
    localtime_r(&ts.tv_sec, &t);
  else
    gmtime_r(&ts.tv_sec, &t);
  *st = platform::SystemTimeFromTm(t, (WORD)(ts.tv_nsec / 1000000));
}

}  // namespace

void GetLocalTime(LPSYSTEMTIME st) { FillNow(st, true); }
void GetSystemTime(LPSYSTEMTIME st) { FillNow(st, false); }
