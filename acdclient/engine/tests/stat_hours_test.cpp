// The status statistics from kept hours give every cell the whole window's read gives: a random workload of periods
// added now and in closed hours, long ones begun before the window, ones still running at its end, changed, removed
// and across midnight, with present statuses changing too, under a clock that crosses midnight and a month's end,
// compared after every step for windows of every kind. VXA_WORKLOAD_STEPS sets the steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/tests/page_cells.h"
#include "acdclient/engine/tests/test_server.h"

namespace stat_hours_workload {

const char* kServer = "sinc";
const long long kMonthEnd = 1769904000;  // the first second of a month, a midnight
const long long kDay = 86400;
const int kGroups = 4, kAgents = 5;

std::string GroupName(int g) { return "g" + std::to_string(g); }
std::string AgentName(int a) { return "a" + std::to_string(a); }

// Every row a page can select: the totals, each group and agent, each pair.
std::vector<AcdNamePair> Selection(bool groups) {
  std::vector<AcdNamePair> keys{{"", ""}};
  for (int g = 1; g <= kGroups; ++g) keys.emplace_back("", ("G" + GroupName(g)).c_str());
  for (int a = 1; a <= kAgents; ++a) keys.emplace_back("", ("A" + AgentName(a)).c_str());
  for (int g = 1; g <= kGroups; ++g)
    for (int a = 1; a <= kAgents; ++a) {
      std::string group = "G" + GroupName(g), agent = "A" + AgentName(a);
      keys.emplace_back((groups ? group : agent).c_str(), (groups ? agent : group).c_str());
    }
  return keys;
}

// The page's cells: names, then per cell its text, value and number.
std::vector<std::string> Page(AcdQueryGridStat& query, long long start, long long end, bool groups) {
  CString s, e;
  s.Format("%lld", start);
  e.Format("%lld", end);
  EXPECT_NE(0, query.Run(kServer, s, e, nullptr)) << query.GetLastErrorText().str();
  query.PublishIndex();
  return PageCells(query, Selection(groups));
}

class StatHoursTest : public ConnectedTest {
protected:
  void SetUp() override {
    ConnectedTest::SetUp();
    for (const char* table : {"stock_status", "stock_relations"})
      ASSERT_EQ("", ExecOn(server, std::string("delete from ") + table + " where Serv_Name='" + kServer + "'"));
  }
  int Pick(int n) { return (int)(random() % (unsigned)n); }
  std::string Pair() {
    return "'" + GroupName(1 + Pick(kGroups)) + "','" + AgentName(1 + Pick(kAgents)) + "'";
  }
  void Period(long long timeStart, long long timeEnd) {
    std::ostringstream sql;
    sql << "insert into stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd) values ('"
        << kServer << "'," << Pair() << "," << Pick(5) << "," << timeStart << "," << timeEnd << ")";
    ASSERT_EQ("", ExecOn(server, sql.str()));
  }
  // A period of the server picked at random, as a condition.
  std::string SomePeriod() {
    std::string where = std::string(" from stock_status where Serv_Name='") + kServer + "'";
    long long low = atoll(QueryValue(conn, "select min(ID)" + where).c_str());
    long long high = atoll(QueryValue(conn, "select max(ID)" + where).c_str());
    long long id = low + (long long)(random() % (unsigned long long)(high - low + 1));
    return std::string("Serv_Name='") + kServer + "' and ID >= " + std::to_string(id) + " order by ID limit 1";
  }
  // One change of the workload at the clock's time now.
  void Change(long long now) {
    switch (Pick(9)) {
      case 0:  // periods that ended in the open hour
        for (int i = 1 + Pick(3); i > 0; --i) {
          long long end = now - Pick(900);
          ASSERT_NO_FATAL_FAILURE(Period(end - Pick(3000), end));
        }
        break;
      case 1: {  // a late period of a closed hour
        long long end = now - 3600 - Pick(5 * kDay);
        ASSERT_NO_FATAL_FAILURE(Period(end - Pick(4000), end));
        break;
      }
      case 2: {  // a long one, begun days before
        long long end = now - Pick(2 * kDay);
        ASSERT_NO_FATAL_FAILURE(Period(end - kDay - Pick(7 * kDay), end));
        break;
      }
      case 3:  // one still running at the window's end, or ending before it starts
        if (Pick(2))
          ASSERT_NO_FATAL_FAILURE(Period(now - Pick(5000), now + 1 + Pick(5000)));
        else
          ASSERT_NO_FATAL_FAILURE(Period(now - Pick(3 * kDay), now - 3 * kDay - Pick(kDay)));
        break;
      case 4: {  // a period changed
        static const char* changes[] = {"Status=(Status + 1) % 5",
                                        "TimeStart=TimeStart - 4000",
                                        "TimeEnd=TimeEnd + 2500",
                                        "TimeEnd=TimeEnd - 90000, TimeStart=TimeStart - 90000",
                                        "Agent_Name=concat('a', 1 + ID % 5)",
                                        "Group_Name='g1'"};
        ASSERT_EQ("", ExecOn(server, std::string("update stock_status set ") + changes[Pick(6)] + " where " +
                                         SomePeriod()));
        break;
      }
      case 5:
        ASSERT_EQ("", ExecOn(server, "delete from stock_status where " + SomePeriod()));
        break;
      case 6: {  // a present status changes, or a membership comes
        std::ostringstream sql;
        sql << "insert into stock_relations (Serv_Name, Group_Name, Agent_Name, Status, Timestamp) values ('"
            << kServer << "'," << Pair() << "," << Pick(5) << "," << now - Pick(3 * kDay)
            << ") on duplicate key update Status=values(Status), Timestamp=values(Timestamp)";
        ASSERT_EQ("", ExecOn(server, sql.str()));
        break;
      }
      default: {  // one across the last midnight
        long long midnight = now / kDay * kDay;
        long long end = midnight + Pick(1800);
        ASSERT_NO_FATAL_FAILURE(Period(midnight - 1 - Pick(7200), end <= now ? end : now));
        break;
      }
    }
  }
  std::mt19937_64 random{20261217};
};

TEST_F(StatHoursTest, RandomWorkloadMatchesWholeRead) {
  const char* env = getenv("VXA_WORKLOAD_STEPS");
  const int steps = env && atoi(env) > 0 ? atoi(env) : 60;
  long long now = kMonthEnd - 3 * 3600 - 1234;
  // A seeded history of five days and the members' present statuses.
  for (int i = 0; i < 300; ++i) {
    long long end = now - Pick(5 * kDay);
    ASSERT_NO_FATAL_FAILURE(Period(end - Pick(5000), end));
  }
  for (int i = 0; i < 8; ++i) ASSERT_NO_FATAL_FAILURE(Change(now - 1));
  // Windows: the last day, the last week, the last 30 days, a day that straddles the month's end with partial hours
  // at both ends, and today.
  auto window = [&](int kind, long long* start, long long* end) {
    *end = now;
    switch (kind) {
      case 0: *start = now - kDay; break;
      case 1: *start = now - 7 * kDay; break;
      case 2: *start = now - 30 * kDay; break;
      case 3:
        *start = kMonthEnd - kDay + 1234;
        *end = kMonthEnd + 3 * 3600 - 777;
        break;
      default: *start = now / kDay * kDay;
    }
  };
  const int kinds = 5;
  std::vector<std::unique_ptr<AcdQueryGridStat>> kept, whole;
  for (int k = 0; k < kinds; ++k)
    for (bool groups : {true, false}) {
      for (auto* list : {&kept, &whole}) {
        if (groups)
          list->push_back(std::make_unique<AcdQueryGridStatGroup>(&conn));
        else
          list->push_back(std::make_unique<AcdQueryGridStatAgent>(&conn));
      }
      kept.back()->KeepHours(true, 1);
    }
  long long hoursRead = 0, hoursKept = 0;
  for (int step = 0; step < steps; ++step) {
    for (int i = 1 + Pick(3); i > 0; --i) ASSERT_NO_FATAL_FAILURE(Change(now));
    for (int k = 0; k < kinds; ++k) {
      long long start, end;
      window(k, &start, &end);
      for (int form = 0; form < 2; ++form) {
        size_t q = 2 * k + form;
        SCOPED_TRACE("step " + std::to_string(step) + ", window " + std::to_string(k) + (form ? " agents" : " groups") +
                     " from " + std::to_string(start) + " to " + std::to_string(end));
        ASSERT_EQ(Page(*whole[q], start, end, form == 0), Page(*kept[q], start, end, form == 0));
        hoursRead += kept[q]->GetHours()->HoursRead();
        hoursKept += kept[q]->GetHours()->HoursKept();
      }
    }
    now += Pick(1200);
  }
  EXPECT_GT(now, kMonthEnd + 3600) << "the clock crossed the month's end";
  // Most hours were kept from pass to pass, not read again, and whole days folded.
  EXPECT_GT(hoursKept, 5 * hoursRead);
  EXPECT_LT(kept[4]->GetHours()->PartsKept(), 24 * 30 / 4) << "the month's window keeps days, not hours";
}

// A period added to a kept hour is found by its record number at the next pass; a changed or removed one by its
// hour's check, once in the checks' rhythm; only the part that changed is read again (an hour, or a folded day).
TEST_F(StatHoursTest, ChangesFoundBetweenAndAtChecks) {
  const long long now = kMonthEnd + 5 * 3600 + 99;
  for (int i = 0; i < 400; ++i) {
    long long end = now - Pick(3 * kDay);
    ASSERT_NO_FATAL_FAILURE(Period(end - Pick(3000), end));
  }
  const int checkEvery = 3;
  AcdQueryGridStatGroup kept(&conn), whole(&conn);
  kept.KeepHours(true, checkEvery);
  const long long start = now - 2 * kDay;
  ASSERT_EQ(Page(whole, start, now, true), Page(kept, start, now, true));
  EXPECT_GT(kept.GetHours()->HoursRead(), 40);
  // The window keeps the day before the month's end whole (folded) and the first hours of the month one by one.
  struct Case {
    const char* sql;
    bool foundAtOnce;
    int hoursRead;
  };
  const Case cases[] = {
      {"insert into stock_status (Serv_Name, Group_Name, Agent_Name, Status, TimeStart, TimeEnd) values "
       "('sinc', 'g1', 'a1', 2, 1769904000 - 9000, 1769904000 - 7200)",
       true, 24},
      {"update stock_status set TimeStart=TimeStart - 100 where Serv_Name='sinc' and TimeEnd >= 1769904000 + 3600 "
       "and TimeEnd < 1769904000 + 7200 order by ID limit 1",
       false, 1},
      {"delete from stock_status where Serv_Name='sinc' and TimeEnd = 1769904000 - 7200", false, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sql);
    std::vector<std::string> before = Page(whole, start, now, true);
    ASSERT_EQ("", ExecOn(server, c.sql));
    std::vector<std::string> after = Page(whole, start, now, true);
    ASSERT_NE(before, after);
    int foundAt = 0, read = 0;
    for (int pass = 1; pass <= checkEvery; ++pass) {
      std::vector<std::string> page = Page(kept, start, now, true);
      read += kept.GetHours()->HoursRead();
      if (!foundAt && page == after) foundAt = pass;
      EXPECT_EQ(foundAt ? after : before, page) << "pass " << pass;
    }
    EXPECT_EQ(c.foundAtOnce ? 1 : foundAt, foundAt) << "found within the checks' rhythm";
    EXPECT_NE(0, foundAt);
    EXPECT_EQ(c.hoursRead, read) << "only the part that changed is read again";
  }
}

}  // namespace stat_hours_workload
