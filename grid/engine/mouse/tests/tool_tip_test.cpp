#include <gtest/gtest.h>

#include <map>

#include "grid/engine/mouse/tool_tip_proxy.h"
#include "grid/engine/tests/navigation_fixture.h"
#include "platform/time/virtual_clock.h"

namespace {

// Counts the compositions per cell outside painting, so that a repeated query of the tip shows.
class CTipGrid : public CNavGrid {
public:
  void ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bWithStandard) override {
    if (m_nPaintDepth == 0) composed[{nRow, nCol}]++;
    CNavGrid::ComposeStyleRowCol(nRow, nCol, pStyle, bWithStandard);
  }
  std::map<std::pair<ROWCOL, ROWCOL>, int> composed;
};

class GridToolTips : public NavigationFixtureT<CTipGrid> {
protected:
  void SetUp() override {
    NavigationFixtureT<CTipGrid>::SetUp();
    grid.SetStyleRange(CGXRange(2, 2), &CGXStyle().SetUserAttribute(51022, "Calls waiting"));
    grid.SetStyleRange(CGXRange(2, 3), &CGXStyle().SetUserAttribute(51022, ""));
    ASSERT_TRUE(grid.EnableGridToolTips(TRUE));
    proxy = static_cast<CGXToolTipCtrlProxy*>(grid.m_pToolTipProxy);
    ASSERT_NE(proxy, nullptr);
  }
  CPoint At(ROWCOL r, ROWCOL c) { return CRect(grid.CalcRectFromRowCol(r, c)).CenterPoint(); }
  void Move(CPoint client) {
    platform::headless::MoveMouse(grid.m_hWnd, client);
    Pump();
  }
  int Composed(ROWCOL r, ROWCOL c) { return grid.composed[{r, c}]; }
  CGXToolTipCtrlProxy* proxy = nullptr;
};

TEST_F(GridToolTips, ACellShowsItsTipOnceAndAnEmptyAttributeHidesIt) {
  Move(At(2, 2));
  EXPECT_EQ(proxy->m_sTipText, "Calls waiting");
  ASSERT_TRUE(proxy->m_wndToolTip.GetSafeHwnd());
  CString text;
  proxy->m_wndToolTip.GetText(text, &grid, CGXToolTipCtrlProxy::nToolId);
  EXPECT_EQ(text, "Calls waiting");
  // The tip comes up once the relayed move has rested.
  platform::EnableVirtualClock(1000);
  MSG msg{grid.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(At(2, 2).x, At(2, 2).y), 0, {}};
  grid.PreTranslateGridMessage(&msg);
  platform::headless::PumpFor(2000);
  EXPECT_TRUE(proxy->m_wndToolTip.IsWindowVisible());
  platform::DisableVirtualClock();

  // Moving within the cell asks nothing again.
  const int queries = Composed(2, 2);
  Move(At(2, 2) + CPoint(5, 3));
  Move(At(2, 2) - CPoint(5, 3));
  EXPECT_EQ(Composed(2, 2), queries);

  // An empty attribute hides the tip.
  Move(At(2, 3));
  EXPECT_TRUE(proxy->m_sTipText.IsEmpty());
  EXPECT_FALSE(proxy->m_wndToolTip.IsWindowVisible());
  EXPECT_EQ(proxy->m_nLastRow, 2u);
  EXPECT_EQ(proxy->m_nLastCol, 3u);
}

TEST_F(GridToolTips, LeavingTheGridOrResizingItForgetsTheCell) {
  Move(At(2, 2));
  const int queries = Composed(2, 2);
  // Below the last row lies no cell: the remembered cell is dropped, and coming back asks again.
  SetRows(3, 8);
  Move(CPoint(At(2, 2).x, 160));
  EXPECT_EQ(proxy->m_nLastRow, 0xFFFFFFFFu);
  Move(At(2, 2));
  EXPECT_EQ(Composed(2, 2), queries + 1);
  EXPECT_EQ(proxy->m_sTipText, "Calls waiting");

  SetClientSize(260, 180);
  EXPECT_EQ(proxy->m_nLastRow, 0xFFFFFFFFu);
  Move(At(2, 2));
  EXPECT_EQ(Composed(2, 2), queries + 2);

  // Switched off: the moves leave the proxy alone.
  grid.EnableGridToolTips(FALSE);
  Move(At(2, 3));
  EXPECT_EQ(proxy->m_nLastCol, 2u);
}

}  // namespace
