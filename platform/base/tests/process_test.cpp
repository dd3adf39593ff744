/*
 * Runs the module, path, process and C time functions against the live system. Where a result
 * depends on the machine, the expected value comes from an independent source such as
 * std::filesystem or strftime; otherwise it is a literal. The current directory and TMPDIR belong
 * to the whole process, so the tests that change them put them back at their end.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

#include "platform/base/crt_time.h"
#include "platform/base/errors.h"
#include "platform/base/module.h"
#include "platform/base/path.h"
#include "platform/base/process.h"

namespace fs = std::filesystem;

namespace {

TEST(Module, FileNameIsTheExecutablesRealPath) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileName(nullptr, path, MAX_PATH);
  std::string real = fs::canonical("/proc/self/exe").string();
  EXPECT_EQ(real, path);
  EXPECT_EQ(real.size(), n);
  HMODULE self = GetModuleHandle(nullptr);
  ASSERT_NE(nullptr, self);
  EXPECT_EQ(self, GetModuleHandle(fs::path(real).filename().c_str()));
  EXPECT_EQ(n, GetModuleFileName(self, path, MAX_PATH));

  // Room for four characters and the zero, so the path is certain to be cut; the answer is then
  // the buffer size, not the path's length.
  char small[5];
  EXPECT_EQ(5u, GetModuleFileName(nullptr, small, sizeof small));
  EXPECT_EQ((DWORD)ERROR_INSUFFICIENT_BUFFER, GetLastError());
  EXPECT_EQ(real.substr(0, 4), small);
  EXPECT_EQ(nullptr, GetModuleHandle("no-such-module.dll"));
  // A handle other than null or the executable's own is refused with 0.
  EXPECT_EQ(0u, GetModuleFileName((HMODULE)0x1234, path, MAX_PATH));
}

TEST(Path, SplitAndMakeRoundTripWindowsAndSlashPaths) {
  struct Case {
    const char *path, *drive, *dir, *fname, *ext;
  };
  // Each row must also join back to exactly its path, so the separators stay inside dir and the
  // dot inside ext. "archive.tar.gz" shows that only the last dot splits.
  const Case cases[] = {
      {"C:\\Program Files\\VXA\\vxa.exe", "C:", "\\Program Files\\VXA\\", "vxa", ".exe"},
      {"/usr/local/bin/vxa", "", "/usr/local/bin/", "vxa", ""},
      {"/home/ann/raz_oredad.log", "", "/home/ann/", "raz_oredad", ".log"},
      {"archive.tar.gz", "", "", "archive.tar", ".gz"},
      {"C:name.txt", "C:", "", "name", ".txt"},
      {"dir/sub\\", "", "dir/sub\\", "", ""},
      {"", "", "", "", ""},
  };
  for (const Case& c : cases) {
    char drive[_MAX_DRIVE], dir[_MAX_DIR], fname[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, fname, ext);
    EXPECT_STREQ(c.drive, drive) << c.path;
    EXPECT_STREQ(c.dir, dir) << c.path;
    EXPECT_STREQ(c.fname, fname) << c.path;
    EXPECT_STREQ(c.ext, ext) << c.path;
    char joined[_MAX_PATH];
    _makepath(joined, drive, dir, fname, ext);
    EXPECT_STREQ(c.path, joined);
  }
  char joined[_MAX_PATH];
  // The parts come without ':', separator or '.', so _makepath has to add all three; the '/'
  // already in the folder decides which separator it adds.
  _makepath(joined, "D", "/var/log", "vxa", "log");
  EXPECT_STREQ("D:/var/log/vxa.log", joined);
  // A folder without any '/' gets a '\' instead, and the null drive and extension add nothing.
  _makepath(joined, nullptr, "C:\\Temp", "x", nullptr);
  EXPECT_STREQ("C:\\Temp\\x", joined);
  char fname[_MAX_FNAME];
  _splitpath("/a/b.c", nullptr, nullptr, fname, nullptr);
  EXPECT_STREQ("b", fname);
}

TEST(Process, CurrentDirectoryFollowsTheExecutablesFolder) {
  char before[MAX_PATH];
  ASSERT_GT(GetCurrentDirectory(MAX_PATH, before), 0u);
  // What the log start-up does: take the executable's drive and folder and make it the current directory.
  char exe[MAX_PATH], drive[_MAX_DRIVE], dir[_MAX_DIR], folder[_MAX_PATH];
  GetModuleFileName(nullptr, exe, MAX_PATH);
  _splitpath(exe, drive, dir, nullptr, nullptr);
  // dir still ends with its separator, so the joined folder is the executable's path without the
  // file name.
  _makepath(folder, drive, dir, nullptr, nullptr);
  ASSERT_TRUE(SetCurrentDirectory(folder));
  char now[MAX_PATH];
  DWORD n = GetCurrentDirectory(MAX_PATH, now);
  // The folder was set with a trailing '/', but the system reports it without one, as parent_path
  // does.
  EXPECT_EQ(fs::path(exe).parent_path().string(), now);
  EXPECT_EQ(strlen(now), n);
  char tiny[2];
  EXPECT_EQ(n + 1, GetCurrentDirectory(sizeof tiny, tiny)) << "the size needed";
  EXPECT_FALSE(SetCurrentDirectory("/no/such/folder"));
  EXPECT_EQ((DWORD)ERROR_PATH_NOT_FOUND, GetLastError());
  ASSERT_TRUE(SetCurrentDirectory(before));
}

TEST(Process, TempPathAndEnvironment) {
  setenv("VXA_TEST_VARIABLE", "value 1", 1);
  char buf[64];
  EXPECT_EQ(7u, GetEnvironmentVariable("VXA_TEST_VARIABLE", buf, sizeof buf));
  EXPECT_STREQ("value 1", buf);
  // Seven characters and the zero need 8, more than the 3 offered.
  EXPECT_EQ(8u, GetEnvironmentVariable("VXA_TEST_VARIABLE", buf, 3));
  EXPECT_EQ(0u, GetEnvironmentVariable("VXA_TEST_UNSET_VARIABLE", buf, sizeof buf));
  EXPECT_EQ((DWORD)ERROR_ENVVAR_NOT_FOUND, GetLastError());

  const char* old = std::getenv("TMPDIR");
  // Copied because the setenv below may invalidate the pointer getenv gave.
  std::string saved = old ? old : "";
  setenv("TMPDIR", "/var/tmp", 1);
  // The 8 characters of "/var/tmp" plus the added '/'.
  EXPECT_EQ(9u, GetTempPath(sizeof buf, buf));
  EXPECT_STREQ("/var/tmp/", buf);
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

TEST(CrtTime, DateAndTimeTextsHaveTheirFixedForms) {
  // Eight characters and the terminating zero, the exact size of both forms.
  char date[9], clock[9];
  time_t before = time(nullptr);
  // Compares pointers: the function must return the caller's own buffer.
  EXPECT_EQ(date, _strdate(date));
  EXPECT_EQ(clock, _strtime(clock));
  time_t after = time(nullptr);
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d/\d\d/\d\d)"))) << date;
  EXPECT_TRUE(std::regex_match(clock, std::regex(R"(\d\d:\d\d:\d\d)"))) << clock;
  bool matches = false;
  // The clock may tick between the calls, so the texts may match any second from before to after.
  // Both must match the same second, so a midnight falling between the two calls would fail the
  // test.
  for (time_t t = before; t <= after && !matches; ++t) {
    tm local;
    localtime_r(&t, &local);
    char d[16], c[16];
    strftime(d, sizeof d, "%m/%d/%y", &local);
    strftime(c, sizeof c, "%H:%M:%S", &local);
    matches = std::string(d) == date && std::string(c) == clock;
  }
  EXPECT_TRUE(matches) << date << " " << clock;
}

}  // namespace
