// COleDateTime and COleDateTimeSpan: the platform's day-number date. Day 0 is 30 December 1899; the fraction is the
// time of day. Before day 0 the integer part counts days backwards while the fraction still counts forwards in time
// (-1.25 is 29 December 1899, 06:00). Valid dates run from 1 January 100 to 31 December 9999.
#pragma once
#include <ctime>

#include "platform/base/types.h"
#include "platform/locale/locale_info.h"
#include "platform/text/cstring.h"
#include "platform/time/system_time.h"

typedef double DATE;

// Flags of the date parser and formatter.
#ifndef VAR_TIMEVALUEONLY
#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#endif
#ifndef VAR_DATEVALUEONLY
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#endif
#ifndef VAR_FOURDIGITYEARS
#define VAR_FOURDIGITYEARS ((DWORD)0x00000040)
#endif

// What GetYear and the other accessors answer for a date that is not valid.
#define AFX_OLE_DATETIME_ERROR (-1)

class COleDateTimeSpan;

class COleDateTime {
public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  static COleDateTime GetCurrentTime();

  COleDateTime() = default;
  COleDateTime(DATE dt);
  // Local wall time of the instant.
  COleDateTime(time_t t);
  COleDateTime(const SYSTEMTIME& st);
  COleDateTime(int year, int month, int day, int hour, int minute, int second);

  COleDateTime& operator=(DATE dt);
  COleDateTime& operator=(time_t t);
  COleDateTime& operator=(const SYSTEMTIME& st);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  operator DATE() const { return m_dt; }

  // 0 when the date is set; 1 (and status invalid) when a field is out of range: year 100..9999, month 1..12, day
  // within the month, hour 0..23, minute and second 0..59.
  int SetDateTime(int year, int month, int day, int hour, int minute, int second);
  int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
  int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }

  // AFX_OLE_DATETIME_ERROR unless valid. GetDayOfWeek: 1 = Sunday .. 7 = Saturday; GetDayOfYear: 1 = 1 January.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;
  int GetDayOfYear() const;
  // Rounded to the second; false unless valid.
  bool GetAsSystemTime(SYSTEMTIME& st) const;
  // The wall time read as local time (daylight saving decided by the C library); false unless valid and
  // representable.
  bool GetAsTime(time_t& t) const;

  // Reads a date and/or time as the locale writes it ("12/31/2026 11:59:59 PM", "12/31/2026", "11:59 PM",
  // "23:59:59", "December 31, 2026"). flags: 0, VAR_DATEVALUEONLY (drop the time), VAR_TIMEVALUEONLY (drop the
  // date), LOCALE_NOUSEROVERRIDE. On failure the status is invalid and false is returned.
  bool ParseDateTime(LPCTSTR text, DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT);
  // The locale's short date and long time; the time alone on day 0, else the date alone at midnight. "" when null,
  // "Invalid DateTime" when invalid.
  CString Format(DWORD flags = 0, LCID lcid = LANG_USER_DEFAULT) const;
  // strftime-style pattern (see platform::FormatTimePattern).
  CString Format(LPCTSTR pattern) const;

  // Equal when both are null, or both valid on the same date; invalid values never compare equal.
  bool operator==(const COleDateTime& other) const;
  bool operator!=(const COleDateTime& other) const { return !(*this == other); }
  // Ordering of valid dates; false when either is not valid.
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const;
  bool operator<=(const COleDateTime& other) const;
  bool operator>=(const COleDateTime& other) const;

  COleDateTime operator+(const COleDateTimeSpan& span) const;
  COleDateTime operator-(const COleDateTimeSpan& span) const;
  COleDateTime& operator+=(const COleDateTimeSpan& span);
  COleDateTime& operator-=(const COleDateTimeSpan& span);
  COleDateTimeSpan operator-(const COleDateTime& other) const;

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;
};

class COleDateTimeSpan {
public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double days) : m_span(days) {}
  COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) { SetDateTimeSpan(days, hours, minutes, seconds); }

  void SetDateTimeSpan(LONG days, int hours, int minutes, int seconds);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }
  operator double() const { return m_span; }

  // Components of the span rounded to the second; negative spans give negative components.
  LONG GetDays() const;
  LONG GetHours() const;
  LONG GetMinutes() const;
  LONG GetSeconds() const;
  // The whole span in one unit, truncated to whole units (after rounding to the second).
  double GetTotalDays() const;
  double GetTotalHours() const;
  double GetTotalMinutes() const;
  double GetTotalSeconds() const;

  // %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
  CString Format(LPCTSTR pattern) const;

  COleDateTimeSpan operator+(const COleDateTimeSpan& other) const;
  COleDateTimeSpan operator-(const COleDateTimeSpan& other) const;
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& other) { return *this = *this + other; }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& other) { return *this = *this - other; }
  COleDateTimeSpan operator-() const;

  bool operator==(const COleDateTimeSpan& other) const;
  bool operator!=(const COleDateTimeSpan& other) const { return !(*this == other); }
  bool operator<(const COleDateTimeSpan& other) const;
  bool operator>(const COleDateTimeSpan& other) const;
  bool operator<=(const COleDateTimeSpan& other) const;
  bool operator>=(const COleDateTimeSpan& other) const;

  double m_span = 0.0;
  DateTimeSpanStatus m_status = valid;
};
