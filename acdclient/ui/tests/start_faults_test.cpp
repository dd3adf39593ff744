// Faults the monitor meets at start-up: a damaged registry file is moved aside whole, the program says so, tells the
// user in a box and starts with the saved connections that read whole, both in its own process and through
// InitInstance here.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/tests/program_driver.h"
#include "platform/backend/automation_client.h"
#include "platform/controls/standard/combo_box.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;

namespace {

// A saved connection whose key line lost its closing bracket.
const char kDamaged[] =
    "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\mine]\n"
    "\"HostAddress\"=\"10.1.2.3\"\n"
    "[HKEY_CURRENT_USER\\Software\\Ostrel\\Connection Name\\other\n";

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The files that a damaged registry file was moved to.
std::vector<std::filesystem::path> AsideFiles(const std::string& registry) {
  std::vector<std::filesystem::path> found;
  std::filesystem::path path(registry);
  for (auto& e : std::filesystem::directory_iterator(path.parent_path()))
    if (e.path().filename().string().rfind(path.filename().string() + ".damaged-", 0) == 0) found.push_back(e.path());
  return found;
}

std::string WriteDamaged() {
  std::string registry = FreshRegistry();
  for (auto& old : AsideFiles(registry)) std::filesystem::remove(old);
  std::ofstream(registry, std::ios::binary) << kDamaged;
  return registry;
}

}  // namespace

TEST(StartFaultsTest, ADamagedRegistryIsMovedAsideAndTheProgramStartsWithTheConnectionsThatReadWhole) {
  {
    SCOPED_TRACE("the program in its own process");
    std::string registry = WriteDamaged();
    const char* build = std::getenv("VXA_BUILD_DIR");
    const std::string program = std::string(build ? build : ".") + "/acdclient/ui/vxa";
    const std::string log = registry + ".out";
    // The child's environment and output are made before the fork: after it, only exec-safe calls.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "VXA_DISPLAY=", 12) && std::strncmp(*e, "VXA_REGISTRY_FILE=", 18)) env.emplace_back(*e);
    env.push_back("VXA_DISPLAY=headless");
    env.push_back("VXA_REGISTRY_FILE=" + registry);
    const std::string channel = registry + ".automation";
    env.push_back("VXA_AUTOMATION=" + channel);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_NE(-1, fd);
    pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
      dup2(fd, 1);
      dup2(fd, 2);
      execle(program.c_str(), program.c_str(), (char*)nullptr, envp.data());
      _exit(127);
    }
    close(fd);
    // It started when its user-interface thread answers on the automation channel, however slowly a loaded machine
    // starts it; then it is stopped.
    platform::AutomationClient ui;
    EXPECT_TRUE(ui.Connect(channel, 60000)) << "no automation channel";
    EXPECT_EQ(ui.Request({"ping"}), std::vector<std::string>{"ok"});
    ui.Close();
    int status = 0;
    EXPECT_EQ(0, waitpid(child, &status, WNOHANG)) << "the program ended by itself";
    kill(child, SIGINT);
    waitpid(child, &status, 0);
    std::filesystem::remove(channel);
    std::string out = ReadWhole(log);
    std::filesystem::remove(log);
    auto aside = AsideFiles(registry);
    ASSERT_EQ(1u, aside.size());
    EXPECT_NE(std::string::npos, out.find("the registry file " + registry + " is damaged")) << out;
    EXPECT_NE(std::string::npos, out.find("moved to " + aside[0].string() + " and its 1 damaged part(s) left out"))
        << out;
    EXPECT_EQ(kDamaged, ReadWhole(aside[0]));
    std::filesystem::remove(aside[0]);
  }
  {
    SCOPED_TRACE("through InitInstance: the connection dialog has the connection that reads whole");
    std::string registry = WriteDamaged();
    platform::headless::ResetModalScript();
    platform::headless::ScriptModalAnswer("MessageBox", IDOK);
    int saved = -1;
    std::string host = "?";
    ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
      saved = (int)::SendMessage(DialogItem(e, IDC_SAVED_CONNECTIONS), CB_GETCOUNT, 0, 0);
      host = ItemText(DialogItem(e, IDC_HOST_ADDRESS));
      answered = true;
      return IDCANCEL;
    });
    testing::internal::CaptureStderr();
    ASSERT_TRUE(StartApp());
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(1, saved);
    EXPECT_EQ("10.1.2.3", host);
    EXPECT_NE(std::string::npos, err.find("is damaged")) << err;
    auto aside = AsideFiles(registry);
    ASSERT_EQ(1u, aside.size());
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("line 3 [HKEY_CURRENT_USER")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find(aside[0].string())) << boxes[0].text;
    EXPECT_EQ(kDamaged, ReadWhole(aside[0]));
    StopApp();
    std::filesystem::remove(aside[0]);
  }
}

// A settings folder that cannot be written: the program, in a process of its own that sees the folder read-only (a
// read-only mount, which stops root as it stops a user), saves its settings as it ends and tells it in a box naming
// the folder and the cause; nothing is made in the folder.
TEST(StartFaultsTest, SettingsThatCannotBeSavedAreToldNamingTheFolder) {
  namespace fs = std::filesystem;
  std::string said;
  if (vxatest::RunCommand("unshare --map-root-user --mount true", &said) != 0)
    GTEST_SKIP() << "no mount namespace of its own for a read-only folder: " << said;
  const fs::path work = fs::path(testing::TempDir()) / ("vxa-read-only-" + std::to_string(getpid()));
  fs::remove_all(work);
  const fs::path ro = work / "ro";
  fs::create_directories(ro / "config");
  const char* build = std::getenv("VXA_BUILD_DIR");
  const std::string program = std::string(build ? build : ".") + "/acdclient/ui/vxa";
  // The folder read-only for the program alone, then the program in its place.
  const std::string script = "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$1\"";
  vxatest::ProgramDriver vxa;
  ASSERT_TRUE(vxa.Start({"unshare", "--map-root-user", "--mount", "--propagation", "private", "sh", "-c", script,
                         ro.string(), program},
                        {"XDG_CONFIG_HOME=" + (ro / "config").string(), "VXA_REGISTRY_FILE="},
                        (work / "automation").string(), (work / "out").string()))
      << ReadWhole(work / "out");
  const std::string dialog = vxa.Find({"text=Connect to MySQL Server"});
  ASSERT_FALSE(dialog.empty());
  ASSERT_TRUE(vxa.Idle());
  EXPECT_EQ("", vxa.Find({"class=#32770", "text=VXA"}, 0)) << "no box before a save";
  ASSERT_TRUE(vxa.ui.Ok({"key", "ESCAPE"}));
  const std::string frame = vxa.Find({"kind=CMainFrame"});
  ASSERT_TRUE(vxa.ui.Ok({"post", frame, std::to_string(WM_CLOSE), "0", "0"}));
  const std::string box = vxa.Find({"class=#32770", "text=VXA"});
  ASSERT_FALSE(box.empty()) << "no box at the save: " << ReadWhole(work / "out");
  const std::string folder = (ro / "config" / "vxa").string();
  EXPECT_EQ("Settings could not be saved to " + folder + "/registry: the folder " + folder +
                " cannot be written (Read-only file system). Changes to the settings and saved connections are lost "
                "until the folder can be written.",
            vxa.Text(vxa.Find({"in=" + box, "class=Static"})));
  ASSERT_TRUE(vxa.ui.Ok({"key", "RETURN"}));
  int status = 0;
  EXPECT_TRUE(vxa.Wait(30000, &status) && WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_FALSE(fs::exists(ro / "config" / "vxa"));
  fs::remove_all(work);
}
