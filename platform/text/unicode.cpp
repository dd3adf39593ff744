/*
 * Converts between UTF-8 and UTF-16 by way of code points, putting U+FFFD where a sequence is
 * broken. The two Windows-style functions convert the whole text into a temporary string first,
 * then report its size or copy it, so a target that is too small is left untouched. They ignore
 * the code page and flags.
 */
#include "platform/text/unicode.h"

#include <cstring>

namespace platform {

std::string Utf16ToUtf8(const char16_t* s, int len) {
  std::string out;
  if (!s) return out;
  size_t n = len < 0 ? std::char_traits<char16_t>::length(s) : (size_t)len;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t c = s[i];
    // A high surrogate counts only with a low one after it: D83D DE00 gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      // Skips the low half, which has been used; the loop steps over the high one.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += (char)c;
    } else if (c < 0x800) {
      // U+00FC becomes C3 BC: its top bits 3 go into the lead byte and the low six, 0x3C, into the
      // continuation byte.
      out += (char)(0xC0 | (c >> 6));
      out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += (char)(0xE0 | (c >> 12));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    } else {
      out += (char)(0xF0 | (c >> 18));
      out += (char)(0x80 | ((c >> 12) & 0x3F));
      out += (char)(0x80 | ((c >> 6) & 0x3F));
      out += (char)(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf8ToUtf16(const char* s, int len) {
  std::u16string out;
  if (!s) return out;
  const size_t n = len < 0 ? std::strlen(s) : (size_t)len;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  size_t i = 0;
  while (i < n) {
    // The lead byte's high bits tell how many continuation bytes follow, and the mask leaves its
    // payload bits.
    uint32_t c = p[i];
    int extra = 0;
    if (c < 0x80) extra = 0;
    else if ((c & 0xE0) == 0xC0) { extra = 1; c &= 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; c &= 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; c &= 0x07; }
    else { out += u'\uFFFD'; ++i; continue; }
    int k = 1;
    for (; k <= extra; ++k) {
      // Stops at the end of input or at a byte that is not a continuation, leaving that byte for
      // the next round. For a final E2 82, k ends at 2, so both bytes yield one U+FFFD.
      if (i + (size_t)k >= n || (p[i + (size_t)k] & 0xC0) != 0x80) break;
      c = (c << 6) | (p[i + (size_t)k] & 0x3F);
    }
    // A broken sequence counts once, with the continuation bytes it did have.
    if (k <= extra) { out += u'\uFFFD'; i += (size_t)k; continue; }
    i += (size_t)extra + 1;
    if (c >= 0x10000) {
      // The remaining 20 bits split in half: 0x1F600 leaves 0xF600, giving D83D and DE00.
      c -= 0x10000;
      out += (char16_t)(0xD800 + (c >> 10));
      out += (char16_t)(0xDC00 + (c & 0x3FF));
    } else {
      out += (char16_t)c;
    }
  }
  return out;
}

}  // namespace platform

int MultiByteToWideChar(UINT, DWORD, LPCSTR src, int cbSrc, LPWSTR dst, int cchDst) {
  if (!src) return 0;
  std::u16string w = platform::Utf8ToUtf16(src, cbSrc);
  // Only a negative length adds the NUL, to both the count and the copy; with an explicit length
  // the target is not terminated.
  if (cbSrc < 0) w.push_back(u'\0');
  if (cchDst == 0) return (int)w.size();
  if (!dst || (int)w.size() > cchDst) return 0;
  std::memcpy(dst, w.data(), w.size() * sizeof(char16_t));
  return (int)w.size();
}

int WideCharToMultiByte(UINT, DWORD, LPCWSTR src, int cchSrc, LPSTR dst, int cbDst, LPCSTR, LPBOOL usedDefault) {
  // Cleared before the early returns, so the caller's flag is set even when the call fails.
  if (usedDefault) *usedDefault = FALSE;
  if (!src) return 0;
  std::string s = platform::Utf16ToUtf8(src, cchSrc);
  if (cchSrc < 0) s.push_back('\0');
  if (cbDst == 0) return (int)s.size();
  if (!dst || (int)s.size() > cbDst) return 0;
  std::memcpy(dst, s.data(), s.size());
  return (int)s.size();
}
