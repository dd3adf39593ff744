// Locale number and currency formatting of decimal texts ("-1234.5"); never depends on the C library's locale.
#pragma once
#include "platform/base/types.h"
#include "platform/locale/locale_info.h"

typedef struct _numberfmt {
  UINT NumDigits;      // decimal places
  UINT LeadingZero;    // 1: "0.5", 0: ".5"
  UINT Grouping;       // 0 none, 3 "3;0", 32 "3;2;0", 30 "3" (a last 0 ends grouping)
  LPTSTR lpDecimalSep;
  LPTSTR lpThousandSep;
  UINT NegativeOrder;  // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"
} NUMBERFMT, *LPNUMBERFMT;

typedef struct _currencyfmt {
  UINT NumDigits;
  UINT LeadingZero;
  UINT Grouping;
  LPTSTR lpDecimalSep;
  LPTSTR lpThousandSep;
  UINT NegativeOrder;  // 0..15, as LOCALE_INEGCURR
  UINT PositiveOrder;  // 0..3, as LOCALE_ICURRENCY
  LPTSTR lpCurrencySymbol;
} CURRENCYFMT, *LPCURRENCYFMT;

// value: an optional "-", digits, an optional "." and digits. The result follows the size protocol of
// GetLocaleInfo (cchNumber 0 asks for the size). Rounds half away from zero. With a format, flags must be 0.
int GetNumberFormat(LCID lcid, DWORD flags, LPCTSTR value, const NUMBERFMT* format, LPTSTR number, int cchNumber);
int GetCurrencyFormat(LCID lcid, DWORD flags, LPCTSTR value, const CURRENCYFMT* format, LPTSTR currency,
                      int cchCurrency);
int GetNumberFormatA(LCID lcid, DWORD flags, LPCSTR value, const NUMBERFMT* format, LPSTR number, int cchNumber);
int GetCurrencyFormatA(LCID lcid, DWORD flags, LPCSTR value, const CURRENCYFMT* format, LPSTR currency,
                       int cchCurrency);

