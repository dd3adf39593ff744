/*
 * Turns a mask string into parallel arrays of mask characters and literal flags, and keeps a third
 * array with one content character per position. SetMask fills the first two. FitData and
 * ResetData bring the content to the same length, after which the placing, inserting and deleting
 * methods walk from placeholder to placeholder with GetNextInputPos and GetPrevInputPos. An
 * unfilled placeholder holds the prompt itself, so there is no separate "empty" flag. With no mask
 * positions the same methods work on a plain list of characters limited by the maximum length.
 */
#include "grid/controls/mask/mask_data.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "platform/clipboard/clipboard.h"
#include "platform/window/window.h"
#include "platform/window/window_constants.h"

// 8-bit text is UTF-8 here: a character may take several bytes whatever the double-byte metric says, so mask
// positions and byte offsets always convert.
const BOOL GxSystemIsDbcs = TRUE;
const UINT GxMaskDataClipboardFormat = ::RegisterClipboardFormat("GX_MASKDATA");

IMPLEMENT_DYNCREATE(CGXMaskData, CObject)

namespace {

constexpr int kNoLimit = 0x7FFFFFFF;

// Length of the UTF-8 sequence at p: the lead byte's length when every continuation byte follows, else 1.
int SequenceLength(const unsigned char* p) {
  // Lead bytes C0, C1 and F5 upwards start no valid sequence, so they keep length 1.
  const unsigned c = p[0];
  int n = 1;
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c >= 0xE0 && c <= 0xEF) n = 3;
  else if (c >= 0xF0 && c <= 0xF4) n = 4;
  // The terminating zero fails this test too, so a sequence cut off at the end of the text is
  // never read past its terminator.
  for (int i = 1; i < n; ++i)
    if ((p[i] & 0xC0) != 0x80) return 1;
  return n;
}

// The code point of one character element; a malformed byte stands for itself.
unsigned CodePoint(const CString& ch) {
  const auto* p = (const unsigned char*)(LPCTSTR)ch;
  const int n = ch.GetLength();
  if (n == 0) return 0;
  if (n == 1 || SequenceLength(p) != n) return p[0];
  // The shift drops the length marker bits of the lead byte. For C3 A9, n is 2 and the mask 0x1F,
  // leaving 3; the loop then gives (3 << 6) | 0x29 = 0xE9.
  unsigned cp = p[0] & (0xFF >> (n + 1));
  for (int i = 1; i < n; ++i) cp = (cp << 6) | (p[i] & 0x3F);
  return cp;
}

// Builds a new string because a case change may alter the number of bytes; the zeroed fifth byte
// ends even a four-byte sequence.
CString FromCodePoint(unsigned cp) {
  char buf[5] = {};
  if (cp < 0x80) {
    buf[0] = (char)cp;
  } else if (cp < 0x800) {
    buf[0] = (char)(0xC0 | (cp >> 6));
    buf[1] = (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    buf[0] = (char)(0xE0 | (cp >> 12));
    buf[1] = (char)(0x80 | ((cp >> 6) & 0x3F));
    buf[2] = (char)(0x80 | (cp & 0x3F));
  } else {
    buf[0] = (char)(0xF0 | (cp >> 18));
    buf[1] = (char)(0x80 | ((cp >> 12) & 0x3F));
    buf[2] = (char)(0x80 | ((cp >> 6) & 0x3F));
    buf[3] = (char)(0x80 | (cp & 0x3F));
  }
  return CString(buf);
}

// Character classes and case maps on code points, from the UTF-8 locale when the system has one, else ASCII.
locale_t UnicodeLocale() {
  // Created on the first call and kept for the life of the process; a null result sends the
  // callers to their ASCII branches.
  static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", (locale_t)0);
  return loc;
}
// One whole character: an ASCII byte or one complete UTF-8 sequence (a stray byte is none).
bool IsOneChar(const CString& ch) {
  const auto* p = (const unsigned char*)(LPCTSTR)ch;
  if (ch.GetLength() == 1) return p[0] < 0x80;
  return ch.GetLength() > 1 && SequenceLength(p) == ch.GetLength();
}
bool IsLetter(unsigned cp) {
  // Setting bit 0x20 folds ASCII capitals onto small letters, so one range test covers both.
  if (cp < 0x80) return (cp | 0x20) >= 'a' && (cp | 0x20) <= 'z';
  return UnicodeLocale() && iswalpha_l((wint_t)cp, UnicodeLocale());
}
bool IsDigit(unsigned cp) { return cp >= '0' && cp <= '9'; }
unsigned ToUpper(unsigned cp) {
  if (cp < 0x80) return cp >= 'a' && cp <= 'z' ? cp - 0x20 : cp;
  return UnicodeLocale() ? (unsigned)towupper_l((wint_t)cp, UnicodeLocale()) : cp;
}
unsigned ToLower(unsigned cp) {
  if (cp < 0x80) return cp >= 'A' && cp <= 'Z' ? cp + 0x20 : cp;
  return UnicodeLocale() ? (unsigned)towlower_l((wint_t)cp, UnicodeLocale()) : cp;
}

}  // namespace

// Joining the elements gives the input back byte for byte. A null text gives an empty array.
void GxSplitMaskChars(const char* pszText, CStringArray& aChars) {
  aChars.RemoveAll();
  if (!pszText) return;
  const auto* p = (const unsigned char*)pszText;
  while (*p) {
    const int n = SequenceLength(p);
    aChars.Add(CString((const char*)p, n));
    p += n;
  }
}

CGXMaskData::CGXMaskData() : m_sPrompt("_"), m_bAllowEmptyMask(TRUE), m_nMaxLength(kNoLimit) {}
CGXMaskData::~CGXMaskData() = default;

// ---- the mask -------------------------------------------------------------------------------------------------

void CGXMaskData::ClearMask() {
  m_asMask.RemoveAll();
  m_abLiteral.RemoveAll();
}

// Keep this list in step with the switch in CheckChar: a character listed only here would make a
// placeholder that takes nothing but a space or the prompt.
BOOL CGXMaskData::IsMaskChar(TCHAR ch) {
  switch (ch) {
    case '#': case '&': case '?': case 'A': case 'L': case 'U': return TRUE;
    default: return FALSE;
  }
}

// A backslash makes the next character a literal and takes no position itself: \##-A gives four
// positions, a literal #, a digit placeholder, a literal - and a letter-or-digit placeholder. The
// content is not touched here; ResetData or the next FitData adapts it. An empty mask also lifts
// the length limit.
void CGXMaskData::SetMask(const char* pszMask) {
  ClearMask();
  if (!pszMask || !*pszMask) {
    m_nMaxLength = kNoLimit;
    return;
  }
  CStringArray chars;
  GxSplitMaskChars(pszMask, chars);
  m_asMask.SetSize(chars.GetSize());
  m_abLiteral.SetSize(chars.GetSize());
  int pos = 0;
  bool escape = false;
  for (INT_PTR i = 0; i < chars.GetSize() && pos < (int)chars.GetSize(); ++i) {
    const CString& c = chars[i];
    BYTE literal;
    // Placeholder codes are single bytes, so a multi-byte character is a literal with or without a
    // backslash.
    if (c.GetLength() > 1) {
      literal = 1;
      escape = false;
    } else if (escape) {
      literal = 1;
      escape = false;
    } else if (c[0] == '\\') {
      escape = true;
      continue;
    } else {
      literal = IsMaskChar(c[0]) ? 0 : 1;
    }
    m_asMask[pos] = c;
    m_abLiteral[pos] = literal;
    ++pos;
  }
  // The arrays were sized for every character of the mask; the backslashes consumed are cut off
  // here.
  m_asMask.SetSize(pos);
  m_abLiteral.SetSize(pos);
}

// Content already laid out keeps the old prompt, which HoldsPrompt then no longer recognises, so
// set the prompt before filling the data.
BOOL CGXMaskData::SetPrompt(const CString& sPrompt) {
  if (sPrompt.IsEmpty()) {
    m_sPrompt = "_";
    return TRUE;
  }
  if (!IsOneChar(sPrompt)) return FALSE;
  m_sPrompt = sPrompt;
  return TRUE;
}

BOOL CGXMaskData::IsMaskEmpty() { return m_asMask.GetSize() == 0; }
BOOL CGXMaskData::IsLiteral(int nPos) {
  return nPos >= 0 && nPos < Positions() && m_abLiteral[nPos] != 0;
}
int CGXMaskData::GetDataLength() { return (int)m_asData.GetSize(); }
int CGXMaskData::GetMaxLength() { return m_nMaxLength; }
void CGXMaskData::SetMaxLength(int nMaxLength) { m_nMaxLength = nMaxLength; }

void CGXMaskData::ResetData() {
  if (IsPlainText()) {
    m_asData.RemoveAll();
    return;
  }
  const int n = Positions();
  m_asData.SetSize(n);
  for (int i = 0; i < n; ++i) m_asData[i] = m_abLiteral[i] ? m_asMask[i] : m_sPrompt;
}

void CGXMaskData::FitData() {
  const int n = Positions();
  // Only the length is compared: content of the right length stays as it is, and plain text is
  // left alone.
  if (n == 0 || m_asData.GetSize() == n) return;
  const int old = (int)m_asData.GetSize();
  m_asData.SetSize(n);
  for (int i = old; i < n; ++i) m_asData[i] = m_abLiteral[i] ? m_asMask[i] : m_sPrompt;
}

// ---- positions ------------------------------------------------------------------------------------------------

int CGXMaskData::GetNextInputPos(int nPos) {
  // In plain text the result depends on the maximum length, not on the current text length.
  if (IsPlainText()) return nPos + 1 < m_nMaxLength ? nPos + 1 : -1;
  const int n = Positions();
  if (nPos >= n) return nPos;
  // Starting from -1 finds the first placeholder of all.
  for (int i = std::max(nPos + 1, 0); i < n; ++i)
    if (!m_abLiteral[i]) return i;
  return -1;
}

int CGXMaskData::GetPrevInputPos(int nPos) {
  if (IsPlainText()) return nPos - 1;
  for (int i = std::min(nPos, Positions()) - 1; i >= 0; --i)
    if (!m_abLiteral[i]) return i;
  return -1;
}

// Keeps a caret that stands within entered text and pulls one beyond it back to just after the
// last filled placeholder before it. With mask ##-## and content 12-__, position 5 steps back over
// 4 and 3 to the filled 1 and returns 2. With nothing entered, the first placeholder is returned.
int CGXMaskData::GetCaretEndPos(int nPos) {
  if (IsPlainText()) return std::min(nPos, GetDataLength());
  FitData();
  const int n = Positions();
  int p = std::min(nPos, n);
  if (p >= n && p != 0) {
    const int b = p - 1;
    if (!m_abLiteral[b] && !HoldsPrompt(b)) return p;
    p = b;
  }
  // A caret on a literal is judged by the placeholder after it, so it may stay there when that one
  // is filled.
  const int q = IsLiteral(p) ? GetNextInputPos(p) : p;
  if (q >= 0 && q < n && !HoldsPrompt(q)) return p;
  if (IsLiteral(p)) p = GetPrevInputPos(p);
  while (p > 0 && HoldsPrompt(p)) p = GetPrevInputPos(p);
  if (p > 0) return p + 1;
  if (p == 0 && !HoldsPrompt(0)) return 1;
  return GetNextInputPos(-1);
}

int CGXMaskData::PosToByteOffset(int nPos) {
  if (!GxSystemIsDbcs || nPos == -1) return nPos;
  int bytes = 0;
  for (int i = 0; i < nPos && i < GetDataLength(); ++i) bytes += m_asData[i].GetLength();
  return bytes;
}

// An offset inside a character rounds up to the position after it: in "aéb", byte offset 2 gives
// position 2, whose own offset is 3.
int CGXMaskData::ByteOffsetToPos(int nOffset) {
  if (!GxSystemIsDbcs || nOffset == -1) return nOffset;
  int pos = 0;
  for (int bytes = 0; bytes < nOffset && pos < GetDataLength(); ++pos) bytes += m_asData[pos].GetLength();
  return pos;
}

// ---- characters -----------------------------------------------------------------------------------------------

BOOL CGXMaskData::CheckChar(int nPos, CString& sChar) {
  // A stray byte of a broken sequence is no character, even in a plain text.
  if (IsPlainText()) return IsOneChar(sChar);
  if (nPos < 0 || nPos >= Positions() || m_abLiteral[nPos]) return FALSE;
  // Comes before the class test, so a space can blank any placeholder, whatever it accepts.
  if (sChar == " ") {
    sChar = m_sPrompt;
    return TRUE;
  }
  // A typed prompt character is indistinguishable from an unfilled placeholder.
  if (sChar == m_sPrompt) return TRUE;
  if (!IsOneChar(sChar)) return FALSE;
  const unsigned cp = CodePoint(sChar);
  switch (m_asMask[nPos][0]) {
    case '#': return IsDigit(cp);
    case '&': return TRUE;
    case '?': return IsLetter(cp);
    case 'A': return IsLetter(cp) || IsDigit(cp);
    case 'L':
      if (!IsLetter(cp)) return FALSE;
      sChar = FromCodePoint(ToLower(cp));
      return TRUE;
    case 'U':
      if (!IsLetter(cp)) return FALSE;
      sChar = FromCodePoint(ToUpper(cp));
      return TRUE;
  }
  return FALSE;
}

// Does not test the character; callers run CheckChar first. Characters from nPos on move one
// placeholder right, across literals: inserting 9 at position 1 of 12-3_ gives 19-23 and a new
// position of 3.
BOOL CGXMaskData::InsertChar(int nPos, const CString& sChar, int* pNewPos) {
  if (pNewPos) *pNewPos = -1;
  if (IsPlainText()) {
    if (GetDataLength() >= m_nMaxLength || nPos < 0 || nPos > GetDataLength()) return FALSE;
    m_asData.InsertAt(nPos, sChar);
    if (pNewPos) *pNewPos = nPos + 1;
    return TRUE;
  }
  FitData();
  const int n = Positions();
  // A literal keeps its character: only placeholders take input.
  if (nPos < 0 || nPos >= n || m_abLiteral[nPos]) return FALSE;
  const int last = GetPrevInputPos(n);
  if (last < 0) return FALSE;
  int k = last;
  while (k >= 0 && HoldsPrompt(k)) k = GetPrevInputPos(k);
  if (k == last) return FALSE;  // nothing may be pushed off the end
  // Runs from the right so that each character is copied before its place is overwritten.
  for (int j = k; j >= nPos; j = GetPrevInputPos(j)) m_asData[GetNextInputPos(j)] = m_asData[j];
  m_asData[nPos] = sChar;
  if (pNewPos) {
    const int next = GetNextInputPos(nPos);
    *pNewPos = next >= 0 ? next : nPos + 1;
  }
  return TRUE;
}

// Takes the end before the start. Deleting position 0 of 12-34 (nEnd 1, nStart 0) pulls the rest
// left across the literal and gives 23-4_.
void CGXMaskData::DeleteRange(int nEnd, int nStart) {
  if (IsPlainText()) {
    const int len = GetDataLength();
    nStart = std::clamp(nStart, 0, len);
    nEnd = std::clamp(nEnd, nStart, len);
    if (nEnd > nStart) m_asData.RemoveAt(nStart, nEnd - nStart);
    return;
  }
  FitData();
  const int n = Positions();
  if (nEnd < 0 || nEnd > n || nStart < 0) return;
  if (IsLiteral(nStart)) nStart = GetNextInputPos(nStart);
  if (nStart < 0 || nStart > nEnd) return;
  // -1 means nothing follows the range, so the copy loop is skipped and the placeholders are only
  // blanked.
  int src = nEnd == n ? -1 : nEnd;
  if (src >= 0 && m_abLiteral[src]) src = GetNextInputPos(src);
  int dst = nStart;
  while (src >= 0 && dst >= 0 && dst < n) {
    m_asData[dst] = m_asData[src];
    dst = GetNextInputPos(dst);
    src = GetNextInputPos(src);
  }
  for (; dst >= 0 && dst < n; dst = GetNextInputPos(dst)) m_asData[dst] = m_sPrompt;
}

// InsertChar and DeleteRange move characters without testing them against their new placeholder;
// this finds those that do not fit. Prompts pass, so a partly filled mask is valid.
BOOL CGXMaskData::IsValid() {
  if (IsPlainText()) return GetDataLength() <= m_nMaxLength;
  FitData();
  for (int i = 0; i < GetDataLength(); ++i) {
    if (m_abLiteral[i]) {
      if (m_asData[i] != m_asMask[i]) return FALSE;
    } else {
      // A copy, because CheckChar may rewrite its argument and this check must not change the
      // content.
      CString ch = m_asData[i];
      if (!CheckChar(i, ch)) return FALSE;
    }
  }
  return TRUE;
}

// ---- texts ----------------------------------------------------------------------------------------------------

void CGXMaskData::GetDisplayText(CString& sText, int nFrom, int nTo) {
  sText.Empty();
  FitData();
  const int len = GetDataLength();
  if (nTo < 0 || nTo >= len) nTo = len - 1;
  for (int i = std::max(nFrom, 0); i <= nTo; ++i) sText += m_asData[i];
}

void CGXMaskData::GetValue(CString& sValue, int nFrom, int nTo, BOOL bTrim) {
  sValue.Empty();
  if (IsPlainText()) {
    GetDisplayText(sValue);
  } else {
    FitData();
    const int len = GetDataLength();
    if (nTo < 0 || nTo >= len) nTo = len - 1;
    for (int i = std::max(nFrom, 0); i <= nTo; ++i) {
      if (m_abLiteral[i]) continue;
      // Unfilled placeholders inside the value keep their place as spaces: 1_-_4 becomes "1  4",
      // which PutValueText lays back into the same positions.
      sValue += HoldsPrompt(i) ? CString(" ") : m_asData[i];
    }
  }
  if (bTrim) sValue.TrimRight();
}

// Literals are skipped, not expected in the text: 1234 into ##-## gives 12-34 and returns 5. It
// stops at the first character that does not fit and keeps those already placed, so a short
// result, not -1, shows a partial fit.
int CGXMaskData::PutValueText(const char* pszText, int nStart, BOOL bInsert) {
  if (IsPlainText()) return SetDisplayText(pszText, nStart, bInsert);
  if (nStart == -1) {
    ResetData();
    nStart = 0;
  }
  FitData();
  const int n = Positions();
  if (n == 0 || nStart < 0 || nStart >= n) return -1;
  int pos = nStart;
  if (m_abLiteral[pos] && (pos = GetNextInputPos(pos)) < 0) return -1;
  CStringArray chars;
  GxSplitMaskChars(pszText, chars);
  int after = pos;
  for (INT_PTR i = 0; i < chars.GetSize() && pos < n; ++i) {
    if (m_abLiteral[pos] && (pos = GetNextInputPos(pos)) < 0) break;
    CString ch = chars[i];
    if (!CheckChar(pos, ch)) break;
    if (bInsert) {
      int unused;
      if (!InsertChar(pos, ch, &unused)) break;
    } else {
      m_asData[pos] = ch;
    }
    after = ++pos;
  }
  return after;
}

// Unlike PutValueText, the text must contain the literals: for ##-##, 12-34 returns 5, while 1234
// fails at position 2 and returns -1. The characters placed before a failure stay, so a caller
// that needs the old content must save it.
int CGXMaskData::SetDisplayText(const char* pszText, int nStart, BOOL bInsert) {
  if (nStart == -1) {
    ResetData();
    nStart = 0;
  }
  if (nStart < 0) return -1;
  FitData();
  const bool plain = IsPlainText();
  CStringArray chars;
  GxSplitMaskChars(pszText, chars);
  if (plain && nStart > GetDataLength()) return -1;
  const int n = Positions();
  int pos = nStart;
  int result = -1;
  for (INT_PTR i = 0;; ++i) {
    // Tested before chars[i] and the mask arrays are read. Text left over once the mask is full is
    // ignored and still counts as success.
    if (i == chars.GetSize() || (!plain && pos >= n)) {
      result = pos;
      break;
    }
    CString ch = chars[i];
    if (!plain && m_abLiteral[pos]) {
      if (ch != m_asMask[pos]) break;
      // When inserting, a matching literal is only stepped over, since InsertChar moves
      // placeholder content alone.
      if (!bInsert) m_asData[pos] = ch;
    } else {
      if (!CheckChar(pos, ch)) break;
      if (bInsert) {
        int unused;
        if (!InsertChar(pos, ch, &unused)) break;
      } else if (pos < GetDataLength()) {
        m_asData[pos] = ch;
      } else {
        // A plain text grows one character at a time: overwriting never drops the characters after it.
        m_asData.Add(ch);
      }
    }
    ++pos;
  }
  if (plain) {
    // Overwriting may have grown the text past the limit; the excess is cut from the end.
    if (GetDataLength() > m_nMaxLength) m_asData.SetSize(std::max(m_nMaxLength, 0));
  } else {
    m_asData.SetSize(n);
  }
  return result;
}
