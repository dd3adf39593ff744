/*
 * Converts between date texts, six-field records, C time structures and OLE date values. Two
 * implementations share one interface: one leaves the work to COleDateTime, the other parses and
 * prints the fields itself from the locale's short-date pattern and time separator. The second
 * keeps what it read from the locale in process-wide statics, filled on first use, so a later
 * locale change shows only after a refresh. The free functions reach whichever object is
 * registered in the library state and answer fixed defaults when there is none.
 */
#include "grid/model/format/date_time_formatting.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "grid/model/state/library_state.h"
#include "platform/locale/locale_info.h"
#include "platform/text/tchar.h"
#include "platform/time/ole_date_time.h"
#include "platform/time/time_format.h"

// Order 3 doubles as the mark for "not read yet": GetDateOrder replaces it with 0, 1 or 2 on the
// first call.
int CGXNoOleDateTimeImp::s_nDateOrder = 3;
BOOL CGXNoOleDateTimeImp::s_bFourDigitYear = FALSE;
TCHAR CGXNoOleDateTimeImp::s_cDateSeparator = '/';
// Zero likewise means not read yet; GetTimeSeparator stores a nonzero character in its place.
TCHAR CGXNoOleDateTimeImp::s_cTimeSeparator = 0;

namespace {

CGXAbstractDateTimeImp* DateTimeImp() { return GXGetLibraryState()->m_pDateTimeImp; }

// A number of the date part: one separator skipped, then the digits; returns how many digits it read.
int ReadDateNumber(const CString& s, int& pos, int& value) {
  // At most one separator is skipped, so in "1..2" the second call stops at the second dot and
  // returns 0 digits, which the parser refuses.
  if (pos < s.GetLength() && !_istdigit(s[pos])) ++pos;
  int start = pos;
  // The value stops growing after nine digits, which keeps it inside an int, while the position
  // still runs over the remaining digits. The returned count therefore covers the whole run and
  // lets the caller refuse a number that is too long.
  value = 0;
  while (pos < s.GetLength() && _istdigit(s[pos]) && pos - start < 9) value = value * 10 + (s[pos++] - '0');
  while (pos < s.GetLength() && _istdigit(s[pos])) ++pos;
  return pos - start;
}

// The leading number of a text as atoi reads it, bounded so that no digits can overflow it.
int ReadBoundedNumber(LPCTSTR s) {
  // strtol saturates instead of overflowing, and the clamp leaves room for the 12 hours added for
  // PM. A huge hour becomes 100000 and still fails the range check.
  long v = std::strtol(s, nullptr, 10);
  return (int)std::clamp(v, -100000L, 100000L);
}

}  // namespace

// ---- shared

void CGXAbstractDateTimeImp::FormatTime(CString& strResult, const COleDateTime& time) {
  double whole = 0;
  // The whole part counts days and the fraction is the time of day: 0.5 has no whole part and
  // prints as a time alone, 45356.0 as a date alone.
  double fraction = std::modf(time.m_dt, &whole);
  LPCTSTR pattern = fraction != 0 ? (whole != 0 ? "%c" : "%X") : "%x";
  GxFormatDateTime(strResult, time, pattern);
}

// The text shown for a date that is not valid, when the resource carries it.
constexpr UINT kInvalidDateTimeText = 55296;

const CString& GxFormatDateTime(CString& strResult, const COleDateTime& dt, LPCTSTR pszPattern) {
  switch (dt.GetStatus()) {
  case COleDateTime::valid: {
    struct tm t {};
    // The C structure counts years from 1900 and months, weekdays and days of the year from 0,
    // whereas COleDateTime starts its months, weekdays and days of the year at 1.
    t.tm_year = dt.GetYear() - 1900;
    t.tm_mon = dt.GetMonth() - 1;
    t.tm_mday = dt.GetDay();
    t.tm_hour = dt.GetHour();
    t.tm_min = dt.GetMinute();
    t.tm_sec = dt.GetSecond();
    t.tm_wday = dt.GetDayOfWeek() - 1;
    t.tm_yday = dt.GetDayOfYear() - 1;
    // A negative value says that it is not known whether daylight saving time applies.
    t.tm_isdst = -1;
    strResult = platform::FormatTimePattern(pszPattern ? pszPattern : "", t).Left(255);
    break;
  }
  case COleDateTime::null:
    strResult.Empty();
    break;
  default:
    // The literal steps in when the string resource cannot be loaded, so an invalid date shows a
    // text either way.
    if (!strResult.LoadString(kInvalidDateTimeText)) strResult = "Invalid DateTime";
    break;
  }
  return strResult;
}

// ---- forwarders

void GxRefreshDateTimeSettings() {
  if (CGXAbstractDateTimeImp* imp = DateTimeImp()) imp->RefreshLocaleSettings();
}

int GxGetDateOrder(BOOL bRefresh, BOOL* pbFourDigitYear, TCHAR* pcSeparator) {
  CGXAbstractDateTimeImp* imp = DateTimeImp();
  // Without a registered object the two out parameters are not written, so a caller has to
  // initialise them.
  return imp ? imp->GetDateOrder(bRefresh, pbFourDigitYear, pcSeparator) : 3;
}

TCHAR GxGetTimeSeparator(BOOL bRefresh) {
  CGXAbstractDateTimeImp* imp = DateTimeImp();
  return imp ? imp->GetTimeSeparator(bRefresh) : ':';
}

// ---- with the OLE date type

void CGXOleDateTimeImp::RefreshLocaleSettings() {}

// Order 3 leaves the choice to the locale. The out parameters stay untouched here too.
int CGXOleDateTimeImp::GetDateOrder(BOOL, BOOL*, TCHAR*) { return 3; }

TCHAR CGXOleDateTimeImp::GetTimeSeparator(BOOL) { return 0; }

BOOL CGXOleDateTimeImp::ParseDateTime(GXDATETIME* pRecord, LPCTSTR pszText, int) {
  // Clearing comes before parsing, so a refused text leaves a record of zeros. ParseDateTimeTm
  // below clears its structure only after success and leaves it alone on failure.
  std::memset(pRecord, 0, sizeof *pRecord);
  COleDateTime dt;
  if (!pszText || !dt.ParseDateTime(pszText, 0, LANG_USER_DEFAULT) || dt.GetStatus() != COleDateTime::valid) return FALSE;
  pRecord->nYear = (WORD)dt.GetYear();
  pRecord->nMonth = (WORD)dt.GetMonth();
  pRecord->nDay = (WORD)dt.GetDay();
  pRecord->nHour = (WORD)dt.GetHour();
  pRecord->nMinute = (WORD)dt.GetMinute();
  pRecord->nSecond = (WORD)dt.GetSecond();
  return TRUE;
}

BOOL CGXOleDateTimeImp::ParseDateTimeTm(struct tm* pTm, LPCTSTR pszText, int) {
  COleDateTime dt;
  if (!pszText || !dt.ParseDateTime(pszText, 0, LANG_USER_DEFAULT) || dt.GetStatus() != COleDateTime::valid) return FALSE;
  std::memset(pTm, 0, sizeof *pTm);
  pTm->tm_year = dt.GetYear() - 1900;
  pTm->tm_mon = dt.GetMonth() - 1;
  pTm->tm_mday = dt.GetDay();
  pTm->tm_hour = dt.GetHour();
  pTm->tm_min = dt.GetMinute();
  pTm->tm_sec = dt.GetSecond();
  return TRUE;
}

void CGXOleDateTimeImp::FormatDateTime(CString& strResult, const GXDATETIME* r) {
  // Midnight cannot be told from "no time": a record with zero hour, minute and second is
  // formatted as a date alone.
  BOOL hasTime = r->nHour != 0 || r->nMinute != 0 || r->nSecond != 0;
  COleDateTime dt;
  DWORD flags = 0;
  if (!hasTime) {
    dt.SetDate(r->nYear, r->nMonth, r->nDay);
    flags = VAR_DATEVALUEONLY;
  } else if (r->nMonth == 0) {
    dt.SetTime(r->nHour, r->nMinute, r->nSecond);
    flags = VAR_TIMEVALUEONLY;
  } else {
    dt.SetDateTime(r->nYear, r->nMonth, r->nDay, r->nHour, r->nMinute, r->nSecond);
  }
  // LOCALE_NOUSEROVERRIDE takes the locale's standard formats and ignores the user's customised
  // ones.
  strResult = dt.Format(flags | LOCALE_NOUSEROVERRIDE, LANG_USER_DEFAULT);
}

// ---- on its own

int CGXNoOleDateTimeImp::GetDaysInMonth(int nYear, int nMonth) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // An impossible month has 0 days, so a day of 1 or more fails a comparison with the result.
  if (nMonth < 1 || nMonth > 12) return 0;
  // Century years are leap years only when divisible by 400: 2000 has a 29 February, 1900 does
  // not.
  BOOL leap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
  return days[nMonth - 1] + (nMonth == 2 && leap ? 1 : 0);
}

void CGXNoOleDateTimeImp::RefreshLocaleSettings() {
  GetDateOrder(TRUE);
  GetTimeSeparator(TRUE);
}

int CGXNoOleDateTimeImp::GetDateOrder(BOOL bRefresh, BOOL* pbFourDigitYear, TCHAR* pcSeparator) {
  if (s_nDateOrder == 3 || bRefresh) {
    TCHAR buf[128] = {};
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, buf, 128);
    // Month-day-year stands when the locale gives no pattern; the year width and separator then
    // keep their earlier values.
    s_nDateOrder = 1;
    CString pattern(buf);
    if (!pattern.IsEmpty()) {
      // Upper case lets one comparison serve both "dd" and "MM". The first letter decides the
      // order, so "yyyy-MM-dd" gives order 2, four-digit years and '-'.
      pattern.MakeUpper();
      for (int i = 0; i < pattern.GetLength(); ++i) {
        TCHAR c = pattern[i];
        if (!_istalpha(c)) continue;
        s_nDateOrder = c == 'D' ? 0 : c == 'Y' ? 2 : 1;
        break;
      }
      s_bFourDigitYear = pattern.Find("YYYY") >= 0;
      // A pattern made of letters alone, such as "ddMMyyyy", leaves the separator at 0.
      s_cDateSeparator = 0;
      for (int i = 0; i < pattern.GetLength(); ++i) {
        if (!_istalpha(pattern[i])) {
          s_cDateSeparator = pattern[i];
          break;
        }
      }
    }
  }
  if (pbFourDigitYear) *pbFourDigitYear = s_bFourDigitYear;
  if (pcSeparator) *pcSeparator = s_cDateSeparator;
  return s_nDateOrder;
}

TCHAR CGXNoOleDateTimeImp::GetTimeSeparator(BOOL bRefresh) {
  if (s_cTimeSeparator == 0 || bRefresh) {
    TCHAR buf[16] = {};
    GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, 16);
    // Only the first character of the locale's separator is kept. The fallback to ':' also keeps
    // the cache nonzero, so the locale is not asked again on each call.
    s_cTimeSeparator = buf[0] ? buf[0] : ':';
  }
  return s_cTimeSeparator;
}

void CGXNoOleDateTimeImp::FormatDateTime(CString& strResult, const GXDATETIME* r) {
  BOOL hasTime = r->nHour != 0 || r->nMinute != 0 || r->nSecond != 0;
  BOOL hasDate = r->nMonth > 0;
  BOOL fourDigits = FALSE;
  TCHAR s = '/';
  int order = GetDateOrder(FALSE, &fourDigits, &s);
  CString date, time;
  if (hasDate) {
    if (!fourDigits) {
      // A short year keeps its last two digits: 2024 is printed as 24.
      int y = r->nYear % 100;
      if (order == 0) date.Format("%02d%c%02d%c%02d", r->nDay, s, r->nMonth, s, y);
      else if (order == 1) date.Format("%02d%c%02d%c%02d", r->nMonth, s, r->nDay, s, y);
      else if (order == 2) date.Format("%02d%c%02d%c%02d", y, s, r->nMonth, s, r->nDay);
    } else {
      if (order == 0) date.Format("%02d%c%02d%c%04d", r->nDay, s, r->nMonth, s, r->nYear);
      else if (order == 1) date.Format("%02d%c%02d%c%04d", r->nMonth, s, r->nDay, s, r->nYear);
      else if (order == 2) date.Format("%04d%c%02d%c%02d", r->nYear, s, r->nMonth, s, r->nDay);
    }
  }
  if (hasTime) {
    TCHAR t = GetTimeSeparator(FALSE);
    time.Format("%02d%c%02d%c%02d", r->nHour, t, r->nMinute, t, r->nSecond);
  }
  if (!date.IsEmpty() && !time.IsEmpty()) strResult = date + " " + time;
  else strResult = date.IsEmpty() ? time : date;
}

BOOL CGXNoOleDateTimeImp::ParseDateTime(GXDATETIME* r, LPCTSTR pszText, int nDateOrder) {
  std::memset(r, 0, sizeof *r);
  CString text(pszText);
  TCHAR sep = GetTimeSeparator(FALSE);
  // The text is split at the first blank only if a time separator follows it, as in "05.03.2024
  // 10:07:09". In "12:30 PM" the separator comes first, so the whole text is a time; without a
  // separator the whole text is a date.
  int blank = text.Find(' ');
  int timeSep = text.Find(sep);
  CString datePart, timePart;
  if (blank < 0 || timeSep < 0 || timeSep < blank) {
    (timeSep >= 0 ? timePart : datePart) = text;
  } else {
    datePart = text.Left(blank);
    timePart = text.Mid(blank + 1);
  }
  datePart.Trim();
  timePart.Trim();
  BOOL valid = TRUE;

  if (!timePart.IsEmpty()) {
    // Placeholder date for a time on its own, with month 0 as the mark for no date. A date part
    // parsed below overwrites all three fields.
    r->nYear = 70;
    r->nMonth = 0;
    r->nDay = 1;
    int s = timePart.Find(sep);
    int hour = ReadBoundedNumber(s >= 0 ? (LPCTSTR)timePart.Left(s) : (LPCTSTR)timePart);
    CString upper = timePart;
    upper.MakeUpper();
    if (upper.Right(2) == "PM" || upper.Right(1) == "P") {
      // 1 PM becomes 13, while 12 PM becomes 24 and is brought back to 12.
      hour += 12;
      if (hour == 24) hour = 12;
    } else if (upper.Right(2) == "AM" || upper.Right(1) == "A") {
      if (hour >= 13) valid = FALSE;
      if (hour == 12) hour = 0;
    }
    if (hour < 0 || hour >= 25) valid = FALSE;
    r->nHour = (WORD)hour;
    if (valid && s >= 0) {
      int minute = std::atoi(timePart.Mid(s + 1, 2));
      if (minute < 0 || minute >= 60) valid = FALSE;
      r->nMinute = (WORD)minute;
      // Minutes are taken as two characters, so seconds start at s + 4: in "10:07:09" s is 2 and
      // Mid(6, 2) is "09". In "1:05 pm" the same step meets "pm", which atoi reads as 0.
      if (valid && timePart.GetLength() > s + 3) {
        int second = std::atoi(timePart.Mid(s + 4, 2));
        if (second < 0 || second >= 60) valid = FALSE;
        r->nSecond = (WORD)second;
      }
    }
  }

  if (valid && !datePart.IsEmpty()) {
    if (datePart.SpanIncluding("0123456789/-. ").GetLength() != datePart.GetLength()) return FALSE;
    // Six bare digits are cut into pairs so that the number reader finds separators: "050324"
    // becomes "05/03/24".
    if (datePart.GetLength() == 6 && datePart.SpanIncluding("0123456789").GetLength() == 6)
      datePart = datePart.Left(2) + "/" + datePart.Mid(2, 2) + "/" + datePart.Mid(4, 2);
    int order = nDateOrder == 3 ? GetDateOrder(FALSE) : nDateOrder;
    static const char sequences[3][3] = {{'D', 'M', 'Y'}, {'M', 'D', 'Y'}, {'Y', 'M', 'D'}};
    // Checked before the order is used as an index into the table.
    if (order < 0 || order > 2) return FALSE;
    int pos = 0;
    for (char field : sequences[order]) {
      int v = 0;
      int digits = ReadDateNumber(datePart, pos, v);
      if (field == 'D') {
        if (digits < 1 || digits > 2 || v < 1 || v > 31) return FALSE;
        r->nDay = (WORD)v;
      } else if (field == 'M') {
        if (digits < 1 || digits > 2 || v < 1 || v > 12) return FALSE;
        r->nMonth = (WORD)v;
      } else {
        if (digits < 1 || digits > 4) return FALSE;
        // Years 1 to 99 written with one or two digits belong to the 1900s, so "24" is 1924. A
        // year 0 stays 0, and ParseDateTimeTm later maps it to 2000.
        if (digits <= 2 && v >= 1 && v <= 99) v += 1900;
        r->nYear = (WORD)v;
      }
    }
    // This has to wait until all three fields are read, because the day can come before its month
    // and year. 31.04 passes the 1 to 31 check and fails here against 30.
    if (r->nDay > GetDaysInMonth(r->nYear, r->nMonth)) return FALSE;
  }
  return valid;
}

BOOL CGXNoOleDateTimeImp::ParseDateTimeTm(struct tm* pTm, LPCTSTR pszText, int nDateOrder) {
  GXDATETIME r;
  BOOL valid = ParseDateTime(&r, pszText, nDateOrder);
  std::memset(pTm, 0, sizeof *pTm);
  int y = r.nYear;
  // Full years are counted from 1900, so 2024 gives 124. Stored years 0 to 37 mean 2000 to 2037
  // and give 100 to 137; the remaining ones are kept, so the placeholder 70 of a lone time means
  // 1970.
  pTm->tm_year = y >= 1900 ? y - 1900 : y <= 37 ? y + 100 : y;
  pTm->tm_mon = r.nMonth - 1;
  pTm->tm_mday = r.nDay;
  pTm->tm_hour = r.nHour;
  pTm->tm_min = r.nMinute;
  pTm->tm_sec = r.nSecond;
  return valid;
}
