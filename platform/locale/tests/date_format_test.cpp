/*
 * Checks date and time pictures, the flags that trim the locale's own pictures, and the refusals,
 * all against fixed SYSTEMTIME values. The two helpers turn a zero return into "<fail>", so one
 * string comparison covers text and failure alike. The tests start from the fixture's en-US
 * locale, and the last one lays German overrides over it.
 */
#include <string>

#include "platform/base/errors.h"
#include "platform/locale/date_format.h"
#include "platform/locale/tests/locale_fixture.h"

namespace {

// Month, day, hour, minute and second are single digits, so padded and unpadded picture letters
// give different text.
const SYSTEMTIME kMorning = {2026, 3, 4, 5, 9, 7, 3, 0};        // Thursday 5 March 2026 09:07:03
// The third field, the day of the week, is 0 (Sunday) although the date is a Thursday. The long
// date below still expects "Thursday", so the name has to come from the date itself.
const SYSTEMTIME kEvening = {2026, 12, 0, 31, 23, 59, 59, 0};   // Thursday 31 December 2026

std::string Date(const SYSTEMTIME& st, LPCTSTR pic, DWORD flags = 0, LCID lcid = LOCALE_USER_DEFAULT) {
  char buf[96] = {};
  return GetDateFormat(lcid, flags, &st, pic, buf, sizeof buf) > 0 ? std::string(buf) : std::string("<fail>");
}

std::string Time(const SYSTEMTIME& st, LPCTSTR pic, DWORD flags = 0, LCID lcid = LOCALE_USER_DEFAULT) {
  char buf[96] = {};
  return GetTimeFormat(lcid, flags, &st, pic, buf, sizeof buf) > 0 ? std::string(buf) : std::string("<fail>");
}

}  // namespace

TEST_F(LocaleTest, DatePictures) {
  const struct {
    const char* pic;
    const char* expected;
  } cases[] = {
      {"M/d/yyyy", "3/5/2026"},
      {"MM/dd/yy", "03/05/26"},
      {"ddd, MMM d y", "Thu, Mar 5 26"},
      {"dddd, MMMM dd, yyyy", "Thursday, March 05, 2026"},
      {"'day' d 'of' MMMM", "day 5 of March"},
      {"d''M", "5'3"},
      {"'it''s' yyyy", "it's 2026"},
      {"hh:mm d", "hh:mm 5"},  // time letters are plain text in a date picture
  };
  for (const auto& c : cases) EXPECT_EQ(Date(kMorning, c.pic), c.expected) << c.pic;
  EXPECT_EQ(Date(kEvening, nullptr), "12/31/2026");
  EXPECT_EQ(Date(kEvening, nullptr, DATE_SHORTDATE), "12/31/2026");
  EXPECT_EQ(Date(kEvening, nullptr, DATE_LONGDATE), "Thursday, December 31, 2026");
  EXPECT_EQ(Date(kEvening, nullptr, DATE_YEARMONTH), "December 2026");
  EXPECT_EQ(Date(kEvening, nullptr, DATE_LONGDATE, 0x0407), "Donnerstag, 31. Dezember 2026");

  // Clearing the error first proves that the code read below was set by this call.
  SetLastError(0);
  // A picture and a flag that selects one of the locale's pictures can't be combined.
  EXPECT_EQ(Date(kEvening, "d", DATE_SHORTDATE), "<fail>");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
  // Day 30 would pass a plain 1..31 check; it is refused because February is shorter.
  const SYSTEMTIME feb30 = {2026, 2, 0, 30, 0, 0, 0, 0};
  EXPECT_EQ(Date(feb30, "d"), "<fail>");
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  // A size query counts the terminator: "12/31/2026" is 10 characters, so 11.
  EXPECT_EQ(GetDateFormat(LOCALE_USER_DEFAULT, 0, &kEvening, nullptr, nullptr, 0), 11);
}

TEST_F(LocaleTest, TimePicturesAndFlags) {
  // Leaving out a part also leaves out the separator beside it. TIME_NOSECONDS turns "h:mm:ss tt"
  // into "11:59 PM" without a trailing colon, and TIME_NOTIMEMARKER on "tt h:mm" drops the space
  // after the marker too.
  const struct {
    const SYSTEMTIME* st;
    const char* pic;
    DWORD flags;
    const char* expected;
  } cases[] = {
      {&kMorning, nullptr, 0, "9:07:03 AM"},
      {&kEvening, nullptr, 0, "11:59:59 PM"},
      {&kEvening, "hh:mm:ss tt", 0, "11:59:59 PM"},
      {&kMorning, "HH:mm:ss", 0, "09:07:03"},
      {&kMorning, "H.m.s t", 0, "9.7.3 A"},
      {&kEvening, nullptr, TIME_NOSECONDS, "11:59 PM"},
      {&kEvening, nullptr, TIME_NOMINUTESORSECONDS, "11 PM"},
      {&kEvening, nullptr, TIME_NOTIMEMARKER, "11:59:59"},
      {&kEvening, nullptr, TIME_FORCE24HOURFORMAT, "23:59:59"},
      {&kEvening, "tt h:mm", TIME_NOTIMEMARKER, "11:59"},
      {&kMorning, "'at' h 'o''clock'", 0, "at 9 o'clock"},
  };
  for (const auto& c : cases) EXPECT_EQ(Time(*c.st, c.pic, c.flags), c.expected) << (c.pic ? c.pic : "locale");
  // On the 12-hour clock hours 0 and 12 both print as 12, and the marker alone tells them apart.
  const SYSTEMTIME midnight = {2026, 1, 0, 1, 0, 0, 0, 0};
  const SYSTEMTIME noon = {2026, 1, 0, 1, 12, 0, 0, 0};
  EXPECT_EQ(Time(midnight, nullptr), "12:00:00 AM");
  EXPECT_EQ(Time(noon, nullptr), "12:00:00 PM");
  const SYSTEMTIME bad = {2026, 1, 0, 1, 24, 0, 0, 0};
  EXPECT_EQ(Time(bad, nullptr), "<fail>");
}

TEST_F(LocaleTest, DateAndTimeFollowTheGermanOverride) {
  InstallGermanOverrides();
  EXPECT_EQ(Date(kMorning, nullptr), "05.03.2026");
  EXPECT_EQ(Time(kMorning, nullptr), "09:07:03");
  // The flag trims the overridden "HH:mm:ss", so the result keeps the 24-hour form.
  EXPECT_EQ(Time(kEvening, nullptr, TIME_NOSECONDS), "23:59");
  EXPECT_EQ(Date(kMorning, nullptr, LOCALE_NOUSEROVERRIDE), "3/5/2026");
}
