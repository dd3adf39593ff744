// A server that stops between two statements: the next Execute pings, closes the session and returns null.
// Runs its own server, since the library reads the default port once per process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/queries/query.h"
#include "acdclient/engine/tests/test_server.h"

TEST(ServerStopTest, TheNextExecuteAfterTheServerStoppedClosesTheSession) {
  std::string dir = std::string(getenv("VXA_BUILD_DIR") ? getenv("VXA_BUILD_DIR") : ".") + "/testdb-stop";
  TestServer server;
  // The server is stopped however the test ends.
  struct StopAtEnd {
    std::string dir;
    ~StopAtEnd() { StopPrivateServer(dir); }
  } stopAtEnd{dir};
  ASSERT_TRUE(StartPrivateServer(dir, &server));
  UseServerDefaults(server);

  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    AcdConnection conn;
    ASSERT_EQ(1, conn.Connect(host, server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
    AcdQuery query(&conn);
    MYSQL_RES* res = query.Execute("select count(*) from stock_groups");
    ASSERT_NE(nullptr, res);
    mysql_free_result(res);

    StopPrivateServer(dir);
    EXPECT_EQ(nullptr, query.Execute("select count(*) from stock_groups"));
    EXPECT_EQ(0, conn.IsConnected());
    EXPECT_EQ(nullptr, conn.Ping());
    conn.Close();
    // Back for the next host, which connects through the socket (same path, whatever the new port).
    ASSERT_TRUE(StartPrivateServer(dir, &server));
  }
}
