#include <gtest/gtest.h>

#include <set>

#include "grid/features/drawing/old_drawing_imp.h"
#include "grid/features/selection/tests/selection_fixture.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/brush_pen.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/bitmaps/snapshot.h"

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);

class OldDrawing : public SelectionFixture {
protected:
  void SetUp() override {
    SelectionFixture::SetUp();
    ASSERT_NE(grid->m_pOldDrawingImp, nullptr);
    grid->SetDoubleBufferedDrawing(FALSE);
  }
  // Paints the whole grid into the window's DC, counting the fills of a colour.
  int PaintCountingFills(COLORREF colour) {
    CClientDC dc(grid.get());
    platform::StartCountingFills(dc.m_hDC);
    grid->OnGridDraw(&dc);
    return platform::CountedFills(dc.m_hDC, colour);
  }
  void Red(const CGXRange& r) {
    grid->SetStyleRange(r, &CGXStyle().SetInterior(CGXBrush().SetColor(kRed)));
  }
};

TEST_F(OldDrawing, TenEqualBackgroundsTakeOneFillOnlyWithTheLegacyFlag) {
  Red(CGXRange(3, 2, 4, 6));
  EXPECT_GT(PaintCountingFills(kRed), 1);  // the standard pass fills a run per row
  EXPECT_FALSE(grid->m_bLegacyPaint);
  grid->m_bLegacyPaint = TRUE;
  EXPECT_EQ(PaintCountingFills(kRed), 1);
}

// The background pass on a hand-made block of one row: a cell of a spanned block (0x40) is never grouped.
TEST_F(OldDrawing, ASpannedCellBreaksTheGroup) {
  CClientDC dc(grid.get());
  CGXStyle red;
  red.SetInterior(CGXBrush().SetColor(kRed));
  CGXGridCore::DrawStruct ds;
  ds.nRows = 1, ds.nCols = 5;
  ds.rows = {3, 4};
  ds.cols = {2, 3, 4, 5, 6, 7};
  ds.tops = {60};
  ds.heights = {20};
  ds.lefts = {70, 110, 150, 190, 230};
  ds.widths = {40, 40, 40, 40, 40};
  ds.origin = {70, 60};
  ds.running = {270, 80};
  ds.styles.assign(5, &red);
  ds.flags = {0x20, 0x20, 0x60, 0x20, 0x20};
  ds.dc = &dc;
  platform::StartCountingFills(dc.m_hDC);
  grid->m_pOldDrawingImp->DrawBlockBackground(grid.get(), ds);
  EXPECT_EQ(platform::CountedFills(dc.m_hDC, kRed), 2);
  EXPECT_EQ(ds.flags, (std::vector<WORD>{0, 0, 0x60, 0, 0}));
}

TEST_F(OldDrawing, PaintsWhatTheStandardPassPaints) {
  param->SetHeaderMarking(TRUE);
  grid->FreezeRows(2);
  Red(CGXRange(3, 2, 4, 4));
  grid->SetStyleRange(CGXRange(6, 3), &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(0, 128, 255))));
  grid->SetValueRange(CGXRange(1, 1, 8, 5), "x");
  grid->SetStyleRange(CGXRange(7, 4), &CGXStyle().SetBorders(gxBorderBottom, CGXPen().SetColor(RGB(0, 160, 0))));
  grid->SelectRange(CGXRange().SetCols(3), TRUE, TRUE);
  ASSERT_TRUE(grid->SetCurrentCell(5, 3));
  Repaint();
  const CRect client = Client();
  const std::vector<COLORREF> standard = Pixels(client);
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("features-frozen-marked-headers"),
                                                 true));
  grid->m_bLegacyPaint = TRUE;
  Repaint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("features-legacy-drawing"), true));
  const std::vector<COLORREF> legacy = Pixels(client);
  // Cell interiors, grid lines, borders, the frozen lines, headers and the selection agree pixel for pixel; only
  // where a row's line crosses a column's line the order differs (the legacy drawing draws the rows' lines last).
  std::set<int> lineX, lineY;
  for (ROWCOL c = 0; c <= 7; c++) lineX.insert({Cell(1, c).left, Cell(1, c).right - 1});
  for (ROWCOL r = 0; r <= 12; r++) lineY.insert({Cell(r, 1).top, Cell(r, 1).bottom - 1});
  int differing = 0, crossings = 0;
  for (size_t i = 0; i < standard.size(); i++) {
    const int x = client.left + int(i % client.Width()), y = client.top + int(i / client.Width());
    if (lineX.count(x) && lineY.count(y)) {
      crossings += standard[i] != legacy[i];
      continue;
    }
    differing += standard[i] != legacy[i];
  }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(crossings, 0);  // the frozen lines cross the others
  // The parameter object's option makes the cells paint their own backgrounds: still the same picture.
  param->m_bLegacyDrawing = TRUE;
  Repaint();
  EXPECT_EQ(Pixels(client), legacy);
}

}  // namespace
