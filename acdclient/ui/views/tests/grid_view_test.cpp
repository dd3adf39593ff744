// Grid views: the column layout of the three pages, fitting the text columns to the width, the bar lengths, the row
// kinds and runs of one refresh, changed values in blue, chart bars switched off, trailing rows removed, the keys.
#include <algorithm>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/acd_view.h"
#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/factory/control_factory.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/state/long_operation.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/core/win_app.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window_constants.h"
#include "large_page.h"
#include "views_test_support.h"

using namespace viewtest;

void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}

namespace {

class GridViewTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    GxInit(0, 0);
    ChartBarFlag = 1;
  }
  void TearDown() override {
    ChartBarFlag = 1;
    ViewTest::TearDown();
  }
  template <class T>
  T* MakeGrid(int cx = 1000, int cy = 400) {
    return MakeClient<T>(cx, cy);
  }
  // Page 0 "Current status", 1 "Status statistics", 2 "Call statistics".
  CAcdGridView* MakePage(int page, int cx = 1000, int cy = 400) {
    if (page == 0) return MakeGrid<CAcdStatusGridView>(cx, cy);
    if (page == 1) return MakeGrid<CAcdStatsGridView>(cx, cy);
    return MakeGrid<CAcdCallStatsGridView>(cx, cy);
  }
  static AcdGridCell Cell(float value, const char* text, BYTE changed = 0) {
    AcdGridCell c;
    c.record.value = value;
    c.text = text;
    c.changed = changed;
    return c;
  }
  static AcdGridRow Row(const char* first, const char* second, std::vector<AcdGridCell> cells) {
    AcdGridRow r;
    r.first = first;
    r.second = second;
    r.cells = std::move(cells);
    return r;
  }
  // Pumps until the grid has written the whole refresh (its slices come on a timer), then until idle.
  void FillOut(CAcdGridView* g) {
    platform::headless::PumpUntil([&] { return !g->IsFilling(); }, 120000);
    Pump();
  }
  // The grid of a Call statistics page that writes a refresh in slices of a few tens of rows.
  CAcdGridView* SlicedCallsPage() {
    auto* host = MakeClient<CAcdCallStatsView>(1000, 700, WS_CHILD | WS_VISIBLE);
    auto* calls = host ? dynamic_cast<CAcdGridView*>(host->GetPane(0)) : nullptr;
    if (calls) calls->SetSliceCells(3000);
    return calls;
  }
  static void Refresh(CWnd* grid, const AcdGridResult& result) {
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
  }
  static CGXRange Covered(CAcdGridView* g, ROWCOL r, ROWCOL c) {
    CGXRange range;
    if (!g->GetCoveredCellsRowCol(r, c, range)) range.SetCells(r, c);
    return range;
  }
  static COLORREF Interior(CAcdGridView* g, ROWCOL r, ROWCOL c) {
    CGXStyle style;
    g->ComposeStyleRowCol(r, c, &style);
    return style.GetInterior().GetColor();
  }
  static COLORREF TextColor(CAcdGridView* g, ROWCOL r, ROWCOL c) {
    CGXStyle style;
    g->ComposeStyleRowCol(r, c, &style);
    return style.GetTextColor();
  }
  // Top-level rows G0, G1 ... with one value each.
  static AcdGridResult Groups(int count) {
    AcdGridResult result;
    for (int i = 0; i < count; ++i) {
      CString name;
      name.Format("G%d", i);
      result.rows.push_back(Row("", name, {Cell(1, "1")}));
    }
    return result;
  }
  // Six status values per row; the result's maxima as given.
  static AcdGridResult GroupWithTwoAgents() {
    AcdGridResult result;
    result.maxima[0][0] = 4;
    result.maxima[1][0] = 2;
    result.maxima[0][2] = 3;
    result.rows.push_back(Row("", "", {Cell(6, "6"), Cell(1, "1"), Cell(5, "5"), Cell(0, "0"), Cell(0, "0"), Cell(4, "4")}));
    result.rows.push_back(Row("", "GSales", {Cell(4, "4"), Cell(0, "0"), Cell(3, "3"), Cell(0, "0"), Cell(0, "0"), Cell(3, "3")}));
    result.rows.push_back(Row("GSales", "AAnn", {Cell(2, "01:00:00"), Cell(0, ""), Cell(0, ""), Cell(0, ""), Cell(0, ""), Cell(0, "")}));
    result.rows.push_back(Row("GSales", "ABob", {Cell(1, "00:10:00", 1), Cell(-1, ""), Cell(0.04f, "x"), Cell(0, ""), Cell(0, ""), Cell(0, "")}));
    result.rows.push_back(Row("", "GSupport", {Cell(1, "1"), Cell(1, "1"), Cell(1, "1")}));
    result.rows.push_back(Row("GSupport", "ACid", {Cell(2, "02:00:00")}));
    return result;
  }
};

}  // namespace

TEST(GridViewRules, BarLengthsAndRowKinds) {
  struct Case {
    float value, maximum;
    BOOL bars;
    int expected;
  } cases[] = {
      {10, 10, TRUE, 10}, {5, 10, TRUE, 5},  {0.5f, 10, TRUE, 1}, {0.4f, 10, TRUE, 0}, {0, 10, TRUE, 0},
      {-3, 10, TRUE, 0},  {11, 10, TRUE, 0}, {3, 0, TRUE, 0},     {10, 10, FALSE, 0},  {1, 3, TRUE, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CAcdGridView::BarLength(c.value, c.maximum, c.bars), c.expected) << c.value << " of " << c.maximum;
  EXPECT_EQ(CAcdGridView::RowKind("GSales", "AAnn"), CAcdGridView::KindChild);
  EXPECT_EQ(CAcdGridView::RowKind("", "GSales"), CAcdGridView::KindTop);
  EXPECT_EQ(CAcdGridView::RowKind("", ""), CAcdGridView::KindTotal);
}

TEST_F(GridViewTest, EachPageLaysOutItsBlocksTitlesAndHeaders) {
  struct Case {
    int page;
    ROWCOL cols;
    int blocks;
    ROWCOL headerRows;
    const char* pageTitle;
    const CString* titles;
  } cases[] = {{0, 67, 6, 1, "Current status", AcdStatusColumnTitles},
               {1, 56, 5, 2, "Status statistics", AcdStatsColumnTitles},
               {2, 89, 8, 2, "Call statistics", AcdCallStatsColumnTitles}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pageTitle);
    CAcdGridView* g = MakePage(c.page);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetColCount(), c.cols);
    EXPECT_EQ(g->GetBlockCount(), c.blocks);
    EXPECT_EQ(g->GetFirstDataRow(), c.headerRows);
    EXPECT_EQ(g->GetFrozenCols(), 1u);
    EXPECT_EQ(g->GetHeaderCols(), 1u);
    if (c.headerRows == 2) {
      EXPECT_EQ(g->GetFrozenRows(), 1u);
      EXPECT_EQ(g->GetHeaderRows(), 1u);
    }
    EXPECT_EQ(g->GetColWidth(0), 60);
    EXPECT_EQ(g->GetColWidth(1), 60);
    EXPECT_EQ(g->GetStoredValueText(0, 0), CString(c.pageTitle));
    EXPECT_EQ(Covered(g, 0, 0), CGXRange(0, 0, c.headerRows - 1, 1));
    // Before any figures (the page reads them) as after.
    EXPECT_EQ(Interior(g, 0, 0), RGB(170, 180, 170));
    EXPECT_EQ(Interior(g, 0, CAcdGridView::BlockColumn(c.blocks - 1)), RGB(170, 180, 170));
    for (int i = 0; i < c.blocks; ++i) {
      ROWCOL b = CAcdGridView::BlockColumn(i);
      EXPECT_EQ(g->GetStoredValueText(0, b), c.titles[i]) << i;
      EXPECT_EQ(Covered(g, 0, b), CGXRange(0, b, c.headerRows - 1, b + 10)) << i;
      for (ROWCOL k = 0; k < 10; ++k) EXPECT_EQ(g->GetColWidth(b + k), 4);
      EXPECT_EQ(g->GetColWidth(b + 10), g->GetTextColWidth());
    }
    DestroyFrame();
  }
}

TEST_F(GridViewTest, FitColumnsSharesTheWidthAndKeepsTheColumnsBelowTheMinimum) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>(1000, 400);
  ASSERT_NE(g, nullptr);
  const int minimum = g->GetFontWidth() * 12;
  ASSERT_GT(minimum, 0);
  // (width - 120) / 6 - 40 on the status page; the widths from just below the minimum up.
  const int exact = 120 + 6 * (40 + minimum);
  struct Case {
    int width;
    int expected;
  } cases[] = {{exact + 600, (exact + 600 - 120) / 6 - 40}, {exact + 5, minimum}, {exact + 601, (exact + 601 - 120) / 6 - 40}};
  for (const Case& c : cases) {
    g->FitColumns(c.width);
    EXPECT_EQ(g->GetTextColWidth(), c.expected) << c.width;
    EXPECT_EQ(g->GetFittedWidth(), c.width);
    EXPECT_EQ(g->GetColWidth(CAcdGridView::BlockColumn(5) + 10), c.expected);
    EXPECT_EQ(g->GetColWidth(CAcdGridView::BlockColumn(0) + 3), 4);
  }
  // Too narrow: the previous widths stay and the width is not remembered.
  g->FitColumns(exact - 6);
  EXPECT_EQ(g->GetTextColWidth(), cases[2].expected);
  EXPECT_EQ(g->GetFittedWidth(), exact + 601);
  // A window size change refits to the client width.
  frame->SetWindowPos(nullptr, 0, 0, exact + 300, 400, SWP_NOZORDER | SWP_NOMOVE);
  frame->RecalcLayout();
  Pump();
  CRect client;
  g->GetClientRect(&client);
  EXPECT_EQ(g->GetFittedWidth(), client.Width());
  EXPECT_EQ(g->GetTextColWidth(), (client.Width() - 120) / 6 - 40);
}

TEST_F(GridViewTest, ARefreshWritesKindsRunsBarsAndChangedValues) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>();
  ASSERT_NE(g, nullptr);
  AcdGridResult result = GroupWithTwoAgents();
  Refresh(g, result);
  // Rows 1..6: total, group, two agents (run), group, one agent.
  ASSERT_EQ(g->GetRowCount(), 6u);
  EXPECT_EQ(g->GetStoredValueText(1, 0), CString("ACD"));
  EXPECT_EQ(Covered(g, 1, 0), CGXRange(1, 0, 1, 1));
  EXPECT_EQ(g->GetStoredValueText(2, 0), CString("GSales"));
  EXPECT_EQ(Covered(g, 2, 0), CGXRange(2, 0, 2, 1));
  // The two agents of Sales share one column-0 cell; the single agent of Support has its own text, uncovered.
  EXPECT_EQ(Covered(g, 3, 0), CGXRange(3, 0, 4, 0));
  EXPECT_EQ(g->GetStoredValueText(3, 0), CString("GSales"));
  EXPECT_EQ(g->GetStoredValueText(3, 1), CString("AAnn"));
  EXPECT_EQ(g->GetStoredValueText(4, 1), CString("ABob"));
  EXPECT_EQ(Covered(g, 6, 0), CGXRange(6, 0, 6, 0));
  EXPECT_EQ(g->GetStoredValueText(6, 0), CString("GSupport"));
  EXPECT_EQ(g->GetStoredValueText(6, 1), CString("ACid"));
  // Row colours by kind: total, top-level, child.
  EXPECT_EQ(Interior(g, 1, 1), RGB(170, 180, 170));  // name columns take the header style
  EXPECT_EQ(Interior(g, 2, 1), RGB(170, 180, 170));  // name columns take the header style
  const ROWCOL b0 = CAcdGridView::BlockColumn(0), b2 = CAcdGridView::BlockColumn(2);
  // Total row: each block one cell with the text, no bar.
  EXPECT_EQ(Covered(g, 1, b0), CGXRange(1, b0, 1, b0 + 10));
  EXPECT_EQ(g->GetStoredValueText(1, b0), CString("6"));
  EXPECT_EQ(Interior(g, 1, b0), RGB(220, 230, 220));
  // Sales 4 of top-level maximum 4: ten bar columns, the text alone in the text column.
  EXPECT_EQ(Covered(g, 2, b0), CGXRange(2, b0, 2, b0 + 9));
  EXPECT_EQ(Interior(g, 2, b0), RGB(100, 150, 180));
  EXPECT_EQ(g->GetStoredValueText(2, b0 + 10), CString("4"));
  EXPECT_EQ(Interior(g, 2, b0 + 10), RGB(200, 210, 200));
  // Ann 2 of child maximum 2: ten columns in the child colour; Bob 1 of 2: five; a value of 0 none.
  EXPECT_EQ(Covered(g, 3, b0), CGXRange(3, b0, 3, b0 + 9));
  EXPECT_EQ(Interior(g, 3, b0), RGB(120, 200, 200));
  EXPECT_EQ(Covered(g, 4, b0), CGXRange(4, b0, 4, b0 + 4));
  EXPECT_EQ(g->GetStoredValueText(4, b0 + 5), CString("00:10:00"));
  EXPECT_EQ(Covered(g, 4, b0 + 5), CGXRange(4, b0 + 5, 4, b0 + 10));
  // Bob's changed value in blue; Ann's unchanged one black.
  EXPECT_EQ(TextColor(g, 4, b0 + 5), RGB(0, 0, 255));
  EXPECT_EQ(TextColor(g, 3, b0 + 10), RGB(0, 0, 0));
  // A value that rounds to no bar (0.04 of a maximum of 0): the whole block is one text cell.
  EXPECT_EQ(Covered(g, 4, b2), CGXRange(4, b2, 4, b2 + 10));
  EXPECT_EQ(g->GetStoredValueText(4, b2), CString("x"));
  // Support has three cells: the other blocks are one empty cell each.
  const ROWCOL b5 = CAcdGridView::BlockColumn(5);
  EXPECT_EQ(Covered(g, 5, b5), CGXRange(5, b5, 5, b5 + 10));
  // A range grows by every block it reaches, and by those the grown range reaches.
  struct Grow {
    CGXRange from, to;
  } grows[] = {
      {CGXRange(4, 0), CGXRange(3, 0, 4, 0)},
      {CGXRange(4, b0 + 2, 4, b0 + 6), CGXRange(4, b0, 4, b0 + 10)},
      {CGXRange(4, 0, 5, 1), CGXRange(3, 0, 5, 1)},
      {CGXRange(2, b0 + 10, 3, b0 + 10), CGXRange(2, b0 + 10, 3, b0 + 10)},
  };
  for (const Grow& grow : grows) {
    CGXRange range = grow.from;
    g->ExpandRangeToCoveredCells(range);
    EXPECT_EQ(range, grow.to) << testing::PrintToString(grow.from);
  }
  // The grid keeps the titles alone: a data row's cells and blocks are made from the rows the page shows.
  CGXData* data = g->GetParam()->GetData();
  for (ROWCOL r = g->GetFirstDataRow(); r <= g->GetRowCount(); ++r)
    for (ROWCOL c = 0; c <= g->GetColCount(); ++c) {
      CGXStyle stored;
      EXPECT_FALSE(data->GetStyleRowCol(r, c, stored, gxCopy, gxStoreCell)) << "row " << r << " column " << c;
    }
  CGXRangeList* blocks = g->GetParam()->GetCoveredCellsList();
  for (POSITION pos = blocks->GetHeadPosition(); pos;) EXPECT_LT(blocks->GetNext(pos)->top, g->GetFirstDataRow());
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("grid_view_status_bars.png")));

  // A shorter result: the trailing rows go; an empty one leaves only the header rows.
  AcdGridResult shorter;
  shorter.rows.push_back(Row("", "GSales", {Cell(1, "1")}));
  Refresh(g, shorter);
  EXPECT_EQ(g->GetRowCount(), 1u);
  EXPECT_EQ(Covered(g, 3, 0), CGXRange(3, 0, 3, 0));
  Refresh(g, AcdGridResult());
  EXPECT_EQ(g->GetRowCount(), 0u);
  EXPECT_EQ(g->GetStoredValueText(0, 0), CString("Current status"));

  // Two runs of agents with no group row between them keep a cell each, with their own group's name.
  AcdGridResult runs;
  for (const char* group : {"GSales", "GSupport"})
    for (const char* agent : {"AAnn", "ABob"}) runs.rows.push_back(Row(group, agent, {Cell(1, "1")}));
  Refresh(g, runs);
  Pump();
  ASSERT_EQ(g->GetRowCount(), 4u);
  EXPECT_EQ(Covered(g, 1, 0), CGXRange(1, 0, 2, 0));
  EXPECT_EQ(g->GetStoredValueText(1, 0), CString("GSales"));
  EXPECT_EQ(Covered(g, 3, 0), CGXRange(3, 0, 4, 0));
  EXPECT_EQ(g->GetStoredValueText(3, 0), CString("GSupport"));
}

TEST_F(GridViewTest, ChartBarsFollowTheFlagAtTheNextRefresh) {
  CAcdStatsGridView* g = MakeGrid<CAcdStatsGridView>();
  ASSERT_NE(g, nullptr);
  AcdGridResult result;
  result.maxima[0][0] = 8;
  result.rows.push_back(Row("", "GSales", {Cell(8, "00:08:00")}));
  Refresh(g, result);
  const ROWCOL r = g->GetFirstDataRow(), b = CAcdGridView::BlockColumn(0);
  EXPECT_EQ(Covered(g, r, b), CGXRange(r, b, r, b + 9));
  BYTE off = 0;
  g->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CHART_FLAG, (LPARAM)&off);
  EXPECT_EQ(ChartBarFlag, 0);
  // Nothing is redrawn now; the next refresh has no bars: the block is one cell with the text.
  EXPECT_EQ(Covered(g, r, b), CGXRange(r, b, r, b + 9));
  Refresh(g, result);
  EXPECT_EQ(Covered(g, r, b), CGXRange(r, b, r, b + 10));
  EXPECT_EQ(g->GetStoredValueText(r, b), CString("00:08:00"));
  // A null flag address is ignored.
  g->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CHART_FLAG, 0);
  EXPECT_EQ(ChartBarFlag, 0);
  // Clear: only the headers stay.
  g->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
  EXPECT_LT(g->GetRowCount(), g->GetFirstDataRow());
}

TEST_F(GridViewTest, ArrowKeysScrollOneRowFirst) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>(1000, 200);
  ASSERT_NE(g, nullptr);
  AcdGridResult result = Groups(40);
  Refresh(g, result);
  ROWCOL top = g->GetTopRow();
  g->ProcessKeys(g, WM_KEYDOWN, VK_DOWN, 1, 0);
  EXPECT_EQ(g->GetTopRow(), top + 1);
  g->ProcessKeys(g, WM_KEYDOWN, VK_UP, 1, 0);
  EXPECT_EQ(g->GetTopRow(), top);
}

// A refresh repaints only what changed: a new value its text cell, a new bar length its whole block, rows that come
// their cells; the rest of the window stays valid. The grid shows each change on its pixels.
TEST_F(GridViewTest, ARefreshRepaintsOnlyTheCellsThatChanged) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>(1000, 400);
  ASSERT_NE(g, nullptr);
  AcdGridResult result = GroupWithTwoAgents();
  Refresh(g, result);
  Pump();
  auto updateRect = [&] {
    CRect rect;
    return g->GetUpdateRect(&rect, FALSE) ? rect : CRect();
  };
  auto shown = [&](ROWCOL r, ROWCOL c1, ROWCOL c2) { return CRect(g->CalcRectFromRange(r, c1, r, c2)); };
  auto hasInk = [&](const CRect& rect, COLORREF color) {
    for (int y = rect.top; y < rect.bottom; ++y)
      for (int x = rect.left; x < rect.right; ++x)
        if (platform::headless::GetWindowPixel(g->m_hWnd, CPoint(x, y)) == color) return true;
    return false;
  };
  const ROWCOL b0 = CAcdGridView::BlockColumn(0), b5 = CAcdGridView::BlockColumn(5);

  // The same result again: nothing to repaint.
  Refresh(g, result);
  EXPECT_TRUE(updateRect().IsRectEmpty());

  // Sales's calls in queue 3 -> "5", changed, its bar unchanged (no maximum for that value): only its text cell.
  result.rows[1].cells[5].text = "5";
  result.rows[1].cells[5].changed = 1;
  Refresh(g, result);
  EXPECT_EQ(updateRect(), shown(2, b5, b5 + 10));
  Pump();
  EXPECT_TRUE(hasInk(shown(2, b5, b5 + 10), RGB(0, 0, 255)));
  EXPECT_EQ(g->GetStoredValueText(2, b5), CString("5"));

  // Bob online 1 -> 2 of the child maximum 2: his bar grows from five to ten columns; the block repaints.
  result.rows[3].cells[0] = Cell(2, "00:20:00", 1);
  Refresh(g, result);
  EXPECT_EQ(updateRect(), shown(4, b0, b0 + 10));
  Pump();
  EXPECT_EQ(Covered(g, 4, b0), CGXRange(4, b0, 4, b0 + 9));
  EXPECT_EQ(g->GetStoredValueText(4, b0 + 10), CString("00:20:00"));
  EXPECT_EQ(Interior(g, 4, b0 + 9), RGB(120, 200, 200));
  EXPECT_TRUE(hasInk(shown(4, b0 + 5, b0 + 9), RGB(120, 200, 200)));

  // Two more rows: they are painted; the rows above keep their pixels.
  result.rows.push_back(Row("GSupport", "ADan", {Cell(1, "00:01:00")}));
  result.rows.push_back(Row("", "GThird", {Cell(1, "1")}));
  Refresh(g, result);
  CRect update = updateRect();
  EXPECT_GE(update.top, shown(6, 0, 0).top);
  Pump();
  ASSERT_EQ(g->GetRowCount(), 8u);
  EXPECT_EQ(Covered(g, 6, 0), CGXRange(6, 0, 7, 0));
  EXPECT_TRUE(hasInk(shown(7, 2, b5 + 10), RGB(220, 230, 220)));
  EXPECT_TRUE(hasInk(shown(8, 2, b5 + 10), RGB(200, 210, 200)));

  // Back to the first result: the rows that go leave the background.
  Refresh(g, GroupWithTwoAgents());
  Pump();
  ASSERT_EQ(g->GetRowCount(), 6u);
  CRect below = shown(6, 0, 0);
  EXPECT_FALSE(hasInk(CRect(below.left, below.bottom + 1, below.left + 300, below.bottom + 30), RGB(200, 210, 200)));
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("grid_view_status_changes.png")));
}

// A new selection taller than the window: the clear hides the vertical scroll bar, the data shows it again; each
// time the grid is painted whole once the refresh is done.
TEST_F(GridViewTest, ANewSelectionIsPaintedWholeWhileTheScrollBarComesAndGoes) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>(1000, 300);
  ASSERT_NE(g, nullptr);
  AcdGridResult result = Groups(40);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    g->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
    g->UpdateWindow();
    EXPECT_FALSE(g->GetStyle() & WS_VSCROLL);
    Refresh(g, result);
    g->UpdateWindow();
    EXPECT_TRUE(g->GetStyle() & WS_VSCROLL);
    CRect name = g->CalcRectFromRowCol(3, 0), value = g->CalcRectFromRowCol(3, CAcdGridView::BlockColumn(1));
    EXPECT_EQ(platform::headless::GetWindowPixel(g->m_hWnd, CPoint(name.left + 3, name.top + 3)), RGB(170, 180, 170));
    EXPECT_EQ(platform::headless::GetWindowPixel(g->m_hWnd, CPoint(value.left + 3, value.top + 3)), RGB(200, 210, 200));
  }
}

// The header rows' column edges stand over the data rows' edges, with a vertical scroll bar and without, on a window
// wide enough that each page fits its columns to it. The bar that comes with more rows narrows the fitted columns by
// its width (and widens them again when it goes): the header rows, which no refresh changes, must show the new edges
// as the data rows do. The edges are read off the pixels: the grid lines' grey, which no text or fill has.
TEST_F(GridViewTest, HeaderColumnsStayOverTheDataColumnsWhileTheScrollBarComesAndGoes) {
  platform::UseHeadlessBackend(1600, 900);
  const COLORREF line = RGB(128, 128, 128);
  for (int page : {0, 1, 2}) {
    CAcdGridView* g = MakePage(page, 1500, 300);
    ASSERT_NE(g, nullptr);
    for (int rows : {2, 40, 2}) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", " << rows << " rows");
      Refresh(g, Groups(rows));
      Pump();
      CRect client;
      g->GetClientRect(&client);
      ASSERT_EQ(rows > 10, (g->GetStyle() & WS_VSCROLL) != 0);
      ASSERT_EQ(client.Width(), g->GetFittedWidth());
      // The grid lines crossing the middle of a row.
      auto edges = [&](ROWCOL row) {
        const CRect cell = g->CalcRectFromRowCol(row, 0);
        std::vector<int> xs;
        for (int x = 0; x < client.right; ++x)
          if (platform::headless::GetWindowPixel(g->m_hWnd, CPoint(x, cell.CenterPoint().y)) == line) xs.push_back(x);
        return xs;
      };
      // Where the columns are: a line at the left of each block and at the right of the last, when in the window.
      std::vector<int> columns;
      for (int i = 0; i < g->GetBlockCount(); ++i)
        columns.push_back(g->CalcRectFromRowCol(g->GetFirstDataRow(), CAcdGridView::BlockColumn(i)).left);
      const int right = g->CalcRectFromRowCol(g->GetFirstDataRow(), g->GetColCount()).right;
      if (right < client.right) columns.push_back(right);
      const std::vector<int> header = edges(0);
      for (int x : columns)
        EXPECT_TRUE(std::find(header.begin(), header.end(), x) != header.end()) << "no header edge at " << x;
      EXPECT_EQ(header, edges(g->GetFirstDataRow()));
      EXPECT_EQ(header, edges(std::min<ROWCOL>(g->GetRowCount(), g->GetLastVisibleRow())));
    }
    DestroyFrame();
  }
}

// A page fitted to a wide window and then to a narrower one (a maximised window restored) fits its columns to the
// new width and shows no horizontal scroll bar: the grid's own size handling, which runs before the fit, still saw the
// wider columns.
TEST_F(GridViewTest, AFittedPageShowsNoHorizontalScrollBarAfterTheWindowNarrows) {
  platform::UseHeadlessBackend(1600, 900);
  for (int page : {0, 1, 2}) {
    CAcdGridView* g = MakePage(page, 1500, 400);
    ASSERT_NE(g, nullptr);
    Refresh(g, Groups(2));
    Pump();
    for (int cx : {1400, 1580, 1450}) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", frame " << cx << " wide");
      frame->SetWindowPos(nullptr, 0, 0, cx, 400, SWP_NOZORDER | SWP_NOMOVE);
      Pump();
      CRect client;
      g->GetClientRect(&client);
      ASSERT_EQ(client.Width(), g->GetFittedWidth());
      EXPECT_EQ(0u, g->GetStyle() & WS_HSCROLL);
    }
    DestroyFrame();
  }
}

namespace {

// A row of a refresh below: the names as the tree gives them and the values.
struct Item {
  CString first, second;
  std::vector<float> values;
};

// The agents tree's server item with every agent expanded: the totals, then each agent's groups before the agent.
std::vector<Item> ServerItem(int agents, float scale) {
  std::vector<Item> items{{"", "", {6 * scale, 2, 3, 0, 1, 40}}};
  for (int a = 0; a < agents; ++a) {
    CString agent;
    agent.Format("A%d", a);
    for (int g = 0; g < 2; ++g) {
      CString group;
      group.Format("G%d", g);
      items.push_back({agent, group, {float((a + g) % 4) * scale, float(a % 3), 1, 0, float(g), float(a * 7 % 30)}});
    }
    items.push_back({"", agent, {float(a % 5) * scale, float(a % 3 + 1), 2, 0, 1, float(a * 11 % 50)}});
  }
  return items;
}

// A result as the engine hands it on: the values' texts, the maxima of each row kind, and, when the rows are those of
// the result held before, the values that moved marked changed.
const AcdGridResult& Hand(AcdGridResult& held, const std::vector<Item>& items) {
  AcdGridResult fresh;
  for (const Item& item : items) {
    AcdGridRow& row = fresh.rows.emplace_back();
    row.first = item.first;
    row.second = item.second;
    const int kind = CAcdGridView::RowKind(row.first, row.second);
    for (size_t i = 0; i < item.values.size(); ++i) {
      AcdGridCell& cell = row.cells.emplace_back();
      cell.record.value = item.values[i];
      cell.text.Format("%g", item.values[i]);
      if (kind != CAcdGridView::KindTotal) fresh.maxima[kind][i] = std::max(fresh.maxima[kind][i], item.values[i]);
    }
  }
  if (AcdQueryGrid::UpdateRows(held.rows, fresh.rows)) std::memcpy(held.maxima, fresh.maxima, sizeof held.maxima);
  else held = fresh;
  return held;
}

}  // namespace

// Visits of a supervisor: the agents tree's server item refreshed through results where rows come and go in
// the middle and at the end, bars shrink and grow, values fall to 0, rows lose cells, runs of groups grow and shrink,
// with the grid scrolled and with refreshes that follow each other before a paint. After each visit the window shows
// what a new view shows that is given the last result at once (scrolled the same way), pixel for pixel.
TEST_F(GridViewTest, EachRefreshLeavesThePixelsOfANewView) {
  const int cx = 900, cy = 300;
  struct Visit {
    // Refreshed one after the other before the window paints.
    std::vector<std::vector<Item>> results;
    // Scrolled to this top row and left column before the refreshes (0: as it is).
    ROWCOL top = 0, left = 0;
  };
  const std::vector<Item> first = {{"", "", {6, 2, 3, 0, 1, 4}},
                                   {"AAnn", "GSales", {3, 1, 2, 0, 0, 20}},
                                   {"AAnn", "GSupport", {1, 0, 1, 0, 0, 10}},
                                   {"", "AAnn", {4, 1, 3, 0, 0, 30}},
                                   {"", "ABob", {2, 1, 0, 0, 1, 1}}};
  const std::vector<Visit> visits = {
      {{first}},
      // The same rows: bars shrink, values fall to 0, one grows.
      {{{{"", "", {6, 2, 3, 0, 1, 4}},
         {"AAnn", "GSales", {1, 1, 2, 0, 0, 0}},
         {"AAnn", "GSupport", {1, 0, 1, 1, 0, 10}},
         {"", "AAnn", {1, 1, 3, 0, 0, 3}},
         {"", "ABob", {2, 0, 0, 0, 1, 100}}}}},
      // Bob expanded and a new agent: rows come in the middle and at the end.
      {{{{"", "", {7, 2, 3, 0, 1, 4}},
         {"AAnn", "GSales", {1, 1, 2, 0, 0, 0}},
         {"AAnn", "GSupport", {1, 0, 1, 1, 0, 10}},
         {"", "AAnn", {1, 1, 3, 0, 0, 3}},
         {"ABob", "GSales", {2, 0, 0, 0, 1, 100}},
         {"", "ABob", {2, 0, 0, 0, 1, 100}},
         {"", "ACid", {5, 5, 5, 5, 5, 5}}}}},
      // Ann collapsed: her groups go and every row below moves up; Cid loses cells.
      {{{{"", "", {7, 2, 3, 0, 1, 4}},
         {"", "AAnn", {1, 1, 3, 0, 0, 3}},
         {"ABob", "GSales", {2, 0, 0, 0, 1, 100}},
         {"", "ABob", {2, 0, 0, 0, 1, 100}},
         {"", "ACid", {5, 0, 5}}}}},
      // Fewer rows; the run of Bob's groups grows to two.
      {{{{"", "", {0, 0, 0, 0, 0, 0}},
         {"ABob", "GSales", {1, 1, 1, 1, 1, 1}},
         {"ABob", "GSupport", {2, 2, 2, 2, 2, 2}},
         {"", "ABob", {3, 3, 3, 3, 3, 3}}}}},
      // Only the totals, nothing, the first result again.
      {{{{"", "", {6, 2, 3, 0, 1, 4}}}}},
      {{{}}},
      {{first}},
      // Ann as the caret: she comes first and her groups after her; then she leaves one group.
      {{{{"", "AAnn", {4, 1, 3, 0, 0, 30}},
         {"AAnn", "GSales", {3, 1, 2, 0, 0, 20}},
         {"AAnn", "GSupport", {1, 0, 1, 0, 0, 10}}}}},
      {{{{"", "AAnn", {4, 1, 3, 0, 0, 30}}, {"AAnn", "GSales", {3, 1, 2, 0, 0, 20}}}}},
      // More agents than the window shows, scrolled down and to the right: bars shrink, then the agents go and come
      // while the grid is scrolled, then two refreshes come before a paint; then so many rows go while the grid is
      // scrolled down that it scrolls back to the first row, or that its top row is gone.
      {{ServerItem(12, 1)}},
      {{ServerItem(12, 0.5f)}, 9, 6},
      {{ServerItem(5, 1)}},
      {{ServerItem(12, 2)}, 20},
      {{ServerItem(11, 1), ServerItem(12, 0.25f)}, 0, 3},
      {{ServerItem(3, 1)}, 5},
      {{ServerItem(12, 1)}},
      {{ServerItem(3, 1)}, 24},
      {{ServerItem(12, 1), first}, 1, 1},
  };
  // "Current status" fits the window's width and has one header row; "Call statistics" scrolls sideways under two.
  // Each refresh written at once, and in slices of a few cells between messages (a refresh that comes before the
  // last slice of the one before takes over from the rows already written).
  struct Run {
    int page;
    size_t sliceCells;
  };
  for (const Run run : {Run{0, 0}, Run{2, 0}, Run{0, 7}, Run{2, 40}}) {
    const int page = run.page;
    CAcdGridView* g = MakePage(page, cx, cy);
    ASSERT_NE(g, nullptr);
    if (run.sliceCells) g->SetSliceCells(run.sliceCells);
    CTestFrame* live = frame;
    AcdGridResult held;
    for (size_t v = 0; v < visits.size(); ++v) {
      SCOPED_TRACE(testing::Message() << "page " << page << ", slices of " << run.sliceCells << " cells, visit " << v);
      const Visit& visit = visits[v];
      if (visit.top) g->SetTopRow(std::min(visit.top, g->GetRowCount()));
      if (visit.left) g->SetLeftCol(visit.left);
      Pump();
      const AcdGridResult* result = nullptr;
      for (const std::vector<Item>& items : visit.results) Refresh(g, *(result = &Hand(held, items)));
      FillOut(g);
      EXPECT_FALSE(g->IsFilling());
      const std::string name = "grid_view_refresh_" + std::to_string(page) + "_" + std::to_string(run.sliceCells) +
                               "_" + std::to_string(v);
      const std::string shownPath = SnapshotPath(name + "_shown.png"), newPath = SnapshotPath(name + "_new.png");
      // Taken before another window comes, which may have the grid painted again.
      ASSERT_TRUE(platform::headless::SnapshotWindow(g->m_hWnd, shownPath, true));

      CAcdGridView* fresh = MakePage(page, cx, cy);
      ASSERT_NE(fresh, nullptr);
      Refresh(fresh, *result);
      // A slow machine writes even a short page in more than one slice.
      FillOut(fresh);
      fresh->SetTopRow(g->GetTopRow(), kUpdateNone);
      fresh->SetLeftCol(g->GetLeftCol(), kUpdateNone);
      fresh->Invalidate();
      Pump();
      ASSERT_TRUE(platform::headless::SnapshotWindow(fresh->m_hWnd, newPath, true));
      DestroyFrame();
      frame = live;
      platform::PngPixels shown(shownPath), wanted(newPath);
      ASSERT_EQ(shown.Width(), wanted.Width());
      ASSERT_EQ(shown.Height(), wanted.Height());
      CRect differ;
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
          if (shown.Pixel(x, y) != wanted.Pixel(x, y)) differ.UnionRect(differ, CRect(x, y, x + 1, y + 1));
      EXPECT_TRUE(differ.IsRectEmpty()) << "the pixels differ in " << testing::PrintToString(differ) << ", see "
                                        << shownPath;
      // The snapshots stay where they differ.
      if (differ.IsRectEmpty()) std::remove(shownPath.c_str()), std::remove(newPath.c_str());
    }
    DestroyFrame();
  }
}

// A group of many agents on the Call statistics page: a refresh of its grid costs in step with the rows it writes,
// while the window's thread is never busy with it for longer than a slice of rows, however many rows there are; and
// a page of records below it costs the same however many rows the grid above holds (the two grids share the
// document, but neither replays the other's writes on its own cells). The work is counted, as the grid view counts
// it (what it costs in time is in call_stats_page_bench): ten times the agents, ten times the rows, cells and grid
// writes of a refresh, every row written once; no message walks more than a slice of cells and one row; the records'
// page passes nothing on to the grid above.
TEST_F(GridViewTest, ACallStatisticsPageCostsWhatItsPagesHold) {
  const AcdRecordPage page = LargeGroupRecords(150);
  const int agents[2] = {100, 1000};
  // Cells a message: a few tens of rows, so that both pages take several.
  const size_t slice = 3000;
  CAcdGridView::FillWork work[2];
  size_t longest[2] = {0, 0}, messages[2] = {0, 0};
  for (int k = 0; k < 2; ++k) {
    auto* host = MakeClient<CAcdCallStatsView>(1000, 700, WS_CHILD | WS_VISIBLE);
    ASSERT_NE(host, nullptr);
    auto* calls = dynamic_cast<CAcdGridView*>(host->GetPane(0));
    auto* details = dynamic_cast<CGXGridView*>(host->GetPane(1));
    ASSERT_TRUE(calls && details);
    calls->SetSliceCells(slice);
    Refresh(calls, LargeGroup(agents[k], 0));
    Pump();
    // A row walks its cells and the blocks that go and come (a block per value, the two name cells' one).
    const size_t rowCells = 3 * (calls->GetColCount() + 1);
    for (int run = 0; run < 3; ++run) {
      AcdGridResult next = LargeGroup(agents[k], 1 + run);
      const CAcdGridView::FillWork before = calls->GetFillWork();
      auto cellsSince = [&, last = before.cells]() mutable {
        const size_t walked = calls->GetFillWork().cells - last;
        last = calls->GetFillWork().cells;
        return walked;
      };
      // The refresh, then the thread's messages one by one until the grid has written all of it.
      Refresh(calls, next);
      size_t most = cellsSince(), count = 1;
      MSG msg;
      // The slices come on a timer: the loop waits for the next one between them.
      while (calls->IsFilling()) {
        if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
          WaitMessage();
          continue;
        }
        DispatchMessage(&msg);
        const size_t walked = cellsSince();
        if (!walked) continue;
        most = std::max(most, walked);
        ++count;
      }
      ASSERT_FALSE(calls->IsFilling());
      const CAcdGridView::FillWork& after = calls->GetFillWork();
      // Every figure moved: each row is written once.
      EXPECT_EQ(next.rows.size(), after.rows - before.rows) << "run " << run;
      work[k] = {after.rows - before.rows, after.cells - before.cells, after.writes - before.writes};
      longest[k] = std::max(longest[k], most);
      messages[k] = std::max(messages[k], count);
      EXPECT_LE(most, slice + rowCells) << "cells walked in one message, run " << run;

      const size_t heard = calls->GetUpdatesHeard();
      details->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page);
      Pump();
      EXPECT_EQ(heard, calls->GetUpdatesHeard()) << "the records' writes were replayed on the grid above";
    }
    EXPECT_EQ(calls->GetFirstDataRow() + agents[k] + 1, calls->GetRowCount());
    EXPECT_EQ("A000000", std::string(calls->GetComposedValueText(calls->GetFirstDataRow() + 2, 1)));
    CString last;
    last.Format("A%06d", agents[k] - 1);
    EXPECT_EQ(std::string(last), std::string(calls->GetComposedValueText(calls->GetRowCount(), 1)));
    DestroyFrame();
  }
  // The figures go to the test's report (--gtest_output).
  for (int k = 0; k < 2; ++k) {
    const std::string n = std::to_string(agents[k]);
    RecordProperty("cells_" + n, std::to_string(work[k].cells));
    RecordProperty("writes_" + n, std::to_string(work[k].writes));
    RecordProperty("longest_message_cells_" + n, std::to_string(longest[k]));
    RecordProperty("messages_" + n, std::to_string(messages[k]));
  }
  // Linear: ten times the rows, at most a tenth more than ten times the cells and writes (a quadratic step: 100).
  EXPECT_EQ(agents[1] + 2u, work[1].rows);
  EXPECT_LE(work[1].cells, 11 * work[0].cells) << work[0].cells << " cells for " << agents[0] << " agents";
  EXPECT_LE(work[1].writes, 11 * work[0].writes) << work[0].writes << " writes for " << agents[0] << " agents";
  // Sliced: both pages take several messages, the larger more.
  EXPECT_GT(messages[1], messages[0]);
  EXPECT_GT(messages[0], 1u);
}

// A key pressed while a page of many agents is written is taken before the rest of the rows: the slices do not
// queue ahead of input.
TEST_F(GridViewTest, AKeyIsTakenBetweenTheSlicesOfARefresh) {
  CAcdGridView* calls = SlicedCallsPage();
  ASSERT_NE(calls, nullptr);
  calls->SetFocus();
  Refresh(calls, LargeGroup(1000, 0));
  ASSERT_TRUE(calls->IsFilling());
  platform::headless::KeyDown(VK_NEXT);
  bool taken = false;
  MSG msg;
  while (!taken && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    taken = msg.message == WM_KEYDOWN && msg.wParam == VK_NEXT;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(taken);
  EXPECT_TRUE(calls->IsFilling()) << "the key waited for every slice";
  platform::headless::KeyUp(VK_NEXT);
  FillOut(calls);
  EXPECT_FALSE(calls->IsFilling());
  EXPECT_EQ(calls->GetFirstDataRow() + 1000 + 1, calls->GetRowCount());
}

// The grid lets the window's messages through a write that runs past its feedback wait (a slow or busy machine, a
// build with sanitizers): a refresh that comes then waits for the slice under way instead of replacing the rows that
// slice writes, and the page ends with the last refresh's rows.
TEST_F(GridViewTest, ARefreshThatComesDuringALongWriteWaitsForTheSlice) {
  CAcdGridView* calls = SlicedCallsPage();
  ASSERT_NE(calls, nullptr);
  GX_LONGOP_STATE& wait = *GXGetLongOperationState();
  const DWORD first = wait.m_nFirstWait, next = wait.m_nNextWait;
  // Every write runs past the wait.
  wait.m_nFirstWait = wait.m_nNextWait = 0;
  const AcdGridResult later = LargeGroup(300, 1);
  calls->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&later);
  Refresh(calls, LargeGroup(1000, 0));
  FillOut(calls);
  wait.m_nFirstWait = first;
  wait.m_nNextWait = next;
  EXPECT_FALSE(calls->IsFilling());
  const ROWCOL last = calls->GetFirstDataRow() + 300 + 1;
  EXPECT_EQ(last, calls->GetRowCount());
  EXPECT_EQ("A000299", std::string((LPCTSTR)calls->GetStoredValueText(last, 1)));
}

// File > Exit while a page of many agents refreshes: the window closes after at most the slice under way, the rest
// of the refresh is dropped with it.
TEST_F(GridViewTest, AWindowClosedDuringARefreshGoesAfterOneSlice) {
  CAcdGridView* calls = SlicedCallsPage();
  ASSERT_NE(calls, nullptr);
  const HWND grid = calls->m_hWnd, window = frame->m_hWnd;
  Refresh(calls, LargeGroup(1000, 0));
  ASSERT_TRUE(calls->IsFilling());
  // The frame stops being the main window, whose end would end the loop.
  AfxGetApp()->m_pMainWnd = nullptr;
  ::PostMessage(window, WM_CLOSE, 0, 0);
  int slices = 0;
  MSG msg;
  while (IsWindow(window) && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.hwnd == grid && msg.message == WM_TIMER && msg.wParam == CAcdGridView::kFillTimer) ++slices;
    DispatchMessage(&msg);
  }
  EXPECT_FALSE(IsWindow(window));
  EXPECT_LE(slices, 1);
  frame = nullptr;
  Pump();
}

// A top-level row's name (an agent of the agents tree's pages) spans both name columns: cut, it shows whole in a tip
// under the mouse; one that fits shows none.
TEST_F(GridViewTest, ACutTopLevelNameShowsItsTipUnderTheMouse) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>();
  ASSERT_NE(g, nullptr);
  const char* kLong = "A2099 Alexandra Montgomery-Fitzwilliam of the Evening Shift";
  AcdGridResult result = Groups(3);
  result.rows[1].second = kLong;
  Refresh(g, result);
  FillOut(g);
  g->UpdateWindow();
  ROWCOL cut = 0, fits = 0;
  for (ROWCOL r = g->GetFirstDataRow(); r <= g->GetRowCount(); ++r) {
    if (g->GetStoredValueText(r, 0) == kLong) cut = r;
    if (g->GetStoredValueText(r, 0) == "G2") fits = r;
  }
  ASSERT_TRUE(cut && fits);
  ASSERT_EQ(Covered(g, cut, 0).right, 1u);
  auto tipText = [] {
    HWND tip = ::FindWindow(TOOLTIPS_CLASS, nullptr);
    if (!tip || !::IsWindowVisible(tip)) return std::string();
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    if (!::SendMessage(tip, TTM_GETCURRENTTOOL, 0, (LPARAM)&ti)) return std::string();
    char text[128] = "";
    ti.lpszText = text;
    ::SendMessage(tip, TTM_GETTEXT, sizeof text, (LPARAM)&ti);
    return std::string(text);
  };
  platform::EnableVirtualClock(1000);
  const std::pair<ROWCOL, std::string> cases[] = {{cut, kLong}, {fits, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    const CPoint at = CRect(g->CalcRectFromRange(c.first, 0, c.first, 1)).CenterPoint();
    platform::headless::MoveMouse(g->m_hWnd, at);
    Pump();
    platform::headless::MoveMouse(g->m_hWnd, at + CSize(1, 0));
    Pump();
    platform::headless::PumpFor(700);
    EXPECT_EQ(tipText(), c.second);
  }
  platform::DisableVirtualClock();
}

// The border right of the names, in the title rows, widens (and narrows) them by a drag; the width stays through
// refreshes. The value columns' borders stay fixed.
TEST_F(GridViewTest, DraggingTheNamesBorderWidensTheNames) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>();
  ASSERT_NE(g, nullptr);
  Refresh(g, GroupWithTwoAgents());
  FillOut(g);
  g->UpdateWindow();
  const int name0 = g->GetColWidth(0), name1 = g->GetColWidth(1);
  auto dragBorder = [&](ROWCOL col, int by) {
    const CRect cell(g->CalcRectFromRange(0, col, 0, col));
    const CPoint from(cell.right - 1, cell.CenterPoint().y);
    platform::headless::Drag(g->m_hWnd, from, from + CSize(by, 0));
    Pump();
  };
  dragBorder(1, 60);
  EXPECT_NEAR(g->GetColWidth(1), name1 + 60, 2);
  EXPECT_EQ(g->GetColWidth(0), name0);
  Refresh(g, GroupWithTwoAgents());
  FillOut(g);
  EXPECT_NEAR(g->GetColWidth(1), name1 + 60, 2);
  dragBorder(1, -30);
  EXPECT_NEAR(g->GetColWidth(1), name1 + 30, 2);
  const ROWCOL valueText = CAcdGridView::BlockColumn(0) + 10;
  const int before = g->GetColWidth(valueText);
  dragBorder(valueText, 40);
  EXPECT_EQ(g->GetColWidth(valueText), before);
}

// A supervisor resting the mouse on an agent whose name the column cuts sees the whole name in a tip; a name that
// fits shows none.
TEST_F(GridViewTest, ALongAgentNameShowsItsTipUnderTheMouse) {
  CAcdStatusGridView* g = MakeGrid<CAcdStatusGridView>();
  ASSERT_NE(g, nullptr);
  const char* kLong = "AAlexandra Montgomery-Fitzwilliam of the Evening Shift";
  AcdGridResult result = GroupWithTwoAgents();
  result.rows[2].second = kLong;
  Refresh(g, result);
  Pump();
  g->UpdateWindow();
  ASSERT_EQ(g->GetStoredValueText(3, 1), CString(kLong));
  auto shown = [&] { return g->m_pCellTipWnd && g->m_pCellTipWnd->IsWindowVisible(); };
  platform::headless::MoveMouse(g->m_hWnd, CRect(g->CalcRectFromRowCol(3, 1)).CenterPoint());
  ASSERT_TRUE(platform::headless::PumpUntil(shown)) << "no tip over the cut name";
  EXPECT_EQ(g->m_pCellTipWnd->m_sText, CString(kLong));
  platform::headless::MoveMouse(g->m_hWnd, CRect(g->CalcRectFromRowCol(4, 1)).CenterPoint());
  Pump();
  EXPECT_FALSE(shown()) << "a tip over a name that fits";
}
