/*
 * Drives real grid windows on the headless screen and checks what a parent window and a user would
 * notice. The tests create a grid under the fixture's parent, call Initialize as its owner has to,
 * send input or messages, and then read back window state, focus, pixels or library state. Input
 * is only queued by the headless calls, so the tests pump until idle before they look. Library and
 * find dialog state is shared between grids, which is why a test that changes the separators puts
 * them back and why the dialog test needs two grids.
 */
#include "grid/engine/grid_wnd.h"

#include <gtest/gtest.h>

#include "grid/controls/static_control.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "platform/locale/locale_info.h"
#include "grid/model/param/param.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/model/style/styles_map.h"
#include "platform/dialogs/find_replace.h"
#include "platform/object/exceptions.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/text/font.h"

namespace {

using GridWnd = GridWindowFixture;

TEST_F(GridWnd, MadeByClassNameItDeletesItsObjectWithTheWindow) {
  // No C++ object is passed in, so the window class itself has to make one; the permanent handle
  // map is then the test's way to reach it.
  HWND hwnd = CreateWindowEx(0, "CGXGridWnd", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 100, parent.m_hWnd,
                             (HMENU)5, AfxGetInstanceHandle(), nullptr);
  ASSERT_NE(hwnd, nullptr);
  // The count is compared with exactly 1, so no self-deleting grid may be left over from an
  // earlier test.
  EXPECT_EQ(GxSelfDeletingGridWnds().GetCount(), 1);
  auto* grid = dynamic_cast<CGXGridWnd*>(CWnd::FromHandlePermanent(hwnd));
  ASSERT_NE(grid, nullptr);
  // Creating the window does not initialise the grid; that stays a separate step for the owner.
  EXPECT_FALSE(grid->m_bInitDone);
  grid->Initialize();  // the owner's call
  EXPECT_TRUE(grid->m_bInitDone);
  // The object goes with its window, so the grid pointer dangles after this call and only the
  // handle may be used.
  DestroyWindow(hwnd);
  EXPECT_EQ(GxSelfDeletingGridWnds().GetCount(), 0);
  EXPECT_EQ(CWnd::FromHandlePermanent(hwnd), nullptr);
}

TEST_F(GridWnd, WantsArrowsTabsAndCharsAndTakesTheFocusOnClick) {
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 7));
    grid.Initialize();
  EXPECT_TRUE(grid.GetExStyle() & WS_EX_CLIENTEDGE);
  // 0x83 is DLGC_WANTARROWS (0x01), DLGC_WANTTAB (0x02) and DLGC_WANTCHARS (0x80) together. The
  // mask lets the grid answer with further bits without failing the test.
  EXPECT_EQ(grid.SendMessage(WM_GETDLGCODE) & 0x83, 0x83);

  CWnd other;
  // This window lies right of the grid (x from 320, the grid ends at 300). It takes the focus
  // first, so that the focus found on the grid later can only come from the click.
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 320, 0, 50, 50, parent.m_hWnd,
                             nullptr));
  other.SetFocus();
  platform::headless::Click(grid.m_hWnd, CPoint(100, 100));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), grid.m_hWnd);

  // A child of the grid (a cell's window) keeps the focus.
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, grid.m_hWnd,
                             nullptr));
  child.SetFocus();
  // The point lies outside the child, which covers 40 x 20 pixels at the grid's corner. The grid
  // itself gets the click and still must not take the focus from its child.
  platform::headless::Click(grid.m_hWnd, CPoint(150, 150));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(GetFocus(), child.m_hWnd);
  child.DestroyWindow();
  other.DestroyWindow();
  grid.DestroyWindow();
}

TEST_F(GridWnd, StaticCellDrawsItsInteriorAndText) {
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 7));
    grid.Initialize();
  CGXStatic control(&grid);
  CGXStyle style;
  style.SetInterior(CGXBrush().SetColor(RGB(255, 255, 0))).SetValue("MMMM").SetTextColor(RGB(0, 0, 255));
  style.SetHorizontalAlignment(DT_LEFT);
  platform::UseTestFont(true);
  {
    // The control draws straight into the window, without a paint message. The inner block
    // releases the DC before the pixels are read.
    CClientDC dc(&grid);
    control.Draw(&dc, CRect(10, 10, 110, 40), 1, 1, style, nullptr);
  }
  platform::UseTestFont(false);
  // Interior right of the text; the text (solid boxes of the test font) from the margin on.
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(100, 35)), RGB(255, 255, 0));
  // The cell starts at x = 10, so x = 9 is the first column outside it and must not have the
  // interior colour.
  EXPECT_NE(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(9, 20)), RGB(255, 255, 0));
  // Four pixels right of the cell's left edge and five below its top, a spot that the first
  // letter's box already covers.
  EXPECT_EQ(platform::headless::GetWindowPixel(grid.m_hWnd, CPoint(14, 15)), RGB(0, 0, 255));
  grid.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(GridWnd, CtrlWheelZoomsTheGrid) {
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 7));
  grid.Initialize();
  // A plain grid window has no wheel plug-in until its owner installs one (the application's views do).
  EXPECT_EQ(grid.m_pMouseWheelPlugin, nullptr);
  grid.InstallMouseWheelPlugin();
  ASSERT_NE(grid.m_pMouseWheelPlugin, nullptr);
  EXPECT_EQ(grid.GetZoom(), 100);
  grid.SetFocus();  // the wheel goes to the focus window
  platform::headless::KeyDown(VK_CONTROL);
  // The wheel message is handled while pumping, so Ctrl has to stay down until the pump is done.
  platform::headless::Wheel(grid.m_hWnd, CPoint(50, 50), 120);
  platform::headless::PumpUntilIdle();
  platform::headless::KeyUp(VK_CONTROL);
  // One notch forward (120) makes the grid smaller by ten points: 100 becomes 90.
  EXPECT_EQ(grid.GetZoom(), 90);
  grid.DestroyWindow();
}

TEST_F(GridWnd, SunkenBorderAroundTheClientArea) {
  CGXGridWnd grid;
  // Right and bottom are exclusive, so the window covers 10 to 109 in the parent. The pixels at x
  // = 10 and x = 109 below are its outermost columns, taken at y = 50 to stay clear of the
  // corners.
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(10, 10, 110, 110), &parent, 7));
  grid.Initialize();
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("grid_window_border")));
  // The pressed button border: dark on the top-left outer line, light on the bottom-right.
  const COLORREF topLeft = platform::headless::GetWindowPixel(parent.m_hWnd, CPoint(10, 50));
  const COLORREF bottomRight = platform::headless::GetWindowPixel(parent.m_hWnd, CPoint(109, 50));
  EXPECT_NE(topLeft, bottomRight);
  // Red plus green serves as a measure of brightness. A mere difference would also pass with the
  // light and the dark edge swapped.
  EXPECT_LT(GetRValue(topLeft) + GetGValue(topLeft), GetRValue(bottomRight) + GetGValue(bottomRight));
  grid.DestroyWindow();
}

}  // namespace

namespace {

TEST_F(GridWnd, SettingChangesReadTheLocaleSeparatorsWithoutTheCLocale) {
  CGXGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 7));
  grid.Initialize();
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // Copied into a string because a later setlocale call may overwrite the buffer it returns.
  const std::string cLocale = setlocale(LC_NUMERIC, nullptr);
  state->m_bFollowLocale = TRUE;
  platform::SetLocaleOverride(LOCALE_SDECIMAL, ",");
  platform::SetLocaleOverride(LOCALE_STHOUSAND, " ");
  // "intl" is the section name Windows sends with this message when the regional settings change.
  grid.SendMessage(WM_SETTINGCHANGE, 0, (LPARAM) "intl");
  // The overrides go before the checks: the separators must have been stored while the message was
  // handled.
  platform::ResetUserLocale();
  EXPECT_EQ(state->m_cDecimalSeparator, ',');
  EXPECT_EQ(state->m_cThousandSeparator, ' ');
  EXPECT_EQ(std::string(setlocale(LC_NUMERIC, nullptr)), cLocale);
  // The library state outlives this grid, so the values are put back by hand for the tests that
  // follow.
  state->m_bFollowLocale = FALSE;
  state->m_cDecimalSeparator = '.';
  state->m_cThousandSeparator = ',';
  grid.DestroyWindow();
}

}  // namespace

namespace {

// One find dialog serves every grid: a grid window that goes while the dialog is open must leave nothing of itself
// behind, and the dialog's next search goes to the grid that owns it.
TEST_F(GridWnd, AGridWindowDestroyedUnderTheFindDialogLeavesItUsable) {
  CGXGridWnd owner;
  ASSERT_TRUE(owner.Create(WS_VISIBLE, CRect(0, 0, 200, 150), &parent, 7));
  owner.Initialize();
  owner.SetRowCount(10);
  owner.SetColCount(3);
  CGXStylesMap* map = owner.GetParam()->GetStylesMap();
  CGXStyle* standard = nullptr;
  ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
  standard->SetEnabled(TRUE);
  // Only the owner holds this text. Finding it at row 6, column 1 therefore shows that the search
  // ran in the owner and not in the other grid.
  owner.SetValueRange(CGXRange(6, 1), "needle");

  // Made on the heap so that the object can be deleted while the dialog is still open.
  auto* other = new CGXGridWnd;
  ASSERT_TRUE(other->Create(WS_VISIBLE, CRect(200, 0, 400, 150), &parent, 8));
  other->Initialize();
  other->SetRowCount(5);
  other->SetColCount(2);

  owner.OnShowFindReplaceDialog(TRUE);
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  CFindReplaceDialog* dialog = state->LiveDialog();
  ASSERT_NE(dialog, nullptr);
  other->OnShowFindReplaceDialog(TRUE);  // the open dialog now searches the other grid
  ASSERT_EQ(state->LiveDialog(), dialog);
  EXPECT_EQ(state->m_pActiveGrid, static_cast<CGXGridCore*>(other));

  other->DestroyWindow();
  delete other;
  // A pointer kept here would lead the dialog's next search into the deleted grid.
  EXPECT_EQ(state->m_pActiveGrid, nullptr);
  ASSERT_EQ(state->LiveDialog(), dialog);  // its owner is still there

  ::SetDlgItemText(dialog->m_hWnd, 1152, "needle");
  ::SendMessage(dialog->m_hWnd, WM_COMMAND, IDOK, 0);
  platform::headless::PumpUntilIdle();
  ROWCOL row = 0, col = 0;
  ASSERT_TRUE(owner.GetCurrentCell(row, col));
  EXPECT_EQ(row, 6u);
  EXPECT_EQ(col, 1u);

  // The handle is saved first, as the dialog object cannot be relied on once its owner is gone.
  HWND dialogWnd = dialog->m_hWnd;
  owner.DestroyWindow();
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(dialogWnd));
  EXPECT_EQ(state->LiveDialog(), nullptr);
}

// Painting a grid window before its owner initialised it is a programming error, reported as not supported.
struct PaintProbeGridWnd : CGXGridWnd {
  using CGXGridWnd::OnPaint;
};

TEST_F(GridWnd, PaintingBeforeInitialisationIsNotSupported) {
  PaintProbeGridWnd grid;
  ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 7));
  bool thrown = false;
  try {
    // Called directly instead of through WM_PAINT, so that the exception arrives here without a
    // window procedure in between.
    grid.OnPaint();
  } catch (CNotSupportedException* e) {
    thrown = true;
    // Framework exceptions are thrown as pointers and freed with Delete, not with the delete
    // operator.
    e->Delete();
  }
  EXPECT_TRUE(thrown);
  // Initialised after all, so that a paint still pending for the visible window meets a ready
  // grid.
  grid.Initialize();
  grid.DestroyWindow();
}

}  // namespace
