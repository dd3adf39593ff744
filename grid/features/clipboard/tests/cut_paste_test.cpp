/*
 * Runs cut, copy and paste as a user would, mostly by Ctrl+X, C and V, and follows the data along
 * its two paths. With direct copy or move enabled, a grid remembers its copied ranges and the
 * paste takes the cells from the grid itself; otherwise the contents travel through the clipboard
 * formats. The tests depend on the order of calls: a selection is set before each chord, and a
 * later copy replaces what an earlier cut or copy left pending. A last test uses a navigation
 * fixture to show that an open edit control takes precedence over the selected cells.
 */
#include <gtest/gtest.h>

#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/tests/navigation_fixture.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/features/clipboard/tests/clipboard_fixture.h"
#include "grid/model/style/control_ids.h"
#include "platform/dialogs/message_box.h"
#include "platform/window/input.h"

namespace {

class CutPaste : public ClipboardFixture {
protected:
  // Ctrl plus a letter, typed into the grid.
  void Chord(CGXGridWnd* g, UINT key) {
    // Keys go to the focused window, so with several grids the focus must be set first. Pumping
    // until idle makes sure the command has finished before the caller checks its effect.
    g->SetFocus();
    platform::headless::PressChord({VK_CONTROL, key});
    platform::headless::PumpUntilIdle();
  }
  CGXGridWnd* Filled(ROWCOL rows, ROWCOL cols) {
    // Each text names its own cell, so "2.1" found elsewhere shows it came from row 2, column 1.
    // Every cell filled adds one undo step: 3 x 3 gives nine.
    CGXGridWnd* g = MakeGrid(rows, cols);
    for (ROWCOL r = 1; r <= rows; r++)
      for (ROWCOL c = 1; c <= cols; c++) Set(g, r, c, (std::to_string(r) + "." + std::to_string(c)).c_str());
    return g;
  }
};

TEST_F(CutPaste, ACutWithDirectMoveMovesAtThePasteUnlessACopyComesBetween) {
  // Each pass starts with a fresh grid, because the first one really moves its cells.
  for (bool copyBetween : {false, true}) {
    CGXGridWnd* g = Filled(6, 3);
    g->GetParam()->DirectMoveEnabled() = TRUE;
    Select(g, {CGXRange(1, 1, 2, 1)});
    Chord(g, 'X');
    EXPECT_EQ(Value(g, 1, 1), "1.1");  // nothing moved yet
    EXPECT_TRUE(g->GetParam()->CutPending());
    if (copyBetween) {
      Chord(g, 'C');
      EXPECT_FALSE(g->GetParam()->CutPending());
    }
    Select(g, {CGXRange(4, 2)});
    Chord(g, 'V');
    // The block's first cell lands on the selected one: (1, 1) on (4, 2) and (2, 1) on (5, 2).
    EXPECT_EQ(Value(g, 4, 2), "1.1") << copyBetween;
    EXPECT_EQ(Value(g, 5, 2), "2.1") << copyBetween;
    // A move empties the source; after the copy in between the paste only copies.
    EXPECT_EQ(Value(g, 1, 1), copyBetween ? "1.1" : "") << copyBetween;
    EXPECT_FALSE(g->GetParam()->CutPending());
    // A finished move forgets its ranges, as the source is now empty; a copy keeps them so that it
    // can be pasted again.
    EXPECT_EQ(g->GetParam()->CopiedRanges().IsEmpty(), !copyBetween);
  }
}

TEST_F(CutPaste, ACutWithoutDirectMoveClearsAtOnce) {
  CGXGridWnd* g = Filled(3, 3);
  Select(g, {CGXRange(1, 1, 1, 2)});
  Chord(g, 'X');
  EXPECT_EQ(Value(g, 1, 1), "");
  EXPECT_EQ(ClipboardText(), "1.1\t1.2\r\n");
  EXPECT_EQ(UndoSteps(g), 10);  // nine fills and the cut
  Select(g, {CGXRange(3, 1)});
  // The source cells are already empty, so the paste relies on what the cut put on the clipboard.
  Chord(g, 'V');
  EXPECT_EQ(Value(g, 3, 2), "1.2");
}

TEST_F(CutPaste, AnotherGridsCopyArrivesThroughTheFormats) {
  CGXGridWnd* a = Filled(3, 3);
  CGXGridWnd* b = Filled(3, 3);
  a->GetParam()->DirectCopyEnabled() = b->GetParam()->DirectCopyEnabled() = TRUE;
  Select(b, {CGXRange(3, 3)});
  ASSERT_TRUE(b->Copy());  // b's own copied ranges are waiting
  Select(a, {CGXRange(1, 1)});
  // This copy replaces b's on the clipboard while b still remembers its own ranges; the paste must
  // notice and not use them.
  Chord(a, 'C');
  Select(b, {CGXRange(2, 2)});
  Chord(b, 'V');
  EXPECT_EQ(Value(b, 2, 2), "1.1");  // a's cell, not b's own 3.3
  // b's own copy, back on the clipboard, is pasted directly.
  Select(b, {CGXRange(3, 3)});
  ASSERT_TRUE(b->Copy());
  PutClipboard(0, nullptr, 0);  // the formats are gone: only a direct paste can work
  ASSERT_TRUE(::OpenClipboard(nullptr));
  CGXGridParam* own = b->GetParam();
  // The block carries only the pointer to b's param, which marks the copy as b's own; the cells
  // come from the ranges b remembers.
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, sizeof own);
  std::memcpy(::GlobalLock(block), &own, sizeof own);
  ::GlobalUnlock(block);
  ::SetClipboardData(GxGetDirectCopyClipboardFormat(), block);
  ::CloseClipboard();
  Select(b, {CGXRange(1, 1)});
  EXPECT_TRUE(b->Paste());
  EXPECT_EQ(Value(b, 1, 1), "3.3");
}

TEST_F(CutPaste, CopiedRangesLandNextToEachOther) {
  // 60 fills stay below the fixture's undo limit of 100, so the history can still grow by the
  // paste.
  CGXGridWnd* g = Filled(15, 4);
  g->GetParam()->DirectCopyEnabled() = TRUE;
  Select(g, {CGXRange(1, 1, 2, 1), CGXRange(5, 1, 6, 1)});
  Chord(g, 'C');
  const INT_PTR before = UndoSteps(g);
  Select(g, {CGXRange(10, 3)});
  Chord(g, 'V');
  const char* expected[] = {"1.1", "2.1", "5.1", "6.1"};
  // The gap of rows 3 and 4 is closed: rows 1, 2, 5 and 6 land on 10 to 13, and row 14 keeps its
  // text.
  for (ROWCOL i = 0; i < 4; i++) EXPECT_EQ(Value(g, 10 + i, 3), expected[i]) << i;
  EXPECT_EQ(Value(g, 14, 3), "14.3");
  EXPECT_EQ(UndoSteps(g), before + 1);
  ASSERT_TRUE(g->Undo());
  EXPECT_EQ(Value(g, 10, 3), "10.3");
  EXPECT_EQ(Value(g, 13, 3), "13.3");
  ASSERT_TRUE(g->Redo());
  EXPECT_EQ(Value(g, 13, 3), "6.1");
  // For people: static cells of 50 pixels, scrolled to the pasted rows.
  CGXStyle shown;
  shown.SetControlId(GX_CONTROL_STATIC);
  g->ChangeStandardStyle(shown);
  g->StoreDefaultColWidth(50);
  g->SetTopRow(8, kUpdateNone, FALSE);
  Repaint(*g);
  EXPECT_TRUE(platform::headless::SnapshotWindow(g->m_hWnd, GridSnapshotPath("features-paste-two-ranges")));
}

TEST_F(CutPaste, PastingOntoSeveralRangesIsRefused) {
  CGXGridWnd* g = Filled(4, 4);
  PutText("new");
  Select(g, {CGXRange(1, 1), CGXRange(3, 3)});
  Chord(g, 'V');
  // The refusal is one message and no change. The clipboard keeps its text, so the next paste into
  // a single cell succeeds.
  EXPECT_EQ(MessageBoxes(GxLibraryText(GX_IDS_PASTE_ONE_RANGE)), 1);
  EXPECT_EQ(Value(g, 1, 1), "1.1");
  EXPECT_EQ(Value(g, 3, 3), "3.3");
  Select(g, {CGXRange(1, 1)});
  Chord(g, 'V');
  EXPECT_EQ(Value(g, 1, 1), "new");
}

TEST_F(CutPaste, UpdateTestsFollowTheGridAndTheClipboard) {
  CGXGridWnd* g = Filled(2, 2);
  EXPECT_FALSE(g->CanPaste());  // empty clipboard
  PutText("x");
  EXPECT_TRUE(g->CanPaste());
  Select(g, {CGXRange(1, 1)});
  EXPECT_TRUE(g->CanCopy());
  EXPECT_TRUE(g->CanCut());
  g->SetReadOnly(TRUE);
  EXPECT_FALSE(g->CanCut());
  EXPECT_FALSE(g->CanPaste());
  // Copying only reads the grid, so read-only blocks cut and paste but not copy.
  EXPECT_TRUE(g->CanCopy());
  // While one window has the clipboard open, OpenClipboard fails for others, so both the update
  // test and the copy itself answer FALSE.
  ASSERT_TRUE(::OpenClipboard(parent.m_hWnd));  // another window holds the clipboard
  EXPECT_FALSE(g->CanCopy());
  EXPECT_FALSE(g->Copy());
  ::CloseClipboard();
}

using EditingCopy = NavigationFixture;

TEST_F(EditingCopy, AnActiveEditCopiesItsOwnText) {
  // The fixture's grid is made before the library starts, so it has no clipboard objects of its own yet.
  grid.InstallGridTextDataExchangeImp();
  grid.InstallGridCutPasteImp();
  grid.SetValueRange(CGXRange(1, 1, 2, 2), "cell");
  AddEditControl(CGXRange(1, 1));
  ASSERT_TRUE(grid.SetCurrentCell(1, 1));
  edit->shown = TRUE;
  edit->typed = "typed";
  // The 2 x 2 selection stays in place for both copies, so only the state of the edit control
  // decides which text is written.
  param->GetRangeList()->AddTail(new CGXRange(1, 1, 2, 2));
  ASSERT_TRUE(grid.Copy());
  ASSERT_TRUE(::OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(::GlobalLock(::GetClipboardData(CF_TEXT))), "typed");
  ::GlobalUnlock(::GetClipboardData(CF_TEXT));
  ::CloseClipboard();
  // Not editing: the selected cells.
  edit->shown = FALSE;
  ASSERT_TRUE(grid.Copy());
  ASSERT_TRUE(::OpenClipboard(nullptr));
  EXPECT_STREQ(static_cast<const char*>(::GlobalLock(::GetClipboardData(CF_TEXT))), "cell\tcell\r\ncell\tcell\r\n");
  ::GlobalUnlock(::GetClipboardData(CF_TEXT));
  ::CloseClipboard();
}

}  // namespace
