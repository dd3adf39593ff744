// Edges, frame controls and focus rectangles.
#include "platform/gdi/colors/system_colors.h"
#include "platform/gdi/tests/gdi_fixture.h"

using platform::SystemColor;

TEST_F(SurfaceTest, SunkenAndRaisedEdges) {
  RECT r{10, 10, 30, 30};
  DrawEdge(hdc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  EXPECT_EQ(r, (RECT{12, 12, 28, 28}));
  EXPECT_EQ(At(10, 10), SystemColor(COLOR_3DSHADOW));
  EXPECT_EQ(At(11, 11), SystemColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(29, 29), SystemColor(COLOR_3DHILIGHT));
  EXPECT_EQ(At(29, 10), SystemColor(COLOR_3DHILIGHT));  // bottom-right colour owns the corner
  EXPECT_EQ(At(28, 28), SystemColor(COLOR_3DLIGHT));
  EXPECT_EQ(At(20, 20), kWhite);
  RECT b{40, 10, 60, 20};
  DrawEdge(hdc, &b, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  EXPECT_EQ(At(41, 11), SystemColor(COLOR_3DHILIGHT));
  EXPECT_EQ(At(59, 19), SystemColor(COLOR_3DDKSHADOW));
  EXPECT_EQ(At(50, 15), SystemColor(COLOR_3DFACE));
  RECT bottom{10, 40, 30, 50};
  DrawEdge(hdc, &bottom, BDR_SUNKENOUTER, BF_BOTTOM);
  EXPECT_EQ(At(15, 49), SystemColor(COLOR_3DHILIGHT));
  EXPECT_EQ(At(15, 40), kWhite);
}

TEST_F(SurfaceTest, FocusRectTwiceRemovesIt) {
  RECT r{5, 5, 25, 15};
  DrawFocusRect(hdc, &r);
  int inverted = Count(kBlack);
  EXPECT_EQ(inverted, (20 * 2 + 8 * 2) / 2);
  EXPECT_EQ(Count(kBlack, 6, 6, 24, 14), 0);
  DrawFocusRect(hdc, &r);
  EXPECT_EQ(Count(kBlack), 0);
}

TEST_F(SurfaceTest, FrameControls) {
  RECT check{0, 0, 13, 13};
  DrawFrameControl(hdc, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(At(0, 0), SystemColor(COLOR_3DSHADOW));
  EXPECT_GT(Count(SystemColor(COLOR_BTNTEXT), 2, 2, 11, 11), 10);
  RECT push{20, 0, 40, 16};
  DrawFrameControl(hdc, &push, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(At(30, 8), SystemColor(COLOR_3DFACE));
  RECT down{0, 20, 16, 36};
  DrawFrameControl(hdc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
  EXPECT_GE(Count(SystemColor(COLOR_BTNTEXT), 2, 22, 14, 34), 4);  // the arrow sits inside the button
  EXPECT_EQ(At(8, 28), SystemColor(COLOR_BTNTEXT));
  RECT bad{0, 0, 10, 10};
  EXPECT_FALSE(DrawFrameControl(nullptr, &bad, DFC_BUTTON, DFCS_BUTTONPUSH));
  EXPECT_FALSE(DrawEdge(hdc, nullptr, EDGE_RAISED, BF_RECT));
}
