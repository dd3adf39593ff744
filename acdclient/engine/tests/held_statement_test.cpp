// The worker's session passes through a relay of the test's own on its way to a private server, and the relay holds
// the records' statement of a pass on the call-statistics page, as a slow or stopped server would: meanwhile the
// document's query lock stays free, so the user-interface thread, which takes it (the chart-bar switch, the server
// list), never waits for the database. Runs its own server and process: the library reads the default port (the
// relay's here) once per process.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/tests/test_server.h"
#include "platform/backend/headless.h"
#include "platform/sync/critical_section.h"
#include "platform/sync/event.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A TCP relay from a port of its own to the server's. Once armed, it holds the first client bytes that carry a
// marker until released; the rest flows as it comes.
class Relay {
public:
  ~Relay() { Stop(); }

  bool Start(int serverPort) {
    m_serverPort = serverPort;
    m_listen = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof addr;
    if (m_listen < 0 || bind(m_listen, (sockaddr*)&addr, sizeof addr) != 0 || listen(m_listen, 8) != 0 ||
        getsockname(m_listen, (sockaddr*)&addr, &size) != 0)
      return false;
    m_port = ntohs(addr.sin_port);
    m_accepting = std::thread([this] { Accept(); });
    return true;
  }
  int Port() const { return m_port; }

  void Arm(const std::string& marker) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_marker = marker;
    m_armed = true;
  }
  bool Holding() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_holding;
  }
  void Release() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_armed = false;
    m_released = true;
    m_changed.notify_all();
  }

  void Stop() {
    if (m_stopping.exchange(true)) return;
    Release();
    if (m_listen >= 0) shutdown(m_listen, SHUT_RDWR);
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      for (int fd : m_sockets) shutdown(fd, SHUT_RDWR);
    }
    if (m_accepting.joinable()) m_accepting.join();
    for (std::thread& t : m_threads) t.join();
    for (int fd : m_sockets) close(fd);
    if (m_listen >= 0) close(m_listen);
  }

private:
  void Accept() {
    for (;;) {
      int client = accept(m_listen, nullptr, nullptr);
      if (client < 0 || m_stopping) {
        if (client >= 0) close(client);
        return;
      }
      int server = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in addr{};
      addr.sin_family = AF_INET;
      addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      addr.sin_port = htons((uint16_t)m_serverPort);
      if (server < 0 || connect(server, (sockaddr*)&addr, sizeof addr) != 0) {
        close(client);
        if (server >= 0) close(server);
        continue;
      }
      std::lock_guard<std::mutex> lock(m_mutex);
      if (m_stopping) {
        close(client);
        close(server);
        return;
      }
      m_sockets.push_back(client);
      m_sockets.push_back(server);
      m_threads.emplace_back([this, client, server] { Forward(client, server, true); });
      m_threads.emplace_back([this, client, server] { Forward(server, client, false); });
    }
  }

  void Forward(int from, int to, bool fromClient) {
    std::string tail;
    char buffer[65536];
    for (;;) {
      ssize_t n = read(from, buffer, sizeof buffer);
      if (n <= 0) break;
      if (fromClient) {
        std::string seen = tail + std::string(buffer, (size_t)n);
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_armed && !m_marker.empty() && seen.find(m_marker) != std::string::npos) {
          m_armed = false;
          m_holding = true;
          m_changed.wait(lock, [&] { return m_released; });
          m_holding = false;
        }
        size_t keep = std::min(seen.size(), m_marker.size());
        tail = seen.substr(seen.size() - keep);
      }
      for (ssize_t off = 0; off < n;) {
        ssize_t w = send(to, buffer + off, (size_t)(n - off), MSG_NOSIGNAL);
        if (w <= 0) return;
        off += w;
      }
    }
    shutdown(to, SHUT_WR);
  }

  int m_serverPort = 0;
  int m_port = 0;
  int m_listen = -1;
  std::atomic<bool> m_stopping{false};
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::string m_marker;
  bool m_armed = false;
  bool m_holding = false;
  bool m_released = false;
  std::vector<int> m_sockets;
  std::thread m_accepting;
  // The relaying threads, two a connection; added under the mutex by the accepting thread.
  std::vector<std::thread> m_threads;
};

template <class F>
bool Until(F condition, Clock::duration limit) {
  for (auto end = Clock::now() + limit; Clock::now() < end; std::this_thread::sleep_for(milliseconds(20)))
    if (condition()) return true;
  return condition();
}

class HeldStatementTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    const char* build = getenv("VXA_BUILD_DIR");
    dir = std::string(build ? build : ".") + "/testdb-held-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name();
    ASSERT_TRUE(StartPrivateServer(dir, &server));
    ASSERT_TRUE(relay.Start(server.port));
    // The session's default port is the relay's; the socket is left out, so the session goes by TCP.
    setenv("MYSQL_TCP_PORT", std::to_string(relay.Port()).c_str(), 1);
    unsetenv("MYSQL_UNIX_PORT");
    profilePath = ::testing::TempDir() + "vxa_held_" + std::to_string(getpid()) + ".ini";
    profile.SetAppName("VXA");
    profile.UseIniFile(profilePath.c_str());
    CAcdDoc::SetSettingsProfile(&profile);
  }
  void TearDown() override {
    relay.Release();
    delete doc;
    relay.Stop();
    StopPrivateServer(dir);
    CAcdDoc::SetSettingsProfile(nullptr);
    std::remove(profilePath.c_str());
  }
  // Connected, on the call-statistics page, with a group chosen whose records' statement the relay holds.
  void HoldRecordsStatement() {
    doc = new CAcdDoc;
    ASSERT_EQ(1, doc->connection->Connect("127.0.0.1", server.user.c_str(), server.password.c_str()))
        << (LPCTSTR)doc->connection->GetError();
    doc->CreateQueries(doc->connection);
    doc->SetServerName("acd1");
    doc->SetPollRate(60000);
    doc->SetActiveGrid(2);
    ASSERT_TRUE(doc->StartWorker());
    ASSERT_TRUE(Until([&] { return doc->running != 0 && WorkerWaits(); }, seconds(60)));
    relay.Arm("CallReason");
    doc->SetSelection({{"", "G101"}}, 0);
    ASSERT_TRUE(Until([&] { return relay.Holding(); }, seconds(60))) << "the records' statement never came";
  }
  bool WorkerWaits() {
    CriticalSectionLock lock(&doc->WaitStateLock);
    return doc->workerWaiting != 0;
  }

  std::string dir;
  TestServer server;
  Relay relay;
  std::string profilePath;
  platform::AppProfile profile;
  CAcdDoc* doc = nullptr;
};

TEST_F(HeldStatementTest, TheQueryLockStaysFreeWhileTheRecordsStatementIsHeld) {
  // A group chosen on the call-statistics page: the pass reads its records, whose statement the relay holds.
  HoldRecordsStatement();
  if (HasFatalFailure()) return;
  ASSERT_FALSE(WorkerWaits());
  const bool free = TryEnterCriticalSection(&doc->QueryLock) != FALSE;
  if (free) LeaveCriticalSection(&doc->QueryLock);
  EXPECT_TRUE(free) << "the worker holds the query lock while the database answers";

  relay.Release();
  EXPECT_TRUE(Until([&] { return WorkerWaits(); }, seconds(60)));
  EXPECT_EQ(1, doc->connection->IsConnected());
  doc->Disconnect();
  EXPECT_TRUE(doc->WaitForWorker(60000));
}

// The end of the program while the records' statement is held: the document goes without waiting for it, and the
// worker's session gives the statement up.
TEST_F(HeldStatementTest, TheDocumentGoesWithoutWaitingForTheHeldRecordsStatement) {
  HoldRecordsStatement();
  if (HasFatalFailure()) return;

  std::atomic<bool> gone{false};
  std::thread end([&] {
    delete doc;
    gone = true;
  });
  // Held for far less than the session's read time-out, after which the library would give up on its own.
  const bool goneWhileHeld = Until([&] { return gone.load(); }, seconds(20)) && relay.Holding();
  relay.Release();
  end.join();
  doc = nullptr;
  EXPECT_TRUE(goneWhileHeld) << "the document waited for the statement";
}

}  // namespace
