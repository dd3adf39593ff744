// A grid window of known geometry for the current-cell, key and scrolling tests: rows of 20 pixels below a header
// row of 20, columns of 50 right of a header column of 30, every cell enabled and painted in its row's colour,
// an editing control on request, hidden rows as a hide feature would answer, and the paint's update region kept.
#pragma once
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "grid/controls/static_control.h"
#include "grid/engine/grid_wnd.h"
#include "grid/engine/tests/grid_window_fixture.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/gdi/text/font.h"
#include "platform/gdi/gdi_object.h"

// A control that edits: shown in its cell, keeping a typed text, as the edit controls do.
class CNavEditControl : public CGXStatic {
public:
  // The id ties styles to the control: AddEditControl registers the control under it and stores
  // the same id in the cells' style.
  static constexpr WORD kId = 60002;
  explicit CNavEditControl(CGXGridCore* pGrid) : CGXStatic(pGrid, kId) {}
  // There is no window behind the control. Being shown is just this flag, which the two character
  // methods check before they accept input.
  void ShowInCell(BOOL bShow) override { shown = bShow; }
  BOOL IsShownInCell() override { return shown; }
  void SetModify(BOOL b) override { modified = b; }
  BOOL GetModify() override { return modified; }
  void GetCurrentText(CString& s) override { s = typed; }
  void SetValue(LPCTSTR psz) override { typed = psz ? psz : ""; }
  // Writes the typed text to the cell the control stands on and counts the call, so that a test
  // can tell how often a store took place. The modified flag is left as it is.
  BOOL StoreValue() override {
    stores++;
    return m_pGrid->SetValueRange(CGXRange(m_nRow, m_nCol), typed);
  }
  // Refuses text while hidden, so that the caller sees it as not handled. Each call adds one entry
  // to chars, however many bytes the text has.
  BOOL OnCharText(const CString& sText, UINT, UINT) override {
    if (!shown) return FALSE;
    typed += sText;
    chars.push_back(std::string(sText));
    modified = TRUE;
    return TRUE;
  }
  BOOL OnChar(UINT nChar, UINT, UINT) override {
    // Codes below 0x20 are control characters such as Tab (9), Enter (13) and Esc (27); they are
    // refused and change nothing.
    if (!shown || nChar < 0x20) return FALSE;
    typed += (char)nChar;
    chars.push_back(std::string(1, (char)nChar));
    modified = TRUE;
    return TRUE;
  }
  BOOL shown = FALSE, modified = FALSE;
  int stores = 0;
  CString typed;
  std::vector<std::string> chars;
};

class CNavGrid : public CGXGridWnd {
public:
  BOOL IsRowHidden(ROWCOL nRow) override { return hiddenRows.count(nRow) != 0; }
  // Only records the call; the base class is not asked.
  void PrepareGridExtent(ROWCOL nRows, ROWCOL nCols) override { extentCalls.push_back({nRows, nCols}); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) {
      CRgn rgn;
      rgn.CreateRectRgn(0, 0, 0, 0);
      // The update region has to be read before the base class handles the message, because
      // painting validates it. GetUpdateRgn fills an existing region, hence the empty one created
      // first.
      if (GetUpdateRgn(&rgn) != NULLREGION) {
        RECT box;
        rgn.GetRgnBox(&box);
        paintBoxes.push_back(box);
      }
    }
    if (message == WM_CANCELMODE) cancelModes++;
    return CGXGridWnd::WindowProc(message, wParam, lParam);
  }
  std::set<ROWCOL> hiddenRows;
  std::vector<std::pair<ROWCOL, ROWCOL>> extentCalls;
  std::vector<RECT> paintBoxes;
  int cancelModes = 0;
};

// A test can pass its own grid class, which needs a default constructor and the CGXGridWnd methods
// used here.
template <class Grid = CNavGrid>
class NavigationFixtureT : public GridWindowFixture {
protected:
  static constexpr int kRow = 20, kCol = 50, kHeader = 20, kRowHeader = 30;
  void SetUp() override {
    GridWindowFixture::SetUp();
    platform::UseTestFont(true);
    platform::headless::ResetModalScript();
    param = new CGXGridParam;
    grid.AttachParam(param, TRUE);
    ASSERT_TRUE(grid.Create(WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 100));
    grid.Initialize();
    SetRows(20, 8);
    grid.StoreDefaultRowHeight(kRow);
    grid.StoreDefaultColWidth(kCol);
    grid.StoreRowHeight(0, kHeader);
    grid.StoreColWidth(0, kRowHeader);
    CGXStylesMap* map = param->GetStylesMap();
    CGXStyle* standard = nullptr;
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE);
    // 30 + 4 * 50 = 230 wide and 20 + 150 = 170 high: four whole columns, and seven whole rows
    // with half of the eighth, so that tests have a partly visible row.
    SetClientSize(kRowHeader + 4 * kCol, kHeader + 150);
  }
  void TearDown() override {
    // The grid's window goes before the base class destroys its parent.
    grid.DestroyWindow();
    platform::UseTestFont(false);
    platform::headless::ResetModalScript();
    GridWindowFixture::TearDown();
  }
  // The counts go straight into the data store, past the grid's own operations, so the grid's
  // cached objects are dropped by hand.
  void SetRows(ROWCOL rows, ROWCOL cols) {
    param->GetData()->StoreRowCount(rows);
    param->GetData()->StoreColCount(cols);
    grid.FreeObjectCache();
  }
  // Sizes the window so that its client area is cx x cy.
  void SetClientSize(int cx, int cy) {
    CRect window, client;
    grid.GetWindowRect(&window);
    grid.GetClientRect(&client);
    // Window size minus client size is the frame. With a window 300 wide and a client area of 296,
    // a wanted 230 gives a window of 234.
    grid.SetWindowPos(nullptr, 0, 0, cx + window.Width() - client.Width(), cy + window.Height() - client.Height(),
                      SWP_NOMOVE | SWP_NOZORDER);
    Pump();
  }
  CNavEditControl* AddEditControl(const CGXRange& range) {
    // One control serves all the ranges. It is made and registered on the first call, and later
    // calls only give its id to more cells.
    if (!edit) {
      edit = new CNavEditControl(&grid);
      grid.RegisterControl(CNavEditControl::kId, edit);
    }
    CGXStyle s;
    s.SetControlId(CNavEditControl::kId);
    grid.SetStyleRange(range, &s);
    grid.FreeObjectCache();
    return edit;
  }
  void Disable(const CGXRange& range) {
    CGXStyle s;
    s.SetEnabled(FALSE);
    grid.SetStyleRange(range, &s);
    grid.FreeObjectCache();
  }
  void Pump() { platform::headless::PumpUntilIdle(); }
  std::pair<ROWCOL, ROWCOL> Current() {
    ROWCOL r = 0, c = 0;
    // Without a current cell the answer is {0, 0}, whatever the call left in r and c.
    if (!grid.GetCurrentCell(r, c)) return {0, 0};
    return {r, c};
  }
  // Counts since the last ResetModalScript, which SetUp calls; other kinds of modal entries are
  // left out.
  int MessageBoxes() {
    int n = 0;
    for (const auto& e : platform::headless::ModalLog())
      if (e.kind == "MessageBox") n++;
    return n;
  }
  CGXGridParam* param = nullptr;
  Grid grid;
  CNavEditControl* edit = nullptr;
};

using NavigationFixture = NavigationFixtureT<>;
