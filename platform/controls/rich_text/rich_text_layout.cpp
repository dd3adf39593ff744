/*
 * Breaks paragraphs into lines and draws them with selection colours. LayOutParagraph measures on
 * one device and records the x of every character boundary, counted from the paragraph's start as
 * if it were a single line; the lines are then ranges over those boundaries. OffsetAt, AlignOffset
 * and DrawLine work from that result, and DrawLine scales it to the output device, so line breaks
 * stay as measured whatever the output resolution. Fonts come from a cache that owns their
 * handles.
 */
#include "platform/controls/rich_text/rich_text_layout.h"

#include <algorithm>
#include <cstring>

#include "platform/base/mul_div.h"
#include "platform/gdi/text/font.h"

namespace platform::richtext {

namespace {

constexpr int kTabTwips = 720;  // default tab stops every half inch

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t'; }

// Text is measured and drawn in pieces: a word or a run of spaces in one format, or a tab. Words recur, so their
// shapes come from the drawing layer's cache, and every piece is drawn where it was measured.
long PieceEnd(const Paragraph& p, long i, long to) {
  // The result is past i in each case, so ForEachRun always moves on. "ab  cd" in one format
  // splits into "ab", the two spaces and "cd".
  if (p.text[(size_t)i] == U'\t') return i + 1;
  bool space = p.text[(size_t)i] == U' ';
  long j = i + 1;
  while (j < to && p.fmt[(size_t)j] == p.fmt[(size_t)i] && p.text[(size_t)j] != U'\t' &&
         (p.text[(size_t)j] == U' ') == space)
    ++j;
  return j;
}

template <class F>
void ForEachRun(const Paragraph& p, long from, long to, F f) {
  for (long i = from; i < to;) {
    long j = PieceEnd(p, i, to);
    f(i, j);
    i = j;
  }
}

// ends receives the byte length after each character: 1 and 3 for "a" followed by U+00E9.
// LayOutParagraph uses it to match per-byte widths to characters.
std::string Utf8Of(const Paragraph& p, long from, long to, std::vector<long>* ends) {
  std::string s;
  for (long i = from; i < to; ++i) {
    AppendUtf8(s, p.text[(size_t)i]);
    if (ends) ends->push_back((long)s.size());
  }
  return s;
}

}  // namespace

// With no DC, or a resolution that isn't positive, the Device defaults stand.
Device DeviceOf(HDC dc) {
  Device d;
  d.dc = dc;
  if (dc) {
    int x = GetDeviceCaps(dc, LOGPIXELSX), y = GetDeviceCaps(dc, LOGPIXELSY);
    if (x > 0) d.dpiX = x;
    if (y > 0) d.dpiY = y;
  }
  return d;
}

int Scale(int v, int to, int from) { return to == from ? v : MulDiv(v, to, from); }

FontCache::Entry& FontCache::Get(const CharFormat& f, int dpiY) {
  // The test-font switch is part of the key, so turning it on or off doesn't bring back fonts made
  // in the other state.
  auto key = std::make_tuple(f, dpiY, IsTestFontOn());
  auto it = m_fonts.find(key);
  if (it != m_fonts.end()) return it->second;
  LOGFONT lf{};
  // A negative height asks for character height rather than cell height. It is kept at 1 or more
  // because 0 would select a default size.
  lf.lfHeight = -std::max(1, TwipsToUnits((int)f.size, dpiY));
  lf.lfWeight = f.bold ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = f.italic;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strike;
  lf.lfCharSet = f.charset;
  lf.lfPitchAndFamily = f.pitchFamily;
  std::strncpy(lf.lfFaceName, f.face.c_str(), LF_FACESIZE - 1);
  Entry e;
  e.font = CreateFontIndirect(&lf);
  return m_fonts.emplace(key, e).first->second;
}

FontCache::Entry& FontCache::Measured(const CharFormat& f, const Device& d) {
  Entry& e = Get(f, d.dpiY);
  // A negative ascent marks an entry not yet measured; the metrics are read once and kept with the
  // font.
  if (e.ascent < 0) {
    TEXTMETRIC tm{};
    if (d.dc) {
      HGDIOBJ old = SelectObject(d.dc, e.font);
      GetTextMetrics(d.dc, &tm);
      SelectObject(d.dc, old);
    }
    e.ascent = (int)tm.tmAscent;
    e.descent = (int)tm.tmDescent;
  }
  return e;
}

// Frees fonts made for other vertical resolutions. Entry references to those are dead afterwards,
// and none of the fonts may still be selected into a DC.
void FontCache::ClearExcept(int dpiY) {
  for (auto it = m_fonts.begin(); it != m_fonts.end();) {
    if (std::get<1>(it->first) == dpiY) {
      ++it;
      continue;
    }
    DeleteObject(it->second.font);
    it = m_fonts.erase(it);
  }
}

void FontCache::Clear() {
  for (auto& [key, e] : m_fonts) DeleteObject(e.font);
  m_fonts.clear();
}

size_t ParaLayout::LineOf(long off) const {
  // An offset equal to the next line's start belongs to that next line; the last line takes
  // whatever remains.
  for (size_t i = 0; i + 1 < lines.size(); ++i)
    if (off < lines[i + 1].start) return i;
  return lines.empty() ? 0 : lines.size() - 1;
}

// px counts from the line's first character, so any alignment offset must be taken off first. The
// nearer boundary wins and a tie goes right: with boundaries 0, 10 and 20, 14 gives the second and
// 15 the third. The layout needs at least one line, which LayOutParagraph ensures.
long ParaLayout::OffsetAt(size_t line, int px) const {
  const Line& l = lines[std::min(line, lines.size() - 1)];
  long last = l.end;
  // A wrapped line's end is the next line's start: the caret stays before its trailing space.
  if (line + 1 < lines.size() && last > l.start) --last;
  long best = l.start;
  int target = x[(size_t)l.start] + px;
  for (long i = l.start; i <= last; ++i) {
    if (x[(size_t)i] <= target) best = i;
    if (x[(size_t)i] >= target) {
      if (i > l.start && target - x[(size_t)i - 1] < x[(size_t)i] - target) return i - 1;
      return i;
    }
  }
  return best;
}

ParaLayout LayOutParagraph(const Document& doc, const Paragraph& p, const Device& measure, FontCache& fonts,
                           int wrap) {
  ParaLayout lay;
  long n = (long)p.text.size();
  lay.x.assign((size_t)n + 1, 0);
  int tab = std::max(1, TwipsToUnits(kTabTwips, measure.dpiX));
  int x = 0;
  std::vector<int> dx;
  std::vector<long> ends;
  ForEachRun(p, 0, n, [&](long i, long j) {
    if (p.text[(size_t)i] == U'\t') {
      // Moves to the next stop even when x is already on one: with stops every 48, both 48 and 50
      // go to 96. Stops count from the paragraph's start, not the line's.
      x = (x / tab + 1) * tab;
      lay.x[(size_t)j] = x;
      return;
    }
    const FontCache::Entry& e = fonts.Measured(doc.Format(p.fmt[(size_t)i]), measure);
    ends.clear();
    std::string s = Utf8Of(p, i, j, &ends);
    dx.assign(s.size(), 0);
    if (measure.dc) {
      HGDIOBJ old = SelectObject(measure.dc, e.font);
      // With no fit count requested the maximum width of 0 is ignored, and dx receives running
      // widths from the piece's start.
      GetTextExtentExPoint(measure.dc, s.data(), (int)s.size(), 0, nullptr, dx.data(), nullptr);
      SelectObject(measure.dc, old);
    }
    // A character's right edge is the running width at its last byte, hence ends minus 1.
    for (long k = i; k < j; ++k) lay.x[(size_t)k + 1] = x + dx[(size_t)ends[(size_t)(k - i)] - 1];
    x = lay.x[(size_t)j];
  });
  // Lines: break after the last space that fits, else inside the word; spaces may hang past the width.
  long start = 0, lastBreak = -1;
  for (long i = 0; i < n; ++i) {
    if (IsSpace(p.text[(size_t)i])) {
      lastBreak = i + 1;
      continue;
    }
    // With wrap 50 and characters 10 wide, "aa bbbb" overflows at the third b (60), so the line
    // ends after the space at 3 and scanning resumes there. Requiring i > start leaves at least
    // one character on a line, however narrow the width. A wrap of 0 or less gives a single line.
    if (wrap > 0 && i > start && lay.x[(size_t)i + 1] - lay.x[(size_t)start] > wrap) {
      long brk = lastBreak > start ? lastBreak : i;
      lay.lines.push_back(Line{start, brk});
      start = brk;
      lastBreak = -1;
      i = brk - 1;
    }
  }
  // Added unconditionally, so an empty paragraph still has one line to hold the caret and a
  // height.
  lay.lines.push_back(Line{start, n});
  for (Line& l : lay.lines) {
    // Trailing spaces and tabs don't count in the width, so they don't shift centred or
    // right-aligned text.
    long e = l.end;
    while (e > l.start && IsSpace(p.text[(size_t)e - 1])) --e;
    l.width = lay.x[(size_t)e] - lay.x[(size_t)l.start];
    // Only an empty paragraph has such a line; its height comes from the break's format.
    if (l.start == l.end) {
      const FontCache::Entry& m = fonts.Measured(doc.Format(p.endFmt), measure);
      l.ascent = m.ascent;
      l.descent = m.descent;
    }
    for (long i = l.start; i < l.end;) {
      long j = i + 1;
      while (j < l.end && p.fmt[(size_t)j] == p.fmt[(size_t)i]) ++j;
      const FontCache::Entry& m = fonts.Measured(doc.Format(p.fmt[(size_t)i]), measure);
      l.ascent = std::max(l.ascent, m.ascent);
      l.descent = std::max(l.descent, m.descent);
      i = j;
    }
    lay.height += l.Height();
  }
  return lay;
}

int AlignOffset(const Paragraph& p, const Line& line, int avail) {
  // Measured in the measuring device's pixels, like the width. With 100 available and 60 used,
  // right gives 40 and centre 20; a line too wide starts at the left.
  int free = avail - line.width;
  if (free <= 0 || p.align == Align::Left) return 0;
  return p.align == Align::Right ? free : free / 2;
}

void DrawLine(const Document& doc, const Paragraph& p, const ParaLayout& lay, size_t line, const Device& out,
              const Device& measure, FontCache& fonts, int left, int top, int avail, const DrawStyle& style) {
  const Line& l = lay.lines[line];
  int align = AlignOffset(p, l, avail);
  long begin = std::clamp(style.drawFrom, l.start, l.end);
  // Each position is scaled from the measured offset rather than added to the last one, so
  // rounding doesn't build up along the line. Subtracting begin's x puts the first drawn character
  // at the aligned left edge.
  auto X = [&](long i) { return left + Scale(align + lay.x[(size_t)i] - lay.x[(size_t)begin], out.dpiX, measure.dpiX); };
  int baseline = top + Scale(l.ascent, out.dpiY, measure.dpiY);
  // A negative stopAt draws to the line's end.
  long end = style.stopAt >= 0 ? std::min(l.end, std::max(l.start, style.stopAt)) : l.end;
  auto selected = [&](long i) { return i >= style.selFrom && i < style.selTo; };
  // The background goes down before the text, which is then drawn transparently over it.
  if (style.selFrom < style.selTo) {
    long a = std::max(begin, style.selFrom), b = std::min(end, style.selTo);
    if (a < b) {
      RECT r{X(a), top, X(b), top + Scale(l.Height(), out.dpiY, measure.dpiY)};
      HBRUSH br = CreateSolidBrush(style.selBack);
      FillRect(out.dc, &r, br);
      DeleteObject(br);
    }
  }
  // Baseline alignment lets pieces of different sizes share one y.
  UINT oldAlign = SetTextAlign(out.dc, TA_LEFT | TA_BASELINE);
  int oldMode = SetBkMode(out.dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(out.dc);
  HGDIOBJ oldFont = nullptr;
  for (long i = begin; i < end;) {
    bool sel = selected(i);
    long j = PieceEnd(p, i, end);
    // Cuts the piece where selection starts or ends, since one TextOut has one colour: "hello"
    // selected from its third character is drawn as "he" and "llo".
    for (long k = i + 1; k < j; ++k)
      if (selected(k) != sel) {
        j = k;
        break;
      }
    const CharFormat& f = doc.Format(p.fmt[(size_t)i]);
    // Tabs show nothing; spaces only their underline or strike-out.
    bool blank = p.text[(size_t)i] == U'\t' || (p.text[(size_t)i] == U' ' && !f.underline && !f.strike);
    if (!blank) {
      HGDIOBJ prev = SelectObject(out.dc, fonts.Get(f, out.dpiY).font);
      // Only the first font replaced is the DC's own; later ones come from the cache. Putting it
      // back leaves no cached font selected when the cache deletes it.
      if (!oldFont) oldFont = prev;
      SetTextColor(out.dc, sel ? style.selText : f.autoColor ? style.autoColor : f.color);
      std::string s = Utf8Of(p, i, j, nullptr);
      TextOut(out.dc, X(i), baseline, s.data(), (int)s.size());
    }
    i = j;
  }
  if (oldFont) SelectObject(out.dc, oldFont);
  SetTextColor(out.dc, oldColor);
  SetBkMode(out.dc, oldMode);
  SetTextAlign(out.dc, oldAlign);
}

}  // namespace platform::richtext
