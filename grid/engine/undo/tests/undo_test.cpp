#include <gtest/gtest.h>

#include <memory>

#include "grid/engine/rows/tests/rows_fixture.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/engine/undo/commands.h"
#include "grid/model/state/library_state.h"
#include "platform/framework/core/cmd_target.h"
#include "platform/menus/cmenu.h"
#include "platform/resources/resource.h"

namespace {

const platform::ResourceRegistrar kStrings({{61910, "Takes back the last change\nUndo\nUndo the %1"}});

using Undo = RowsFixture;

TEST_F(Undo, EmptyListsAnswerZero) {
  EXPECT_FALSE(grid.Undo());
  EXPECT_FALSE(grid.Redo());
  EXPECT_EQ(grid.GetStoredValueText(1, 1), "r1");
}

TEST_F(Undo, SixHundredChangesKeep513AndThe514thUndoAnswersZero) {
  for (int i = 0; i < 600; i++) grid.SetRowHeight(2, 2, 20 + i % 50);
  EXPECT_EQ(param->GetUndoList().GetCount(), 513);
  for (int i = 0; i < 513; i++) ASSERT_TRUE(grid.Undo()) << i;
  EXPECT_FALSE(grid.Undo());
  // The oldest kept change (the 88th) is taken back: its old height was the 87th one's.
  EXPECT_EQ(grid.GetRowHeight(2), 20 + 86 % 50);
  EXPECT_EQ(param->GetRedoList().GetCount(), 513);
}

TEST_F(Undo, NewChangeEmptiesTheRedoListAndUndoDisabledRecordsNothing) {
  grid.SetRowHeight(2, 2, 40);
  grid.SetRowHeight(3, 3, 41);
  ASSERT_TRUE(grid.Undo());
  EXPECT_EQ(param->GetRedoList().GetCount(), 1);
  grid.SetColWidth(2, 2, 77);
  EXPECT_TRUE(param->GetRedoList().IsEmpty());
  EXPECT_FALSE(grid.Redo());

  param->EmptyUndoList();
  param->EnableUndo(FALSE);
  grid.BeginTransaction("nothing");
  EXPECT_EQ((int)param->m_nTransactionState, 0);
  grid.SetRowHeight(2, 2, 50);
  grid.RemoveRows(3, 4);
  grid.CommitTransaction();
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
}

TEST_F(Undo, TransactionsNestIntoOneBlockAndEmptyOnesLeaveNothing) {
  grid.BeginTransaction("Outer");
  grid.BeginTransaction("Inner");
  grid.SetRowHeight(2, 2, 40);
  grid.CommitTransaction();
  grid.SetValueRange(CGXRange(5, 5), "x");
  grid.CommitTransaction();
  ASSERT_EQ(param->GetUndoList().GetCount(), 1);
  auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, param->GetUndoList().GetHead());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetDescription(), "Outer");
  EXPECT_EQ(block->m_CommandList.GetCount(), 2);
  ASSERT_TRUE(grid.Undo());
  EXPECT_EQ(grid.GetStoredValueText(5, 5), "");
  EXPECT_NE(grid.GetRowHeight(2), 40);
  EXPECT_TRUE(param->GetUndoList().IsEmpty());

  grid.BeginTransaction(nullptr);
  grid.CommitTransaction();
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
  grid.BeginTransaction(nullptr);
  EXPECT_EQ(static_cast<CGXBlockCmd*>(param->GetUndoList().GetHead())->GetDescription(), "Block");
  grid.CommitTransaction();
}

TEST_F(Undo, RollbackAtDepthTwoOnlyCountsAtDepthOneTakesAllBack) {
  const int before = grid.GetRowHeight(2);
  grid.BeginTransaction("Outer");
  grid.SetRowHeight(2, 2, 44);
  grid.BeginTransaction("Inner");
  grid.SetValueRange(CGXRange(3, 3), "y");
  grid.RollbackTransaction();
  EXPECT_EQ(grid.GetStoredValueText(3, 3), "y");
  EXPECT_EQ((int)param->m_nTransactionState, 1);
  grid.RollbackTransaction();
  EXPECT_EQ(grid.GetStoredValueText(3, 3), "");
  EXPECT_EQ(grid.GetRowHeight(2), before);
  EXPECT_TRUE(param->GetUndoList().IsEmpty());
  EXPECT_TRUE(param->GetRedoList().IsEmpty());  // the rollback recorded nothing
}

// Three style changes in one block: undone newest first, redone as one step with one redraw of the whole grid.
class CountingGrid : public CGXGridWnd {
public:
  int grids = 0, ranges = 0;
  void RedrawGrid(UINT flags, BOOL bHint) override {
    grids++;
    CGXGridWnd::RedrawGrid(flags, bHint);
  }
  void RedrawRange(ROWCOL r1, ROWCOL c1, ROWCOL r2, ROWCOL c2, UINT flags, BOOL bHint) override {
    ranges++;
    CGXGridWnd::RedrawRange(r1, c1, r2, c2, flags, bHint);
  }
};

TEST_F(Undo, BlockOfThreeStylesUndoesNewestFirstAndRedoesWithOneRedraw) {
  CountingGrid g;
  CGXGridParam* p = Make(g);
  g.BeginTransaction("Styles");
  g.SetValueRange(CGXRange(2, 2), "a");
  g.SetValueRange(CGXRange(2, 2), "b");  // the same cell: the order of the undo matters
  g.SetValueRange(CGXRange(3, 3), "c");
  g.CommitTransaction();
  ASSERT_TRUE(g.Undo());
  EXPECT_EQ(g.GetStoredValueText(2, 2), "");  // "b" back to "a", then "a" back to nothing
  EXPECT_EQ(g.GetStoredValueText(3, 3), "");
  ASSERT_EQ(p->GetRedoList().GetCount(), 1);
  EXPECT_EQ(static_cast<CGXBlockCmd*>(p->GetRedoList().GetHead())->m_CommandList.GetCount(), 3);
  g.grids = g.ranges = 0;
  ASSERT_TRUE(g.Redo());
  EXPECT_EQ(g.GetStoredValueText(2, 2), "b");
  EXPECT_EQ(g.GetStoredValueText(3, 3), "c");
  EXPECT_EQ(g.grids, 1);
  EXPECT_EQ(g.ranges, 0);
  EXPECT_EQ(p->GetUndoList().GetCount(), 1);
  EXPECT_TRUE(p->GetRedoList().IsEmpty());
  g.DestroyWindow();
}

// A member that fails: the members already run are taken back, the block stays for a retry, the other list gets
// nothing.
class FailingCmd : public CGXCommand {
public:
  explicit FailingCmd(int* pRuns) : m_pRuns(pRuns) {}
  BOOL Execute(CGXGridCore*, int) override {
    ++*m_pRuns;
    return FALSE;
  }
  CString GetDescription() override { return "failing"; }
  int* m_pRuns;
};

TEST_F(Undo, FailingBlockMemberTakesBackTheMembersBeforeIt) {
  int runs = 0;
  grid.BeginTransaction("Mixed");
  grid.SetValueRange(CGXRange(2, 2), "kept");
  grid.AddCommand(new FailingCmd(&runs), 0);  // executed before the value change (newest first)
  grid.SetRowHeight(4, 4, 60);
  grid.CommitTransaction();
  const int height = grid.GetRowHeight(4);
  EXPECT_FALSE(grid.Undo());
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(grid.GetRowHeight(4), height);             // the height change ran and was taken back
  EXPECT_EQ(grid.GetStoredValueText(2, 2), "kept");    // the member after the failure never ran
  EXPECT_EQ(param->GetUndoList().GetCount(), 1);       // the block stays for a retry
  EXPECT_TRUE(param->GetRedoList().IsEmpty());
  EXPECT_FALSE(grid.Undo());
  EXPECT_EQ(grid.GetRowHeight(4), height);             // a retry does not apply it twice
}

// Menu texts: the template after the second line break of the command's string, else the item's text, else
// "Undo %1"; the argument is the newest command's description.
class MenuCmdUI : public CCmdUI {
public:
  CString text;
  BOOL enabled = TRUE;
  void Enable(BOOL bOn) override { enabled = bOn; }
  void SetText(LPCTSTR lpszText) override { text = lpszText; }
};

TEST_F(Undo, MenuTextsFollowTheTemplateRules) {
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 61910, "&Undo\tCtrl+Z");
  menu.AppendMenu(MF_STRING, 61911, "&Undo %1\tCtrl+Z");
  menu.AppendMenu(MF_STRING, 61912, "Plain");
  menu.AppendMenu(MF_STRING, 61913, "");
  MenuCmdUI ui;
  ui.m_pMenu = &menu;
  ui.m_nID = 61910;
  EXPECT_FALSE(grid.OnUpdateEditUndo(&ui));
  EXPECT_FALSE(ui.enabled);
  grid.SetRowHeight(3, 3, 50);
  const CString description = GxCommandDescription(20158);
  struct Case {
    UINT id;
    CString expected;
  } cases[] = {{61910, "Undo the " + description},
               {61911, "&Undo " + description + "\tCtrl+Z"},
               {61912, "Plain"},
               {61913, "Undo " + description}};
  for (const Case& c : cases) {
    grid.m_sUndoMenuTemplate.Empty();
    ui.m_nID = c.id;
    EXPECT_TRUE(grid.OnUpdateEditUndo(&ui));
    EXPECT_TRUE(ui.enabled);
    EXPECT_EQ(ui.text, c.expected) << c.id;
  }
  // Redo: enabled once something was undone, with its own cached template.
  ui.m_nID = 61913;
  EXPECT_FALSE(grid.OnUpdateEditRedo(&ui));
  grid.Undo();
  EXPECT_TRUE(grid.OnUpdateEditRedo(&ui));
  EXPECT_EQ(ui.text, "Redo " + description);
  // Without a factory the item is disabled.
  grid.m_pUndoImp = nullptr;  // still owned by the grid
  EXPECT_FALSE(grid.OnUpdateEditRedo(&ui));
  EXPECT_FALSE(ui.enabled);
}

TEST_F(Undo, DescriptionsComeFromTheLibraryTextsOrASpace) {
  CGXSetRowHeightCmd height(1, 1, nullptr);
  EXPECT_EQ(height.GetDescription(), "Row Height");
  EXPECT_EQ(GxCommandDescription(61999), " ");
  CGXBlockCmd named("Paste");
  EXPECT_EQ(named.GetDescription(), "Paste");
  CGXChangeBaseStyleCmd base(1, CGXStyle(), "Standard");
  EXPECT_EQ(base.GetDescription(), "Standard");
}

}  // namespace
