// Columns of a tree: texts of columns 1 and up in the view's store or in the list's rows, kept through column
// inserts, deletes and moves, and what the list draws for each cell.
#include "toolkit/controls/tree/tests/tree_test_fixture.h"

namespace {

using tree_test::TreeFixture;

class TreeColumnsTest : public TreeFixture, public ::testing::WithParamInterface<bool> {
 protected:
  // Two items with children; columns "Name", "Calls", "Wait"; every node gets "<name>.1" and "<name>.2".
  void Build(bool store) {
    MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 300, 200), TVXS_COLUMNHEADER);
    view->EnableSubItemStorage(store);
    view->SetColumnWidth(0, 120);
    view->InsertColumn(1, "Calls", LVCFMT_RIGHT, 60);
    view->InsertColumn(2, "Wait", LVCFMT_LEFT, 60);
    g1 = Add("g1");
    Add("a1", g1);
    g2 = Add("g2");
    Add("a2", g2);
    view->Expand(g1, TVE_EXPAND);
    view->Expand(g2, TVE_EXPAND);
    ForAll([&](HTREEITEM h) {
      CString name = view->GetItemText(h);
      EXPECT_TRUE(view->SetItemText(h, 1, name + ".1"));
      EXPECT_TRUE(view->SetItemText(h, 2, name + ".2"));
    });
    if (store) view->Expand(g2, TVE_COLLAPSE);  // the store keeps the texts of nodes without rows
  }
  template <class F>
  void ForAll(F f) {
    for (HTREEITEM top = view->GetChildItem(TVI_ROOT); top; top = view->GetNextSiblingItem(top)) {
      f(top);
      for (HTREEITEM c = view->GetChildItem(top); c; c = view->GetNextSiblingItem(c)) f(c);
    }
  }
  // Each node's texts by column position, as "g1:g1.1|g1.2".
  std::vector<std::string> Texts() {
    std::vector<std::string> v;
    ForAll([&](HTREEITEM h) {
      std::string s = std::string(view->GetItemText(h)) + ":";
      for (int c = 1; c < view->GetColumnCount(); ++c) s += std::string(c > 1 ? "|" : "") + (LPCTSTR)view->GetItemText(h, c);
      v.push_back(s);
    });
    return v;
  }
  // What the list draws in each column of a node's row.
  std::vector<std::string> Cells(HTREEITEM h) {
    std::vector<std::string> v;
    int row = view->RowOf(view->NodeOf(h));
    for (int c = 1; c < view->GetColumnCount(); ++c) v.push_back((LPCTSTR)view->GetCellText(row, view->GetColumnSubItem(c)));
    return v;
  }
  HTREEITEM g1{}, g2{};
};

TEST_P(TreeColumnsTest, InsertDeleteAndMoveKeepEachColumnsTexts) {
  const bool store = GetParam();
  Build(store);
  EXPECT_EQ(view->HasSubItemStorage(), store);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"g1:g1.1|g1.2", "a1:a1.1|a1.2", "g2:g2.1|g2.2", "a2:a2.1|a2.2"}));
  EXPECT_EQ(Cells(g1), (std::vector<std::string>{"g1.1", "g1.2"}));
  HTREEITEM caret = view->GetCaretItem();

  view->InsertColumn(1, "New", LVCFMT_LEFT, 40);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"g1:|g1.1|g1.2", "a1:|a1.1|a1.2", "g2:|g2.1|g2.2", "a2:|a2.1|a2.2"}));
  EXPECT_EQ(Cells(g1), (std::vector<std::string>{"", "g1.1", "g1.2"}));
  EXPECT_EQ(view->GetItemState(g2, TVIS_EXPANDED), store ? 0u : (UINT)TVIS_EXPANDED);  // collapsed again
  EXPECT_EQ(view->GetCaretItem(), caret);

  // A move changes the order only: each column shows what it showed (no second move by the store).
  ASSERT_TRUE(view->MoveColumn(3, 1));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"g1:g1.2||g1.1", "a1:a1.2||a1.1", "g2:g2.2||g2.1", "a2:a2.2||a2.1"}));
  EXPECT_EQ(Cells(g1), (std::vector<std::string>{"g1.2", "", "g1.1"}));

  EXPECT_TRUE(view->DeleteColumn(2));
  EXPECT_EQ(Texts(), (std::vector<std::string>{"g1:g1.2|g1.1", "a1:a1.2|a1.1", "g2:g2.2|g2.1", "a2:a2.2|a2.1"}));
  EXPECT_EQ(Cells(g1), (std::vector<std::string>{"g1.2", "g1.1"}));
  // Refusals: beyond the last column, and column 0 while others exist.
  EXPECT_FALSE(view->DeleteColumn(3));
  EXPECT_FALSE(view->DeleteColumn(0));
  EXPECT_EQ(view->GetColumnCount(), 3);
}

TEST_P(TreeColumnsTest, TextsOfColumnsThatDoNotExistAreRefused) {
  const bool store = GetParam();
  Build(store);
  // With the store a column not below the count is refused; without it the row has no such cell.
  EXPECT_FALSE(view->SetItemText(g1, 3, "x"));
  EXPECT_FALSE(view->SetItemText(g1, -1, "x"));
  EXPECT_TRUE(view->SetItemText(g1, 2, "y"));
  EXPECT_STREQ(view->GetItemText(g1, 2), "y");
  EXPECT_STREQ(view->GetItemText(g1, 3), "");
  if (store) {
    EXPECT_EQ(view->GetSubItemStorage()->GetTexts(g1)->GetSize(), 2);
    // Deleting an item takes its texts out of the store.
    HTREEITEM a2 = view->GetChildItem(g2);
    view->DeleteItem(a2);
    EXPECT_EQ(view->GetSubItemStorage()->GetTexts(a2), nullptr);
    view->EnableSubItemStorage(FALSE);
    EXPECT_FALSE(view->HasSubItemStorage());
  }
}

INSTANTIATE_TEST_SUITE_P(StoreOrRows, TreeColumnsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Store" : "Rows"; });

}  // namespace
