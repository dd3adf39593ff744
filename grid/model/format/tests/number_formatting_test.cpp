/*
 * Checks the grid's number formatter and number parser with tables of texts and expected results.
 * Each test first installs decimal and thousand separators in the process-wide library state
 * through a scope object, because formatting and parsing both depend on them. Formatting cases
 * mostly go through one helper that builds a numeric style, while parsing cases call the parser
 * directly and look at the value, the format code and the places it reports. The last test joins
 * the two directions by parsing formatted text back.
 */
#include "grid/model/format/number_formatting.h"

#include <gtest/gtest.h>

#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"
#include "platform/locale/locale_info.h"

namespace {

// Separators of the grid for the duration of a test.
class Separators {
public:
  // The old pair is saved before it is overwritten, since the state is one object shared by the
  // whole process.
  Separators(TCHAR dec, TCHAR thousand) {
    GX_LIBRARY_STATE* s = GXGetLibraryState();
    m_dec = s->m_cDecimalSeparator;
    m_thousand = s->m_cThousandSeparator;
    s->m_cDecimalSeparator = dec;
    s->m_cThousandSeparator = thousand;
  }
  // Restoring in the destructor also covers a test that an ASSERT leaves early, so the next test
  // doesn't inherit its separators.
  ~Separators() {
    GXGetLibraryState()->m_cDecimalSeparator = m_dec;
    GXGetLibraryState()->m_cThousandSeparator = m_thousand;
  }

private:
  TCHAR m_dec, m_thousand;
};

// Value type 1 makes the formatter treat the text as a number. The result is returned as a CString
// by value, so callers don't depend on the locals here.
CString Format(LPCTSTR value, unsigned format, unsigned places) {
  CGXStyle style;
  style.SetValue(value).SetValueType(1).SetFormat(format).SetPlaces(places);
  CGXNumberFormattingImp imp;
  CString result;
  return imp.FormatNumber(result, &style);
}

// The expected text is compared exactly, blanks included: positive numbers in codes 4, 5 and 23
// end in a blank where negative ones have the closing parenthesis.
struct FormatCase {
  const char* value;
  unsigned format;
  unsigned places;
  const char* expected;
};

TEST(NumberFormatting, FormatsEveryCodeWithDotAndComma) {
  Separators sep('.', ',');
  const FormatCase cases[] = {
      {"12.50", 0, 2, "12.50"},          {"12.50", 15, 2, "12.50"},
      {"12.50", 19, 2, "12.50"},         {"12.50", 22, 2, "12.50"},
      {"12345", 1, 2, "1.23e+04"},       {"-0.00126", 1, 1, "-1.3e-03"},
      {"3.14159", 2, 2, "3.14"},         {"2.5", 2, 0, "2"},
      {"1234.5678", 3, 3, "1.23e+03"},   {"0.5", 3, 4, "0.5"},
      {"0", 4, 2, "$0.00 "},             {"1234567.891", 4, 2, "$1,234,567.89 "},
      {"-1234.5", 4, 2, "($1,234.50)"},  {"-1234.5", 5, 1, "(1,234.5)"},
      {"1234567", 5, 0, "1,234,567 "},   {"123", 5, 0, "123 "},
      {"123456.25", 5, 2, "123,456.25 "}, {"12", 23, 2, " 12.00 "},
      {"-1000", 23, 0, "(1,000)"},       {"255", 6, 0, "0xFF"},
      {"-255.7", 6, 0, "0xFF"},          {"4294967296", 6, 0, "0x0"},
      {"1.5", 7, 0, "1"},                {"0.3", 7, 0, "0"},
      {"2", 7, 0, "?"},                  {"-0.5", 7, 0, "?"},
      {"45000", 8, 0, "15-Mar-23"},      {"45000", 9, 0, "15-Mar"},
      {"45000", 10, 0, "Mar-23"},        {"45000", 16, 0, "15.03.2023"},
      {"45000", 17, 0, "2023-03-15"},    {"45000.75", 25, 0, "06:00 PM"},
      {"0.5", 26, 0, "12:00:00 PM"}, {"45000.5", 27, 0, "12:00"},
      {"0.125", 14, 1, "12.5%"},         {"1", 14, 0, "100%"},
      {"1e307", 14, 0, " Percent! "},    {"3.25", 24, 2, " 3 1/4"},
      {"3", 24, 2, " 3 0/10000"},        {"-0.5", 24, 1, "- 1/2"},
      {"0.125", 24, 0, "  1/8"},         {"0.125", 24, 9, "  1/8"},
      {"5", 12, 0, ""},                  {"5", 29, 0, " Format? "},
      {"5", 31, 0, " Format? "},
  };
  // EXPECT lets the remaining rows run after a failure, and the message names the value and code,
  // as the rows share one source line.
  for (const FormatCase& c : cases)
    EXPECT_EQ(Format(c.value, c.format, c.places), c.expected) << c.value << " code " << c.format;
}

TEST(NumberFormatting, TextValuesAndStylesWithoutFormatStayUnchanged) {
  Separators sep('.', ',');
  CGXNumberFormattingImp imp;
  CString result;
  CGXStyle text;
  text.SetValue("3.14159").SetFormat(2).SetPlaces(2);  // value type 0: text
  EXPECT_EQ(imp.FormatNumber(result, &text), "3.14159");
  // Code 12 shows nothing, even for a text value that the other code left unchanged.
  text.SetFormat(12);
  EXPECT_EQ(imp.FormatNumber(result, &text), "");
  CGXStyle noFormat;
  // Places alone have no effect: without a format the number is shown as it was stored.
  noFormat.SetValue("3.14159").SetValueType(1).SetPlaces(2);
  EXPECT_EQ(imp.FormatNumber(result, &noFormat), "3.14159");
  // A given text and type take the place of the style's value.
  CGXStyle style;
  style.SetValue("x").SetFormat(2).SetPlaces(1);
  // 2.25 is exact in binary, so one place is a true tie and rounds to the even digit, 2.2.
  EXPECT_EQ(imp.FormatNumber(result, &style, "2.25", 1), "2.2");
  EXPECT_EQ(imp.FormatNumber(result, &style, "2.25", 0), "2.25");
}

TEST(NumberFormatting, UsesTheGridSeparators) {
  // The two separators swap roles, so a result with a fixed dot or comma would fail here.
  Separators sep(',', '.');
  EXPECT_EQ(Format("1234.5", 5, 2), "1.234,50 ");
  EXPECT_EQ(Format("-1234567.5", 4, 1), "($1.234.567,5)");
  EXPECT_EQ(Format("3.14159", 2, 3), "3,142");
  EXPECT_EQ(Format("0.125", 14, 1), "12,5%");
  // A value typed with the grid's separator reads the same.
  EXPECT_EQ(Format("1,5", 2, 2), "1,50");
}

// Code 28 takes separators and digits from the user's locale: the requested places are 0 but two
// digits appear, and the German result has a decimal comma although the grid's separator is still
// a dot.
TEST(NumberFormatting, LocaleNumbersFollowTheUsersLocale) {
  Separators sep('.', ',');
  platform::ResetUserLocale();
  EXPECT_EQ(Format("1234.5", 28, 0), "1,234.50 ");
  EXPECT_EQ(Format("-2", 28, 0), "-2.00 ");
  // What the locale cannot format falls back to the grouped form.
  EXPECT_EQ(Format("-1e400", 28, 0), "(inf)");
  // ASSERT, because the German expectation means nothing if the locale could not be set.
  ASSERT_TRUE(platform::SetUserLocale("de-DE"));
  EXPECT_EQ(Format("1234.5", 28, 0), "1.234,50 ");
  platform::ResetUserLocale();
}

TEST(NumberFormatting, LocaleDatesAndTimes) {
  Separators sep('.', ',');
  // Resets the locale itself rather than relying on the test before, which can stop before its own
  // reset.
  platform::ResetUserLocale();
  EXPECT_EQ(Format("45000.75", 11, 0), "3/15/2023");
  EXPECT_EQ(Format("45000.5", 13, 0), "12:00:00 PM");
  EXPECT_EQ(Format("45000.5", 18, 0), "3/15/2023 12:00:00 PM");
  // OLE dates begin at -657434, 1 January 100, so -700000 lies outside the range.
  EXPECT_EQ(Format("-700000", 8, 0), "Invalid DateTime");
}

// Value, format and places count only in rows where ok is true.
struct ParseCase {
  const char* text;
  bool ok;
  double value;
  unsigned format;
  unsigned places;
};

// Groups after a thousand separator need exactly three digits, so 12,34 and 1,2345 fail.
// Parentheses mean minus and exclude a second sign or an exponent. A dollar sign reports code 4,
// also within parentheses; otherwise grouping or parentheses report 5, an exponent 1 and plain
// digits 2. Places are the decimals as written, capped at 15: the last row has 19.
TEST(NumberFormatting, ParsesNumbersAndTellsHowTheyWereWritten) {
  Separators sep('.', ',');
  const ParseCase cases[] = {
      {"1,234.5", true, 1234.5, 5, 1},
      {"($12)", true, -12, 4, 0},
      {"12,34", false, 0, 0, 0},
      {"1e5", true, 1e5, 1, 0},
      {"1.5e3", true, 1500, 1, 1},
      {" 7 ", true, 7, 2, 0},
      {"7 x", false, 0, 0, 0},
      {"3.25", true, 3.25, 2, 2},
      {"-3.25", true, -3.25, 2, 2},
      {"+4", true, 4, 2, 0},
      {"(1,234.50)", true, -1234.5, 5, 2},
      {"(7)", true, -7, 5, 0},
      {"$1,234.00 ", true, 1234, 4, 2},
      {"12,345,678", true, 12345678, 5, 0},
      {"1,2345", false, 0, 0, 0},
      {"1.2.3", false, 0, 0, 0},
      {"(-5)", false, 0, 0, 0},
      {"(1e5)", false, 0, 0, 0},
      {"12)", false, 0, 0, 0},
      {"(12)x", false, 0, 0, 0},
      {"1e5e3", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"   ", false, 0, 0, 0},
      {"-", false, 0, 0, 0},
      {".", false, 0, 0, 0},
      {"e5", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},
      {"0.1234567890123456789", true, 0.1234567890123456789, 2, 15},
  };
  CGXNumberFormattingImp imp;
  for (const ParseCase& c : cases) {
    // The start values match no row, so a parse that succeeds without writing its results is
    // noticed.
    double d = -999;
    unsigned format = 99, places = 99;
    BOOL ok = imp.ParseNumber(c.text, d, &format, &places);
    EXPECT_EQ(ok != 0, c.ok) << "'" << c.text << "'";
    if (!c.ok || !ok) continue;
    EXPECT_DOUBLE_EQ(d, c.value) << c.text;
    EXPECT_EQ(format, c.format) << c.text;
    EXPECT_EQ(places, c.places) << c.text;
  }
}

TEST(NumberFormatting, ParserLimitsAndSeparators) {
  CGXNumberFormattingImp imp;
  double d = 0;
  {
    // The blocks end one separator pair before the next is installed.
    Separators sep('.', ',');
    // 19 thousands separators pass, the 20th fails the parse.
    CString nineteen = "1";
    for (int i = 0; i < 19; ++i) nineteen += ",000";
    EXPECT_TRUE(imp.ParseNumber(nineteen, d));
    EXPECT_FALSE(imp.ParseNumber(nineteen + ",000", d));
    // Format and places are told only when both are asked for.
    unsigned format = 77;
    EXPECT_TRUE(imp.ParseNumber("1,234", d, &format, nullptr));
    EXPECT_EQ(format, 77u);
    EXPECT_FALSE(imp.ParseNumber(nullptr, d));
  }
  {
    Separators sep(',', '.');
    unsigned format = 0, places = 0;
    EXPECT_TRUE(imp.ParseNumber("1.234,5", d, &format, &places));
    EXPECT_DOUBLE_EQ(d, 1234.5);
    EXPECT_EQ(format, 5u);
    EXPECT_EQ(places, 1u);
    // A decimal separator may occur only once.
    EXPECT_FALSE(imp.ParseNumber("1,5,2", d));
  }
}

TEST(NumberFormatting, InfinityIsNoNumberAndNoFormatConvertsIt) {
  Separators sep('.', ',');
  CGXNumberFormattingImp imp;
  double d = 0;
  for (const char* text : {"1e999", "-1e999", "1e+999", "$1e999"}) EXPECT_FALSE(imp.ParseNumber(text, d)) << text;
  EXPECT_TRUE(imp.ParseNumber("1e308", d));
  EXPECT_TRUE(imp.ParseNumber("1e-999", d)) << "an underflow is a plain zero";
  EXPECT_EQ(d, 0.0);
  // Stored values may still hold such texts: every format shows something, the fraction the text itself.
  for (const char* value : {"1e999", "-1e999", "nan"}) {
    // The results are dropped on purpose: the loop only shows that each code copes with a value
    // that is not finite.
    for (unsigned format = 0; format <= 29; ++format) Format(value, format, 2);
    EXPECT_EQ(Format(value, 24, 2), value);
  }
  CString huge = Format("1e300", 24, 2);
  // 1e300 has 301 digits before the decimal point; the leading blank and the eight characters of
  // the fraction make 310.
  EXPECT_EQ(huge.GetLength(), 1 + 301 + 8) << "the whole part in full, then a zero fraction";
  EXPECT_EQ(huge.Right(8), " 0/10000");
}

// The values have at most two decimals, so formatting with two places loses nothing. For example,
// -42.5 in code 4 becomes ($42.50), and the parser must turn the parentheses back into a minus.
TEST(NumberFormatting, FormattedNumbersParseBack) {
  Separators sep('.', ',');
  CGXNumberFormattingImp imp;
  for (unsigned format : {2u, 4u, 5u, 23u})
    for (const char* value : {"1234567.25", "-42.5", "0.75"}) {
      CString text = Format(value, format, 2);
      double d = 0;
      EXPECT_TRUE(imp.ParseNumber(text, d)) << text;
      EXPECT_DOUBLE_EQ(d, atof(value)) << text;
    }
}

}  // namespace
