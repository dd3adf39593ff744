#include <gtest/gtest.h>

#include "grid/engine/cell_tips/cell_tip.h"
#include "grid/engine/cells/control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/factory/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/framework/wrappers/edit_ctrl.h"

namespace {

// A control whose window is an edit.
class CEditWindowControl : public CGXControl {
public:
  explicit CEditWindowControl(CGXGridCore* pGrid) : CGXControl(pGrid, 1) {}
  CWnd* GetWnd() override { return &m_edit; }
  CEdit m_edit;
};

// A grid window of 20 x 5 narrow cells in a pop-up placed on the 1920 x 1080 screen.
class CellTips : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    GxInit();
  }
  void TearDown() override {
    if (grid.m_hWnd) grid.DestroyWindow();
    if (parent.m_hWnd) parent.DestroyWindow();
  }
  void Place(int x, int y) {
    if (grid.m_hWnd) grid.DestroyWindow();
    if (parent.m_hWnd) parent.DestroyWindow();
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, x, y, 300, 200, nullptr,
                                nullptr));
    if (!grid.GetParam()) {
      auto* param = GxLoadLayoutResource("GRID_LAYOUT");
      ASSERT_NE(param, nullptr);
      param->GetData()->StoreRowCount(20);
      param->GetData()->StoreColCount(5);
      grid.AttachParam(param, TRUE);
      // Single-line texts: the shipped standard style wraps (flag bit 0x10), which keeps text tips away.
      CGXStylesMap* map = param->GetStylesMap();
      CGXStyle* standard = nullptr;
      ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
      standard->SetWrapText(FALSE);
    }
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    if (!grid.m_bInitDone) grid.Initialize();
    grid.StoreDefaultColWidth(60);
  }
  CGXStyle Style(ROWCOL nRow, ROWCOL nCol) {
    CGXStyle style;
    grid.ComposeStyleRowCol(nRow, nCol, &style);
    return style;
  }
  CWnd parent;
  CGXGridWnd grid;
};

TEST_F(CellTips, ATextWiderThanItsCellNeedsATipUnlessTheStyleWraps) {
  Place(100, 100);
  grid.SetValueRange(CGXRange(2, 1), "a text much wider than its narrow cell");
  grid.SetValueRange(CGXRange(3, 1), "ok");
  CGXControl* control = grid.GetControl(2, 1);
  ASSERT_NE(control, nullptr);
  CGXCellTipBase* tip = control->CreateCellTip();
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(control->CreateCellTip(), tip);  // one per control
  EXPECT_TRUE(tip->NeedsTip(2, 1, Style(2, 1)));
  EXPECT_FALSE(tip->NeedsTip(3, 1, Style(3, 1)));
  EXPECT_EQ(GxCellTipTestTextFit(control, 2, 1, Style(2, 1)) & GX_TIP_WIDER, (DWORD)GX_TIP_WIDER);
  // Bit 0x10 of the flag word (wrapping) keeps text tips away.
  CGXStyle wrapped = Style(2, 1);
  wrapped.SetWrapText(TRUE);
  EXPECT_FALSE(tip->NeedsTip(2, 1, wrapped));
}

TEST_F(CellTips, TipsNearTheScreenEdgesStayWhollyOnTheScreen) {
  struct Case {
    int x, y;
  } cases[] = {{100, 100}, {1700, 100}, {1880, 100}, {-120, 100}, {100, 1000}, {100, -150}, {1880, 1040}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    Place(c.x, c.y);
    grid.SetValueRange(CGXRange(2, 2), "a long text that runs far beyond the right edge of its cell");
    CGXControl* control = grid.GetControl(2, 2);
    CGXCellTipWnd tipWnd(&grid);
    control->CreateCellTip()->LayoutTip(2, 2, Style(2, 2), &tipWnd);
    const RECT r = tipWnd.m_rectTip;
    EXPECT_GE(r.left, 0);
    EXPECT_GE(r.top, 0);
    EXPECT_LE(r.right, 1920);
    EXPECT_LE(r.bottom, 1080);
    EXPECT_GT(r.right - r.left, 60);  // wider than the cell: the whole text
    EXPECT_EQ(tipWnd.m_nType, 1);
    EXPECT_EQ(tipWnd.m_sText, CString("a long text that runs far beyond the right edge of its cell"));
  }
}

TEST_F(CellTips, AtZoom200TheTipFontIsTwiceTheStyleFont) {
  Place(100, 100);
  grid.SetValueRange(CGXRange(2, 1), "a text much wider than its narrow cell");
  CGXControl* control = grid.GetControl(2, 1);
  CGXCellTipWnd at100(&grid), at200(&grid);
  control->CreateCellTip()->LayoutTip(2, 1, Style(2, 1), &at100);
  grid.SetZoom(200, FALSE);
  control->CreateCellTip()->LayoutTip(2, 1, Style(2, 1), &at200);
  ASSERT_NE(at100.m_lfTip.lfHeight, 0);
  EXPECT_EQ(at200.m_lfTip.lfHeight, 2 * at100.m_lfTip.lfHeight);
}

TEST_F(CellTips, ABitmapValueInAnEditWindowCellGetsATextTip) {
  Place(100, 100);
  CEditWindowControl editControl(&grid);
  CGXCellTipStatic editTip(&editControl);
  CGXCellTipStatic staticTip(grid.GetControl(2, 1));
  CGXStyle style = Style(2, 1);
  style.SetValue("#BMP(\"missing\")");
  EXPECT_EQ(editTip.GetTipType(2, 1, style), 1);
  EXPECT_EQ(staticTip.GetTipType(2, 1, style), 2);
  style.SetValue("plain");
  EXPECT_EQ(staticTip.GetTipType(2, 1, style), 1);
  CGXCellTipStatic orphan(nullptr);
  EXPECT_EQ(orphan.GetTipType(2, 1, style), 1);
  EXPECT_FALSE(orphan.NeedsTip(2, 1, style));
}

}  // namespace
