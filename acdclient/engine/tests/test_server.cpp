/*
 * Gives the database tests their servers, their surroundings and small ways to run SQL. The shared
 * server's facts are read from an info file on first use and kept for the process, while a private
 * server is started and stopped by a script for one folder. Statements go either through a
 * connection opened for that one call or through the test's own session. Changes to the
 * environment and the home folder last as long as the object that made them.
 */
#include "acdclient/engine/tests/test_server.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace {

// A variable that is set but empty counts as unset.
std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = getenv(name);
  return v && *v ? std::string(v) : fallback;
}

}  // namespace

const TestServer& UseTestServer() {
  static TestServer server;
  static bool loaded = false;
  if (!loaded) {
    // VXA_TESTDB_INFO wins outright; otherwise the file is sought under the build folder, and with
    // neither variable set at ./testdb/server.info.
    std::string path = EnvOr("VXA_TESTDB_INFO", EnvOr("VXA_BUILD_DIR", ".") + "/testdb/server.info");
    if (!ReadServerInfo(path, &server)) {
      ADD_FAILURE() << "no test database server facts in " << path << " (run the tests through ctest)";
      return server;
    }
    // loaded is set only after a successful read, so a failed one is tried again, and reported
    // again, at the next call.
    UseServerDefaults(server);
    loaded = true;
  }
  return server;
}

// Returns an empty string on success and the error text otherwise, hence the tests' comparison
// with "".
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
      // Statements without rows, such as an insert, give a null result here.
      if (res) mysql_free_result(res);
    } while (mysql_next_result(m) == 0);
    // The loop ends both when no result is left and when a later statement fails; only the error
    // number tells them apart. Statements before the failing one have already run.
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

EnvScope::EnvScope(const char* name, const char* value) : m_name(name) {
  const char* old = getenv(name);
  // Remembers unset apart from empty, so that the destructor removes a variable that did not exist
  // before.
  m_had = old != nullptr;
  if (old) m_old = old;
  if (value)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

EnvScope::~EnvScope() {
  if (m_had)
    setenv(m_name.c_str(), m_old.c_str(), 1);
  else
    unsetenv(m_name.c_str());
}

namespace {

std::string FreshFolder(const std::string& name) {
  static int made = 0;
  // Process id and counter keep folders apart between parallel test processes and within one, as
  // in option_home.4711.2 for the second folder of process 4711.
  std::string dir =
      EnvOr("VXA_BUILD_DIR", ".") + "/" + name + "." + std::to_string(getpid()) + "." + std::to_string(++made);
  if (system(("rm -rf '" + dir + "' && mkdir -p '" + dir + "'").c_str()) != 0) ADD_FAILURE() << "cannot make " << dir;
  return dir;
}

}  // namespace

// m_home takes its value from m_dir, so m_dir must be declared before it in the class.
OptionFileHome::OptionFileHome(const std::string& myCnf)
    : m_dir(FreshFolder("option_home")), m_home("HOME", m_dir.c_str()) {
  // The temporary stream closes at the end of this statement, so the file is complete before any
  // client looks for it.
  std::ofstream(m_dir + "/.my.cnf") << myCnf;
}

// The folder goes first; HOME gets its old value back afterwards, when m_home is destroyed.
OptionFileHome::~OptionFileHome() {
  if (system(("rm -rf '" + m_dir + "'").c_str()) != 0) ADD_FAILURE() << "cannot remove " << m_dir;
}

// Returns the certificate's path, or an empty string when the command fails.
std::string MakeStrangerAuthority(const std::string& dir) {
  std::string cmd = "cd '" + dir +
                    "' && openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "
                    "stranger-key.pem -out stranger-ca.pem -days 30 -subj '/CN=Stranger authority' >/dev/null 2>&1";
  return system(cmd.c_str()) == 0 ? dir + "/stranger-ca.pem" : std::string();
}

// A failed query, no row, a column out of range and a NULL all give an empty string, so callers
// can't tell them apart.
std::string QueryValue(AcdConnection& conn, const std::string& sql, unsigned column) {
  MYSQL_RES* r = conn.Query(sql.c_str());
  MYSQL_ROW row = r && mysql_num_fields(r) > column ? mysql_fetch_row(r) : nullptr;
  std::string value = row && row[column] ? row[column] : "";
  // The row points into the result, so the value is copied before this frees it.
  if (r) mysql_free_result(r);
  return value;
}

// The reading is itself a statement and counts towards later readings, so a difference between two
// calls includes it.
long RoundTrips(AcdConnection& conn) {
  // Questions counts the statements, Com_admin_commands the pings.
  MYSQL_RES* r = conn.Query("show session status where Variable_name in ('Questions', 'Com_admin_commands')");
  long n = 0;
  while (MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr) n += row[1] ? atol(row[1]) : 0;
  if (r) mysql_free_result(r);
  return n;
}
