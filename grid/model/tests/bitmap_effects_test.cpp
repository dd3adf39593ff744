/*
 * Draws gradients into an in-memory cairo surface and reads single pixels back to pin the band
 * widths, the colour order and the edges of the filled area. A test calls Make first, which paints
 * the surface white so that untouched pixels stand out.
 */
#include "grid/model/bitmap_effects.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/snapshot.h"
#include "platform/gdi/surface_dc.h"

namespace {

class Surface : public ::testing::Test {
protected:
  void Make(int w, int h) {
    surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    hdc = platform::CreateSurfaceDC(surface, POINT{0, 0}, nullptr, nullptr);
    RECT all{0, 0, w, h};
    FillRect(hdc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  void TearDown() override {
    // The DC draws on the surface, so it is destroyed before the surface is released.
    if (hdc) platform::DestroySurfaceDC(hdc);
    if (surface) cairo_surface_destroy(surface);
  }
  COLORREF At(int x, int y) const { return platform::SurfacePixel(surface, x, y); }
  cairo_surface_t* surface = nullptr;
  HDC hdc = nullptr;
};

TEST_F(Surface, GradientOf510PixelsDraws255BandsOfTwoPixels) {
  Make(520, 4);
  EXPECT_EQ(GxFillGradient(hdc, 5, 1, 510, 2, RGB(255, 255, 255), RGB(0, 0, 0), 1), 1);
  for (int x = 0; x < 510; x++) {
    // Two pixels share a band: x = 7 gives band 3, expected as RGB(3, 3, 3).
    int i = x / 2;
    ASSERT_EQ(At(5 + x, 1), RGB(i, i, i)) << x;
    ASSERT_EQ(At(5 + x, 2), RGB(i, i, i)) << x;
  }
  EXPECT_EQ(At(4, 1), RGB(255, 255, 255));   // left of the area
  EXPECT_EQ(At(515, 1), RGB(255, 255, 255)); // past it
  EXPECT_EQ(At(100, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(100, 3), RGB(255, 255, 255));
}

TEST_F(Surface, VerticalGradientRunsFromTheSecondColourAtTheTop) {
  Make(3, 300);
  GxFillGradient(hdc, 0, 0, 3, 255, RGB(0, 0, 255), RGB(255, 0, 0), 0);
  EXPECT_EQ(At(1, 0), RGB(255, 0, 0));
  // Row 254 is one step short of blue: 255 - 254 leaves red at 1.
  EXPECT_EQ(At(1, 254), RGB(1, 0, 254));
  EXPECT_EQ(At(1, 100), RGB(255 - 100, 0, 100));
  EXPECT_EQ(At(1, 255), RGB(255, 255, 255));  // the first colour itself is never reached
}

}  // namespace
