/*
 * Checks how a currency format turns amounts into text and reads them back. The tests start from
 * the plain defaults, Format(FALSE), and change just the fields they are about, so the expected
 * texts show the effect of those fields. The sign travels apart from the amount: FormatValue takes
 * it as a flag and ParseValue returns it as one. The later tests cover finding the number inside a
 * text, and the colours, pad character, copying and comparison of formats.
 */
#include "grid/controls/currency/currency_format.h"

#include <gtest/gtest.h>

namespace {

using Format = CGXBCurrencyEdit::Format;

CString Formatted(const Format& f, double amount, BOOL negative = FALSE) {
  CString s;
  f.FormatValue(amount, s, negative);
  return s;
}

TEST(CurrencyFormat, PlainDefaultsAndLocaleSetUp) {
  const Format plain(FALSE), locale(TRUE);
  EXPECT_TRUE(plain.m_bLeadingZero);
  EXPECT_EQ(plain.m_strSymbol, CString("$"));
  EXPECT_EQ(plain.m_strGrouping, CString("3;0"));
  EXPECT_EQ(plain.m_nMaxIntegerDigits, -1);
  EXPECT_EQ(plain.m_nDecimalDigits, 2);
  EXPECT_EQ(plain.m_cPadChar, ' ');
  EXPECT_EQ(plain.m_clrDecimalLine, ::GetSysColor(COLOR_BTNSHADOW));
  // The built-in en-US table: the same currency settings; its two digits of plain numbers set no integer limit.
  EXPECT_EQ(locale.m_strSymbol, CString("$"));
  EXPECT_EQ(locale.m_cThousandSeparator, ',');
  EXPECT_EQ(locale.m_cDecimalSeparator, '.');
  EXPECT_EQ(locale.m_nMaxIntegerDigits, -1);
  EXPECT_EQ(locale.m_nDecimalDigits, 2);
}

// The rows show how fields interact. 123456 with four integer digits keeps the leading ones,
// 1,234, or with m_bKeepTrailingDigits the last ones, 3,456. 42 padded with '0' to six places
// gives 000,042 when padding comes before grouping and 000042 when it does not. Rounding comes
// before the leading zero is dropped: 0.999 gives 1.00, not .00.
TEST(CurrencyFormat, FormatsAmounts) {
  struct Case {
    double amount;
    BOOL negative;
    // A lambda without captures converts to this plain function pointer, so a row can carry its
    // own changes; a capturing lambda would not compile here.
    void (*setup)(Format&);
    const char* text;
  } cases[] = {
      {1234567.5, FALSE, [](Format&) {}, "$1,234,567.50"},
      {1234567.5, TRUE, [](Format&) {}, "($1,234,567.50)"},
      {0.5, FALSE, [](Format& f) { f.m_bLeadingZero = FALSE; }, "$.50"},
      {0.5, FALSE, [](Format&) {}, "$0.50"},
      {0.999, FALSE, [](Format& f) { f.m_bLeadingZero = FALSE; }, "$1.00"},
      {0.2, FALSE, [](Format& f) { f.m_bLeadingZero = FALSE, f.m_nDecimalDigits = 0; }, "$0"},
      {0.5, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 0; }, "$.50"},
      {7, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 0, f.m_nDecimalDigits = 0; }, "$0"},
      {42, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 6, f.SetPadChar('0'), f.m_bPadBeforeGrouping = TRUE; },
       "$000,042.00"},
      {42, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 6, f.SetPadChar('0'); }, "$000042.00"},
      {123456, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 4; }, "$1,234.00"},
      {123456, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 4, f.m_bKeepTrailingDigits = TRUE; }, "$3,456.00"},
      {123456.78, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 4, f.m_cThousandSeparator = 0; }, "$1234.78"},
      {12, FALSE, [](Format& f) { f.m_nMaxIntegerDigits = 4; }, "$  12.00"},
      {1234567, FALSE, [](Format& f) { f.m_cThousandSeparator = '.', f.m_cDecimalSeparator = ','; }, "$1.234.567,00"},
      {1234567, FALSE, [](Format& f) { f.m_strGrouping = "0;0"; }, "$1234567.00"},
      {1234567, FALSE, [](Format& f) { f.m_strGrouping = "2;0"; }, "$1,23,45,67.00"},
      {5, FALSE, [](Format& f) { f.m_nDecimalDigits = 0; }, "$5"},
      {2.345, FALSE, [](Format& f) { f.m_nDecimalDigits = 3, f.m_strSymbol = "kr."; }, "kr.2.345"},
      // Codes outside the tables read the first form.
      {7, FALSE, [](Format& f) { f.m_nPositiveFormat = 4; }, "$7.00"},
      {7, TRUE, [](Format& f) { f.m_nNegativeFormat = 16; }, "($7.00)"},
      {7, TRUE, [](Format& f) { f.m_nNegativeFormat = -1; }, "($7.00)"},
      {7, FALSE, [](Format& f) { f.m_strSymbol = "%d%s"; }, "%d%s7.00"},
  };
  for (const Case& c : cases) {
    // A fresh format for each row keeps one row's settings out of the next.
    Format f(FALSE);
    c.setup(f);
    EXPECT_EQ(Formatted(f, c.amount, c.negative), CString(c.text)) << c.text;
  }
}

TEST(CurrencyFormat, EveryPositiveAndNegativeForm) {
  const char* positive[4] = {"$1.50", "1.50$", "$ 1.50", "1.50 $"};
  // The index is the m_nNegativeFormat code, so the order of the texts matters.
  const char* negative[16] = {"($1.50)", "-$1.50", "$-1.50", "$1.50-", "(1.50$)", "-1.50$", "1.50-$", "1.50$-",
                              "-1.50 $", "-$ 1.50", "1.50 $-", "$ 1.50-", "$ -1.50", "1.50- $", "($ 1.50)",
                              "(1.50 $)"};
  Format f(FALSE);
  for (int i = 0; i < 4; i++) {
    f.m_nPositiveFormat = i;
    EXPECT_EQ(Formatted(f, 1.5), CString(positive[i])) << i;
    double amount = 0;
    // Starts as the opposite of the expected sign, so the check fails if ParseValue leaves it
    // unwritten.
    BOOL neg = TRUE;
    EXPECT_TRUE(f.ParseValue(positive[i], amount, neg));
    EXPECT_EQ(amount, 1.5);
    EXPECT_FALSE(neg);
  }
  for (int i = 0; i < 16; i++) {
    f.m_nNegativeFormat = i;
    EXPECT_EQ(Formatted(f, 1.5, TRUE), CString(negative[i])) << i;
    double amount = 0;
    BOOL neg = FALSE;
    EXPECT_TRUE(f.ParseValue(negative[i], amount, neg)) << i;
    EXPECT_EQ(amount, 1.5);
    EXPECT_TRUE(neg) << i;
  }
}

// A point right before a digit counts as the decimal separator even after a symbol: "kr.5" is 0.5,
// while "kr. 5" is 5. Empty text is accepted as 0, but a symbol or a separator without digits is
// refused, and so is a bracket without its partner.
TEST(CurrencyFormat, ParsesAmountsAndRefusesOtherTexts) {
  struct Case {
    const char* text;
    BOOL ok;
    double amount;
    BOOL negative;
  } cases[] = {
      {"(12.50)", TRUE, 12.5, TRUE},
      {"$-12", TRUE, 12, TRUE},
      {"", TRUE, 0.0, FALSE},
      {"  $1,234,567.89  ", TRUE, 1234567.89, FALSE},
      {"kr. 5", TRUE, 5, FALSE},
      {"kr.5", TRUE, 0.5, FALSE},
      {".5", TRUE, 0.5, FALSE},
      {"5.", TRUE, 5, FALSE},
      {"0.000", TRUE, 0, FALSE},
      {".", FALSE, 0, FALSE},
      {"(12", FALSE, 0, FALSE},
      {"12)", FALSE, 0, FALSE},
      {"$", FALSE, 0, FALSE},
      {"1.2.3", FALSE, 0, FALSE},
      {"12abc34", FALSE, 0, FALSE},
      {"1,2.3,4", FALSE, 0, FALSE},
      {"1e5", FALSE, 0, FALSE},
      {"1 000", FALSE, 0, FALSE},
  };
  const Format f(FALSE);
  for (const Case& c : cases) {
    // A refused text must leave amount at this -7, yet still set negative to FALSE, which is why
    // negative starts as TRUE.
    double amount = -7;
    BOOL negative = TRUE;
    EXPECT_EQ(f.ParseValue(c.text, amount, negative), c.ok) << c.text;
    EXPECT_EQ(negative, c.negative) << c.text;
    EXPECT_DOUBLE_EQ(amount, c.ok ? c.amount : -7) << c.text;
  }
  // 400 digits do not fit a double: no amount; 400 zeros after the point read as 0.
  double amount = -7;
  BOOL negative = FALSE;
  EXPECT_FALSE(f.ParseValue(CString('9', 400), amount, negative));
  EXPECT_TRUE(f.ParseValue("0." + CString('0', 400) + "1", amount, negative));
  EXPECT_EQ(amount, 0.0);
}

TEST(CurrencyFormat, ParsesWithItsOwnSeparators) {
  Format f(FALSE);
  f.m_cThousandSeparator = '.';
  f.m_cDecimalSeparator = ',';
  double amount = 0;
  BOOL negative = FALSE;
  EXPECT_TRUE(f.ParseValue("$1.234,5", amount, negative));
  EXPECT_EQ(amount, 1234.5);
  // A separator of 0 switches grouping off, so the point in the next text is refused rather than
  // skipped.
  f.m_cThousandSeparator = 0;
  EXPECT_FALSE(f.ParseValue("1.234,5", amount, negative));
  EXPECT_TRUE(f.ParseValue("1234,5", amount, negative));
  EXPECT_EQ(amount, 1234.5);
}

// Positions are zero-based and the last one is included: in "($1,234.50)" the number runs from the
// 1 at index 2 to the 0 at index 9. Without a digit both come back as -1.
TEST(CurrencyFormat, NumberSpanAndDecimalSeparator) {
  const Format f(FALSE);
  int first = 0, last = 0;
  EXPECT_TRUE(f.FindNumberSpan("($1,234.50)", first, last));
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 9);
  EXPECT_TRUE(f.FindNumberSpan("$,5", first, last));
  EXPECT_EQ(first, 1);
  EXPECT_FALSE(f.FindNumberSpan("$.", first, last));
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, -1);
  EXPECT_EQ(f.FindDecimalSeparator("$1,234.50"), 6);
  EXPECT_EQ(f.FindDecimalSeparator("$1,234.50", ','), 2);
  EXPECT_EQ(f.FindDecimalSeparator("$1,234"), -1);
}

TEST(CurrencyFormat, ColoursPadCopyAndComparison) {
  Format a(FALSE);
  COLORREF c = 77;
  EXPECT_FALSE(a.GetBackColor(c));
  EXPECT_FALSE(a.GetNegativeColor(c));
  EXPECT_FALSE(a.GetPositiveColor(c));
  // A getter for an unset colour returns FALSE and leaves its argument alone.
  EXPECT_EQ(c, 77u);
  a.SetNegativeColor(RGB(255, 0, 0));
  EXPECT_TRUE(a.GetNegativeColor(c));
  EXPECT_EQ(c, RGB(255, 0, 0));
  EXPECT_EQ(a.GetColorMask(), DWORD(Format::colorNegative));
  // Of the two digits tried here, '5' is refused as a pad and '0' accepted; the refusal keeps the
  // old pad.
  EXPECT_FALSE(a.SetPadChar('5'));
  EXPECT_EQ(a.GetPadChar(), ' ');
  EXPECT_TRUE(a.SetPadChar('0'));
  EXPECT_TRUE(a.SetPadChar('*'));
  EXPECT_EQ(a.GetPadChar(), '*');

  Format b(FALSE);
  EXPECT_TRUE(b != a);
  b = a;
  EXPECT_TRUE(b == a);
  const Format copy(a);
  EXPECT_TRUE(copy == a);
  // Each entry changes one property of a copy of a, so a field left out of the comparison shows up
  // as a failure in its own entry.
  void (*changes[])(Format&) = {
      [](Format& f) { f.m_bDecimalLine = TRUE; },       [](Format& f) { f.m_strSymbol = "EUR"; },
      [](Format& f) { f.m_cDecimalSeparator = ','; },   [](Format& f) { f.m_clrDecimalLine = 1; },
      [](Format& f) { f.SetBackColor(0); },             [](Format& f) { f.m_nDecimalDigits = 3; },
      [](Format& f) { f.m_bPadBeforeGrouping = TRUE; }, [](Format& f) { f.m_strGrouping = "3;2"; },
  };
  for (auto change : changes) {
    Format d(a);
    change(d);
    EXPECT_TRUE(d != a);
    EXPECT_FALSE(d == a);
  }
}

}  // namespace
