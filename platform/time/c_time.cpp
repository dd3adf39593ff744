/*
 * Converts between time_t and calendar fields through the C library. Field input goes through one
 * range-checked helper, local-time getters through another, and each getter converts anew, so
 * nothing is cached beside the single time_t. Text output hands the fields to the shared pattern
 * formatters.
 */
#include "platform/time/c_time.h"


#include "platform/time/time_format.h"

namespace {

// 100 ns intervals between 1 January 1601 and 1 January 1970.
constexpr int64_t kEpochDelta = 116444736000000000LL;

// The day is checked only against 31; mktime carries a surplus day over, so 31 April becomes 1
// May. The result -1 also stands for the last second before 1970 in UTC.
time_t LocalToTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  if (year < 1900 || year > 3000 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
      minute < 0 || minute > 59 || second < 0 || second > 59)
    return (time_t)-1;
  struct tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = dst;
  return mktime(&t);
}

struct tm LocalTm(time_t t) {
  struct tm r{};
  localtime_r(&t, &r);
  return r;
}

}  // namespace

CString CTimeSpan::Format(LPCTSTR pattern) const {
  return platform::FormatSpanPattern(pattern, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}

CTime CTime::GetCurrentTime() { return CTime(time(nullptr)); }

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst)
    : m_time(LocalToTime(year, month, day, hour, minute, second, dst)) {}

// The year is tested first because LocalToTime would answer -1, not 0, for a year before 1900.
CTime::CTime(const SYSTEMTIME& st, int dst)
    : m_time(st.wYear < 1900 ? 0 : LocalToTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, dst)) {}

// File times count 100 ns steps, so ten million make a second; the division drops the fraction.
// Ticks equal to kEpochDelta give time 0. The second argument is unused since the input is UTC.
CTime::CTime(const FILETIME& ft, int) {
  const int64_t ticks = (int64_t)(((uint64_t)ft.dwHighDateTime << 32) | ft.dwLowDateTime);
  m_time = (time_t)((ticks - kEpochDelta) / 10000000LL);
}

struct tm* CTime::GetLocalTm(struct tm* ptm) const { return ptm ? localtime_r(&m_time, ptm) : nullptr; }
struct tm* CTime::GetGmtTm(struct tm* ptm) const { return ptm ? gmtime_r(&m_time, ptm) : nullptr; }

bool CTime::GetAsSystemTime(SYSTEMTIME& st) const {
  struct tm t{};
  if (!localtime_r(&m_time, &t)) return false;
  st = platform::SystemTimeFromTm(t);
  return true;
}

int CTime::GetYear() const { return LocalTm(m_time).tm_year + 1900; }
int CTime::GetMonth() const { return LocalTm(m_time).tm_mon + 1; }
int CTime::GetDay() const { return LocalTm(m_time).tm_mday; }
int CTime::GetHour() const { return LocalTm(m_time).tm_hour; }
int CTime::GetMinute() const { return LocalTm(m_time).tm_min; }
int CTime::GetSecond() const { return LocalTm(m_time).tm_sec; }
int CTime::GetDayOfWeek() const { return LocalTm(m_time).tm_wday + 1; }

CString CTime::Format(LPCTSTR pattern) const { return platform::FormatTimePattern(pattern, LocalTm(m_time)); }

CString CTime::FormatGmt(LPCTSTR pattern) const {
  struct tm t{};
  gmtime_r(&m_time, &t);
  return platform::FormatTimePattern(pattern, t);
}
