// Regions: sets of pixels as banded rectangles (Cairo regions), combined, tested and painted.
#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

using namespace platform::gdi;

namespace {

// Each region is a Cairo region inside an object of the common handle table, so DeleteObject
// disposes of it like a pen or brush. Rectangles are made directly, while ellipses, rounded
// rectangles and polygons are drawn into a mask whose rows are read back as spans. Changing a
// region replaces or shifts the Cairo region behind an unchanged handle. Filling, inverting and
// framing all end in PaintRegion, which sends the region's rectangles one by one to the DC.
constexpr int kLimit = 1 << 28;

// With both coordinates within 2^28 of zero, their difference is at most 2^29, so the widths and
// heights computed from them cannot overflow an int.
int Clip(int v) { return std::clamp(v, -kLimit, kLimit); }

// Corners may come in any order: (10, 20, 4, 8) becomes x 4, y 8, width 6, height 12.
cairo_rectangle_int_t IntRect(int l, int t, int r, int b) {
  l = Clip(l), t = Clip(t), r = Clip(r), b = Clip(b);
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  return cairo_rectangle_int_t{l, t, r - l, b - t};
}

// The object keeps r itself and not a copy, so the caller must not destroy it afterwards.
HRGN NewRegion(cairo_region_t* r) {
  auto* o = new Region;
  o->kind = OBJ_REGION;
  o->rgn = r;
  Register(o);
  return reinterpret_cast<HRGN>(static_cast<Object*>(o));
}

int RegionType(const cairo_region_t* r) {
  int n = cairo_region_num_rectangles(r);
  return n == 0 ? NULLREGION : n == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Rasterises a path (pixel centres inside count) into a region.
template <class PathFn> HRGN RegionFromPath(int l, int t, int r, int b, int fill_rule, PathFn path) {
  cairo_rectangle_int_t box = IntRect(l, t, r, b);
  // An empty box, or one with a side above 16384, gives an empty region and not a null handle. The
  // limit keeps the mask, at one byte a pixel, to 256 MiB.
  if (box.width <= 0 || box.height <= 0 || box.width > 16384 || box.height > 16384)
    return NewRegion(cairo_region_create());
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, box.width, box.height);
  cairo_t* cr = cairo_create(mask);
  // Without antialiasing a mask pixel is either 0 or 255, so the test against 128 below is never a
  // close call.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_fill_rule(cr, fill_rule == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  // Moves the box's top left corner to mask pixel (0, 0); the path callback goes on using region
  // coordinates.
  cairo_translate(cr, -box.x, -box.y);
  path(cr);
  cairo_fill(cr);
  cairo_destroy(cr);
  // Cairo requires pending drawing to be flushed before the pixel memory is read.
  cairo_surface_flush(mask);
  const unsigned char* data = cairo_image_surface_get_data(mask);
  int stride = cairo_image_surface_get_stride(mask);
  std::vector<cairo_rectangle_int_t> spans;
  for (int y = 0; y < box.height; y++) {
    // Rows are stepped by the stride, which may be larger than the width.
    const unsigned char* row = data + size_t(y) * stride;
    for (int x = 0; x < box.width;) {
      if (row[x] < 128) {
        x++;
        continue;
      }
      // Collects a run of set pixels: a row of 0, 255, 255, 0 in a box at x 10 gives one span at x
      // 11, 2 wide.
      int x0 = x;
      while (x < box.width && row[x] >= 128) x++;
      spans.push_back(cairo_rectangle_int_t{box.x + x0, box.y + y, x - x0, 1});
    }
  }
  cairo_surface_destroy(mask);
  // Cairo joins the one-row spans into larger rectangles where rows match. No spans give an empty
  // region.
  return NewRegion(cairo_region_create_rectangles(spans.data(), int(spans.size())));
}

}  // namespace

HRGN CreateRectRgn(int l, int t, int r, int b) {
  cairo_rectangle_int_t rc = IntRect(l, t, r, b);
  return NewRegion(cairo_region_create_rectangle(&rc));
}

HRGN CreateRectRgnIndirect(const RECT* r) { return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr; }

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  return RegionFromPath(l, t, r, b, ALTERNATE, [&](cairo_t* cr) {
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = std::abs(r - l) / 2.0, ry = std::abs(b - t) / 2.0;
    if (rx <= 0 || ry <= 0) return;
    // A unit circle is stretched into the ellipse: corners (0, 0) and (10, 6) give centre (5, 3)
    // and radii 5 and 3. A zero radius returned above, since scaling by zero would put the context
    // into an error state.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
  });
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  return RegionFromPath(l, t, r, b, ALTERNATE, [&](cairo_t* cr) {
    double x0 = std::min(l, r), y0 = std::min(t, b), x1 = std::max(l, r), y1 = std::max(t, b);
    // w and h are full diameters of the corner ellipse, and each radius is held to half the side:
    // a 20 by 10 rectangle with w 30 and h 4 gets radii 10 and 2.
    double rx = std::min(std::abs(w) / 2.0, (x1 - x0) / 2), ry = std::min(std::abs(h) / 2.0, (y1 - y0) / 2);
    if (rx <= 0 || ry <= 0) {
      cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
      return;
    }
    auto corner = [&](double cx, double cy, double a0) {
      cairo_save(cr);
      cairo_translate(cr, cx, cy);
      cairo_scale(cr, rx, ry);
      cairo_arc(cr, 0, 0, 1, a0, a0 + M_PI / 2);
      cairo_restore(cr);
    };
    // The order goes clockwise from the top right, because cairo_arc joins each arc to the end of
    // the previous one with a straight line, and those lines are the sides.
    corner(x1 - rx, y0 + ry, -M_PI / 2);
    corner(x1 - rx, y1 - ry, 0);
    corner(x0 + rx, y1 - ry, M_PI / 2);
    corner(x0 + rx, y0 + ry, M_PI);
    cairo_close_path(cr);
  });
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fill_mode) {
  if (!pts || count < 0) return nullptr;
  // Fewer than three points enclose nothing and give a valid, empty region; a null array or
  // negative count gives no region.
  if (count < 3) return NewRegion(cairo_region_create());
  int l = INT_MAX, t = INT_MAX, r = INT_MIN, b = INT_MIN;
  for (int i = 0; i < count; i++) {
    l = std::min<int>(l, pts[i].x), r = std::max<int>(r, pts[i].x);
    t = std::min<int>(t, pts[i].y), b = std::max<int>(b, pts[i].y);
  }
  return RegionFromPath(l, t, r, b, fill_mode, [&](cairo_t* cr) {
    // The first cairo_line_to acts as a move, since the path has no current point yet. The points
    // are clipped just as the box is, so both agree.
    for (int i = 0; i < count; i++) cairo_line_to(cr, Clip(pts[i].x), Clip(pts[i].y));
    cairo_close_path(cr);
  });
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  Region* rg = AsRegion(h);
  if (!rg) return FALSE;
  cairo_rectangle_int_t rc = IntRect(l, t, r, b);
  cairo_region_destroy(rg->rgn);
  rg->rgn = cairo_region_create_rectangle(&rc);
  return TRUE;
}

// The result is built in a separate copy, so dst may be the same region as a or b, and a failed or
// unknown operation leaves dst as it was. RGN_COPY ignores b.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region* d = AsRegion(dst);
  Region* ra = AsRegion(a);
  Region* rb = AsRegion(b);
  if (!d || !ra || (mode != RGN_COPY && !rb)) return ERROR;
  cairo_region_t* out = cairo_region_copy(ra->rgn);
  cairo_status_t st = CAIRO_STATUS_SUCCESS;
  switch (mode) {
    case RGN_COPY: break;
    case RGN_AND: st = cairo_region_intersect(out, rb->rgn); break;
    case RGN_OR: st = cairo_region_union(out, rb->rgn); break;
    case RGN_XOR: st = cairo_region_xor(out, rb->rgn); break;
    case RGN_DIFF: st = cairo_region_subtract(out, rb->rgn); break;
    default: st = CAIRO_STATUS_INVALID_STATUS;
  }
  if (st != CAIRO_STATUS_SUCCESS) {
    cairo_region_destroy(out);
    return ERROR;
  }
  cairo_region_destroy(d->rgn);
  d->rgn = out;
  return RegionType(out);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = AsRegion(a);
  Region* rb = AsRegion(b);
  if (!ra || !rb) return FALSE;
  return cairo_region_equal(ra->rgn, rb->rgn) ? TRUE : FALSE;
}

int GetRgnBox(HRGN h, LPRECT out) {
  Region* r = AsRegion(h);
  if (!r || !out) return ERROR;
  cairo_rectangle_int_t e;
  cairo_region_get_extents(r->rgn, &e);
  *out = RECT{e.x, e.y, e.x + e.width, e.y + e.height};
  if (cairo_region_is_empty(r->rgn)) *out = RECT{0, 0, 0, 0};
  return RegionType(r->rgn);
}

BOOL PtInRegion(HRGN h, int x, int y) {
  Region* r = AsRegion(h);
  return r && cairo_region_contains_point(r->rgn, x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  Region* r = AsRegion(h);
  if (!r || !rc) return FALSE;
  cairo_rectangle_int_t c = IntRect(rc->left, rc->top, rc->right, rc->bottom);
  // A rectangle without area touches nothing; otherwise a partial overlap is enough for TRUE.
  if (c.width == 0 || c.height == 0) return FALSE;
  return cairo_region_contains_rectangle(r->rgn, &c) != CAIRO_REGION_OVERLAP_OUT ? TRUE : FALSE;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  Region* r = AsRegion(h);
  if (!r) return ERROR;
  cairo_region_translate(r->rgn, Clip(dx), Clip(dy));
  return RegionType(r->rgn);
}

// Painting a region (logical units): each rectangle through the DC's clip.
static BOOL PaintRegion(HDC hdc, HRGN h, Brush* b, DWORD rop) {
  DC* dc = LookupDC(hdc);
  Region* r = AsRegion(h);
  if (!dc || !r) return FALSE;
  // The rectangles of a Cairo region do not overlap, which matters for operations such as
  // DSTINVERT, where covering a pixel twice would undo the first pass.
  int n = cairo_region_num_rectangles(r->rgn);
  for (int i = 0; i < n; i++) {
    cairo_rectangle_int_t c;
    cairo_region_get_rectangle(r->rgn, i, &c);
    RECT s = RectToSurface(dc, RECT{c.x, c.y, c.x + c.width, c.y + c.height});
    FillSurfaceRect(dc, s, b, rop);
  }
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH hb) {
  Brush* b = AsBrush(hb);
  return b ? PaintRegion(hdc, h, b, PATCOPY) : FALSE;
}

BOOL PaintRgn(HDC hdc, HRGN h) {
  DC* dc = LookupDC(hdc);
  return dc ? PaintRegion(hdc, h, dc->st.brush, PATCOPY) : FALSE;
}

// Inverting uses no brush, hence the null.
BOOL InvertRgn(HDC hdc, HRGN h) { return PaintRegion(hdc, h, nullptr, DSTINVERT); }

BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH hb, int w, int hh) {
  DC* dc = LookupDC(hdc);
  Region* r = AsRegion(h);
  Brush* b = AsBrush(hb);
  if (!dc || !r || !b || w < 0 || hh < 0) return FALSE;
  // The frame is the region less the region shrunk by w and h (its intersection with four shifted copies).
  cairo_region_t* inner = cairo_region_copy(r->rgn);
  // For a 10 by 10 region with w 1 and hh 2, the shifted copies leave x 1 to 9 and y 2 to 8 as the
  // inside, so the frame is 1 wide at the sides and 2 high at top and bottom.
  const int shifts[4][2] = {{-w, 0}, {w, 0}, {0, -hh}, {0, hh}};
  for (auto& s : shifts) {
    cairo_region_t* c = cairo_region_copy(r->rgn);
    cairo_region_translate(c, s[0], s[1]);
    cairo_region_intersect(inner, c);
    cairo_region_destroy(c);
  }
  cairo_region_t* frame = cairo_region_copy(r->rgn);
  cairo_region_subtract(frame, inner);
  cairo_region_destroy(inner);
  // PaintRegion takes a handle, so the frame is wrapped in a temporary region, which now owns it;
  // DeleteObject below releases both.
  HRGN tmp = NewRegion(frame);
  BOOL ok = PaintRegion(hdc, tmp, b, PATCOPY);
  DeleteObject(tmp);
  return ok;
}
