// Lines, shapes, fills and pixels, written bitwise onto the target's pixels without anti-aliasing.
#include <algorithm>
#include <cmath>
#include <functional>

#include <pixman.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/colors/system_colors.h"

namespace platform::gdi {

namespace {

// The clip as a list of rectangles in surface pixels (the usual single rectangle kept without an allocation).
struct ClipRects {
  // Extents of the whole clip, half-open like the rectangles themselves. Contains uses them as a
  // first test, and ThinPen skips or cuts lines against them, so with several rectangles they may
  // also cover pixels outside the clip.
  RECT box{0, 0, 0, 0};
  explicit ClipRects(DC* dc) {
    cairo_region_t* c = EffectiveClip(dc);
    n_ = cairo_region_num_rectangles(c);
    if (n_ > 1) many_.reserve(size_t(n_));
    for (int i = 0; i < n_; i++) {
      cairo_rectangle_int_t r;
      cairo_region_get_rectangle(c, i, &r);
      RECT rc{r.x, r.y, r.x + r.width, r.y + r.height};
      if (n_ == 1) one_ = rc;
      else many_.push_back(rc);
    }
    cairo_rectangle_int_t e;
    cairo_region_get_extents(c, &e);
    box = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  }
  // With one rectangle the iterators point at the member one_, otherwise into many_. An empty clip
  // leaves n_ at 0 and many_ empty, so begin equals end and loops over the clip do nothing.
  const RECT* begin() const { return n_ == 1 ? &one_ : many_.data(); }
  const RECT* end() const { return begin() + n_; }
  bool Contains(int x, int y) const {
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return false;
    for (const RECT& r : *this)
      if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
    return false;
  }

private:
  int n_ = 0;
  RECT one_{0, 0, 0, 0};
  std::vector<RECT> many_;
};

// Tells whether a hatch line passes through a cell of the 8 by 8 tile. x and y must already be
// reduced to 0..7, as Sample does with Mod; HS_BDIAGONAL for example takes (0, 7) and (7, 0). An
// unknown hatch has no line pixels.
bool HatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
  }
  return false;
}

// Remainder that is never negative for a positive m, so patterns continue evenly left of and above
// their origin: Mod(-3, 8) gives -3 % 8 = -3, then 5.
int Mod(int a, int m) {
  int r = a % m;
  return r < 0 ? r + m : r;
}

}  // namespace

// Gives the brush's colour for a surface pixel. False means the pixel must stay as it is, and then
// *out is not written, so callers have to test the result before using the colour.
bool BrushSampler::Sample(int x, int y, uint32_t* out) const {
  if (null) return false;
  switch (brush ? brush->style : BS_SOLID) {
    case BS_HATCHED:
      if (HatchBit(brush->hatch, Mod(x - ox, 8), Mod(y - oy, 8))) {
        *out = fg;
        return true;
      }
      // Between the hatch lines a transparent background leaves the target's pixels showing.
      if (transparent_bg) return false;
      *out = bg;
      return true;
    case BS_PATTERN:
    case BS_PATTERN8X8:
    case BS_DIBPATTERN:
    case BS_DIBPATTERNPT: {
      // Patterns are stored row by row, pat_w words to a row. For a monochrome pattern a nonzero
      // word picks the background colour and a zero word the text colour; otherwise the word is
      // the colour itself.
      uint32_t v = brush->pattern[size_t(Mod(y - oy, brush->pat_h)) * brush->pat_w + Mod(x - ox, brush->pat_w)];
      *out = brush->pat_mono ? (v ? bg : fg) : v;
      return true;
    }
    default: *out = solid; return true;
  }
}

// Resolves the brush against the DC's present colours, background mode and brush origin. The
// result is a snapshot: a later change of those DC settings does not reach a sampler already made.
BrushSampler MakeSampler(DC* dc, Brush* b) {
  BrushSampler s;
  if (!b || b->style == BS_NULL) return s;
  s.brush = b;
  s.null = false;
  // The origin only matters modulo the pattern's size; reducing it keeps x - ox in range for any origin.
  bool pattern = b->style != BS_HATCHED && b->style != BS_SOLID;
  long long pw = pattern && b->pat_w > 0 ? b->pat_w : 8, ph = pattern && b->pat_h > 0 ? b->pat_h : 8;
  // The sum is taken in 64 bits so that two large 32-bit origins cannot overflow, and the second %
  // brings negative origins into 0..pw-1: an origin of -3 with pw 8 becomes -3, then 5.
  s.ox = int((((long long)dc->st.brush_org.x + dc->origin.x) % pw + pw) % pw);
  s.oy = int((((long long)dc->st.brush_org.y + dc->origin.y) % ph + ph) % ph);
  switch (b->style) {
    case BS_HATCHED:
      s.fg = Px(ResolveColor(dc, b->color));
      s.bg = Px(ResolveColor(dc, dc->st.bk_color));
      s.transparent_bg = dc->st.bk_mode == TRANSPARENT;
      break;
    // A DC brush has no fixed colour of its own here; it takes the colour set in the DC at this
    // moment.
    case BS_SOLID: s.solid = Px(ResolveColor(dc, b->dc_brush ? dc->st.dc_brush_color : b->color)); break;
    default:
      // Without pattern words there is nothing for Sample to index, so the sampler is made null
      // and fills that need the brush draw nothing.
      if (b->pattern.empty()) s.null = true;
      s.fg = Px(ResolveColor(dc, dc->st.text_color));
      s.bg = Px(ResolveColor(dc, dc->st.bk_color));
  }
  return s;
}

// Sampler for a ready pixel colour, used for the pen's strokes. It sets no brush, which Sample and
// FillMask take to mean a solid colour.
static BrushSampler SolidSampler(uint32_t px) {
  BrushSampler s;
  s.null = false;
  s.solid = px;
  return s;
}

// Plain paints up to this width are written directly.
constexpr int kNarrowFill = 4;

// Whether r misses the clip's extents altogether.
static bool OutsideClip(const RECT& r, cairo_region_t* clip) {
  // Edges are half-open, so a rectangle that only touches the extents (r.right == e.x) counts as
  // outside. False does not promise a visible pixel, because the clip may have gaps within its
  // extents.
  cairo_rectangle_int_t e;
  cairo_region_get_extents(clip, &e);
  return r.right <= e.x || r.left >= e.x + e.width || r.bottom <= e.y || r.top >= e.y + e.height;
}

// Calls f(x0, y0, x1, y1) for each non-empty piece of r within the clip's rectangles.
template <class F> static void ForClipPieces(const RECT& r, cairo_region_t* clip, F f) {
  // The rectangles of a cairo region do not overlap, so f sees a pixel at most once. Inverting
  // fills depend on that: a pixel visited twice would be back at its old value.
  const int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    const int x0 = std::max<int>(r.left, c.x), x1 = std::min<int>(r.right, c.x + c.width);
    const int y0 = std::max<int>(r.top, c.y), y1 = std::min<int>(r.bottom, c.y + c.height);
    if (x0 < x1 && y0 < y1) f(x0, y0, x1, y1);
  }
}

// Puts color on every pixel of surface rectangle r within the clip, whatever the pixels held.
static void PaintSurfaceRect(DC* dc, const RECT& r, uint32_t color, cairo_region_t* clip) {
  // When VectorFill takes the rectangle, the pixels are not touched here at all.
  if (VectorFill(dc, r, color)) return;
  PixelView v = BeginPixels(dc, &r);
  ForClipPieces(r, clip, [&](int x0, int y0, int x1, int y1) {
    if (x1 - x0 <= kNarrowFill) {
      // Thin columns (grid lines, frames): pixman's set-up per row costs more than the pixels.
      uint32_t* p = v.Row(y0) + x0;
      const int w = x1 - x0;
      const size_t stride = size_t(v.stride);
      if (w == 1) {
        int rows = y1 - y0;
        // Four rows per pass, then the remaining ones singly: a column of 10 rows takes two passes
        // and two single writes.
        for (; rows >= 4; rows -= 4, p += 4 * stride) p[0] = p[stride] = p[2 * stride] = p[3 * stride] = color;
        for (; rows > 0; rows--, p += stride) *p = color;
      } else {
        for (int y = y0; y < y1; y++, p += stride) std::fill(p, p + w, color);
      }
      return;
    }
    // pixman_fill returns false when it has no fast routine for the request; the rows are then
    // filled in plain code. Its stride counts 32-bit words, the same unit v.Row's callers step by.
    if (pixman_fill(v.data, v.stride, 32, x0, y0, x1 - x0, y1 - y0, color)) return;
    for (int y = y0; y < y1; y++) std::fill(v.Row(y) + x0, v.Row(y) + x1, color);
  });
  EndPixels(dc, &r);
}

// Fills r, given in surface pixels, through a ternary raster operation whose truth table is bits
// 16 to 23 of rop. Operations that ignore the target go to PaintSurfaceRect; the others read and
// rewrite pixels, with separate loops for XOR, patterns and the general case.
void FillSurfaceRect(DC* dc, const RECT& r, Brush* b, DWORD rop) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  // Counted before the clip is looked at, so a solid fill that is wholly clipped away still adds
  // to the count.
  if (dc->fill_counts && b && b->style == BS_SOLID && rop == PATCOPY) (*dc->fill_counts)[b->color & 0xFFFFFF]++;
  uint32_t code = (rop >> 16) & 0xFF;
  // The high half of the table holds the results for a set brush bit, the low half those for a
  // clear one. If they are equal the brush has no effect: PATCOPY is 0xF0 (F against 0, brush
  // needed), DSTINVERT is 0x55 (5 against 5, not needed).
  bool needP = ((code >> 4) & 0x0F) != (code & 0x0F);
  BrushSampler smp = MakeSampler(dc, b);
  // An operation that needs the brush draws nothing without one; an operation like DSTINVERT goes
  // on even with a null brush.
  if (needP && smp.null) return;
  cairo_region_t* clip = EffectiveClip(dc);
  if (OutsideClip(r, clip)) return;
  bool solid = !smp.null && (!b || b->style == BS_SOLID);
  // Pattern brushes are read a row at a time (drag feedback inverts through the half-tone pattern).
  const Brush* pat = needP && !smp.null && b && b->style != BS_HATCHED && b->style != BS_SOLID && b->pat_w > 0 &&
                             b->pat_h > 0 && b->pattern.size() >= size_t(b->pat_w) * size_t(b->pat_h)
                         ? b
                         : nullptr;
  // Plain paints put one colour whatever the destination holds: filled a rectangle at a time.
  if (code == 0x00 || code == 0xFF || (code == 0xF0 && solid)) {
    // Table 0x00 paints black, 0xFF white and 0xF0 the solid brush colour. The top byte is set as
    // in the other paints.
    PaintSurfaceRect(dc, r, 0xFF000000u | (code == 0x00 ? 0 : code == 0xFF ? 0xFFFFFFu : smp.solid), clip);
    return;
  }
  PixelView v = BeginPixels(dc, &r);
  ForClipPieces(r, clip, [&](int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; y++) {
      uint32_t* row = v.Row(y);
      if (code == 0x55 || (code == 0x5A && solid)) {
        // 0x55 flips the 24 colour bits and 0x5A flips the bits set in the brush colour. Both are
        // plain XORs, so a second fill over the same pixels restores them.
        uint32_t mask = code == 0x55 ? 0x00FFFFFFu : smp.solid;
        for (int x = x0; x < x1; x++) row[x] ^= mask;
      } else if (pat) {
        // The pattern row is found once per scanline and px then runs along it, wrapping at pat_w,
        // which spares the two divisions per pixel that Sample would make.
        const uint32_t* prow = &pat->pattern[size_t(Mod(y - smp.oy, pat->pat_h)) * size_t(pat->pat_w)];
        int px = Mod(x0 - smp.ox, pat->pat_w);
        for (int x = x0; x < x1; x++) {
          const uint32_t v = prow[px];
          if (++px == pat->pat_w) px = 0;
          const uint32_t p = pat->pat_mono ? (v ? smp.bg : smp.fg) : v;
          // 0x5A is brush XOR target and is worked out directly, without the general Rop3. The
          // source operand is 0, since these fills have no source bitmap.
          row[x] = 0xFF000000u | (code == 0x5A ? (p ^ row[x]) & 0xFFFFFFu : Rop3(code, p, 0, row[x] & 0xFFFFFF));
        }
      } else {
        for (int x = x0; x < x1; x++) {
          uint32_t p = 0;
          // Sample refuses the gaps of a transparent hatch, and those pixels keep what they held.
          if (needP && !smp.Sample(x, y, &p)) continue;
          row[x] = 0xFF000000u | Rop3(code, p, 0, row[x] & 0xFFFFFF);
        }
      }
    }
  });
  EndPixels(dc, &r);
}

// The brushless counterpart of a PATCOPY fill with a solid brush: it counts the colour in the same
// way, then paints it whatever the pixels held.
void FillSurfaceSolid(DC* dc, const RECT& r, COLORREF c) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (dc->fill_counts) (*dc->fill_counts)[c & 0xFFFFFF]++;
  cairo_region_t* clip = EffectiveClip(dc);
  if (OutsideClip(r, clip)) return;
  PaintSurfaceRect(dc, r, 0xFF000000u | Px(ResolveColor(dc, c)), clip);
}

// Paints src through an A8 mask whose top left corner lies at surface pixel (mx, my), combining
// with the target under rop2. A mask value of 128 or more paints the pixel and a lower one skips
// it. The mask is only read here; the caller still has to destroy it.
void FillMask(DC* dc, cairo_surface_t* mask, int mx, int my, const BrushSampler& src, int rop2) {
  if (src.null || rop2 == R2_NOP) return;
  // Drawing that cairo still holds back must reach the mask's memory before its bytes are read
  // directly.
  cairo_surface_flush(mask);
  const unsigned char* md = cairo_image_surface_get_data(mask);
  int ms = cairo_image_surface_get_stride(mask);
  int mw = cairo_image_surface_get_width(mask), mh = cairo_image_surface_get_height(mask);
  // A solid colour under an operation that ignores the destination paints runs of the mask at once.
  bool solid = !src.brush || src.brush->style == BS_SOLID;
  bool paint = solid && (rop2 == R2_COPYPEN || rop2 == R2_NOTCOPYPEN || rop2 == R2_BLACK || rop2 == R2_WHITE);
  // The target operand is passed as 0 because this colour is used only when paint is true, and
  // those four operations ignore the target.
  uint32_t color = 0xFF000000u | Rop2(rop2, src.solid, 0);
  RECT box{mx, my, mx + mw, my + mh};
  ClipRects clip(dc);
  PixelView v = BeginPixels(dc, &box);
  for (const RECT& c : clip) {
    int x0 = std::max<int>(mx, c.left), x1 = std::min<int>(mx + mw, c.right);
    int y0 = std::max<int>(my, c.top), y1 = std::min<int>(my + mh, c.bottom);
    for (int y = y0; y < y1; y++) {
      uint32_t* row = v.Row(y);
      // Shifted left by mx so that the mask is indexed by surface x, like row: with mx = 10,
      // mrow[12] is the mask's column 2.
      const unsigned char* mrow = md + size_t(y - my) * ms - mx;
      if (paint) {
        for (int x = x0; x < x1;) {
          if (mrow[x] < 128) {
            x++;
            continue;
          }
          // Extends the run over neighbouring mask pixels that are set, so one std::fill covers
          // the whole run.
          int end = x + 1;
          while (end < x1 && mrow[end] >= 128) end++;
          std::fill(row + x, row + end, color);
          x = end;
        }
        continue;
      }
      for (int x = x0; x < x1; x++) {
        if (mrow[x] < 128) continue;
        uint32_t p;
        if (!src.Sample(x, y, &p)) continue;
        row[x] = 0xFF000000u | Rop2(rop2, p, row[x] & 0xFFFFFF);
      }
    }
  }
  EndPixels(dc, &box);
}

namespace {

// A cosmetic pen walking along lines pixel by pixel, with its dash pattern and raster operation.
// Cuts a very long line to box grown by 2 pixels, its cut ends on the nearest pixels; false when nothing of it is
// left or the rest is still too long to walk.
bool CutLongLine(const RECT& box, int* x0, int* y0, int* x1, int* y1) {
  // The line is taken as start + t * (dx, dy) with t from 0 to 1, and the four cuts narrow t0..t1
  // to the part within the grown box. Doubles keep the differences of far apart coordinates from
  // overflowing.
  double t0 = 0, t1 = 1, dxf = double(*x1) - *x0, dyf = double(*y1) - *y0;
  auto cut = [&](double p, double q) {  // keeps the part where p * t <= q
    // The line runs parallel to this edge, so it lies wholly on one side: q >= 0 keeps it and a
    // negative q drops it.
    if (p == 0) return q >= 0;
    double r = q / p;
    if (p < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    return t0 <= t1;
  };
  double l = box.left - 2.0, r = box.right + 2.0, t = box.top - 2.0, b = box.bottom + 2.0;
  if (!cut(-dxf, *x0 - l) || !cut(dxf, r - *x0) || !cut(-dyf, *y0 - t) || !cut(dyf, b - *y0)) return false;
  // For a box 0..100 across, a level line from x = -200000 to 200000 is cut at -2 and 102, the box
  // grown by 2 on both sides.
  int ax = int(std::lround(*x0 + t0 * dxf)), ay = int(std::lround(*y0 + t0 * dyf));
  int bx = int(std::lround(*x0 + t1 * dxf)), by = int(std::lround(*y0 + t1 * dyf));
  if (std::max(std::abs(bx - ax), std::abs(by - ay)) > 65536) return false;
  *x0 = ax, *y0 = ay, *x1 = bx, *y1 = by;
  return true;
}

// Holds the target's pixels open from construction to destruction, so it should live only as long
// as its lines are drawn. The dash position in step carries over from one Line call to the next,
// which lets a dash pattern run on around the corners of a polyline.
struct ThinPen {
  DC* dc;
  PixelView v;
  ClipRects clip;
  uint32_t color;
  int rop2;
  const int* dashes = nullptr;
  int ndash = 0;
  int step = 0;  // position along the dash pattern
  bool opaque_gaps = false;
  uint32_t gap_color = 0;

  RECT area;  // where the lines go (surface pixels)

  // The rectangle is copied into area because the destructor has to hand the same one to EndPixels
  // after the caller's argument may be gone.
  ThinPen(DC* d, Pen* pen, const RECT& where) : dc(d), v(BeginPixels(d, &where)), clip(d), area(where) {
    color = Px(ResolveColor(dc, pen->dc_pen ? dc->st.dc_pen_color : pen->color));
    rop2 = dc->st.rop2;
    // Lengths in pixels, drawn and gap by turns, starting with a drawn one. The arrays are static
    // because dashes keeps pointing at them after the constructor returns. Styles not listed in
    // the switch leave dashes null and give an unbroken line.
    static const int dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6}, dashdotdot[] = {9, 3, 3, 3, 3, 3},
                     alt[] = {1, 1};
    switch (pen->Style()) {
      case PS_DASH: dashes = dash, ndash = 2; break;
      case PS_DOT: dashes = dot, ndash = 2; break;
      case PS_DASHDOT: dashes = dashdot, ndash = 4; break;
      case PS_DASHDOTDOT: dashes = dashdotdot, ndash = 6; break;
      case PS_ALTERNATE: dashes = alt, ndash = 2; break;
    }
    opaque_gaps = dashes && dc->st.bk_mode == OPAQUE;
    gap_color = Px(ResolveColor(dc, dc->st.bk_color));
  }
  ~ThinPen() { EndPixels(dc, &area); }

  // Plots one pixel of the line. The dash position moves on before the clip is tested, so the
  // pattern looks the same however the target is clipped.
  void Plot(int x, int y) {
    uint32_t c = color;
    if (dashes) {
      int period = 0;
      for (int i = 0; i < ndash; i++) period += dashes[i];
      // The position is walked through the pattern's lengths, and an odd index is a gap. For
      // PS_DASH (18, 6; period 24), step 20 leaves pos 2 at index 1, a gap.
      int pos = step++ % period, i = 0;
      while (pos >= dashes[i]) pos -= dashes[i++];
      if (i & 1) {
        if (!opaque_gaps) return;
        c = gap_color;
      }
    }
    if (!clip.Contains(x, y)) return;
    uint32_t& d = v.Row(y)[x];
    d = 0xFF000000u | Rop2(rop2, c, d & 0xFFFFFF);
  }

  // Bresenham from (x0,y0) to (x1,y1) in surface pixels, without the end point.
  void Line(int x0, int y0, int x1, int y1) {
    // dy is kept negative so that err = dx + dy serves both directions of stepping.
    int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Lines entirely outside the clip box are skipped; long lines are cut to the box first.
    long long err = dx + dy;
    int x = x0, y = y0;
    // Unbroken level and upright lines are drawn as spans. Dashed ones go on to Plot, which keeps
    // count of the pattern.
    if (!dashes && (y0 == y1 || x0 == x1)) {
      Straight(x0, y0, x1, y1);
      return;
    }
    if (std::max(x0, x1) < clip.box.left || std::min(x0, x1) >= clip.box.right || std::max(y0, y1) < clip.box.top ||
        std::min(y0, y1) >= clip.box.bottom) {
      // Nothing to plot; dashes keep their phase for the lines that follow (one step per pixel of the line).
      if (dashes) {
        int period = 0;
        for (int i = 0; i < ndash; i++) period += dashes[i];
        // The longer side is the number of pixels the walk would have plotted, so the phase
        // advances by that: step 5 and a line of 30 pixels under period 24 give 35 % 24 = 11.
        step = int((step + (long long)std::max(dx, -dy)) % period);
      }
      return;
    }
    if (std::max(dx, -dy) > 65536) {
      // Very long lines are cut to the clip box first (the cut ends land on the nearest pixels).
      LongLine(x0, y0, x1, y1);
      return;
    }
    // The loop ends on reaching (x1, y1) without plotting it. In a polyline that pixel belongs to
    // the next segment, so an XOR pen does not hit the joint twice. A line of no length plots
    // nothing.
    while (x != x1 || y != y1) {
      Plot(x, y);
      // Both tests use the e2 taken before either step, so x and y can move together. From (0,0)
      // to (3,1), dx = 3, dy = -1 and err = 2: the pixels are (0,0), (1,0) and (2,1).
      long long e2 = 2 * err;
      if (e2 >= dy) {
        err += dy;
        x += sx;
      }
      if (e2 <= dx) {
        err += dx;
        y += sy;
      }
    }
  }

  void LongLine(int x0, int y0, int x1, int y1) {
    if (!CutLongLine(clip.box, &x0, &y0, &x1, &y1)) return;
    // CutLongLine leaves at most 65536 steps or returns false, so this call cannot come back to
    // LongLine.
    Line(x0, y0, x1, y1);
  }

  // Horizontal and vertical solid lines as spans through the clip.
  void Straight(int x0, int y0, int x1, int y1) {
    RECT r;
    if (y0 == y1) {
      if (x0 == x1) return;
      // The start pixel is included and the end pixel left out in either direction: from x = 5 to
      // x = 2 the span is 3..6 half-open, pixels 3, 4 and 5.
      r = x0 < x1 ? RECT{x0, y0, x1, y0 + 1} : RECT{x1 + 1, y0, x0 + 1, y0 + 1};
    } else {
      r = y0 < y1 ? RECT{x0, y0, x0 + 1, y1} : RECT{x0, y1 + 1, x0 + 1, y0 + 1};
    }
    for (const RECT& c : clip) {
      int ax = std::max<int>(r.left, c.left), bx = std::min<int>(r.right, c.right);
      int ay = std::max<int>(r.top, c.top), by = std::min<int>(r.bottom, c.bottom);
      for (int y = ay; y < by; y++) {
        uint32_t* row = v.Row(y);
        // A clip rectangle beside the line can give bx < ax; taking the larger as the end makes
        // the span empty, as std::fill must not get an end before its start.
        if (rop2 == R2_COPYPEN)
          std::fill(row + ax, row + std::max(ax, bx), 0xFF000000u | color);
        else
          for (int x = ax; x < bx; x++) row[x] = 0xFF000000u | Rop2(rop2, color, row[x] & 0xFFFFFF);
      }
    }
  }
};

// Decides between ThinPen's pixel walk and a cairo stroke. A geometric pen with flat caps is
// stroked even at one pixel wide, as ThinPen takes no account of caps.
bool IsThin(DC* dc, Pen* p) {
  if ((p->style & PS_TYPE_MASK) == PS_COSMETIC) return ScaleX(dc, p->width) <= 1;
  return ScaleX(dc, p->width) <= 1 && (p->style & PS_ENDCAP_MASK) != PS_ENDCAP_FLAT;
}

// Width in surface pixels, at least 1, so that a pen of width 0 or one scaled down still leaves a
// line.
double PenWidth(DC* dc, Pen* p) { return std::max<double>(1, ScaleX(dc, p->width)); }

void SetStrokeStyle(cairo_t* cr, DC* dc, Pen* p) {
  double w = PenWidth(dc, p);
  cairo_set_line_width(cr, w);
  bool geometric = (p->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Caps and joins are read from the style only for geometric pens; other pens get round ones.
  switch (geometric ? p->style & PS_ENDCAP_MASK : PS_ENDCAP_ROUND) {
    case PS_ENDCAP_FLAT: cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT); break;
    case PS_ENDCAP_SQUARE: cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE); break;
    default: cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  }
  switch (geometric ? p->style & PS_JOIN_MASK : PS_JOIN_ROUND) {
    case PS_JOIN_BEVEL: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case PS_JOIN_MITER: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  }
  if (geometric) {
    double d[6];
    int n = 0;
    switch (p->Style()) {
      // Dash lengths grow with the pen: PS_DASH at width 4 draws 12 pixels and leaves 4.
      case PS_DASH: d[0] = 3 * w, d[1] = w, n = 2; break;
      case PS_DOT: d[0] = w, d[1] = w, n = 2; break;
      case PS_DASHDOT: d[0] = 3 * w, d[1] = w, d[2] = w, d[3] = w, n = 4; break;
      case PS_DASHDOTDOT: d[0] = 3 * w, d[1] = w, d[2] = w, d[3] = w, d[4] = w, d[5] = w, n = 6; break;
    }
    if (n) {
      cairo_set_dash(cr, d, n, 0);
      // Cairo's unsmoothed dashed stroke with round or bevel joins comes out as one continuous line: the dashes
      // keep mitred joins.
      cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    }
  }
}

using PathFn = std::function<void(cairo_t*)>;

// Extents of the shape (fill and stroke) in surface pixels, cut to the clip; false when nothing shows.
bool ShapeBox(DC* dc, const PathFn& path, double stroke_w, cairo_rectangle_int_t* out) {
  // Cairo needs some surface to build a path on; one pixel is enough, because path extents depend
  // neither on the surface's size nor on a clip.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  path(cr);
  double x0, y0, x1, y1;
  cairo_path_extents(cr, &x0, &y0, &x1, &y1);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  // Half the pen's width lies outside the path, and two more pixels leave room for rounding.
  double pad = stroke_w / 2 + 2;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(EffectiveClip(dc), &e);
  int l = std::max<int>(e.x, int(std::floor(x0 - pad))), t = std::max<int>(e.y, int(std::floor(y0 - pad)));
  int r = std::min<int>(e.x + e.width, int(std::ceil(x1 + pad))), b = std::min<int>(e.y + e.height, int(std::ceil(y1 + pad)));
  if (l >= r || t >= b) return false;
  *out = cairo_rectangle_int_t{l, t, r - l, b - t};
  return true;
}

// Draws a shape given as a path in surface pixels (pixel centres at +0.5): the brush fills the inside,
// the pen strokes the outline; the pen's pixels are not filled by the brush.
void DrawShape(DC* dc, const PathFn& path, bool fill) {
  // The order matters: the outline is worked out first, the fill mask then loses the outline's
  // pixels, the brush is painted and the pen comes last. Under a mixing raster operation, pixels
  // painted by both brush and pen would come out wrong.
  Pen* pen = dc->st.pen;
  Brush* brush = fill ? dc->st.brush : nullptr;
  bool pen_null = !pen || pen->Style() == PS_NULL;
  bool brush_null = !brush || brush->style == BS_NULL;
  if (pen_null && brush_null) return;
  bool thin = !pen_null && IsThin(dc, pen);
  double w = pen_null ? 0 : PenWidth(dc, pen);
  cairo_rectangle_int_t box;
  if (!ShapeBox(dc, path, w, &box)) return;
  auto make_mask = [&]() {
    // The mask is only as large as the visible box, and the translation lets the path keep its
    // surface coordinates. The caller owns both the surface and the context and must destroy them.
    cairo_surface_t* m = cairo_image_surface_create(CAIRO_FORMAT_A8, box.width, box.height);
    cairo_t* cr = cairo_create(m);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    cairo_translate(cr, -box.x, -box.y);
    cairo_set_fill_rule(cr, dc->st.poly_fill_mode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    path(cr);
    return std::make_pair(m, cr);
  };
  // Thin outlines: the flattened path as integer polylines.
  std::vector<std::vector<POINT>> polys;
  if (thin) {
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(scratch);
    cairo_surface_destroy(scratch);  // the context keeps it alive
    cairo_set_tolerance(cr, 0.25);
    path(cr);
    // The flat copy turns curves into line segments, which is why the switch below has no case for
    // curves.
    cairo_path_t* p = cairo_copy_path_flat(cr);
    for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
      cairo_path_data_t* d = &p->data[i];
      auto pt = [&](int k) {
        // Undoes the half pixel that the path functions add: 10.5 becomes pixel 10.
        return POINT{LONG(std::floor(d[k].point.x)), LONG(std::floor(d[k].point.y))};
      };
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO: polys.push_back({pt(1)}); break;
        case CAIRO_PATH_LINE_TO:
          if (polys.empty()) polys.push_back({});
          // Flattened points that land on the pixel before them are dropped, so short curve
          // segments do not turn into lines of no length.
          if (polys.back().empty() || polys.back().back().x != pt(1).x || polys.back().back().y != pt(1).y)
            polys.back().push_back(pt(1));
          break;
        case CAIRO_PATH_CLOSE_PATH:
          if (!polys.empty() && !polys.back().empty()) {
            // Closing appends the starting point, so the last side is drawn too. Cairo goes on
            // from that point after a close, hence the new polyline; if nothing follows, its
            // single point makes no segment.
            POINT first = polys.back().front();
            polys.back().push_back(first);
            polys.push_back({first});
          }
          break;
        default: break;
      }
    }
    cairo_path_destroy(p);
    cairo_destroy(cr);
  }
  if (!brush_null) {
    auto [m, cr] = make_mask();
    // The path is preserved so that the wide pen's stroke can be cleared out of the same mask
    // below.
    cairo_fill_preserve(cr);
    if (!pen_null && !thin) {
      cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
      SetStrokeStyle(cr, dc, pen);
      cairo_stroke(cr);
    }
    cairo_destroy(cr);
    if (thin) {
      // Leave the outline's pixels to the pen.
      cairo_surface_flush(m);
      unsigned char* md = cairo_image_surface_get_data(m);
      int ms = cairo_image_surface_get_stride(m);
      auto clear = [&](int x, int y) {
        // From surface to mask coordinates. Points outside are ignored, since an outline may run
        // beyond the clipped box.
        x -= box.x, y -= box.y;
        if (x >= 0 && y >= 0 && x < box.width && y < box.height) md[size_t(y) * ms + x] = 0;
      };
      for (auto& poly : polys)
        for (size_t i = 0; i + 1 < poly.size(); i++) {
          int x0 = poly[i].x, y0 = poly[i].y, x1 = poly[i + 1].x, y1 = poly[i + 1].y;
          if (std::max(x0, x1) < box.x || std::min(x0, x1) >= box.x + box.width || std::max(y0, y1) < box.y ||
              std::min(y0, y1) >= box.y + box.height)
            continue;  // outside the mask
          // Very long segments are cut as the pen cuts them.
          if (std::max(std::abs(double(x1) - x0), std::abs(double(y1) - y0)) > 65536 &&
              !CutLongLine(RECT{box.x, box.y, box.x + box.width, box.y + box.height}, &x0, &y0, &x1, &y1))
            continue;
          // The same stepping as ThinPen::Line, so the pixels removed are those the pen will draw;
          // change one and the other must follow, or fill and outline overlap or leave holes. Here
          // the end pixel is cleared as well.
          int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0), sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
          long long err = dx + dy;
          while (true) {
            clear(x0, y0);
            if (x0 == x1 && y0 == y1) break;
            long long e2 = 2 * err;
            if (e2 >= dy) err += dy, x0 += sx;
            if (e2 <= dx) err += dx, y0 += sy;
          }
        }
      // The mask's bytes were changed behind cairo's back, so it has to be told before the surface
      // is used again.
      cairo_surface_mark_dirty(m);
    }
    FillMask(dc, m, box.x, box.y, MakeSampler(dc, brush), dc->st.rop2);
    cairo_surface_destroy(m);
  }
  if (pen_null) return;
  if (thin) {
    // Made only after FillMask has ended its own access to the pixels. One pen draws the whole
    // outline, so dashes run on from segment to segment.
    ThinPen tp(dc, pen, RECT{box.x, box.y, box.x + box.width, box.y + box.height});
    for (auto& poly : polys)
      for (size_t i = 0; i + 1 < poly.size(); i++) tp.Line(poly[i].x, poly[i].y, poly[i + 1].x, poly[i + 1].y);
    return;
  }
  auto [m, cr] = make_mask();
  SetStrokeStyle(cr, dc, pen);
  cairo_stroke(cr);
  cairo_destroy(cr);
  // The stroke is painted through its own mask as a solid colour, and overlapping parts of the
  // stroke therefore meet the raster operation only once.
  FillMask(dc, m, box.x, box.y, SolidSampler(Px(ResolveColor(dc, pen->dc_pen ? dc->st.dc_pen_color : pen->color))),
           dc->st.rop2);
  cairo_surface_destroy(m);
}

// The pixels that a polyline through pts can touch.
RECT Bounds(const POINT* pts, int n) {
  // Needs at least one point. The right and bottom edges are one past the farthest pixel: the
  // single point (3, 4) gives (3, 4, 4, 5).
  RECT r{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (int i = 1; i < n; i++) {
    r.left = std::min(r.left, pts[i].x), r.top = std::min(r.top, pts[i].y);
    r.right = std::max(r.right, pts[i].x + 1), r.bottom = std::max(r.bottom, pts[i].y + 1);
  }
  return r;
}

POINT ToSurface(DC* dc, POINT p) {
  POINT d = LPtoDev(dc, p);
  return POINT{d.x + dc->origin.x, d.y + dc->origin.y};
}

// A wide line from a to b (surface pixels) as a stroked path.
void WideLine(DC* dc, POINT a, POINT b) {
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        cairo_move_to(cr, a.x + 0.5, a.y + 0.5);
        cairo_line_to(cr, b.x + 0.5, b.y + 0.5);
      },
      false);
}

// Ellipse geometry in surface pixels for the box (l, t, r, b): pixel centres of the outline lie inside the box.
struct Oval {
  // Centre and radii, measured to the middle of the outline's pixels.
  double cx, cy, rx, ry;
};

Oval OvalOf(DC* dc, int l, int t, int r, int b, double inset) {
  RECT s = RectToSurface(dc, RECT{l, t, r, b});
  // The right and bottom edges are exclusive, hence the -1: a box from 0 to 10 has its centre at 5
  // and radius 4.5, so the outline runs from 0.5 to 9.5, the centres of pixels 0 and 9.
  return Oval{(s.left + s.right) / 2.0, (s.top + s.bottom) / 2.0,
              std::max(0.0, (s.right - s.left - 1) / 2.0 - inset), std::max(0.0, (s.bottom - s.top - 1) / 2.0 - inset)};
}

double InsideInset(DC* dc) {
  Pen* p = dc->st.pen;
  if (!p || p->Style() != PS_INSIDEFRAME) return 0;
  // Moves the path inwards so that a wide pen stays within the box. At width 5 the inset is 2: the
  // path starts at 2.5 and the stroke's outer edge falls on 0.
  return std::max(0.0, (PenWidth(dc, p) - 1) / 2.0);
}

void OvalPath(cairo_t* cr, const Oval& o, double a0, double a1, bool negative) {
  // A scale by zero would put the cairo context into an error state, so a flat oval becomes the
  // line it collapses to.
  if (o.rx <= 0 || o.ry <= 0) {
    cairo_move_to(cr, o.cx - o.rx, o.cy - o.ry);
    cairo_line_to(cr, o.cx + o.rx, o.cy + o.ry);
    return;
  }
  // The scale applies only while the unit circle is added to the path. Restoring it before the
  // stroke keeps the pen's width even all round.
  cairo_save(cr);
  cairo_translate(cr, o.cx, o.cy);
  cairo_scale(cr, o.rx, o.ry);
  if (negative)
    cairo_arc_negative(cr, 0, 0, 1, a0, a1);
  else
    cairo_arc(cr, 0, 0, 1, a0, a1);
  cairo_restore(cr);
}

// Arcs run counter-clockwise on the screen from the radial through p1 to the radial through p2.
BOOL ArcShape(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2, int kind) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  Oval o = OvalOf(dc, l, t, r, b, InsideInset(dc));
  POINT p1 = ToSurface(dc, POINT{x1, y1}), p2 = ToSurface(dc, POINT{x2, y2});
  auto angle = [&](POINT p) {
    // Dividing by the radii turns the ellipse into the unit circle that OvalPath draws, so the
    // angle fits its arc. The lower bound of 1e-9 avoids dividing by zero for flat boxes.
    return std::atan2((p.y + 0.5 - o.cy) / std::max(o.ry, 1e-9), (p.x + 0.5 - o.cx) / std::max(o.rx, 1e-9));
  };
  double a0 = angle(p1), a1 = angle(p2);
  // With y growing downwards, counter-clockwise on the screen means falling angles, so the end
  // must lie below the start: 0 to pi/2 becomes 0 to -3pi/2. Two equal radials give the whole
  // ellipse.
  if (a1 >= a0) a1 -= 2 * M_PI;
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        // kind is 0 for an open arc, 1 for a chord and 2 for a pie. Starting at the centre makes
        // cairo draw a line to the arc's start, and closing the path then adds the second radius.
        if (kind == 2) cairo_move_to(cr, o.cx, o.cy);
        OvalPath(cr, o, a0, a1, true);
        if (kind != 0) cairo_close_path(cr);
      },
      kind != 0);
  return TRUE;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL LineTo(HDC hdc, int x, int y) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  POINT ab[2] = {ToSurface(dc, dc->st.cur), ToSurface(dc, POINT{x, y})};
  POINT &a = ab[0], &b = ab[1];
  // The current position is kept in logical units and moves even when the pen is null, but only
  // after the old one has been mapped as the line's start.
  dc->st.cur = POINT{x, y};
  Pen* pen = dc->st.pen;
  if (!pen || pen->Style() == PS_NULL) return TRUE;
  if (IsThin(dc, pen)) {
    const int style = pen->Style();
    if (dc->vector && dc->st.rop2 == R2_COPYPEN && (style == PS_SOLID || style == PS_INSIDEFRAME) &&
        (a.x == b.x || a.y == b.y)) {
      // A straight solid line is the rectangle of its pixels (without the end point).
      if (a.x == b.x && a.y == b.y) return TRUE;
      // The start pixel is in and the end pixel out, whichever way the line runs, as in
      // ThinPen::Straight: from x = 5 to x = 2 the rectangle covers 3 to 5.
      RECT r = a.y == b.y ? (a.x < b.x ? RECT{a.x, a.y, b.x, a.y + 1} : RECT{b.x + 1, a.y, a.x + 1, a.y + 1})
                          : (a.y < b.y ? RECT{a.x, a.y, a.x + 1, b.y} : RECT{a.x, b.y + 1, a.x + 1, a.y + 1});
      VectorFill(dc, r, Px(ResolveColor(dc, pen->dc_pen ? dc->st.dc_pen_color : pen->color)));
      return TRUE;
    }
    ThinPen tp(dc, pen, Bounds(ab, 2));
    tp.Line(a.x, a.y, b.x, b.y);
  } else {
    WideLine(dc, a, b);
  }
  return TRUE;
}

BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD count) {
  DC* dc = LookupDC(hdc);
  if (!dc || (!pts && count)) return FALSE;
  // LineTo moves the current position along. It makes a new ThinPen per segment, so thin dashes
  // start afresh at the corners, unlike in Polyline.
  for (DWORD i = 0; i < count; i++) LineTo(hdc, pts[i].x, pts[i].y);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* pts, int count) {
  DC* dc = LookupDC(hdc);
  if (!dc || !pts || count < 2) return FALSE;
  Pen* pen = dc->st.pen;
  if (!pen || pen->Style() == PS_NULL) return TRUE;
  std::vector<POINT> s;
  s.assign(size_t(count), POINT{0, 0});
  for (int i = 0; i < count; i++) s[size_t(i)] = ToSurface(dc, pts[i]);
  if (IsThin(dc, pen)) {
    // A single pen for the whole polyline carries the dash position across its corners.
    ThinPen tp(dc, pen, Bounds(s.data(), count));
    for (int i = 0; i + 1 < count; i++) tp.Line(s[size_t(i)].x, s[size_t(i)].y, s[size_t(i) + 1].x, s[size_t(i) + 1].y);
    return TRUE;
  }
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        // The first cairo_line_to on an empty path acts as a move, so the first point needs no
        // case of its own.
        for (const POINT& p : s) cairo_line_to(cr, p.x + 0.5, p.y + 0.5);
      },
      false);
  return TRUE;
}

BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys) {
  DC* dc = LookupDC(hdc);
  if (!dc || !pts || !counts || polys <= 0) return FALSE;
  std::vector<std::vector<POINT>> s;
  const POINT* p = pts;
  for (int k = 0; k < polys; k++) {
    // All counts are checked while the points are gathered, before drawing starts, so a polygon
    // with fewer than two points means nothing is drawn. pts must hold as many points as the
    // counts add up to.
    if (counts[k] < 2) return FALSE;
    s.emplace_back();
    for (int i = 0; i < counts[k]; i++) s.back().push_back(ToSurface(dc, *p++));
  }
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        for (auto& poly : s) {
          // Keeps a polygon from being joined to the one before. They share one path, so the DC's
          // fill mode decides how overlapping polygons fill.
          cairo_new_sub_path(cr);
          for (const POINT& q : poly) cairo_line_to(cr, q.x + 0.5, q.y + 0.5);
          cairo_close_path(cr);
        }
      },
      true);
  return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
  INT n = count;
  return PolyPolygon(hdc, pts, &n, 1);
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  RECT s = RectToSurface(dc, RECT{l, t, r, b});
  if (s.right - s.left < 1 || s.bottom - s.top < 1) return TRUE;
  double in = InsideInset(dc);
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        // The path runs through pixel centres, and the right and bottom edges are exclusive: a box
        // from 0 to 10 gives a rectangle from 0.5 to 9.5.
        cairo_rectangle(cr, s.left + 0.5 + in, s.top + 0.5 + in, std::max(0.0, s.right - s.left - 1 - 2 * in),
                        std::max(0.0, s.bottom - s.top - 1 - 2 * in));
      },
      true);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  RECT s = RectToSurface(dc, RECT{l, t, r, b});
  double in = InsideInset(dc);
  double x0 = s.left + 0.5 + in, y0 = s.top + 0.5 + in, x1 = s.right - 0.5 - in, y1 = s.bottom - 0.5 - in;
  if (x1 < x0 || y1 < y0) return TRUE;
  // w and h are the full width and height of the corner ellipse, so they are halved, and then
  // limited so that opposite corners cannot overlap: a box 10 pixels wide with a scaled w of 20
  // gets rx 4.5, not 10.
  double rx = std::min<double>(ScaleX(dc, Magnitude(w)) / 2.0, (x1 - x0) / 2), ry = std::min<double>(ScaleY(dc, Magnitude(h)) / 2.0, (y1 - y0) / 2);
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        if (rx <= 0 || ry <= 0) {
          cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
          return;
        }
        // Corners in clockwise order from the top right. Cairo joins an arc to the current point
        // with a straight line, and that draws the sides between them.
        OvalPath(cr, Oval{x1 - rx, y0 + ry, rx, ry}, -M_PI / 2, 0, false);
        OvalPath(cr, Oval{x1 - rx, y1 - ry, rx, ry}, 0, M_PI / 2, false);
        OvalPath(cr, Oval{x0 + rx, y1 - ry, rx, ry}, M_PI / 2, M_PI, false);
        OvalPath(cr, Oval{x0 + rx, y0 + ry, rx, ry}, M_PI, 3 * M_PI / 2, false);
        cairo_close_path(cr);
      },
      true);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  Oval o = OvalOf(dc, l, t, r, b, InsideInset(dc));
  DrawShape(
      dc,
      [&](cairo_t* cr) {
        OvalPath(cr, o, 0, 2 * M_PI, false);
        cairo_close_path(cr);
      },
      true);
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, l, t, r, b, x1, y1, x2, y2, 0);
}

BOOL Chord(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, l, t, r, b, x1, y1, x2, y2, 1);
}

BOOL Pie(HDC hdc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
  return ArcShape(hdc, l, t, r, b, x1, y1, x2, y2, 2);
}

// Brushes given as a system colour index plus one, as window classes do.
static Brush* BrushOrSysColor(HBRUSH hb, Brush* tmp) {
  // A real brush handle is tried first. Otherwise values 1 to 64 are read as index plus one, so 6
  // means system colour 5. The result may point at tmp, so the caller must keep tmp alive while
  // using it.
  if (Brush* b = AsBrush(hb)) return b;
  uintptr_t v = reinterpret_cast<uintptr_t>(hb);
  if (v >= 1 && v <= 64) {
    tmp->kind = OBJ_BRUSH;
    tmp->color = platform::SystemColor(int(v - 1));
    return tmp;
  }
  return nullptr;
}

int FillRect(HDC hdc, const RECT* r, HBRUSH hb) {
  DC* dc = LookupDC(hdc);
  Brush tmp;
  Brush* b = BrushOrSysColor(hb, &tmp);
  if (!dc || !r || !b) return FALSE;
  FillSurfaceRect(dc, RectToSurface(dc, *r), b, PATCOPY);
  return TRUE;
}

int FrameRect(HDC hdc, const RECT* r, HBRUSH hb) {
  DC* dc = LookupDC(hdc);
  Brush tmp;
  Brush* b = BrushOrSysColor(hb, &tmp);
  if (!dc || !r || !b) return FALSE;
  RECT s = RectToSurface(dc, *r);
  if (s.left >= s.right || s.top >= s.bottom) return TRUE;
  // The border is one logical unit thick, but never thinner than a pixel when the mapping scales
  // down.
  LONG wx = std::max<LONG>(1, ScaleX(dc, 1)), wy = std::max<LONG>(1, ScaleY(dc, 1));
  // The top and bottom bands take the full width and the sides only the rows between them. In a
  // rectangle too small for all four, the leftover bands come out empty and FillSurfaceRect
  // ignores them.
  FillSurfaceRect(dc, RECT{s.left, s.top, s.right, std::min(s.bottom, s.top + wy)}, b, PATCOPY);
  FillSurfaceRect(dc, RECT{s.left, std::max(s.top + wy, s.bottom - wy), s.right, s.bottom}, b, PATCOPY);
  FillSurfaceRect(dc, RECT{s.left, s.top + wy, std::min(s.right, s.left + wx), s.bottom - wy}, b, PATCOPY);
  FillSurfaceRect(dc, RECT{std::max(s.left + wx, s.right - wx), s.top + wy, s.right, s.bottom - wy}, b, PATCOPY);
  return TRUE;
}

BOOL InvertRect(HDC hdc, const RECT* r) {
  DC* dc = LookupDC(hdc);
  if (!dc || !r) return FALSE;
  // No brush is needed: DSTINVERT's table does not depend on one, so the null brush does not stop
  // the fill.
  FillSurfaceRect(dc, RectToSurface(dc, *r), nullptr, DSTINVERT);
  return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DC* dc = LookupDC(hdc);
  if (!dc) return FALSE;
  // The far corner is added in 64 bits and clamped, so a large x plus w cannot wrap round to a
  // negative edge.
  RECT r{x, y, LONG(std::clamp<long long>((long long)x + w, INT32_MIN, INT32_MAX)),
         LONG(std::clamp<long long>((long long)y + h, INT32_MIN, INT32_MAX))};
  FillSurfaceRect(dc, RectToSurface(dc, r), dc->st.brush, rop);
  return TRUE;
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = ToSurface(dc, POINT{x, y});
  // A pixel outside the effective clip reads as CLR_INVALID, the same answer as for a bad DC.
  if (!cairo_region_contains_point(EffectiveClip(dc), p.x, p.y)) return CLR_INVALID;
  RECT one{p.x, p.y, p.x + 1, p.y + 1};
  PixelView v = BeginPixels(dc, &one);
  return Cr(v.Row(p.y)[p.x] & 0xFFFFFF);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  DC* dc = LookupDC(hdc);
  if (!dc) return CLR_INVALID;
  POINT p = ToSurface(dc, POINT{x, y});
  if (!cairo_region_contains_point(EffectiveClip(dc), p.x, p.y)) return CLR_INVALID;
  // The returned colour is the one resolved for this DC, which may differ from the colour asked
  // for.
  COLORREF c = ResolveColor(dc, color);
  RECT one{p.x, p.y, p.x + 1, p.y + 1};
  PixelView v = BeginPixels(dc, &one);
  v.Row(p.y)[p.x] = 0xFF000000u | Px(c);
  EndPixels(dc, &one);
  return c;
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }
