/*
 * Checks the gradient fill and the bitmap effects pixel by pixel on an in-memory cairo surface.
 * One fixture makes the surface and its DC, and a second one adds a blue background and a source
 * row of six known colours. Each test draws that row and compares the result with colours worked
 * out by hand, including pixels that must keep the background.
 */
#include "grid/model/drawing/bitmap_effects.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/surface_dc.h"

namespace {

// A white surface with a DC on it. A test calls Make before it draws, and TearDown copes with a
// test that never did.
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
    // Band i covers pixels 2i and 2i + 1 and has grey level i, so x = 509 falls in band 254 and
    // full white is not reached.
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
  EXPECT_EQ(At(1, 254), RGB(1, 0, 254));
  // With 255 rows each row is its own step: row 100 has lost 100 of red and gained 100 of blue.
  EXPECT_EQ(At(1, 100), RGB(255 - 100, 0, 100));
  EXPECT_EQ(At(1, 255), RGB(255, 255, 255));  // the first colour itself is never reached
}

}  // namespace

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255), kBlueDest = RGB(0, 0, 255), kGreen = RGB(0, 160, 0);

// A 5 x 1 source: transparent, red, black, white, mid grey, light grey.
class BitmapEffects : public Surface {
protected:
  void SetUp() override {
    Make(40, 20);
    RECT all{0, 0, 40, 20};
    HBRUSH blue = CreateSolidBrush(kBlueDest);
    // A blue ground tells a skipped pixel from a white one that was drawn.
    FillRect(hdc, &all, blue);
    DeleteObject(blue);
    src = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(6, 1, 1, 32, nullptr);
    old = SelectObject(src, bitmap);
    const COLORREF px[6] = {kMagenta, RGB(255, 0, 0), RGB(0, 0, 0), RGB(255, 255, 255), RGB(128, 128, 128),
                            RGB(200, 200, 200)};
    for (int i = 0; i < 6; i++) SetPixelV(src, i, 0, px[i]);
  }
  void TearDown() override {
    // A bitmap still selected into a DC cannot be deleted, so the former one is put back first.
    SelectObject(src, old);
    DeleteObject(bitmap);
    DeleteDC(src);
    Surface::TearDown();
  }
  HDC src = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(BitmapEffects, TransparentBltLeavesTheTransparentColourOut) {
  SetTextColor(hdc, RGB(1, 2, 3));
  // Source pixel i lands on x = 10 + i, so x = 16 is the first pixel past the copy.
  EXPECT_TRUE(GxTransparentBlt(hdc, 10, 5, 6, 1, src, 0, 0, 6, 1, kMagenta));
  EXPECT_EQ(At(10, 5), kBlueDest);
  EXPECT_EQ(At(11, 5), RGB(255, 0, 0));
  EXPECT_EQ(At(12, 5), RGB(0, 0, 0));
  EXPECT_EQ(At(13, 5), RGB(255, 255, 255));
  EXPECT_EQ(At(16, 5), kBlueDest);
  EXPECT_EQ(GetTextColor(hdc), RGB(1, 2, 3));
  // Stretched to twice the size.
  GxTransparentBlt(hdc, 10, 8, 12, 2, src, 0, 0, 6, 1, kMagenta);
  // At double width source pixel i covers x = 10 + 2i and the next one, so 11 is still transparent
  // while 12 and 13 are red.
  EXPECT_EQ(At(11, 9), kBlueDest);
  EXPECT_EQ(At(12, 8), RGB(255, 0, 0));
  EXPECT_EQ(At(13, 9), RGB(255, 0, 0));
}

TEST_F(BitmapEffects, HighlightedLightensAndRemapsTheExtremes) {
  // Each channel rises by 32 and stops at 255, so mid grey 128 becomes 160 and white stays white.
  GxDrawBitmapHighlighted(hdc, 0, 0, 6, 1, src, 0, 0, kMagenta, FALSE);
  EXPECT_EQ(At(0, 0), kBlueDest);
  EXPECT_EQ(At(1, 0), RGB(255, 32, 32));
  EXPECT_EQ(At(2, 0), RGB(32, 32, 32));
  EXPECT_EQ(At(3, 0), RGB(255, 255, 255));
  EXPECT_EQ(At(4, 0), RGB(160, 160, 160));
  GxDrawBitmapHighlighted(hdc, 0, 1, 6, 1, src, 0, 0, kMagenta, TRUE);
  EXPECT_EQ(At(0, 1), kBlueDest);
  EXPECT_EQ(At(1, 1), RGB(255, 255, 255));  // dark red becomes white
  EXPECT_EQ(At(2, 1), RGB(255, 255, 255));
  EXPECT_EQ(At(3, 1), RGB(32, 32, 32));     // white becomes black
  EXPECT_EQ(At(4, 1), RGB(160, 160, 160));
}

TEST_F(BitmapEffects, BlendedMixesWithTheBlendColour) {
  GxDrawBitmapBlended(hdc, 0, 0, 6, 1, src, 0, 0, kMagenta, RGB(0, 0, 255), 128);
  EXPECT_EQ(At(0, 0), kBlueDest);
  // The values fit (source * 128 + blend * 127) / 256, cut to whole numbers: red gives 32640 / 256
  // = 127, blue 32385 / 256 = 126.
  EXPECT_EQ(At(1, 0), RGB(127, 0, 126));
  EXPECT_EQ(At(3, 0), RGB(127, 127, 254));
  GxDrawBitmapBlended(hdc, 0, 1, 6, 1, src, 0, 0, kMagenta, RGB(0, 0, 255), 255);
  EXPECT_EQ(At(1, 1), RGB(254, 0, 0));
}

TEST_F(BitmapEffects, DisabledAndShadowPaintShapesInOneColour) {
  GxDrawBitmapDisabled(hdc, 0, 0, 6, 1, src, 0, 0, kMagenta, kGreen);
  // White and the light grey 200 are left out like the transparent colour, while mid grey 128
  // still counts as part of the shape.
  const COLORREF disabled[6] = {kBlueDest, kGreen, kGreen, kBlueDest, kGreen, kBlueDest};
  for (int i = 0; i < 6; i++) EXPECT_EQ(At(i, 0), disabled[i]) << i;
  GxDrawBitmapShadow(hdc, 0, 1, 6, 1, src, 0, 0, kMagenta, kGreen);
  // The shadow takes in each pixel that is not transparent, however light it is.
  const COLORREF shadow[6] = {kBlueDest, kGreen, kGreen, kGreen, kGreen, kGreen};
  for (int i = 0; i < 6; i++) EXPECT_EQ(At(i, 1), shadow[i]) << i;
  EXPECT_EQ(At(6, 1), kBlueDest);
}

}  // namespace
