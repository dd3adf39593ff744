// The grid on a screen as the monitor shows it: a grid view in a frame on the shipped layout with 5000 rows and 20
// columns (cells enabled), driven by keys and by values written through SetValueRange; each step calls back with
// a name for a snapshot and checks what the grid shows.
#pragma once
#include <functional>
#include <string>

#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/styles_map.h"

struct GridScreenRun {
  CTestGridView* view = nullptr;
  ROWCOL Row() {
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    return r;
  }
  ROWCOL Col() {
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    return c;
  }
  void Key(UINT vk) {
    view->SendMessage(WM_KEYDOWN, vk, 0);
    view->SendMessage(WM_KEYUP, vk, 0);
    platform::headless::PumpUntilIdle();
  }
  // Runs the steps; step(name) takes the snapshot of the step.
  void Run(CTestGridDoc* doc, CTestGridView* pView, const std::function<void(const std::string&)>& step) {
    view = pView;
    CGXStylesMap* map = doc->m_pParam->GetStylesMap();
    CGXStyle* standard = nullptr;
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE);
    view->SetDoubleBufferedDrawing(TRUE);
    view->RedrawGrid();
    view->SetFocus();
    platform::headless::PumpUntilIdle();
    step("1_first_paint");

    ASSERT_TRUE(view->SetCurrentCell(1, 1));
    const ROWCOL top = view->GetTopRow();
    Key(VK_NEXT);
    EXPECT_GT(view->GetTopRow(), top);
    EXPECT_GT(Row(), 1u);
    step("2_page_down");

    const ROWCOL row = Row(), col = Col();
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RIGHT);
    EXPECT_EQ(Row(), row + 2);
    EXPECT_EQ(Col(), col + 1);
    step("3_arrow_keys");

    // Values written as the monitor's views write them.
    for (ROWCOL c = 1; c <= 6; c++)
      view->SetValueRange(CGXRange(view->GetTopRow(), c, view->GetTopRow() + 3, c),
                          CString(std::to_string(c * 111).c_str()));
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(view->GetStoredValueText(view->GetTopRow() + 1, 3), CString("333"));
    step("4_values");

    Key(VK_HOME);
    view->SendMessage(WM_KEYDOWN, VK_CONTROL, 0);
    Key(VK_END);
    view->SendMessage(WM_KEYUP, VK_CONTROL, 0);
    platform::headless::PumpUntilIdle();
    step("5_last_cell");
  }
};
