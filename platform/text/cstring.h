// CString: the framework's counted 8-bit string (UTF-8), with the members callers use.
#pragma once
#include <cstdarg>
#include <string>
#include <string_view>

#include "platform/base/types.h"

// Holds the text in one std::string, so lengths, indexes and counts are in bytes and a UTF-8
// character may take several. The inline constructors, assignments and appends turn a null pointer
// into empty text, and indexed access outside the text is harmless. Pointers from GetString, the
// LPCTSTR conversion and str() look into the object's own storage, so use them before the next
// change to the string. Direct writing goes through GetBuffer and must end with ReleaseBuffer,
// which brings the counted length back in line with the bytes written.
class CString {
public:
  CString() = default;
  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  // std::string must not be built from a null pointer, hence the substitute "".
  CString(LPCTSTR s) : m_s(s ? s : "") {}
  // Takes exactly len bytes, including NUL bytes, so s must have that many readable; ("Hello", 3)
  // gives "Hel", and a len of zero or less gives empty text.
  CString(LPCTSTR s, int len) : m_s(s ? std::string(s, len > 0 ? (size_t)len : 0) : std::string()) {}
  CString(const unsigned char* s) : CString(reinterpret_cast<LPCTSTR>(s)) {}
  // Not explicit, so a single character converts to a one-byte string wherever a CString is
  // expected.
  CString(TCHAR ch, int repeat = 1) : m_s(repeat > 0 ? (size_t)repeat : 0, ch) {}
  CString(const std::string& s) : m_s(s) {}
  CString(std::string_view s) : m_s(s) {}
  // UTF-16 text (archives, COM) converted to UTF-8.
  CString(LPCWSTR s);
  CString(LPCWSTR s, int len);

  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(LPCTSTR s) { m_s = s ? s : ""; return *this; }
  CString& operator=(TCHAR ch) { m_s.assign(1, ch); return *this; }
  CString& operator=(LPCWSTR s) { *this = CString(s); return *this; }
  CString& operator=(const std::string& s) { m_s = s; return *this; }

  int GetLength() const { return (int)m_s.size(); }
  BOOL IsEmpty() const { return m_s.empty(); }
  void Empty() { m_s.clear(); }
  // The sign is tested before the cast, because a negative index would become a huge size_t. Index
  // GetLength() yields NUL, so a scan up to the terminator works.
  TCHAR GetAt(int i) const { return (i >= 0 && (size_t)i < m_s.size()) ? m_s[i] : '\0'; }
  // Never lengthens the text. Storing NUL inside it leaves GetLength() unchanged, while C
  // functions then see a shorter string.
  void SetAt(int i, TCHAR ch) { if (i >= 0 && (size_t)i < m_s.size()) m_s[i] = ch; }
  TCHAR operator[](int i) const { return GetAt(i); }
  // Variadic calls do not apply this conversion; pass GetString() for a "%s" argument.
  operator LPCTSTR() const { return m_s.c_str(); }
  LPCTSTR GetString() const { return m_s.c_str(); }
  const std::string& str() const { return m_s; }
  // UTF-16 form of the text (for archives that store 16-bit strings).
  std::u16string ToUtf16() const;

  CString& operator+=(const CString& s) { m_s += s.m_s; return *this; }
  CString& operator+=(LPCTSTR s) { if (s) m_s += s; return *this; }
  CString& operator+=(TCHAR ch) { m_s += ch; return *this; }
  void Append(LPCTSTR s) { *this += s; }
  // Unlike the form without a length, this one does not stop at a NUL within the len bytes.
  void Append(LPCTSTR s, int len) { if (s && len > 0) m_s.append(s, (size_t)len); }
  void AppendChar(TCHAR ch) { m_s += ch; }
  // The operators copy the left side and reuse +=, so a null right operand adds nothing.
  friend CString operator+(const CString& a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, LPCTSTR b) { CString r(a); r += b; return r; }
  friend CString operator+(LPCTSTR a, const CString& b) { CString r(a); r += b; return r; }
  friend CString operator+(const CString& a, TCHAR b) { CString r(a); r += b; return r; }
  friend CString operator+(TCHAR a, const CString& b) { CString r(a); r += b; return r; }

  // Byte-wise comparison (strcmp); CompareNoCase folds ASCII letters; Collate as Compare.
  int Compare(LPCTSTR s) const;
  int CompareNoCase(LPCTSTR s) const;
  int Collate(LPCTSTR s) const;
  int CollateNoCase(LPCTSTR s) const;
  // Two CStrings compare over their counted length, NUL bytes included; the pointer overloads go
  // through Compare, which takes a C string.
  friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
  friend bool operator==(const CString& a, LPCTSTR b) { return a.Compare(b) == 0; }
  friend bool operator==(LPCTSTR a, const CString& b) { return b.Compare(a) == 0; }
  friend bool operator!=(const CString& a, const CString& b) { return a.m_s != b.m_s; }
  friend bool operator!=(const CString& a, LPCTSTR b) { return a.Compare(b) != 0; }
  friend bool operator!=(LPCTSTR a, const CString& b) { return b.Compare(a) != 0; }
  // std::string orders bytes as unsigned values, so bytes from 0x80 up sort after ASCII.
  friend bool operator<(const CString& a, const CString& b) { return a.m_s < b.m_s; }
  friend bool operator>(const CString& a, const CString& b) { return a.m_s > b.m_s; }
  friend bool operator<=(const CString& a, const CString& b) { return a.m_s <= b.m_s; }
  friend bool operator>=(const CString& a, const CString& b) { return a.m_s >= b.m_s; }

  CString Mid(int first) const;
  // A negative first counts as 0 and count is cut at the end: for "Hello, world", Mid(-3, 2) is
  // "He" and Mid(7, 100) is "world".
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(LPCTSTR set) const;
  CString SpanExcluding(LPCTSTR set) const;

  int Find(TCHAR ch, int start = 0) const;
  int Find(LPCTSTR sub, int start = 0) const;
  int ReverseFind(TCHAR ch) const;
  int FindOneOf(LPCTSTR set) const;

  int Replace(TCHAR from, TCHAR to);
  int Replace(LPCTSTR from, LPCTSTR to);
  int Remove(TCHAR ch);
  int Insert(int index, TCHAR ch);
  int Insert(int index, LPCTSTR s);
  int Delete(int index, int count = 1);

  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();
  CString& Trim();
  CString& Trim(TCHAR ch);
  CString& Trim(LPCTSTR set);
  CString& TrimLeft();
  CString& TrimLeft(TCHAR ch);
  CString& TrimLeft(LPCTSTR set);
  CString& TrimRight();
  CString& TrimRight(TCHAR ch);
  CString& TrimRight(LPCTSTR set);
  // Next token after position start; start becomes -1 and the result empty at the end.
  CString Tokenize(LPCTSTR delims, int& start) const;

  // printf semantics; numbers always use '.' whatever the process locale.
  void Format(LPCTSTR fmt, ...) __attribute__((format(printf, 2, 3)));
  void FormatV(LPCTSTR fmt, va_list args);
  void AppendFormat(LPCTSTR fmt, ...) __attribute__((format(printf, 2, 3)));
  void AppendFormatV(LPCTSTR fmt, va_list args);
  // Loads a string from the resource table; FALSE (and the string unchanged) when absent.
  BOOL LoadString(UINT id);

  // Direct buffer access: write into the returned buffer, then ReleaseBuffer.
  LPTSTR GetBuffer(int minLength = 0);
  LPTSTR GetBufferSetLength(int length);
  // Length -1: up to the first NUL.
  void ReleaseBuffer(int newLength = -1);
  void ReleaseBufferSetLength(int newLength) { ReleaseBuffer(newLength); }
  // UnlockBuffer does nothing, so a writer who changes the text's length through this pointer
  // still has to call ReleaseBuffer.
  LPTSTR LockBuffer() { return GetBuffer(0); }
  void UnlockBuffer() {}
  void FreeExtra() { m_s.shrink_to_fit(); }
  // Reserves capacity only; GetLength() and the text stay as they are.
  void Preallocate(int n) { if (n > 0) m_s.reserve((size_t)n); }
  int GetAllocLength() const { return (int)m_s.capacity(); }

private:
  // std::string keeps a NUL after the last byte, which lets the LPCTSTR accessors return it
  // without a copy.
  std::string m_s;
};

// Formats like CString::Format and returns the text (numbers with '.').
CString VxaFormat(LPCTSTR fmt, ...) __attribute__((format(printf, 1, 2)));
CString VxaFormatV(LPCTSTR fmt, va_list args);

template <>
struct std::hash<CString> {
  // Hashes the same bytes that operator== on two CStrings compares, so equal keys get equal
  // hashes.
  size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};
