// strftime-style formatting of broken-down times, independent of the C library's locale and of its year range.
#pragma once
#include <ctime>

#include "platform/base/types.h"
#include "platform/text/cstring.h"

namespace platform {

// tm_year may be any year - 1900 (also before 1900). Codes: %a %A %b %B %c %C %d %D %e %F %h %H %I %j %m %M %n %p
// %R %S %t %T %u %U %w %W %x %X %y %Y %z %Z %%; the '#' flag drops leading zeros from numbers and makes %c and %x
// the long forms ("Thursday, December 31, 2026 23:59:59"). English names and 12-hour markers, as in the C locale.
// Unknown codes are copied as they stand.
CString FormatTimePattern(LPCTSTR pattern, const struct tm& t);
// Time spans: %D days, %H hours, %M minutes, %S seconds (two digits), %% a percent sign.
CString FormatSpanPattern(LPCTSTR pattern, LONGLONG days, LONG hours, LONG minutes, LONG seconds);

}  // namespace platform
