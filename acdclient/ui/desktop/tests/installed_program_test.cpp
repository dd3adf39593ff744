// The installed program: `cmake --install` into a temporary DESTDIR, then the installed vxa and vxa-save-connection
// run from there in a mount namespace of their own where the source and build trees are hidden under empty folders,
// so that anything they would read from those trees is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

// Runs argv hidden; answers its exit status and what it wrote. input, when given, is its standard input.
int RunHidden(const Words& argv, std::string* output, const std::string& input = "") {
  std::string command;
  for (const std::string& a : Hidden(argv)) command += "'" + a + "' ";
  if (!input.empty()) command = "printf '%s\\n' '" + input + "' | " + command;
  else command += "</dev/null";
  return vxatest::RunCommand(command, output);
}

// The lines of a text.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The names a usage text lists in one of its sections ("Options:", "Environment:"): the first word of each item.
std::vector<std::string> Listed(const std::string& usage, const std::string& section) {
  std::vector<std::string> names;
  bool in = false;
  for (const std::string& line : Lines(usage)) {
    if (line.empty() || line[0] != ' ') {
      in = line == section;
      continue;
    }
    if (in && line.size() > 2 && line[2] != ' ') {
      std::string name = line.substr(2, line.find_first_of(" =,", 2) - 2);
      names.push_back(name);
    }
  }
  return names;
}

// A section of a manual page as man shows it: the lines after its heading, up to the next heading.
std::string ManualSection(const std::string& shown, const std::string& heading) {
  std::string text;
  bool in = false;
  for (const std::string& line : Lines(shown)) {
    if (!line.empty() && line[0] != ' ') {
      in = line == heading;
      continue;
    }
    if (in) text += line + "\n";
  }
  return text;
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
                          "--password-stdin", "installed", "127.0.0.1", server.user},
                         &out, server.password))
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
  // The opener is asked off the window's thread: its answer comes as a box a moment later.
  EXPECT_TRUE(bare.WaitFor([&] {
    return !bare.Find({"text=No program was found to open the help (the desktop's opener, xdg-open). It is in " +
                           Prefix() + "/share/vxa/guide/index.html: open it in a web browser.",
                       "visible"})
                .empty();
  }));
}

// The manual pages as man shows them hold the sections an administrator looks for, each option and environment
// variable the program's --help lists, and nothing man warns of.
TEST_F(InstalledProgramTest, ManualPagesTellOptionsFilesEnvironmentAndExitStatus) {
  struct Page {
    std::string program;
    std::vector<std::string> sections;
    std::vector<std::string> told;  // texts the page's sections hold: files, the TLS set-up ...
  } pages[] = {
      {"vxa",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "TLS", "EXIT STATUS", "SEE ALSO"},
       {"~/.config/vxa/registry", "raz_oredad.log", "~/.local/state/vxa/", "/etc/mysql/my.cnf", "~/.my.cnf", "[vxa]",
        "/vxa/guide/index.html", "help_vxa.chm", "ssl-ca = ", "require_secure_transport", "XDG_STATE_HOME",
        "GDK_DPI_SCALE", "Xft.dpi"}},
      {"vxa-save-connection",
       {"NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS", "SEE ALSO"},
       {"process list", "~/.config/vxa/registry", "--password-stdin"}},
  };
  for (const Page& page : pages) {
    SCOPED_TRACE(page.program);
    std::string shown, usage;
    const std::string manual = Prefix() + "/share/man/man1/" + page.program + ".1";
    // Warnings (an unknown request, a line too long to fit) go to the error output, which is kept apart.
    ASSERT_EQ(0, vxatest::RunCommand("MANWIDTH=100 man --warnings -l '" + manual + "' 2>" + run + "/man.err", &shown));
    EXPECT_EQ("", ReadFile(run + "/man.err"));
    std::vector<std::string> headings;
    for (const std::string& line : Lines(shown))
      if (!line.empty() && line[0] != ' ') headings.push_back(line);
    // The header and footer lines name the page and its version.
    ASSERT_GE(headings.size(), 2u) << shown;
    EXPECT_EQ(page.sections, std::vector<std::string>(headings.begin() + 1, headings.end() - 1)) << shown;
    // The texts as read, whatever line they are wrapped over.
    std::string read;
    for (char c : shown)
      if (!std::isspace((unsigned char)c)) read += c;
      else if (!read.empty() && read.back() != ' ') read += ' ';
    for (const std::string& text : page.told) EXPECT_NE(std::string::npos, read.find(text)) << text;
    ASSERT_EQ(0, RunHidden({Prefix() + "/bin/" + page.program, "--help"}, &usage)) << usage;
    const std::string options = ManualSection(shown, "OPTIONS"), environment = ManualSection(shown, "ENVIRONMENT");
    EXPECT_FALSE(Listed(usage, "Options:").empty()) << usage;
    for (const std::string& option : Listed(usage, "Options:"))
      EXPECT_NE(std::string::npos, options.find("       " + option)) << option << "\n" << options;
    for (const std::string& variable : Listed(usage, "Environment:"))
      EXPECT_NE(std::string::npos, environment.find(variable)) << variable << "\n" << environment;
  }
}

// Each option the programs' --help lists does what it says; vxa --version and --help leave the user's home as it
// was; what vxa does not take is refused with a word, not started.
TEST_F(InstalledProgramTest, EveryListedOptionWorksAndAskingLeavesTheHomeAsItWas) {
  const std::string home = run + "/home";
  ASSERT_EQ(0, mkdir(home.c_str(), 0700));
  const Words env = {"env", "-u", "XDG_STATE_HOME", "-u", "XDG_CONFIG_HOME", "-u", "VXA_REGISTRY_FILE", "HOME=" + home};
  auto vxa = [&](const std::string& arg) {
    Words argv = env;
    argv.push_back(Prefix() + "/bin/vxa");
    argv.push_back(arg);
    return argv;
  };
  std::string out;
  EXPECT_EQ(0, RunHidden(vxa("--version"), &out)) << out;
  EXPECT_EQ(std::string("vxa ") + VXA_VERSION + "\n", out);
  EXPECT_EQ(0, RunHidden(vxa("--help"), &out)) << out;
  EXPECT_EQ(0u, out.find("Usage: vxa [--version | --help]\n")) << out;
  std::string left;
  vxatest::RunCommand("find '" + home + "' -mindepth 1", &left);
  EXPECT_EQ("", left) << "vxa --version and --help wrote to the home folder";
  // Not options of vxa: refused before anything starts (no display is asked for).
  for (const char* refused : {"/p", "/pt", "/Register", "/Embedding", "--print", "-x"}) {
    EXPECT_EQ(2, RunHidden(vxa(refused), &out)) << refused << ": " << out;
    EXPECT_NE(std::string::npos, out.find(std::string("vxa: ") + refused + " is not an option of vxa")) << out;
  }

  // The save tool's options, each in use: --help, --password-stdin, and -- before a name that starts with "-".
  const std::string registry = run + "/registry";
  Words tool = {"env", "VXA_REGISTRY_FILE=" + registry, Prefix() + "/bin/vxa-save-connection"};
  auto with = [&](Words args) {
    Words argv = tool;
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  };
  EXPECT_EQ(0, RunHidden(with({"--help"}), &out)) << out;
  EXPECT_EQ(0u, out.find("Usage: vxa-save-connection")) << out;
  EXPECT_EQ(0, RunHidden(with({"--password-stdin", "plain", "db1", "monitor"}), &out, "s3cret")) << out;
  EXPECT_EQ(0, RunHidden(with({"--password-stdin", "--", "-dashed", "db2", "monitor"}), &out, "other")) << out;
  const std::string saved = ReadFile(registry);
  EXPECT_NE(std::string::npos, saved.find("Connection Name\\plain]")) << saved;
  EXPECT_NE(std::string::npos, saved.find("\"Password\"=\"s3cret\"")) << saved;
  EXPECT_NE(std::string::npos, saved.find("Connection Name\\-dashed]")) << saved;
}
