/*
 * Exercises CompareString from the fixture's built-in en-US state, first with that locale's own
 * ordering and then with the one taken from the environment. A result of 0 means the call failed,
 * with the reason in GetLastError, so it can't be mistaken for one of the three CSTR_ answers.
 */
#include "platform/locale/compare_string.h"

#include <cstdlib>

#include "platform/base/errors.h"
#include "platform/locale/tests/locale_fixture.h"

namespace {

using CompareStringTest = LocaleTest;

// Without NORM_IGNORECASE "abc" sorts after "ABC" because 'a' is 0x61 and 'A' is 0x41. With it,
// "Abd" against "abc" is decided by the third letter.
TEST_F(CompareStringTest, BuiltInLocaleComparesBytesWithLettersFolded) {
  struct Case {
    const char* a;
    const char* b;
    DWORD flags;
    int expected;
  } cases[] = {
      {"abc", "ABC", SORT_STRINGSORT, CSTR_GREATER_THAN},
      {"abc", "ABC", SORT_STRINGSORT | NORM_IGNORECASE, CSTR_EQUAL},
      {"12", "abc", SORT_STRINGSORT | NORM_IGNORECASE, CSTR_LESS_THAN},
      {"Abd", "abc", NORM_IGNORECASE, CSTR_GREATER_THAN},
      {"ab", "abc", 0, CSTR_LESS_THAN},
      {"\xc3\xa9", "z", 0, CSTR_GREATER_THAN},  // bytes compare unsigned
      {"", "", 0, CSTR_EQUAL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CompareString(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1)) << c.a << " " << c.b;
  // Counted lengths.
  EXPECT_EQ(CSTR_EQUAL, CompareString(LOCALE_USER_DEFAULT, 0, "abX", 2, "abY", 2));
  EXPECT_EQ(0, CompareString(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1));
  EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
  // Both strings are valid and equal, so the flag value alone causes this failure.
  EXPECT_EQ(0, CompareString(LOCALE_USER_DEFAULT, 0x4, "a", -1, "a", -1));
  EXPECT_EQ((DWORD)ERROR_INVALID_FLAGS, GetLastError());
}

TEST_F(CompareStringTest, PosixLocaleCollates) {
  setenv("VXA_USE_POSIX_LOCALE", "1", 1);
  // Whatever the environment's collation, case folding makes these equal and keeps digits before letters.
  EXPECT_EQ(CSTR_EQUAL, CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, "abc", -1, "ABC", -1));
  EXPECT_EQ(CSTR_LESS_THAN, CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT, "12", -1, "abc", -1));
  EXPECT_EQ(CSTR_GREATER_THAN, CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT, "b", -1, "a", -1));
}

}  // namespace
