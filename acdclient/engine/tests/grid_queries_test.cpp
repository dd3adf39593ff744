// The grid queries against the test data (fixture.sql): every expected figure is worked out here from the rows
// listed in the fixture's comments.
#include <gtest/gtest.h>

#include <string>
#include <typeinfo>
#include <vector>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_modified.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/engine/queries/query_time.h"
#include "acdclient/engine/queries/query_tree.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

class GridQueryTest : public ConnectedTest {
protected:
  // Runs the query, publishes and fetches the rows for the given keys (tree texts with their prefix letters).
  AcdGridResult RunAndFetch(AcdQueryGrid& q, const char* serverName, const char* start, const char* end,
                            const std::vector<AcdNamePair>& keys) {
    EXPECT_NE(0, q.Run(serverName, start, end, nullptr));
    q.PublishIndex();
    AcdGridResult r;
    q.Fetch(&keys, &r);
    return r;
  }
};

void ExpectValues(const AcdGridRow& row, const std::vector<double>& values, double tolerance = 1e-3) {
  SCOPED_TRACE(row.first.str() + "|" + row.second.str());
  ASSERT_EQ(values.size(), row.cells.size());
  for (size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], row.cells[i].record.value, tolerance) << i;
}

std::vector<std::string> Texts(const AcdGridRow& row) {
  std::vector<std::string> t;
  for (const AcdGridCell& c : row.cells) t.push_back(c.text.str());
  return t;
}

}  // namespace

TEST_F(GridQueryTest, CurrentStatusByGroup) {
  AcdQueryGridStatusGroup q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "0", "1700090061",
                                {{"", "G101"}, {"G101", "A2001"}, {"G101", "A2002"}, {"G101", "A2003"},
                                 {"", "G102"}, {"G102", "A2003"}, {"G102", "A2004"}, {"", "G103"}, {"", "G104"},
                                 {"", ""}});
  EXPECT_EQ(1700090062u, q.referenceTime);
  // 101: 2001 online, 2002 busy, 2003 away; 2 calls queued.
  ExpectValues(r.rows[0], {1, 0, 1, 1, 0, 2});
  EXPECT_EQ((std::vector<std::string>{"1", "0", "1", "1", "0", "2"}), Texts(r.rows[0]));
  // 2001 online since 1700000000: 90062 s = 25:01:02 under "Online" only.
  EXPECT_EQ((std::vector<std::string>{"25:01:02", "", "", "", ""}), Texts(r.rows[1]));
  EXPECT_EQ(1700000000, r.rows[1].cells[0].record.number);
  EXPECT_EQ((std::vector<std::string>{"", "", "24:59:22", "", ""}), Texts(r.rows[2]));
  EXPECT_EQ((std::vector<std::string>{"", "", "", "24:57:42", ""}), Texts(r.rows[3]));
  // 102: 2003 offline; the inactive relation to 2004 is not joined.
  ExpectValues(r.rows[4], {0, 1, 0, 0, 0, 0});
  EXPECT_EQ((std::vector<std::string>{"", "24:56:02", "", "", ""}), Texts(r.rows[5]));
  EXPECT_TRUE(r.rows[6].cells.empty());
  // 103 has no relation: zero counts and its queue; 104 is inactive: no entry.
  ExpectValues(r.rows[7], {0, 0, 0, 0, 0, 5});
  EXPECT_TRUE(r.rows[8].cells.empty());
  // Totals: the sum over the groups, queues included.
  ExpectValues(r.rows[9], {1, 1, 1, 1, 0, 2 + 0 + 5});
  // Maxima: the top-level rows' largest queue (not the totals row's 7) and the child rows' present status.
  EXPECT_EQ(5, r.maxima[0][5]);
  EXPECT_EQ(1, r.maxima[1][0]);
}

TEST_F(GridQueryTest, CurrentStatusByAgentJoinsRelationsOfAnyState) {
  AcdQueryGridStatusAgent q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "0", "1700000999",
                                {{"", "A2003"}, {"A2003", "G101"}, {"A2003", "G102"}, {"", "A2004"}, {"", "A2005"},
                                 {"", ""}});
  ExpectValues(r.rows[0], {0, 1, 0, 1, 0});
  EXPECT_EQ((std::vector<std::string>{"", "", "", "00:13:20", ""}), Texts(r.rows[1]));
  EXPECT_EQ((std::vector<std::string>{"", "00:11:40", "", "", ""}), Texts(r.rows[2]));
  ExpectValues(r.rows[3], {1, 0, 0, 0, 0});  // the inactive relation counts in the agents form
  EXPECT_TRUE(r.rows[4].cells.empty());       // inactive agent
  // 2001 online, 2002 busy, 2003 offline and away, 2004 online.
  ExpectValues(r.rows[5], {2, 1, 1, 1, 0});
}

TEST_F(GridQueryTest, CurrentStatusWithAnUnknownStatusAndAStartAfterTheWindow) {
  AcdQueryGridStatusGroup q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd2", "0", "1700000000",
                                {{"", "G202"}, {"G202", "A3002"}, {"G202", "A3003"}, {"", "G201"}, {"", ""}});
  ExpectValues(r.rows[0], {0, 0, 1, 0, 0, 3});  // status 7 counts nowhere
  ExpectValues(r.rows[1], {0, 0, 0, 0, 0});
  EXPECT_EQ((std::vector<std::string>{"", "", "", "", ""}), Texts(r.rows[1]));
  EXPECT_EQ((std::vector<std::string>{"", "", "x", "", ""}), Texts(r.rows[2]));
  ExpectValues(r.rows[3], {1, 0, 0, 0, 0, 0});
  ExpectValues(r.rows[4], {1, 0, 1, 0, 0, 3});
}

// The rows of one group that do not stand together in the result are gathered, not overwritten.
class ScatteredStatus : public AcdQueryGridStatusGroup {
public:
  using AcdQueryGridStatusGroup::AcdQueryGridStatusGroup;
  CString BuildSql(CString, CString, CString) override {
    return "select '7', 'a', 0, 100, 4 union all select '8', 'b', 1, 100, 1 union all "
           "select '7', 'c', 2, 100, 4 union all select '7', 'd', 2, 100, 4";
  }
};

TEST_F(GridQueryTest, CurrentStatusGathersAGroupWhoseRowsAreScattered) {
  ScatteredStatus q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "0", "200", {{"", "G7"}, {"G7", "Aa"}, {"G7", "Ac"}, {"", ""}});
  ExpectValues(r.rows[0], {1, 0, 2, 0, 0, 4});  // the queue is read once
  ExpectValues(r.rows[1], {1, 0, 0, 0, 0});
  ExpectValues(r.rows[2], {0, 0, 1, 0, 0});
  ExpectValues(r.rows[3], {1, 1, 2, 0, 0, 5});
}

TEST_F(GridQueryTest, AStatementWithoutAResultSetKeepsThePreviousRows) {
  AcdQueryGridStatusGroup status(&conn);
  AcdQueryGridStatGroup stat(&conn);
  AcdQueryGridCallStatGroup calls(&conn);
  std::vector<AcdNamePair> keys = {{"", "G101"}};
  struct Item {
    AcdQueryGrid* q;
    const char* start;
    const char* end;
  } items[] = {{&status, "0", "1700000999"}, {&stat, "1700000000", "1700001000"},
               {&calls, "1700100000", "1700200000"}};
  for (Item& it : items) {
    ASSERT_EQ(1, it.q->Run("acd1", it.start, it.end, nullptr));
    it.q->PublishIndex();
  }
  conn.Close();
  for (Item& it : items) {
    EXPECT_EQ(0, it.q->Run("acd1", it.start, it.end, nullptr));
    // Not published: the page keeps its figures.
    AcdGridResult r;
    it.q->Fetch(&keys, &r);
    EXPECT_FALSE(r.rows[0].cells.empty());
  }
}

// A status page's pass is its statement alone: one round trip to the server, counted by the session's own
// counters (statements and pings). A second one, such as a check before the read, fails it.
TEST_F(GridQueryTest, AStatusPagePassMakesOneRoundTrip) {
  const long first = RoundTrips(conn);
  const long probeTrips = RoundTrips(conn) - first;
  ASSERT_EQ(2, probeTrips);
  AcdQueryGridStatusGroup statusGroup(&conn);
  AcdQueryGridStatusAgent statusAgent(&conn);
  AcdQueryGridStatGroup statGroup(&conn);
  AcdQueryGridStatAgent statAgent(&conn);
  for (AcdQueryGrid* q : std::initializer_list<AcdQueryGrid*>{&statusGroup, &statusAgent, &statGroup, &statAgent}) {
    const long before = RoundTrips(conn);
    ASSERT_EQ(1, q->Run("acd1", "1700000000", "1700001000", nullptr)) << (LPCTSTR)conn.GetError();
    EXPECT_EQ(1, RoundTrips(conn) - before - probeTrips) << typeid(*q).name();
    q->PublishIndex();
    std::vector<AcdNamePair> totals = {{"", ""}};
    AcdGridResult r;
    q->Fetch(&totals, &r);
    EXPECT_FALSE(r.rows[0].cells.empty());
  }
}

namespace {

// Seconds per status of each (group, agent) within 1700000000 .. 1700001000, from the fixture's comments.
struct ChildSeconds {
  const char* group;
  const char* agent;
  double seconds[5];
};
const ChildSeconds kWindowSeconds[] = {
    {"101", "2001", {1000, 0, 0, 0, 0}},   // online since the window's start (counted once)
    {"101", "2002", {0, 100, 900, 0, 0}},  // offline until S+100 (began before S), busy since
    {"101", "2003", {150, 0, 0, 800, 50}},
    {"102", "2003", {0, 700, 300, 0, 0}},
    {"102", "2004", {600, 0, 0, 400, 0}},  // the inactive relation has status history too
    {"103", "2001", {0, 0, 0, 1000, 0}},   // away across the whole window: counts the window
    {"104", "2005", {400, 100, 0, 0, 500}},
};

std::vector<double> ChildValues(const ChildSeconds& c) {
  std::vector<double> v;
  for (double s : c.seconds) v.push_back(s);
  return v;
}

// Mean per status over the children that match (by group, or by agent when byAgent).
std::pair<std::vector<double>, std::vector<double>> Means(const char* name, bool byAgent) {
  std::vector<double> secs(5, 0), shares(5, 0);
  int n = 0;
  for (const ChildSeconds& c : kWindowSeconds) {
    if (name && std::string(byAgent ? c.agent : c.group) != name) continue;
    double total = 0;
    for (double s : c.seconds) total += s;
    for (int i = 0; i < 5; ++i) {
      secs[i] += c.seconds[i];
      shares[i] += total > 0 ? c.seconds[i] * 100 / total : 0;
    }
    ++n;
  }
  for (int i = 0; i < 5; ++i) {
    secs[i] /= n;
    shares[i] /= n;
  }
  return {secs, shares};
}

void ExpectShares(const AcdGridRow& row, const std::vector<double>& shares) {
  SCOPED_TRACE(row.first.str() + "|" + row.second.str());
  ASSERT_EQ(shares.size(), row.cells.size());
  for (size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(shares[i], row.cells[i].record.value2, 1e-3) << i;
}

}  // namespace

TEST_F(GridQueryTest, StatusStatisticsCountOnlyTheTimeInsideTheWindow) {
  AcdQueryGridStatGroup q(&conn);
  std::vector<AcdNamePair> keys;
  for (const ChildSeconds& c : kWindowSeconds) keys.emplace_back(CString("G") + c.group, CString("A") + c.agent);
  for (const char* g : {"101", "102", "103", "104"}) keys.emplace_back("", CString("G") + g);
  keys.emplace_back("", "");
  AcdGridResult r = RunAndFetch(q, "acd1", "1700000000", "1700001000", keys);
  size_t i = 0;
  for (const ChildSeconds& c : kWindowSeconds) {
    const AcdGridRow& row = r.rows[i++];
    ExpectValues(row, ChildValues(c));
    std::vector<double> shares;
    for (double s : c.seconds) shares.push_back(s / 10.0);  // every child spent the 1000 s somewhere
    ExpectShares(row, shares);
  }
  for (const char* g : {"101", "102", "103", "104"}) {
    auto [secs, shares] = Means(g, false);
    ExpectValues(r.rows[i], secs);
    ExpectShares(r.rows[i], shares);
    ++i;
  }
  auto [secs, shares] = Means(nullptr, false);
  ExpectValues(r.rows[i], secs);
  ExpectShares(r.rows[i], shares);
  // Cell texts: 101's mean online time (1000 + 0 + 150) / 3 = 383.33 s at (100 + 0 + 15) / 3 %.
  EXPECT_STREQ("00:06:23 (38.3%)", r.rows[7].cells[0].text);
  EXPECT_STREQ("00:15:00 (90.0%)", r.rows[1].cells[2].text);
}

TEST_F(GridQueryTest, StatusStatisticsByAgent) {
  AcdQueryGridStatAgent q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "1700000000", "1700001000",
                                {{"A2001", "G103"}, {"", "A2001"}, {"", "A2003"}, {"", ""}});
  ExpectValues(r.rows[0], {0, 0, 0, 1000, 0});
  for (int row = 1; row <= 2; ++row) {
    auto [secs, shares] = Means(row == 1 ? "2001" : "2003", true);
    ExpectValues(r.rows[row], secs);
    ExpectShares(r.rows[row], shares);
  }
  auto [secs, shares] = Means(nullptr, true);
  ExpectValues(r.rows[3], secs);
}

TEST_F(GridQueryTest, StatusStatisticsWithoutRowsFileNoTotals) {
  AcdQueryGridStatGroup q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "1600000000", "1600001000", {{"", ""}, {"", "G101"}});
  EXPECT_TRUE(r.rows[0].cells.empty());
  EXPECT_TRUE(r.rows[1].cells.empty());
}

TEST_F(GridQueryTest, CallStatisticsByGroup) {
  AcdQueryGridCallStatGroup q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "1700100000", "1700200000",
                                {{"", "G101"}, {"G101", "A2001"}, {"G101", "A2002"}, {"", "G102"}, {"", "G103"},
                                 {"", "G104"}, {"G104", "A2005"}, {"", ""}});
  // 101 in the window: g01, g02, g03, g12 answered (talk 100, 59, 60, 200); g04 abandoned in two rows (waits 30,
  // 50); g06 overflow (5); g07 time-out (180); g08 another state (15). g09 and g13 lie outside the window.
  double que101 = (10 + 20 + 0 + 30 + 50 + 5 + 180 + 15 + 40) / 9.0;
  ExpectValues(r.rows[0], {4, (100 + 59 + 60 + 200) / 4.0, que101, 8, 1, 1, 1, (30 + 50) / 2.0});
  EXPECT_EQ((std::vector<std::string>{"4", "00:01:45", "00:00:39", "8", "1", "1", "1", "00:00:40"}), Texts(r.rows[0]));
  ExpectValues(r.rows[1], {2, (100 + 59) / 2.0, (10 + 20) / 2.0});
  EXPECT_EQ((std::vector<std::string>{"2", "00:01:20", "00:00:15"}), Texts(r.rows[1]));  // 79.5 s rounds up
  ExpectValues(r.rows[2], {2, (60 + 200) / 2.0, (0 + 40) / 2.0});
  // 102: all abandoned.
  ExpectValues(r.rows[3], {0, 0, 60, 1, 0, 0, 1, 60});
  EXPECT_EQ((std::vector<std::string>{"0", "00:00:00", "00:01:00", "1", "0", "0", "1", "00:01:00"}), Texts(r.rows[3]));
  EXPECT_TRUE(r.rows[4].cells.empty());  // no call in the window
  ExpectValues(r.rows[5], {1, 90061, 0, 1, 0, 0, 0, 0});
  EXPECT_EQ("25:01:01", Texts(r.rows[5])[1]);
  ExpectValues(r.rows[6], {1, 90061, 0});
  // Totals: counts summed, means averaged over the three groups with equal weight.
  ExpectValues(r.rows[7], {4 + 0 + 1, ((100 + 59 + 60 + 200) / 4.0 + 0 + 90061) / 3, (que101 + 60 + 0) / 3,
                           8 + 1 + 1, 1, 1, 1 + 1, ((30 + 50) / 2.0 + 60 + 0) / 3},
               0.01);
  EXPECT_EQ(4, r.maxima[0][0]);  // 101's answered calls: the totals row raises no maximum
}

TEST_F(GridQueryTest, CallStatisticsByAgent) {
  AcdQueryGridCallStatAgent q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "1700100000", "1700200000",
                                {{"", "A2001"}, {"A2001", "G101"}, {"", "A2002"}, {"", "A2005"}, {"", "A2003"},
                                 {"", ""}});
  ExpectValues(r.rows[0], {2, 79.5, 15});
  ExpectValues(r.rows[1], {2, 79.5, 15});
  ExpectValues(r.rows[2], {2, 130, 20});
  ExpectValues(r.rows[3], {1, 90061, 0});
  EXPECT_TRUE(r.rows[4].cells.empty());
  ExpectValues(r.rows[5], {5, (79.5 + 130 + 90061) / 3, (15 + 20 + 0) / 3.0}, 0.01);
}

// A window without calls files no rows and a totals row of zero figures, one per column.
TEST_F(GridQueryTest, CallStatisticsOfAnEmptyWindowShowZeroTotals) {
  AcdQueryGridCallStatGroup groups(&conn);
  AcdQueryGridCallStatAgent agents(&conn);
  struct Case {
    AcdQueryGrid* query;
    const char* key;
    size_t columns;
  } cases[] = {{&groups, "G101", 8}, {&agents, "A2001", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    AcdGridResult r = RunAndFetch(*c.query, "acd1", "100", "200", {{"", c.key}, {"", ""}});
    EXPECT_TRUE(r.rows[0].cells.empty());
    ExpectValues(r.rows[1], std::vector<double>(c.columns, 0.0));
  }
}

// Rows of one name pair that do not stand together in the result are added up, not overwritten.
class ScatteredStat : public AcdQueryGridStatGroup {
public:
  using AcdQueryGridStatGroup::AcdQueryGridStatGroup;
  CString BuildSql(CString, CString, CString) override {
    return "select '7', 'a', 0, 30 union all select '7', 'b', 1, 10 union all select '7', 'a', 0, 10 union all "
           "select '7', 'a', 2, 60 union all select '7', 'a', 9, 500";
  }
};

TEST_F(GridQueryTest, StatusStatisticsGatherAPairWhoseRowsAreScattered) {
  ScatteredStat q(&conn);
  AcdGridResult r = RunAndFetch(q, "acd1", "0", "100", {{"G7", "Aa"}, {"G7", "Ab"}, {"", "G7"}});
  ExpectValues(r.rows[0], {40, 0, 60, 0, 0});  // status 9 counts nowhere
  ExpectShares(r.rows[0], {40, 0, 60, 0, 0});
  ExpectValues(r.rows[1], {0, 10, 0, 0, 0});
  ExpectValues(r.rows[2], {20, 5, 30, 0, 0});
  ExpectShares(r.rows[2], {20, 50, 30, 0, 0});
}

TEST_F(GridQueryTest, GridQueriesWithQuotesAndBackslashesInNames) {
  AcdQueryGridStatusGroup status(&conn);
  AcdGridResult r = RunAndFetch(status, "srv\"quote", "0", "1700000099",
                                {{"", "G5\"G"}, {"G5\"G", "A6\\A"}, {"G5\"G", "A7'B"}, {"", "G9\" or \"1\"=\"1"}});
  ExpectValues(r.rows[0], {1, 0, 1, 0, 0, 1});
  EXPECT_EQ("00:01:40", Texts(r.rows[1])[0]);
  EXPECT_EQ("00:01:40", Texts(r.rows[2])[2]);
  ExpectValues(r.rows[3], {0, 0, 0, 0, 0, 0});

  AcdQueryGridStatAgent stat(&conn);
  r = RunAndFetch(stat, "srv\"quote", "1700000000", "1700000100", {{"A6\\A", "G5\"G"}});
  ExpectValues(r.rows[0], {100, 0, 0, 0, 0});
  AcdQueryGridCallStatAgent calls(&conn);
  EXPECT_EQ(1, calls.Run("srv\\back", "0", "1", nullptr));
}

// Every statement of the trees, the change check, the clock, the server list and the grid queries also runs in the
// session mode of MySQL's defaults, which refuses columns outside a statement's grouping.
TEST_F(GridQueryTest, StatementsRunInMySqlDefaultMode) {
  ASSERT_EQ(nullptr, conn.Query("SET SESSION sql_mode='ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,"
                                "NO_ZERO_DATE,ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'"));
  // The mode refuses a statement that groups by one column and picks another.
  MYSQL_RES* refused = conn.Query("select Group_Name, Agent_Name from stock_relations group by Group_Name");
  EXPECT_EQ(nullptr, refused);
  if (refused) mysql_free_result(refused);

  AcdQueryModified modified(&conn);
  AcdQueryTime clock(&conn);
  AcdQueryServList list(&conn);
  for (AcdQuery* q : std::initializer_list<AcdQuery*>{&modified, &clock, &list}) {
    MYSQL_RES* res = q->Execute(q->BuildSql("acd1", "", "1700000000"));
    EXPECT_NE(nullptr, res) << (LPCTSTR)conn.GetError();
    if (res) mysql_free_result(res);
  }
  AcdQueryTreeGroup groups(&conn);
  AcdQueryTreeAgent agents(&conn);
  for (AcdQueryTree* q : std::initializer_list<AcdQueryTree*>{&groups, &agents}) {
    EXPECT_EQ(1, q->Run("acd1", "", "", nullptr)) << (LPCTSTR)conn.GetError();
    EXPECT_FALSE(q->rows.empty());
  }
  AcdQueryGridStatusGroup statusGroup(&conn);
  AcdQueryGridStatusAgent statusAgent(&conn);
  AcdQueryGridStatGroup statGroup(&conn);
  AcdQueryGridStatAgent statAgent(&conn);
  AcdQueryGridCallStatGroup callsGroup(&conn);
  AcdQueryGridCallStatAgent callsAgent(&conn);
  for (AcdQueryGrid* q : std::initializer_list<AcdQueryGrid*>{&statusGroup, &statusAgent, &statGroup, &statAgent,
                                                              &callsGroup, &callsAgent}) {
    EXPECT_EQ(1, q->Run("acd1", "1700000000", "1700200000", nullptr)) << (LPCTSTR)conn.GetError();
    q->PublishIndex();
    std::vector<AcdNamePair> totals = {{"", ""}};
    AcdGridResult r;
    q->Fetch(&totals, &r);
    EXPECT_FALSE(r.rows[0].cells.empty());
  }
}
