// CTime (an instant as time_t, shown in local time) and CTimeSpan (whole seconds).
#pragma once
#include <ctime>

#include "platform/base/types.h"
#include "platform/text/cstring.h"
#include "platform/time/system_time.h"

class CTimeSpan {
public:
  CTimeSpan() = default;
  CTimeSpan(time_t seconds) : m_timeSpan(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds)
      : m_timeSpan(((time_t)days * 24 + hours) * 3600 + (time_t)minutes * 60 + seconds) {}

  LONGLONG GetDays() const { return m_timeSpan / 86400; }
  LONGLONG GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return (LONG)(GetTotalHours() - GetDays() * 24); }
  LONGLONG GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return (LONG)(GetTotalMinutes() - GetTotalHours() * 60); }
  LONGLONG GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return (LONG)(GetTotalSeconds() - GetTotalMinutes() * 60); }
  time_t GetTimeSpan() const { return m_timeSpan; }

  // %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
  CString Format(LPCTSTR pattern) const;

  CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_timeSpan + o.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_timeSpan - o.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan o) { m_timeSpan += o.m_timeSpan; return *this; }
  CTimeSpan& operator-=(CTimeSpan o) { m_timeSpan -= o.m_timeSpan; return *this; }
  bool operator==(CTimeSpan o) const { return m_timeSpan == o.m_timeSpan; }
  bool operator!=(CTimeSpan o) const { return m_timeSpan != o.m_timeSpan; }
  bool operator<(CTimeSpan o) const { return m_timeSpan < o.m_timeSpan; }
  bool operator>(CTimeSpan o) const { return m_timeSpan > o.m_timeSpan; }
  bool operator<=(CTimeSpan o) const { return m_timeSpan <= o.m_timeSpan; }
  bool operator>=(CTimeSpan o) const { return m_timeSpan >= o.m_timeSpan; }

private:
  time_t m_timeSpan = 0;
};

class CTime {
public:
  static CTime GetCurrentTime();

  CTime() = default;
  CTime(time_t t) : m_time(t) {}
  // Local wall time; dst -1 lets the C library decide whether daylight saving is in force, 0 and 1 state it.
  // Fields out of range (year 1900..3000, month 1..12, day 1..31, hour 0..23, minute and second 0..59) give -1.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  // A year before 1900 gives time 0.
  CTime(const SYSTEMTIME& st, int dst = -1);
  // A UTC file time.
  CTime(const FILETIME& ft, int dst = -1);

  time_t GetTime() const { return m_time; }
  struct tm* GetLocalTm(struct tm* ptm) const;
  struct tm* GetGmtTm(struct tm* ptm) const;
  bool GetAsSystemTime(SYSTEMTIME& st) const;

  // Local time fields; GetDayOfWeek 1 = Sunday .. 7 = Saturday.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;

  // strftime-style (see platform::FormatTimePattern), in local time or in UTC.
  CString Format(LPCTSTR pattern) const;
  CString FormatGmt(LPCTSTR pattern) const;

  CTimeSpan operator-(CTime o) const { return CTimeSpan(m_time - o.m_time); }
  CTime operator+(CTimeSpan s) const { return CTime(m_time + s.GetTimeSpan()); }
  CTime operator-(CTimeSpan s) const { return CTime(m_time - s.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan s) { m_time += s.GetTimeSpan(); return *this; }
  CTime& operator-=(CTimeSpan s) { m_time -= s.GetTimeSpan(); return *this; }
  bool operator==(CTime o) const { return m_time == o.m_time; }
  bool operator!=(CTime o) const { return m_time != o.m_time; }
  bool operator<(CTime o) const { return m_time < o.m_time; }
  bool operator>(CTime o) const { return m_time > o.m_time; }
  bool operator<=(CTime o) const { return m_time <= o.m_time; }
  bool operator>=(CTime o) const { return m_time >= o.m_time; }

private:
  time_t m_time = 0;
};
