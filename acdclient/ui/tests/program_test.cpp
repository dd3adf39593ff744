// The programs as a user runs them: vxa's usage text and its display check, and the connection-saving tool.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/tests/program_driver.h"
#include "platform/registry/registry.h"
#include "platform/registry/registry_store.h"

using namespace vxatest;

namespace {

std::string Program(const char* name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  return std::string(build ? build : ".") + "/acdclient/ui/" + name;
}

}  // namespace

TEST(ProgramTest, HelpPrintsTheFrameworksOptionsAndVersionTheProjectsVersion) {
  std::string out;
  EXPECT_EQ(0, RunCommand(Program("vxa") + " --help", &out));
  EXPECT_NE(std::string::npos, out.find("Usage: vxa")) << out;
  EXPECT_NE(std::string::npos, out.find("/p <file>")) << out;
  EXPECT_NE(std::string::npos, out.find("VXA_DISPLAY")) << out;
  EXPECT_NE(std::string::npos, out.find("--version")) << out;
  // The version is the project's, and asking for it needs no display.
  EXPECT_EQ(0, RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u VXA_DISPLAY " + Program("vxa") + " --version",
                          &out));
  EXPECT_EQ(std::string("vxa ") + VXA_VERSION + "\n", out);
}

TEST(ProgramTest, WithoutADisplayItSaysSoAndFails) {
  std::string out;
  int status = RunCommand("env -u DISPLAY -u WAYLAND_DISPLAY -u VXA_DISPLAY " + Program("vxa"), &out);
  EXPECT_EQ(2, status);
  EXPECT_NE(std::string::npos, out.find("no display can be reached")) << out;
  EXPECT_NE(std::string::npos, out.find("VXA_DISPLAY=headless")) << out;
  // Asked for by name, it runs headless (until it is stopped).
  std::string registry = FreshRegistry();
  status = RunCommand("env VXA_DISPLAY=headless VXA_REGISTRY_FILE=" + registry + " timeout -s INT 2 " + Program("vxa"), &out);
  EXPECT_EQ(124, status) << out;
}

TEST(ProgramTest, SaveConnectionNeverOverwritesAUsersConnection) {
  std::string registry = FreshRegistry();
  std::string tool = "env VXA_REGISTRY_FILE=" + registry + " " + Program("tools/vxa-save-connection");
  std::string out;
  EXPECT_EQ(0, RunCommand(tool + " demo 127.0.0.1 acd secret", &out)) << out;
  EXPECT_EQ(0, RunCommand(tool + " demo 10.0.0.9 other changed", &out)) << out;
  EXPECT_NE(std::string::npos, out.find("kept")) << out;
  EXPECT_EQ(2, RunCommand(tool + " '' 127.0.0.1 acd secret", &out)) << out;
  // The tool wrote the dialog's format, which this process reads back.
  HKEY key = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, CConnectionDialog::ConnectionKey("demo"), 0, KEY_READ,
                                        &key));
  char host[64] = {};
  DWORD size = sizeof host, type = 0;
  EXPECT_EQ(ERROR_SUCCESS, RegQueryValueEx(key, "HostAddress", nullptr, &type, (LPBYTE)host, &size));
  RegCloseKey(key);
  EXPECT_EQ(REG_SZ, type);
  EXPECT_STREQ("127.0.0.1", host);
  EXPECT_EQ(10u, size);
}

// A save killed at any moment leaves each connection with all of its values or none, and the next start removes
// the temporary file that a kill between its writing and its renaming leaves.
TEST(ProgramTest, ASaveKilledAtAnyMomentLeavesEachConnectionWhole) {
  const std::string registry = FreshRegistry();
  // A file that takes a while to write again.
  ASSERT_TRUE(WriteSavedConnections(registry, 20000));
  const std::string tool = Program("tools/vxa-save-connection");
  auto save = [&](const std::string& name, int killAfterUs) {
    pid_t child = fork();
    if (child == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      execl(tool.c_str(), tool.c_str(), name.c_str(), "10.0.0.1", "user", "secret", (char*)nullptr);
      _exit(127);
    }
    if (killAfterUs >= 0) {
      usleep((useconds_t)killAfterUs);
      kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  };
  // One save whole, for how long one takes here; then kills spread over that time.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(0, save("whole", -1));
  const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  std::mt19937 random(109);
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) {
    names.push_back("killed" + std::to_string(i));
    save(names.back(), (int)(random() % (uint64_t)(took.count() + 1)));
  }
  platform::RegistryStore::Instance().SetFile(registry);
  for (const std::string& name : names) {
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, CConnectionDialog::ConnectionKey(name.c_str()), 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
      continue;
    DWORD values = 0;
    RegQueryInfoKey(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr,
                    nullptr);
    RegCloseKey(key);
    EXPECT_EQ(3u, values) << name;
  }
  HKEY all = nullptr;
  ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Ostrel\\Connection Name", 0, KEY_READ, &all));
  DWORD count = 0;
  RegQueryInfoKey(all, nullptr, nullptr, nullptr, &count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(all);
  EXPECT_LE(20001u, count) << "no saved connection was lost";
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(registry).parent_path()))
    EXPECT_EQ(std::string::npos, entry.path().string().find(registry + ".tmp-")) << entry.path();
}
