// The template compiler fails the build on bad templates, naming the file and line, and writes nothing then.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>

namespace {

// What one compiler run produced: the exit code, or -1 if it did not start or did not exit
// normally, and its standard output and error merged into one text.
struct Outcome {
  int status;
  std::string errors;
};

// Runs the real compiler on the source text and collects the outcome. It also checks on each
// failing run that no output file remains, so the tests need not repeat that. extraClasses goes on
// the command line unquoted, after the output path.
Outcome Compile(const std::string& source, const std::string& extraClasses = "") {
  // The process id keeps test processes running at the same time apart; calls within one process
  // reuse the name, as each removes the folder at its end.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vxa_rc_test_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // compiler starts.
  std::ofstream(dir / "t.vxt") << source;
  // Without this, a leftover file would look like output of this run.
  std::filesystem::remove(dir / "out.cpp");
  std::string cmd = std::string(VXA_RC_PATH) + " " + (dir / "t.vxt").string() + " " + (dir / "out.cpp").string() +
                    " " + extraClasses + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[256];
  while (p && fgets(buf, sizeof buf, p)) out += buf;
  int status = p ? pclose(p) : -1;
  // Must be looked up before the folder is removed.
  bool wrote = std::filesystem::exists(dir / "out.cpp");
  std::filesystem::remove_all(dir);
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    EXPECT_FALSE(wrote) << "output left after a failure";
  }
  return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}

const char* kDialogHead =
    "dialog 100 \"About\"\n"
    "  size 100 50\n"
    "  style DS_MODALFRAME | WS_POPUP | WS_CAPTION\n";

TEST(TemplateCompiler, BadTemplatesFailWithFileAndLine) {
  struct Case {
    std::string body;
    const char* message;
  } cases[] = {
      {"  control Buton \"OK\" 1 5 5 40 14\nend\n", ":4: unknown window class 'Buton'"},
      {"  control Button \"OK\" 1 5 5 40 14 BS_DEFPUSHBUTON\nend\n", ":4: unknown style 'BS_DEFPUSHBUTON'"},
      {"  control Edit \"\" 1 5 5 40 14 BS_DEFPUSHBUTTON\nend\n", ":4: style 'BS_DEFPUSHBUTTON' does not belong"},
      {"  control Button OK 1 5 5 40 14\nend\n", ":4: the control text must be quoted"},
      {"  control Button \"OK\" one 5 5 40 14\nend\n", ":4: bad number 'one'"},
      {"  control Button \"OK\" 1 5 5 40\nend\n", ":4: missing height"},
      {"  control Button \"OK\" 1 5 5 40 14\n", "missing 'end' of dialog"},
      {"  colour red\nend\n", ":4: unknown dialog statement 'colour'"},
  };
  // The file name is checked apart from the message because the message begins at the colon before
  // the line number, or has no number when 'end' is missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    Outcome r = Compile(kDialogHead + c.body);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find(c.message), std::string::npos) << r.errors;
    EXPECT_NE(r.errors.find("t.vxt"), std::string::npos);
  }
  struct Other {
    const char* source;
    const char* message;
  } others[] = {
      {"menu 1\n  item \"&Open\" 10 bold\nend\n", ":2: unknown menu item flag 'bold'"},
      {"menu 1\n  popup \"&File\"\n    item \"x\" 70000\n  end\nend\n", ":3: command out of range"},
      {"accelerators 1\n  VK_F13 10 virtkey\nend\n", ":2: unknown virtual key 'VK_F13'"},
      {"accelerators 1\n  \"c\" 10 ctrl\nend\n", ":2: shift and ctrl need virtkey"},
      {"dlginit 5\n  1 \"a\"\nend\n", ":1: dlginit for dialog 5, which is not defined"},
      {"window 1\n", ":1: unknown statement 'window'"},
      {"dialog 1 \"x\n", ":1: unterminated text"},
  };
  for (const Other& o : others) {
    SCOPED_TRACE(o.message);
    Outcome r = Compile(o.source);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.errors.find(o.message), std::string::npos) << r.errors;
  }
}

TEST(TemplateCompiler, ProgramClassesAreKnownWhenNamed) {
  // The same source must fail and then pass, so the extra class argument alone makes the
  // difference.
  std::string source = std::string(kDialogHead) + "  control MyGrid \"\" 1 5 5 40 14 WS_TABSTOP\nend\n";
  EXPECT_EQ(Compile(source).status, 1);
  EXPECT_EQ(Compile(source, "MyGrid").status, 0);
  // The grid's window class is known without naming it.
  EXPECT_EQ(Compile(std::string(kDialogHead) + "  control CGXGridWnd \"\" 1 5 5 40 14\nend\n").status, 0);
}

}  // namespace
