/*
 * Checks placeholder expansion, first on templates passed directly and then on templates loaded by
 * resource id.
 */
#include "platform/text/format_strings.h"

#include <gtest/gtest.h>

#include "platform/resources/resource.h"

namespace {
// Defined at namespace scope so the strings exist before a test runs; "%1" occurs twice to show
// that each occurrence is replaced.
const platform::ResourceRegistrar kStrings({{61901, "Undo %1 (%1), 100%"}, {61902, "%2 before %1"}});
}

TEST(FormatStrings, PlaceholdersReplacedOthersKept) {
  struct Case {
    const char* format;
    const char* a;
    const char* b;
    int n;
    const char* expected;
  } cases[] = {
      {"Undo %1", "Typing", nullptr, 1, "Undo Typing"},
      {"%1%2", "x", "y", 2, "xy"},
      {"%2 and %1", "x", nullptr, 2, " and x"},   // a null text counts as empty
      {"%2 stays", "x", "y", 1, "%2 stays"},      // beyond the given texts
      {"50% %% %", "x", nullptr, 1, "50% %% %"},
      {"trailing %", "x", nullptr, 1, "trailing %"},
  };
  for (const Case& c : cases) {
    // Both pointers are always supplied; c.n alone decides how many placeholders count.
    LPCTSTR texts[2] = {c.a, c.b};
    CString s;
    AfxFormatStrings(s, c.format, texts, c.n);
    EXPECT_STREQ(s, c.expected) << c.format;
  }
}

TEST(FormatStrings, FromResources) {
  CString s;
  AfxFormatString1(s, 61901, "Sort");
  EXPECT_STREQ(s, "Undo Sort (Sort), 100%");
  AfxFormatString2(s, 61902, "a", "b");
  EXPECT_STREQ(s, "b before a");
  // No string has this id, so the template, and with it the result, is empty.
  AfxFormatString1(s, 61999, "x");
  EXPECT_STREQ(s, "");
}
