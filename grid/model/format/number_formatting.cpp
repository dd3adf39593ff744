/*
 * Turns stored number texts into display texts by format code, and typed texts back into numbers.
 * Inside, numbers are written with '.'; the grid's own separators from the library state are
 * mapped on the way in and put back after printing. FormatNumber settles which value is shown and
 * whether it is formatted at all, then FormatValue picks the form. ParseNumber goes the other way
 * and can report a format code and places that FormatValue accepts, so a typed number can be shown
 * much as it was written.
 */
#include "grid/model/format/number_formatting.h"

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "grid/model/format/date_time_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "platform/locale/locale_info.h"
#include "platform/locale/number_format.h"
#include "platform/text/tchar.h"
#include "platform/time/ole_date_time.h"

namespace {

// Numbers are read with '.' whatever the process locale; the grid's own separators are mapped first.
double StrToDouble(const char* s, char** end) {
  // Created on the first call and kept for the life of the process, so later conversions need no
  // new locale object.
  static locale_t cLocale = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return strtod_l(s, end, cLocale);
}

TCHAR DecimalSeparator() { return GXGetLibraryState()->m_cDecimalSeparator; }
TCHAR ThousandSeparator() { return GXGetLibraryState()->m_cThousandSeparator; }

// printf output uses '.'; the grid shows its own decimal separator.
CString WithDecimalSeparator(CString s) {
  TCHAR dec = DecimalSeparator();
  if (dec != '.') s.Replace('.', dec);
  return s;
}

CString FormatFixed(double v, unsigned places) {
  CString pattern;
  // The pattern is built in one formatting step and used in the next: 2 places give "%.2lf", which
  // prints 1234.5 as 1234.50.
  pattern.Format("%%.%dlf", (int)places);
  CString s;
  s.Format(pattern, v);
  return WithDecimalSeparator(s);
}

// Inserts the thousands separator into the integer part (the text before the first decimal separator).
CString Group(const CString& s) {
  // The text has already been given the grid's decimal separator, so that is the character to look
  // for, not '.'.
  int intLen = s.Find(DecimalSeparator());
  if (intLen < 0) intLen = s.GetLength();
  CString r;
  for (int i = 0; i < intLen; ++i) {
    r += s[i];
    // A separator follows a digit when a multiple of three remains: in 1234567 six remain after
    // the 1 and three after the 4. The text must carry no sign, since "-123" would get a separator
    // right after the minus.
    int rest = intLen - i - 1;
    if (rest > 0 && rest % 3 == 0) r += ThousandSeparator();
  }
  r += s.Mid(intLen);
  return r;
}

CString Grouped(double v, unsigned places, LPCTSTR positive, LPCTSTR negative) {
  // The sign is dropped before grouping and expressed by the template instead. With ',' and '.' as
  // separators, -1234.5 at 2 places and "($%s)" gives "($1,234.50)".
  CString body = Group(FormatFixed(std::fabs(v), places));
  CString r;
  r.Format(v >= 0 ? positive : negative, (LPCTSTR)body);
  return r;
}

CString FormatDatePattern(double v, LPCTSTR pattern) {
  CString r;
  GxFormatDateTime(r, COleDateTime(v), pattern);
  return r;
}

CString FormatLocaleDate(double v) {
  return COleDateTime(v).Format(0, LANG_USER_DEFAULT);
}

CString FormatFraction(double v, unsigned places) {
  static const int primes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
  // Places outside 1 to 6 fall back to 3, which bounds the denominator below at 10 to the 8th.
  if (places < 1 || places > 6) places = 3;
  double a = std::fabs(v);
  double whole = std::floor(a);
  // The fraction starts over a power of ten and is then reduced. With 3 places, 2.75 gives
  // 75000/100000; dividing by 2 three times and by 5 five times leaves 3/4, shown as " 2 3/4".
  long d = std::lround(std::pow(10.0, (double)(places + 2)));
  long n = (long)((a - whole) * (double)d);
  for (int p : primes) {
    if ((double)p > std::sqrt((double)n)) break;
    while (d % p == 0 && n % p == 0) {
      d /= p;
      n /= p;
    }
  }
  CString r;
  r.Format(" %ld/%ld", n, d);
  // Below 1 the whole part is left out, so no 0 stands before the fraction.
  if (a >= 1) {
    CString w;
    w.Format("%.0f", whole);
    r = w + r;
  }
  return (v >= 0 ? " " : "-") + r;
}

}  // namespace

void CGXNumberFormattingImp::FormatValue(CString& strResult, const CString& strValue, unsigned nFormat,
                                         unsigned nPlaces) {
  // Value texts hold '.' as their decimal point; one typed with the grid's own separator reads the same.
  CString text = strValue;
  const TCHAR dec = DecimalSeparator();
  if (dec != '.' && text.Find('.') < 0) {
    int i = text.Find(dec);
    if (i >= 0) text.SetAt(i, '.');
  }
  // With no end pointer nothing checks that the whole text was read: a text without a leading
  // number counts as 0.
  const double v = StrToDouble(text, nullptr);
  CString pattern;
  switch (nFormat) {
  // These codes show the value text exactly as stored.
  case 0: case 15: case 19: case 20: case 21: case 22:
    strResult = strValue;
    break;
  case 1:
    pattern.Format("%%.%dle", (int)nPlaces);
    strResult.Format(pattern, v);
    strResult = WithDecimalSeparator(strResult);
    break;
  case 2:
    strResult = FormatFixed(v, nPlaces);
    break;
  case 3:
    pattern.Format("%%.%dlg", (int)nPlaces);
    strResult.Format(pattern, v);
    strResult = WithDecimalSeparator(strResult);
    break;
  case 4:
    strResult = Grouped(v, nPlaces, "$%s ", "($%s)");
    break;
  case 5:
    strResult = Grouped(v, nPlaces, "%s ", "(%s)");
    break;
  case 23:
    strResult = Grouped(v, nPlaces, " %s ", "(%s)");
    break;
  case 6: {
    // The absolute value as a 32-bit integer; values beyond 32 bits wrap instead of overflowing.
    double a = std::fmod(std::trunc(std::fabs(v)), 4294967296.0);
    // The sign is lost, so -255 shows as 0xFF. Infinity turns into NaN in fmod and, like NaN
    // itself, is shown as 0x0, because converting either to an integer would be undefined.
    strResult.Format("0x%X", (unsigned)(std::isfinite(a) ? a : 0));
    break;
  }
  // The fraction is cut off, so 1.9 shows 1; anything outside 0 up to but not including 2 shows a
  // question mark.
  case 7:
    // One character (assigned as such: GCC's inlined copy of a literal chosen here warned of an impossible size).
    strResult = (v < 0 || v >= 2 || std::isnan(v)) ? '?' : ((int)v == 0 ? '0' : '1');
    break;
  // From here the number is an OLE date value: whole days since 30 December 1899, with the time of
  // day as the fraction.
  case 8: strResult = FormatDatePattern(v, "%d-%b-%y"); break;
  case 9: strResult = FormatDatePattern(v, "%d-%b"); break;
  case 10: strResult = FormatDatePattern(v, "%b-%y"); break;
  case 16: strResult = FormatDatePattern(v, "%d.%m.%Y"); break;
  case 17: strResult = FormatDatePattern(v, "%Y-%m-%d"); break;
  case 25: strResult = FormatDatePattern(v, "%I:%M %p"); break;
  case 26: strResult = FormatDatePattern(v, "%I:%M:%S %p"); break;
  case 27: strResult = FormatDatePattern(v, "%H:%M"); break;
  // For 45356.5 code 11 passes on 45356, the date alone, code 13 passes 0.5, which is noon, and
  // code 18 passes both.
  case 11: strResult = FormatLocaleDate(std::trunc(v)); break;
  case 13: strResult = FormatLocaleDate(std::fmod(v, 1.0)); break;
  case 18: strResult = FormatLocaleDate(v); break;
  case 14:
    // The limit is the largest double divided by 100, above which the multiplication would
    // overflow. NaN fails the comparison as well and gets the replacement text.
    if (v < 1.7976931348623156e306) {
      // Four percent signs shrink to two in this step and to one in the next: 0.125 with 2 places
      // becomes 12.50%.
      pattern.Format("%%.%dlf%%%%", (int)nPlaces);
      strResult.Format(pattern, v * 100);
      strResult = WithDecimalSeparator(strResult);
    } else {
      strResult = " Percent! ";
    }
    break;
  case 24:
    // Infinity and NaN have no fraction: the text stays as it is.
    strResult = std::isfinite(v) ? FormatFraction(v, nPlaces) : strValue;
    break;
  case 28: {
    CString number;
    number.Format("%.14g", v);
    TCHAR buf[256];
    int n = GetNumberFormat(LOCALE_USER_DEFAULT, 0, number, nullptr, buf, 256);
    if (n <= 0) {
      strResult = Grouped(v, nPlaces, "%s ", "(%s)");
    } else {
      strResult = buf;
      // A result ending in a digit gets the trailing blank that the positive form of code 5 also
      // has.
      if (_istdigit(strResult[strResult.GetLength() - 1])) strResult += ' ';
    }
    break;
  }
  default:
    strResult = " Format? ";
    break;
  }
}

CString& CGXNumberFormattingImp::FormatNumber(CString& strResult, const CGXStyle* pStyle, LPCTSTR pszValue,
                                               unsigned nValueType) {
  if (!pStyle) {
    strResult = pszValue;
    return strResult;
  }
  CString value = pszValue ? CString(pszValue) : pStyle->GetValue();
  // The type has to come from the same source as the value: the parameter describes pszValue, the
  // style describes its own value.
  unsigned type = pszValue ? nValueType : pStyle->GetValueType();
  if (!pStyle->GetIncludeFormat()) {
    strResult = value;
    return strResult;
  }
  unsigned format = pStyle->GetFormat();
  // Format 12 hides the value whatever its type, so it is tested before texts are passed through
  // unformatted.
  if (format == 12) {
    strResult.Empty();
    return strResult;
  }
  if (type != gxValueNumber) {
    strResult = value;
    return strResult;
  }
  FormatValue(strResult, value, format, pStyle->GetPlaces());
  return strResult;
}

// The scan copies the number into a plain buffer without thousands separators and records where
// special characters stood; checks on those positions follow. d, the format and the places are
// written only when the text is accepted.
BOOL CGXNumberFormattingImp::ParseNumber(LPCTSTR pszText, double& d, unsigned* pnFormat, unsigned* pnPlaces) {
  const TCHAR dec = DecimalSeparator();
  const TCHAR thousand = ThousandSeparator();
  if (!pszText) return FALSE;
  const TCHAR* p = pszText;
  while (*p == ' ') ++p;
  BOOL parens = FALSE, dollar = FALSE;
  // The prefixes are taken in this order, so "($5)" is read while "$(5)" is refused in the loop.
  if (*p == '(') {
    parens = TRUE;
    ++p;
  }
  if (*p == '$') {
    dollar = TRUE;
    ++p;
  }
  // The loop reads at most 256 characters and stores no more than one for each, so the terminator
  // still fits.
  char buf[260];
  int len = 0;
  int thousandPos[20];
  int thousands = 0;
  int decimalPos = -1, closePos = -1, exponentPos = -1, endPos = -1;
  int digits = 0, decimals = 0;
  int i = 0;
  for (; p[i] && i < 256; ++i) {
    TCHAR c = p[i];
    if (endPos >= 0) {  // after a blank only blanks may follow
      if (c != ' ') return FALSE;
      continue;
    }
    if (c == thousand) {
      if (thousands == 19) return FALSE;
      thousandPos[thousands++] = i;
    } else if (c == dec) {
      if (decimalPos >= 0) return FALSE;
      decimalPos = i;
      buf[len++] = '.';
    } else if (c == 'e' || c == 'E') {
      if (exponentPos >= 0 || parens) return FALSE;
      exponentPos = i;
      buf[len++] = c;
    } else if (c == '+' || c == '-') {
      // Signs are copied wherever they stand; a misplaced one, as in "1-2", stops the conversion
      // early and is caught by the end pointer check.
      if (parens) return FALSE;
      buf[len++] = c;
    } else if (_istdigit(c)) {
      // Exponent digits are not counted, because the reported places describe the mantissa.
      if (exponentPos < 0) {
        ++digits;
        if (decimalPos >= 0) ++decimals;
      }
      buf[len++] = c;
    } else if (c == ')' && parens) {
      if (p[i + 1] != '\0') return FALSE;
      closePos = i;
    } else if (c == ' ') {
      endPos = i;
    } else {
      return FALSE;
    }
  }
  if (p[i]) return FALSE;  // longer than the parser reads
  if (endPos < 0) endPos = i;
  buf[len] = '\0';

  // Thousands separators stand every fourth character back from the end of the integer part.
  int intEnd = decimalPos >= 0 ? decimalPos : closePos >= 0 ? closePos : exponentPos >= 0 ? exponentPos : endPos;
  // In "1,234,567" the integer part ends at 9 and the separators at 1 and 5 lie 8 and 4 back. In
  // "1,23" the distance is 3, so the text is refused.
  for (int k = 0; k < thousands; ++k)
    if (thousandPos[k] > intEnd || (intEnd - thousandPos[k]) % 4 != 0) return FALSE;

  if (len == 0 || (len == 1 && !_istdigit(buf[0]))) return FALSE;
  char* end = nullptr;
  double v = StrToDouble(buf, &end);
  // "1e999" overflows to infinity: not a number a cell can hold.
  if (end != buf + len || !std::isfinite(v)) return FALSE;
  d = parens ? -v : v;

  // Both caps keep the reported places at 15 or fewer.
  if (decimals > 15) decimals = 15;
  if (digits > 16) digits = 16;
  // "$1,234.50" reports format 4 with 2 places, "1,234" format 5 with 0, and "1.25e3" format 1
  // with 2, one less than its three mantissa digits.
  if (pnFormat && pnPlaces) {
    if (exponentPos < 0) {
      *pnFormat = dollar ? 4 : (thousands > 0 || parens) ? 5 : 2;
      *pnPlaces = (unsigned)decimals;
    } else {
      *pnFormat = 1;
      *pnPlaces = (unsigned)(digits > 0 ? digits - 1 : 0);
    }
  }
  return TRUE;
}
