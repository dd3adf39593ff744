// The programs as a user runs them: vxa's usage text and its display check, and the connection-saving tool.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/tests/program_driver.h"
#include "platform/registry/registry.h"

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
