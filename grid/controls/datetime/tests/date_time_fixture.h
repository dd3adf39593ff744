// A headless grid of date-time cells (with the calendar button unless a cell says otherwise) on the en-US locale.
#pragma once
#include "grid/controls/datetime/date_time_cell.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/grid_core.h"

class DateTimeGridFixture : public CellGridFixture {
public:
  void SetUp() override {
    CellGridFixture::SetUp();
    CGXStyle dateTime;
    dateTime.SetControlId(GX_CONTROL_DATETIME_CALENDAR);
    grid.ChangeStandardStyle(dateTime);
  }
  void TearDown() override {
    platform::headless::KeyUp(VK_CONTROL);
    platform::headless::KeyUp(VK_SHIFT);
    CellGridFixture::TearDown();
  }
  CGXDateTimeCtrl* DateTime(WORD id = GX_CONTROL_DATETIME_CALENDAR) {
    return dynamic_cast<CGXDateTimeCtrl*>(grid.GetRegisteredControl(id));
  }
  // A cell with a value and attributes given as (id, text) pairs.
  void SetDateCell(ROWCOL row, ROWCOL col, const char* value,
                   std::initializer_list<std::pair<WORD, const char*>> attributes = {}) {
    CGXStyle style;
    if (value) style.SetValue(value);
    for (const auto& [id, text] : attributes) style.SetUserAttribute(id, text);
    grid.SetStyleRange(CGXRange(row, col), &style, gxCopy);
  }
  void Current(ROWCOL row, ROWCOL col) {
    ASSERT_TRUE(grid.SetCurrentCell(row, col));
    platform::headless::PumpUntilIdle();
  }
  CString Shown(ROWCOL row, ROWCOL col) {
    CString text;
    DateTime()->FormatValueText(text, row, col, nullptr, grid.GetCellStyle(row, col));
    return text;
  }
  // Index of the first gadget of a field id in the control's own window, -1 when none.
  static int FieldIndex(CGXBDateTimeCtrl& gadget, int id) {
    for (INT_PTR i = 0; i < gadget.m_gadgets.GetSize(); i++)
      if (gadget.m_gadgets.Gadget(i)->GetID() == id) return (int)i;
    return -1;
  }
  COLORREF PixelAt(int x, int y);
  static double Day(int y, int m, int d, int h = 0, int mi = 0, int s = 0) {
    return (double)COleDateTime(y, m, d, h, mi, s);
  }
};
