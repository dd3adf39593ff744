// A headless grid window for the cell-control tests: 8 rows of 24 pixels under a header row, 5 columns of 90
// pixels right of a 40-pixel header column, static text by default, the test font, the virtual clock (so that
// separate clicks never join into double clicks) and the grid's button-clicked notices counted.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/gdi/text/font.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window.h"

class CCellGrid : public CGXGridWnd {
public:
  void OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol) override { clicked.push_back({nRow, nCol}); }
  BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol) override {
    starts++;
    return CGXGridWnd::OnStartEditing(nRow, nCol);
  }
  void OnModifyCell(ROWCOL nRow, ROWCOL nCol) override {
    modified++;
    CGXGridWnd::OnModifyCell(nRow, nCol);
  }
  std::vector<std::pair<ROWCOL, ROWCOL>> clicked;
  int starts = 0, modified = 0;
};

// TGrid: the grid class under test, a CCellGrid.
template <class TGrid>
class CellGridFixtureOf : public GridWindowFixture {
protected:
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::UseTestFont(true);
    platform::EnableVirtualClock(1000000);
    // The grid was made before the first start-up of the process: equip it now (installers add only what lacks).
    GXGetLibraryState()->m_pControlFactory->InstallGridImps(&grid);
    grid.AttachParam(nullptr);
    param = grid.GetParam();
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 390, 260), &parent, 100));
    grid.Initialize();
    param->GetData()->StoreRowCount(8);
    param->GetData()->StoreColCount(5);
    Geometry();
    CGXStyle* standard = nullptr;
    CGXStylesMap* map = param->GetStylesMap();
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetControlId(52513);
    grid.SetFocus();
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    grid.DestroyWindow();
    platform::DisableVirtualClock();
    platform::UseTestFont(false);
    GridWindowFixture::TearDown();
  }
  void Geometry() {
    grid.StoreDefaultColWidth(90);
    grid.StoreColWidth(0, 40);
    grid.StoreDefaultRowHeight(24);
  }
  // The real fonts for snapshots people look at, with the same cell sizes in pixels.
  void RealFont() {
    platform::UseTestFont(false);
    grid.UpdateFontMetrics();
    Geometry();
  }
  void SetCell(ROWCOL row, ROWCOL col, const CGXStyle& style) { grid.SetStyleRange(CGXRange(row, col), &style); }
  CRect Cell(ROWCOL row, ROWCOL col) { return CRect(grid.CalcRectFromRowCol(row, col)); }
  CPoint Screen(CPoint client) {
    grid.ClientToScreen(&client);
    return client;
  }
  // Separate presses: far apart in time, never a double click.
  void Down(CPoint client) {
    platform::AdvanceVirtualClock(1000);
    platform::headless::MouseDown(Screen(client));
    platform::headless::PumpUntilIdle();
  }
  void MoveTo(CPoint client) {
    platform::headless::MoveMouse(Screen(client));
    platform::headless::PumpUntilIdle();
  }
  void Up(CPoint client) {
    platform::headless::MouseUp(Screen(client));
    platform::headless::PumpUntilIdle();
  }
  void ClickAt(CPoint client) {
    Down(client);
    Up(client);
  }
  void Key(UINT vk) {
    platform::headless::PressKey(vk);
    platform::headless::PumpUntilIdle();
  }
  // The row height of the choices of radio cells: the font's line height, at least 12.
  int LineHeight(ROWCOL row, ROWCOL col) {
    CDC* dc = grid.GetDC();
    const HFONT old = grid.SelectFontFromStyle(dc, grid.GetCellStyle(row, col));
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    if (old) ::SelectObject(dc->GetSafeHdc(), old);
    grid.ReleaseDC(dc);
    return std::max<int>(12, tm.tmHeight + tm.tmExternalLeading);
  }
  int TextWidth(ROWCOL row, ROWCOL col, const char* text) {
    CDC* dc = grid.GetDC();
    const HFONT old = grid.SelectFontFromStyle(dc, grid.GetCellStyle(row, col));
    const int w = dc->GetTextExtent(text, (int)strlen(text)).cx;
    if (old) ::SelectObject(dc->GetSafeHdc(), old);
    grid.ReleaseDC(dc);
    return w;
  }
  size_t Undos() { return (size_t)param->GetUndoList().GetCount(); }
  CString Stored(ROWCOL row, ROWCOL col) { return grid.GetStoredValueText(row, col); }
  COLORREF Pixel(int x, int y) { return platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(x, y)); }
  void Paint() { Repaint(grid); }

  TGrid grid;
  CGXGridParam* param = nullptr;
};

using CellGridFixture = CellGridFixtureOf<CCellGrid>;
