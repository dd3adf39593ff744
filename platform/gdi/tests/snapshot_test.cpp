// PNG snapshots of DCs and bitmaps, read back pixel by pixel.
#include <unistd.h>

#include <string>

#include "platform/gdi/tests/gdi_fixture.h"

namespace {

std::string TempPng(const char* name) {
  return (testing::TempDir() + "/" + name + "_" + std::to_string(getpid()) + ".png");
}

}  // namespace

TEST_F(SurfaceTest, SnapshotsWriteWhatWasDrawn) {
  // A window-like DC: its client area at (10, 10) of the surface, 32 x 20 pixels.
  RECT client{10, 10, 42, 30};
  Make(64, 64, &client, POINT{10, 10});
  RECT red{0, 0, 5, 5}, blue{30, 18, 40, 40};
  HBRUSH r = CreateSolidBrush(kRed), b = CreateSolidBrush(kBlue);
  FillRect(hdc, &red, r);
  FillRect(hdc, &blue, b);
  DeleteObject(r);
  DeleteObject(b);
  std::string dc_png = TempPng("dc");
  ASSERT_TRUE(platform::WriteDCToPng(hdc, dc_png));
  platform::PngPixels dc_px(dc_png);
  ASSERT_TRUE(dc_px.IsLoaded());
  EXPECT_EQ(dc_px.Width(), 32);
  EXPECT_EQ(dc_px.Height(), 20);
  EXPECT_EQ(dc_px.Pixel(0, 0), kRed);
  EXPECT_EQ(dc_px.Pixel(4, 4), kRed);
  EXPECT_EQ(dc_px.Pixel(5, 4), kWhite);
  EXPECT_EQ(dc_px.Pixel(31, 19), kBlue);  // the blue fill is cut to the client area
  EXPECT_EQ(dc_px.Pixel(29, 19), kWhite);
  EXPECT_EQ(dc_px.Pixel(32, 0), CLR_INVALID);
  // The whole surface shows the client area at its place.
  std::string surface_png = TempPng("surface");
  ASSERT_TRUE(platform::WriteSurfaceToPng(surface, surface_png));
  platform::PngPixels all(surface_png);
  EXPECT_EQ(all.Width(), 64);
  EXPECT_EQ(all.Pixel(10, 10), kRed);
  EXPECT_EQ(all.Pixel(9, 9), kWhite);
  EXPECT_EQ(all.Pixel(41, 29), kBlue);
  EXPECT_EQ(all.Pixel(42, 30), kWhite);

  // A monochrome bitmap and a colour bitmap drawn through a memory DC.
  const WORD rows[2] = {0x00F0, 0x000F};  // 1 bits are white
  HBITMAP mono = CreateBitmap(8, 2, 1, 1, rows);
  std::string mono_png = TempPng("mono");
  ASSERT_TRUE(platform::WriteBitmapToPng(mono, mono_png));
  platform::PngPixels m(mono_png);
  ASSERT_EQ(m.Width(), 8);
  ASSERT_EQ(m.Height(), 2);
  for (int x = 0; x < 8; x++) {
    EXPECT_EQ(m.Pixel(x, 0), x < 4 ? kWhite : kBlack) << x;
    EXPECT_EQ(m.Pixel(x, 1), x < 4 ? kBlack : kWhite) << x;
  }
  DeleteObject(mono);
  HBITMAP colour = CreateCompatibleBitmap(hdc, 6, 3);
  HDC mem = CreateCompatibleDC(hdc);
  HGDIOBJ old = SelectObject(mem, colour);
  PatBlt(mem, 0, 0, 6, 3, WHITENESS);
  SetPixel(mem, 5, 2, kRed);
  SelectObject(mem, old);
  DeleteDC(mem);
  std::string colour_png = TempPng("colour");
  ASSERT_TRUE(platform::WriteBitmapToPng(colour, colour_png));
  platform::PngPixels c(colour_png);
  EXPECT_EQ(c.Pixel(5, 2), kRed);
  EXPECT_EQ(c.Pixel(0, 0), kWhite);
  DeleteObject(colour);

  // Failures are reported, not hidden.
  EXPECT_FALSE(platform::WriteDCToPng(nullptr, TempPng("none")));
  EXPECT_FALSE(platform::WriteBitmapToPng(colour, TempPng("deleted")));
  EXPECT_FALSE(platform::WriteSurfaceToPng(surface, "/nonexistent-dir/x.png"));
  platform::PngPixels missing("/nonexistent-dir/x.png");
  EXPECT_FALSE(missing.IsLoaded());
  EXPECT_EQ(missing.Pixel(0, 0), CLR_INVALID);
  for (const std::string& p : {dc_png, surface_png, mono_png, colour_png}) unlink(p.c_str());
}
