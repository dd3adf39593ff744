// The session against the test server: connect, failures and their texts, closing, and two threads on one handle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/queries/query.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

class SessionTest : public ::testing::Test {
protected:
  void SetUp() override { server = UseTestServer(); }
  TestServer server;
};

// First column of the first row of a statement, or "<null>" when it gave no result.
std::string FirstValue(AcdQuery& query, const char* sql) {
  MYSQL_RES* res = query.Execute(sql);
  if (!res) return "<null>";
  MYSQL_ROW row = mysql_fetch_row(res);
  std::string v = row && row[0] ? row[0] : "<none>";
  mysql_free_result(res);
  return v;
}

}  // namespace

TEST_F(SessionTest, ConnectsOverTcpAndSocketAndSelectsTheDatabase) {
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    AcdConnection conn;
    ASSERT_EQ(1, conn.Connect(host, server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
    EXPECT_EQ(1, conn.IsConnected());
    EXPECT_NE(nullptr, conn.Ping());
    AcdQuery query(&conn);
    EXPECT_EQ("acd_db", FirstValue(query, "select database()"));
    conn.Close();
  }
}

TEST_F(SessionTest, GetErrorBeforeAnyConnectAndExecuteOnANeverOpenedSession) {
  AcdConnection conn;
  EXPECT_STREQ("Socket is NULL", conn.GetError());
  EXPECT_EQ(0, conn.IsConnected());
  EXPECT_EQ(nullptr, conn.Ping());
  AcdQuery query(&conn);
  EXPECT_EQ(nullptr, query.Execute("select 1"));
}

TEST_F(SessionTest, FailedConnectsReportTheLibraryTextAndTheirCause) {
  struct Case {
    const char* host;
    std::string user, password;
    const char* expected;
    AcdConnectCause cause;
  } cases[] = {
      {"127.0.0.1", server.user, "wrong", "Access denied for user", AcdConnectCause::AccessDenied},
      {"localhost", server.user, "wrong", "Access denied for user", AcdConnectCause::AccessDenied},
      {"nonexistent.invalid", server.user, server.password, "nonexistent.invalid", AcdConnectCause::UnknownHost},
      // Logs in but may not use the database: mysql_select_db fails.
      {"127.0.0.1", "nogrant", "nogrant-pw", "acd_db", AcdConnectCause::DatabaseDenied},
      // Nothing listens on port 1: the system refuses the link.
      {"127.0.0.1:1", server.user, server.password, "127.0.0.1", AcdConnectCause::NoAnswer},
  };
  AcdConnection conn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.host + std::string(" ") + c.user);
    // Each failed attempt releases its handle (LeakSanitizer would report it at exit) and keeps the text.
    EXPECT_EQ(0, conn.Connect(c.host, c.user.c_str(), c.password.c_str()));
    EXPECT_EQ(0, conn.IsConnected());
    CString error = conn.GetError();
    EXPECT_NE(std::string::npos, error.str().find(c.expected)) << (LPCTSTR)error;
    EXPECT_EQ(nullptr, conn.Ping());
    const AcdConnectFailure failure = conn.GetFailure();
    EXPECT_EQ((int)c.cause, (int)failure.cause) << (LPCTSTR)failure.text;
    EXPECT_EQ(conn.GetErrorNumber(), failure.code);
    EXPECT_STREQ(error, failure.text);
  }
  {
    // A local socket that is not there: no server runs on this computer.
    EnvScope socket("MYSQL_UNIX_PORT", "/nonexistent/mysqld.sock");
    EXPECT_EQ(0, conn.Connect("localhost", server.user.c_str(), server.password.c_str()));
    EXPECT_EQ((int)AcdConnectCause::NoAnswer, (int)conn.GetFailure().cause) << (LPCTSTR)conn.GetError();
  }
  // A later success forgets the failed attempt's text.
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  EXPECT_STREQ("", conn.GetError());
  EXPECT_EQ((int)AcdConnectCause::None, (int)conn.GetFailure().cause);
  conn.Close();
  EXPECT_STREQ("Socket is NULL", conn.GetError());
}

TEST_F(SessionTest, CloseTwiceIsHarmlessAndExecuteAfterCloseReturnsNull) {
  AcdConnection conn;
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  conn.Close();
  EXPECT_EQ(0, conn.IsConnected());
  conn.Close();
  EXPECT_EQ(0, conn.IsConnected());
  AcdQuery query(&conn);
  EXPECT_EQ(nullptr, query.Execute("select 1"));
  // The session can be opened again.
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  EXPECT_EQ("1", FirstValue(query, "select 1"));
}

TEST_F(SessionTest, AFailedStatementReturnsNullAndTheSessionStaysOpen) {
  AcdConnection conn;
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  AcdQuery query(&conn);
  EXPECT_EQ(nullptr, query.Execute("select * from no_such_table"));
  EXPECT_NE(std::string::npos, conn.GetError().str().find("no_such_table"));
  // A statement without a result set gives null as well.
  EXPECT_EQ(nullptr, query.Execute("set @x = 1"));
  EXPECT_EQ(1, conn.IsConnected());
  EXPECT_EQ("1", FirstValue(query, "select @x"));
}

TEST_F(SessionTest, TheServerEndsAStatementBeforeTheReadTimeOutAndTheSessionStaysOpen) {
  struct Case {
    unsigned readSeconds;
    DWORD limitMs;
  } cases[] = {{60, 50000}, {21, 11000}, {3, 1500}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.readSeconds);
    AcdConnection conn;
    conn.SetTimeouts(10, c.readSeconds, 10);
    EXPECT_EQ(c.limitMs, conn.GetStatementLimitMs());
    ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
    AcdQuery query(&conn);
    EXPECT_DOUBLE_EQ(c.limitMs / 1000.0, atof(FirstValue(query, "select @@max_statement_time").c_str()));
  }
  AcdConnection conn;
  conn.SetTimeouts(10, 3, 10);
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  AcdQuery query(&conn);
  EXPECT_EQ(nullptr, query.Execute("select sleep(4)"));
  EXPECT_TRUE(query.StatementOverran());
  EXPECT_NE(std::string::npos, query.GetLastErrorText().str().find("max_statement_time"));
  EXPECT_EQ(1, conn.IsConnected());
  EXPECT_EQ("1", FirstValue(query, "select 1"));
  EXPECT_FALSE(query.StatementOverran());
  // Other failures are not taken for it.
  EXPECT_EQ(nullptr, query.Execute("select * from no_such_table"));
  EXPECT_FALSE(query.StatementOverran());
}

TEST_F(SessionTest, RowsArriveInOrderAndAStatementEndedHalfWayIsAFailure) {
  AcdConnection conn;
  conn.SetTimeouts(10, 3, 10);
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  AcdQuery query(&conn);
  std::vector<std::string> rows;
  bool emptiedFirst = false;
  EXPECT_TRUE(query.ExecuteRows(
      "select seq from seq_1_to_5", [&](MYSQL_ROW row) { rows.emplace_back(row[0]); },
      [&] { emptiedFirst = rows.empty(); }));
  EXPECT_EQ(rows, (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_TRUE(emptiedFirst);
  // A hundred rows of a kilobyte leave the server, then the statement waits for a lock a second session holds until
  // the statement limit (1.5 s here) ends it: the read breaks off after rows arrived, which must not pass for the
  // whole result.
  AcdConnection other;
  ASSERT_EQ(1, other.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  AcdQuery holder(&other);
  const std::string lock = "vxa_rows_" + std::to_string(getpid());
  ASSERT_EQ("1", FirstValue(holder, ("select get_lock('" + lock + "', 0)").c_str()));
  int taken = 0;
  EXPECT_FALSE(query.ExecuteRows(
      ("select repeat('x', 1000), if(seq = 100, get_lock('" + lock + "', 60), 0) from seq_1_to_200").c_str(),
      [&](MYSQL_ROW) { ++taken; }));
  EXPECT_EQ("1", FirstValue(holder, ("select release_lock('" + lock + "')").c_str()));
  EXPECT_GT(taken, 0);
  EXPECT_LT(taken, 200);
  EXPECT_TRUE(query.StatementOverran()) << query.GetLastErrorText().str();
  EXPECT_FALSE(query.ExecuteRows("select * from no_such_table", [&](MYSQL_ROW) { ++taken; }));
  EXPECT_NE(std::string::npos, query.GetLastErrorText().str().find("no_such_table"));
  EXPECT_EQ(1, conn.IsConnected());
  EXPECT_EQ("1", FirstValue(query, "select 1"));
}

TEST_F(SessionTest, ABatchOfManyStatementsKeepsItsOrderAndLaterRowsStillComeWhileTheirStatementRuns) {
  AcdConnection conn;
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  // 3 000 statements, about 200 kB of text: many texts of the batch.
  std::vector<CString> sqls;
  const std::string padding = ", '" + std::string(50, 'y') + "' as padding";
  for (int i = 0; i < 3000; ++i) sqls.push_back(CString(("select " + std::to_string(i) + " as n" + padding).c_str()));
  size_t taken = 0;
  bool inOrder = true;
  ASSERT_TRUE(conn.QueryBatch(sqls, [&](size_t i, MYSQL_RES* res) {
    MYSQL_ROW row = mysql_fetch_row(res);
    inOrder = inOrder && i == taken && row && std::to_string(i) == row[0];
    ++taken;
    mysql_free_result(res);
  }));
  EXPECT_EQ(3000u, taken);
  EXPECT_TRUE(inOrder);
  // A failure in a later text ends the batch there, after the results before it.
  sqls[2500] = "select * from no_such_table";
  taken = 0;
  EXPECT_FALSE(conn.QueryBatch(sqls, [&](size_t, MYSQL_RES* res) {
    ++taken;
    mysql_free_result(res);
  }));
  EXPECT_EQ(2500u, taken);
  // The first row of a 120 kB result reaches the client while the server still works on the statement: at row 100
  // it waits for a lock that a second session holds until it has seen the statement running and lets it go. Held
  // back whole, no row would come before the lock's time-out.
  AcdConnection other;
  ASSERT_EQ(1, other.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  AcdQuery query(&conn), watcher(&other);
  const std::string lock = "vxa_stream_" + std::to_string(getpid());
  ASSERT_EQ("1", FirstValue(watcher, ("select get_lock('" + lock + "', 0)").c_str()));
  std::string runningAtFirstRow;
  ASSERT_TRUE(query.ExecuteRows(
      ("select repeat('x', 1000) as streamed_rows, if(seq = 100, get_lock('" + lock + "', 20), 0) from seq_1_to_120")
          .c_str(),
      [&](MYSQL_ROW) {
        if (!runningAtFirstRow.empty()) return;
        runningAtFirstRow = FirstValue(watcher,
                                       "select count(*) from information_schema.processlist where "
                                       "info like '%as streamed_rows%' and id <> connection_id()");
        FirstValue(watcher, ("select release_lock('" + lock + "')").c_str());
      }));
  EXPECT_EQ("1", runningAtFirstRow);
}

// Whether the statement pings first or is sent at once, a lost link closes the session and is no server's error.
TEST_F(SessionTest, ALostConnectionClosesTheSessionAtTheNextExecute) {
  struct Way {
    const char* name;
    std::function<bool(AcdQuery&)> run;  // true when the statement gave its result
  } ways[] = {
      {"pinged", [](AcdQuery& q) { return FirstValue(q, "select 1") == "1"; }},
      {"one trip",
       [](AcdQuery& q) {
         MYSQL_RES* res = q.ExecuteInOneTrip("select 1");
         if (res) mysql_free_result(res);
         return res != nullptr;
       }},
      {"rows", [](AcdQuery& q) { return q.ExecuteRows("select 1", [](MYSQL_ROW) {}); }},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    AcdConnection conn;
    ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
    AcdQuery query(&conn);
    ASSERT_TRUE(way.run(query));
    std::string id = FirstValue(query, "select connection_id()");
    // The server ends this session's connection, as it does when it shuts down.
    ASSERT_EQ("", ExecOn(server, "kill connection " + id));
    EXPECT_FALSE(way.run(query));
    EXPECT_EQ(0, conn.IsConnected());
    EXPECT_EQ("", query.GetLastErrorText().str());
    EXPECT_FALSE(way.run(query));
    EXPECT_STREQ("Socket is NULL", conn.GetError());
  }
}

TEST_F(SessionTest, StatementsFromTwoThreadsNeverInterleaveOnTheHandle) {
  AcdConnection conn;
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  auto worker = [&conn](int base, int* wrong) {
    AcdQuery query(&conn);
    for (int i = 0; i < 300; ++i) {
      std::string sql = "select " + std::to_string(base + i) + " from stock_time limit 1";
      if (FirstValue(query, sql.c_str()) != std::to_string(base + i)) ++*wrong;
    }
  };
  int wrongA = 0, wrongB = 0;
  std::thread a(worker, 100000, &wrongA), b(worker, 200000, &wrongB);
  a.join();
  b.join();
  EXPECT_EQ(0, wrongA);
  EXPECT_EQ(0, wrongB);
  EXPECT_EQ(1, conn.IsConnected());
}

TEST_F(SessionTest, AbortEndsAStatementWaitingForALockedTableAndTheNextConnectWorks) {
  AcdConnection locker, conn;
  ASSERT_EQ(1, locker.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  locker.Query("lock tables stock_groups write");
  std::atomic<bool> done{false};
  MYSQL_RES* res = reinterpret_cast<MYSQL_RES*>(1);
  std::thread reader([&] {
    res = conn.Query("select count(*) from stock_groups");
    done = true;
  });
  // The statement waits for the lock (the server shows it so) until it is given up.
  auto waiting = [&] {
    MYSQL_RES* r = locker.Query("select count(*) from information_schema.processlist where state like '%lock%'");
    MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr;
    bool found = row && row[0] && atoi(row[0]) > 0;
    if (r) mysql_free_result(r);
    return found;
  };
  for (int i = 0; i < 6000 && !waiting(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(done);
  conn.Abort();
  for (int i = 0; i < 6000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(done) << "the statement still waits";
  reader.join();
  EXPECT_EQ(nullptr, res);
  locker.Query("unlock tables");
  // A new connect is not given up by the old abort.
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  res = conn.Query("select count(*) from stock_groups");
  EXPECT_NE(nullptr, res);
  if (res) mysql_free_result(res);
}

// A statement ended from another thread: the call gives up at once and the server stops working on it (a statement
// given up by the client alone would run on there until it next writes to the link).
TEST_F(SessionTest, EndStatementEndsTheStatementOnTheServer) {
  AcdConnection watcher, conn;
  ASSERT_EQ(1, watcher.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  // Counts a billion rows: far longer than the test waits, and no row is written to the link before the end.
  const char* heavy = "select count(*) from seq_1_to_1000000 a, seq_1_to_1000 b";
  auto running = [&] {
    MYSQL_RES* r = watcher.Query("select count(*) from information_schema.processlist where info like "
                                 "'select count(*) from seq_1_to_1000000%'");
    MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr;
    bool found = row && row[0] && atoi(row[0]) > 0;
    if (r) mysql_free_result(r);
    return found;
  };
  std::atomic<bool> done{false};
  std::thread reader([&] {
    MYSQL_RES* res = conn.Query(heavy);
    if (res) mysql_free_result(res);
    done = true;
  });
  // Polls a condition until it holds or a generous limit passes (a busy machine only makes it take longer).
  auto until = [](auto condition, std::chrono::seconds limit) {
    for (auto end = std::chrono::steady_clock::now() + limit; !condition();) {
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  };
  ASSERT_TRUE(until(running, std::chrono::seconds(60)));
  conn.EndStatement();
  EXPECT_TRUE(until([&] { return done.load(); }, std::chrono::seconds(60))) << "the call still waits";
  reader.join();
  // Well inside the statement's own run (a billion rows, and the session's statement limit of tens of seconds), so
  // that only the KILL ends it in time.
  EXPECT_TRUE(until([&] { return !running(); }, std::chrono::seconds(10))) << "the server still works on the statement";
}
