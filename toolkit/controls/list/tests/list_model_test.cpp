#include <gtest/gtest.h>

#include <cstring>

#include "toolkit/controls/list/list_ctrl.h"

namespace {

// An engine without a window: the model alone.
struct Model : SECListCtrl {
  Model(int rows, int cols) {
    for (int c = 0; c < cols; ++c) AddColumn(CString("c") + char('0' + c), LVCFMT_LEFT, 50);
    for (int r = 0; r < rows; ++r) {
      InsertItem(r, CString("r") + char('0' + r));
      for (int c = 1; c < cols; ++c) SetCell(r, c, CString("r") + char('0' + r) + "c" + char('0' + c));
    }
  }
  // A new sub-item asks its owner for its text: storing needs LVIF_DI_SETITEM.
  void SetCell(int r, int sub, const CString& text) {
    LVITEM lvi{};
    lvi.mask = LVIF_TEXT | LVIF_DI_SETITEM;
    lvi.iItem = r;
    lvi.iSubItem = sub;
    lvi.pszText = const_cast<LPSTR>((LPCTSTR)text);
    SetItem(&lvi, FALSE);
  }
  CString Text(int r, int sub) const { return GetCellText(r, sub); }
};

TEST(ListModel, InsertingRowsMovesFocusDropHighlightAndSelection) {
  Model m(3, 1);
  EXPECT_EQ(m.GetFocusIndex(), 0);  // the first row gets the focus and is selected
  m.SelectItem(2, TRUE);
  m.SetDropHighlightItem(1);
  m.InsertItem(0, "front");
  EXPECT_EQ(m.GetFocusIndex(), 1);
  EXPECT_EQ(m.GetDropHighlightIndex(), 2);
  EXPECT_TRUE(m.IsItemSelected(1));
  EXPECT_TRUE(m.IsItemSelected(3));
  EXPECT_FALSE(m.IsItemSelected(0));
  // Out-of-range indexes append or insert at the front: never an empty row.
  EXPECT_EQ(m.InsertItem(100, "end"), 4);
  EXPECT_EQ(m.InsertItem(-5, "first"), 0);
  EXPECT_EQ(m.GetItemCount(), 6);
  EXPECT_EQ(m.Text(5, 0), "end");
}

TEST(ListModel, DeletingRowsAdjustsFocusSelectionAndDropHighlight) {
  struct Case {
    int rows, focus, first, count;
    int wantFocus, wantRows;
  } cases[] = {
      {4, 1, 1, 1, 1, 3},     // the focus row goes: the next row has the focus
      {4, 3, 3, 1, 2, 3},     // the last row goes: the row before it
      {1, 0, 0, 1, -1, 0},    // no row left
      {5, 4, 1, 2, 2, 3},     // after the range: moves down by the count
      {4, 0, 2, 100, 0, 2},   // a count past the end deletes only rows that exist
  };
  for (const Case& c : cases) {
    Model m(c.rows, 1);
    m.SetFocusItem(c.focus, TRUE);
    m.DeselectAllExcept(c.focus);
    EXPECT_TRUE(m.DeleteItems(c.first, c.count));
    EXPECT_EQ(m.GetItemCount(), c.wantRows) << c.first;
    EXPECT_EQ(m.GetFocusIndex(), c.wantFocus) << c.first;
    if (c.wantFocus >= 0) { EXPECT_TRUE(m.IsItemSelected(c.wantFocus)) << "the focus row is selected again"; }
  }
  Model m(4, 1);
  m.SetDropHighlightItem(2);
  m.DeleteItems(2, 1);
  EXPECT_EQ(m.GetDropHighlightIndex(), -1);
  EXPECT_FALSE(m.DeleteItems(4, 1));
}

TEST(ListModel, ColumnsKeepTheirOwnTextsThroughInsertAndMove) {
  Model m(2, 3);
  EXPECT_EQ(m.InsertColumn(1, "new", 0, -1), 1);
  EXPECT_EQ(m.GetColumnWidth(1), 10);  // cx -1 becomes 10
  m.SetCell(0, m.GetColumn(1)->iSubItem, "fresh");
  auto cell = [&](int row, int col) { return m.Text(row, m.GetColumn(col)->iSubItem); };
  EXPECT_EQ(cell(0, 1), "fresh");
  EXPECT_EQ(cell(0, 2), "r0c1");
  EXPECT_EQ(cell(1, 3), "r1c2");
  // Moving a column changes the order only.
  EXPECT_TRUE(m.MoveColumn(3, 1, FALSE));
  EXPECT_EQ(m.GetColumnCaption(1), "c2");
  EXPECT_EQ(cell(1, 1), "r1c2");
  EXPECT_EQ(cell(1, 3), "r1c1");
  EXPECT_FALSE(m.MoveColumn(0, 2, FALSE));
  EXPECT_TRUE(m.MoveColumn(2, 5, FALSE));  // past the end: the last place
  EXPECT_EQ(m.GetColumnCaption(3), "new");
  EXPECT_FALSE(m.DeleteColumn(0));
}

TEST(ListModel, CallbackTextsAndStates) {
  Model m(2, 2);
  m.SetItemText(0, 1, LPSTR_TEXTCALLBACK);  // marks the sub-item, column 0 keeps its text
  EXPECT_EQ(m.Text(0, 0), "r0");
  LVITEM lvi{};
  lvi.mask = LVIF_TEXT;
  lvi.iItem = 0;
  lvi.iSubItem = 1;
  EXPECT_TRUE(m.GetItem(&lvi, FALSE, FALSE));
  EXPECT_EQ(lvi.pszText, LPSTR_TEXTCALLBACK);
  m.SetItemText(0, 1, "ignored");  // stored text is a callback: nothing stored without LVIF_DI_SETITEM
  EXPECT_TRUE(m.NeedsCallbackData(0));
  EXPECT_FALSE(m.NeedsCallbackData(1));
  // Selection lives in the selection list, not in the stored state.
  EXPECT_EQ(m.GetItemState(0, LVIS_SELECTED), (UINT)LVIS_SELECTED);
  EXPECT_EQ(m.GetItemAt(0)->state & LVIS_SELECTED, 0u);
  m.SelectItem(1, TRUE);
  m.SelectItem(0, TRUE);
  m.SetMultipleSelection(FALSE);
  EXPECT_EQ(m.GetSelectedCount(), 0);
  EXPECT_EQ(m.GetImageList(4), nullptr);
}

TEST(ListModel, TextsCopiedIntoBuffersEndInsideTheCapacityOnAWholeCharacter) {
  Model m(1, 1);
  m.SetItemText(0, 0, "a\xC3\xA9z");  // a, e-acute (2 bytes), z
  char buf[3];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(m.GetItemText(0, 0, buf, 3), 1);  // "a" + the 2-byte character would need 4
  EXPECT_STREQ(buf, "a");
  char big[8];
  EXPECT_EQ(m.GetItemText(0, 0, big, 8), 4);
}

TEST(ListModel, GetNextItemAndReferenceInserts) {
  Model m(5, 1);
  m.SelectItem(3, TRUE);
  struct Case {
    int row, flags, want;
  } cases[] = {
      {-1, LVNI_ALL, 0},  {4, LVNI_ALL, -1}, {2, LVNI_ABOVE, 1}, {0, LVNI_ABOVE, -1},
      {0, LVNI_SELECTED | LVNI_BELOW, 3}, {3, LVNI_SELECTED, -1}, {4, LVNI_SELECTED | LVNI_ABOVE, 3},
      {0, LVNI_FOCUSED | LVNI_BELOW, -1}, {1, 0x1000, -1},
      {2, LVNI_ABOVE | LVNI_BELOW, 1},  // backward wins
  };
  for (const Case& c : cases) EXPECT_EQ(m.GetNextItem(c.row, c.flags), c.want) << c.row << " " << c.flags;
  LVITEM lvi{};
  lvi.mask = LVIF_TEXT;
  lvi.pszText = const_cast<LPSTR>("before");
  EXPECT_EQ(m.InsertItemBeforeReference(m.GetItemAt(2), &lvi), 2);
  EXPECT_EQ(m.Text(3, 0), "r2");
  lvi.pszText = const_cast<LPSTR>("after");
  EXPECT_EQ(m.InsertItemAfter(m.GetItemAt(0), &lvi), 1);
}

TEST(ListModel, FitColumnsToWidthSharesTheClientWidth) {
  CWnd parent;
  parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  SECListCtrl list;
  ASSERT_TRUE(list.Create(WS_CHILD | LVS_REPORT | LVS_NOCOLUMNHEADER, CRect(0, 0, 201, 100), &parent, 7));
  list.AddColumn("a", 0, 50);
  list.AddColumn("b", 0, 60);
  list.FitColumnsToWidth();
  CRect area;
  list.GetItemAreaRect(&area);
  EXPECT_EQ(list.GetColumnWidth(0), area.Width() - 60);
  list.SetColumnWidth(1, 400);  // leaves the first column below 20: it keeps 20, the other takes the rest
  list.FitColumnsToWidth();
  EXPECT_EQ(list.GetColumnWidth(0), 20);
  EXPECT_EQ(list.GetColumnWidth(1), area.Width() - 20);
  list.DestroyWindow();
  parent.DestroyWindow();
}

TEST(ListModel, CreationSplitsTheListStyleBitsFromTheWindowStyles) {
  CWnd parent;
  parent.CreateEx(0, "STATIC", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr);
  SECListCtrl list;
  ASSERT_TRUE(list.CreateEx(WS_CHILD | LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER, 0x02400000 | WS_EX_CLIENTEDGE,
                            CRect(0, 0, 200, 100), &parent, 7));
  EXPECT_EQ(list.GetListStyle(), (DWORD)(LVS_REPORT | LVS_SINGLESEL | LVS_NOSORTHEADER));
  EXPECT_EQ(list.GetListStyleEx(), 0x02400000u);
  EXPECT_EQ(list.GetStyle() & 0xF3FF, 0u);
  EXPECT_EQ(list.GetExStyle() & 0x1FF00000, 0u);
  EXPECT_TRUE(list.GetExStyle() & WS_EX_CLIENTEDGE);
  EXPECT_EQ(list.GetColumnCount(), 0);  // report view: no column of its own
  list.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace
