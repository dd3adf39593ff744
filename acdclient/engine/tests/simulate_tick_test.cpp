// The demo's activity simulator, tick by tick, on a copy of the demo's memberships: how often a membership changes
// and how many stay active. Runs on the "mariadb_demo" fixture (schema and demo data) in a database of its own, so
// the demo data that other tests watch do not move.
#include <gtest/gtest.h>
#include <mysql.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "acdclient/engine/tests/test_server.h"

namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

// A root session over the fixture's socket (the test user may not create databases).
class RootSession {
public:
  explicit RootSession(const TestServer& server) {
    m_ = mysql_init(nullptr);
    connected_ = mysql_real_connect(m_, "localhost", "root", "", nullptr, 0, server.socket.c_str(),
                                    CLIENT_MULTI_STATEMENTS) != nullptr;
  }
  ~RootSession() { mysql_close(m_); }
  bool Connected() const { return connected_; }
  // Runs a text of statements, draining every result; the library's error text, empty on success.
  std::string Run(const std::string& sql) {
    if (mysql_query(m_, sql.c_str()) != 0) return mysql_error(m_);
    int status;
    do {
      if (MYSQL_RES* res = mysql_store_result(m_)) mysql_free_result(res);
      status = mysql_next_result(m_);
    } while (status == 0);
    return status > 0 ? mysql_error(m_) : "";
  }
  long long Number(const std::string& sql) {
    long long value = -1;
    if (mysql_query(m_, sql.c_str()) == 0)
      if (MYSQL_RES* res = mysql_store_result(m_)) {
        if (MYSQL_ROW row = mysql_fetch_row(res)) value = row[0] ? std::atoll(row[0]) : 0;
        mysql_free_result(res);
      }
    EXPECT_NE(-1, value) << sql << ": " << mysql_error(m_);
    return value;
  }

private:
  MYSQL* m_ = nullptr;
  bool connected_ = false;
};

}  // namespace

// Ten minutes of demo: about ten membership changes, not one a second, and never more than a few memberships
// inactive at once (a long demo must not drift towards half of its agents out of their groups).
TEST(SimulateTickTest, MembershipsChangeAboutOnceAMinuteAndStayMostlyActive) {
  TestServer server = UseTestServer();
  ASSERT_FALSE(server.socket.empty());
  std::ifstream file(EnvOr("VXA_SOURCE_DIR", ".") + "/acdclient/engine/demo/simulate_tick.sql");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  const std::string tick = text.str();

  RootSession db(server);
  ASSERT_TRUE(db.Connected());
  ASSERT_EQ("", db.Run("DROP DATABASE IF EXISTS acd_ticks; CREATE DATABASE acd_ticks; USE acd_ticks;"
                       "CREATE TABLE stock_relations LIKE acd_db.stock_relations;"
                       // Active memberships only: tests running beside this one mark rows of their own
                       // servers inactive in the shared database.
                       "INSERT INTO stock_relations SELECT * FROM acd_db.stock_relations WHERE State <> 0;"
                       "CREATE TABLE stock_groups LIKE acd_db.stock_groups;"
                       "INSERT INTO stock_groups SELECT * FROM acd_db.stock_groups;"
                       "CREATE TABLE stock_status LIKE acd_db.stock_status;"
                       "CREATE TABLE stock_cdr LIKE acd_db.stock_cdr;"));
  const long long memberships = db.Number("SELECT COUNT(*) FROM stock_relations");
  ASSERT_GT(memberships, 100);
  const long long changesBefore = db.Number("SELECT SUM(Modified) FROM stock_relations");

  const int ticks = 600;
  long long mostInactive = 0;
  // One session for every tick, as scripts/demo feeds them; one transaction keeps the run fast.
  ASSERT_EQ("", db.Run("SET autocommit = 0"));
  for (int i = 0; i < ticks; ++i) {
    ASSERT_EQ("", db.Run(tick)) << "tick " << i;
    mostInactive = std::max(mostInactive, db.Number("SELECT COUNT(*) FROM stock_relations WHERE State = 0"));
  }
  ASSERT_EQ("", db.Run("COMMIT"));
  long long changes = db.Number("SELECT SUM(Modified) FROM stock_relations") - changesBefore;
  // Ten expected (one in sixty ticks); the bounds leave out less than one run in a thousand.
  EXPECT_GE(changes, 2);
  EXPECT_LE(changes, 25);
  EXPECT_LE(mostInactive, 4);
  EXPECT_EQ("", db.Run("DROP DATABASE acd_ticks"));
}
