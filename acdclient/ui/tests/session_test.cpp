// Sessions against a real server of the tests' own: the connect with its server choice (none, one, several), the
// update-UI rules while connected, the disconnect, a refused password; no password reaches the log or stderr.
// The cases share one server whose rows they change, so they run in one test, which starts the program as it starts:
// through InitInstance, with the server's connection saved.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/registry/registry.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

struct Enabled {
  bool connect, disconnect, changeServer;
};

Enabled Commands(CAcdDocMenuHandler* doc) {
  auto enabled = [doc](UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    ui.DoUpdate(doc, FALSE);
    return ui.m_bEnabled != FALSE;
  };
  return {enabled(ID_FILE_CONNECT), enabled(ID_FILE_DISCONNECT), enabled(ID_FILE_CHANGE_SERVER)};
}

// A connect through the menu command; the dialog shows the saved connection and is answered with Connect.
void Connect() {
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
}

bool WaitFor(const std::function<bool()>& condition) {
  return platform::headless::PumpUntil(
      [&] {
        PumpApp();
        return condition();
      },
      20000);
}

std::string ReadFrom(const std::string& path, std::streamoff from) {
  std::ifstream f(path, std::ios::binary);
  f.seekg(from);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The steps of the session test, in order; each ends with the program disconnected.
void StartUpOpensTheConnectionDialog(const TestServer& server) {
  SCOPED_TRACE("start-up: the connection dialog opens by itself at the first title update");
  ASSERT_EQ("", ExecOn(server, "INSERT INTO stock_groups (Serv_Name, Group_Name) VALUES ('acdA', '100');"
                               "INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('acdA', 0)"));
  platform::headless::ResetModalScript();
  std::string captionInDialog, selected;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    captionInDialog = FrameCaption();
    selected = ItemText(DialogItem(e, IDC_HOST_ADDRESS));
    ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  ASSERT_TRUE(StartApp());
  // Before the connect the caption says so; the dialog shows the saved connection.
  EXPECT_EQ("VXA - no session", captionInDialog);
  EXPECT_EQ("127.0.0.1", selected);
}

void OneServerNeedsNoChoice(CAcdDocMenuHandler* doc) {
  SCOPED_TRACE("one ACD server: no choice");
  auto dialogs = ModalsOfKind("Dialog");
  ASSERT_EQ(1u, dialogs.size());
  EXPECT_EQ("Connect to MySQL Server", dialogs[0].caption);
  EXPECT_EQ(IDOK, dialogs[0].result);
  EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
  EXPECT_EQ("VXA - session : test", FrameCaption());
  EXPECT_EQ("Connected to MySQL database server: 127.0.0.1", ConnectionPane());
  EXPECT_EQ("acdA", std::string((LPCTSTR)doc->GetServerName()));
  EXPECT_EQ(1, doc->GetServerCount());
  Enabled now = Commands(doc);
  EXPECT_FALSE(now.connect);
  EXPECT_FALSE(now.changeServer);
  ASSERT_TRUE(WaitFor([&] { return doc->IsRunning() != 0; }));
  EXPECT_TRUE(Commands(doc).disconnect);
  // A connect while connected does nothing.
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  EXPECT_EQ(1u, ModalsOfKind("Dialog").size());
  EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("main_window_connected.png")));
  CStatusBar& status = Frame()->m_wndStatusBar;
  auto periodPane = [&] {
    return std::string((LPCTSTR)status.GetPaneText(status.CommandToIndex(ID_INDICATOR_TIME_WINDOW)));
  };
  ASSERT_TRUE(WaitFor([&] { return periodPane().find("Start time:") == 0; })) << periodPane();
  // The worker's first pass is over ("Initial update finished"): the title still names the session.
  EXPECT_EQ("VXA - session : test", FrameCaption());

  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  EXPECT_EQ("VXA - no session", FrameCaption());
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }));
  ASSERT_TRUE(WaitFor([&] { return ConnectionPane() == "Disconnected"; }));
  // No session shows no period.
  EXPECT_EQ("", periodPane());
  EXPECT_TRUE(Commands(doc).connect);
}

void NoServerInTheDatabaseIsSaid(const TestServer& server, CAcdDocMenuHandler* doc) {
  SCOPED_TRACE("no ACD server in the database");
  ASSERT_EQ("", ExecOn(server, "DELETE FROM stock_groups; DELETE FROM stock_time"));
  platform::headless::ResetModalScript();
  ScriptModalAnswer("MessageBox", IDOK);
  Connect();
  auto boxes = ModalsOfKind("MessageBox");
  ASSERT_EQ(1u, boxes.size());
  EXPECT_EQ("No Corvane ACD server found in DB, check connection between Corvane and ACD Service", boxes[0].text);
  // No worker on an empty server name, and no session claimed.
  EXPECT_EQ("VXA - no session", FrameCaption());
  EXPECT_EQ(0, doc->GetConnection()->IsConnected());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(doc->WorkerFinishedEvent, 0));
  EXPECT_EQ("Disconnected", ConnectionPane());
  EXPECT_TRUE(Commands(doc).connect);
  EXPECT_FALSE(Commands(doc).changeServer);
  ASSERT_EQ("", ExecOn(server, "INSERT INTO stock_groups (Serv_Name, Group_Name) VALUES ('acdA', '100');"
                               "INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('acdA', 0)"));
}

void TwoServersTheUserChooses(const TestServer& server, CAcdDocMenuHandler* doc) {
  SCOPED_TRACE("two ACD servers: the user chooses");
  platform::headless::ResetModalScript();
  ASSERT_EQ("", ExecOn(server, "INSERT INTO stock_agents (Serv_Name, Agent_Name) VALUES ('acdB', '7');"
                               "INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('acdB', 0)"));
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  std::string offered;
  ScriptModal("Dialog", [&](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    offered = e.caption;
    ::SetFocus(DialogItem(e, IDC_SERVER_LIST));
    platform::headless::PressKey(VK_DOWN);
    return 0;
  });
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  EXPECT_EQ("Select ACD server from the list", offered);
  EXPECT_EQ("acdB", std::string((LPCTSTR)doc->GetServerName()));
  EXPECT_EQ(2, doc->GetServerCount());
  EXPECT_TRUE(Commands(doc).changeServer);
  ASSERT_TRUE(WaitFor([&] { return doc->IsRunning() != 0; }));
  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }));
}

void UpdateUiRules(const TestServer& server, CAcdDocMenuHandler* doc) {
  SCOPED_TRACE("update-UI rules");
  struct Case {
    bool connected, initialUpdate;
    int servers;
    Enabled expected;
  };
  const Case cases[] = {
      {false, false, 0, {true, false, false}}, {false, true, 2, {true, false, false}},
      {true, false, 0, {false, false, false}}, {true, false, 2, {false, false, true}},
      {true, true, 1, {false, true, false}},   {true, true, 2, {false, true, true}},
  };
  for (const Case& c : cases) {
    if (c.connected && !doc->GetConnection()->IsConnected()) {
      ASSERT_EQ(1, doc->GetConnection()->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
    }
    if (!c.connected) doc->GetConnection()->Close();
    doc->running = c.initialUpdate;
    doc->serverCount = c.servers;
    Enabled got = Commands(doc);
    EXPECT_EQ(c.expected.connect, got.connect) << c.connected << c.initialUpdate << c.servers;
    EXPECT_EQ(c.expected.disconnect, got.disconnect) << c.connected << c.initialUpdate << c.servers;
    EXPECT_EQ(c.expected.changeServer, got.changeServer) << c.connected << c.initialUpdate << c.servers;
  }
  doc->GetConnection()->Close();
  doc->running = 0;
}

void ARefusedPasswordIsShownAsTheServerSaidIt(CAcdDocMenuHandler* doc, const std::string& wrong) {
  SCOPED_TRACE("a refused password");
  platform::headless::ResetModalScript();
  // The server's answer names the user: a "%" in it must reach the log as it is.
  SaveConnection("test", "127.0.0.1", "no%s%nbody", wrong);
  ScriptModalAnswer("MessageBox", IDOK);
  Connect();
  auto boxes = ModalsOfKind("MessageBox");
  ASSERT_EQ(1u, boxes.size());
  // The library's own text, shown as it is.
  EXPECT_NE(std::string::npos, boxes[0].text.find("Access denied")) << boxes[0].text;
  EXPECT_EQ((UINT)MB_OK, boxes[0].flags);
  EXPECT_EQ("Disconnected", ConnectionPane());
  EXPECT_EQ("VXA - no session", FrameCaption());
  EXPECT_EQ(0, doc->GetConnection()->IsConnected());
}

// A window of the test's own on the program's thread that records the keys it is handed, in order.
std::vector<WPARAM> g_keysSeen;
LRESULT CALLBACK KeyRecorderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) g_keysSeen.push_back(wParam);
  return DefWindowProc(hwnd, message, wParam, lParam);
}
HWND MakeKeyRecorder() {
  static bool registered = [] {
    WNDCLASS wc{};
    wc.lpfnWndProc = KeyRecorderProc;
    wc.lpszClassName = "SessionTestKeys";
    return RegisterClass(&wc) != 0;
  }();
  EXPECT_TRUE(registered);
  g_keysSeen.clear();
  return CreateWindowEx(0, "SessionTestKeys", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

// Whether the server-list statement waits for locked tables now.
bool ServerListWaits(AcdConnection& watcher) {
  MYSQL_RES* r = watcher.Query(
      "select count(*) from information_schema.processlist where info like 'select Serv_Name from stock_agents%'");
  MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr;
  bool found = row && row[0] && atoi(row[0]) > 0;
  if (r) mysql_free_result(r);
  return found;
}

// Starts the program with the server's tables locked by `locker`, so that its connect waits in the server-list
// statement; another thread plays the user, calling `user` once the statement waits (with a connection of its own
// to look at the server, or null when the statement never waited within a minute).
bool StartWhileTheServerListWaits(const TestServer& server, AcdConnection& locker,
                                  const std::function<void(AcdConnection* watcher)>& user) {
  FreshRegistry();
  SaveConnection("test", "127.0.0.1", server.user, server.password);
  if (locker.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()) != 1) return false;
  locker.Query("lock tables stock_agents write, stock_groups write");
  std::thread player([&] {
    AcdConnection watcher;
    bool waits = watcher.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()) == 1;
    for (int i = 0; waits && i < 6000 && !ServerListWaits(watcher); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    user(waits && ServerListWaits(watcher) ? &watcher : nullptr);
  });
  platform::headless::ResetModalScript();
  ScriptModal("Dialog", [](ModalEvent& e, bool& done) -> LRESULT {
    done = false;
    ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  bool started = StartApp();
  player.join();
  return started;
}

}  // namespace

TEST(AppSessionTest, ConnectsChoosesTheServerAndDisconnects) {
  const TestServer& server = UseTestServer();
  ASSERT_EQ("", ExecOn(server, "DELETE FROM stock_groups; DELETE FROM stock_agents; DELETE FROM stock_time"));
  FreshRegistry();
  SaveConnection("test", "127.0.0.1", server.user, server.password);
  std::string logPath = (LPCTSTR)theLog.GetPath();
  std::streamoff logStart = 0;
  {
    std::ifstream f(logPath, std::ios::binary | std::ios::ate);
    if (f) logStart = f.tellg();
  }
  testing::internal::CaptureStderr();

  ASSERT_NO_FATAL_FAILURE(StartUpOpensTheConnectionDialog(server));
  CAcdDocMenuHandler* doc = Doc();
  ASSERT_NO_FATAL_FAILURE(OneServerNeedsNoChoice(doc));
  doc->SetPollRate(1000);
  ASSERT_NO_FATAL_FAILURE(NoServerInTheDatabaseIsSaid(server, doc));
  ASSERT_NO_FATAL_FAILURE(TwoServersTheUserChooses(server, doc));
  ASSERT_NO_FATAL_FAILURE(UpdateUiRules(server, doc));
  const std::string wrong = "Wr0ng%s%n-" + std::to_string(getpid());
  ASSERT_NO_FATAL_FAILURE(ARefusedPasswordIsShownAsTheServerSaidIt(doc, wrong));
  StopApp();
  std::string err = testing::internal::GetCapturedStderr();
  std::string log = ReadFrom(logPath, logStart);
  EXPECT_NE(std::string::npos, log.find("Connect started to 127.0.0.1")) << log;
  EXPECT_NE(std::string::npos, log.find("Access denied for user 'no%s%nbody'")) << log;
  for (const std::string& secret : {server.password, wrong}) {
    if (secret.empty()) continue;
    EXPECT_EQ(std::string::npos, log.find(secret)) << "log holds a password";
    EXPECT_EQ(std::string::npos, err.find(secret)) << "stderr holds a password";
  }
}

// Keys typed while a session step waits for the server are not lost: they reach their window, in the order typed,
// once the step ends (a menu key pressed as the connection dialog closes opens its menu).
TEST(AppSessionTest, KeysTypedWhileTheServerListWaitsReachTheirWindowAfterIt) {
  const TestServer& server = UseTestServer();
  // One ACD server: the session goes on without a choice once the list is read.
  ASSERT_EQ("", ExecOn(server, "DELETE FROM stock_groups; DELETE FROM stock_agents; DELETE FROM stock_time;"
                               "INSERT INTO stock_groups (Serv_Name, Group_Name) VALUES ('acdA', '100');"
                               "INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('acdA', 0)"));
  HWND recorder = MakeKeyRecorder();
  ASSERT_TRUE(recorder);
  AcdConnection locker;
  std::atomic<bool> typedWhileWaiting{false};
  ASSERT_TRUE(StartWhileTheServerListWaits(server, locker, [&](AcdConnection* watcher) {
    if (watcher) {
      for (WPARAM key : {WPARAM('A'), WPARAM('B'), WPARAM('C')}) ::PostMessage(recorder, WM_KEYDOWN, key, 0);
      // The window answers while it waits, so the keys have been looked at before the statement goes on.
      ::SendMessage(recorder, WM_NULL, 0, 0);
      typedWhileWaiting = ServerListWaits(*watcher);
    }
    locker.Query("unlock tables");
  }));
  EXPECT_TRUE(typedWhileWaiting) << "the statement ended before the keys were typed";
  EXPECT_TRUE(PumpAppUntil([] { return g_keysSeen.size() >= 3; }, 30000));
  EXPECT_EQ((std::vector<WPARAM>{'A', 'B', 'C'}), g_keysSeen);
  EXPECT_EQ("VXA - session : test", FrameCaption());
  StopApp();
  DestroyWindow(recorder);
}

TEST(AppSessionTest, AServerListWaitingForALockedServerLeavesTheWindowAnsweringAndEscGivesItUp) {
  const TestServer& server = UseTestServer();
  AcdConnection locker;
  // Once the server-list statement waits for the lock, the user asks the window something, then presses Esc.
  std::atomic<bool> answered{false}, stillWaiting{false};
  ASSERT_TRUE(StartWhileTheServerListWaits(server, locker, [&](AcdConnection* watcher) {
    HWND frame = Frame() ? Frame()->m_hWnd : nullptr;
    ::SendMessage(frame, WM_NULL, 0, 0);
    answered = true;
    stillWaiting = watcher && ServerListWaits(*watcher);
    ::PostMessage(frame, WM_KEYDOWN, VK_ESCAPE, 0);
  }));
  locker.Query("unlock tables");
  EXPECT_TRUE(answered);
  EXPECT_TRUE(stillWaiting) << "the window answered only after the statement ended";
  // Given up: the usual disconnected state, and no error box for what the user chose.
  EXPECT_EQ("Disconnected", ConnectionPane());
  EXPECT_EQ("VXA - no session", FrameCaption());
  EXPECT_TRUE(ModalsOfKind("MessageBox").empty());
  EXPECT_EQ(0, Doc()->connection->IsConnected());
  StopApp();
}
