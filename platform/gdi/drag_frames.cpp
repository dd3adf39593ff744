// Tracking frames inverted with a brush: the frame's bands are filled directly (no clip region), and a frame moved
// under the same brush inverts only where the old and the new frame differ, since inverting a pixel twice with the
// same pattern leaves it as it was.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

constexpr int kMaxBands = 8;                                 // two frames of four bands
constexpr int kMaxPieces = (2 * kMaxBands - 1) * kMaxBands;  // slabs between band edges, spans per slab

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

RECT Normalized(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The frame of r (thickness s) in surface pixels as up to four disjoint bands: the rectangle less its inner
// rectangle, both taken corner by corner through the mapping and normalised. Returns the number of bands.
int FrameBands(const DC* dc, const RECT& r, SIZE s, RECT* out) {
  const RECT outer = Normalized(LPtoDev(dc, POINT{r.left, r.top}), LPtoDev(dc, POINT{r.right, r.bottom}));
  const RECT hole = Normalized(LPtoDev(dc, POINT{r.left + s.cx, r.top + s.cy}),
                               LPtoDev(dc, POINT{r.right - s.cx, r.bottom - s.cy}));
  if (Empty(outer)) return 0;
  const RECT in{std::max(outer.left, hole.left), std::max(outer.top, hole.top), std::min(outer.right, hole.right),
                std::min(outer.bottom, hole.bottom)};
  int n = 0;
  if (Empty(in)) {
    out[n++] = outer;
  } else {
    const RECT bands[4] = {{outer.left, outer.top, outer.right, in.top},
                           {outer.left, in.bottom, outer.right, outer.bottom},
                           {outer.left, in.top, in.left, in.bottom},
                           {in.right, in.top, outer.right, in.bottom}};
    for (const RECT& b : bands)
      if (!Empty(b)) out[n++] = b;
  }
  for (int i = 0; i < n; ++i) {
    out[i].left += dc->origin.x, out[i].right += dc->origin.x;
    out[i].top += dc->origin.y, out[i].bottom += dc->origin.y;
  }
  return n;
}

// Sorts the few edges of a handful of bands.
void SortSmall(int* v, int n) {
  for (int i = 1; i < n; ++i) {
    const int key = v[i];
    int j = i;
    for (; j > 0 && v[j - 1] > key; --j) v[j] = v[j - 1];
    v[j] = key;
  }
}

// The pixels covered an odd number of times by the rectangles, as disjoint pieces: cut into slabs at every top and
// bottom, each slab's covered spans paired up from their sorted edges (touching spans joined).
int OddCover(const RECT* in, int n, RECT* out) {
  int ys[2 * kMaxBands], ny = 0;
  for (int i = 0; i < n; ++i) ys[ny++] = in[i].top, ys[ny++] = in[i].bottom;
  SortSmall(ys, ny);
  ny = int(std::unique(ys, ys + ny) - ys);
  int count = 0;
  for (int k = 0; k + 1 < ny; ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    int xs[2 * kMaxBands], nx = 0;
    for (int i = 0; i < n; ++i)
      if (in[i].top <= y0 && in[i].bottom >= y1) xs[nx++] = in[i].left, xs[nx++] = in[i].right;
    SortSmall(xs, nx);
    for (int i = 0; i + 1 < nx; i += 2) {
      if (xs[i] == xs[i + 1]) continue;
      if (count > 0 && out[count - 1].top == y0 && out[count - 1].right == xs[i]) out[count - 1].right = xs[i + 1];
      else out[count++] = RECT{xs[i], y0, xs[i + 1], y1};
    }
  }
  return count;
}

// a modulo m (m > 0), by a mask when m is a power of two.
int Mod(int a, int m) {
  if ((m & (m - 1)) == 0) return a & (m - 1);
  const int r = a % m;
  return r < 0 ? r + m : r;
}

// PATINVERT of the pieces with a small pattern brush, the pattern's colours resolved once and the pixels written
// under one pixel view; other brushes go through the general fill, piece by piece.
void InvertPieces(DC* dc, const RECT* pieces, int n, Brush* b) {
  if (n == 0) return;
  const BrushSampler smp = MakeSampler(dc, b);
  if (smp.null) return;
  const bool pattern = b->style != BS_HATCHED && b->style != BS_SOLID;
  constexpr int kMaxPattern = 64;
  if (!pattern || b->pat_w <= 0 || b->pat_h <= 0 || b->pat_w * b->pat_h > kMaxPattern ||
      b->pattern.size() < size_t(b->pat_w) * size_t(b->pat_h)) {
    for (int i = 0; i < n; ++i) FillSurfaceRect(dc, pieces[i], b, PATINVERT);
    return;
  }
  const int pw = b->pat_w, ph = b->pat_h;
  uint32_t xors[kMaxPattern];
  for (int i = 0; i < pw * ph; ++i) {
    const uint32_t v = b->pattern[size_t(i)];
    xors[i] = (b->pat_mono ? (v ? smp.bg : smp.fg) : v) & 0xFFFFFFu;
  }
  cairo_region_t* clip = EffectiveClip(dc);
  const int nclip = cairo_region_num_rectangles(clip);
  RECT box = pieces[0];
  for (int i = 1; i < n; ++i) {
    box.left = std::min(box.left, pieces[i].left), box.top = std::min(box.top, pieces[i].top);
    box.right = std::max(box.right, pieces[i].right), box.bottom = std::max(box.bottom, pieces[i].bottom);
  }
  PixelView v = BeginPixels(dc, &box);
  for (int c = 0; c < nclip; ++c) {
    cairo_rectangle_int_t cr;
    cairo_region_get_rectangle(clip, c, &cr);
    for (int i = 0; i < n; ++i) {
      const RECT& p = pieces[i];
      const int x0 = std::max<int>(p.left, cr.x), x1 = std::min<int>(p.right, cr.x + cr.width);
      const int y0 = std::max<int>(p.top, cr.y), y1 = std::min<int>(p.bottom, cr.y + cr.height);
      if (x0 >= x1 || y0 >= y1) continue;
      const int px0 = Mod(x0 - smp.ox, pw);
      int py = Mod(y0 - smp.oy, ph);
      for (int y = y0; y < y1; ++y) {
        uint32_t* row = v.Row(y);
        const uint32_t* prow = xors + py * pw;
        for (int x = x0, px = px0; x < x1; ++x) {
          row[x] = 0xFF000000u | ((row[x] ^ prow[px]) & 0xFFFFFFu);
          if (++px == pw) px = 0;
        }
        if (++py == ph) py = 0;
      }
    }
  }
  EndPixels(dc, &box);
}

}  // namespace

void InvertDragFrames(HDC hdc, const RECT* r, SIZE s, HBRUSH brush, const RECT* last, SIZE s_last,
                      HBRUSH brush_last) {
  DC* dc = LookupDC(hdc);
  if (!dc) return;
  // A brush that is not one leaves the DC's own brush in use.
  Brush* b = r ? AsBrush(brush) : nullptr;
  if (r && !b) b = dc->st.brush;
  Brush* bl = last ? (brush_last == brush && b ? b : AsBrush(brush_last)) : nullptr;
  if (last && !bl) bl = dc->st.brush;
  RECT bands[kMaxBands];
  const int nl = last ? FrameBands(dc, *last, s_last, bands) : 0;
  const int nr = r ? FrameBands(dc, *r, s, bands + nl) : 0;
  // Inverting twice restores a pixel exactly where the pixel's top byte is not kept (not a DIB's bits).
  const bool cancel = b && b == bl && cairo_image_surface_get_format(dc->surface) == CAIRO_FORMAT_RGB24 &&
                      !(dc->st.bitmap && dc->st.bitmap->dib);
  if (cancel) {
    RECT pieces[kMaxPieces];
    InvertPieces(dc, pieces, OddCover(bands, nl + nr, pieces), b);
    return;
  }
  if (bl) InvertPieces(dc, bands, nl, bl);
  if (b) InvertPieces(dc, bands + nl, nr, b);
}

}  // namespace platform::gdi
