// Tracking frames inverted with a brush: the frame's bands are filled directly (no clip region), and a frame moved
// under the same brush inverts only where the old and the new frame differ, since inverting a pixel twice with the
// same pattern leaves it as it was.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

bool Empty(const RECT& r) { return r.left >= r.right || r.top >= r.bottom; }

constexpr long long kLimit = 1 << 28;  // LPtoDev's bound on device coordinates

// Logical points in surface pixels, as LPtoDev then the DC's origin; a plain offset for the text mapping mode.
struct ToSurface {
  const DC* dc;
  bool text = dc->st.map_mode == MM_TEXT;
  long long dx = (long long)dc->st.vp_org.x - dc->st.win_org.x, dy = (long long)dc->st.vp_org.y - dc->st.win_org.y;
  POINT operator()(POINT p) const {
    if (text) {
      p.x = LONG(std::clamp<long long>(p.x + dx, -kLimit, kLimit));
      p.y = LONG(std::clamp<long long>(p.y + dy, -kLimit, kLimit));
    } else {
      p = LPtoDev(dc, p);
    }
    return POINT{p.x + dc->origin.x, p.y + dc->origin.y};
  }
};

RECT Normalized(POINT a, POINT b) {
  return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

// The frame of r (thickness s) in surface pixels: the rectangle less its inner rectangle, both taken corner by
// corner through the mapping and normalised; the hole is the part of the inner rectangle within the outer one.
struct Frame {
  RECT outer{0, 0, 0, 0}, hole{0, 0, 0, 0};
  Frame() = default;
  Frame(const ToSurface& map, const RECT& r, SIZE s) {
    RECT in;
    if (!map.text || !Offset(map, r, s, &in)) {
      outer = Normalized(map(POINT{r.left, r.top}), map(POINT{r.right, r.bottom}));
      in = Normalized(map(POINT{r.left + s.cx, r.top + s.cy}), map(POINT{r.right - s.cx, r.bottom - s.cy}));
    }
    hole = RECT{std::max(outer.left, in.left), std::max(outer.top, in.top), std::min(outer.right, in.right),
                std::min(outer.bottom, in.bottom)};
  }
  // The text mapping's plain offset taken once, after normalising: the same as point by point where no point
  // reaches the bound (false otherwise).
  bool Offset(const ToSurface& map, const RECT& r, SIZE s, RECT* in) {
    // Scalars throughout: points packed and read back as one word stall on store forwarding.
    const LONG ol = std::min(r.left, r.right), or_ = std::max(r.left, r.right);
    const LONG ot = std::min(r.top, r.bottom), ob = std::max(r.top, r.bottom);
    const LONG il = std::min(r.left + s.cx, r.right - s.cx), ir = std::max(r.left + s.cx, r.right - s.cx);
    const LONG it = std::min(r.top + s.cy, r.bottom - s.cy), ib = std::max(r.top + s.cy, r.bottom - s.cy);
    const long long dx = map.dx, dy = map.dy;
    if (std::abs(dx) > kLimit || std::abs(dy) > kLimit || std::min(ol, il) + dx < -kLimit ||
        std::max(or_, ir) + dx > kLimit || std::min(ot, it) + dy < -kLimit || std::max(ob, ib) + dy > kLimit)
      return false;
    const LONG ox = LONG(dx + map.dc->origin.x), oy = LONG(dy + map.dc->origin.y);
    outer.left = ol + ox, outer.top = ot + oy, outer.right = or_ + ox, outer.bottom = ob + oy;
    in->left = il + ox, in->top = it + oy, in->right = ir + ox, in->bottom = ib + oy;
    return true;
  }
  // Up to four disjoint bands; returns their number.
  int Bands(RECT* out) const {
    if (Empty(outer)) return 0;
    if (Empty(hole)) {
      out[0] = outer;
      return 1;
    }
    const RECT bands[4] = {{outer.left, outer.top, outer.right, hole.top},
                           {outer.left, hole.bottom, outer.right, outer.bottom},
                           {outer.left, hole.top, hole.left, hole.bottom},
                           {hole.right, hole.top, outer.right, hole.bottom}};
    int n = 0;
    for (const RECT& b : bands)
      if (!Empty(b)) out[n++] = b;
    return n;
  }
  // The frame is the odd cover of its outer rectangle and its hole (which lies within).
  bool HasHole() const { return !Empty(outer) && !Empty(hole); }
};

constexpr int kMaxCover = 4;                                 // two frames, each a rectangle and its hole
constexpr int kMaxPieces = (2 * kMaxCover - 1) * kMaxCover;  // slabs between edges, spans per slab
static_assert(kMaxPieces >= 10);                            // a moved frame: 6 strips across, 4 down

// Sorts the few edges of a handful of rectangles.
void SortSmall(int* v, int n) {
  for (int i = 1; i < n; ++i) {
    const int key = v[i];
    int j = i;
    for (; j > 0 && v[j - 1] > key; --j) v[j] = v[j - 1];
    v[j] = key;
  }
}

// The pixels covered an odd number of times by the rectangles, as disjoint pieces: cut into slabs at every top and
// bottom, each slab's covered spans paired up from their sorted edges (touching spans joined). Given outer
// rectangles before the holes inside them, the edges come nearly sorted: leading ones in order, trailing reversed.
int OddCover(const RECT* in, int n, RECT* out) {
  int ys[2 * kMaxCover], ny = 0;
  for (int i = 0; i < n; ++i) ys[ny++] = in[i].top;
  for (int i = n - 1; i >= 0; --i) ys[ny++] = in[i].bottom;
  SortSmall(ys, ny);
  int count = 0;
  for (int k = 0; k + 1 < ny; ++k) {
    const int y0 = ys[k], y1 = ys[k + 1];
    if (y0 == y1) continue;
    int xs[2 * kMaxCover], nx = 0, covering[kMaxCover], nc = 0;
    for (int i = 0; i < n; ++i)
      if (in[i].top <= y0 && in[i].bottom >= y1) covering[nc++] = i, xs[nx++] = in[i].left;
    while (nc > 0) xs[nx++] = in[covering[--nc]].right;
    SortSmall(xs, nx);
    for (int i = 0; i + 1 < nx; i += 2) {
      if (xs[i] == xs[i + 1]) continue;
      if (count > 0 && out[count - 1].top == y0 && out[count - 1].right == xs[i]) out[count - 1].right = xs[i + 1];
      else out[count++] = RECT{xs[i], y0, xs[i + 1], y1};
    }
  }
  return count;
}

constexpr int kSmallMove = 16;  // pixels each way; farther, the swept strips would cover more than the frames

// The pixels where frame a and the same frame moved (b) differ, as strips inverted one after another: a frame is its
// outer rectangle XOR its hole, and a rectangle XOR itself moved by d across is the strips its two sides sweep; a
// diagonal move is a move across, then one down. Where strips overlap, pixels are inverted twice and stay as they
// were. False where b is not a moved, or is a far moved.
bool MovedFramePieces(const Frame& a, const Frame& b, RECT* out, int* count) {
  if (Empty(a.outer)) return false;
  const int dx = b.outer.left - a.outer.left, dy = b.outer.top - a.outer.top;
  if (b.outer.right - a.outer.right != dx || b.hole.left - a.hole.left != dx || b.hole.right - a.hole.right != dx ||
      b.outer.bottom - a.outer.bottom != dy || b.hole.top - a.hole.top != dy || b.hole.bottom - a.hole.bottom != dy ||
      std::abs(dx) > kSmallMove || std::abs(dy) > kSmallMove)
    return false;
  const RECT* rects[2] = {&a.outer, &a.hole};
  const int nr = a.HasHole() ? 2 : 1;
  int n = 0;
  if (dx != 0) {
    const int lo = std::min(dx, 0), w = std::abs(dx);
    const RECT &o = a.outer, &h = a.hole;
    const int xo[2] = {o.left + lo, o.right + lo}, xh[2] = {h.left + lo, h.right + lo};
    // A side as thick as the move: its two strips touch, one strip in the hole's rows (columns side by side share
    // their cache lines). The two sides' strips alternate, each followed by its like over the same rows.
    const bool joined[2] = {nr == 2 && std::abs(xh[0] - xo[0]) == w, nr == 2 && std::abs(xh[1] - xo[1]) == w};
    for (int side = 0; side < 2; ++side) {
      const int x = xo[side];
      if (!joined[side]) out[n++] = RECT{x, o.top, x + w, o.bottom};
      else if (o.top < h.top) out[n++] = RECT{x, o.top, x + w, h.top};
    }
    for (int side = 0; side < 2; ++side) {
      const int x = xo[side], y = xh[side];
      if (joined[side]) out[n++] = RECT{std::min(x, y), h.top, std::max(x, y) + w, h.bottom};
      else if (nr == 2) out[n++] = RECT{y, h.top, y + w, h.bottom};
    }
    for (int side = 0; side < 2; ++side)
      if (joined[side] && h.bottom < o.bottom) out[n++] = RECT{xo[side], h.bottom, xo[side] + w, o.bottom};
  }
  if (dy != 0) {
    const int lo = std::min(dy, 0), hi = std::max(dy, 0);
    for (int i = 0; i < nr; ++i) {
      const RECT& r = *rects[i];
      out[n++] = RECT{r.left + dx, r.top + lo, r.right + dx, r.top + hi};
      out[n++] = RECT{r.left + dx, r.bottom + lo, r.right + dx, r.bottom + hi};
    }
  }
  *count = n;
  return true;
}

// A small pattern brush's colours for XOR, each pattern row followed by its repetitions so that a run of up to
// kRun pixels reads its colours from one contiguous stretch. Kept per thread for the brush and colours last used (a
// drag inverts with the same brush at every step); brushes never change after they are made, and none has gone
// while the object count stays.
struct PatternRows {
  static constexpr int kMaxPattern = 64;  // pixels; its sides are powers of two, each at most kRun
  static constexpr int kRun = 64;
  const Brush* b = nullptr;
  uint64_t epoch = 0;
  uint32_t fg = 0, flip = 0;
  int pw = 0, ph = 0, row = 0;  // row: words per pattern row in rows
  uint32_t rows[kMaxPattern + kMaxPattern * kRun];  // h rows of w + kRun, h * w <= kMaxPattern and h <= kMaxPattern

  static bool Fits(const Brush* b) {
    const int w = b->pat_w, h = b->pat_h;
    return w > 0 && h > 0 && (w & (w - 1)) == 0 && (h & (h - 1)) == 0 && w * h <= kMaxPattern && w <= kRun &&
           b->pattern.size() >= size_t(w) * size_t(h);
  }
  // fg: a monochrome pattern's colour for a clear bit; flip: what a set bit flips of it.
  static const PatternRows& For(const Brush* b, uint32_t fg, uint32_t flip) {
    thread_local PatternRows t;
    const uint64_t epoch = g_object_epoch.load(std::memory_order_acquire);
    if (t.b == b && t.epoch == epoch && t.fg == fg && t.flip == flip) return t;
    t.b = b, t.epoch = epoch, t.fg = fg, t.flip = flip;
    t.pw = b->pat_w, t.ph = b->pat_h, t.row = t.pw + kRun;
    for (int py = 0; py < t.ph; ++py)
      for (int k = 0; k < t.row; ++k) {
        const uint32_t p = b->pattern[size_t(py * t.pw + k % t.pw)];
        t.rows[py * t.row + k] = b->pat_mono ? fg ^ (flip & (0u - uint32_t(p != 0))) : p & 0xFFFFFFu;
      }
    return t;
  }
};

// XOR of kW (1 or 2) pixels with the pattern's colours at e; with kSetTop the top bytes are set.
template <bool kSetTop, int kW>
inline void XorNarrow(uint32_t* p, const uint32_t* e) {
  if constexpr (kW == 1) {
    p[0] = (p[0] ^ e[0]) | (kSetTop ? 0xFF000000u : 0u);
  } else {  // both pixels as one word: half the loads and stores
    uint64_t d, c;
    std::memcpy(&d, p, sizeof d);
    std::memcpy(&c, e, sizeof c);
    d = (d ^ c) | (kSetTop ? 0xFF000000FF000000ull : 0ull);
    std::memcpy(p, &d, sizeof d);
  }
}

// One column (kWb == 0) or two columns, each a pixel or two wide, over the same rows walked down together, the
// pattern row stepping down with the pixel row: ea and eb are the columns' offsets into a pattern row, db the second
// column's offset from the first (p). Such a walk is bound by the rows it visits more than by the pixels.
template <bool kSetTop, int kWa, int kWb>
void XorColumns(uint32_t* p, size_t stride, ptrdiff_t db, const uint32_t* rows, int prow, int ph, int py, int ea,
                int eb, int count) {
  const uint32_t *e = rows + py * prow, *const wrap = rows + ph * prow;
  for (int y = 0; y < count; ++y, p += stride) {
    XorNarrow<kSetTop, kWa>(p, e + ea);
    if constexpr (kWb != 0) XorNarrow<kSetTop, kWb>(p + db, e + eb);
    e += prow;
    e = e == wrap ? rows : e;
  }
}

// The XorColumns instance for the columns' widths (wb 0: one column).
template <bool kSetTop>
void XorColumnsOf(int wa, int wb, uint32_t* p, size_t stride, ptrdiff_t db, const uint32_t* rows, int prow, int ph,
                  int py, int ea, int eb, int count) {
  auto run = [&](auto walk) { walk(p, stride, db, rows, prow, ph, py, ea, eb, count); };
  switch (wa * 3 + wb) {
    case 3: return run(XorColumns<kSetTop, 1, 0>);
    case 4: return run(XorColumns<kSetTop, 1, 1>);
    case 5: return run(XorColumns<kSetTop, 1, 2>);
    case 6: return run(XorColumns<kSetTop, 2, 0>);
    case 7: return run(XorColumns<kSetTop, 2, 1>);
    default: return run(XorColumns<kSetTop, 2, 2>);
  }
}

// XOR of the pieces (clipped to one rectangle) with the pattern whose origin is (ox, oy), piece by piece and row by
// row, each row's colours read in order from the pattern row's repetitions; with kSetTop the top byte is set as
// every fill sets it, else left as it is. Two pieces in a row a pixel or two wide over the same rows (a moved
// frame's two sides) are walked down in one pass; XOR commutes, so the order of the inversions leaves the same pixels.
template <bool kSetTop>
void XorPieces(const PixelView& v, const PatternRows& pat, int ox, int oy, const RECT* pieces, int n,
               const cairo_rectangle_int_t& cr, bool within) {
  constexpr uint32_t top = kSetTop ? 0xFF000000u : 0u;
  constexpr int kRun = PatternRows::kRun;
  // The pattern read once: the pixel stores below could otherwise alias it.
  const int cx1 = cr.x + cr.width, cy1 = cr.y + cr.height, hmask = pat.ph - 1, wmask = pat.pw - 1, prow = pat.row;
  const uint32_t* const rows = pat.rows;
  const size_t stride = size_t(v.stride);
  // The pieces clipped (as they are when the clip holds them all); each column a pixel or two wide walked with the
  // next piece when that is one over the same rows.
  RECT clipped[kMaxPieces];
  const RECT* c = pieces;
  n = std::min(n, kMaxPieces);
  if (!within) {
    for (int i = 0; i < n; ++i)
      clipped[i] = RECT{std::max<int>(pieces[i].left, cr.x), std::max<int>(pieces[i].top, cr.y),
                        std::min<int>(pieces[i].right, cx1), std::min<int>(pieces[i].bottom, cy1)};
    c = clipped;
  }
  for (int i = 0; i < n; ++i) {
    const int x0 = c[i].left, y0 = c[i].top, y1 = c[i].bottom, w = c[i].right - x0;
    if (w <= 0 || y0 >= y1) continue;
    int py = (y0 - oy) & hmask;
    if (w <= 2) {
      const RECT* const b = i + 1 < n ? &c[i + 1] : nullptr;
      const bool pair = b && b->top == y0 && b->bottom == y1 && unsigned(b->right - b->left) - 1u < 2u;
      const int wb = pair ? b->right - b->left : 0;
      XorColumnsOf<kSetTop>(w, wb, v.Row(y0) + x0, stride, wb ? b->left - x0 : 0, rows, prow, hmask + 1, py,
                            (x0 - ox) & wmask, wb ? (b->left - ox) & wmask : 0, y1 - y0);
      i += wb != 0;
      continue;
    }
    const uint32_t* base = rows + ((x0 - ox) & wmask);
    uint32_t* p = v.Row(y0) + x0;
    for (int y = y0; y < y1; ++y, p += stride, py = (py + 1) & hmask) {
      const uint32_t* e = base + py * prow;
      // Every kRun pixels the colours start over.
      for (int q0 = 0; q0 < w; q0 += kRun) {
        const int len = std::min(kRun, w - q0);
        uint32_t* d = p + q0;
        for (int q = 0; q < len; ++q) d[q] = (d[q] ^ e[q]) | top;
      }
    }
  }
}

// What a DC's target and clip give a drag step, read once per thread for the DC last used: an image surface keeps its
// pixels, format and size for its life, and a DC takes another target or clip only with its clip serial moving on
// (SetDCBitmap and every clip change); a DC gone moves the DC epoch on.
struct TargetOf {
  static constexpr int kMaxClip = 8;  // rectangles; a clip of more is read from its region
  const DC* dc = nullptr;
  uint64_t epoch = 0;
  const cairo_surface_t* surface = nullptr;
  int serial = 0;
  cairo_format_t format = CAIRO_FORMAT_INVALID;
  PixelView view;
  int nclip = -1;
  cairo_rectangle_int_t clip[kMaxClip];

  static const TargetOf& For(DC* dc) {
    thread_local TargetOf t;
    const uint64_t epoch = g_dc_epoch.load(std::memory_order_acquire);
    if (t.dc == dc && t.epoch == epoch && t.surface == dc->surface && t.serial == dc->clip_serial && !dc->eff_dirty)
      return t;
    cairo_region_t* clip = EffectiveClip(dc);
    t.dc = dc, t.epoch = epoch, t.surface = dc->surface, t.serial = dc->clip_serial;
    t.format = cairo_image_surface_get_format(dc->surface);
    t.view = SurfacePixels(dc->surface);
    t.nclip = cairo_region_num_rectangles(clip);
    if (t.nclip > kMaxClip) t.nclip = -1;
    for (int c = 0; c < t.nclip; ++c) cairo_region_get_rectangle(clip, c, &t.clip[c]);
    return t;
  }
};

// PATINVERT of the pieces (all within box) with a small pattern brush, the pixels written under one pixel view; other
// brushes go through the general fill, piece by piece. keep_top leaves the pixels' top byte alone (on targets where it
// holds nothing).
void InvertPieces(DC* dc, const RECT* pieces, int n, Brush* b, bool keep_top, const RECT& box) {
  if (n == 0 || !b || b->style == BS_NULL) return;
  const bool pattern = b->style != BS_HATCHED && b->style != BS_SOLID;
  if (!pattern || !PatternRows::Fits(b)) {
    if (MakeSampler(dc, b).null) return;
    for (int i = 0; i < n; ++i) FillSurfaceRect(dc, pieces[i], b, PATINVERT);
    return;
  }
  // What the brush sampler takes, its origin reduced by a mask (the pattern's sides are powers of two) rather than
  // by division.
  const int ox = int(((long long)dc->st.brush_org.x + dc->origin.x) & (b->pat_w - 1));
  const int oy = int(((long long)dc->st.brush_org.y + dc->origin.y) & (b->pat_h - 1));
  const uint32_t fg = Px(ResolveColor(dc, dc->st.text_color)), bg = Px(ResolveColor(dc, dc->st.bk_color));
  const PatternRows& pat = PatternRows::For(b, fg & 0xFFFFFFu, (fg ^ bg) & 0xFFFFFFu);
  auto xor_in = [&](const PixelView& v, const cairo_rectangle_int_t& cr) {
    if (cr.x >= box.right || cr.x + cr.width <= box.left || cr.y >= box.bottom || cr.y + cr.height <= box.top) return;
    // Within the clip the pieces need no clipping.
    const bool within =
        cr.x <= box.left && cr.x + cr.width >= box.right && cr.y <= box.top && cr.y + cr.height >= box.bottom;
    if (keep_top) XorPieces<false>(v, pat, ox, oy, pieces, n, cr, within);
    else XorPieces<true>(v, pat, ox, oy, pieces, n, cr, within);
  };
  // A plain image target (not a vector layer, not a converted DIB) with a clip of a few rectangles: what they are
  // was read before; the surface is still flushed before and marked after, as BeginPixels and EndPixels do.
  const TargetOf& t = TargetOf::For(dc);
  if (!dc->vector && !(dc->st.bitmap && dc->st.bitmap->dib && !dc->st.bitmap->dib_direct) && t.nclip >= 0) {
    cairo_surface_flush(dc->surface);
    for (int c = 0; c < t.nclip; ++c) xor_in(t.view, t.clip[c]);
    cairo_surface_mark_dirty(dc->surface);
    return;
  }
  cairo_region_t* clip = EffectiveClip(dc);
  const int nclip = cairo_region_num_rectangles(clip);
  const PixelView v = BeginPixels(dc, &box);
  for (int c = 0; c < nclip; ++c) {
    cairo_rectangle_int_t cr;
    cairo_region_get_rectangle(clip, c, &cr);
    xor_in(v, cr);
  }
  EndPixels(dc, &box);
}

// The brush behind a handle; the thread remembers its last answer while no object has gone since (a drag passes the
// same brush at every step).
Brush* BrushOf(HBRUSH h) {
  struct Last {
    HBRUSH h = nullptr;
    Brush* b = nullptr;
    uint64_t epoch = 0;
  };
  thread_local Last last;
  const uint64_t epoch = g_object_epoch.load(std::memory_order_acquire);
  if (h && last.h == h && last.epoch == epoch) return last.b;
  Brush* b = AsBrush(h);
  if (b) last = Last{h, b, epoch};
  return b;
}

// The frame last mapped on this thread, under the text mapping: a drag's step erases the frame the step before
// drew. A frame follows from its rectangle, its thickness and the mapping's offsets alone; they are its key.
struct LastFrame {
  bool taken = false;
  long long dx = 0, dy = 0;
  POINT origin{0, 0};
  RECT r{0, 0, 0, 0};
  SIZE s{0, 0};
  Frame f;
  bool Holds(const ToSurface& map, const RECT& rect, SIZE size) const {
    return taken && map.text && r.left == rect.left && r.top == rect.top && r.right == rect.right &&
           r.bottom == rect.bottom && s.cx == size.cx && s.cy == size.cy && dx == map.dx && dy == map.dy &&
           origin.x == map.dc->origin.x && origin.y == map.dc->origin.y;
  }
};
constinit thread_local LastFrame t_last_frame;

}  // namespace

void InvertDragFrames(HDC hdc, const RECT* r, SIZE s, HBRUSH brush, const RECT* last, SIZE s_last,
                      HBRUSH brush_last) {
  DC* dc = LookupDC(hdc);
  if (!dc) return;
  // A brush that is not one leaves the DC's own brush in use.
  Brush* b = r ? BrushOf(brush) : nullptr;
  if (r && !b) b = dc->st.brush;
  Brush* bl = last ? (brush_last == brush && b ? b : BrushOf(brush_last)) : nullptr;
  if (last && !bl) bl = dc->st.brush;
  const ToSurface map{dc};
  LastFrame& memo = t_last_frame;
  const Frame fl = !last ? Frame() : memo.Holds(map, *last, s_last) ? memo.f : Frame(map, *last, s_last);
  const Frame fr = r ? Frame(map, *r, s) : Frame();
  if (r && map.text) memo = LastFrame{true, map.dx, map.dy, map.dc->origin, *r, s, fr};
  // Inverting twice restores a pixel exactly; the pixels' top byte holds nothing on these targets (not a DIB's bits).
  const bool cancel = b && b == bl && TargetOf::For(dc).format == CAIRO_FORMAT_RGB24 &&
                      !(dc->st.bitmap && dc->st.bitmap->dib);
  if (cancel) {
    RECT cover[kMaxCover], pieces[kMaxPieces];
    int n = 0;
    // A drag's usual step: the strips a small move sweeps. They may overlap, so not where each inversion is rounded
    // to black or white.
    if (dc->mono || !MovedFramePieces(fl, fr, pieces, &n)) {
      for (const Frame* f : {&fl, &fr})
        if (!Empty(f->outer)) cover[n++] = f->outer;
      for (const Frame* f : {&fl, &fr})
        if (f->HasHole()) cover[n++] = f->hole;
      n = OddCover(cover, n, pieces);
    }
    // Every piece lies within the frames' outer rectangles.
    RECT box = Empty(fl.outer) ? fr.outer : fl.outer;
    if (!Empty(fl.outer) && !Empty(fr.outer))
      box = RECT{std::min(fl.outer.left, fr.outer.left), std::min(fl.outer.top, fr.outer.top),
                 std::max(fl.outer.right, fr.outer.right), std::max(fl.outer.bottom, fr.outer.bottom)};
    InvertPieces(dc, pieces, n, b, true, box);
    return;
  }
  RECT bands[4];
  if (bl) InvertPieces(dc, bands, fl.Bands(bands), bl, false, fl.outer);
  if (b) InvertPieces(dc, bands, fr.Bands(bands), b, false, fr.outer);
}

}  // namespace platform::gdi
