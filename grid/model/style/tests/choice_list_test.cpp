/*
 * Exercises text lists whose rows are lines and whose columns are separated by tabs. The checks go
 * from taking out one field or one line up to searching and sorting whole lists, with an optional
 * heading row that is kept apart from the data.
 */
#include "grid/model/style/choice_list.h"

#include <gtest/gtest.h>

namespace {

TEST(ChoiceList, TabFields) {
  struct {
    const char* text;
    int field, max;
    const char* expected;
  } cases[] = {
      {"one\ttwo\tthree", 0, 127, "one"},
      {"one\ttwo\tthree", 2, 127, "three"},
      {"one\ttwo", 2, 127, ""},  // two fields only
      {"one\t\tthree", 1, 127, ""},
      {"abcdef", 0, 3, "abc"},
      {"\xC3\xA4\xC3\xB6", 0, 3, "\xC3\xA4"},  // never half a character
      {nullptr, 0, 127, ""},
  };
  for (const auto& c : cases) {
    // The buffer starts non-empty to prove that a missing field or null text still writes an empty
    // string.
    char buf[128] = "garbage";
    GxGetTabField(c.text, c.field, buf, c.max);
    EXPECT_STREQ(buf, c.expected) << (c.text ? c.text : "(null)") << " " << c.field;
  }
}

TEST(ChoiceList, TakeFirstLine) {
  CString text = "a\r\nb\nc", line;
  EXPECT_EQ(GxTakeFirstLine(text, line), 2);  // the index moves onto the LF of CR LF
  EXPECT_EQ(line, "a");
  EXPECT_EQ(text, "b\nc");
  EXPECT_EQ(GxTakeFirstLine(text, line), 1);
  EXPECT_EQ(line, "b");
  EXPECT_EQ(GxTakeFirstLine(text, line), -1);
  EXPECT_EQ(line, "c");
  EXPECT_TRUE(text.IsEmpty());
  text = "\r\nx";
  EXPECT_EQ(GxTakeFirstLine(text, line), 1);
  EXPECT_TRUE(line.IsEmpty());
  EXPECT_EQ(text, "x");
}

TEST(ChoiceList, FindByFieldExactlyOrByPrefix) {
  const char* list = "Name\tCode\r\nApple\tA1\r\nbanana\tB2\r\nBand\tB3\r\n";
  CString line;
  // Rows are counted from 0 after the skipped heading, so banana is 1 with the skip, and Apple is
  // 1 without it. A failed search clears the line.
  struct {
    const char* value;
    int field;
    BOOL skip, exact;
    int expected;
    const char* line;
  } cases[] = {
      {"ban", 0, TRUE, FALSE, 1, "banana\tB2"},  // prefix, ignoring case
      {"BAN", 0, TRUE, FALSE, 1, "banana\tB2"},
      {"Band", 0, TRUE, TRUE, 2, "Band\tB3"},
      {"band", 0, TRUE, TRUE, -1, ""},  // exact is case-sensitive
      {"B3", 1, TRUE, TRUE, 2, "Band\tB3"},
      {"Name", 0, TRUE, FALSE, -1, ""},  // the skipped heading is not searched
      {"Name", 0, FALSE, FALSE, 0, "Name\tCode"},
      {"Apple", 0, FALSE, TRUE, 1, "Apple\tA1"},
      {"x", 5, FALSE, FALSE, -1, ""},
  };
  for (const auto& c : cases) {
    line = "stale";
    EXPECT_EQ(GxFindInChoiceList(c.value, c.field, list, c.skip, line, c.exact), c.expected) << c.value;
    EXPECT_EQ(line, c.line) << c.value;
  }
}

TEST(ChoiceList, SortByFieldKeepingTheHeading) {
  CString list = "Name\tCode\r\ncherry\tb\r\nApple\tc\r\nbanana\ta";
  GxSortChoiceList(list, 0, TRUE);
  // Sorting ends the last line with CR LF although the input did not.
  EXPECT_EQ(list, "Name\tCode\r\nApple\tc\r\nbanana\ta\r\ncherry\tb\r\n");
  GxSortChoiceList(list, 1, TRUE);
  EXPECT_EQ(list, "Name\tCode\r\nbanana\ta\r\ncherry\tb\r\nApple\tc\r\n");
  GxSortChoiceList(list, 0, FALSE);
  // Without the skip the heading sorts as an ordinary row. It lands after cherry because case is
  // ignored; by byte value N would come before b.
  EXPECT_EQ(list, "Apple\tc\r\nbanana\ta\r\ncherry\tb\r\nName\tCode\r\n");
  CString empty;
  GxSortChoiceList(empty, 0, FALSE);
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_LT(GxCompareChoiceLines("a\tz", "B\ty"), 0);  // whole lines outside a sort
}

}  // namespace
