// The tree layer's item interface: walks, sorted insertion, rows of visible nodes, expansion rules, deletion order,
// the hit-test mapping and the faults mended on the way.
#include "toolkit/controls/tree/tests/tree_test_fixture.h"
#include "platform/time/tick_count.h"

#include <climits>

namespace {

using tree_test::TreeFixture;

class TreeItemsTest : public TreeFixture {
 protected:
  // a (a1 (a11, a12), a2), b (b1), c
  void BuildSmall() {
    if (!view) MakeView();
    a = Add("a");
    a1 = Add("a1", a);
    a11 = Add("a11", a1);
    a12 = Add("a12", a1);
    a2 = Add("a2", a);
    b = Add("b");
    b1 = Add("b1", b);
    c = Add("c");
    parent.notices.clear();
  }
  HTREEITEM a{}, a1{}, a11{}, a12{}, a2{}, b{}, b1{}, c{};
};

TEST_F(TreeItemsTest, WalksAndGetNextItemCodes) {
  BuildSmall();
  view->Expand(a, TVE_EXPAND);
  view->Expand(a1, TVE_EXPAND);
  EXPECT_EQ(view->GetChildItem(nullptr), a);
  EXPECT_EQ(view->GetChildItem(TVI_ROOT), a);
  EXPECT_EQ(view->GetParentItem(a), nullptr);
  EXPECT_EQ(view->GetRootItem(a12), a);
  view->SelectItem(a11);
  struct Case {
    HTREEITEM item;
    UINT code;
    HTREEITEM expected;
  } cases[] = {
      {a12, TVGN_ROOT, a},          {a1, TVGN_NEXT, a2},
      {a2, TVGN_NEXT, nullptr},     {a2, TVGN_PREVIOUS, a1},
      {a11, TVGN_PARENT, a1},       {a, TVGN_PARENT, nullptr},
      {a1, TVGN_CHILD, a11},        {a11, TVGN_CHILD, nullptr},
      {nullptr, TVGN_FIRSTVISIBLE, a}, {a12, TVGN_NEXTVISIBLE, a2},
      {b, TVGN_NEXTVISIBLE, c},     {b1, TVGN_NEXTVISIBLE, c},  // no row: the next visible node in pre-order
      {a1, TVGN_PREVIOUSVISIBLE, a}, {a, TVGN_PREVIOUSVISIBLE, nullptr},
      {TVI_ROOT, TVGN_PREVIOUSVISIBLE, nullptr}, {b1, TVGN_PREVIOUSVISIBLE, b},
      {nullptr, TVGN_DROPHILITE, nullptr}, {nullptr, TVGN_CARET, a11},
      {nullptr, TVGN_FIRSTSELECTED, a11}, {a, TVGN_NEXTSELECTED, a11},
      {a11, TVGN_NEXTSELECTED, nullptr}, {c, TVGN_PREVSELECTED, a11},
      {b1, TVGN_PREVSELECTED, a11},  // no row: starts from b
      {a, 0x0B, nullptr},           {a, 0x40, nullptr},
  };
  for (const Case& k : cases)
    EXPECT_EQ(view->GetNextItem(k.item, k.code), k.expected) << "code " << k.code << " of " << view->GetItemText(k.item);
  EXPECT_EQ(view->GetCount(), 8u);
  EXPECT_EQ(view->GetCount(a, FALSE), 2u);
  EXPECT_EQ(view->GetCount(nullptr, TRUE, TRUE), 7u);  // b is collapsed: b1 is not counted
}

TEST_F(TreeItemsTest, SortedInsertionIgnoresCaseAndGoesAfterEqualTexts) {
  MakeView();
  struct Case {
    std::vector<const char*> children;  // inserted last, in order
    const char* added;
    HTREEITEM where;
    std::vector<CString> expected;
  } cases[] = {
      {{"b", "d"}, "c", TVI_SORT, {"b", "c", "d"}},
      {{"b", "d"}, "a", TVI_SORT, {"a", "b", "d"}},
      {{"b", "c", "d"}, "B", TVI_SORT, {"b", "B", "c", "d"}},
      {{"alpha", "\xC3\x89mile"}, "\xC3\xA9mile", TVI_SORT, {"alpha", "\xC3\x89mile", "\xC3\xA9mile"}},
      {{"alpha", "\xC3\x89mile"}, "\xC3\xA9" "clair", TVI_SORT, {"alpha", "\xC3\xA9" "clair", "\xC3\x89mile"}},
      {{}, "x", TVI_SORT, {"x"}},
      {{"d", "b"}, "c", SEC_TVI_SORTDESC, {"d", "c", "b"}},
      {{"d", "b"}, "e", SEC_TVI_SORTDESC, {"e", "d", "b"}},
  };
  for (const Case& k : cases) {
    view->DeleteAllItems();
    HTREEITEM top = Add("top");
    for (const char* t : k.children) Add(t, top);
    ASSERT_NE(view->InsertItem(k.added, top, k.where), nullptr);
    std::vector<CString> got;
    for (HTREEITEM h = view->GetChildItem(top); h; h = view->GetNextSiblingItem(h)) got.push_back(view->GetItemText(h));
    EXPECT_EQ(got, k.expected) << "adding " << k.added;
  }
}

TEST_F(TreeItemsTest, RowsFollowExpansionInPreOrder) {
  BuildSmall();
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"a", "b", "c"}));
  view->Expand(a1, TVE_EXPAND);  // under a collapsed parent: no rows yet
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"a", "b", "c"}));
  HTREEITEM a13 = Add("a13", a1);
  EXPECT_EQ(view->GetItemCount(), 3);
  view->Expand(a, TVE_EXPAND);
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"a", "a1", "a11", "a12", "a13", "a2", "b", "c"}));
  // Items added later land right after the nearest visible node before them.
  Add("a0", a, TVI_FIRST);
  Add("a14", a1);
  Add("c1", c);
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"a", "a0", "a1", "a11", "a12", "a13", "a14", "a2", "b", "c"}));
  // Collapsing a node whose descendant is the caret selects the node, by mouse, and its rows go.
  view->SelectItem(a13);
  parent.notices.clear();
  EXPECT_TRUE(view->Expand(a, TVE_COLLAPSE));
  EXPECT_EQ(view->GetCaretItem(), a);
  EXPECT_EQ(view->GetItemState(a13, TVIS_SELECTED), 0u);
  EXPECT_EQ(view->GetItemState(a, TVIS_SELECTED), (UINT)TVIS_SELECTED);
  EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_SELCHANGINGA, TVN_SELCHANGEDA,
                                               TVN_ITEMEXPANDEDA}));
  EXPECT_EQ(parent.notices[1].action, (UINT)TVC_BYMOUSE);
  EXPECT_EQ(parent.notices[2].newItem, a);
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"a", "b", "c"}));
  // Hidden nodes have no rows, nor do their subtrees; dimmed ones keep theirs and pass the bit down.
  view->Expand(a, TVE_EXPAND);
  view->SetTreeItemExState(a1, 1, SEC_TREE_HIDDEN, SEC_TREE_HIDDEN);
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"a", "a0", "a2", "b", "c"}));
  EXPECT_EQ(view->GetTreeItemExState(a12, 0x300), (UINT)SEC_TREE_HIDDEN);
  view->SetTreeItemExState(a1, 1, SEC_TREE_DIMMED, SEC_TREE_HIDDEN | SEC_TREE_DIMMED);
  EXPECT_EQ(view->GetItemCount(), 10);
  EXPECT_EQ(view->GetTreeItemExState(a12, 0x300), (UINT)SEC_TREE_DIMMED);
  // EnsureVisible opens the collapsed ancestors.
  view->Expand(a, TVE_COLLAPSE);
  EXPECT_TRUE(view->EnsureVisible(a12));
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  EXPECT_GE(view->RowOf(view->NodeOf(a12)), 0);
}

TEST_F(TreeItemsTest, ExpandRulesVetoesAndUnknownCodes) {
  BuildSmall();
  struct Case {
    HTREEITEM* item;
    UINT code;
    LRESULT answer;
    BOOL result;
    std::vector<UINT> codes;
    UINT expanded;  // TVIS_EXPANDED afterwards
  } cases[] = {
      {&a, TVE_EXPAND, 0, TRUE, {TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}, TVIS_EXPANDED},
      {&a, TVE_EXPAND, 0, TRUE, {TVN_ITEMEXPANDINGA}, TVIS_EXPANDED},  // already expanded: only the question
      {&a, TVE_COLLAPSE, 1, FALSE, {TVN_ITEMEXPANDINGA}, TVIS_EXPANDED},  // vetoed: as it was
      {&a, TVE_TOGGLE, 2, TRUE, {TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}, 0},  // only 1 vetoes
      {&c, TVE_EXPAND, 0, TRUE, {}, 0},  // nothing to expand: nothing sent
      {&a, 0x40, 0, TRUE, {TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}, 0},  // unknown: notices, no change
  };
  for (const Case& k : cases) {
    parent.notices.clear();
    parent.expandingAnswer = k.answer;
    EXPECT_EQ(view->Expand(*k.item, k.code), k.result) << "code " << k.code;
    EXPECT_EQ(parent.Codes(), k.codes) << "code " << k.code;
    EXPECT_EQ(view->GetItemState(*k.item, TVIS_EXPANDED), k.expanded) << "code " << k.code;
  }
  // A children count of 1 lets a childless node ask; with nothing under it the expansion fails after the question.
  view->SetItem(c, TVIF_CHILDREN, nullptr, 0, 0, 0, 0, 0);
  TVITEM item{};
  item.mask = TVIF_CHILDREN;
  item.hItem = c;
  // A count beyond 16 bits is kept as the largest that fits: still a count, never read as a marker.
  item.cChildren = 100000;
  view->SetItem(&item);
  TVITEM got{};
  got.mask = TVIF_CHILDREN;
  got.hItem = c;
  ASSERT_TRUE(view->GetItem(&got));
  EXPECT_EQ(got.cChildren, SHRT_MAX);
  item.cChildren = 1;
  view->SetItem(&item);
  parent.notices.clear();
  parent.expandingAnswer = 0;
  EXPECT_FALSE(view->Expand(c, TVE_EXPAND));
  EXPECT_EQ(parent.Codes(), (std::vector<UINT>{TVN_ITEMEXPANDINGA}));
  // Collapse with reset deletes the children.
  view->Expand(b, TVE_EXPAND);
  EXPECT_TRUE(view->Expand(b, TVE_COLLAPSE | TVE_COLLAPSERESET));
  EXPECT_FALSE(view->ItemHasChildren(b));
  EXPECT_EQ(parent.Count(TVN_DELETEITEMA), 1);
}

TEST_F(TreeItemsTest, ExpansionCharactersNeverReachTheTypeAheadSearch) {
  BuildSmall();
  view->SetFocus();
  Pump();
  parent.notices.clear();
  for (char ch : std::string("-_=+*")) {
    view->SendMessage(WM_CHAR, (WPARAM)ch);
    EXPECT_TRUE(view->m_strTypeAhead.IsEmpty()) << ch;
  }
  EXPECT_EQ(platform::BeepCount(), 0);
  EXPECT_TRUE(parent.notices.empty());
  EXPECT_EQ(view->GetCaretItem(), a);
  view->SendMessage(WM_CHAR, (WPARAM)'c');  // other characters still search
  EXPECT_EQ(view->GetCaretItem(), c);
}

TEST_F(TreeItemsTest, DeleteAllItemsNotifiesEveryNodeLeavesFirst) {
  BuildSmall();
  std::vector<HTREEITEM> order;
  view->DeleteAllItems();
  for (const tree_test::Notice& n : parent.notices)
    if (n.code == TVN_DELETEITEMA) order.push_back(n.oldItem);
  EXPECT_EQ(order, (std::vector<HTREEITEM>{a11, a12, a1, a2, a, b1, b, c}));
  EXPECT_EQ(view->GetChildItem(TVI_ROOT), nullptr);
  EXPECT_EQ(view->GetItemCount(), 0);
  ASSERT_NE(view->GetRootNode(), nullptr);
  EXPECT_TRUE(view->GetRootNode()->IsExpanded());
  // One item with its subtree.
  BuildSmall();
  parent.notices.clear();
  EXPECT_TRUE(view->DeleteItem(a1));
  EXPECT_EQ(parent.Count(TVN_DELETEITEMA), 3);
  EXPECT_EQ(view->GetChildItem(a), a2);
}

TEST_F(TreeItemsTest, HitTestTable) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 200, 120));
  CImageList images;
  tree_test::MakeImages(images, {RGB(0, 0, 200)});
  view->SetImageList(&images, TVSIL_NORMAL);
  HTREEITEM top = view->InsertItem("Top", 0, 0);
  Add("Child", top);
  HTREEITEM plain = view->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, "Plain", SEC_TREE_NO_IMAGE,
                                     SEC_TREE_NO_IMAGE, 0, 0, 0, TVI_ROOT, TVI_LAST);
  view->RecalcLayout();
  Pump();
  CRect label = LabelRect(top), button = ButtonRect(top);
  CRect icon;
  view->GetSubItemRect(0, 0, &icon, LVIR_ICON);
  int y = label.CenterPoint().y;
  struct Case {
    CPoint pt;
    UINT flags;
    HTREEITEM item;
  } cases[] = {
      {label.CenterPoint(), 0x4000 | TVHT_ONITEMLABEL, top},
      {CPoint(icon.left + 2, y), 0x4000 | TVHT_ONITEMICON, top},
      {CPoint(label.right + 20, y), 0x4000 | TVHT_ONITEMRIGHT, top},
      {button.CenterPoint(), 0x4000 | TVHT_ONITEMBUTTON, top},
      {CPoint(1, y), 0x4000 | TVHT_ONITEMINDENT, top},
      {CPoint(LabelRect(plain).left - 2, LabelRect(plain).CenterPoint().y), 0x4000 | TVHT_ONITEMINDENT, plain},
      {CPoint(20, 110), TVHT_NOWHERE, nullptr},
      {CPoint(20, -3), TVHT_ABOVE, nullptr},
      {CPoint(20, 125), TVHT_BELOW, nullptr},
      {CPoint(-4, 10), TVHT_TOLEFT, nullptr},
      {CPoint(205, 10), TVHT_TORIGHT, nullptr},
  };
  for (const Case& k : cases) {
    UINT flags = 0;
    EXPECT_EQ(view->HitTest(k.pt, &flags), k.item) << k.pt.x << "," << k.pt.y;
    EXPECT_EQ(flags, k.flags) << k.pt.x << "," << k.pt.y;
  }
  // The button test needs buttons.
  view->ModifyTreeStyle(TVS_HASBUTTONS, 0);
  UINT flags = 0;
  view->HitTest(button.CenterPoint(), &flags);
  EXPECT_EQ(flags, (UINT)(0x4000 | TVHT_ONITEMINDENT));
}

TEST_F(TreeItemsTest, SelectItemCodesAndVetoes) {
  MakeView(TVS_HASLINES, CRect(0, 0, 200, 100));
  std::vector<HTREEITEM> items;
  for (int i = 0; i < 30; ++i) items.push_back(Add(CString("item ") + char('A' + i)));
  HTREEITEM deep = Add("deep", items[20]);
  view->RecalcLayout();
  EXPECT_TRUE(view->SelectItem(items[12], TVGN_FIRSTVISIBLE));
  EXPECT_EQ(view->GetFirstVisibleItem(), items[12]);
  EXPECT_FALSE(view->SelectItem(items[3], TVGN_PARENT));  // not a selection code
  // The caret: only an answer of 1 vetoes, and the notices say nothing of mouse or keys.
  parent.notices.clear();
  parent.selChangingAnswer = 1;
  EXPECT_FALSE(view->SelectItem(items[5]));
  EXPECT_EQ(view->GetCaretItem(), items[0]);
  parent.selChangingAnswer = 2;
  EXPECT_TRUE(view->SelectItem(items[5]));
  EXPECT_EQ(view->GetCaretItem(), items[5]);
  EXPECT_EQ(parent.Last(TVN_SELCHANGEDA).action, (UINT)TVC_UNKNOWN);
  EXPECT_EQ(parent.Last(TVN_SELCHANGEDA).oldItem, items[0]);
  // A collapsed parent opens so the item can be selected; the root cannot be.
  EXPECT_TRUE(view->SelectItem(deep));
  EXPECT_EQ(view->GetCaretItem(), deep);
  EXPECT_EQ(view->GetItemState(items[20], TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  EXPECT_FALSE(view->SelectItem(TVI_ROOT));
  // Drop highlight through SelectItem, and cleared with NULL.
  EXPECT_TRUE(view->SelectItem(items[7], TVGN_DROPHILITE));
  EXPECT_EQ(view->GetNextItem(nullptr, TVGN_DROPHILITE), items[7]);
  EXPECT_TRUE(view->SelectItem(nullptr, TVGN_DROPHILITE));
  EXPECT_EQ(view->GetDropHilightItem(), nullptr);
}

// ---- faults mended --------------------------------------------------------------------------------------------------

TEST_F(TreeItemsTest, AnInsertAfterNoChildGivesNullAndLeavesNothingBehind) {
  BuildSmall();
  // b1 is no child of a: the node and its copied text are freed (the sanitizer build sees any leak).
  EXPECT_EQ(view->InsertItem("lost", a, b1), nullptr);
  std::vector<CString> children;
  for (HTREEITEM h = view->GetChildItem(a); h; h = view->GetNextSiblingItem(h)) children.push_back(view->GetItemText(h));
  EXPECT_EQ(children, (std::vector<CString>{"a1", "a2"}));
  EXPECT_EQ(view->GetCount(), 8u);
  // An insert-after under a childless parent is read as last.
  EXPECT_NE(view->InsertItem("only", c, b1), nullptr);
}

TEST_F(TreeItemsTest, HoverTimerAndTypeAheadTimerNeverMeet) {
  platform::EnableVirtualClock(1000);
  BuildSmall();
  view->ModifyTreeStyleEx(0, TVXS_HOVEREXPAND);
  view->SetFocus();
  Pump();
  // A type-ahead run starts its timer (3); the drop target's hover timer has an id of its own.
  view->SendMessage(WM_CHAR, (WPARAM)'b');
  ASSERT_EQ(view->GetCaretItem(), b);
  ASSERT_NE(view->m_nTypeAheadTimer, 0u);
  ASSERT_TRUE(view->SelectDropTarget(a));
  EXPECT_NE(view->GetHoverTimer(), 0u);
  EXPECT_NE(view->GetHoverTimer(), view->m_nTypeAheadTimer);
  // Type-ahead ticks end the run but never expand the drop target.
  for (int i = 0; i < 3; ++i) {
    platform::AdvanceVirtualClock(260);
    Pump();
  }
  EXPECT_EQ(view->m_nTypeAheadFlags, 0u);
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), 0u);
  // A new run is under way when the hover tick comes: the tick expands and leaves the run alone.
  view->SendMessage(WM_CHAR, (WPARAM)'c');
  UINT flags = view->m_nTypeAheadFlags;
  view->SendMessage(WM_TIMER, SEC_TREE_HOVER_TIMER);
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  EXPECT_EQ(view->GetHoverTimer(), 0u);
  EXPECT_EQ(view->m_nTypeAheadFlags, flags);
  EXPECT_STREQ(view->m_strTypeAhead, "c");
  // Clearing the target stops a running hover timer.
  view->SelectDropTarget(b);
  EXPECT_NE(view->GetHoverTimer(), 0u);
  view->SelectDropTarget(nullptr);
  EXPECT_EQ(view->GetHoverTimer(), 0u);
  EXPECT_EQ(view->GetDropHilightItem(), nullptr);
}

TEST_F(TreeItemsTest, TheDropHighlightOfADeletedRowIsGone) {
  BuildSmall();
  view->Expand(b, TVE_EXPAND);
  ASSERT_TRUE(view->SelectItem(b1, TVGN_DROPHILITE));
  EXPECT_EQ(view->GetDropHilightItem(), b1);
  EXPECT_EQ(view->GetItemState(b1, TVIS_DROPHILITED), (UINT)TVIS_DROPHILITED);
  view->DeleteItem(b1);
  EXPECT_EQ(view->GetDropHilightItem(), nullptr);
  // Also when the row goes by a collapse.
  HTREEITEM b2 = Add("b2", b);
  view->SelectDropTarget(b2);
  view->Expand(b, TVE_COLLAPSE);
  EXPECT_EQ(view->GetDropHilightItem(), nullptr);
}

TEST_F(TreeItemsTest, TextCopiesEndWithinTheCapacityAndKeepWholeCharacters) {
  MakeView();
  HTREEITEM h = Add("a\xC3\xA9\xE2\x82\xAC!");  // a, e acute (2 bytes), euro (3 bytes), !
  struct Case {
    int cap;
    const char* expected;
  } cases[] = {{1, ""}, {2, "a"}, {3, "a"}, {4, "a\xC3\xA9"}, {6, "a\xC3\xA9"}, {7, "a\xC3\xA9\xE2\x82\xAC"},
               {8, "a\xC3\xA9\xE2\x82\xAC!"}, {20, "a\xC3\xA9\xE2\x82\xAC!"}};
  for (const Case& k : cases) {
    char buf[24];
    std::memset(buf, 'Z', sizeof buf);
    TVITEM item{};
    item.mask = TVIF_TEXT;
    item.hItem = h;
    item.pszText = buf;
    item.cchTextMax = k.cap;
    ASSERT_TRUE(view->GetItem(&item));
    EXPECT_STREQ(buf, k.expected) << "capacity " << k.cap;
    EXPECT_EQ(buf[k.cap], 'Z') << "capacity " << k.cap;  // nothing written past the capacity
  }
}

TEST_F(TreeItemsTest, CallbackFieldsAskTheOwnerAndHandOverWhatItKeeps) {
  MakeView();
  HTREEITEM h = view->InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_CHILDREN, LPSTR_TEXTCALLBACK, I_IMAGECALLBACK, 0, 0, 0,
                                 77, TVI_ROOT, TVI_LAST);
  TVITEM set{};
  set.mask = TVIF_CHILDREN;
  set.hItem = h;
  set.cChildren = I_CHILDRENCALLBACK;
  view->SetItem(&set);
  EXPECT_TRUE(view->NeedsCallbackData(0));
  parent.notices.clear();
  TVITEM item{};
  char buf[32];
  item.mask = TVIF_TEXT | TVIF_IMAGE;
  item.hItem = h;
  item.pszText = buf;
  item.cchTextMax = sizeof buf;
  view->GetItem(&item, TRUE, FALSE);
  EXPECT_EQ(item.pszText, LPSTR_TEXTCALLBACK);  // the owner is not asked
  EXPECT_TRUE(parent.notices.empty());
  item.pszText = buf;
  item.mask = TVIF_TEXT | TVIF_IMAGE;
  view->GetItem(&item, TRUE, TRUE);
  ASSERT_EQ(parent.Count(TVN_GETDISPINFOA), 1);
  EXPECT_EQ(item.mask, (UINT)(TVIF_TEXT | TVIF_IMAGE));  // the callback fields
  // Setting a callback field goes to the owner with the mask of what it keeps.
  parent.notices.clear();
  TVITEM change{};
  change.mask = TVIF_TEXT | TVIF_PARAM;
  change.hItem = h;
  change.pszText = const_cast<LPSTR>("new");
  change.lParam = 5;
  view->SetItem(&change);
  EXPECT_EQ(parent.Count(TVN_SETDISPINFOA), 1);
  EXPECT_EQ(change.mask, (UINT)TVIF_TEXT);
  EXPECT_EQ(view->GetItemData(h), 5u);
}

}  // namespace

namespace {

// Labels keep their measured size with the node: the widest label of rows that are not drawn still sets the content
// width, and an edit, a removal or another font updates it (the test font advances C/2 per character).
TEST_F(TreeItemsTest, ContentWidthFollowsLabelsOfRowsNotDrawn) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES);
  std::vector<HTREEITEM> rows;
  char text[16];
  for (int i = 0; i < 200; ++i) {
    snprintf(text, sizeof text, "Agent %03d", i);
    rows.push_back(Add(text));
  }
  view->RecalcLayout();
  Pump();
  const CRect first = LabelRect(rows[0]);
  const int unit = first.Width() / 9, left = first.left;
  ASSERT_GT(unit, 0);
  EXPECT_EQ(view->GetContentWidth(), left + 9 * unit + 5);

  struct Step {
    const char* what;
    int row;
    const char* text;  // null: delete the row
    int widest;        // characters of the widest label after the step
  };
  const Step steps[] = {{"a far row gets the longest label", 150, "An agent with a far longer name", 31},
                        {"another far row a shorter long one", 180, "Agent with a long name", 31},
                        {"the longest is deleted", 150, nullptr, 22},
                        {"the long one is edited shorter", 180, "Agent 180 b", 11}};
  for (const Step& s : steps) {
    if (s.text) view->SetItemText(rows[s.row], s.text);
    else view->DeleteItem(rows[s.row]);
    view->RecalcLayout();
    EXPECT_EQ(view->GetContentWidth(), left + s.widest * unit + 5) << s.what;
  }

  LOGFONT lf{};
  lf.lfHeight = -24;
  std::strcpy(lf.lfFaceName, "Arial");
  CFont big;
  ASSERT_TRUE(big.CreateFontIndirect(&lf));
  view->SetListFont(&big);
  view->RefreshLayout();
  EXPECT_EQ(view->GetContentWidth(), left + 11 * 12 + 5) << "every label measured again in the new font";
  view->SetListFont(nullptr);
}

// Children inserted under a collapsed item get no row and are not measured; what changed while they had none (a
// label, the font) counts once they are shown: the width the expand finds is the one a full measure of every row
// gives, and the horizontal bar follows it.
TEST_F(TreeItemsTest, ChildrenWithoutRowsShowWhatChangedMeanwhile) {
  struct Case {
    const char* what;
    bool fontBefore;  // the larger font set (the layout refreshed) before the children come
    bool fontAfter;   // ... after they came, before the expand
    int relabel;      // the child given a long label after its insert (-1: none)
  };
  const Case cases[] = {{"labels as inserted", false, false, -1},
                        {"a child's label changed after its insert", false, false, 7},
                        {"the font changed before the children came", true, false, 7},
                        {"the font changed after they came", false, true, 7}};
  LOGFONT lf{};
  lf.lfHeight = -24;
  std::strcpy(lf.lfFaceName, "Arial");
  CFont big;
  ASSERT_TRUE(big.CreateFontIndirect(&lf));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MakeView();
    HTREEITEM server = Add("Server");
    view->RecalcLayout();
    view->UpdateWindow();
    Pump();
    const int unitBefore = LabelRect(server).Width() / 6;
    if (c.fontBefore) view->SetListFont(&big), view->RefreshLayout();
    std::vector<HTREEITEM> kids;
    char text[16];
    for (int i = 0; i < 20; ++i) {
      snprintf(text, sizeof text, "Agent %02d", i);
      kids.push_back(Add(text, server));
    }
    if (c.relabel >= 0) view->SetItemText(kids[(size_t)c.relabel], "An agent with a far longer name");
    if (c.fontAfter) view->SetListFont(&big), view->RefreshLayout();
    for (HTREEITEM h : kids) EXPECT_LT(view->NodeOf(h)->LabelWidth(), 0) << "a child without a row was measured";
    view->Expand(server, TVE_EXPAND);
    ASSERT_TRUE(platform::headless::PumpUntil([&] { return view->m_widthPending.empty(); }, 60000));
    const int shown = view->GetContentWidth();
    view->RefreshLayout();  // every row measured again
    EXPECT_EQ(shown, view->GetContentWidth());
    const int unit = c.fontBefore || c.fontAfter ? 12 : unitBefore, chars = c.relabel >= 0 ? 31 : 8;
    EXPECT_EQ(LabelRect(kids[0]).Width(), 8 * unit);
    EXPECT_EQ(shown, LabelRect(kids[0]).left + chars * unit + 5);
    CRect area;
    view->GetItemAreaRect(&area);
    EXPECT_EQ(view->HasHorzBar(), shown > area.Width());
    view->SetListFont(nullptr);
    view->DestroyWindow();  // the view deletes itself
    view = nullptr;
  }
}

// A label is shaped when a width is first asked (a paint, the content width), not at its insert: a fill measures
// nothing, rows under a collapsed item are never measured, and rows shown all at once are measured a share per
// message, the content width reaching the widest label when the last share is done.
TEST_F(TreeItemsTest, LabelsAreMeasuredWhenAWidthIsAskedAShareAtATime) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES);
  constexpr int kRows = 1000, kShare = 100;
  view->m_nLabelsPerPass = view->m_nShapesLeft = kShare;
  HTREEITEM server = Add("Server");
  std::vector<HTREEITEM> rows;
  char text[40];
  for (int i = 0; i < kRows; ++i) {
    snprintf(text, sizeof text, i == kRows - 1 ? "Agent %04d with the longest label of them all" : "Agent %04d", i);
    rows.push_back(Add(text, server));
  }
  auto measured = [&] {
    int n = 0;
    for (HTREEITEM h : rows) n += view->NodeOf(h)->LabelWidth() >= 0;
    return n;
  };
  EXPECT_EQ(measured(), 0) << "the inserts under the collapsed server measured labels";
  view->RecalcLayout();
  view->UpdateWindow();
  Pump();
  EXPECT_EQ(measured(), 0) << "rows never shown were measured";

  view->Expand(server, TVE_EXPAND);
  // One message at a time until every label is measured: none measures more than a share for each content-width
  // pass it runs plus the page it paints.
  int most = 0, messages = 0;
  MSG msg;
  const DWORD start = GetTickCount();
  for (int before = measured(); before < kRows && GetTickCount() - start < 60000;) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
    DispatchMessage(&msg);
    ++messages;
    const int now = measured();
    most = std::max(most, now - before);
    before = now;
  }
  Pump();
  EXPECT_EQ(measured(), kRows);
  EXPECT_LE(most, 2 * kShare + view->GetRowsPerPage() + 2);
  EXPECT_GE(messages, kRows / (2 * kShare)) << "the shares came in messages of their own";
  const CRect first = LabelRect(rows[0]);
  const int widest = view->NodeOf(rows.back())->LabelWidth();
  EXPECT_GT(widest, 3 * first.Width());
  EXPECT_EQ(view->GetContentWidth(), first.left + widest + 5);
  EXPECT_TRUE(view->HasHorzBar()) << "the bar follows the width the later shares found";
}

// A tree with more rows than one share shown at once cannot count every label in its first frame anyway: that frame
// measures little more than the page it shows, and the later passes, as small, count the rest.
TEST_F(TreeItemsTest, AFirstFrameOfMoreRowsThanAShareMeasuresLittleMoreThanItsPage) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES);
  const int rows = view->m_nLabelsPerPass + 500;
  std::vector<HTREEITEM> items;
  char text[48];
  for (int i = 0; i < rows; ++i) {
    snprintf(text, sizeof text, i == rows - 1 ? "Agent %05d with the longest label" : "Agent %05d", i);
    items.push_back(Add(text));
  }
  auto measured = [&] {
    int n = 0;
    for (HTREEITEM h : items) n += view->NodeOf(h)->LabelWidth() >= 0;
    return n;
  };
  view->RecalcLayout();
  view->UpdateWindow();
  Pump();
  // A timer message that came due during the frame (a slow run) may have run one more pass.
  EXPECT_LE(measured(), 2 * SECListCore::kLongListShare + view->GetRowsPerPage() + 2);
  EXPECT_GT(measured(), 0);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return view->m_widthPending.empty(); }, 120000));
  EXPECT_EQ(measured(), rows);
  EXPECT_EQ(view->GetContentWidth(), LabelRect(items[0]).left + view->NodeOf(items.back())->LabelWidth() + 5);
}

// Rows the window never shows stand in the list as their nodes' keys; records made while scrolling go back to keys
// once they are far from the page, and what a record held (selection, label position, pixels) comes back the same.
TEST_F(TreeItemsTest, RowsFarFromThePageHoldNoRecord) {
  MakeView(TVS_HASBUTTONS | TVS_HASLINES);
  constexpr int kRows = 3000;
  std::vector<HTREEITEM> rows;
  char text[16];
  for (int i = 0; i < kRows; ++i) {
    snprintf(text, sizeof text, "Agent %04d", i);
    rows.push_back(Add(text));
  }
  view->RecalcLayout();
  view->UpdateWindow();
  Pump();
  auto records = [&] {
    int n = 0;
    for (int i = 0; i < view->GetItemCount(); ++i) n += !SECListCore::IsRowKey(view->RowEntry(i));
    return n;
  };
  const int page = view->GetRowsPerPage();
  EXPECT_LE(records(), page + 2) << "only the drawn rows have records";

  ASSERT_TRUE(view->SelectItem(rows[5]));
  view->SetItemState(rows[7], TVIS_BOLD, TVIS_BOLD);
  Pump();
  const CRect label = LabelRect(rows[3]);
  std::vector<COLORREF> before;
  for (int y = 0; y < 60; ++y) before.push_back(platform::headless::GetWindowPixel(hwndView, POINT{40, y}));

  int most = 0;
  for (int top = 0; top < kRows; top += page) {
    view->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    view->UpdateWindow();
    Pump();
    most = std::max(most, records());
  }
  EXPECT_LT(most, 600) << "records far from the page went back to keys";
  view->SendMessage(WM_VSCROLL, SB_TOP, 0);
  view->UpdateWindow();
  Pump();

  EXPECT_EQ(view->GetSelectedItem(), rows[5]);
  EXPECT_EQ(view->GetItemState(rows[5], TVIS_SELECTED), UINT(TVIS_SELECTED));
  EXPECT_EQ(view->GetItemState(rows[7], TVIS_BOLD), UINT(TVIS_BOLD));
  EXPECT_EQ(LabelRect(rows[3]), label);
  for (int y = 0; y < 60; ++y) EXPECT_EQ(platform::headless::GetWindowPixel(hwndView, POINT{40, y}), before[y]) << y;
  EXPECT_EQ(view->GetItemText(rows[kRows - 1]), "Agent 2999");
  view->DeleteItem(rows[kRows - 1]);
  EXPECT_EQ(view->GetItemCount(), kRows - 1);
}

}  // namespace
