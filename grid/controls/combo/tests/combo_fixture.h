// A headless grid of combo cells on a fixed 1024 x 768 work area, with helpers that reach the open drop-down.
#pragma once
#include "grid/controls/combo/combo_box.h"
#include "grid/controls/combo/grid_combo.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/grid_core.h"
#include "platform/window/window.h"

// The work area and the beep count belong to the platform and not to the grid, so SetUp sets them
// for each test and TearDown returns the area to an empty rectangle. A derived SetUp calls this
// one first, since the controls it registers need the grid.
class ComboGridFixture : public CellGridFixture {
protected:
  void SetUp() override {
    CellGridFixture::SetUp();
    platform::SetWorkArea(RECT{0, 0, 1024, 768});
    platform::ResetBeepCount();
  }
  void TearDown() override {
    // Releases Alt so that a test which left it down does not pass it on to the next.
    platform::headless::KeyUp(VK_MENU);
    CellGridFixture::TearDown();
    platform::SetWorkArea(RECT{0, 0, 0, 0});
  }
  // Cell (row, col) becomes a combo of the id with the choices.
  void MakeCombo(ROWCOL row, ROWCOL col, UINT id, const char* choices, const char* value = nullptr) {
    CGXStyle style;
    style.SetControlId(id).SetChoicesList(choices);
    // A null value is left out of the style altogether, which is not the same as setting an empty
    // text.
    if (value) style.SetValue(value);
    SetCell(row, col, style);
  }
  CGXComboBox* Combo(ROWCOL row = 1, ROWCOL col = 1) { return dynamic_cast<CGXComboBox*>(grid.GetControl(row, col)); }
  // Needs a cell that holds a CGXComboBox, as the cast result is used unchecked. The result is
  // null while no list is open; List passes that on, but PopupRect requires an open one.
  CGXGridCombo* Popup(ROWCOL row = 1, ROWCOL col = 1) { return Combo(row, col)->GetDropDown(); }
  CListBox* List(ROWCOL row = 1, ROWCOL col = 1) {
    CGXGridCombo* popup = Popup(row, col);
    return popup ? static_cast<CListBox*>(popup->m_pListBox) : nullptr;
  }
  void Current(ROWCOL row, ROWCOL col) {
    ASSERT_TRUE(grid.SetCurrentCell(row, col));
    platform::headless::PumpUntilIdle();
  }
  std::pair<ROWCOL, ROWCOL> CurrentCell() {
    ROWCOL r = 0, c = 0;
    // The pair {0, 0} stands for no current cell.
    if (!grid.GetCurrentCell(r, c)) return {0, 0};
    return {r, c};
  }
  void AltDown() {
    platform::headless::PressChord({VK_MENU, VK_DOWN});
    platform::headless::PumpUntilIdle();
  }
  void Type(const char* text) {
    platform::headless::TypeText(text);
    platform::headless::PumpUntilIdle();
  }
  CRect PopupRect(ROWCOL row = 1, ROWCOL col = 1) {
    CRect r;
    Popup(row, col)->GetWindowRect(&r);
    return r;
  }
  CRect ScreenCell(ROWCOL row, ROWCOL col) {
    CRect r = Cell(row, col);
    // Screen coordinates, so that the result compares directly with PopupRect.
    grid.ClientToScreen(&r);
    return r;
  }
  // The locks are down after a close.
  void ExpectLocksDown() {
    EXPECT_FALSE(grid.m_bIgnoreFocus);
    // This count lives in the library state and not in the grid, so one left raised would outlast
    // the grid.
    EXPECT_EQ(GXGetLibraryState()->m_nPopupLock, 0u);
    EXPECT_FALSE(grid.m_bDropDownCell);
    EXPECT_FALSE(grid.m_bDropDownBusy);
  }
  CString WindowText(ROWCOL row = 1, ROWCOL col = 1) {
    CString text;
    Combo(row, col)->GetWindowText(text);
    return text;
  }
};
