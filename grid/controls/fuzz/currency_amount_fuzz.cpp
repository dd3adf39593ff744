// Currency amounts: the first bytes choose a format (forms, separators, symbol, digits, padding, grouping), the rest
// is a text that goes through ParseValue. An amount that parses must format to a text that parses again with the
// same sign; without a digit limit it comes back as the amount rounded to the format's decimals, and formatting it
// again gives the same text.
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "grid/controls/currency/currency_format.h"

namespace {

double Rounded(double amount, int digits) {
  const CString printed = VxaFormat("%.*f", digits, amount);
  double value = 0;
  std::from_chars(printed.GetString(), printed.GetString() + printed.GetLength(), value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  static const char kThousands[] = {',', '.', ' ', '\'', 0};
  static const char kDecimals[] = {'.', ','};
  static const char* const kSymbols[] = {"$", "", "EUR", "kr", "\xC2\xA3"};
  static const char* const kGroupings[] = {"3;0", "2;0", "0;0", "4;0"};
  static const char kPads[] = {' ', '0', '*'};
  CGXBCurrencyEdit::Format f(FALSE);
  f.m_nPositiveFormat = data[0] % 6;  // 4 and 5 lie outside the table
  f.m_nNegativeFormat = data[1] % 18;
  f.m_cDecimalSeparator = kDecimals[data[2] % 2];
  f.m_cThousandSeparator = kThousands[(data[2] >> 1) % 5];
  if (f.m_cThousandSeparator == f.m_cDecimalSeparator) f.m_cThousandSeparator = 0;
  f.m_strSymbol = kSymbols[data[3] % 5];
  f.m_nDecimalDigits = data[4] % 8;
  f.m_nMaxIntegerDigits = (data[5] % 10) - 1;  // -1 .. 8
  f.m_bLeadingZero = data[6] & 1;
  f.m_bKeepTrailingDigits = (data[6] >> 1) & 1;
  f.m_bPadBeforeGrouping = (data[6] >> 2) & 1;
  f.SetPadChar(kPads[(data[6] >> 3) % 3]);
  f.m_strGrouping = kGroupings[data[7] % 4];
  const CString input(reinterpret_cast<const char*>(data + 8), (int)(size - 8));

  double amount = 0;
  BOOL negative = FALSE;
  if (!f.ParseValue(input, amount, negative)) return 0;
  if (amount < 0) std::abort();
  CString text;
  f.FormatValue(amount, text, negative);
  double again = -1;
  BOOL negativeAgain = !negative;
  if (!f.ParseValue(text, again, negativeAgain)) std::abort();
  if (negativeAgain != negative) std::abort();
  if (f.m_nMaxIntegerDigits == -1) {
    if (again != Rounded(amount, f.m_nDecimalDigits)) std::abort();
    CString third;
    f.FormatValue(again, third, negative);
    if (third != text) std::abort();
  }
  return 0;
}
