// Date and time parsing and formatting of the grid's date cells, with the OLE date type or on its own.
#pragma once
#include <ctime>

#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class COleDateTime;

// A date and time as six fields; month 0 means "no date".
struct GXDATETIME {
  WORD nYear;
  WORD nMonth;
  WORD nDay;
  WORD nHour;
  WORD nMinute;
  WORD nSecond;
};

// Date orders: 0 day-month-year, 1 month-day-year, 2 year-month-day; 3 asks the locale.
class CGXAbstractDateTimeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractDateTimeImp() = default;
  virtual void RefreshLocaleSettings() = 0;
  virtual int GetDateOrder(BOOL bRefresh = FALSE, BOOL* pbFourDigitYear = nullptr, TCHAR* pcSeparator = nullptr) = 0;
  virtual TCHAR GetTimeSeparator(BOOL bRefresh = FALSE) = 0;
  virtual BOOL ParseDateTime(GXDATETIME* pRecord, LPCTSTR pszText, int nDateOrder = 3) = 0;
  virtual BOOL ParseDateTimeTm(struct tm* pTm, LPCTSTR pszText, int nDateOrder = 3) = 0;
  virtual void FormatDateTime(CString& strResult, const GXDATETIME* pRecord) = 0;
  // "%c" for a date with a time of day, "%X" for a time alone, "%x" for a date alone.
  virtual void FormatTime(CString& strResult, const COleDateTime& time);
};

// Parsing and formatting by the platform's OLE date type and the user's locale.
class CGXOleDateTimeImp : public CGXAbstractDateTimeImp {
public:
  void RefreshLocaleSettings() override;
  int GetDateOrder(BOOL bRefresh = FALSE, BOOL* pbFourDigitYear = nullptr, TCHAR* pcSeparator = nullptr) override;
  TCHAR GetTimeSeparator(BOOL bRefresh = FALSE) override;
  BOOL ParseDateTime(GXDATETIME* pRecord, LPCTSTR pszText, int nDateOrder = 3) override;
  BOOL ParseDateTimeTm(struct tm* pTm, LPCTSTR pszText, int nDateOrder = 3) override;
  void FormatDateTime(CString& strResult, const GXDATETIME* pRecord) override;
};

// Parsing and formatting of its own, from the locale's short-date pattern and time separator.
class CGXNoOleDateTimeImp : public CGXAbstractDateTimeImp {
public:
  void RefreshLocaleSettings() override;
  int GetDateOrder(BOOL bRefresh = FALSE, BOOL* pbFourDigitYear = nullptr, TCHAR* pcSeparator = nullptr) override;
  TCHAR GetTimeSeparator(BOOL bRefresh = FALSE) override;
  BOOL ParseDateTime(GXDATETIME* pRecord, LPCTSTR pszText, int nDateOrder = 3) override;
  BOOL ParseDateTimeTm(struct tm* pTm, LPCTSTR pszText, int nDateOrder = 3) override;
  void FormatDateTime(CString& strResult, const GXDATETIME* pRecord) override;

  static int GetDaysInMonth(int nYear, int nMonth);

private:
  // Read once for the process, refreshed on request.
  static int s_nDateOrder;
  static BOOL s_bFourDigitYear;
  static TCHAR s_cDateSeparator;
  static TCHAR s_cTimeSeparator;
};

// Formats a date value with a strftime pattern (at most 255 characters): a null date gives the empty text,
// an invalid one the library's "Invalid DateTime" text.
const CString& GxFormatDateTime(CString& strResult, const COleDateTime& dt, LPCTSTR pszPattern);

// Forwarders to the application-wide date-time object; without it: nothing, order 3 and ':'.
void GxRefreshDateTimeSettings();
int GxGetDateOrder(BOOL bRefresh = FALSE, BOOL* pbFourDigitYear = nullptr, TCHAR* pcSeparator = nullptr);
TCHAR GxGetTimeSeparator(BOOL bRefresh = FALSE);

// Parts of a span of seconds: the hours of its last day (0..23) and the minutes of its last hour (0..59); a
// negative span counts back from zero.
inline int GxTimeSpanHoursOfDay(LONGLONG nSeconds) { return (int)((nSeconds / 3600) % 24); }
inline int GxTimeSpanMinutesOfHour(LONGLONG nSeconds) { return (int)((nSeconds / 60) % 60); }
