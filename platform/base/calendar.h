// Calendar time records of the platform, SYSTEMTIME (broken-down) and FILETIME (100 ns ticks since 1601, UTC), and
// the wall clock in them, and civil-date arithmetic: the plain calendar that the time types, the locale's date
// pictures and the date controls share.
#pragma once
#include "platform/base/types.h"

typedef struct _SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
} SYSTEMTIME, *PSYSTEMTIME, *LPSYSTEMTIME;

typedef struct _FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
} FILETIME, *PFILETIME, *LPFILETIME;

// Wall-clock time now, in the local time zone and in UTC.
void GetLocalTime(LPSYSTEMTIME st);
void GetSystemTime(LPSYSTEMTIME st);

struct tm;

namespace platform {
// SYSTEMTIME of a broken-down C time (a leap second becomes 59).
SYSTEMTIME SystemTimeFromTm(const struct tm& t, WORD milliseconds = 0);
// Days from 1 January 1970 to a proleptic Gregorian date, and back.
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day);
void CivilFromDays(int64_t days, int64_t& year, unsigned& month, unsigned& day);
bool IsLeapYear(int64_t year);
int DaysInMonth(int64_t year, int month);
// 0 = Sunday.
int DayOfWeekFromDays(int64_t days);
}  // namespace platform
