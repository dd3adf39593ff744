// Resolved fonts: metrics, Pango description and the cache of shaped lines shared by measuring and drawing.
#pragma once
#include <pango/pangocairo.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// A run of glyphs in one font, at x (Pango units) from the line's start.
struct GlyphRun {
  PangoFont* font = nullptr;
  PangoGlyphString* glyphs = nullptr;
  int x = 0;
};

// A line's glyph runs, held in its cache entry's block.
struct GlyphRuns {
  GlyphRun* first = nullptr;
  size_t count = 0;
  const GlyphRun* begin() const { return first; }
  const GlyphRun* end() const { return first + count; }
  bool empty() const { return count == 0; }
};

// One shaped line of text in one font, as glyph runs in visual order: printable ASCII shaped without a layout's line
// breaking, other text in a plain face laid out first; text of an underlined or struck-out face as a Pango layout.
struct Shaped {
  PangoLayout* layout = nullptr;  // also made on demand for character positions; null for the test font
  GlyphRuns runs;
  int baseline_units = 0;  // glyph runs: baseline from the line's top, in Pango units
  int width = 0;           // advance width in pixels
  int baseline = 0;        // baseline from the line's top, in pixels
  // Where its glyphs put ink, in pixels from the line's top-left (FontFace::InkBox; worked out once).
  mutable bool has_ink = false;
  mutable RECT ink{0, 0, 0, 0};
};

struct FontFace {
  bool test = false;
  PangoFontDescription* desc = nullptr;
  std::string family;  // the installed family drawn with
  std::string face;    // the name GetTextFace reports
  TEXTMETRIC tm{};
  bool underline = false, strike = false;
  bool antialias = true;
  int escapement = 0;  // tenths of a degree, counter-clockwise
  // The "Marlett" symbol face, which no installed font provides: its glyphs are drawn as shapes.
  bool symbol_shapes = false;
  int test_advance = 0;
  size_t shaped_count = 0;  // lines shaped so far (cache misses)
  ~FontFace();
  // The shaped line for text (valid UTF-8), from the cache. The cache is bounded over all faces and lets the least
  // recently used lines go, those used by one text call only before those used again; a reference stays valid
  // until the next Shape call.
  const Shaped& Shape(const std::string& text);
  // Draws a line shaped by this face with its top-left at (x, top) in user space.
  void Draw(cairo_t* cr, const Shaped& s, double x, double top) const;
  // The pixels a line's glyphs touch, from its top-left, rounded outwards.
  RECT InkBox(const Shaped& s) const;
  // Pixel offsets of each byte boundary of text (size text.size() + 1).
  std::vector<int> Positions(const std::string& text);
  // The advance width in pixels of one character (below U+0020 as a space). A face's widths never change: those of
  // printable ASCII are kept once shaped, as the shaped-line cache may let single characters go.
  int CharWidth(unsigned c);
  void Clear();  // drops the shaped lines

  // A cached line in one block: the entry, then its runs, their glyph strings, glyphs and clusters, and its text.
  // A line costs one allocation, and letting it go touches only its block and its bucket.
  struct Entry {
    Entry* chain = nullptr;  // the next line in its bucket
    Entry* older = nullptr;  // neighbours in its use order
    Entry* newer = nullptr;
    FontFace* owner = nullptr;
    size_t hash = 0;
    const char* key = nullptr;  // the line's text, in the block
    size_t length = 0;
    size_t block = 0;     // the block's size
    bool kept = false;    // used again by a later text call: in the kept order, else in the new one
    unsigned call = 0;    // the text call that last used it
    size_t bytes = 0;     // what it holds, as ShapedBytes counts it
    Shaped shaped;
    std::string_view text() const { return {key, length}; }
  };
  // Lines of all faces in the order of their use, most recent first.
  struct UseOrder {
    Entry* newest = nullptr;
    Entry* oldest = nullptr;
    size_t size = 0;
    void PushFront(Entry* e);
    void Remove(Entry* e);
  };

private:
  Entry& Find(const std::string& text);
  Entry* Lookup(std::string_view text, size_t hash) const;
  void Insert(Entry* e);
  void Unlink(Entry* e);
  // Lets the line used longest ago go (of the new order, else the kept one), never keep; false when none is left
  // but keep. Its layout goes to *layout_out when it belongs to taker, which takes it over.
  static bool DropOldest(FontFace* taker, const Entry* keep, PangoLayout** layout_out = nullptr);
  // Lets the oldest lines but keep go while the lines hold more than their bytes.
  static void TrimBytes(const Entry* keep);
  PangoLayout* MakeLayout(const std::string& text, PangoLayout* reuse) const;
  std::vector<Entry*> buckets_;  // chained by Entry::chain; a power of two of them, at least as many as lines
  size_t lines_ = 0;
  PangoLayout* work_layout_ = nullptr;  // lays out lines kept as glyph runs
  std::vector<GlyphRun> runs_;             // the runs of the line being shaped, before they go to its block
  std::vector<PangoGlyphString*> glyphs_;  // glyph strings that plain lines are shaped into, reused
  int ascii_widths_[0x7F - 0x20] = {};  // width + 1 of each printable ASCII character, 0 until shaped
};

// The face for the DC's selected font at the DC's scale (never null). FaceOf takes the font lock; LockedFaceOf is
// for callers that hold it.
FontFace* FaceOf(DC* dc);
FontFace* LockedFaceOf(DC* dc);
// The shaped-line cache over all faces: lines held and the bytes they hold (key, glyphs, layouts; estimated from
// their glyph and text lengths), and the bytes it lets no more than.
size_t ShapedLineCount();
size_t ShapedLineBytes();
extern const size_t kShapedLineBytes;
// Text made valid UTF-8 (invalid bytes become U+FFFD).
std::string ValidUtf8(const char* text, size_t len);

}  // namespace platform::gdi
