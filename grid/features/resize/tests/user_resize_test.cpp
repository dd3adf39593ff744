#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "grid/engine/drag_line_wnd.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/held_mouse.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/time/virtual_clock.h"

namespace {

// A grid that records the ends of user resizes, as the records view does.
class CResizeGrid : public CGXGridWnd {
public:
  void OnEndUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize) override {
    ends.push_back({nRow, nCol, (ROWCOL)nKind});
    CGXGridWnd::OnEndUserResize(nRow, nCol, nKind, pSize);
  }
  std::vector<std::vector<ROWCOL>> ends;
};

class UserResize : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    // Input times on the virtual clock: presses apart in time never make a double click by chance.
    platform::EnableVirtualClock(100000);
    param = GxLoadLayoutResource("GRID_LAYOUT");
    ASSERT_NE(param, nullptr);
    grid = std::make_unique<CResizeGrid>();
    grid->AttachParam(param, TRUE);
    param->GetData()->StoreRowCount(20);
    param->GetData()->StoreColCount(8);
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 380, 280), &parent, 100));
    grid->Initialize();
    param->m_ColWidths.RemoveAll();
    grid->StoreDefaultColWidth(60);
    grid->StoreColWidth(0, 30);
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetInterior(CGXBrush().SetColor(RGB(255, 255, 255)));
    Paint();
  }
  void TearDown() override {
    grid->DestroyWindow();
    grid.reset();
    platform::DisableVirtualClock();
    GridWindowFixture::TearDown();
  }
  void Paint() {
    grid->FreeObjectCache();
    Repaint(*grid);
  }
  CRect Cell(ROWCOL r, ROWCOL c) { return CRect(grid->CalcRectFromRowCol(r, c)); }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(x, y)); }
  // The right border of column col in the header row.
  // The border after column col (row row): where the next one starts, which the hit test gives to col (row).
  CPoint ColBorder(ROWCOL col) { return CPoint(Cell(0, col).right, Cell(0, col).CenterPoint().y); }
  CPoint RowBorder(ROWCOL row) { return CPoint(Cell(row, 0).CenterPoint().x, Cell(row, 0).bottom); }
  // The header row's pixels from x on, n of them.
  std::vector<COLORREF> HeaderPixels(int x, int n) {
    std::vector<COLORREF> v;
    const int y = Cell(0, 1).CenterPoint().y;
    for (int i = 0; i < n; i++) v.push_back(Pixel(x + i, y));
    return v;
  }
  // Mouse input as the user gives it: the headless screen's mouse over the grid window.
  void Down(CPoint p) { HeldMouse::Down(grid->m_hWnd, p); }
  void Move(CPoint p) { HeldMouse::Move(grid->m_hWnd, p); }
  void Up(CPoint p) { HeldMouse::Up(grid->m_hWnd, p); }
  void DoubleClick(CPoint p) {
    platform::headless::DoubleClick(grid->m_hWnd, p);
    platform::headless::PumpUntilIdle();
    platform::AdvanceVirtualClock(2000);
  }
  void Drag(CPoint from, CPoint to) {
    Down(from);
    Move(CPoint((from.x + to.x) / 2, (from.y + to.y) / 2));
    Move(to);
    Up(to);
    platform::headless::PumpUntilIdle();
  }
  BOOL Stored(ROWCOL col) {
    LONG v = 0;
    return param->m_ColWidths.Lookup(col, v);
  }
  CGXGridParam* param = nullptr;
  std::unique_ptr<CResizeGrid> grid;
};

TEST_F(UserResize, DraggingAColumnBorderSetsItsWidth) {
  ASSERT_NE(nullptr, grid->m_pUserResizeCellsImp);
  const CPoint b = ColBorder(2);
  ROWCOL row = 0, col = 0;
  ASSERT_EQ(1, grid->HitTest(b, &row, &col));
  ASSERT_EQ(2u, col);

  Drag(b, b + CPoint(1, 0));  // under 2 pixels: nothing
  EXPECT_EQ(60, grid->GetColWidth(2));
  EXPECT_FALSE(Stored(2));
  EXPECT_FALSE(grid->m_userResize.tracking);

  Drag(b, b + CPoint(25, 3));
  EXPECT_EQ(85, grid->GetColWidth(2));
  EXPECT_TRUE(Stored(2));
  EXPECT_EQ(60, grid->GetColWidth(3));
  // The override saw the end, with the last row on screen and the column.
  ASSERT_EQ(2u, grid->ends.size());
  EXPECT_EQ(2u, grid->ends[1][1]);
  EXPECT_EQ(2u, grid->ends[1][2]);
  EXPECT_GT(grid->ends[1][0], 0u);

  // Narrower, and never below the minimum width.
  param->MinColWidth() = 10;
  Drag(ColBorder(2), ColBorder(2) - CPoint(200, 0));
  EXPECT_EQ(10, grid->GetColWidth(2));
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(UserResize, RowsAndTheWholeTable) {
  param->m_wAllowRowResize = 0xB2;  // the shipped layout resizes no rows
  const CPoint b = RowBorder(3);
  ROWCOL row = 0, col = 0;
  ASSERT_EQ(2, grid->HitTest(b, &row, &col));
  const int before = grid->GetRowHeight(3);
  Drag(b, b + CPoint(0, 12));
  EXPECT_EQ(before + 12, grid->GetRowHeight(3));
  EXPECT_EQ(before, grid->GetRowHeight(4));

  // With the whole table selected the default width changes.
  param->GetRangeList()->AddTail(new CGXRange(CGXRange().SetTable()));
  Drag(ColBorder(4), ColBorder(4) + CPoint(10, 0));
  EXPECT_EQ(70, grid->GetDefaultColWidth());
  EXPECT_EQ(70, grid->GetColWidth(5));
  // ...and a double click does nothing.
  DoubleClick(ColBorder(4));
  EXPECT_EQ(70, grid->GetColWidth(4));
  param->GetRangeList()->DeleteAll();

  // Selected whole columns take the size together.
  param->GetRangeList()->AddTail(new CGXRange(CGXRange().SetCols(2, 3)));
  Drag(ColBorder(3), ColBorder(3) + CPoint(-20, 0));
  EXPECT_EQ(50, grid->GetColWidth(2));
  EXPECT_EQ(50, grid->GetColWidth(3));
  EXPECT_EQ(70, grid->GetColWidth(4));
}

TEST_F(UserResize, DoubleClickGivesTheDefaultBack) {
  grid->SetColWidth(2, 2, 90);
  DoubleClick(ColBorder(2));
  EXPECT_EQ(60, grid->GetColWidth(2));
  EXPECT_FALSE(Stored(2));
  // Cells in the body are no border.
  EXPECT_FALSE(grid->m_pUserResizeCellsImp->OnLButtonDblClk(grid.get(), Cell(3, 3).CenterPoint(), 0, 3, 3, 3));
}

TEST_F(UserResize, MasksChooseLinePreviewAndDragLineWindow) {
  struct Case {
    const char* what;
    WORD mask;
    bool inverted, preview, dragLine;
  } cases[] = {
      {"default 0xB2", 0xB2, true, true, false},
      {"records view 50", 50, true, false, false},
      {"no 0x20", 0x92, true, true, true},
      {"no inverting", 0xF2, false, true, false},
  };
  for (const Case& c : cases) {
    param->m_wAllowColResize = c.mask;
    Paint();
    const CPoint b = ColBorder(2);
    const int probeY = Cell(6, 2).CenterPoint().y;
    const COLORREF bodyBefore = Pixel(b.x + 20, probeY);
    const std::vector<COLORREF> headerBefore = HeaderPixels(b.x - 2, 15);
    Down(b);
    EXPECT_TRUE(grid->m_userResize.tracking) << c.what;
    EXPECT_EQ(c.dragLine, grid->m_pDragLineWnd != nullptr) << c.what;
    if (grid->m_pDragLineWnd) {
      CRect line;
      grid->m_pDragLineWnd->GetWindowRect(&line);
      grid->ScreenToClient(&line);
      EXPECT_EQ(Cell(0, 2).right, line.left) << c.what;
      EXPECT_EQ(1, line.Width()) << c.what;
    }
    Move(b + CPoint(20, 0));
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(c.inverted, Pixel(b.x + 20, probeY) != bodyBefore) << c.what;
    // The preview paints the header row with column 2 wider: its border moves 20 pixels on.
    EXPECT_EQ(c.preview, HeaderPixels(b.x - 2, 15) != headerBefore) << c.what;
    EXPECT_EQ(60, grid->GetColWidth(2)) << c.what;  // put back after the preview
    if (c.mask == 0xB2) {
      ASSERT_TRUE(platform::headless::SnapshotWindow(grid->m_hWnd, GridSnapshotPath("user_resize_drag"), true));
    }
    Up(b + CPoint(20, 0));
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(80, grid->GetColWidth(2)) << c.what;
    EXPECT_EQ(nullptr, grid->m_pDragLineWnd) << c.what;
    grid->SetColWidth(2, 2, -1);
  }
}

TEST_F(UserResize, CancelAndLiveResize) {
  Down(ColBorder(2));
  Move(ColBorder(2) + CPoint(30, 0));
  grid->SendMessage(WM_CANCELMODE);
  EXPECT_FALSE(grid->m_userResize.tracking);
  EXPECT_EQ(60, grid->GetColWidth(2));
  EXPECT_FALSE(Stored(2));

  // Live: the size follows every move, and is put back before the final size is applied once.
  param->m_wAllowColResize = 0x102;
  CPoint b = ColBorder(2);
  Down(b);
  Move(b + CPoint(15, 0));
  EXPECT_EQ(75, grid->GetColWidth(2));
  Move(b + CPoint(22, 0));
  EXPECT_EQ(82, grid->GetColWidth(2));
  Up(b + CPoint(22, 0));
  EXPECT_EQ(82, grid->GetColWidth(2));
  b = ColBorder(2);
  Down(b);
  Move(b + CPoint(15, 0));
  EXPECT_EQ(97, grid->GetColWidth(2));
  grid->SendMessage(WM_CANCELMODE);
  EXPECT_EQ(82, grid->GetColWidth(2));

  // Refused by the hook: nothing starts.
  param->m_wAllowColResize = 0;
  Down(ColBorder(2));
  EXPECT_FALSE(grid->m_userResize.tracking);
}

TEST_F(UserResize, HidingShowingAndUndo) {
  param->EnableUndo(TRUE);
  param->MinColWidth() = 0;  // the shipped layout keeps columns at 40 pixels at least
  Drag(ColBorder(2), ColBorder(2) + CPoint(20, 0));
  EXPECT_EQ(80, grid->GetColWidth(2));
  EXPECT_TRUE(grid->Undo());
  EXPECT_EQ(60, grid->GetColWidth(2));
  EXPECT_TRUE(grid->Redo());
  EXPECT_EQ(80, grid->GetColWidth(2));

  // Below one pixel hides the column; then columns 3 and 4 too.
  Drag(ColBorder(2), CPoint(Cell(0, 2).left, ColBorder(2).y));
  EXPECT_TRUE(grid->IsColHidden(2));
  EXPECT_EQ(0, grid->GetColWidth(2));
  for (ROWCOL c : {3u, 4u}) Drag(ColBorder(c), CPoint(Cell(0, c).left, ColBorder(c).y));
  EXPECT_TRUE(grid->IsColHidden(4));
  EXPECT_TRUE(grid->Undo());
  EXPECT_FALSE(grid->IsColHidden(4));
  EXPECT_TRUE(grid->Redo());
  // A double click on the border behind the hidden run shows all of it.
  ROWCOL r = 0, c = 0;
  ASSERT_EQ(1, grid->HitTest(ColBorder(1), &r, &c));
  DoubleClick(ColBorder(1));
  for (ROWCOL col : {2u, 3u, 4u}) EXPECT_FALSE(grid->IsColHidden(col)) << col;
  EXPECT_EQ(80, grid->GetColWidth(2));
}

}  // namespace
