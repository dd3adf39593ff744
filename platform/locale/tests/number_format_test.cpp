/*
 * Checks number and currency formatting of decimal texts: rounding, grouping, sign and symbol
 * placement, locale defaults and refusals. The helpers turn a zero return into "<fail>", and
 * without a format they use the one belonging to the locale. Explicit formats isolate one setting
 * at a time, while the German test shows the same settings arriving through overrides or through a
 * locale id.
 */
#include <string>

#include "platform/base/errors.h"
#include "platform/locale/number_format.h"
#include "platform/locale/tests/locale_fixture.h"

namespace {

std::string Number(LPCTSTR value, const NUMBERFMT* fmt = nullptr, LCID lcid = LOCALE_USER_DEFAULT) {
  char buf[64] = {};
  return GetNumberFormat(lcid, 0, value, fmt, buf, sizeof buf) > 0 ? std::string(buf) : std::string("<fail>");
}

std::string Currency(LPCTSTR value, const CURRENCYFMT* fmt = nullptr, LCID lcid = LOCALE_USER_DEFAULT) {
  char buf[64] = {};
  return GetCurrencyFormat(lcid, 0, value, fmt, buf, sizeof buf) > 0 ? std::string(buf) : std::string("<fail>");
}

}  // namespace

TEST_F(LocaleTest, NumberFormatGroupingRoundingAndNegatives) {
  // The format structs hold non-const string pointers, so the separators are arrays, not literals.
  char dec[] = ".", thou[] = ",";
  // Rounding comes before grouping: 999.995 carries up to 1000.00 and so gains a separator.
  // Grouping 32 takes three digits and then pairs (890, 67, 45, 23, 1), while 30 splits off one
  // group of three and leaves 1234567 whole.
  const struct {
    const char* value;
    UINT digits, lzero, grouping, neg;
    const char* expected;
  } cases[] = {
      {"1234567.891", 2, 1, 3, 1, "1,234,567.89"},
      {"-1234567.895", 2, 1, 3, 0, "(1,234,567.90)"},
      {"-1234.5", 1, 1, 3, 2, "- 1,234.5"},
      {"-1234.5", 1, 1, 3, 3, "1,234.5-"},
      {"-1234.5", 1, 1, 3, 4, "1,234.5 -"},
      {"999.995", 2, 1, 3, 1, "1,000.00"},
      {"0.5", 2, 0, 3, 1, ".50"},
      {"0.5", 2, 1, 3, 1, "0.50"},
      {"-0.001", 2, 1, 3, 1, "0.00"},  // a value that rounds to zero loses its sign
      {"1234567890", 0, 1, 32, 1, "1,23,45,67,890"},
      {"1234567890", 0, 1, 30, 1, "1234567,890"},
      {"1234567890", 0, 1, 0, 1, "1234567890"},
      {"12", 3, 1, 3, 1, "12.000"},
      {".25", 1, 1, 3, 1, "0.3"},
  };
  for (const auto& c : cases) {
    NUMBERFMT f{c.digits, c.lzero, c.grouping, dec, thou, c.neg};
    EXPECT_EQ(Number(c.value, &f), c.expected) << c.value << " grouping " << c.grouping;
  }
  // The locale's own format: two decimals, "3;0" grouping, a leading minus.
  EXPECT_EQ(Number("-1234567.5"), "-1,234,567.50");
  // Input has to be bare: separators, exponents, blanks, a plus sign, a second point and a sign
  // without digits are refused.
  for (const char* bad : {"", "-", "1,000", "1e5", "12a", " 12", "1.2.3", "+5"}) {
    SetLastError(0);
    EXPECT_EQ(Number(bad), "<fail>") << bad;
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER) << bad;
  }
  NUMBERFMT f{2, 1, 3, dec, thou, 1};
  char buf[8];
  // The buffer has room for "1.00", so the flag alone causes the failure.
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, LOCALE_NOUSEROVERRIDE, "1", &f, buf, sizeof buf), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234.5", nullptr, nullptr, 0), 9);  // "1,234.50" + NUL
  // Eight places hold the characters of "1,234.50" but not its terminator, so the call fails
  // instead of cutting the text.
  EXPECT_EQ(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "1234.5", nullptr, buf, 8), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
}

TEST_F(LocaleTest, NumberFormatFollowsTheGermanLocale) {
  InstallGermanOverrides();
  EXPECT_EQ(Number("-1234567.5"), "-1.234.567,50");
  EXPECT_EQ(Number("-1234567.5", nullptr, 0x0409), "-1.234.567,50");  // the user's id carries the overrides
  // Id 0x0407 answers from the German table, not from the overrides, and so also brings the euro
  // sign and its place after the amount.
  EXPECT_EQ(Number("1234567.5", nullptr, 0x0407), "1.234.567,50");
  EXPECT_EQ(Currency("-1234.5", nullptr, 0x0407), "-1.234,50 \xE2\x82\xAC");
  EXPECT_EQ(Currency("1234.5", nullptr, 0x0407), "1.234,50 \xE2\x82\xAC");
}

TEST_F(LocaleTest, CurrencyOrders) {
  EXPECT_EQ(Currency("1234.567"), "$1,234.57");
  EXPECT_EQ(Currency("-1234.567"), "($1,234.57)");
  char dec[] = ".", thou[] = ",", sym[] = "$";
  // The index is the NegativeOrder value. PositiveOrder stays 0 throughout the loop, so a
  // difference can come from the negative order alone.
  const char* const negatives[16] = {"($1.50)", "-$1.50", "$-1.50", "$1.50-", "(1.50$)", "-1.50$",
                                     "1.50-$", "1.50$-", "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-",
                                     "$ -1.50", "1.50- $", "($ 1.50)", "(1.50 $)"};
  for (UINT order = 0; order < 16; ++order) {
    CURRENCYFMT f{2, 1, 3, dec, thou, order, 0, sym};
    EXPECT_EQ(Currency("-1.5", &f), negatives[order]) << order;
  }
  const char* const positives[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
  for (UINT order = 0; order < 4; ++order) {
    CURRENCYFMT f{2, 1, 3, dec, thou, 0, order, sym};
    EXPECT_EQ(Currency("1.5", &f), positives[order]) << order;
  }
  // 16 is one past the last order. It is refused even though the amount is positive and would not
  // need it.
  CURRENCYFMT bad{2, 1, 3, dec, thou, 16, 0, sym};
  EXPECT_EQ(Currency("1", &bad), "<fail>");
}
