/*
 * Checks the text side of the formula engine: column letters to and from indexes, references read
 * into GX_PACKED_REF and printed again, and string escapes written and decoded. Most tests run a
 * table of cases through one or two functions and name the failing input in the message. The
 * escape test changes m_bEscapeAll on the shared engine state and sets it back to FALSE at its
 * end, so the setting does not carry over into later tests.
 */
#include <gtest/gtest.h>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression_printer.h"
#include "grid/features/formula/scanner.h"

TEST(CellNotation, ColumnLetters) {
  const struct {
    DWORD nCol;
    // Indexes count from 0 and the letters have no zero digit: 26 + 26 * 26 = 702 names have one
    // or two letters, so 701 is "ZZ" and 702 starts the three-letter names. An index past 4095
    // gives an empty string.
    const char* pszLetters;
  } cases[] = {{0, "A"}, {25, "Z"}, {26, "AA"}, {701, "ZZ"}, {702, "AAA"}, {4095, "FAN"}, {4096, ""}, {0xFFFFFFFF, ""}};
  for (const auto& c : cases)
    EXPECT_STREQ(GxColumnLetters(c.nCol), c.pszLetters) << c.nCol;
}

TEST(CellNotation, ReadingColumnLetters) {
  const struct {
    const char* pszText;
    // Reading stops at the first character that is no letter, so "aA1" gives 26. The result is -1
    // when no letter comes first or the column lies past FAN; the long run of Z would overflow an
    // int if the limit were tested only at the end.
    int nCol;
  } cases[] = {{"A", 0}, {"z", 25}, {"ZZ", 701}, {"aA1", 26}, {"fan", 4095}, {"FAO", -1},
               {"ZZZZZZZZZZZZZZZZ", -1}, {"1A", -1}, {"", -1}, {"$A", -1}};
  for (const auto& c : cases)
    EXPECT_EQ(GxParseColumnLetters(c.pszText), c.nCol) << c.pszText;
}

TEST(CellNotation, CellsAndRangesReadAndPrint) {
  const struct {
    const char* pszText;
    const char* pszPrinted;  // null: not a reference
  } cases[] = {
      {"A1:b2", "A1..B2"},          {"A1.B2", "A1..B2"},          {"A1..B2", "A1..B2"},
      {"$b$2", "$B$2"},             {"b$2", "B$2"},               {"$b2", "$B2"},
      {"B2:A1", "A1..B2"},          {"$B1:A$2", "A1..$B$2"},      {"FAN8388607", "FAN8388607"},
      {"A0", nullptr},              {"A8388608", nullptr},        {"FAO1", nullptr},
      {"A1:B2x", nullptr},          {"A1..", nullptr},            {"A1...B2", nullptr},
      {"$$A1", nullptr},            {"A1 ", nullptr},             {"", nullptr},
      {"A99999999999999999999", nullptr},
  };
  for (const auto& c : cases) {
    // The whole text must be a reference, so a trailing blank or letter fails it. Corners are
    // sorted by row and by column separately: in "$B1:A$2" only the columns trade places, which
    // gives A1..$B$2.
    GX_PACKED_REF ref{};
    const BOOL bRead = GxParseCellRef(c.pszText, ref);
    EXPECT_EQ(bRead, c.pszPrinted != nullptr) << c.pszText;
    if (bRead && c.pszPrinted) {
      EXPECT_STREQ(GxFormatCellRef(ref), c.pszPrinted) << c.pszText;
    }
  }
}

TEST(CellNotation, SingleCellAndRangeFields) {
  GX_PACKED_REF ref{};
  ASSERT_TRUE(GxParseCellRef("$C$7", ref));
  EXPECT_TRUE(ref.IsSingleCell());
  EXPECT_EQ(ref.FirstRow(), 7u);
  EXPECT_EQ(ref.LastRow(), 7u);
  EXPECT_EQ(ref.FirstCol(), 2u);
  EXPECT_EQ(ref.LastCol(), 2u);
  EXPECT_EQ(ref.dwCols & (GX_REF_FIRST_ROW_ABS | GX_REF_FIRST_COL_ABS | GX_REF_LAST_ROW_ABS | GX_REF_LAST_COL_ABS),
            GX_REF_FIRST_ROW_ABS | GX_REF_FIRST_COL_ABS | GX_REF_LAST_ROW_ABS | GX_REF_LAST_COL_ABS);

  // Normalising swaps each pair with its own absolute marks.
  GX_PACKED_REF range{};
  range.SetFirstRow(9);
  range.SetLastRow(3);
  range.SetFirstCol(5);
  range.SetLastCol(1);
  range.dwCols |= GX_REF_FIRST_ROW_ABS | GX_REF_LAST_COL_ABS;
  GxNormalizeRange(range);
  EXPECT_EQ(range.FirstRow(), 3u);
  EXPECT_EQ(range.LastRow(), 9u);
  EXPECT_EQ(range.FirstCol(), 1u);
  EXPECT_EQ(range.LastCol(), 5u);
  // Row 9 was the absolute first row and is now the absolute last one; column 1 was the absolute
  // last column and is now the absolute first.
  EXPECT_EQ(range.dwCols & (GX_REF_FIRST_ROW_ABS | GX_REF_LAST_ROW_ABS | GX_REF_FIRST_COL_ABS | GX_REF_LAST_COL_ABS),
            GX_REF_LAST_ROW_ABS | GX_REF_FIRST_COL_ABS);

  // Column 4096 is one past the last index, and a single corner out of bounds empties the whole
  // printed reference.
  GX_PACKED_REF bad = GxMakeRangeRef(1, 0, 2, 4096);
  EXPECT_STREQ(GxFormatCellRef(bad), "");
}

TEST(CellNotation, StringEscapes) {
  GX_ENGINE_STATE* pState = GxGetEngineState();
  const struct {
    const char* pszText;
    BOOL bEscapeAll;
    // Octal escapes use as few digits as they can, but three when a digit follows: byte 1 before
    // "7" becomes \0017, because \17 would read back as the single byte 15.
    const char* pszEscaped;
  } cases[] = {
      {"a\tb", FALSE, "a\\tb"},
      {"say \"hi\"", FALSE, "say \\\"hi\\\""},
      {"back\\slash", FALSE, "back\\\\slash"},
      {"\v\a\b\n\f\r", FALSE, "\\v\\a\\b\\n\\f\\r"},
      {"\xE9", FALSE, "\xE9"},
      {"\xE9", TRUE, "\\351"},
      {"\xA0", FALSE, "\\240"},
      {"\x7F", FALSE, "\\177"},
      {"\x1B", FALSE, "\\33"},
      {"\x05z", FALSE, "\\5z"},
      {"\x01" "7", FALSE, "\\0017"},
      {"\x1B" "1", FALSE, "\\0331"},
  };
  for (const auto& c : cases) {
    pState->m_bEscapeAll = c.bEscapeAll;
    CString s;
    GxEscapeString(c.pszText, s);
    EXPECT_STREQ(s, c.pszEscaped) << c.pszText;
    // What the printer escapes, the scanner decodes back.
    EXPECT_STREQ(GxUnescapeString(s), c.pszText) << c.pszText;
  }
  pState->m_bEscapeAll = FALSE;
}

TEST(CellNotation, StringUnescapes) {
  const struct {
    const char* pszText;
    // One hex digit is enough, so \x4g is byte 4 and then g. Octal takes at most three digits, so
    // \1012 is A and then 2. An unknown escape loses its backslash, and so does a backslash at the
    // end.
    const char* pszDecoded;
  } cases[] = {
      {"\\x41\\x4a", "AJ"}, {"\\x4g", "\x04g"}, {"\\xg", "xg"},   {"\\101\\60", "A0"}, {"\\1012", "A2"},
      {"\\q\\'", "q'"},     {"\\t\\\"", "\t\""}, {"end\\", "end"}, {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GxUnescapeString(c.pszText), c.pszDecoded) << c.pszText;
  // Cut at 511 characters.
  EXPECT_EQ(GxUnescapeString(CString('x', 600)).GetLength(), 511);
}
