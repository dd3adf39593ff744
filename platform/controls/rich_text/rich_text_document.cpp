/*
 * Holds rich-edit text as paragraphs whose characters index one shared table of formats, and
 * converts it to and from UTF-8. Positions run across the whole document, and Locate turns one
 * into a paragraph and an offset, on which the copying and editing methods build. Paragraph starts
 * are cached and recomputed at the next lookup, so code that changes paragraphs must clear the
 * valid flag. Incoming bytes pass through DecodeText, outgoing characters through Chars and
 * AppendUtf8.
 */
#include "platform/controls/rich_text/rich_text_document.h"

#include <algorithm>

namespace platform::richtext {

Document::Document() : Document(CharFormat{}) {}

Document::Document(const CharFormat& base) { Clear(base); }

// One empty paragraph remains, not zero, because Length and Locate read the last paragraph's
// start. The table restarts as well, so f gets index 0, which FromText relies on.
void Document::Clear(const CharFormat& f) {
  m_formats.clear();
  m_index.clear();
  m_paras.assign(1, Paragraph{});
  m_paras[0].endFmt = Intern(f);
  m_startsValid = false;
}

// Equal formats share one index. Formats are appended and not removed one by one, so an index
// stays good until Clear.
uint32_t Document::Intern(const CharFormat& f) {
  auto it = m_index.find(f);
  if (it != m_index.end()) return it->second;
  uint32_t i = (uint32_t)m_formats.size();
  m_formats.push_back(f);
  m_index.emplace(f, i);
  return i;
}

void Document::Starts() const {
  if (m_startsValid) return;
  m_starts.resize(m_paras.size());
  long p = 0;
  for (size_t i = 0; i < m_paras.size(); ++i) {
    // Paragraphs "ab" and "c" start at 0 and 3: the break after "ab" takes position 2.
    m_starts[i] = p;
    p += (long)m_paras[i].text.size() + 1;
  }
  m_startsValid = true;
}

long Document::Length() const {
  Starts();
  return m_starts.back() + (long)m_paras.back().text.size();
}

long Document::ParaStart(size_t para) const {
  Starts();
  return m_starts[std::min(para, m_starts.size() - 1)];
}

Document::Pos Document::Locate(long cp) const {
  Starts();
  cp = std::clamp(cp, 0L, Length());
  // Finds the first paragraph starting after cp; the one before it holds cp. With starts 0 and 3,
  // position 2 is offset 2 of the first paragraph (its break) and 3 is offset 0 of the second.
  auto it = std::upper_bound(m_starts.begin(), m_starts.end(), cp);
  size_t i = (size_t)(it - m_starts.begin()) - 1;
  return Pos{i, cp - m_starts[i]};
}

uint32_t Document::FormatAt(long cp) const {
  Pos p = Locate(cp);
  const Paragraph& para = m_paras[p.para];
  return p.off < (long)para.text.size() ? para.fmt[(size_t)p.off] : para.endFmt;
}

uint32_t Document::CaretFormat(long cp) const {
  Pos p = Locate(cp);
  const Paragraph& para = m_paras[p.para];
  if (p.off > 0) return para.fmt[(size_t)p.off - 1];
  if (!para.text.empty()) return para.fmt[0];
  return para.endFmt;
}

Document Document::Slice(long a, long b) const {
  Document out;
  // Taking the whole table keeps the copied format indexes valid without remapping.
  out.m_formats = m_formats;
  out.m_index = m_index;
  // Drops the empty paragraph the constructor made, which would otherwise lead the slice.
  out.m_paras.clear();
  Pos pa = Locate(std::min(a, b)), pb = Locate(std::max(a, b));
  for (size_t i = pa.para; i <= pb.para; ++i) {
    const Paragraph& src = m_paras[i];
    long from = i == pa.para ? pa.off : 0;
    long to = i == pb.para ? pb.off : (long)src.text.size();
    Paragraph p;
    p.text = src.text.substr((size_t)from, (size_t)(to - from));
    p.fmt.assign(src.fmt.begin() + from, src.fmt.begin() + to);
    p.endFmt = src.endFmt;
    p.align = src.align;
    out.m_paras.push_back(std::move(p));
  }
  return out;
}

// Putting the two paragraphs "X", "Y" at position 1 of "ab" gives "aX" and "Yb". The table only
// grows here, even when the replaced text was the last user of a format.
long Document::Replace(long a, long b, const Document& piece) {
  if (a > b) std::swap(a, b);
  Pos pa = Locate(a), pb = Locate(b);
  // The piece's formats in this document's table.
  std::vector<uint32_t> map(piece.m_formats.size());
  for (size_t i = 0; i < map.size(); ++i) map[i] = Intern(piece.m_formats[i]);
  Paragraph& first = m_paras[pa.para];
  const Paragraph& last = m_paras[pb.para];
  // The tail must be copied before the first paragraph is cut: when a and b lie in one paragraph,
  // first and last are the same object.
  std::u32string tailText = last.text.substr((size_t)pb.off);
  std::vector<uint32_t> tailFmt(last.fmt.begin() + pb.off, last.fmt.end());
  uint32_t tailEnd = last.endFmt;
  Align tailAlign = last.align;
  first.text.resize((size_t)pa.off);
  first.fmt.resize((size_t)pa.off);
  std::vector<Paragraph> made;
  const auto& pp = piece.m_paras;
  for (size_t i = 0; i < pp.size(); ++i) {
    Paragraph* target;
    if (i == 0) {
      target = &first;
    } else {
      made.emplace_back();
      target = &made.back();
    }
    target->text += pp[i].text;
    for (uint32_t f : pp[i].fmt) target->fmt.push_back(map[f]);
    // The piece's last paragraph gives only its characters; its break format and alignment yield
    // to those saved from the tail.
    if (i + 1 < pp.size()) {
      target->endFmt = map[pp[i].endFmt];
      target->align = pp[i].align;
    }
  }
  Paragraph& end = made.empty() ? first : made.back();
  end.text += tailText;
  end.fmt.insert(end.fmt.end(), tailFmt.begin(), tailFmt.end());
  end.endFmt = tailEnd;
  end.align = tailAlign;
  // Removes the paragraphs after the first up to and including b's, whose tail has already been
  // saved; the new ones then take their place.
  m_paras.erase(m_paras.begin() + (long)pa.para + 1, m_paras.begin() + (long)pb.para + 1);
  m_paras.insert(m_paras.begin() + (long)pa.para + 1, std::make_move_iterator(made.begin()),
                 std::make_move_iterator(made.end()));
  m_startsValid = false;
  return piece.Length();
}

Document Document::FromText(std::string_view utf8, const CharFormat& f, long maxChars) {
  Document d(f);
  std::u32string chars = DecodeText(utf8);
  long count = 0;
  for (size_t i = 0; i < chars.size() && count < maxChars; ++i) {
    char32_t c = chars[i];
    if (c == U'\r' || c == U'\n') {
      // CR LF is consumed as one break and counts one towards maxChars.
      if (c == U'\r' && i + 1 < chars.size() && chars[i + 1] == U'\n') ++i;
      Paragraph p;
      p.endFmt = 0;
      d.m_paras.push_back(std::move(p));
      ++count;
      continue;
    }
    // Control characters other than the tab have no place in a paragraph.
    if (c < 0x20 && c != U'\t') continue;
    Paragraph& p = d.m_paras.back();
    p.text.push_back(c);
    p.fmt.push_back(0);
    ++count;
  }
  d.m_startsValid = false;
  return d;
}

std::string Document::Utf8(long a, long b, std::string_view brk) const {
  std::string out;
  for (char32_t c : Chars(a, b)) {
    // Chars marks breaks with CR, and FromText stores no CR inside a paragraph, so the two don't
    // mix there.
    if (c == U'\r')
      out += brk;
    else
      AppendUtf8(out, c);
  }
  return out;
}

std::u32string Document::Chars(long a, long b) const {
  if (a > b) std::swap(a, b);
  Pos pa = Locate(a), pb = Locate(b);
  std::u32string out;
  for (size_t i = pa.para; i <= pb.para; ++i) {
    const Paragraph& p = m_paras[i];
    long from = i == pa.para ? pa.off : 0;
    long to = i == pb.para ? pb.off : (long)p.text.size();
    out.append(p.text, (size_t)from, (size_t)(to - from));
    if (i != pb.para) out.push_back(U'\r');
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and values past U+10FFFF have no UTF-8 form and become U+FFFD.
  if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
  if (c < 0x80) {
    out.push_back((char)c);
  } else if (c < 0x800) {
    out.push_back((char)(0xC0 | (c >> 6)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back((char)(0xE0 | (c >> 12)));
    out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  } else {
    out.push_back((char)(0xF0 | (c >> 18)));
    out.push_back((char)(0x80 | ((c >> 12) & 0x3F)));
    out.push_back((char)(0x80 | ((c >> 6) & 0x3F)));
    out.push_back((char)(0x80 | (c & 0x3F)));
  }
}

char32_t Cp1252(BYTE b) {
  static const char16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  // Only 0x80 to 0x9F differ from the code point of the same number; the undefined bytes among
  // them give U+FFFD.
  if (b >= 0x80 && b < 0xA0) return high[b - 0x80];
  return b;
}

// One UTF-8 sequence at s[i]; 0 bytes when it is not a valid one.
static size_t DecodeUtf8(std::string_view s, size_t i, char32_t* out) {
  BYTE b = (BYTE)s[i];
  // The lead byte sets the length. Continuation bytes and 0xC0, 0xC1 give 0, as does 0xF5 and up
  // after the next line.
  int n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF5) n = 0;
  if (n == 0 || i + (size_t)n > s.size()) return 0;
  char32_t c = b & (0xFF >> (n + 1));
  for (int k = 1; k < n; ++k) {
    BYTE t = (BYTE)s[i + (size_t)k];
    if ((t & 0xC0) != 0x80) return 0;
    c = (c << 6) | (t & 0x3F);
  }
  // Rejects overlong forms: E0 80 80 decodes to 0, below the 0x800 a three-byte sequence must
  // reach.
  static const char32_t minimum[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < minimum[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0;
  *out = c;
  return (size_t)n;
}

std::u32string DecodeText(std::string_view bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (size_t i = 0; i < bytes.size();) {
    BYTE b = (BYTE)bytes[i];
    char32_t c;
    if (b < 0x80) {
      if (b) out.push_back(b);
      ++i;
    } else if (size_t n = DecodeUtf8(bytes, i, &c)) {
      out.push_back(c);
      i += n;
    } else {
      // Only one byte is used up, so decoding resumes right after it. E9 followed by a space
      // becomes U+00E9 and then the space.
      out.push_back(Cp1252(b));
      ++i;
    }
  }
  return out;
}

}  // namespace platform::richtext
