// A grid window for the selection tests: the test font, 20 x 10 white cells of 40 x 20 pixels below a header row of
// 20 and right of a header column of 30, one frozen row and one frozen column, driven by the headless mouse and
// keys. Input runs on the virtual clock so that presses apart never make a double click.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/held_mouse.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/gdi/text/font.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"

// A grid whose selection hooks a test can steer and whose cursor it can read.
class CSelectionGrid : public CGXGridWnd {
public:
  BOOL CanChangeSelection(CGXRange* pRange, BOOL bDragging, BOOL bKey) override {
    asked++;
    return allowChange && CGXGridWnd::CanChangeSelection(pRange, bDragging, bKey);
  }
  void OnChangedSelection(const CGXRange* pRange, BOOL bDragging, BOOL bKey) override {
    reported++;
    CGXGridWnd::OnChangedSelection(pRange, bDragging, bKey);
  }
  BOOL OnSelDragColsMove(ROWCOL nLeft, ROWCOL nRight, ROWCOL nTarget) override {
    return nTarget != refusedTarget && CGXGridWnd::OnSelDragColsMove(nLeft, nRight, nTarget);
  }
  UINT CursorId() const { return m_nCursorId; }
  BOOL allowChange = TRUE;
  ROWCOL refusedTarget = 0xFFFFFFFF;
  int asked = 0, reported = 0;
};

class SelectionFixture : public GridWindowFixture {
protected:
  static constexpr int kRow = 20, kCol = 40, kHeader = 20, kRowHeader = 30;
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::EnableVirtualClock(100000);
    platform::UseTestFont(true);
    // Made after the library start-up, so that the factory equips it.
    grid = MakeGrid();
    param = new CGXGridParam;
    grid->AttachParam(param, TRUE);
    ASSERT_TRUE(grid->Create(WS_VISIBLE, CRect(0, 0, 300, 250), &parent, 100));
    grid->Initialize();
    param->GetData()->StoreRowCount(20);
    param->GetData()->StoreColCount(10);
    grid->StoreDefaultRowHeight(kRow);
    grid->StoreDefaultColWidth(kCol);
    grid->StoreRowHeight(0, kHeader);
    grid->StoreColWidth(0, kRowHeader);
    grid->FreezeRows(1);
    grid->FreezeCols(1);
    param->EmptyUndoList();
    CGXStylesMap* map = param->GetStylesMap();
    CGXStyle* standard = nullptr;
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE).SetInterior(CGXBrush().SetColor(RGB(255, 255, 255)));
    grid->SetFocus();
    Repaint();
  }
  virtual std::unique_ptr<CSelectionGrid> MakeGrid() { return std::make_unique<CSelectionGrid>(); }
  void TearDown() override {
    grid->DestroyWindow();
    grid.reset();
    platform::UseTestFont(false);
    platform::DisableVirtualClock();
    GridWindowFixture::TearDown();
  }
  void Pump() { platform::headless::PumpUntilIdle(); }
  void Repaint() {
    grid->FreeObjectCache();
    GridWindowFixture::Repaint(*grid);
  }
  CRect Cell(ROWCOL r, ROWCOL c) { return CRect(grid->CalcRectFromRowCol(r, c)); }
  CPoint At(ROWCOL r, ROWCOL c) { return Cell(r, c).CenterPoint(); }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(x, y)); }
  // Keys held while the mouse acts.
  void Hold(std::initializer_list<UINT> keys) {
    for (UINT k : keys) platform::headless::KeyDown(k);
  }
  void Release(std::initializer_list<UINT> keys) {
    for (UINT k : keys) platform::headless::KeyUp(k);
  }
  void Click(CPoint p, std::initializer_list<UINT> keys = {}) {
    Hold(keys);
    platform::AdvanceVirtualClock(2000);
    platform::headless::Click(grid->m_hWnd, p);
    Pump();
    Release(keys);
    platform::AdvanceVirtualClock(2000);
  }
  void Drag(CPoint from, CPoint to, std::initializer_list<UINT> keys = {}) {
    Hold(keys);
    platform::AdvanceVirtualClock(2000);
    platform::headless::Drag(grid->m_hWnd, from, to);
    Pump();
    Release(keys);
    platform::AdvanceVirtualClock(2000);
  }
  // A press held while the test looks: down, moves, up.
  void Down(CPoint p) { HeldMouse::Down(grid->m_hWnd, p); }
  void MoveTo(CPoint p) { HeldMouse::Move(grid->m_hWnd, p); }
  void Up(CPoint p) { HeldMouse::Up(grid->m_hWnd, p); }
  std::vector<CGXRange> Ranges() {
    std::vector<CGXRange> v;
    CGXRangeList* list = param->GetRangeList();
    for (POSITION pos = list->GetHeadPosition(); pos;) v.push_back(*list->GetNext(pos));
    return v;
  }
  // The pixels of a rectangle, row by row.
  std::vector<COLORREF> Pixels(const RECT& r) {
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; y++)
      for (int x = r.left; x < r.right; x++) v.push_back(Pixel(x, y));
    return v;
  }
  CRect Client() {
    CRect rc;
    grid->GetClientRect(&rc);
    return rc;
  }
  std::unique_ptr<CSelectionGrid> grid;
  CGXGridParam* param = nullptr;
};

inline CGXRange Rows(ROWCOL a, ROWCOL b) { return CGXRange().SetRows(a, b); }
inline CGXRange Cols(ROWCOL a, ROWCOL b) { return CGXRange().SetCols(a, b); }
inline CGXRange Table() { return CGXRange().SetTable(); }
