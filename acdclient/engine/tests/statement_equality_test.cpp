// The statistics statements the queries send return exactly what the reference statements return, row for row, on
// the demo data and on a random fixture whose rows sit on and around the windows' bounds.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "acdclient/engine/records/query_grid_call_stat_details.h"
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
      ASSERT_TRUE(ReadSortedRows(&conn, pair.current, &actual, &error, pair.part, pair.columns)) << error;
      EXPECT_EQ(expected, actual);
      ++compared;
      if (!expected.empty()) ++withRows;
    }
  }
  int compared = 0;
  int withRows = 0;
};

long long Number(AcdConnection& conn, const CString& sql) {
  MYSQL_RES* res = conn.Query(sql);
  if (!res) return -1;
  MYSQL_ROW row = mysql_fetch_row(res);
  long long v = row && row[0] ? atoll(row[0]) : -1;
  mysql_free_result(res);
  return v;
}

// Random rows for the server "rnd": few names and call ids, so that calls repeat an id within a group and across
// groups; times on a coarse grid, so that periods and calls start and end exactly on the windows' bounds; some
// periods of no length or ending before they start, and statuses and states outside the known codes.
const long long kRandomBase = 1800000000;
std::string RandomRowsSql(std::mt19937& random, const std::string& name = "rnd") {
  auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
  auto time = [&] { return kRandomBase + 100LL * pick(60); };
  std::ostringstream sql;
  for (const char* table : {"stock_relations", "stock_status", "stock_cdr"})
    sql << "delete from " << table << " where Serv_Name='" << name << "';";
  sql << "insert into stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, Timestamp) values ";
  for (int g = 1, n = 0; g <= 5; ++g)
    for (int a = 1; a <= 8; ++a)
      if (pick(3) != 0) sql << (n++ ? "," : "") << "('" << name << "','g" << g << "','a" << a << "'," << pick(2) << ","
                            << pick(6) << "," << time() << ")";
  sql << "; insert into stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd) values ";
  for (int i = 0; i < 400; ++i) {
    long long from = time(), to = pick(10) == 0 ? from - 100 * pick(3) : from + 100LL * pick(25);
    sql << (i ? "," : "") << "('" << name << "','g" << 1 + pick(5) << "','a" << 1 + pick(8) << "'," << pick(6) << ","
        << from
        << "," << to << ")";
  }
  sql << "; insert into stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Call_State, Close_Reason, "
         "Queue_Dur, Call_Dur) values ";
  for (int i = 0; i < 600; ++i) {
    int state = pick(4);
    // Some ids differ from another only in case or by trailing blanks, which the column's collation ignores.
    int variant = pick(12);
    sql << (i ? "," : "") << "('" << name << "','" << (variant == 0 ? "C" : "c") << pick(150)
        << (variant == 1 ? "  " : "")
        << "'," << time() << ",'g" << 1 + pick(5) << "','"
        << (state == 0 || pick(4) == 0 ? "a" + std::to_string(1 + pick(8)) : "") << "'," << state << "," << pick(5)
        << "," << pick(200) << "," << pick(900) << ")";
  }
  return sql.str();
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
  EXPECT_EQ(6 * 8, withRows);
}

TEST_F(StatementEqualityTest, RandomFixture) {
  std::mt19937 random(20261213);
  ASSERT_EQ("", ExecOn(server, RandomRowsSql(random)));
  auto pick = [&](int n) { return (int)(random() % (unsigned)n); };
  const long long base = kRandomBase;
  auto time = [&] { return base + 100LL * pick(60); };
  ExpectSameRows("rnd", base, base + 6000);
  ExpectSameRows("rnd", base - 100000, base + 100000);
  ExpectSameRows("rnd", base + 1000, base + 1000);  // a window of no length
  for (int i = 0; i < 20; ++i) {
    long long start = time(), end = start + 100LL * pick(30);
    ExpectSameRows("rnd", start, end);
  }
  EXPECT_GT(withRows, compared / 2);
}

// The detailed records: the same records in the same order, and the same total, as the reference's, for every
// request state, key and form of the count and read.
namespace {

struct GroupRecords : AcdQueryGridDetailedCallStatGroup {
  using AcdQueryGridDetailedCallStatGroup::AcdQueryGridDetailedCallStatGroup;
  using AcdQueryGridCallStat::RecordRange;
  using AcdQueryGridCallStat::WindowCondition;
};
struct AgentRecords : AcdQueryGridDetailedCallStatAgent {
  using AcdQueryGridDetailedCallStatAgent::AcdQueryGridDetailedCallStatAgent;
};
// The groups' statistics in either form whatever the window's length.
struct LongGroupStats : AcdQueryGridCallStatGroup {
  using AcdQueryGridCallStatGroup::AcdQueryGridCallStatGroup;
  using AcdQueryGridCallStat::WindowCondition;
  int RunLong(const CString& server, const CString& start, const CString& end) {
    return RunLongForm(server, start, end);
  }
  int RunShort(const CString& server, const CString& start, const CString& end) {
    return RunTopLevel(server, start, end, BuildTopSql(server, start, end), {1, 2, 7}, 8);
  }
};

class RecordsEqualityTest : public ConnectedTest {
protected:
  // Every row in the statement's order, as texts.
  std::vector<ResultRow> Rows(const CString& sql) {
    std::vector<ResultRow> rows;
    MYSQL_RES* res = conn.Query(sql);
    EXPECT_NE(nullptr, res) << conn.GetError().str() << "\n" << sql.str();
    if (!res) return rows;
    unsigned fields = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
      ResultRow r;
      for (unsigned c = 0; c < fields; ++c) r.push_back(row[c] ? std::optional<std::string>(row[c]) : std::nullopt);
      rows.push_back(std::move(r));
    }
    mysql_free_result(res);
    return rows;
  }
  long long ReferenceTotal(bool agentsForm, const CString& filter) {
    Rows(ReferenceRecordsSql(agentsForm, filter, AcdRecordOrder(), true));
    return Number(conn, "select FOUND_ROWS( )");
  }

  void ExpectSameRecords(const char* serverName, long long start, long long end) {
    CString s, e;
    s.Format("%lld", start);
    e.Format("%lld", end);
    GroupRecords groups(&conn);
    AgentRecords agents(&conn);
    CString range = groups.RecordRange(groups.WindowCondition(serverName, s, e));
    // The keys: none, and the group, the agent and both of the window's first and last answered call records.
    std::vector<AcdDetailsKey> keys(1);
    CString window = groups.WindowCondition(serverName, s, e) + " and Agent_Name != ''";
    for (const ResultRow& r : Rows("(select Group_Name, Agent_Name from stock_cdr where " + window +
                                   " order by ID limit 1) union all (select Group_Name, Agent_Name from stock_cdr "
                                   "where " + window + " order by ID desc limit 1)")) {
      for (int which : {1, 2, 3}) {
        AcdDetailsKey key;
        if (which & 1) key.group = r[0]->c_str();
        if (which & 2) key.agent = r[1]->c_str();
        keys.push_back(key);
      }
    }
    for (const AcdDetailsKey& key : keys) {
      for (bool agentsForm : {false, true}) {
        AcdQueryGridCallStatDetails& query = agentsForm ? (AcdQueryGridCallStatDetails&)agents : groups;
        CString filter;
        ASSERT_TRUE(query.BuildFilter(serverName, s, e, &key, &filter));
        SCOPED_TRACE((agentsForm ? "agents form, " : "groups form, ") + filter.str());
        long long total = ReferenceTotal(agentsForm, filter);
        // As the queries read them: the whole window in its record range or, when long, unbounded and counted in
        // the long form; a key's records unbounded.
        bool whole = key.group.IsEmpty() && key.agent.IsEmpty();
        std::vector<CString> ranges = {CString()};
        if (whole) ranges.push_back(range);
        for (const CString& r : ranges)
          EXPECT_EQ(total, Number(conn, query.BuildCountSql(filter, r, whole && r.IsEmpty())));
        if (whole) ExpectTotalFromStatistics(query, agentsForm, serverName, s, e, total);
        // The orders: newest, oldest, jumps, and steps both ways from the middle of the list's records.
        std::vector<AcdRecordOrder> orders = {Order(1), Order(2), Jump(3, 5), Jump(total / 2, 20), Jump(total, 10)};
        long long middle = Number(conn, "select (min(ID) + max(ID)) div 2 from stock_cdr where " + filter);
        for (int direction : {0, 1}) orders.push_back(Step(direction, (UINT)middle));
        for (const AcdRecordOrder& order : orders) {
          std::vector<ResultRow> expected = Rows(ReferenceRecordsSql(agentsForm, filter, order, false));
          for (const CString& r : ranges) EXPECT_EQ(expected, Rows(query.BuildRecordsSql(filter, order, r, whole)));
          if (!expected.empty()) ++withRows;
        }
      }
    }
  }
  // The page's statistics give the whole window's total beside their figures; a records run that is handed them
  // takes that total, and one handed another window's counts its own.
  void ExpectTotalFromStatistics(AcdQueryGridCallStatDetails& records, bool agentsForm, const char* serverName,
                                 const CString& s, const CString& e, long long total) {
    LongGroupStats groupStats(&conn);
    AcdQueryGridCallStatAgent agentStats(&conn);
    ASSERT_TRUE(agentsForm ? agentStats.Run(serverName, s, e, nullptr) : groupStats.RunLong(serverName, s, e));
    AcdQueryGridCallStat::WindowFacts facts = agentsForm ? agentStats.GetWindowFacts() : groupStats.GetWindowFacts();
    EXPECT_EQ(total, facts.records);
    if (!agentsForm) ExpectSamePage(groupStats, serverName, s, e);
    AcdDetailsKey none;
    records.GetRecordCache()->SetKey(none);
    for (bool sameWindow : {true, false}) {
      AcdQueryGridCallStat::WindowFacts given = facts;
      // A total the server would not give shows which one the run took.
      given.records = total + 7;
      if (!sameWindow) given.end = e + "0";
      records.TakeWindowFacts(given);
      ASSERT_TRUE(records.Run(serverName, s, e, &none));
      long long shown = records.GetRecordCache()->GetPosition().total;
      EXPECT_EQ(sameWindow ? total + 7 : std::max(total, 0LL), shown);
    }
  }
  // The long form's one statement fills the page as the child and top-level statements do: every group, every
  // agent within it and the totals, cell for cell.
  void ExpectSamePage(LongGroupStats& longForm, const char* serverName, const CString& s, const CString& e) {
    LongGroupStats shortForm(&conn);
    ASSERT_TRUE(shortForm.RunShort(serverName, s, e));
    std::vector<AcdNamePair> keys = {{CString(), CString()}};
    for (const ResultRow& r : Rows("select distinct Group_Name, Agent_Name from stock_cdr where " +
                                   shortForm.WindowCondition(serverName, s, e))) {
      keys.emplace_back(CString(), CString(("G" + *r[0]).c_str()));
      keys.emplace_back(CString(("G" + *r[0]).c_str()), CString(("A" + *r[1]).c_str()));
    }
    longForm.PublishIndex();
    shortForm.PublishIndex();
    AcdGridResult expected, actual;
    shortForm.Fetch(&keys, &expected);
    longForm.Fetch(&keys, &actual);
    ASSERT_EQ(expected.rows.size(), actual.rows.size());
    for (size_t i = 0; i < expected.rows.size(); ++i) {
      const std::vector<AcdGridCell>& want = expected.rows[i].cells;
      const std::vector<AcdGridCell>& got = actual.rows[i].cells;
      SCOPED_TRACE(keys[i].first.str() + " " + keys[i].second.str());
      ASSERT_EQ(want.size(), got.size());
      for (size_t c = 0; c < want.size(); ++c) {
        EXPECT_EQ(want[c].text.str(), got[c].text.str());
        EXPECT_EQ(want[c].record.number, got[c].record.number);
        EXPECT_EQ(want[c].record.value, got[c].record.value);
      }
    }
  }
  static AcdRecordOrder Order(int state) {
    AcdRecordOrder order;
    order.requestState = state;
    return order;
  }
  static AcdRecordOrder Jump(long long first, int count) {
    AcdRecordOrder order = Order(3);
    order.jump = 1;
    order.firstRow = (UINT)first;
    order.rowCount = count;
    return order;
  }
  static AcdRecordOrder Step(int direction, UINT anchor) {
    AcdRecordOrder order = Order(3);
    order.direction = direction;
    order.anchor = anchor;
    return order;
  }
  int withRows = 0;
};

}  // namespace

TEST_F(RecordsEqualityTest, DemoData) {
  long long now = Number(conn, "select max(Timestamp) from stock_cdr where Serv_Name='ACD-Main'");
  ASSERT_GT(now, 0);
  ExpectSameRecords("ACD-Main", now - 86400, now);
  ExpectSameRecords("ACD-Main", now - 3 * 86400, now);
  ExpectSameRecords("ACD-Branch", now - 10 * 86400 - 3600, now - 9 * 86400);  // a window in the past
  EXPECT_GT(withRows, 60);
}

TEST_F(RecordsEqualityTest, RandomFixtureWithRepeatedCallIds) {
  std::mt19937 random(20261213);
  // A server of its own: the statistics' test may write its rows at the same time.
  ASSERT_EQ("", ExecOn(server, RandomRowsSql(random, "rndrec")));
  ASSERT_GT(Number(conn, "select count(*) - count(DISTINCT Call_GUID) from stock_cdr where Serv_Name='rndrec'"), 100);
  ExpectSameRecords("rndrec", kRandomBase, kRandomBase + 6000);
  ExpectSameRecords("rndrec", kRandomBase + 1000, kRandomBase + 1000);
  for (long long start : {kRandomBase + 700, kRandomBase + 2500})
    ExpectSameRecords("rndrec", start, start + 1800);
  EXPECT_GT(withRows, 60);
}
