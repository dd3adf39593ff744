// The statistics statements the queries send return exactly what the reference statements return, row for row, on
// the demo data and on a random fixture whose rows sit on and around the windows' bounds.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "acdclient/engine/tests/reference_statements.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

class StatementEqualityTest : public ConnectedTest {
protected:
  void ExpectSameRows(const char* serverName, long long start, long long end) {
    CString s, e;
    s.Format("%lld", start);
    e.Format("%lld", end);
    for (const StatementPair& pair : StatisticsStatementPairs(&conn, serverName, s, e)) {
      SCOPED_TRACE(pair.name + " of " + serverName + " from " + s.str() + " to " + e.str());
      std::vector<ResultRow> expected, actual;
      std::string error;
      ASSERT_TRUE(ReadSortedRows(&conn, pair.reference, &expected, &error)) << error;
      ASSERT_TRUE(ReadSortedRows(&conn, pair.current, &actual, &error, pair.part)) << error;
      EXPECT_EQ(expected, actual);
      ++compared;
      if (!expected.empty()) ++withRows;
    }
  }
  int compared = 0;
  int withRows = 0;
};

long long Number(AcdConnection& conn, const char* sql) {
  MYSQL_RES* res = conn.Query(sql);
  if (!res) return -1;
  MYSQL_ROW row = mysql_fetch_row(res);
  long long v = row && row[0] ? atoll(row[0]) : -1;
  mysql_free_result(res);
  return v;
}

}  // namespace

TEST_F(StatementEqualityTest, DemoData) {
  long long now = Number(conn, "select max(Timestamp) from stock_cdr where Serv_Name='ACD-Main'");
  ASSERT_GT(now, 0);
  for (const char* serverName : {"ACD-Main", "ACD-Branch"}) {
    ExpectSameRows(serverName, now - 86400, now);
    ExpectSameRows(serverName, now - 30 * 86400, now);
    ExpectSameRows(serverName, now - 10 * 86400 - 3600, now - 9 * 86400);  // a window in the past
  }
  EXPECT_EQ(6 * 7, withRows);
}

// Random rows for the server "rnd": few names and call ids, so that calls repeat an id within a group and across
// groups; times on a coarse grid, so that periods and calls start and end exactly on the windows' bounds; some
// periods of no length or ending before they start, and statuses and states outside the known codes.
TEST_F(StatementEqualityTest, RandomFixture) {
  std::mt19937 random(20261213);
  auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
  const long long base = 1800000000;
  auto time = [&] { return base + 100LL * pick(60); };
  std::ostringstream sql;
  sql << "delete from stock_relations where Serv_Name='rnd'; delete from stock_status where Serv_Name='rnd'; "
         "delete from stock_cdr where Serv_Name='rnd';";
  sql << "insert into stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp) values ";
  for (int g = 1, n = 0; g <= 5; ++g)
    for (int a = 1; a <= 8; ++a)
      if (pick(3) != 0) sql << (n++ ? "," : "") << "('rnd','g" << g << "','a" << a << "'," << pick(2) << ","
                            << pick(6) << "," << time() << ")";
  sql << "; insert into stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd) values ";
  for (int i = 0; i < 400; ++i) {
    long long from = time(), to = pick(10) == 0 ? from - 100 * pick(3) : from + 100LL * pick(25);
    sql << (i ? "," : "") << "('rnd','g" << 1 + pick(5) << "','a" << 1 + pick(8) << "'," << pick(6) << "," << from
        << "," << to << ")";
  }
  sql << "; insert into stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Call_State, Close_Reason, "
         "Queue_Dur, Call_Dur) values ";
  for (int i = 0; i < 600; ++i) {
    int state = pick(4);
    // Some ids differ from another only in case or by trailing blanks, which the column's collation ignores.
    int variant = pick(12);
    sql << (i ? "," : "") << "('rnd','" << (variant == 0 ? "C" : "c") << pick(150) << (variant == 1 ? "  " : "")
        << "'," << time() << ",'g" << 1 + pick(5) << "','"
        << (state == 0 || pick(4) == 0 ? "a" + std::to_string(1 + pick(8)) : "") << "'," << state << "," << pick(5)
        << "," << pick(200) << "," << pick(900) << ")";
  }
  ASSERT_EQ("", ExecOn(server, sql.str()));

  ExpectSameRows("rnd", base, base + 6000);
  ExpectSameRows("rnd", base - 100000, base + 100000);
  ExpectSameRows("rnd", base + 1000, base + 1000);  // a window of no length
  for (int i = 0; i < 20; ++i) {
    long long start = time(), end = start + 100LL * pick(30);
    ExpectSameRows("rnd", start, end);
  }
  EXPECT_GT(withRows, compared / 2);
}
