// The monitor's use of the tree view replayed: a derived view that adds the tree styles before creation, builds its
// image list in OnCreate, inserts a server, groups and agents, expands the server, reads the tree back and reacts to
// the reflected selection and expansion notifications of clicks and keys.
#include "toolkit/controls/tree/tests/tree_test_fixture.h"

namespace {

using tree_test::TreeFixture;

class MonitorLikeTree : public SECTreeView {
  DECLARE_DYNCREATE(MonitorLikeTree)
 public:
  CImageList images;
  std::vector<NMTREEVIEW> selChanged;
  std::vector<NMTREEVIEW> expanded;
  bool created = false;

  BOOL PreCreateWindow(CREATESTRUCT& cs) override {
    cs.style |= 0x23;
    return SECTreeView::PreCreateWindow(cs);
  }
  int OnCreate(LPCREATESTRUCT lpcs) {
    if (SECTreeView::OnCreate(lpcs) == -1) return -1;
    tree_test::MakeImages(images, {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 200), RGB(200, 160, 0)});
    images.SetBkColor(CLR_NONE);
    SetImageList(&images, TVSIL_NORMAL);
    created = true;
    return 0;
  }
  void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult) {
    selChanged.push_back(*reinterpret_cast<NMTREEVIEW*>(pNMHDR));
    *pResult = 0;
  }
  void OnItemExpanded(NMHDR* pNMHDR, LRESULT* pResult) {
    expanded.push_back(*reinterpret_cast<NMTREEVIEW*>(pNMHDR));
    *pResult = 0;
  }
  HTREEITEM Insert(LPCTSTR text, int image, int selected, HTREEITEM parentItem) {
    TVINSERTSTRUCT is{};
    is.hParent = parentItem;
    is.hInsertAfter = TVI_LAST;
    is.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_STATE;
    is.item.pszText = const_cast<LPSTR>(text);
    is.item.iImage = image;
    is.item.iSelectedImage = selected;
    is.item.state = 0;
    is.item.stateMask = TVIS_STATEIMAGEMASK;
    return InsertItem(&is);
  }
  DECLARE_MESSAGE_MAP()
};

IMPLEMENT_DYNCREATE(MonitorLikeTree, SECTreeView)
BEGIN_MESSAGE_MAP(MonitorLikeTree, SECTreeView)
  ON_WM_CREATE()
  ON_NOTIFY_REFLECT(TVN_SELCHANGED, &MonitorLikeTree::OnSelChanged)
  ON_NOTIFY_REFLECT(TVN_ITEMEXPANDED, &MonitorLikeTree::OnItemExpanded)
END_MESSAGE_MAP()

class MonitorTreeTest : public TreeFixture {
 protected:
  void Build() {
    tree = MakeView<MonitorLikeTree>(0);  // the view adds the tree styles itself
    server = tree->Insert("VXA (acd1)", 0, 1, TVI_ROOT);
    const char* groups[] = {"GSales", "GSupport", "GBilling"};
    for (int g = 0; g < 3; ++g) {
      group[g] = tree->Insert(groups[g], 3, 3, server);
      for (int a = 0; a < 3; ++a) agent[g][a] = tree->Insert(CString("A") + char('x' + a), 2, 2, group[g]);
    }
    tree->Expand(server, TVE_EXPAND);
    Pump();
  }
  MonitorLikeTree* tree = nullptr;
  HTREEITEM server = nullptr, group[3] = {}, agent[3][3] = {};
};

TEST_F(MonitorTreeTest, BuildsTheServerGroupsAndAgentsAndReadsThemBack) {
  Build();
  EXPECT_TRUE(tree->created);
  // Buttons, lines and the selection shown always; the last lives in the list style.
  EXPECT_EQ(tree->GetTreeStyle(), 0x23u);
  EXPECT_TRUE(tree->HasListStyle(LVS_SHOWSELALWAYS | LVS_REPORT | LVS_SINGLESEL | LVS_NOLABELWRAP));
  EXPECT_EQ(tree->GetRuntimeClass()->m_pBaseClass, RUNTIME_CLASS(SECTreeView));
  EXPECT_EQ(RUNTIME_CLASS(SECTreeView)->m_pBaseClass, RUNTIME_CLASS(SECListView));
  EXPECT_EQ(RUNTIME_CLASS(SECTreeView)->m_wSchema, 0xFFFF);
  EXPECT_EQ(tree->GetImageList(TVSIL_NORMAL), &tree->images);
  // Readers, as the monitor walks the tree to collect its keys.
  EXPECT_EQ(tree->GetChildItem(nullptr), server);
  EXPECT_EQ(tree->GetChildItem(server), group[0]);
  EXPECT_EQ(tree->GetNextSiblingItem(group[0]), group[1]);
  EXPECT_EQ(tree->GetNextSiblingItem(group[2]), nullptr);
  EXPECT_EQ(tree->GetParentItem(agent[1][2]), group[1]);
  EXPECT_EQ(tree->GetParentItem(server), nullptr);
  EXPECT_STREQ(tree->GetItemText(group[1]), "GSupport");
  EXPECT_STREQ(tree->GetItemText(agent[2][0]), "Ax");
  EXPECT_EQ(tree->GetItemState(server, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  EXPECT_EQ(tree->GetItemState(group[0], TVIS_EXPANDED), 0u);
  EXPECT_TRUE(tree->ItemHasChildren(group[0]));
  EXPECT_FALSE(tree->ItemHasChildren(agent[0][0]));
  EXPECT_EQ(tree->GetCaretItem(), server);  // the first row takes the focus
  // One row per visible node: the server and its collapsed groups.
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"VXA (acd1)", "GSales", "GSupport", "GBilling"}));
  int image = -5, selected = -5;
  tree->GetItemImage(server, image, selected);
  EXPECT_EQ(image, 0);
  EXPECT_EQ(selected, 1);
  // Rebuild: everything goes, the tree is empty and the view keeps working.
  tree->DeleteAllItems();
  EXPECT_EQ(tree->GetItemCount(), 0);
  EXPECT_EQ(tree->GetChildItem(TVI_ROOT), nullptr);
  EXPECT_EQ(tree->GetCaretItem(), nullptr);
  server = tree->Insert("VXA (acd2)", 0, 1, TVI_ROOT);
  EXPECT_EQ(tree->GetItemCount(), 1);
}

TEST_F(MonitorTreeTest, AClickOnALabelReflectsTheSelectionChangeByMouse) {
  Build();
  tree->expanded.clear();
  CRect label = LabelRect(group[1]);
  platform::headless::Click(*tree, label.CenterPoint());
  Pump();
  ASSERT_EQ(tree->selChanged.size(), 1u);
  EXPECT_EQ(tree->selChanged[0].itemNew.hItem, group[1]);
  EXPECT_EQ(tree->selChanged[0].itemOld.hItem, server);
  EXPECT_EQ(tree->selChanged[0].action, (UINT)TVC_BYMOUSE);
  EXPECT_EQ(tree->selChanged[0].hdr.idFrom, 59648u);
  EXPECT_EQ(tree->selChanged[0].hdr.hwndFrom, tree->GetSafeHwnd());
  EXPECT_EQ(tree->GetCaretItem(), group[1]);
  EXPECT_EQ(tree->GetItemState(group[1], TVIS_SELECTED), (UINT)TVIS_SELECTED);
  EXPECT_EQ(tree->GetItemState(server, TVIS_SELECTED), 0u);
  // The changing question came first, then the change; both reached the parent.
  std::vector<UINT> codes = parent.Codes();
  auto at = std::find(codes.begin(), codes.end(), (UINT)TVN_SELCHANGINGA);
  ASSERT_NE(at, codes.end());
  EXPECT_NE(std::find(at, codes.end(), (UINT)TVN_SELCHANGEDA), codes.end());
}

TEST_F(MonitorTreeTest, AClickOnAButtonExpandsWithBothNotificationsAndNoSelection) {
  Build();
  parent.notices.clear();
  tree->expanded.clear();
  CRect button = ButtonRect(group[0]);
  EXPECT_EQ(button.Width(), 9);  // 16-pixel icons
  EXPECT_EQ(button.Height(), 9);
  platform::headless::Click(*tree, button.CenterPoint());
  Pump();
  std::vector<UINT> codes;
  for (UINT c : parent.Codes())
    if (c == TVN_ITEMEXPANDINGA || c == TVN_ITEMEXPANDEDA || c == TVN_SELCHANGINGA) codes.push_back(c);
  EXPECT_EQ(codes, (std::vector<UINT>{TVN_ITEMEXPANDINGA, TVN_ITEMEXPANDEDA}));
  ASSERT_EQ(tree->expanded.size(), 1u);
  EXPECT_EQ(tree->expanded[0].itemNew.hItem, group[0]);
  EXPECT_EQ(tree->expanded[0].itemNew.state, (UINT)TVIS_EXPANDED);
  EXPECT_EQ(tree->expanded[0].action, (UINT)TVE_EXPAND);
  EXPECT_TRUE(tree->selChanged.empty());
  EXPECT_EQ(RowTexts(), (std::vector<CString>{"VXA (acd1)", "GSales", "Ax", "Ay", "Az", "GSupport", "GBilling"}));
  // A second click collapses: the reflected notice reports state 0.
  platform::headless::Click(*tree, ButtonRect(group[0]).CenterPoint());
  Pump();
  ASSERT_EQ(tree->expanded.size(), 2u);
  EXPECT_EQ(tree->expanded[1].itemNew.state, 0u);
  EXPECT_EQ(tree->GetItemCount(), 4);
}

TEST_F(MonitorTreeTest, KeysExpandCollapseAndWalkTheTree) {
  Build();
  tree->SetFocus();
  tree->SelectItem(group[0]);
  Pump();
  struct Step {
    UINT key;
    HTREEITEM* caret;
    int rows;
  };
  const Step steps[] = {
      {VK_RIGHT, &group[0], 7},        // collapsed: expands
      {VK_RIGHT, &agent[0][0], 7},     // expanded: first child
      {VK_LEFT, &group[0], 7},         // a leaf: its parent
      {VK_LEFT, &group[0], 4},         // expanded: collapses
      {VK_BACK, &server, 4},           // collapsed: its parent
      {VK_MULTIPLY, &server, 13},      // everything below opens
      {VK_BACK, &server, 1},           // the server collapses
  };
  for (const Step& s : steps) {
    platform::headless::PressKey(s.key);
    Pump();
    EXPECT_EQ(tree->GetCaretItem(), *s.caret) << "key " << s.key;
    EXPECT_EQ(tree->GetItemCount(), s.rows) << "key " << s.key;
  }
  EXPECT_GE(parent.Count(TVN_KEYDOWN), 7);
  EXPECT_EQ(platform::BeepCount(), 0);  // Backspace's character is no failed search
}

TEST_F(MonitorTreeTest, SnapshotsOfTheGroupsTree) {
  platform::UseTestFont(false);
  Build();
  tree->Expand(group[1], TVE_EXPAND);
  tree->SelectItem(agent[1][1]);
  tree->SetFocus();
  tree->UpdateWindow();
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(*tree, tree_test::SnapshotPath("tree_monitor_focus.png")));
  // The selected agent's label is drawn in the selection colour while the tree has the focus, and not without it.
  auto pixelsOf = [&](COLORREF colour) {
    CRect client;
    tree->GetClientRect(&client);
    int n = 0;
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) n += platform::headless::GetWindowPixel(*tree, POINT{x, y}) == colour;
    return n;
  };
  EXPECT_GT(pixelsOf(GetSysColor(COLOR_HIGHLIGHT)), 0);
  parent.SetFocus();
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(*tree, tree_test::SnapshotPath("tree_monitor_nofocus.png")));
  EXPECT_EQ(pixelsOf(GetSysColor(COLOR_HIGHLIGHT)), 0);
  tree->EnableWindow(FALSE);
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(*tree, tree_test::SnapshotPath("tree_monitor_disabled.png")));
}

}  // namespace
