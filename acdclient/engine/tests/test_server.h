// The private MariaDB servers of the db tests, started by scripts/dbserver.
#pragma once
#include <gtest/gtest.h>
#include <mysql.h>

#include <string>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/tools/server_info.h"

// The server of the ctest fixture "mariadb". Points the library's default port and socket at it (MYSQL_TCP_PORT,
// MYSQL_UNIX_PORT), which the library reads once per process: call it before the first connection.
const TestServer& UseTestServer();

// Runs statements on a server through a connection of its own (explicit port), for setting rows up; returns the
// library's error text, empty on success.
std::string ExecOn(const TestServer& server, const std::string& sql);

// Starts (fresh) or stops a private server in a folder of its own, with the schema and the test data loaded.
bool StartPrivateServer(const std::string& dir, TestServer* server);
void StopPrivateServer(const std::string& dir);

// Sets an environment variable for its lifetime (unset when value is null), then puts the old value back.
class EnvScope {
public:
  EnvScope(const char* name, const char* value);
  ~EnvScope();
  EnvScope(const EnvScope&) = delete;
  EnvScope& operator=(const EnvScope&) = delete;

private:
  std::string m_name, m_old;
  bool m_had;
};

// A home folder of the test's own (HOME) whose user option file (~/.my.cnf) holds the given text, for the client
// library's option files; the old HOME comes back at the end.
class OptionFileHome {
public:
  explicit OptionFileHome(const std::string& myCnf);
  ~OptionFileHome();
  OptionFileHome(const OptionFileHome&) = delete;
  OptionFileHome& operator=(const OptionFileHome&) = delete;
  const std::string& Dir() const { return m_dir; }

private:
  std::string m_dir;
  EnvScope m_home;
};

// The first row's value in the column of what the statement returns on the session; empty when none.
std::string QueryValue(AcdConnection& conn, const std::string& sql, unsigned column = 0);

// The round trips the session has made so far (its statements and pings, from the server's counters of the
// session), read on the session itself: each read adds two, its ping and its statement.
long RoundTrips(AcdConnection& conn);

// A certificate authority of its own, made with openssl in the folder (ca.pem); answers its path, empty on failure.
std::string MakeStrangerAuthority(const std::string& dir);

// A test with a session open on the fixture's server over TCP.
class ConnectedTest : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
  }
  TestServer server;
  AcdConnection conn;
};
