// The RTF reader: a single pass over the bytes with a bounded stack of group states.
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <unordered_set>

#include "platform/controls/rich_text/rtf.h"
#include "platform/base/color.h"

namespace platform::richtext {

namespace {

constexpr int kMaxDepth = 200;
constexpr size_t kMaxFaceBytes = 31;

enum class Dest : uint8_t { Text, FontTable, ColorTable, Skip };

struct State {
  CharFormat fmt;  // effects, size; the face comes from the font
  int font = -1;   // -1: the default font
  int color = -1;  // -1: the default colour; 0: automatic
  Align align = Align::Left;
  int uc = 1;
  Dest dest = Dest::Text;
};

struct FontEntry {
  std::string face;
  BYTE charset = 0;
  BYTE pitchFamily = 0;
};

struct ColorEntry {
  // Stays false for an entry without components, such as the one before the first semicolon of
  // "{\colortbl ;\red255;}", and then means automatic. \red0 alone sets it, so black stays
  // distinct from automatic.
  bool set = false;
  int r = 0, g = 0, b = 0;
};

bool IsSkippedDestination(std::string_view w) {
  static const std::unordered_set<std::string_view> words = {
      "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf", "footer", "footerl",
      "footerr", "footerf", "footnote", "listtable", "listoverridetable", "revtbl", "rsidtbl", "generator",
      "xmlnstbl", "themedata", "colorschememapping", "latentstyles", "datastore", "filetbl", "pgdsctbl",
      "fldinst", "pn", "pntext", "listtext", "nonshppict", "shp", "shpinst", "template", "comment", "author",
      "title", "subject", "operator", "keywords", "doccomm", "company", "fchars", "lchars", "bkmkstart",
      "bkmkend", "atnid", "atnauthor", "annotation", "txe", "xe", "tc", "private", "userprops", "mmathPr"};
  return words.count(w) != 0;
}

// One object reads one input: Run moves the document out at the end. The input is only a view, so
// its bytes must outlive the reader.
class Reader {
public:
  Reader(std::string_view in, const CharFormat& defaults, long maxChars)
      : m_in(in), m_def(defaults), m_doc(defaults), m_room(maxChars) {
    m_state.fmt = defaults;
  }

  Document Run() {
    size_t i = 0;
    while (i < m_in.size() && m_in[i] != '{') ++i;
    // Outside any group nothing is read; the document ends when its outermost group closes.
    while (i < m_in.size()) {
      char c = m_in[i];
      if (c == '{') {
        ++i;
        m_skip = 0;
        // Past the limit no state is saved. Counting these groups lets their closing braces pass
        // without popping a state that belongs to an outer one.
        if (m_depth >= kMaxDepth) {
          ++m_overflow;
        } else {
          m_stack[(size_t)m_depth++] = m_state;
        }
        continue;
      }
      if (c == '}') {
        ++i;
        m_skip = 0;
        if (m_overflow > 0) {
          --m_overflow;
          continue;
        }
        if (m_depth == 0) continue;
        // Must come before the pop, since it looks at the destination of the group that is
        // closing.
        EndGroupDestination();
        // The outermost state is not popped, because Finish still takes the last paragraph's
        // format and alignment from it.
        if (m_depth == 1) break;
        m_state = m_stack[(size_t)--m_depth];
        m_fmtValid = false;
        continue;
      }
      if (m_depth == 0) {
        ++i;
        continue;
      }
      if (c == '\\') {
        i = ControlWord(i + 1);
        continue;
      }
      // Raw line ends are not text and do not count as fallback; breaks come from \par, \line or
      // an escaped line end.
      if (c == '\r' || c == '\n') {
        ++i;
        continue;
      }
      BYTE b = (BYTE)c;
      // Tried as UTF-8 first; where that gives no single character, this one byte is read as
      // Windows-1252.
      if (b >= 0x80) {
        char32_t cp = 0;
        size_t n = Utf8At(i, &cp);
        if (n == 0) {
          cp = Cp1252(b);
          n = 1;
        }
        i += n;
        Char(cp);
        continue;
      }
      ++i;
      if (c == '\t') {
        Char(U'\t');
      } else if (b >= 0x20) {
        Char((char32_t)b);
      }
    }
    Finish();
    return std::move(m_doc);
  }

private:
  // The lead byte gives the length, so 0xE2 asks for three bytes. Answers 0 for a continuation
  // byte, a sequence cut off by the end of the input, or bytes that do not decode to exactly one
  // character.
  size_t Utf8At(size_t i, char32_t* out) const {
    BYTE b = (BYTE)m_in[i];
    size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > m_in.size()) return 0;
    std::u32string d = DecodeText(m_in.substr(i, n));
    if (d.size() != 1) return 0;
    *out = d[0];
    return n;
  }

  // Parses the control word or symbol after a backslash at i; answers where reading goes on.
  size_t ControlWord(size_t i) {
    if (i >= m_in.size()) return i;
    char c = m_in[i];
    if (!std::isalpha((unsigned char)c)) return ControlSymbol(i);
    size_t start = i;
    while (i < m_in.size() && std::isalpha((unsigned char)m_in[i]) && i - start < 32) ++i;
    std::string_view word = m_in.substr(start, i - start);
    while (i < m_in.size() && std::isalpha((unsigned char)m_in[i])) ++i;  // an over-long word: its rest goes
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // A minus belongs to the word only before a digit: "\b-x" is bold followed by the text "-x".
    if (i < m_in.size() && m_in[i] == '-' && i + 1 < m_in.size() && std::isdigit((unsigned char)m_in[i + 1])) {
      negative = true;
      ++i;
    }
    while (i < m_in.size() && std::isdigit((unsigned char)m_in[i])) {
      hasParam = true;
      // Stops growing once it reaches INT_MAX, so a long run of digits cannot overflow; the line
      // after the loop cuts the value to the int range.
      if (param < INT_MAX) param = param * 10 + (m_in[i] - '0');
      ++i;
    }
    if (param > INT_MAX) param = INT_MAX;
    if (negative) param = -param;
    // One space is the word's delimiter; a second one is text.
    if (i < m_in.size() && m_in[i] == ' ') ++i;
    // Handled before fallback and destination are considered, because the raw bytes may contain
    // braces and backslashes that must not be parsed, even in a skipped group.
    if (word == "bin") {
      // Binary data: skipped within the input.
      size_t n = hasParam && param > 0 ? (size_t)param : 0;
      return std::min(m_in.size(), i + n);
    }
    if (m_skip > 0 && word != "u") {
      --m_skip;
      return i;
    }
    Word(word, hasParam, (int)param);
    return i;
  }

  size_t ControlSymbol(size_t i) {
    char c = m_in[i];
    if (c == '\'') {
      int v = 0, digits = 0;
      ++i;
      while (digits < 2 && i < m_in.size() && std::isxdigit((unsigned char)m_in[i])) {
        char h = (char)std::tolower((unsigned char)m_in[i]);
        v = v * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
        ++digits;
        ++i;
      }
      if (digits == 0) return i;
      if (m_skip > 0) {
        --m_skip;
        return i;
      }
      // Marked as escaped so that \'3b can put a semicolon into a font name without ending the
      // entry.
      if (v >= 0x20 || v == '\t') Char(v == '\t' ? U'\t' : Cp1252((BYTE)v), true);
      return i;
    }
    ++i;
    if (c == '*') {
      // Every \* group is skipped, whatever word follows, until its closing brace brings back the
      // outer destination.
      m_state.dest = Dest::Skip;
      return i;
    }
    if (m_skip > 0 && c != '\r' && c != '\n') {
      --m_skip;
      return i;
    }
    switch (c) {
      case '\\':
      case '{':
      case '}': Char((char32_t)c, true); break;
      case '~': Char(0xA0, true); break;
      case '_': Char(0x2011, true); break;
      case '\r':
      case '\n': Par(); break;
      default: break;  // \- \| \: and unknown symbols
    }
    return i;
  }

  void Word(std::string_view w, bool hasParam, int p) {
    State& s = m_state;
    // Comes first so that a table word nested in a skipped group cannot switch reading on again.
    if (s.dest == Dest::Skip) return;
    if (IsSkippedDestination(w)) {
      s.dest = Dest::Skip;
      return;
    }
    m_fmtValid = false;
    if (w == "fonttbl") {
      s.dest = Dest::FontTable;
      m_entry = -1;
    } else if (w == "colortbl") {
      s.dest = Dest::ColorTable;
      m_color = ColorEntry{};
    } else if (w == "deff") {
      if (hasParam && p >= 0) m_deff = p;
    } else if (w == "f") {
      if (s.dest == Dest::FontTable) {
        // Closes the previous entry in case its semicolon was missing.
        CommitFont();
        m_entry = p;
        m_fonts[p] = FontEntry{};
        m_name.clear();
      } else if (hasParam && p >= 0) {
        s.font = p;
      }
    } else if (w == "fcharset") {
      if (s.dest == Dest::FontTable && m_entry >= 0) m_fonts[m_entry].charset = (BYTE)std::clamp(p, 0, 255);
    } else if (w == "fprq") {
      if (s.dest == Dest::FontTable && m_entry >= 0) {
        BYTE& pf = m_fonts[m_entry].pitchFamily;
        pf = (BYTE)((pf & 0xF0) | (std::clamp(p, 0, 2)));
      }
    } else if (w.size() >= 4 && w[0] == 'f' && s.dest == Dest::FontTable && m_entry >= 0) {
      // \fonttbl, \fcharset and \fprq have to be tested earlier: inside a font entry this branch
      // takes all other words of four or more letters that begin with f, and ignores those not in
      // the map.
      static const std::map<std::string_view, BYTE> families = {{"fnil", 0x00}, {"froman", 0x10}, {"fswiss", 0x20},
                                                                 {"fmodern", 0x30}, {"fscript", 0x40}, {"fdecor", 0x50},
                                                                 {"ftech", 0x00}, {"fbidi", 0x00}};
      auto it = families.find(w);
      if (it != families.end()) {
        BYTE& pf = m_fonts[m_entry].pitchFamily;
        pf = (BYTE)((pf & 0x0F) | it->second);
      }
    } else if (w == "red" || w == "green" || w == "blue") {
      if (s.dest == Dest::ColorTable) {
        int v = std::clamp(p, 0, 255);
        (w == "red" ? m_color.r : w == "green" ? m_color.g : m_color.b) = v;
        m_color.set = true;
      }
    } else if (w == "uc") {
      if (hasParam && p >= 0) s.uc = std::min(p, 16);
    } else if (w == "u") {
      if (hasParam) Unicode(p);
    } else if (s.dest != Dest::Text) {
      return;
    } else if (w == "pard") {
      s.align = Align::Left;
    } else if (w == "par" || w == "line") {
      Par();
    } else if (w == "tab") {
      Char(U'\t');
    } else if (w == "ql" || w == "qj") {
      s.align = Align::Left;
    } else if (w == "qc") {
      s.align = Align::Center;
    } else if (w == "qr") {
      s.align = Align::Right;
    } else if (w == "plain") {
      s.fmt = m_def;
      // The defaults may carry effects themselves, so copying them is not enough.
      s.fmt.bold = s.fmt.italic = s.fmt.underline = s.fmt.strike = false;
      s.font = -1;
      s.color = -1;
    } else if (w == "b") {
      s.fmt.bold = !hasParam || p != 0;
    } else if (w == "i") {
      s.fmt.italic = !hasParam || p != 0;
    } else if (w == "ul") {
      s.fmt.underline = !hasParam || p != 0;
    } else if (w == "ulnone") {
      s.fmt.underline = false;
    } else if (w == "strike") {
      s.fmt.strike = !hasParam || p != 0;
    } else if (w == "fs") {
      // \fs counts half points and sizes are twips, so \fs24 gives 240. The cap keeps the result
      // at 32760 or less.
      if (hasParam && p > 0) s.fmt.size = std::min(p, 3276) * 10;
    } else if (w == "cf") {
      if (hasParam && p >= 0) s.color = p;
    } else if (w == "emdash") {
      Char(0x2014);
    } else if (w == "endash") {
      Char(0x2013);
    } else if (w == "bullet") {
      Char(0x2022);
    } else if (w == "lquote") {
      Char(0x2018);
    } else if (w == "rquote") {
      Char(0x2019);
    } else if (w == "ldblquote") {
      Char(0x201C);
    } else if (w == "rdblquote") {
      Char(0x201D);
    }
  }

  void Unicode(int p) {
    if (m_state.dest == Dest::Skip) return;
    m_skip = 0;
    long v = p;
    if (v < 0) v = v >= -32768 ? v + 65536 : -1;
    char32_t c = v < 0 || v > 0x10FFFF ? 0xFFFD : (char32_t)v;
    if (c >= 0xD800 && c <= 0xDBFF) {
      FlushSurrogate();
      m_high = c;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      if (m_high) {
        char32_t full = 0x10000 + ((m_high - 0xD800) << 10) + (c - 0xDC00);
        m_high = 0;
        Emit(full);
      } else {
        Emit(0xFFFD);
      }
    } else {
      Char(c, true);
    }
    // Set only once the character is out; Char would otherwise drop the character as its own
    // fallback.
    m_skip = m_state.uc;
  }

  void FlushSurrogate() {
    if (m_high) {
      m_high = 0;
      Emit(0xFFFD);
    }
  }

  // A character of the text; `escaped` ones (\'hh, \uN, symbols) never end a table entry.
  void Char(char32_t c, bool escaped = false) {
    // Leaving before the flush keeps a waiting high surrogate alive across the fallback that
    // stands between the two halves of a pair.
    if (m_skip > 0) {
      --m_skip;
      return;
    }
    FlushSurrogate();
    Emit(c, escaped);
  }

  void Emit(char32_t c, bool escaped = true) {
    if (c == 0 || (c < 0x20 && c != U'\t')) return;
    State& s = m_state;
    if (s.dest == Dest::Skip) return;
    if (s.dest == Dest::FontTable) {
      if (c == U';' && !escaped) {
        CommitFont();
      } else if (m_entry >= 0) {
        AppendUtf8(m_name, c);
      }
      return;
    }
    if (s.dest == Dest::ColorTable) {
      if (c == U';' && !escaped) {
        m_colors.push_back(m_color);
        m_color = ColorEntry{};
      }
      return;
    }
    // At the limit characters are dropped but parsing goes on, so groups still close properly.
    if (m_room <= 0) return;
    --m_room;
    Paragraph& p = m_doc.MutableParas().back();
    // Text and formats grow together: one format index for each character.
    p.text.push_back(c);
    p.fmt.push_back(CurrentFormat());
  }

  void CommitFont() {
    // Without an open entry this does nothing, so the semicolon, the next \f and the end of the
    // group may all call it.
    if (m_entry < 0) return;
    std::string& face = m_fonts[m_entry].face;
    face = m_name;
    // At most what a format record holds, never a part of a character.
    if (face.size() > kMaxFaceBytes) {
      size_t n = kMaxFaceBytes;
      while (n > 0 && ((BYTE)face[n] & 0xC0) == 0x80) --n;
      face.resize(n);
    }
    m_name.clear();
    m_entry = -1;
  }

  void EndGroupDestination() {
    if (m_state.dest == Dest::FontTable) CommitFont();
  }

  uint32_t CurrentFormat() {
    // The lookup and Intern run once per stretch of text; a control word that reaches the state or
    // a closing group clears the flag.
    if (m_fmtValid) return m_fmtIndex;
    CharFormat f = m_state.fmt;
    int font = m_state.font >= 0 ? m_state.font : m_deff;
    auto it = m_fonts.find(font);
    if (it != m_fonts.end()) {
      f.face = it->second.face;
      f.charset = it->second.charset;
      f.pitchFamily = it->second.pitchFamily;
    } else {
      f.face = m_def.face;
      f.charset = m_def.charset;
      f.pitchFamily = m_def.pitchFamily;
    }
    int ci = m_state.color;
    // A table entry wins, an empty one meaning automatic. With no table, 0 is still automatic; -1
    // and numbers outside the table fall back to the default colour.
    if (ci >= 0 && ci < (int)m_colors.size()) {
      const ColorEntry& e = m_colors[(size_t)ci];
      f.autoColor = !e.set;
      f.color = e.set ? RGB(e.r, e.g, e.b) : 0;
    } else if (ci == 0) {
      f.autoColor = true;
      f.color = 0;
    } else {
      f.autoColor = m_def.autoColor;
      f.color = m_def.color;
    }
    m_fmtIndex = m_doc.Intern(f);
    m_fmtValid = true;
    return m_fmtIndex;
  }

  void Par() {
    FlushSurrogate();
    if (m_state.dest != Dest::Text) return;
    if (m_room <= 0) return;
    --m_room;
    auto& paras = m_doc.MutableParas();
    Paragraph& p = paras.back();
    p.endFmt = CurrentFormat();
    p.align = m_state.align;
    // Copied first, because emplace_back may move the paragraphs and leave p dangling.
    uint32_t end = p.endFmt;
    paras.emplace_back();
    paras.back().endFmt = end;
  }

  void Finish() {
    FlushSurrogate();
    Paragraph& p = m_doc.MutableParas().back();
    // No \par need follow the last paragraph, so it takes its end format and alignment here. Input
    // that stops inside a table leaves them as they are.
    if (m_state.dest == Dest::Text) {
      p.endFmt = CurrentFormat();
      p.align = m_state.align;
    }
  }

  std::string_view m_in;
  CharFormat m_def;
  Document m_doc;
  State m_state;
  State m_stack[kMaxDepth];
  int m_depth = 0;
  int m_overflow = 0;
  int m_skip = 0;
  char32_t m_high = 0;
  int m_deff = 0;
  std::map<int, FontEntry> m_fonts;
  int m_entry = -1;
  std::string m_name;
  std::vector<ColorEntry> m_colors;
  ColorEntry m_color;
  bool m_fmtValid = false;
  uint32_t m_fmtIndex = 0;
  long m_room;
};

}  // namespace

bool LooksLikeRtf(std::string_view data) {
  size_t i = 0;
  while (i < data.size() && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n')) ++i;
  return data.substr(i, 5) == "{\\rtf";
}

Document ReadRtf(std::string_view data, const CharFormat& defaults, long maxChars) {
  return Reader(data, defaults, maxChars).Run();
}

}  // namespace platform::richtext
