/*
 * Expands '%' patterns for broken-down times and for time spans into text. Append copies plain
 * characters and hands each code to Code, which writes numbers through Num and sends combined
 * codes such as %c back to Append with a simpler pattern. Those inner patterns hold no combined
 * codes, so the recursion ends after one level. Spans have their own small loop and share only
 * Num.
 */
#include "platform/time/time_format.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// The width counts a minus sign too. With width 2, 5 becomes "05" and -5 stays "-5"; dropZeros
// cuts the width to 1, giving "5".
void Num(std::string& out, long value, int width, bool dropZeros) {
  char buf[24];
  snprintf(buf, sizeof buf, "%0*ld", dropZeros ? 1 : width, value);
  out += buf;
}

// Week of the year with weeks starting on 'firstDay' (0 Sunday, 1 Monday); days before the first such day are week 0.
int WeekNumber(const struct tm& t, int firstDay) {
  const int wday = (t.tm_wday + 7 - firstDay) % 7;
  // For 5 March 2026, a Thursday with tm_yday 63, Monday-based weeks give wday 3 and (63 + 7 - 3)
  // / 7 = 9.
  return (t.tm_yday + 7 - wday) / 7;
}

void Append(std::string& out, const char* pattern, const struct tm& t);

void Code(std::string& out, char c, bool alt, const struct tm& t) {
  // Wrapping keeps the table index in range whatever the caller passes: -1 becomes 6. The month
  // below wraps likewise, without carrying into the year.
  const int wday = ((t.tm_wday % 7) + 7) % 7;
  const int mon = ((t.tm_mon % 12) + 12) % 12;
  const long year = (long)t.tm_year + 1900;
  switch (c) {
    case 'a': out.append(kDays[wday], 3); break;
    case 'A': out += kDays[wday]; break;
    case 'b': case 'h': out.append(kMonths[mon], 3); break;
    case 'B': out += kMonths[mon]; break;
    case 'c': Append(out, alt ? "%A, %B %#d, %Y %H:%M:%S" : "%m/%d/%y %H:%M:%S", t); break;
    case 'x': Append(out, alt ? "%A, %B %#d, %Y" : "%m/%d/%y", t); break;
    case 'X': Append(out, "%H:%M:%S", t); break;
    case 'D': Append(out, "%m/%d/%y", t); break;
    case 'F': Append(out, "%Y-%m-%d", t); break;
    case 'T': Append(out, "%H:%M:%S", t); break;
    case 'R': Append(out, "%H:%M", t); break;
    case 'C': Num(out, year / 100, 2, alt); break;
    case 'd': Num(out, t.tm_mday, 2, alt); break;
    case 'e':
      if (t.tm_mday < 10 && !alt) out += ' ';
      Num(out, t.tm_mday, 1, true);
      break;
    case 'H': Num(out, t.tm_hour, 2, alt); break;
    // Hours 0 and 12 both show as 12; 21 shows as 9.
    case 'I': Num(out, t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12, 2, alt); break;
    case 'j': Num(out, t.tm_yday + 1, 3, alt); break;
    case 'm': Num(out, mon + 1, 2, alt); break;
    case 'M': Num(out, t.tm_min, 2, alt); break;
    case 'S': Num(out, t.tm_sec, 2, alt); break;
    case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
    case 'u': Num(out, wday == 0 ? 7 : wday, 1, true); break;
    case 'w': Num(out, wday, 1, true); break;
    case 'U': Num(out, WeekNumber(t, 0), 2, alt); break;
    case 'W': Num(out, WeekNumber(t, 1), 2, alt); break;
    // The remainder is negative for years below 0, so it is shifted into 0 to 99.
    case 'y': Num(out, ((year % 100) + 100) % 100, 2, alt); break;
    case 'Y': Num(out, year, 1, true); break;
    case 'z': {
      const long off = t.tm_gmtoff;
      // The sign is written separately, so the digits use the absolute offset: -12600 seconds
      // gives "-0330".
      out += off < 0 ? '-' : '+';
      Num(out, std::labs(off) / 3600, 2, false);
      Num(out, std::labs(off) / 60 % 60, 2, false);
      break;
    }
    case 'Z': if (t.tm_zone) out += t.tm_zone; break;
    case 'n': out += '\n'; break;
    case 't': out += '\t'; break;
    case '%': out += '%'; break;
    default:
      out += '%';
      if (alt) out += '#';
      out += c;
      break;
  }
}

void Append(std::string& out, const char* pattern, const struct tm& t) {
  for (const char* p = pattern; p && *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    const bool alt = p[1] == '#';
    if (alt) ++p;
    if (!p[1]) {  // a lone '%' at the end stays
      out += alt ? "%#" : "%";
      break;
    }
    // This steps onto the code character; the loop's own step then moves past it.
    Code(out, *++p, alt, t);
  }
}

}  // namespace

namespace platform {

CString FormatTimePattern(LPCTSTR pattern, const struct tm& t) {
  std::string out;
  Append(out, pattern, t);
  return CString(out);
}

CString FormatSpanPattern(LPCTSTR pattern, LONGLONG days, LONG hours, LONG minutes, LONG seconds) {
  std::string out;
  for (const char* p = pattern; p && *p; ++p) {
    // A '%' that ends the pattern is copied as plain text, which also keeps the step below from
    // passing the terminator.
    if (*p != '%' || !p[1]) {
      out += *p;
      continue;
    }
    switch (*++p) {
      case 'D': Num(out, (long)days, 1, true); break;
      case 'H': Num(out, hours, 2, false); break;
      case 'M': Num(out, minutes, 2, false); break;
      case 'S': Num(out, seconds, 2, false); break;
      case '%': out += '%'; break;
      default: out += '%'; out += *p; break;
    }
  }
  return CString(out);
}

}  // namespace platform
