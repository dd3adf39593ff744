// PNG snapshots through Cairo's PNG writer; pixels are written opaque.
#include "platform/gdi/bitmaps/snapshot.h"

#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

using namespace platform::gdi;

namespace platform {

namespace {
// Copies a part of a surface into an opaque RGB24 image so the PNG holds exactly the GDI colours.
bool WriteArea(cairo_surface_t* s, int x, int y, int w, int h, const std::string& path) {
  if (!s || w <= 0 || h <= 0) return false;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  PixelView src = SurfacePixels(s);
  PixelView dst = SurfacePixels(out);
  // The area may reach past the surface: what lies outside is written black rather than refused.
  // With x = -2, columns 0 and 1 of the image are black and column 2 takes source column 0.
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++) {
      int sx = x + i, sy = y + j;
      bool in = sx >= 0 && sy >= 0 && sx < src.width && sy < src.height;
      dst.Row(j)[i] = 0xFF000000u | (in ? src.Row(sy)[sx] & 0xFFFFFF : 0);
    }
  cairo_surface_mark_dirty(out);
  bool ok = cairo_surface_write_to_png(out, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(out);
  return ok;
}
}  // namespace

bool WriteSurfaceToPng(cairo_surface_t* s, const std::string& path) {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  return WriteArea(s, 0, 0, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s), path);
}

bool WriteDCToPng(HDC hdc, const std::string& path) {
  DC* dc = LookupDC(hdc);
  if (!dc) return false;
  // A DIB section's surface is refreshed from its bits first, else the snapshot could show stale
  // pixels.
  if (dc->st.bitmap && dc->st.bitmap->dib) dc->st.bitmap->SyncFromDib();
  if (dc->vector) VectorNeedsPixels(dc);  // a printer page's pixels, made when first needed
  int x = 0, y = 0, w = cairo_image_surface_get_width(dc->surface), h = cairo_image_surface_get_height(dc->surface);
  // Only the bounding box of the clip is used, so a clip that isn't a rectangle also brings in the
  // pixels between its parts.
  if (dc->base_clip) {
    cairo_rectangle_int_t e;
    cairo_region_get_extents(dc->base_clip, &e);
    x = e.x, y = e.y, w = e.width, h = e.height;
  }
  return WriteArea(dc->surface, x, y, w, h, path);
}

bool WriteBitmapToPng(HBITMAP hbm, const std::string& path) {
  Bitmap* b = AsBitmap(hbm);
  if (!b) return false;
  b->SyncFromDib();
  return WriteSurfaceToPng(b->surface, path);
}

COLORREF SurfacePixel(cairo_surface_t* s, int x, int y) {
  if (!s || cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE) return CLR_INVALID;
  PixelView v = SurfacePixels(s);
  if (x < 0 || y < 0 || x >= v.width || y >= v.height) return CLR_INVALID;
  uint32_t p = v.Row(y)[x];
  if (cairo_image_surface_get_format(s) == CAIRO_FORMAT_ARGB32) {
    // Un-premultiply partly transparent pixels.
    uint32_t a = p >> 24;
    // Zero alpha holds no colour and would divide by zero below.
    if (a == 0) return RGB(0, 0, 0);
    if (a < 255) {
      // Adding a / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64) / 128 = 128.
      // The cap is for a channel larger than its alpha, which would not fit a byte.
      auto un = [&](uint32_t c) { return BYTE(std::min<uint32_t>(255, (c * 255 + a / 2) / a)); };
      return RGB(un((p >> 16) & 0xFF), un((p >> 8) & 0xFF), un(p & 0xFF));
    }
  }
  return Cr(p & 0xFFFFFF);
}

PngPixels::~PngPixels() {
  if (m_surface) cairo_surface_destroy(m_surface);
}

bool PngPixels::Load(const std::string& path) {
  // The earlier image goes first, so a failed load leaves the object empty and not with the old
  // picture.
  if (m_surface) cairo_surface_destroy(m_surface);
  m_surface = cairo_image_surface_create_from_png(path.c_str());
  // Cairo reports failure through an error surface, not a null pointer; it is dropped here because
  // IsLoaded() tests only for null.
  if (cairo_surface_status(m_surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(m_surface);
    m_surface = nullptr;
    return false;
  }
  return true;
}

int PngPixels::Width() const { return m_surface ? cairo_image_surface_get_width(m_surface) : 0; }
int PngPixels::Height() const { return m_surface ? cairo_image_surface_get_height(m_surface) : 0; }
COLORREF PngPixels::Pixel(int x, int y) const { return SurfacePixel(m_surface, x, y); }

void StartCountingFills(HDC hdc) {
  // A new map replaces an earlier one, so calling this again starts from zero.
  if (DC* dc = LookupDC(hdc)) dc->fill_counts = std::make_unique<std::map<COLORREF, int>>();
}

int CountedFills(HDC hdc, COLORREF colour) {
  DC* dc = LookupDC(hdc);
  // Zero stands both for a colour never filled and for counting that was never started.
  if (!dc || !dc->fill_counts) return 0;
  auto it = dc->fill_counts->find(colour & 0xFFFFFF);
  return it == dc->fill_counts->end() ? 0 : it->second;
}

}  // namespace platform
