/*
 * Turns amounts into display text and back under one set of currency settings, taken from built-in
 * defaults or the user's locale. FormatValue prints the magnitude with a '.', then edits that
 * text: its own decimal separator, the integer digit limit, padding, grouping, and last the prefix
 * and suffix picked from two tables by format code. ParseValue goes the other way: FindNumberSpan
 * finds the digits, and the text around them decides the sign. Both directions read the same
 * separators, so a text should be parsed with the settings it was formatted with.
 */
#include "grid/controls/currency/currency_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/colors/system_colors.h"
#include "platform/locale/locale_info.h"

namespace {

// Text placed before and after the number; "%s" marks where the currency symbol goes.
struct Affix {
  LPCTSTR prefix, suffix;
};

// The index is the Windows code from LOCALE_ICURRENCY here and LOCALE_INEGCURR below, so the order
// of entries must not change. With "$", negative code 5 shows 1.10 as "-1.10$" and code 8 as
// "-1.10 $".
constexpr Affix kPositive[4] = {{"%s", ""}, {"", "%s"}, {"%s ", ""}, {"", " %s"}};
constexpr Affix kNegative[16] = {
    {"(%s", ")"}, {"-%s", ""},  {"%s-", ""},  {"%s", "-"},   {"(", "%s)"},   {"-", "%s"},   {"", "-%s"},  {"", "%s-"},
    {"-", " %s"}, {"-%s ", ""}, {"", " %s-"}, {"%s ", "-"}, {"%s -", ""}, {"", "- %s"}, {"(%s ", ")"}, {"(", " %s)"},
};
// Precision beyond what a double holds only adds zeros; the bound keeps a wild setting from asking for megabytes.
constexpr int kMaxDecimalDigits = 340;

CString Expand(LPCTSTR pattern, const CString& symbol) {
  CString s(pattern);
  if (s.Find('%') < 0) return s;
  // The only conversion in the tables is the one "%s"; the symbol replaces it literally.
  const int at = s.Find("%s");
  return at < 0 ? s : s.Left(at) + symbol + s.Mid(at + 2);
}

// The first call has no buffer and returns the needed size with the closing null, or 0 on failure.
// Failure gives an empty string, which ReadLocaleSettings replaces with its fallback.
CString ReadLocale(LCTYPE type) {
  const int size = ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, nullptr, 0);
  if (size < 1) return CString();
  std::vector<char> buf(size_t(size) + 1, '\0');
  ::GetLocaleInfoA(LOCALE_USER_DEFAULT, type, buf.data(), size);
  return CString(buf.data());
}

// A plain ASCII range test: bytes of non-ASCII text do not count as digits, and the C locale plays
// no part.
bool IsDigit(TCHAR c) { return c >= '0' && c <= '9'; }

// True for an empty text, which ParseValue relies on: ".5" has no whole part and must still pass.
bool AllDigits(const CString& s) {
  for (int i = 0; i < s.GetLength(); i++)
    if (!IsDigit(s[i])) return false;
  return true;
}

bool HasDigit(const CString& s) {
  for (int i = 0; i < s.GetLength(); i++)
    if (IsDigit(s[i])) return true;
  return false;
}

}  // namespace

// The decimal line colour starts as the system's button shadow, the other fields from their
// defaults in the class. The locale then replaces only what ReadLocaleSettings assigns.
CGXBCurrencyEdit::Format::Format(BOOL bFromLocale) : m_clrDecimalLine(::GetSysColor(COLOR_BTNSHADOW)) {
  if (bFromLocale) ReadLocaleSettings();
}

CGXBCurrencyEdit::Format::Format(const Format& src) { *this = src; }

CGXBCurrencyEdit::Format::~Format() = default;

// Also resets the pad character and the integer digit limit, but leaves the colours, the decimal
// line and the flags for padding and digit cutting as they were.
void CGXBCurrencyEdit::Format::ReadLocaleSettings() {
  auto text = [](LCTYPE type, LPCTSTR fallback) {
    CString s = ReadLocale(type);
    return s.IsEmpty() ? CString(fallback) : s;
  };
  auto number = [](LCTYPE type, int fallback) {
    const CString s = ReadLocale(type);
    return s.IsEmpty() ? fallback : atoi(s);
  };
  m_bLeadingZero = number(LOCALE_ILZERO, 1);
  m_strSymbol = text(LOCALE_SCURRENCY, "$");
  m_strGrouping = text(LOCALE_SMONGROUPING, "3;0");
  // The fallback is not empty, so there is always a first character to take; a locale that returns
  // no separator gets the comma.
  m_cThousandSeparator = text(LOCALE_SMONTHOUSANDSEP, ",")[0];
  m_cDecimalSeparator = text(LOCALE_SMONDECIMALSEP, ".")[0];
  m_cPadChar = ' ';
  m_nPositiveFormat = number(LOCALE_ICURRENCY, 0);
  m_nNegativeFormat = number(LOCALE_INEGCURR, 0);
  // LOCALE_IDIGITS counts the fraction digits of plain numbers, not a limit of integer digits: a locale with 2
  // would cut every amount to two integer digits. The limit stays off unless the owner sets it.
  m_nMaxIntegerDigits = -1;
  m_nDecimalDigits = number(LOCALE_ICURRDIGITS, 2);
}

// Fields are copied one by one. A new field must be added here and in operator==, or copies lose
// it and a change to it goes unnoticed.
CGXBCurrencyEdit::Format& CGXBCurrencyEdit::Format::operator=(const Format& src) {
  if (this == &src) return *this;
  m_bLeadingZero = src.m_bLeadingZero;
  m_bDecimalLine = src.m_bDecimalLine;
  m_bKeepTrailingDigits = src.m_bKeepTrailingDigits;
  m_bPadBeforeGrouping = src.m_bPadBeforeGrouping;
  m_strSymbol = src.m_strSymbol;
  m_strGrouping = src.m_strGrouping;
  m_cThousandSeparator = src.m_cThousandSeparator;
  m_cDecimalSeparator = src.m_cDecimalSeparator;
  m_cPadChar = src.m_cPadChar;
  m_clrBack = src.m_clrBack;
  m_clrNegative = src.m_clrNegative;
  m_clrPositive = src.m_clrPositive;
  m_clrDecimalLine = src.m_clrDecimalLine;
  m_dwColorMask = src.m_dwColorMask;
  m_nPositiveFormat = src.m_nPositiveFormat;
  m_nNegativeFormat = src.m_nNegativeFormat;
  m_nMaxIntegerDigits = src.m_nMaxIntegerDigits;
  m_nDecimalDigits = src.m_nDecimalDigits;
  return *this;
}

// Colours are compared even when their mask bit is off, so two formats with the same visible
// result can still differ.
BOOL CGXBCurrencyEdit::Format::operator==(const Format& o) const {
  return m_bLeadingZero == o.m_bLeadingZero && m_bDecimalLine == o.m_bDecimalLine &&
         m_bKeepTrailingDigits == o.m_bKeepTrailingDigits && m_bPadBeforeGrouping == o.m_bPadBeforeGrouping &&
         m_strSymbol == o.m_strSymbol && m_strGrouping == o.m_strGrouping &&
         m_cThousandSeparator == o.m_cThousandSeparator && m_cDecimalSeparator == o.m_cDecimalSeparator &&
         m_cPadChar == o.m_cPadChar && m_clrBack == o.m_clrBack && m_clrNegative == o.m_clrNegative &&
         m_clrPositive == o.m_clrPositive && m_clrDecimalLine == o.m_clrDecimalLine &&
         m_dwColorMask == o.m_dwColorMask && m_nPositiveFormat == o.m_nPositiveFormat &&
         m_nNegativeFormat == o.m_nNegativeFormat && m_nMaxIntegerDigits == o.m_nMaxIntegerDigits &&
         m_nDecimalDigits == o.m_nDecimalDigits;
}

BOOL CGXBCurrencyEdit::Format::operator!=(const Format& o) const { return !(*this == o); }

// When the mask bit is off, clr keeps the caller's value. The bit is needed because 0 is a real
// colour, black, and cannot mean "not set".
BOOL CGXBCurrencyEdit::Format::GetBackColor(COLORREF& clr) const {
  if (!(m_dwColorMask & colorBack)) return FALSE;
  clr = m_clrBack;
  return TRUE;
}

BOOL CGXBCurrencyEdit::Format::GetNegativeColor(COLORREF& clr) const {
  if (!(m_dwColorMask & colorNegative)) return FALSE;
  clr = m_clrNegative;
  return TRUE;
}

BOOL CGXBCurrencyEdit::Format::GetPositiveColor(COLORREF& clr) const {
  if (!(m_dwColorMask & colorPositive)) return FALSE;
  clr = m_clrPositive;
  return TRUE;
}

// Digits 1 to 9 are refused because padding stands directly before the number: two '7's would turn
// 12 into 7712. A '0' is accepted, as leading zeros do not change the value.
BOOL CGXBCurrencyEdit::Format::SetPadChar(TCHAR c) {
  if (c >= '1' && c <= '9') return FALSE;
  m_cPadChar = c;
  return TRUE;
}

int CGXBCurrencyEdit::Format::FindDecimalSeparator(LPCTSTR lpszText, TCHAR c) const {
  if (c == 0) c = m_cDecimalSeparator;
  // With no separator to look for the answer is -1, which the callers take as a number without a
  // fraction.
  if (c == 0 || !lpszText) return -1;
  for (int i = 0; lpszText[i]; i++)
    if (lpszText[i] == c) return i;
  return -1;
}

// Works from the end: the last digit closes the span, which then grows left over digits, thousands
// separators and one decimal separator. In "1.2.3" the second point met stops it, leaving "2.3";
// ParseValue then refuses the text because of the "1" in front.
BOOL CGXBCurrencyEdit::Format::FindNumberSpan(LPCTSTR lpszText, int& nFirst, int& nLast) const {
  nFirst = nLast = -1;
  if (!lpszText) return FALSE;
  int i = int(strlen(lpszText)) - 1;
  while (i >= 0 && !IsDigit(lpszText[i])) i--;
  if (i < 0) return FALSE;
  nFirst = nLast = i;
  bool decimalTaken = false;
  for (int j = i - 1; j >= 0; j--) {
    const TCHAR c = lpszText[j];
    if (IsDigit(c)) {
    } else if (c != 0 && c == m_cDecimalSeparator && !decimalTaken) {
      decimalTaken = true;
    } else if (c != 0 && c == m_cThousandSeparator) {
    } else {
      break;
    }
    nFirst = j;
  }
  return TRUE;
}

double CGXBCurrencyEdit::Format::KeepLeadingDigits(double dAmount, int nMaxDigits) {
  if (dAmount == 0 || nMaxDigits == -1 || !std::isfinite(dAmount)) return dAmount;
  const int p = int(std::log10(dAmount));
  // d is the number of integer digits to drop. For 98765.4 and a limit of 2, p is 4 and d is 3, so
  // 98765 is divided by 1000 and floored to 98, and the fraction is added back: 98.4.
  const int d = p - (nMaxDigits - 1);
  if (p == 0 || d <= 0) return dAmount;
  const double whole = std::floor(dAmount);
  return std::floor(whole / std::floor(std::pow(10.0, d))) + (dAmount - whole);
}

void CGXBCurrencyEdit::Format::InsertGroupSeparators(CString& strText, int nGroup) const {
  if (nGroup <= 0) return;
  const int pos = FindDecimalSeparator(strText);
  const int L = pos < 0 ? strText.GetLength() : pos;
  // Nothing to do when all integer digits fit in one group. For "1234567.5" and groups of 3, L is
  // 7 and separators follow the digits with 6 and 3 still to come, giving "1,234,567.5".
  if ((L - 1) / nGroup == 0) return;
  CString out;
  for (int i = 0; i < strText.GetLength(); i++) {
    out += strText[i];
    const int left = L - i - 1;
    if (i < L && left > 0 && left % nGroup == 0) out += m_cThousandSeparator;
  }
  strText = out;
}

void CGXBCurrencyEdit::Format::FormatValue(double dAmount, CString& strText, BOOL bNegative) const {
  strText.Empty();
  // Callers pass the magnitude; a sign or a value that is no number is not printed.
  double amount = std::isnan(dAmount) ? 0.0 : std::fabs(dAmount);
  const int M = m_nMaxIntegerDigits;
  // The limit keeps either end of the integer part. With a limit of 2, 98765.40 becomes 98.40
  // here; with m_bKeepTrailingDigits it stays whole until the text is cut below, which gives
  // 65.40.
  if (!m_bKeepTrailingDigits) amount = KeepLeadingDigits(amount, M);

  // Codes outside the tables (from a locale or a cell attribute) fall back to the first form.
  const Affix& affix = bNegative ? kNegative[(m_nNegativeFormat >= 0 && m_nNegativeFormat < 16) ? m_nNegativeFormat : 0]
                                 : kPositive[(m_nPositiveFormat >= 0 && m_nPositiveFormat < 4) ? m_nPositiveFormat : 0];
  const CString prefix = Expand(affix.prefix, m_strSymbol), suffix = Expand(affix.suffix, m_strSymbol);

  // A negative count becomes 0; printf would take a negative precision as not given and print six
  // decimals.
  const int digits = std::clamp(m_nDecimalDigits, 0, kMaxDecimalDigits);
  CString text = VxaFormat("%.*f", digits, amount);
  // Only a printed leading "0" goes (an amount just below 1 may round up to "1"), and only before a fraction: a
  // lone "0" is the whole number.
  if (amount < 1.0 && !m_bLeadingZero && text.GetLength() > 1 && text[0] == '0') {
    text.SetAt(0, ' ');
    text.TrimLeft(' ');
  }
  const int point = FindDecimalSeparator(text, '.');
  if (point >= 0) text.SetAt(point, m_cDecimalSeparator ? m_cDecimalSeparator : ' ');

  int P = 0;
  if (M != -1) {
    const int pos = FindDecimalSeparator(text);
    const int L = pos < 0 ? text.GetLength() : pos;
    if (L - M > 0) text = text.Mid(L - M);
    // No integer digits and no decimals would leave no number at all.
    if (!HasDigit(text)) text = "0";
    // P is the number of missing integer digits; zero or less means no padding.
    P = M - L;
  }
  // The order of padding and grouping shows in the result. With '0', a limit of 7 and groups of 3,
  // 1234.50 becomes "0,001,234.50" when padded first and "0001,234.50" when padded after grouping.
  if (P > 0 && m_bPadBeforeGrouping) text = CString(m_cPadChar, P) + text;
  if (m_cThousandSeparator != 0) {
    int G = 0, second = 0;
    // The first size in the grouping text is repeated over the whole integer part; "3;0" gives
    // groups of three.
    if (sscanf(m_strGrouping, "%i;%i", &G, &second) >= 1 && G > 0) InsertGroupSeparators(text, G);
  }
  if (M != -1 && P > 0 && !m_bPadBeforeGrouping) text = CString(m_cPadChar, P) + text;
  strText = prefix + text + suffix;
}

BOOL CGXBCurrencyEdit::Format::ParseValue(LPCTSTR lpszText, double& dAmount, BOOL& bNegative) const {
  // The sign is reset even when parsing fails, while dAmount is written only on success. A null or
  // empty text counts as 0.
  bNegative = FALSE;
  if (!lpszText || !*lpszText) {
    dAmount = 0.0;
    return TRUE;
  }
  CString s(lpszText);
  s.Trim();
  // Parentheses mean a negative amount and must come as a pair: "(5.00)" is -5, "(5.00" is
  // refused.
  const int open = s.Find('('), close = s.ReverseFind(')');
  if (open >= 0 && close >= 0)
    bNegative = TRUE;
  else if (open >= 0 || close >= 0)
    return FALSE;
  int first = -1, last = -1;
  if (!FindNumberSpan(s, first, last)) return FALSE;
  const CString prefix = s.Left(first), suffix = s.Mid(last + 1);
  // A digit outside the number means the text holds more than one number: no amount.
  if (HasDigit(prefix) || HasDigit(suffix)) return FALSE;
  if (prefix.Find('-') >= 0 || suffix.Find('-') >= 0) bNegative = TRUE;
  const CString span = s.Mid(first, last - first + 1);
  const int point = FindDecimalSeparator(span);
  CString whole = point < 0 ? span : span.Left(point);
  const CString fraction = point < 0 ? CString() : span.Mid(point + 1);
  if (m_cThousandSeparator) whole.Remove(m_cThousandSeparator);
  // A thousands separator is removed only from the whole part, so "1.234,567" with '.' as the
  // decimal separator fails here on its comma.
  if (!AllDigits(whole) || !AllDigits(fraction)) return FALSE;
  // Rebuilt with '.' because from_chars ignores locales; an empty side becomes "0", so ".5" is
  // read as "0.5".
  const CString number = (whole.IsEmpty() ? CString("0") : whole) + "." + (fraction.IsEmpty() ? CString("0") : fraction);
  double value = 0;
  const char* begin = number;
  // from_chars reports too small and too large with the same error and leaves value unchanged. A
  // whole part of nothing but zeros tells the first case from the second.
  const auto [end, ec] = std::from_chars(begin, begin + number.GetLength(), value);
  // Too small for a double reads as 0; too large is no amount.
  if (ec == std::errc::result_out_of_range && whole.SpanIncluding("0") == whole) value = 0.0;
  else if (ec != std::errc() || !std::isfinite(value)) return FALSE;
  dAmount = value;
  return TRUE;
}
