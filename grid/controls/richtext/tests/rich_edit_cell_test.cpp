/*
 * Drives the rich text cell through a real grid fixture: values go in as RTF, keys, clicks,
 * clipboard calls and styles act on them, and the stored RTF or the edit window is inspected. The
 * tests share one registered control, so its window and selection carry over from step to step. An
 * edit reaches the stored value only once the current cell moves, which is why tests that edit
 * leave the cell before reading it back. Stored text is compared as plain text, and bold by
 * loading the RTF into a separate window.
 */
#include "grid/controls/richtext/rich_edit_cell.h"

#include "grid/controls/edit/tests/edit_fixture.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/tests/snapshot_path.h"
#include "grid/model/state/library_state.h"

namespace {

// Rich text cells everywhere.
class RichCell : public EditGridFixture {
protected:
  // Puts the control id into the standard style, so cells with no control id of their own become
  // rich text, including those a test never touches.
  void SetUp() override {
    EditGridFixture::SetUp();
    CGXStyle rich;
    rich.SetControlId(GX_CONTROL_RICH_EDIT);
    grid.ChangeStandardStyle(rich);
  }
  CGXRichEditCtrl* Rich() { return dynamic_cast<CGXRichEditCtrl*>(grid.GetRegisteredControl(GX_CONTROL_RICH_EDIT)); }
  // The stored value as plain text.
  CString Plain(ROWCOL row, ROWCOL col) {
    // Goes through the control's own conversion, so the comparison ignores which control words the
    // window wrote around the text.
    CString text;
    Rich()->FormatValueText(text, row, col, Stored(row, col), grid.GetCellStyle(row, col));
    return text;
  }
  // Ends an edit by moving to (8, 5) and then runs the pending messages. Tests must not keep a
  // value under test in that cell.
  void Leave() {
    ASSERT_TRUE(grid.SetCurrentCell(8, 5));
    platform::headless::PumpUntilIdle();
  }
  // Whether the characters from..to of the stored value are all bold.
  bool StoredBold(ROWCOL row, ROWCOL col, long from = 0, long to = -1) {
    // A scratch window keeps the control's own window, selection and auxiliary contents untouched.
    // The default range 0 to -1 selects the whole text.
    CRichEditCtrl wnd;
    EXPECT_TRUE(wnd.Create(ES_MULTILINE, CRect(0, 0, 100, 100), &grid, 0));
    CGXRichEditCtrl::StreamInRtf(wnd, Stored(row, col));
    wnd.SetSel(from, to);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    wnd.GetSelectionCharFormat(cf);
    wnd.DestroyWindow();
    // Both tests are needed: for a selection of mixed weight the window clears CFM_BOLD in the
    // mask, and the effect bit then says nothing about the whole range. With only "ab" bold in "ab
    // cd", range 0..2 gives true and 0..-1 false.
    return (cf.dwMask & CFM_BOLD) && (cf.dwEffects & CFE_BOLD);
  }
  // Moves the window's selection to from..to and leaves it there, so anything that acts on the
  // selection has to run before this.
  CHARFORMAT WindowFormat(long from, long to) {
    Rich()->SetSel(from, to);
    CHARFORMAT cf{};
    cf.cbSize = sizeof cf;
    Rich()->GetSelectionCharFormat(cf);
    return cf;
  }
};

TEST_F(RichCell, TheFactoryMakesTheCellWithItsWindows) {
  // A separate instance owned by the test, not the one registered with the grid that Rich()
  // returns.
  std::unique_ptr<CGXControl> control(
      GXGetLibraryState()->m_pControlFactory->CreateControl(GX_CONTROL_RICH_EDIT, &grid));
  auto* rich = dynamic_cast<CGXRichEditCtrl*>(control.get());
  ASSERT_NE(rich, nullptr);
  EXPECT_STREQ(rich->GetControlClass()->m_lpszClassName, "CGXRichEditCtrl");
  EXPECT_TRUE(rich->m_hWnd != nullptr);
  EXPECT_EQ(rich->GetDlgCtrlID(), GX_CONTROL_RICH_EDIT);
  // Aux counts from 1, so 1 to 4 covers the whole array and Aux(0) would index before it.
  for (int n = 1; n <= 4; ++n) EXPECT_TRUE(rich->Aux(n).m_hWnd != nullptr) << n;
  // Registering the same name again returns the same id, which makes this comparison valid.
  EXPECT_EQ(GxRichTextClipboardFormat, ::RegisterClipboardFormat("Rich Text Format"));
}

TEST_F(RichCell, PlainTextsBecomeEscapedDocuments) {
  struct Case {
    const char* text;
    const char* rtf;
  } cases[] = {
      {"abc", "{\\rtf1 abc}"},
      {"a\\b {c}", "{\\rtf1 a\\\\b \\{c\\}}"},
      {"x\ty\r\nz", "{\\rtf1 x\\tab y\\par z}"},
      {"é€", "{\\rtf1 \\u233?\\u8364?}"},
      {"", "{\\rtf1 }"},
  };
  for (const Case& c : cases) EXPECT_EQ(GxRtfFromPlainText(c.text), c.rtf) << c.text;
  // Accepted texts are cut to MaxLength first, at a whole character.
  CGXStyle style;
  // The limit applies to the plain text before escaping: "a\b {c}" keeps three characters although
  // its backslash takes two in RTF. It counts bytes, so "abé", four bytes in UTF-8, would be cut
  // inside the é, and the whole character is dropped.
  style.SetMaxLength(3);
  for (auto [in, plain] : {std::pair<const char*, const char*>{"a\\b {c}", "a\\b"}, {"abé", "ab"}, {"ab", "ab"}}) {
    CString text = in;
    ASSERT_TRUE(Rich()->AcceptText(text, 1, 1, style));
    CString back;
    Rich()->FormatValueText(back, 1, 1, text, style);
    EXPECT_EQ(back, plain) << in;
  }
}

TEST_F(RichCell, ACharacterTypedOnAnInactiveCellStoresADocumentOfIt) {
  grid.SetValueRange(CGXRange(1, 1), "{\\rtf1 old}");
  Current(1, 1);
  // The first character opens the window and replaces "old"; the second is typed into the open
  // window and is appended. Hence "xy" and not "oldxy".
  Type("x");
  EXPECT_TRUE(Rich()->IsShownInCell());
  Type("y");
  Leave();
  EXPECT_EQ(Stored(1, 1).Left(5), "{\\rtf");
  EXPECT_EQ(Plain(1, 1), "xy");
}

TEST_F(RichCell, PlainTextPastedThroughTheGridKeepsItsBackslashesAndBraces) {
  // Taken as RTF without escaping, "\b " would be read as the bold control word and the braces as
  // a group, and all of these would vanish from the text.
  SetClipboard("a\\b {c}");
  Current(2, 1);
  Chord({VK_CONTROL, 'V'});
  EXPECT_EQ(Stored(2, 1).Left(5), "{\\rtf");
  EXPECT_EQ(Plain(2, 1), "a\\b {c}");
}

TEST_F(RichCell, CopiedFormattedTextPastesWithItsFormats) {
  grid.SetValueRange(CGXRange(1, 1), "{\\rtf1 {\\b bold} plain}");
  Current(1, 1);
  // Home opens the window on the existing text, unlike a typed character, which replaces it.
  Key(VK_HOME);
  Rich()->SetSel(0, 4);
  // Emptied first, so that the formats found below can only come from this Copy.
  SetClipboard(nullptr);
  ASSERT_TRUE(static_cast<CGXControl*>(Rich())->Copy());
  EXPECT_TRUE(::IsClipboardFormatAvailable(GxRichTextClipboardFormat));
  EXPECT_EQ(Clipboard(), "bold");
  // The paste then meets a cell whose window is not open and has to start editing itself.
  Leave();
  Current(2, 1);
  EXPECT_TRUE(static_cast<CGXControl*>(Rich())->CanPaste());
  ASSERT_TRUE(static_cast<CGXControl*>(Rich())->Paste());
  EXPECT_TRUE(Rich()->IsShownInCell());
  Leave();
  EXPECT_EQ(Plain(2, 1), "bold");
  EXPECT_TRUE(StoredBold(2, 1));
}

// Keys typed in the shown window leave the text only at its edges.
TEST_F(RichCell, KeysLeaveTheTextOnlyAtItsEdges) {
  struct Case {
    long caret;
    UINT key;
    std::pair<ROWCOL, ROWCOL> after;  // the current cell after the key (from 3, 3)
  } cases[] = {{0, VK_LEFT, {3, 2}}, {2, VK_LEFT, {3, 3}},  {5, VK_RIGHT, {3, 4}}, {2, VK_RIGHT, {3, 3}},
               {2, VK_UP, {2, 3}},   {2, VK_DOWN, {4, 3}},  {2, VK_TAB, {3, 4}},   {2, VK_F2, {3, 3}}};
  // "hello" has caret positions 0 to 5, so Left leaves only from 0 and Right only from 5. The text
  // is one line, both first and last, so Up and Down leave from any caret position. Tab leaves
  // from the middle as well, while F2 stays.
  for (const Case& c : cases) {
    grid.SetValueRange(CGXRange(3, 3), "{\\rtf1 hello}");
    Current(3, 3);
    Key(VK_HOME);
    ASSERT_TRUE(Rich()->IsShownInCell());
    Rich()->SetSel(c.caret, c.caret);
    Key(c.key);
    EXPECT_EQ(CurrentCell(), c.after) << c.caret << " key " << c.key;
  }
}

TEST_F(RichCell, AClickOnTheCurrentCellPutsTheCaretWhereClicked) {
  grid.SetValueRange(CGXRange(2, 2), "{\\rtf1 hello}");
  Current(2, 2);
  const CRect cell = Cell(2, 2);
  // One pixel past the width of "hel" is nearest to the boundary after the third character, so the
  // caret is expected at 3.
  ClickAt(CPoint(cell.left + TextWidth(2, 2, "hel") + 1, cell.top + 5));
  ASSERT_TRUE(Rich()->IsShownInCell());
  long start = -1, end = -1;
  Rich()->CRichEditCtrl::GetSel(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
}

TEST_F(RichCell, BoldThroughAStyleFormatsTheWholeInactiveValue) {
  grid.SetValueRange(CGXRange(3, 1), "{\\rtf1 hello}");
  CGXStyle bold;
  bold.SetFont(CGXFont().SetBold(TRUE));
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(3, 1), &bold));
  CGXStyle stored;
  grid.GetStyleRowCol(3, 1, stored);
  EXPECT_FALSE(stored.GetIncludeFont());
  EXPECT_TRUE(StoredBold(3, 1));
  EXPECT_EQ(Plain(3, 1), "hello");
  // Its formats reported into a style.
  CGXStyle merged;
  // The value travels in the style and the cell passed is (3, 2), which was given no value, so
  // bold can only come from the RTF in the style.
  merged.SetValue(Stored(3, 1));
  Rich()->MergeEditedValue(3, 2, merged);
  EXPECT_TRUE(merged.GetFont().GetBold());
}

TEST_F(RichCell, BoldWhileEditingFormatsOnlyTheSelection) {
  grid.SetValueRange(CGXRange(3, 1), "{\\rtf1 ab cd}");
  Current(3, 1);
  Key(VK_HOME);
  ASSERT_TRUE(Rich()->IsShownInCell());
  Rich()->SetSel(0, 2);
  CGXStyle bold;
  bold.SetFont(CGXFont().SetBold(TRUE));
  // Applied while "ab" is still selected; the checks that follow move the selection.
  ASSERT_TRUE(grid.SetStyleRange(CGXRange(3, 1), &bold));
  EXPECT_TRUE(WindowFormat(0, 2).dwEffects & CFE_BOLD);
  EXPECT_FALSE(WindowFormat(3, 5).dwEffects & CFE_BOLD);
  Leave();
  CGXStyle stored;
  grid.GetStyleRowCol(3, 1, stored);
  EXPECT_FALSE(stored.GetIncludeFont());
  EXPECT_TRUE(StoredBold(3, 1, 0, 2));
  EXPECT_FALSE(StoredBold(3, 1, 3, 5));
  EXPECT_EQ(Plain(3, 1), "ab cd");
  // The formats of a value with mixed weights report no weight.
  CGXStyle merged;
  merged.SetValue(Stored(3, 1));
  Rich()->MergeEditedValue(3, 2, merged);
  // Part of the text is bold and part is not, so neither weight holds for the whole value and the
  // style must leave it unset.
  EXPECT_FALSE(merged.GetFont().GetIncludeWeight());
}

TEST_F(RichCell, AutoSizeGrowsTheRowWhileTypingAndShrinksItBack) {
  CGXStyle style;
  style.SetAutoSize(TRUE).SetAllowEnter(TRUE).SetWrapText(TRUE).SetValue("{\\rtf1 one}");
  SetCell(2, 1, style);
  // One line of the test font fills the row.
  grid.StoreRowHeight(2, 14);
  const int before = grid.GetRowHeight(2);
  Current(2, 1);
  Key(VK_END);
  Key(VK_RETURN);
  Type("two");
  const int grown = grid.GetRowHeight(2);
  EXPECT_GT(grown, before);
  // Three Backspaces remove "two" and the fourth removes the line break, so one line is left and
  // the row returns to its starting height.
  for (int i = 0; i < 4; ++i) Key(VK_BACK);
  EXPECT_EQ(grid.GetRowHeight(2), before);
  // Never past what the grid window shows.
  for (int i = 0; i < 20; ++i) Key(VK_RETURN);
  CRect client;
  grid.GetGridClientRect(&client);
  EXPECT_GT(grid.GetRowHeight(2), grown);
  // The limit is the client height less the header row and one pixel: with a client 300 high and a
  // header of 20, the row may reach 279.
  EXPECT_LE(grid.GetRowHeight(2), client.Height() - 1 - grid.GetRowHeight(0));
}

TEST_F(RichCell, ContentIsMeasuredByItsLinesAtTheCellsWidth) {
  // Asks for the height at the width of cell (1, 1). The DC is borrowed from the grid and released
  // before returning.
  auto measure = [&](const char* value) {
    CGXStyle style;
    style.SetValue(value);
    CDC* dc = grid.GetDC();
    SIZE size{};
    Rich()->CalcContentSize(size, dc, 1, 1, style, nullptr, TRUE);
    grid.ReleaseDC(dc);
    return size;
  };
  const SIZE one = measure("{\\rtf1 one}");
  const SIZE three = measure("{\\rtf1 one\\par two\\par three}");
  EXPECT_GT(one.cy, 0);
  // Allows for a margin that is counted once and not per line: with lines of 14 and a margin of 2,
  // one line measures 16 and three measure 44, against a bound of 42.
  EXPECT_GE(three.cy, 3 * (one.cy - 2));
  // Measuring the same value again gives the same answer.
  EXPECT_EQ(measure("{\\rtf1 one}").cy, one.cy);
}

TEST_F(RichCell, AOnePixelInteriorDrawsOnlyTheBackground) {
  CGXStyle style;
  style.SetValue("{\\rtf1 WWWWWWWW}").SetInterior(CGXBrush(BS_SOLID, RGB(255, 255, 0), 0));
  SetCell(4, 2, style);
  SetCell(5, 2, style);
  // Row 4 just high enough for a one-pixel interior.
  int height = 2;
  // Finds the smallest height that leaves an interior at all, whatever the borders and margins
  // take.
  for (;; ++height) {
    CRect cell(0, 0, 90, height), interior;
    Rich()->GetInteriorRect(interior, 4, 2, &cell, &grid.GetCellStyle(4, 2));
    if (interior.Height() >= 1) break;
  }
  grid.StoreRowHeight(4, height);
  Paint();
  // Counts pixels with a red part below 128: the yellow background has 255 and is not counted,
  // black text is. The last pixel row and column of the cell are left out.
  auto darkPixels = [&](ROWCOL row) {
    CRect r = Cell(row, 2);
    int dark = 0;
    for (int y = r.top; y < r.bottom - 1; ++y)
      for (int x = r.left; x < r.right - 1; ++x) dark += GetRValue(Pixel(x, y)) < 128;
    return dark;
  };
  EXPECT_EQ(darkPixels(4), 0);
  // Row 5 has the same style at its normal height and proves that the count does see drawn text.
  EXPECT_GT(darkPixels(5), 0);
}

TEST_F(RichCell, FindingTextInAnotherCellMovesThereAndSelectsIt) {
  grid.SetValueRange(CGXRange(4, 1), "{\\rtf1 hello {\\b world}}");
  Current(2, 2);
  GX_FINDREPLACE_STATE state;
  state.strFindUpper = "WORLD";
  ASSERT_TRUE(Rich()->FindText(&state, 4, 1, TRUE, TRUE));
  EXPECT_EQ(CurrentCell(), (std::pair<ROWCOL, ROWCOL>{4, 1}));
  ASSERT_TRUE(Rich()->IsShownInCell());
  long start = -1, end = -1;
  Rich()->CRichEditCtrl::GetSel(start, end);
  // Positions count characters of the plain text, not RTF control words: "hello " takes 0 to 5, so
  // "world" spans 6 to 11.
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 11);
}

TEST_F(RichCell, FindAndReplaceHitTextInInactiveCells) {
  grid.SetValueRange(CGXRange(4, 1), "{\\rtf1 hello {\\b world}}");
  GX_FINDREPLACE_STATE state;
  state.strFindUpper = "WORLD";
  // With the last argument FALSE the search only reports a hit; the test above passes TRUE to move
  // to the cell and select the match.
  EXPECT_TRUE(Rich()->FindText(&state, 4, 1, TRUE, FALSE));
  state.strFindUpper = "MOON";
  EXPECT_FALSE(Rich()->FindText(&state, 4, 1, TRUE, FALSE));
  state.strFindUpper = "WORLD";
  state.strReplace = "there";
  EXPECT_TRUE(Rich()->ReplaceText(&state, 4, 1));
  EXPECT_EQ(Plain(4, 1), "hello there");
  // The replacement keeps the format of what it replaced.
  EXPECT_NE(Stored(4, 1).Find("\\b"), -1);
}

// Rich text cells as people see them, in the real fonts: mixed formats and alignments inactive and being edited,
// and a row grown by typing.
TEST_F(RichCell, RichTextCellsAsTheyAreShown) {
  RealFont();
  grid.StoreColWidth(1, 160);
  grid.StoreColWidth(2, 160);
  const char* values[] = {
      "{\\rtf1 plain {\\b bold} {\\i italic} {\\ul under}}",
      "{\\rtf1\\qc centred {\\b\\i both}}",
      "{\\rtf1{\\colortbl ;\\red200\\green0\\blue0;}\\qr {\\cf1 red} right}",
  };
  // Both columns get the same values, so the second picture shows cell (1, 2) being edited beside
  // its inactive twin in column 1.
  for (ROWCOL row = 1; row <= 3; ++row) {
    grid.SetValueRange(CGXRange(row, 1), values[row - 1]);
    grid.SetValueRange(CGXRange(row, 2), values[row - 1]);
  }
  Paint();
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("rich_text_inactive")));
  Current(1, 2);
  Key(VK_END);
  Type(" more");
  Paint();
  EXPECT_TRUE(Rich()->IsShownInCell());
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("rich_text_editing")));
  CGXStyle grow;
  grow.SetAutoSize(TRUE).SetAllowEnter(TRUE).SetWrapText(TRUE).SetValue("{\\rtf1 first line}");
  SetCell(5, 1, grow);
  Current(5, 1);
  Key(VK_END);
  Key(VK_RETURN);
  Type("second line");
  Key(VK_RETURN);
  Type("third line");
  Paint();
  EXPECT_GT(grid.GetRowHeight(5), 24);
  EXPECT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("rich_text_grown_row")));
}

}  // namespace
