// Detailed-records queries against the test server's call records of server cdr1 (fixture_details.sql). The expected
// records are worked out here from the fixture's rules.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

const char kServer[] = "cdr1";
const char kStart[] = "1700000000";
const char kEnd[] = "1700100000";

// The fixture's call n of group 501 (its first record).
struct Call {
  int n;
  UINT Id() const { return 100000 + n; }
  bool Answered() const { return n % 10 <= 5; }
};

std::string Duration(int seconds) {
  if (seconds == 0) return "";
  char text[32];
  snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return text;
}

std::string TimeText(long stamp) {
  time_t t = stamp;
  struct tm local;
  localtime_r(&t, &local);
  char text[64];
  strftime(text, sizeof text, "%b %m/%d/%y %H:%M:%S", &local);
  return text;
}

// The eight cell texts of call n's first record.
std::vector<std::string> ExpectedTexts(int n) {
  Call call{n};
  char caller[16], agent[16], id[16];
  snprintf(caller, sizeof caller, "0555%04d", n);
  snprintf(agent, sizeof agent, "A%d", 6001 + n % 5);
  snprintf(id, sizeof id, "%u", call.Id());
  std::string reason;
  switch (n % 10) {
    case 6: reason = "Abandoned"; break;
    case 7: reason = "Rejected Overflow"; break;
    case 8: reason = "Rejected Timeout"; break;
    case 9: reason = n % 20 == 9 ? "" : "Abandoned"; break;
    default: reason = "Closed By Caller/Agent";
  }
  return {TimeText(1700000000L + 60L * n),
          "G501",
          caller,
          call.Answered() ? agent : "",
          Duration(n % 120),
          call.Answered() ? Duration(30 + n % 300) : "",
          reason,
          id};
}

std::vector<UINT> Ids(const AcdRecordPage& page) {
  std::vector<UINT> ids;
  for (const AcdGridRow& row : page.rows) ids.push_back((UINT)row.cells.at(7).record.number);
  return ids;
}

// IDs of the group's calls n = from..to.
std::vector<UINT> CallIds(int from, int to) {
  std::vector<UINT> ids;
  for (int n = from; n <= to; n++) ids.push_back(Call{n}.Id());
  return ids;
}

class DetailsTest : public ::testing::Test {
protected:
  void SetUp() override {
    server = UseTestServer();
    ASSERT_EQ(1, conn.Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) << (LPCTSTR)conn.GetError();
  }

  // One pass of the worker for the key; the page that the view-update thread would build.
  AcdRecordPage Pass(AcdQueryGridCallStatDetails& query, AcdDetailsKey* key,
                     const std::vector<AcdNamePair>& selection) {
    query.GetRecordCache()->SetKey(*key);
    EXPECT_EQ(query.Run(kServer, kStart, kEnd, key), 1);
    AcdRecordPage page;
    query.BuildRecordPage(&selection, &page);
    return page;
  }

  void ExpectGroupRecords(const AcdRecordPage& page) {
    for (const AcdGridRow& row : page.rows) {
      int n = row.cells.at(7).record.number - 100000;
      ASSERT_TRUE(n >= 1 && n <= 1200) << row.cells[7].record.number;
      EXPECT_EQ(row.first.str(), "");
      EXPECT_EQ(row.second.str(), "501");
      std::vector<std::string> expected = ExpectedTexts(n);
      ASSERT_EQ(row.cells.size(), 8u);
      for (int c = 0; c < 8; c++) {
        EXPECT_EQ(row.cells[c].text.str(), expected[c]) << "call " << n << " column " << c;
        EXPECT_EQ(row.cells[c].changed, 0);
      }
    }
  }

  TestServer server;
  AcdConnection conn;
};

}  // namespace

TEST_F(DetailsTest, GroupPagesNewestOldestStepsAndJump) {
  AcdQueryGridDetailedCallStatGroup query(&conn);
  AcdRecordCache* cache = query.GetRecordCache();
  AcdDetailsKey key;
  key.group = "G501";
  std::vector<AcdNamePair> selection{{"", "G501"}};

  // The newest page: the last 90 calls, oldest first; each call once although some were queued twice.
  AcdRecordPage page = Pass(query, &key, selection);
  EXPECT_EQ(page.total, 1200u);
  EXPECT_EQ(Ids(page), CallIds(1111, 1200));
  EXPECT_EQ(page.keyChanged, 1);
  const char flags[] = {1, 0, 1, 1, 1, 1, 1, 1};
  for (int c = 0; c < 8; c++) EXPECT_EQ(page.columnFlags[c], flags[c]) << c;
  ExpectGroupRecords(page);

  // A step older adds the 90 calls before them.
  cache->RequestPlace(AcdRequestRange(90, 90, 1));
  ASSERT_EQ(cache->NeedsFetch(), 1);
  page = Pass(query, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(1021, 1200));
  EXPECT_EQ(page.total, 1200u);
  ExpectGroupRecords(page);

  // The oldest page.
  cache->RequestPlace(AcdRequestRange(1200, 0, 1));
  page = Pass(query, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(1, 90));
  EXPECT_EQ(page.total, 1200u);
  ExpectGroupRecords(page);

  // A step newer from there adds the next 90.
  cache->RequestPlace(AcdRequestRange(1110, 90, 0));
  ASSERT_EQ(cache->NeedsFetch(), 1);
  page = Pass(query, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(1, 180));
  ExpectGroupRecords(page);

  // A jump into the middle: 270 calls around the place, whose call (600 newer ones before it) is 90 below the
  // newest of them.
  cache->RequestPlaceNow(AcdRequestRange(600, 0, 1));
  page = Pass(query, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(421, 690));
  EXPECT_EQ(page.newest, 510);
  EXPECT_EQ(page.total, 1200u);
  EXPECT_EQ(page.keyChanged, 0);
  ExpectGroupRecords(page);

  // Back to the newest end.
  cache->RequestPlace(AcdRequestRange(0, 0, 0));
  page = Pass(query, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(1111, 1200));

  // The held page: replaced by the first Refresh, updated in place by the next one.
  EXPECT_EQ(query.Refresh(&selection), 0);
  EXPECT_EQ(query.page.rows.size(), 90u);
  EXPECT_EQ(query.Refresh(&selection), 1);
}

TEST_F(DetailsTest, AgentWithinGroupListsItsAnsweredCalls) {
  AcdQueryGridDetailedCallStatGroup query(&conn);
  AcdDetailsKey key;
  key.group = "G501";
  key.agent = "A6001";
  AcdRecordPage page = Pass(query, &key, {{"G501", "A6001"}});
  // Agent 6001 answers the calls n with n mod 10 of 0 or 5.
  EXPECT_EQ(page.total, 240u);
  std::vector<UINT> expected;
  for (int n = 755; n <= 1200; n += 5) expected.push_back(Call{n}.Id());
  EXPECT_EQ(Ids(page), expected);
  ExpectGroupRecords(page);
  EXPECT_EQ(page.columnFlags[1], 0);
  EXPECT_EQ(page.columnFlags[3], 0);
  EXPECT_EQ(page.columnFlags[4], 0);
}

TEST_F(DetailsTest, AgentsFormListsAnsweredCallsInEveryGroup) {
  AcdQueryGridDetailedCallStatAgent query(&conn);
  AcdDetailsKey key;
  key.tree = 1;
  key.agent = "A6003";
  AcdRecordPage page = Pass(query, &key, {{"", "A6003"}});
  // 6003 answers n mod 10 = 2 in group 501 (120 calls) and takes the 24 calls passed on to group 502.
  EXPECT_EQ(page.total, 144u);
  std::vector<UINT> expected;
  for (int n = 542; n <= 1192; n += 10) expected.push_back(Call{n}.Id());
  for (int n = 50; n <= 1200; n += 50) expected.push_back(200000 + n);
  EXPECT_EQ(Ids(page), expected);
  for (const AcdGridRow& row : page.rows) {
    EXPECT_EQ(row.second.str(), "6003");
    EXPECT_EQ(row.cells[3].text.str(), "A6003");
    EXPECT_EQ(row.cells[6].text.str(), "Closed By Caller/Agent");
    EXPECT_EQ(row.cells[1].text.str(), row.cells[7].record.number > 200000 ? "G502" : "G501");
  }
  EXPECT_EQ(page.rows.back().cells[5].text.str(), "00:01:30");
  const char flags[] = {1, 1, 1, 0, 0, 1, 1, 1};
  for (int c = 0; c < 8; c++) EXPECT_EQ(page.columnFlags[c], flags[c]) << c;

  // A group within the agent.
  AcdDetailsKey within;
  within.tree = 1;
  within.group = "G502";
  within.agent = "A6003";
  page = Pass(query, &within, {{"A6003", "G502"}});
  EXPECT_EQ(page.total, 24u);
  EXPECT_EQ(page.rows.size(), 24u);
  EXPECT_EQ(page.keyChanged, 1);
}

TEST_F(DetailsTest, WithoutNamesEveryCallOnce) {
  // The initial update runs without a key.
  AcdQueryGridDetailedCallStatGroup groups(&conn);
  ASSERT_EQ(groups.Run(kServer, kStart, kEnd, nullptr), 1);
  AcdRecordPage page;
  groups.BuildRecordPage(nullptr, &page);
  EXPECT_EQ(page.total, 1200u) << "a call passed on to another group is one call";
  EXPECT_EQ(Ids(page), CallIds(1111, 1200));
  EXPECT_TRUE(groups.workingIndex.IsEmpty());

  // The agents form lists every answered record: 720 first records, 12 second ones, 24 passed on.
  AcdQueryGridDetailedCallStatAgent agents(&conn);
  ASSERT_EQ(agents.Run(kServer, kStart, kEnd, nullptr), 1);
  agents.BuildRecordPage(nullptr, &page);
  EXPECT_EQ(page.total, 756u);
  EXPECT_EQ(page.rows.size(), 90u);
}

TEST_F(DetailsTest, NamesThatAreNotNumbersAreComparedAsText) {
  AcdQueryGridDetailedCallStatGroup query(&conn);
  AcdDetailsKey key;
  key.group = "G501";
  AcdRecordPage before = Pass(query, &key, {{"", "G501"}});
  ASSERT_EQ(before.rows.size(), 90u);
  // Texts that would change the statement if they stood bare match no group: the run succeeds with no records.
  for (const char* name : {"G501 or 1=1", "GG501", "G5\"G", "G501\" or \"1\"=\"1"}) {
    AcdDetailsKey other;
    other.group = name;
    AcdRecordPage page = Pass(query, &other, {{"", name}});
    EXPECT_TRUE(page.rows.empty()) << name;
    EXPECT_EQ(page.total, 0u) << name;
  }
}

TEST_F(DetailsTest, StatementsRunUnderOnlyFullGroupBy) {
  // The session mode of MySQL's defaults.
  MYSQL_RES* none = conn.Query(
      "SET SESSION sql_mode='ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
      "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION'");
  EXPECT_EQ(none, nullptr);
  MYSQL_RES* mode = conn.Query("select @@session.sql_mode");
  ASSERT_NE(mode, nullptr);
  MYSQL_ROW row = mysql_fetch_row(mode);
  ASSERT_TRUE(row && row[0]);
  EXPECT_NE(std::string(row[0]).find("ONLY_FULL_GROUP_BY"), std::string::npos);
  mysql_free_result(mode);

  // A statement that groups by the call and picks the other columns from any of its records is refused here.
  MYSQL_RES* refused = conn.Query(
      "select Group_Name, Timestamp, ID from stock_cdr where Serv_Name=\"cdr1\" Group by Call_GUID Order by ID LIMIT 90");
  EXPECT_EQ(refused, nullptr);
  if (refused) mysql_free_result(refused);

  AcdQueryGridDetailedCallStatGroup groups(&conn);
  AcdQueryGridDetailedCallStatAgent agents(&conn);
  for (AcdQueryGridCallStatDetails* query : {(AcdQueryGridCallStatDetails*)&groups, (AcdQueryGridCallStatDetails*)&agents}) {
    MYSQL_RES* plain = query->Execute(query->BuildSql(kServer, kStart, kEnd));
    EXPECT_NE(plain, nullptr) << (LPCTSTR)conn.GetError();
    if (plain) mysql_free_result(plain);
  }

  AcdDetailsKey key;
  key.group = "G501";
  std::vector<AcdNamePair> selection{{"", "G501"}};
  AcdRecordPage page = Pass(groups, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(1111, 1200));
  groups.GetRecordCache()->RequestPlace(AcdRequestRange(90, 90, 1));
  page = Pass(groups, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(1021, 1200));
  groups.GetRecordCache()->RequestPlaceNow(AcdRequestRange(600, 0, 1));
  page = Pass(groups, &key, selection);
  EXPECT_EQ(Ids(page), CallIds(421, 690));
  EXPECT_EQ(page.total, 1200u);
}

TEST_F(DetailsTest, TotalStaysRightWhileAnotherThreadUsesTheSession) {
  // The user-interface thread may send a statement on the same session between a records statement and its
  // FOUND_ROWS; the run holds the session so that its count is its own.
  AcdQueryGridDetailedCallStatGroup query(&conn);
  AcdDetailsKey key;
  key.group = "G501";
  std::atomic<bool> stop{false};
  std::thread other([&] {
    while (!stop) {
      MYSQL_RES* res = conn.Query("select 1");
      if (res) mysql_free_result(res);
    }
  });
  for (int pass = 0; pass < 40; pass++) {
    AcdRecordPage page = Pass(query, &key, {{"", "G501"}});
    ASSERT_EQ(page.total, 1200u) << "pass " << pass;
  }
  stop = true;
  other.join();
}
