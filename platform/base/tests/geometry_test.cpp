/*
 * Pins down the rectangle arithmetic with small literal coordinates, above all the half-open rule:
 * left and top edges belong to a rectangle, right and bottom do not.
 */
#include <gtest/gtest.h>

#include "platform/base/geometry.h"

TEST(Geometry, IntersectUnionSubtract) {
  struct Case { RECT a, b, inter, uni; BOOL overlaps; };
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 15, 15}, {5, 5, 10, 10}, {0, 0, 15, 15}, TRUE},
      {{0, 0, 10, 10}, {10, 0, 20, 10}, {0, 0, 0, 0}, {0, 0, 20, 10}, FALSE},  // touching edges do not overlap
      {{0, 0, 0, 0}, {2, 2, 4, 4}, {0, 0, 0, 0}, {2, 2, 4, 4}, FALSE},         // empty ignored by union
  };
  for (const auto& c : cases) {
    CRect r;
    EXPECT_EQ(r.IntersectRect(&c.a, &c.b), c.overlaps);
    EXPECT_EQ(r, CRect(c.inter));
    r.UnionRect(&c.a, &c.b);
    EXPECT_EQ(r, CRect(c.uni));
  }
  CRect s;
  RECT a{0, 0, 10, 10}, top{0, 0, 10, 4}, mid{2, 2, 4, 4};
  s.SubtractRect(&a, &top);
  EXPECT_EQ(s, CRect(0, 4, 10, 10));
  // mid lies inside a, so what remains is no single rectangle and a stays whole; top spans the
  // full width and could be cut off.
  s.SubtractRect(&a, &mid);
  EXPECT_EQ(s, CRect(a));
}

TEST(Geometry, PointsExcludeRightAndBottomEdges) {
  CRect r(0, 0, 10, 10);
  EXPECT_TRUE(r.PtInRect(CPoint(9, 9)));
  EXPECT_FALSE(r.PtInRect(CPoint(10, 5)));
  EXPECT_FALSE(r.PtInRect(CPoint(5, 10)));
  // Each margin comes off both sides: 10 - 2 x 1 = 8 wide, 10 - 2 x 2 = 6 high.
  r.DeflateRect(1, 2);
  EXPECT_EQ(r, CRect(1, 2, 9, 8));
  EXPECT_EQ(r.Size(), CSize(8, 6));
  r.MoveToXY(0, 0);
  EXPECT_EQ(r, CRect(0, 0, 8, 6));
  CPoint p(MAKELPARAM(-3, 7));
  EXPECT_EQ(p, CPoint(-3, 7));
}
