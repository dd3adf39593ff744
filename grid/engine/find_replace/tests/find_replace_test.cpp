#include <gtest/gtest.h>

#include "grid/engine/find_replace/find_replace_imp.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/view/tests/grid_view_fixture.h"
#include "grid/model/style/styles_map.h"
#include "platform/dialogs/find_replace.h"
#include "platform/window/input.h"

namespace {

constexpr int kFindEdit = 1152, kReplaceEdit = 1153, kMatchCase = 1041, kReplaceAll = 1025;

// Column 2 of a 10 x 3 grid holds the searched texts; column 3 holds a text found nowhere else.
class FindReplace : public GridViewFixture {
protected:
  void SetUp() override {
    GridViewFixture::SetUp();
    Open(10, 3);
    view = Pane(0, 0);
    ASSERT_NE(view, nullptr);
    view->passFind = TRUE;
    CGXStylesMap* map = doc->m_pParam->GetStylesMap();
    CGXStyle* standard = nullptr;
    ASSERT_TRUE(map->LookupStyle(map->m_wStyleStandard, standard));
    standard->SetEnabled(TRUE);
    const char* texts[] = {"one", "xABCx", "aXa", "two", "aXA", "three", "needle", "four", "five", "six"};
    for (ROWCOL r = 1; r <= 10; r++) view->SetValueRange(CGXRange(r, 2), texts[r - 1]);
    view->SetValueRange(CGXRange(4, 3), "elsewhere");
    GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
    state->bCase = FALSE;
    state->bNext = TRUE;
    state->strFind = state->strReplace = "";
    platform::ResetBeepCount();
  }
  void TearDown() override {
    if (CFindReplaceDialog* dialog = GXGetFindReplaceState()->LiveDialog()) dialog->SendMessage(WM_CLOSE);
    GridViewFixture::TearDown();
  }
  void Current(ROWCOL nRow, ROWCOL nCol) { ASSERT_TRUE(view->StoreCurrentCell(nRow, nCol)); }
  ROWCOL CurrentRow() {
    ROWCOL r = 0, c = 0;
    view->GetCurrentCell(r, c);
    return r;
  }
  CString Value(ROWCOL nRow, ROWCOL nCol) { return view->GetStoredValueText(nRow, nCol); }
  CTestGridView* view = nullptr;
};

TEST_F(FindReplace, FindWalksOneColumnWithoutWrappingOrTheHeaderRow) {
  struct Case {
    ROWCOL startRow, startCol;
    const char* text;
    BOOL down, matchCase;
    ROWCOL foundRow;  // 0: not found (beep, current cell kept)
  } cases[] = {
      {1, 2, "needle", TRUE, FALSE, 7},
      {7, 2, "needle", TRUE, FALSE, 0},    // the current cell itself is skipped
      {10, 2, "one", TRUE, FALSE, 0},      // down from the last row: no wrap to row 1
      {9, 2, "one", FALSE, FALSE, 1},      // up
      {3, 2, "B", FALSE, FALSE, 2},        // up, row 0 never searched
      {3, 2, "zzz", FALSE, FALSE, 0},      // up to row 1 and stop
      {1, 2, "abc", TRUE, FALSE, 2},       // xABCx without case
      {1, 2, "abc", TRUE, TRUE, 0},        // with case
      {1, 2, "elsewhere", TRUE, FALSE, 0}, // only the current column is walked
      {1, 3, "elsewhere", TRUE, FALSE, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Current(c.startRow, c.startCol);
    const int beeps = platform::BeepCount();
    view->OnFindNext(c.text, c.down, c.matchCase);
    EXPECT_EQ(CurrentRow(), c.foundRow ? c.foundRow : c.startRow);
    EXPECT_EQ(platform::BeepCount() - beeps, c.foundRow ? 0 : 1);
  }
}

TEST_F(FindReplace, DisabledCellsAreSkippedByFindButReplaced) {
  CGXStyle disabled;
  disabled.SetEnabled(FALSE);
  view->SetStyleRange(CGXRange(7, 2), &disabled);
  Current(1, 2);
  view->OnFindNext("needle", TRUE, FALSE);
  EXPECT_EQ(CurrentRow(), 1u);
  view->OnReplaceAll("needle", "pin", FALSE);
  EXPECT_EQ(Value(7, 2), CString("pin"));
}

TEST_F(FindReplace, ReplaceAllKeepsTheCaseOfTheOtherLettersAndNeverCutsTheResult) {
  Current(1, 2);
  view->OnReplaceAll("a", "bb", FALSE);
  EXPECT_EQ(Value(3, 2), CString("bbXbb"));
  EXPECT_EQ(Value(5, 2), CString("bbXbb"));  // A matched without case
  EXPECT_EQ(Value(4, 2), CString("two"));

  // A replacement longer than any fixed buffer stays whole.
  view->SetValueRange(CGXRange(3, 2), "aXa");
  const CString longText(std::string(1500, 'y').c_str());
  view->OnReplaceAll("a", longText, TRUE);
  EXPECT_EQ(Value(3, 2).GetLength(), 2 * 1500 + 1);
  EXPECT_EQ(Value(3, 2), longText + "X" + longText);
  EXPECT_EQ(Value(5, 2), CString("bbXbb"));  // case now matters: no a left there

  // Replace all is one undo step.
  const INT_PTR steps = doc->m_pParam->GetUndoList().GetCount();
  EXPECT_GE(steps, 1);

  // Nothing to replace: a beep, and the empty transaction leaves no undo step.
  const int beeps = platform::BeepCount();
  view->OnReplaceAll("qqq", "z", FALSE);
  EXPECT_EQ(platform::BeepCount() - beeps, 1);
  EXPECT_EQ(doc->m_pParam->GetUndoList().GetCount(), steps);
  // Undo takes a whole replace-all back.
  view->SetValueRange(CGXRange(3, 2), "aXa");
  view->OnReplaceAll("a", "c", TRUE);
  EXPECT_EQ(Value(3, 2), CString("cXc"));
  view->Undo();
  EXPECT_EQ(Value(3, 2), CString("aXa"));
}

TEST_F(FindReplace, AnEmptySearchTextFindsAndReplacesNothing) {
  Current(1, 2);
  view->OnFindNext("", TRUE, FALSE);
  EXPECT_EQ(CurrentRow(), 1u);
  view->OnReplaceAll("", "x", FALSE);
  EXPECT_EQ(Value(1, 2), CString("one"));
  EXPECT_FALSE(view->FindNext(TRUE));

  CString out;
  EXPECT_FALSE(GxReplaceAllMatches("abc", "", FALSE, "x", out));
  EXPECT_TRUE(GxReplaceAllMatches("aaa", "AA", FALSE, "b", out));
  EXPECT_EQ(out, CString("ba"));  // matches do not overlap
}

TEST_F(FindReplace, TheDialogDrivesTheGridAndOneDialogOfEachKindIsOpen) {
  Current(1, 2);
  view->SendMessage(WM_COMMAND, ID_EDIT_REPLACE, 0);
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  CFindReplaceDialog* replace = state->m_pFindReplaceDlg;
  ASSERT_NE(replace, nullptr);
  EXPECT_FALSE(state->m_bFindOnly);
  HWND replaceWnd = replace->m_hWnd;
  ASSERT_TRUE(::GetDlgItem(replaceWnd, kReplaceEdit));

  // Replace all from the dialog, matching case: only lower-case a.
  ::SetDlgItemText(replaceWnd, kFindEdit, "a");
  ::SetDlgItemText(replaceWnd, kReplaceEdit, "c");
  ::CheckDlgButton(replaceWnd, kMatchCase, BST_CHECKED);
  ::SendMessage(replaceWnd, WM_COMMAND, kReplaceAll, 0);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(Value(3, 2), CString("cXc"));
  EXPECT_EQ(Value(5, 2), CString("cXA"));

  // The find command closes the replace dialog and opens the find dialog; asking again keeps that one.
  view->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(replaceWnd));
  CFindReplaceDialog* find = state->m_pFindReplaceDlg;
  ASSERT_NE(find, nullptr);
  EXPECT_TRUE(state->m_bFindOnly);
  EXPECT_FALSE(::GetDlgItem(find->m_hWnd, kReplaceEdit));
  view->SendMessage(WM_COMMAND, ID_EDIT_FIND, 0);
  EXPECT_EQ(state->m_pFindReplaceDlg, find);

  ::SetDlgItemText(find->m_hWnd, kFindEdit, "needle");
  ::CheckDlgButton(find->m_hWnd, kMatchCase, BST_UNCHECKED);
  ::SendMessage(find->m_hWnd, WM_COMMAND, IDOK, 0);
  EXPECT_EQ(CurrentRow(), 7u);
  // Repeat finds nothing further down and beeps.
  const int beeps = platform::BeepCount();
  view->SendMessage(WM_COMMAND, ID_EDIT_REPEAT, 0);
  EXPECT_EQ(CurrentRow(), 7u);
  EXPECT_GE(platform::BeepCount() - beeps, 1);

  // Destroying the grid window closes its dialog.
  HWND findWnd = find->m_hWnd;
  frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(::IsWindow(findWnd));
  EXPECT_EQ(state->LiveDialog(), nullptr);
}

}  // namespace
