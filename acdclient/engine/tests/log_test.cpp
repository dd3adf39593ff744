// The log file: date lines, entry format, the 1000-character cut, CR LF line ends, texts written as data, two
// threads writing at once, and the fall-back to the user's state folder.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/session/log.h"
#include "platform/base/module.h"

namespace {

// A log whose clock the test sets.
class TestLog : public AcdLog {
public:
  using AcdLog::WriteEntry;
};

// Binary mode hands over each byte as it is on disk, which the CR checks in Lines depend on. A
// file that cannot be opened gives an empty string, so a missing log shows as a wrong line count.
std::string Slurp(const CString& path) {
  std::ifstream in(path.str(), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Lines of the file, each checked to end with CR LF (which is cut off).
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0, end;
  while ((end = text.find('\n', start)) != std::string::npos) {
    std::string line = text.substr(start, end - start);
    EXPECT_TRUE(!line.empty() && line.back() == '\r') << "line without CR LF: " << line;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    EXPECT_EQ(std::string::npos, line.find('\r')) << line;
    lines.push_back(line);
    start = end + 1;
  }
  // Holds only if the text ends in a line end; an empty text passes with 0 on both sides. The
  // checks here are EXPECT because ASSERT returns without a value, which a function returning a
  // vector does not allow.
  EXPECT_EQ(start, text.size()) << "text after the last line end";
  return lines;
}

class LogTest : public ::testing::Test {
protected:
  void SetUp() override {
    // mkdtemp writes the generated characters over the X's, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/vxa-log-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override {
    std::string cmd = "rm -rf '" + dir + "'";
    EXPECT_EQ(0, system(cmd.c_str()));
  }
  std::string dir;
};

const std::regex kDateLine("------------------- Date: \\d\\d/\\d\\d/\\d\\d -------------------");
const std::regex kEntry("\\d\\d:\\d\\d:\\d\\d: (.*)");

}  // namespace

TEST_F(LogTest, DateLineBeforeTheFirstEntryOfEveryRunAndEntriesWithTheirTime) {
  for (int run = 0; run < 2; ++run) {
    AcdLog log;
    ASSERT_TRUE(log.OpenIn(dir.c_str()));
    EXPECT_EQ(CString(dir.c_str()) + "/raz_oredad.log", log.GetPath());
    log.Write("Connect started to %s", "db.example");
    log.Write("Failed updating active tree: %d and grid: %d", 1, 0);
  }
  std::vector<std::string> lines = Lines(Slurp((dir + "/raz_oredad.log").c_str()));
  // Two runs of three lines each: run 0 has its date line at index 0 and its entries at 1 and 2,
  // run 1 at 3, 4 and 5. The second date line is there for the new run, although the date is the
  // same.
  ASSERT_EQ(6u, lines.size());
  for (int run = 0; run < 2; ++run) {
    EXPECT_TRUE(std::regex_match(lines[run * 3], kDateLine)) << lines[run * 3];
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[run * 3 + 1], m, kEntry)) << lines[run * 3 + 1];
    EXPECT_EQ("Connect started to db.example", m[1]);
    ASSERT_TRUE(std::regex_match(lines[run * 3 + 2], m, kEntry)) << lines[run * 3 + 2];
    EXPECT_EQ("Failed updating active tree: 1 and grid: 0", m[1]);
  }
}

TEST_F(LogTest, ANewDateGetsItsDateLine) {
  TestLog log;
  ASSERT_TRUE(log.OpenIn(dir.c_str()));
  log.WriteEntry("12/31/26", "23:59:59", "before midnight");
  log.WriteEntry("12/31/26", "23:59:59", "same date");
  log.WriteEntry("01/01/27", "00:00:01", "after midnight");
  log.Close();
  // Three entries give five lines: the second repeats the date of the first and gets no date line,
  // while the third differs and gets its own directly before it.
  std::vector<std::string> expected = {
      "------------------- Date: 12/31/26 -------------------", "23:59:59: before midnight", "23:59:59: same date",
      "------------------- Date: 01/01/27 -------------------", "00:00:01: after midnight"};
  EXPECT_EQ(expected, Lines(Slurp((dir + "/raz_oredad.log").c_str())));
}

TEST_F(LogTest, MessagesAreCutAt1000CharactersAndServerTextIsWrittenAsData) {
  TestLog log;
  ASSERT_TRUE(log.OpenIn(dir.c_str()));
  std::string longText(1500, 'a');
  log.Write("%s", longText.c_str());
  log.Write("%s", std::string(1000, 'b').c_str());
  // A cut never splits a UTF-8 character: 999 bytes, then a two-byte letter that would end at byte 1001.
  log.Write("%s%s", std::string(999, 'c').c_str(), "\xc3\xbc tail");
  // Error texts of the server may hold conversions; they reach the file as they are.
  log.Write(CString("Access denied for '%s%n%d' 100%"));
  log.Close();
  std::vector<std::string> lines = Lines(Slurp((dir + "/raz_oredad.log").c_str()));
  ASSERT_EQ(5u, lines.size());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(lines[1], m, kEntry));
  // The limit counts the message alone: 1500 characters become 1000, with the time prefix on top.
  // The next message, of exactly 1000, stays whole.
  EXPECT_EQ(std::string(1000, 'a'), m[1]);
  ASSERT_TRUE(std::regex_match(lines[2], m, kEntry));
  EXPECT_EQ(std::string(1000, 'b'), m[1]);
  ASSERT_TRUE(std::regex_match(lines[3], m, kEntry));
  // The two-byte letter takes bytes 1000 and 1001, so keeping 1000 bytes would leave half of it.
  // The cut steps back to 999, and the tail is lost too.
  EXPECT_EQ(std::string(999, 'c'), m[1]);
  ASSERT_TRUE(std::regex_match(lines[4], m, kEntry));
  EXPECT_EQ("Access denied for '%s%n%d' 100%", m[1]);
}

TEST_F(LogTest, ConcurrentWritersNeverMixTheirLines) {
  AcdLog log;
  ASSERT_TRUE(log.OpenIn(dir.c_str()));
  const int threads = 6, writes = 300;
  std::vector<std::thread> pool;
  for (int t = 0; t < threads; ++t) {
    // t is captured by value because the loop goes on changing it while the threads run. The
    // reference to log holds because the threads are joined before log goes out of scope.
    pool.emplace_back([&log, t] {
      // Length and letter both depend on the writer: writer 0 sends 50 A's, writer 5 sends 250
      // F's. A line pieced together from two writers thus fails on its letters or its length.
      std::string payload(50 + t * 40, (char)('A' + t));
      for (int i = 0; i < writes; ++i) log.Write("writer %d entry %d %s", t, i, payload.c_str());
    });
  }
  for (std::thread& th : pool) th.join();
  log.Close();
  std::vector<std::string> lines = Lines(Slurp((dir + "/raz_oredad.log").c_str()));
  // next[t] is the entry number expected next from writer t. Lines of different writers may come
  // in any order, but those of one writer must stand in the order it wrote them.
  std::vector<int> next(threads, 0);
  int dateLines = 0;
  const std::regex entry("\\d\\d:\\d\\d:\\d\\d: writer (\\d) entry (\\d+) ([A-Z]+)");
  for (const std::string& line : lines) {
    if (std::regex_match(line, kDateLine)) {
      ++dateLines;
      continue;
    }
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, entry)) << line.substr(0, 80);
    int t = std::stoi(m[1]);
    EXPECT_EQ(next[t]++, std::stoi(m[2]));
    EXPECT_EQ(std::string(50 + t * 40, (char)('A' + t)), m[3]);
  }
  for (int t = 0; t < threads; ++t) EXPECT_EQ(writes, next[t]);
  EXPECT_GE(dateLines, 1);
  EXPECT_LE(dateLines, 2);  // a second one only if the run crossed midnight
}

TEST_F(LogTest, AFolderThatCannotHoldTheLogFallsBackToTheStateFolder) {
  // A regular file in place of the folder: not writable, whoever runs the test.
  std::string blocker = dir + "/not-a-folder";
  std::ofstream(blocker) << "x";
  std::string state = dir + "/state";
  const char* old = getenv("XDG_STATE_HOME");
  // A copy, since setenv may invalidate the string getenv returned. From here on old tells only
  // whether the variable was set, so that one that was unset is unset again.
  std::string saved = old ? old : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  {
    AcdLog log;
    ASSERT_TRUE(log.OpenIn(blocker.c_str()));
    EXPECT_EQ(CString(state.c_str()) + "/vxa/raz_oredad.log", log.GetPath());
    log.Write("Document destroyed");
  }
  if (old) setenv("XDG_STATE_HOME", saved.c_str(), 1); else unsetenv("XDG_STATE_HOME");
  std::vector<std::string> lines = Lines(Slurp((state + "/vxa/raz_oredad.log").c_str()));
  ASSERT_EQ(2u, lines.size());
  EXPECT_NE(std::string::npos, lines[1].find(": Document destroyed"));

  // Nowhere to write: the log stays closed and writing does nothing.
  setenv("XDG_STATE_HOME", (blocker + "/state").c_str(), 1);
  std::string home = getenv("HOME") ? getenv("HOME") : "";
  // HOME is blocked as well, so that a state folder derived from it cannot be made either: nothing
  // can be created beneath a regular file.
  setenv("HOME", blocker.c_str(), 1);
  AcdLog none;
  EXPECT_FALSE(none.OpenIn(blocker.c_str()));
  EXPECT_STREQ("", none.GetPath());
  none.Write("dropped");
  setenv("HOME", home.c_str(), 1);
  if (old) setenv("XDG_STATE_HOME", saved.c_str(), 1); else unsetenv("XDG_STATE_HOME");
}

// A log that does not exist yet is made, with its folders, at the first entry: a run that writes none (vxa
// --version) leaves nothing on disk. One that exists is appended to.
TEST_F(LogTest, ANewLogIsMadeAtItsFirstEntry) {
  const std::string state = dir + "/state", folder = state + "/vxa";
  const char* old = getenv("XDG_STATE_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  struct stat st;
  {
    AcdLog unused;
    // An empty folder name leads to the state folder. Opening succeeds and GetPath already has its
    // answer, although nothing has been created yet.
    ASSERT_TRUE(unused.OpenIn(""));
    EXPECT_EQ(CString(folder.c_str()) + "/raz_oredad.log", unused.GetPath());
  }
  EXPECT_NE(0, stat(state.c_str(), &st)) << "a log that wrote nothing made its folder";
  {
    AcdLog used;
    ASSERT_TRUE(used.OpenIn(""));
    used.Write("Connect started to %s", "db1");
  }
  {
    AcdLog again;
    ASSERT_TRUE(again.OpenIn(""));
    again.Write("Connected to %s", "db1");
  }
  if (old) setenv("XDG_STATE_HOME", saved.c_str(), 1); else unsetenv("XDG_STATE_HOME");
  ASSERT_EQ(0, stat(folder.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  std::vector<std::string> lines = Lines(Slurp((folder + "/raz_oredad.log").c_str()));
  // A date line and an entry each from used and again, while unused added nothing; the entries are
  // therefore at 1 and 3.
  ASSERT_EQ(4u, lines.size());
  EXPECT_NE(std::string::npos, lines[1].find(": Connect started to db1"));
  EXPECT_NE(std::string::npos, lines[3].find(": Connected to db1"));
}

TEST_F(LogTest, ALinkAtTheLogsNameIsNotWrittenThrough) {
  const std::string victim = dir + "/victim", folder = dir + "/shared", state = dir + "/state";
  std::ofstream(victim) << "not a log\n";
  mkdir(folder.c_str(), 0700);
  // The folder itself can be written to, so the link is what sends the log to the state folder.
  ASSERT_EQ(0, symlink(victim.c_str(), (folder + "/raz_oredad.log").c_str()));
  const char* old = getenv("XDG_STATE_HOME");
  const std::string saved = old ? old : "";
  setenv("XDG_STATE_HOME", state.c_str(), 1);
  {
    AcdLog log;
    ASSERT_TRUE(log.OpenIn(folder.c_str()));
    EXPECT_EQ(CString(state.c_str()) + "/vxa/raz_oredad.log", log.GetPath());
    log.Write("Connected to %s", "x");
  }
  if (old) setenv("XDG_STATE_HOME", saved.c_str(), 1); else unsetenv("XDG_STATE_HOME");
  EXPECT_EQ("not a log\n", Slurp(victim.c_str()));
}

TEST(GlobalLogTest, TheGlobalLogLivesBesideTheExecutableWhichIsTheCurrentFolder) {
  char exe[MAX_PATH + 1] = {0};
  ASSERT_GT(GetModuleFileName(nullptr, exe, MAX_PATH), 0u);
  std::string folder(exe);
  folder.erase(folder.rfind('/'));
  EXPECT_EQ(CString((folder + "/raz_oredad.log").c_str()), theLog.GetPath());
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  // The test changes no folder itself, so the current folder must have been set before it runs. A
  // test that moved elsewhere without going back would break this one.
  EXPECT_EQ(folder, cwd);
}
