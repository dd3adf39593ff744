// Change check, server clock, server list and trees against the test data (fixture.sql).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/queries/query_modified.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/engine/queries/query_time.h"
#include "acdclient/engine/queries/query_tree.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

using QueryTest = ConnectedTest;

using Tree = std::vector<std::pair<std::string, std::string>>;

Tree Rows(const AcdQueryTree& q) {
  Tree t;
  for (const AcdNamePair& p : q.rows) t.emplace_back(p.first.str(), p.second.str());
  return t;
}

// Checks the row list's shape: each top-level pair (N, "") followed by (N, child) pairs, and returns the children
// of every top-level name (the database may return names in any order).
std::map<std::string, std::set<std::string>> Shape(const Tree& rows) {
  std::map<std::string, std::set<std::string>> tree;
  std::string current;
  bool haveTop = false;
  for (const auto& [first, second] : rows) {
    if (second.empty()) {
      EXPECT_FALSE(tree.count(first)) << "top-level name listed twice: " << first;
      tree[first];
      current = first;
      haveTop = true;
    } else {
      EXPECT_TRUE(haveTop && first == current) << "child " << second << " not under its parent " << first;
      EXPECT_TRUE(tree[first].insert(second).second) << "child listed twice: " << second;
    }
  }
  return tree;
}

const std::vector<std::string> kAllServers = {"acd1",   "acd2",   "srv\"quote", "srv\\back", "mod1",   "fill01",
                                              "fill02", "fill03", "fill04",     "fill05",    "fill06", "fill07"};

}  // namespace

TEST_F(QueryTest, ChangeCheckReportsFirstLookSameTotalsResetAndNullSum) {
  AcdQueryModified q(&conn);
  EXPECT_EQ(1, q.Check("acd1"));  // unknown before the first look
  EXPECT_EQ(0, q.Check("acd1"));  // same totals
  EXPECT_EQ(0, q.Check("acd1"));
  q.Reset();
  EXPECT_EQ(1, q.Check("acd1"));
  EXPECT_EQ(0, q.Check("acd1"));
  // Another server has another total.
  EXPECT_EQ(1, q.Check("acd2"));
  EXPECT_EQ(0, q.Check("acd2"));
  // No row in any of the three tables: the sum is NULL, every check reports a change and the total is forgotten.
  EXPECT_EQ(1, q.Check("empty1"));
  EXPECT_EQ(1, q.Check("empty1"));
  EXPECT_EQ(1, q.Check("acd2"));
  EXPECT_EQ(0, q.Check("acd2"));
}

TEST_F(QueryTest, ChangeCheckSeesARaisedModifiedCounter) {
  AcdQueryModified q(&conn);
  q.Check("mod1");
  ASSERT_EQ(0, q.Check("mod1"));
  for (const char* table : {"stock_groups", "stock_agents", "stock_relations"}) {
    SCOPED_TRACE(table);
    ASSERT_EQ("", ExecOn(server, std::string("update ") + table + " set Modified=Modified+1 where Serv_Name='mod1'"));
    EXPECT_EQ(1, q.Check("mod1"));
    EXPECT_EQ(0, q.Check("mod1"));
  }
}

TEST_F(QueryTest, ChangeCheckWithAQuoteOrBackslashInTheServerName) {
  AcdQueryModified q(&conn);
  // The escaped name runs and sums the server's own rows: 10 + 0 + 20 + 0 + 30 + 0 and 7 + 0 + 0.
  for (const char* name : {"srv\"quote", "srv\\back"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(1, q.Check(name));
    EXPECT_EQ(0, q.Check(name));
  }
  MYSQL_RES* res = q.Execute(q.BuildSql("srv\"quote", "", ""));
  ASSERT_NE(nullptr, res);
  MYSQL_ROW row = mysql_fetch_row(res);
  ASSERT_TRUE(row && row[0]);
  EXPECT_STREQ("60", row[0]);
  mysql_free_result(res);
}

TEST_F(QueryTest, ChangeCheckOnAClosedSessionReportsAChange) {
  AcdQueryModified q(&conn);
  q.Check("acd1");
  ASSERT_EQ(0, q.Check("acd1"));
  conn.Close();
  EXPECT_EQ(1, q.Check("acd1"));
  // The failed statement did not forget the total.
  ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
  EXPECT_EQ(0, q.Check("acd1"));
}

// The checks of a pass beside its read (the server still listed, the clock, the change check) cost one round trip
// each; a session the server has ended is closed by the check that finds it, and the check answers as on a closed one.
TEST_F(QueryTest, APassChecksInOneRoundTripEachAndALostSessionIsClosed) {
  AcdQueryServList list(&conn);
  AcdQueryTime clock(&conn);
  AcdQueryModified modified(&conn);
  CString now;
  now.Format("%lld", (long long)time(nullptr));
  struct Check {
    const char* name;
    std::function<int()> run;
    int alive, lost;  // the answer on a live session and on a lost one
  } checks[] = {
      {"server listed", [&] { return list.HasServer("acd1", nullptr) ? 1 : 0; }, 1, 0},
      {"clock", [&] { return std::abs(clock.FetchOffset("srv\"quote", now) - 100) <= 2 ? 1 : 0; }, 1, 0},
      {"change", [&] { return modified.Check("acd1"); }, 0, 1},
  };
  modified.Check("acd1");
  const long first = RoundTrips(conn);
  const long probeTrips = RoundTrips(conn) - first;
  for (const Check& c : checks) {
    SCOPED_TRACE(c.name);
    const long before = RoundTrips(conn);
    EXPECT_EQ(c.alive, c.run());
    EXPECT_EQ(1, RoundTrips(conn) - before - probeTrips);
  }
  for (const Check& c : checks) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str()));
    modified.Check("acd1");
    // The server ends the session's connection, as it does when it shuts down.
    ASSERT_EQ("", ExecOn(server, "kill connection " + QueryValue(conn, "select connection_id()")));
    EXPECT_EQ(c.lost, c.run());
    EXPECT_EQ(0, conn.IsConnected());
  }
}

TEST_F(QueryTest, ClockOffsetIsTheTimeDiffForNowAndZeroWithoutAClockRow) {
  AcdQueryTime q(&conn);
  struct Case {
    const char* server;
    int timeDiff;
  } cases[] = {{"acd1", 0}, {"srv\"quote", 100}, {"srv\\back", -50}, {"empty1", 7}, {"acd2", 0}, {"nosuch", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.server);
    CString now;
    now.Format("%lld", (long long)time(nullptr));
    int offset = q.FetchOffset(c.server, now);
    EXPECT_GE(offset, c.timeDiff - 2);
    EXPECT_LE(offset, c.timeDiff + 2);
  }
  // The local clock an hour ahead.
  CString ahead;
  ahead.Format("%lld", (long long)time(nullptr) + 3600);
  EXPECT_NEAR(3600 + 100, q.FetchOffset("srv\"quote", ahead), 2);
  conn.Close();
  EXPECT_EQ(0, q.FetchOffset("srv\"quote", ahead));
}

TEST_F(QueryTest, ServerListCapsAtTenNamesWhileHasServerFindsTheOthers) {
  AcdQueryServList q(&conn);
  CString names[10];
  ASSERT_EQ(10, q.FetchServerNames(names));
  std::set<std::string> listed;
  for (const CString& n : names) {
    EXPECT_TRUE(std::count(kAllServers.begin(), kAllServers.end(), n.str())) << n.str();
    listed.insert(n.str());
  }
  EXPECT_EQ(10u, listed.size());
  int found = 0;
  for (const std::string& name : kAllServers) {
    SCOPED_TRACE(name);
    int rowCount = -1;
    EXPECT_TRUE(q.HasServer(name.c_str(), &rowCount));
    EXPECT_EQ(12, rowCount);
    if (!listed.count(name)) ++found;
  }
  EXPECT_EQ(2, found);  // the eleventh and twelfth names exist beyond the ten listed
  int rowCount = -1;
  EXPECT_FALSE(q.HasServer("empty1", &rowCount));  // no group or agent: not a listed server
  EXPECT_EQ(12, rowCount);
  EXPECT_FALSE(q.HasServer("ACD1", &rowCount));  // exact, case counts
  EXPECT_FALSE(q.HasServer("acd", &rowCount));

  conn.Close();
  rowCount = -1;
  EXPECT_FALSE(q.HasServer("acd1", &rowCount));
  EXPECT_EQ(-1, rowCount);
  EXPECT_EQ(0, q.FetchServerNames(names));
}

TEST_F(QueryTest, GroupsTreeListsActiveGroupsWithTheirActiveAgents) {
  AcdQueryTreeGroup q(&conn);
  ASSERT_EQ(1, q.Run("acd1", "", "", nullptr));
  // 101 with its three agents; 102 without its inactive relation to 2004; 103 without relations; 104 inactive.
  std::map<std::string, std::set<std::string>> expected = {
      {"101", {"2001", "2002", "2003"}}, {"102", {"2003"}}, {"103", {}}};
  EXPECT_EQ(expected, Shape(Rows(q)));
  EXPECT_EQ(7u, q.rows.size());
}

// One ping finds the session alive for the whole tree, not one per top-level item.
TEST_F(QueryTest, ATreePingsTheServerOnceForAllItsStatements) {
  AcdQuery probe(&conn);
  auto pings = [&] {
    MYSQL_RES* res = probe.Execute("show session status like 'Com_admin_commands'");
    MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
    long n = row && row[1] ? atol(row[1]) : -1;
    if (res) mysql_free_result(res);
    return n;
  };
  AcdQueryTreeAgent q(&conn);
  long before = pings();
  ASSERT_EQ(1, q.Run("acd1", "", "", nullptr));
  ASSERT_EQ(8u, q.rows.size());
  // The tree's ping and the probe's own.
  EXPECT_EQ(before + 2, pings());
  // The batch of child statements does not leave the session taking several statements in one text.
  EXPECT_EQ(nullptr, probe.Execute("select 1; select 2"));
  EXPECT_EQ(1, conn.IsConnected());
}

TEST_F(QueryTest, AgentsTreeListsAnAgentOfTwoGroupsOnceWithBothGroups) {
  AcdQueryTreeAgent q(&conn);
  ASSERT_EQ(1, q.Run("acd1", "", "", nullptr));
  std::map<std::string, std::set<std::string>> expected = {
      {"2001", {"101"}}, {"2002", {"101"}}, {"2003", {"101", "102"}}, {"2004", {}}};
  EXPECT_EQ(expected, Shape(Rows(q)));
  EXPECT_EQ(8u, q.rows.size());
}

TEST_F(QueryTest, TreesOfAServerWithoutActiveEntriesAreEmpty) {
  AcdQueryTreeGroup groups(&conn);
  AcdQueryTreeAgent agents(&conn);
  groups.rows.emplace_back("stale", "");
  EXPECT_EQ(1, groups.Run("empty1", "", "", nullptr));
  EXPECT_TRUE(groups.rows.empty());
  EXPECT_EQ(1, agents.Run("fill01", "", "", nullptr));
  EXPECT_TRUE(agents.rows.empty());
}

TEST_F(QueryTest, TreesWithQuotesAndBackslashesInNames) {
  AcdQueryTreeGroup groups(&conn);
  ASSERT_EQ(1, groups.Run("srv\"quote", "", "", nullptr));
  // The group 9" or "1"="1 has no relation: were its name not escaped, every agent of the server would be its child.
  std::map<std::string, std::set<std::string>> expectedGroups = {{"5\"G", {"6\\A", "7'B"}}, {"9\" or \"1\"=\"1", {}}};
  EXPECT_EQ(expectedGroups, Shape(Rows(groups)));

  AcdQueryTreeAgent agents(&conn);
  ASSERT_EQ(1, agents.Run("srv\"quote", "", "", nullptr));
  std::map<std::string, std::set<std::string>> expectedAgents = {{"6\\A", {"5\"G"}}, {"7'B", {"5\"G"}}};
  EXPECT_EQ(expectedAgents, Shape(Rows(agents)));

  ASSERT_EQ(1, groups.Run("srv\\back", "", "", nullptr));
  EXPECT_EQ((Tree{{"301", ""}, {"301", "4001"}}), Rows(groups));
}

// A child statement that fails ends the run with 0, keeps the pairs read so far and frees the top-level result
// (LeakSanitizer reports a result that is not freed).
class FailingChildTree : public AcdQueryTreeGroup {
public:
  using AcdQueryTreeGroup::AcdQueryTreeGroup;
  CString BuildChildSql(CString server, CString parent) override {
    if (parent == "102") return "select Agent_Name from no_such_table";
    return AcdQueryTreeGroup::BuildChildSql(server, parent);
  }
};

TEST_F(QueryTest, AFailingChildStatementEndsTheRunAndFreesTheTopLevelResult) {
  FailingChildTree q(&conn);
  EXPECT_EQ(0, q.Run("acd1", "", "", nullptr));
  Tree rows = Rows(q);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ((std::pair<std::string, std::string>("102", "")), rows.back());
  EXPECT_EQ(1, conn.IsConnected());
  // The session is still usable after the failure.
  AcdQueryTreeGroup good(&conn);
  EXPECT_EQ(1, good.Run("acd1", "", "", nullptr));
}

TEST_F(QueryTest, TreeRunOnAClosedSessionFails) {
  AcdQueryTreeAgent q(&conn);
  conn.Close();
  EXPECT_EQ(0, q.Run("acd1", "", "", nullptr));
  EXPECT_TRUE(q.rows.empty());
}

TEST_F(QueryTest, NamesStayEscapedWhenTheSessionHasNoBackslashEscapes) {
  AcdQueryTreeGroup groups(&conn);
  EXPECT_EQ(nullptr, groups.Execute("set session sql_mode='NO_BACKSLASH_ESCAPES'"));
  AcdQueryTreeAgent agents(&conn);
  ASSERT_EQ(1, agents.Run("srv\"quote", "", "", nullptr));
  std::map<std::string, std::set<std::string>> expectedAgents = {{"6\\A", {"5\"G"}}, {"7'B", {"5\"G"}}};
  EXPECT_EQ(expectedAgents, Shape(Rows(agents)));
  ASSERT_EQ(1, groups.Run("srv\"quote", "", "", nullptr));
  std::map<std::string, std::set<std::string>> expectedGroups = {{"5\"G", {"6\\A", "7'B"}}, {"9\" or \"1\"=\"1", {}}};
  EXPECT_EQ(expectedGroups, Shape(Rows(groups)));
}
