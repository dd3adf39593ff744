// A headless grid of edit cells (the cell-control grid with edit cells by default) and helpers that read the
// cell window and the clipboard.
#pragma once
#include <cstring>

#include "grid/controls/edit/edit_control.h"
#include "grid/controls/tests/cell_grid_fixture.h"
#include "grid/engine/grid_core.h"
#include "platform/clipboard/clipboard.h"
#include "platform/base/global_memory.h"

// Makes the edit control the grid's default, so tests need no control id for plain edit cells.
class EditGridFixture : public CellGridFixture {
protected:
  // The base set-up must come first, because emptying the clipboard needs the grid's window.
  // Starting empty keeps text from an earlier test out.
  void SetUp() override {
    CellGridFixture::SetUp();
    CGXStyle edit;
    edit.SetControlId(GX_CONTROL_EDIT);
    grid.ChangeStandardStyle(edit);
    SetClipboard(nullptr);
  }
  // Releases the modifiers so that none stays down for the next test.
  void TearDown() override {
    platform::headless::KeyUp(VK_CONTROL);
    platform::headless::KeyUp(VK_SHIFT);
    CellGridFixture::TearDown();
  }
  CGXEditControl* Edit(ROWCOL row = 1, ROWCOL col = 1) {
    // Gives null when the cell's control is not derived from CGXEditControl.
    return dynamic_cast<CGXEditControl*>(grid.GetControl(row, col));
  }
  // Makes a cell current and lets the grid paint.
  void Current(ROWCOL row, ROWCOL col) {
    ASSERT_TRUE(grid.SetCurrentCell(row, col));
    platform::headless::PumpUntilIdle();
  }
  // Returns {0, 0} when there is no current cell.
  std::pair<ROWCOL, ROWCOL> CurrentCell() {
    ROWCOL r = 0, c = 0;
    if (!grid.GetCurrentCell(r, c)) return {0, 0};
    return {r, c};
  }
  void Type(const char* text) {
    platform::headless::TypeText(text);
    platform::headless::PumpUntilIdle();
  }
  void Chord(std::initializer_list<UINT> keys) {
    platform::headless::PressChord(keys);
    platform::headless::PumpUntilIdle();
  }
  CString WindowText(ROWCOL row = 1, ROWCOL col = 1) {
    CString text;
    Edit(row, col)->GetWindowText(text);
    return text;
  }
  std::pair<int, int> Selection(ROWCOL row = 1, ROWCOL col = 1) {
    int s = 0, e = 0;
    // The qualified call asks CEdit's own GetSel.
    Edit(row, col)->CEdit::GetSel(s, e);
    return {s, e};
  }
  // Null empties the clipboard.
  void SetClipboard(const char* text) {
    ASSERT_TRUE(::OpenClipboard(grid.m_hWnd));
    ::EmptyClipboard();
    if (text) {
      // The size includes the terminating null. Once SetClipboardData succeeds the system owns the
      // block, so it is not freed here.
      HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, std::strlen(text) + 1);
      std::memcpy(::GlobalLock(block), text, std::strlen(text) + 1);
      ::GlobalUnlock(block);
      ::SetClipboardData(CF_TEXT, block);
    }
    ::CloseClipboard();
  }
  // "<none>" when the clipboard holds no text.
  CString Clipboard() {
    CString text = "<none>";
    if (!::OpenClipboard(grid.m_hWnd)) return text;
    if (HANDLE data = ::GetClipboardData(CF_TEXT)) {
      // Copied before the unlock, since the block belongs to the clipboard.
      text = (LPCTSTR)::GlobalLock(data);
      ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
  }
};
