// The RTF writer: fonts and colours as used, a format group where the format changes, \uN for non-ASCII text.
#include <algorithm>
#include <map>
#include <tuple>

#include "platform/base/color.h"
#include "platform/controls/rich_text/rtf.h"

namespace platform::richtext {

namespace {

using FontKey = std::tuple<std::string, BYTE, BYTE>;

// The family is the high four bits of the byte; the pitch in the low bits is written separately as
// \fprq.
const char* FamilyWord(BYTE pitchFamily) {
  switch (pitchFamily & 0xF0) {
    case 0x10: return "\\froman";
    case 0x20: return "\\fswiss";
    case 0x30: return "\\fmodern";
    case 0x40: return "\\fscript";
    case 0x50: return "\\fdecor";
    default: return "\\fnil";
  }
}

void AppendNumber(std::string& out, long v) { out += std::to_string(v); }

// One character of text: escapes, \tab, \uN? (UTF-16 units as signed numbers) for anything not printable ASCII.
void AppendChar(std::string& out, char32_t c) {
  if (c == U'\\' || c == U'{' || c == U'}') {
    out.push_back('\\');
    out.push_back((char)c);
  } else if (c == U'\t') {
    out += "\\tab ";
  } else if (c >= 0x20 && c < 0x7F) {
    out.push_back((char)c);
  } else if (c >= 0x20) {
    auto unit = [&](long u) {
      out += "\\u";
      AppendNumber(out, u > 32767 ? u - 65536 : u);
      out.push_back('?');
    };
    if (c > 0xFFFF) {
      unit(0xD800 + ((c - 0x10000) >> 10));
      unit(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      unit((long)c);
    }
  }
}

// Makes two passes over the document: the first numbers fonts and colours, the second writes text
// that refers to those numbers. It keeps a reference, so the document must outlive it and stay
// unchanged between the passes.
class Writer {
public:
  explicit Writer(const Document& doc) : m_doc(doc) {}

  std::string Run() {
    // Tables first: the fonts and colours in order of first use.
    for (const Paragraph& p : m_doc.Paras()) {
      for (uint32_t f : p.fmt) Use(f);
      // The end format counts as a use even when the paragraph is empty, since its font and colour
      // numbers are written too.
      Use(p.endFmt);
    }
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (const FontKey& k : m_fontOrder) {
      out += "{\\f";
      AppendNumber(out, (long)m_fonts[k]);
      out += FamilyWord(std::get<2>(k));
      if (std::get<2>(k) & 3) {
        out += "\\fprq";
        AppendNumber(out, std::get<2>(k) & 3);
      }
      out += "\\fcharset";
      AppendNumber(out, std::get<1>(k));
      out.push_back(' ');
      // A bare semicolon would end the entry, and \tab is not read as a character inside a font
      // table, so both go out as hex escapes.
      for (char32_t c : DecodeText(std::get<0>(k))) {
        if (c == U';')
          out += "\\'3b";
        else if (c == U'\t')
          out += "\\'09";
        else
          AppendChar(out, c);
      }
      out += ";}";
    }
    out += "}\r\n";
    if (!m_colorOrder.empty()) {
      // The empty first entry is number 0, the automatic colour.
      out += "{\\colortbl ;";
      for (COLORREF c : m_colorOrder) {
        out += "\\red";
        AppendNumber(out, GetRValue(c));
        out += "\\green";
        AppendNumber(out, GetGValue(c));
        out += "\\blue";
        AppendNumber(out, GetBValue(c));
        out.push_back(';');
      }
      out += "}\r\n";
    }
    const auto& paras = m_doc.Paras();
    for (size_t i = 0; i < paras.size(); ++i) {
      const Paragraph& p = paras[i];
      // \pard resets the alignment but not the character format, so m_current stays valid from one
      // paragraph to the next.
      out += "\\pard";
      if (p.align == Align::Center) out += "\\qc";
      if (p.align == Align::Right) out += "\\qr";
      bool delimited = false;
      for (size_t k = 0; k < p.text.size(); ++k) {
        if (!m_have || p.fmt[k] != m_current) {
          FormatWords(out, p.fmt[k]);
          delimited = false;
        }
        if (!delimited) {
          // The space ends the control word before it and is not text. Without it "\pard" followed
          // by "x" would read as "\pardx"; a text that begins with a space gets two.
          out.push_back(' ');
          delimited = true;
        }
        AppendChar(out, p.text[k]);
      }
      // Written before \par because the reader gives a paragraph's end the format in force at that
      // point.
      if (!m_have || p.endFmt != m_current) FormatWords(out, p.endFmt);
      // Only between paragraphs: the reader opens a new one at each \par, so one after the last
      // would add an empty paragraph.
      if (i + 1 < paras.size()) out += "\\par\r\n";
    }
    out += "}";
    return out;
  }

private:
  void Use(uint32_t f) {
    const CharFormat& cf = m_doc.Format(f);
    FontKey k{cf.face, cf.charset, cf.pitchFamily};
    if (!m_fonts.count(k)) {
      m_fonts[k] = (int)m_fontOrder.size();
      m_fontOrder.push_back(k);
    }
    if (!cf.autoColor && !m_colors.count(cf.color)) {
      m_colorOrder.push_back(cf.color);
      // Taken after the push, so colours count from 1 and the first one used is \cf1.
      m_colors[cf.color] = (int)m_colorOrder.size();
    }
  }

  void FormatWords(std::string& out, uint32_t f) {
    const CharFormat& cf = m_doc.Format(f);
    // \plain switches all effects off, so only those that are on need a word.
    out += "\\plain\\f";
    AppendNumber(out, m_fonts[FontKey{cf.face, cf.charset, cf.pitchFamily}]);
    out += "\\fs";
    // Twips to half points: 240 gives \fs24. At least 1, because the reader ignores \fs0.
    AppendNumber(out, std::max<long>(1, cf.size / 10));
    out += "\\cf";
    AppendNumber(out, cf.autoColor ? 0 : m_colors[cf.color]);
    if (cf.bold) out += "\\b";
    if (cf.italic) out += "\\i";
    if (cf.underline) out += "\\ul";
    if (cf.strike) out += "\\strike";
    m_current = f;
    m_have = true;
  }

  const Document& m_doc;
  std::map<FontKey, int> m_fonts;
  std::vector<FontKey> m_fontOrder;
  std::map<COLORREF, int> m_colors;
  std::vector<COLORREF> m_colorOrder;
  uint32_t m_current = 0;
  bool m_have = false;
};

}  // namespace

std::string WriteRtf(const Document& doc) { return Writer(doc).Run(); }

}  // namespace platform::richtext
