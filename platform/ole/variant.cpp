/*
 * Turns a text into a double by rebuilding it as a plain C number for strtod, with the separators
 * looked up for the locale. One index walks through blanks, sign, digits, exponent and closing
 * blanks. Text left over is a mismatch, and the output is written only on success.
 */
#include "platform/ole/variant.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

std::u16string LocaleText(LCID lcid, LCTYPE type, const char* fallback) {
  std::string s;
  if (!platform::LookupLocaleString(lcid, type, 0, s)) s = fallback;
  return std::u16string(s.begin(), s.end());  // separators are ASCII or empty
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == 0xA0; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// An empty separator matches nowhere; without the test it would match at every position.
bool StartsWith(const std::u16string& s, size_t pos, const std::u16string& prefix) {
  return !prefix.empty() && s.compare(pos, prefix.size(), prefix) == 0;
}

}  // namespace

HRESULT VarR8FromStr(LPCOLESTR strIn, LCID lcid, ULONG, double* pdblOut) {
  if (!strIn || !pdblOut) return E_INVALIDARG;
  const std::u16string text(strIn);
  const std::u16string decimal = LocaleText(lcid, LOCALE_SDECIMAL, ".");
  const std::u16string thousand = LocaleText(lcid, LOCALE_STHOUSAND, ",");

  // Rebuilt in the C form ("-123.5e4") for strtod, which this program never runs under another locale.
  std::string c;
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) i++;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) c += (char)text[i++];
  size_t digits = 0;
  bool point = false;
  while (i < text.size()) {
    if (IsDigit(text[i])) {
      c += (char)text[i++];
      digits++;
    } else if (!point && StartsWith(text, i, decimal)) {
      c += '.';
      point = true;
      i += decimal.size();
    } else if (!point && digits > 0 && StartsWith(text, i, thousand) && i + thousand.size() < text.size() &&
               IsDigit(text[i + thousand.size()])) {
      // Dropped: with a comma here, "1,234.5" becomes "1234.5". Group lengths aren't checked, so
      // "1,2" reads as 12.
      i += thousand.size();
    } else {
      break;
    }
  }
  // Digits on both sides of the decimal separator count, so "+.5" passes and "-" fails.
  if (digits == 0) return DISP_E_TYPEMISMATCH;
  if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
    size_t j = i + 1;
    std::string exponent = "e";
    if (j < text.size() && (text[j] == u'-' || text[j] == u'+')) exponent += (char)text[j++];
    if (j >= text.size() || !IsDigit(text[j])) return DISP_E_TYPEMISMATCH;
    while (j < text.size() && IsDigit(text[j])) exponent += (char)text[j++];
    c += exponent;
    i = j;
  }
  while (i < text.size() && IsBlank(text[i])) i++;
  if (i != text.size()) return DISP_E_TYPEMISMATCH;
  // strtod leaves errno alone on success, so an old ERANGE must be cleared first.
  errno = 0;
  const double value = std::strtod(c.c_str(), nullptr);
  // ERANGE can also mean underflow, so only an infinite result, as from "1e999", is an overflow.
  if (errno == ERANGE && std::isinf(value)) return DISP_E_OVERFLOW;
  *pdblOut = value;
  return S_OK;
}
