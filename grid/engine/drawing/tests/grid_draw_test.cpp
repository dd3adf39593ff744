#include <gtest/gtest.h>

#include <set>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "grid/model/style/user_attribute.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/gdi_object.h"

namespace {

constexpr COLORREF kLine = RGB(255, 0, 0), kFrozenLine = RGB(0, 0, 160), kOutside = RGB(0, 200, 0),
                   kWhite = RGB(255, 255, 255);

class CDrawGrid : public CGXGridWnd {
public:
  using CGXGridCore::m_dyHeight;
  // As the hide feature answers.
  BOOL IsRowHidden(ROWCOL nRow) override { return hiddenRows.count(nRow) != 0; }
  std::set<ROWCOL> hiddenRows;
};

// The shipped layout in a grid window, with known line colours and cells enabled.
class GridDraw : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid.AttachParam(param, TRUE);
    param->GetData()->StoreRowCount(60);
    param->GetData()->StoreColCount(12);
    param->m_nFrozenRows = param->m_nFrozenCols = 1;
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    grid.Initialize();
    // Narrow columns so that the window shows several.
    param->m_ColWidths.RemoveAll();
    grid.StoreDefaultColWidth(60);
    grid.StoreColWidth(0, 30);
    CGXProperties* prop = param->GetProperties();
    while (prop->GetColorCount() < 5) prop->m_adwColors.Add(0);
    prop->m_adwColors[0] = kLine;
    prop->m_adwColors[1] = kFrozenLine;
    prop->m_adwColors[4] = kOutside;
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE);
    standard->SetInterior(CGXBrush().SetColor(kWhite));
  }
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  void Paint() {
    grid.FreeObjectCache();
    Repaint(grid);
  }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(x, y)); }
  CRect Cell(ROWCOL r, ROWCOL c) { return CRect(grid.CalcRectFromRowCol(r, c)); }
  std::vector<COLORREF> AllPixels() {
    std::vector<COLORREF> v;
    CRect rc;
    grid.GetClientRect(&rc);
    for (int y = 0; y < rc.bottom; y++)
      for (int x = 0; x < rc.right; x++) v.push_back(Pixel(x, y));
    return v;
  }
  // Painting through memory gives the pixels of direct painting, for the whole window and for a part of it;
  // returns them, with double buffering left on.
  std::vector<COLORREF> ExpectMemoryPaintLikeDirect(const CRect& part) {
    Paint();
    const auto direct = AllPixels();
    EXPECT_FALSE(grid.SetDoubleBufferedDrawing(TRUE));
    Paint();
    EXPECT_EQ(AllPixels(), direct);
    grid.InvalidateRect(part);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(AllPixels(), direct);
    return direct;
  }
  CGXGridParam* param = nullptr;
  CDrawGrid grid;
};

TEST_F(GridDraw, ShippedLayoutWithFrozenPanesBordersAndSelection) {
  grid.SetValueRange(CGXRange(1, 1, 1, 12), "Head");
  grid.SetValueRange(CGXRange(2, 2, 8, 2), "42");
  grid.SetStyleRange(CGXRange(6, 4, 6, 6),
                     &CGXStyle().SetBorders(gxBorderAll, CGXPen(PS_SOLID, 2, RGB(0, 0, 255))));
  grid.SetStyleRange(CGXRange(9, 2, 9, 3), &CGXStyle().SetInterior(CGXBrush().SetColor(RGB(255, 255, 0))));
  param->GetRangeList()->AddTail(new CGXRange(3, 3, 5, 5));
  grid.StoreCurrentCell(4, 4);
  // Headers marked: the selected rows' and columns' headers raised, the current cell's in bold.
  param->SetHeaderMarking(TRUE);
  param->GetProperties()->m_b3dHeader = TRUE;
  for (bool testFont : {false, true}) {
    platform::UseTestFont(testFont);
    Paint();
    ASSERT_TRUE(platform::headless::SnapshotWindow(
        grid.m_hWnd, GridSnapshotPath(testFont ? "layout_test_font" : "layout_real_font"), true));
  }
  platform::UseTestFont(false);

  // Grid lines on the left/top edges, the frozen lines in colour 1 along the frozen row's and column's far edges.
  const CRect c22 = Cell(2, 2);
  EXPECT_EQ(Pixel(c22.left, c22.CenterPoint().y), kLine);
  EXPECT_EQ(Pixel(c22.CenterPoint().x, c22.top), kLine);
  const CRect c11 = Cell(1, 1);
  EXPECT_EQ(Pixel(c11.right - 1, c11.top + 3), kFrozenLine);
  EXPECT_EQ(Pixel(c11.left + 3, c11.bottom - 1), kFrozenLine);
  // A 2-pixel border of the bordered block; the run of two yellow cells in one fill.
  const CRect c64 = Cell(6, 4);
  EXPECT_EQ(Pixel(c64.CenterPoint().x, c64.top + 1), RGB(0, 0, 255));
  EXPECT_EQ(Pixel(Cell(9, 2).right - 1, Cell(9, 2).CenterPoint().y), RGB(255, 255, 0));
  EXPECT_EQ(Pixel(Cell(9, 3).left + 1, Cell(9, 2).top + 2), RGB(255, 255, 0));
  // Selected cells inverted, the current cell only in its ring: 3 pixels at the top and left, 2 at the others.
  const CRect c33 = Cell(3, 3), c44 = Cell(4, 4);
  EXPECT_EQ(Pixel(c33.right - 3, c33.bottom - 3), RGB(0, 0, 0));
  const int mx = c44.CenterPoint().x, my = c44.CenterPoint().y;
  EXPECT_EQ(Pixel(mx, c44.top + 2), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(mx, c44.top + 3), kWhite);
  EXPECT_EQ(Pixel(c44.left + 2, my), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(c44.left + 3, my), kWhite);
  EXPECT_EQ(Pixel(mx, c44.bottom - 2), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(mx, c44.bottom - 3), kWhite);
  EXPECT_EQ(Pixel(c44.right - 2, my), RGB(0, 0, 0));
  EXPECT_EQ(Pixel(c44.right - 3, my), kWhite);

  // Frame off: the current cell is left as it is, to its last pixel. (The paint measures the real font again, so
  // the cell is looked up anew.)
  param->m_bHideCurrentCellFrame = TRUE;
  Paint();
  const CRect plain = Cell(4, 4);
  for (int y = plain.top + 1; y < plain.bottom; y++)
    for (int x = plain.left + 1; x < plain.right; x++) ASSERT_EQ(Pixel(x, y), kWhite) << x << "," << y;
}

TEST_F(GridDraw, GridLineSideHiddenRowsAndTheAreaPastTheLastCell) {
  param->GetData()->StoreRowCount(4);
  param->GetData()->StoreColCount(3);
  Paint();
  const CRect last = Cell(4, 3), c22 = Cell(2, 2);
  // Right of the last column and below the last row: colour 4, after the closing lines.
  EXPECT_EQ(Pixel(last.right, last.top + 3), kLine);
  EXPECT_EQ(Pixel(last.right + 5, 5), kOutside);
  EXPECT_EQ(Pixel(last.left + 3, last.bottom), kLine);
  EXPECT_EQ(Pixel(last.left + 3, last.bottom + 5), kOutside);

  // With the right/bottom side: lines at right - 1 and bottom - 1, no closing lines.
  param->m_bGridLinesRightBottom = TRUE;
  Paint();
  EXPECT_EQ(Pixel(c22.right - 1, c22.top + 3), kLine);
  EXPECT_EQ(Pixel(c22.left + 3, c22.bottom - 1), kLine);
  EXPECT_EQ(Pixel(c22.left + 3, c22.top), kWhite);
  EXPECT_EQ(Pixel(last.right, last.top + 3), kOutside);
  EXPECT_EQ(Pixel(last.left + 3, last.bottom), kOutside);
  param->m_bGridLinesRightBottom = FALSE;

  // A hidden row draws nothing: no pixel of its colour anywhere.
  const COLORREF red = RGB(200, 0, 100);
  grid.SetStyleRange(CGXRange(3, 1, 3, 3), &CGXStyle().SetInterior(CGXBrush().SetColor(red)));
  Paint();
  EXPECT_EQ(Pixel(Cell(3, 2).left + 3, Cell(3, 2).top + 3), red);
  grid.hiddenRows.insert(3);
  Paint();
  const auto pixels = AllPixels();
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), red), 0);
  EXPECT_EQ(Cell(4, 2).top, Cell(2, 2).bottom);
}

TEST_F(GridDraw, PrintingDrawsBlackAndWhiteAndAPaintWhilePrintingIsOnlyMarked) {
  const COLORREF red = RGB(200, 0, 100);
  grid.SetStyleRange(CGXRange(2, 1, 2, 4), &CGXStyle().SetInterior(CGXBrush().SetColor(red)));
  param->GetProperties()->m_bBlackWhite = TRUE;
  ScratchDC scratch(&grid, 380, 280, RGB(1, 2, 3));
  CDC& printer = scratch.dc;
  printer.m_bPrinting = TRUE;
  grid.OnGridDraw(&printer);
  const CRect c22 = Cell(2, 2);
  EXPECT_EQ(printer.GetPixel(c22.left + 5, c22.top + 5), kWhite);
  EXPECT_EQ(printer.GetPixel(c22.left, c22.top + 5), RGB(0, 0, 0));
  EXPECT_EQ(printer.GetPixel(c22.left + 5, c22.top), RGB(0, 0, 0));

  // While the grid prints a paint draws nothing and is remembered.
  printer.FillSolidRect(CRect(0, 0, 380, 280), RGB(1, 2, 3));
  grid.m_bPrintInProgress = TRUE;
  grid.OnGridDraw(&printer);
  grid.m_bPrintInProgress = FALSE;
  EXPECT_TRUE(grid.m_bPaintWhilePrinting);
  EXPECT_EQ(printer.GetPixel(c22.left + 5, c22.top + 5), RGB(1, 2, 3));
}

TEST_F(GridDraw, MemoryBitmapGivesThePixelsOfDirectPainting) {
  grid.SetValueRange(CGXRange(2, 2, 6, 4), "17");
  grid.SetStyleRange(CGXRange(4, 1, 4, 5), &CGXStyle().SetInterior(CGXBrush(BS_HATCHED, RGB(0, 0, 255), 0)));
  param->GetRangeList()->AddTail(new CGXRange(2, 2, 3, 3));
  grid.StoreCurrentCell(2, 2);
  // The part's corner is not on the pattern's grid: the hatches still line up with the rest of the window.
  const auto direct = ExpectMemoryPaintLikeDirect(CRect(13, 7, 251, 190));

  // A clip box at negative coordinates (the DC's origin moved into the window): the same pixels both ways, and
  // the part of the window outside the grid area keeps what it had.
  auto paintShifted = [&](BOOL memory) {
    grid.SetDoubleBufferedDrawing(memory);
    CClientDC dc(&grid);
    dc.FillSolidRect(CRect(0, 0, 380, 280), RGB(255, 0, 255));
    dc.SetViewportOrg(37, 21);
    RECT clip;
    dc.GetClipBox(&clip);
    EXPECT_LT(clip.left, 0);
    grid.OnGridDraw(&dc);
    return AllPixels();
  };
  const auto shifted = paintShifted(FALSE);
  EXPECT_EQ(shifted[5 * 380 + 5], RGB(255, 0, 255));
  EXPECT_EQ(paintShifted(TRUE), shifted);
}

// Through memory a tall window is painted in bands of a few rows (about 170 pixels at this width): hidden rows and
// rows taller than a band or as tall as one where the bands meet give the pixels of direct painting.
TEST_F(GridDraw, MemoryBandsGiveThePixelsOfDirectPainting) {
  parent.MoveWindow(0, 0, 800, 800);
  grid.MoveWindow(0, 0, 780, 760);
  grid.SetValueRange(CGXRange(1, 1, 45, 12), "17");
  for (ROWCOL r : {4u, 5u, 9u, 13u, 14u}) grid.hiddenRows.insert(r);
  grid.SetRowHeight(7, 7, 200);
  grid.SetRowHeight(11, 11, 12);
  grid.SetRowHeight(20, 22, 90);
  // The part starts and ends inside rows, below the tall one.
  ExpectMemoryPaintLikeDirect(CRect(3, 171, 611, 733));
}

TEST_F(GridDraw, DashedOnePixelBorderWithAndWithoutInterior) {
  const COLORREF blue = RGB(0, 0, 255), yellow = RGB(255, 255, 0);
  const CGXPen dashed(PS_DASH, 1, blue);
  grid.SetStyleRange(CGXRange(3, 2), &CGXStyle().SetBorders(gxBorderTop, dashed));
  grid.SetStyleRange(CGXRange(3, 4), &CGXStyle().SetBorders(gxBorderLeft, dashed).SetInterior(
                                         CGXBrush().SetColor(yellow)));
  Paint();
  // With an interior: a band of the pen colour over the interior's colour, three pixels on and one off.
  const CRect top = Cell(3, 2), left = Cell(3, 4);
  int on = 0, off = 0;
  // (The column's grid line crosses the band's first pixel.)
  for (int x = top.left + 1; x < top.right; x++) {
    const COLORREF c = Pixel(x, top.top);
    on += c == blue, off += c == kWhite;
    if (x > top.left + 4) {
      EXPECT_EQ(c == blue, Pixel(x - 4, top.top) == blue) << x;
    }
  }
  EXPECT_EQ(on + off, top.Width() - 1);
  EXPECT_EQ(off, top.Width() / 4);
  on = off = 0;
  for (int y = left.top; y < left.bottom; y++) {
    const COLORREF c = Pixel(left.left, y);
    on += c == blue, off += c == yellow;
  }
  EXPECT_EQ(on + off, left.Height());
  EXPECT_GT(off, 0);

  // Without an interior: the cached dashed pen, three pixels on and one off, the end point left out.
  ScratchDC scratch(&grid, 40, 40, kWhite);
  CDC& dc = scratch.dc;
  grid.DrawBorderLine(dashed, RECT{4, 10, 20, 30}, gxBorderBottom, &dc, nullptr);
  grid.DrawBorderLine(dashed, RECT{4, 10, 20, 30}, gxBorderLeft, &dc, nullptr);
  for (int i = 0; i < 15; i++) {
    EXPECT_EQ(dc.GetPixel(4 + i, 29), i % 4 == 3 ? kWhite : blue) << i;
    EXPECT_EQ(dc.GetPixel(4, 10 + i), i % 4 == 3 ? kWhite : blue) << i;
  }
  EXPECT_EQ(dc.GetPixel(19, 29), kWhite);
}

}  // namespace

namespace {

TEST_F(GridDraw, BordersFramesAndGridLinesTakenOffACellAndAddedToASize) {
  CGXStyle plain, framed, bordered;
  framed.SetDraw3dFrame(1);
  bordered.SetBorders(gxBorderLeft, CGXPen(PS_SOLID, 2, 0)).SetBorders(gxBorderTop, CGXPen().SetStyle(PS_NULL));
  struct Case {
    const CGXStyle* style;
    BOOL gridLines, rightBottom, vertical;
    RECT inner;
    SIZE grown;
  } cases[] = {
      {&plain, TRUE, FALSE, TRUE, {11, 11, 110, 40}, {1, 1}},
      {&plain, FALSE, FALSE, TRUE, {10, 10, 110, 40}, {1, 1}},
      {&plain, TRUE, TRUE, TRUE, {10, 10, 109, 39}, {1, 1}},
      {&plain, TRUE, FALSE, FALSE, {10, 11, 110, 40}, {0, 1}},
      {&framed, TRUE, FALSE, TRUE, {12, 12, 109, 39}, {3, 3}},
      // A set null border takes nothing off; its grid line still counts for the size.
      {&bordered, TRUE, FALSE, TRUE, {12, 10, 110, 40}, {2, 1}},
  };
  CGXProperties* prop = param->GetProperties();
  for (const Case& c : cases) {
    param->m_bGridLinesRightBottom = c.rightBottom;
    prop->m_bVerticalLines = c.vertical;
    EXPECT_EQ(CRect(grid.SubtractBorders(RECT{10, 10, 110, 40}, *c.style, c.gridLines)), CRect(c.inner))
        << (&c - cases);
    SIZE size{};
    grid.AddBordersToSize(size, 20, 30, *c.style);
    EXPECT_EQ(size.cx, 20 + c.grown.cx) << (&c - cases);
    EXPECT_EQ(size.cy, 30 + c.grown.cy) << (&c - cases);
  }
}

}  // namespace

namespace {

// The parameter object's grid-line style draws the grid lines solid, dashed (three on, one off) or dotted (one on,
// one off), in the grid-line colour over the cells' interior.
TEST_F(GridDraw, GridLinesTakeTheirStyleFromTheOption) {
  struct Case {
    DWORD option;
    int period;  // 0: solid
  } cases[] = {{PS_SOLID, 0}, {PS_DASH, 4}, {PS_DOT, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    param->m_dwGridLineOption = c.option;
    Paint();
    const CRect cell = Cell(3, 3);
    int on = 0, off = 0;
    for (int x = cell.left + 1; x < cell.right; x++) {
      const COLORREF p = Pixel(x, cell.top);
      on += p == kLine, off += p == kWhite;
      if (c.period && x >= cell.left + 1 + c.period) {
        EXPECT_EQ(p, Pixel(x - c.period, cell.top)) << x;
      }
    }
    EXPECT_EQ(on + off, cell.Width() - 1);
    if (!c.period) {
      EXPECT_EQ(off, 0);
    } else {
      EXPECT_GT(off, 0);
      // Dashes three on and one off, dots one and one.
      EXPECT_NEAR(on, off * (c.period - 1), c.period);
    }
    // The vertical lines the same way.
    int vOff = 0;
    for (int y = cell.top + 1; y < cell.bottom; y++) vOff += Pixel(cell.left, y) == kWhite;
    EXPECT_EQ(vOff > 0, c.period != 0);
  }
  param->m_dwGridLineOption = PS_SOLID;
}

// The current cell inside a selection: with the highlight word 1 it is inverted whole like the other selected cells
// and its frame ring (inverted again) shows uninverted; otherwise only the ring is inverted.
TEST_F(GridDraw, TheHighlightWordInvertsTheWholeCurrentCell) {
  param->GetRangeList()->AddTail(new CGXRange(3, 3, 5, 5));
  grid.StoreCurrentCell(4, 4);
  const COLORREF kBlack = RGB(0, 0, 0);
  struct Case {
    WORD highlight;
    COLORREF centre, ring;
  } cases[] = {{0, kWhite, kBlack}, {1, kBlack, kWhite}, {2, kWhite, kBlack}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highlight);
    param->m_wDrawOption = c.highlight;
    Paint();
    const CRect cell = Cell(4, 4);
    EXPECT_EQ(Pixel(cell.CenterPoint().x, cell.CenterPoint().y), c.centre);
    EXPECT_EQ(Pixel(cell.CenterPoint().x, cell.top + 2), c.ring);
    EXPECT_EQ(Pixel(cell.left + 2, cell.CenterPoint().y), c.ring);
    // The other selected cells are inverted in every case.
    EXPECT_EQ(Pixel(Cell(3, 3).CenterPoint().x, Cell(3, 3).CenterPoint().y), kBlack);
  }
  param->m_wDrawOption = 0;
}

// The shipped layout's standard style shortens an overlong text with "...": in a static cell and in a header
// cell the drawn text is a beginning of the text followed by the dots.
TEST_F(GridDraw, ShippedLayoutEndsAnOverlongTextInDots) {
  const CString text = "Alexandra Montgomery-Fitzwilliam";
  auto pixels = [&](ROWCOL r, ROWCOL c) {
    Paint();
    std::vector<COLORREF> v;
    const CRect cell = Cell(r, c);
    for (int y = cell.top + 1; y < cell.bottom - 1; y++)
      for (int x = cell.left + 1; x < cell.right - 1; x++) v.push_back(Pixel(x, y));
    return v;
  };
  // The cell's text drawn with the given ellipsis mode (-1: the shipped one).
  auto drawn = [&](ROWCOL r, ROWCOL c, const CString& value, int mode) {
    CGXStyle style;
    style.SetValue(value);
    if (mode >= 0) style.SetUserAttribute(GX_ATTR_ELLIPSIS_MODE, new CGXEllipseUserAttribute((DWORD)mode));
    grid.SetStyleRange(CGXRange(r, c), &style, gxCopy);
    return pixels(r, c);
  };
  for (auto [r, c] : {std::pair<ROWCOL, ROWCOL>{3, 2}, {0, 3}}) {
    const auto shortened = drawn(r, c, text, -1);
    EXPECT_NE(shortened, drawn(r, c, text, 0)) << r << "," << c;
    bool found = false;
    for (int n = text.GetLength() - 1; n > 0 && !found; n--)
      found = drawn(r, c, text.Left(n) + "...", 0) == shortened;
    EXPECT_TRUE(found) << "cell " << r << "," << c << " does not show a beginning of its text and \"...\"";
  }
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("ellipsis-shipped-layout")));
}

}  // namespace
