/*
 * These tests store settings through AppProfile and read them back, once through the registry file
 * and once through an INI file, then check the private-profile INI functions on their own. Each
 * test works in a fresh directory under /tmp and removes it at its end. The registry tests share
 * the one RegistryStore of the process, so they point it at their own file before the first access
 * and back at the default before the directory goes. Expected results are mostly exact: whole file
 * texts, returned lengths and buffer bytes, embedded zeros included.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/registry/app_profile.h"
#include "platform/registry/ini_file.h"
#include "platform/registry/registry_store.h"

namespace fs = std::filesystem;

namespace {

// The bool parameter picks the storage: true for the registry, false for vxa.ini. Both must give
// the same answers, so a test body asks GetParam() only where the two differ by design.
class Profile : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override {
    char templ[] = "/tmp/vxa-profile-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir = templ;
    // Set for the INI variant too, so that neither variant can reach the user's own settings file.
    platform::RegistryStore::Instance().SetFile(dir + "/registry");
    profile.SetAppName("VXA");
    if (GetParam())
      profile.SetRegistryKey("Ostrel");
    else
      profile.UseIniFile((dir + "/vxa.ini").c_str());
  }
  void TearDown() override {
    // The store outlives the test, so it lets go of this file before the directory is removed.
    platform::RegistryStore::Instance().SetFile("");
    fs::remove_all(dir);
  }
  std::string dir;
  platform::AppProfile profile;
};

TEST_P(Profile, ValuesReadBackAndMissingOnesGiveTheDefault) {
  EXPECT_EQ(GetParam(), profile.UsesRegistry());
  EXPECT_STREQ(GetParam() ? "VXA" : (dir + "/vxa.ini").c_str(), profile.GetProfileName());
  EXPECT_EQ(5000u, profile.GetProfileInt("Settings", "poll_rate", 5000));
  EXPECT_EQ(CString(""), profile.GetProfileString("Settings", "start_time"));
  EXPECT_EQ(CString("x"), profile.GetProfileString("Settings", "start_time", "x"));

  ASSERT_TRUE(profile.WriteProfileString("Settings", "start_time", "12/31/2026 11:59:59 PM"));
  // A negative number has to survive the round trip although the reader returns a UINT: -2 comes
  // back as (UINT)-2, not as the default 0.
  ASSERT_TRUE(profile.WriteProfileInt("Settings", "time_frame", -2));
  // The blob starts with a zero byte and holds 0xff, so a storage that treated it as text or
  // stopped at a zero would fail the comparison below.
  BYTE blob[] = {0x00, 0x7f, 0xff, 0x10};
  ASSERT_TRUE(profile.WriteProfileBinary("Bars", "Layout", blob, sizeof blob));

  platform::AppProfile again;  // a second reader sees the stored values
  again.SetAppName("VXA");
  if (GetParam())
    again.SetRegistryKey("Ostrel");
  else
    again.UseIniFile((dir + "/vxa.ini").c_str());
  EXPECT_EQ(CString("12/31/2026 11:59:59 PM"), again.GetProfileString("Settings", "start_time"));
  EXPECT_EQ((UINT)-2, again.GetProfileInt("Settings", "time_frame", 0));
  LPBYTE data = nullptr;
  UINT bytes = 0;
  ASSERT_TRUE(again.GetProfileBinary("Bars", "Layout", &data, &bytes));
  EXPECT_EQ(std::vector<BYTE>(blob, blob + 4), std::vector<BYTE>(data, data + bytes));
  // The caller owns the buffer that GetProfileBinary allocates with new[]. The pointer still holds
  // the old address afterwards, so the null check below proves that a failed read resets it.
  delete[] data;
  EXPECT_FALSE(again.GetProfileBinary("Bars", "Other", &data, &bytes));
  EXPECT_EQ(nullptr, data);
}

// A null value removes one entry and leaves its neighbour; a null entry name removes the whole
// section. The value in Settings is there to show that other sections are untouched.
TEST_P(Profile, NullValueDeletesAnEntryAndNullEntryASection) {
  ASSERT_TRUE(profile.WriteProfileString("Grid", "3dHeader", "1"));
  ASSERT_TRUE(profile.WriteProfileString("Grid", "Margins", "1,2,3,4"));
  ASSERT_TRUE(profile.WriteProfileInt("Settings", "poll_rate", 7000));
  EXPECT_TRUE(profile.WriteProfileString("Grid", "3dHeader", nullptr));
  EXPECT_EQ(CString("gone"), profile.GetProfileString("Grid", "3dHeader", "gone"));
  EXPECT_EQ(CString("1,2,3,4"), profile.GetProfileString("Grid", "Margins"));
  EXPECT_TRUE(profile.WriteProfileString("Grid", nullptr, nullptr));
  EXPECT_EQ(CString(""), profile.GetProfileString("Grid", "Margins"));
  EXPECT_EQ(7000u, profile.GetProfileInt("Settings", "poll_rate", 0));
}

INSTANTIATE_TEST_SUITE_P(Variants, Profile, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Registry" : "IniFile"; });

TEST(ProfileRegistry, LivesUnderSoftwareMakerTitleAndReadingCreatesNothing) {
  char templ[] = "/tmp/vxa-profile-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  std::string dir = templ;
  platform::RegistryStore::Instance().SetFile(dir + "/registry");
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.SetRegistryKey("Ostrel");
  EXPECT_EQ(3u, profile.GetProfileInt("Nothing", "x", 3));
  HKEY key = nullptr;
  EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel", 0, KEY_READ, &key));
  EXPECT_FALSE(fs::exists(dir + "/registry"));

  ASSERT_TRUE(profile.WriteProfileString("Settings", "poll_rate", "5000"));
  // Opened as SOFTWARE though it was written as Software: key names compare without regard to
  // case.
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\Ostrel\\VXA\\Settings", 0, KEY_READ, &key));
  char buf[16];
  DWORD size = sizeof buf, type = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "poll_rate", nullptr, &type, (LPBYTE)buf, &size));
  EXPECT_EQ((DWORD)REG_SZ, type);
  EXPECT_EQ(5u, size) << "the terminating zero is counted";
  RegCloseKey(key);
  // Makes Styles a section that holds a subkey, which is what the refused deletion below depends
  // on.
  HKEY section = profile.GetSectionKey("Styles\\#52768");
  ASSERT_NE(nullptr, section);
  RegCloseKey(section);
  EXPECT_FALSE(profile.WriteProfileString("Styles", nullptr, nullptr)) << "a section with subkeys stays";
  platform::RegistryStore::Instance().SetFile("");
  fs::remove_all(dir);
}

TEST(ProfileRegistry, AnEmptyTextValueReadsAsEmpty) {
  char templ[] = "/tmp/vxa-profile-XXXXXX";
  ASSERT_NE(nullptr, mkdtemp(templ));
  std::string dir = templ;
  // A text value of no bytes at all, as a hand-edited or damaged file may hold.
  std::ofstream(dir + "/registry") << "[HKEY_CURRENT_USER\\Software\\Ostrel\\VXA\\Settings]\n\"e\"=hex(1):\n";
  platform::RegistryStore::Instance().SetFile(dir + "/registry");
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.SetRegistryKey("Ostrel");
  // The value exists with no bytes, not even a terminating zero. It must read as empty text, and
  // the default is only for a value that is missing.
  EXPECT_EQ(CString(""), profile.GetProfileString("Settings", "e", "default"));
  platform::RegistryStore::Instance().SetFile("");
  fs::remove_all(dir);
}

class IniFile : public ::testing::Test {
protected:
  void SetUp() override {
    char templ[] = "/tmp/vxa-ini-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(templ));
    dir = templ;
    file = dir + "/grid.ini";
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Text() const {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir, file;
};

// Each change edits its own lines and leaves the comment and the other sections alone. A replaced
// entry stays in its place but takes the new spelling and loses the blanks around "=", so "Margins
// = 1,2" becomes "MARGINS=5,6". A new entry goes after the section's last one, before the blank
// line, and a new section goes at the end.
TEST_F(IniFile, ChangesKeepCommentsAndOtherLines) {
  std::ofstream(file) << "; grid settings\n[Grid]\nMargins = 1,2\n\n[Styles]\nStandard=1\n";
  ASSERT_TRUE(WritePrivateProfileString("grid", "3dHeader", "1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Grid", "MARGINS", "5,6", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Styles.Standard", "Value", "x", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Styles", "Standard", nullptr, file.c_str()));
  EXPECT_EQ("; grid settings\n[Grid]\nMARGINS=5,6\n3dHeader=1\n\n[Styles]\n\n[Styles.Standard]\nValue=x\n", Text());
  ASSERT_TRUE(WritePrivateProfileString("Grid", nullptr, nullptr, file.c_str()));
  EXPECT_EQ("; grid settings\n[Styles]\n\n[Styles.Standard]\nValue=x\n", Text());
  EXPECT_TRUE(WritePrivateProfileString(nullptr, nullptr, nullptr, file.c_str())) << "a flush";
  // A line break in a value, "=" in a key or "]" in a section name would read back as something
  // else, so these writes are refused.
  EXPECT_FALSE(WritePrivateProfileString("Grid", "a", "two\nlines", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("Grid", "a=b", "x", file.c_str()));
  EXPECT_FALSE(WritePrivateProfileString("Gr]id", "a", "x", file.c_str()));
}

TEST_F(IniFile, ReadsValuesListsAndNumbersWithTheBufferRules) {
  std::ofstream(file) << "[A]\nq=\"quoted \"\nn= -42xyz \nlong=abcdefgh\n[B]\nk=1\n";
  char buf[32];
  // The surrounding quotes are dropped but the blank inside them stays: six letters and one blank
  // make 7.
  EXPECT_EQ(7u, GetPrivateProfileString("a", "Q", "", buf, sizeof buf, file.c_str()));
  EXPECT_STREQ("quoted ", buf);
  EXPECT_EQ(4u, GetPrivateProfileString("A", "long", "", buf, 5, file.c_str())) << "cut short: size - 1";
  EXPECT_STREQ("abcd", buf);
  // The default loses its trailing blanks as well: "def  " comes back as 3 characters.
  EXPECT_EQ(3u, GetPrivateProfileString("A", "none", "def  ", buf, sizeof buf, file.c_str()));
  EXPECT_STREQ("def", buf);
  // Reading stops at the first character that is no digit, so "-42xyz" gives -42. A value without
  // leading digits, such as "abcdefgh" below, gives 0 and not the default.
  EXPECT_EQ((UINT)-42, GetPrivateProfileInt("A", "n", 7, file.c_str()));
  EXPECT_EQ(7u, GetPrivateProfileInt("A", "none", 7, file.c_str()));
  EXPECT_EQ(0u, GetPrivateProfileInt("A", "long", 7, file.c_str()));

  // With a null key the names come back, each ended by a zero, and one more zero ends the list.
  // The count leaves out that last zero: 2 + 2 + 5 = 9.
  DWORD n = GetPrivateProfileString("A", nullptr, "", buf, sizeof buf, file.c_str());
  EXPECT_EQ(std::string("q\0n\0long\0", 9), std::string(buf, n));
  EXPECT_EQ('\0', buf[n]);
  n = GetPrivateProfileString(nullptr, nullptr, "", buf, sizeof buf, file.c_str());
  EXPECT_EQ(std::string("A\0B\0", 4), std::string(buf, n));
  n = GetPrivateProfileString("A", nullptr, "", buf, 6, file.c_str());
  EXPECT_EQ(4u, n) << "a list cut short: size - 2";
  EXPECT_EQ(std::string("q\0n\0\0\0", 6), std::string(buf, 6));
  EXPECT_EQ(0u, GetPrivateProfileString("A", "q", "", buf, sizeof buf, (dir + "/missing.ini").c_str()));
}

TEST_F(IniFile, ListsCutShortFollowTheContractForEveryBufferSize) {
  // "abcd" exactly fills a six-character buffer with its zero, and another name follows.
  std::ofstream(file) << "[abcd]\n[x]\n[Keys]\nabcd=1\nx=2\nlonger name=3\n";
  struct Case {
    const char* section;
    std::string list;
  } cases[] = {{nullptr, std::string("abcd\0x\0Keys\0", 12)},
               {"Keys", std::string("abcd\0x\0longer name\0", 19)}};
  for (const Case& c : cases) {
    // Runs from one byte to two more than the list's length. The 12-character section list first
    // fits at size 13, because the closing zero needs a place too.
    for (DWORD size = 1; size <= c.list.size() + 2; ++size) {
      // The 16 '#' after the stated size show any write past the end of the buffer.
      std::vector<char> buf(size + 16, '#');
      DWORD n = GetPrivateProfileString(c.section, nullptr, "", buf.data(), size, file.c_str());
      std::string what = std::string(c.section ? c.section : "sections") + " in " + std::to_string(size);
      EXPECT_EQ(std::string(16, '#'), std::string(buf.data() + size, 16)) << what << ": nothing past the buffer";
      if (c.list.size() < size) {
        EXPECT_EQ(c.list.size(), n) << what;
        EXPECT_EQ(c.list + '\0', std::string(buf.data(), n + 1)) << what;
      } else if (size == 1) {
        EXPECT_EQ(0u, n) << what;
        EXPECT_EQ('\0', buf[0]) << what;
      } else {
        EXPECT_EQ(size - 2, n) << what << ": a list cut short answers size - 2";
        // At size 6 the section list gives "abcd" and two zeros, and the answer is 4: the cut may
        // fall inside a name or right at its end, and two zeros still close the list.
        EXPECT_EQ(c.list.substr(0, size - 2) + std::string(2, '\0'), std::string(buf.data(), size)) << what;
      }
    }
  }
  // The profile's reader grows its buffer until the whole list fits, however long.
  std::string longName(300, 'n');
  ASSERT_TRUE(WritePrivateProfileString("Keys", longName.c_str(), "4", file.c_str()));
  platform::AppProfile profile;
  profile.UseIniFile(file.c_str());
  CString list = profile.GetProfileString("Keys", nullptr);
  // Compared by GetLength, since the zeros between the names would end an ordinary string
  // comparison after "abcd".
  EXPECT_EQ(std::string("abcd\0x\0longer name\0", 19) + longName + std::string(1, '\0'),
            std::string((LPCTSTR)list, (size_t)list.GetLength()));
}

// Blanks and tabs around names are trimmed on writing as on reading; otherwise each write here
// would add another section or key. The section keeps its first spelling, while the key takes that
// of the last write.
TEST_F(IniFile, NamesWithBlanksAroundThemAreWrittenAsTheyAreRead) {
  ASSERT_TRUE(WritePrivateProfileString(" Grid ", " Margins\t", "1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("Grid", "Margins", "2", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileString("\tGRID", " margins ", "3", file.c_str()));
  EXPECT_EQ("[Grid]\nmargins=3\n", Text()) << "one section, one key";
  char buf[16];
  EXPECT_EQ(1u, GetPrivateProfileString(" grid ", "  MARGINS ", "", buf, sizeof buf, file.c_str()));
  EXPECT_STREQ("3", buf);
  ASSERT_TRUE(WritePrivateProfileString(" grid", " margins", nullptr, file.c_str()));
  EXPECT_EQ("[Grid]\n", Text());
  // The name is judged after trimming: " ;comment" would start its line with ";", and " [x" would
  // start it like a section header.
  EXPECT_FALSE(WritePrivateProfileString("Grid", " ;comment", "x", file.c_str())) << "would read back as a comment";
  EXPECT_FALSE(WritePrivateProfileString("Grid", " [x", "x", file.c_str()));
}

}  // namespace
