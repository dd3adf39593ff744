// A DC's drawing kept as vectors on a second surface (a printer page's), its pixels made only when an operation
// needs them.
//
// Until an operation reads or writes pixels, solid fills go to the target as rectangles and to a list; the DC's
// pixels are left as they are. The first pixel operation paints the page white, replays the list and keeps a copy
// of the pixels as the target shows them ("shown"). From then on fills go to both, and what pixel operations change
// goes to the target as an image of exactly the pixels that differ from "shown", before the next fill and at the
// end: the target always shows what the pixels hold, in drawing order. A white fill where nothing but white was
// drawn changes nothing and is left out (cell backgrounds on a white page).
#include <algorithm>
#include <cstring>
#include <vector>

#include <pixman.h>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/surface_dc.h"

namespace platform::gdi {

struct VectorLayer {
  cairo_t* cr = nullptr;  // on the target, in surface pixels
  // Rectangles of one colour gathered on cr's path, filled when the colour changes or an image comes between.
  bool path_open = false;
  uint32_t path_color = 0;
  struct Fill {
    RECT r;
    uint32_t color;
  };
  std::vector<Fill> pending;  // fills not yet on the pixels (while pixels are not kept)
  bool pixels = false;        // the pixels are kept: the page was painted and the fills replayed
  std::vector<uint32_t> shown;
  int width = 0, height = 0;
  // Where pixel operations wrote since the target last caught up: boxes apart from each other, so that separate
  // operations give separate small images.
  std::vector<RECT> dirty;
  // A bit per pixel, set where the page may hold something else than white.
  std::vector<uint64_t> ink;
  int ink_w = 0, ink_h = 0, ink_words = 0;
};

namespace {

void SetColor(cairo_t* cr, uint32_t px) {
  cairo_set_source_rgb(cr, ((px >> 16) & 0xFF) / 255.0, ((px >> 8) & 0xFF) / 255.0, (px & 0xFF) / 255.0);
}

void ClosePath(VectorLayer* v) {
  if (!v->path_open) return;
  SetColor(v->cr, v->path_color);
  cairo_fill(v->cr);
  v->path_open = false;
}

void AddRect(VectorLayer* v, const RECT& r, uint32_t color) {
  if (v->path_open && v->path_color != color) ClosePath(v);
  v->path_open = true;
  v->path_color = color;
  cairo_rectangle(v->cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Calls f(word, mask) for the ink words of r (cut to the page) until it answers true.
template <class F> bool ForInk(VectorLayer* v, const RECT& r, F f) {
  const int l = std::max<int>(0, r.left), t = std::max<int>(0, r.top);
  const int rt = std::min<int>(v->ink_w, r.right), b = std::min<int>(v->ink_h, r.bottom);
  if (l >= rt || t >= b) return false;
  const int w0 = l >> 6, w1 = (rt - 1) >> 6;
  const uint64_t first = ~0ull << (l & 63), last = ~0ull >> (63 - ((rt - 1) & 63));
  for (int y = t; y < b; y++) {
    uint64_t* row = &v->ink[size_t(y) * size_t(v->ink_words)];
    for (int w = w0; w <= w1; w++)
      if (f(row[w], (w == w0 ? first : ~0ull) & (w == w1 ? last : ~0ull))) return true;
  }
  return false;
}

bool AnyInk(VectorLayer* v, const RECT& r) {
  return ForInk(v, r, [](uint64_t& word, uint64_t mask) { return (word & mask) != 0; });
}

void SetInk(VectorLayer* v, const RECT& r, bool on) {
  ForInk(v, r, [on](uint64_t& word, uint64_t mask) {
    word = on ? word | mask : word & ~mask;
    return false;
  });
}

void Fill(const PixelView& p, const RECT& r, uint32_t color) {
  if (!pixman_fill(p.data, p.stride, 32, r.left, r.top, r.right - r.left, r.bottom - r.top, 0xFF000000u | color))
    for (int y = r.top; y < r.bottom; y++) std::fill(p.Row(y) + r.left, p.Row(y) + r.right, 0xFF000000u | color);
}

// The pixels of d that differ from what the target shows go to it as one image, transparent where nothing changed.
void CatchUpIn(VectorLayer* v, const PixelView& p, const RECT& d) {
  const auto shown = [&](int y) { return v->shown.data() + size_t(y) * size_t(v->width); };
  RECT c{d.right, d.bottom, d.left, d.top};  // the changed pixels' box
  for (int y = d.top; y < d.bottom; y++) {
    const uint32_t* now = p.Row(y);
    const uint32_t* was = shown(y);
    for (int x = d.left; x < d.right; x++)
      if ((now[x] ^ was[x]) & 0xFFFFFF) {
        c.left = std::min<LONG>(c.left, x), c.right = std::max<LONG>(c.right, x + 1);
        c.top = std::min<LONG>(c.top, y), c.bottom = std::max<LONG>(c.bottom, y + 1);
      }
  }
  if (c.left >= c.right) return;
  const int w = c.right - c.left, h = c.bottom - c.top;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  PixelView out = SurfacePixels(image);
  bool opaque = true;
  for (int y = 0; y < h; y++) {
    const uint32_t* now = p.Row(c.top + y) + c.left;
    uint32_t* was = shown(c.top + y) + c.left;
    uint32_t* o = out.Row(y);
    for (int x = 0; x < w; x++) {
      if ((now[x] ^ was[x]) & 0xFFFFFF) {
        o[x] = 0xFF000000u | now[x];
        was[x] = now[x];
      } else {
        o[x] = 0;
        opaque = false;
      }
    }
  }
  cairo_surface_mark_dirty(image);
  if (opaque) {
    // No transparency to carry: the file gets a plain image without a mask.
    cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    PixelView q = SurfacePixels(rgb);
    for (int y = 0; y < h; y++) std::memcpy(q.Row(y), out.Row(y), size_t(w) * 4);
    cairo_surface_mark_dirty(rgb);
    cairo_surface_destroy(image);
    image = rgb;
  }
  ClosePath(v);
  // Pixels stay pixels: a viewer does not smooth them into their neighbours. The image sits a hair inside its
  // box, so that a viewer's rounding of the page's scale never stretches it over one more pixel.
  constexpr double kHair = 1.0 / 64;
  cairo_save(v->cr);
  cairo_translate(v->cr, c.left + kHair, c.top + kHair);
  cairo_scale(v->cr, (w - 2 * kHair) / w, (h - 2 * kHair) / h);
  cairo_set_source_surface(v->cr, image, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(v->cr), CAIRO_FILTER_NEAREST);
  cairo_paint(v->cr);
  cairo_restore(v->cr);
  cairo_surface_destroy(image);
}

void CatchUp(VectorLayer* v, DC* dc) {
  if (v->dirty.empty()) return;
  PixelView p = SurfacePixels(dc->surface);
  for (const RECT& d : v->dirty) CatchUpIn(v, p, d);
  v->dirty.clear();
}

bool Touch(const RECT& a, const RECT& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

}  // namespace

bool VectorFill(DC* dc, const RECT& r, uint32_t color) {
  VectorLayer* v = dc->vector;
  if (!v) return false;
  color &= 0xFFFFFF;
  cairo_region_t* clip = EffectiveClip(dc);
  if (v->pixels) CatchUp(v, dc);
  PixelView p;
  if (v->pixels) p = SurfacePixels(dc->surface);
  const PixelView shown{v->shown.data(), v->width, v->width, v->height};
  bool any = false;
  int n = cairo_region_num_rectangles(clip);
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(clip, i, &c);
    RECT f{std::max<LONG>(r.left, c.x), std::max<LONG>(r.top, c.y), std::min<LONG>(r.right, c.x + c.width),
           std::min<LONG>(r.bottom, c.y + c.height)};
    if (f.left >= f.right || f.top >= f.bottom) continue;
    const bool white = color == 0xFFFFFF;
    if (white && !AnyInk(v, f)) continue;
    SetInk(v, f, !white);
    AddRect(v, f, color);
    any = true;
    if (v->pixels) {
      Fill(p, f, color);
      Fill(shown, f, color);
    } else {
      v->pending.push_back({f, color});
    }
  }
  if (any && v->pixels) cairo_surface_mark_dirty(dc->surface);
  return true;
}

void VectorNeedsPixels(DC* dc) {
  VectorLayer* v = dc->vector;
  if (!v || v->pixels) return;
  PixelView p = SurfacePixels(dc->surface);
  Fill(p, RECT{0, 0, p.width, p.height}, 0xFFFFFF);
  for (const VectorLayer::Fill& f : v->pending) Fill(p, f.r, f.color);
  v->pending.clear();
  v->pending.shrink_to_fit();
  cairo_surface_mark_dirty(dc->surface);
  v->width = p.width;
  v->height = p.height;
  v->shown.resize(size_t(p.width) * size_t(p.height));
  for (int y = 0; y < p.height; y++) std::memcpy(&v->shown[size_t(y) * size_t(p.width)], p.Row(y), size_t(p.width) * 4);
  v->pixels = true;
}

void VectorPixelsChanged(DC* dc, const RECT& area) {
  VectorLayer* v = dc->vector;
  if (!v || !v->pixels) return;
  RECT a{std::max<LONG>(0, area.left), std::max<LONG>(0, area.top), std::min<LONG>(v->width, area.right),
         std::min<LONG>(v->height, area.bottom)};
  if (a.left >= a.right || a.top >= a.bottom) return;
  SetInk(v, a, true);
  // Boxes that touch join; past a few boxes, all join.
  constexpr size_t kBoxes = 16;
  for (size_t i = 0; i < v->dirty.size();) {
    const RECT& d = v->dirty[i];
    if (v->dirty.size() < kBoxes && !Touch(a, d)) {
      i++;
      continue;
    }
    a = RECT{std::min(d.left, a.left), std::min(d.top, a.top), std::max(d.right, a.right), std::max(d.bottom, a.bottom)};
    v->dirty.erase(v->dirty.begin() + long(i));
    i = 0;
  }
  v->dirty.push_back(a);
}

void DestroyVectorLayer(DC* dc) {
  VectorLayer* v = dc->vector;
  if (!v) return;
  CatchUp(v, dc);
  ClosePath(v);
  cairo_destroy(v->cr);
  delete v;
  dc->vector = nullptr;
}

}  // namespace platform::gdi

namespace platform {

BOOL SetDCVectorTarget(HDC hdc, cairo_surface_t* target) {
  gdi::DC* dc = gdi::LookupDC(hdc);
  if (!dc) return FALSE;
  gdi::DestroyVectorLayer(dc);
  if (!target) return TRUE;
  auto* v = new gdi::VectorLayer;
  v->cr = cairo_create(target);
  v->ink_w = cairo_image_surface_get_width(dc->surface);
  v->ink_h = cairo_image_surface_get_height(dc->surface);
  v->ink_words = (v->ink_w + 63) / 64;
  v->ink.assign(size_t(v->ink_words) * size_t(v->ink_h), 0);
  dc->vector = v;
  return TRUE;
}

}  // namespace platform
