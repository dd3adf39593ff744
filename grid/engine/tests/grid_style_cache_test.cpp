// Composed styles are dropped at every paint and made again from the spare pool: what changed between two paints
// (a cell's font, colour or value, the standard style's font) shows in the next paint's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "grid/controls/static_control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/print_device.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"

namespace {

// A grid window of rows x 4 cells on the shipped layout; null when it could not be made.
CGXGridParam* CreateLayoutGrid(CGXGridWnd& grid, CWnd& parent, ROWCOL nRows) {
  CGXGridParam* param = GxLoadLayoutResource("GRID_LAYOUT");
  if (!param) return nullptr;
  grid.AttachParam(param, TRUE);
  param->GetData()->StoreRowCount(nRows);
  param->GetData()->StoreColCount(4);
  if (!grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100)) return nullptr;
  grid.Initialize();
  return param;
}

class GridStyleCache : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    CGXGridParam* param = CreateLayoutGrid(grid, parent, 8);
    ASSERT_NE(param, nullptr);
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
  void Paint() { Repaint(grid); }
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

// A composition hook that asks for the same cell's style: the style stored first stays (callers may hold it), the
// second goes back to the pool, none is lost (the leak check of the debug build sees one that is).
class CReentrantGrid : public CGXGridWnd {
public:
  void ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bWithStandard) override {
    if (!inner) {
      inner = true;
      first = &GetCellStyle(nRow, nCol);
      inner = false;
    }
    CGXGridWnd::ComposeStyleRowCol(nRow, nCol, pStyle, bWithStandard);
  }
  bool inner = false;
  const CGXStyle* first = nullptr;
};

TEST_F(GridWindowFixture, AReentrantCompositionKeepsTheStyleStoredFirst) {
  CReentrantGrid grid;
  ASSERT_NE(CreateLayoutGrid(grid, parent, 3), nullptr);
  grid.SetValueRange(CGXRange(2, 2), "v");
  grid.FreeObjectCache();
  const size_t pooled = grid.SparePoolSize();
  const CGXStyle& style = grid.GetCellStyle(2, 2);
  EXPECT_EQ(&style, grid.first);
  EXPECT_EQ(&grid.GetCellStyle(2, 2), &style);
  EXPECT_EQ(style.GetValue(), CString("v"));
  EXPECT_EQ(grid.SparePoolSize(), std::max<size_t>(pooled, 2) - 1);
  grid.DestroyWindow();
}

// Styles are dropped all at once last composed first; a style dropped alone and composed again in between goes back
// to the pool once all the same, as every other one does.
TEST_F(GridWindowFixture, EveryCachedStyleGoesBackToThePoolOnce) {
  CGXGridWnd grid;
  ASSERT_NE(CreateLayoutGrid(grid, parent, 6), nullptr);
  grid.FreeObjectCache();
  auto composeAll = [&] {
    for (ROWCOL row = 1; row <= 6; row++)
      for (ROWCOL col = 1; col <= 4; col++) grid.GetCellStyle(row, col);
  };
  for (int alone : {0, 1, 3}) {
    composeAll();
    const size_t pooled = grid.SparePoolSize();
    for (int n = 0; n < alone; n++) {
      // Dropped alone into the pool and taken from there again by the next composition.
      grid.SetValueRange(CGXRange(2, 2), n % 2 ? "a" : "b");
      ASSERT_EQ(grid.SparePoolSize(), pooled + 1);
      EXPECT_EQ(grid.GetCellStyle(2, 2).GetValue(), CString(n % 2 ? "a" : "b"));
      ASSERT_EQ(grid.SparePoolSize(), pooled);
    }
    grid.FreeObjectCache();
    ASSERT_EQ(grid.SparePoolSize(), pooled + 24) << alone;
    std::vector<CGXStyle*> taken;
    while (grid.SparePoolSize() > 0) taken.push_back(grid.CreateStyle());
    std::vector<CGXStyle*> distinct = taken;
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << alone;
    for (CGXStyle* style : taken) grid.RecycleStyle(style);
  }
  grid.DestroyWindow();
}

// Cells changed between paints, each dropped alone before the rest are composed: the next whole drop still hands every
// cached style back once, and the record of the composition order stays no larger than the cache.
TEST_F(GridWindowFixture, ChangesBeforeAPaintKeepTheDropWhole) {
  CGXGridWnd grid;
  ASSERT_NE(CreateLayoutGrid(grid, parent, 6), nullptr);
  grid.FreeObjectCache();
  for (int n = 0; n < 1000; n++) {
    grid.GetCellStyle(2, 2);
    grid.SetValueRange(CGXRange(2, 2), n % 2 ? "a" : "b");
  }
  EXPECT_LE(grid.ComposedOrderSize(), 1u);
  for (ROWCOL row = 1; row <= 6; row++)
    for (ROWCOL col = 1; col <= 4; col++) grid.GetCellStyle(row, col);
  EXPECT_EQ(grid.ComposedOrderSize(), 24u);
  const size_t pooled = grid.SparePoolSize();
  grid.FreeObjectCache();
  ASSERT_EQ(grid.SparePoolSize(), pooled + 24);
  std::vector<CGXStyle*> taken;
  while (grid.SparePoolSize() > 0) taken.push_back(grid.CreateStyle());
  std::vector<CGXStyle*> distinct = taken;
  std::sort(distinct.begin(), distinct.end());
  EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (CGXStyle* style : taken) grid.RecycleStyle(style);
  grid.DestroyWindow();
}

}  // namespace

namespace {

// Records the measuring DC the grid hands out while it draws a cell.
class CMeasuringGrid : public CGXGridWnd {
public:
  BOOL DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const RECT& rect, const CGXStyle& style) override {
    if (nRow == 1 && nCol == 1) painted = pDC, measured = GetGridDC();
    return CGXGridWnd::DrawCell(pDC, nRow, nCol, rect, style);
  }
  CDC* painted = nullptr;
  CDC* measured = nullptr;
};

// While painting the measuring DC is the painted one; between paints a DC of the window, kept while the library
// holds its lock and given back after; a flush keeps the current cell's control only while a caller holds it.
TEST_F(GridWindowFixture, TheMeasuringDCAndTheCurrentCellFollowTheirHolds) {
  CMeasuringGrid grid;
  ASSERT_NE(CreateLayoutGrid(grid, parent, 4), nullptr);
  Repaint(grid);
  ASSERT_NE(grid.painted, nullptr);
  EXPECT_EQ(grid.measured, grid.painted);

  CDC* dc = grid.GetGridDC();
  ASSERT_NE(dc, nullptr);
  const HDC held = dc->GetSafeHdc();
  EXPECT_NE(held, nullptr);
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  state->m_nLock = 1;
  grid.ReleaseGridDC();
  EXPECT_EQ(grid.GetGridDC()->GetSafeHdc(), held);
  state->m_nLock = 0;
  grid.ReleaseGridDC();

  grid.StoreCurrentCell(TRUE, 2, 2);
  CGXControl* control = grid.GetControl(2, 2);
  auto* other = new CGXStatic(&grid);
  grid.RegisterControl(60001, other);
  // The cell names another control in the store (under the grid's caches).
  CGXStyle named;
  named.SetControlId(60001);
  grid.GetParam()->GetData()->StoreStyleRowCol(2, 2, &named, gxOverride);
  // A flush under a hold keeps the current cell's control; without it the registry is asked again.
  grid.m_bLockStyleCache = TRUE;
  grid.FreeObjectCache();
  EXPECT_EQ(grid.GetControl(2, 2), control);
  grid.m_bLockStyleCache = FALSE;
  grid.FreeObjectCache();
  EXPECT_EQ(grid.GetControl(2, 2), other);
  grid.DestroyWindow();
}

// A grid that maps its DCs: one logical unit is two pixels across and one down, so a character is half as wide in
// logical units as on an unmapped DC of the window.
class CMappedGrid : public CGXGridWnd {
public:
  using CGXGridCore::m_pStyleStandard;
  void PrepareDC(CDC* pDC, CPrintInfo* pInfo) override {
    CGXGridWnd::PrepareDC(pDC, pInfo);
    if (!stretch) return;
    pDC->SetMapMode(MM_ANISOTROPIC);
    pDC->SetWindowExt(1, 1);
    pDC->SetViewportExt(2, 1);
  }
  bool stretch = false;
};

struct Measures {
  int width = 0, height = 0;
  CSize text;
  bool operator==(const Measures&) const = default;
};
void PrintTo(const Measures& m, std::ostream* os) {
  *os << "width " << m.width << ", height " << m.height << ", text " << m.text.cx << " x " << m.text.cy;
}

const char kMeasured[] = "Wg 42 measured";

// The standard font's metrics and a text's extent on a client DC of the grid window, prepared through the grid or
// not.
Measures MeasureOnClientDC(CMappedGrid& grid, bool prepared) {
  CClientDC dc(&grid);
  if (prepared) grid.PrepareDC(&dc, nullptr);
  HFONT old = grid.SelectFontFromStyle(&dc, *grid.m_pStyleStandard);
  Measures m;
  grid.CalcFontMetrics(&dc, m.width, m.height);
  m.text = dc.GetTextExtent(kMeasured);
  if (old) dc.SelectObject((HGDIOBJ)old);
  return m;
}

// The screen's character metrics and the measuring DC between paints are those of the grid's own preparation: a
// mapping of its own, or the printer's metrics on screen.
TEST_F(GridWindowFixture, TheGridMeasuresOnDCsPreparedAsItsOwn) {
  struct Case {
    const char* name;
    bool stretch;
    bool printerMetrics;
  };
  for (const Case& c : {Case{"a mapping of its own", true, false}, Case{"the printer's metrics", false, true}}) {
    SCOPED_TRACE(c.name);
    CMappedGrid grid;
    CGXGridParam* param = CreateLayoutGrid(grid, parent, 4);
    ASSERT_NE(param, nullptr);
    grid.stretch = c.stretch;
    if (c.printerMetrics) {
      param->SetPrintDevice(new CGXPrintDevice, TRUE);
      param->m_nDCOption = 1;
    }
    const Measures unprepared = MeasureOnClientDC(grid, false), prepared = MeasureOnClientDC(grid, true);
    // Otherwise the case tells nothing.
    ASSERT_NE(prepared, unprepared);

    grid.UpdateFontMetrics();
    EXPECT_EQ(grid.GetFontWidth(), prepared.width);
    EXPECT_EQ(grid.GetFontHeight(), prepared.height);
    grid.FreeObjectCache();
    CDC* dc = grid.GetGridDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->GetTextExtent(kMeasured), prepared.text);
    int width = 0, height = 0;
    grid.CalcFontMetrics(dc, width, height);
    EXPECT_EQ(width, prepared.width);
    EXPECT_EQ(height, prepared.height);
    grid.ReleaseGridDC();
    grid.DestroyWindow();
  }
}

}  // namespace
