// Figures that the server gives out of range or out of sense, read through the grid queries' own reading code
// (the statements replaced by literal rows): counts beyond a float's precision and an int's range, negative and huge
// durations, an empty name, a membership without a time stamp or listed twice, and a server clock far from the local
// one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_time.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

template <class Base>
class Literal : public Base {
public:
  Literal(AcdConnection* conn, const char* rows) : Base(conn), m_rows(rows) {}
  CString BuildSql(CString, CString, CString) override { return m_rows; }

private:
  CString m_rows;
};

// The group call statistics with literal child rows and literal top-level rows.
class LiteralCalls : public AcdQueryGridCallStatGroup {
public:
  LiteralCalls(AcdConnection* conn, const char* rows, const char* top)
      : AcdQueryGridCallStatGroup(conn), m_rows(rows), m_top(top) {}
  CString BuildSql(CString, CString, CString) override { return m_rows; }
  int Run(CString server, CString start, CString end, void*) override {
    return RunTopLevel(server, start, end, m_top, {1, 2, 7}, 8);
  }

private:
  CString m_rows;
  CString m_top;
};

using Texts = std::vector<std::string>;

std::vector<Texts> RunAndShow(AcdQueryGrid& q, const std::vector<AcdNamePair>& keys) {
  EXPECT_NE(0, q.Run("acd1", "0", "1000", nullptr));
  q.PublishIndex();
  AcdGridResult r;
  q.Fetch(&keys, &r);
  std::vector<Texts> rows;
  for (const AcdGridRow& row : r.rows) {
    Texts t;
    for (const AcdGridCell& c : row.cells) t.push_back(c.text.str());
    rows.push_back(t);
  }
  return rows;
}

}  // namespace

TEST_F(ConnectedTest, HostileFiguresShowAsFiguresOrNotAtAll) {
  // Current status: a group with an empty name whose agent has no time stamp, queues at INT_MAX and 2^24 + 1.
  Literal<AcdQueryGridStatusGroup> status(&conn,
                                         "select '' , 'a1', 0, NULL, 2147483647 union all "
                                         "select 'big', 'b1', 2, 1000, 16777217");
  // Status statistics: a period that ends before it starts, a time of INT_MAX seconds.
  Literal<AcdQueryGridStatGroup> stat(&conn,
                                      "select 'g', 'a', 0, -599 union all select 'g', 'a', 1, 600 union all "
                                      "select 'h', 'b', 0, 2147483647");
  // Call statistics: INT_MAX calls of INT_MAX seconds, negative waits, a group with an empty name.
  LiteralCalls calls(&conn, "select 'q', 'a', 2147483647, 2147483647, -5",
                     "select 'q', 2147483647, 2147483647, -3599, 16777217, 0, 0, 0, -1 union all "
                     "select '', 1, 10, 20, 1, 0, 0, 0, 0");
  // A membership listed twice (a foreign database without the unique key, or a group listed twice, which the join
  // repeats) counts once, under the status of its last row.
  Literal<AcdQueryGridStatusGroup> twiceInGroup(&conn,
                                                "select 'g', 'a1', 0, 900, 3 union all select 'g', 'a1', 0, 900, 3 "
                                                "union all select 'g', 'a2', 1, 900, 3 union all "
                                                "select 'g', 'a2', 4, 950, 3");
  Literal<AcdQueryGridStatusAgent> twiceInAgent(&conn,
                                                "select 'a1', 'g', 2, 900 union all select 'a1', 'g', 2, 900 union all "
                                                "select 'a1', 'h', 0, 900");
  // Status statistics over membership tables of the session's own without the unique key: a1 listed twice in one
  // status, a2 listed in two present statuses (the one that began last counts; the finished period stays), a3 in one
  // status from two starts (the later counts).
  for (const char* sql :
       {"create temporary table stock_relations (Serv_Name varchar(64), Group_Name varchar(64), Agent_Name "
        "varchar(64), State int, Status int, Timestamp bigint)",
        "create temporary table stock_status (Serv_Name varchar(64), Group_Name varchar(64), Agent_Name varchar(64), "
        "Status int, TimeStart bigint, TimeEnd bigint)",
        "insert into stock_relations values ('acd1', 'g', 'a1', 1, 0, 900), ('acd1', 'g', 'a1', 1, 0, 900), "
        "('acd1', 'g', 'a2', 1, 1, 900), ('acd1', 'g', 'a2', 1, 4, 950), ('acd1', 'g', 'a3', 1, 2, 500), "
        "('acd1', 'g', 'a3', 1, 2, 800)",
        "insert into stock_status values ('acd1', 'g', 'a2', 1, 100, 400)"}) {
    unsigned code = 0;
    CString why;
    conn.Query(sql, &code, &why);
    ASSERT_EQ(0u, code) << (LPCTSTR)why;
  }
  AcdQueryGridStatGroup statTwice(&conn);
  AcdQueryGridStatAgent statTwiceByAgent(&conn);
  const std::string none = "00:00:00 (0.0%)";
  struct Case {
    const char* what;
    AcdQueryGrid* query;
    AcdNamePair key;
    Texts texts;
  } cases[] = {
      {"membership twice in a group", &twiceInGroup, {"", "Gg"}, {"1", "0", "0", "0", "1", "3"}},
      {"membership twice, totals", &twiceInGroup, {"", ""}, {"1", "0", "0", "0", "1", "3"}},
      {"membership twice in an agent", &twiceInAgent, {"", "Aa1"}, {"1", "0", "1", "0", "0"}},
      {"membership twice, statistics", &statTwice, {"Gg", "Aa1"}, {"00:01:40 (100.0%)", none, none, none, none}},
      {"membership twice, statistics by agent", &statTwiceByAgent, {"Aa1", "Gg"},
       {"00:01:40 (100.0%)", none, none, none, none}},
      {"two present statuses", &statTwice, {"Gg", "Aa2"}, {none, "00:05:00 (85.7%)", none, none, "00:00:50 (14.3%)"}},
      {"one status from two starts", &statTwice, {"Gg", "Aa3"}, {none, none, "00:03:20 (100.0%)", none, none}},
      // The means of the three agents.
      {"memberships twice, group statistics", &statTwice, {"", "Gg"},
       {"00:00:33 (33.3%)", "00:01:40 (28.6%)", "00:01:06 (33.3%)", none, "00:00:16 (4.8%)"}},
      {"empty group name", &status, {"", "G"}, {"1", "0", "0", "0", "0", "2147483647"}},
      {"no time stamp", &status, {"G", "Aa1"}, {"x", "", "", "", ""}},
      {"2^24 + 1 in queue", &status, {"", "Gbig"}, {"0", "0", "1", "0", "0", "16777217"}},
      {"status totals", &status, {"", ""}, {"1", "0", "1", "0", "0", "2147483647"}},
      {"negative period", &stat, {"Gg", "Aa"}, {"00:00:00 (0.0%)", "00:10:00 (100.0%)", "00:00:00 (0.0%)",
                                                "00:00:00 (0.0%)", "00:00:00 (0.0%)"}},
      {"INT_MAX seconds", &stat, {"Gh", "Ab"}, {"596523:14:07 (100.0%)", "00:00:00 (0.0%)", "00:00:00 (0.0%)",
                                                 "00:00:00 (0.0%)", "00:00:00 (0.0%)"}},
      {"INT_MAX calls", &calls, {"Gq", "Aa"}, {"2147483647", "596523:14:07", "00:00:00"}},
      {"INT_MAX group", &calls, {"", "Gq"},
       {"2147483647", "596523:14:07", "00:00:00", "16777217", "0", "0", "0", "00:00:00"}},
      {"empty call group", &calls, {"", "G"}, {"1", "00:00:10", "00:00:20", "1", "0", "0", "0", "00:00:00"}},
      // Counts summed up to INT_MAX; means of the shown figures: (INT_MAX + 10) / 2 and (0 + 20) / 2.
      {"call totals", &calls, {"", ""},
       {"2147483647", "298261:37:09", "00:00:10", "16777218", "0", "0", "0", "00:00:00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<Texts> rows = RunAndShow(*c.query, {c.key});
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(c.texts, rows[0]);
  }
}

// The server's clock pinned far from the local one (a session clock, in a clock table of the session's own): the
// clocks' difference counts whole, while a TimeDiff beyond a day is held at a day.
TEST_F(ConnectedTest, AFarServerClockCountsWholeWhileTimeDiffIsHeldWithinADay) {
  unsigned code = 0;
  CString why;
  ASSERT_EQ(nullptr, conn.Query("create temporary table stock_time (Serv_Name varchar(64) not null, TimeDiff int not "
                                "null default 0, primary key (Serv_Name))",
                                &code, &why));
  ASSERT_EQ(0u, code) << (LPCTSTR)why;
  const long long local = 1797000000;
  struct Case {
    long long behind;  // local clock minus the server's
    long long timeDiff;
    int offset;
  } cases[] = {
      {0, 5, 5},
      {0, 86400, 86400},
      {0, 2147483647, 86400},
      {0, -2147483647 - 1, -86400},
      {97200000, 0, 97200000},          // the server's clock three years behind
      {97200000, 3600, 97203600},
      {97200000, 2147483647, 97286400},
      {-200000, -100, -200100},         // more than two days ahead
      {-200000, -999999, -286400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "behind " << c.behind << ", TimeDiff " << c.timeDiff);
    CString sql;
    sql.Format("replace into stock_time values ('pinned', %lld)", c.timeDiff);
    conn.Query(sql, &code, &why);
    ASSERT_EQ(0u, code) << (LPCTSTR)why;
    sql.Format("set timestamp=%lld", local - c.behind);
    conn.Query(sql, &code, &why);
    ASSERT_EQ(0u, code) << (LPCTSTR)why;
    AcdQueryTime q(&conn);
    EXPECT_EQ(c.offset, q.FetchOffset("pinned", "1797000000"));
  }
  // A NULL column (no correction) is no offset.
  Literal<AcdQueryTime> none(&conn, "select 5, NULL");
  EXPECT_EQ(0, none.FetchOffset("acd1", "1700000000"));
}
