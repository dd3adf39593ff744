/*
 * Checks VarR8FromStr against tables of texts, first under the fixture's starting locale, then
 * with the German overrides installed. A mismatch doesn't stop the loop in Check, so later rows
 * still run, and the row's index is printed with it.
 */
#include "platform/ole/variant.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/locale/tests/locale_fixture.h"

namespace {

using VariantTest = LocaleTest;

struct Case {
  const char16_t* text;
  HRESULT hr;
  double value;
};

void Check(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    // No row expects this value, so a write on a failing text shows.
    double v = -777;
    EXPECT_EQ(cases[i].hr, VarR8FromStr(cases[i].text, LOCALE_USER_DEFAULT, 0, &v)) << i;
    if (cases[i].hr == S_OK) {
      EXPECT_DOUBLE_EQ(cases[i].value, v) << i;
    } else {
      EXPECT_EQ(-777, v) << i;  // left alone on failure
    }
  }
}

TEST_F(VariantTest, NumbersOfTheUserLocale) {
  const Case en[] = {
      {u"10", S_OK, 10},          {u" -3 ", S_OK, -3},        {u"1,234.5", S_OK, 1234.5},
      {u"2.5e3", S_OK, 2500},     {u"1e-2", S_OK, 0.01},      {u"+.5", S_OK, 0.5},
      {u"1-2", DISP_E_TYPEMISMATCH, 0}, {u"e", DISP_E_TYPEMISMATCH, 0}, {u"", DISP_E_TYPEMISMATCH, 0},
      {u"-", DISP_E_TYPEMISMATCH, 0},   {u"1e", DISP_E_TYPEMISMATCH, 0}, {u"1e999", DISP_E_OVERFLOW, 0},
  };
  Check(en, sizeof en / sizeof en[0]);
  // From here the comma is the decimal separator, so "1,5" reads as 1.5.
  InstallGermanOverrides();
  const Case de[] = {
      {u"1,5", S_OK, 1.5}, {u"1.234,5", S_OK, 1234.5}, {u"-3", S_OK, -3}, {u"9", S_OK, 9}, {u"1,5,2", DISP_E_TYPEMISMATCH, 0},
  };
  Check(de, sizeof de / sizeof de[0]);
  double v = 0;
  EXPECT_EQ(E_INVALIDARG, VarR8FromStr(nullptr, LOCALE_USER_DEFAULT, 0, &v));
}

}  // namespace
