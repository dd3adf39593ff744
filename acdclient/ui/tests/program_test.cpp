// The programs as a user runs them: vxa's usage text and its display check, and the connection-saving tool.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST(ProgramTest, HelpPrintsTheOptionsAndVersionTheProjectsVersion) {
  std::string out;
  EXPECT_EQ(0, RunCommand(Program("vxa") + " --help", &out));
  EXPECT_NE(std::string::npos, out.find("Usage: vxa")) << out;
  // Only what the program does: the framework's print and registration switches are not its options.
  EXPECT_EQ(std::string::npos, out.find("/p")) << out;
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
  // A start that fails (a document file that cannot be read) ends with status 1, not as a normal end.
  status = RunCommand("env VXA_DISPLAY=headless VXA_REGISTRY_FILE=" + registry + " timeout 120 " + Program("vxa") +
                          " /nonexistent/vxa-document",
                      &out);
  EXPECT_EQ(1, status) << out;
}

TEST(ProgramTest, SaveConnectionNeverOverwritesAUsersConnection) {
  std::string registry = FreshRegistry();
  std::string tool = "env VXA_REGISTRY_FILE=" + registry + " " + Program("tools/vxa-save-connection");
  std::string out;
  EXPECT_EQ(0, RunCommand("echo secret | " + tool + " --password-stdin demo 127.0.0.1 acd", &out)) << out;
  EXPECT_EQ(0, RunCommand("echo changed | " + tool + " --password-stdin demo 10.0.0.9 other", &out)) << out;
  EXPECT_NE(std::string::npos, out.find("kept")) << out;
  // Refused, with nothing saved: no name; a password among the arguments; no password on standard input; no
  // terminal to ask it on.
  for (const std::string& refused :
       {"echo secret | " + tool + " --password-stdin '' 127.0.0.1 acd", tool + " other 127.0.0.1 acd secret </dev/null",
        tool + " --password-stdin other 127.0.0.1 acd </dev/null", tool + " other 127.0.0.1 acd </dev/null"}) {
    EXPECT_EQ(2, RunCommand(refused, &out)) << refused << ": " << out;
    EXPECT_NE(std::string::npos, out.find("vxa-save-connection: ")) << out;
  }
  EXPECT_EQ(2, RunCommand(tool + " other 127.0.0.1 acd secret </dev/null", &out));
  EXPECT_NE(std::string::npos, out.find("not taken from the command line")) << out;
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
    int password[2];
    if (pipe(password) != 0 || write(password[1], "secret\n", 7) != 7) return -1;
    close(password[1]);
    pid_t child = fork();
    if (child == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(password[0], 0);
      execl(tool.c_str(), tool.c_str(), "--password-stdin", name.c_str(), "10.0.0.1", "user", (char*)nullptr);
      _exit(127);
    }
    close(password[0]);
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

namespace {

// The arguments of a running process as the process list shows them, one string joined by spaces.
std::string ProcessArguments(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::string args((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (char& c : args)
    if (c == '\0') c = ' ';
  return args;
}

// The saved password of a connection, as this process reads the registry file.
std::string SavedPassword(const char* name) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, CConnectionDialog::ConnectionKey(name), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return "(none)";
  char password[64] = {};
  DWORD size = sizeof password, type = 0;
  RegQueryValueEx(key, "Password", nullptr, &type, (LPBYTE)password, &size);
  RegCloseKey(key);
  return password;
}

// Reads what the terminal shows until it holds the text (or a minute passes); answers all it read.
std::string ReadUntil(int terminal, const std::string& text) {
  std::string seen;
  const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (seen.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
    pollfd p{terminal, POLLIN, 0};
    if (poll(&p, 1, 1000) <= 0) continue;
    char buffer[256];
    ssize_t n = read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, (size_t)n);
  }
  return seen;
}

}  // namespace

// The password is on no command line while the tool runs, whether it comes from standard input or is typed at its
// prompt, which does not show it.
TEST(ProgramTest, SaveConnectionKeepsThePasswordOutOfTheProcessList) {
  FreshRegistry();
  const std::string tool = Program("tools/vxa-save-connection");
  const std::string secret = "pw-Zq81x";
  // From standard input: the tool runs, waiting for its input, while the process list is read.
  int input[2];
  ASSERT_EQ(0, pipe(input));
  pid_t child = fork();
  if (child == 0) {
    dup2(input[0], 0);
    close(input[1]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(tool.c_str(), tool.c_str(), "--password-stdin", "piped", "127.0.0.1", "acd", (char*)nullptr);
    _exit(127);
  }
  close(input[0]);
  std::string args;
  for (int i = 0; i < 6000 && args.find("piped") == std::string::npos; ++i) {  // a minute at most
    args = ProcessArguments(child);
    if (args.find("piped") == std::string::npos) usleep(10000);
  }
  EXPECT_NE(std::string::npos, args.find("--password-stdin piped 127.0.0.1 acd")) << args;
  std::string listed;
  RunCommand("ps -eo args", &listed);
  EXPECT_EQ(std::string::npos, listed.find(secret));
  ASSERT_EQ((ssize_t)secret.size() + 1, write(input[1], (secret + "\n").c_str(), secret.size() + 1));
  close(input[1]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(secret, SavedPassword("piped"));

  // At its prompt on a terminal: asked for, typed without being shown.
  int terminal = -1;
  child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(tool.c_str(), tool.c_str(), "typed", "127.0.0.1", "acd", (char*)nullptr);
    _exit(127);
  }
  std::string shown = ReadUntil(terminal, "Password for acd at 127.0.0.1: ");
  EXPECT_NE(std::string::npos, shown.find("Password for acd at 127.0.0.1: ")) << shown;
  EXPECT_EQ(std::string::npos, ProcessArguments(child).find(secret));
  ASSERT_EQ((ssize_t)secret.size() + 1, write(terminal, (secret + "\n").c_str(), secret.size() + 1));
  shown += ReadUntil(terminal, "Saved connection \"typed\"");
  // A tool still waiting for the password a minute on has lost it: it fails here instead of holding the test.
  if (shown.find("Saved connection \"typed\"") == std::string::npos) kill(child, SIGKILL);
  waitpid(child, &status, 0);
  close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << shown;
  EXPECT_EQ(std::string::npos, shown.find(secret)) << shown;
  EXPECT_EQ(secret, SavedPassword("typed"));
}
