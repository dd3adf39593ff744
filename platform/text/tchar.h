// The _tcs*-style helpers on 8-bit text and the character classes.
#pragma once
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "platform/base/types.h"

// Maps the framework's text names onto the C library's byte functions. The macros forward
// unchanged and keep the library's preconditions, such as non-null arguments, while the inline
// lstr functions read a null source as empty text. Lengths and pointer steps count bytes, so
// callers handling UTF-8 use the lead-byte test to keep sequences whole.
#define _tcslen strlen
#define _tcscpy strcpy
#define _tcsncpy strncpy
#define _tcscat strcat
#define _tcsncat strncat
#define _tcscmp strcmp
#define _tcsncmp strncmp
#define _tcsicmp strcasecmp
#define _tcsnicmp strncasecmp
#define _stricmp strcasecmp
#define _strnicmp strncasecmp
#define stricmp strcasecmp
// Collation here is plain byte order, independent of the locale.
#define _tcscoll strcmp
#define _tcsicoll strcasecmp
#define _tcschr strchr
#define _tcsrchr strrchr
#define _tcsstr strstr
#define _tcsspn strspn
#define _tcscspn strcspn
#define _tcspbrk strpbrk
// strtok writes NULs into the text and keeps its position in hidden state, so two scans cannot be
// interleaved.
#define _tcstok strtok
#define _tcstol strtol
#define _tcstoul strtoul
// strtod expects the decimal separator of the current LC_NUMERIC locale.
#define _tcstod strtod
#define _ttoi atoi
#define _ttol atol
#define _tstoi atoi
#define _tstol atol
#define _ttof atof
#define _tstof atof
#define _stprintf sprintf
#define _sntprintf snprintf
#define _vstprintf vsprintf
#define _vsntprintf vsnprintf
#define _tcsinc(p) ((p) + 1)
// Yields nullptr at the start instead of stepping before it; both arguments may be evaluated more
// than once or appear in expressions, so pass none with side effects.
#define _tcsdec(start, p) ((p) > (start) ? (p) - 1 : nullptr)
#define _tcsclen strlen
// The cast matters: with signed char, byte 0xC3 would be -61, outside the range the ctype
// functions accept.
#define _istdigit(c) isdigit((unsigned char)(c))
#define _istalpha(c) isalpha((unsigned char)(c))
#define _istalnum(c) isalnum((unsigned char)(c))
#define _istspace(c) isspace((unsigned char)(c))
#define _istupper(c) isupper((unsigned char)(c))
#define _istlower(c) islower((unsigned char)(c))
#define _istxdigit(c) isxdigit((unsigned char)(c))
#define _istpunct(c) ispunct((unsigned char)(c))
#define _istprint(c) isprint((unsigned char)(c))
#define _istcntrl(c) iscntrl((unsigned char)(c))
#define _totupper(c) toupper((unsigned char)(c))
#define _totlower(c) tolower((unsigned char)(c))
// 8-bit text is UTF-8: a lead byte (0xC2-0xF4) starts a sequence of two to four bytes, which callers join whole.
#define _istlead(c) ((unsigned char)(c) >= 0xC2 && (unsigned char)(c) <= 0xF4)
#define _ismbblead(c) _istlead(c)
#define IsDBCSLeadByte(c) (_istlead(c) ? TRUE : FALSE)

inline int lstrlen(LPCTSTR s) { return s ? (int)std::strlen(s) : 0; }
inline LPTSTR lstrcpy(LPTSTR d, LPCTSTR s) { return std::strcpy(d, s ? s : ""); }
// Copies at most n-1 characters and always terminates.
inline LPTSTR lstrcpyn(LPTSTR d, LPCTSTR s, int n) {
  // With no room even for a terminator, nothing is written.
  if (!d || n <= 0) return d;
  int i = 0;
  // With n = 4, "Hello" copies "Hel" and leaves index 3 for the NUL. The cut is by bytes and can
  // split a UTF-8 sequence.
  for (; s && s[i] && i < n - 1; ++i) d[i] = s[i];
  d[i] = '\0';
  return d;
}
inline LPTSTR lstrcat(LPTSTR d, LPCTSTR s) { return std::strcat(d, s ? s : ""); }
inline int lstrcmp(LPCTSTR a, LPCTSTR b) { return std::strcmp(a ? a : "", b ? b : ""); }
inline int lstrcmpi(LPCTSTR a, LPCTSTR b) { return strcasecmp(a ? a : "", b ? b : ""); }
// Converts in place one byte at a time, so the length never changes; a null s is handed back.
inline LPTSTR _tcsupr(LPTSTR s) { for (char* p = s; p && *p; ++p) *p = (char)std::toupper((unsigned char)*p); return s; }
inline LPTSTR _tcslwr(LPTSTR s) { for (char* p = s; p && *p; ++p) *p = (char)std::tolower((unsigned char)*p); return s; }
#define _strupr _tcsupr
#define _strlwr _tcslwr
// Stays on the terminating NUL, so repeated calls cannot run past the end.
inline LPTSTR CharNext(LPCTSTR p) { return const_cast<LPTSTR>(p && *p ? p + 1 : p); }
// Clamps at start, where _tcsdec gives nullptr.
inline LPTSTR CharPrev(LPCTSTR start, LPCTSTR p) { return const_cast<LPTSTR>(p > start ? p - 1 : start); }
inline BOOL IsCharAlpha(TCHAR c) { return std::isalpha((unsigned char)c) != 0; }
inline BOOL IsCharAlphaNumeric(TCHAR c) { return std::isalnum((unsigned char)c) != 0; }
inline BOOL IsCharUpper(TCHAR c) { return std::isupper((unsigned char)c) != 0; }
inline BOOL IsCharLower(TCHAR c) { return std::islower((unsigned char)c) != 0; }
