/*
 * Implements a date held as a double count of days from 30 December 1899, and the matching span
 * type. Assignments and parsing store the value together with a status; getters and formatting go
 * through Split, which refuses anything not valid and rounds to whole seconds, so they agree on
 * the fields. Arithmetic and comparison first turn the stored encoding into a linear day count,
 * because the stored one does not run evenly below zero. Texts are parsed in three steps: tokens,
 * then loose date and time parts, then a checked day number.
 */
#include "platform/time/ole_date_time.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/locale/date_format.h"
#include "platform/time/time_format.h"

namespace {

// Day number of 30 December 1899 counted from 1 January 1970.
const int64_t kDayZero = platform::DaysFromCivil(1899, 12, 30);
// 1 January 100 and the day after 31 December 9999, as day numbers.
const double kMinDay = (double)(platform::DaysFromCivil(100, 1, 1) - kDayZero);
// An exclusive bound, so that every time of day on 31 December 9999 is still in range.
const double kEndDay = (double)(platform::DaysFromCivil(10000, 1, 1) - kDayZero);

// The platform's encoding puts the time of day of a negative date in the magnitude of its fraction; the linear
// value counts plain days.
double LinearFromDate(DATE dt) {
  // For -1.25 the whole part is -1 and the fraction 0.25, giving -0.75: six in the morning of 29
  // December 1899. Both -0.25 and 0.25 give 0.25.
  if (dt >= 0) return dt;
  const double whole = std::trunc(dt);
  return whole + (whole - dt);
}

// The inverse of LinearFromDate: -0.75 has the floor -1 and the fraction 0.25, which is stored as
// -1.25.
DATE DateFromLinear(double linear) {
  if (linear >= 0) return linear;
  const double day = std::floor(linear);
  const double frac = linear - day;
  return frac == 0 ? day : day - frac;
}

// NaN fails both comparisons and so counts as out of range.
bool InRange(double linear) { return linear >= kMinDay && linear < kEndDay; }

struct Fields {
  int64_t day;  // days from day 0
  int year, month, mday, hour, minute, second, dayOfWeek /* 0 = Sunday */, dayOfYear /* 1-based */;
};

// Breaks a valid date into fields, rounded to the nearest second.
bool Split(const COleDateTime& d, Fields& f) {
  if (d.m_status != COleDateTime::valid) return false;
  const double linear = LinearFromDate(d.m_dt);
  if (!InRange(linear) || std::isnan(linear)) return false;
  // Rounding happens on the total before it is split, so a time just short of midnight carries
  // into the next day instead of showing a second of 60.
  const int64_t totalSeconds = (int64_t)std::floor(linear * 86400.0 + 0.5);
  int64_t day = totalSeconds / 86400;
  int64_t secs = totalSeconds % 86400;
  // Division truncates toward zero, so a negative total needs a borrow. Linear -0.75 is -64800
  // seconds: day 0 and -64800 become day -1 and 21600, which is 06:00.
  if (secs < 0) {
    secs += 86400;
    --day;
  }
  int64_t y;
  unsigned m, dd;
  platform::CivilFromDays(day + kDayZero, y, m, dd);
  if (y > 9999) return false;  // rounding carried past the end
  f.day = day;
  f.year = (int)y;
  f.month = (int)m;
  f.mday = (int)dd;
  f.hour = (int)(secs / 3600);
  f.minute = (int)(secs / 60 % 60);
  f.second = (int)(secs % 60);
  f.dayOfWeek = platform::DayOfWeekFromDays(day + kDayZero);
  f.dayOfYear = (int)(day + kDayZero - platform::DaysFromCivil(y, 1, 1)) + 1;
  return true;
}

// Daylight saving is left at -1, so that mktime works it out when GetAsTime passes these fields
// on.
struct tm TmFromFields(const Fields& f) {
  struct tm t{};
  t.tm_year = f.year - 1900;
  t.tm_mon = f.month - 1;
  t.tm_mday = f.mday;
  t.tm_hour = f.hour;
  t.tm_min = f.minute;
  t.tm_sec = f.second;
  t.tm_wday = f.dayOfWeek;
  t.tm_yday = f.dayOfYear - 1;
  t.tm_isdst = -1;
  return t;
}

const char kInvalidText[] = "Invalid DateTime";

// ---- Parsing ----

struct Token {
  enum Kind { number, word, separator } kind;
  std::string text;
};

// No date and time takes more items than this; a longer text is refused before it is held in memory.
constexpr size_t kMostTokens = 64;

// Splits where the kind of character changes, so "11PM" needs no space: it gives the number 11 and
// the word PM. Each punctuation character is a token of its own. Characters are handled as
// unsigned because the ctype functions are undefined for negative values.
bool Tokenize(const char* s, std::vector<Token>& tokens) {
  for (const char* p = s; *p;) {
    if (tokens.size() == kMostTokens) return false;
    const unsigned char c = (unsigned char)*p;
    if (std::isspace(c)) {
      ++p;
    } else if (std::isdigit(c)) {
      const char* q = p;
      while (std::isdigit((unsigned char)*q)) ++q;
      tokens.push_back({Token::number, std::string(p, q)});
      p = q;
    } else if (std::isalpha(c) || c >= 0x80) {  // letters, and UTF-8 letters of month names
      const char* q = p;
      while (std::isalpha((unsigned char)*q) || (unsigned char)*q >= 0x80) ++q;
      tokens.push_back({Token::word, std::string(p, q)});
      p = q;
    } else if (std::ispunct(c)) {
      tokens.push_back({Token::separator, std::string(1, (char)c)});
      ++p;
    } else {
      return false;
    }
  }
  return true;
}

// An empty text matches nothing, so a locale without an AM or PM text cannot match by accident.
// Lengths must agree, so an abbreviation is not taken for the full name.
bool SameText(const std::string& a, const std::string& b) {
  return !a.empty() && a.size() == b.size() && strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

// What Parse collects before any range check. For "12/31/2026 11:59:59 PM" it holds the numbers
// 12, 31 and 2026, the separators "//", the time 11:59:59 and marker 2.
struct Parsed {
  std::vector<std::string> dateNumbers;
  std::string dateSeps;  // what stood between date numbers i and i+1: the separator, ' ' for none, 'w' for words
  int monthFromName = 0;
  bool hasTime = false;
  int hour = 0, minute = 0, second = 0;
  int marker = 0;  // 1 AM, 2 PM
};

// Reads the locale's conventions once when built; Parse then sorts a text into its parts and
// BuildDate turns the date parts into a day number. BuildDate relies on the digit limits that
// Parse enforces.
class Parser {
public:
  // The VAR_ flags are masked off, since the remaining flags are passed to the locale lookups.
  Parser(LCID lcid, DWORD flags) : m_lcid(lcid), m_flags(flags & LOCALE_NOUSEROVERRIDE) {
    const std::string sdate = Field(LOCALE_SDATE);
    m_dateSep = sdate.size() == 1 ? sdate[0] : '/';
    const std::string stime = Field(LOCALE_STIME);
    m_timeSeps = ":";
    // A time separator equal to the date separator is not accepted. Where both are a period,
    // "31.12.2026" would otherwise be read as a time.
    if (stime.size() == 1 && stime != sdate && stime != ":") m_timeSeps += stime;
    // The order of day, month and year in the short-date pattern.
    for (char c : Field(LOCALE_SSHORTDATE)) {
      // Only the first occurrence of each letter counts: "dd.MM.yyyy" gives "dMy".
      if ((c == 'd' || c == 'M' || c == 'y') && m_order.find(c) == std::string::npos) m_order += c;
    }
    if (m_order.size() != 3) m_order = "Mdy";
  }

  bool Parse(const char* text, Parsed& r) {
    std::vector<Token> tokens;
    if (!text || !Tokenize(text, tokens) || tokens.empty()) return false;
    Token::Kind previous = Token::separator;
    char between = ' ';
    for (size_t i = 0; i < tokens.size(); ++i) {
      const Token& t = tokens[i];
      if (t.kind == Token::separator) {
        // A separator stands between two items, never twice in a row, never first; a period may close a word.
        const bool afterWord = previous == Token::word && t.text == ".";
        // Time separators between two numbers are consumed by ReadTime together with those
        // numbers, so one that turns up here is misplaced.
        if (i == 0 || (previous == Token::separator && !afterWord) || IsTimeSep(t.text)) return false;
        if (i + 1 == tokens.size() && !afterWord) return false;
        previous = Token::separator;
        // Only the blank default is replaced; a comma after a month name leaves the 'w' in place.
        if (between == ' ') between = t.text[0];
        continue;
      }
      if (t.kind == Token::number) {
        // ReadTime moves i to the last number of the time, and the loop then steps past it.
        if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::separator && IsTimeSep(tokens[i + 1].text) &&
            tokens[i + 2].kind == Token::number) {
          if (r.hasTime || !ReadTime(tokens, i, r)) return false;
          // Marks the gap, so that in "12/31 11:59 2026" the numbers around the time do not pass
          // as one date.
          between = 't';
        } else {
          // Up to three numbers of a date, and one more that an AM/PM marker may take as its hour.
          if (t.text.size() > 4 || r.dateNumbers.size() >= 4) return false;
          // In "12/31/2026 11 PM" the 11 is stored as a fourth number with a blank as its
          // separator; the marker later takes both away.
          if (!r.dateNumbers.empty()) r.dateSeps += between;
          r.dateNumbers.push_back(t.text);
          between = ' ';
        }
        previous = Token::number;
        continue;
      }
      if (!ReadWord(t.text, previous, r)) return false;
      previous = Token::word;
      between = 'w';
    }
    return true;
  }

  // Builds the date's day number (and fails on impossible dates).
  bool BuildDate(const Parsed& r, int64_t& day) const {
    const std::vector<std::string>& n = r.dateNumbers;
    auto val = [&](size_t i) { return std::atoi(n[i].c_str()); };
    // Three or more digits can only be a year. Such a number is never treated as short, so "026"
    // means the year 26 and fails the range check.
    auto longNumber = [&](size_t i) { return n[i].size() >= 3; };
    int year = -1, month = 0, mday = 0;  // year -1: the current year
    bool shortYear = false;
    if (n.size() > 3) return false;
    // Without a month name the separators must show that the numbers belong together; with one,
    // they matter only when three numbers follow.
    if (!r.monthFromName && !NumbersSeparatedAsDate(r)) return false;
    // A month name alone is refused: with no numbers it reaches the last branch, where the
    // separator count cannot fit.
    if (r.monthFromName) {
      month = r.monthFromName;
      if (n.size() == 1) {
        if (longNumber(0)) {  // "December 2026"
          year = val(0);
          mday = 1;
        } else {
          mday = val(0);
        }
      } else if (n.size() == 2) {  // "December 31, 2026", "31 Dec 26", "2026 December 31"
        const size_t y = longNumber(0) ? 0 : 1;
        if (longNumber(1 - y)) return false;
        year = val(y);
        shortYear = n[y].size() <= 2;
        mday = val(1 - y);
      } else {
        // "Dec 12/31/26": a numeric date after the name of its own month. The year stands where the short-date
        // pattern (or a leading long year) puts it; of the other two numbers the one naming the month is the month.
        if (!NumbersSeparatedAsDate(r)) return false;
        const size_t y = longNumber(0) ? 0 : m_order.find('y');
        // The two positions other than the year's: 1 and 2 for y = 0, 0 and 2 for y = 1, 0 and 1
        // for y = 2.
        const size_t a = y == 0 ? 1 : 0, b = y == 2 ? 1 : 2;
        if (longNumber(a) || longNumber(b)) return false;
        year = val(y);
        shortYear = n[y].size() <= 2;
        // In "Dec 12/31/26" the first number equals the month, so the day is 31; "Dec 31/12/26"
        // gives the same day through the second test.
        if (val(a) == month) mday = val(b);
        else if (val(b) == month) mday = val(a);
        else return false;
      }
    } else if (n.size() == 3) {
      const std::string order = longNumber(0) ? std::string("yMd") : m_order;  // a leading long year: ISO order
      for (size_t i = 0; i < 3; ++i) {
        if (order[i] == 'y') {
          year = val(i);
          shortYear = n[i].size() <= 2;
        } else if (longNumber(i)) {
          return false;
        } else if (order[i] == 'M') {
          month = val(i);
        } else {
          mday = val(i);
        }
      }
    } else if (n.size() == 2) {
      // "12/2026" becomes 1 December 2026.
      if (longNumber(0) || longNumber(1)) {  // year and month
        const size_t y = longNumber(0) ? 0 : 1;
        if (longNumber(1 - y)) return false;
        year = val(y);
        month = val(1 - y);
        mday = 1;
      } else {  // month and day of the current year, in the locale's order
        const bool dayFirst = m_order.find('d') < m_order.find('M');
        mday = val(dayFirst ? 0 : 1);
        month = val(dayFirst ? 1 : 0);
      }
    } else {
      // A single number without a month name is no date.
      return false;
    }
    // Two-digit years turn at 30: 29 is 2029 and 30 is 1930.
    if (shortYear) year = year < 30 ? 2000 + year : 1900 + year;
    // With the year left out, 29 February is accepted only while the current year is a leap year.
    if (year < 0) {
      SYSTEMTIME now;
      GetLocalTime(&now);
      year = now.wYear;
    }
    // The month is tested before DaysInMonth is called with it.
    if (year < 100 || year > 9999 || month < 1 || month > 12 || mday < 1 || mday > platform::DaysInMonth(year, month))
      return false;
    day = platform::DaysFromCivil(year, (unsigned)month, (unsigned)mday) - kDayZero;
    return true;
  }

private:
  // Numbers alone form a date only with one separator between them: the locale's, '/', or '-' in a full date.
  bool NumbersSeparatedAsDate(const Parsed& r) const {
    // There is one separator fewer than numbers; an empty list of numbers fails here as well.
    if (r.dateSeps.size() + 1 != r.dateNumbers.size()) return false;
    for (char c : r.dateSeps) {
      if (c != r.dateSeps[0]) return false;
    }
    const char c = r.dateSeps.empty() ? m_dateSep : r.dateSeps[0];
    return c == m_dateSep || c == '/' || (c == '-' && r.dateNumbers.size() == 3);
  }

  // The lookup's result is not checked; the constructor judges the text itself and falls back to
  // '/' or "Mdy" when it does not fit.
  std::string Field(LCTYPE type) const {
    std::string s;
    platform::LookupLocaleString(m_lcid, type, m_flags, s);
    return s;
  }

  bool IsTimeSep(const std::string& s) const { return s.size() == 1 && m_timeSeps.find(s[0]) != std::string::npos; }

  // Takes hour and minute, and seconds if another time separator and number follow. For "11:59:59"
  // i moves on by four. Values are only limited to two digits here, as the hour's range depends on
  // a marker that may come later.
  bool ReadTime(const std::vector<Token>& tokens, size_t& i, Parsed& r) const {
    r.hasTime = true;
    if (tokens[i].text.size() > 2 || tokens[i + 2].text.size() > 2) return false;
    r.hour = std::atoi(tokens[i].text.c_str());
    r.minute = std::atoi(tokens[i + 2].text.c_str());
    i += 2;
    if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::separator && IsTimeSep(tokens[i + 1].text) &&
        tokens[i + 2].kind == Token::number) {
      if (tokens[i + 2].text.size() > 2) return false;
      r.second = std::atoi(tokens[i + 2].text.c_str());
      i += 2;
    }
    return true;
  }

  // Tries markers first, then months, then weekdays. AM, PM, A and P are understood in every
  // locale beside the locale's own texts.
  bool ReadWord(const std::string& w, Token::Kind previous, Parsed& r) const {
    int marker = 0;
    if (SameText(w, Field(LOCALE_S1159)) || SameText(w, "AM") || SameText(w, "A")) marker = 1;
    else if (SameText(w, Field(LOCALE_S2359)) || SameText(w, "PM") || SameText(w, "P")) marker = 2;
    if (marker) {
      if (r.marker) return false;
      if (!r.hasTime) {  // "11 PM": the number before the marker is the hour
        if (previous != Token::number || r.dateNumbers.empty() || r.dateNumbers.back().size() > 2) return false;
        r.hour = std::atoi(r.dateNumbers.back().c_str());
        r.dateNumbers.pop_back();
        // Drops the separator that joined the hour to the date, keeping one separator fewer than
        // numbers for NumbersSeparatedAsDate.
        if (!r.dateSeps.empty()) r.dateSeps.pop_back();
        r.hasTime = true;
      }
      r.marker = marker;
      return true;
    }
    for (int m = 0; m < 12; ++m) {
      // Relies on the twelve month identifiers being consecutive.
      if (SameText(w, Field(LOCALE_SMONTHNAME1 + m)) || SameText(w, Field(LOCALE_SABBREVMONTHNAME1 + m))) {
        if (r.monthFromName) return false;
        r.monthFromName = m + 1;
        return true;
      }
    }
    // The weekday is not compared with the date: "Monday, December 31, 2026" parses although that
    // day is a Thursday.
    for (int d = 0; d < 7; ++d) {  // a weekday name is allowed and ignored
      if (SameText(w, Field(LOCALE_SDAYNAME1 + d)) || SameText(w, Field(LOCALE_SABBREVDAYNAME1 + d))) return true;
    }
    return false;
  }

  LCID m_lcid;
  DWORD m_flags;
  std::string m_timeSeps;
  char m_dateSep = '/';
  std::string m_order;
};

}  // namespace

// ---- COleDateTime ----

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(time(nullptr)); }

COleDateTime::COleDateTime(DATE dt) { *this = dt; }
COleDateTime::COleDateTime(time_t t) { *this = t; }
COleDateTime::COleDateTime(const SYSTEMTIME& st) { *this = st; }
COleDateTime::COleDateTime(int year, int month, int day, int hour, int minute, int second) {
  SetDateTime(year, month, day, hour, minute, second);
}

// An out-of-range value is kept in m_dt and only the status tells that it is unusable.
COleDateTime& COleDateTime::operator=(DATE dt) {
  m_dt = dt;
  m_status = InRange(LinearFromDate(dt)) ? valid : invalid;
  return *this;
}

COleDateTime& COleDateTime::operator=(time_t t) {
  struct tm lt{};
  if (!localtime_r(&t, &lt)) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  // A leap second reported as 60 is lowered to 59, which SetDateTime accepts.
  SetDateTime(lt.tm_year + 1900, lt.tm_mon + 1, lt.tm_mday, lt.tm_hour, lt.tm_min, lt.tm_sec > 59 ? 59 : lt.tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return *this;
}

// Returns 0 on success and 1 on failure, when the value is reset to 0 and marked invalid.
// DaysInMonth is part of the check, so 31 April is refused, not carried over.
int COleDateTime::SetDateTime(int year, int month, int day, int hour, int minute, int second) {
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > platform::DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) {
    m_dt = 0;
    m_status = invalid;
    return 1;
  }
  const int64_t days = platform::DaysFromCivil(year, (unsigned)month, (unsigned)day) - kDayZero;
  m_dt = DateFromLinear((double)days + (hour * 3600 + minute * 60 + second) / 86400.0);
  m_status = valid;
  return 0;
}

// Each getter splits the value anew and answers the error constant for a null or invalid date.
int COleDateTime::GetYear() const { Fields f; return Split(*this, f) ? f.year : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetMonth() const { Fields f; return Split(*this, f) ? f.month : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetDay() const { Fields f; return Split(*this, f) ? f.mday : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetHour() const { Fields f; return Split(*this, f) ? f.hour : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetMinute() const { Fields f; return Split(*this, f) ? f.minute : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetSecond() const { Fields f; return Split(*this, f) ? f.second : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetDayOfWeek() const { Fields f; return Split(*this, f) ? f.dayOfWeek + 1 : AFX_OLE_DATETIME_ERROR; }
int COleDateTime::GetDayOfYear() const { Fields f; return Split(*this, f) ? f.dayOfYear : AFX_OLE_DATETIME_ERROR; }

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& st) const {
  Fields f;
  if (!Split(*this, f)) return false;
  st = platform::SystemTimeFromTm(TmFromFields(f));
  return true;
}

bool COleDateTime::GetAsTime(time_t& t) const {
  Fields f;
  if (!Split(*this, f) || f.year < 1900) return false;
  struct tm tmv = TmFromFields(f);
  const time_t r = mktime(&tmv);
  // -1 is both mktime's failure and a real second just before 1970, so it is accepted only when
  // the fields say 31 December 1969.
  if (r == (time_t)-1 && !(tmv.tm_year == 69 && tmv.tm_mon == 11 && tmv.tm_mday == 31)) return false;
  t = r;
  return true;
}

bool COleDateTime::ParseDateTime(LPCTSTR text, DWORD flags, LCID lcid) {
  Parser parser(lcid, flags);
  Parsed r;
  int64_t day = 0;
  // A text with only a weekday or a marker-free nothing is refused; a time alone is fine and keeps
  // day 0.
  bool ok = parser.Parse(text, r) && (r.hasTime || !r.dateNumbers.empty() || r.monthFromName);
  if (ok && (!r.dateNumbers.empty() || r.monthFromName)) ok = parser.BuildDate(r, day);
  if (ok && r.hasTime) {
    if (r.marker) {
      // With a marker the hour must be 12 or less: 12 AM becomes 0, 12 PM stays 12 and 11 PM
      // becomes 23.
      if (r.hour > 12) ok = false;
      else if (r.marker == 1 && r.hour == 12) r.hour = 0;
      else if (r.marker == 2 && r.hour < 12) r.hour += 12;
    }
    ok = ok && r.hour <= 23 && r.minute <= 59 && r.second <= 59;
  }
  if (!ok) {
    m_dt = 0;
    m_status = invalid;
    return false;
  }
  // A part that the flags drop has been checked by now, so an impossible date fails even when only
  // the time is wanted.
  if (flags & VAR_TIMEVALUEONLY) day = 0;
  const int seconds = (flags & VAR_DATEVALUEONLY) ? 0 : r.hour * 3600 + r.minute * 60 + r.second;
  // "12/31/2026 11:59:59 PM" gives day 46387 and 86399 seconds, one second short of day 46388.
  m_dt = DateFromLinear((double)day + seconds / 86400.0);
  m_status = valid;
  return true;
}

CString COleDateTime::Format(DWORD flags, LCID lcid) const {
  if (m_status == null) return CString();
  Fields f;
  if (!Split(*this, f)) return CString(kInvalidText);
  SYSTEMTIME st{};
  GetAsSystemTime(st);
  const bool hasTime = f.hour || f.minute || f.second;
  // Day 0 shows only its time (midnight included); midnight of another day only its date.
  bool showDate = f.day != 0;
  bool showTime = hasTime || f.day == 0;
  // The date-only flag wins when both flags are given, and it shows day 0 as a date too.
  if (flags & VAR_DATEVALUEONLY) {
    showDate = true;
    showTime = false;
  } else if (flags & VAR_TIMEVALUEONLY) {
    showDate = false;
    showTime = true;
  }
  const DWORD lookup = flags & LOCALE_NOUSEROVERRIDE;
  std::string out;
  char buf[256];
  // A part whose formatting fails is left out of the result.
  if (showDate && GetDateFormat(lcid, lookup | DATE_SHORTDATE, &st, nullptr, buf, sizeof buf) > 0) out = buf;
  if (showTime && GetTimeFormat(lcid, lookup, &st, nullptr, buf, sizeof buf) > 0) {
    if (!out.empty()) out += ' ';
    out += buf;
  }
  return CString(out);
}

CString COleDateTime::Format(LPCTSTR pattern) const {
  if (m_status == null) return CString();
  Fields f;
  if (!Split(*this, f)) return CString(kInvalidText);
  return platform::FormatTimePattern(pattern, TmFromFields(f));
}

bool COleDateTime::operator==(const COleDateTime& o) const {
  if (m_status != o.m_status) return false;
  if (m_status == null) return true;
  return m_status == valid && LinearFromDate(m_dt) == LinearFromDate(o.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& o) const {
  return m_status == valid && o.m_status == valid && LinearFromDate(m_dt) < LinearFromDate(o.m_dt);
}
bool COleDateTime::operator>(const COleDateTime& o) const { return o < *this; }
// Not the same as "less or equal" built from the other operators: two null dates are == but not
// <=.
bool COleDateTime::operator<=(const COleDateTime& o) const {
  return m_status == valid && o.m_status == valid && LinearFromDate(m_dt) <= LinearFromDate(o.m_dt);
}
bool COleDateTime::operator>=(const COleDateTime& o) const { return o <= *this; }

COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime r;
  // Invalid outranks null when both occur.
  if (m_status == invalid || span.m_status == COleDateTimeSpan::invalid) {
    r.m_status = invalid;
  } else if (m_status == null || span.m_status == COleDateTimeSpan::null) {
    r.m_status = null;
  } else {
    // The sum is taken on the linear scale: -1.25 plus half a day is -0.75 + 0.5 = -0.25, stored
    // as -1.75, 18:00 of the same day. The assignment checks the range again, so a sum past the
    // year 9999 becomes invalid.
    r = DateFromLinear(LinearFromDate(m_dt) + span.m_span);
  }
  return r;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }
COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& o) const {
  COleDateTimeSpan r;
  if (m_status == invalid || o.m_status == invalid) r.m_status = COleDateTimeSpan::invalid;
  else if (m_status == null || o.m_status == null) r.m_status = COleDateTimeSpan::null;
  else r.m_span = LinearFromDate(m_dt) - LinearFromDate(o.m_dt);
  return r;
}

// ---- COleDateTimeSpan ----

namespace {

// The span getters all start from this rounded total, so a span a hair under one day reads as 1
// day and 0 hours in each of them.
int64_t RoundedSeconds(double span) { return (int64_t)std::llround(span * 86400.0); }

}  // namespace

// Parts may exceed their usual range and carry over: 25 hours read back as 1 day and 1 hour.
void COleDateTimeSpan::SetDateTimeSpan(LONG days, int hours, int minutes, int seconds) {
  m_span = days + (hours * 3600.0 + minutes * 60.0 + seconds) / 86400.0;
  m_status = valid;
}

// Division truncates toward zero, so a span of -1.5 gives -1 day and -12 hours.
LONG COleDateTimeSpan::GetDays() const { return (LONG)(RoundedSeconds(m_span) / 86400); }
LONG COleDateTimeSpan::GetHours() const { return (LONG)(RoundedSeconds(m_span) / 3600 % 24); }
LONG COleDateTimeSpan::GetMinutes() const { return (LONG)(RoundedSeconds(m_span) / 60 % 60); }
LONG COleDateTimeSpan::GetSeconds() const { return (LONG)(RoundedSeconds(m_span) % 60); }
double COleDateTimeSpan::GetTotalDays() const { return (double)(RoundedSeconds(m_span) / 86400); }
// The totals are whole units despite the double type: 90 minutes give 1 hour.
double COleDateTimeSpan::GetTotalHours() const { return (double)(RoundedSeconds(m_span) / 3600); }
double COleDateTimeSpan::GetTotalMinutes() const { return (double)(RoundedSeconds(m_span) / 60); }
double COleDateTimeSpan::GetTotalSeconds() const { return (double)RoundedSeconds(m_span); }

CString COleDateTimeSpan::Format(LPCTSTR pattern) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString(kInvalidText);
  return platform::FormatSpanPattern(pattern, GetDays(), GetHours(), GetMinutes(), GetSeconds());
}

COleDateTimeSpan COleDateTimeSpan::operator+(const COleDateTimeSpan& o) const {
  COleDateTimeSpan r;
  if (m_status == invalid || o.m_status == invalid) r.m_status = invalid;
  else if (m_status == null || o.m_status == null) r.m_status = null;
  else r.m_span = m_span + o.m_span;
  return r;
}

COleDateTimeSpan COleDateTimeSpan::operator-(const COleDateTimeSpan& o) const { return *this + (-o); }

// The copy keeps the status, so subtraction, which adds the negated span, passes null and invalid
// on.
COleDateTimeSpan COleDateTimeSpan::operator-() const {
  COleDateTimeSpan r(*this);
  r.m_span = -m_span;
  return r;
}

// Compares the doubles exactly, without the rounding of the getters, so spans that print alike may
// differ.
bool COleDateTimeSpan::operator==(const COleDateTimeSpan& o) const {
  if (m_status != o.m_status) return false;
  return m_status == null || (m_status == valid && m_span == o.m_span);
}
bool COleDateTimeSpan::operator<(const COleDateTimeSpan& o) const {
  return m_status == valid && o.m_status == valid && m_span < o.m_span;
}
bool COleDateTimeSpan::operator>(const COleDateTimeSpan& o) const { return o < *this; }
bool COleDateTimeSpan::operator<=(const COleDateTimeSpan& o) const {
  return m_status == valid && o.m_status == valid && m_span <= o.m_span;
}
bool COleDateTimeSpan::operator>=(const COleDateTimeSpan& o) const { return o <= *this; }
