/*
 * Checks the lookup of formula error messages by code: known codes give their text, codes inside
 * the table without a message give an empty string, and codes outside it give a fallback text.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "grid/features/formula/formula_errors.h"

TEST(FormulaErrors, TextsByCodeInEveryGroup) {
  // The samples are spread over the whole table up to its last entry, 381. Then come the edges:
  // 382 is the first code past the end, and a negative code must be caught before it is used as an
  // index.
  const struct {
    int nCode;
    const char* pszText;
  } cases[] = {
      {0, "unknown error"},
      {5, "out of memory"},
      {41, "\"#\" in primary expression"},
      {60, "cell operand contains error condition"},
      {70, "divide by zero"},
      {122, "modulo divide by zero"},
      {166, "function not installed"},
      {210, "iterative calculcation not supported with \"As Needed\""},
      {223, "invalid character in formula"},
      {227, "undefined function"},
      {230, "not enough arguments to function"},
      {231, "expected to find \";\" here"},
      {236, "expected to find \"\\\" here"},
      {263, "expected to find \"..\" here"},
      {271, "expected to find the end of formula here"},
      {273, "expected to find a \".\" here"},
      {274, "expected to find an operand here"},
      {280, "token buffer overflow"},
      {284, "internal error---unconsumed operands"},
      {285, "\"Start Period\" must be >= 1"},
      {297, "\"values\" \"dates\" series must have same dimentions"},
      {317, "found number where string should be"},
      {321, "unspecified or invalid"},
      {355, "ending line with a \\"},
      {381, "precompiled regular expression is invalid"},
      // Codes without a message, and codes past the table.
      {1, ""},
      {167, ""},
      {378, ""},
      {382, "unknown error"},
      {100000, "unknown error"},
      {-1, "unknown error"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(GxGetErrorText(c.nCode), c.pszText) << c.nCode;
}

TEST(FormulaErrors, TableHoldsEveryListedMessage) {
  // Counts the entries that are not empty, so a message lost or added anywhere changes the total,
  // even for a code the samples above do not cover.
  int nWithText = 0;
  for (int i = 0; i < GX_FORMULA_ERROR_COUNT; i++)
    if (FormulaErrorTable[i][0]) nWithText++;
  EXPECT_EQ(nWithText, 265);
}
