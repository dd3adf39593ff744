// Pixel rules of fills, lines, raster operations, clipping, DC state and map modes.
#include <climits>
#include <cstring>

#include "platform/gdi/tests/gdi_fixture.h"

// Tests draw through the fixture's DC on a white 64 x 64 surface and read the result back as
// single pixels, counts per colour or bounding boxes, mostly from the surface itself, so those
// numbers are device pixels whatever the DC's origin, clip or map mode. Each test gets a new
// surface and DC, which is why clips, raster modes and colours need not be reset at its end. Pens
// and brushes do need care: a selected object refuses deletion, so another one is selected in its
// place before DeleteObject. GetObjectOnEachKind needs no DC and checks object descriptions alone.
TEST_F(SurfaceTest, FillRectExcludesRightAndBottomEdges) {
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{10, 5, 20, 9};
  FillRect(hdc, &r, red);
  EXPECT_EQ(Box(kRed), r);
  // 20 - 10 columns by 9 - 5 rows; column 20 and row 9 stay white.
  EXPECT_EQ(Count(kRed), 10 * 4);
  DeleteObject(red);
}

TEST_F(SurfaceTest, LineToOmitsItsEndPoint) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HGDIOBJ old = SelectObject(hdc, pen);
  MoveToEx(hdc, 5, 5, nullptr);
  LineTo(hdc, 15, 5);
  // Box reports an exclusive right edge, so 15 means the last red pixel is at x = 14.
  EXPECT_EQ(Box(kRed), (RECT{5, 5, 15, 6}));
  LineTo(hdc, 15, 25);  // continues from the current position
  // The first line left this corner white; it is drawn now as the start of the second line, so
  // joined segments have no gap.
  EXPECT_EQ(At(15, 5), kRed);
  EXPECT_EQ(At(15, 24), kRed);
  EXPECT_EQ(At(15, 25), kWhite);
  MoveToEx(hdc, 30, 30, nullptr);
  LineTo(hdc, 40, 40);  // diagonal: 10 pixels, (40,40) not drawn
  // The window reaches to 41 so that a drawn (40,40) would be counted and give 11.
  EXPECT_EQ(Count(kRed, 30, 30, 41, 41), 10);
  EXPECT_EQ(At(39, 39), kRed);
  EXPECT_EQ(At(40, 40), kWhite);
  POINT cp;
  GetCurrentPositionEx(hdc, &cp);
  // The position moves to the end point even though the pixel there is not drawn.
  EXPECT_EQ(cp.x, 40);
  SelectObject(hdc, old);
  DeleteObject(pen);
}

TEST_F(SurfaceTest, RectangleOutlineAndInterior) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  HBRUSH blue = CreateSolidBrush(kBlue);
  SelectObject(hdc, pen);
  SelectObject(hdc, blue);
  Rectangle(hdc, 10, 10, 20, 16);
  EXPECT_EQ(Box(kRed), (RECT{10, 10, 20, 16}));
  EXPECT_EQ(Box(kBlue), (RECT{11, 11, 19, 15}));
  // Two full rows of 10, and two columns of the 4 rows between them, so that corners count once:
  // 28.
  EXPECT_EQ(Count(kRed), 2 * 10 + 2 * 4);
  // Without a pen the filled area is one pixel smaller on the right and bottom.
  SelectObject(hdc, GetStockObject(NULL_PEN));
  Rectangle(hdc, 30, 30, 40, 36);
  // The fill covers x 30 to 38 and y 30 to 34. The window starts at 28 to leave out the blue of
  // the first rectangle.
  EXPECT_EQ(Count(kBlue, 28, 28, 45, 45), 9 * 5);
  // Stock objects take the place of the test's own, which could not be deleted while selected.
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(pen);
  DeleteObject(blue);
}

TEST_F(SurfaceTest, InvertRectTwiceRestoresPixels) {
  HBRUSH red = CreateSolidBrush(RGB(200, 30, 70));
  RECT a{0, 0, 30, 30};
  FillRect(hdc, &a, red);
  // The rectangle lies half on the red square and half on white, so one call is checked against
  // two backgrounds.
  RECT r{20, 20, 40, 40};
  InvertRect(hdc, &r);
  // Each channel becomes 255 minus itself: 255 - 200 = 55, 255 - 30 = 225, 255 - 70 = 185.
  EXPECT_EQ(At(25, 25), RGB(55, 225, 185));
  EXPECT_EQ(At(35, 35), kBlack);
  InvertRect(hdc, &r);
  EXPECT_EQ(At(25, 25), RGB(200, 30, 70));
  EXPECT_EQ(At(35, 35), kWhite);
  DeleteObject(red);
}

TEST_F(SurfaceTest, PatBltRasterOperationsCombineBits) {
  RECT all{0, 0, 64, 64};
  HBRUSH base = CreateSolidBrush(RGB(0x0F, 0xF0, 0x55));
  FillRect(hdc, &all, base);
  HBRUSH pat = CreateSolidBrush(RGB(0x33, 0x33, 0xFF));
  SelectObject(hdc, pat);
  struct Case { DWORD rop; COLORREF want; };
  // The expected colours follow channel by channel from the base and the pattern. PATINVERT gives
  // 0x0F ^ 0x33 = 0x3C, 0xF0 ^ 0x33 = 0xC3 and 0x55 ^ 0xFF = 0xAA; the AND gives 0x03, 0x30 and
  // 0x55.
  const Case cases[] = {
      {PATINVERT, RGB(0x0F ^ 0x33, 0xF0 ^ 0x33, 0x55 ^ 0xFF)},
      {PATCOPY, RGB(0x33, 0x33, 0xFF)},
      {DSTINVERT, RGB(0xF0, 0x0F, 0xAA)},
      {BLACKNESS, kBlack},
      {WHITENESS, kWhite},
      {0x00A000C9 /* pattern AND destination */, RGB(0x0F & 0x33, 0xF0 & 0x33, 0x55)},
  };
  int x = 0;
  for (const Case& c : cases) {
    PatBlt(hdc, x, 0, 4, 4, c.rop);
    EXPECT_EQ(At(x + 1, 1), c.want) << std::hex << c.rop;
    // Row 4 is the first one below the 4-pixel block and must keep the base colour.
    EXPECT_EQ(At(x + 1, 4), RGB(0x0F, 0xF0, 0x55));
    // A step of 8 gives each operation an untouched patch of base colour as its destination; the
    // last block starts at x = 40.
    x += 8;
  }
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(base);
  DeleteObject(pat);
}

TEST_F(SurfaceTest, XorPenTwiceRestores) {
  SetROP2(hdc, R2_XORPEN);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(0xFF, 0x0F, 0x00));
  SelectObject(hdc, pen);
  MoveToEx(hdc, 0, 10, nullptr);
  LineTo(hdc, 20, 10);
  // White XOR the pen: 0xFF ^ 0xFF = 0x00, 0xFF ^ 0x0F = 0xF0, 0xFF ^ 0x00 = 0xFF.
  EXPECT_EQ(At(5, 10), RGB(0x00, 0xF0, 0xFF));
  // The first LineTo left the position at (20,10), so it has to go back to the start for the
  // second line to cover the same pixels.
  MoveToEx(hdc, 0, 10, nullptr);
  LineTo(hdc, 20, 10);
  EXPECT_EQ(At(5, 10), kWhite);
  // R2_NOT inverts the destination and ignores the pen colour, so white turns black.
  SetROP2(hdc, R2_NOT);
  MoveToEx(hdc, 0, 12, nullptr);
  LineTo(hdc, 20, 12);
  EXPECT_EQ(At(5, 12), kBlack);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(SurfaceTest, ClipRegionStopsDrawingOutsideIt) {
  HRGN rgn = CreateRectRgn(10, 10, 20, 20);
  HRGN other = CreateRectRgn(30, 30, 35, 35);
  // Two rectangles that do not touch cannot be described by one, hence COMPLEXREGION below.
  CombineRgn(rgn, rgn, other, RGN_OR);
  EXPECT_EQ(SelectClipRgn(hdc, rgn), COMPLEXREGION);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT all{0, 0, 64, 64};
  FillRect(hdc, &all, red);
  // 10 x 10 pixels from the first rectangle and 5 x 5 from the second.
  EXPECT_EQ(Count(kRed), 100 + 25);
  EXPECT_EQ(At(9, 9), kWhite);
  EXPECT_EQ(At(10, 10), kRed);
  RECT box;
  EXPECT_EQ(GetClipBox(hdc, &box), COMPLEXREGION);
  // The clip box bounds both parts, so it also spans the gap between them where nothing is drawn.
  EXPECT_EQ(box, (RECT{10, 10, 35, 35}));
  // Narrowing with IntersectClipRect, removing with a null region.
  SelectClipRgn(hdc, nullptr);
  // This works only after the reset above: the earlier clip ends at 35 and would leave an empty
  // intersection.
  IntersectClipRect(hdc, 40, 40, 50, 50);
  // Takes the left half off the 10 x 10 square, leaving x 45 to 49.
  ExcludeClipRect(hdc, 40, 40, 45, 50);
  HBRUSH blue = CreateSolidBrush(kBlue);
  FillRect(hdc, &all, blue);
  EXPECT_EQ(Box(kBlue), (RECT{45, 40, 50, 50}));
  DeleteObject(rgn);
  DeleteObject(other);
  DeleteObject(red);
  DeleteObject(blue);
}

TEST_F(SurfaceTest, SurfaceDCOriginAndClip) {
  RECT clip{10, 10, 30, 30};
  // Replaces the surface and DC from SetUp. Clip and origin are both in surface pixels, and the
  // DC's (0,0) falls on surface pixel (10,10).
  Make(64, 64, &clip, POINT{10, 10});
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{-5, -5, 100, 5};
  FillRect(hdc, &r, red);
  // The origin moves r to {5, 5, 110, 15} on the surface, and the clip cuts that to this box.
  EXPECT_EQ(Box(kRed), (RECT{10, 10, 30, 15}));
  RECT box;
  GetClipBox(hdc, &box);
  // GetClipBox answers in the DC's own coordinates: 10 - 10 = 0 and 30 - 10 = 20.
  EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
  EXPECT_EQ(GetPixel(hdc, 0, 0), kRed);
  // x = 25 is surface column 35. It exists on the surface but lies beyond the clip edge at 30, so
  // no colour is returned.
  EXPECT_EQ(GetPixel(hdc, 25, 0), CLR_INVALID);
  DeleteObject(red);
}

TEST_F(SurfaceTest, SaveDCRestoresStateAndClip) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SetTextColor(hdc, kBlue);
  int level = SaveDC(hdc);
  // SaveDC returns the depth of the new entry, counted from 1.
  EXPECT_EQ(level, 1);
  SelectObject(hdc, pen);
  SetTextColor(hdc, kRed);
  SetBkMode(hdc, TRANSPARENT);
  IntersectClipRect(hdc, 0, 0, 5, 5);
  SetViewportOrgEx(hdc, 3, 3, nullptr);
  EXPECT_FALSE(DeleteObject(pen));  // selected
  SaveDC(hdc);
  // -1 undoes just the latest save, which was taken after the changes, so the text colour stays
  // red.
  EXPECT_TRUE(RestoreDC(hdc, -1));
  EXPECT_EQ(GetTextColor(hdc), kRed);
  // A positive level goes back to that very save and undoes all the changes made since.
  EXPECT_TRUE(RestoreDC(hdc, level));
  EXPECT_EQ(GetTextColor(hdc), kBlue);
  EXPECT_EQ(GetBkMode(hdc), OPAQUE);
  EXPECT_EQ(GetCurrentObject(hdc, OBJ_PEN), GetStockObject(BLACK_PEN));
  RECT box;
  EXPECT_EQ(GetClipBox(hdc, &box), SIMPLEREGION);
  // This needs both the clip and the viewport origin restored: with the origin still at (3,3) the
  // box would start at (-3,-3).
  EXPECT_EQ(box, (RECT{0, 0, 64, 64}));
  EXPECT_FALSE(RestoreDC(hdc, 1));  // nothing saved any more
  // Restoring put the black pen back into the DC, so the red one is free to be deleted.
  EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(SurfaceTest, AnisotropicMapModeScalesCoordinates) {
  // The mode comes first, since extents set under MM_TEXT have no effect.
  SetMapMode(hdc, MM_ANISOTROPIC);
  SetWindowExtEx(hdc, 100, 100, nullptr);
  SetViewportExtEx(hdc, 50, 25, nullptr);
  SetViewportOrgEx(hdc, 4, 4, nullptr);
  HBRUSH red = CreateSolidBrush(kRed);
  RECT r{0, 0, 40, 40};
  FillRect(hdc, &r, red);
  // x scales by 50/100 and y by 25/100, then the origin is added: 40 * 0.5 + 4 = 24 and 40 * 0.25
  // + 4 = 14.
  EXPECT_EQ(Box(kRed), (RECT{4, 4, 24, 14}));
  POINT p{40, 40};
  LPtoDP(hdc, &p, 1);
  EXPECT_EQ(p.x, 24);
  EXPECT_EQ(p.y, 14);
  // The inverse takes the origin off first: (24 - 4) * 2 = 40 and (14 - 4) * 4 = 40.
  DPtoLP(hdc, &p, 1);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.y, 40);
  // Isotropic keeps one scale: the smaller one.
  SetMapMode(hdc, MM_ISOTROPIC);
  SetWindowExtEx(hdc, 100, 100, nullptr);
  SetViewportExtEx(hdc, 50, 25, nullptr);
  SIZE vp;
  GetViewportExtEx(hdc, &vp);
  // The scales would be 0.5 across and 0.25 down; at 0.25 for both, the 100 units across need an
  // extent of 25.
  EXPECT_EQ(vp.cx, 25);
  EXPECT_EQ(vp.cy, 25);
  // Metric modes: y grows upwards, 0.1 mm units.
  SetMapMode(hdc, MM_LOMETRIC);
  // Clears the origin of (4,4), which would otherwise be added to the result.
  SetViewportOrgEx(hdc, 0, 0, nullptr);
  // 254 units of 0.1 mm are one inch, 96 pixels at 96 dpi. The negative y lies below the origin
  // and so gives a positive device row.
  POINT m{254, -254};
  LPtoDP(hdc, &m, 1);
  EXPECT_EQ(m.x, 96);
  EXPECT_EQ(m.y, 96);
  DeleteObject(red);
}

TEST_F(SurfaceTest, ShapesStayInsideTheirBox) {
  HBRUSH blue = CreateSolidBrush(kBlue);
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(hdc, blue);
  SelectObject(hdc, pen);
  Ellipse(hdc, 10, 10, 30, 20);
  RECT b = Box(kRed);
  EXPECT_EQ(b, (RECT{10, 10, 30, 20}));
  EXPECT_EQ(At(20, 15), kBlue);
  // The curve touches the middle of each side of its box, but the corners stay outside it.
  EXPECT_EQ(At(10, 10), kWhite);
  POINT tri[] = {{40, 40}, {60, 40}, {40, 60}};
  Polygon(hdc, tri, 3);
  EXPECT_EQ(At(40, 40), kRed);
  // The outline is closed, so the vertices are all drawn, unlike the end point of a single LineTo.
  EXPECT_EQ(At(60, 40), kRed);
  // The slanted side runs along x + y = 100: 43 + 43 = 86 is inside, 58 + 58 = 116 is outside.
  EXPECT_EQ(At(43, 43), kBlue);
  EXPECT_EQ(At(58, 58), kWhite);
  HPEN wide = CreatePen(PS_SOLID, 5, kBlack);
  SelectObject(hdc, wide);
  MoveToEx(hdc, 5, 50, nullptr);
  LineTo(hdc, 30, 50);
  // Five pixels centred on row 50 cover rows 48 to 52.
  EXPECT_EQ(At(15, 48), kBlack);
  EXPECT_EQ(At(15, 52), kBlack);
  EXPECT_EQ(At(15, 54), kWhite);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(blue);
  DeleteObject(pen);
  DeleteObject(wide);
}

TEST_F(SurfaceTest, DottedPenAndHatchBrush) {
  HPEN dot = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(hdc, dot);
  SetBkMode(hdc, TRANSPARENT);
  MoveToEx(hdc, 0, 2, nullptr);
  LineTo(hdc, 12, 2);
  // Three on, three off over 12 pixels: x 0 to 2 and 6 to 8 are black. In TRANSPARENT mode the
  // gaps stay as they were.
  EXPECT_EQ(Count(kBlack, 0, 2, 12, 3), 6);
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, kBlue);
  HBRUSH hatch = CreateHatchBrush(HS_CROSS, kRed);
  RECT r{0, 8, 16, 24};
  FillRect(hdc, &r, hatch);
  // Two rows and two columns of 16 pixels make 64, less the 4 crossings counted twice: 60.
  EXPECT_EQ(Count(kRed, 0, 8, 16, 24), 2 * (8 + 8) * 2 - 4);
  // In OPAQUE mode the background colour fills the rest between the hatch lines, 196 pixels.
  EXPECT_EQ(Count(kBlue, 0, 8, 16, 24), 256 - (2 * (8 + 8) * 2 - 4));
  // The dots keep their phase over a segment drawn outside the surface: 10 steps there, then on along the
  // diagonal, reaching the surface at step 30 (three on, three off).
  SetBkMode(hdc, TRANSPARENT);
  const POINT path[] = {{-20, -10}, {-10, -20}, {40, 30}};
  Polyline(hdc, path, 3);
  // Pixel (k + 10, k) is step 30 + k, and 30 is a multiple of the period 6, so k alone gives the
  // phase: 20 % 6 = 2 is the last dot pixel, and 21 starts a gap.
  for (int k = 20; k < 30; k++) EXPECT_EQ(At(k + 10, k), k % 6 < 3 ? kBlack : kWhite) << k;
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  DeleteObject(dot);
  DeleteObject(hatch);
}

TEST_F(SurfaceTest, StockAndSelectedObjectsAreNotDeleted) {
  EXPECT_FALSE(DeleteObject(GetStockObject(BLACK_PEN)));
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
  HBRUSH b = CreateSolidBrush(kRed);
  HGDIOBJ old = SelectObject(hdc, b);
  // A new DC starts with the white stock brush selected.
  EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
  EXPECT_FALSE(DeleteObject(b));
  SelectObject(hdc, old);
  // The refused deletion above left the brush intact, so it succeeds once the brush is out of the
  // DC.
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(b));  // already gone
  LOGBRUSH lb;
  EXPECT_EQ(GetObject(GetStockObject(GRAY_BRUSH), sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbColor, RGB(128, 128, 128));
}

TEST_F(SurfaceTest, BadInputIsSafe) {
  HBRUSH red = CreateSolidBrush(kRed);
  // From here on the variable holds a handle to an object that no longer exists.
  DeleteObject(red);
  RECT r{0, 0, 10, 10};
  EXPECT_FALSE(FillRect(hdc, &r, red));  // deleted brush
  EXPECT_EQ(SelectObject(hdc, red), nullptr);
  EXPECT_EQ(Count(kRed), 0);
  EXPECT_FALSE(FillRect(nullptr, &r, (HBRUSH)GetStockObject(BLACK_BRUSH)));
  EXPECT_FALSE(LineTo(nullptr, 1, 1));
  EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
  EXPECT_EQ(SaveDC(nullptr), 0);
  // The handle points at a plain RECT, so the call has to recognise that it is no DC.
  EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(&r), 0, 0, 5, 5));  // not a DC
  // Huge and inverted rectangles are cut to the surface.
  RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_TRUE(FillRect(hdc, &huge, (HBRUSH)GetStockObject(BLACK_BRUSH)));
  EXPECT_EQ(Count(kBlack), 64 * 64);
  RECT inverted{40, 40, 10, 10};
  EXPECT_TRUE(FillRect(hdc, &inverted, (HBRUSH)GetStockObject(WHITE_BRUSH)));
  EXPECT_TRUE(Rectangle(hdc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_TRUE(Ellipse(hdc, -100000, -100000, 100000, 100000));
  // The line spans 4294967295 units each way, more than an int can hold.
  MoveToEx(hdc, INT_MIN, INT_MIN, nullptr);
  EXPECT_TRUE(LineTo(hdc, INT_MAX, INT_MAX));
  // Here x + width exceeds INT_MAX, so the right edge cannot be computed in int.
  EXPECT_TRUE(PatBlt(hdc, INT_MAX - 1, 0, INT_MAX, INT_MAX, PATCOPY));
  HRGN rgn = CreateRectRgn(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(SelectClipRgn(hdc, rgn), SIMPLEREGION);
  DeleteObject(rgn);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 96);
}

TEST_F(SurfaceTest, PrinterPageResolution) {
  // Different values across and down show that the axes are not swapped; the last argument turns
  // the DC into a printer.
  EXPECT_TRUE(platform::SetDCResolution(hdc, 300, 600, true));
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 300);
  EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 600);
  EXPECT_EQ(GetDeviceCaps(hdc, TECHNOLOGY), DT_RASPRINTER);
  HDC mem = CreateCompatibleDC(hdc);
  // A memory DC takes over the resolution of the DC it is made from.
  EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSY), 600);
  DeleteDC(mem);
  // A resolution of zero is refused.
  EXPECT_FALSE(platform::SetDCResolution(hdc, 0, 96, false));
}

TEST_F(SurfaceTest, GeometricFlatCapPens) {
  // Border pens: geometric with flat caps, one pixel wide; dotted ones alternate pixels.
  LOGBRUSH lb{BS_SOLID, kRed, 0};
  HPEN solid = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, 1, &lb, 0, nullptr);
  HPEN dotted = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DOT, 1, &lb, 0, nullptr);
  HGDIOBJ old = SelectObject(hdc, solid);
  MoveToEx(hdc, 0, 5, nullptr);
  LineTo(hdc, 20, 5);
  EXPECT_EQ(Box(kRed), (RECT{0, 5, 20, 6}));
  SelectObject(hdc, dotted);
  MoveToEx(hdc, 30, 0, nullptr);
  LineTo(hdc, 30, 20);
  // Every second pixel of 20, beginning with the first. The one-column window leaves out the solid
  // line.
  EXPECT_EQ(Count(kRed, 30, 0, 31, 64), 10);
  EXPECT_EQ(At(30, 0), kRed);
  EXPECT_EQ(At(30, 1), kWhite);
  HPEN wide = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_SOLID, 3, &lb, 0, nullptr);
  SelectObject(hdc, wide);
  MoveToEx(hdc, 40, 40, nullptr);
  LineTo(hdc, 50, 40);
  // Three rows by 10 columns; flat caps add nothing beyond either end.
  EXPECT_EQ(Count(kRed, 35, 35, 64, 64), 30);
  // Dashes of three pixels and gaps of one, across as well as down.
  HPEN dashed = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_DASH, 1, &lb, 0, nullptr);
  SelectObject(hdc, dashed);
  MoveToEx(hdc, 0, 60, nullptr);
  LineTo(hdc, 16, 60);
  MoveToEx(hdc, 60, 44, nullptr);
  LineTo(hdc, 60, 60);
  for (int i = 0; i < 16; i++) {
    // Pixels 3, 7, 11 and 15 are the gaps.
    EXPECT_EQ(At(i, 60), i % 4 == 3 ? kWhite : kRed) << i;
    EXPECT_EQ(At(60, 44 + i), i % 4 == 3 ? kWhite : kRed) << i;
  }
  // Frees the dashed pen, the only one of the four still selected.
  SelectObject(hdc, old);
  DeleteObject(solid);
  DeleteObject(dotted);
  DeleteObject(wide);
  DeleteObject(dashed);
}

TEST_F(SurfaceTest, BrushIndirectTakesThePatternOfAPatternBrush) {
  // A registry of patterns hands out its brushes' handles in the LOGBRUSH: the new brush copies that pattern.
  const WORD rows[8] = {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x11};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, rows);
  HBRUSH registered = CreatePatternBrush(bm);
  // The pattern brush keeps its own copy of the bitmap, which can therefore go at once.
  DeleteObject(bm);
  LOGBRUSH lb{BS_PATTERN, 0, (ULONG_PTR)registered};
  HBRUSH copy = CreateBrushIndirect(&lb);
  ASSERT_NE(copy, nullptr);
  // A monochrome pattern has no colours of its own: 0 bits take the DC's text colour and 1 bits
  // its background colour at the time of the fill.
  SetTextColor(hdc, kRed);
  SetBkColor(hdc, kWhite);
  RECT r{0, 0, 8, 1};
  FillRect(hdc, &r, copy);
  // 0x11 is 00010001 with the leftmost pixel first, so the 1 bits fall on x = 3 and 7 and show
  // white.
  for (int x = 0; x < 8; x++) EXPECT_EQ(At(x, 0), x % 4 == 3 ? kWhite : kRed) << x;
  // A solid brush has no pattern to copy, so the call returns null.
  LOGBRUSH solid{BS_PATTERN, 0, (ULONG_PTR)GetStockObject(BLACK_BRUSH)};
  EXPECT_EQ(CreateBrushIndirect(&solid), nullptr);
  DeleteObject(copy);
  DeleteObject(registered);
}

TEST(GdiObjects, GetObjectOnEachKind) {
  HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp{};
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, RGB(4, 5, 6));
  LOGBRUSH lb{};
  GetObject(hatch, sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, UINT(BS_HATCHED));
  EXPECT_EQ(lb.lbHatch, ULONG_PTR(HS_DIAGCROSS));
  LOGFONT in{};
  in.lfHeight = -13;
  in.lfWeight = FW_BOLD;
  in.lfItalic = 1;
  strcpy(in.lfFaceName, "Tahoma");
  HFONT font = CreateFontIndirect(&in);
  LOGFONT out{};
  EXPECT_EQ(GetObject(font, sizeof out, &out), int(sizeof out));
  EXPECT_EQ(out.lfHeight, -13);
  EXPECT_STREQ(out.lfFaceName, "Tahoma");
  HBITMAP bm = CreateBitmap(9, 3, 1, 1, nullptr);
  BITMAP b{};
  GetObject(bm, sizeof b, &b);
  EXPECT_EQ(b.bmWidth, 9);
  // 9 pixels of one bit need 9 bits, and rows are padded to 16 bits, giving 2 bytes.
  EXPECT_EQ(b.bmWidthBytes, 2);
  EXPECT_EQ(b.bmBitsPixel, 1);
  // LOGPALETTE declares room for one entry, so a struct with the same layout and two entries
  // stands in for it.
  struct { WORD ver, n; PALETTEENTRY e[2]; } lpal{0x300, 2, {{1, 2, 3, 0}, {4, 5, 6, 0}}};
  HPALETTE pal = CreatePalette(reinterpret_cast<LOGPALETTE*>(&lpal));
  WORD count = 0;
  // For a palette GetObject writes just the number of entries, as a WORD.
  GetObject(pal, sizeof count, &count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(GetObject(nullptr, sizeof lb, &lb), 0);
  // None of these was selected into a DC, so each can be deleted, and afterwards its handle
  // describes nothing.
  for (HGDIOBJ h : {(HGDIOBJ)pen, (HGDIOBJ)hatch, (HGDIOBJ)font, (HGDIOBJ)bm, (HGDIOBJ)pal}) {
    EXPECT_TRUE(DeleteObject(h));
    EXPECT_EQ(GetObject(h, sizeof lb, &lb), 0);
  }
}

TEST_F(SurfaceTest, XorShapesTwiceRestore) {
  HBRUSH b = CreateSolidBrush(RGB(0x12, 0x34, 0x56));
  HPEN p = CreatePen(PS_SOLID, 3, RGB(0xF0, 0x0F, 0xFF));
  SelectObject(hdc, b);
  SelectObject(hdc, p);
  SetROP2(hdc, R2_XORPEN);
  // Pass two cancels pass one only if each shape covers exactly the same pixels both times; where
  // shapes overlap, the order of XORs does not matter.
  for (int i = 0; i < 2; i++) {
    Rectangle(hdc, 5, 5, 30, 30);
    Ellipse(hdc, 20, 20, 60, 50);
    POINT tri[] = {{0, 60}, {30, 40}, {40, 63}};
    Polygon(hdc, tri, 3);
    if (i == 0) {
      // Without this, shapes that draw nothing at all would also satisfy the final count.
      EXPECT_LT(Count(kWhite), 64 * 64 - 500);
    }
  }
  EXPECT_EQ(Count(kWhite), 64 * 64);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  SelectObject(hdc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
  DeleteObject(p);
}

TEST_F(SurfaceTest, VeryLongLinesAreCutToTheClip) {
  HPEN pen = CreatePen(PS_SOLID, 1, kRed);
  SelectObject(hdc, pen);
  MoveToEx(hdc, -1000000, -1000000, nullptr);
  LineTo(hdc, 1000000, 1000000);  // the diagonal through the surface
  EXPECT_EQ(At(0, 0), kRed);
  EXPECT_EQ(At(31, 31), kRed);
  EXPECT_EQ(At(63, 63), kRed);
  // One pixel for each of the 64 rows, so cutting the line must not shift it off the diagonal.
  EXPECT_EQ(Count(kRed), 64);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(SurfaceTest, ExtremeArgumentsStayDefined) {
  // Brush origins at the ends of the range act modulo the pattern: INT_MIN + 3 is 3 mod 8.
  HBRUSH hatch = CreateHatchBrush(HS_VERTICAL, kBlack);
  SetBrushOrgEx(hdc, INT_MIN + 3, INT_MAX, nullptr);
  RECT r{0, 0, 16, 1};
  FillRect(hdc, &r, hatch);
  // The origin at 3 moves the one line of each 8-pixel cell to columns 3 and 11; the y origin
  // makes no difference to vertical lines.
  EXPECT_EQ(At(3, 0), kBlack);
  EXPECT_EQ(At(11, 0), kBlack);
  EXPECT_EQ(Count(kBlack, 0, 0, 16, 1), 2);
  DeleteObject(hatch);
  SetBrushOrgEx(hdc, 0, 0, nullptr);
  // An ellipse far wider than the surface: its top and bottom cross it as lines, filled between.
  HBRUSH red = CreateSolidBrush(kRed);
  HGDIOBJ old_brush = SelectObject(hdc, red);
  EXPECT_TRUE(Ellipse(hdc, -1000000, 10, 1000000, 50));
  for (int x : {0, 32, 63}) {
    EXPECT_EQ(At(x, 9), kWhite) << x;
    EXPECT_EQ(At(x, 10), kBlack) << x;
    // The default black pen draws rows 10 and 49, leaving rows 11 to 48 for the brush: 38 pixels.
    EXPECT_EQ(Count(kRed, x, 11, x + 1, 49), 38) << x;
    EXPECT_EQ(At(x, 49), kBlack) << x;
    EXPECT_EQ(At(x, 50), kWhite) << x;
  }
  SelectObject(hdc, old_brush);
  DeleteObject(red);
  EXPECT_TRUE(Ellipse(hdc, INT_MIN, INT_MIN, INT_MAX, INT_MAX));
  EXPECT_TRUE(Chord(hdc, INT_MIN, 0, INT_MAX, 10, 0, 0, 0, 0));
  // Corner sizes, frame controls and fonts at the ends of the range.
  EXPECT_TRUE(RoundRect(hdc, 0, 0, 20, 20, INT_MIN, INT_MIN));
  RECT huge{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  const UINT controls[][2] = {{DFC_BUTTON, DFCS_BUTTONCHECK}, {DFC_BUTTON, DFCS_BUTTONRADIO},
                              {DFC_SCROLL, DFCS_SCROLLSIZEGRIP}, {DFC_CAPTION, DFCS_CAPTIONCLOSE},
                              {DFC_MENU, DFCS_MENUBULLET}};
  for (const auto& c : controls) {
    // DrawFrameControl takes a RECT that it may write to, so each control gets a new copy.
    RECT h = huge;
    EXPECT_TRUE(DrawFrameControl(hdc, &h, c[0], c[1]));
  }
  // A negative height asks for a character height of its absolute value, which for INT_MIN does
  // not fit an int.
  HFONT font = CreateFont(INT_MIN, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(hdc, font);
  TEXTMETRIC tm{};
  EXPECT_TRUE(GetTextMetrics(hdc, &tm));
  EXPECT_GT(tm.tmHeight, 0);
  SetMapMode(hdc, MM_LOMETRIC);
  EXPECT_TRUE(GetTextMetrics(hdc, &tm));
  SetMapMode(hdc, MM_TEXT);
  SelectObject(hdc, old);
  DeleteObject(font);
}
