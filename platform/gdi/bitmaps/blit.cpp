// Raster transfers: BitBlt, StretchBlt, MaskBlt, TransparentBlt, StretchDIBits and icons, with the ternary raster
// operations done bitwise on the pixels and the monochrome/colour conversions through the DCs' colours.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/base/screen_scale.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

namespace {

struct SourceView {
  const uint32_t* data = nullptr;
  int stride = 0, w = 0, h = 0;
  bool mono = false;
  uint32_t bk = 0xFFFFFF;  // the source DC's background colour (colour to monochrome: equal = white)
};

struct BltParams {
  DWORD rop = SRCCOPY;
  Bitmap* mask = nullptr;  // MaskBlt: white bits use the foreground code, black bits the background code
  int mask_x = 0, mask_y = 0;
  bool transparent = false;  // TransparentBlt: source pixels of this colour are left out
  uint32_t transparent_px = 0;
};

bool NeedsSource(uint32_t code) { return ((code >> 2) & 0x33) != (code & 0x33); }
bool NeedsPattern(uint32_t code) { return ((code >> 4) & 0x0F) != (code & 0x0F); }

POINT ToSurface(DC* dc, int x, int y) {
  POINT d = LPtoDev(dc, POINT{x, y});
  return POINT{d.x + dc->origin.x, d.y + dc->origin.y};
}

long long Sum(int a, int b) { return std::clamp<long long>((long long)a + b, INT_MIN, INT_MAX); }

// Where a transfer reads: destination pixel (x, y) takes source pixel (SourceX(x), SourceY(y)), nearest pixel when
// stretched; negative sizes are already folded into the flips.
struct Mapping {
  int dx0, dy0, dw, dh, sx0, sy0, sw, sh;
  bool flip_x, flip_y, stretch;
  int SourceX(int x) const {
    int rx = x - dx0;
    int sx = stretch ? int((long long)rx * sw / dw) : rx;
    return (flip_x ? sw - 1 - sx : sx) + sx0;
  }
  int SourceY(int y) const {
    int ry = y - dy0;
    int sy = stretch ? int((long long)ry * sh / dh) : ry;
    return (flip_y ? sh - 1 - sy : sy) + sy0;
  }
};

// The operations of the source alone (no pattern), done a row at a time.
enum class SourceOp { kCopy, kNotCopy, kAnd, kOr, kXor, kErase, kNotErase, kMergePaint };

bool SourceOpOf(uint32_t code, SourceOp* op) {
  switch (code) {
    case 0xCC: *op = SourceOp::kCopy; return true;
    case 0x33: *op = SourceOp::kNotCopy; return true;
    case 0x88: *op = SourceOp::kAnd; return true;
    case 0xEE: *op = SourceOp::kOr; return true;
    case 0x66: *op = SourceOp::kXor; return true;
    case 0x44: *op = SourceOp::kErase; return true;
    case 0x11: *op = SourceOp::kNotErase; return true;
    case 0xBB: *op = SourceOp::kMergePaint; return true;
  }
  return false;
}

template <SourceOp op> inline uint32_t Apply(uint32_t s, uint32_t d) {
  uint32_t r;
  if constexpr (op == SourceOp::kCopy) r = s;
  else if constexpr (op == SourceOp::kNotCopy) r = ~s;
  else if constexpr (op == SourceOp::kAnd) r = s & d;
  else if constexpr (op == SourceOp::kOr) r = s | d;
  else if constexpr (op == SourceOp::kXor) r = s ^ d;
  else if constexpr (op == SourceOp::kErase) r = s & ~d;
  else if constexpr (op == SourceOp::kNotErase) r = ~(s | d);
  else r = ~s | d;
  return 0xFF000000u | (r & 0xFFFFFFu);
}

// One span of n pixels, source and destination in step; backwards when the source lies just left of it in the same
// row of the same surface.
template <SourceOp op> void Span(uint32_t* d, const uint32_t* s, int n, bool backwards) {
  if constexpr (op == SourceOp::kCopy) {
    memmove(d, s, size_t(n) * 4);
  } else if (backwards) {
    for (int i = n; i-- > 0;) d[i] = Apply<op>(s[i], d[i]);
  } else {
    for (int i = 0; i < n; i++) d[i] = Apply<op>(s[i], d[i]);
  }
}

// One stretched or mirrored span: columns[i] is the source column of pixel x0 + i, -1 outside the source.
template <SourceOp op> void GatherSpan(uint32_t* d, const uint32_t* srow, const int* columns, int n) {
  for (int i = 0; i < n; i++)
    if (columns[i] >= 0) d[i] = Apply<op>(srow[columns[i]], d[i]);
}

using SpanFn = void (*)(uint32_t*, const uint32_t*, int, bool);
using GatherFn = void (*)(uint32_t*, const uint32_t*, const int*, int);

template <SourceOp op> std::pair<SpanFn, GatherFn> KernelsFor() { return {&Span<op>, &GatherSpan<op>}; }

std::pair<SpanFn, GatherFn> KernelsOf(SourceOp op) {
  switch (op) {
    case SourceOp::kCopy: return KernelsFor<SourceOp::kCopy>();
    case SourceOp::kNotCopy: return KernelsFor<SourceOp::kNotCopy>();
    case SourceOp::kAnd: return KernelsFor<SourceOp::kAnd>();
    case SourceOp::kOr: return KernelsFor<SourceOp::kOr>();
    case SourceOp::kXor: return KernelsFor<SourceOp::kXor>();
    case SourceOp::kErase: return KernelsFor<SourceOp::kErase>();
    case SourceOp::kNotErase: return KernelsFor<SourceOp::kNotErase>();
    case SourceOp::kMergePaint: break;
  }
  return KernelsFor<SourceOp::kMergePaint>();
}

struct RowSpan {
  int y, x0, x1;
};

// A copy this large from another surface (a band drawn in memory going to a window) writes past the caches: the
// destination's old pixels are never read, and the rows do not push out what the next drawing needs.
constexpr size_t kStreamingCopyBytes = 256 * 1024;

// n pixels from s to d, which do not overlap, written with streaming stores (the caller fences).
void StreamPixels(uint32_t* d, const uint32_t* s, int n) {
#if defined(__SSE2__)
  int i = 0;
  for (; i < n && (reinterpret_cast<uintptr_t>(d + i) & 15); i++) d[i] = s[i];
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 4));
    const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 8));
    const __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 12));
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), a);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 4), b);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 8), c);
    _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 12), e);
  }
  for (; i < n; i++) d[i] = s[i];
#else
  memcpy(d, s, size_t(n) * 4);
#endif
}

// The destination pixels of the transfer, as spans of the clip rectangles cut to the destination rectangle and
// to where the source has pixels (unstretched transfers only; stretched ones test each pixel).
std::vector<RowSpan> Spans(cairo_region_t* clip, const Mapping& m, const SourceView& s, bool cut_to_source) {
  long long bx0 = m.dx0, bx1 = (long long)m.dx0 + m.dw, by0 = m.dy0, by1 = (long long)m.dy0 + m.dh;
  if (cut_to_source) {
    bx0 = std::max<long long>(bx0, (long long)m.dx0 - m.sx0);
    bx1 = std::min<long long>(bx1, (long long)m.dx0 - m.sx0 + s.w);
    by0 = std::max<long long>(by0, (long long)m.dy0 - m.sy0);
    by1 = std::min<long long>(by1, (long long)m.dy0 - m.sy0 + s.h);
  }
  std::vector<RowSpan> spans;
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    int x0 = int(std::max<long long>(bx0, c.x)), x1 = int(std::min<long long>(bx1, (long long)c.x + c.width));
    int y0 = int(std::max<long long>(by0, c.y)), y1 = int(std::min<long long>(by1, (long long)c.y + c.height));
    if (x0 >= x1) continue;
    for (int y = y0; y < y1; y++) spans.push_back(RowSpan{y, x0, x1});
  }
  return spans;
}

// The source-only operations between surfaces of one kind (both colour or both monochrome): a row at a time, read
// in place. On one surface the spans run in the order that reads every pixel before it is written.
void DirectTransfer(DC* dst, const PixelView& v, const Mapping& m, const SourceView& s, SourceOp op) {
  auto [span, gather] = KernelsOf(op);
  cairo_region_t* clip = EffectiveClip(dst);
  if (!m.stretch && !m.flip_x && !m.flip_y) {
    std::vector<RowSpan> spans = Spans(clip, m, s, true);
    int shift_x = m.dx0 - m.sx0, shift_y = m.dy0 - m.sy0;
    bool backwards = false;
    if (s.data == v.data) {
      // Down: the lowest rows first; along a row: right to left when moving right.
      bool down = shift_y > 0;
      backwards = shift_y == 0 && shift_x > 0;
      std::sort(spans.begin(), spans.end(), [&](const RowSpan& a, const RowSpan& b) {
        if (a.y != b.y) return down ? a.y > b.y : a.y < b.y;
        return backwards ? a.x0 > b.x0 : a.x0 < b.x0;
      });
    }
    size_t bytes = 0;
    if (op == SourceOp::kCopy && s.data != v.data)
      for (const RowSpan& sp : spans) bytes += size_t(sp.x1 - sp.x0) * 4;
    if (bytes >= kStreamingCopyBytes) {
      for (const RowSpan& sp : spans) {
        uint32_t* d = v.Row(sp.y) + sp.x0;
        const uint32_t* from = s.data + size_t(sp.y - shift_y) * s.stride + (sp.x0 - shift_x);
        const int n = sp.x1 - sp.x0;
        if (d + n <= from || from + n <= d) StreamPixels(d, from, n);
        else memmove(d, from, size_t(n) * 4);
      }
#if defined(__SSE2__)
      _mm_sfence();
#endif
      return;
    }
    for (const RowSpan& sp : spans)
      span(v.Row(sp.y) + sp.x0, s.data + size_t(sp.y - shift_y) * s.stride + (sp.x0 - shift_x), sp.x1 - sp.x0,
           backwards);
    return;
  }
  std::vector<RowSpan> spans = Spans(clip, m, s, false);
  if (spans.empty()) return;
  int lo = INT_MAX, hi = INT_MIN;
  for (const RowSpan& sp : spans) lo = std::min(lo, sp.x0), hi = std::max(hi, sp.x1);
  std::vector<int> columns(size_t(hi - lo));
  for (int x = lo; x < hi; x++) {
    int sx = m.SourceX(x);
    columns[size_t(x - lo)] = sx >= 0 && sx < s.w ? sx : -1;
  }
  for (const RowSpan& sp : spans) {
    int sy = m.SourceY(sp.y);
    if (sy < 0 || sy >= s.h) continue;
    gather(v.Row(sp.y) + sp.x0, s.data + size_t(sy) * s.stride, &columns[size_t(sp.x0 - lo)], sp.x1 - sp.x0);
  }
}

// Transfers src rectangle (sx0, sy0, sw, sh) (source pixels; negative sizes mirror) onto dst rectangle
// (dx0, dy0, dw, dh) in destination surface pixels, through the destination's clip.
void Transfer(DC* dst, int dx0, int dy0, int dw, int dh, const SourceView* src, int sx0, int sy0, int sw, int sh,
              const BltParams& bp) {
  uint32_t fore = (bp.rop >> 16) & 0xFF, back = (bp.rop >> 24) & 0xFF;
  if (!bp.mask) back = fore;
  bool needS = NeedsSource(fore) || NeedsSource(back) || bp.transparent;
  bool needP = NeedsPattern(fore) || NeedsPattern(back);
  if (needS && !src) return;
  bool flip_x = (dw < 0) != (sw < 0), flip_y = (dh < 0) != (sh < 0);
  if (dw < 0) dx0 += dw, dw = -dw;
  if (dh < 0) dy0 += dh, dh = -dh;
  if (sw < 0) sx0 += sw, sw = -sw;
  if (sh < 0) sy0 += sh, sh = -sh;
  if (dw == 0 || dh == 0 || (needS && (sw == 0 || sh == 0))) return;
  BrushSampler pat = MakeSampler(dst, dst->st.brush);
  if (needP && pat.null) return;
  Mapping m{dx0, dy0, dw, dh, sx0, sy0, sw, sh, flip_x, flip_y, sw != dw || sh != dh};
  RECT area{dx0, dy0, int(std::min<long long>(INT_MAX, (long long)dx0 + dw)),
            int(std::min<long long>(INT_MAX, (long long)dy0 + dh))};
  SourceOp op;
  if (needS && !bp.mask && !bp.transparent && SourceOpOf(fore, &op) && src->mono == dst->mono) {
    PixelView v = BeginPixels(dst, &area);
    // Mirrored or stretched reads of the surface being written go the general way, through a copy.
    if (src->data != v.data || !(m.stretch || m.flip_x || m.flip_y)) {
      DirectTransfer(dst, v, m, *src, op);
      EndPixels(dst, &area);
      return;
    }
  }
  uint32_t text = Px(ResolveColor(dst, dst->st.text_color)), bk = Px(ResolveColor(dst, dst->st.bk_color));
  PixelView mask_view;
  if (bp.mask) mask_view = SurfacePixels(bp.mask->surface);
  cairo_region_t* clip = EffectiveClip(dst);
  PixelView v = BeginPixels(dst, &area);
  // A transfer within one surface reads from a copy of the rectangle it reads.
  std::vector<uint32_t> copy;
  SourceView s;
  int base_x = 0, base_y = 0;
  if (needS) {
    s = *src;
    if (s.data == v.data) {
      cairo_rectangle_int_t e;
      cairo_region_get_extents(clip, &e);
      int ex0 = std::max(e.x, dx0), ex1 = int(std::min<long long>((long long)e.x + e.width, (long long)dx0 + dw));
      int ey0 = std::max(e.y, dy0), ey1 = int(std::min<long long>((long long)e.y + e.height, (long long)dy0 + dh));
      if (ex0 >= ex1 || ey0 >= ey1) {
        EndPixels(dst, &area);
        return;
      }
      int ax = m.SourceX(ex0), bx = m.SourceX(ex1 - 1), ay = m.SourceY(ey0), by = m.SourceY(ey1 - 1);
      int cx0 = std::max(0, std::min(ax, bx)), cx1 = std::min(s.w, std::max(ax, bx) + 1);
      int cy0 = std::max(0, std::min(ay, by)), cy1 = std::min(s.h, std::max(ay, by) + 1);
      if (cx0 >= cx1 || cy0 >= cy1) {
        EndPixels(dst, &area);
        return;
      }
      copy.resize(size_t(cx1 - cx0) * (cy1 - cy0));
      for (int y = cy0; y < cy1; y++)
        memcpy(&copy[size_t(y - cy0) * (cx1 - cx0)], s.data + size_t(y) * s.stride + cx0, size_t(cx1 - cx0) * 4);
      // The copy holds the source rectangle at (cx0, cy0), all that is read.
      s.data = copy.data();
      s.stride = cx1 - cx0;
      base_x = cx0;
      base_y = cy0;
    }
  }
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    int x0 = std::max(dx0, c.x), x1 = int(std::min<long long>((long long)dx0 + dw, c.x + c.width));
    int y0 = std::max(dy0, c.y), y1 = int(std::min<long long>((long long)dy0 + dh, c.y + c.height));
    for (int y = y0; y < y1; y++) {
      uint32_t* row = v.Row(y);
      int ry = y - dy0;
      int sy = m.SourceY(y);
      if (needS && (sy < 0 || sy >= s.h)) continue;
      for (int x = x0; x < x1; x++) {
        int rx = x - dx0;
        uint32_t sp = 0;
        if (needS) {
          int sx = m.SourceX(x);
          if (sx < 0 || sx >= s.w) continue;
          sp = s.data[size_t(sy - base_y) * s.stride + size_t(sx - base_x)] & 0xFFFFFF;
          if (bp.transparent && sp == bp.transparent_px) continue;
          if (s.mono && !dst->mono)
            sp = sp ? bk : text;
          else if (!s.mono && dst->mono)
            sp = sp == s.bk ? 0xFFFFFF : 0;
        }
        uint32_t code = fore;
        if (bp.mask) {
          int mx = bp.mask_x + rx, my = bp.mask_y + ry;
          bool white = mx >= 0 && my >= 0 && mx < mask_view.width && my < mask_view.height &&
                       (mask_view.Row(my)[mx] & 0xFFFFFF);
          code = white ? fore : back;
        }
        uint32_t p = 0;
        if (NeedsPattern(code) && !pat.Sample(x, y, &p)) continue;
        row[x] = 0xFF000000u | Rop3(code, p, sp, row[x] & 0xFFFFFF);
      }
    }
  }
  EndPixels(dst, &area);
}

// The source DC's pixels; a DIB section brings the rectangle to be read (surface pixels) up to date.
SourceView ViewOf(DC* dc, const RECT& area) {
  PixelView pv = BeginPixels(dc, &area);
  SourceView s;
  s.data = pv.data;
  s.stride = pv.stride;
  s.w = pv.width;
  s.h = pv.height;
  s.mono = dc->mono;
  s.bk = Px(ResolveColor(dc, dc->st.bk_color));
  return s;
}

SourceView ViewOf(Bitmap* b) {
  b->SyncFromDib();
  PixelView pv = SurfacePixels(b->surface);
  SourceView s;
  s.data = pv.data;
  s.stride = pv.stride;
  s.w = pv.width;
  s.h = pv.height;
  s.mono = b->bpp == 1;
  return s;
}

BOOL Blt(HDC hdc, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, const BltParams& bp) {
  DC* dst = LookupDC(hdc);
  if (!dst) return FALSE;
  POINT d0 = ToSurface(dst, x, y);
  POINT d1 = ToSurface(dst, int(Sum(x, w)), int(Sum(y, h)));
  uint32_t fore = (bp.rop >> 16) & 0xFF, back = bp.mask ? (bp.rop >> 24) & 0xFF : fore;
  if (!NeedsSource(fore) && !NeedsSource(back) && !bp.transparent) {
    if (bp.mask) {
      Transfer(dst, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, nullptr, 0, 0, 0, 0, bp);
    } else {
      // Pattern and destination alone: a fill.
      RECT r{std::min(d0.x, d1.x), std::min(d0.y, d1.y), std::max(d0.x, d1.x), std::max(d0.y, d1.y)};
      FillSurfaceRect(dst, r, dst->st.brush, bp.rop);
    }
    return TRUE;
  }
  DC* src = LookupDC(hsrc);
  if (!src) return FALSE;
  POINT s0 = ToSurface(src, xs, ys);
  POINT s1 = ToSurface(src, int(Sum(xs, ws)), int(Sum(ys, hs)));
  RECT read{std::min(s0.x, s1.x), std::min(s0.y, s1.y), std::max(s0.x, s1.x), std::max(s0.y, s1.y)};
  SourceView sv = ViewOf(src, read);
  Transfer(dst, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &sv, s0.x, s0.y, s1.x - s0.x, s1.y - s0.y, bp);
  return TRUE;
}


}  // namespace

Bitmap* CopyBitmap(Bitmap* b) {
  if (!b) return nullptr;
  b->SyncFromDib();
  Bitmap* c = NewBitmap(b->width, b->height, b->bpp == 1 ? 1 : 32);
  PixelView from = SurfacePixels(b->surface), to = SurfacePixels(c->surface);
  for (int y = 0; y < b->height; y++) memcpy(to.Row(y), from.Row(y), size_t(b->width) * 4);
  cairo_surface_mark_dirty(c->surface);
  return c;
}

namespace {
HBITMAP H(Bitmap* b) { return reinterpret_cast<HBITMAP>(static_cast<Object*>(b)); }
}  // namespace

}  // namespace platform::gdi

using namespace platform::gdi;

BOOL BitBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  BltParams bp;
  bp.rop = rop & 0x00FFFFFF;
  return Blt(hdc, x, y, w, h, src, xs, ys, w, h, bp);
}

BOOL StretchBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  BltParams bp;
  bp.rop = rop & 0x00FFFFFF;
  return Blt(hdc, x, y, w, h, src, xs, ys, ws, hs, bp);
}

BOOL MaskBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym, DWORD rop) {
  BltParams bp;
  bp.rop = rop;
  if (mask) {
    bp.mask = AsBitmap(mask);
    if (!bp.mask || bp.mask->bpp != 1) return FALSE;
    bp.mask_x = xm;
    bp.mask_y = ym;
  }
  return Blt(hdc, x, y, w, h, src, xs, ys, w, h, bp);
}

BOOL TransparentBlt(HDC hdc, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
  if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
  BltParams bp;
  bp.rop = SRCCOPY;
  bp.transparent = true;
  bp.transparent_px = Px(transparent & 0xFFFFFF);
  return Blt(hdc, x, y, w, h, src, xs, ys, ws, hs, bp);
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  DC* dst = LookupDC(hdc);
  if (!dst) return 0;
  DibPixels dib;
  if (!DecodeDib(bmi, bits, usage, dst, &dib)) return 0;
  SourceView sv;
  sv.data = dib.px.data();
  sv.stride = dib.w;
  sv.w = dib.w;
  sv.h = dib.h;
  // Source rectangles of bottom-up DIBs are measured from the bottom-left corner.
  int top = bmi->bmiHeader.biHeight < 0 ? ys : int(dib.h - Sum(ys, hs));
  POINT d0 = ToSurface(dst, x, y), d1 = ToSurface(dst, int(Sum(x, w)), int(Sum(y, h)));
  BltParams bp;
  bp.rop = rop & 0x00FFFFFF;
  Transfer(dst, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &sv, xs, top, ws, hs, bp);
  return std::abs(hs);
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT start, UINT lines,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  if (!bmi || start != 0) return 0;  // band-wise transfers are not used
  int dib_h = std::abs(bmi->bmiHeader.biHeight);
  if (int(lines) < dib_h) return 0;
  return StretchDIBits(hdc, x, y, int(w), int(h), xs, ys, int(w), int(h), bits, bmi, usage, SRCCOPY) ? int(lines)
                                                                                                      : 0;
}

HICON CreateIconIndirect(PICONINFO info) {
  if (!info) return nullptr;
  Bitmap* mask = AsBitmap(info->hbmMask);
  Bitmap* color = info->hbmColor ? AsBitmap(info->hbmColor) : nullptr;
  if (!mask || (info->hbmColor && !color)) return nullptr;
  return NewIcon(CopyBitmap(mask), CopyBitmap(color), *info);
}

BOOL GetIconInfo(HICON h, PICONINFO info) {
  Icon* icon = AsIcon(h);
  if (!icon || !info) return FALSE;
  *info = icon->info;
  info->hbmMask = H(CopyBitmap(icon->mask));
  info->hbmColor = icon->color ? H(CopyBitmap(icon->color)) : nullptr;
  return TRUE;
}

HICON CopyIcon(HICON h) {
  Icon* icon = AsIcon(h);
  if (!icon) return nullptr;
  ICONINFO info = icon->info;
  info.hbmMask = H(icon->mask);
  info.hbmColor = icon->color ? H(icon->color) : nullptr;
  return CreateIconIndirect(&info);
}

BOOL DestroyIcon(HICON h) {
  Icon* icon = AsIcon(h);
  if (!icon) return FALSE;
  Unregister(icon);
  delete icon;
  return TRUE;
}

BOOL DrawIconEx(HDC hdc, int x, int y, HICON h, int w, int hh, UINT, HBRUSH flicker_free, UINT flags) {
  DC* dc = LookupDC(hdc);
  Icon* icon = AsIcon(h);
  if (!dc || !icon) return FALSE;
  // The default size is the screen's icon size on the screen (32 grown with its scale).
  const int standard = dc->screen_caps ? platform::ScaleToScreen(32) : 32;
  if (w == 0) w = (flags & DI_DEFAULTSIZE) ? standard : icon->width;
  if (hh == 0) hh = (flags & DI_DEFAULTSIZE) ? standard : icon->height;
  if ((flags & DI_NORMAL) == 0) flags |= DI_NORMAL;
  if (flicker_free) {
    RECT r{x, y, x + w, y + hh};
    FillRect(hdc, &r, flicker_free);
  }
  // The mask is applied in black and white whatever the DC's colours are.
  COLORREF text = dc->st.text_color, bk = dc->st.bk_color;
  dc->st.text_color = RGB(0, 0, 0);
  dc->st.bk_color = RGB(255, 255, 255);
  POINT d0 = ToSurface(dc, x, y), d1 = ToSurface(dc, x + w, y + hh);
  BltParams bp;
  SourceView mask = ViewOf(icon->mask);
  if (flags & DI_MASK) {
    bp.rop = SRCAND;
    Transfer(dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &mask, 0, 0, icon->width, icon->height, bp);
  }
  if (flags & DI_IMAGE) {
    bp.rop = (flags & DI_MASK) ? SRCINVERT : SRCCOPY;
    if (icon->color) {
      SourceView color = ViewOf(icon->color);
      Transfer(dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &color, 0, 0, icon->width, icon->height, bp);
    } else {
      Transfer(dc, d0.x, d0.y, d1.x - d0.x, d1.y - d0.y, &mask, 0, icon->height, icon->width, icon->height, bp);
    }
  }
  dc->st.text_color = text;
  dc->st.bk_color = bk;
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON icon) {
  return DrawIconEx(hdc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}
