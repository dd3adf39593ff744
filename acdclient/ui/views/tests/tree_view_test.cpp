// Tree views and the shortcut bar of trees: the rebuild from the rows, the server item, the key collection down two
// levels of expanded items, the hand-shake event tested without waiting, the active flag, and the bar switch.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/sync/event.h"
#include "toolkit/controls/shortcut_bar/sec_bar.h"
#include "views_test_support.h"

using namespace viewtest;

namespace {

using Keys = std::vector<AcdNamePair>;

class TreeViewTest : public ViewTest {
protected:
  template <class T>
  T* MakeTree() {
    return MakeClient<T>();
  }
  static std::vector<AcdNamePair> Rows() {
    return {{"Sales", ""}, {"Sales", "Ann"}, {"Sales", "Bob"}, {"Support", ""}, {"Support", "Cid"}};
  }
  // The worker's hand-over: the event is reset before the rows come.
  static void Rebuild(CAcdTreeView* tree, const std::vector<AcdNamePair>* rows) {
    ResetEvent(tree->GetEvent());
    tree->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)rows);
  }
  static bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
  static HTREEITEM Find(CAcdTreeView* tree, HTREEITEM parent, const char* text) {
    for (HTREEITEM h = tree->GetChildItem(parent); h; h = tree->GetNextSiblingItem(h))
      if (tree->GetItemText(h) == text) return h;
    return nullptr;
  }
  // The groups tree, active and built from the rows.
  CAcdGroupsTreeView* ActiveGroupsTree() {
    CAcdGroupsTreeView* tree = MakeTree<CAcdGroupsTreeView>();
    if (!tree) return nullptr;
    tree->SetActive(TRUE);
    Rebuild(tree, &rows);
    return tree;
  }
  // Forgets what the document was told.
  void ForgetSelection() {
    doc->selection.clear();
    doc->activeTree = -1;
  }
  std::vector<AcdNamePair> rows = Rows();
};

}  // namespace

TEST_F(TreeViewTest, RebuildMakesTheServerItemWithPrefixedItemsAndSetsTheEvent) {
  doc->SetServerName("vxa1");
  CAcdGroupsTreeView* tree = MakeTree<CAcdGroupsTreeView>();
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(doc->treeWnd[0], tree->m_hWnd);
  EXPECT_EQ(doc->treeEvent[0], tree->GetEvent());
  EXPECT_TRUE((tree->GetStyle() & 0x23) == 0x23);
  EXPECT_FALSE(IsSet(tree->GetEvent()));
  Rebuild(tree, &rows);
  EXPECT_TRUE(IsSet(tree->GetEvent()));
  HTREEITEM server = tree->GetChildItem(TVI_ROOT);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(tree->GetItemText(server), CString("VXA (vxa1)"));
  EXPECT_EQ(tree->GetNextSiblingItem(server), nullptr);
  EXPECT_TRUE(tree->GetItemState(server, TVIS_EXPANDED) & TVIS_EXPANDED);
  HTREEITEM sales = Find(tree, server, "GSales");
  HTREEITEM support = Find(tree, server, "GSupport");
  ASSERT_TRUE(sales && support);
  EXPECT_NE(Find(tree, sales, "AAnn"), nullptr);
  EXPECT_NE(Find(tree, sales, "ABob"), nullptr);
  EXPECT_NE(Find(tree, support, "ACid"), nullptr);
  int image = -1, selected = -1;
  tree->GetItemImage(server, image, selected);
  EXPECT_EQ(image, 0);
  EXPECT_EQ(selected, 1);
  tree->GetItemImage(sales, image, selected);
  EXPECT_EQ(image, 3);
  tree->GetItemImage(Find(tree, sales, "AAnn"), image, selected);
  EXPECT_EQ(image, 2);

  // The agents tree: agents at the top with "A", their groups below with "G".
  DestroyFrame();
  CAcdAgentsTreeView* agents = MakeTree<CAcdAgentsTreeView>();
  ASSERT_NE(agents, nullptr);
  EXPECT_EQ(doc->treeWnd[1], agents->m_hWnd);
  std::vector<AcdNamePair> agentRows = {{"Bob", ""}, {"Bob", "Sales"}, {"Bob", "Support"}};
  Rebuild(agents, &agentRows);
  HTREEITEM bob = Find(agents, agents->GetChildItem(TVI_ROOT), "ABob");
  ASSERT_NE(bob, nullptr);
  EXPECT_NE(Find(agents, bob, "GSales"), nullptr);
  agents->GetItemImage(bob, image, selected);
  EXPECT_EQ(image, 2);
}

TEST_F(TreeViewTest, EdgeCasesOfTheRebuild) {
  CAcdGroupsTreeView* tree = MakeTree<CAcdGroupsTreeView>();
  ASSERT_NE(tree, nullptr);
  tree->SetActive(TRUE);
  // A child row before any top-level row goes to the very top level, next to the server item.
  std::vector<AcdNamePair> orphan = {{"X", "Zed"}, {"Sales", ""}};
  Rebuild(tree, &orphan);
  HTREEITEM server = tree->GetChildItem(TVI_ROOT);
  ASSERT_NE(server, nullptr);
  HTREEITEM next = tree->GetNextSiblingItem(server);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(tree->GetItemText(next), CString("AZed"));
  // Null rows: an empty tree, no keys, nothing reported, the event set.
  tree->SelectItem(server);
  ForgetSelection();
  Rebuild(tree, nullptr);
  EXPECT_EQ(tree->GetChildItem(TVI_ROOT), nullptr);
  EXPECT_TRUE(tree->GetKeys().empty());
  EXPECT_TRUE(doc->selection.empty());
  EXPECT_TRUE(IsSet(tree->GetEvent()));
}

TEST_F(TreeViewTest, KeysFollowTheCaretAndTheExpandedItemsTwoLevelsDown) {
  CAcdGroupsTreeView* tree = ActiveGroupsTree();
  ASSERT_NE(tree, nullptr);
  HTREEITEM server = tree->GetChildItem(TVI_ROOT);
  HTREEITEM sales = Find(tree, server, "GSales");
  HTREEITEM support = Find(tree, server, "GSupport");
  ASSERT_TRUE(server && sales && support);

  tree->SelectItem(server);
  EXPECT_EQ(tree->GetKeys(), (Keys{{"", ""}, {"", "GSales"}, {"", "GSupport"}}));
  EXPECT_EQ(doc->selection, tree->GetKeys());
  EXPECT_EQ(doc->activeTree, 0);
  // Expanding re-collects although the caret stays: agents first, then their group.
  tree->Expand(sales, TVE_EXPAND);
  EXPECT_EQ(tree->GetKeys(), (Keys{{"", ""}, {"GSales", "AAnn"}, {"GSales", "ABob"}, {"", "GSales"}, {"", "GSupport"}}));
  tree->Expand(support, TVE_EXPAND);
  EXPECT_EQ(tree->GetKeys(), (Keys{{"", ""},
                                   {"GSales", "AAnn"},
                                   {"GSales", "ABob"},
                                   {"", "GSales"},
                                   {"GSupport", "ACid"},
                                   {"", "GSupport"}}));
  EXPECT_EQ(doc->selection, tree->GetKeys());
  // An expanded group as caret: the group, then its agents.
  tree->SelectItem(sales);
  EXPECT_EQ(tree->GetKeys(), (Keys{{"", "GSales"}, {"GSales", "AAnn"}, {"GSales", "ABob"}}));
  // A collapsed caret: one key; an agent: its group and itself.
  tree->Expand(sales, TVE_COLLAPSE);
  EXPECT_EQ(tree->GetKeys(), (Keys{{"", "GSales"}}));
  tree->Expand(sales, TVE_EXPAND);
  tree->SelectItem(Find(tree, sales, "ABob"));
  EXPECT_EQ(tree->GetKeys(), (Keys{{"GSales", "ABob"}}));
  // Selecting the item that is already the last selected one reports nothing.
  ForgetSelection();
  tree->SelectItem(Find(tree, sales, "ABob"));
  EXPECT_TRUE(doc->selection.empty());
}

TEST_F(TreeViewTest, NothingIsReportedWhileTheEventIsResetOrTheTreeIsInactive) {
  CAcdGroupsTreeView* tree = ActiveGroupsTree();
  ASSERT_NE(tree, nullptr);
  HTREEITEM server = tree->GetChildItem(TVI_ROOT);
  HTREEITEM sales = Find(tree, server, "GSales");
  // A rebuild under way (the worker reset the event): the user's selection is not taken.
  ResetEvent(tree->GetEvent());
  ForgetSelection();
  tree->SelectItem(sales);
  EXPECT_TRUE(doc->selection.empty());
  SetEvent(tree->GetEvent());
  // Inactive: keys collected, not reported; activation reports them with the tree index.
  tree->SetActive(FALSE);
  tree->SelectItem(server);
  EXPECT_TRUE(doc->selection.empty());
  EXPECT_FALSE(tree->GetKeys().empty());
  tree->SetActive(TRUE);
  EXPECT_EQ(doc->selection, tree->GetKeys());
  EXPECT_EQ(doc->activeTree, 0);
  // Rebuilt while inactive: nothing reported; activation reports the keys of the items the rebuild left.
  tree->SetActive(FALSE);
  ForgetSelection();
  rows.push_back({"Billing", ""});
  Rebuild(tree, &rows);
  EXPECT_TRUE(doc->selection.empty());
  tree->SetActive(TRUE);
  EXPECT_EQ(doc->selection, (Keys{{"", ""}, {"", "GSales"}, {"", "GSupport"}, {"", "GBilling"}}));
}

TEST_F(TreeViewTest, TheBarOpensGroupsFirstAndSwitchingDeactivatesBeforeTheAgentsReport) {
  CAcdBasicBar* bar = nullptr;
  MakeFrame([&bar](CTestFrame* f, CCreateContext* ctx) {
    bar = new CAcdBasicBar;
    if (!bar->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 400), f, AFX_IDW_PANE_FIRST, ctx))
      return FALSE;
    bar->CreateTrees(ctx);
    return TRUE;
  });
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->GetBarCount(), 2);
  EXPECT_EQ(bar->GetBar(0)->GetLabel(), CString("ACD Groups"));
  EXPECT_EQ(bar->GetBar(1)->GetLabel(), CString("ACD Agents"));
  CAcdTreeView* groups = CAcdBasicBar::TreeOf(bar->GetBar(0));
  CAcdTreeView* agents = CAcdBasicBar::TreeOf(bar->GetBar(1));
  ASSERT_TRUE(groups && agents);
  EXPECT_EQ(bar->GetActiveBar(), bar->GetBar(0));
  EXPECT_TRUE(groups->IsActive());
  EXPECT_FALSE(agents->IsActive());
  EXPECT_EQ(doc->treeWnd[0], groups->m_hWnd);
  EXPECT_EQ(doc->treeWnd[1], agents->m_hWnd);

  std::vector<AcdNamePair> agentRows = {{"Bob", ""}, {"Bob", "Sales"}};
  Rebuild(groups, &rows);
  Rebuild(agents, &agentRows);
  groups->SelectItem(groups->GetChildItem(TVI_ROOT));
  groups->Expand(Find(groups, groups->GetChildItem(TVI_ROOT), "GSales"), TVE_EXPAND);
  Pump();
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("basic_bar_groups.png")));
  // The tree paints its items on the screen (the server item's icon and label in the first row).
  int ink = 0;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 100; ++x) ink += platform::headless::GetWindowPixel(groups->m_hWnd, CPoint(x, y)) != RGB(255, 255, 255);
  EXPECT_GT(ink, 50);
  agents->SelectItem(Find(agents, agents->GetChildItem(TVI_ROOT), "ABob"));
  EXPECT_EQ(doc->activeTree, 0);
  // Opening the open bar changes nothing and reports nothing.
  ForgetSelection();
  EXPECT_TRUE(bar->CanActivateBar(0));
  EXPECT_TRUE(doc->selection.empty());
  // Opening "ACD Agents": the groups tree goes inactive first, then the agents tree reports.
  EXPECT_TRUE(bar->CanActivateBar(1));
  EXPECT_FALSE(groups->IsActive());
  EXPECT_TRUE(agents->IsActive());
  EXPECT_EQ(doc->activeTree, 1);
  EXPECT_EQ(doc->selection, (Keys{{"", "ABob"}}));
  // A bar index outside the bars makes no tree active.
  EXPECT_TRUE(bar->CanActivateBar(7));
  EXPECT_FALSE(agents->IsActive());
}

TEST_F(TreeViewTest, OneGroupOfAHundredThousandAgentsFillsBetweenOtherMessages) {
  CAcdGroupsTreeView* tree = MakeTree<CAcdGroupsTreeView>();
  ASSERT_NE(tree, nullptr);
  tree->SetActive(TRUE);
  const int agents = 100000;
  std::vector<AcdNamePair> big{{"Big", ""}};
  char name[16];
  for (int i = 0; i < agents; ++i) {
    snprintf(name, sizeof name, "%06d", i);
    big.push_back({"Big", name});
  }
  // The hand-over returns before the tree is full: a message posted behind it is answered while the event is
  // still reset, and the worker's rows may go meanwhile (the tree has its own copy).
  ResetEvent(tree->GetEvent());
  auto* rows = new std::vector<AcdNamePair>(big);
  tree->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)rows);
  // Takes messages until the next one is a timer's (the rest of the fill comes on a timer).
  auto untilTimer = [] {
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_TIMER) {
      PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  };
  untilTimer();
  ASSERT_FALSE(IsSet(tree->GetEvent()));
  // A key pressed meanwhile reaches the tree before the fill ends: End selects the last item shown.
  tree->SetFocus();
  platform::headless::PressKey(VK_END);
  untilTimer();
  EXPECT_FALSE(IsSet(tree->GetEvent()));
  bool answeredWhileFilling = tree->GetSelectedItem() == tree->GetChildItem(TVI_ROOT);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return IsSet(tree->GetEvent()); }, 60000));
  delete rows;
  EXPECT_TRUE(answeredWhileFilling);
  HTREEITEM group = Find(tree, tree->GetChildItem(TVI_ROOT), "GBig");
  ASSERT_NE(group, nullptr);
  int count = 0;
  HTREEITEM last = nullptr;
  for (HTREEITEM h = tree->GetChildItem(group); h; h = tree->GetNextSiblingItem(h), ++count) last = h;
  EXPECT_EQ(agents, count);
  EXPECT_EQ(CString("A099999"), tree->GetItemText(last));
  EXPECT_EQ((Keys{{"", ""}, {"", "GBig"}}), tree->GetKeys());

  // A clear while a rebuild fills ends it: an empty tree and the event set.
  ResetEvent(tree->GetEvent());
  tree->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&big);
  tree->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
  ASSERT_TRUE(platform::headless::PumpUntil(
      [&] { return IsSet(tree->GetEvent()) && tree->GetChildItem(TVI_ROOT) == nullptr; }, 60000));
  platform::headless::PumpFor(100);
  EXPECT_EQ(nullptr, tree->GetChildItem(TVI_ROOT));
}

// At Connect the agents tree gets every agent at the top, below the server item, which it shows expanded: with
// 100 000 agents no one message of the window may do more than a small part of the build. Counted in work, not time
// (the times are in tree_rebuild_bench): with slices of 10 ms and at most 16 384 items no message inserts or deletes a fifth of the items, even
// on a fast machine, and none measures more than a share of labels (two when a paint's share meets a timer's) and
// the rows of a page. A busy machine only makes the slices smaller.
TEST_F(TreeViewTest, AHundredThousandAgentsAtTheTopComeInMessagesOfASmallPartEach) {
  CAcdAgentsTreeView* tree = MakeTree<CAcdAgentsTreeView>();
  ASSERT_NE(tree, nullptr);
  tree->SetActive(TRUE);
  tree->m_rebuildSlice = std::chrono::milliseconds(10);
  const int share = 1000;
  tree->m_nLabelsPerPass = tree->m_nShapesLeft = share;
  const int agents = 100000;
  std::vector<AcdNamePair> big;
  char name[16];
  for (int i = 0; i < agents; ++i) {
    snprintf(name, sizeof name, "%06d", i);
    big.push_back({name, ""});
    big.push_back({name, "Sales"});
  }
  struct Work {
    int messages = 0, mostItems = 0, mostLabels = 0;
    long items = 0;
  };
  // The agents below the server item (each with its one child),
  // walked along the siblings only: cheap enough for every message.
  auto agentsIn = [&] {
    HTREEITEM server = tree->GetChildItem(TVI_ROOT);
    return server ? (int)tree->GetCount(server, FALSE) : 0;
  };
  // Posts the hand-over and takes one message at a time until the tree is built and every label counts.
  auto build = [&] {
    Work w;
    ResetEvent(tree->GetEvent());
    tree->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&big);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    MSG msg;
    while (!(IsSet(tree->GetEvent()) && tree->m_widthPending.empty() &&
             !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) &&
           std::chrono::steady_clock::now() < deadline) {
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
      const int items = agentsIn();
      const size_t pending = tree->m_widthPending.size();
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      const int changed = std::abs(agentsIn() - items);
      w.items += changed;
      w.mostItems = std::max(w.mostItems, changed);
      if (tree->m_widthPending.size() < pending)
        w.mostLabels = std::max(w.mostLabels, int(pending - tree->m_widthPending.size()));
      ++w.messages;
    }
    return w;
  };
  const int page = tree->GetRowsPerPage() + 2;
  Work first = build();
  ASSERT_TRUE(IsSet(tree->GetEvent()));
  HTREEITEM server = tree->GetChildItem(TVI_ROOT);
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(agents + 1, tree->GetItemCount()) << "the server and every agent shown";
  EXPECT_EQ(agents, first.items) << "every agent inserted";
  EXPECT_LT(first.mostItems, agents / 5) << first.messages << " messages";
  EXPECT_LE(first.mostLabels, 2 * share + page);
  // Again, with the old items to delete first.
  Work again = build();
  EXPECT_EQ(agents + 1, tree->GetItemCount());
  // The message that deletes the last old items inserts the first new ones: the two count against each other there.
  EXPECT_GT(again.items, 2 * agents - agents / 5) << "the old items went and the new ones came";
  EXPECT_LT(again.mostItems, agents / 5) << again.messages << " messages";
  EXPECT_LE(again.mostLabels, 2 * share + page);
  DestroyFrame();
}
