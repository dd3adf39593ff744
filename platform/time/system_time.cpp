/*
 * Converts between file times, calendar fields and local time through one signed 64-bit count of
 * 100 ns ticks. Calendar work is done in days from 1970, so the epoch delta is added on the way to
 * a file time and subtracted on the way back. Local time is the same count shifted by the zone's
 * offset, which is looked up afresh in the C library on each call.
 */
#include "platform/time/system_time.h"

#include <ctime>

#include "platform/base/errors.h"

namespace {

// 100 ns intervals between 1 January 1601 and 1 January 1970.
constexpr int64_t kEpochDelta = 116444736000000000LL;
constexpr int64_t kTicksPerSecond = 10000000LL;
constexpr int64_t kTicksPerDay = 86400LL * kTicksPerSecond;

int64_t TicksOf(const FILETIME* ft) { return (int64_t)(((uint64_t)ft->dwHighDateTime << 32) | ft->dwLowDateTime); }

void SetTicks(LPFILETIME ft, int64_t ticks) {
  ft->dwLowDateTime = (DWORD)((uint64_t)ticks & 0xFFFFFFFFu);
  ft->dwHighDateTime = (DWORD)((uint64_t)ticks >> 32);
}

// Offset of local time from UTC, in seconds, at the UTC instant given.
long LocalOffsetAt(time_t utc) {
  struct tm t{};
  // An instant the library cannot break down gets offset 0, so local time then equals UTC.
  if (!localtime_r(&utc, &t)) return 0;
  return t.tm_gmtoff;
}

}  // namespace

void GetSystemTimeAsFileTime(LPFILETIME ft) {
  if (!ft) return;
  struct timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  SetTicks(ft, (int64_t)ts.tv_sec * kTicksPerSecond + ts.tv_nsec / 100 + kEpochDelta);
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
  // The month is checked before DaysInMonth uses it. The last year accepted still fits a signed
  // 64-bit tick count.
  if (!st || !ft || st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
      st->wDay > platform::DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
      st->wSecond > 59 || st->wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Days before 1970 are negative: 1 January 1601 is day -134774, which the epoch delta brings to
  // exactly 0 ticks.
  const int64_t days = platform::DaysFromCivil(st->wYear, st->wMonth, st->wDay);
  const int64_t seconds = days * 86400 + st->wHour * 3600 + st->wMinute * 60 + st->wSecond;
  SetTicks(ft, seconds * kTicksPerSecond + st->wMilliseconds * 10000LL + kEpochDelta);
  return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
  if (!ft || !st || (ft->dwHighDateTime & 0x80000000u)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = TicksOf(ft) - kEpochDelta;
  int64_t days = ticks / kTicksPerDay;
  int64_t rest = ticks % kTicksPerDay;
  // Division truncates towards zero, so an instant before 1970 leaves a negative rest. One tick
  // before 1970 gives day 0, rest -1, corrected here to day -1 and the last tick of 31 December
  // 1969.
  if (rest < 0) {
    rest += kTicksPerDay;
    --days;
  }
  int64_t y;
  unsigned m, d;
  platform::CivilFromDays(days, y, m, d);
  st->wYear = (WORD)y;
  st->wMonth = (WORD)m;
  st->wDay = (WORD)d;
  st->wDayOfWeek = (WORD)platform::DayOfWeekFromDays(days);
  const int64_t secs = rest / kTicksPerSecond;
  st->wHour = (WORD)(secs / 3600);
  st->wMinute = (WORD)(secs / 60 % 60);
  st->wSecond = (WORD)(secs % 60);
  st->wMilliseconds = (WORD)(rest % kTicksPerSecond / 10000);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
  if (!utc || !local) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = TicksOf(utc);
  const time_t secs = (time_t)((ticks - kEpochDelta) / kTicksPerSecond);
  SetTicks(local, ticks + (int64_t)LocalOffsetAt(secs) * kTicksPerSecond);
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
  if (!local || !utc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const int64_t ticks = TicksOf(local);
  // Use the offset in force at the local instant read as UTC, corrected once for zones near a change.
  const time_t guess = (time_t)((ticks - kEpochDelta) / kTicksPerSecond);
  long off = LocalOffsetAt(guess);
  // In Berlin, 01:30 on 29 March 2026 read as UTC falls after the change and gives 7200; two hours
  // earlier the offset is 3600, so the result is 00:30 UTC.
  off = LocalOffsetAt(guess - off);
  SetTicks(utc, ticks - (int64_t)off * kTicksPerSecond);
  return TRUE;
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b) {
  // Both pointers must be valid. The halves are joined unsigned, so a value with the top bit set
  // sorts last.
  const uint64_t x = ((uint64_t)a->dwHighDateTime << 32) | a->dwLowDateTime;
  const uint64_t y = ((uint64_t)b->dwHighDateTime << 32) | b->dwLowDateTime;
  return x < y ? -1 : (x > y ? 1 : 0);
}
