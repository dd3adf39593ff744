/*
 * Implements CString as byte operations over one std::string, `m_s`, converting UTF-16 to UTF-8 on
 * the way in and back on the way out. Indexes and lengths count bytes, so a non-ASCII character
 * takes more than one. Editing methods change `m_s` in place, while extracting ones return a new
 * string. Formatting funnels into AppendFormatV, and GetBuffer lends out the storage until
 * ReleaseBuffer settles the length.
 */
#include "platform/text/cstring.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

#include "platform/text/unicode.h"

namespace {

// strchr also matches the terminating NUL, so without the '\0' test a NUL inside the text would
// belong to every set. A null set contains nothing.
bool inSet(char c, LPCTSTR set) { return set && c != '\0' && std::strchr(set, c) != nullptr; }

int clampIndex(int i, int len) { return i < 0 ? 0 : (i > len ? len : i); }

// A "C" locale used for every Format so that numbers never depend on the process locale.
locale_t cLocale() {
  static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
  return loc;
}

}  // namespace

CString::CString(LPCWSTR s) : m_s(s ? platform::Utf16ToUtf8(s, -1) : std::string()) {}
CString::CString(LPCWSTR s, int len) : m_s(s && len > 0 ? platform::Utf16ToUtf8(s, len) : std::string()) {}

std::u16string CString::ToUtf16() const { return platform::Utf8ToUtf16(m_s.data(), (int)m_s.size()); }

// strcmp promises only a sign, so the result is reduced to -1, 0 or 1. Null compares as the empty
// string, and bytes after a NUL inside the text are not compared.
int CString::Compare(LPCTSTR s) const {
  int r = std::strcmp(m_s.c_str(), s ? s : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(LPCTSTR s) const {
  int r = strcasecmp(m_s.c_str(), s ? s : "");
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::Collate(LPCTSTR s) const { return Compare(s); }
int CString::CollateNoCase(LPCTSTR s) const { return CompareNoCase(s); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int len = GetLength();
  first = clampIndex(first, len);
  if (count < 0) count = 0;
  // Comparing with len - first avoids the overflow that first + count could have. Mid(3, 10) of
  // "hello" has 2 bytes left and gives "lo".
  if (count > len - first) count = len - first;
  return CString(m_s.substr((size_t)first, (size_t)count));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  const int len = GetLength();
  if (count < 0) count = 0;
  if (count > len) count = len;
  return CString(m_s.substr((size_t)(len - count)));
}

CString CString::SpanIncluding(LPCTSTR set) const {
  size_t n = 0;
  while (n < m_s.size() && inSet(m_s[n], set)) ++n;
  return CString(m_s.substr(0, n));
}

CString CString::SpanExcluding(LPCTSTR set) const {
  size_t n = 0;
  while (n < m_s.size() && !inSet(m_s[n], set)) ++n;
  return CString(m_s.substr(0, n));
}

int CString::Find(TCHAR ch, int start) const {
  if (start < 0 || start >= GetLength()) return -1;
  size_t p = m_s.find(ch, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::Find(LPCTSTR sub, int start) const {
  // `start` may equal the length here, unlike in the single-character Find: an empty `sub` is
  // found at that position.
  if (!sub || start < 0 || start > GetLength()) return -1;
  size_t p = m_s.find(sub, (size_t)start);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::ReverseFind(TCHAR ch) const {
  size_t p = m_s.rfind(ch);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::FindOneOf(LPCTSTR set) const {
  if (!set || !*set) return -1;
  size_t p = m_s.find_first_of(set);
  return p == std::string::npos ? -1 : (int)p;
}

int CString::Replace(TCHAR from, TCHAR to) {
  int n = 0;
  for (char& c : m_s)
    if (c == from) { c = to; ++n; }
  return n;
}

int CString::Replace(LPCTSTR from, LPCTSTR to) {
  if (!from || !*from) return 0;
  const std::string f(from), t(to ? to : "");
  std::string out;
  int n = 0;
  size_t pos = 0;
  for (;;) {
    size_t p = m_s.find(f, pos);
    if (p == std::string::npos) break;
    out.append(m_s, pos, p - pos);
    out += t;
    // Continues after the match, so matches do not overlap and inserted text is not searched
    // again: "aaa" with "aa" replaced by "b" gives "ba" and a count of 1.
    pos = p + f.size();
    ++n;
  }
  if (n) {
    out.append(m_s, pos, std::string::npos);
    m_s.swap(out);
  }
  return n;
}

int CString::Remove(TCHAR ch) {
  const size_t before = m_s.size();
  m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
  return (int)(before - m_s.size());
}

int CString::Insert(int index, TCHAR ch) {
  index = clampIndex(index, GetLength());
  m_s.insert(m_s.begin() + index, ch);
  return GetLength();
}

int CString::Insert(int index, LPCTSTR s) {
  index = clampIndex(index, GetLength());
  if (s) m_s.insert((size_t)index, s);
  return GetLength();
}

int CString::Delete(int index, int count) {
  const int len = GetLength();
  // Moving a negative index to 0 leaves `count` alone: Delete(-2, 3) on "hello" removes "hel".
  if (index < 0) index = 0;
  if (count > 0 && index < len) m_s.erase((size_t)index, (size_t)std::min(count, len - index));
  return GetLength();
}

CString& CString::MakeUpper() {
  // toupper is defined only for unsigned char values and EOF, and a plain char may be negative,
  // hence the cast.
  for (char& c : m_s) c = (char)std::toupper((unsigned char)c);
  return *this;
}

CString& CString::MakeLower() {
  for (char& c : m_s) c = (char)std::tolower((unsigned char)c);
  return *this;
}

CString& CString::MakeReverse() {
  std::reverse(m_s.begin(), m_s.end());
  return *this;
}

CString& CString::TrimLeft() {
  size_t n = 0;
  while (n < m_s.size() && std::isspace((unsigned char)m_s[n])) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimRight() {
  size_t n = m_s.size();
  while (n > 0 && std::isspace((unsigned char)m_s[n - 1])) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimLeft(LPCTSTR set) {
  size_t n = 0;
  while (n < m_s.size() && inSet(m_s[n], set)) ++n;
  m_s.erase(0, n);
  return *this;
}

CString& CString::TrimRight(LPCTSTR set) {
  size_t n = m_s.size();
  while (n > 0 && inSet(m_s[n - 1], set)) --n;
  m_s.resize(n);
  return *this;
}

CString& CString::TrimLeft(TCHAR ch) {
  const char set[2] = {ch, 0};
  return TrimLeft(set);
}

CString& CString::TrimRight(TCHAR ch) {
  const char set[2] = {ch, 0};
  return TrimRight(set);
}

CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(TCHAR ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(LPCTSTR set) { return TrimRight(set).TrimLeft(set); }

// Skips leading delimiters, so runs of them give no empty tokens. On "a,,b" with "," the calls
// return "a" (start 2), "b" (start 4), then an empty string with start -1.
CString CString::Tokenize(LPCTSTR delims, int& start) const {
  // A negative start ends the walk, so a caller's "until -1" loop stops.
  if (start < 0) {
    start = -1;
    return CString();
  }
  const int len = GetLength();
  int i = start;
  while (i < len && inSet(m_s[(size_t)i], delims)) ++i;
  if (i >= len) {
    start = -1;
    return CString();
  }
  int j = i;
  while (j < len && !inSet(m_s[(size_t)j], delims)) ++j;
  start = j + (j < len ? 1 : 0);
  return Mid(i, j - i);
}

void CString::FormatV(LPCTSTR fmt, va_list args) {
  m_s.clear();
  AppendFormatV(fmt, args);
}

void CString::AppendFormatV(LPCTSTR fmt, va_list args) {
  if (!fmt) return;
  // uselocale switches the calling thread only; the old locale must be put back on the way out.
  locale_t old = uselocale(cLocale());
  char small[512];
  va_list copy;
  // vsnprintf uses up the list it is given, and a long result needs a second pass, so each pass
  // gets its own copy.
  va_copy(copy, args);
  int n = std::vsnprintf(small, sizeof small, fmt, copy);
  va_end(copy);
  // `n` leaves out the NUL: 511 bytes fit in `small`, 512 do not. A negative `n` means a
  // formatting error, and nothing is appended.
  if (n >= 0 && (size_t)n < sizeof small) {
    m_s.append(small, (size_t)n);
  } else if (n >= 0) {
    std::vector<char> big((size_t)n + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), fmt, copy);
    va_end(copy);
    m_s.append(big.data(), (size_t)n);
  }
  uselocale(old);
}

void CString::Format(LPCTSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  FormatV(fmt, ap);
  va_end(ap);
}

void CString::AppendFormat(LPCTSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  AppendFormatV(fmt, ap);
  va_end(ap);
}

// Grows the text if needed but never shrinks it. "ab" with a minimum of 10 becomes 2 bytes and 8
// NULs, and ReleaseBuffer(-1) then finds length 2 unless the caller wrote more. The pointer must
// not be used after a later change to the string.
LPTSTR CString::GetBuffer(int minLength) {
  if (minLength > GetLength()) {
    const size_t len = m_s.size();
    m_s.resize((size_t)minLength);
    // Keep the text's own length visible to ReleaseBuffer(-1) by ending it with NUL.
    std::fill(m_s.begin() + (std::ptrdiff_t)len, m_s.end(), '\0');
  }
  return m_s.data();
}

LPTSTR CString::GetBufferSetLength(int length) {
  if (length < 0) length = 0;
  m_s.resize((size_t)length);
  return m_s.data();
}

void CString::ReleaseBuffer(int newLength) {
  if (newLength < 0) newLength = (int)std::strlen(m_s.c_str());
  // A length beyond the current size is ignored, since those bytes were never lent out.
  if ((size_t)newLength <= m_s.size()) m_s.resize((size_t)newLength);
}

CString VxaFormatV(LPCTSTR fmt, va_list args) {
  CString s;
  s.FormatV(fmt, args);
  return s;
}

CString VxaFormat(LPCTSTR fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  CString s = VxaFormatV(fmt, ap);
  va_end(ap);
  return s;
}
