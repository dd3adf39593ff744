// Input on the tree beyond the monitor's road: label editing, drag starts, double clicks, single-expand, animated
// expansion, and the styles that creation splits between the tree and the list.
#include "toolkit/controls/list/list_edit.h"
#include "toolkit/controls/tree/tests/tree_test_fixture.h"

namespace {

using tree_test::TreeFixture;

// Sends editing, dragging, clicking and expanding through a live tree view and checks both the
// item state left behind and the notices the parent recorded. Most tests start with Build, which
// makes a small collapsed tree and empties the notice list, so counts begin at zero. The parent's
// answer fields are set before an action to make it refuse. Input is followed by Pump before
// results are read, and label positions are asked anew for each click because rows move as items
// open and close.
class TreeInputTest : public TreeFixture {
 protected:
  // Gives three top-level rows, Alpha, Beta and Gamma; a1, a2 and b1 have no rows until their
  // parents are expanded. Tests that count rows or notices rely on this start.
  void Build(DWORD style = TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, DWORD exStyle = 0) {
    MakeView(style, CRect(0, 0, 240, 300), exStyle);
    a = Add("Alpha");
    Add("a1", a);
    Add("a2", a);
    b = Add("Beta");
    Add("b1", b);
    c = Add("Gamma");
    view->RecalcLayout();
    Pump();
    // Dropped last, so notices caused by the inserts and the layout do not enter a test's counts.
    parent.notices.clear();
  }
  // Handles into the view of the latest Build; they go stale when that view is destroyed and are
  // replaced by the next Build.
  HTREEITEM a{}, b{}, c{};
};

// The split is checked by building a new view per case, since it happens at creation; the later
// parts change one living view through its setters.
TEST_F(TreeInputTest, CreationSplitsTheStylesBetweenTreeAndList) {
  struct Case {
    DWORD style, exStyle;
    DWORD treeStyle, treeStyleEx;
    DWORD listOn, listOff;  // list style bits that must be set, and clear
    DWORD listExOn, listExOff;
  } cases[] = {
      // Without extended bits: single selection, no wrap, no header, no pressing header, no tips.
      {TVS_HASBUTTONS | TVS_HASLINES, 0, TVS_HASBUTTONS | TVS_HASLINES, 0,
       LVS_REPORT | LVS_SHAREIMAGELISTS | LVS_SINGLESEL | LVS_NOLABELWRAP | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER,
       LVS_EDITLABELS | LVS_SHOWSELALWAYS, 0, LVXS_FLYBYTOOLTIPS | LVXS_HEADERDRAG},
      {TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_SINGLEEXPAND | TVS_DISABLEDRAGDROP, 0,
       TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_SINGLEEXPAND | TVS_DISABLEDRAGDROP, 0,
       LVS_EDITLABELS | LVS_SHOWSELALWAYS, 0, 0, 0},
      // The window's extended style carries 0x3F00000 for the tree (the header-button bits are set later).
      {0, TVXS_MULTISEL | TVXS_WORDWRAP | TVXS_COLUMNHEADER | TVXS_FLYBYTOOLTIPS | TVXS_ANIMATE | TVXS_HOVEREXPAND,
       0, TVXS_MULTISEL | TVXS_WORDWRAP | TVXS_COLUMNHEADER | TVXS_FLYBYTOOLTIPS | TVXS_ANIMATE | TVXS_HOVEREXPAND,
       LVS_REPORT | LVS_NOSORTHEADER, LVS_SINGLESEL | LVS_NOLABELWRAP | LVS_NOCOLUMNHEADER, LVXS_FLYBYTOOLTIPS,
       LVXS_HEADERDRAG},
  };
  for (const Case& k : cases) {
    MakeView(k.style, CRect(0, 0, 200, 200), k.exStyle);
    EXPECT_EQ(view->GetTreeStyle(), k.treeStyle);
    EXPECT_EQ(view->GetTreeStyleEx(), k.treeStyleEx);
    // Two of the cases pass 0 as listExOn, so the mask tests have to hold for an empty mask too.
    EXPECT_TRUE(view->HasListStyle(k.listOn)) << std::hex << view->GetListStyle();
    EXPECT_EQ(view->GetListStyle() & k.listOff, 0u) << std::hex << view->GetListStyle();
    EXPECT_TRUE(view->HasListStyleEx(k.listExOn)) << std::hex << view->GetListStyleEx();
    EXPECT_EQ(view->GetListStyleEx() & k.listExOff, 0u) << std::hex << view->GetListStyleEx();
    EXPECT_EQ(view->GetStyle() & 0x43Fu, 0u);  // the window keeps none of them
    EXPECT_EQ(view->GetExStyle() & 0x3F00000u, 0u);
    EXPECT_EQ(view->GetColumnCount(), 1);
    view->DestroyWindow();
  }
  // The last view of the loop is already destroyed, so the pointer is dropped before another is
  // made.
  view = nullptr;
  MakeView();
  // Header buttons press only with the header shown; the drag bit follows the buttons bit alone.
  struct Header {
    DWORD ex;
    bool sortHeader, drag;
  } headers[] = {
      {TVXS_COLUMNHEADER | TVXS_HEADERBUTTONS | TVXS_HEADERDRAG, true, true},
      {TVXS_HEADERBUTTONS | TVXS_HEADERDRAG, false, true},
      {TVXS_COLUMNHEADER | TVXS_HEADERDRAG, false, false},
      {TVXS_COLUMNHEADER | TVXS_HEADERBUTTONS, true, false},
  };
  for (const Header& h : headers) {
    view->SetTreeStyleEx(h.ex);
    // The list bit is a negative one, hence the negation: header buttons without a shown header
    // expect LVS_NOSORTHEADER to be set.
    EXPECT_EQ(!view->HasListStyle(LVS_NOSORTHEADER), h.sortHeader) << std::hex << h.ex;
    EXPECT_EQ(view->HasListStyleEx(LVXS_HEADERDRAG) != FALSE, h.drag) << std::hex << h.ex;
  }
  // Clears what the last table row left, so the bits compared below can only come from the four
  // setters.
  view->SetTreeStyleEx(0);
  // The list's setters keep the tree's extended bits.
  view->SetMultipleSelection(TRUE);
  view->SetHeaderStyle(TRUE, TRUE);
  view->EnableItemTips(TRUE);
  view->SetLabelWrap(TRUE);
  EXPECT_EQ(view->GetTreeStyleEx(), (DWORD)(TVXS_MULTISEL | TVXS_COLUMNHEADER | TVXS_HEADERBUTTONS |
                                            TVXS_FLYBYTOOLTIPS | TVXS_WORDWRAP));
  // The first argument names bits to remove, the second bits to add; taking multiple selection
  // away must bring the list's single-selection bit back.
  view->ModifyTreeStyleEx(TVXS_MULTISEL, 0);
  EXPECT_TRUE(view->HasListStyle(LVS_SINGLESEL));
}

TEST_F(TreeInputTest, LabelEditingAsksTheParentAndSendsTheRegisteredMessage) {
  Build(TVS_HASBUTTONS | TVS_HASLINES | TVS_EDITLABELS);
  // EditLabel wants a row and a column, so the handle goes through its node to its row; column 0
  // holds the tree.
  ASSERT_TRUE(view->EditLabel(view->RowOf(view->NodeOf(b)), 0));
  ASSERT_EQ(parent.Count(TVN_BEGINLABELEDITA), 1);
  EXPECT_EQ(parent.Last(TVN_BEGINLABELEDITA).newItem, b);
  EXPECT_TRUE(parent.Last(TVN_BEGINLABELEDITA).mask & TVIF_TEXT);
  view->GetEditControl()->SetWindowText("Beta two");
  view->EndLabelEdit(TRUE);
  ASSERT_EQ(parent.Count(TVN_ENDLABELEDITA), 1);
  EXPECT_TRUE(parent.Last(TVN_ENDLABELEDITA).hasText);
  EXPECT_EQ(parent.Last(TVN_ENDLABELEDITA).text, "Beta two");
  EXPECT_STREQ(view->GetItemText(b), "Beta two");
  ASSERT_EQ(parent.endEditMessages.size(), 1u);
  EXPECT_EQ(parent.endEditMessages[0].first, 59648u);
  EXPECT_EQ(parent.endEditMessages[0].second, (LPARAM)b);
  // Cancelled: no text in the notice, the old text stays, no message.
  view->EditLabel(view->RowOf(view->NodeOf(c)), 0);
  view->GetEditControl()->SetWindowText("lost");
  view->EndLabelEdit(FALSE);
  // The count runs on from the committed edit: a cancelled edit still sends its end notice, only
  // without text.
  EXPECT_EQ(parent.Count(TVN_ENDLABELEDITA), 2);
  EXPECT_FALSE(parent.Last(TVN_ENDLABELEDITA).hasText);
  EXPECT_STREQ(view->GetItemText(c), "Gamma");
  // Refused by the parent (0): the old text stays, no message.
  parent.endEditAnswer = 0;
  view->EditLabel(view->RowOf(view->NodeOf(c)), 0);
  view->GetEditControl()->SetWindowText("refused");
  view->EndLabelEdit(TRUE);
  EXPECT_STREQ(view->GetItemText(c), "Gamma");
  // The single message is still the one from Beta's edit; neither the cancelled nor the refused
  // edit added another.
  EXPECT_EQ(parent.endEditMessages.size(), 1u);
}

TEST_F(TreeInputTest, DragStartsNotifyUnlessDisabled) {
  for (DWORD extra : {0ul, (unsigned long)TVS_DISABLEDRAGDROP}) {
    // The first pass has no view yet; the second must remove the first pass's view before Build
    // makes one with the other style.
    if (view) view->DestroyWindow(), view = nullptr;
    Build(TVS_HASBUTTONS | TVS_HASLINES | extra);
    CRect label = LabelRect(b);
    platform::headless::Drag(*view, label.CenterPoint(), CPoint(label.CenterPoint().x + 30, label.CenterPoint().y + 40));
    Pump();
    if (extra) {
      EXPECT_EQ(parent.Count(TVN_BEGINDRAGA), 0);
      continue;
    }
    ASSERT_EQ(parent.Count(TVN_BEGINDRAGA), 1);
    for (const tree_test::Notice& n : parent.notices)
      if (n.code == TVN_BEGINDRAGA) {
        EXPECT_EQ(n.newItem, b);
        // The notice carries the point where the button went down, not where the pointer ended 30
        // pixels right and 40 down.
        EXPECT_EQ(n.ptDrag.x, label.CenterPoint().x);
        EXPECT_EQ(n.ptDrag.y, label.CenterPoint().y);
      }
  }
}

TEST_F(TreeInputTest, DoubleClicksToggleOnLabelsButNotWithShift) {
  Build();
  platform::headless::DoubleClick(*view, LabelRect(a).CenterPoint());
  Pump();
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  platform::headless::DoubleClick(*view, LabelRect(a).CenterPoint());
  Pump();
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), 0u);
  // The item is collapsed here, so a toggle would show as TVIS_EXPANDED; the message is sent
  // directly to carry the Shift flag.
  view->SendMessage(WM_LBUTTONDBLCLK, MK_SHIFT, MAKELPARAM(LabelRect(a).CenterPoint().x, LabelRect(a).CenterPoint().y));
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), 0u);
}

TEST_F(TreeInputTest, SingleExpandOpensTheClickedItemAndClosesTheOldOne) {
  Build(TVS_HASBUTTONS | TVS_HASLINES | TVS_SINGLEEXPAND);
  // Alpha has to be both caret and open, or the click on Beta would have no old item to close.
  view->SelectItem(a);
  view->Expand(a, TVE_EXPAND);
  Pump();
  // Beta is at row 3 while Alpha is open and at row 1 once it has closed, so its rectangle is
  // looked up again for the second click.
  platform::headless::Click(*view, LabelRect(b).CenterPoint());
  Pump();
  EXPECT_EQ(view->GetCaretItem(), b);
  EXPECT_EQ(view->GetItemState(b, TVIS_EXPANDED), (UINT)TVIS_EXPANDED);
  EXPECT_EQ(view->GetItemState(a, TVIS_EXPANDED), 0u);
  // A click on the caret toggles it.
  platform::headless::Click(*view, LabelRect(b).CenterPoint());
  Pump();
  EXPECT_EQ(view->GetItemState(b, TVIS_EXPANDED), 0u);
  // A vetoed selection changes nothing else.
  parent.selChangingAnswer = 1;
  platform::headless::Click(*view, LabelRect(c).CenterPoint());
  Pump();
  EXPECT_EQ(view->GetCaretItem(), b);
}

TEST_F(TreeInputTest, AnimatedExpansionGivesTheSameRows) {
  Build(TVS_HASBUTTONS | TVS_HASLINES, TVXS_ANIMATE);
  HTREEITEM big = Add("Big");
  for (int i = 0; i < 12; ++i) Add(CString("n") + char('a' + i), big);
  view->Expand(big, TVE_EXPAND);
  // Read without pumping messages: all twelve rows must be there when Expand returns, after the
  // four top-level ones.
  EXPECT_EQ(view->GetItemCount(), 4 + 12);
  EXPECT_EQ(view->m_nAnimCount, 12);
  // Big is row 3, so its children take rows 4 to 15, from "na" (i = 0) to "nl" (i = 11).
  EXPECT_STREQ(view->GetItemText(view->HandleOf(view->NodeOfRow(4))), "na");
  EXPECT_STREQ(view->GetItemText(view->HandleOf(view->NodeOfRow(15))), "nl");
  view->Expand(big, TVE_COLLAPSE);
  EXPECT_EQ(view->GetItemCount(), 4);
}

}  // namespace
