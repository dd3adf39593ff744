/*
 * Compares two strings and answers less, equal or greater as a CSTR_ value, with 0 kept for
 * failure. By default the raw bytes decide; when VXA_USE_POSIX_LOCALE is exactly "1", both strings
 * are widened and collated by the environment's locale. If that locale cannot be made, control
 * falls through to the byte order. The LCID has no effect on either path.
 */
#include "platform/locale/compare_string.h"

#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <mutex>
#include <string>

#include "platform/base/errors.h"
#include "platform/text/unicode.h"

namespace {

bool UsesPosixLocale() {
  const char* env = getenv("VXA_USE_POSIX_LOCALE");
  return env && std::strcmp(env, "1") == 0;
}

// The environment's collation, made once; null when the environment names no locale the system has.
locale_t PosixCollation() {
  static std::once_flag once;
  static locale_t loc = (locale_t)0;
  std::call_once(once, [] { loc = newlocale(LC_COLLATE_MASK | LC_CTYPE_MASK, "", (locale_t)0); });
  return loc;
}

std::wstring Wide(const std::string& s) {
  const std::u16string u = platform::Utf8ToUtf16(s.c_str(), (int)s.size());
  return std::wstring(u.begin(), u.end());
}

int Sign(int v) { return v < 0 ? CSTR_LESS_THAN : v > 0 ? CSTR_GREATER_THAN : CSTR_EQUAL; }

}  // namespace

int CompareString(LCID, DWORD dwCmpFlags, LPCTSTR lpString1, int cchCount1, LPCTSTR lpString2, int cchCount2) {
  if (!lpString1 || !lpString2) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // SORT_STRINGSORT is accepted but changes nothing in the result.
  if (dwCmpFlags & ~(DWORD)(NORM_IGNORECASE | SORT_STRINGSORT)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // A negative count means the string runs to its terminator; any other count is taken as given,
  // in bytes.
  std::string a(lpString1, cchCount1 < 0 ? std::strlen(lpString1) : (size_t)cchCount1);
  std::string b(lpString2, cchCount2 < 0 ? std::strlen(lpString2) : (size_t)cchCount2);
  const bool fold = (dwCmpFlags & NORM_IGNORECASE) != 0;
  if (UsesPosixLocale()) {
    if (locale_t loc = PosixCollation()) {
      std::wstring wa = Wide(a), wb = Wide(b);
      if (fold) {
        for (wchar_t& c : wa) c = (wchar_t)towlower_l((wint_t)c, loc);
        for (wchar_t& c : wb) c = (wchar_t)towlower_l((wint_t)c, loc);
      }
      return Sign(wcscoll_l(wa.c_str(), wb.c_str(), loc));
    }
  }
  // Only A to Z fold here, so accented letters in UTF-8 still differ by case.
  if (fold) {
    for (char& c : a)
      if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
    for (char& c : b)
      if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  }
  // Bytes compare unsigned, so UTF-8 sequences come after ASCII.
  return Sign(a.compare(b));
}
