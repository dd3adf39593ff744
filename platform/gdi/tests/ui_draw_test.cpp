// Edges, frame controls and focus rectangles.
#include <algorithm>
#include <string>

#include "platform/base/screen_scale.h"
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

// On the screen (and its memory DCs) a check box and its tick grow with the screen's scale in whole pixels, with no
// colour but the box's own (no blur); a printer's page keeps the classic size and its own resolution.
TEST_F(SurfaceTest, CheckBoxesGrowWithTheScreensScaleOnly) {
  struct Row {
    double scale;
    bool screen;
    int side, dpi;
  } rows[] = {{1, true, 13, 96}, {1.5, true, 20, 144}, {2, true, 26, 192}, {2, false, 13, 600}};
  const COLORREF ink = SystemColor(COLOR_BTNTEXT);
  const COLORREF own[] = {kRed, SystemColor(COLOR_3DSHADOW), SystemColor(COLOR_3DDKSHADOW), SystemColor(COLOR_3DHILIGHT),
                          SystemColor(COLOR_3DLIGHT), SystemColor(COLOR_WINDOW), ink};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.scale) + (row.screen ? " screen" : " printer"));
    platform::SetScreenScale(row.scale);
    Make(64, 64, nullptr);
    if (row.screen) {
      platform::DestroySurfaceDC(hdc);
      hdc = platform::CreateScreenDC(surface);
    } else {
      platform::SetDCResolution(hdc, 600, 600, true);
    }
    EXPECT_EQ(row.dpi, GetDeviceCaps(hdc, LOGPIXELSY));
    RECT r{0, 0, 64, 64};
    HBRUSH back = CreateSolidBrush(kRed);  // no colour of the box's
    FillRect(hdc, &r, back);
    DeleteObject(back);
    DrawFrameControl(hdc, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
    RECT box{1 << 20, 1 << 20, -1, -1};
    for (int y = 0; y < 64; y++)
      for (int x = 0; x < 64; x++) {
        COLORREF c = At(x, y);
        EXPECT_NE(std::end(own), std::find(std::begin(own), std::end(own), c)) << x << "," << y;
        if (c == kRed) continue;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    EXPECT_EQ(row.side, box.right - box.left);
    EXPECT_EQ(row.side, box.bottom - box.top);
    // The tick: 7 columns of 3 pixels, each pixel a block of the scale's whole pixels.
    if (row.scale != 1.5) EXPECT_EQ(21 * (row.side / 13) * (row.side / 13), Count(ink));
  }
  platform::SetScreenScale(1);
}
