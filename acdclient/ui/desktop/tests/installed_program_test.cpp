// The installed program: `cmake --install` into a temporary DESTDIR, then the installed vxa and vxa-save-connection
// run from there in a mount namespace of their own where the source and build trees are hidden under empty folders,
// so that anything they would read from those trees is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/tests/program_driver.h"

using vxatest::ProgramDriver;
using vxatest::Words;

namespace {

std::string g_dest;  // the DESTDIR of the suite's install

std::string Prefix() { return g_dest + "/usr"; }

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// argv run with the trees out of reach (the build tree first: it may lie inside the source tree), and with
// programPath as its PATH.
Words Hidden(const Words& argv, const std::string& programPath = "/usr/bin:/bin") {
  Words w = {"unshare", "--map-root-user", "--mount", "sh", "-c",
             "mount -t tmpfs none \"$1\" && mount -t tmpfs none \"$2\" && shift 2 && PATH=\"$0\" exec \"$@\"",
             programPath, VXA_BUILD_ROOT, VXA_SOURCE_ROOT};
  w.insert(w.end(), argv.begin(), argv.end());
  return w;
}

// Runs argv hidden; answers its exit status and what it wrote.
int RunHidden(const Words& argv, std::string* output) {
  std::string command;
  for (const std::string& a : Hidden(argv)) command += "'" + a + "' ";
  return vxatest::RunCommand(command, output);
}

class InstalledProgramTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    char tmpl[] = "/tmp/vxa-install-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    g_dest = tmpl;
    std::string install = std::string("DESTDIR=") + g_dest + " '" VXA_CMAKE "' --install '" VXA_BUILD_ROOT
                          "' --prefix /usr >" + g_dest + "/install.log 2>&1";
    ASSERT_EQ(0, std::system(install.c_str())) << ReadFile(g_dest + "/install.log");
  }
  static void TearDownTestSuite() {
    if (!g_dest.empty()) std::system(("rm -rf " + g_dest).c_str());
  }
  void SetUp() override {
    ASSERT_FALSE(g_dest.empty());
    char tmpl[] = "/tmp/vxa-run-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    run = tmpl;
  }
  void TearDown() override {
    if (!HasFailure()) std::system(("rm -rf " + run).c_str());
    else std::fprintf(stderr, "the run's files stay in %s\n", run.c_str());
  }
  Words Env() const {
    return {"VXA_REGISTRY_FILE=" + run + "/registry", "XDG_STATE_HOME=" + run + "/state",
            "ASAN_OPTIONS=exitcode=86:detect_leaks=0", "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87"};
  }
  std::string run;
};

}  // namespace

TEST_F(InstalledProgramTest, PutsEveryFileUnderThePrefixWhereTheDesktopLooks) {
  const std::string id = VXA_APP_ID;
  for (const std::string& file :
       {std::string("/bin/vxa"), std::string("/bin/vxa-save-connection"), "/share/applications/" + id + ".desktop",
        "/share/metainfo/" + id + ".metainfo.xml", std::string("/share/man/man1/vxa.1"), std::string("/share/man/man1/vxa-save-connection.1"), std::string("/share/vxa/guide/index.html")})
    EXPECT_TRUE(Exists(Prefix() + file)) << file;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    std::string s = std::to_string(size);
    EXPECT_TRUE(Exists(Prefix() + "/share/icons/hicolor/" + s + "x" + s + "/apps/" + id + ".png")) << size;
  }
  // Nothing lands outside the prefix.
  std::string out;
  FILE* p = popen(("find " + g_dest + " -mindepth 1 -maxdepth 1 ! -name usr ! -name install.log").c_str(), "r");
  char line[512];
  while (p && fgets(line, sizeof line, p)) out += line;
  if (p) pclose(p);
  EXPECT_EQ("", out);
  // The manual page is the usage text's.
  std::string manual = ReadFile(Prefix() + "/share/man/man1/vxa.1");
  EXPECT_NE(std::string::npos, manual.find(".B VXA_REGISTRY_FILE")) << manual;
  EXPECT_NE(std::string::npos, manual.find(".B \\-\\-version")) << manual;
}

TEST_F(InstalledProgramTest, RunsToAConnectedPageAndOpensItsGuideWithTheTreesOutOfReach) {
  std::string out;
  ASSERT_EQ(0, RunHidden({Prefix() + "/bin/vxa", "--version"}, &out)) << out;
  EXPECT_EQ(std::string("vxa ") + VXA_VERSION + "\n", out);

  const TestServer& server = UseTestServer();
  ASSERT_GT(server.port, 0);
  ASSERT_EQ(0, RunHidden({"env", "VXA_REGISTRY_FILE=" + run + "/registry", Prefix() + "/bin/vxa-save-connection",
                          "installed", "127.0.0.1", server.user, server.password},
                         &out))
      << out;

  // The desktop's opener, standing in for xdg-open on the program's PATH, notes what it was asked to open.
  std::string openers = run + "/openers";
  ASSERT_EQ(0, mkdir(openers.c_str(), 0700));
  {
    std::ofstream script(openers + "/xdg-open");
    script << "#!/bin/sh\necho \"$@\" > " << run << "/opened\n";
  }
  ASSERT_EQ(0, chmod((openers + "/xdg-open").c_str(), 0700));

  ProgramDriver vxa;
  ASSERT_TRUE(vxa.Start(Hidden({Prefix() + "/bin/vxa"}, openers + ":/usr/bin:/bin"), Env(), run + "/automation",
                        run + "/vxa.out"))
      << ReadFile(run + "/vxa.out");
  std::string why = vxa.Connect();
  ASSERT_EQ("", why) << ReadFile(run + "/vxa.out");
  // The server chosen in the tree: the page shows its totals under the header row.
  EXPECT_FALSE(vxa.ClickTreeItem("CAcdGroupsTreeView", 0).empty());
  std::string grid = vxa.Find({"kind=CAcdStatusGridView", "visible"});
  ASSERT_FALSE(grid.empty());
  EXPECT_TRUE(vxa.WaitFor([&] {
    Words size = vxa.Query(grid, {"size"});
    return size.size() == 2 && std::atoi(size[0].c_str()) >= 2;
  })) << ::testing::PrintToString(vxa.Query(grid, {"size"}));

  // F1: the installed guide, through the opener.
  EXPECT_EQ(vxa.ui.Request({"key", "F1"}), Words{"ok"});
  EXPECT_TRUE(vxa.WaitFor([&] { return Exists(run + "/opened"); }));
  EXPECT_EQ(Prefix() + "/share/vxa/guide/index.html\n", ReadFile(run + "/opened"));
  // Installed, the program keeps its log in the user's state folder, not in bin.
  EXPECT_TRUE(Exists(run + "/state/vxa/raz_oredad.log"));
  EXPECT_FALSE(Exists(Prefix() + "/bin/raz_oredad.log"));
  vxa.Kill();

  // Without an opener a message says where the guide is.
  ProgramDriver bare;
  ASSERT_TRUE(bare.Start(Hidden({Prefix() + "/bin/vxa"}, run + "/nowhere"), Env(), run + "/automation2",
                         run + "/vxa2.out"))
      << ReadFile(run + "/vxa2.out");
  std::string dialog = bare.Find({"kind=CConnectionDialog", "visible"});
  ASSERT_FALSE(dialog.empty());
  bare.ClickMiddle(bare.ui.Value({"find", "in=" + dialog, "id=1048"}));  // Cancel
  std::string bareFrame = bare.Find({"kind=CMainFrame"});
  EXPECT_TRUE(bare.WaitFor([&] { return bare.ui.Value({"active"}) == bareFrame; }));
  EXPECT_EQ(bare.ui.Request({"key", "F1"}), Words{"ok"});
  EXPECT_FALSE(bare.Find({"text=No program was found to open the help (the desktop's opener, xdg-open). It is in " +
                              Prefix() + "/share/vxa/guide/index.html: open it in a web browser.",
                          "visible"})
                   .empty());
}
