// Fonts: LOGFONT to installed families through Pango, metrics, the test font, shaped-line cache, enumeration.
#include "platform/gdi/text/font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string_view>
#include <unordered_map>

#include "platform/gdi/text/font_face.h"
#include "platform/gdi/gdi.h"
#include "platform/text/tchar.h"

namespace platform::gdi {

namespace {

std::atomic<bool> g_test_font{false};
// Shaped lines kept over all faces, in two use orders: lines that one text call used, and lines used again by a
// later call. A screen whose values change every refresh thus lets go of the last refresh's values, while their
// memory is still near, and keeps the lines of the cells that did not change, even over several screens of them.
constexpr size_t kNewLines = 2560, kKeptLines = 6144;
// The lines' bytes are bounded too (kShapedLineBytes): the counts alone let long lines (a rich text's paragraphs,
// a log's lines) hold any amount. Cells' short lines (about 400 bytes each, one block) stay within it: the counts
// let them hold some 3.5 MB, about seven screens of a full-HD grid's cells.
size_t g_shaped_bytes = 0, g_kept_bytes = 0;
// The kept lines' share of the bytes, as of the counts: beyond it the oldest kept lines go before new ones.
constexpr double kKeptShare = double(kKeptLines) / double(kNewLines + kKeptLines);
FontFace::UseOrder& NewOrder() {
  static auto* order = new FontFace::UseOrder;
  return *order;
}
FontFace::UseOrder& KeptOrder() {
  static auto* order = new FontFace::UseOrder;
  return *order;
}
// Counts text calls (each asks FaceOf for its face first), so that a line used twice within one call stays new.
unsigned g_text_call = 0;
// The line Shape answered last: a text call asks for the same line several times (measure, place, draw).
struct LastLine {
  FontFace* face = nullptr;
  FontFace::Entry* entry = nullptr;
} g_last;

std::unordered_map<std::string, std::shared_ptr<FontFace>>& Faces() {
  static auto* faces = new std::unordered_map<std::string, std::shared_ptr<FontFace>>;
  return *faces;
}

PangoContext* MakeContext(cairo_antialias_t aa) {
  PangoFontMap* map = pango_cairo_font_map_new();
  PangoContext* c = pango_font_map_create_context(map);
  g_object_unref(map);
  pango_cairo_context_set_resolution(c, 96);
  cairo_font_options_t* fo = cairo_font_options_create();
  cairo_font_options_set_antialias(fo, aa);
  cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_ON);
  cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_SLIGHT);
  pango_cairo_context_set_font_options(c, fo);
  cairo_font_options_destroy(fo);
  pango_context_set_round_glyph_positions(c, TRUE);
  pango_context_set_language(c, pango_language_from_string("en-us"));
  return c;
}

// Text is anti-aliased unless a font asks for NONANTIALIASED_QUALITY.
PangoContext* Context(bool antialias = true) {
  static PangoContext* smooth = MakeContext(CAIRO_ANTIALIAS_GRAY);
  static PangoContext* sharp = MakeContext(CAIRO_ANTIALIAS_NONE);
  return antialias ? smooth : sharp;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

const std::set<std::string>& InstalledFamilies() {
  static std::set<std::string> families = [] {
    std::set<std::string> out;
    PangoFontFamily** list = nullptr;
    int n = 0;
    pango_font_map_list_families(pango_context_get_font_map(Context()), &list, &n);
    for (int i = 0; i < n; i++) out.insert(Lower(pango_font_family_get_name(list[i])));
    g_free(list);
    return out;
  }();
  return families;
}

const char* kSans = "Liberation Sans";
const char* kSerif = "Liberation Serif";
const char* kMono = "Liberation Mono";

// The platform's usual faces and their metric-compatible installed families.
const std::map<std::string, const char*>& Aliases() {
  static const std::map<std::string, const char*> m = {
      {"ms sans serif", kSans}, {"ms shell dlg", kSans}, {"ms shell dlg 2", kSans}, {"arial", kSans},
      {"tahoma", kSans}, {"verdana", kSans}, {"segoe ui", kSans}, {"microsoft sans serif", kSans},
      {"helvetica", kSans}, {"system", kSans}, {"small fonts", kSans}, {"arial narrow", "Liberation Sans Narrow"},
      {"times new roman", kSerif}, {"times", kSerif}, {"ms serif", kSerif}, {"courier new", kMono},
      {"courier", kMono}, {"fixedsys", kMono}, {"terminal", kMono}, {"lucida console", kMono}, {"consolas", kMono},
  };
  return m;
}

std::string FamilyFor(const LOGFONT& lf) {
  std::string name(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE));
  std::string key = Lower(name);
  auto it = Aliases().find(key);
  if (it != Aliases().end() && InstalledFamilies().count(Lower(it->second))) return it->second;
  if (!key.empty() && InstalledFamilies().count(key)) return name;
  // Unknown faces fall back by pitch and family.
  int family = lf.lfPitchAndFamily & 0xF0, pitch = lf.lfPitchAndFamily & 3;
  if (pitch == FIXED_PITCH || family == FF_MODERN) return kMono;
  if (family == FF_ROMAN) return kSerif;
  return kSans;
}

int Round(double v) { return int(std::lround(v)); }

// Whether Pango would start a new line in text: CR, LF and the line and paragraph separators U+2028, U+2029.
bool BreaksLines(const std::string& text) {
  if (text.find_first_of("\r\n") != std::string::npos) return true;
  for (size_t i = text.find("\xE2\x80"); i != std::string::npos; i = text.find("\xE2\x80", i + 1))
    if (i + 2 < text.size() && (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) return true;
  return false;
}

std::string FaceKey(const LOGFONT& lf, int device_height, bool test) {
  std::string k(reinterpret_cast<const char*>(&lf), sizeof lf);
  k.append(reinterpret_cast<const char*>(&device_height), sizeof device_height);
  k.push_back(test ? 'T' : 'R');
  return k;
}

std::shared_ptr<FontFace> MakeTestFace(const LOGFONT& lf, int height) {
  auto f = std::make_shared<FontFace>();
  f->test = true;
  int c = height == 0 ? 16 : Magnitude(height);
  c = std::clamp(c, 1, 4096);
  TEXTMETRIC& tm = f->tm;
  tm.tmHeight = c;
  tm.tmAscent = c - c / 4;
  tm.tmDescent = c / 4;
  tm.tmInternalLeading = 0;
  tm.tmExternalLeading = c / 8;
  f->test_advance = lf.lfWidth > 0 ? std::min<int>(lf.lfWidth, 4096) : std::max(1, c / 2);
  tm.tmAveCharWidth = tm.tmMaxCharWidth = f->test_advance;
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmPitchAndFamily = FF_MODERN | TMPF_TRUETYPE;  // fixed pitch: the TMPF_FIXED_PITCH bit stays clear
  f->family = "Test";
  f->face = lf.lfFaceName[0] ? std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)) : "Test";
  return f;
}

int MeasureWidth(PangoFontDescription* desc, const char* text) {
  PangoLayout* l = pango_layout_new(Context());
  pango_layout_set_font_description(l, desc);
  pango_layout_set_text(l, text, -1);
  PangoRectangle logical;
  pango_layout_get_pixel_extents(l, nullptr, &logical);
  g_object_unref(l);
  return logical.width;
}

std::shared_ptr<FontFace> MakeRealFace(const LOGFONT& lf, int height) {
  auto f = std::make_shared<FontFace>();
  f->family = FamilyFor(lf);
  f->face = lf.lfFaceName[0] ? std::string(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)) : f->family;
  f->symbol_shapes = g_ascii_strcasecmp(f->face.c_str(), "Marlett") == 0;
  f->desc = pango_font_description_new();
  pango_font_description_set_family(f->desc, f->family.c_str());
  int weight = lf.lfWeight ? std::clamp<int>(lf.lfWeight, 100, 1000) : FW_NORMAL;
  pango_font_description_set_weight(f->desc, PangoWeight(weight));
  pango_font_description_set_style(f->desc, lf.lfItalic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  // Positive heights give the cell height (ascent + descent), negative ones the em height. Only a cell height needs
  // the face's cell height per em, measured at a reference size (each metrics query loads a whole font set); it is
  // the same at every size of a family, weight and style, so it is kept once measured (under the font lock, as
  // every face is made).
  double em = height < 0 ? -double(height) : 12.0;
  if (height > 0) {
    const double ref = 100;
    static std::map<std::string, double> cell_ratios;
    std::string ratio_key = f->family + '/' + std::to_string(weight) + (lf.lfItalic ? "/i" : "");
    auto known = cell_ratios.find(ratio_key);
    if (known == cell_ratios.end()) {
      pango_font_description_set_absolute_size(f->desc, ref * PANGO_SCALE);
      PangoFontMetrics* m = pango_context_get_metrics(Context(), f->desc, nullptr);
      double ratio = double(pango_font_metrics_get_ascent(m) + pango_font_metrics_get_descent(m)) / PANGO_SCALE / ref;
      pango_font_metrics_unref(m);
      known = cell_ratios.emplace(ratio_key, ratio).first;
    }
    em = height / std::max(known->second, 0.5);
  }
  em = std::clamp(em, 1.0, 4096.0);
  pango_font_description_set_absolute_size(f->desc, em * PANGO_SCALE);
  PangoFontMetrics* m = pango_context_get_metrics(Context(), f->desc, nullptr);
  TEXTMETRIC& tm = f->tm;
  double asc = double(pango_font_metrics_get_ascent(m)) / PANGO_SCALE;
  double desc = double(pango_font_metrics_get_descent(m)) / PANGO_SCALE;
  double line = double(pango_font_metrics_get_height(m)) / PANGO_SCALE;
  pango_font_metrics_unref(m);
  tm.tmAscent = int(std::ceil(asc - 0.01));
  tm.tmDescent = int(std::ceil(desc - 0.01));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  if (height > 0 && tm.tmHeight != height) {
    // Keep the cell height the caller asked for.
    tm.tmDescent = std::max<LONG>(0, height - tm.tmAscent);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
  }
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - Round(em));
  tm.tmExternalLeading = std::max(0, Round(line) - int(tm.tmHeight));
  static const char kAlphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  tm.tmAveCharWidth = std::max(1, Round(MeasureWidth(f->desc, kAlphabet) / 52.0));
  int narrow = MeasureWidth(f->desc, "i"), wide = MeasureWidth(f->desc, "W");
  tm.tmMaxCharWidth = std::max({wide, MeasureWidth(f->desc, "M"), MeasureWidth(f->desc, "@")});
  tm.tmWeight = weight;
  tm.tmItalic = lf.lfItalic ? 1 : 0;
  bool fixed = narrow == wide;
  int fam = f->family == kSerif ? FF_ROMAN : fixed ? FF_MODERN : FF_SWISS;
  tm.tmPitchAndFamily = BYTE(fam | TMPF_TRUETYPE | TMPF_VECTOR | (fixed ? 0 : TMPF_FIXED_PITCH));
  if (f->symbol_shapes) {
    // The symbol face's glyphs fill a square cell of the em, with no leading: a glyph placed a few pixels into a
    // caption button sits at its centre.
    const int side = height > 0 ? height : std::max(1, Round(em));
    tm.tmHeight = tm.tmAscent = side;
    tm.tmDescent = tm.tmInternalLeading = tm.tmExternalLeading = 0;
    tm.tmAveCharWidth = tm.tmMaxCharWidth = side;
  }
  return f;
}

}  // namespace

std::recursive_mutex& FontLock() {
  static auto* m = new std::recursive_mutex;
  return *m;
}

std::string ValidUtf8(const char* text, size_t len) {
  std::string s(text, len);
  // An ASCII prefix (NUL aside, which validation refuses) needs no checking.
  size_t pos = 0;
  constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
  for (uint64_t w; pos + 8 <= len; pos += 8) {
    memcpy(&w, text + pos, 8);
    if ((w | (w - kOnes)) & kHighs) break;  // a byte with its high bit set, or a NUL
  }
  while (pos < len && static_cast<unsigned char>(text[pos]) - 1u < 0x7Fu) pos++;
  if (pos == len) return s;
  const char* end = nullptr;
  while (!g_utf8_validate(s.data() + pos, gssize(s.size() - pos), &end)) {
    // Invalid bytes become '?' so that byte offsets stay the same.
    pos = size_t(end - s.data());
    s[pos] = '?';
    pos++;
  }
  return s;
}

FontFace::~FontFace() {
  Clear();
  if (work_layout_) g_object_unref(work_layout_);
  for (PangoGlyphString* g : glyphs_) pango_glyph_string_free(g);
  if (desc) pango_font_description_free(desc);
}

void FontFace::UseOrder::PushFront(Entry* e) {
  e->older = newest;
  e->newer = nullptr;
  if (newest) newest->newer = e;
  else oldest = e;
  newest = e;
  size++;
}

void FontFace::UseOrder::Remove(Entry* e) {
  (e->older ? e->older->newer : oldest) = e->newer;
  (e->newer ? e->newer->older : newest) = e->older;
  e->older = e->newer = nullptr;
  size--;
}

// Frees a line's block and what it holds but its layout (the caller's to keep or let go).
static void FreeEntry(FontFace::Entry* e) {
  for (const GlyphRun& r : e->shaped.runs) g_object_unref(r.font);
  e->~Entry();
  ::operator delete(e);
}

FontFace::Entry* FontFace::Lookup(std::string_view text, size_t hash) const {
  if (buckets_.empty()) return nullptr;
  for (Entry* e = buckets_[hash & (buckets_.size() - 1)]; e; e = e->chain)
    if (e->hash == hash && e->text() == text) return e;
  return nullptr;
}

void FontFace::Insert(Entry* e) {
  if (lines_ + 1 > buckets_.size()) {
    // Twice the buckets, each line moved by its kept hash.
    std::vector<Entry*> grown(std::max<size_t>(64, buckets_.size() * 2), nullptr);
    for (Entry* head : buckets_)
      for (Entry* next; head; head = next) {
        next = head->chain;
        Entry*& slot = grown[head->hash & (grown.size() - 1)];
        head->chain = slot;
        slot = head;
      }
    buckets_.swap(grown);
  }
  Entry*& slot = buckets_[e->hash & (buckets_.size() - 1)];
  e->chain = slot;
  slot = e;
  lines_++;
}

void FontFace::Unlink(Entry* e) {
  Entry** link = &buckets_[e->hash & (buckets_.size() - 1)];
  while (*link != e) link = &(*link)->chain;
  *link = e->chain;
  lines_--;
}

void FontFace::Clear() {
  if (g_last.face == this) g_last = LastLine{};
  for (Entry*& head : buckets_) {
    for (Entry* next; head; head = next) {
      next = head->chain;
      if (head->shaped.layout) g_object_unref(head->shaped.layout);
      (head->kept ? KeptOrder() : NewOrder()).Remove(head);
      g_shaped_bytes -= head->bytes;
      if (head->kept) g_kept_bytes -= head->bytes;
      FreeEntry(head);
    }
  }
  lines_ = 0;
}

const size_t kShapedLineBytes = 4u << 20;
// Room kept under the bound for a new line (about a short line with a layout), so that a full cache lets its oldest
// line go before the new one is shaped rather than after.
static constexpr size_t kRoomForALine = 2048;

size_t ShapedLineCount() {
  std::lock_guard<std::recursive_mutex> g(FontLock());
  return NewOrder().size + KeptOrder().size;
}

size_t ShapedLineBytes() {
  std::lock_guard<std::recursive_mutex> g(FontLock());
  return g_shaped_bytes;
}

// What a cached line holds: its block (the allocator's header included) and its bucket's share, and for a layout the
// layout's own text, attributes and lines besides its glyphs. Pango's and GLib's allocations are not visible to us;
// these are their sizes.
static size_t GlyphBytes(const PangoGlyphString* g) {
  return sizeof(PangoGlyphString) + size_t(g->num_glyphs) * (sizeof(PangoGlyphInfo) + sizeof(int));
}

static size_t ShapedBytes(const FontFace::Entry& e) {
  constexpr size_t kHeader = 16, kBucket = 16, kRun = 64, kLayout = 640, kLayoutLine = 96;
  size_t bytes = e.block + kHeader + kBucket;
  if (PangoLayout* layout = e.shaped.layout) {
    // The text, its character attributes (made for positions) and each line's runs.
    bytes += kLayout + e.length + (e.length + 1) * sizeof(PangoLogAttr);
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
      bytes += kLayoutLine;
      for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next)
        bytes += kRun + sizeof(PangoItem) + GlyphBytes(static_cast<PangoGlyphItem*>(r->data)->glyphs);
    }
  }
  return bytes;
}

// A line's block for text and the runs given (their glyphs copied in), its shaping still to be filled in.
static FontFace::Entry* NewEntry(std::string_view text, size_t hash, const std::vector<GlyphRun>& runs) {
  using Entry = FontFace::Entry;
  size_t glyphs = 0;
  for (const GlyphRun& r : runs) glyphs += size_t(r.glyphs->num_glyphs);
  // The parts in falling order of alignment: entry, runs, glyph strings, glyphs, clusters, text.
  static_assert(alignof(Entry) >= alignof(GlyphRun) && alignof(GlyphRun) >= alignof(PangoGlyphString) &&
                alignof(PangoGlyphString) >= alignof(PangoGlyphInfo) && alignof(PangoGlyphInfo) >= alignof(gint));
  const size_t at_runs = sizeof(Entry), at_strings = at_runs + runs.size() * sizeof(GlyphRun),
               at_glyphs = at_strings + runs.size() * sizeof(PangoGlyphString),
               at_clusters = at_glyphs + glyphs * sizeof(PangoGlyphInfo), at_text = at_clusters + glyphs * sizeof(gint),
               block = at_text + text.size();
  char* base = static_cast<char*>(::operator new(block));
  auto* e = new (base) Entry;
  e->hash = hash;
  e->block = block;
  e->key = base + at_text;
  e->length = text.size();
  if (!text.empty()) memcpy(base + at_text, text.data(), text.size());
  auto* out = reinterpret_cast<GlyphRun*>(base + at_runs);
  auto* strings = reinterpret_cast<PangoGlyphString*>(base + at_strings);
  auto* infos = reinterpret_cast<PangoGlyphInfo*>(base + at_glyphs);
  auto* clusters = reinterpret_cast<gint*>(base + at_clusters);
  for (size_t i = 0; i < runs.size(); i++) {
    const PangoGlyphString* from = runs[i].glyphs;
    const size_t n = size_t(from->num_glyphs);
    PangoGlyphString* to = new (strings + i) PangoGlyphString{};
    to->num_glyphs = from->num_glyphs;
    to->glyphs = infos;
    to->log_clusters = clusters;
    to->space = from->num_glyphs;  // never grown: the block holds exactly its glyphs
    if (n) {
      memcpy(infos, from->glyphs, n * sizeof(PangoGlyphInfo));
      memcpy(clusters, from->log_clusters, n * sizeof(gint));
    }
    infos += n;
    clusters += n;
    new (out + i) GlyphRun{PANGO_FONT(g_object_ref(runs[i].font)), to, runs[i].x};
  }
  e->shaped.runs = GlyphRuns{runs.empty() ? nullptr : out, runs.size()};
  return e;
}

// The layout of text in this face (reuse: a layout of this face to take over, or null).
PangoLayout* FontFace::MakeLayout(const std::string& text, PangoLayout* reuse) const {
  PangoLayout* layout = reuse;
  if (!layout) {
    layout = pango_layout_new(Context(antialias));
    pango_layout_set_font_description(layout, desc);
    if (underline || strike) {
      PangoAttrList* attrs = pango_attr_list_new();
      if (underline) pango_attr_list_insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
      if (strike) pango_attr_list_insert(attrs, pango_attr_strikethrough_new(TRUE));
      pango_layout_set_attributes(layout, attrs);
      pango_attr_list_unref(attrs);
    }
  }
  // One line whatever the text holds; the mode costs shaping time, so only texts that would break get it.
  pango_layout_set_single_paragraph_mode(layout, BreaksLines(text));
  pango_layout_set_text(layout, text.data(), int(text.size()));
  return layout;
}

// Printable ASCII needs neither line breaking nor reordering: it is itemized and shaped as the layout would.
static bool PlainAscii(const std::string& text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

// Shapes plain text into runs (their glyph strings from pool, reused and grown as needed). Answers the items, whose
// font references the runs borrow: the caller frees them once the runs are in their block.
static GList* ShapeRuns(PangoContext* ctx, PangoFontDescription* desc, const std::string& text, Shaped* s,
                      std::vector<GlyphRun>* runs, std::vector<PangoGlyphString*>* pool) {
  PangoAttrList* attrs = pango_attr_list_new();
  pango_attr_list_insert(attrs, pango_attr_font_desc_new(desc));
  GList* items = pango_itemize(ctx, text.data(), 0, int(text.size()), attrs, nullptr);
  pango_attr_list_unref(attrs);
  PangoShapeFlags flags =
      pango_context_get_round_glyph_positions(ctx) ? PANGO_SHAPE_ROUND_POSITIONS : PANGO_SHAPE_NONE;
  int x = 0, ascent = 0;
  for (GList* l = items; l; l = l->next) {
    auto* item = static_cast<PangoItem*>(l->data);
    if (pool->size() <= runs->size()) pool->push_back(pango_glyph_string_new());
    PangoGlyphString* glyphs = (*pool)[runs->size()];
    pango_shape_with_flags(text.data() + item->offset, item->length, text.data(), int(text.size()), &item->analysis,
                           glyphs, flags);
    PangoRectangle logical;
    pango_glyph_string_extents(glyphs, item->analysis.font, nullptr, &logical);
    runs->push_back(GlyphRun{item->analysis.font, glyphs, x});
    x += logical.width;
    ascent = std::max(ascent, -logical.y);
  }
  PangoRectangle line{0, 0, x, 0};
  pango_extents_to_pixels(&line, nullptr);
  s->width = line.width;
  s->baseline_units = ascent;
  s->baseline = ascent / PANGO_SCALE;
  return items;
}

// The glyph runs of a one-line layout, placed as the layout draws them: side by side from its start, on its
// baseline (no attributes move or space them). The runs borrow the layout's glyphs until they go to their block.
static void KeepRuns(PangoLayout* layout, Shaped* s, std::vector<GlyphRun>* runs) {
  PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
  int x = 0;
  for (GSList* l = line ? line->runs : nullptr; l; l = l->next) {
    auto* run = static_cast<PangoGlyphItem*>(l->data);
    runs->push_back(GlyphRun{run->item->analysis.font, run->glyphs, x});
    x += pango_glyph_string_get_width(run->glyphs);
  }
  PangoRectangle logical;
  pango_layout_get_pixel_extents(layout, nullptr, &logical);
  s->width = logical.width;
  s->baseline_units = pango_layout_get_baseline(layout);
  s->baseline = s->baseline_units / PANGO_SCALE;
}

void FontFace::Draw(cairo_t* cr, const Shaped& s, double x, double top) const {
  if (s.runs.empty()) {
    if (!s.layout) return;
    cairo_move_to(cr, x, top);
    pango_cairo_show_layout(cr, s.layout);
    return;
  }
  double baseline = top + double(s.baseline_units) / PANGO_SCALE;
  for (const GlyphRun& r : s.runs) {
    cairo_move_to(cr, x + double(r.x) / PANGO_SCALE, baseline);
    pango_cairo_show_glyph_string(cr, r.font, r.glyphs);
  }
}

RECT FontFace::InkBox(const Shaped& s) const {
  if (s.has_ink) return s.ink;
  PangoRectangle box{0, 0, 0, 0};
  auto add = [&box](PangoRectangle r, int dx, int dy) {
    if (r.width <= 0 || r.height <= 0) return;
    r.x += dx, r.y += dy;
    if (box.width <= 0) {
      box = r;
      return;
    }
    const int right = std::max(box.x + box.width, r.x + r.width), bottom = std::max(box.y + box.height, r.y + r.height);
    box.x = std::min(box.x, r.x), box.y = std::min(box.y, r.y);
    box.width = right - box.x, box.height = bottom - box.y;
  };
  PangoRectangle ink;
  if (s.runs.empty() && s.layout) {
    pango_layout_get_extents(s.layout, &ink, nullptr);
    add(ink, 0, 0);
  }
  for (const GlyphRun& r : s.runs) {
    pango_glyph_string_extents(r.glyphs, r.font, &ink, nullptr);
    add(ink, r.x, s.baseline_units);
  }
  pango_extents_to_pixels(&box, nullptr);
  s.ink = RECT{box.x, box.y, box.x + box.width, box.y + box.height};
  s.has_ink = true;
  return s.ink;
}

const Shaped& FontFace::Shape(const std::string& text) { return Find(text).shaped; }

int FontFace::CharWidth(unsigned c) {
  if (c < 0x20) c = 0x20;
  if (c < 0x7F) {
    int& kept = ascii_widths_[c - 0x20];
    if (!kept) kept = Shape(std::string(1, char(c))).width + 1;
    return kept - 1;
  }
  char buf[8];
  const int n = g_unichar_to_utf8(gunichar(c), buf);
  return Shape(std::string(buf, size_t(n))).width;
}

FontFace::Entry& FontFace::Find(const std::string& text) {
  // Already first in its order, and kept or still new in this call.
  if (g_last.face == this && g_last.entry->text() == text && (g_last.entry->kept || g_last.entry->call == g_text_call))
    return *g_last.entry;
  auto &fresh = NewOrder(), &kept = KeptOrder();
  const size_t hash = std::hash<std::string_view>()(text);
  if (Entry* found = Lookup(text, hash)) {
    Entry& e = *found;
    if (e.kept || e.call != g_text_call) {
      (e.kept ? kept : fresh).Remove(&e);
      kept.PushFront(&e);
      if (!e.kept) g_kept_bytes += e.bytes;
      if (!e.kept && kept.size > kKeptLines) {
        // The kept line used longest ago starts again as new.
        Entry& old = *kept.oldest;
        kept.Remove(&old);
        fresh.PushFront(&old);
        old.kept = false;
        g_kept_bytes -= old.bytes;
      }
      e.kept = true;
    } else {
      fresh.Remove(&e);
      fresh.PushFront(&e);
    }
    e.call = g_text_call;
    g_last = LastLine{this, &e};
    return e;
  }
  shaped_count++;
  PangoLayout* layout = nullptr;
  if (fresh.size + kept.size >= kNewLines + kKeptLines || g_shaped_bytes + kRoomForALine > kShapedLineBytes) {
    // The line used longest ago goes before this one is shaped, so that its layout is taken over when it belongs
    // to this face (same font, attributes and context): making a layout costs more than the line's shaping.
    DropOldest(this, nullptr, &layout);
  }
  Shaped s;
  runs_.clear();
  GList* items = nullptr;
  if (test) {
    s.width = int(g_utf8_strlen(text.data(), gssize(text.size()))) * test_advance;
    s.baseline = tm.tmAscent;
  } else if (!underline && !strike && PlainAscii(text)) {
    items = ShapeRuns(Context(antialias), desc, text, &s, &runs_, &glyphs_);
  } else if (!underline && !strike) {
    // Laid out on the face's working layout and kept as the line's glyph runs: a layout holds several times its
    // glyphs in blocks of its own, and lines let go at every refresh would free and refill that much cold memory.
    if (!work_layout_) std::swap(work_layout_, layout);
    work_layout_ = MakeLayout(text, work_layout_);
    KeepRuns(work_layout_, &s, &runs_);
  } else {
    s.layout = MakeLayout(text, layout);
    layout = nullptr;
    PangoRectangle logical;
    pango_layout_get_pixel_extents(s.layout, nullptr, &logical);
    s.width = logical.width;
    s.baseline = pango_layout_get_baseline(s.layout) / PANGO_SCALE;
  }
  if (layout) g_object_unref(layout);  // a layout taken over and not needed
  Entry& e = *NewEntry(text, hash, runs_);
  if (items) g_list_free_full(items, [](gpointer item) { pango_item_free(static_cast<PangoItem*>(item)); });
  runs_.clear();
  e.owner = this;
  e.call = g_text_call;
  e.shaped.layout = s.layout;
  e.shaped.baseline_units = s.baseline_units;
  e.shaped.width = s.width;
  e.shaped.baseline = s.baseline;
  Insert(&e);
  e.bytes = ShapedBytes(e);
  g_shaped_bytes += e.bytes;
  fresh.PushFront(&e);
  TrimBytes(&e);
  g_last = LastLine{this, &e};
  return e;
}

void FontFace::TrimBytes(const Entry* keep) {
  while (g_shaped_bytes > kShapedLineBytes && DropOldest(nullptr, keep)) {
  }
}

bool FontFace::DropOldest(FontFace* taker, const Entry* keep, PangoLayout** layout_out) {
  auto &fresh = NewOrder(), &kept = KeptOrder();
  auto is_keep = [keep](const UseOrder& order) { return keep && order.oldest == keep; };
  // New lines go first while the kept ones hold no more than their share.
  const bool kept_first = double(g_kept_bytes) > kKeptShare * double(kShapedLineBytes);
  UseOrder* pick = (kept_first && kept.size && !is_keep(kept)) || !fresh.size || is_keep(fresh) ? &kept : &fresh;
  if (!pick->size || is_keep(*pick)) return false;
  Entry* victim = pick->oldest;
  FontFace* owner = victim->owner;
  pick->Remove(victim);
  owner->Unlink(victim);
  if (g_last.entry == victim) g_last = LastLine{};
  PangoLayout* layout = victim->shaped.layout;
  g_shaped_bytes -= victim->bytes;
  if (victim->kept) g_kept_bytes -= victim->bytes;
  FreeEntry(victim);
  if (owner == taker && layout_out) *layout_out = layout;
  else if (layout) g_object_unref(layout);
  return true;
}

std::vector<int> FontFace::Positions(const std::string& text) {
  std::vector<int> pos(text.size() + 1, 0);
  if (test) {
    int x = 0;
    for (size_t i = 0; i < text.size(); i++) {
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) x += test_advance;
      pos[i + 1] = x;
    }
    // Continuation bytes share the end of their character.
    for (size_t i = text.size(); i-- > 1;)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) pos[i] = pos[i + 1];
    return pos;
  }
  Entry& e = Find(text);
  Shaped& s = e.shaped;
  if (!s.layout) {
    s.layout = MakeLayout(text, nullptr);
    // The line now holds a layout beside its glyphs.
    const size_t was = e.bytes;
    e.bytes = ShapedBytes(e);
    g_shaped_bytes += e.bytes - was;
    if (e.kept) g_kept_bytes += e.bytes - was;
    TrimBytes(&e);
  }
  for (size_t i = 0; i <= text.size(); i++) {
    bool boundary = i == text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (!boundary) continue;
    PangoRectangle r;
    if (i == text.size()) {
      pos[i] = s.width;
    } else {
      pango_layout_index_to_pos(s.layout, int(i), &r);
      pos[i] = int(std::lround(double(std::min(r.x, r.x + r.width)) / PANGO_SCALE));
    }
  }
  // Entry i + 1 is the extent after the character starting at i; continuation bytes take their character's end.
  std::vector<int> out(text.size() + 1, 0);
  size_t i = 0;
  while (i < text.size()) {
    size_t j = i + 1;
    while (j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) j++;
    for (size_t k = i + 1; k <= j; k++) out[k] = pos[j];
    i = j;
  }
  return out;
}

// Faces are shared by every font with the same LOGFONT, scale and font mode.
static std::shared_ptr<FontFace> Resolve(const LOGFONT& lf, int device_height) {
  auto& faces = Faces();
  bool test = g_test_font.load();
  std::string key = FaceKey(lf, device_height, test);
  auto it = faces.find(key);
  if (it != faces.end()) return it->second;
  if (faces.size() >= 256) {
    // Before a new face: drop the faces no font object holds (scaled and enumerated ones).
    for (auto i = faces.begin(); i != faces.end();) i = i->second.use_count() == 1 ? faces.erase(i) : std::next(i);
  }
  std::shared_ptr<FontFace> f = test ? MakeTestFace(lf, device_height) : MakeRealFace(lf, device_height);
  f->underline = lf.lfUnderline != 0;
  f->antialias = lf.lfQuality != NONANTIALIASED_QUALITY;
  f->strike = lf.lfStrikeOut != 0;
  f->escapement = int(lf.lfEscapement % 3600);
  f->tm.tmUnderlined = lf.lfUnderline ? 1 : 0;
  f->tm.tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  f->tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;
  f->tm.tmFirstChar = 0x1E;
  f->tm.tmLastChar = 0xFF;
  f->tm.tmDefaultChar = 0x1F;
  f->tm.tmBreakChar = 0x20;
  f->tm.tmDigitizedAspectX = f->tm.tmDigitizedAspectY = 96;
  faces.emplace(key, f);
  return f;
}

// The DC's face as last resolved when the font and mode are unchanged and unscaled, else null. While no object has
// gone since, the selected font is the very one resolved and only the DC is read; otherwise the font's serial tells
// whether a new font took a deleted one's address.
static inline FontFace* KnownFace(const DC* dc) {
  const Font* font = dc->st.font;
  if (!dc->face || dc->face_font != font || dc->st.map_mode != MM_TEXT) return nullptr;
  if (dc->face_test != g_test_font.load(std::memory_order_relaxed)) return nullptr;
  return dc->face_epoch == g_object_epoch.load(std::memory_order_acquire) || dc->face_serial == font->serial ? dc->face
                                                                                                          : nullptr;
}

FontFace* LockedFaceOf(DC* dc) {
  g_text_call++;
  if (FontFace* known = KnownFace(dc)) return known;
  Font* font = dc->st.font ? dc->st.font : static_cast<Font*>(Stock(SYSTEM_FONT));
  int h = font->lf.lfHeight;
  int device_height = dc->st.map_mode == MM_TEXT ? h : (h < 0 ? -1 : 1) * int(ScaleY(dc, Magnitude(h)));
  if (device_height != h) return Resolve(font->lf, device_height).get();
  // The common unscaled case keeps its face on the font object (for the font's life) and on the DC.
  bool test = g_test_font.load();
  std::shared_ptr<FontFace>& slot = test ? font->test_face : font->face;
  if (!slot) slot = Resolve(font->lf, h);
  if (font == dc->st.font) {
    dc->face_font = font;
    dc->face_serial = font->serial;
    dc->face_epoch = g_object_epoch.load(std::memory_order_acquire);
    dc->face_test = test;
    dc->face = slot.get();
  }
  return slot.get();
}

FontFace* FaceOf(DC* dc) {
  std::lock_guard<std::recursive_mutex> g(FontLock());
  return LockedFaceOf(dc);
}

uint64_t NewFontSerial() {
  static std::atomic<uint64_t> next{1};
  return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::gdi

using namespace platform::gdi;

namespace platform {

void UseTestFont(bool on) { g_test_font.store(on); }
bool IsTestFontOn() { return g_test_font.load(); }

std::string ResolvedFontFamily(HFONT h) {
  Font* f = AsFont(h);
  if (!f) return {};
  std::lock_guard<std::recursive_mutex> g(FontLock());
  return FamilyFor(f->lf);
}

}  // namespace platform

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  auto* f = new Font;
  f->kind = OBJ_FONT;
  f->lf = *lf;
  f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
  Register(f);
  return reinterpret_cast<HFONT>(static_cast<Object*>(f));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeout, DWORD charset, DWORD out_precision, DWORD clip_precision, DWORD quality,
                 DWORD pitch_family, LPCSTR face) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  lf.lfItalic = BYTE(italic);
  lf.lfUnderline = BYTE(underline);
  lf.lfStrikeOut = BYTE(strikeout);
  lf.lfCharSet = BYTE(charset);
  lf.lfOutPrecision = BYTE(out_precision);
  lf.lfClipPrecision = BYTE(clip_precision);
  lf.lfQuality = BYTE(quality);
  lf.lfPitchAndFamily = BYTE(pitch_family);
  if (face) snprintf(lf.lfFaceName, LF_FACESIZE, "%s", face);
  return CreateFontIndirect(&lf);
}

[[gnu::noinline]] static BOOL ResolvedTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  DC* dc = LookupDC(hdc);
  if (!dc || !tm) return FALSE;
  if (const FontFace* known = KnownFace(dc)) {
    *tm = known->tm;
    return TRUE;
  }
  std::lock_guard<std::recursive_mutex> g(FontLock());
  *tm = LockedFaceOf(dc)->tm;
  if (dc->st.map_mode != MM_TEXT) {
    // Metrics are answered in logical units.
    for (LONG* v : {&tm->tmHeight, &tm->tmAscent, &tm->tmDescent, &tm->tmInternalLeading, &tm->tmExternalLeading})
      *v = ToLogicalY(dc, *v);
    for (LONG* v : {&tm->tmAveCharWidth, &tm->tmMaxCharWidth}) *v = ToLogicalX(dc, *v);
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC tm) {
  // A face's metrics never change once made: the DC's known face answers without the font lock (and, for the
  // thread's cached DC, without a stack frame: paints ask once a cell).
  if (const DC* dc = CachedDC(hdc); dc && tm)
    if (const FontFace* known = KnownFace(dc)) {
      *tm = known->tm;
      return TRUE;
    }
  return ResolvedTextMetrics(hdc, tm);
}

int GetTextFace(HDC hdc, int count, LPSTR out) {
  DC* dc = LookupDC(hdc);
  if (!dc) return 0;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  const std::string& face = LockedFaceOf(dc)->face;
  if (!out) return int(face.size()) + 1;
  if (count <= 0) return 0;
  int n = std::min<int>(count - 1, int(face.size()));
  memcpy(out, face.data(), size_t(n));
  out[n] = 0;
  return n;
}

// Enumeration -------------------------------------------------------------------------------------------------

namespace {

struct CharsetProbe {
  BYTE charset;
  FcChar32 probe;
  const char* script;
};

const CharsetProbe kCharsets[] = {
    {ANSI_CHARSET, 0x00E9, "Western"},       {EASTEUROPE_CHARSET, 0x0150, "Central European"},
    {RUSSIAN_CHARSET, 0x0416, "Cyrillic"},   {GREEK_CHARSET, 0x03A9, "Greek"},
    {TURKISH_CHARSET, 0x011E, "Turkish"},    {BALTIC_CHARSET, 0x0172, "Baltic"},
    {HEBREW_CHARSET, 0x05D0, "Hebrew"},      {ARABIC_CHARSET, 0x0627, "Arabic"},
    {VIETNAMESE_CHARSET, 0x1EA0, "Vietnamese"}, {THAI_CHARSET, 0x0E01, "Thai"},
};

struct FamilyInfo {
  std::string name;
  bool mono = false;
  bool serif = false;
  std::vector<const CharsetProbe*> charsets;
};

// Installed families with the character sets they cover, and the platform's usual faces as aliases.
std::vector<FamilyInfo> ListFamilies() {
  std::map<std::string, FamilyInfo> out;
  FcPattern* pat = FcPatternCreate();
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_CHARSET, FC_SPACING, nullptr);
  FcFontSet* fs = FcFontList(nullptr, pat, os);
  for (int i = 0; fs && i < fs->nfont; i++) {
    FcChar8* fam = nullptr;
    if (FcPatternGetString(fs->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch) continue;
    FamilyInfo& info = out[reinterpret_cast<const char*>(fam)];
    info.name = reinterpret_cast<const char*>(fam);
    int spacing = 0;
    if (FcPatternGetInteger(fs->fonts[i], FC_SPACING, 0, &spacing) == FcResultMatch && spacing >= FC_MONO)
      info.mono = true;
    info.serif = Lower(info.name).find("serif") != std::string::npos &&
                 Lower(info.name).find("sans") == std::string::npos;
    FcCharSet* cs = nullptr;
    if (FcPatternGetCharSet(fs->fonts[i], FC_CHARSET, 0, &cs) == FcResultMatch)
      for (const CharsetProbe& p : kCharsets)
        if (FcCharSetHasChar(cs, p.probe) &&
            std::find(info.charsets.begin(), info.charsets.end(), &p) == info.charsets.end())
          info.charsets.push_back(&p);
  }
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  std::vector<FamilyInfo> list;
  for (auto& [k, v] : out) list.push_back(v);
  // Aliases report the character sets of the family they map to.
  static const char* const kAliasNames[] = {"Arial", "Courier New", "MS Sans Serif", "MS Shell Dlg", "Tahoma",
                                            "Times New Roman"};
  for (const char* alias : kAliasNames) {
    auto target = Aliases().find(Lower(alias));
    auto it = out.find(target->second);
    if (it == out.end()) continue;
    FamilyInfo a = it->second;
    a.name = alias;
    list.push_back(a);
  }
  std::sort(list.begin(), list.end(), [](const FamilyInfo& a, const FamilyInfo& b) { return a.name < b.name; });
  return list;
}

int Enumerate(HDC hdc, const char* family, BYTE charset, bool per_charset, FONTENUMPROC proc, LPARAM lparam) {
  DC* dc = LookupDC(hdc);
  if (!dc || !proc) return 0;
  std::vector<FamilyInfo> families;
  {
    std::lock_guard<std::recursive_mutex> g(FontLock());
    families = ListFamilies();
  }
  int result = 1;
  for (const FamilyInfo& f : families) {
    if (family && *family && Lower(f.name) != Lower(family)) continue;
    for (const CharsetProbe* cs : f.charsets) {
      if (per_charset && charset != DEFAULT_CHARSET && cs->charset != charset) continue;
      ENUMLOGFONTEX elf{};
      LOGFONT& lf = elf.elfLogFont;
      snprintf(lf.lfFaceName, LF_FACESIZE, "%s", f.name.c_str());
      snprintf(elf.elfFullName, LF_FULLFACESIZE, "%s", f.name.c_str());
      snprintf(elf.elfStyle, LF_FACESIZE, "Regular");
      snprintf(elf.elfScript, LF_FACESIZE, "%s", cs->script);
      lf.lfHeight = 16;
      lf.lfWeight = FW_NORMAL;
      lf.lfCharSet = cs->charset;
      lf.lfOutPrecision = OUT_STROKE_PRECIS;
      lf.lfClipPrecision = CLIP_STROKE_PRECIS;
      lf.lfQuality = DRAFT_QUALITY;
      lf.lfPitchAndFamily = BYTE((f.mono ? FIXED_PITCH | FF_MODERN : VARIABLE_PITCH | (f.serif ? FF_ROMAN : FF_SWISS)));
      NEWTEXTMETRIC ntm{};
      {
        std::lock_guard<std::recursive_mutex> g(FontLock());
        static_cast<TEXTMETRIC&>(ntm) = Resolve(lf, lf.lfHeight)->tm;
      }
      ntm.tmCharSet = cs->charset;
      ntm.ntmSizeEM = 2048;
      ntm.ntmCellHeight = UINT(ntm.tmHeight);
      ntm.ntmAvgWidth = UINT(ntm.tmAveCharWidth);
      result = proc(&lf, &ntm, TRUETYPE_FONTTYPE, lparam);
      if (!result) return 0;
      if (!per_charset) break;  // one entry per family
    }
  }
  return result;
}

}  // namespace

int EnumFontFamilies(HDC hdc, LPCSTR family, FONTENUMPROC proc, LPARAM lparam) {
  return Enumerate(hdc, family, DEFAULT_CHARSET, false, proc, lparam);
}

int EnumFontFamiliesEx(HDC hdc, LPLOGFONT lf, FONTENUMPROC proc, LPARAM lparam, DWORD) {
  if (!lf) return 0;
  return Enumerate(hdc, lf->lfFaceName, lf->lfCharSet, true, proc, lparam);
}
