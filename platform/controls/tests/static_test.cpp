// The "Static" class: text, images named by the creation text, frames.
#include "platform/controls/tests/controls_fixture.h"
#include "platform/resources/resource.h"

using namespace ctltest;
namespace hl = platform::headless;

namespace {

// A 4x2 24-bit DIB: the bottom row red, the top row blue.
struct Dib {
  // The positive height of 2 makes this a bottom-up DIB, so bits[0] holds the bottom row.
  BITMAPINFOHEADER h;
  // Four pixels of 3 bytes fill 12 bytes, already a multiple of four, so the rows need no padding.
  BYTE bits[2][12];
};
// Pixels are stored blue, green, red: {0, 0, 255} is red and {255, 0, 0} is blue.
const Dib kDib = {{sizeof(BITMAPINFOHEADER), 4, 2, 1, 24, BI_RGB, 0, 0, 0, 0, 0},
                  {{0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}, {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}}};
// Registered under the integer id 140, which the tests below name as text, "#140" or "140".
const platform::ResourceRegistrar kBitmap(RT_BITMAP, MAKEINTRESOURCE(140), &kDib, sizeof kDib);

class StaticTest : public ControlTest {};

TEST_F(StaticTest, TextAlignsAndAsksForColours) {
  HWND left = Make(WC_STATIC, "Left", SS_LEFT, RECT{10, 10, 210, 30});
  HWND right = Make(WC_STATIC, "Right", SS_RIGHT, RECT{10, 40, 210, 60});
  // Scans column by column from the chosen side and gives the x of the first column with a pixel
  // in exactly the window text colour, or -1 without one. The x is counted from the left edge
  // either way: in a 200 wide client the scan from the right starts at 199.
  auto firstInk = [](HWND h, bool fromRight) {
    RECT c;
    GetClientRect(h, &c);
    for (int i = 0; i < c.right; ++i) {
      int x = fromRight ? c.right - 1 - i : i;
      for (int y = 0; y < c.bottom; ++y)
        if (hl::GetWindowPixel(h, POINT{x, y}) == GetSysColor(COLOR_WINDOWTEXT)) return x;
    }
    return -1;
  };
  EXPECT_GE(firstInk(left, false), 0);
  EXPECT_LT(firstInk(left, false), 10);
  // Scanned from the left, right-aligned text must leave the left half of the 200 pixels empty.
  EXPECT_GT(firstInk(right, false), 100);
  EXPECT_GT(firstInk(right, true), 190);
  EXPECT_TRUE(std::find(Rec().colorRequests.begin(), Rec().colorRequests.end(), (UINT)WM_CTLCOLORSTATIC) !=
              Rec().colorRequests.end());
  SetWindowText(left, "Changed");
  EXPECT_EQ(Text(left), "Changed");
  // A static is transparent to the mouse unless it notifies.
  EXPECT_EQ(SendMessage(left, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  HWND notify = Make(WC_STATIC, "Click", SS_NOTIFY, RECT{10, 70, 210, 90}, 101);
  hl::Click(notify, POINT{5, 5});
  Pump();
  EXPECT_EQ(Codes(notify), (std::vector<int>{STN_CLICKED}));
}

TEST_F(StaticTest, ImagesComeFromTheNamedResourceOrStmSetImage) {
  for (LPCTSTR name : {"#140", "140"}) {
    HWND s = Make(WC_STATIC, name, SS_BITMAP, RECT{10, 10, 200, 200});
    RECT c;
    GetClientRect(s, &c);
    // The control was made 190x190; without SS_CENTERIMAGE it takes the size of its 4x2 bitmap.
    EXPECT_EQ(c.right, 4) << name;
    EXPECT_EQ(c.bottom, 2) << name;
    EXPECT_TRUE(SendMessage(s, STM_GETIMAGE, IMAGE_BITMAP, 0)) << name;
    EXPECT_EQ(Text(s), "");
    // Window row 0 is the top of the picture, the DIB's second stored row, hence blue; row 1 is
    // red.
    EXPECT_EQ(hl::GetWindowPixel(s, POINT{1, 0}), RGB(0, 0, 255)) << name;
    EXPECT_EQ(hl::GetWindowPixel(s, POINT{1, 1}), RGB(255, 0, 0)) << name;
    DestroyWindow(s);
  }
  HWND s = Make(WC_STATIC, "", SS_BITMAP | SS_CENTERIMAGE, RECT{10, 10, 50, 50});
  HBITMAP bm = CreateBitmap(6, 6, 1, 32, nullptr);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, bm);
  RECT all{0, 0, 6, 6};
  HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(mem, &all, green);
  // The bitmap is taken out of the DC before the control gets it, because a bitmap can be selected
  // into only one DC at a time.
  SelectObject(mem, old);
  DeleteDC(mem);
  // STM_SETIMAGE answers the image shown before, which is 0 as the empty creation text named none.
  EXPECT_EQ(SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bm), 0);
  Pump();
  // Centred in the unchanged 40x40 control.
  EXPECT_EQ(hl::GetWindowPixel(s, POINT{20, 20}), RGB(0, 200, 0));
  // A 6x6 image centred in 40x40 covers 17 to 22 on both axes, so (20, 20) lies in it and (5, 5)
  // outside.
  EXPECT_NE(hl::GetWindowPixel(s, POINT{5, 5}), RGB(0, 200, 0));
  // The control goes first, so that it does not outlive the bitmap it shows.
  DestroyWindow(s);
  DeleteObject(bm);
  DeleteObject(green);
}

TEST_F(StaticTest, AnImageItLoadedGoesWithIt) {
  // The image loaded from the named resource goes with the control; one handed out by STM_SETIMAGE and one given
  // to it stay the caller's.
  for (bool replaced : {false, true}) {
    HWND s = Make(WC_STATIC, "#140", SS_BITMAP, RECT{10, 10, 200, 200});
    auto loaded = (HBITMAP)SendMessage(s, STM_GETIMAGE, IMAGE_BITMAP, 0);
    ASSERT_EQ(GetObjectType(loaded), (DWORD)OBJ_BITMAP);
    HBITMAP given = replaced ? CreateBitmap(3, 3, 1, 32, nullptr) : nullptr;
    if (replaced) {
      EXPECT_EQ((HBITMAP)SendMessage(s, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)given), loaded);
    }
    DestroyWindow(s);
    // GetObjectType answers 0 for a handle that is no longer a GDI object. In the first round the
    // control still held its own image and deleted it; in the second STM_SETIMAGE had already
    // handed it out.
    EXPECT_EQ(GetObjectType(loaded), replaced ? (DWORD)OBJ_BITMAP : 0u) << replaced;
    if (!replaced) continue;
    EXPECT_EQ(GetObjectType(given), (DWORD)OBJ_BITMAP);
    // After the swap both bitmaps belong to the test, which has to delete them itself.
    DeleteObject(given);
    DeleteObject(loaded);
  }
}

TEST_F(StaticTest, RectanglesAndFrames) {
  HWND black = Make(WC_STATIC, "", SS_BLACKRECT, RECT{10, 10, 40, 40});
  HWND frame = Make(WC_STATIC, "", SS_GRAYFRAME, RECT{50, 10, 80, 40});
  HWND etched = Make(WC_STATIC, "", SS_ETCHEDHORZ, RECT{90, 10, 190, 12});
  EXPECT_EQ(hl::GetWindowPixel(black, POINT{15, 15}), GetSysColor(COLOR_3DDKSHADOW));
  // The point at x 0 lies on the left edge, which the frame draws; the middle at (15, 15) must
  // stay unfilled.
  EXPECT_EQ(hl::GetWindowPixel(frame, POINT{0, 15}), GetSysColor(COLOR_3DSHADOW));
  EXPECT_NE(hl::GetWindowPixel(frame, POINT{15, 15}), GetSysColor(COLOR_3DSHADOW));
  EXPECT_EQ(hl::GetWindowPixel(etched, POINT{50, 0}), GetSysColor(COLOR_3DSHADOW));
  Snapshot(parent, "statics");
}

}  // namespace
