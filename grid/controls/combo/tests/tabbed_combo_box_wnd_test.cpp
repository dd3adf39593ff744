// Tabbed combo box window cells: a "COMBOBOX" window whose owner-drawn list shows rows of tab-separated fields,
// its value and display columns, header line, sorting, widths, completion in its edit field and the placing of its
// list and header when the list asks for its colours.
#include "grid/controls/combo/tabbed_combo_box_wnd.h"

#include "grid/controls/combo/combo_box_buttons.h"
#include "grid/controls/combo/tab_rows.h"
#include "grid/controls/combo/tabbed_combo_box.h"
#include "grid/controls/combo/tabbed_lbox_header.h"
#include "grid/controls/combo/tests/combo_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/factory/control_factory.h"
#include "grid/model/state/library_state.h"

namespace {

const char* const kRows = "1\tRed\n2\tGreen";

class TabbedWndCell : public ComboGridFixture {
protected:
  CGXTabbedComboBoxWnd* Tabbed(ROWCOL row = 1, ROWCOL col = 1) {
    return dynamic_cast<CGXTabbedComboBoxWnd*>(grid.GetControl(row, col));
  }
  // Cell (row, col): a tabbed window combo of the id and rows showing column 1, storing column 0.
  void MakeTabbed(ROWCOL row, ROWCOL col, UINT id, const char* rows, const char* value,
                  std::initializer_list<std::pair<WORD, const char*>> attributes = {}) {
    CGXStyle style;
    style.SetControlId(id).SetChoicesList(rows).SetValue(value);
    style.SetUserAttribute(GX_ATTR_TABLIST_KEYCOL, "0").SetUserAttribute(GX_ATTR_TABLIST_TEXTCOL, "1");
    for (auto [id, text] : attributes) style.SetUserAttribute(id, text);
    SetCell(row, col, style);
  }
  void ShowCell(ROWCOL row, ROWCOL col) {
    Current(row, col);
    ASSERT_NE(Tabbed(row, col), nullptr);
    ASSERT_TRUE(Tabbed(row, col)->OnKeyDown(VK_HOME, 1, 0));
    Paint();
    ASSERT_TRUE(Tabbed(row, col)->IsWindowVisible());
  }
  std::vector<CString> Items(ROWCOL row = 1, ROWCOL col = 1) {
    std::vector<CString> items;
    for (int i = 0; i < Tabbed(row, col)->GetCount(); i++) {
      CString item;
      Tabbed(row, col)->GetLBText(i, item);
      items.push_back(item);
    }
    return items;
  }
  CString Shown(ROWCOL row, ROWCOL col) {
    CString text;
    grid.GetControl(row, col)->FormatValueText(text, row, col, nullptr, grid.GetCellStyle(row, col));
    return text;
  }
};

TEST_F(TabbedWndCell, TheFactoryFollowsTheTabbedComboSetting) {
  CGXControlFactory factory;
  struct Case {
    UINT id;
    BOOL cellSetting;
    const char* cls;
    DWORD type;
    BOOL dropOnActivate;
  } cases[] = {{52539, FALSE, "CGXTabbedComboBoxWnd", CBS_DROPDOWN, FALSE},
               {52540, FALSE, "CGXTabbedComboBoxWnd", CBS_DROPDOWNLIST, TRUE},
               {52539, TRUE, "CGXTabbedComboBox", 0, FALSE},
               {52540, TRUE, "CGXTabbedComboBox", 0, FALSE}};
  const BOOL saved = GXGetLibraryState()->m_bTabbedComboBoxCell;
  for (const Case& c : cases) {
    GXGetLibraryState()->m_bTabbedComboBoxCell = c.cellSetting;
    std::unique_ptr<CGXControl> control(factory.CreateControl(c.id, &grid));
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, c.cls) << c.id;
    if (auto* wnd = dynamic_cast<CGXTabbedComboBoxWnd*>(control.get())) {
      EXPECT_EQ(wnd->GetStyle() & 3, c.type);
      EXPECT_TRUE(wnd->IsOwnerDrawn());
      EXPECT_TRUE(wnd->m_bPlainItems);  // takes part in find and replace
      EXPECT_EQ(wnd->m_bDropDownOnClick, c.dropOnActivate);
      EXPECT_EQ(wnd->m_pEditWnd != nullptr, c.type == CBS_DROPDOWN);
    }
  }
  GXGetLibraryState()->m_bTabbedComboBoxCell = saved;
}

TEST_F(TabbedWndCell, ValueAndDisplayColumnsMapBothWays) {
  MakeTabbed(1, 1, 52540, kRows, "2");
  EXPECT_EQ(Shown(1, 1), "Green");
  for (auto [pasted, accepted, ok] : {std::tuple{"Green", "2", TRUE}, {"Blue", "Blue", FALSE}, {"", "", TRUE}}) {
    CString text = pasted;
    EXPECT_EQ(Tabbed()->AcceptText(text, 1, 1, grid.GetCellStyle(1, 1)), ok) << pasted;
    EXPECT_EQ(text, accepted);
  }
  ShowCell(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  EXPECT_EQ(Items(), (std::vector<CString>{"Red\t1\tRed", "Green\t2\tGreen"}));
  EXPECT_EQ(combo->GetCurSel(), 1);
  CString text;
  combo->GetCurrentText(text);
  EXPECT_EQ(text, "Green");
  combo->SetCurSel(0);  // choosing Red
  combo->OnCommand(MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE), (LPARAM)combo->m_hWnd);
  Key(VK_TAB);
  EXPECT_EQ(Stored(1, 1), "1");

  // The editable one: the selection field shows only the display field.
  MakeTabbed(2, 1, 52539, kRows, "1");
  ShowCell(2, 1);
  CString field;
  Tabbed(2, 1)->GetWindowText(field);
  EXPECT_EQ(field, "Red");
  CString value;
  EXPECT_TRUE(Tabbed(2, 1)->GetValue(value));
  EXPECT_EQ(value, "1");
  Tabbed(2, 1)->SetValue("7");  // names no row: nothing selected
  EXPECT_EQ(Tabbed(2, 1)->GetCurSel(), -1);
}

TEST_F(TabbedWndCell, HeaderLineSortingAndWidthsShapeTheList) {
  MakeTabbed(1, 1, 52540, "Id\tName\n1\tRed\n2\tGreen", "Id", {{GX_ATTR_TABLIST_TITLE, "1"}});
  EXPECT_EQ(Shown(1, 1), "");
  ShowCell(1, 1);
  EXPECT_EQ(Items(), (std::vector<CString>{"Red\t1\tRed", "Green\t2\tGreen"}));
  EXPECT_EQ(Tabbed()->GetHeader()->m_sText, "Name\tId\tName");
  EXPECT_EQ(Tabbed()->GetCurSel(), -1);

  MakeTabbed(2, 1, 52540, kRows, "1", {{GX_ATTR_TABLIST_SORTCOL, "1"}, {GX_ATTR_TABLIST_COLWIDTHS, "40,0,100"}});
  ShowCell(2, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed(2, 1);
  EXPECT_EQ(Items(2, 1), (std::vector<CString>{"Green\t2\tGreen", "Red\t1\tRed"}));
  EXPECT_EQ(combo->GetCurSel(), 1);  // value 1 is the second item
  EXPECT_EQ(combo->m_anTabs, (std::vector<int>{40}));  // the second column is zero-wide
  EXPECT_EQ(combo->m_nListWidth, 40 + ::GetSystemMetrics(SM_CXVSCROLL));

  MakeTabbed(3, 1, 52540, "1\tRed\tx\n2\tGreen\ty", "", {{GX_ATTR_TABLIST_SHOWALLCOLS, "0"}});
  ShowCell(3, 1);
  ASSERT_EQ(Tabbed(3, 1)->m_anTabs.size(), 2u);
  EXPECT_EQ(Tabbed(3, 1)->m_anTabs[0], 0);  // only the display column has width
  EXPECT_GT(Tabbed(3, 1)->m_anTabs[1], 0);
  EXPECT_EQ(Tabbed(3, 1)->m_nListWidth, Tabbed(3, 1)->m_anTabs[1] + ::GetSystemMetrics(SM_CXVSCROLL));
}

TEST_F(TabbedWndCell, TypingCompletesAnItemAndRefusesOthers) {
  MakeTabbed(1, 1, 52539, kRows, "");
  ShowCell(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  Type("g");
  CString text;
  combo->GetWindowText(text);
  EXPECT_EQ(text, "Green");
  int s = 0, e = 0;
  combo->m_pEditWnd->GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(1, 5));
  combo->m_pEditWnd->SetWindowText("");
  Type("x");
  combo->GetWindowText(text);
  EXPECT_EQ(text, "");  // no item begins with it
  // A text set into the edit field shows only its first field.
  combo->m_pEditWnd->SetWindowText("Red\t1\tRed");
  combo->GetWindowText(text);
  EXPECT_EQ(text, "Red");
}

TEST_F(TabbedWndCell, TheOpenListWidensAndShowsItsHeaderAbove) {
  RealFont();
  MakeTabbed(1, 1, 52540, "Id\tName\tColour name\n1\tRed\tbright red\n2\tGreen\tdeep green\n3\tBlue\tsky blue", "2",
             {{GX_ATTR_TABLIST_TITLE, "1"}, {GX_ATTR_TABLIST_SORTCOL, "1"}});
  parent.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowCell(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  combo->ShowDropDown(TRUE);
  Paint();
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(combo->GetDroppedState());
  CGXTabbedLBoxHeader* header = combo->GetHeader();
  ASSERT_TRUE(header->m_hWnd);
  EXPECT_TRUE(header->IsWindowVisible());
  const CRect list = combo->GetLastListRect();
  ASSERT_FALSE(list.IsRectEmpty());
  EXPECT_GE(list.Width(), combo->m_nListWidth);
  CRect h;
  header->GetWindowRect(&h);
  EXPECT_EQ(h.bottom, list.top);
  EXPECT_EQ(h.left, list.left);
  EXPECT_TRUE(platform::headless::SnapshotScreen(GridSnapshotPath("tabbed_combo_window_open_with_header")));
  combo->ShowDropDown(FALSE);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(header->IsWindowVisible());
  EXPECT_TRUE(combo->GetLastListRect().IsRectEmpty());
}

// The window is placed again unless it stands where it would go, both compared in grid-window coordinates.
TEST_F(TabbedWndCell, PlacingIsSkippedOnlyWhereTheWindowStandsInGridCoordinates) {
  MakeTabbed(1, 1, 52539, kRows, "1");
  parent.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowCell(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  CRect placed;
  combo->GetDroppedControlRect(&placed);
  CRect screen = placed;
  grid.ScreenToClient(&placed);
  EXPECT_TRUE(combo->IsPlacedAt(placed));
  EXPECT_FALSE(combo->IsPlacedAt(screen));
  Paint();
  EXPECT_LT(platform::headless::PumpUntilIdle(), 50);  // a repaint does not place it again without end
  EXPECT_TRUE(combo->IsWindowVisible());
}

TEST_F(TabbedWndCell, StoringTabbedAttributesIntoTheCurrentCellEndsTheActivation) {
  MakeTabbed(1, 1, 52540, kRows, "1");
  ShowCell(1, 1);
  ASSERT_TRUE(Tabbed()->IsActive());
  CGXStyle sorted;
  sorted.SetUserAttribute(GX_ATTR_TABLIST_SORTCOL, "1");
  SetCell(1, 1, sorted);
  EXPECT_FALSE(Tabbed()->IsActive());
}

TEST_F(TabbedWndCell, AReadOnlyCellDisablesTheWindowAndKeepsItsEditFieldReadOnly) {
  MakeTabbed(1, 1, 52539, kRows, "1");
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE);
  SetCell(1, 1, readOnly);
  ShowCell(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  EXPECT_FALSE(combo->IsWindowEnabled());
  EXPECT_TRUE(combo->m_pEditWnd->IsWindowEnabled());
  EXPECT_TRUE(combo->m_pEditWnd->GetStyle() & ES_READONLY);
  MakeTabbed(2, 1, 52539, kRows, "1");
  ShowCell(2, 1);
  EXPECT_TRUE(Tabbed(2, 1)->IsWindowEnabled());
  EXPECT_FALSE(Tabbed(2, 1)->m_pEditWnd->GetStyle() & ES_READONLY);
}

// A cell that is not being edited shows its display field in a sunken frame; the list holds only the active rows.
TEST_F(TabbedWndCell, InactiveCellsDrawTheirDisplayFieldInASunkenFrame) {
  RealFont();
  MakeTabbed(2, 2, 52540, kRows, "2");
  CGXStyle red;
  red.SetInterior(CGXBrush().SetColor(RGB(255, 220, 220)));
  SetCell(2, 2, red);
  Paint();
  CGXTabbedComboBoxWnd* combo = Tabbed(2, 2);
  CRect interior;
  combo->GetInteriorRect(interior, 2, 2);
  EXPECT_EQ(Pixel(interior.left, interior.top + 3), RGB(0, 0, 0));  // the frame's dark top-left
  EXPECT_EQ(Pixel(interior.left + 3, interior.top + 3), RGB(255, 220, 220));  // the cell's colour, not highlighted
  EXPECT_TRUE(platform::headless::SnapshotWindow(grid.m_hWnd, GridSnapshotPath("tabbed_combo_window_inactive")));
}

TEST_F(TabbedWndCell, TheButtonOfTheEditableKindShowsTheWindowAndOpensItsList) {
  MakeTabbed(1, 1, 52539, kRows, "1");
  Current(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  Paint();
  combo->OnChildButtonClicked(combo->m_pButton);
  EXPECT_TRUE(combo->IsShownInCell());
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(combo->IsWindowVisible());
  EXPECT_TRUE(combo->GetDroppedState());
  // The next draw of the cell only lowers the skip flag: the window stays, its list open.
  EXPECT_TRUE(combo->m_bSkipPlacing);
  Paint();
  EXPECT_FALSE(combo->m_bSkipPlacing);
  EXPECT_TRUE(combo->GetDroppedState());
  combo->ShowDropDown(FALSE);
  platform::headless::PumpUntilIdle();
}

// The drop-down list kind opens its list on a click in the cell.
TEST_F(TabbedWndCell, AClickInTheDropDownListKindOpensItsList) {
  MakeTabbed(1, 1, 52540, kRows, "1");
  Current(1, 1);
  Paint();
  ClickAt(Cell(1, 1).CenterPoint());
  platform::headless::PumpUntilIdle();
  CGXTabbedComboBoxWnd* combo = Tabbed();
  EXPECT_TRUE(combo->IsShownInCell());
  EXPECT_TRUE(combo->GetDroppedState());
  Key(VK_ESCAPE);  // closes the list and throws the edit away
  EXPECT_FALSE(combo->GetDroppedState());
}

// The selection field draws only the display field of the chosen row.
TEST_F(TabbedWndCell, TheSelectionFieldDrawsOnlyTheDisplayField) {
  MakeTabbed(1, 1, 52540, kRows, "1");
  ShowCell(1, 1);
  CGXTabbedComboBoxWnd* combo = Tabbed();
  const CRect rect(0, 0, 120, 20);
  ScratchDC drawn(&grid, 120, 20, RGB(255, 255, 255)), alone(&grid, 120, 20, RGB(255, 255, 255)),
      row(&grid, 120, 20, RGB(255, 255, 255));
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_COMBOBOX;
  dis.itemID = 0;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.itemState = ODS_COMBOBOXEDIT;
  dis.hDC = drawn.dc.GetSafeHdc();
  dis.rcItem = rect;
  combo->DrawItem(&dis);
  const COLORREF back = combo->m_rgbItemBack, text = combo->m_rgbItemText;
  GxTabDrawRow(&alone.dc, rect, "Red", TRUE, 1, combo->m_nTabCount, combo->m_anTabs.data(), combo->m_rgbGridLine,
               back, text);
  GxTabDrawRow(&row.dc, rect, "Red\t1\tRed", TRUE, 1, combo->m_nTabCount, combo->m_anTabs.data(),
               combo->m_rgbGridLine, back, text);
  int same = 0, differsFromRow = 0;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 120; x++) {
      same += drawn.dc.GetPixel(x, y) == alone.dc.GetPixel(x, y);
      differsFromRow += drawn.dc.GetPixel(x, y) != row.dc.GetPixel(x, y);
    }
  EXPECT_EQ(same, 120 * 20);
  EXPECT_GT(differsFromRow, 0);
}

}  // namespace
