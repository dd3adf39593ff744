// A database server that stops answering (SIGSTOP) while the worker is in a pass: Disconnect and the end of the
// document give the worker's call up at once, and destroying the document waits for the worker instead of freeing
// the document under it (ASan and TSan watch the worker). Runs its own server, since the library reads
// the default port once per process and the server is frozen.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/session/log.h"
#include "acdclient/engine/tests/test_server.h"
#include "platform/backend/headless.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

const unsigned kTimeout = 3;  // seconds, for connect, read and write
// Beyond the two time-outs a call can take: a session without time-outs waits for the frozen server for good, so a
// generous slack keeps a loaded machine from deciding.
const unsigned kSlack = 30;

class FrozenServerTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    const char* build = getenv("VXA_BUILD_DIR");
    dir = std::string(build ? build : ".") + "/testdb-frozen-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(StartPrivateServer(dir, &server));
    UseServerDefaults(server);
    std::ifstream pidFile(dir + "/mysqld.pid");
    ASSERT_TRUE(pidFile >> serverPid);
    profilePath = ::testing::TempDir() + "vxa_frozen_" + std::to_string(getpid()) + ".ini";
    profile.SetAppName("VXA");
    profile.UseIniFile(profilePath.c_str());
    CAcdDoc::SetSettingsProfile(&profile);
    logStart = LogText().size();

    doc = new CAcdDoc;
    doc->connection->SetTimeouts(kTimeout, kTimeout, kTimeout);
    ASSERT_EQ(1, doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()))
        << (LPCTSTR)doc->connection->GetError();
    doc->CreateQueries(doc->connection);
    doc->SetServerName("acd1");
    doc->SetPollRate(1000);
    ASSERT_TRUE(doc->StartWorker());
    ASSERT_TRUE(Until([&] { return doc->running != 0; }, seconds(20)));
  }

  void TearDown() override {
    delete doc;
    if (serverPid > 0) kill(serverPid, SIGCONT);
    StopPrivateServer(dir);
    CAcdDoc::SetSettingsProfile(nullptr);
    std::remove(profilePath.c_str());
  }

  template <class F>
  bool Until(F condition, Clock::duration limit) {
    for (auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(milliseconds(20)))
      if (condition()) return true;
    return condition();
  }

  bool WorkerWaits() {
    CriticalSectionLock lock(&doc->WaitStateLock);
    return doc->workerWaiting != 0;
  }

  // Freezes the server while the worker waits between passes and returns once its next pass has begun: that pass
  // began after the freeze, so it is held by the frozen server (a pass already under way when the server froze
  // might have had its answers). A freeze that lands as a pass begins is undone and tried again.
  void FreezeDuringAPass() {
    for (int attempt = 0; attempt < 20; ++attempt) {
      ASSERT_TRUE(Until([&] { return WorkerWaits(); }, seconds(60))) << "the worker never waits between passes";
      ASSERT_EQ(0, kill(serverPid, SIGSTOP));
      if (WorkerWaits()) {
        ASSERT_TRUE(Until([&] { return !WorkerWaits(); }, seconds(60))) << "no pass after the freeze";
        return;
      }
      ASSERT_EQ(0, kill(serverPid, SIGCONT));
    }
    FAIL() << "no freeze between passes";
  }

  static std::string LogText() {
    std::ifstream in(theLog.GetPath().str(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string LogSinceStart() {
    std::string all = LogText();
    return all.size() > logStart ? all.substr(logStart) : std::string();
  }

  std::string dir;
  TestServer server;
  pid_t serverPid = 0;
  std::string profilePath;
  platform::AppProfile profile;
  size_t logStart = 0;
  CAcdDoc* doc = nullptr;
};

// Disconnect gives the statement up as the end of the program does: the caller (the window's thread) is not held
// by the KILL sent to the frozen server, and the session ends at once, so a connect may start again.
TEST_F(FrozenServerTest, DisconnectEndsTheSessionAtOnce) {
  FreezeDuringAPass();
  auto start = Clock::now();
  doc->Disconnect();
  EXPECT_LT(Clock::now() - start, milliseconds(250));
  ASSERT_TRUE(doc->WaitForWorker((2 * kTimeout + kSlack) * 1000));
  EXPECT_LT(Clock::now() - start, seconds(1));
  EXPECT_EQ(0, doc->connection->IsConnected());
  EXPECT_EQ(0, doc->queriesCreated);
}

TEST_F(FrozenServerTest, DestroyingTheDocumentWaitsForTheWorkerInItsCall) {
  // Twenty intervals of this rate end before the worker's call gives up.
  doc->pollRate = 100;
  FreezeDuringAPass();
  auto start = Clock::now();
  delete doc;
  doc = nullptr;
  auto took = Clock::now() - start;
  // The end of the program does not wait for the frozen server: the statement is given up and its KILL sent beside.
  EXPECT_LT(took, milliseconds(250));
  std::string log = LogSinceStart();
  EXPECT_NE(std::string::npos, log.find("Document destroyed"));
  EXPECT_EQ(std::string::npos, log.find("ERROR! Wait for thread over failed (destructor)"));
  // A worker left running on the freed document would go on once the server answers again: the test ends after
  // the server has answered a statement of its own.
  kill(serverPid, SIGCONT);
  EXPECT_TRUE(Until([&] { return ExecOn(server, "SELECT 1").empty(); }, seconds(60)));
}

}  // namespace
