// The classic faces of the child buttons, probed pixel by pixel on an image DC against the face and glyph rows they
// must show, and snapshots for people.
#include <gtest/gtest.h>

#include <vector>

#include "grid/controls/children/arrow_buttons.h"
#include "grid/controls/children/button.h"
#include "grid/controls/children/hot_spot_button.h"
#include "grid/controls/children/tests/child_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/drawing/sys_color_cache.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/style/style.h"
#include "platform/backend/headless.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/gdi_types.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/colors/system_colors.h"

namespace {

// Magenta fills the drawn and the expected image beforehand, so a pixel painted outside the
// rectangle or missed inside it shows up as a difference.
constexpr COLORREF kMagenta = RGB(255, 0, 255), kBlack = RGB(0, 0, 0);
constexpr int kSize = 40;

class ButtonFace : public ChildFixture {
protected:
  // One test switches the test font on; switching it off here undoes that even when the test ends
  // early.
  void TearDown() override {
    platform::UseTestFont(false);
    ChildFixture::TearDown();
  }
};

// Glyph rows as (x offset, width), from the glyph's first row down.
const std::vector<std::pair<int, int>> kUpRows = {{3, 1}, {2, 3}, {1, 5}, {0, 7}};
const std::vector<std::pair<int, int>> kDownRows = {{0, 7}, {1, 5}, {2, 3}, {3, 1}};

// Builds the expected image from the plain face and the listed glyph rows and compares it with
// what the arrow draws. The last case, 12 high and pushed, traces as x (11 - 7) / 2 = 2 and y (12
// - 4) / 2 = 4, each moved by 1 to give 3 and 5. At height 4 the face is drawn without a glyph.
TEST_F(ButtonFace, SpinArrowsShowNoThreeOrFourRowsByHeightAndShiftWhenPushed) {
  struct Case {
    int h;
    bool up, pushed;
    int x0, y0, rows;  // glyph origin within the rectangle, and its row count
  } cases[] = {
      {4, true, false, 0, 0, 0},  {5, true, false, 3, 1, 3},  {6, false, false, 3, 2, 3},
      {7, true, false, 3, 2, 3},  {7, false, false, 3, 2, 3}, {8, true, false, 2, 1, 4},
      {8, false, false, 2, 2, 4}, {12, true, false, 2, 3, 4}, {12, false, true, 3, 5, 4},
  };
  for (const Case& c : cases) {
    const CRect r(10, 10, 21, 10 + c.h);  // 11 wide
    ScratchDC got(&grid, kSize, kSize, kMagenta), want(&grid, kSize, kSize, kMagenta);
    // Both branches are cast to the shared base, since the conditional operator finds no common
    // type for pointers to two sibling classes.
    CGXArrowButton* arrow = c.up ? static_cast<CGXArrowButton*>(Add<CGXUpArrowButton>(r))
                                 : static_cast<CGXArrowButton*>(Add<CGXDownArrowButton>(r));
    arrow->m_bPressed = c.pushed;
    arrow->DrawFace(&got.dc, TRUE);
    Face(want.dc, r, c.pushed);
    const auto& rows = c.up ? kUpRows : kDownRows;
    for (int i = 0; i < c.rows; i++)
      GxFillSolidRectXY(&want.dc, r.left + c.x0 + rows[i].first, r.top + c.y0 + i, rows[i].second, 1, kBlack);
    EXPECT_EQ(Diff(got.dc, want.dc), "") << "height " << c.h << (c.up ? " up" : " down");
    // Not active: nothing at all.
    ScratchDC idle(&grid, kSize, kSize, kMagenta), blank(&grid, kSize, kSize, kMagenta);
    // m_bPressed keeps the case's value here, so the pushed case also proves that an inactive
    // arrow stays blank.
    arrow->DrawFace(&idle.dc, FALSE);
    EXPECT_EQ(Diff(idle.dc, blank.dc), "") << "inactive, height " << c.h;
  }
}

// Heights 11 and 12 sit on either side of the glyph's limit, and the pushed case at 16 checks that
// the glyph moves by one pixel both ways.
TEST_F(ButtonFace, TheHotSpotGlyphShowsFromTwelvePixelsHigh) {
  // The bars are written out again instead of shared with the button, so a change to its table
  // shows up as a difference.
  const int glyph[6][4] = {{3, 3, 6, 2}, {6, 4, 3, 3}, {4, 7, 7, 1}, {5, 8, 5, 1}, {6, 9, 3, 1}, {7, 10, 1, 1}};
  struct Case {
    int h;
    bool pushed, glyph;
  } cases[] = {{11, false, false}, {12, false, true}, {16, true, true}};
  for (const Case& c : cases) {
    const CRect r(5, 5, 20, 5 + c.h);
    auto* hot = Add<CGXHotSpotButton>(r);
    hot->m_bPressed = c.pushed;
    ScratchDC got(&grid, kSize, kSize, kMagenta), want(&grid, kSize, kSize, kMagenta);
    hot->DrawFace(&got.dc, TRUE);
    Face(want.dc, r, c.pushed);
    const int d = c.pushed ? 1 : 0;
    if (c.glyph)
      for (const auto& g : glyph) GxFillSolidRectXY(&want.dc, r.left + d + g[0], r.top + d + g[1], g[2], g[3], kBlack);
    EXPECT_EQ(Diff(got.dc, want.dc), "") << "height " << c.h;
  }
}

// Draws one button enabled and then disabled on separate images and tells the captions apart by
// counting pixels of each text colour.
TEST_F(ButtonFace, AFaceColourAttributeDrawsFlatWithAGreyCaptionWhenDisabled) {
  platform::UseTestFont(true);
  const CRect r(2, 2, 38, 24);
  auto* button = Add<CGXButton>(r);
  button->SetText("OK");
  CGXStyle style;
  style.SetUserAttribute(GxButtonFaceColorAttribute, "255");
  // Counts inside a two-pixel margin, x from 4 to 35 and y from 4 to 21, so that the edge lines
  // are not taken for caption pixels.
  auto count = [&](CDC& dc, COLORREF c) {
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; y++)
      for (int x = r.left + 2; x < r.right - 2; x++) n += dc.GetPixel(x, y) == c;
    return n;
  };
  ScratchDC enabled(&grid, kSize, kSize, kMagenta);
  button->Draw(&enabled.dc, FALSE, style);
  // This point lies inside the edge and near the corner, away from the centred caption, so it
  // shows the bare face colour.
  EXPECT_EQ(enabled.dc.GetPixel(r.left + 3, r.top + 3), RGB(255, 0, 0));
  EXPECT_GT(count(enabled.dc, kBlack), 20);
  EXPECT_EQ(count(enabled.dc, LookupSysColor(COLOR_GRAYTEXT)), 0);

  style.SetEnabled(FALSE);
  ScratchDC disabled(&grid, kSize, kSize, kMagenta);
  button->Draw(&disabled.dc, FALSE, style);
  EXPECT_EQ(disabled.dc.GetPixel(r.left + 3, r.top + 3), RGB(255, 0, 0));
  EXPECT_EQ(count(disabled.dc, kBlack), 0);
  // Equal counts mean that the disabled caption covers as many pixels as the enabled one and
  // differs only in colour.
  EXPECT_EQ(count(disabled.dc, LookupSysColor(COLOR_GRAYTEXT)), count(enabled.dc, kBlack));
  EXPECT_EQ(disabled.dc.GetTextColor(), kBlack);  // restored

  // Without the attribute: the standard face, pushed only in the focus look.
  for (BOOL active : {FALSE, TRUE}) {
    // The button stays pressed in both rounds, so only the active flag decides between the raised
    // and the sunken edge.
    button->m_bPressed = TRUE;
    ScratchDC plain(&grid, kSize, kSize, kMagenta), face(&grid, kSize, kSize, kMagenta);
    button->Draw(&plain.dc, active, CGXStyle());
    Face(face.dc, r, active);
    // Two opposite corners are enough to tell raised from sunken; a whole-image comparison would
    // trip over the caption, which the expected face does not have.
    EXPECT_EQ(plain.dc.GetPixel(r.left, r.top), face.dc.GetPixel(r.left, r.top)) << active;
    EXPECT_EQ(plain.dc.GetPixel(r.right - 1, r.bottom - 1), face.dc.GetPixel(r.right - 1, r.bottom - 1)) << active;
  }
}

// Checks only that the picture can be written; the look of the buttons is left to the person who
// opens it.
TEST_F(ButtonFace, SnapshotOfSpinAndHotSpotButtonsAtSeveralHeights) {
  ScratchDC img(&grid, 200, 60, RGB(255, 255, 255));
  int x = 5;
  for (int h : {4, 6, 9, 14, 20}) {
    Add<CGXUpArrowButton>(CRect(x, 5, x + 15, 5 + h))->DrawFace(&img.dc, TRUE);
    auto* down = Add<CGXDownArrowButton>(CRect(x, 30, x + 15, 30 + h));
    // Only the down arrow of height 14 is pushed, which puts both looks side by side in the
    // picture.
    down->m_bPressed = h == 14;
    down->DrawFace(&img.dc, TRUE);
    // Two pixels are added to the height, giving 6, 8, 11, 16 and 22, so only the last two buttons
    // show the glyph.
    Add<CGXHotSpotButton>(CRect(x + 18, 5, x + 34, 5 + h + 2))->DrawFace(&img.dc, TRUE);
    // Each column takes 34 pixels and a gap of 4; the fifth starts at 157 and ends at 191, within
    // the 200-pixel image.
    x += 38;
  }
  EXPECT_TRUE(platform::WriteDCToPng(img.dc.GetSafeHdc(), GridSnapshotPath("child_buttons")));
}

}  // namespace
