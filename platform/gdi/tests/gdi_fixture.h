// A white RGB24 surface with a DC on it, for pixel tests.
#pragma once
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/surface_dc.h"

// Gives each test a white surface and a DC drawing on it, and reads the pixels back for the
// assertions. SetUp calls Make for a 64 x 64 surface; a test may call Make again for another size,
// clip or origin, which replaces both. At, Count and Box read the surface and not the DC, so they
// take surface coordinates and ignore its clip, origin and map mode.
class SurfaceTest : public ::testing::Test {
protected:
  void SetUp() override { Make(64, 64, nullptr); }
  void TearDown() override {
    platform::DestroySurfaceDC(hdc);
    cairo_surface_destroy(surface);
  }
  void Make(int w, int h, const RECT* clip, POINT origin = POINT{0, 0}) {
    // Both are null on the first call. The DC goes before the surface it draws on, as in TearDown.
    if (hdc) platform::DestroySurfaceDC(hdc);
    if (surface) cairo_surface_destroy(surface);
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    // A new image surface is zero-filled, which would read as black.
    cairo_paint(cr);
    cairo_destroy(cr);
    hdc = platform::CreateSurfaceDC(surface, origin, clip, nullptr);
  }
  COLORREF At(int x, int y) const { return platform::SurfacePixel(surface, x, y); }
  // Pixels of colour c inside [x0,x1) x [y0,y1) of the surface.
  int Count(COLORREF c, int x0 = 0, int y0 = 0, int x1 = 1 << 20, int y1 = 1 << 20) const {
    int n = 0;
    // Only the upper bounds are cut to the surface; x0 and y0 must not be negative.
    x1 = std::min(x1, cairo_image_surface_get_width(surface));
    y1 = std::min(y1, cairo_image_surface_get_height(surface));
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) n += At(x, y) == c;
    return n;
  }
  // The bounding box of the pixels of colour c.
  RECT Box(COLORREF c) const {
    // If no pixel matches, these values come back unchanged, an inverted box.
    RECT r{1 << 20, 1 << 20, -1, -1};
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++)
        if (At(x, y) == c) {
          r.left = std::min<LONG>(r.left, x), r.top = std::min<LONG>(r.top, y);
          // The + 1 makes right and bottom exclusive, as in a RECT given to FillRect.
          r.right = std::max<LONG>(r.right, x + 1), r.bottom = std::max<LONG>(r.bottom, y + 1);
        }
    return r;
  }
  cairo_surface_t* surface = nullptr;
  HDC hdc = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

inline bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& o, const RECT& r) {
  return o << "{" << r.left << "," << r.top << "," << r.right << "," << r.bottom << "}";
}
