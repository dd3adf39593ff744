// The content of a rich-edit window: paragraphs of characters, each character with an index into the document's
// table of character formats, each paragraph with its alignment and the format of its break.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/base/types.h"

namespace platform::richtext {

struct CharFormat {
  bool bold = false, italic = false, underline = false, strike = false;
  LONG size = 200;  // twips
  bool autoColor = true;
  COLORREF color = 0;
  BYTE charset = 0;
  BYTE pitchFamily = 0;
  std::string face = "Arial";

  auto Key() const { return std::tie(bold, italic, underline, strike, size, autoColor, color, charset, pitchFamily, face); }
  bool operator==(const CharFormat& o) const { return Key() == o.Key(); }
  bool operator<(const CharFormat& o) const { return Key() < o.Key(); }
};

enum class Align : uint8_t { Left, Center, Right };

struct Paragraph {
  std::u32string text;
  std::vector<uint32_t> fmt;  // one format index per character
  uint32_t endFmt = 0;        // the break's format: what an empty paragraph shows and types in
  Align align = Align::Left;
};

// Largest number of paragraphs or characters a position can address.
constexpr long kMaxPosition = 0x7FFFFFF0;

class Document {
public:
  Document();
  explicit Document(const CharFormat& base);

  uint32_t Intern(const CharFormat& f);
  const CharFormat& Format(uint32_t i) const { return m_formats[i < m_formats.size() ? i : 0]; }
  size_t FormatCount() const { return m_formats.size(); }

  const std::vector<Paragraph>& Paras() const { return m_paras; }
  Paragraph& Para(size_t i) {
    m_startsValid = false;
    return m_paras[i];
  }
  size_t ParaCount() const { return m_paras.size(); }
  // Characters, each paragraph break counting one (none after the last paragraph).
  long Length() const;
  long ParaStart(size_t para) const;
  // The paragraph holding a position (clamped to the text) and the offset in it.
  struct Pos {
    size_t para;
    long off;
  };
  Pos Locate(long cp) const;
  uint32_t FormatAt(long cp) const;  // the character's format (the break's at a paragraph end)
  // The format typed at a caret: the character's before it, else the one after it, else the break's.
  uint32_t CaretFormat(long cp) const;

  // A copy of [a, b) as a document of its own (formats copied); its last paragraph keeps its source's break format.
  Document Slice(long a, long b) const;
  // Replaces [a, b) with a piece; answers the piece's length. The piece's first paragraph joins the text before a,
  // its last one the text after b, which keeps its paragraph's alignment and break.
  long Replace(long a, long b, const Document& piece);
  // Plain text in one format; CR LF, CR and LF start paragraphs. Characters past maxChars are left out.
  static Document FromText(std::string_view utf8, const CharFormat& f, long maxChars = kMaxPosition);
  void Clear(const CharFormat& f);

  // The characters of [a, b): paragraph breaks as brk.
  std::string Utf8(long a, long b, std::string_view brk = "\r\n") const;
  std::u32string Chars(long a, long b) const;  // breaks as U'\r'

  std::vector<Paragraph>& MutableParas() {
    m_startsValid = false;
    return m_paras;
  }

private:
  void Starts() const;
  std::vector<CharFormat> m_formats;
  std::map<CharFormat, uint32_t> m_index;
  std::vector<Paragraph> m_paras;
  mutable std::vector<long> m_starts;
  mutable bool m_startsValid = false;
};

// UTF-8 helpers: a code point appended, and text decoded (valid UTF-8 sequences as such, other bytes as code
// page 1252; NUL dropped).
void AppendUtf8(std::string& out, char32_t c);
std::u32string DecodeText(std::string_view bytes);
char32_t Cp1252(BYTE b);

}  // namespace platform::richtext
