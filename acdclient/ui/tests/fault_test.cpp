// The monitor with its real views against a database server that the test kills (SIGKILL) and starts again: the
// connection pane says "Disconnected", the title "no session", and Connect works once the server is back; a connect
// to the stopped server, and one whose server dies while it reads the server list, show the client library's text;
// then the fault run, fifty kills at random moments of the connect, the first update, the polling passes and the
// waits between them on every page, each followed by a connect that must succeed. ASan and UBSan watch every thread.
// The phases share the one server, so they run in one test.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <thread>

#include "acdclient/engine/session/log.h"
#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_view.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"
#include "toolkit/controls/shortcut_bar/sec_bar.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

const int kKills = 50;
const int kPollRate = 1000;

std::string ServerDir() {
  std::string info = std::getenv("VXA_TESTDB_INFO") ? std::getenv("VXA_TESTDB_INFO") : "";
  return info.substr(0, info.rfind('/'));
}

pid_t ServerPid() {
  std::ifstream f(ServerDir() + "/server.info");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("pid=", 0) == 0) return (pid_t)std::stol(line.substr(4));
  return -1;
}

// Killed and ended: a zombie that its parent has not reaped yet holds no port or file any more.
bool Gone(pid_t pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind("State:", 0) == 0) return line.find('Z') != std::string::npos;
  return true;
}

// Starts the server again on its data, as scripts/dbserver does after a crash; the port must stay the same, since
// the client library took the default port from the environment once.
bool RestartServer(int port) {
  std::string cmd = std::string(std::getenv("VXA_SOURCE_DIR")) + "/scripts/dbserver start '" + ServerDir() + "'";
  if (std::system(cmd.c_str()) != 0) return false;
  TestServer now;
  return ReadServerInfo(ServerDir() + "/server.info", &now) && now.port == port;
}

// Holds a write lock on a table from a session of its own (and says so in *locked), so that the program's next
// statement on it waits in the server, and kills the server (or sends it another signal, such as SIGSTOP) once the
// process list shows that statement waiting (or after 10 s). Answers whether it saw the statement.
bool KillInStatement(pid_t pid, const char* table, std::atomic<bool>* killed, std::atomic<bool>* locked = nullptr,
                     int signal = SIGKILL) {
  const TestServer& server = UseTestServer();
  MYSQL* m = mysql_init(nullptr);
  bool seen = false;
  if (m && mysql_real_connect(m, "127.0.0.1", server.user.c_str(), server.password.c_str(), "acd_db", server.port,
                              nullptr, 0) &&
      mysql_query(m, (std::string("LOCK TABLES ") + table + " WRITE").c_str()) == 0) {
    if (locked) *locked = true;
    const char* waiting = "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE COMMAND = 'Query' AND "
                          "ID <> CONNECTION_ID() AND STATE LIKE '%lock%'";
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!seen && std::chrono::steady_clock::now() < end && mysql_query(m, waiting) == 0) {
      if (MYSQL_RES* res = mysql_store_result(m)) {
        MYSQL_ROW row = mysql_fetch_row(res);
        seen = row && row[0] && std::atoi(row[0]) > 0;
        mysql_free_result(res);
      }
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  *killed = true;
  kill(pid, signal);
  if (m) mysql_close(m);
  mysql_thread_end();
  return seen;
}

bool ConnectEnabled() {
  CTestCmdUI ui;
  ui.m_nID = ID_FILE_CONNECT;
  ui.DoUpdate(Doc(), FALSE);
  return ui.m_bEnabled != FALSE;
}

bool WaitFor(const std::function<bool()>& condition, DWORD ms = 20000) {
  return platform::headless::PumpUntil(
      [&] {
        PumpApp();
        return condition();
      },
      ms);
}

// File > Connect, answered with Connect on the saved connection; a message box that follows is answered with OK.
void Connect() {
  platform::headless::ResetModalScript();
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  ScriptModalAnswer("MessageBox", IDOK);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
}

// The session has ended and says so: no connection, no worker, "Disconnected".
bool Ended() {
  CAcdDocMenuHandler* doc = Doc();
  return !doc->GetConnection()->IsConnected() && WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0 &&
         ConnectionPane() == "Disconnected";
}

class FaultTest : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    FreshRegistry();
    SaveConnection("faults", "127.0.0.1", server.user, server.password);
    platform::headless::ResetModalScript();
    ScriptModalAnswer("Dialog", IDCANCEL);
    ASSERT_TRUE(StartApp());
    doc = Doc();
    ASSERT_NE(doc, nullptr);
    doc->SetPollRate(kPollRate);
    auto* bar = dynamic_cast<CAcdBasicBar*>(Frame()->m_wndSplitter.GetPane(0, 0));
    tabs = dynamic_cast<CAcdTabWnd*>(Frame()->m_wndSplitter.GetPane(0, 1));
    ASSERT_TRUE(bar && tabs);
    groups = CAcdBasicBar::TreeOf(bar->GetBar(0));
    ASSERT_TRUE(groups);
  }
  void TearDown() override {
    if (doc && doc->IsRunning()) {
      doc->Disconnect();
      doc->WaitForWorker(20000);
      PumpApp();
    }
    // Whatever happened, the next test program finds the server running (a stopped one going on).
    kill(ServerPid(), SIGCONT);
    StopApp();
    if (Gone(ServerPid())) RestartServer(server.port);
  }

  CAcdGridView* Grid(int page) {
    auto* host = dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(page));
    return host ? dynamic_cast<CAcdGridView*>(host->GetPane(0)) : nullptr;
  }
  void ClickTab(int i) { vxatest::ClickTab(tabs, i); }
  // Clicks the tree's top item ("VXA (<server>)") as a user does: every group of the server is selected.
  bool ClickServerItem() { return ClickTreeItem(groups, groups->GetChildItem(TVI_ROOT)); }
  // A row of the status page names the group.
  bool StatusShows(const char* name) {
    CAcdGridView* g = Grid(0);
    for (ROWCOL r = g->GetFirstDataRow(); r <= g->GetRowCount(); ++r)
      if (g->GetStoredValueText(r, 0) == name) return true;
    return false;
  }

  TestServer server;
  CAcdDocMenuHandler* doc = nullptr;
  CAcdTabWnd* tabs = nullptr;
  CAcdTreeView* groups = nullptr;
};

}  // namespace

TEST_F(FaultTest, ALostSessionClearsTheProgressPaneAndIsLoggedOnceAndADisconnectIsNoLoss) {
  auto progressPane = [] {
    CStatusBar& status = Frame()->m_wndStatusBar;
    return std::string((LPCTSTR)status.GetPaneText(status.CommandToIndex(ID_INDICATOR_PROGRESS)));
  };
  const std::string logPath = (LPCTSTR)theLog.GetPath();
  ASSERT_FALSE(logPath.empty());
  // The log's lines written since a size of the file.
  auto linesSince = [&](std::streamoff from) {
    std::ifstream f(logPath, std::ios::binary);
    f.seekg(from);
    std::vector<std::string> lines;
    for (std::string line; std::getline(f, line);) lines.push_back(line);
    return lines;
  };
  auto count = [](const std::vector<std::string>& lines, const char* text) {
    int n = 0;
    for (const std::string& line : lines) n += line.find(text) != std::string::npos;
    return n;
  };
  // The log is made with its first entry: before that it has no lines.
  auto logSize = [&] {
    std::ifstream f(logPath, std::ios::binary | std::ios::ate);
    return f ? (std::streamoff)f.tellg() : std::streamoff(0);
  };

  std::streamoff start = logSize();
  Connect();
  ASSERT_TRUE(WaitFor([&] { return progressPane() == "Initial update finished"; })) << progressPane();
  pid_t pid = ServerPid();
  ASSERT_EQ(0, kill(pid, SIGKILL));
  ASSERT_TRUE(WaitFor([&] { return Gone(pid); }));
  ASSERT_TRUE(WaitFor(Ended)) << ConnectionPane();
  PumpApp();
  EXPECT_EQ("", progressPane());
  auto lines = linesSince(start);
  EXPECT_EQ(1, count(lines, "Connected to 127.0.0.1"));
  EXPECT_EQ(1, count(lines, ": Connection lost to 127.0.0.1")) << lines.size();

  // A session that the user ends is not lost.
  ASSERT_TRUE(RestartServer(server.port));
  start = logSize();
  Connect();
  ASSERT_TRUE(WaitFor([&] { return doc->IsRunning() && progressPane() == "Initial update finished"; }))
      << progressPane();
  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  ASSERT_TRUE(WaitFor(Ended));
  PumpApp();
  EXPECT_EQ("", progressPane());
  EXPECT_EQ(0, count(linesSince(start), "Connection lost"));
}

TEST_F(FaultTest, ServerKilledWhileConnectedSaysDisconnectedAndConnectWorksOnceItIsBack) {
  {
    SCOPED_TRACE("killed while polling with the groups on the status page");
    Connect();
    ASSERT_EQ("VXA - session : faults", FrameCaption());
    ASSERT_TRUE(WaitFor([&] { return groups->GetChildItem(TVI_ROOT) != nullptr; }));
    ASSERT_TRUE(ClickServerItem());
    ASSERT_TRUE(WaitFor([&] { return StatusShows("GSales") && StatusShows("GSupport"); }));
    pid_t pid = ServerPid();
    ASSERT_EQ(0, kill(pid, SIGKILL));
    ASSERT_TRUE(WaitFor([&] { return Gone(pid); }));
    ASSERT_TRUE(WaitFor(Ended)) << ConnectionPane();
    EXPECT_EQ("VXA - no session", FrameCaption());
    EXPECT_TRUE(ConnectEnabled());
    EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
  }
  {
    SCOPED_TRACE("a connect while the server is down: the library's text, nothing started");
    Connect();
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("Can't connect to server on '127.0.0.1'")) << boxes[0].text;
    // The cause in plain words comes first.
    EXPECT_EQ(0u, boxes[0].text.find("No database server answers at 127.0.0.1")) << boxes[0].text;
    EXPECT_EQ("Disconnected", ConnectionPane());
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(ConnectEnabled());
  }
  {
    SCOPED_TRACE("back: Connect works and the pages fill again");
    ASSERT_TRUE(RestartServer(server.port));
    Connect();
    EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
    EXPECT_EQ("VXA - session : faults", FrameCaption());
    EXPECT_EQ("Connected to MySQL database server: 127.0.0.1", ConnectionPane());
    ASSERT_TRUE(WaitFor([&] { return doc->IsRunning() != 0 && groups->GetChildItem(TVI_ROOT) != nullptr; }));
    ASSERT_TRUE(ClickServerItem());
    ASSERT_TRUE(WaitFor([&] { return StatusShows("GSales") && StatusShows("GSupport"); }));
  }

  {
    SCOPED_TRACE("killed while the connect reads the server list: the library's text, not an empty list");
    Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
    ASSERT_TRUE(WaitFor(Ended));
    const pid_t pid = ServerPid();
    std::atomic<bool> locked{false}, killed{false};
    bool inStatement = false;
    std::thread killer([&] { inStatement = KillInStatement(pid, "stock_agents", &killed, &locked); });
    while (!locked && !killed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    Connect();
    killer.join();
    EXPECT_TRUE(inStatement);
    auto boxes = ModalsOfKind("MessageBox");
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("Lost connection")) << boxes[0].text;
    ASSERT_TRUE(WaitFor([&] { return Gone(pid); }));
    EXPECT_TRUE(Ended());
    EXPECT_EQ("VXA - no session", FrameCaption());
    ASSERT_TRUE(RestartServer(server.port));
  }

  // The fault run. Each round picks a page and connects; the server is killed at a moment of one of three kinds: a
  // random time from the connect command (the connect, the server choice, the first update), a random time in the two
  // poll periods after the connect (mostly the worker's wait, sometimes a pass), or, from a random time in those
  // periods, while a statement of the next pass waits in the server for a table another session holds. The round waits
  // for the session's end and starts the server again; the next round's connect must succeed unless the kill fell into
  // that connect.
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("fault run, seed " + std::to_string(seed));
  std::mt19937 random(seed);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  ASSERT_TRUE(WaitFor(Ended));
  int connected = 0, inStatement = 0;
  for (int round = 0; round < kKills; ++round) {
    const int kind = round % 3;
    SCOPED_TRACE("round " + std::to_string(round) + ", kind " + std::to_string(kind));
    ClickTab(round / 3 % 3);
    const pid_t pid = ServerPid();
    const int delay = std::uniform_int_distribution<int>(0, kind == 0 ? 300 : 2 * kPollRate)(random);
    // Tables that every pass of the page reads: the server clock, the server list and change check, the page's own.
    const char* tables[] = {"stock_time", "stock_groups", "stock_relations",
                            round / 3 % 3 == 0 ? "stock_relations" : round / 3 % 3 == 1 ? "stock_status" : "stock_cdr"};
    const char* table = tables[std::uniform_int_distribution<int>(0, 3)(random)];
    std::atomic<bool> connectReturned{false}, killed{false};
    bool killedInStatement = false;
    std::thread killer([&] {
      if (kind != 0)
        while (!connectReturned) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      if (kind == 2) {
        killedInStatement = KillInStatement(pid, table, &killed);
        return;
      }
      killed = true;
      kill(pid, SIGKILL);
    });
    Connect();
    connectReturned = true;
    // No kill before the connect returned: it must have succeeded.
    if (!killed) {
      EXPECT_TRUE(ModalsOfKind("MessageBox").empty()) << ModalsOfKind("MessageBox")[0].text;
      EXPECT_EQ("VXA - session : faults", FrameCaption());
      ++connected;
    }
    // The program runs on while the killer waits for its moment.
    EXPECT_TRUE(WaitFor([&] { return killed.load(); }));
    killer.join();
    inStatement += killedInStatement;
    ASSERT_TRUE(WaitFor([&] { return Gone(pid); }));
    ASSERT_TRUE(WaitFor(Ended)) << "no end of the session after the kill";
    EXPECT_EQ("VXA - no session", FrameCaption());
    EXPECT_TRUE(ConnectEnabled());
    ASSERT_TRUE(RestartServer(server.port));
  }
  // The kinds did what they are for: most connects came before the kill, and every third kill fell into a statement.
  EXPECT_GT(connected, kKills / 2);
  EXPECT_EQ(inStatement, kKills / 3);
  Connect();
  EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
  ASSERT_TRUE(WaitFor([&] { return doc->IsRunning() != 0; }));
}

// A server that stops answering (SIGSTOP) while a statement of a pass waits in it: File > Disconnect gives the
// statement up at once, as the end of the program does, so the window's thread is not held, "Disconnected" shows
// without waiting out the read time-out and Connect is free; once the server answers again, Connect works.
TEST_F(FaultTest, DisconnectFromAServerStoppedMidStatementEndsTheSessionAtOnce) {
  Connect();
  ASSERT_EQ("VXA - session : faults", FrameCaption());
  ASSERT_TRUE(WaitFor([&] { return groups->GetChildItem(TVI_ROOT) != nullptr; }));
  const pid_t pid = ServerPid();
  std::atomic<bool> stopped{false};
  bool inStatement = false;
  // The program runs on (its views take the pass's data) while the statement comes to wait.
  std::thread stopper([&] { inStatement = KillInStatement(pid, "stock_time", &stopped, nullptr, SIGSTOP); });
  EXPECT_TRUE(WaitFor([&] { return stopped.load(); }, 60000));
  stopper.join();
  EXPECT_TRUE(inStatement);
  const auto start = std::chrono::steady_clock::now();
  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  // A held window would wait out the session's 60-second read time-out; the bound leaves room for a loaded machine.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(WaitFor(Ended, 10000)) << ConnectionPane();
  EXPECT_EQ("VXA - no session", FrameCaption());
  EXPECT_TRUE(ConnectEnabled());
  ASSERT_EQ(0, kill(pid, SIGCONT));
  Connect();
  EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
  EXPECT_EQ("VXA - session : faults", FrameCaption());
  EXPECT_TRUE(WaitFor([&] { return doc->IsRunning() != 0; }));
}
