/*
 * Turns a SYSTEMTIME into text by way of a picture, given by the caller or read from the locale.
 * Both formatters check the buffer and the locale first, then the flags, then the date or time
 * itself; only afterwards do they split the picture into tokens and append the text for each. The
 * time formatter may remove tokens before that. Names and markers come from LookupLocaleString,
 * and the finished text leaves through CopyWithSizeProtocol.
 */
#include "platform/locale/date_format.h"

#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/errors.h"

namespace {

// One piece of a picture: a field when letter is set, with count as its run length, or literal
// text when letter is 0. "M/d" gives three tokens: M, "/" and d.
struct Token {
  char letter;  // 0 for literal text
  int count;
  std::string text;
};

// Splits a picture into fields (runs of one letter from 'letters') and literal text; quotes are resolved.
std::vector<Token> Tokenize(const std::string& pic, const char* letters) {
  std::vector<Token> tokens;
  auto literal = [&](char c) {
    // Literal characters join a literal token already at the end, so two literals never stand side
    // by side and DropFields can remove a separator as one token.
    if (tokens.empty() || tokens.back().letter) tokens.push_back({0, 0, ""});
    tokens.back().text += c;
  };
  for (size_t i = 0; i < pic.size();) {
    const char c = pic[i];
    if (c == '\'') {
      ++i;
      if (i < pic.size() && pic[i] == '\'') {  // '' outside quotes is one quote
        literal('\'');
        ++i;
        continue;
      }
      // An unclosed quote runs to the end of the picture. A doubled quote inside the quotes yields
      // one quote character.
      while (i < pic.size()) {
        if (pic[i] == '\'') {
          if (i + 1 < pic.size() && pic[i + 1] == '\'') {
            literal('\'');
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        literal(pic[i++]);
      }
      continue;
    }
    if (std::string(letters).find(c) != std::string::npos) {
      size_t j = i;
      while (j < pic.size() && pic[j] == c) ++j;
      tokens.push_back({c, (int)(j - i), ""});
      i = j;
      continue;
    }
    literal(c);
    ++i;
  }
  return tokens;
}

// Removes every field of the letters given together with the literal text before it (after it when first).
void DropFields(std::vector<Token>& tokens, const char* letters) {
  for (size_t i = 0; i < tokens.size();) {
    if (tokens[i].letter && std::string(letters).find(tokens[i].letter) != std::string::npos) {
      // Index i stays put after an erase because the next token has moved into its place. Dropping
      // m and s from "h:mm:ss tt" takes each with the colon before it and leaves "h tt".
      tokens.erase(tokens.begin() + (long)i);
      if (i > 0 && !tokens[i - 1].letter) {
        tokens.erase(tokens.begin() + (long)i - 1);
        --i;
      } else if (i == 0 && !tokens.empty() && !tokens[0].letter) {
        tokens.erase(tokens.begin());
      }
      continue;
    }
    ++i;
  }
}

// A failed lookup gives an empty string, so the field adds nothing to the text; callers have
// already checked the locale with KnownLocale.
std::string Field(LCID lcid, LCTYPE type, DWORD flags) {
  std::string s;
  platform::LookupLocaleString(lcid, type, flags, s);
  return s;
}

// The width is a minimum, filled with zeros: 7 gives "7" at width 1 and "07" at width 2.
std::string Number(int value, int width) {
  char buf[16];
  snprintf(buf, sizeof buf, "%0*d", width, value);
  return buf;
}

// The month is tested first so that DaysInMonth is not called with one outside 1 to 12.
bool ValidDate(const SYSTEMTIME& st) {
  return st.wMonth >= 1 && st.wMonth <= 12 && st.wDay >= 1 && st.wDay <= platform::DaysInMonth(st.wYear, st.wMonth);
}

bool ValidTime(const SYSTEMTIME& st) {
  return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

// A null buffer is accepted only with a size of 0, the call that asks for the needed length.
bool CheckBuffer(LPTSTR out, int cch) {
  if (cch < 0 || (cch > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Probes a field that the built-in records carry, so failure means an unknown locale id; the
// lookup has then set the last error.
bool KnownLocale(LCID lcid) {
  std::string probe;
  return platform::LookupLocaleString(lcid, LOCALE_SDATE, 0, probe);
}

}  // namespace

int GetDateFormat(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCTSTR format, LPTSTR out, int cchDate) {
  if (!CheckBuffer(out, cchDate) || !KnownLocale(lcid)) return 0;
  const DWORD kinds = flags & (DATE_SHORTDATE | DATE_LONGDATE | DATE_YEARMONTH | DATE_MONTHDAY);
  // kinds & (kinds - 1) clears the lowest set bit, so it is nonzero when two or more picture flags
  // are given: 3 & 2 is 2, but 2 & 1 is 0.
  if ((format && kinds) || (kinds & (kinds - 1))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const DWORD lookup = flags & LOCALE_NOUSEROVERRIDE;
  SYSTEMTIME st{};
  if (date) st = *date;
  else GetLocalTime(&st);
  if (!ValidDate(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string pic;
  if (format) pic = format;
  else if (kinds == DATE_LONGDATE) pic = Field(lcid, LOCALE_SLONGDATE, lookup);
  else if (kinds == DATE_YEARMONTH) pic = Field(lcid, LOCALE_SYEARMONTH, lookup);
  else if (kinds == DATE_MONTHDAY) pic = "MMMM d";
  else pic = Field(lcid, LOCALE_SSHORTDATE, lookup);

  const int64_t days = platform::DaysFromCivil(st.wYear, st.wMonth, st.wDay);
  const int dow = platform::DayOfWeekFromDays(days);  // 0 = Sunday; the names start with Monday
  // Sunday 0 becomes 6 and Monday 1 becomes 0.
  const int nameIndex = (dow + 6) % 7;
  std::string text;
  for (const Token& t : Tokenize(pic, "dMyg")) {
    switch (t.letter) {
      case 0: text += t.text; break;
      case 'd':
        // Three letters give the short weekday name and four or more the full one. The name
        // constants are consecutive, so nameIndex is added to the first.
        if (t.count <= 2) text += Number(st.wDay, t.count);
        else text += Field(lcid, (t.count == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + nameIndex, lookup);
        break;
      case 'M':
        if (t.count <= 2) text += Number(st.wMonth, t.count);
        else text += Field(lcid, (t.count == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + st.wMonth - 1, lookup);
        break;
      case 'y':
        // One or two letters show the year within its century, so 2005 gives "5" or "05"; three or
        // more give the full year.
        if (t.count == 1) text += Number(st.wYear % 100, 1);
        else if (t.count == 2) text += Number(st.wYear % 100, 2);
        else text += Number(st.wYear, 1);
        break;
      case 'g': text += "A.D."; break;
    }
  }
  return platform::CopyWithSizeProtocol(text, out, cchDate);
}

int GetTimeFormat(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCTSTR format, LPTSTR out, int cchTime) {
  if (!CheckBuffer(out, cchTime) || !KnownLocale(lcid)) return 0;
  if (flags & ~(TIME_NOMINUTESORSECONDS | TIME_NOSECONDS | TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT |
                LOCALE_NOUSEROVERRIDE)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  const DWORD lookup = flags & LOCALE_NOUSEROVERRIDE;
  SYSTEMTIME st{};
  if (time) st = *time;
  else GetLocalTime(&st);
  if (!ValidTime(st)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::vector<Token> tokens = Tokenize(format ? std::string(format) : Field(lcid, LOCALE_STIMEFORMAT, lookup), "hHmst");
  if (flags & TIME_NOMINUTESORSECONDS) DropFields(tokens, "ms");
  else if (flags & TIME_NOSECONDS) DropFields(tokens, "s");
  // A forced 24-hour clock drops the marker too, as the hour alone is then unambiguous.
  if (flags & (TIME_NOTIMEMARKER | TIME_FORCE24HOURFORMAT)) DropFields(tokens, "t");
  std::string text;
  for (const Token& t : tokens) {
    const int width = t.count >= 2 ? 2 : 1;
    switch (t.letter) {
      case 0: text += t.text; break;
      case 'h':
        // Forcing 24 hours also changes what an h field shows, so a 12-hour picture needs no
        // rewriting. Otherwise hours 0 and 12 both show as 12, and 13 as 1.
        if (flags & TIME_FORCE24HOURFORMAT) text += Number(st.wHour, width);
        else text += Number(st.wHour % 12 == 0 ? 12 : st.wHour % 12, width);
        break;
      case 'H': text += Number(st.wHour, width); break;
      case 'm': text += Number(st.wMinute, width); break;
      case 's': text += Number(st.wSecond, width); break;
      case 't': {
        const std::string marker = Field(lcid, st.wHour < 12 ? LOCALE_S1159 : LOCALE_S2359, lookup);
        text += t.count == 1 ? marker.substr(0, 1) : marker;
        break;
      }
    }
  }
  return platform::CopyWithSizeProtocol(text, out, cchTime);
}

int GetDateFormatA(LCID lcid, DWORD flags, const SYSTEMTIME* date, LPCSTR format, LPSTR out, int cchDate) {
  return GetDateFormat(lcid, flags, date, format, out, cchDate);
}

int GetTimeFormatA(LCID lcid, DWORD flags, const SYSTEMTIME* time, LPCSTR format, LPSTR out, int cchTime) {
  return GetTimeFormat(lcid, flags, time, format, out, cchTime);
}
