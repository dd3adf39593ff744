/*
 * Checks how cells become clipboard text and how text becomes cells again, mostly driven by tables
 * of cases. Copying joins cells with tabs and rows with line ends, escaping or flattening what
 * would clash with them; pasting splits the text at the same marks and may enlarge the grid.
 * m_nClipboardFlags steers both directions, so it is set before each copy or paste whose form
 * matters. The last tests cover the long-operation feedback level, which is library-wide state,
 * and the installers behind these features.
 */
#include <gtest/gtest.h>

#include <string>

#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/features/clipboard/tests/clipboard_fixture.h"
#include "grid/features/clipboard/text_data_exchange_imp.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "platform/object/mem_file.h"

namespace {

using TextExchange = ClipboardFixture;

TEST_F(TextExchange, CopiedTextsTakeTheTabsAndLineEndsOfTheirBlock) {
  struct Case {
    const char* what;
    DWORD options;
    std::initializer_list<CGXRange> ranges;
    const char* expected;
  } cases[] = {
      {"one cell: its tab escaped, no line end", 0x38, {CGXRange(1, 1)}, "a\\tb"},
      {"one row of two cells", 0x38, {CGXRange(2, 1, 2, 2)}, "x\ty\r\n"},
      {"two ranges: rows 1, 2, 4 by columns 1 and 3", 0x38, {CGXRange(1, 1, 2, 1), CGXRange(4, 3, 4, 3)},
       "a\\tb\t13\r\nx\t\r\n41\t43\r\n"},
      {"line breaks inside a cell become one blank", 0x38, {CGXRange(3, 1)}, "l1 l2 l3"},
      {"escaped form", 0x1038, {CGXRange(3, 1, 3, 2)}, "l1\\r\\nl2\\nl3\tC:\\\\new\r\n"},
  };
  Set(grid, 1, 1, "a\tb");
  // (1, 3) and (4, 1) lie in neither of the two ranges, yet both are copied: the block is every
  // selected row crossed with every selected column. (2, 3) is never set and gives the empty text
  // after the tab.
  Set(grid, 1, 3, "13");
  Set(grid, 2, 1, "x");
  Set(grid, 2, 2, "y");
  Set(grid, 3, 1, "l1\r\nl2\nl3");
  Set(grid, 3, 2, "C:\\new");
  Set(grid, 4, 1, "41");
  Set(grid, 4, 3, "43");
  for (const Case& c : cases) {
    grid->m_nClipboardFlags = c.options;
    Select(grid, c.ranges);
    CGXRangeList list;
    grid->GetSelectedRangeList(list, FALSE);
    ASSERT_TRUE(grid->CopyRangeList(list)) << c.what;
    EXPECT_EQ(ClipboardText(), c.expected) << c.what;
  }
  EXPECT_EQ(grid->m_nExchangeRows, 1u);  // the last write: one row of two columns
  EXPECT_EQ(grid->m_nExchangeCols, 2u);
}

// The answer tells whether any cell had text, not whether the file was written: an empty list
// writes nothing, while blank cells still write their tabs and line ends.
TEST_F(TextExchange, NothingToWriteAnswersFalse) {
  CMemFile file;
  CGXRangeList empty;
  EXPECT_FALSE(grid->CopyTextToFile(empty, file));
  EXPECT_EQ(file.GetLength(), 0u);
  CGXRangeList blank;
  blank.AddTail(new CGXRange(2, 2, 3, 3));
  EXPECT_FALSE(grid->CopyTextToFile(blank, file));  // only empty texts
  EXPECT_EQ(file.GetLength(), 6u);                   // "\t\r\n\t\r\n" is written all the same
}

TEST_F(TextExchange, PastedTextsFillAndGrowTheGrid) {
  struct Case {
    const char* what;
    DWORD options;
    // A std::string with an explicit length can hold a NUL. In that case 8 bytes are passed but
    // only "1\r2" is read, giving two rows. The literal is split because \0 followed by 3 would be
    // read as one octal escape.
    std::string text;
    ROWCOL rows, cols;
    std::vector<std::tuple<ROWCOL, ROWCOL, const char*>> cells;
  } cases[] = {
      {"grows to 6 x 6", 0x38, "1\t2\r\n3\t4\r\n", 6, 6, {{5, 5, "1"}, {5, 6, "2"}, {6, 5, "3"}, {6, 6, "4"}}},
      {"no rows added: stops after row 5", 0x238, "1\t2\r\n3\t4\r\n", 5, 6, {{5, 5, "1"}, {5, 6, "2"}}},
      {"no columns added: column 6 skipped", 0x438, "1\t2\r\n3\t4\r\n", 6, 5, {{5, 5, "1"}, {6, 5, "3"}}},
      {"a last row without a break", 0x38, "1\t2\n3", 6, 6, {{5, 5, "1"}, {5, 6, "2"}, {6, 5, "3"}, {6, 6, ""}}},
      {"a NUL ends the text", 0x38, std::string("1\r2\0" "3\r\n4", 8), 6, 5, {{5, 5, "1"}, {6, 5, "2"}}},
      {"escapes read back", 0x1038, "a\\tb\\\\nc\\q", 5, 5, {{5, 5, "a\tb\\nc\\q"}}},
  };
  for (const Case& c : cases) {
    CGXGridWnd* g = MakeGrid(5, 5);
    g->m_nClipboardFlags = c.options;
    // Pasting starts at the last cell of a 5 x 5 grid, so a second row or column needs a new one.
    // Leaving out cells because growth is switched off still counts as success.
    EXPECT_TRUE(g->PasteTextFromBuffer(c.text.data(), (DWORD)c.text.size(), CGXRange(5, 5))) << c.what;
    EXPECT_EQ(g->GetRowCount(), c.rows) << c.what;
    EXPECT_EQ(g->GetColCount(), c.cols) << c.what;
    // In the escape case \t becomes a tab and a doubled backslash a single one, while the unknown
    // \q stays as it is.
    for (const auto& [row, col, text] : c.cells) EXPECT_EQ(Value(g, row, col), text) << c.what << " " << row << "," << col;
    EXPECT_EQ(UndoSteps(g), 1) << c.what;  // one transaction
  }
}

TEST_F(TextExchange, EveryTextSurvivesTheEscapedRoundTrip) {
  // A backslash before n, r or t came back as a control character before it was doubled.
  const char* texts[] = {"C:\\new\\table", "tab\there", "two\r\nlines", "back\\\\slash\\", "\\r\\n\\t"};
  CGXGridWnd* target = MakeGrid(5, 5);
  // Both grids need the same escaping setting, since the reader has to undo what the writer did:
  // C:\new travels as C:\\new and would otherwise keep the doubled backslash.
  grid->m_nClipboardFlags = target->m_nClipboardFlags = 0x1038;
  ROWCOL row = 1;
  for (const char* t : texts) Set(grid, row++, 1, t);
  ASSERT_TRUE(grid->CopyRange(CGXRange(1, 1, 5, 1)));
  const std::string text = ClipboardText();
  ASSERT_TRUE(target->PasteTextFromBuffer(text.c_str(), (DWORD)text.size(), CGXRange(1, 2)));
  row = 1;
  for (const char* t : texts) EXPECT_EQ(Value(target, row++, 2), t);
  // The same round trip through the two functions alone, which separates an escaping error from
  // one in the clipboard path.
  for (const char* t : texts) EXPECT_EQ(GxUnescapeCellText(GxEscapeCellText(t, TRUE)), t);
}

// Rows are the line ends plus an unfinished last row, and columns are the widest row:
// "a\t\r\n\t\t\r\nx" has rows of 2, 3 and 1 cells, so 3 x 3. A final line end opens no further
// row, an empty buffer gives 0 rows but 1 column, and counting stops at a NUL.
TEST_F(TextExchange, BufferDimensions) {
  struct Case {
    std::string text;
    ROWCOL rows, cols;
  } cases[] = {
      {"", 0, 1},        {"a", 1, 1},          {"a\tb\tc", 1, 3},          {"a\r\n", 1, 1},
      {"a\r\nb\r\n", 2, 1}, {"a\rb\nc", 3, 1}, {"a\t\r\n\t\t\r\nx", 3, 3}, {"\r\n\r\n", 2, 1},
      {std::string("a\tb\0\t\t\t", 7), 1, 2},
  };
  for (const Case& c : cases) {
    // Starting at 99 exposes an output that the call leaves unset.
    ROWCOL rows = 99, cols = 99;
    grid->CalcBufferDimension(c.text.data(), (DWORD)c.text.size(), rows, cols);
    EXPECT_EQ(rows, c.rows) << c.text;
    EXPECT_EQ(cols, c.cols) << c.text;
  }
}

TEST_F(TextExchange, FeedbackLevelFollowsTheFlag) {
  GX_LONGOP_STATE* s = GXGetLongOperationState();
  struct Case {
    const char* what;
    int before;
    BOOL flag;
    int after;
  } cases[] = {
      {"flag 1 at depth 3", -1, TRUE, 2},
      {"flag 1 inside an inner level", 0, TRUE, 0},
      {"flag 0", 2, FALSE, -1},
  };
  // Three nested scopes raise the depth to 3, so switching the flag on stores 3 - 1 = 2. A level
  // already set, such as 0, is kept, and switching the flag off returns it to -1.
  CGXLongOperationScope one, two, three;
  ASSERT_EQ(s->m_nDepth, 3u);
  for (const Case& c : cases) {
    s->m_nFeedbackLevel = c.before;
    GxSetLongOperationFeedbackLevel(c.flag);
    EXPECT_EQ(s->m_nFeedbackLevel, c.after) << c.what;
  }
  // The state outlives the test, so the level goes back to -1 for those that follow.
  s->m_nFeedbackLevel = -1;
}

TEST_F(TextExchange, InstallersMakeEachObjectOnce) {
  const auto* cut = grid->m_pCutPasteImp;
  ASSERT_NE(cut, nullptr);
  ASSERT_NE(grid->m_pClearCellsImp, nullptr);
  ASSERT_NE(grid->m_pTextDataExchangeImp, nullptr);
  ASSERT_NE(grid->m_pStyleDataExchangeImp, nullptr);
  ASSERT_NE(grid->m_pDirectCopyMoveCellsImp, nullptr);
  // The objects already exist after the fixture's setup; a repeated install must keep them,
  // because replacing one would change the pointer saved in `cut`.
  grid->InstallGridCutPasteImp();
  grid->InstallGridDirectCopyMoveCellsImp();
  EXPECT_EQ(grid->m_pCutPasteImp, cut);
  EXPECT_NE(GXGetLibraryState()->m_pDataCopyMoveCellsImp, nullptr);
  EXPECT_EQ(grid->m_nClipboardFlags, 0x38u);
  // The format is registered once and keeps its id.
  const UINT id = GxGetDirectCopyClipboardFormat();
  EXPECT_NE(id, 0u);
  EXPECT_NE(id, 0xFFFFu);
  EXPECT_EQ(GxGetDirectCopyClipboardFormat(), id);
  // Windows returns the same id for a name that is already registered, which proves the name
  // behind the cached id.
  EXPECT_EQ(::RegisterClipboardFormat("GX_DIRECTCOPY"), id);
}

}  // namespace
