// Composed styles are dropped at every paint and made again from the spare pool: what changed between two paints
// (a cell's font, colour or value, the standard style's font) shows in the next paint's pixels.
#include <gtest/gtest.h>

#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/data.h"
#include "grid/model/param.h"
#include "grid/model/styles_map.h"
#include "platform/backend/headless.h"

namespace {

class GridStyleCache : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    CGXGridParam* param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid.AttachParam(param, TRUE);
    param->GetData()->StoreRowCount(8);
    param->GetData()->StoreColCount(4);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    param->m_ColWidths.RemoveAll();
    grid.StoreDefaultColWidth(60);
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE).SetInterior(CGXBrush().SetColor(RGB(255, 255, 255)));
    for (ROWCOL row : {2u, 3u}) grid.SetValueRange(CGXRange(row, 2), "Wg 42");
    grid.SetStyleRange(CGXRange(3, 2), &CGXStyle().SetFont(CGXFont().SetBold(TRUE)));
  }
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  void Paint() {
    grid.Invalidate();
    platform::headless::PumpUntilIdle();
  }
  // The cell's pixels, row by row from its top left corner.
  std::vector<COLORREF> CellPixels(ROWCOL row, ROWCOL col) {
    CRect rc(grid.CalcRectFromRowCol(row, col));
    std::vector<COLORREF> v;
    for (int y = rc.top; y < rc.bottom; y++)
      for (int x = rc.left; x < rc.right; x++) v.push_back(platform::headless::GetWindowPixel(grid.m_hWnd, {x, y}));
    return v;
  }
  static bool Has(const std::vector<COLORREF>& pixels, COLORREF c) {
    for (COLORREF p : pixels)
      if (p == c) return true;
    return false;
  }
  CGXGridWnd grid;
  CGXStyle* standard = nullptr;
};

TEST_F(GridStyleCache, ChangesBetweenPaintsShowInTheNextPaint) {
  Paint();
  const std::vector<COLORREF> plain = CellPixels(2, 2), bold = CellPixels(3, 2);
  ASSERT_NE(plain, bold);

  // A cell's font: the pooled style it is composed into this time had another font the last time.
  grid.SetStyleRange(CGXRange(2, 2), &CGXStyle().SetFont(CGXFont().SetBold(TRUE)));
  Paint();
  EXPECT_EQ(CellPixels(2, 2), bold);
  grid.SetStyleRange(CGXRange(2, 2), &CGXStyle().SetFont(CGXFont().SetBold(FALSE)));
  Paint();
  EXPECT_EQ(CellPixels(2, 2), plain);

  // The standard style's font reaches both cells; the bold one keeps its weight.
  standard->SetFont(CGXFont().SetSize(14));
  grid.RedrawGrid();
  Paint();
  const std::vector<COLORREF> large = CellPixels(2, 2), largeBold = CellPixels(3, 2);
  EXPECT_NE(large, plain);
  EXPECT_NE(largeBold, bold);
  EXPECT_NE(large, largeBold);
  EXPECT_EQ(grid.GetCellStyle(2, 2).GetFont().GetSize(), 14.0);

  // Colour and value.
  grid.SetStyleRange(CGXRange(2, 2), &CGXStyle().SetTextColor(RGB(255, 0, 0)));
  Paint();
  EXPECT_TRUE(Has(CellPixels(2, 2), RGB(255, 0, 0)));
  EXPECT_FALSE(Has(CellPixels(3, 2), RGB(255, 0, 0)));
  grid.SetValueRange(CGXRange(2, 2), "");
  Paint();
  EXPECT_FALSE(Has(CellPixels(2, 2), RGB(255, 0, 0)));
}

}  // namespace
