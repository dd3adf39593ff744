#include "grid/controls/header.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi_object.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window.h"
#include "platform/resources/resource.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kGreen = RGB(0, 255, 0),
                   kGrey = RGB(128, 128, 128), kBlack = RGB(0, 0, 0), kMagenta = RGB(255, 0, 255);

// A 12 x 10 picture: a blue top row, a green bottom row, red between.
std::vector<BYTE> MakePicture() {
  BITMAPINFOHEADER bih{};
  bih.biSize = sizeof(bih);
  bih.biWidth = 12;
  bih.biHeight = 10;
  bih.biPlanes = 1;
  bih.biBitCount = 24;
  const size_t stride = 36;
  std::vector<BYTE> v(sizeof(bih) + stride * 10);
  memcpy(v.data(), &bih, sizeof(bih));
  for (int y = 0; y < 10; y++) {
    BYTE* row = v.data() + sizeof(bih) + stride * size_t(9 - y);
    const COLORREF c = y == 0 ? kBlue : y == 9 ? kGreen : kRed;
    for (int x = 0; x < 12; x++) row[3 * x] = GetBValue(c), row[3 * x + 1] = GetGValue(c), row[3 * x + 2] = GetRValue(c);
  }
  return v;
}
const std::vector<BYTE> g_picture = MakePicture();
const platform::ResourceRegistrar rPicture(RT_BITMAP, MAKEINTRESOURCE(7301), g_picture.data(), g_picture.size());

// Records the font weight each cell's drawing selects.
class CHeaderGrid : public CGXGridWnd {
public:
  BOOL DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const RECT& rect, const CGXStyle& style) override {
    cell = {nRow, nCol};
    weights.erase(cell);
    return CGXGridWnd::DrawCell(pDC, nRow, nCol, rect, style);
  }
  HFONT SelectFontFromStyle(CDC* pDC, const CGXStyle& style, const CGXStyle* pCompare) override {
    if (style.GetIncludeFont() && style.GetFont().GetIncludeWeight() && !weights.count(cell))
      weights[cell] = style.GetFont().GetWeight();
    return CGXGridWnd::SelectFontFromStyle(pDC, style, pCompare);
  }
  LONG Weight(ROWCOL r, ROWCOL c) const {
    auto it = weights.find({r, c});
    return it == weights.end() ? -1 : it->second;
  }
  std::pair<ROWCOL, ROWCOL> cell;
  std::map<std::pair<ROWCOL, ROWCOL>, LONG> weights;
};

class HeaderCell : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    grid.AttachParam(nullptr);
    param = grid.GetParam();
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    grid.Initialize();
    param->GetData()->StoreRowCount(20);
    param->GetData()->StoreColCount(8);
    param->GetProperties()->m_b3dHeader = TRUE;
    grid.StoreDefaultColWidth(50);
    grid.StoreColWidth(0, 40);
    // Text cells (the fresh standard style names the edit cell, which this program draws with its default
    // control).
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetControlId(52513);
  }
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  void Paint() { Repaint(grid); }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(x, y)); }
  CRect Cell(ROWCOL r, ROWCOL c) { return CRect(grid.CalcRectFromRowCol(r, c)); }
  int Count(const CRect& r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) n += Pixel(x, y) == c;
    return n;
  }
  CHeaderGrid grid;
  CGXGridParam* param = nullptr;
};

TEST_F(HeaderCell, TheFactoryMakesItForItsId) {
  CGXControl* control = grid.GetRegisteredControl(52520);
  ASSERT_NE(control, nullptr);
  EXPECT_TRUE(control->IsKindOf(&CGXHeader::classCGXHeader));
  EXPECT_EQ(control, grid.GetControl(0, 3));
  EXPECT_EQ(control, grid.GetControl(5, 0));
}

TEST_F(HeaderCell, MarkedHeadersRaisedOthersFlatAndTheCurrentCellsHeadersBold) {
  param->SetHeaderMarking(TRUE);
  param->GetRangeList()->AddTail(new CGXRange(1, 3, 20, 3));
  grid.StoreCurrentCell(2, 3);
  Paint();
  ASSERT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("header_marking"), true));

  // Column 3 is selected: raised, with the highlight along its top and a black right edge over a grey one.
  const CRect c3 = Cell(0, 3), c4 = Cell(0, 4);
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  EXPECT_EQ(Pixel(c3.CenterPoint().x, c3.top + 1), highlight);
  EXPECT_EQ(Pixel(c3.right - 1, c3.CenterPoint().y), kBlack);
  EXPECT_EQ(Pixel(c3.right - 2, c3.CenterPoint().y), kGrey);
  EXPECT_EQ(Pixel(c3.CenterPoint().x, c3.bottom - 1), kBlack);
  // Column 4 lies flat: a grey right and bottom line, no highlight at the top, a white line at the left.
  EXPECT_EQ(Pixel(c4.right - 1, c4.CenterPoint().y), kGrey);
  EXPECT_EQ(Pixel(c4.CenterPoint().x, c4.bottom - 1), kGrey);
  EXPECT_NE(Pixel(c4.CenterPoint().x, c4.top + 1), highlight);
  EXPECT_EQ(Pixel(c4.left + 1, c4.CenterPoint().y), RGB(255, 255, 255));

  // Selecting a column marks every row header (each has a cell in it); bold goes only to the current cell's
  // headers that are raised, never to the corner.
  struct Case {
    ROWCOL row, col;
    LONG weight;
  } cases[] = {{0, 3, 700}, {0, 4, 400}, {0, 2, 400}, {2, 0, 700}, {3, 0, 400}, {0, 0, 400}};
  for (const Case& c : cases) {
    ASSERT_NE(grid.Weight(c.row, c.col), -1) << c.row << "," << c.col;
    EXPECT_EQ(grid.Weight(c.row, c.col), c.weight) << c.row << "," << c.col;
  }

  // Ink: the same text in bold covers more pixels than in the normal weight.
  grid.SetValueRange(CGXRange(0, 3, 0, 4), "Wide");
  Paint();
  auto ink = [&](const CRect& r) {
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; y++)
      for (int x = r.left + 2; x < r.right - 2; x++) n += GetRValue(Pixel(x, y)) < 100;
    return n;
  };
  EXPECT_GT(ink(c3), ink(c4) + 5);
}

TEST_F(HeaderCell, WithoutTheOptionEveryHeaderIsRaisedWithABlackShadowAndNoneTurnsBold) {
  // The header-marking feature would mark the current cell's headers (flat): its properties are off here.
  param->GetProperties()->m_bMarkRowHeader = FALSE;
  param->GetProperties()->m_bMarkColHeader = FALSE;
  param->GetRangeList()->AddTail(new CGXRange(1, 3, 20, 3));
  grid.StoreCurrentCell(2, 3);
  Paint();
  const COLORREF highlight = ::GetSysColor(COLOR_BTNHIGHLIGHT);
  for (CRect r : {Cell(0, 3), Cell(0, 4), Cell(5, 0), Cell(0, 0)}) {
    EXPECT_EQ(Pixel(r.CenterPoint().x, r.top + 1), highlight);
    EXPECT_EQ(Pixel(r.right - 1, r.CenterPoint().y), kBlack);
    EXPECT_EQ(Pixel(r.CenterPoint().x, r.bottom - 1), kBlack);
  }
  EXPECT_EQ(grid.Weight(0, 3), grid.Weight(0, 4));
  EXPECT_EQ(grid.Weight(2, 0), grid.Weight(3, 0));
}

TEST_F(HeaderCell, ABitmapValueShowsTheBitmapAndATinyHeaderDrawsNothing) {
  grid.SetValueRange(CGXRange(0, 2), "#BMP(7301)");
  Paint();
  const CRect c2 = Cell(0, 2);
  EXPECT_EQ(Count(c2, kRed), 12 * 8);
  EXPECT_EQ(Count(c2, kBlue), 12);
  EXPECT_EQ(Count(c2, kGreen), 12);

  // One pixel wide (or high): nothing at all, not even the background.
  ScratchDC scratch(&grid, 40, 40, kMagenta);
  CDC& dc = scratch.dc;
  CGXControl* header = grid.GetRegisteredControl(52520);
  const CGXStyle& style = grid.GetCellStyle(0, 2);
  header->Draw(&dc, CRect(5, 5, 6, 30), 0, 2, style, nullptr);
  header->Draw(&dc, CRect(5, 5, 30, 6), 0, 2, style, nullptr);
  for (int y = 0; y < 40; y++)
    for (int x = 0; x < 40; x++) ASSERT_EQ(dc.GetPixel(x, y), kMagenta) << x << "," << y;
  header->Draw(&dc, CRect(5, 5, 30, 30), 0, 2, style, nullptr);
  EXPECT_NE(dc.GetPixel(15, 28), kMagenta);
}

}  // namespace
