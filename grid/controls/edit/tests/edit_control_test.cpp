/*
 * Drives edit cells in a headless grid through synthesized keystrokes and compares the cell window
 * (text, selection, focus, style) with the value stored in the grid. A typical test fills a cell,
 * makes it current with Current so that the grid paints, then opens the editor with a typed
 * character or a key such as End. From there Enter stores the text and Escape drops it, so window
 * text and stored text can differ until one of them is pressed. The first group covers keys,
 * clipboard, length limits and number texts; the second covers find and replace, validation,
 * composition, window styles and auto-sizing.
 */
#include "grid/controls/edit/tests/edit_fixture.h"

#include "grid/model/state/library_state.h"

namespace {

using EditCell = EditGridFixture;

// An id with no control of its own, here 40000, falls back to the edit control instead of yielding
// null. The caller owns what CreateControl returns, so the unique_ptr destroys each control at the
// end of its pass.
TEST_F(EditCell, TheFactoryMakesEditCellsForTheirIdAndUnknownIds) {
  for (UINT id : {52512u, 40000u}) {
    std::unique_ptr<CGXControl> control(GXGetLibraryState()->m_pControlFactory->CreateControl(id, &grid));
    ASSERT_NE(control, nullptr) << id;
    EXPECT_STREQ(control->GetControlClass()->m_lpszClassName, "CGXEditControl") << id;
  }
}

TEST_F(EditCell, TheFirstCharacterReplacesTheValueAndEnterStoresIt) {
  grid.SetValueRange(CGXRange(1, 1), "old");
  Current(1, 1);
  Type("new");
  EXPECT_TRUE(Edit()->IsShownInCell());
  EXPECT_EQ(WindowText(), "new");
  EXPECT_EQ(::GetFocus(), Edit()->m_hWnd);
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "new");
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(2)));  // the grid's Enter direction
  // Enter has made (1, 2) current, but Edit() still asks for the control of (1, 1), so this checks
  // that the editor just left is hidden.
  EXPECT_FALSE(Edit()->IsWindowVisible());
}

// Keys typed in the shown cell window: kept by the edit, or handed to the grid, which moves the current cell.
TEST_F(EditCell, KeysLeaveTheTextOnlyAtItsEdges) {
  // One key press at a given selection. The offsets are positions in the window text, with \r and
  // \n counting one each, and equal offsets mean a bare caret.
  struct Case {
    const char* text;
    int start, end;
    UINT key;
    bool wrap, allowEnter, rtl;
    std::pair<ROWCOL, ROWCOL> after;  // the current cell after the key (from 3, 3)
  };
  const std::pair<ROWCOL, ROWCOL> stay{3, 3};
  // In "a\r\nb\r\nc" offset 0 is on the first line, 3 starts the second and 6 the third, so Up
  // leaves only from 0 and Down only from 6. With right-to-left reading the edges swap: Left
  // leaves at offset 3, the end of "abc", and stays at 0. A selection also holds the key, as 0-2
  // with Left shows.
  const Case cases[] = {
      {"abc", 0, 0, VK_LEFT, false, false, false, {3, 2}},
      {"abc", 0, 2, VK_LEFT, false, false, false, stay},
      {"abc", 3, 3, VK_RIGHT, false, false, false, {3, 4}},
      {"abc", 1, 1, VK_RIGHT, false, false, false, stay},
      {"abc", 0, 0, VK_LEFT, false, false, true, stay},
      {"abc", 3, 3, VK_LEFT, false, false, true, {3, 2}},
      {"abc", 3, 3, VK_RIGHT, false, false, true, stay},
      {"abc", 0, 0, VK_RIGHT, false, false, true, {3, 4}},
      {"a\r\nb\r\nc", 0, 0, VK_UP, true, false, false, {2, 3}},
      {"a\r\nb\r\nc", 3, 3, VK_UP, true, false, false, stay},
      {"a\r\nb\r\nc", 3, 3, VK_DOWN, true, false, false, stay},
      {"a\r\nb\r\nc", 6, 6, VK_DOWN, true, false, false, {4, 3}},
      {"abc", 1, 1, VK_RETURN, false, false, false, {3, 4}},
      {"abc", 1, 1, VK_RETURN, true, true, false, stay},
      {"abc", 1, 1, VK_TAB, false, false, false, {3, 4}},
      {"abc", 1, 1, VK_F2, false, false, false, stay},
  };
  for (const Case& c : cases) {
    CGXStyle style;
    style.SetValue(c.text).SetWrapText(c.wrap).SetAllowEnter(c.allowEnter);
    style.SetUserAttribute(GX_ATTR_RTL_READING, c.rtl ? "1" : "0");
    // Moves off (3, 3) before its style is replaced, so each case activates the cell anew with its
    // own text and flags.
    grid.SetCurrentCell(1, 1);
    SetCell(3, 3, style);
    Current(3, 3);
    // End opens the editor with the stored text intact, whereas a typed character would replace
    // it. The case's own selection is set afterwards because End moves the caret.
    Key(VK_END);
    ASSERT_TRUE(Edit(3, 3)->IsShownInCell()) << c.text;
    Edit(3, 3)->SetSel(c.start, c.end);
    Key(c.key);
    EXPECT_EQ(CurrentCell(), c.after) << c.text << " " << c.start << "-" << c.end << " key " << c.key;
    // Just the case with wrapping and allowed Enter gets here: the line break goes in at offset 1,
    // turning "abc" into "a\r\nbc".
    if (c.after == stay && c.key == VK_RETURN) {
      EXPECT_EQ(WindowText(3, 3), "a\r\nbc");
    }
  }
}

TEST_F(EditCell, EscapeThrowsTheTextAway) {
  grid.SetValueRange(CGXRange(2, 2), "keep");
  Current(2, 2);
  Type("x");
  Key(VK_ESCAPE);
  EXPECT_EQ(Stored(2, 2), "keep");
  EXPECT_FALSE(Edit(2, 2)->IsShownInCell());
}

// End leaves the caret after "hello", so the paste appends "XY". Cutting 0-2 then moves "he" to
// the clipboard and leaves "lloXY", and a plain Delete at offset 0 removes a single "l".
TEST_F(EditCell, ShiftInsertPastesAndShiftDeleteCutsThroughAnEmptiedClipboard) {
  grid.SetValueRange(CGXRange(1, 1), "hello");
  Current(1, 1);
  Key(VK_END);
  SetClipboard("XY");
  Chord({VK_SHIFT, VK_INSERT});
  EXPECT_EQ(WindowText(), "helloXY");
  Edit()->SetSel(0, 2);
  Chord({VK_SHIFT, VK_DELETE});
  EXPECT_EQ(WindowText(), "lloXY");
  EXPECT_EQ(Clipboard(), "he");
  // Plain Delete deletes in the text.
  Edit()->SetSel(0, 0);
  Key(VK_DELETE);
  EXPECT_EQ(WindowText(), "loXY");
}

TEST_F(EditCell, EndHomeAndDeleteStartEditingAnInactiveCell) {
  param->m_bPasteStyles = FALSE;
  grid.SetValueRange(CGXRange(1, 1), "text");
  for (UINT key : {VK_END, VK_HOME, VK_DELETE}) {
    grid.SetCurrentCell(2, 2);
    Current(1, 1);
    ASSERT_FALSE(Edit()->IsShownInCell());
    Key(key);
    EXPECT_TRUE(Edit()->IsShownInCell()) << key;
    // End puts the caret behind the four characters of "text". Home puts it at 0, and Delete
    // empties the text, which leaves 0 as the only position.
    const int at = key == VK_END ? 4 : 0;
    EXPECT_EQ(Selection(), std::make_pair(at, at)) << key;
    EXPECT_EQ(WindowText(), key == VK_DELETE ? "" : "text") << key;
    // End and Home merely open the editor, so the text counts as unmodified; Delete has already
    // changed it.
    EXPECT_EQ(Edit()->GetModify(), key == VK_DELETE) << key;
    Key(VK_ESCAPE);
  }
}

TEST_F(EditCell, MaxLengthDropsWhatDoesNotFit) {
  // A limit of 0 means no limit, so all four characters arrive; with 3 the "d" is dropped and the
  // rest stays.
  for (WORD limit : {3, 0}) {
    CGXStyle style;
    style.SetMaxLength(limit);
    SetCell(1, 1, style);
    grid.SetCurrentCell(2, 2);
    Current(1, 1);
    Type("abcd");
    EXPECT_EQ(WindowText(), limit ? "abc" : "abcd") << limit;
    Key(VK_ESCAPE);
  }
}

TEST_F(EditCell, AReadOnlyCellDropsTypingButCopies) {
  CGXStyle style;
  style.SetValue("fixed").SetReadOnly(TRUE);
  SetCell(1, 1, style);
  Current(1, 1);
  Type("x");
  EXPECT_FALSE(Edit()->IsShownInCell());
  // Shown by a click or the grid, it still drops typing but copies.
  Edit()->ShowInCell(TRUE);
  Edit()->Refresh();
  platform::headless::PumpUntilIdle();
  // Focus goes to the edit window itself, so the following keys test its own handling and not the
  // grid's refusal to open the editor.
  Edit()->SetFocus();
  Edit()->SetSel(0, 2);
  Type("x");
  EXPECT_EQ(WindowText(), "fixed");
  Chord({VK_CONTROL, 'C'});
  EXPECT_EQ(Clipboard(), "fi");
}

TEST_F(EditCell, MultiByteCharactersAreTypedWholeAndDroppedWhole) {
  Current(1, 1);
  Type("\xC3\xA9\xE2\x82\xAC");  // é€, byte by byte
  EXPECT_EQ(WindowText(), "\xC3\xA9\xE2\x82\xAC");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 1), "\xC3\xA9\xE2\x82\xAC");

  CGXStyle style;
  // The limit counts bytes: the first character takes two and the second three, five in all. The
  // second is dropped whole, since keeping the two bytes that still fit would leave a broken
  // character.
  style.SetMaxLength(4);
  SetCell(1, 2, style);
  Current(1, 2);
  Type("\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(WindowText(1, 2), "\xC3\xA9");
}

TEST_F(EditCell, NumbersAreEditedWithTheLocaleSeparatorAndStoredWithAPoint) {
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  // The separators live in the shared library state, so the old ones are kept and put back at the
  // end; otherwise later tests would run with the swapped pair.
  const TCHAR dec = state->m_cDecimalSeparator, thousand = state->m_cThousandSeparator;
  state->m_cDecimalSeparator = ',';
  state->m_cThousandSeparator = '.';
  CGXStyle number;
  number.SetFormat(1);
  number.SetValue("1.5");
  SetCell(1, 1, number);
  SetCell(1, 2, number);
  Current(1, 1);
  // The stored text keeps its point whatever the locale: "1.5" is shown as "1,5", and "2,25" typed
  // below is stored as "2.25".
  Key(VK_END);
  EXPECT_EQ(WindowText(), "1,5");
  Current(1, 2);
  Type("2,25");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 2), "2.25");
  EXPECT_EQ(grid.GetCellStyle(1, 2).GetValueType(), 1u);
  // This cell has no number format, so its text is stored as typed and its value type stays 0,
  // against 1 for the number above.
  Current(1, 3);
  Type("abc");
  Key(VK_RETURN);
  EXPECT_EQ(Stored(1, 3), "abc");
  EXPECT_EQ(grid.GetCellStyle(1, 3).GetValueType(), 0u);
  state->m_cDecimalSeparator = dec;
  state->m_cThousandSeparator = thousand;
}

TEST_F(EditCell, NumberTextsNormaliseWithoutTheProcessLocale) {
  CGXEditControl* edit = Edit();
  CGXStyle number;
  number.SetFormat(1);
  CGXStyle text;
  struct Case {
    const char* in;
    const CGXStyle* style;
    BOOL number;
    const char* out;
  };
  // NormalizeNumberText rewrites the string in place and returns whether it was treated as a
  // number. Digits are limited to 14 significant ones: 1234567.891234567 keeps seven before the
  // point and seven after, rounded to 1234567.8912346. A text that is no number, or a style
  // without a number format, returns FALSE and leaves the string alone.
  const Case cases[] = {
      {"1.5", &number, TRUE, "1.5"},
      {"1234567.891234567", &number, TRUE, "1234567.8912346"},
      {"-0.25", &number, TRUE, "-0.25"},
      {"abc", &number, FALSE, "abc"},
      {"1.5", &text, FALSE, "1.5"},
  };
  for (const Case& c : cases) {
    CString s = c.in;
    EXPECT_EQ(edit->NormalizeNumberText(s, c.style), c.number) << c.in;
    EXPECT_EQ(s, c.out) << c.in;
  }
  for (UINT format : {0u, 6u, 22u}) {
    CGXStyle other;
    other.SetFormat(format);
    EXPECT_FALSE(edit->IsNumberFormat(&other)) << format;
  }
  EXPECT_FALSE(edit->IsNumberFormat(nullptr));
}

TEST_F(EditCell, AnUnchangedCellStoresNothing) {
  grid.SetValueRange(CGXRange(1, 1), "same");
  Current(1, 1);
  // Counted after the cell is current, so just the effect of StoreValue is measured: it must
  // succeed without adding an undo step.
  const size_t undos = Undos();
  EXPECT_TRUE(Edit()->StoreValue());
  EXPECT_EQ(Undos(), undos);
}

}  // namespace

#include "platform/backend/modal_script.h"
#include "platform/dialogs/dialog.h"

namespace {

using EditCellValues = EditGridFixture;

// SetCellText may target a cell other than the one being edited. When the read-only target
// refuses, the open editor in (1, 1) must keep its text and its unmodified state.
TEST_F(EditCellValues, AFailedSetCellTextChangesNoCellAndNoEditor) {
  CGXStyle readOnly;
  readOnly.SetReadOnly(TRUE).SetValue("locked");
  SetCell(2, 2, readOnly);
  grid.SetValueRange(CGXRange(1, 1), "mine");
  Current(1, 1);
  Key(VK_END);
  EXPECT_FALSE(Edit()->SetCellText(2, 2, "new"));
  EXPECT_EQ(Stored(2, 2), "locked");
  EXPECT_EQ(WindowText(), "mine");
  EXPECT_FALSE(Edit()->GetModify());
  // A text longer than MaxLength is cut at a whole character.
  CGXStyle limited;
  limited.SetMaxLength(3);
  SetCell(3, 3, limited);
  // The text is four bytes long, "ab" plus a two-byte character. Cutting at byte 3 would split
  // that character, so the result ends at byte 2.
  EXPECT_TRUE(Edit()->SetCellText(3, 3, "ab\xC3\xA9"));
  EXPECT_EQ(Stored(3, 3), "ab");
}

TEST_F(EditCellValues, FindSelectsTheHitAndReplaceAllKeepsCaseAndLength) {
  grid.SetValueRange(CGXRange(1, 1), "hay");
  grid.SetValueRange(CGXRange(3, 2), "a needle here");
  Current(1, 2);  // find walks the current cell's column
  // The upper-case search text hits lower-case "needle" at offsets 2 to 8 of the cell text. The
  // hit makes (3, 2) current and opens its editor with that range selected.
  grid.OnFindNext("NEEDLE", TRUE, FALSE);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(3), ROWCOL(2)));
  EXPECT_TRUE(Edit(3, 2)->IsShownInCell());
  EXPECT_EQ(Selection(3, 2), std::make_pair(2, 8));
  grid.OnFindNext("HERE", TRUE, FALSE);  // a hit in the active cell selects it
  EXPECT_EQ(Selection(3, 2), std::make_pair(9, 13));
  Key(VK_ESCAPE);

  grid.SetValueRange(CGXRange(5, 1), "aXa");
  const CString longText(std::string(5000, 'z').c_str());
  grid.SetValueRange(CGXRange(6, 1), "q");
  grid.SetCurrentCell(1, 1);
  // Both matches in "aXa" are replaced, giving "bbXbb"; the unmatched "X" keeps its case.
  grid.OnReplaceAll("a", "bb", FALSE);
  EXPECT_EQ(Stored(5, 1), "bbXbb");
  grid.OnReplaceAll("q", longText, TRUE);
  EXPECT_EQ(Stored(6, 1).GetLength(), 5000);
}

TEST_F(EditCellValues, ARefusedValueKeepsTheUsersTextAndWarnsOnce) {
  CGXStyle ranged;
  ranged.SetUserAttribute(GX_ATTR_VALID_MIN, "1").SetUserAttribute(GX_ATTR_VALID_MAX, "9");
  ranged.SetUserAttribute(GX_ATTR_VALID_MESSAGE, "Out of range.");
  SetCell(1, 1, ranged);
  Current(1, 1);
  platform::headless::ResetModalScript();
  // The answer has to be queued before Enter, because the refusal opens a modal box while the key
  // is still being handled. The reset above keeps earlier entries out of the count below.
  platform::headless::ScriptModalAnswer("MessageBox", IDOK);
  Type("42");
  Key(VK_RETURN);
  // 42 lies outside 1 to 9, so Enter neither moves nor stores: the user can correct the text still
  // standing in the window.
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(1)));
  EXPECT_EQ(WindowText(), "42");
  EXPECT_EQ(Stored(1, 1), "");
  int boxes = 0;
  for (const auto& e : platform::headless::ModalLog()) boxes += e.kind == "MessageBox";
  EXPECT_EQ(boxes, 1);
}

TEST_F(EditCellValues, AnInputMethodCompositionSuppressesTheCellsDrawing) {
  grid.SetValueRange(CGXRange(1, 1), "text");
  Current(1, 1);
  Key(VK_END);
  CGXEditControl* edit = Edit();
  edit->SendMessage(WM_IME_STARTCOMPOSITION);
  EXPECT_TRUE(GX_IME_COMPOSING);
  // Hidden by hand as a probe: a paint outside composition shows the window again, as the end of
  // this test proves, so staying hidden means the drawing was skipped.
  edit->ShowWindow(SW_HIDE);
  Paint();
  EXPECT_FALSE(edit->IsWindowVisible());  // no drawing put it back
  edit->SendMessage(WM_IME_ENDCOMPOSITION);
  EXPECT_FALSE(GX_IME_COMPOSING);
  Paint();
  EXPECT_TRUE(edit->IsWindowVisible());
}

TEST_F(EditCellValues, TheWindowStyleFollowsTextWidthAndWrapping) {
  struct Case {
    const char* text;
    bool wrap;
    UINT align;
    int rowHeight;
    bool multiLineRoom, autoHScroll;
    DWORD alignment;
  };
  // The requested alignment holds only while the text fits; the long line falls back to left.
  // Wrapping turns off horizontal scrolling only if the row has room for more than one line, so
  // the last case scrolls although it wraps.
  const Case cases[] = {
      {"ab", false, DT_RIGHT, 24, false, true, ES_RIGHT},
      {"a text far wider than the narrow cell", false, DT_RIGHT, 24, false, true, ES_LEFT},
      {"ab", true, DT_CENTER, 60, true, false, ES_CENTER},
      {"ab", true, DT_LEFT, 0, false, true, ES_LEFT},  // wrapping in a row of one line
  };
  for (const Case& c : cases) {
    CGXStyle style;
    style.SetValue(c.text).SetWrapText(c.wrap).SetHorizontalAlignment(c.align);
    SetCell(4, 2, style);
    // Height 0 in a case stands for one text line plus 2 pixels, taken from the cell's font after
    // its style is set.
    grid.StoreRowHeight(4, c.rowHeight ? c.rowHeight : LineHeight(4, 2) + 2);
    grid.SetCurrentCell(1, 1);
    Current(4, 2);
    Key(VK_END);
    const DWORD s = Edit(4, 2)->GetStyle();
    EXPECT_NE(s & ES_MULTILINE, 0u) << c.text;
    EXPECT_EQ((s & ES_AUTOHSCROLL) != 0, c.autoHScroll) << c.text << " " << c.rowHeight;
    // ES_LEFT is 0, so left alignment shows as the absence of both other bits.
    EXPECT_EQ(s & (ES_CENTER | ES_RIGHT), c.alignment) << c.text << " " << c.rowHeight;
    Key(VK_ESCAPE);
  }
}

TEST_F(EditCellValues, ARecreatedWindowKeepsTextSelectionModifiedFlagAndTheCurrentCell) {
  CGXStyle style;
  style.SetValue("ab").SetHorizontalAlignment(DT_RIGHT).SetWrapText(FALSE);
  SetCell(1, 1, style);
  Current(1, 1);
  Type("x");
  // The control object outlives its window: this pointer stays valid while m_hWnd changes
  // underneath it.
  CGXEditControl* edit = Edit();
  const HWND first = edit->m_hWnd;
  EXPECT_NE(edit->GetStyle() & ES_RIGHT, 0u);
  Type("yz");  // typing within one style re-creates nothing
  EXPECT_EQ(edit->m_hWnd, first);
  Type(" and a long tail that no longer fits");
  Key(VK_LEFT);  // the key's release brings the style up to date
  EXPECT_NE(edit->m_hWnd, first);  // left-aligned now: a new window
  EXPECT_EQ(edit->GetStyle() & ES_RIGHT, 0u);
  EXPECT_EQ(WindowText(), "xyz and a long tail that no longer fits");
  EXPECT_TRUE(edit->GetModify());
  // Left moved the caret one position back from the end, and the new window must take over that
  // position, not a fresh one.
  EXPECT_EQ(Selection().first, WindowText().GetLength() - 1);
  EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(1), ROWCOL(1)));
  EXPECT_EQ(::GetFocus(), edit->m_hWnd);
}

// Typing into an auto-sized cell of the grid window fits its row (wrapping) or column (single line) to the text
// being typed, while the stored value is still the old one.
TEST_F(EditCellValues, TypingFitsAnAutoSizedCellToTheTextBeingTyped) {
  for (bool wrap : {true, false}) {
    CGXStyle style;
    style.SetValue("a").SetWrapText(wrap).SetAutoSize(TRUE);
    SetCell(2, 2, style);
    // Both passes use the same cell, so the sizes are reset here; the wrapping pass has made the
    // row taller.
    grid.StoreRowHeight(2, 24);
    grid.StoreColWidth(2, 90);
    Current(2, 2);
    Type("o");  // the first keystroke, before the cell is drawn, fits the same way as the rest
    // Looks at the dimension that must not move: the column for wrapping text, the row for a
    // single line.
    EXPECT_EQ(wrap ? grid.GetColWidth(2) : grid.GetRowHeight(2), wrap ? 90 : 24) << wrap;
    Type("ne two three four five six seven eight nine ten");
    // The old value is still stored, so the growth checked below can only come from the text in
    // the editor.
    EXPECT_EQ(Stored(2, 2), "a") << wrap;
    if (wrap) {
      EXPECT_GT(grid.GetRowHeight(2), 2 * LineHeight(2, 2)) << "the row grew to several lines";
      EXPECT_EQ(grid.GetColWidth(2), 90);
    } else {
      EXPECT_GT(grid.GetColWidth(2), 180) << "the column grew to the line";
      EXPECT_EQ(grid.GetRowHeight(2), 24);
    }
    EXPECT_EQ(CurrentCell(), std::make_pair(ROWCOL(2), ROWCOL(2)));
    Key(VK_ESCAPE);
  }
}

}  // namespace
