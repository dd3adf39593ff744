// The document's worker threads against the test server, with small views in the headless backend that take the
// data the way the application's views do: a tree view copies its rows, a host view its grid result or records
// page, and each then sets its hand-shake event; a frame keeps the status texts. The tests run on a database server
// of their own, and every test seeds an ACD server of its own, so tests that change rows never meet.
#include <gtest/gtest.h>
#include <mysql.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/engine/tests/test_server.h"
#include "platform/backend/headless.h"
#include "platform/sync/event.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace {

using Clock = std::chrono::steady_clock;
// The bound of the waits that must end "at once": half the 60-second poll interval that a wait missing its stop
// would last (the destructor's limit is twenty of them), so a loaded machine's slowness never decides.
constexpr auto kHalfPoll = std::chrono::seconds(30);

// What a view was handed, in the order of arrival (seq counts over every view and the frame).
struct Received {
  int seq = 0;
  int code = 0;
  bool hasData = false;
  std::vector<AcdNamePair> rows;
  AcdGridResult result;
  AcdRecordPage page;
  std::string text;
};

struct TestView {
  bool tree = false;
  bool frame = false;
  // Takes its messages but never answers, as a hung view would.
  bool mute = false;
  HWND hwnd = nullptr;
  HANDLE event = nullptr;
  std::vector<Received> got;

  int Count(int code) const {
    return (int)std::count_if(got.begin(), got.end(), [code](const Received& r) { return r.code == code; });
  }
  const Received* Last(int code) const {
    for (auto it = got.rbegin(); it != got.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }
};

int sequence = 0;

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_ACD_REFRESH) return DefWindowProc(hwnd, message, wParam, lParam);
  auto* view = reinterpret_cast<TestView*>(GetWindowLongPtr(hwnd, GWLP_USERDATA));
  Received r;
  r.seq = ++sequence;
  if (view->frame) {
    r.code = AcdStatusPane(wParam);
    r.text = AcdTakeStatusText(wParam, lParam).str();
    view->got.push_back(r);
    return 0;
  }
  r.code = (int)wParam;
  r.hasData = lParam != 0;
  if (lParam && view->tree && wParam == ACD_REFRESH_DATA)
    r.rows = *reinterpret_cast<std::vector<AcdNamePair>*>(lParam);
  else if (lParam && wParam == ACD_REFRESH_DATA)
    r.result = *reinterpret_cast<AcdGridResult*>(lParam);
  else if (lParam && wParam == ACD_REFRESH_DETAILS)
    r.page = *reinterpret_cast<AcdRecordPage*>(lParam);
  view->got.push_back(r);
  if (!view->mute) SetEvent(view->event);
  return 0;
}

std::vector<AcdNamePair> Sorted(std::vector<AcdNamePair> rows) {
  std::sort(rows.begin(), rows.end(), [](const AcdNamePair& a, const AcdNamePair& b) {
    return std::make_pair(a.first.str(), a.second.str()) < std::make_pair(b.first.str(), b.second.str());
  });
  return rows;
}

class DocWorkerTest : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    platform::UseHeadlessBackend();
    WNDCLASS wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = "AcdTestView";
    RegisterClass(&wc);
    profilePath = ::testing::TempDir() + "vxa_doc_worker_" + std::to_string(getpid()) + ".ini";
    profile.SetAppName("VXA");
    profile.UseIniFile(profilePath.c_str());
    CAcdDoc::SetSettingsProfile(&profile);

    for (TestView* view : AllViews()) {
      view->hwnd = CreateWindowEx(0, "AcdTestView", "view", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                  nullptr, nullptr);
      SetWindowLongPtr(view->hwnd, GWLP_USERDATA, (LONG_PTR)view);
      view->event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    }
    frame.frame = true;
    trees[0].tree = trees[1].tree = true;
    doc = new CAcdDoc;
    doc->mainWnd = frame.hwnd;
    for (int i = 0; i < 2; ++i) doc->RegisterTreeView(trees[i].hwnd, trees[i].event, i);
    for (int i = 0; i < 3; ++i) doc->RegisterHostView(hosts[i].hwnd, hosts[i].event, i);
    logStart = LogSize();
  }

  void TearDown() override {
    delete doc;
    platform::headless::PumpUntilIdle();
    for (TestView* view : AllViews()) {
      DestroyWindow(view->hwnd);
      CloseHandle(view->event);
    }
    CAcdDoc::SetSettingsProfile(nullptr);
    std::remove(profilePath.c_str());
  }

  std::vector<TestView*> AllViews() { return {&frame, &trees[0], &trees[1], &hosts[0], &hosts[1], &hosts[2]}; }

  // Groups 701 (agents 7001, 7002) and 702 (agent 7002), with a clock row.
  void Seed(const std::string& name, int timeDiff = 0) {
    std::string s = "'" + name + "'";
    for (const std::string& sql :
         {"delete from stock_groups where Serv_Name=" + s, "delete from stock_agents where Serv_Name=" + s,
          "delete from stock_relations where Serv_Name=" + s, "delete from stock_time where Serv_Name=" + s,
          "delete from stock_cdr where Serv_Name=" + s,
          "insert into stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) values (" + s +
              ", '701', 1, 1, 1), (" + s + ", '702', 1, 0, 1)",
          "insert into stock_agents (Serv_Name, Agent_Name, State, Modified) values (" + s + ", '7001', 1, 1), (" + s +
              ", '7002', 1, 1)",
          "insert into stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp, Modified) "
          "values (" + s + ", '701', '7001', 1, 0, 1700000000, 1), (" + s +
              ", '701', '7002', 1, 2, 1700000000, 1), (" + s + ", '702', '7002', 1, 1, 1700000000, 1)",
          "insert into stock_time (Serv_Name, TimeDiff) values (" + s + ", " + std::to_string(timeDiff) + ")"})
      ASSERT_EQ("", ExecOn(server, sql)) << sql;
  }

  // count answered calls of group 701 in the last hours, one a minute, IDs from firstId up.
  void SeedCalls(const std::string& name, int count, int firstId) {
    long now = (long)time(nullptr);
    std::ostringstream sql;
    sql << "insert into stock_cdr (ID, Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, "
           "Call_State, Close_Reason, Queue_Dur, Call_Dur) values ";
    for (int i = 0; i < count; ++i) {
      if (i) sql << ", ";
      sql << "(" << firstId + i << ", '" << name << "', 'g" << firstId + i << "', " << now - 60L * (count - i)
          << ", '701', '7001', '0555" << i << "', 0, 1, 5, 60)";
    }
    ASSERT_EQ("", ExecOn(server, sql.str()));
  }

  void Connect(const std::string& name, int pollRate) {
    doc->SetPollRate(pollRate);
    ASSERT_EQ(1, doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()))
        << (LPCTSTR)doc->connection->GetError();
    doc->CreateQueries(doc->connection);
    ASSERT_EQ(1, doc->queriesCreated);
    doc->SetServerName(name.c_str());
    ASSERT_TRUE(doc->StartWorker());
  }

  bool Pump(const std::function<bool()>& condition, DWORD ms = 10000) {
    return platform::headless::PumpUntil(condition, ms);
  }
  const Received* Status(const std::string& text) {
    for (const Received& r : frame.got)
      if (r.text == text) return &r;
    return nullptr;
  }
  bool WaitStatus(const std::string& text, DWORD ms = 10000) {
    return Pump([&] { return Status(text) != nullptr; }, ms);
  }
  bool WaitInitialUpdate() {
    return WaitStatus("Initial update finished") && Pump([&] { return hosts[0].Count(ACD_REFRESH_DATA) > 0; });
  }
  bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
  bool WorkerWaits() {
    CriticalSectionLock lock(&doc->WaitStateLock);
    return doc->workerWaiting != 0;
  }

  static long LogSize() {
    std::ifstream in(theLog.GetPath().str(), std::ios::binary | std::ios::ate);
    return in ? (long)in.tellg() : 0;
  }
  std::string LogSinceStart() {
    std::ifstream in(theLog.GetPath().str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    std::string all = s.str();
    return (long)all.size() > logStart ? all.substr(logStart) : std::string();
  }

  TestServer server;
  std::string profilePath;
  platform::AppProfile profile;
  TestView frame, trees[2], hosts[3];
  CAcdDoc* doc = nullptr;
  long logStart = 0;
};

TEST_F(DocWorkerTest, TheInitialUpdatePostsTheTreesThenFillsEveryGrid) {
  Seed("doc_init");
  Connect("doc_init", 60000);
  ASSERT_TRUE(WaitInitialUpdate());

  const Received* updating = Status("Updating all tables, please wait...");
  const Received* finished = Status("Initial update finished");
  ASSERT_TRUE(updating);
  ASSERT_EQ(1, trees[0].Count(ACD_REFRESH_DATA));
  ASSERT_EQ(1, trees[1].Count(ACD_REFRESH_DATA));
  const Received& groups = *trees[0].Last(ACD_REFRESH_DATA);
  const Received& agents = *trees[1].Last(ACD_REFRESH_DATA);
  EXPECT_LT(updating->seq, groups.seq);
  EXPECT_LT(groups.seq, agents.seq);
  EXPECT_LT(agents.seq, finished->seq);
  EXPECT_EQ(Sorted({{"701", ""}, {"701", "7001"}, {"701", "7002"}, {"702", ""}, {"702", "7002"}}),
            Sorted(groups.rows));
  EXPECT_EQ(Sorted({{"7001", ""}, {"7001", "701"}, {"7002", ""}, {"7002", "701"}, {"7002", "702"}}),
            Sorted(agents.rows));
  // Every grid query of both trees has published its rows.
  {
    CriticalSectionLock lock(&doc->QueryLock);
    for (int tree = 0; tree < 2; ++tree) {
      EXPECT_GT(doc->gridQueries[tree][0]->publishedIndex.GetCount(), 0) << tree;
      EXPECT_GT(doc->gridQueries[tree][2]->publishedIndex.GetCount(), 0) << tree;
    }
  }
  EXPECT_EQ(1, doc->running);

  // The selection reaches the current-status page as one row per key, and the time window follows it.
  doc->SetSelection({{"", "G701"}, {"G701", "A7002"}}, 0);
  ASSERT_TRUE(Pump([&] {
    const Received* r = hosts[0].Last(ACD_REFRESH_DATA);
    return r && r->result.rows.size() == 2;
  }));
  const AcdGridResult& result = hosts[0].Last(ACD_REFRESH_DATA)->result;
  EXPECT_EQ("G701", result.rows[0].second.str());
  ASSERT_EQ(6u, result.rows[0].cells.size());
  EXPECT_EQ("1", result.rows[0].cells[0].text.str());  // 7001 online
  EXPECT_EQ("1", result.rows[0].cells[2].text.str());  // 7002 busy
  ASSERT_TRUE(Pump([&] {
    const Received* r = frame.Last(ACD_PANE_TIME_WINDOW);
    return r && r->seq > hosts[0].Last(ACD_REFRESH_DATA)->seq;
  }));
  EXPECT_EQ(0u, frame.Last(ACD_PANE_TIME_WINDOW)->text.find("Start time:"));
  EXPECT_NE(std::string::npos, frame.Last(ACD_PANE_TIME_WINDOW)->text.find("   End time:"));
}

TEST_F(DocWorkerTest, PassesRunAtThePollRateAndAtOnceOnUpdateNow) {
  Seed("doc_rate");
  Connect("doc_rate", 1000);
  ASSERT_TRUE(WaitInitialUpdate());
  // Passes come by themselves (however late a loaded machine makes them), and never faster than the rate: the
  // second of two began a whole interval after the first ended.
  int before = hosts[0].Count(ACD_REFRESH_DATA);
  const auto start = Clock::now();
  ASSERT_TRUE(Pump([&] { return hosts[0].Count(ACD_REFRESH_DATA) >= before + 2; }, 60000));
  const int passes = hosts[0].Count(ACD_REFRESH_DATA) - before;
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
  EXPECT_LE(passes, took / 1000 + 1) << took << " ms";

  // A long rate takes effect from the next wait: a pass that UpdateNowEvent runs ends in a wait of the new rate.
  doc->SetPollRate(60000);
  auto passAndWait = [&] {
    const int count = hosts[0].Count(ACD_REFRESH_DATA);
    SetEvent(doc->UpdateNowEvent);
    return Pump([&] { return hosts[0].Count(ACD_REFRESH_DATA) > count && WorkerWaits(); }, 30000);
  };
  ASSERT_TRUE(passAndWait());
  // A wake-up that came during that pass (a pass of the old rate under way) runs one more first.
  ASSERT_TRUE(Pump([&] { return WorkerWaits() && !IsSet(doc->UpdateNowEvent); }, 30000));
  // In that wait UpdateNowEvent runs a pass at once (well before the rate's end), and only one.
  before = hosts[0].Count(ACD_REFRESH_DATA);
  ASSERT_TRUE(passAndWait());
  EXPECT_EQ(before + 1, hosts[0].Count(ACD_REFRESH_DATA));
  EXPECT_FALSE(IsSet(doc->UpdateNowEvent)) << "the wake-up was not consumed: another pass follows";
}

TEST_F(DocWorkerTest, ATreeIsReadAgainOnlyWhenTheChangeCountersMove) {
  Seed("doc_mod");
  Connect("doc_mod", 1000);
  ASSERT_TRUE(WaitInitialUpdate());
  platform::headless::PumpFor(2500);
  EXPECT_EQ(1, trees[0].Count(ACD_REFRESH_DATA));
  ASSERT_EQ("", ExecOn(server, "update stock_agents set Modified=Modified+1, State=0 where Serv_Name='doc_mod' "
                               "and Agent_Name='7002'"));
  ASSERT_EQ("", ExecOn(server, "update stock_relations set State=0, Modified=Modified+1 where "
                               "Serv_Name='doc_mod' and Agent_Name='7002'"));
  ASSERT_TRUE(Pump([&] { return trees[0].Count(ACD_REFRESH_DATA) == 2; }, 60000));
  EXPECT_EQ(Sorted({{"701", ""}, {"701", "7001"}, {"702", ""}}), Sorted(trees[0].Last(ACD_REFRESH_DATA)->rows));
  // Only the active tree is read.
  EXPECT_EQ(1, trees[1].Count(ACD_REFRESH_DATA));
  platform::headless::PumpFor(2200);
  EXPECT_EQ(2, trees[0].Count(ACD_REFRESH_DATA));
  // The other tree owes the change: the first pass after it becomes active reads it, once.
  doc->SetSelection({AcdNamePair()}, 1);
  ASSERT_TRUE(Pump([&] { return trees[1].Count(ACD_REFRESH_DATA) == 2; }, 60000));
  EXPECT_EQ(Sorted({{"7001", ""}, {"7001", "701"}}), Sorted(trees[1].Last(ACD_REFRESH_DATA)->rows));
  platform::headless::PumpFor(2200);
  EXPECT_EQ(2, trees[1].Count(ACD_REFRESH_DATA));
  EXPECT_EQ(2, trees[0].Count(ACD_REFRESH_DATA));
}

// A session starts as the connect does it: the server chosen, which asks for the trees, then the worker. The initial
// update reads them; the passes after it must not read them again, or the tree drops what the user chose meanwhile.
TEST_F(DocWorkerTest, TheTreesAskedForBeforeTheSessionStartsAreReadOnceByTheInitialUpdate) {
  Seed("doc_once");
  doc->SetPollRate(1000);
  ASSERT_EQ(1, doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  doc->CreateQueries(doc->connection);
  doc->SetServerName("doc_once");
  doc->ReadTreesAgain();
  ASSERT_TRUE(doc->StartWorker());
  ASSERT_TRUE(WaitInitialUpdate());
  // Two passes at least.
  ASSERT_TRUE(Pump([&] { return hosts[0].Count(ACD_REFRESH_DATA) >= 3; }, 10000));
  EXPECT_EQ(1, trees[0].Count(ACD_REFRESH_DATA));
  EXPECT_EQ(1, trees[1].Count(ACD_REFRESH_DATA));
}

TEST_F(DocWorkerTest, TheWindowOfEachTimeFrame) {
  // The server's clock correction puts its now 100 s behind the local clock.
  Seed("doc_window", 100);
  ASSERT_EQ(1, doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  doc->CreateQueries(doc->connection);
  auto unix = [](const CString& text) { return atol(text); };
  long now = (long)time(nullptr);
  CString start, end;

  doc->SetTimeFrame(1);
  doc->ComputeWindow("doc_window", &start, &end);
  EXPECT_NEAR(now - 100, unix(end), 3);
  EXPECT_EQ(7L * 86400, unix(end) - unix(start));
  EXPECT_EQ(CAcdDoc::ToUnixTime(doc->endTime), end);

  // A custom period that ended yesterday: its end stays on the statistics pages, the current status ends now.
  COleDateTime customStart = COleDateTime::GetCurrentTime() - COleDateTimeSpan(3, 0, 0, 0);
  COleDateTime customEnd = COleDateTime::GetCurrentTime() - COleDateTimeSpan(1, 0, 0, 0);
  doc->SetCustomPeriod(customStart, customEnd);
  for (int grid : {1, 2}) {
    doc->SetActiveGrid(grid);
    doc->ComputeWindow("doc_window", &start, &end);
    EXPECT_EQ(CAcdDoc::ToUnixTime(customEnd), end) << grid;
    EXPECT_EQ(CAcdDoc::ToUnixTime(customStart), start) << grid;
  }
  doc->SetActiveGrid(0);
  doc->ComputeWindow("doc_window", &start, &end);
  EXPECT_NEAR(now - 100, unix(end), 3);
  EXPECT_EQ(CAcdDoc::ToUnixTime(customStart), start);
  EXPECT_EQ(customEnd, doc->endTime);
  // A custom end in the future: the statistics pages end at the server's now as well.
  doc->SetCustomPeriod(customStart, COleDateTime::GetCurrentTime() + COleDateTimeSpan(1, 0, 0, 0));
  doc->SetActiveGrid(1);
  doc->ComputeWindow("doc_window", &start, &end);
  EXPECT_NEAR(now - 100, unix(end), 3);
}

TEST_F(DocWorkerTest, AServerThatLeavesTheServerListEndsTheSession) {
  Seed("doc_gone");
  Connect("doc_gone", 1000);
  ASSERT_TRUE(WaitInitialUpdate());
  ASSERT_EQ("", ExecOn(server, "delete from stock_groups where Serv_Name='doc_gone'"));
  ASSERT_EQ("", ExecOn(server, "delete from stock_agents where Serv_Name='doc_gone'"));
  ASSERT_TRUE(WaitStatus("Disconnected"));
  ASSERT_TRUE(doc->WaitForWorker(2000));
  EXPECT_TRUE(IsSet(doc->StopEvent));
  EXPECT_EQ(0, doc->queriesCreated);
  EXPECT_EQ(0, doc->running);
  EXPECT_EQ(nullptr, doc->timeQuery);
  EXPECT_EQ(nullptr, doc->gridQueries[0][0]);
  EXPECT_EQ(nullptr, doc->detailsQueries[1]);
  EXPECT_EQ(0, doc->connection->IsConnected());
  for (TestView* view : {&trees[0], &trees[1], &hosts[0], &hosts[1], &hosts[2]}) {
    ASSERT_GE(view->Count(ACD_REFRESH_CLEAR), 1);
    EXPECT_FALSE(view->Last(ACD_REFRESH_CLEAR)->hasData);
  }
}

TEST_F(DocWorkerTest, AFailedGridQueryIsLoggedAndEndsTheSession) {
  Seed("doc_fail");
  SeedCalls("doc_fail", 5, 910000);
  doc->SetActiveGrid(2);
  doc->SetSelection({{"", "A7001"}}, 1);
  Connect("doc_fail", 60000);
  ASSERT_TRUE(WaitStatus("Initial update finished"));
  ASSERT_EQ(nullptr, Status("Disconnected"));
  // Another session holds the call records; the worker's statement on them gives up after a second.
  MYSQL* locker = mysql_init(nullptr);
  ASSERT_TRUE(mysql_real_connect(locker, "127.0.0.1", server.user.c_str(), server.password.c_str(), "acd_db",
                                 server.port, nullptr, 0));
  mysql_free_result(doc->connection->Query("set session lock_wait_timeout=1"));
  ASSERT_EQ(0, mysql_query(locker, "lock tables stock_cdr write")) << mysql_error(locker);
  SetEvent(doc->UpdateNowEvent);
  bool ended = WaitStatus("Disconnected", 15000);
  mysql_query(locker, "unlock tables");
  mysql_close(locker);
  ASSERT_TRUE(ended);
  EXPECT_NE(std::string::npos, LogSinceStart().find("Failed updating active tree: 1 and grid: 2"));
  EXPECT_EQ(0, doc->queriesCreated);
}

TEST_F(DocWorkerTest, AStatementOverTheServersLimitLeavesThePageAsItWasAndPollingGoesOn) {
  Seed("doc_slow");
  SeedCalls("doc_slow", 5, 960000);
  doc->SetActiveGrid(2);
  doc->SetSelection({{"", "A7001"}}, 1);
  // A read time-out of 3 s: the server ends a statement after 1.5 s.
  doc->connection->SetTimeouts(10, 3, 10);
  Connect("doc_slow", 60000);
  ASSERT_TRUE(WaitStatus("Initial update finished"));
  EXPECT_EQ(1500u, doc->connection->GetStatementLimitMs());
  // Another session holds the call records: the worker's statement waits until the server ends it.
  MYSQL* locker = mysql_init(nullptr);
  ASSERT_TRUE(mysql_real_connect(locker, "127.0.0.1", server.user.c_str(), server.password.c_str(), "acd_db",
                                 server.port, nullptr, 0));
  ASSERT_EQ(0, mysql_query(locker, "lock tables stock_cdr write")) << mysql_error(locker);
  int pages = hosts[2].Count(ACD_REFRESH_DATA);
  SetEvent(doc->UpdateNowEvent);
  const std::string notice = "Call statistics not refreshed: Query execution was interrupted";
  bool noticed = Pump([&] {
    for (const Received& r : frame.got)
      if (r.text.rfind(notice, 0) == 0) return true;
    return false;
  });
  // The page is handed its last figures again.
  bool handed = Pump([&] { return hosts[2].Count(ACD_REFRESH_DATA) > pages; });
  mysql_query(locker, "unlock tables");
  mysql_close(locker);
  ASSERT_TRUE(noticed);
  EXPECT_TRUE(handed);
  EXPECT_EQ(nullptr, Status("Disconnected"));
  EXPECT_EQ(1, doc->connection->IsConnected());
  EXPECT_NE(std::string::npos, LogSinceStart().find("Failed updating active tree: 1 and grid: 2"));
  const AcdGridResult& kept = hosts[2].Last(ACD_REFRESH_DATA)->result;
  ASSERT_EQ(1u, kept.rows.size());
  ASSERT_FALSE(kept.rows[0].cells.empty());
  EXPECT_EQ(5, kept.rows[0].cells[0].record.value);

  // The next pass refreshes the page and clears the notice.
  size_t texts = frame.got.size();
  SetEvent(doc->UpdateNowEvent);
  EXPECT_TRUE(Pump([&] {
    for (size_t i = texts; i < frame.got.size(); ++i)
      if (frame.got[i].text.empty()) return true;
    return false;
  }));
  EXPECT_EQ(nullptr, Status("Disconnected"));
}

TEST_F(DocWorkerTest, DisconnectWhileTheWorkerWaitsEndsAtOnce) {
  Seed("doc_disc");
  Connect("doc_disc", 60000);
  ASSERT_TRUE(WaitInitialUpdate());
  auto start = Clock::now();
  doc->Disconnect();
  EXPECT_EQ("no session", doc->GetTitle().str());
  ASSERT_TRUE(doc->WaitForWorker(30000));
  // Without the stop the worker would wait out its 60-second poll interval.
  EXPECT_LT(Clock::now() - start, kHalfPoll);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(Status("Disconnected"));
  for (TestView* view : {&trees[0], &trees[1], &hosts[0], &hosts[1], &hosts[2]})
    EXPECT_EQ(1, view->Count(ACD_REFRESH_CLEAR));
  EXPECT_EQ(0, doc->connection->IsConnected());

  // The next session starts on the same document.
  int treesBefore = trees[0].Count(ACD_REFRESH_DATA);
  Connect("doc_disc", 60000);
  ASSERT_TRUE(Pump([&] { return trees[0].Count(ACD_REFRESH_DATA) > treesBefore; }));
}

TEST_F(DocWorkerTest, AWorkerIsNotStartedBesideOneThatStillRuns) {
  Seed("doc_twice");
  Connect("doc_twice", 1000);
  ASSERT_TRUE(WaitInitialUpdate());
  // The running worker was never asked to stop: the wait for it ends after two poll intervals, and is reported.
  auto start = Clock::now();
  EXPECT_FALSE(doc->StartWorker());
  // Two intervals of 1 s; a wait without its limit would last as long as the running worker, the whole test.
  EXPECT_LT(Clock::now() - start, kHalfPoll);
  EXPECT_NE(std::string::npos, LogSinceStart().find("ERROR! Wait for thread over failed (connect)"));
  // The session goes on.
  int before = hosts[0].Count(ACD_REFRESH_DATA);
  EXPECT_TRUE(Pump([&] { return hosts[0].Count(ACD_REFRESH_DATA) > before; }, 60000));
}

TEST_F(DocWorkerTest, DestroyingTheDocumentWhileConnectedEndsPromptly) {
  Seed("doc_destroy");
  Connect("doc_destroy", 60000);
  ASSERT_TRUE(WaitInitialUpdate());
  auto start = Clock::now();
  delete doc;
  doc = nullptr;
  EXPECT_LT(Clock::now() - start, kHalfPoll);
  EXPECT_NE(std::string::npos, LogSinceStart().find("Document destroyed"));
  EXPECT_EQ("60000", profile.GetProfileString("Settings", "poll_rate").str());
}

TEST_F(DocWorkerTest, DestroyingTheDocumentDuringTheInitialUpdateHandsTheViewsTheirData) {
  // Nothing pumps until the destructor runs: the worker waits for the tree view, which only the destructor's own
  // wait lets take its rows.
  Seed("doc_early");
  Connect("doc_early", 60000);
  auto start = Clock::now();
  delete doc;
  doc = nullptr;
  EXPECT_LT(Clock::now() - start, kHalfPoll);
  EXPECT_GE(trees[0].Count(ACD_REFRESH_DATA) + trees[0].Count(ACD_REFRESH_CLEAR), 1);
  EXPECT_NE(std::string::npos, LogSinceStart().find("Document destroyed"));
}

TEST_F(DocWorkerTest, DestroyingTheDocumentWhilePollingIsParkedEndsPromptly) {
  Seed("doc_parked");
  Connect("doc_parked", 60000);
  ASSERT_TRUE(WaitInitialUpdate());
  {
    CriticalSectionLock lock(&doc->WaitStateLock);
    CAcdDoc::ParkedPollRate = 60000;
    doc->pollRate = -1;
  }
  auto start = Clock::now();
  delete doc;
  doc = nullptr;
  EXPECT_LT(Clock::now() - start, kHalfPoll);
  EXPECT_EQ("60000", profile.GetProfileString("Settings", "poll_rate").str());
}

TEST_F(DocWorkerTest, QueriesOfAViewThatDoesNotAnswerAreKeptUntilItsMessagesAreGone) {
  Seed("doc_mute");
  hosts[0].mute = true;
  Connect("doc_mute", 60000);
  ASSERT_TRUE(WaitStatus("Initial update finished"));
  ASSERT_TRUE(Pump([&] { return hosts[0].Count(ACD_REFRESH_DATA) == 1; }));
  doc->Disconnect();
  // The end of the session waits a bounded time for the silent view, then keeps the queries it may still read.
  ASSERT_TRUE(doc->WaitForWorker(15000));
  EXPECT_NE(std::string::npos, LogSinceStart().find("Views did not take their last data"));
  EXPECT_EQ(0, doc->queriesCreated);
  EXPECT_EQ(nullptr, doc->gridQueries[0][0]);
  // The next session releases them.
  hosts[0].mute = false;
  Connect("doc_mute", 60000);
  ASSERT_TRUE(Pump([&] { return trees[0].Count(ACD_REFRESH_DATA) == 2; }));
}

class DocRecordsTest : public DocWorkerTest {
protected:
  // 200 calls of group 701 and the call-statistics page on it, with the newest page shown.
  void Start(const std::string& name, int firstId) {
    Seed(name);
    SeedCalls(name, 200, firstId);
    doc->SetActiveGrid(2);
    doc->SetSelection({{"", "G701"}}, 0);
    Connect(name, 60000);
    ASSERT_TRUE(WaitStatus("Initial update finished"));
    // The first pass gives the records query its key and reads the newest page for it.
    ASSERT_TRUE(RunPass());
    ASSERT_TRUE(Pump([&] { return PageStarts((UINT)firstId + 110) && !Fetching(); }));
  }
  int Passes() { return hosts[2].Count(ACD_REFRESH_DATA); }
  // The view updater may still be handing over the last pass's rows (slow under the thread checker): the count
  // is read once it has stopped moving.
  int SettledPasses() {
    int n;
    do {
      n = Passes();
      platform::headless::PumpFor(300);
    } while (n != Passes());
    return n;
  }
  int Parked() {
    CriticalSectionLock lock(&doc->WaitStateLock);
    return doc->pollRate;
  }
  BYTE Pending() {
    CriticalSectionLock lock(&doc->WaitStateLock);
    return doc->detailsPending;
  }
  // Wakes the worker and waits until its pass is over (it took the event and waits again).
  bool RunPass() {
    SetEvent(doc->UpdateNowEvent);
    return Pump([&] { return !IsSet(doc->UpdateNowEvent) && WorkerWaits(); });
  }
  bool Fetching() {
    BYTE fetching = 1;
    doc->IsFetchingRecords(&fetching);
    return fetching != 0;
  }
  // The last page sent starts with the record.
  bool PageStarts(UINT id) {
    const Received* r = hosts[2].Last(ACD_REFRESH_DETAILS);
    return r && !r->page.rows.empty() && FirstId(r->page) == id;
  }
  UINT FirstId(const AcdRecordPage& page) { return (UINT)page.rows.front().cells[7].record.number; }
  UINT LastId(const AcdRecordPage& page) { return (UINT)page.rows.back().cells[7].record.number; }
};

TEST_F(DocRecordsTest, RequestsPageThroughTheRecordsAndParkPolling) {
  Start("doc_rec", 920000);
  const AcdRecordPage& newest = hosts[2].Last(ACD_REFRESH_DETAILS)->page;
  ASSERT_EQ(90u, newest.rows.size());
  EXPECT_EQ(200u, newest.total);
  EXPECT_EQ(920110u, FirstId(newest));
  EXPECT_EQ(920199u, LastId(newest));

  // Fetch now at the oldest end: the worker is woken at once (its poll rate is a minute) and a page with the
  // oldest records follows.
  AcdRequestRange oldest{200, 0, 1};
  doc->HandleDetailsRequest(ACD_REQUEST_FETCH_NOW, &oldest);
  ASSERT_TRUE(Pump([&] { return PageStarts(920000u); }));

  // Back to the newest end, then a move away from the fetched records: the page is pending and polling parks
  // while the worker fetches it.
  AcdRequestRange back{0, 0, 1};
  doc->HandleDetailsRequest(ACD_REQUEST_FETCH_NOW, &back);
  ASSERT_TRUE(Pump([&] { return PageStarts(920110u) && !Fetching() && WorkerWaits(); }));
  AcdRequestRange step{150, 0, 1};
  doc->HandleDetailsRequest(ACD_REQUEST_FETCH, &step);
  EXPECT_EQ(1, Pending());
  ASSERT_TRUE(Pump([&] { return Parked() == -1; }, 60000));
  ASSERT_TRUE(Pump([&] { return !Fetching(); }));
  // The view takes its page (sent at once, on this thread) and resumes polling at its old rate.
  int pages = hosts[2].Count(ACD_REFRESH_DETAILS);
  doc->HandleDetailsRequest(ACD_REQUEST_RESEND, nullptr);
  ASSERT_EQ(pages + 1, hosts[2].Count(ACD_REFRESH_DETAILS));
  const AcdRecordPage& stepped = hosts[2].Last(ACD_REFRESH_DETAILS)->page;
  ASSERT_FALSE(stepped.rows.empty());
  EXPECT_LT(FirstId(stepped), 920110u);
  doc->ResumePolling();
  EXPECT_EQ(0, Pending());
  EXPECT_EQ(60000, Parked());

  // Clear and suspend wake nobody (once the parked pass has reached the views).
  ASSERT_TRUE(Pump([&] { return WorkerWaits(); }));
  int passes = SettledPasses();
  doc->HandleDetailsRequest(ACD_REQUEST_CLEAR, nullptr);
  doc->HandleDetailsRequest(ACD_REQUEST_SUSPEND, nullptr);
  EXPECT_EQ(1, Pending());
  platform::headless::PumpFor(800);
  EXPECT_EQ(passes, Passes());
  EXPECT_FALSE(IsSet(doc->DetailsTimerEvent));
  // Unknown codes and missing ranges do nothing.
  doc->HandleDetailsRequest(19, nullptr);
  doc->HandleDetailsRequest(ACD_REQUEST_FETCH, nullptr);
  doc->HandleDetailsRequest(ACD_REQUEST_FETCH_NOW, nullptr);
}

TEST_F(DocRecordsTest, AnUpdateWhileAPageIsPendingRunsOnePass) {
  Start("doc_pend", 930000);
  doc->HandleDetailsRequest(ACD_REQUEST_SUSPEND, nullptr);
  ASSERT_EQ(1, Pending());
  int passes = SettledPasses();
  SetEvent(doc->UpdateNowEvent);
  // The pass, then the worker back in its wait: no other pass followed.
  ASSERT_TRUE(Pump([&] { return Passes() > passes && WorkerWaits(); }, 60000));
  EXPECT_EQ(passes + 1, Passes());
  EXPECT_FALSE(IsSet(doc->UpdateNowEvent));
  EXPECT_FALSE(IsSet(doc->DetailsRequestEvent));
}

}  // namespace

namespace {

TEST_F(DocRecordsTest, ARequestDuringAPassIsServedAfterTheNextTimeOut) {
  Start("doc_busy", 940000);
  // The next pass re-reads the groups tree and waits for its view, which holds on to the rows for now.
  trees[0].mute = true;
  ASSERT_EQ("", ExecOn(server, "update stock_groups set Modified=Modified+1 where Serv_Name='doc_busy'"));
  int treeReads = trees[0].Count(ACD_REFRESH_DATA);
  SetEvent(doc->UpdateNowEvent);
  ASSERT_TRUE(Pump([&] { return trees[0].Count(ACD_REFRESH_DATA) > treeReads; }));
  ASSERT_FALSE(WorkerWaits());
  doc->SetPollRate(1000);

  // The worker is busy: a waiter thread takes the request.
  AcdRequestRange step{150, 0, 1};
  doc->HandleDetailsRequest(ACD_REQUEST_FETCH, &step);
  EXPECT_EQ(1, Pending());
  HANDLE waiter;
  {
    CriticalSectionLock lock(&doc->WaitStateLock);
    waiter = doc->detailsWaiterThread;
  }
  ASSERT_NE(nullptr, waiter);
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(waiter, 0));

  // The pass ends; its next time-out finds the page pending, parks polling and lets the tick wake the worker.
  trees[0].mute = false;
  SetEvent(trees[0].event);
  ASSERT_TRUE(Pump([&] { return Parked() == -1; }, 60000));
  ASSERT_TRUE(Pump([&] { return WaitForSingleObject(waiter, 0) == WAIT_OBJECT_0 && !Fetching() && WorkerWaits(); }));
  int pages = hosts[2].Count(ACD_REFRESH_DETAILS);
  doc->HandleDetailsRequest(ACD_REQUEST_RESEND, nullptr);
  ASSERT_EQ(pages + 1, hosts[2].Count(ACD_REFRESH_DETAILS));
  EXPECT_LT(FirstId(hosts[2].Last(ACD_REFRESH_DETAILS)->page), 940110u);
  doc->ResumePolling();
  EXPECT_EQ(1000, Parked());
  EXPECT_EQ(0, Pending());
}

}  // namespace

namespace {

// Names that are not numbers, as a site may give its groups and agents: 300 calls of group Sales answered by Ann.
// The group's records page forward and back, and only the first page of the selection tells the view to start
// afresh, whatever passes and requests come after it.
TEST_F(DocRecordsTest, AGroupNamedByTextPagesForwardAndBackAndSaysItsKeyChangedOnce) {
  const std::string name = "doc_text";
  const UINT firstId = 950000, newestId = firstId + 299;
  Seed(name);
  std::string s = "'" + name + "'";
  ASSERT_EQ("", ExecOn(server, "insert into stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) "
                               "values (" + s + ", 'Sales', 1, 0, 1)"));
  long now = (long)time(nullptr);
  std::ostringstream sql;
  sql << "insert into stock_cdr (ID, Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Caller_Usur, "
         "Call_State, Close_Reason, Queue_Dur, Call_Dur) values ";
  for (int i = 0; i < 300; ++i)
    sql << (i ? ", " : "") << "(" << firstId + i << ", " << s << ", 's" << i << "', " << now - 60L * (300 - i)
        << ", 'Sales', 'Ann', '0555" << i << "', 0, 1, 5, 60)";
  ASSERT_EQ("", ExecOn(server, sql.str()));
  doc->SetActiveGrid(2);
  doc->SetSelection({{"", "GSales"}}, 0);
  Connect(name, 60000);
  ASSERT_TRUE(WaitStatus("Initial update finished"));
  // The initial update reads without a key, the whole server's list: nothing of it goes to the group's view (the
  // view updater sends the records before the grid's figures). The first pass gives the key and reads the group's
  // newest page.
  ASSERT_TRUE(Pump([&] { return hosts[2].Count(ACD_REFRESH_DATA) > 0 && WorkerWaits(); }));
  EXPECT_EQ(0, hosts[2].Count(ACD_REFRESH_DETAILS)) << "the server's records under the group's selection";
  int before = hosts[2].Count(ACD_REFRESH_DETAILS);
  ASSERT_TRUE(RunPass());
  ASSERT_TRUE(Pump([&] { return hosts[2].Count(ACD_REFRESH_DETAILS) > before; }));
  const AcdRecordPage& newest = hosts[2].Last(ACD_REFRESH_DETAILS)->page;
  EXPECT_EQ(1, newest.keyChanged);
  ASSERT_EQ(90u, newest.rows.size());
  EXPECT_EQ(300u, newest.total);
  EXPECT_EQ(firstId + 210, FirstId(newest));
  EXPECT_EQ(newestId, LastId(newest));
  EXPECT_EQ("Sales", newest.rows[0].second.str());
  EXPECT_EQ("GSales", newest.rows[0].cells[1].text.str());
  EXPECT_EQ("AAnn", newest.rows[0].cells[3].text.str());
  // A poll pass with the same records hands the page again, no longer as a new key's.
  ASSERT_TRUE(RunPass());
  ASSERT_TRUE(Pump([&] { return hosts[2].Count(ACD_REFRESH_DETAILS) > before + 1; }));

  // The view's requests as it scrolls: the page it is sent covers the record at its position.
  doc->HandleDetailsRequest(ACD_REQUEST_CLEAR, nullptr);
  struct Step {
    DWORD position, direction;
    UINT first, last;  // the page's exact span when known
  } steps[] = {{90, 1, firstId + 120, newestId}, {180, 1, firstId + 30, newestId}, {250, 1, firstId, firstId + 209},
               {150, 0, 0, 0}, {60, 0, 0, 0}, {10, 0, 0, 0}};
  for (const Step& step : steps) {
    AcdRequestRange range{step.position, 0, step.direction};
    doc->HandleDetailsRequest(ACD_REQUEST_FETCH, &range);
    ASSERT_TRUE(Pump([&] { return !Fetching() && WorkerWaits(); })) << step.position;
    int pages = hosts[2].Count(ACD_REFRESH_DETAILS);
    doc->HandleDetailsRequest(ACD_REQUEST_RESEND, nullptr);
    ASSERT_EQ(pages + 1, hosts[2].Count(ACD_REFRESH_DETAILS));
    doc->ResumePolling();
    const AcdRecordPage& page = hosts[2].Last(ACD_REFRESH_DETAILS)->page;
    ASSERT_FALSE(page.rows.empty()) << step.position;
    EXPECT_EQ(300u, page.total);
    UINT at = newestId - step.position;
    EXPECT_LE(FirstId(page), at) << step.position;
    EXPECT_GE(LastId(page), at) << step.position;
    if (step.first) {
      EXPECT_EQ(step.first, FirstId(page)) << step.position;
      EXPECT_EQ(step.last, LastId(page)) << step.position;
    }
  }
  // Another poll pass while the view sits among older records.
  int pages = hosts[2].Count(ACD_REFRESH_DETAILS);
  ASSERT_TRUE(RunPass());
  platform::headless::PumpFor(300);
  doc->HandleDetailsRequest(ACD_REQUEST_RESEND, nullptr);
  ASSERT_GT(hosts[2].Count(ACD_REFRESH_DETAILS), pages);
  int keyChanged = 0;
  for (const Received& r : hosts[2].got)
    if (r.code == ACD_REFRESH_DETAILS) keyChanged += r.page.keyChanged;
  EXPECT_EQ(1, keyChanged) << "only the selection's first page starts the view afresh";

  // The server item chosen: the view is sent nothing until the server's list is read, and then that list as a new one
  // (a page built at once would show the group's records under the server's columns).
  pages = hosts[2].Count(ACD_REFRESH_DETAILS);
  doc->SetSelection({AcdNamePair()}, 0);
  ASSERT_TRUE(Pump([&] { return hosts[2].Count(ACD_REFRESH_DETAILS) > pages && WorkerWaits(); }));
  const Received* first = nullptr;
  int seen = 0;
  for (const Received& r : hosts[2].got)
    if (r.code == ACD_REFRESH_DETAILS && seen++ == pages) first = &r;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(1, first->page.keyChanged) << "the first page after the selection holds the last selection's records";
  EXPECT_EQ(1, first->page.columnFlags[ACD_RECORD_GROUP]);
}

}  // namespace

TEST_F(DocWorkerTest, TextsPostedAfterTheLoopStoppedAreFreedAtExit) {
  // The loop stops during the first pass: the worker's status texts wait in the queue, never received, while the
  // document and the frame close. LeakSanitizer reports a text left behind when the program exits.
  Seed("doc_quit");
  Connect("doc_quit", 60000);
  MSG msg;
  const auto limit = Clock::now() + std::chrono::seconds(60);
  while (!PeekMessage(&msg, frame.hwnd, WM_ACD_REFRESH, WM_ACD_REFRESH, PM_NOREMOVE) && Clock::now() < limit)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(PeekMessage(&msg, frame.hwnd, WM_ACD_REFRESH, WM_ACD_REFRESH, PM_NOREMOVE));
  delete doc;  // wakes the worker from its hand-over to a tree view that is not answering
  doc = nullptr;
  DestroyWindow(frame.hwnd);
}

TEST_F(DocWorkerTest, AViewDestroyedBeforeItTookItsRowsDoesNotHoldTheWorker) {
  Seed("doc_gone");
  trees[0].mute = true;  // takes the rows, never answers
  Connect("doc_gone", 60000);
  ASSERT_TRUE(Pump([&] { return trees[0].Count(ACD_REFRESH_DATA) == 1; }));
  DestroyWindow(trees[0].hwnd);
  // The worker goes on to the agents' tree and finishes the initial update.
  EXPECT_TRUE(WaitStatus("Initial update finished"));
  EXPECT_EQ(1, trees[1].Count(ACD_REFRESH_DATA));
}

TEST_F(DocWorkerTest, TreesAskedForAgainAreReadOnTheNextPassWithoutWaitingForTheQueryLock) {
  Seed("doc_again");
  Connect("doc_again", 60000);
  ASSERT_TRUE(WaitInitialUpdate());
  ASSERT_EQ(1, trees[0].Count(ACD_REFRESH_DATA));
  // Another thread holds the query lock, as the worker does over a long statement: asking returns at once.
  HANDLE held = CreateEvent(nullptr, TRUE, FALSE, nullptr), release = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread holder([&] {
    CriticalSectionLock lock(&doc->QueryLock);
    SetEvent(held);
    WaitForSingleObject(release, INFINITE);
  });
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(held, 5000));
  std::atomic<bool> asked{false};
  std::thread asker([&] {
    doc->ReadTreesAgain();
    asked = true;
  });
  bool askedWhileHeld = Pump([&] { return asked.load(); }, 2000);
  SetEvent(release);
  holder.join();
  asker.join();
  CloseHandle(held);
  CloseHandle(release);
  EXPECT_TRUE(askedWhileHeld);
  // The counters did not move, yet the next pass (woken at once, not after the minute's poll) reads both trees: the
  // one whose bar is closed must not go on showing the server chosen before.
  EXPECT_TRUE(Pump([&] { return trees[0].Count(ACD_REFRESH_DATA) == 2 && trees[1].Count(ACD_REFRESH_DATA) == 2; },
                   10000));
}
