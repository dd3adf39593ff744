/*
 * Checks where locale fields come from and which callers see them: built-in tables, a whole
 * installed record, single-field overrides, the thread's locale id and, on request, the C
 * library's locale. Most checks read a field as text through Info, which turns a zero return into
 * "<fail>". Tests that change the environment call ResetUserLocale before reading fields, and
 * clear the variables again at the end, since the fixture clears just VXA_USE_POSIX_LOCALE.
 */
#include <locale.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <thread>
#include <utility>

#include "platform/base/errors.h"
#include "platform/locale/date_format.h"
#include "platform/locale/number_format.h"
#include "platform/locale/tests/locale_fixture.h"

namespace {

std::string Info(LCID lcid, LCTYPE type) {
  char buf[128] = {};
  return GetLocaleInfo(lcid, type, buf, sizeof buf) > 0 ? std::string(buf) : std::string("<fail>");
}

// The field number is printed in hex on a mismatch, to match the way LCTYPE constants are usually
// written.
void ExpectUserFields(std::initializer_list<std::pair<LCTYPE, const char*>> fields) {
  for (const auto& [type, value] : fields) EXPECT_EQ(Info(LOCALE_USER_DEFAULT, type), value) << std::hex << type;
}

}  // namespace

TEST_F(LocaleTest, EnglishUsTableAnswersTheFieldsCallersRead) {
  // Day names count from 1 for Monday, so LOCALE_SDAYNAME7 is Sunday. LOCALE_IFIRSTDAYOFWEEK
  // counts from 0 for Monday, so its "6" is Sunday as well.
  const struct {
    LCTYPE type;
    const char* value;
  } cases[] = {
      {LOCALE_SSHORTDATE, "M/d/yyyy"}, {LOCALE_SLONGDATE, "dddd, MMMM d, yyyy"}, {LOCALE_STIME, ":"},
      {LOCALE_STIMEFORMAT, "h:mm:ss tt"}, {LOCALE_IDATE, "0"}, {LOCALE_SDATE, "/"}, {LOCALE_SDECIMAL, "."},
      {LOCALE_STHOUSAND, ","}, {LOCALE_SGROUPING, "3;0"}, {LOCALE_SCURRENCY, "$"}, {LOCALE_ICURRENCY, "0"},
      {LOCALE_INEGCURR, "0"}, {LOCALE_ICURRDIGITS, "2"}, {LOCALE_IDIGITS, "2"}, {LOCALE_ILZERO, "1"},
      {LOCALE_INEGNUMBER, "1"}, {LOCALE_SNEGATIVESIGN, "-"}, {LOCALE_SPOSITIVESIGN, ""}, {LOCALE_S1159, "AM"},
      {LOCALE_S2359, "PM"}, {LOCALE_ITIME, "0"}, {LOCALE_ITLZERO, "0"}, {LOCALE_SDAYNAME1, "Monday"},
      {LOCALE_SDAYNAME7, "Sunday"}, {LOCALE_SABBREVDAYNAME3, "Wed"}, {LOCALE_SMONTHNAME12, "December"},
      {LOCALE_SABBREVMONTHNAME9, "Sep"}, {LOCALE_SLIST, ","}, {LOCALE_IFIRSTDAYOFWEEK, "6"},
      {LOCALE_SMONGROUPING, "3;0"}, {LOCALE_SMONTHOUSANDSEP, ","}, {LOCALE_SMONDECIMALSEP, "."},
  };
  // Both spellings of the user default must give the same answer for a field.
  for (const auto& c : cases) {
    EXPECT_EQ(Info(LOCALE_USER_DEFAULT, c.type), c.value) << std::hex << c.type;
    EXPECT_EQ(Info(LANG_USER_DEFAULT, c.type), c.value) << std::hex << c.type;
  }
  EXPECT_EQ(GetUserDefaultLCID(), (LCID)0x0409);
  EXPECT_EQ(GetThreadLocale(), (LCID)0x0409);
  // The primary language is the low ten bits of the language id: 0x0409 gives 0x09, English.
  EXPECT_EQ(PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())), LANG_ENGLISH);
}

TEST_F(LocaleTest, SizeProtocol) {
  // With no buffer and size 0 the call returns the size it needs, terminator included: 18
  // characters of pattern make 19.
  const int need = GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, nullptr, 0);
  EXPECT_EQ(need, (int)std::strlen("dddd, MMMM d, yyyy") + 1);
  // Filling with 'x' lets the check of the last character prove that the call wrote the
  // terminator, in a buffer of exactly the needed size.
  std::string buf(need, 'x');
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, buf.data(), need), need);
  EXPECT_EQ(buf.back(), '\0');

  char small[4] = {'x', 'x', 'x', 'x'};
  SetLastError(0);
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_SLONGDATE, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);

  // An unknown field and an unknown locale fail with different codes. Here the locale is good and
  // the field is not; the next call has it the other way round.
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, 0x7777, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_FLAGS);
  EXPECT_EQ(GetLocaleInfo(0x0411, LOCALE_SDECIMAL, small, sizeof small), 0);
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);

  // With LOCALE_RETURN_NUMBER the buffer receives a binary DWORD instead of text. Size and result
  // still count characters, which are single bytes here, so both are 4.
  DWORD number = 0;
  EXPECT_EQ(GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_ICURRDIGITS | LOCALE_RETURN_NUMBER, (LPTSTR)&number,
                          sizeof number),
            (int)sizeof number);
  EXPECT_EQ(number, 2u);
}

TEST_F(LocaleTest, GermanRecordAndOverrides) {
  // A whole record installed by name; explicit locale ids keep answering their own tables.
  ASSERT_TRUE(platform::SetUserLocale("de-DE"));
  EXPECT_EQ(GetUserDefaultLCID(), (LCID)0x0407);
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), "dd.MM.yyyy");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ",");
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SMONTHNAME3), "M\xC3\xA4rz");
  // With the German record installed, 0x0409 is no longer the user's id, so it answers from its
  // own table. Further down the user is en-US again and the same id shows the overrides.
  EXPECT_EQ(Info(0x0409, LOCALE_SDECIMAL), ".");
  EXPECT_FALSE(platform::SetUserLocale("xx-XX"));

  // Field overrides on en-US; derived fields follow the patterns; LOCALE_NOUSEROVERRIDE reads the table.
  platform::ResetUserLocale();
  InstallGermanOverrides();
  // LOCALE_IDATE, LOCALE_SDATE, LOCALE_ITIME and LOCALE_ITLZERO were not installed. They follow
  // from the pictures: "dd.MM.yyyy" puts the day first ("1") with "." between parts, and "HH"
  // means a 24-hour clock with a leading zero.
  ExpectUserFields({{LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {LOCALE_IDATE, "1"}, {LOCALE_SDATE, "."}, {LOCALE_ITIME, "1"},
                    {LOCALE_ITLZERO, "1"}, {LOCALE_SDECIMAL, ","}});
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL | LOCALE_NOUSEROVERRIDE), ".");
  EXPECT_EQ(Info(0x0409, LOCALE_STHOUSAND), ".");  // the user's own locale id sees the overrides
  platform::ResetUserLocale();
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL), ".");
}

TEST_F(LocaleTest, ThreadLocaleIsPerThread) {
  ASSERT_TRUE(SetThreadLocale(0x0407));
  EXPECT_EQ(GetThreadLocale(), (LCID)0x0407);
  EXPECT_EQ(Info(GetThreadLocale(), LOCALE_SDECIMAL), ",");
  LCID other = 0;
  // A new thread starts with the user's locale, not with that of the thread that created it. The
  // join makes sure the value is written before it is read.
  std::thread([&] { other = GetThreadLocale(); }).join();
  EXPECT_EQ(other, (LCID)0x0409);
  // An id without a table is refused.
  EXPECT_FALSE(SetThreadLocale(0x0411));
  // LOCALE_USER_DEFAULT is accepted as an id and reads back as the user's real one.
  ASSERT_TRUE(SetThreadLocale(LOCALE_USER_DEFAULT));
  EXPECT_EQ(GetThreadLocale(), (LCID)0x0409);
}

TEST_F(LocaleTest, PosixLocaleOnlyWhenAsked) {
  // The environment's locale (here the C locale) feeds the table only while VXA_USE_POSIX_LOCALE=1.
  setenv("LC_ALL", "C.UTF-8", 1);
  setenv("VXA_USE_POSIX_LOCALE", "1", 1);
  platform::ResetUserLocale();
  // The C locale's "%m/%d/%y" and "%H:%M:%S" turn into pictures, and its lack of digit grouping
  // turns into "0".
  ExpectUserFields({{LOCALE_SSHORTDATE, "MM/dd/yy"}, {LOCALE_STIMEFORMAT, "HH:mm:ss"}, {LOCALE_ITIME, "1"},
                    {LOCALE_SDECIMAL, "."}, {LOCALE_SMONTHNAME1, "January"}, {LOCALE_SGROUPING, "0"}});
  unsetenv("VXA_USE_POSIX_LOCALE");
  unsetenv("LC_ALL");
  platform::ResetUserLocale();
  EXPECT_EQ(Info(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE), "M/d/yyyy");
}

TEST_F(LocaleTest, GermanPosixLocaleFeedsTheTableAndTheCLibraryLocaleNeverLeaks) {
  // A private de_DE locale built from the system's locale sources, found through LOCPATH.
  char dir[] = "/tmp/vxa-locale-XXXXXX";
  // mkdtemp writes the final name over the X characters, so the path has to be a writable array.
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string cmd = std::string("localedef -i de_DE -f UTF-8 ") + dir + "/de_DE.UTF-8 >/dev/null 2>&1";
  if (system(cmd.c_str()) != 0) {
    // GTEST_SKIP leaves the test at once, so the directory has to be removed before it.
    std::filesystem::remove_all(dir);
    GTEST_SKIP() << "localedef cannot build de_DE here";
  }
  setenv("LOCPATH", dir, 1);
  // LC_ALL takes precedence over LANG and the other LC_ variables, so the machine's own settings
  // don't affect the result.
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("VXA_USE_POSIX_LOCALE", "1", 1);
  platform::ResetUserLocale();
  EXPECT_EQ(GetUserDefaultLCID(), (LCID)0x0407);
  ExpectUserFields({{LOCALE_SSHORTDATE, "dd.MM.yyyy"}, {LOCALE_IDATE, "1"}, {LOCALE_STIMEFORMAT, "HH:mm:ss"},
                    {LOCALE_SDECIMAL, ","}, {LOCALE_STHOUSAND, "."}, {LOCALE_SMONTHNAME3, "M\xC3\xA4rz"},
                    {LOCALE_SDAYNAME1, "Montag"}, {LOCALE_SCURRENCY, "\xE2\x82\xAC"}, {LOCALE_ICURRENCY, "3"}});

  // Without the variable the built-in en-US table answers, even with the C library switched to German.
  unsetenv("VXA_USE_POSIX_LOCALE");
  platform::ResetUserLocale();
  // The empty name makes newlocale read the environment, where LC_ALL still names de_DE.
  const locale_t german = newlocale(LC_ALL_MASK, "", (locale_t)0);
  // Without this check a null locale would make uselocale a mere query, and the checks below would
  // pass without German ever being active.
  ASSERT_NE(german, (locale_t)0);
  // uselocale switches the calling thread alone. From here on the C library's number output in
  // this thread would use a decimal comma, which is what the formatters must not pick up.
  const locale_t previous = uselocale(german);
  char buf[64];
  ASSERT_GT(GetNumberFormat(LOCALE_USER_DEFAULT, 0, "-1234567.5", nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "-1,234,567.50");
  const SYSTEMTIME st = {2026, 3, 0, 5, 21, 7, 9, 0};
  ASSERT_GT(GetDateFormat(LOCALE_USER_DEFAULT, DATE_LONGDATE, &st, nullptr, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "Thursday, March 5, 2026");
  // The previous locale goes back first, because a locale must not be freed while a thread still
  // uses it.
  uselocale(previous);
  freelocale(german);
  unsetenv("LC_ALL");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
}
