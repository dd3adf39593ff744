/*
 * Checks clearing, copying and moving of cells on real grids from ClipboardFixture, reading back
 * stored text, stored styles and the undo history. The usual path is to fill cells, note
 * UndoSteps, run one operation and compare the count, because a user action must be exactly one
 * step, or none when nothing is recorded. Undo and Redo then show that the step holds enough to
 * restore both source and target. The clock and the long-operation state are shared beyond a
 * single grid, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include "grid/engine/resources/library_text_ids.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/features/clipboard/tests/clipboard_fixture.h"
#include "grid/model/state/long_operation.h"
#include "platform/dialogs/message_box.h"
#include "platform/time/virtual_clock.h"

namespace {

class ClearAndMove : public ClipboardFixture {
protected:
  // Reads one storage level without merging in the others, so a GetInclude... query on the result
  // tells whether that level itself holds the attribute. Row 0 with gxStoreBase addresses a
  // column's base style.
  static CGXStyle Stored(CGXGridCore* g, ROWCOL row, ROWCOL col, int nType = gxStoreCell) {
    CGXStyle s;
    g->GetStyleRowCol(row, col, s, gxCopy, nType);
    return s;
  }
  static void Fill(CGXGridCore* g, const CGXRange& r, const char* text) { g->SetValueRange(r, text); }
};

TEST_F(ClearAndMove, ClearingValuesKeepsTheFormattingAndSkipsHeaders) {
  struct Case {
    const char* what;
    BOOL styles;
    CGXRange selected;
    bool keepsColour;
  } cases[] = {
      {"values", FALSE, CGXRange(1, 1, 2, 1), true},
      {"whole styles", TRUE, CGXRange(1, 1, 2, 1), false},
      {"a whole column from the header row", FALSE, CGXRange().SetCols(1), true},
      {"cells from row 0", FALSE, CGXRange(0, 1, 3, 1), true},
  };
  // A new grid per case starts with an empty history, which is why the step count below can be an
  // absolute 2.
  for (const Case& c : cases) {
    CGXGridWnd* g = MakeGrid(3, 2);
    // Rows 0 and 1 are now both headers, so a selection of rows 1 to 2 clears row 2 only.
    g->GetParam()->m_nHeaderRows = 1;  // row 1 is a header row too
    CGXStyle red;
    red.SetValue("x").SetInteriorColor(RGB(255, 0, 0));
    g->SetStyleRange(CGXRange(1, 1, 3, 2), &red);
    Select(g, {c.selected});
    ASSERT_TRUE(g->CanClear()) << c.what;
    g->Clear(c.styles);
    EXPECT_EQ(Value(g, 1, 1), "x") << c.what;  // header cells are never cleared
    EXPECT_EQ(Value(g, 2, 1), "") << c.what;
    // Clearing values removes the text but leaves the red interior in the cell; clearing whole
    // styles takes both.
    EXPECT_EQ(Stored(g, 2, 1).GetIncludeInterior(), c.keepsColour) << c.what;
    EXPECT_EQ(Value(g, 2, 2), "x") << c.what;  // outside the selection
    EXPECT_EQ(UndoSteps(g), 2) << c.what;      // the colouring and the clear
  }
}

TEST_F(ClearAndMove, ClearingEmptyCellsRecordsNothing) {
  Select(grid, {CGXRange(1, 1, 2, 2)});
  // Having nothing to clear still counts as success; only the history shows that no cell was
  // touched.
  EXPECT_TRUE(grid->Clear(FALSE));
  EXPECT_EQ(UndoSteps(grid), 0);
  grid->SetReadOnly(TRUE);
  EXPECT_FALSE(grid->CanClear());
}

TEST_F(ClearAndMove, ACanceledClearKeepsWhatItClearedAsOneStep) {
  platform::EnableVirtualClock(0, 50);  // every tick read moves the clock: feedback comes during the clear
  GX_LONGOP_STATE* longOp = GXGetLongOperationState();
  // With the question switched off, Escape stops the clear directly instead of opening a message
  // box.
  longOp->m_bAskBeforeStop = FALSE;
  CGXGridWnd* g = MakeGrid(200, 5);
  Fill(g, CGXRange(1, 1, 200, 5), "x");
  // Taken after the fill, so that only the step of the interrupted clear is counted.
  const INT_PTR before = UndoSteps(g);
  Select(g, {CGXRange(1, 1, 200, 5)});
  // Posted rather than sent: the key waits in the queue until the running clear looks for
  // messages, so it has to be there before Clear starts.
  g->PostMessage(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_FALSE(g->Clear(FALSE));
  // The long-operation state and the clock outlive this grid, so both are reset before the checks.
  longOp->m_bAskBeforeStop = TRUE;
  platform::DisableVirtualClock();
  EXPECT_EQ(Value(g, 1, 1), "");      // cleared before the stop
  EXPECT_EQ(Value(g, 200, 5), "x");   // not reached
  EXPECT_EQ(UndoSteps(g), before + 1);
  // The stop does not roll anything back, so this one undo has to bring back the cells cleared up
  // to then.
  ASSERT_TRUE(g->Undo());
  EXPECT_EQ(Value(g, 1, 1), "x");
}

TEST_F(ClearAndMove, ClearingWholeColumnsResetsOnlyTheirBaseStyles) {
  CGXStyle right;
  right.SetHorizontalAlignment(DT_RIGHT);
  grid->SetStyleRange(CGXRange().SetCols(1, 3), &right);
  Fill(grid, CGXRange(1, 1, 5, 3), "x");
  // TRUE clears whole styles; as the range covers complete columns, the base styles of columns 1
  // and 2 go along with their cells.
  EXPECT_TRUE(grid->ClearCellsRange(CGXRange().SetCols(1, 2), TRUE));
  EXPECT_FALSE(Stored(grid, 0, 1, gxStoreBase).GetIncludeHorizontalAlignment());
  EXPECT_FALSE(Stored(grid, 0, 2, gxStoreBase).GetIncludeHorizontalAlignment());
  EXPECT_TRUE(Stored(grid, 0, 3, gxStoreBase).GetIncludeHorizontalAlignment());  // not selected: kept
  EXPECT_EQ(Value(grid, 5, 2), "");
  EXPECT_EQ(Value(grid, 5, 3), "x");
  // Values only leave the base styles alone.
  EXPECT_TRUE(grid->ClearCellsRange(CGXRange().SetCols(3), FALSE));
  EXPECT_TRUE(Stored(grid, 0, 3, gxStoreBase).GetIncludeHorizontalAlignment());
  EXPECT_EQ(Value(grid, 5, 3), "");
}

TEST_F(ClearAndMove, CopyingCellsIsOneUndoStepThatRestoresTheTarget) {
  Fill(grid, CGXRange(1, 1), "a");
  Fill(grid, CGXRange(1, 2), "b");
  Fill(grid, CGXRange(2, 1), "c");
  Fill(grid, CGXRange(3, 3), "d");
  const INT_PTR before = UndoSteps(grid);
  // Onto itself: the cells stay, one step.
  EXPECT_TRUE(grid->CopyCells(CGXRange(1, 1, 2, 2), 1, 1));
  EXPECT_EQ(Value(grid, 1, 1), "a");
  EXPECT_EQ(Value(grid, 2, 1), "c");
  EXPECT_EQ(UndoSteps(grid), before + 1);
  // Onto other cells, one of them filled, one empty cell landing on an empty one.
  EXPECT_TRUE(grid->CopyCells(CGXRange(1, 1, 2, 2), 3, 3));
  // The offset is 2 rows and 2 columns: (1, 1) goes to (3, 3), (1, 2) to (3, 4) and (2, 1) to (4,
  // 3).
  EXPECT_EQ(Value(grid, 3, 3), "a");
  EXPECT_EQ(Value(grid, 3, 4), "b");
  EXPECT_EQ(Value(grid, 4, 3), "c");
  ASSERT_TRUE(grid->Undo());
  EXPECT_EQ(Value(grid, 3, 3), "d");
  EXPECT_EQ(Value(grid, 3, 4), "");
  EXPECT_FALSE(Stored(grid, 4, 3).GetIncludeValue());  // empty again, not an empty text
}

TEST_F(ClearAndMove, RecordedMovesUndoAndRedo) {
  Fill(grid, CGXRange(1, 1), "a");
  Fill(grid, CGXRange(4, 4), "over");
  const INT_PTR before = UndoSteps(grid);
  // Command type 1 (undo or redo itself) records nothing.
  EXPECT_TRUE(grid->MoveCells(CGXRange(1, 1), 2, 2, nullptr, kUpdateInvalidate, 1));
  EXPECT_EQ(Value(grid, 2, 2), "a");
  EXPECT_EQ(UndoSteps(grid), before);
  // The unrecorded move left "a" in (2, 2), so undoing this one returns it there and not to (1,
  // 1). The step must also keep the overwritten "over" of (4, 4).
  EXPECT_TRUE(grid->MoveCells(CGXRange(2, 2), 4, 4));
  EXPECT_EQ(Value(grid, 4, 4), "a");
  EXPECT_EQ(Value(grid, 2, 2), "");
  EXPECT_EQ(UndoSteps(grid), before + 1);
  ASSERT_TRUE(grid->Undo());
  EXPECT_EQ(Value(grid, 2, 2), "a");
  EXPECT_EQ(Value(grid, 4, 4), "over");
  ASSERT_TRUE(grid->Redo());
  EXPECT_EQ(Value(grid, 2, 2), "");
  EXPECT_EQ(Value(grid, 4, 4), "a");
}

TEST_F(ClearAndMove, AReadOnlyGridCopiesAndMovesNothing) {
  Fill(grid, CGXRange(1, 1), "a");
  grid->SetReadOnly(TRUE);
  EXPECT_FALSE(grid->CopyCells(CGXRange(1, 1), 2, 2));
  EXPECT_FALSE(grid->MoveCells(CGXRange(1, 1), 3, 3));
  EXPECT_EQ(Value(grid, 2, 2), "");
  EXPECT_EQ(Value(grid, 3, 3), "");
  EXPECT_EQ(Value(grid, 1, 1), "a");
}

TEST_F(ClearAndMove, ACopyTooLargeForUndoAsksFirst) {
  // 32800 rows leave room for the 32768-cell source range, the size at which the copy asks.
  CGXGridWnd* g = MakeGrid(32800, 2);
  Fill(g, CGXRange(1, 1), "a");
  const INT_PTR before = UndoSteps(g);
  // The refusal comes first because it must leave (1, 2) empty; after an accepted copy the cell
  // would already hold "a".
  for (int answer : {IDCANCEL, IDOK}) {
    platform::headless::ScriptModalAnswer("MessageBox", answer);
    EXPECT_EQ(g->CopyCells(CGXRange(1, 1, 32768, 1), 1, 2), answer == IDOK);
    EXPECT_EQ(Value(g, 1, 2), answer == IDOK ? "a" : "");
  }
  // One question per pass. Accepting it copies the cells but gives up the undo step, so the count
  // stays the same for both answers.
  EXPECT_EQ(MessageBoxes(GxLibraryText(GX_IDS_STYLECHANGE_NOUNDO)), 2);
  EXPECT_EQ(UndoSteps(g), before);  // gone on without undo
}

}  // namespace
