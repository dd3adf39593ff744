// Laying out and drawing paragraphs of formatted runs through the drawing layer: one path for the window and for
// rendering into other DCs. A device measures (its fonts and resolution) or draws; positions are in its logical
// units, twips scaled by its pixels per inch.
#pragma once
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/controls/rich_text/rich_text_document.h"
#include "platform/gdi/gdi.h"

namespace platform::richtext {

struct Device {
  HDC dc = nullptr;
  int dpiX = 96, dpiY = 96;
};
// The device of a DC (its LOGPIXELSX/Y; 96 when it has none).
Device DeviceOf(HDC dc);
// v in units of `from` pixels per inch converted to `to`.
int Scale(int v, int to, int from);
inline int TwipsToUnits(int twips, int dpi) { return Scale(twips, dpi, 1440); }

// The fonts of character formats at a resolution, kept until cleared.
class FontCache {
public:
  FontCache() = default;
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  ~FontCache() { Clear(); }
  struct Entry {
    HFONT font = nullptr;
    int ascent = -1, descent = 0;
  };
  // The font (and, once measured on a DC, its ascent and descent).
  Entry& Get(const CharFormat& f, int dpiY);
  // Metrics of a format on a device.
  Entry& Measured(const CharFormat& f, const Device& d);
  void Clear();
  // Drops the fonts of every resolution but one.
  void ClearExcept(int dpiY);

private:
  // By format, resolution and whether the test font stands in (its metrics differ).
  std::map<std::tuple<CharFormat, int, bool>, Entry> m_fonts;
};

struct Line {
  long start = 0, end = 0;  // paragraph offsets; the break is not in any line
  int width = 0;             // without trailing white space
  int ascent = 0, descent = 0;
  int Height() const { return ascent + descent; }
};

struct ParaLayout {
  std::vector<int> x;  // x[i]: where character i starts, from the paragraph's start (size: length + 1)
  std::vector<Line> lines;
  int height = 0;
  // The line holding an offset (the last line for the paragraph's end).
  size_t LineOf(long off) const;
  // The offset nearest to an x on a line (the alignment already taken off).
  long OffsetAt(size_t line, int x) const;
};

// wrap <= 0: lines end only at the paragraph's end.
ParaLayout LayOutParagraph(const Document& doc, const Paragraph& p, const Device& measure, FontCache& fonts,
                           int wrap);
// The line's x offset for its paragraph's alignment within `avail` (measure units).
int AlignOffset(const Paragraph& p, const Line& line, int avail);

struct DrawStyle {
  COLORREF autoColor = RGB(0, 0, 0);
  long selFrom = 0, selTo = 0;  // paragraph offsets highlighted
  COLORREF selBack = 0, selText = 0;
  long stopAt = -1;   // paragraph offset from which nothing is drawn (-1: none)
  long drawFrom = 0;  // paragraph offset before which nothing is drawn; the line is drawn from there on
};
// Draws one line with its top-left at (left, top) in the output's units; avail is the laid-out width (measure
// units) the alignment fills.
void DrawLine(const Document& doc, const Paragraph& p, const ParaLayout& lay, size_t line, const Device& out,
              const Device& measure, FontCache& fonts, int left, int top, int avail, const DrawStyle& style);

}  // namespace platform::richtext
