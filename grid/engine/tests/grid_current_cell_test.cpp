#include <gtest/gtest.h>

#include "grid/engine/tests/navigation_fixture.h"
#include "grid/engine/view/grid_update_hint_imp.h"
#include "grid/model/state/library_state.h"
#include "grid/model/base/range_list.h"
#include "platform/dialogs/dialog.h"
#include "platform/window/message_queue.h"

namespace {

// Records what the current cell tells the other views and the selection.
struct CRecordingHints : CGXGridUpdateHintImp {
  void HintCurrentCell(CGXGridCore*, ROWCOL r, ROWCOL c, UINT flags) override { moves.push_back({r, c, flags}); }
  struct Move {
    ROWCOL row, col;
    UINT flags;
  };
  std::vector<Move> moves;
};

// Keeps the parameter object's range list the way a selection feature would, but without drawing:
// a selected range is appended as a new heap copy, and setting the selection empties the list and
// counts it. The mouse and keyboard entry points decline everything, so the list changes only
// through these two and the test itself.
struct CRecordingSelection : CGXAbstractGridUserSelectRangeImp {
  BOOL MoveCurrentCell(CGXGridCore*, int, UINT) override { return FALSE; }
  BOOL OnLButtonDown(CGXGridCore*, CPoint, UINT, int, ROWCOL, ROWCOL) override { return FALSE; }
  BOOL OnMouseMove(CGXGridCore*, CPoint, UINT, ROWCOL, ROWCOL) override { return FALSE; }
  BOOL OnLButtonUp(CGXGridCore*, CPoint, UINT) override { return FALSE; }
  BOOL SelectRange(CGXGridCore* grid, const CGXRange& range, BOOL, BOOL) override {
    grid->GetParam()->GetRangeList()->AddTail(new CGXRange(range));
    return TRUE;
  }
  BOOL UpdateSelectionList(CGXGridCore*, const CGXRange&, BOOL) override { return FALSE; }
  void RedrawSelectionChanges(CGXGridCore*, const CGXRange&, const CGXRangeList&) override {}
  void SetSelectionAt(CGXGridCore* grid, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {
    clears++;
    grid->GetParam()->GetRangeList()->DeleteAll();
  }
  void InvertChangedCells(CGXGridCore*, POSITION, ROWCOL, ROWCOL, ROWCOL, ROWCOL) override {}
  void InvertAllSelectedCells(CGXGridCore*, BOOL) override {}
  BOOL OnHeaderCtrlClick(CGXGridCore*, ROWCOL, ROWCOL) override { return FALSE; }
  int clears = 0;
};

// A covered block (2,2)-(3,4) as the covered-cells feature answers.
struct CBlockCover : CGXAbstractGridCoveredCellsImp {
  // Fills the caller's range and returns its address, so the result lives as long as that
  // argument. Null means the cell stands alone: (3,4) yields the block, (4,4) yields null.
  CGXRange* GetCoveredCellsRowCol(CGXGridCore*, ROWCOL r, ROWCOL c, CGXRange& range) override {
    if (r < 2 || r > 3 || c < 2 || c > 4) return nullptr;
    range = CGXRange(2, 2, 3, 4);
    return &range;
  }
  BOOL SetCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, int) override { return FALSE; }
  BOOL StoreCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, BOOL) override { return FALSE; }
  void UpdateCoveredCellsRowCol(CGXGridCore*, ROWCOL, ROWCOL, ROWCOL, ROWCOL, UINT, BOOL) override {}
  void ExpandRangeByCoveredCells(CGXGridCore*, CGXRange&) override {}
  void OnRemoveRows(CGXGridCore*, ROWCOL, ROWCOL, UINT&, BOOL) override {}
  void OnRemoveCols(CGXGridCore*, ROWCOL, ROWCOL, UINT&, BOOL) override {}
};

using CurrentCell = NavigationFixture;

TEST_F(CurrentCell, FlagsOfSetCurrentCell) {
  CRecordingHints hints;
  CRecordingSelection selection;
  grid.m_pUpdateHintImp = &hints;
  grid.m_bHintsEnabled = TRUE;  // the document notification a view sets
  grid.m_pUserSelectRangeImp = &selection;
  param->m_anInitOptions[0] = TRUE;  // moves are shared with the other views
  param->m_bSelectionFollowsCurrentCell = TRUE;
  AddEditControl(CGXRange().SetTable());
  // A sibling of the grid under the same parent. Parking the focus here before each move shows
  // whether the move itself took it.
  CWnd other;
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 0, 250, 10, 10, parent.m_hWnd,
                             nullptr));

  // Each flag is tried alone against the plain move of the first row, so a column that differs
  // from that row is the effect of that one bit.
  struct Case {
    UINT flags;
    ROWCOL row, col;
    bool scrolled, shown, focus, hinted, selected;
  } cases[] = {
      {0x00, 3, 2, false, false, true, true, true},
      {0x08, 15, 2, true, false, true, true, true},   // scrolled into view
      {0x10, 4, 3, false, true, true, true, true},    // control shown at once
      {0x20, 5, 3, false, false, false, true, true},  // the focus stays where it is
      {0x40, 6, 3, false, false, true, false, true},  // not passed to the other views
      {0x80, 7, 3, false, false, true, true, false},  // the selection stays
  };
  for (const Case& c : cases) {
    // Back to the top without redrawing. Otherwise the scroll of the row 15 case would carry over,
    // and the later cases would also report a top row above 1.
    grid.SetTopRow(1, kUpdateNone, FALSE);
    other.SetFocus();
    hints.moves.clear();
    param->GetRangeList()->DeleteAll();
    // The seeded cell (1,1) makes both halves of the selection visible: a move must clear it and
    // add its own cell to end with one entry. With 0x80 the count is still 1, but the entry is
    // (1,1) and not (7,3).
    param->GetRangeList()->AddTail(new CGXRange(1, 1));
    edit->shown = FALSE;
    ASSERT_TRUE(grid.SetCurrentCell(c.row, c.col, c.flags)) << c.flags;
    EXPECT_EQ(Current(), std::make_pair(c.row, c.col));
    EXPECT_EQ(grid.GetTopRow() > 1, c.scrolled) << c.flags;
    EXPECT_EQ(edit->shown != FALSE, c.shown) << c.flags;
    EXPECT_EQ(::GetFocus() == grid.m_hWnd, c.focus) << c.flags;
    // Fatal on mismatch because the next check indexes the first move. The expected flags there
    // derive from the case's own: 0x08 is dropped and gives 0xE0, while 0x10 is kept and gives
    // 0xF0.
    ASSERT_EQ(hints.moves.size(), c.hinted ? 1u : 0u) << c.flags;
    // The other views follow without scrolling and without echoing back.
    if (c.hinted) { EXPECT_EQ(hints.moves[0].flags, (c.flags & ~0x08u) | 0xE0) << c.flags; }
    const CGXRangeList* list = param->GetRangeList();
    EXPECT_EQ(list->GetCount() == 1 && list->IsCellInList(c.row, c.col), c.selected) << c.flags;
    // The parameter object remembers the cell.
    EXPECT_EQ(param->m_anInitOptions[1], c.row);
    EXPECT_EQ(param->m_anInitOptions[2], c.col);
  }
  // The recorders are locals of this test, so the grid must let go of them before they are
  // destroyed.
  grid.m_pUpdateHintImp = nullptr;
  grid.m_pUserSelectRangeImp = nullptr;
  other.DestroyWindow();
}

TEST_F(CurrentCell, CellsBeyondTheCountsAndDisabledCellsAreRefused) {
  AddEditControl(CGXRange().SetTable());
  Disable(CGXRange(4, 4));
  ASSERT_TRUE(grid.SetCurrentCell(2, 2));
  // A disabled target is refused before the old cell is given up, so (2,2) survives. This differs
  // from the targets beyond the counts below.
  EXPECT_FALSE(grid.SetCurrentCell(4, 4));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(2)));
  // Beyond the counts the old cell is left: no cell stays current (the cancel mode relies on it).
  EXPECT_FALSE(grid.SetCurrentCell(21, 2));
  EXPECT_FALSE(grid.SetCurrentCell(2, 9));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(0), ROWCOL(0)));
  // Asked directly, with 0, 0 as the other cell: only (4,4) was disabled, so its neighbour (4,5)
  // may be entered.
  EXPECT_FALSE(grid.CanSelectCurrentCell(TRUE, 4, 4, 0, 0));
  EXPECT_TRUE(grid.CanSelectCurrentCell(TRUE, 4, 5, 0, 0));
  EXPECT_EQ(MessageBoxes(), 0);
}

TEST_F(CurrentCell, ACoveredCellBecomesItsBlocksTopLeftCell) {
  CBlockCover cover;
  grid.m_pCoveredCellsImp = &cover;
  // (3,4) is the block's bottom-right corner, the cell farthest from the (2,2) expected.
  ASSERT_TRUE(grid.SetCurrentCell(3, 4));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(2)));
  grid.m_pCoveredCellsImp = nullptr;
}

// A grid whose application refuses to leave a cell or to validate a value: the old cell stays with the user's
// text, the warning shows once, and the focus goes back to the cell's window.
class CRefusingGrid : public CNavGrid {
public:
  // Only leaving is refused; entering still goes through the base class and its own checks. The
  // warning text has to be set before returning FALSE, as it is what the message box shows.
  BOOL CanSelectCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOtherRow, ROWCOL nOtherCol) override {
    if (!bEnter && refuseLeave) {
      SetWarningText("Stay here.");
      return FALSE;
    }
    return CNavGrid::CanSelectCurrentCell(bEnter, nRow, nCol, nOtherRow, nOtherCol);
  }
  BOOL OnValidateCell(ROWCOL, ROWCOL) override {
    if (!refuseValue) return TRUE;
    SetWarningText("Not a valid value.");
    return FALSE;
  }
  BOOL refuseLeave = FALSE, refuseValue = FALSE;
};

using RefusingCurrentCell = NavigationFixtureT<CRefusingGrid>;

TEST_F(RefusingCurrentCell, ARefusalKeepsTheOldCellWarnsOnceAndGivesTheFocusBack) {
  AddEditControl(CGXRange().SetTable());
  CWnd cellWindow;  // the edit window of the cell, a child of the grid
  ASSERT_TRUE(cellWindow.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 40, 40, 20, 10, grid.m_hWnd,
                                  nullptr));
  // The first pass refuses to leave the cell, the second lets it go but rejects the value. Both
  // must end in the same state, apart from the text of the warning.
  for (bool leave : {true, false}) {
    platform::headless::ResetModalScript();
    edit->shown = edit->modified = FALSE;
    // Both refusals are lifted, and the edit flags cleared above, so that the setup move to (2,3)
    // succeeds and stores nothing from the previous pass.
    grid.refuseLeave = grid.refuseValue = FALSE;
    ASSERT_TRUE(grid.SetCurrentCell(2, 3));
    grid.refuseLeave = leave;
    grid.refuseValue = !leave;
    edit->shown = edit->modified = TRUE;
    edit->typed = "typed";
    cellWindow.SetFocus();
    // Cleared so that finding it set afterwards proves the refused move restored it.
    grid.m_bActiveFrame = FALSE;
    // One answer is queued for the one expected warning; no pending step afterwards means the box
    // really appeared and consumed it.
    platform::headless::ScriptModalAnswer("MessageBox", IDOK);
    EXPECT_FALSE(grid.SetCurrentCell(5, 5)) << leave;
    EXPECT_EQ(platform::headless::PendingModalSteps("MessageBox"), 0) << leave;
    // The focus came back to the cell's window, a child of the grid: the grid counts as active.
    EXPECT_TRUE(grid.m_bActiveFrame) << leave;
    EXPECT_EQ(Current(), std::make_pair(ROWCOL(2), ROWCOL(3))) << leave;
    EXPECT_EQ(MessageBoxes(), 1) << leave;
    const auto log = platform::headless::ModalLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, leave ? "Stay here." : "Not a valid value.");
    EXPECT_EQ(::GetFocus(), cellWindow.m_hWnd) << leave;
    EXPECT_TRUE(edit->shown) << leave;
    EXPECT_TRUE(edit->modified) << leave;
    EXPECT_EQ(edit->typed, "typed") << leave;
    EXPECT_TRUE(grid.GetWarningText().IsEmpty());
    EXPECT_TRUE(grid.m_bWarningTextDisplayed);
  }
  // Accepted: the value is stored and the cell moves.
  grid.refuseLeave = grid.refuseValue = FALSE;
  // The edit control is still open with "typed" from the last pass, so this move has a value to
  // store in (2,3).
  EXPECT_TRUE(grid.SetCurrentCell(5, 5));
  EXPECT_EQ(grid.GetStoredValueText(2, 3), "typed");
  EXPECT_FALSE(edit->shown);
  cellWindow.DestroyWindow();
}

TEST_F(CurrentCell, EndEditingStoresAndStaysOrDiscards) {
  AddEditControl(CGXRange().SetTable());
  ASSERT_TRUE(grid.SetCurrentCell(3, 3));
  edit->shown = edit->modified = TRUE;
  edit->typed = "42";
  EXPECT_TRUE(grid.EndEditing(TRUE));
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(3), ROWCOL(3)));
  EXPECT_EQ(grid.GetStoredValueText(3, 3), "42");
  EXPECT_FALSE(edit->shown);

  // The control is reopened on the same cell with a different text, so "42" surviving shows that
  // FALSE drops the edit.
  edit->shown = edit->modified = TRUE;
  edit->typed = "lost";
  EXPECT_TRUE(grid.EndEditing(FALSE));
  EXPECT_EQ(grid.GetStoredValueText(3, 3), "42");
  EXPECT_FALSE(edit->modified);
  EXPECT_EQ(Current(), std::make_pair(ROWCOL(3), ROWCOL(3)));
}

TEST_F(CurrentCell, FindNextEnterableCellSkipsHiddenRowsAndDisabledCells) {
  grid.hiddenRows = {4, 5};
  Disable(CGXRange(6, 2));
  Disable(CGXRange(2, 3, 2, 8));
  struct Case {
    int direction;
    ROWCOL row, col;
    BOOL found;
    ROWCOL toRow, toCol;
  } cases[] = {
      {3, 4, 2, TRUE, 7, 2},    // rows 4, 5 hidden, 6 disabled
      {1, 6, 2, TRUE, 3, 2},
      {1, 0, 2, FALSE, 0, 2},   // the walk reaches row 0
      {4, 2, 3, FALSE, 2, 3},   // the rest of the row is disabled
      {2, 2, 8, TRUE, 2, 2},
      {3, 21, 2, FALSE, 21, 2}, // beyond the count
      {5, 2, 2, FALSE, 2, 2},   // no such direction
  };
  for (const Case& c : cases) {
    // The row and column are passed by reference and overwritten on success, so copies keep the
    // case intact for the messages. On failure they must come back as given, even for row 21 or an
    // unknown direction.
    ROWCOL r = c.row, col = c.col;
    EXPECT_EQ(grid.FindNextEnterableCell(c.direction, r, col), c.found) << c.direction << ":" << c.row;
    EXPECT_EQ(std::make_pair(r, col), std::make_pair(c.toRow, c.toCol)) << c.direction << ":" << c.row;
  }
}

// The grid's fault: dropping the focus window's pending key messages stops when none is left.
TEST_F(CurrentCell, PendingKeysOfTheCellWindowAreDroppedAndTheMoveGoesOn) {
  AddEditControl(CGXRange().SetTable());
  CWnd cellWindow;
  ASSERT_TRUE(cellWindow.CreateEx(0, AfxRegisterWndClass(0), "", WS_CHILD | WS_VISIBLE, 40, 40, 20, 10, grid.m_hWnd,
                                  nullptr));
  // Three queued keys check that all are dropped; none checks that the loop also ends on an empty
  // queue.
  for (int pending : {3, 0}) {
    ASSERT_TRUE(grid.SetCurrentCell(2, 2));
    edit->shown = TRUE;
    cellWindow.SetFocus();
    for (int i = 0; i < pending; i++) cellWindow.PostMessage(WM_KEYDOWN, 'A', 1);
    cellWindow.PostMessage(WM_USER + 5, 0, 0);  // not a key: stays
    EXPECT_TRUE(grid.SetCurrentCell(3, 2, CGXGridCore::kCellKeepFocus)) << pending;
    MSG msg;
    EXPECT_FALSE(::PeekMessage(&msg, cellWindow.m_hWnd, WM_KEYFIRST, 0x109, PM_NOREMOVE)) << pending;
    // Removing the marker message, rather than only peeking at it, leaves the queue without it for
    // the next pass.
    EXPECT_TRUE(::PeekMessage(&msg, cellWindow.m_hWnd, WM_USER + 5, WM_USER + 5, PM_REMOVE)) << pending;
  }
  cellWindow.DestroyWindow();
}

TEST_F(CurrentCell, ObserversHearEachMove) {
  struct CCounting : CGXAbstractGridObserver {
    void OnGridChanged(CGXGridCore*) override { calls++; }
    int calls = 0;
  } observer;
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  state->m_apGridObservers[0] = &observer;
  grid.SetCurrentCell(2, 2);
  // Moving to the cell that is already current notifies as well, hence three calls for two
  // distinct cells.
  grid.SetCurrentCell(2, 2);
  grid.SetCurrentCell(3, 2);
  EXPECT_EQ(observer.calls, 3);
  // The library state is reached through a global function and the observer is a local, so the
  // slot must not keep its address.
  state->m_apGridObservers[0] = nullptr;
}

TEST_F(CurrentCell, GotoMessagesMoveTheCurrentCell) {
  Disable(CGXRange(20, 1, 20, 8));
  // The order matters, since codes 1 and 2 step from the row the previous case left: 5, back to 4,
  // forward to 5. Code 3 ends on 19 because row 20 is disabled, code 0 returns to row 1, and that
  // is where the refused last goto stays.
  struct Case {
    int code;
    long count;
    ROWCOL row;
  } cases[] = {{4, 5, 5}, {1, 0, 4}, {2, 0, 5}, {3, 0, 19}, {0, 0, 1}, {4, 99, 20}};
  for (const Case& c : cases) {
    grid.SendMessage(WM_USER + 931, c.code, c.count);
    // Row 20 is disabled: the goto to it is refused and the cell stays.
    EXPECT_EQ(Current().first, c.code == 4 && c.count == 99 ? 1u : c.row) << c.code << "/" << c.count;
  }
  EXPECT_EQ(::GetFocus(), grid.m_hWnd);
}

}  // namespace

namespace {

TEST_F(RefusingCurrentCell, DeactivationStoresTheEditedValueUnlessItIsRefused) {
  AddEditControl(CGXRange().SetTable());
  // The refusal has to come first: it expects (4,2) to be still empty, which would fail once the
  // accepted pass had stored its text there.
  for (BOOL refuse : {TRUE, FALSE}) {
    grid.refuseValue = FALSE;
    ASSERT_TRUE(grid.SetCurrentCell(4, 2));
    edit->shown = edit->modified = TRUE;
    edit->typed = refuse ? "kept" : "stored";
    grid.refuseValue = refuse;
    EXPECT_EQ(grid.OnGridActivate(FALSE), !refuse);
    EXPECT_EQ(grid.GetStoredValueText(4, 2), refuse ? "" : "stored");
    EXPECT_EQ(edit->shown != FALSE, refuse != FALSE);
    // The frame counts as inactive in both passes; a refused value changes the return value and
    // keeps the editor open, but does not keep the grid active.
    EXPECT_FALSE(grid.m_bActiveFrame);
    edit->shown = edit->modified = FALSE;
  }
  // Activation shows nothing new and updates the bars; the grid is active again.
  EXPECT_TRUE(grid.OnGridActivate(TRUE));
  EXPECT_TRUE(grid.m_bActiveFrame);
}

}  // namespace
