// Resolved fonts: metrics, Pango description and the cache of shaped lines shared by measuring and drawing.
#pragma once
#include <pango/pangocairo.h>

#include <list>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// One shaped line of text in one font.
struct Shaped {
  PangoLayout* layout = nullptr;  // null for the test font
  int width = 0;                  // advance width in pixels
  int baseline = 0;               // layout baseline from its top, in pixels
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
  int test_advance = 0;
  size_t shaped_count = 0;  // lines shaped so far (cache misses)
  ~FontFace();
  // The shaped line for text (valid UTF-8), from the cache. The cache is bounded over all faces and lets the least
  // recently used lines go, those used by one text call only before those used again; a reference stays valid
  // until the next Shape call.
  const Shaped& Shape(const std::string& text);
  // Pixel offsets of each byte boundary of text (size text.size() + 1).
  std::vector<int> Positions(const std::string& text);
  void Clear();  // drops the shaped lines

  // A use order of lines of all faces, most recent first: the face and the line's text (the key in its cache).
  using UseList = std::list<std::pair<FontFace*, const std::string*>>;
  struct Entry {
    Shaped shaped;
    UseList::iterator use;
    bool kept = false;    // used again by a later text call: in the kept order, else in the new one
    unsigned call = 0;    // the text call that last used it
  };

private:
  std::unordered_map<std::string, Entry> cache_;
};

// The face for the DC's selected font at the DC's scale (never null).
FontFace* FaceOf(DC* dc);
// Text made valid UTF-8 (invalid bytes become U+FFFD).
std::string ValidUtf8(const char* text, size_t len);

}  // namespace platform::gdi
