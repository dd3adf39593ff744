#include "acdclient/engine/tests/test_server.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = getenv(name);
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

const TestServer& UseTestServer() {
  static TestServer server;
  static bool loaded = false;
  if (!loaded) {
    std::string path = EnvOr("VXA_TESTDB_INFO", EnvOr("VXA_BUILD_DIR", ".") + "/testdb/server.info");
    if (!ReadServerInfo(path, &server)) {
      ADD_FAILURE() << "no test database server facts in " << path << " (run the tests through ctest)";
      return server;
    }
    UseServerDefaults(server);
    loaded = true;
  }
  return server;
}

std::string ExecOn(const TestServer& server, const std::string& sql) {
  MYSQL* m = mysql_init(nullptr);
  if (!m) return "mysql_init failed";
  std::string error;
  if (!mysql_real_connect(m, "127.0.0.1", server.user.c_str(), server.password.c_str(), "acd_db", server.port,
                          nullptr, CLIENT_MULTI_STATEMENTS)) {
    error = mysql_error(m);
  } else if (mysql_query(m, sql.c_str()) != 0) {
    error = mysql_error(m);
  } else {
    // Drain every result of a multi-statement text.
    do {
      MYSQL_RES* res = mysql_store_result(m);
      if (res) mysql_free_result(res);
    } while (mysql_next_result(m) == 0);
    if (mysql_errno(m)) error = mysql_error(m);
  }
  mysql_close(m);
  return error;
}

bool StartPrivateServer(const std::string& dir, TestServer* server) {
  std::string src = EnvOr("VXA_SOURCE_DIR", ".");
  std::string cmd = src + "/scripts/dbserver start '" + dir + "' --fresh --sql '" + src +
                    "/acdclient/engine/sql/acd_db.sql' --sql '" + src + "/acdclient/engine/tests/fixture.sql'";
  if (system(cmd.c_str()) != 0) return false;
  return ReadServerInfo(dir + "/server.info", server);
}

void StopPrivateServer(const std::string& dir) {
  std::string cmd = EnvOr("VXA_SOURCE_DIR", ".") + "/scripts/dbserver stop '" + dir + "'";
  if (system(cmd.c_str()) != 0) ADD_FAILURE() << "stopping the server in " << dir << " failed";
}
