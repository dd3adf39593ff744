// vxa end to end: the real program in its own process, headless, with a registry file of its own holding a saved
// connection, driven through its automation channel as a user drives it: the connection dialog, a group chosen in
// the tree, the texts of the three pages and of the detailed records checked against figures worked out here from
// the rows of the database, a status change seen at the next poll, the server stopped under it ("Disconnected")
// and started again for a new connect, and at the end the poll rate and time frame it saved. The program is the
// Debug build: its sanitizers must have nothing to say and it must end with status 0.
#include <gtest/gtest.h>
#include <mysql.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/tests/test_server.h"
#include "platform/backend/automation_client.h"

namespace {

using Words = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// ---- the database, read and changed by the test ------------------------------------------------------------------

// The rows of a statement (NULL as an empty text), through a connection of the test's own.
std::vector<Words> Select(const TestServer& server, const std::string& sql) {
  std::vector<Words> rows;
  MYSQL* m = mysql_init(nullptr);
  if (!mysql_real_connect(m, "127.0.0.1", server.user.c_str(), server.password.c_str(), "acd_db", server.port,
                          nullptr, 0) ||
      mysql_query(m, sql.c_str()) != 0) {
    ADD_FAILURE() << sql << ": " << mysql_error(m);
    mysql_close(m);
    return rows;
  }
  if (MYSQL_RES* res = mysql_store_result(m)) {
    unsigned n = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      Words r;
      for (unsigned i = 0; i < n; ++i) r.push_back(row[i] ? row[i] : "");
      rows.push_back(r);
    }
    mysql_free_result(res);
  }
  mysql_close(m);
  return rows;
}

long long Num(const std::string& s) { return std::atoll(s.c_str()); }

std::string Hms(long long t) {
  char b[32];
  std::snprintf(b, sizeof b, "%02lld:%02lld:%02lld", t / 3600, t % 3600 / 60, t % 60);
  return b;
}
// Seconds of an "hh:mm:ss" text at the start of a cell, -1 when it has none.
long long Seconds(const std::string& text) {
  int h, m, s;
  return std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? h * 3600LL + m * 60 + s : -1;
}
// The per cent in "hh:mm:ss (p%)", -1 when none.
double Percent(const std::string& text) {
  size_t open = text.find('(');
  return open == std::string::npos ? -1 : std::atof(text.c_str() + open + 1);
}
// A mean shown as a duration: rounded to whole seconds.
std::string MeanHms(long long sum, long long count) {
  return Hms(count ? (long long)((double)sum / (double)count + 0.5) : 0);
}

// ---- the program's process ------------------------------------------------------------------------------------------

class Program {
public:
  ~Program() { Kill(); }
  bool Start(const std::string& path, const std::vector<std::string>& env, const std::string& output) {
    m_pid = fork();
    if (m_pid < 0) return false;
    if (m_pid == 0) {
      FILE* out = std::freopen(output.c_str(), "w", stderr);
      if (out) dup2(fileno(stderr), 1);
      for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
      execl(path.c_str(), path.c_str(), (char*)nullptr);
      _exit(127);
    }
    return true;
  }
  bool Running() const { return m_pid > 0; }
  // Waits up to ms for the exit; answers whether it came (its status in *status, as waitpid gives it).
  bool Wait(int ms, int* status) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (m_pid > 0) {
      pid_t r = waitpid(m_pid, status, WNOHANG);
      if (r == m_pid) {
        m_pid = 0;
        return true;
      }
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  void Kill() {
    if (m_pid <= 0) return;
    kill(m_pid, SIGKILL);
    int status;
    waitpid(m_pid, &status, 0);
    m_pid = 0;
  }

private:
  pid_t m_pid = 0;
};

// ---- the test -----------------------------------------------------------------------------------------------------

class ProgramE2ETest : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    ASSERT_GT(server.port, 0);
    build = EnvOr("VXA_BUILD_DIR", ".");
    source = EnvOr("VXA_SOURCE_DIR", ".");
    dbDir = EnvOr("VXA_TESTDB_DIR", "");
    ASSERT_FALSE(dbDir.empty());
    char tmpl[] = "/tmp/vxa-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
    registry = dir + "/registry";
    socket = dir + "/automation";
    output = dir + "/vxa.out";
    // The connection is saved as the run command saves the demo's: by the tool, in the program's registry file.
    std::string save = "echo '" + server.password + "' | env VXA_REGISTRY_FILE=" + registry + " " + build +
                       "/acdclient/ui/tools/vxa-save-connection --password-stdin e2e 127.0.0.1 " + server.user +
                       " >/dev/null";
    ASSERT_EQ(0, std::system(save.c_str()));
  }
  void TearDown() override {
    vxa.Kill();
    // The server runs again for whatever follows (a stop in the middle of a failed run leaves it down).
    DbServer("start");
    if (!HasFailure()) std::system(("rm -rf " + dir).c_str());
    else std::fprintf(stderr, "the run's files stay in %s\n", dir.c_str());
  }

  int DbServer(const std::string& command) {
    return std::system((source + "/scripts/dbserver " + command + " " + dbDir + " >/dev/null 2>&1").c_str());
  }

  void StartProgram() {
    std::vector<std::string> env = {
        "VXA_DISPLAY=headless", "VXA_REGISTRY_FILE=" + registry, std::string("VXA_AUTOMATION=") + socket,
        // A report of either sanitizer ends the program with a status of its own and stays in its output.
        "ASAN_OPTIONS=exitcode=86:detect_leaks=1:abort_on_error=0",
        "UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87",
        "LSAN_OPTIONS=exitcode=88"};
    ASSERT_TRUE(vxa.Start(build + "/acdclient/ui/vxa", env, output));
    ASSERT_TRUE(ui.Connect(socket, 30000)) << "no automation channel at " << socket;
  }

  // Pumps nothing: the program runs by itself; this only asks again until the condition holds.
  bool WaitFor(const std::function<bool()>& condition, int ms = 20000) {
    auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
      if (condition()) return true;
      if (Clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  }
  std::string Find(const Words& criteria, int ms = 20000) {
    Words request = {"find"};
    request.insert(request.end(), criteria.begin(), criteria.end());
    std::string found;
    WaitFor([&] { return !(found = ui.Value(request)).empty(); }, ms);
    return found;
  }
  Words Query(const std::string& hwnd, const Words& words) {
    Words request = {"query", hwnd};
    request.insert(request.end(), words.begin(), words.end());
    Words answer;
    return ui.Ok(request, &answer) ? answer : Words{};
  }
  std::string Text(const std::string& hwnd) { return ui.Value({"text", hwnd}); }
  // Clicks the middle of a window, as a user clicks a button.
  void ClickMiddle(const std::string& hwnd) {
    Words info;
    ASSERT_TRUE(ui.Ok({"info", hwnd}, &info));
    int l, t, r, b;
    ASSERT_EQ(4, std::sscanf(info[3].c_str(), "%d,%d,%d,%d", &l, &t, &r, &b));
    EXPECT_EQ(ui.Request({"click", hwnd, std::to_string((r - l) / 2), std::to_string((b - t) / 2)}), Words{"ok"});
  }
  void Idle() { EXPECT_EQ(ui.Request({"idle", "20000"}), Words{"ok"}); }
  // Keys go to the active window: a menu's keys sent while a dialog that has closed is still the active window (a
  // loaded machine) would open nothing.
  void WaitForTheFrame() {
    EXPECT_TRUE(WaitFor([&] { return ui.Value({"active"}) == frame; })) << "the main window is not active";
  }
  // Options, File and the like by the keyboard, once the main window takes the keys.
  // Each key but the last waits, as a user does, for the menu it opens (a window of the menu class while the menu
  // is open): the keys are queued when the request answers, not yet handled.
  void MenuKeys(const std::vector<std::string>& keys) {
    WaitForTheFrame();
    for (size_t i = 0; i < keys.size(); ++i) {
      Words key = i == 0 ? Words{"key", "MENU", keys[0]} : Words{"key", keys[i]};
      EXPECT_EQ(ui.Request(key), Words{"ok"});
      if (i + 1 < keys.size()) {
        EXPECT_FALSE(Find({"class=#32768", "nth=" + std::to_string(i)}).empty())
            << "no menu open after " << keys[i];
      }
    }
  }
  std::string StatusPane(int pane) {
    Words w = Query(statusBar, {"pane", std::to_string(pane)});
    return w.empty() ? "" : w[0];
  }

  // The connection dialog as the program opens it: the saved connection shown; Connect.
  void AnswerTheConnectionDialog() {
    std::string dialog = Find({"kind=CConnectionDialog", "visible"});
    ASSERT_FALSE(dialog.empty()) << "no connection dialog";
    EXPECT_EQ(Text(dialog), "Connect to MySQL Server");
    Idle();
    EXPECT_EQ(Text(ui.Value({"find", "in=" + dialog, "id=1060"})), "127.0.0.1");
    EXPECT_EQ(Text(ui.Value({"find", "in=" + dialog, "id=1037"})), server.user);
    ClickMiddle(ui.Value({"find", "in=" + dialog, "id=1047"}));
    EXPECT_TRUE(WaitFor([&] { return StatusPane(1) == "Connected to MySQL database server: 127.0.0.1"; }))
        << StatusPane(1);
    EXPECT_TRUE(WaitFor([&] { return ui.Value({"find", "kind=CConnectionDialog", "visible"}).empty(); }))
        << "the connection dialog stays";
  }

  // A page as its grid draws it: per row name (the agent's in column 1, else the first column's), the text of each
  // value block under its title (the first text drawn in the block's columns).
  struct Page {
    std::vector<std::string> titles;
    std::map<std::string, std::map<std::string, std::string>> rows;
    std::vector<std::string> order;
  };
  Page ReadPage(const std::string& grid) {
    Page page;
    Words size = Query(grid, {"size"});
    if (size.size() != 2) return page;
    int rows = std::atoi(size[0].c_str());
    Words header = Query(grid, {"row", "0"});
    std::vector<std::pair<size_t, std::string>> blocks;
    for (size_t c = 2; c < header.size(); ++c)
      if (!header[c].empty()) blocks.push_back({c, header[c]});
    for (auto& b : blocks) page.titles.push_back(b.second);
    for (int r = 1; r <= rows; ++r) {
      Words row = Query(grid, {"row", std::to_string(r)});
      if (row.size() < 2) continue;
      std::string name = !row[1].empty() ? row[1] : row[0];
      if (name.empty()) continue;
      std::map<std::string, std::string> values;
      for (size_t i = 0; i < blocks.size(); ++i) {
        size_t end = i + 1 < blocks.size() ? blocks[i + 1].first : row.size();
        for (size_t c = blocks[i].first; c < end && c < row.size(); ++c)
          if (!row[c].empty()) {
            values[blocks[i].second] = row[c];
            break;
          }
      }
      page.rows[name] = values;
      page.order.push_back(name);
    }
    return page;
  }

  // Switches to a page by a click on its tab, as a user does; answers the page's grid.
  std::string ShowPage(int index, const char* gridKind) {
    std::string strip = Find({"kind=SEC3DTabControl", "visible"});
    Words r = Query(strip, {"tab", std::to_string(index)});
    if (r.size() != 4) {
      ADD_FAILURE() << "no tab " << index;
      return "";
    }
    int x = (std::atoi(r[0].c_str()) + std::atoi(r[2].c_str())) / 2, y = (std::atoi(r[1].c_str()) + std::atoi(r[3].c_str())) / 2;
    EXPECT_EQ(ui.Request({"click", strip, std::to_string(x), std::to_string(y)}), Words{"ok"});
    Idle();
    return Find({std::string("kind=") + gridKind}, 10000);
  }

  // Clicks an item of the groups tree (a group or the server) once the tree shows it.
  void SelectGroup(const std::string& name) {
    std::string tree = Find({"kind=CAcdGroupsTreeView"});
    ASSERT_FALSE(tree.empty());
    Words rect;
    ASSERT_TRUE(WaitFor([&] { return (rect = Query(tree, {"item", name})).size() == 4; }, 30000))
        << "the tree shows no " << name;
    int x = (std::atoi(rect[0].c_str()) + std::atoi(rect[2].c_str())) / 2;
    int y = (std::atoi(rect[1].c_str()) + std::atoi(rect[3].c_str())) / 2;
    EXPECT_EQ(ui.Request({"click", tree, std::to_string(x), std::to_string(y)}), Words{"ok"});
    Idle();
    EXPECT_EQ(Query(tree, {"selected"}), Words{name});
  }

  // Options > Poll Rate: the rate typed in seconds, OK.
  void SetPollRateByMenu(int seconds) {
    MenuKeys({"O", "P"});
    std::string dialog = Find({"text=Poll Rate", "visible"});
    ASSERT_FALSE(dialog.empty()) << "no poll rate dialog";
    std::string edit = ui.Value({"find", "in=" + dialog, "id=1071"});
    ASSERT_FALSE(edit.empty());
    EXPECT_EQ(Text(edit), "5");  // the default, 5000 ms
    ClickMiddle(edit);
    EXPECT_EQ(ui.Request({"key", "END"}), Words{"ok"});
    EXPECT_EQ(ui.Request({"key", "BACK"}), Words{"ok"});
    EXPECT_EQ(ui.Request({"type", std::to_string(seconds)}), Words{"ok"});
    ClickMiddle(ui.Value({"find", "in=" + dialog, "id=1"}));
    // Below 5 seconds the program advises against the rate in a message box, then takes it.
    if (seconds < 5) {
      std::string advice = Find({"text=It is recommended to select poll rate greater than 5 second.", "visible"});
      ASSERT_FALSE(advice.empty()) << "no advice";
      Words info;
      ASSERT_TRUE(ui.Ok({"info", advice}, &info));
      ClickMiddle(ui.Value({"find", "in=" + info[6], "text=OK"}));
    }
    Idle();
    EXPECT_EQ(ui.Value({"find", "text=Poll Rate", "visible"}), "");
  }

  // ---- expected figures, worked out from the rows of the database ----

  // "Current status": per group the agents in each status and the calls in queue; per agent the time in its present
  // status. Empty when the page shows what the rows say, else what differs.
  std::string CheckCurrentStatus(const std::string& grid, const std::string& group, bool agents = true) {
    static const char* titles[6] = {"Online", "Offline", "Busy", "Away", "DND", "Calls in Queue"};
    Page page = ReadPage(grid);
    long long now = std::time(nullptr);
    std::ostringstream diff;
    if (page.titles != std::vector<std::string>(titles, titles + 6)) diff << "titles differ; ";
    long long counts[5] = {};
    for (const Words& r : Select(server, "SELECT Agent_Name, Status, Timestamp FROM stock_relations WHERE "
                                         "Serv_Name = 'vxa1' AND Group_Name = '" + group + "' AND State = 1")) {
      int status = (int)Num(r[1]);
      ++counts[status];
      if (!agents) continue;
      const auto& row = page.rows["A" + r[0]];
      if (row.size() != 1 || !row.count(titles[status])) {
        diff << "A" << r[0] << " has " << row.size() << " values, none under " << titles[status] << "; ";
        continue;
      }
      long long shown = Seconds(row.at(titles[status])), expected = now - Num(r[2]);
      if (shown > expected + 1 || shown < expected - kSlackSeconds)
        diff << "A" << r[0] << " " << row.at(titles[status]) << " for " << Hms(expected) << "; ";
    }
    std::string queue = Select(server, "SELECT Calls_inQueue FROM stock_groups WHERE Serv_Name = 'vxa1' AND "
                                       "Group_Name = '" + group + "'")[0][0];
    const auto& g = page.rows["G" + group];
    for (int i = 0; i < 6; ++i) {
      std::string expected = i < 5 ? std::to_string(counts[i]) : queue;
      auto it = g.find(titles[i]);
      if (it == g.end() || it->second != expected)
        diff << "G" << group << " " << titles[i] << " " << (it == g.end() ? "none" : it->second) << " for " << expected
             << "; ";
    }
    return diff.str();
  }

  // "Current status" of the server item: every group's counts and calls in queue, and the totals row "ACD" summing
  // them over the groups.
  std::string CheckServerStatus(const std::string& grid) {
    static const char* titles[6] = {"Online", "Offline", "Busy", "Away", "DND", "Calls in Queue"};
    Page page = ReadPage(grid);
    std::map<std::string, std::vector<long long>> groups;
    for (const Words& r : Select(server, "SELECT Group_Name, Calls_inQueue FROM stock_groups WHERE Serv_Name = "
                                         "'vxa1' AND State = 1")) {
      groups[r[0]].assign(6, 0);
      groups[r[0]][5] = Num(r[1]);
    }
    for (const Words& r : Select(server, "SELECT Group_Name, Status FROM stock_relations WHERE Serv_Name = 'vxa1' "
                                         "AND State = 1"))
      if (groups.count(r[0]) && Num(r[1]) >= 0 && Num(r[1]) < 5) ++groups[r[0]][Num(r[1])];
    std::vector<long long> totals(6);
    std::ostringstream diff;
    auto compare = [&](const std::string& name, const std::vector<long long>& expected) {
      const auto& row = page.rows[name];
      for (int i = 0; i < 6; ++i) {
        auto it = row.find(titles[i]);
        if (it == row.end() || it->second != std::to_string(expected[i]))
          diff << name << " " << titles[i] << " " << (it == row.end() ? "none" : it->second) << " for "
               << expected[i] << "; ";
      }
    };
    for (auto& [name, counts] : groups) {
      compare("G" + name, counts);
      for (int i = 0; i < 6; ++i) totals[i] += counts[i];
    }
    compare("ACD", totals);
    if (page.order.empty() || page.order[0] != "ACD") diff << "the totals row is not first; ";
    return diff.str();
  }

  // "Status statistics": per agent the seconds in each status within the window (the present status since it
  // began, the finished periods within the window) and their share of the agent's time; per group the means.
  std::string CheckStatusStatistics(const std::string& grid, const std::string& group) {
    static const char* titles[5] = {"Online time\n(hh:mm:ss)", "Offline time\n(hh:mm:ss)", "Busy time\n(hh:mm:ss)",
                                    "Away time\n(hh:mm:ss)", "DND time\n(hh:mm:ss)"};
    Page page = ReadPage(grid);
    long long now = std::time(nullptr);
    std::map<std::string, std::vector<double>> seconds;
    for (const Words& r : Select(server, "SELECT Agent_Name, Status, Timestamp FROM stock_relations WHERE "
                                         "Serv_Name = 'vxa1' AND Group_Name = '" + group + "'")) {
      seconds[r[0]].resize(5);
      seconds[r[0]][Num(r[1])] += (double)(now - Num(r[2]));
    }
    for (const Words& r : Select(server, "SELECT Agent_Name, Status, TimeEnd - TimeStart FROM stock_status WHERE "
                                         "Serv_Name = 'vxa1' AND Group_Name = '" + group + "'")) {
      seconds[r[0]].resize(5);
      seconds[r[0]][Num(r[1])] += (double)Num(r[2]);
    }
    std::ostringstream diff;
    if (page.titles != std::vector<std::string>(titles, titles + 5)) diff << "titles differ; ";
    std::vector<double> meanSeconds(5), meanPercent(5);
    auto compare = [&](const std::string& name, int status, double s, double p) {
      const auto& row = page.rows[name];
      auto it = row.find(titles[status]);
      std::string text = it == row.end() ? "none" : it->second;
      // The program read the time at its last pass, a little before now.
      bool ok = s == 0 ? text == "00:00:00 (0.0%)"
                       : Seconds(text) <= s + 1 && Seconds(text) >= s - kSlackSeconds && std::fabs(Percent(text) - p) < 0.5;
      if (!ok) diff << name << " " << titles[status] << " " << text << " for " << Hms((long long)s) << " " << p << "%; ";
    };
    for (auto& [agent, v] : seconds) {
      double total = 0;
      for (double s : v) total += s;
      for (int i = 0; i < 5; ++i) {
        double p = total > 0 ? v[i] * 100.0 / total : 0;
        compare("A" + agent, i, v[i], p);
        meanSeconds[i] += v[i] / (double)seconds.size();
        meanPercent[i] += p / (double)seconds.size();
      }
    }
    for (int i = 0; i < 5; ++i) compare("G" + group, i, meanSeconds[i], meanPercent[i]);
    return diff.str();
  }

  // "Call statistics": per group the calls answered (their mean talk time), the mean queue wait of all its calls,
  // the calls received, rejected for overflow and time-out, abandoned (their mean wait); per agent its answered
  // calls with their mean talk time and queue wait.
  std::string CheckCallStatistics(const std::string& grid, const std::string& group) {
    static const char* titles[8] = {"Calls\nAnswered",     "Duration Avg\n(hh:mm:ss)", "Queue Wait\n(hh:mm:ss)",
                                    "Calls\nReceived",     "Rejected\n(Overflow)",     "Rejected\n(Timeout)",
                                    "Calls\nAbandoned",    "Abandoned Wait\n(hh:mm:ss)"};
    Page page = ReadPage(grid);
    std::set<std::string> received, abandoned;
    long long answered = 0, talk = 0, queue = 0, calls = 0, overflow = 0, timeout = 0, abandonedWait = 0,
              abandonedRows = 0;
    struct Agent {
      long long answered = 0, talk = 0, queue = 0;
    };
    std::map<std::string, Agent> agents;
    for (const Words& r : Select(server, "SELECT Call_GUID, Agent_Name, Call_State, Close_Reason, Queue_Dur, "
                                         "Call_Dur FROM stock_cdr WHERE Serv_Name = 'vxa1' AND Group_Name = '" +
                                             group + "'")) {
      long long state = Num(r[2]), reason = Num(r[3]), wait = Num(r[4]), dur = Num(r[5]);
      received.insert(r[0]);
      ++calls;
      queue += wait;
      if (state == 0) {
        ++answered;
        talk += dur;
        Agent& a = agents[r[1]];
        ++a.answered;
        a.talk += dur;
        a.queue += wait;
      } else if (state == 1) {
        abandoned.insert(r[0]);
        abandonedWait += wait;
        ++abandonedRows;
      } else if (state == 2 && reason == 4) {
        ++overflow;
      } else if (state == 2 && reason == 2) {
        ++timeout;
      }
    }
    std::ostringstream diff;
    if (page.titles != std::vector<std::string>(titles, titles + 8)) diff << "titles differ; ";
    auto compare = [&](const std::string& name, const std::vector<std::string>& expected) {
      const auto& row = page.rows[name];
      for (size_t i = 0; i < expected.size(); ++i) {
        auto it = row.find(titles[i]);
        if (it == row.end() || it->second != expected[i])
          diff << name << " " << titles[i] << " " << (it == row.end() ? "none" : it->second) << " for " << expected[i]
               << "; ";
      }
      if (row.size() != expected.size()) diff << name << " shows " << row.size() << " values; ";
    };
    compare("G" + group, {std::to_string(answered), MeanHms(talk, answered), MeanHms(queue, calls),
                          std::to_string(received.size()), std::to_string(overflow), std::to_string(timeout),
                          std::to_string(abandoned.size()), MeanHms(abandonedWait, abandonedRows)});
    for (auto& [agent, a] : agents)
      if (!agent.empty())
        compare("A" + agent, {std::to_string(a.answered), MeanHms(a.talk, a.answered), MeanHms(a.queue, a.answered)});
    return diff.str();
  }

  // The detailed records of the group, newest first: the count in the caption, then per record its time, caller,
  // called agent, time on hold, time on the live call and close reason (the group's own column hidden).
  std::string CheckRecords(const std::string& grid, const std::string& group) {
    static const std::map<long long, std::string> reasons = {{0, "Closed By Caller/Agent"},
                                                             {1, "Closed By Caller/Agent"},
                                                             {24, "Rejected Overflow"},
                                                             {22, "Rejected Timeout"},
                                                             {10, "Abandoned"}};
    std::vector<Words> rows = Select(server, "SELECT Timestamp, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, "
                                             "Call_State, Close_Reason FROM stock_cdr WHERE Serv_Name = 'vxa1' AND "
                                             "Group_Name = '" + group + "' ORDER BY ID DESC");
    std::ostringstream diff;
    Words caption = Query(grid, {"row", "0"});
    std::string expectedCaption = "Call Statistics Detailed Information ( " + std::to_string(rows.size()) + " records )";
    if (caption.empty() || caption[0] != expectedCaption)
      diff << "caption " << (caption.empty() ? "none" : caption[0]) << "; ";
    Words titles = Query(grid, {"row", "2"});
    Words expectedTitles = {"Date/Time", "", "Caller ID", "Called ID", "Time on Hold", "Time on Live Call",
                            "Close Reason"};
    if (titles != expectedTitles) diff << "titles differ; ";
    for (size_t i = 0; i < rows.size(); ++i) {
      const Words& r = rows[i];
      Words shown = Query(grid, {"row", std::to_string(3 + i)});
      time_t t = (time_t)Num(r[0]);
      char clock[16];
      std::strftime(clock, sizeof clock, "%H:%M:%S", std::localtime(&t));
      long long hold = Num(r[3]), live = Num(r[4]);
      Words expected = {clock,
                        "",
                        r[1],
                        r[2].empty() ? "" : "A" + r[2],
                        hold ? Hms(hold) : "",
                        live ? Hms(live) : "",
                        reasons.count(Num(r[5]) * 10 + Num(r[6])) ? reasons.at(Num(r[5]) * 10 + Num(r[6])) : ""};
      bool ok = shown.size() == expected.size() && shown[0].find(clock) != std::string::npos;
      for (size_t c = 1; ok && c < expected.size(); ++c) ok = shown[c] == expected[c];
      if (!ok) {
        diff << "record " << i << ":";
        for (const std::string& w : shown) diff << " [" << w << "]";
        diff << " for";
        for (const std::string& w : expected) diff << " [" << w << "]";
        diff << "; ";
      }
    }
    return diff.str();
  }

  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The values of the program's "Settings" section in its registry file.
  std::map<std::string, std::string> SavedSettings() {
    std::map<std::string, std::string> values;
    std::istringstream in(ReadFile(registry));
    std::string line;
    bool inSettings = false;
    while (std::getline(in, line)) {
      if (!line.empty() && line[0] == '[') {
        inSettings = line == "[HKEY_CURRENT_USER\\Software\\Ostrel\\VXA\\Settings]";
        continue;
      }
      size_t eq = line.find("\"=\"");
      if (inSettings && line.size() > 1 && line[0] == '"' && eq != std::string::npos && line.back() == '"')
        values[line.substr(1, eq - 1)] = line.substr(eq + 3, line.size() - eq - 4);
    }
    return values;
  }
  static std::string SnapshotPath(const char* name) {
    std::string dir = EnvOr("VXA_SOURCE_DIR", ".") + "/build/snapshots/app";
    std::system(("mkdir -p " + dir).c_str());
    return dir + "/" + name;
  }

  // The texts a tree shows, in order (the items of collapsed parents are not shown).
  Words TreeItems(const char* kind) { return Query(Find({std::string("kind=") + kind}), {"items"}); }
  static bool Holds(const Words& words, const std::string& word) {
    return std::find(words.begin(), words.end(), word) != words.end();
  }
  // Clicks a bar button of the trees: "ACD Groups" at the bar's top edge, "ACD Agents" at its bottom edge while the
  // groups are open.
  void OpenTreeBar(bool agents) {
    std::string bar = Find({"kind=CAcdBasicBar"});
    Words info;
    ASSERT_TRUE(ui.Ok({"info", bar}, &info));
    int l, t, r, b;
    ASSERT_EQ(4, std::sscanf(info[3].c_str(), "%d,%d,%d,%d", &l, &t, &r, &b));
    EXPECT_EQ(ui.Request({"click", bar, std::to_string((r - l) / 2), std::to_string(agents ? b - t - 10 : 10)}),
              Words{"ok"});
    Idle();
  }
  // Each page shows its own titles: the page title in the top-left cell, then its value blocks' titles.
  std::string CheckPageTitles(int page) {
    static const char* kinds[3] = {"CAcdStatusGridView", "CAcdStatsGridView", "CAcdCallStatsGridView"};
    static const std::vector<std::string> titles[3] = {
        {"Current status", "Online", "Offline", "Busy", "Away", "DND", "Calls in Queue"},
        {"Status statistics", "Online time\n(hh:mm:ss)", "Offline time\n(hh:mm:ss)", "Busy time\n(hh:mm:ss)",
         "Away time\n(hh:mm:ss)", "DND time\n(hh:mm:ss)"},
        {"Call statistics", "Calls\nAnswered", "Duration Avg\n(hh:mm:ss)", "Queue Wait\n(hh:mm:ss)",
         "Calls\nReceived", "Rejected\n(Overflow)", "Rejected\n(Timeout)", "Calls\nAbandoned",
         "Abandoned Wait\n(hh:mm:ss)"}};
    Words header = Query(Find({std::string("kind=") + kinds[page]}), {"row", "0"});
    Words shown;
    for (const std::string& text : header)
      if (!text.empty()) shown.push_back(text);
    return shown == titles[page] ? "" : "page " + std::to_string(page) + " shows " + ::testing::PrintToString(shown);
  }

  static constexpr int kPollSeconds = 3;
  // How far behind the program's last pass may lie when the test reads a time.
  static constexpr long long kSlackSeconds = 15;

  TestServer server;
  std::string build, source, dbDir, dir, registry, socket, output;
  Program vxa;
  platform::AutomationClient ui;
  std::string statusBar, frame;
};

}  // namespace

TEST_F(ProgramE2ETest, ConnectPagesRecordsChangeServerLossAndSavedSettings) {
  StartProgram();
  statusBar = Find({"kind=CStatusBar"});
  ASSERT_FALSE(statusBar.empty());
  frame = Find({"kind=CMainFrame"});

  // ---- the connection dialog the program opens by itself ----
  AnswerTheConnectionDialog();
  ASSERT_FALSE(HasFailure());

  // ---- the poll rate (Options > Poll Rate) and the time frame (Options > Timeframe > Monthly), by the menu ----
  SetPollRateByMenu(kPollSeconds);
  MenuKeys({"O", "F", "M"});
  Idle();

  // ---- a group chosen in the tree, its agents shown ----
  SelectGroup("G301");
  EXPECT_EQ(ui.Request({"key", "RIGHT"}), Words{"ok"});  // expands it: its agents join the pages

  // ---- the three pages and the records against the database's rows ----
  std::string statusGrid = ShowPage(0, "CAcdStatusGridView");
  ASSERT_FALSE(statusGrid.empty());
  std::string diff;
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckCurrentStatus(statusGrid, "301")).empty(); })) << diff;
  std::string statsGrid = ShowPage(1, "CAcdStatsGridView");
  ASSERT_FALSE(statsGrid.empty());
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckStatusStatistics(statsGrid, "301")).empty(); })) << diff;
  std::string callsGrid = ShowPage(2, "CAcdCallStatsGridView");
  ASSERT_FALSE(callsGrid.empty());
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckCallStatistics(callsGrid, "301")).empty(); })) << diff;
  std::string records = Find({"kind=CAcdCallStatsDetailsView", "visible"});
  ASSERT_FALSE(records.empty());
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckRecords(records, "301")).empty(); })) << diff;
  ui.Request({"snapshot", frame, SnapshotPath("e2e_call_statistics.png")});

  // ---- every page, both trees and the records from the keyboard alone; the channel presses and releases each
  // chord before the program takes it, as a busy machine does ----
  const std::pair<Words, const char*> walk[] = {
      {{"CONTROL", "2"}, "CAcdStatsGridView"},     {{"CONTROL", "A"}, "CAcdAgentsTreeView"},
      {{"CONTROL", "3"}, "CAcdCallStatsGridView"}, {{"F6"}, "CAcdCallStatsDetailsView"},
      {{"CONTROL", "G"}, "CAcdGroupsTreeView"},    {{"CONTROL", "1"}, "CAcdStatusGridView"},
  };
  for (const auto& [keys, kind] : walk) {
    Words press = {"key"};
    press.insert(press.end(), keys.begin(), keys.end());
    EXPECT_EQ(ui.Request(press), Words{"ok"});
    Idle();
    // The focus window's kinds, most derived first, and whether it is shown.
    Words info = ui.Request({"info", ui.Value({"focus"})});
    ASSERT_EQ(info.size(), 9u) << ::testing::PrintToString(press);
    EXPECT_EQ(info[8].substr(0, info[8].find(' ')), kind) << ::testing::PrintToString(press);
    EXPECT_EQ(info[5], "1") << kind;
  }

  // ---- a status changed in the database shows at the next poll ----
  statusGrid = ShowPage(0, "CAcdStatusGridView");
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckCurrentStatus(statusGrid, "301")).empty(); })) << diff;
  ASSERT_EQ(ExecOn(server, "UPDATE stock_relations SET Status = 2, Timestamp = UNIX_TIMESTAMP(), "
                           "Modified = Modified + 1 WHERE Serv_Name = 'vxa1' AND Group_Name = '301' AND "
                           "Agent_Name = '4002'"),
            "");
  // At the next poll, not at the one after: counted in passes (each moves the period pane on after its figures),
  // however long a pass takes on a loaded machine. Of the passes that end after the change, the first may have
  // begun before it; the second began after it and shows it. The change raises the server's change count, so the
  // trees are read again and the page may show the server's groups: the group's row is there either way.
  std::string pane = StatusPane(3);
  int passes = 0;
  auto countPass = [&] {
    std::string now = StatusPane(3);
    if (now != pane) ++passes;
    pane = now;
  };
  bool seen = WaitFor([&] {
    if ((diff = CheckCurrentStatus(statusGrid, "301", false)).empty()) return true;
    countPass();
    return false;
  }, 60000);
  EXPECT_TRUE(seen) << diff;
  // The pass that showed it moves the pane on just after its figures.
  Idle();
  countPass();
  EXPECT_LE(passes, 2) << "passes ended before the change showed";
  // The server item: every group of the server and the totals.
  SelectGroup("VXA (vxa1)");
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckServerStatus(statusGrid)).empty(); })) << diff;
  ui.Request({"snapshot", frame, SnapshotPath("e2e_current_status_changed.png")});

  // ---- the server stopped under the program: "Disconnected", no crash; back again, Connect works ----
  ASSERT_EQ(0, DbServer("stop"));
  EXPECT_TRUE(WaitFor([&] { return StatusPane(1) == "Disconnected"; }, 60000)) << StatusPane(1);
  ui.Request({"snapshot", frame, SnapshotPath("e2e_disconnected.png")});
  int status = 0;
  EXPECT_FALSE(vxa.Wait(0, &status)) << "the program ended";
  EXPECT_EQ(ui.Request({"ping"}), Words{"ok"});
  ASSERT_EQ(0, DbServer("start"));
  MenuKeys({"F", "C"});
  AnswerTheConnectionDialog();
  SelectGroup("G301");
  EXPECT_EQ(ui.Request({"key", "RIGHT"}), Words{"ok"});
  Idle();
  EXPECT_EQ(Query(Find({"kind=CAcdGroupsTreeView"}), {"selected"}), Words{"G301"});
  statusGrid = ShowPage(0, "CAcdStatusGridView");
  EXPECT_TRUE(WaitFor([&] { return (diff = CheckCurrentStatus(statusGrid, "301")).empty(); })) << diff;

  // ---- the records of the whole server: the wheel and a drag of the thumb; the updates go on after them ----
  ASSERT_FALSE(ShowPage(2, "CAcdCallStatsGridView").empty());
  SelectGroup("VXA (vxa1)");
  records = Find({"kind=CAcdCallStatsDetailsView", "visible"});
  ASSERT_FALSE(records.empty());
  // Position, maximum, the record in the top row, the thumb (client coordinates).
  Words place;
  auto readPlace = [&] { return (place = Query(records, {"records"})).size() == 7; };
  auto at = [&](int i) { return std::atoi(place[i].c_str()); };
  ASSERT_TRUE(WaitFor([&] { return readPlace() && at(1) > 1000 && at(2) == 0; })) << ::testing::PrintToString(place);
  // The wheel turns the window with the focus: a click in the records gives it to them.
  EXPECT_EQ(ui.Request({"click", records, "100", "60"}), Words{"ok"});
  Idle();
  for (int notch = 0; notch < 4; ++notch)
    EXPECT_EQ(ui.Request({"wheel", records, "100", "60", "-120"}), Words{"ok"});
  EXPECT_TRUE(WaitFor([&] { return readPlace() && at(0) >= 4 && at(2) == at(0); })) << ::testing::PrintToString(place);
  ASSERT_TRUE(readPlace());
  int x = (at(3) + at(5)) / 2, y = (at(4) + at(6)) / 2;
  int before = at(0);
  EXPECT_EQ(ui.Request({"down", records, std::to_string(x), std::to_string(y)}), Words{"ok"});
  EXPECT_EQ(ui.Request({"move", records, std::to_string(x), std::to_string(y + 40)}), Words{"ok"});
  EXPECT_EQ(ui.Request({"move", records, std::to_string(x), std::to_string(y + 80)}), Words{"ok"});
  EXPECT_EQ(ui.Request({"up", records, std::to_string(x), std::to_string(y + 80)}), Words{"ok"});
  EXPECT_TRUE(WaitFor([&] { return readPlace() && at(0) > before + 90 && at(2) == at(0); }))
      << ::testing::PrintToString(place);
  // The figures stay live: the period pane moves on at the next polls.
  std::string period = StatusPane(3);
  EXPECT_TRUE(WaitFor([&] { return StatusPane(3) != period; })) << period;
  period = StatusPane(3);
  EXPECT_TRUE(WaitFor([&] { return StatusPane(3) != period; })) << period;

  // ---- closed by File > Exit: status 0, nothing from the sanitizers, the settings saved ----
  MenuKeys({"F", "X"});
  ASSERT_TRUE(vxa.Wait(90000, &status)) << "the program did not end";
  ui.Close();
  std::string out = ReadFile(output);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n" << out;
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error", "UndefinedBehaviorSanitizer"})
    EXPECT_EQ(out.find(report), std::string::npos) << out;
  std::map<std::string, std::string> settings = SavedSettings();
  EXPECT_EQ(settings["poll_rate"], std::to_string(kPollSeconds * 1000));
  EXPECT_EQ(settings["time_frame"], "2");
}

// A second ACD server: after File > Change ACD server both trees show it within one poll, also the one whose bar is
// closed, and every page keeps its own titles; a tree rebuilt by a change of the memberships keeps the item the user
// chose, expanded as it was.
TEST_F(ProgramE2ETest, ChangeServerMovesBothTreesAndRebuildsKeepTheChosenItem) {
  auto cleanUp = [&] {
    for (const char* table : {"stock_time", "stock_groups", "stock_agents", "stock_relations"})
      EXPECT_EQ(ExecOn(server, std::string("DELETE FROM ") + table + " WHERE Serv_Name = 'vxa2'"), "");
    // The agents the test adds, so that a second run on the same database starts as the first.
    for (const char* table : {"stock_relations", "stock_agents"})
      EXPECT_EQ(ExecOn(server, std::string("DELETE FROM ") + table +
                                   " WHERE Serv_Name = 'vxa1' AND Agent_Name IN ('4009', "
                                   "'4010 Alexandra Montgomery-Fitzwilliam')"),
                "");
  };
  cleanUp();
  StartProgram();
  statusBar = Find({"kind=CStatusBar"});
  frame = Find({"kind=CMainFrame"});
  AnswerTheConnectionDialog();
  ASSERT_FALSE(HasFailure());
  SetPollRateByMenu(kPollSeconds);
  const int limitMs = kPollSeconds * 1000 + 2000;

  // ---- a group chosen and expanded; a new agent of it rebuilds the tree ----
  SelectGroup("G301");
  EXPECT_EQ(ui.Request({"key", "RIGHT"}), Words{"ok"});
  Idle();
  ASSERT_TRUE(Holds(TreeItems("CAcdGroupsTreeView"), "A4001"));
  ASSERT_EQ(ExecOn(server, "INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES "
                           "('vxa1', '4009', 1, 1)"),
            "");
  ASSERT_EQ(ExecOn(server, "INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, "
                           "Modified) VALUES ('vxa1', '301', '4009', 1, 0, UNIX_TIMESTAMP(), 1)"),
            "");
  // The new agent shows under the group only when the rebuild kept it expanded.
  EXPECT_TRUE(WaitFor([&] { return Holds(TreeItems("CAcdGroupsTreeView"), "A4009"); }, limitMs + 5000))
      << ::testing::PrintToString(TreeItems("CAcdGroupsTreeView"));
  EXPECT_EQ(Query(Find({"kind=CAcdGroupsTreeView"}), {"selected"}), Words{"G301"});
  std::string statusGrid = ShowPage(0, "CAcdStatusGridView");
  EXPECT_TRUE(WaitFor([&] { return ReadPage(statusGrid).rows.count("A4009") == 1; }));

  // ---- an agent whose name its column cuts: resting the mouse on it shows the whole name in a tip ----
  const std::string longName = "4010 Alexandra Montgomery-Fitzwilliam";
  for (const std::string& sql :
       {"INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('vxa1', '" + longName + "', 1, 1)",
        "INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES "
        "('vxa1', '301', '" + longName + "', 1, 0, UNIX_TIMESTAMP(), 1)"})
    ASSERT_EQ(ExecOn(server, sql), "") << sql;
  int nameRow = 0;
  EXPECT_TRUE(WaitFor([&] {
    const Words size = Query(statusGrid, {"size"});
    for (int r = 1; !size.empty() && r <= std::atoi(size[0].c_str()); ++r)
      if (Query(statusGrid, {"cell", std::to_string(r), "1"}) == Words{"A" + longName}) nameRow = r;
    return nameRow != 0;
  }, limitMs + 5000)) << "the long-named agent never came";
  Words cell = Query(statusGrid, {"rect", std::to_string(nameRow), "1"});
  ASSERT_EQ(cell.size(), 4u);
  EXPECT_EQ(ui.Request({"move", statusGrid, std::to_string((std::atoi(cell[0].c_str()) + std::atoi(cell[2].c_str())) / 2),
                        std::to_string((std::atoi(cell[1].c_str()) + std::atoi(cell[3].c_str())) / 2)}),
            Words{"ok"});
  EXPECT_FALSE(Find({"text=A" + longName, "visible"}, 10000).empty()) << "no tip with the whole name";

  // ---- another server chosen with the agents' bar open ----
  for (const char* sql :
       {"INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('vxa2', 0)",
        "INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) VALUES ('vxa2', 'B1', 1, 0, 1)",
        "INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) VALUES ('vxa2', 'B9', 1, 1)",
        "INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) VALUES "
        "('vxa2', 'B1', 'B9', 1, 0, UNIX_TIMESTAMP(), 1)"})
    ASSERT_EQ(ExecOn(server, sql), "") << sql;
  OpenTreeBar(true);
  std::string agents = Find({"kind=CAcdAgentsTreeView", "visible"});
  ASSERT_FALSE(agents.empty());
  Words rect;
  ASSERT_TRUE(WaitFor([&] { return (rect = Query(agents, {"item", "A4001"})).size() == 4; }));
  EXPECT_EQ(ui.Request({"click", agents, std::to_string((std::atoi(rect[0].c_str()) + std::atoi(rect[2].c_str())) / 2),
                        std::to_string((std::atoi(rect[1].c_str()) + std::atoi(rect[3].c_str())) / 2)}),
            Words{"ok"});
  Idle();
  ASSERT_FALSE(ShowPage(2, "CAcdCallStatsGridView").empty());
  MenuKeys({"F", "S"});
  std::string dialog = Find({"text=Select ACD server from the list", "visible"});
  ASSERT_FALSE(dialog.empty()) << "no server list";
  // The servers stand in the order the database lists them, whatever it is: vxa2 is clicked where it is.
  std::string list = ui.Value({"find", "in=" + dialog, "id=1074"});
  Words item = Query(list, {"item", "vxa2"});
  ASSERT_EQ(item.size(), 4u) << ::testing::PrintToString(Query(list, {"items"}));
  const int itemY = (std::atoi(item[1].c_str()) + std::atoi(item[3].c_str())) / 2;
  EXPECT_EQ(ui.Request({"click", list, "8", std::to_string(itemY)}), Words{"ok"});
  ClickMiddle(ui.Value({"find", "in=" + dialog, "id=1"}));
  // Both trees on the new server by the next poll: counted in passes (each moves the period pane on), however long
  // a pass takes on a loaded machine. The first pass that ends after the change may have begun before it; the second
  // began after it and shows it.
  std::string periodPane = StatusPane(3);
  int passesSince = 0;
  bool moved = WaitFor(
      [&] {
        Words g = TreeItems("CAcdGroupsTreeView"), a = TreeItems("CAcdAgentsTreeView");
        if (!g.empty() && g[0] == "VXA (vxa2)" && Holds(g, "GB1") && !Holds(g, "G301") && !a.empty() &&
            a[0] == "VXA (vxa2)" && Holds(a, "AB9"))
          return true;
        std::string now = StatusPane(3);
        if (now != periodPane) ++passesSince;
        periodPane = now;
        return false;
      },
      60000);
  EXPECT_TRUE(moved) << ::testing::PrintToString(TreeItems("CAcdGroupsTreeView")) << " / "
                     << ::testing::PrintToString(TreeItems("CAcdAgentsTreeView"));
  EXPECT_LE(passesSince, 1) << "the trees moved after " << passesSince << " passes";

  // ---- each page its own titles after the change, the last page shown first ----
  std::string diff;
  for (int page : {0, 1, 2, 0}) {
    static const char* kinds[3] = {"CAcdStatusGridView", "CAcdStatsGridView", "CAcdCallStatsGridView"};
    ASSERT_FALSE(ShowPage(page, kinds[page]).empty());
    EXPECT_TRUE(WaitFor([&] { return (diff = CheckPageTitles(page)).empty(); }, 60000)) << diff;
  }
  ui.Request({"snapshot", frame, SnapshotPath("e2e_changed_server.png")});

  // ---- from the groups to the agents on Current status: the grid's pixels are those of a fresh paint ----
  std::string grid = ShowPage(0, "CAcdStatusGridView");
  OpenTreeBar(false);
  SelectGroup("VXA (vxa2)");
  OpenTreeBar(true);
  std::string shown = dir + "/shown.png", fresh = dir + "/fresh.png";
  // A poll between the two pictures may change the figures (their blue mark): three tries; a fault outlives them.
  bool same = false;
  for (int i = 0; i < 3 && !same; ++i) {
    Idle();
    EXPECT_EQ(ui.Request({"snapshot", grid, shown, "client"}), Words{"ok"});
    EXPECT_EQ(ui.Request({"redraw", grid}), Words{"ok"});
    EXPECT_EQ(ui.Request({"snapshot", grid, fresh, "client"}), Words{"ok"});
    same = ReadFile(shown) == ReadFile(fresh) && !ReadFile(shown).empty();
  }
  EXPECT_TRUE(same) << "compare " << shown << " with " << fresh;

  MenuKeys({"F", "X"});
  int status = 0;
  EXPECT_TRUE(vxa.Wait(90000, &status)) << "the program did not end";
  ui.Close();
  cleanUp();
}
