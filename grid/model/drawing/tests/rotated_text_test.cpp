/*
 * Checks where rotated text starts and what it paints. The first test passes fixed text sizes to
 * the static start-point calculation and needs no device context. The others draw into a memory DC
 * and compare the inked rectangle, while the fixture keeps an implementation registered in the
 * library state for the length of the test.
 */
#include "grid/model/drawing/rotated_text.h"

#include <cmath>

#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/state/library_state.h"
#include "grid/model/drawing/tests/memory_dc_fixture.h"

namespace {

TEST(RotatedText, StartPointsByQuadrantAndAlignment) {
  const CRect rc(10, 20, 110, 70);  // W 100, H 50
  // Angles are in tenths of a degree. The row with right and bottom at angle 0 works out as x =
  // 100 - 40 + 10 - 15 = 55 and y = 50 - 15 + 20 + 7.5 = 62.5.
  const double cx = 40, cy = 15, s45 = 0.70710678118654;
  struct {
    LONG orientation;
    UINT format;
    CRect rc;
    double x, y;
  } cases[] = {
      {0, 0, rc, 10, 27.5},
      {3600, 0, rc, 10, 27.5},
      {-900, 0, rc, 25, 20},  // 270 degrees
      {2700, 0, rc, 25, 20},
      {900, DT_BOTTOM, rc, 10, (50 - cx) + 20 + cx + cy / 2 - cy},
      {0, DT_RIGHT | DT_BOTTOM, rc, 55, 62.5},
      {0, DT_RIGHT | DT_CENTER | DT_BOTTOM | DT_VCENTER, rc, 55, 62.5},  // right and bottom win
      {0, DT_CENTER | DT_VCENTER, rc, 32.5, 45},
      {1350, 0, rc, 10 + s45 * cx, 20 + s45 * cx + cy},
      {1790, 0, CRect(10, 20, 30, 70), 15, 20 + std::cos(89 * 3.1415926535 / 180) * cx + cy},  // past the right
      {2250, DT_VCENTER, rc, 10 + s45 * cx + cy, (50 - s45 * cx) / 2 + 20},
      {3150, DT_VCENTER, rc, 10 + s45 * cy, (50 - s45 * cx) / 2 + 20 - cy / 2},
      {3150, DT_RIGHT, rc, 100 - s45 * cx + 10 + s45 * cy - cy, 20},
  };
  for (const auto& c : cases) {
    double x, y;
    CGXDrawRotatedTextImp::CalcStartPoint(cx, cy, c.rc, c.format, c.orientation, x, y);
    EXPECT_NEAR(x, c.x, 1e-6) << c.orientation << " " << c.format;
    EXPECT_NEAR(y, c.y, 1e-6) << c.orientation << " " << c.format;
  }
}

class RotatedTextDrawing : public MemoryDCTest {
protected:
  void SetUp() override {
    MemoryDCTest::SetUp();
    // The state holds a bare pointer to a member of this fixture, so TearDown has to clear it
    // before the fixture is destroyed.
    GXGetLibraryState()->m_pDrawRotatedTextImp = &imp;
  }
  void TearDown() override {
    GXGetLibraryState()->m_pDrawRotatedTextImp = nullptr;
    MemoryDCTest::TearDown();
  }
  CGXDrawRotatedTextImp imp;
};

TEST_F(RotatedTextDrawing, TextStartsAtThePointAndIsClipped) {
  CGXDrawingAndFormatting* df = GxGetDrawingAndFormatting();
  EXPECT_EQ(df->DrawRotatedText(&dc, "ab", -1, CRect(10, 20, 110, 70), 0, 0, nullptr), 0);
  EXPECT_EQ(Ink(), CRect(11, 28 + 3, 11 + 14, 28 + 12));  // output at (L, T + cy / 2)
  Clear();
  df->DrawRotatedText(&dc, "ab", -1, CRect(10, 20, 110, 70), 0, 0, CRect(10, 20, 15, 70));
  EXPECT_EQ(Ink(), CRect(11, 31, 15, 40));
  Clear();
  // A count of 1 leaves one 8-pixel character to be aligned, so the ink is expected to start at
  // 87.
  df->DrawRotatedText(&dc, "ab", 1, CRect(10, 20, 110, 70), DT_RIGHT, 0, nullptr);
  EXPECT_EQ(Ink().left, 100 - 8 + 10 - 16 + 1);
  // The clipping is the operation's own: the DC's clip region is as before.
  CRect box;
  dc.GetClipBox(&box);
  EXPECT_EQ(box, CRect(0, 0, width, height));
}

TEST_F(RotatedTextDrawing, AQuarterTurnRunsUpFromTheStartPoint) {
  CFont rotated;
  rotated.CreateFont(-16, 0, 900, 900, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
  CFont* old = dc.SelectObject(&rotated);
  GxGetDrawingAndFormatting()->DrawRotatedText(&dc, "ab", -1, CRect(10, 20, 110, 90), 0, 900, nullptr);
  // The former font goes back before the local one is destroyed, because a GDI font must not be
  // deleted while a DC has it selected.
  dc.SelectObject(old);
  // Start (10, 20 + 16 + 8): the text's cells lie above it, one cell height to the right.
  CRect ink = Ink();
  EXPECT_FALSE(ink.IsRectEmpty());
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + 16);
  EXPECT_GE(ink.top, 44 - 16);
  EXPECT_LE(ink.bottom, 44);
}

}  // namespace
