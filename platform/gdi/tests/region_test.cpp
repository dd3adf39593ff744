// Region algebra and queries.
#include "platform/gdi/tests/gdi_fixture.h"

// Checks region handles by their type, bounding box and point membership, then by the pixels that
// region drawing leaves on a surface. Each test creates its own regions and deletes them.
TEST(Region, CombineModes) {
  struct Case { int mode; int type; RECT box; int area; };
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, 25},
      {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, 175},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, 150},
      {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, 75},
      {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, 100},
  };
  for (const Case& c : cases) {
    // CombineRgn writes into an existing region, so d starts as an empty placeholder.
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), d = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type) << c.mode;
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box, c.box) << c.mode;
    // OR and XOR share a bounding box, so only the pixel count separates them: 100 + 100 - 25 =
    // 175, less the overlap again = 150.
    int area = 0;
    for (int y = 0; y < 20; y++)
      for (int x = 0; x < 20; x++) area += PtInRegion(d, x, y);
    EXPECT_EQ(area, c.area) << c.mode;
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

TEST(Region, QueriesAndOffset) {
  HRGN r = CreateRectRgn(10, 20, 30, 40);
  EXPECT_TRUE(PtInRegion(r, 10, 20));
  EXPECT_FALSE(PtInRegion(r, 30, 20));  // right edge excluded
  // out overlaps r vertically but starts at x = 30, the excluded right edge.
  RECT in{25, 35, 50, 50}, out{30, 0, 50, 50};
  EXPECT_TRUE(RectInRegion(r, &in));
  EXPECT_FALSE(RectInRegion(r, &out));
  EXPECT_EQ(OffsetRgn(r, -10, 5), SIMPLEREGION);
  RECT box;
  GetRgnBox(r, &box);
  EXPECT_EQ(box, (RECT{0, 25, 20, 45}));
  HRGN same = CreateRectRgn(0, 25, 20, 45);
  EXPECT_TRUE(EqualRgn(r, same));
  HRGN empty = CreateRectRgn(5, 5, 5, 50);
  EXPECT_EQ(GetRgnBox(empty, &box), NULLREGION);
  // A deleted region is refused everywhere.
  DeleteObject(same);
  EXPECT_EQ(CombineRgn(r, r, same, RGN_OR), ERROR);
  // (0, 30) lies inside the rectangle same had, so only the deletion explains the refusal.
  EXPECT_FALSE(PtInRegion(same, 0, 30));
  DeleteObject(r);
  DeleteObject(empty);
}

TEST(Region, EllipseAndPolygon) {
  HRGN e = CreateEllipticRgn(0, 0, 20, 10);
  EXPECT_TRUE(PtInRegion(e, 10, 5));
  EXPECT_FALSE(PtInRegion(e, 0, 0));
  EXPECT_FALSE(PtInRegion(e, 19, 9));
  POINT tri[] = {{0, 0}, {10, 0}, {0, 10}};
  HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
  EXPECT_TRUE(PtInRegion(t, 1, 1));
  // 8 + 8 exceeds 10, so the point is beyond the slanted edge.
  EXPECT_FALSE(PtInRegion(t, 8, 8));
  DeleteObject(e);
  DeleteObject(t);
}

TEST_F(SurfaceTest, FillFrameAndInvertRegions) {
  HRGN r = CreateRectRgn(10, 10, 20, 20);
  HBRUSH red = CreateSolidBrush(kRed);
  FrameRgn(hdc, r, red, 2, 1);
  // The frame is 2 wide at the sides and 1 high at top and bottom, leaving 6 x 8 unpainted.
  EXPECT_EQ(Count(kRed), 100 - 6 * 8);
  InvertRgn(hdc, r);
  EXPECT_EQ(Count(kBlack), 6 * 8);
  FillRgn(hdc, r, red);
  EXPECT_EQ(Count(kRed), 100);
  DeleteObject(r);
  DeleteObject(red);
}
