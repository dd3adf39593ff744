/*
 * Formats decimal text as a number or a currency amount, working on digit strings throughout. Each
 * formatter checks its arguments and fills a Layout, from the caller's format structure or from
 * the locale, and picks a sign pattern from the tables. Emit then parses the value, rounds it,
 * groups the digits and expands the pattern. Rounding comes before the choice of pattern, because
 * a negative value may round to zero.
 */
#include "platform/locale/number_format.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/errors.h"

namespace {

// Digit strings avoid the range and rounding limits of a numeric type.
struct Decimal {
  bool negative = false;
  std::string whole;     // digits, no leading zeros ("" for zero)
  std::string fraction;  // digits
};

// Accepts an optional minus, digits and a point with digits; "5." and ".5" pass, while ".", "+5"
// and " 5" fail. It appends to d, so d must be fresh. "-007.50" gives negative, whole "7",
// fraction "50".
bool ParseDecimal(LPCTSTR s, Decimal& d) {
  if (!s) return false;
  const char* p = s;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  bool any = false;
  while (*p >= '0' && *p <= '9') {
    d.whole += *p++;
    any = true;
  }
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') {
      d.fraction += *p++;
      any = true;
    }
  }
  if (!any || *p) return false;
  const size_t nz = d.whole.find_first_not_of('0');
  d.whole = nz == std::string::npos ? std::string() : d.whole.substr(nz);
  return true;
}

// Rounds to 'digits' decimals, half away from zero, and pads with zeros.
void RoundTo(Decimal& d, unsigned digits) {
  // Padding returns early, which also guarantees that the digit at index digits exists below.
  if (d.fraction.size() <= digits) {
    d.fraction.append(digits - d.fraction.size(), '0');
    return;
  }
  const bool up = d.fraction[digits] >= '5';
  d.fraction.resize(digits);
  if (!up) return;
  // Whole and fraction are joined so that a carry crosses the point: 1.995 at two decimals becomes
  // "199", then "200", and splits into "2" and "00".
  std::string all = d.whole + d.fraction;
  int i = (int)all.size() - 1;
  for (; i >= 0; --i) {
    if (all[i] == '9') {
      all[i] = '0';
    } else {
      ++all[i];
      break;
    }
  }
  // The carry ran off the front: "99" became "00" and needs a leading 1. With 0.5 at no decimals
  // the joined string is empty, and this yields the whole "1".
  if (i < 0) all.insert(all.begin(), '1');
  d.whole = all.substr(0, all.size() - digits);
  d.fraction = all.substr(all.size() - digits);
}

// Group sizes from the integer form (3, 32, 30) of NUMBERFMT.Grouping.
std::vector<int> GroupsFromInt(UINT grouping, bool& repeat) {
  // 3 gives one group of 3, repeated; 32 gives 3 and then 2, repeated; 30 gives a single 3 without
  // repeat; 0 gives an empty list, no grouping.
  std::vector<int> groups;
  std::string s = std::to_string(grouping);
  repeat = true;
  if (s.size() > 1 && s.back() == '0') {
    repeat = false;
    s.pop_back();
  }
  for (char c : s) groups.push_back(c - '0');
  if (groups.size() == 1 && groups[0] == 0) groups.clear();
  return groups;
}

// The locale's form "3;2;0" as the integer form.
UINT GroupingFromLocale(const std::string& text) {
  // The final 0 has opposite meanings in the two forms: "3;2;0" becomes 32, which repeats the 2,
  // and "3" becomes 30, which does not repeat. "0" and an empty text give 0.
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  if (digits.empty()) return 0;
  if (digits.size() > 1 && digits.back() == '0') digits.pop_back();  // "3;0": repeat 3
  else if (digits != "0") digits += '0';                            // "3": no repeat
  return (UINT)std::strtoul(digits.c_str(), nullptr, 10);
}

std::string GroupDigits(const std::string& whole, UINT grouping, const char* sep) {
  bool repeat = true;
  std::vector<int> groups = GroupsFromInt(grouping, repeat);
  if (groups.empty() || !sep || !*sep) return whole;
  std::vector<std::string> parts;
  size_t end = whole.size();
  size_t gi = 0;
  while (end > 0) {
    // Groups are cut from the right. Beyond the list the last size repeats, or 0 takes all
    // remaining digits: 1234567 gives "12,34,567" with 32 and "1234,567" with 30.
    int g = gi < groups.size() ? groups[gi] : (repeat ? groups.back() : 0);
    // Using >= puts an exactly fitting last group here too, so "123" gets no separator in front.
    if (g <= 0 || (size_t)g >= end) {
      parts.push_back(whole.substr(0, end));
      break;
    }
    parts.push_back(whole.substr(end - g, g));
    end -= g;
    ++gi;
  }
  std::string out;
  // The parts were collected right to left, so they are joined backwards.
  for (size_t i = parts.size(); i-- > 0;) {
    out += parts[i];
    if (i) out += sep;
  }
  return out;
}

// Digits of the absolute value, grouped, with the decimals.
std::string Body(const Decimal& d, UINT digits, UINT leadingZero, UINT grouping, const char* decSep,
                 const char* thouSep) {
  std::string whole = d.whole;
  // Without decimals a zero is shown even if leadingZero is 0, since the text would otherwise be
  // empty; with decimals 0.5 may appear as ".5".
  if (whole.empty() && (leadingZero || digits == 0)) whole = "0";
  std::string out = GroupDigits(whole, grouping, thouSep);
  if (digits > 0) {
    out += decSep ? decSep : "";
    out += d.fraction;
  }
  return out;
}

bool IsZero(const Decimal& d) { return d.whole.empty() && d.fraction.find_first_not_of('0') == std::string::npos; }

// ok is only ever cleared, so one flag can cover a series of lookups and be tested at the end.
std::string LocaleText(LCID lcid, LCTYPE type, DWORD flags, bool& ok) {
  std::string s;
  if (!platform::LookupLocaleString(lcid, type, flags, s)) ok = false;
  return s;
}

UINT LocaleNumber(LCID lcid, LCTYPE type, DWORD flags, bool& ok) {
  return (UINT)std::strtoul(LocaleText(lcid, type, flags, ok).c_str(), nullptr, 10);
}

// An explicit format allows no flags at all; without one, LOCALE_NOUSEROVERRIDE is the only flag
// accepted.
bool CheckArgs(LPCTSTR value, LPTSTR out, int cch, DWORD flags, bool hasFormat) {
  if (!value || cch < 0 || (cch > 0 && !out)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if ((hasFormat && flags != 0) || (flags & ~LOCALE_NOUSEROVERRIDE)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return false;
  }
  return true;
}

}  // namespace

namespace {

// What both formats share: digits, separators and the positive and negative patterns ('n' the number, '$' the
// currency symbol).
struct Layout {
  UINT digits = 0;
  UINT leadingZero = 1;
  UINT grouping = 0;
  std::string decimal, thousand, symbol;
  const char* positive = "n";
  const char* negative = "-n";
};

bool ReadLocaleLayout(LCID lcid, DWORD flags, LCTYPE digits, LCTYPE grouping, LCTYPE decimal, LCTYPE thousand,
                      Layout& l) {
  bool ok = true;
  l.digits = LocaleNumber(lcid, digits, flags, ok);
  l.leadingZero = LocaleNumber(lcid, LOCALE_ILZERO, flags, ok);
  l.grouping = GroupingFromLocale(LocaleText(lcid, grouping, flags, ok));
  l.decimal = LocaleText(lcid, decimal, flags, ok);
  l.thousand = LocaleText(lcid, thousand, flags, ok);
  return ok;
}

// The fields NUMBERFMT and CURRENCYFMT have in common.
template <class Format>
void TakeCommon(const Format& f, Layout& l) {
  l.digits = f.NumDigits;
  l.leadingZero = f.LeadingZero;
  l.grouping = f.Grouping;
  // Assigning a null pointer to a std::string is undefined, so the callers reject null separators
  // first.
  l.decimal = f.lpDecimalSep;
  l.thousand = f.lpThousandSep;
}

int Emit(LPCTSTR value, const Layout& l, LPTSTR out, int cch) {
  Decimal d;
  if (!ParseDecimal(value, d)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  RoundTo(d, l.digits);
  const std::string n = Body(d, l.digits, l.leadingZero, l.grouping, l.decimal.c_str(), l.thousand.c_str());
  std::string text;
  // The sign is tested after rounding: -0.004 at two decimals uses the positive pattern and gives
  // "0.00". The loop walks the pattern, not the result, so a "$" or "n" inside the symbol is not
  // expanded again.
  for (const char* c = d.negative && !IsZero(d) ? l.negative : l.positive; *c; ++c) {
    if (*c == '$') text += l.symbol;
    else if (*c == 'n') text += n;
    else text += *c;
  }
  return platform::CopyWithSizeProtocol(text, out, cch);
}

// The positions are the values of NegativeOrder, PositiveOrder and the matching locale fields, so
// the entries must not be reordered.
const char* const kNumberNegative[5] = {"(n)", "-n", "- n", "n-", "n -"};
const char* const kCurrencyPositive[4] = {"$n", "n$", "$ n", "n $"};
const char* const kCurrencyNegative[16] = {"($n)", "-$n", "$-n", "$n-", "(n$)", "-n$", "n-$", "n$-",
                                           "-n $", "-$ n", "n $-", "$ n-", "$ -n", "n- $", "($ n)", "(n $)"};

}  // namespace

int GetNumberFormat(LCID lcid, DWORD flags, LPCTSTR value, const NUMBERFMT* format, LPTSTR number, int cchNumber) {
  if (!CheckArgs(value, number, cchNumber, flags, format != nullptr)) return 0;
  Layout l;
  UINT negative = 1;
  if (format) {
    if (format->NegativeOrder > 4 || !format->lpDecimalSep || !format->lpThousandSep) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    TakeCommon(*format, l);
    negative = format->NegativeOrder;
  } else {
    bool ok = ReadLocaleLayout(lcid, flags, LOCALE_IDIGITS, LOCALE_SGROUPING, LOCALE_SDECIMAL, LOCALE_STHOUSAND, l);
    // The remainder keeps the index within the table, since an override may hold any text. An
    // out-of-range value in an explicit format is refused instead.
    negative = LocaleNumber(lcid, LOCALE_INEGNUMBER, flags, ok) % 5;
    if (!ok) return 0;
  }
  l.negative = kNumberNegative[negative];
  return Emit(value, l, number, cchNumber);
}

int GetCurrencyFormat(LCID lcid, DWORD flags, LPCTSTR value, const CURRENCYFMT* format, LPTSTR currency,
                      int cchCurrency) {
  if (!CheckArgs(value, currency, cchCurrency, flags, format != nullptr)) return 0;
  Layout l;
  UINT positive = 0, negative = 0;
  if (format) {
    if (format->NegativeOrder > 15 || format->PositiveOrder > 3 || !format->lpDecimalSep || !format->lpThousandSep ||
        !format->lpCurrencySymbol) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return 0;
    }
    TakeCommon(*format, l);
    l.symbol = format->lpCurrencySymbol;
    positive = format->PositiveOrder;
    negative = format->NegativeOrder;
  } else {
    bool ok = ReadLocaleLayout(lcid, flags, LOCALE_ICURRDIGITS, LOCALE_SMONGROUPING, LOCALE_SMONDECIMALSEP,
                               LOCALE_SMONTHOUSANDSEP, l);
    l.symbol = LocaleText(lcid, LOCALE_SCURRENCY, flags, ok);
    positive = LocaleNumber(lcid, LOCALE_ICURRENCY, flags, ok) % 4;
    negative = LocaleNumber(lcid, LOCALE_INEGCURR, flags, ok) % 16;
    if (!ok) return 0;
  }
  // For -1234.5 en-US has order 0 and gives "($1,234.50)"; de-DE has order 8, the pattern "-n $",
  // with the amount as 1.234,50.
  l.positive = kCurrencyPositive[positive];
  l.negative = kCurrencyNegative[negative];
  return Emit(value, l, currency, cchCurrency);
}

int GetNumberFormatA(LCID lcid, DWORD flags, LPCSTR value, const NUMBERFMT* format, LPSTR number, int cchNumber) {
  return GetNumberFormat(lcid, flags, value, format, number, cchNumber);
}

int GetCurrencyFormatA(LCID lcid, DWORD flags, LPCSTR value, const CURRENCYFMT* format, LPSTR currency,
                       int cchCurrency) {
  return GetCurrencyFormat(lcid, flags, value, format, currency, cchCurrency);
}
