// Masks and edits of masked values: the input bytes choose a mask and a stream of operations (new masks, values,
// display texts, typed characters, deletions, caret and offset queries). Every text must stay valid UTF-8, an
// untrimmed value must give one character per placeholder, and positions and byte offsets must convert both ways.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/controls/mask/mask_data.h"

namespace {

// Both alphabets hold exactly 16 entries because Text and the operations below index them with %
// 16; a shorter table would be read past its end.
const char* const kMaskChars[] = {"#", "&", "?", "A", "L", "U", "\\", "-", "(", ")", " ", "é", "€", "a", "/", "#"};
// The last two entries are lone UTF-8 bytes, a lead byte and a continuation byte, so texts can
// arrive ill-formed. Drawn one after the other they make one valid character.
const char* const kTextChars[] = {"1", "9", "a", "Z", "é", "€", " ", "_", "-", "(", "x", "\\", "É", "/", "\xC3", "\x80"};

// Hands out the input byte by byte. Once it runs dry Next gives 0, so an operation cut short still
// completes, and More ends the loop.
struct Reader {
  const uint8_t* p;
  size_t n;
  int Next() { return n ? (--n, *p++) : 0; }
  bool More() const { return n > 0; }
  CString Text(const char* const* alphabet) {
    CString s;
    for (int len = Next() % 12; len > 0; --len) s += alphabet[Next() % 16];
    return s;
  }
};

bool ValidUtf8(const CString& s) {
  const auto* p = (const unsigned char*)(LPCTSTR)s;
  for (int i = 0; i < s.GetLength();) {
    const unsigned c = p[i];
    const int n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (!n || i + n > s.GetLength()) return false;
    for (int k = 1; k < n; ++k)
      if ((p[i + k] & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Counts the bytes that are not continuation bytes, so "é" (two bytes) is 1. The count means
// characters only for valid UTF-8, which Check tests first.
int Characters(const CString& s) {
  int n = 0;
  for (int i = 0; i < s.GetLength(); ++i) n += ((unsigned char)s[i] & 0xC0) != 0x80;
  return n;
}

void Check(CGXMaskData& m) {
  CString display, value;
  m.GetDisplayText(display);
  m.GetValue(value, 0, -1, FALSE);
  if (!ValidUtf8(display) || !ValidUtf8(value)) std::abort();
  if (!m.IsMaskEmpty()) {
    int placeholders = 0;
    for (int i = 0; i < m.GetDataLength(); ++i) placeholders += !m.IsLiteral(i);
    if (Characters(value) != placeholders) std::abort();
  }
  // The end position, equal to the data length, is included: the caret can stand there, and its
  // byte offset must be the length of the display text.
  for (int pos = 0; pos <= m.GetDataLength(); ++pos)
    if (m.ByteOffsetToPos(m.PosToByteOffset(pos)) != pos) std::abort();
  if (m.PosToByteOffset(m.GetDataLength()) != display.GetLength()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  CGXMaskData m;
  m.SetMask(in.Text(kMaskChars));
  m.ResetData();
  while (in.More()) {
    const int op = in.Next() % 9;
    // Runs from -2 to 17, so positions before the start are tried too: byte 21 gives 21 % 20 - 2 =
    // -1.
    const int pos = in.Next() % 20 - 2;
    switch (op) {
      case 0:
        m.SetMask(in.Text(kMaskChars));
        m.ResetData();
        break;
      case 1: m.PutValueText(in.Text(kTextChars), pos, in.Next() & 1); break;
      case 2: m.SetDisplayText(in.Text(kTextChars), pos, in.Next() & 1); break;
      case 3: {
        CString ch = kTextChars[in.Next() % 16];
        int at = 0;
        if (m.CheckChar(pos, ch)) m.InsertChar(pos, ch, &at);
        break;
      }
      // The two ends are drawn independently, so the range may be reversed or empty.
      case 4: m.DeleteRange(in.Next() % 20 - 2, pos); break;
      case 5:
        m.GetCaretEndPos(pos);
        m.GetNextInputPos(pos);
        m.GetPrevInputPos(pos);
        m.ByteOffsetToPos(pos * 2);
        break;
      case 6: m.SetMaxLength(in.Next() % 8); break;
      case 7: m.SetPrompt(kTextChars[in.Next() % 16]); break;
      case 8: {
        CString ch = kTextChars[in.Next() % 16];
        if (m.CheckChar(pos, ch)) m.SetDisplayText(ch, pos, FALSE);
        break;
      }
    }
    // Checking after each operation makes an abort point at the operation that broke the rule.
    Check(m);
  }
  return 0;
}
