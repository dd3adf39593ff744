// Text output and measurement: TextOut, ExtTextOut, TabbedTextOut, DrawText with its formats, text extents,
// GrayString and DrawState. Lines are shaped once and drawn from the font's cache.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gdi/text/font_face.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/colors/system_colors.h"

namespace platform::gdi {

namespace {

BrushSampler Solid(uint32_t px) {
  BrushSampler s;
  s.null = false;
  s.solid = px;
  return s;
}

RECT Intersect(const RECT& a, const RECT* b) {
  if (!b) return a;
  return RECT{std::max(a.left, b->left), std::max(a.top, b->top), std::min(a.right, b->right),
              std::min(a.bottom, b->bottom)};
}

void FillSolid(DC* dc, const RECT& r, COLORREF c) { FillSurfaceSolid(dc, r, c); }

// Character advances per byte (null = natural), device pixels.
struct Run {
  std::string text;
  const INT* dx = nullptr;
  int extra = 0;  // SetTextCharacterExtra
};

// Spacing beyond any screen or page is cut so that sums of advances stay within int.
constexpr int kMaxAdvance = 1 << 20;
int ClampAdvance(long long v) { return int(v < -kMaxAdvance ? -kMaxAdvance : v > kMaxAdvance ? kMaxAdvance : v); }
int CharExtraPx(const DC* dc) { return ClampAdvance(ScaleX(dc, dc->st.char_extra)); }

int RunWidth(FontFace* f, const Run& run) {
  if (!run.dx) {
    int w = f->Shape(run.text).width;
    if (run.extra) w += run.extra * int(g_utf8_strlen(run.text.data(), gssize(run.text.size())));
    return w;
  }
  int w = 0;
  for (size_t i = 0; i < run.text.size(); i++) w += run.dx[i];
  return w;
}

// Draws one run whose local top-left is (lx, ly) from the reference point (ox, oy), rotated by the font's
// escapement about the reference point. clip is in surface pixels (null = the DC's clip only).
// The glyphs of the "Marlett" face that captions use, as shapes in a square of the font's height: "r" a cross,
// "3" to "6" triangles pointing left, right, up and down. Other characters leave their cell empty.
void DrawSymbolShapes(cairo_t* cr, FontFace* f, int lx, int ly, const Run& run) {
  const double side = std::max<int>(3, f->tm.tmHeight);
  int x = lx;
  for (const char* p = run.text.c_str(); *p; p = g_utf8_next_char(p)) {
    const double l = x, t = ly, m = side / 2.0, q = side / 4.0;
    switch (*p) {
      case 'r':
        cairo_set_line_width(cr, std::max(1.0, side / 8.0));
        cairo_move_to(cr, l + q, t + q);
        cairo_line_to(cr, l + side - q, t + side - q);
        cairo_move_to(cr, l + side - q, t + q);
        cairo_line_to(cr, l + q, t + side - q);
        cairo_stroke(cr);
        break;
      case '3': case '4': case '5': case '6': {
        const double a = side / 3.0;  // half the triangle's base
        const double cx = l + m, cy = t + m;
        if (*p == '3') { cairo_move_to(cr, cx - a / 2, cy); cairo_line_to(cr, cx + a / 2, cy - a); cairo_line_to(cr, cx + a / 2, cy + a); }
        if (*p == '4') { cairo_move_to(cr, cx + a / 2, cy); cairo_line_to(cr, cx - a / 2, cy - a); cairo_line_to(cr, cx - a / 2, cy + a); }
        if (*p == '5') { cairo_move_to(cr, cx, cy - a / 2); cairo_line_to(cr, cx - a, cy + a / 2); cairo_line_to(cr, cx + a, cy + a / 2); }
        if (*p == '6') { cairo_move_to(cr, cx, cy + a / 2); cairo_line_to(cr, cx - a, cy - a / 2); cairo_line_to(cr, cx + a, cy - a / 2); }
        cairo_close_path(cr);
        cairo_fill(cr);
        break;
      }
      default:
        break;
    }
    x += int(side) + run.extra;
  }
}

// Adds a plain line of text at (x, top) to the DC's gathered glyphs (false when it has glyphs that only Pango
// draws, or no glyph runs): runs in one font and colour go to the text target as one call.
bool GatherGlyphs(DC* dc, FontFace* f, int x, int top, const std::string& text, COLORREF color) {
  const Shaped& s = f->Shape(text);
  if (s.runs.empty()) return false;
  cairo_scaled_font_t* font = nullptr;
  for (const GlyphRun& r : s.runs) {
    cairo_scaled_font_t* sf = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(r.font));
    if (!sf || (font && sf != font)) return false;
    font = sf;
    for (int i = 0; i < r.glyphs->num_glyphs; i++)
      if (r.glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG) return false;
  }
  if (dc->batch_font != font || dc->batch_color != color) {
    FlushGlyphs(dc);
    dc->batch_font = cairo_scaled_font_reference(font);
    dc->batch_color = color;
  }
  // As Pango places them: each glyph at the run's pen position plus its offset, on the baseline.
  const double baseline = top + f->tm.tmAscent - s.baseline + double(s.baseline_units) / PANGO_SCALE;
  for (const GlyphRun& r : s.runs) {
    int pen = r.x;
    for (int i = 0; i < r.glyphs->num_glyphs; i++) {
      const PangoGlyphInfo& g = r.glyphs->glyphs[i];
      if (g.glyph != PANGO_GLYPH_EMPTY)
        dc->batch.push_back(cairo_glyph_t{g.glyph, x + double(pen + g.geometry.x_offset) / PANGO_SCALE,
                                          baseline + double(g.geometry.y_offset) / PANGO_SCALE});
      pen += g.geometry.width;
    }
  }
  return true;
}

void DrawRun(DC* dc, FontFace* f, int ox, int oy, int lx, int ly, const Run& run, const RECT* clip, bool opaque,
             COLORREF color) {
  int width = RunWidth(f, run);
  int height = f->tm.tmHeight;
  uint32_t bk = Px(ResolveColor(dc, dc->st.bk_color));
  COLORREF fg = ResolveColor(dc, color);
  bool rotated = f->escapement != 0;
  // What the run can touch: its box with room for overhanging glyphs, or any turn of it.
  auto at = [](long long v) { return LONG(std::clamp<long long>(v, INT_MIN, INT_MAX)); };
  long long w = width, h = height, x = (long long)ox + lx, y = (long long)oy + ly;
  RECT reach = rotated ? RECT{at(ox - w - h), at(oy - w - h), at(ox + w + h), at(oy + w + h)}
                       : RECT{at(x - h), at(y - h), at(x + w + h), at(y + 2 * h)};
  if (clip) reach = Intersect(reach, clip);
  // Text sent to a text target leaves the pixels alone (its fills keep their own pixel calls).
  const bool pixels = !dc->text_target;
  if (pixels) BeginPixels(dc, &reach);
  if (!rotated && opaque) FillSolid(dc, Intersect(RECT{ox + lx, oy + ly, ox + lx + width, oy + ly + height}, clip), Cr(bk));
  if (!rotated && f->test) {
    // Test glyphs: exact boxes, one per character cell.
    int x = ox + lx, top = oy + ly, a = f->tm.tmAscent;
    size_t i = 0;
    const std::string& t = run.text;
    while (i < t.size()) {
      size_t j = i + 1;
      while (j < t.size() && (static_cast<unsigned char>(t[j]) & 0xC0) == 0x80) j++;
      int adv = f->test_advance + run.extra;
      if (run.dx) {
        adv = 0;
        for (size_t k = i; k < j; k++) adv += run.dx[k];
      }
      if (t[i] != ' ') {
        int inset = f->test_advance >= 3 ? 1 : 0;
        FillSolid(dc, Intersect(RECT{x + inset, top + a / 4, x + f->test_advance - inset, top + a}, clip), fg);
      }
      x += adv;
      i = j;
    }
    if (f->underline) FillSolid(dc, Intersect(RECT{ox + lx, top + a + 1, ox + lx + width, top + a + 2}, clip), fg);
    if (f->strike)
      FillSolid(dc, Intersect(RECT{ox + lx, top + a * 5 / 8, ox + lx + width, top + a * 5 / 8 + 1}, clip), fg);
    if (pixels) EndPixels(dc, &reach);
    return;
  }
  // Text kept as text needs no clip where its glyphs fall inside it anyway (a clip per run costs the file dearly).
  bool clipped = clip != nullptr;
  if (clipped && dc->text_target && !rotated && !f->symbol_shapes && !run.dx && !run.extra) {
    const Shaped& s = f->Shape(run.text);
    RECT ink = f->InkBox(s);
    // Outlines are not hinted across, and at most a pixel up or down.
    const int x = ox + lx, y = oy + ly + f->tm.tmAscent - s.baseline;
    clipped = !(x + ink.left >= clip->left && x + ink.right <= clip->right && y + ink.top - 1 >= clip->top &&
                y + ink.bottom + 1 <= clip->bottom);
  }
  cairo_t* cr = TextContext(dc);
  if (!clipped && dc->text_target && !rotated && !f->test && !f->symbol_shapes && !run.dx && !run.extra &&
      GatherGlyphs(dc, f, ox + lx, oy + ly, run.text, fg))
    return;
  FlushGlyphs(dc);
  cairo_save(cr);
  if (clipped) {
    cairo_rectangle(cr, clip->left, clip->top, std::max<LONG>(0, clip->right - clip->left),
                    std::max<LONG>(0, clip->bottom - clip->top));
    cairo_clip(cr);
  }
  cairo_translate(cr, ox, oy);
  if (rotated) cairo_rotate(cr, -f->escapement * M_PI / 1800.0);
  if (rotated && opaque) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_set_source_rgb(cr, ((bk >> 16) & 0xFF) / 255.0, ((bk >> 8) & 0xFF) / 255.0, (bk & 0xFF) / 255.0);
    cairo_rectangle(cr, lx, ly, width, height);
    cairo_fill(cr);
  }
  cairo_set_source_rgb(cr, GetRValue(fg) / 255.0, GetGValue(fg) / 255.0, GetBValue(fg) / 255.0);
  if (f->test) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    int a = f->tm.tmAscent, x = lx;
    for (const char* p = run.text.c_str(); *p; p = g_utf8_next_char(p)) {
      if (*p != ' ') cairo_rectangle(cr, x + 1, ly + a / 4, std::max(1, f->test_advance - 2), a - a / 4);
      x += f->test_advance + run.extra;
    }
    cairo_fill(cr);
  } else if (f->symbol_shapes) {
    DrawSymbolShapes(cr, f, lx, ly, run);
  } else if (!run.dx && !run.extra) {
    const Shaped& s = f->Shape(run.text);
    f->Draw(cr, s, lx, ly + f->tm.tmAscent - s.baseline);
  } else {
    // Given advances: each character on its own.
    int x = lx;
    size_t i = 0;
    const std::string& t = run.text;
    while (i < t.size()) {
      size_t j = i + 1;
      while (j < t.size() && (static_cast<unsigned char>(t[j]) & 0xC0) == 0x80) j++;
      const Shaped& s = f->Shape(t.substr(i, j - i));
      f->Draw(cr, s, x, ly + f->tm.tmAscent - s.baseline);
      int adv = run.dx ? 0 : s.width + run.extra;
      if (run.dx)
        for (size_t k = i; k < j; k++) adv += run.dx[k];
      x += adv;
      i = j;
    }
  }
  cairo_restore(cr);
  if (dc->mono) {
    RECT box{ox + lx, oy + ly, ox + lx + width, oy + ly + height};
    if (rotated) box = RECT{ox - width - height, oy - width - height, ox + width + height, oy + width + height};
    Monochromize(dc, box);
  }
  if (pixels) EndPixels(dc, &reach);
}

POINT SurfacePoint(DC* dc, int x, int y) {
  POINT d = LPtoDev(dc, POINT{x, y});
  return POINT{d.x + dc->origin.x, d.y + dc->origin.y};
}

// Text output at a reference point with the DC's alignment; returns the run width in device pixels.
BOOL OutputText(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, int len, const INT* dx) {
  DC* dc = LookupDC(hdc);
  if (!dc || len < 0 || (len > 0 && !text)) return FALSE;
  RECT clip_rect{};
  const RECT* clip = nullptr;
  if (rect) {
    clip_rect = RectToSurface(dc, *rect);
    if (options & ETO_OPAQUE) FillSolid(dc, clip_rect, dc->st.bk_color);
    if (options & ETO_CLIPPED) clip = &clip_rect;
  }
  // Without text (an opaque rectangle alone) no font is involved.
  if (len == 0) return TRUE;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  Run run;
  run.text = ValidUtf8(text, size_t(len));
  std::vector<INT> clamped_dx;
  if (dx) {
    clamped_dx.assign(dx, dx + run.text.size());
    for (INT& a : clamped_dx) a = ClampAdvance(a);
    run.dx = clamped_dx.data();
  }
  run.extra = dx ? 0 : CharExtraPx(dc);
  int width = RunWidth(f, run);
  UINT align = dc->st.text_align;
  bool update_cp = align & TA_UPDATECP;
  POINT ref = update_cp ? SurfacePoint(dc, dc->st.cur.x, dc->st.cur.y) : SurfacePoint(dc, x, y);
  int lx = (align & TA_CENTER) == TA_CENTER ? -width / 2 : (align & TA_CENTER) == TA_RIGHT ? -width : 0;
  int ly = (align & TA_BASELINE) == TA_BASELINE ? -int(f->tm.tmAscent)
           : (align & TA_BASELINE) == TA_BOTTOM ? -int(f->tm.tmHeight)
                                                : 0;
  DrawRun(dc, f, ref.x, ref.y, lx, ly, run, clip, dc->st.bk_mode == OPAQUE, dc->st.text_color);
  if (update_cp) {
    LONG w = ToLogicalX(dc, width);
    if ((align & TA_CENTER) == TA_LEFT) dc->st.cur.x += w;
    if ((align & TA_CENTER) == TA_RIGHT) dc->st.cur.x -= w;
  }
  return TRUE;
}

int TabStop(int x, int origin, int ntabs, const INT* tabs, int default_tab) {
  if (ntabs <= 0 || !tabs) return origin + ((x - origin) / default_tab + 1) * default_tab;
  if (ntabs == 1) {
    int t = std::max(1, tabs[0]);
    return origin + ((x - origin) / t + 1) * t;
  }
  for (int i = 0; i < ntabs; i++)
    if (origin + tabs[i] > x) return origin + tabs[i];
  return x;
}

// Tabbed text: segments between tabs placed on the tab stops. Draws when draw is set; returns the width.
int Tabbed(DC* dc, FontFace* f, int ox, int oy, const std::string& text, int ntabs, const INT* tabs, int tab_origin,
           bool draw) {
  int default_tab = std::max<int>(1, 8 * f->tm.tmAveCharWidth);
  int x = 0;
  size_t start = 0;
  while (true) {
    size_t tab = text.find('\t', start);
    Run run;
    run.text = text.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    if (draw && !run.text.empty()) DrawRun(dc, f, ox, oy, x, 0, run, nullptr, dc->st.bk_mode == OPAQUE, dc->st.text_color);
    x += f->Shape(run.text).width;
    if (tab == std::string::npos) break;
    x = TabStop(x + ox, tab_origin, ntabs, tabs, default_tab) - ox;
    start = tab + 1;
  }
  return x;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL TextOut(HDC hdc, int x, int y, LPCSTR text, int len) { return OutputText(hdc, x, y, 0, nullptr, text, len, nullptr); }

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* r, LPCSTR text, UINT len, const INT* dx) {
  if (len > (1u << 24)) return FALSE;
  return OutputText(hdc, x, y, options, r, text, int(len), dx);
}

LONG TabbedTextOut(HDC hdc, int x, int y, LPCSTR text, int len, int ntabs, const INT* tabs, int tab_origin) {
  DC* dc = LookupDC(hdc);
  if (!dc || !text || len < 0) return 0;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  POINT p = SurfacePoint(dc, x, y);
  const int origin = ClampAdvance((long long)p.x - x + tab_origin);
  int w = Tabbed(dc, f, p.x, p.y, ValidUtf8(text, size_t(len)), ntabs, tabs, origin, true);
  return MAKELONG(ToLogicalX(dc, w), ToLogicalY(dc, f->tm.tmHeight));
}

DWORD GetTabbedTextExtent(HDC hdc, LPCSTR text, int len, int ntabs, const INT* tabs) {
  DC* dc = LookupDC(hdc);
  if (!dc || !text || len < 0) return 0;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  int w = Tabbed(dc, f, 0, 0, ValidUtf8(text, size_t(len)), ntabs, tabs, 0, false);
  return DWORD(MAKELONG(ToLogicalX(dc, w), ToLogicalY(dc, f->tm.tmHeight)));
}

BOOL GetTextExtentPoint32(HDC hdc, LPCSTR text, int len, LPSIZE size) {
  DC* dc = LookupDC(hdc);
  if (!dc || !size || len < 0 || (len > 0 && !text)) return FALSE;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  if (dc->st.map_mode == MM_TEXT && dc->st.char_extra == 0) {
    // Device units and no extra spacing: the shaped line's width as it is.
    size->cx = len > 0 ? f->Shape(ValidUtf8(text, size_t(len))).width : 0;
    size->cy = f->tm.tmHeight;
    return TRUE;
  }
  Run run;
  if (len > 0) run.text = ValidUtf8(text, size_t(len));
  run.extra = CharExtraPx(dc);
  size->cx = ToLogicalX(dc, len > 0 ? RunWidth(f, run) : 0);
  size->cy = ToLogicalY(dc, f->tm.tmHeight);
  return TRUE;
}

BOOL GetTextExtentPoint(HDC hdc, LPCSTR text, int len, LPSIZE size) { return GetTextExtentPoint32(hdc, text, len, size); }

BOOL GetTextExtentExPoint(HDC hdc, LPCSTR text, int len, int max_extent, LPINT fit, LPINT dx, LPSIZE size) {
  DC* dc = LookupDC(hdc);
  if (!dc || len < 0 || (len > 0 && !text)) return FALSE;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  std::string s = len > 0 ? ValidUtf8(text, size_t(len)) : std::string();
  std::vector<int> pos = f->Positions(s);
  int extra = CharExtraPx(dc);
  int n = 0;
  for (int i = 0; i < len; i++) {
    int x = ToLogicalX(dc, pos[size_t(i) + 1] + extra * (i + 1));
    if (dx) dx[i] = x;
    if (x <= max_extent) n = i + 1;
  }
  if (fit) *fit = n;
  if (size) {
    size->cx = ToLogicalX(dc, pos.back() + extra * len);
    size->cy = ToLogicalY(dc, f->tm.tmHeight);
  }
  return TRUE;
}

BOOL GetCharWidth(HDC hdc, UINT first, UINT last, LPINT widths) {
  DC* dc = LookupDC(hdc);
  if (!dc || !widths || last < first || last - first > 0xFFFF) return FALSE;
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  for (UINT c = first; c <= last; c++) widths[c - first] = ToLogicalX(dc, f->CharWidth(c));
  return TRUE;
}

// DrawText ------------------------------------------------------------------------------------------------------

namespace {

struct TextLine {
  std::string text;
  int underline = -1;  // byte offset of the mnemonic character, -1 for none
  int width = 0;
  bool ellipsized = false;
};

// Removes '&' prefixes: "&&" is one '&', "&x" underlines x.
void StripPrefix(std::string& s, int* underline) {
  std::string out;
  *underline = -1;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out.push_back('&');
        i++;
        continue;
      }
      if (i + 1 < s.size()) *underline = int(out.size());
      continue;
    }
    out.push_back(s[i]);
  }
  s = out;
}

size_t CharStart(const std::string& s, size_t i) {
  while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) i--;
  return i;
}

// The longest prefix of s (whole characters) that fits width, judged from the byte positions of s.
size_t FittingPrefix(const std::vector<int>& pos, const std::string& s, int width) {
  size_t k = s.size();
  while (k > 0 && pos[k] > width) k = CharStart(s, k - 1);
  return k;
}

// Shortens a line to fit width with "..." at the end, in the middle of a path, or after a word. The cut is
// estimated from one shaping of the line and then checked, so that few texts are shaped.
void Ellipsize(FontFace* f, TextLine& line, int width, UINT format, bool more_follows = false) {
  const std::string dots = "...";
  if (f->Shape(line.text).width <= width && !more_follows) return;
  line.ellipsized = true;
  std::string head = line.text, tail;
  if (format & DT_PATH_ELLIPSIS) {
    size_t sep = line.text.find_last_of("\\/");
    if (sep != std::string::npos && sep > 0) {
      head = line.text.substr(0, sep);
      tail = line.text.substr(sep);
    }
  }
  auto shorten = [&](std::string& part, const std::string& after) {
    int room = width - f->Shape(dots + after).width;
    part.erase(room < 0 ? 0 : FittingPrefix(f->Positions(part), part, room));
    while (!part.empty() && f->Shape(part + dots + after).width > width) part.erase(CharStart(part, part.size() - 1));
  };
  shorten(head, tail);
  if (head.empty() && !tail.empty()) {
    // The last path element alone is still too wide: end ellipsis on it.
    head = tail;
    tail.clear();
    if (f->Shape(head + dots).width > width) shorten(head, tail);
  }
  if (line.underline >= int(head.size())) line.underline = -1;
  line.text = head + dots + tail;
}

int LineWidth(FontFace* f, const std::string& text, bool tabs, int tab_width) {
  if (!tabs || text.find('\t') == std::string::npos) return f->Shape(text).width;
  INT t = tab_width;
  return Tabbed(nullptr, f, 0, 0, text, 1, &t, 0, false);
}

// Extents of s at each byte offset from start, with tabs expanded to stops every tab_width pixels from start
// (as tabbed lines are drawn); offsets before start read 0.
std::vector<int> TabbedPositions(FontFace* f, const std::string& s, size_t start, int tab_width) {
  std::vector<int> pos(s.size() + 1, 0);
  int x = 0;
  size_t seg = start;
  while (seg <= s.size()) {
    size_t tab = std::min(s.find('\t', seg), s.size());
    std::vector<int> p = f->Positions(s.substr(seg, tab - seg));
    for (size_t i = 1; i < p.size(); i++) pos[seg + i] = x + p[i];
    x += p.back();
    if (tab == s.size()) break;
    x = (x / tab_width + 1) * tab_width;
    pos[tab + 1] = x;
    seg = tab + 1;
  }
  return pos;
}

// Breaks a paragraph into lines no wider than width, at spaces. A word longer than a line is broken by characters
// when break_words is set (as edit controls do), else it stands alone on a line that is too wide. tab_width > 0
// expands tabs, which measure from the start of each line.
void Wrap(FontFace* f, const TextLine& para, int width, bool break_words, int tab_width, std::vector<TextLine>* out) {
  const std::string& s = para.text;
  if (s.empty()) {
    out->push_back(para);
    return;
  }
  bool tabbed = tab_width > 0 && s.find('\t') != std::string::npos;
  std::vector<int> pos = tabbed ? std::vector<int>() : f->Positions(s);
  size_t start = 0;
  while (start < s.size()) {
    if (tabbed) pos = TabbedPositions(f, s, start, tab_width);
    size_t last_break = std::string::npos, end = s.size();
    for (size_t j = start + 1; j <= s.size(); j++) {
      if (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) continue;
      // Width of start..j without trailing spaces.
      size_t k = j;
      while (k > start && s[k - 1] == ' ') k--;
      if (pos[k] - pos[start] > width) {
        if (last_break != std::string::npos) {
          end = last_break;
        } else if (break_words) {
          end = CharStart(s, j - 1);
          if (end <= start) end = j;
        } else {
          // The whole word, up to the next space.
          end = s.find(' ', j - 1);
          if (end == std::string::npos) end = s.size();
          while (end < s.size() && s[end] == ' ') end++;
        }
        break;
      }
      if (j < s.size() && s[j - 1] == ' ' && s[j] != ' ') last_break = j;
    }
    TextLine line;
    size_t k = end;
    while (k > start && s[k - 1] == ' ') k--;
    line.text = s.substr(start, k - start);
    if (para.underline >= int(start) && para.underline < int(k)) line.underline = para.underline - int(start);
    out->push_back(line);
    start = end;
  }
}

}  // namespace

int DrawTextEx(HDC hdc, LPSTR text, int len, LPRECT r, UINT format, LPDRAWTEXTPARAMS params) {
  DC* dc = LookupDC(hdc);
  if (!dc || !r || (!text && len != 0)) return 0;
  if (len < 0) len = int(strlen(text));
  std::lock_guard<std::recursive_mutex> g(FontLock());
  FontFace* f = LockedFaceOf(dc);
  RECT box = RectToSurface(dc, *r);
  if (params) {
    box.left += ScaleX(dc, params->iLeftMargin);
    box.right -= ScaleX(dc, params->iRightMargin);
  }
  int width = std::max<int>(0, box.right - box.left);
  int tab_chars = (format & DT_TABSTOP) ? int((format >> 8) & 0xFF) : 8;
  if (format & DT_TABSTOP) format &= ~0xFF00u;  // bits 8..15 hold the tab length, not flags
  if (params && params->iTabLength > 0) tab_chars = params->iTabLength;
  int tab_width = std::max(1, tab_chars * int(f->tm.tmAveCharWidth));
  int line_h = f->tm.tmHeight + ((format & DT_EXTERNALLEADING) ? f->tm.tmExternalLeading : 0);
  bool tabs = format & DT_EXPANDTABS;

  // Paragraphs.
  std::string all = len > 0 ? ValidUtf8(text, size_t(len)) : std::string();
  std::vector<TextLine> paras;
  if (format & DT_SINGLELINE) {
    TextLine l;
    for (char c : all)
      if (c != '\r' && c != '\n') l.text.push_back(c);
    paras.push_back(l);
  } else {
    size_t start = 0;
    while (true) {
      size_t nl = all.find_first_of("\r\n", start);
      TextLine l;
      l.text = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
      paras.push_back(l);
      if (nl == std::string::npos) break;
      start = nl + ((all[nl] == '\r' && nl + 1 < all.size() && all[nl + 1] == '\n') ? 2 : 1);
      if (start >= all.size()) break;
    }
  }
  for (TextLine& p : paras) {
    if (!(format & DT_NOPREFIX)) StripPrefix(p.text, &p.underline);
    if (!tabs) std::replace(p.text.begin(), p.text.end(), '\t', ' ');
  }
  std::vector<TextLine> lines;
  bool wrap = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
  for (const TextLine& p : paras) {
    if (wrap)
      Wrap(f, p, width, (format & DT_EDITCONTROL) != 0, tabs ? tab_width : 0, &lines);
    else
      lines.push_back(p);
  }
  UINT ellipsis = format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS);
  if (wrap && (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) && !(format & DT_CALCRECT)) {
    // Wrapped text taller than the rectangle ends its last whole line with "...".
    size_t visible = size_t(std::max(1, int(box.bottom - box.top) / std::max(1, line_h)));
    if (lines.size() > visible) {
      lines.resize(visible);
      Ellipsize(f, lines.back(), width, format & ~DT_PATH_ELLIPSIS, true);
    }
  }
  for (TextLine& l : lines) {
    if (ellipsis && !l.ellipsized) Ellipsize(f, l, width, format);
    l.width = LineWidth(f, l.text, tabs, tab_width);
  }
  if (ellipsis && (format & DT_MODIFYSTRING) && text && !lines.empty() && lines[0].ellipsized) {
    // The caller's buffer holds the shortened text (it must have room for four more characters).
    const std::string& s = lines[0].text;
    size_t n = std::min(s.size(), size_t(len) + 3);
    memcpy(text, s.data(), n);
    text[n] = 0;
  }
  int total_h = int(lines.size()) * line_h;
  int max_w = 0;
  for (const TextLine& l : lines) max_w = std::max(max_w, l.width);
  if (format & DT_CALCRECT) {
    // Keeps left and top; right and bottom enclose the text (margins included).
    int margins = params ? int(ScaleX(dc, params->iLeftMargin) + ScaleX(dc, params->iRightMargin)) : 0;
    r->right = r->left + ToLogicalX(dc, max_w + margins);
    r->bottom = r->top + ToLogicalY(dc, total_h);
    if (params) params->uiLengthDrawn = UINT(len);
    return ToLogicalY(dc, total_h);
  }
  int y = box.top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) y = box.top + (box.bottom - box.top - total_h) / 2;
    if (format & DT_BOTTOM) y = box.bottom - total_h;
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : &box;
  RECT full_box = RectToSurface(dc, *r);
  if (clip) clip = &full_box;
  bool opaque = dc->st.bk_mode == OPAQUE;
  for (const TextLine& l : lines) {
    if ((format & DT_EDITCONTROL) && y + line_h > box.bottom && y > box.top) break;
    int x = box.left;
    if (format & DT_CENTER)
      x = box.left + (width - l.width) / 2;
    else if (format & DT_RIGHT)
      x = box.right - l.width;
    if (!(format & DT_PREFIXONLY)) {
      if (tabs && l.text.find('\t') != std::string::npos) {
        INT t = tab_width;
        // Tabbed lines draw segment by segment (the clip box still applies through the DC clip).
        int saved = SaveDC(hdc);
        if (clip) IntersectClipRect(hdc, r->left, r->top, r->right, r->bottom);
        Tabbed(dc, f, x, y, l.text, 1, &t, x, true);
        RestoreDC(hdc, saved);
      } else {
        Run run;
        run.text = l.text;
        DrawRun(dc, f, x, y, 0, 0, run, clip, opaque, dc->st.text_color);
      }
    }
    if (l.underline >= 0 && !(format & DT_HIDEPREFIX) && (!tabs || l.text.find('\t') == std::string::npos)) {
      std::vector<int> pos = f->Positions(l.text);
      size_t end = size_t(l.underline) + 1;
      while (end < l.text.size() && (static_cast<unsigned char>(l.text[end]) & 0xC0) == 0x80) end++;
      int uy = y + f->tm.tmAscent + 1;
      RECT u{x + pos[size_t(l.underline)], uy, x + pos[end], uy + 1};
      Brush b;
      b.kind = OBJ_BRUSH;
      b.color = dc->st.text_color;
      FillSurfaceRect(dc, Intersect(u, clip), &b, PATCOPY);
    }
    y += line_h;
  }
  if (params) params->uiLengthDrawn = UINT(len);
  int drawn_h = ToLogicalY(dc, total_h);
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM)))
    return ToLogicalY(dc, y - box.top);
  return drawn_h;
}

int DrawText(HDC hdc, LPCSTR text, int len, LPRECT r, UINT format) {
  // Only DT_MODIFYSTRING writes into the text, as the caller then provides a writable buffer.
  return DrawTextEx(hdc, const_cast<LPSTR>(text), len, r, format, nullptr);
}

// Grayed and state-drawn output -------------------------------------------------------------------------------

namespace {

// Paints colour onto hdc at logical (x, y) wherever the monochrome image in mem is black.
void PaintInk(HDC hdc, HDC mem, int x, int y, int w, int h, COLORREF color) {
  DC* dc = LookupDC(hdc);
  DC* m = LookupDC(mem);
  if (!dc || !m) return;
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
  PixelView src = SurfacePixels(m->surface);
  cairo_surface_flush(mask);
  unsigned char* md = cairo_image_surface_get_data(mask);
  int ms = cairo_image_surface_get_stride(mask);
  for (int j = 0; j < h && j < src.height; j++)
    for (int i = 0; i < w && i < src.width; i++) md[size_t(j) * ms + i] = (src.Row(j)[i] & 0xFFFFFF) ? 0 : 255;
  cairo_surface_mark_dirty(mask);
  POINT p = SurfacePoint(dc, x, y);
  FillMask(dc, mask, p.x, p.y, Solid(Px(ResolveColor(dc, color))), R2_COPYPEN);
  cairo_surface_destroy(mask);
}

// Renders into a w x h monochrome DC (white background, black ink) with the font of hdc.
struct InkDC {
  HDC mem = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old_bm = nullptr, old_font = nullptr;
  InkDC(HDC hdc, int w, int h) {
    mem = CreateCompatibleDC(hdc);
    bm = CreateBitmap(w, h, 1, 1, nullptr);
    old_bm = SelectObject(mem, bm);
    PatBlt(mem, 0, 0, w, h, WHITENESS);
    old_font = SelectObject(mem, GetCurrentObject(hdc, OBJ_FONT));
    SetTextColor(mem, RGB(0, 0, 0));
    SetBkMode(mem, TRANSPARENT);
  }
  ~InkDC() {
    SelectObject(mem, old_font);
    SelectObject(mem, old_bm);
    DeleteDC(mem);
    DeleteObject(bm);
  }
};

}  // namespace

BOOL GrayString(HDC hdc, HBRUSH brush, GRAYSTRINGPROC proc, LPARAM data, int len, int x, int y, int w, int h) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  const char* text = reinterpret_cast<const char*>(data);
  if (!proc && !text) return FALSE;
  if (len == 0 && !proc) len = int(strlen(text));
  if (w == 0 || h == 0) {
    if (proc) return FALSE;
    SIZE s;
    GetTextExtentPoint32(hdc, text, len, &s);
    if (w == 0) w = s.cx;
    if (h == 0) h = s.cy;
  }
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return FALSE;
  InkDC ink(hdc, w, h);
  BOOL ok = proc ? proc(ink.mem, data, len) : TextOut(ink.mem, 0, 0, text, len);
  LOGBRUSH lb{};
  COLORREF color = brush && GetObject(brush, sizeof lb, &lb) ? lb.lbColor : platform::SystemColor(COLOR_GRAYTEXT);
  PaintInk(hdc, ink.mem, x, y, w, h, color);
  return ok;
}

BOOL DrawState(HDC hdc, HBRUSH brush, DRAWSTATEPROC proc, LPARAM data, WPARAM wdata, int x, int y, int w, int h,
               UINT flags) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  UINT type = flags & 0x000F;
  const char* text = reinterpret_cast<const char*>(data);
  int len = int(wdata);
  if ((type == DST_TEXT || type == DST_PREFIXTEXT) && !text) return FALSE;
  if ((type == DST_TEXT || type == DST_PREFIXTEXT) && len <= 0) len = int(strlen(text));
  if (w == 0 || h == 0) {
    SIZE s{0, 0};
    if (type == DST_TEXT || type == DST_PREFIXTEXT) {
      RECT calc{0, 0, 0, 0};
      DrawText(hdc, text, len, &calc, DT_CALCRECT | DT_SINGLELINE | (type == DST_TEXT ? DT_NOPREFIX : 0));
      s = SIZE{calc.right, calc.bottom};
    } else if (type == DST_BITMAP) {
      BITMAP bm{};
      if (!GetObject(reinterpret_cast<HGDIOBJ>(data), sizeof bm, &bm)) return FALSE;
      s = SIZE{bm.bmWidth, bm.bmHeight};
    } else if (type == DST_ICON) {
      ICONINFO info{};
      if (!GetIconInfo(reinterpret_cast<HICON>(data), &info)) return FALSE;
      BITMAP bm{};
      GetObject(info.hbmMask, sizeof bm, &bm);
      s = SIZE{bm.bmWidth, info.hbmColor ? bm.bmHeight : bm.bmHeight / 2};
      DeleteObject(info.hbmMask);
      if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    if (w == 0) w = s.cx;
    if (h == 0) h = s.cy;
  }
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384) return FALSE;
  UINT text_format = DT_SINGLELINE | DT_NOCLIP | (type == DST_TEXT ? DT_NOPREFIX : 0) |
                     ((flags & DSS_HIDEPREFIX) ? DT_HIDEPREFIX : 0) | ((flags & DSS_PREFIXONLY) ? DT_PREFIXONLY : 0);
  // Draws the image itself onto target at (tx, ty).
  auto render = [&](HDC target, int tx, int ty) -> BOOL {
    switch (type) {
      case DST_TEXT:
      case DST_PREFIXTEXT: {
        RECT rc{tx, ty, tx + w, ty + h};
        int mode = SetBkMode(target, TRANSPARENT);
        DrawText(target, text, len, &rc, text_format);
        SetBkMode(target, mode);
        return TRUE;
      }
      case DST_ICON: return DrawIconEx(target, tx, ty, reinterpret_cast<HICON>(data), 0, 0, 0, nullptr, DI_NORMAL);
      case DST_BITMAP: {
        HDC mem = CreateCompatibleDC(target);
        HGDIOBJ old = SelectObject(mem, reinterpret_cast<HGDIOBJ>(data));
        BOOL ok = old ? BitBlt(target, tx, ty, w, h, mem, 0, 0, SRCCOPY) : FALSE;
        if (old) SelectObject(mem, old);
        DeleteDC(mem);
        return ok;
      }
      case DST_COMPLEX: {
        if (!proc) return FALSE;
        int saved = SaveDC(target);
        SetViewportOrgEx(target, tx, ty, nullptr);
        BOOL ok = proc(target, data, wdata, w, h);
        RestoreDC(target, saved);
        return ok;
      }
    }
    return FALSE;
  };
  if (!(flags & (DSS_DISABLED | DSS_MONO | DSS_UNION))) return render(hdc, x, y);
  // Other states paint the image's ink (everything that is not white) in flat colours.
  InkDC ink(hdc, w, h);
  if (type == DST_TEXT || type == DST_PREFIXTEXT) {
    render(ink.mem, 0, 0);
  } else {
    HDC colour = CreateCompatibleDC(hdc);
    HBITMAP bm = CreateBitmap(w, h, 1, 32, nullptr);
    HGDIOBJ old = SelectObject(colour, bm);
    PatBlt(colour, 0, 0, w, h, WHITENESS);
    render(colour, 0, 0);
    SetBkColor(colour, RGB(255, 255, 255));
    BitBlt(ink.mem, 0, 0, w, h, colour, 0, 0, SRCCOPY);
    SelectObject(colour, old);
    DeleteDC(colour);
    DeleteObject(bm);
  }
  if (flags & DSS_DISABLED) {
    PaintInk(hdc, ink.mem, x + 1, y + 1, w, h, platform::SystemColor(COLOR_3DHILIGHT));
    PaintInk(hdc, ink.mem, x, y, w, h, platform::SystemColor(COLOR_3DSHADOW));
  } else {
    LOGBRUSH lb{};
    COLORREF color = brush && GetObject(brush, sizeof lb, &lb) ? lb.lbColor : RGB(0, 0, 0);
    if (flags & DSS_UNION) color = platform::SystemColor(COLOR_3DSHADOW);
    PaintInk(hdc, ink.mem, x, y, w, h, color);
  }
  return TRUE;
}
