/*
 * Checks how print text is expanded: GxSubstTokenText replaces $ tokens with values held in a
 * properties object, and GxGetTokenArgument cuts a braced argument off the front of a string. The
 * fixture fills the token values anew before each test, so a test can change one of them without
 * touching the others.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "grid/features/print/print_tokens.h"
#include "grid/model/param/properties.h"

namespace {

class PrintTokens : public ::testing::Test {
protected:
  void SetUp() override {
    // Title, application, page, pages, (date), sheet.
    for (LPCTSTR v : {"Report", "VXA", "2", "6", "", "Sheet1"}) props.m_asTokenValues.Add(v);
  }
  std::string Subst(const char* text) { return (LPCTSTR)GxSubstTokenText(props, text); }
  CGXProperties props;
};

TEST_F(PrintTokens, TokensAreReplacedCaseSensitively) {
  // A $ that starts no known token is kept: in "$$P$" the first and the last stay and only $P
  // becomes 2.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"$P/$N", "2/6"},
      {"$F - $A ($R)", "Report - VXA (Sheet1)"},
      {"$p and $n stay", "$p and $n stay"},
      {"$$P$", "$2$"},
      {"", ""},
      {"no tokens {}", "no tokens {}"},
  };
  for (const Case& c : cases) EXPECT_EQ(Subst(c.text), c.expected) << c.text;
  // Position 2 is the one $P reads, so the order of the values in SetUp matters.
  props.m_asTokenValues.SetAt(2, "11");
  EXPECT_EQ(Subst("$P/$N"), "11/6");
}

TEST_F(PrintTokens, TheDateTakesAFormatInBraces) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string year = std::to_string(local.tm_year + 1900);
  EXPECT_EQ(Subst("$D{%Y}"), year);
  EXPECT_EQ(Subst("($D{%Y}) $P"), "(" + year + ") 2");
  // Without an argument the locale's date and time; an unclosed brace is no argument.
  EXPECT_FALSE(Subst("$D").empty());
  EXPECT_NE(Subst("$D{%Y").find("{%Y"), std::string::npos);
  // A result longer than 255 characters gives nothing.
  EXPECT_EQ(Subst(("$D{" + std::string(300, 'x') + "}").c_str()), "");
}

TEST_F(PrintTokens, TheArgumentIsTakenFromTheFrontOnly) {
  struct Case {
    const char* text;
    const char* argument;
    const char* rest;
  } cases[] = {
      {"{%Y}tail", "%Y", "tail"}, {"{}x", "", "x"}, {"x{%Y}", "", "x{%Y}"}, {"{open", "", "{open"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    // The call shortens the string it is given, so each case works on its own copy.
    CString rest = c.text;
    EXPECT_EQ(std::string((LPCTSTR)GxGetTokenArgument(rest)), c.argument) << c.text;
    EXPECT_EQ(std::string((LPCTSTR)rest), c.rest) << c.text;
  }
}

}  // namespace
