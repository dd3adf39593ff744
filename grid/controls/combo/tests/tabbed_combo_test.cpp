// Tabbed combo cells: rows of tab-separated fields, value and display columns, the header line, sorting, column
// widths, auto-completion and the lookup maps kept in the grid parameter.
#include "grid/controls/combo/tabbed_combo_box.h"

#include "grid/controls/combo/tab_rows.h"
#include "grid/controls/combo/tabbed_lbox_header.h"
#include "grid/controls/combo/tests/combo_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/param/param.h"

namespace {

// Field 0 is the value a cell stores, field 1 the text it shows: storing 2 shows Green.
const char* const kRows = "1\tRed\n2\tGreen";

// Fixture for cells whose control is the edit-based tabbed combo. The tests reach its popup list
// through List() and Popup(), and read the edit text through WindowText().
class TabbedCell : public ComboGridFixture {
protected:
  // Gives null when the cell holds another kind of control, because of the dynamic_cast.
  CGXTabbedComboBox* Tabbed(ROWCOL row = 1, ROWCOL col = 1) {
    return dynamic_cast<CGXTabbedComboBox*>(grid.GetControl(row, col));
  }
  // Cell (row, col): a tabbed combo of the rows showing column 1, storing column 0, with extra attributes.
  void MakeTabbed(ROWCOL row, ROWCOL col, const char* rows, const char* value,
                  std::initializer_list<std::pair<WORD, const char*>> attributes = {}) {
    CGXStyle style;
    style.SetControlId(GX_CONTROL_TABBED_COMBO).SetChoicesList(rows).SetValue(value);
    style.SetUserAttribute(GX_ATTR_TABLIST_KEYCOL, "0").SetUserAttribute(GX_ATTR_TABLIST_TEXTCOL, "1");
    // Extra attributes are applied after the two column attributes, so an entry with the same id
    // would replace them.
    for (auto [id, text] : attributes) style.SetUserAttribute(id, text);
    SetCell(row, col, style);
  }
  // Formats through the control with the cell's own style, so the shown text can be checked
  // without making the cell current.
  CString Shown(ROWCOL row = 1, ROWCOL col = 1) {
    CString text;
    grid.GetControl(row, col)->FormatValueText(text, row, col, nullptr, grid.GetCellStyle(row, col));
    return text;
  }
  // Reads the open list row by row and keeps field 0, where the list puts the display field ahead
  // of the original line. List() must not be null here, so the tests assert that first.
  std::vector<CString> Items() {
    std::vector<CString> items;
    for (int i = 0; i < List()->GetCount(); i++) {
      CString item;
      List()->GetText(i, item);
      items.push_back(CGXTabbedComboBox::Field(item, 0));
    }
    return items;
  }
};

TEST_F(TabbedCell, ValueAndDisplayColumnsMapBothWays) {
  MakeTabbed(1, 1, kRows, "2");
  EXPECT_STREQ(Tabbed()->GetControlClass()->m_lpszClassName, "CGXTabbedComboBox");
  EXPECT_EQ(Shown(), "Green");
  // A display text turns into its value, an unknown text is refused and left as it was, and an
  // empty text is accepted as empty.
  for (auto [pasted, accepted, ok] : {std::tuple{"Green", "2", TRUE}, {"Blue", "Blue", FALSE}, {"", "", TRUE}}) {
    CString text = pasted;
    EXPECT_EQ(Tabbed()->AcceptText(text, 1, 1, grid.GetCellStyle(1, 1)), ok) << pasted;
    EXPECT_EQ(text, accepted);
  }
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Items(), (std::vector<CString>{"Red", "Green"}));
  // The stored value 2 belongs to the second row, hence index 1.
  EXPECT_EQ(List()->GetCurSel(), 1);
  Key(VK_UP);
  Key(VK_RETURN);
  EXPECT_FALSE(Popup() && Popup()->IsWindowVisible());
  EXPECT_EQ(WindowText(), "Red");
  ExpectLocksDown();
  // The first Return only closed the list and left Red in the edit field; this second one ends the
  // edit and stores Red's value, 1.
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "1");
}

TEST_F(TabbedCell, AHeaderLineIsShownAboveTheListAndIsNeverARow) {
  RealFont();
  // The stored value equals the header's own value field. It must still show nothing, which proves
  // that the lookup skips the header line.
  MakeTabbed(1, 1, "Id\tName\n1\tRed\n2\tGreen", "Id", {{GX_ATTR_TABLIST_TITLE, "1"}});
  EXPECT_EQ(Shown(), "");
  parent.SetWindowPos(nullptr, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(Items(), (std::vector<CString>{"Red", "Green"}));
  CGXTabbedLBoxHeader* header = Tabbed()->m_pHeader;
  ASSERT_TRUE(header->m_hWnd);
  EXPECT_TRUE(header->IsWindowVisible());
  CRect h, p;
  header->GetWindowRect(&h);
  Popup()->GetWindowRect(&p);
  // The header sits directly on the popup: its bottom edge is the popup's top edge.
  EXPECT_EQ(h.bottom, p.top);
  EXPECT_EQ(CGXTabbedComboBox::Field(header->m_sText, 1), "Id");  // display field, then the line
  EXPECT_TRUE(platform::headless::SnapshotScreen(GridSnapshotPath("tabbed_combo_open_with_header")));
  Key(VK_ESCAPE);
  EXPECT_FALSE(header->IsWindowVisible());
}

TEST_F(TabbedCell, SortingWidthsAndShowAllShapeTheList) {
  MakeTabbed(1, 1, kRows, "", {{GX_ATTR_TABLIST_SORTCOL, "1"}, {GX_ATTR_TABLIST_COLWIDTHS, "40,0,100"}});
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  // Sorting by field 1 puts Green before Red, the reverse of the choice list.
  EXPECT_EQ(Items(), (std::vector<CString>{"Green", "Red"}));
  EXPECT_EQ(Tabbed()->m_anTabs, (std::vector<int>{40}));  // the second column is zero-wide
  // The list is as wide as its columns plus a scroll bar. The 100 given after the zero width adds
  // nothing.
  EXPECT_EQ(Tabbed()->m_nListWidth, 40 + ::GetSystemMetrics(SM_CXVSCROLL));
  Key(VK_ESCAPE);
  // In the sorted list value 1 (Red) stands at index 1. Setting a value must move the selection
  // even while the list is hidden.
  Tabbed()->SetValue("1");
  EXPECT_EQ(Tabbed()->m_pTabbedList->GetCurSel(), 1);  // the list lives on, hidden
  EXPECT_EQ(WindowText(), "Red");

  MakeTabbed(2, 1, "1\tRed\tx\n2\tGreen\ty", "", {{GX_ATTR_TABLIST_SHOWALLCOLS, "0"}});
  Current(2, 1);
  AltDown();
  ASSERT_NE(List(2, 1), nullptr);
  // The rows have three fields, yet the widths stop at the display column: entry 0 has no width
  // and entry 1 has some.
  ASSERT_EQ(Tabbed(2, 1)->m_anTabs.size(), 2u);
  EXPECT_EQ(Tabbed(2, 1)->m_anTabs[0], 0);  // only the display column has width
  EXPECT_GT(Tabbed(2, 1)->m_anTabs[1], 0);
  EXPECT_FALSE(Tabbed(2, 1)->m_bShowAllCols);
  Key(VK_ESCAPE);
}

TEST_F(TabbedCell, TypingCompletesADisplayFieldAndRefusesOthers) {
  MakeTabbed(1, 1, kRows, "");
  Current(1, 1);
  Type("g");
  EXPECT_EQ(WindowText(), "Green");
  int s = 0, e = 0;
  Tabbed()->CEdit::GetSel(s, e);
  // The completed part "reen" is selected, from 1 to 5, behind the typed letter.
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(1, 5));
  // Typing over the selection would give "Gx", which begins no display field, so the key is
  // refused and the completed text stays.
  Type("x");
  EXPECT_EQ(WindowText(), "Green");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "2");
}

TEST_F(TabbedCell, ContentSizeIsTheWidestDisplayField) {
  MakeTabbed(1, 1, "1\tRed\n2\tA much longer name", "1");
  CDC* dc = grid.GetDC();
  SIZE size{};
  Tabbed()->CalcContentSize(size, dc, 1, 1, grid.GetCellStyle(1, 1), nullptr, FALSE);
  grid.ReleaseDC(dc);
  SIZE bare{};
  // The expected width is the widest display text plus the cell's borders, with nothing added for
  // the value column or a button.
  grid.AddBorders(bare, TextWidth(1, 1, "A much longer name"), 0, grid.GetCellStyle(1, 1));
  EXPECT_EQ(size.cx, bare.cx);
  EXPECT_GT(size.cy, 0);
}

TEST_F(TabbedCell, DuplicateValuesFirstRowFormatsLaterRowWinsInTheMap) {
  const char* rows = "1\tRed\n1\tRose";
  MakeTabbed(1, 1, rows, "1");
  EXPECT_EQ(Shown(1, 1), "Red");
  // With a cache id the lookup uses a map keyed by value, where the second row replaces the first
  // under key 1. Without one the first matching row is taken.
  MakeTabbed(2, 1, rows, "1", {{GX_ATTR_TABLIST_CACHEID, "3"}});
  EXPECT_EQ(Shown(2, 1), "Rose");
}

TEST_F(TabbedCell, LookupMapsAreSharedFlushedByStoresAndRefilled) {
  MakeTabbed(1, 1, kRows, "2", {{GX_ATTR_TABLIST_CACHEID, "4"}});
  MakeTabbed(2, 1, kRows, "1", {{GX_ATTR_TABLIST_CACHEID, "4"}});
  // Formatting the cell is what fills the map, so it has to come before the map is fetched.
  EXPECT_EQ(Shown(1, 1), "Green");
  CMapStringToString* map = param->GetTabbedComboMap(0, 4);
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(Shown(2, 1), "Red");
  EXPECT_EQ(param->GetTabbedComboMap(0, 4), map);  // one map for both cells
  // The two entries are the two rows; the second cell with the same id adds none.
  EXPECT_EQ(map->GetCount(), 2);

  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  Key(VK_ESCAPE);
  const int changes = param->GetTabbedComboChangeCount();
  CGXStyle store;
  // This store changes a tabbed attribute along with the choices. It must drop the map for id 4
  // and raise the change count.
  store.SetUserAttribute(GX_ATTR_TABLIST_TEXTCOL, "1").SetChoicesList("1\tRed\n2\tGreen\n3\tBlue");
  SetCell(1, 1, store);
  EXPECT_EQ(param->GetTabbedComboMap(0, 4), nullptr);
  EXPECT_GT(param->GetTabbedComboChangeCount(), changes);
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  // The list held two rows when it was opened before; three prove that it was filled again and not
  // merely shown again.
  EXPECT_EQ(List()->GetCount(), 3);  // the next drop-down refills
  Key(VK_ESCAPE);

  // Formatting the other cell builds a new map from that cell's own rows.
  EXPECT_EQ(Shown(2, 1), "Red");
  ASSERT_NE(param->GetTabbedComboMap(0, 4), nullptr);
  const int before = param->GetTabbedComboChangeCount();
  // An id of -1 flushes the maps of every id, and one such call raises the change count by one.
  GxFlushTabbedComboCache(param, -1);
  EXPECT_EQ(param->GetTabbedComboMap(0, 4), nullptr);
  EXPECT_EQ(param->GetTabbedComboMap(1, 4), nullptr);
  EXPECT_EQ(param->GetTabbedComboChangeCount(), before + 1);
}

TEST(TabbedComboMaps, TheParameterStoresMapsByIdAndCountsFlushes) {
  CGXGridParam param;
  EXPECT_EQ(param.GetTabbedComboMap(0, 2), nullptr);
  auto* values = new CMapStringToString;
  values->SetAt("1", "1\tRed");
  param.SetTabbedComboMap(0, 2, values);
  param.SetTabbedComboMap(1, 2, new CMapStringToString);
  param.SetTabbedComboMap(0, 5, new CMapStringToString);
  // Comparing pointers shows that the parameter keeps the very map it was given, not a copy.
  EXPECT_EQ(param.GetTabbedComboMap(0, 2), values);
  EXPECT_EQ(param.GetTabbedComboMap(0, 3), nullptr);
  EXPECT_EQ(param.GetTabbedComboMap(2, 2), nullptr);
  // Flushing id 2 removes its map under both first indexes, leaves id 5 alone and counts as one
  // change.
  GxFlushTabbedComboCache(&param, 2);
  EXPECT_EQ(param.GetTabbedComboMap(0, 2), nullptr);
  EXPECT_EQ(param.GetTabbedComboMap(1, 2), nullptr);
  EXPECT_NE(param.GetTabbedComboMap(0, 5), nullptr);
  EXPECT_EQ(param.GetTabbedComboChangeCount(), 1);
  GxFlushTabbedComboCache(&param, -1);
  EXPECT_EQ(param.GetTabbedComboMap(0, 5), nullptr);
  EXPECT_EQ(param.GetTabbedComboChangeCount(), 2);
}

// Without all columns a list row shows only its display field.
TEST_F(TabbedCell, WithoutAllColumnsARowDrawsItsDisplayFieldOnly) {
  MakeTabbed(1, 1, kRows, "", {{GX_ATTR_TABLIST_SHOWALLCOLS, "0"}});
  Current(1, 1);
  AltDown();
  ASSERT_NE(List(), nullptr);
  CGXTabbedComboBox* combo = Tabbed();
  const CRect rect(0, 0, 120, 20);
  ScratchDC drawn(&grid, 120, 20, RGB(255, 255, 255)), alone(&grid, 120, 20, RGB(255, 255, 255));
  DRAWITEMSTRUCT dis{};
  dis.CtlType = ODT_LISTBOX;
  dis.itemID = 0;
  dis.itemAction = ODA_DRAWENTIRE;
  dis.hDC = drawn.dc.GetSafeHdc();
  dis.rcItem = rect;
  combo->m_pTabbedList->DrawItem(&dis);
  // The reference row uses the combo's own widths and colours and is drawn after DrawItem, so a
  // differing pixel can only come from the text or its layout.
  GxTabDrawRow(&alone.dc, rect, "Red", TRUE, 1, combo->m_nTabCount, combo->m_anTabs.data(), combo->m_rgbGridLine,
               combo->m_rgbItemBack, combo->m_rgbItemText);
  int same = 0;
  for (int y = 0; y < 20; y++)
    for (int x = 0; x < 120; x++) same += drawn.dc.GetPixel(x, y) == alone.dc.GetPixel(x, y);
  // The whole 120 by 20 area must match, so a stray value field anywhere in the row would fail the
  // test.
  EXPECT_EQ(same, 120 * 20);
  Key(VK_ESCAPE);
}

}  // namespace
