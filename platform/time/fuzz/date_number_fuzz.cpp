// Feeds arbitrary texts to the platform's date and number parsing and formatting: date-time texts, strftime and
// locale pictures, and decimal texts for the locale number and currency forms, in the English and German locales.
// Input: one byte choosing the locale and the value, then the text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/locale/date_format.h"
#include "platform/locale/locale_info.h"
#include "platform/locale/number_format.h"
#include "platform/time/ole_date_time.h"
#include "platform/time/time_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t choice = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const char* s = text.c_str();
  platform::SetUserLocale(choice & 1 ? "de-DE" : "en-US");

  COleDateTime parsed;
  if (parsed.ParseDateTime(s, choice & 2 ? VAR_DATEVALUEONLY : 0)) {
    parsed.Format();
    parsed.Format(VAR_TIMEVALUEONLY);
  }
  // Dates across the whole range and beyond it, with the text as the pattern.
  double value = 0;
  if (size >= 9) std::memcpy(&value, data + 1, sizeof value);
  for (DATE d : {parsed.m_dt, value, double(choice) * 1000.0 - 100000.0}) {
    COleDateTime date(d);
    date.Format(s);
    date.Format(0, LANG_USER_DEFAULT);
    SYSTEMTIME st;
    if (date.GetAsSystemTime(st)) {
      char out[256];
      GetDateFormat(LOCALE_USER_DEFAULT, 0, &st, s, out, choice % 64);
      GetTimeFormat(LOCALE_USER_DEFAULT, 0, &st, s, out, sizeof out);
      GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, out, sizeof out);
    }
  }
  // A valid date's fields with the text as the pattern; spans of any size.
  SYSTEMTIME st{};
  if (COleDateTime(double(choice) * 40.0).GetAsSystemTime(st)) {
    struct tm t {};
    t.tm_year = st.wYear - 1900;
    t.tm_mon = st.wMonth - 1;
    t.tm_mday = st.wDay;
    t.tm_wday = st.wDayOfWeek;
    platform::FormatTimePattern(s, t);
  }
  int64_t days = 0;
  if (size >= 9) std::memcpy(&days, data + 1, sizeof days);
  platform::FormatSpanPattern(s, days, choice, -choice, choice * 1000);

  char out[64];
  const int room = choice % 65;
  GetNumberFormat(LOCALE_USER_DEFAULT, 0, s, nullptr, room ? out : nullptr, room);
  GetCurrencyFormat(LOCALE_USER_DEFAULT, 0, s, nullptr, out, sizeof out);
  char dec[] = ",", thousand[] = ".", symbol[] = "EUR";
  NUMBERFMT nf{choice % 12u, choice & 1u, choice % 40u, dec, thousand, choice % 6u};
  GetNumberFormat(LOCALE_USER_DEFAULT, 0, s, &nf, out, sizeof out);
  CURRENCYFMT cf{choice % 12u, choice & 1u, choice % 40u, dec, thousand, choice % 17u, choice % 5u, symbol};
  GetCurrencyFormat(LOCALE_USER_DEFAULT, 0, s, &cf, out, sizeof out);
  return 0;
}
