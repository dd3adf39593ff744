#include <gtest/gtest.h>

#include <functional>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/factory/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/gdi_object.h"

namespace {

// A grid window whose protected state the tests set directly.
class CTestGrid : public CGXGridWnd {
public:
  using CGXGridCore::m_dyHeight;
  using CGXGridCore::m_dxWidth;
  using CGXGridCore::m_nTopRow;
  using CGXGridCore::m_nLeftCol;
  // As the user-resize feature answers.
  BOOL CanResizeRow(ROWCOL) override { return resizable; }
  BOOL CanResizeCol(ROWCOL) override { return resizable; }
  BOOL resizable = TRUE;
  // Called for each cell a painting pass draws, with the rectangle the pass gives it.
  BOOL DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const RECT& rect, const CGXStyle& style) override {
    if (onDrawCell) onDrawCell(nRow, nCol, rect);
    return CGXGridWnd::DrawCell(pDC, nRow, nCol, rect, style);
  }
  std::function<void(ROWCOL, ROWCOL, const RECT&)> onDrawCell;
  // As the covered-cells feature answers for one block.
  BOOL GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range) override {
    if (!covered.IsValid() || !covered.IsCellInRange(nRow, nCol)) return FALSE;
    range = covered;
    return TRUE;
  }
  CGXRange covered;
};

class GridGeometry : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    auto* param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    param->GetData()->StoreRowCount(5);
    param->GetData()->StoreColCount(8);
    // Metrics of a 16-pixel character: 1000 / 16 = 62 units per pixel.
    grid.m_dyHeight = 16;
    grid.m_dxWidth = 8;
    grid.StoreDefaultRowHeight(20);
    grid.StoreDefaultColWidth(50);
    // Every row and column at the default size.
    param->m_RowHeights.RemoveAll();
    param->m_ColWidths.RemoveAll();
    param->m_nHeaderRows = param->m_nHeaderCols = 0;
    param->m_nFrozenRows = param->m_nFrozenCols = 0;
    // The parameter object's default resize flags (the shipped layout keeps rows at their size).
    param->m_wAllowRowResize = param->m_wAllowColResize = 178;
  }
  void TearDown() override {
    grid.DestroyWindow();
    GridWindowFixture::TearDown();
  }
  CTestGrid grid;
};

TEST_F(GridGeometry, SizesAreStoredInFontUnits) {
  ASSERT_TRUE(grid.StoreRowHeight(3, 20));
  LONG units = 0;
  ASSERT_TRUE(grid.GetParam()->m_RowHeights.Lookup(3, units));
  EXPECT_EQ(units, 1240);
  EXPECT_EQ(grid.GetRowHeight(3), 20);
  // A zero height hides the row from drawing; a negative one brings the default back.
  grid.StoreRowHeight(3, 0);
  EXPECT_EQ(grid.GetRowHeight(3), 0);
  grid.StoreRowHeight(3, -1);
  EXPECT_FALSE(grid.GetParam()->m_RowHeights.Lookup(3, units));
  EXPECT_EQ(grid.GetRowHeight(3), 20);
  EXPECT_FALSE(grid.StoreDefaultRowHeight(0));
  // A huge character keeps the factor at 1: sizes neither vanish nor divide by zero.
  grid.m_dyHeight = 5000;
  grid.StoreRowHeight(2, 33);
  EXPECT_EQ(grid.GetRowHeight(2), 33);
  grid.m_dyHeight = 0;
  EXPECT_EQ(grid.GetRowHeight(2), 0);  // 33 units at 1000 per pixel
  grid.m_dyHeight = 16;

  EXPECT_TRUE(grid.SetColWidth(2, 3, 70));
  EXPECT_EQ(grid.GetColWidth(2), 70);
  EXPECT_EQ(grid.CalcSumOfColWidths(0, 3), 50 + 50 + 70 + 70);
  EXPECT_EQ(grid.CalcSumOfColWidths(0, 3, 120), 170);  // stops once past the limit
}

TEST_F(GridGeometry, RectanglesAcrossFrozenAndScrolledOutParts) {
  EXPECT_EQ(CRect(grid.CalcRectFromRange(1, 1, 2, 2)), CRect(50, 20, 150, 60));
  EXPECT_EQ(CRect(grid.CalcRectFromRange(2, 2, 1, 1)), CRect(50, 20, 150, 60));  // corners ordered
  grid.GetParam()->m_nFrozenRows = 1;
  grid.m_nTopRow = 3;
  EXPECT_EQ(CRect(grid.CalcRectFromRange(2, 1, 2, 1)), CRect(0, 0, 0, 0));   // scrolled out
  EXPECT_EQ(CRect(grid.CalcRectFromRange(1, 1, 3, 1)), CRect(50, 20, 100, 60));
  EXPECT_EQ(grid.GetClientRow(4), 3u);
  EXPECT_EQ(grid.GetRow(3), 4u);
  EXPECT_EQ(grid.GetClientRow(2), 0xFFFFFFFFu);
  RECT marker;
  grid.CalcMarkerLineRect(marker, 1, 2);
  EXPECT_EQ(marker.left, 100);
  EXPECT_EQ(marker.right, 101);
  grid.GetParam()->m_nFrozenRows = 0;
  grid.m_nTopRow = 1;
}

TEST_F(GridGeometry, PointsToClientCells) {
  // 5 rows of 20 and 8 columns of 50 pixels in a 300 x 200 area.
  struct Case {
    const char* what;
    CPoint point;
    ROWCOL frozenRows, topRow, frozenCols, leftCol;
    BOOL found;
    ROWCOL clientRow, clientCol;  // of CalcClientCellFromPt
    ROWCOL blockRow, blockCol;    // of CalcClientRowColFromPt
  } cases[] = {
      {"negative", CPoint(-1, 10), 0, 1, 0, 1, FALSE, 0, 0, 0, 0},
      {"negative y", CPoint(60, -5), 0, 1, 0, 1, FALSE, 0, 0, 0, 1},
      {"frozen pane", CPoint(60, 30), 1, 3, 0, 1, TRUE, 1, 1, 1, 1},
      {"scrolled pane", CPoint(60, 50), 1, 3, 0, 1, TRUE, 2, 1, 2, 1},
      {"boundary", CPoint(100, 40), 1, 3, 0, 1, TRUE, 2, 2, 2, 2},
      {"last pixel", CPoint(99, 39), 1, 3, 0, 1, TRUE, 1, 1, 1, 1},
      {"below the last row", CPoint(60, 150), 1, 3, 0, 1, FALSE, 0xFFFFFFFF, 1, 4, 1},
      {"right of the last column", CPoint(250, 10), 0, 1, 2, 7, FALSE, 0, 0xFFFFFFFF, 0, 4},
  };
  CGXGridParam* param = grid.GetParam();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    param->m_nFrozenRows = c.frozenRows, param->m_nFrozenCols = c.frozenCols;
    grid.m_nTopRow = c.topRow, grid.m_nLeftCol = c.leftCol;
    ROWCOL row = 99, col = 99;
    RECT rect{1, 1, 1, 1};
    EXPECT_EQ(grid.CalcClientCellFromPt(c.point, row, col, &rect), c.found);
    EXPECT_EQ(row, c.clientRow);
    EXPECT_EQ(col, c.clientCol);
    if (c.point.x >= 0 && c.point.y >= 0) {
      // The same answers as the row and column operations.
      EXPECT_EQ(row, grid.CalcClientRowFromPt(c.point));
      EXPECT_EQ(col, grid.CalcClientColFromPt(c.point));
    }
    if (c.found) {
      EXPECT_EQ(CRect(rect), CRect(grid.CalcRectFromRowCol(grid.GetRow(row), grid.GetCol(col))));
      EXPECT_TRUE(::PtInRect(&rect, c.point));
    }
    grid.CalcClientRowColFromPt(c.point, row, col);
    EXPECT_EQ(row, c.blockRow);
    EXPECT_EQ(col, c.blockCol);
  }
  param->m_nFrozenRows = param->m_nFrozenCols = 0;
  grid.m_nTopRow = grid.m_nLeftCol = 1;
}

TEST_F(GridGeometry, ThePaintingWalkGivesTheRectanglesOfTheSums) {
  grid.StoreColWidth(3, 0);   // hidden
  grid.StoreColWidth(5, 80);
  grid.StoreRowHeight(2, 35);
  grid.GetParam()->m_nFrozenCols = 1;
  grid.m_nLeftCol = 3;
  // The rectangle by sums: the sizes of the client rows and columns before the cell from the area's corner.
  auto sums = [&](ROWCOL r, ROWCOL c) {
    const int x = c ? grid.CalcSumOfClientColWidths(0, c - 1) : 0, y = r ? grid.CalcSumOfClientRowHeights(0, r - 1) : 0;
    return CRect(x, y, x + grid.GetColWidth(grid.GetCol(c)), y + grid.GetRowHeight(grid.GetRow(r)));
  };
  // Outside a pass nothing is kept: every answer is the sums'.
  RECT rect;
  grid.CalcNextBlockCellRect(rect, 3, 2);
  EXPECT_EQ(CRect(rect), sums(3, 2));

  // Inside a pass: the cells it draws, and then a walk that goes forward, back on one axis, back before the pass's
  // first cell and forward again.
  const POINT walk[] = {{1, 1}, {1, 3}, {3, 2}, {4, 4}, {2, 4}, {0, 0}, {4, 5}, {3, 1}};
  int drawn = 0, compared = 0;
  grid.onDrawCell = [&](ROWCOL row, ROWCOL col, const RECT& given) {
    const ROWCOL r = grid.GetClientRow(row), c = grid.GetClientCol(col);
    EXPECT_EQ(CRect(given), sums(r, c)) << row << "," << col;
    ++drawn;
    if (drawn > 1) return;
    for (const POINT& p : walk) {
      RECT next;
      grid.CalcNextBlockCellRect(next, p.y, p.x);
      EXPECT_EQ(CRect(next), sums(p.y, p.x)) << p.y << "," << p.x;
      ++compared;
    }
  };
  ScratchDC scratch(&grid, 300, 200, RGB(255, 255, 255));
  grid.DrawCells(1, 1, 4, 5, &scratch.dc);
  grid.onDrawCell = nullptr;
  EXPECT_GT(drawn, 10);
  EXPECT_EQ(compared, 8);
  grid.GetParam()->m_nFrozenCols = 0;
  grid.m_nLeftCol = 1;
}

TEST_F(GridGeometry, HitTestCodes) {
  grid.StoreColWidth(4, 0);  // column 4 hidden: column 5 starts at 200
  struct Case {
    CPoint point;
    int code;
    ROWCOL row, col;
  } cases[] = {
      {CPoint(97, 10), 1, 0, 1},    // 3 pixels left of a header column's right edge
      {CPoint(97, 50), 3, 2, 1},    // the same in a body row: the default flags (178) resize only in headers
      {CPoint(60, 10), 4, 0, 1},    // header cell
      {CPoint(203, 10), 7, 0, 4},   // 3 pixels right of the edge after a hidden column
      {CPoint(201, 10), 1, 0, 3},   // 1 pixel right: the first visible column to the left
      {CPoint(10, 57), 2, 2, 0},    // row edge in the row header
      {CPoint(60, 150), 0, 6, 1},   // below the last row: row count + 1
  };
  for (const Case& c : cases) {
    ROWCOL row = 99, col = 99;
    EXPECT_EQ(grid.HitTest(c.point, &row, &col), c.code) << c.point.x << "," << c.point.y;
    EXPECT_EQ(row, c.row) << c.point.x << "," << c.point.y;
    EXPECT_EQ(col, c.col) << c.point.x << "," << c.point.y;
  }
  // With the resize flag 4 body rows resize too.
  grid.GetParam()->m_wAllowColResize = 178 | 4;
  EXPECT_EQ(grid.HitTest(CPoint(97, 50)), 1);
  grid.GetParam()->m_wAllowColResize = 178;
}

TEST_F(GridGeometry, SelectionBorderAndFillHandle) {
  grid.GetParam()->GetRangeList()->AddTail(new CGXRange(2, 2, 3, 3));
  EXPECT_EQ(grid.HitTest(CPoint(120, 41)), 3);  // the options are off
  grid.m_bDragSelection = TRUE;
  grid.m_bFillHandle = TRUE;
  EXPECT_EQ(grid.HitTest(CPoint(120, 41)), 5);   // top edge of the range
  EXPECT_EQ(grid.HitTest(CPoint(197, 77)), 6);   // bottom-right corner of the range
  EXPECT_EQ(grid.HitTest(CPoint(120, 50)), 3);   // inside
}

// The current cell drawn as its covered block (no inversion) has the block's edges: the inner edge of its first
// cell is no selection edge.
TEST_F(GridGeometry, TheCurrentCellsCoveredBlockGivesTheSelectionEdges) {
  grid.GetParam()->GetRangeList()->AddTail(new CGXRange(2, 2, 2, 2));
  grid.m_bDragSelection = TRUE;
  grid.covered = CGXRange(2, 2, 3, 3);
  grid.StoreCurrentCell(TRUE, 2, 2);
  struct Case {
    BOOL invert;
    CPoint point;
    int code;
  } cases[] = {
      {TRUE, CPoint(120, 57), 5},   // inverted: the cell alone, its bottom edge
      {FALSE, CPoint(120, 57), 3},  // the block's inside
      {FALSE, CPoint(120, 41), 5},  // the block's top edge
  };
  for (const Case& c : cases) {
    grid.GetParam()->m_bInvertSelection = c.invert;
    EXPECT_EQ(grid.HitTest(c.point), c.code) << c.invert << " " << c.point.y;
  }
  grid.GetParam()->m_bInvertSelection = TRUE;
  grid.StoreCurrentCell(FALSE, 0, 0);
}

TEST_F(GridGeometry, CursorsFallBackToSystemCursors) {
  struct Case {
    CPoint point;
    LPCTSTR cursor;
  } cases[] = {
      {CPoint(97, 10), IDC_SIZEWE}, {CPoint(10, 57), IDC_SIZENS}, {CPoint(120, 50), IDC_ARROW},
  };
  for (const Case& c : cases)
    EXPECT_EQ(grid.UpdateCursor(c.point), LoadCursor(nullptr, c.cursor)) << c.point.x << "," << c.point.y;
  // Without the resize feature the edges keep the arrow.
  grid.resizable = FALSE;
  EXPECT_EQ(grid.UpdateCursor(CPoint(97, 10)), LoadCursor(nullptr, IDC_ARROW));
}

TEST_F(GridGeometry, FontMetricsWidenVariablePitch) {
  CClientDC dc(&grid);
  struct Case {
    const char* face;
    bool variable;
  } cases[] = {{"Liberation Sans", true}, {"Liberation Mono", false}};
  for (const Case& c : cases) {
    CFont font;
    font.CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, c.face);
    CFont* old = dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    int width = 0, height = 0;
    grid.CalcFontMetrics(&dc, width, height);
    EXPECT_EQ(height, tm.tmHeight + tm.tmExternalLeading);
    EXPECT_EQ(width, c.variable ? tm.tmAveCharWidth * 3 / 2 : tm.tmAveCharWidth) << c.face;
    dc.SelectObject(old);
  }
}

TEST_F(GridGeometry, CachesAndRedrawRequests) {
  // The spare pool keeps at most 501 styles.
  std::vector<CGXStyle*> styles;
  for (int i = 0; i < 510; i++) styles.push_back(new CGXStyle);
  for (CGXStyle* s : styles) grid.RecycleStyle(s);
  EXPECT_EQ(grid.SparePoolSize(), 501u);

  // The composed style is cached until the cache is freed, which a painting pass holds off.
  const CGXStyle* cached = &grid.GetCellStyle(2, 2);
  EXPECT_EQ(&grid.GetCellStyle(2, 2), cached);
  grid.m_nPaintDepth = 1;
  grid.FreeObjectCache();
  EXPECT_EQ(&grid.GetCellStyle(2, 2), cached);
  grid.m_nPaintDepth = 0;
  CGXStyle value;
  value.SetValue("x");
  grid.SetStyleRange(CGXRange(2, 2), &value);
  EXPECT_EQ(grid.GetCellStyle(2, 2).GetValue(), "x");

  // Solid and hatched brushes of equal colours are different GDI brushes.
  CGXBrush solid(BS_SOLID, RGB(10, 20, 30), 0), hatched(BS_HATCHED, RGB(10, 20, 30), 0);
  EXPECT_NE(grid.LookupBrush(solid), grid.LookupBrush(hatched));
  EXPECT_EQ(grid.LookupBrush(solid), grid.LookupBrush(CGXBrush(BS_SOLID, RGB(10, 20, 30), 0)));

  auto updateRect = [&] {
    RECT rc{0, 0, 0, 0};
    grid.GetUpdateRect(&rc);
    return CRect(rc);
  };
  platform::headless::PumpUntilIdle();
  grid.RedrawRange(1, 1, 2, 2, kUpdateNone);
  EXPECT_EQ(updateRect(), CRect(0, 0, 0, 0));
  grid.GetParam()->m_bLockUpdate = TRUE;
  grid.RedrawRange(1, 1, 2, 2, kUpdateInvalidate);
  EXPECT_EQ(updateRect(), CRect(0, 0, 0, 0));
  grid.GetParam()->m_bLockUpdate = FALSE;
  grid.ShowWindow(SW_HIDE);
  grid.RedrawRange(1, 1, 2, 2, kUpdateInvalidate);
  grid.ShowWindow(SW_SHOW);
  platform::headless::PumpUntilIdle();
  // A paint measures the real standard font: pin the 16-pixel test metrics again.
  grid.m_dyHeight = 16;
  grid.m_dxWidth = 8;
  grid.RedrawRange(1, 1, 2, 2, kUpdateInvalidate);
  EXPECT_EQ(updateRect(), CRect(50, 20, 150, 60));
}

}  // namespace
