// The clock and conversions between the calendar records (platform/base/calendar.h) and the local time zone.
#pragma once
#include "platform/base/calendar.h"
#include "platform/base/types.h"

// Wall-clock time now as file time (UTC); as calendar records, GetLocalTime and GetSystemTime
// (platform/base/calendar.h).
void GetSystemTimeAsFileTime(LPFILETIME ft);

// FALSE (ERROR_INVALID_PARAMETER) for fields out of range; the day of the week is recomputed, not read.
BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft);
BOOL FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st);
// Shift by the local zone's offset at that instant (daylight saving included).
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
// -1, 0 or 1.
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);
