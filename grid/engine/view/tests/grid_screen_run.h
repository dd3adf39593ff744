// The grid on a screen as the monitor shows it: a grid view in a frame on the shipped layout with 5000 rows and 20
// columns (cells enabled), driven by keys, by values written through SetValueRange and by typing into a cell; each
// step calls back with a name for a snapshot and checks what the grid shows.
#pragma once
#include <functional>
#include <string>

#include "grid/engine/cells/control.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/style/control_ids.h"
#include "grid/model/style/styles_map.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"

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

    // Ctrl+Z takes the last value change back, Ctrl+R brings it again.
    const ROWCOL valueRow = view->GetTopRow() + 1;
    view->SetFocus();
    platform::headless::PressChord({VK_CONTROL, 'Z'});
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(view->GetStoredValueText(valueRow, 6), CString(""));
    EXPECT_EQ(view->GetStoredValueText(valueRow, 5), CString("555"));
    step("4a_ctrl_z");
    platform::headless::PressChord({VK_CONTROL, 'R'});
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(view->GetStoredValueText(valueRow, 6), CString("666"));
    step("4b_ctrl_r");

    // A click on a cell makes it current.
    CRect target(view->CalcRectFromRowCol(view->GetTopRow() + 5, 4));
    platform::headless::Click(view->m_hWnd, target.CenterPoint());
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(Row(), view->GetTopRow() + 5);
    EXPECT_EQ(Col(), 4u);
    step("5_click");

    // The thumb of the splitter's bar dragged down scrolls the view far.
    CScrollBar* bar = view->GetScrollBarCtrl(SB_VERT);
    ASSERT_NE(bar, nullptr);
    CRect barRect;
    bar->GetClientRect(&barRect);
    const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
    const ROWCOL before = view->GetTopRow();
    platform::headless::Drag(bar->m_hWnd, CPoint(barRect.Width() / 2, arrow + 3),
                             CPoint(barRect.Width() / 2, arrow + 3 + barRect.Height() / 3), 6);
    platform::headless::PumpUntilIdle();
    EXPECT_GT(view->GetTopRow(), before + 1000);
    step("6_thumb_drag");

    // Ctrl+End: the last cell, scrolled into view.
    view->SetFocus();
    platform::headless::PressChord({VK_CONTROL, VK_END});
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(Row(), 5000u);
    EXPECT_EQ(Col(), 20u);
    step("7_last_cell");

    // Typing into an edit cell edits it in place; Enter stores the text and closes the editor.
    view->SetStyleRange(CGXRange().SetCols(3), &CGXStyle().SetControlId(GX_CONTROL_EDIT));
    ASSERT_TRUE(view->SetCurrentCell(view->GetTopRow() + 2, 3));
    const ROWCOL typedRow = Row();
    platform::headless::TypeText("Queue 7");
    platform::headless::PumpUntilIdle();
    CGXControl* control = view->GetCurrentCellControl();
    ASSERT_NE(control, nullptr);
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXEditControl");
    ASSERT_TRUE(control->IsActive());
    CString editing;
    control->GetCurrentText(editing);
    EXPECT_EQ(editing, CString("Queue 7"));
    ASSERT_NE(control->GetWnd(), nullptr);
    EXPECT_TRUE(control->GetWnd()->IsWindowVisible());
    EXPECT_EQ(::GetFocus(), control->GetWnd()->m_hWnd);
    step("8_typing");
    Key(VK_RETURN);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(view->GetStoredValueText(typedRow, 3), CString("Queue 7"));
    EXPECT_FALSE(control->IsActive());
    EXPECT_FALSE(control->GetWnd()->IsWindowVisible());
    step("9_typed_and_left");
    // The run ends on the last cell, where callers look next.
    platform::headless::PressChord({VK_CONTROL, VK_END});
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(Row(), 5000u);
  }
};
