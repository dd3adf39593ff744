// GetDateFormat and GetTimeFormat: SYSTEMTIME values through the locale's pictures ("M/d/yyyy", "h:mm:ss tt").
#pragma once
#include "platform/base/calendar.h"
#include "platform/base/types.h"
#include "platform/locale/locale_info.h"

#define DATE_SHORTDATE 0x00000001
#define DATE_LONGDATE 0x00000002
#define DATE_USE_ALT_CALENDAR 0x00000004
#define DATE_YEARMONTH 0x00000008
#define DATE_LTRREADING 0x00000010
#define DATE_RTLREADING 0x00000020
#define DATE_AUTOLAYOUT 0x00000040
#define DATE_MONTHDAY 0x00000080

#define TIME_NOMINUTESORSECONDS 0x00000001
#define TIME_NOSECONDS 0x00000002
#define TIME_NOTIMEMARKER 0x00000004
#define TIME_FORCE24HOURFORMAT 0x00000008

// date null: today. format null: the locale's picture chosen by DATE_SHORTDATE (default), DATE_LONGDATE or
// DATE_YEARMONTH; with a format those flags are refused (ERROR_INVALID_FLAGS). Pictures: d dd ddd dddd, M MM MMM
// MMMM, y yy yyyy, gg, 'quoted text'. Size protocol as GetLocaleInfo.
int GetDateFormat(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCTSTR format, LPTSTR out, int cchDate);
// time null: now. format null: the locale's LOCALE_STIMEFORMAT. Pictures: h hh H HH m mm s ss t tt; the TIME_ flags
// drop fields (with the separator before them) from either picture.
int GetTimeFormat(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCTSTR format, LPTSTR out, int cchTime);
int GetDateFormatA(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out, int cchDate);
int GetTimeFormatA(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out, int cchTime);
