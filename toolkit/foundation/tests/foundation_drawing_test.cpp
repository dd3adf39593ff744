// The memory DC, the icon wrapper and button-colour bitmap loading, checked on pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gdi/tests/gdi_fixture.h"
#include "platform/gdi/tests/solid_icon.h"
#include "platform/object/exceptions.h"
#include "platform/resources/resource.h"
#include "platform/window/window.h"
#include "toolkit/foundation/sec_icon.h"
#include "toolkit/foundation/sec_mem_dc.h"
#include "toolkit/foundation/sec_sys_color_bitmap.h"
#include "toolkit/resources/toolkit_resources.h"

using zorvik::foundation::SECMemDC;

namespace {

// One mapping to try, with the device rectangle worked out by hand so that the test does not lean
// on LPtoDP for its expected values.
struct MappingCase {
  const char* name;
  int mapMode;
  POINT viewportOrg, windowOrg;
  SIZE viewportExt, windowExt;
  RECT device;  // where the logical rectangle (10, 12, 30, 40) lies on the surface
};

TEST_F(SurfaceTest, MemDCPaintsExactlyItsRectangle) {
  // Device = (logical - window origin) * viewport extent / window extent + viewport origin. In the
  // last case x gives (10 - 4) * 2 / 3 + 2 = 6 and (30 - 4) * 2 / 3 + 2 = 19 after rounding, while
  // y gives 12 * 3 / 2 + 3 = 21 and 40 * 3 / 2 + 3 = 63.
  const MappingCase cases[] = {
      {"identity", MM_TEXT, {0, 0}, {0, 0}, {1, 1}, {1, 1}, {10, 12, 30, 40}},
      {"viewport origin", MM_TEXT, {5, -4}, {0, 0}, {1, 1}, {1, 1}, {15, 8, 35, 36}},
      {"window origin", MM_TEXT, {0, 0}, {4, 6}, {1, 1}, {1, 1}, {6, 6, 26, 34}},
      {"scaled by 2 / 3", MM_ANISOTROPIC, {2, 3}, {4, 0}, {2, 3}, {3, 2}, {6, 21, 19, 63}},
  };
  for (const MappingCase& c : cases) {
    SCOPED_TRACE(c.name);
    Make(64, 64, nullptr);
    CDC target;
    target.Attach(hdc);
    target.SetMapMode(c.mapMode);
    // MM_TEXT has fixed extents, so the 1 / 1 values of the other cases need not be set.
    if (c.mapMode == MM_ANISOTROPIC) {
      target.SetWindowExt(c.windowExt);
      target.SetViewportExt(c.viewportExt);
    }
    target.SetViewportOrg(c.viewportOrg);
    target.SetWindowOrg(c.windowOrg);
    {
      // The inner block ends the memory context's life, and with it triggers the copy, while the
      // target is still attached.
      SECMemDC mem(&target, CRect(10, 12, 30, 40));
      // Far larger than the rectangle on purpose: the bitmap's edges have to clip the fill, or red
      // would show outside the expected area.
      CRect all(-200, -200, 200, 200);
      mem.FillSolidRect(&all, kRed);
      mem.FillSolidRect(CRect(10, 12, 11, 13), kBlue);  // the rectangle's first logical pixel
      EXPECT_EQ(At(c.device.left, c.device.top), kWhite);  // nothing reaches the target before the copy
    }
    RECT red = Box(kRed);
    // The blue corner is part of the painted area too, so its left and top edges are joined to the
    // red box before the comparison.
    red.left = std::min(red.left, Box(kBlue).left);
    red.top = std::min(red.top, Box(kBlue).top);
    EXPECT_EQ(red, c.device);
    EXPECT_EQ(At(c.device.left, c.device.top), kBlue);
    // Catches stray pixels outside the rectangle: in the identity case 64 * 64 - 20 * 28 = 3536
    // pixels must still be white.
    EXPECT_EQ(Count(kWhite), 64 * 64 - (c.device.right - c.device.left) * (c.device.bottom - c.device.top));
    EXPECT_EQ(target.GetMapMode(), c.mapMode);  // the target keeps its mapping
    EXPECT_EQ(target.GetViewportOrg(), CPoint(c.viewportOrg));
    // Takes the handle back from target, whose destructor would otherwise delete a context that
    // belongs to the fixture.
    target.Detach();
  }
}

TEST(SECMemDCTest, NullTargetThrowsAResourceException) {
  bool thrown = false;
  try {
    SECMemDC mem(nullptr, CRect(0, 0, 4, 4));
  } catch (CResourceException* e) {
    thrown = true;
    // The exception arrives by pointer, so the handler has to release it.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
}


// Icon resource 20890: an .ico file of one 32 x 32 entry, 32 bits per pixel, all opaque blue.
std::vector<BYTE> MakeIcoFile() {
  const int size = 32;
  std::vector<BYTE> d;
  // Values are written low byte first, as the icon format wants them; put32 builds on put16 by
  // sending the low half before the high half.
  auto put16 = [&](int v) { d.push_back(BYTE(v)), d.push_back(BYTE(v >> 8)); };
  auto put32 = [&](DWORD v) { put16(int(v & 0xFFFF)), put16(int(v >> 16)); };
  // For size 32 this is 40 + 4096 + 128 = 4264 bytes.
  const DWORD image = 40 + size * size * 4 + size * 4;  // header, pixels, AND mask (rows of 4 bytes)
  put16(0), put16(1), put16(1);                          // icon directory with one entry
  d.push_back(size), d.push_back(size), d.push_back(0), d.push_back(0);
  // The image starts after the 6-byte directory and its one 16-byte entry, at offset 22.
  put16(1), put16(32), put32(image), put32(6 + 16);
  // The height is doubled because an icon's header counts the colour rows and the mask rows
  // together.
  put32(40), put32(size), put32(size * 2), put16(1), put16(32);
  // The fields so far take 16 bytes; six zero values of 4 bytes fill the header up to its 40.
  for (int i = 0; i < 6; i++) put32(0);
  for (int i = 0; i < size * size; i++) put32(0xFF0000FF);  // BGRA: blue, opaque
  // A zero mask bit means the pixel is drawn, so the whole square shows.
  d.resize(d.size() + size * 4, 0);
  return d;
}
// Has to stand before the registrar: objects in one source file are initialised in order of
// definition, and the registrar is handed a pointer into this vector.
const std::vector<BYTE> kIcoFile = MakeIcoFile();
const platform::ResourceRegistrar kIconResource(RT_GROUP_ICON, MAKEINTRESOURCE(20890), kIcoFile.data(),
                                                kIcoFile.size());

TEST_F(SurfaceTest, IconLoadedFromTheResourcesTakesTheAskedSize) {
  SECIcon icon;
  ASSERT_TRUE(icon.LoadIcon(UINT(20890), 16, 16));
  EXPECT_EQ(icon.m_nWidth, 16);
  EXPECT_EQ(icon.m_nHeight, 16);
  EXPECT_TRUE(icon.Draw(CDC::FromHandle(hdc), 2, 3));
  // Drawn at (2, 3) with the loaded size, the icon ends at 2 + 16 = 18 and 3 + 16 = 19.
  EXPECT_EQ(Box(kBlue), (RECT{2, 3, 18, 19}));
  ::DestroyIcon(icon.m_hIcon);  // the owner's to destroy
}

TEST_F(SurfaceTest, IconSetByHandleTakesItsSizeFromTheHotSpotAndDraws) {
  SECIcon icon;
  EXPECT_EQ(icon.m_hIcon, nullptr);
  EXPECT_EQ(icon.m_nWidth, -1);
  EXPECT_EQ(icon.m_nHeight, -1);
  EXPECT_FALSE(icon.LoadIcon(UINT(20899), 16, 16));  // no such icon: nothing changes
  EXPECT_EQ(icon.m_nWidth, -1);

  HICON handle = MakeSolidIcon(32, kRed);
  icon.SetIcon(handle);
  EXPECT_EQ(icon.m_hIcon, handle);
  EXPECT_EQ(icon.m_nWidth, 32);
  EXPECT_EQ(icon.m_nHeight, 32);
  CDC* dc = CDC::FromHandle(hdc);
  EXPECT_TRUE(icon.Draw(dc, 4, 6));  // at its own size
  EXPECT_EQ(Box(kRed), (RECT{4, 6, 36, 38}));
  // The earlier drawing ended at (36, 38), so the 8 * 8 = 64 red pixels counted from (40, 40) come
  // from this call.
  EXPECT_TRUE(icon.Draw(dc, 40, 40, 8, 8, nullptr));
  EXPECT_EQ(Count(kRed, 40, 40), 64);
  icon.SetIcon(nullptr);
  EXPECT_EQ(icon.m_nWidth, 32);  // a null handle leaves the size
  ::DestroyIcon(handle);
  EXPECT_EQ(SecGetAltLookFlag(), 0);
  EXPECT_EQ(SecGetGradientStyleFlag(), 0);
}

// The pixel at (x, y) of a bitmap.
COLORREF BitmapPixel(CBitmap& bitmap, int x, int y) {
  // GetPixel reads through a context, so the bitmap is selected into a temporary one and
  // deselected again before that context goes.
  HDC mem = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mem, bitmap.GetSafeHandle());
  COLORREF c = ::GetPixel(mem, x, y);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  return c;
}

TEST(LoadSysColorBitmapTest, FourBitStripsTakeTheButtonColoursDeeperOnesKeepTheirPixels) {
  // The order here is shared by saved and mine, and the probes pick their expected colours by the
  // same positions.
  const int indexes[] = {COLOR_BTNFACE, COLOR_BTNTEXT, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  COLORREF saved[4];
  for (int i = 0; i < 4; i++) saved[i] = ::GetSysColor(indexes[i]);
  const COLORREF mine[4] = {RGB(10, 200, 30), RGB(20, 0, 90), RGB(250, 240, 200), RGB(90, 90, 10)};
  ::SetSysColors(4, indexes, mine);

  // (0, 0) is the face, (3, 2) the outline, (4, 5) the highlight, (11, 5) the shadow, (6, 6) the ink.
  struct Probe {
    int x, y;
    COLORREF mapped, plain;
  };
  // Red is none of the four mapped colours, so the last probe expects it unchanged at both depths.
  const Probe probes[] = {{0, 0, mine[0], RGB(192, 192, 192)},
                          {3, 2, mine[1], RGB(0, 0, 0)},
                          {4, 5, mine[2], RGB(255, 255, 255)},
                          {11, 5, mine[3], RGB(128, 128, 128)},
                          {6, 6, RGB(255, 0, 0), RGB(255, 0, 0)}};
  CBitmap four, deep;
  ASSERT_TRUE(LoadSysColorBitmap(four, MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP4)));
  ASSERT_TRUE(LoadSysColorBitmap(deep, MAKEINTRESOURCE(SEC_IDB_SAMPLE_STRIP24)));
  BITMAP info{};
  four.GetObject(sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 160);
  EXPECT_EQ(info.bmHeight, 15);
  for (const Probe& p : probes) {
    EXPECT_EQ(BitmapPixel(four, p.x, p.y), p.mapped) << p.x << "," << p.y;
    EXPECT_EQ(BitmapPixel(deep, p.x, p.y), p.plain) << p.x << "," << p.y;
  }
  CBitmap missing;
  // A failed load must not attach anything to the bitmap object.
  EXPECT_FALSE(LoadSysColorBitmap(missing, MAKEINTRESOURCE(20525)));
  EXPECT_EQ(missing.GetSafeHandle(), nullptr);
  ::SetSysColors(4, indexes, saved);
}

}  // namespace
