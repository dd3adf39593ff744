// The call statistics from kept hours give every cell the whole window's read gives: a random workload of records
// added now and in closed hours, changed, removed and repeated across midnight, under a clock that crosses midnight
// and a month's end, compared after every step for windows of every kind. VXA_WORKLOAD_STEPS sets the steps.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/tests/page_cells.h"
#include "acdclient/engine/tests/test_server.h"

namespace {

const char* kServer = "inc";
const long long kMonthEnd = 1769904000;  // the first second of a month, a midnight
const long long kDay = 86400;
const int kGroups = 5, kAgents = 6;

std::string GroupName(int g) { return "g" + std::to_string(g); }
std::string AgentName(int a) { return a == 0 ? std::string() : "a" + std::to_string(a); }

// Every row a page can select: the totals, each group and agent, each pair both ways.
std::vector<AcdNamePair> Selection(bool groups) {
  std::vector<AcdNamePair> keys{{"", ""}};
  for (int g = 1; g <= kGroups; ++g) keys.emplace_back("", ("G" + GroupName(g)).c_str());
  for (int a = 0; a <= kAgents; ++a) keys.emplace_back("", ("A" + AgentName(a)).c_str());
  for (int g = 1; g <= kGroups; ++g)
    for (int a = 0; a <= kAgents; ++a) {
      std::string group = "G" + GroupName(g), agent = "A" + AgentName(a);
      keys.emplace_back((groups ? group : agent).c_str(), (groups ? agent : group).c_str());
    }
  return keys;
}

// The page's cells as texts: names, then per cell its text, value and number.
std::vector<std::string> Page(AcdQueryGridCallStat& query, const CString& start, const CString& end, bool groups,
                              long long* records) {
  EXPECT_NE(0, query.Run(kServer, start, end, nullptr)) << query.GetLastErrorText().str();
  query.PublishIndex();
  *records = query.GetWindowFacts().records;
  return PageCells(query, Selection(groups));
}

class CallStatHoursTest : public ConnectedTest {
protected:
  void SetUp() override {
    ConnectedTest::SetUp();
    ASSERT_EQ("", ExecOn(server, std::string("delete from stock_cdr where Serv_Name='") + kServer + "'"));
  }
  // Call ids repeat by chance and differ in case or by trailing blanks, which the column's collation ignores; short
  // ones and long ones (kept as digests).
  std::string CallId() {
    int n = Pick(300), variant = Pick(10);
    std::string id = (n % 2 ? "c" : "call-0f3a9b2e-77d1-") + std::to_string(n);
    if (variant == 0) id[0] = 'C';
    return id + (variant == 1 ? "  " : "");
  }
  std::string Values(long long time, const std::string& callId) {
    int state = Pick(4), reason = Pick(5);
    std::ostringstream v;
    v << "('" << kServer << "','" << callId << "'," << time << ",'" << GroupName(1 + Pick(kGroups)) << "','"
      << (state == 0 || Pick(3) == 0 ? AgentName(1 + Pick(kAgents)) : AgentName(0)) << "'," << state << ","
      << reason << "," << Pick(300) << "," << Pick(1000) << ")";
    return v.str();
  }
  void Insert(const std::vector<std::string>& values) {
    std::string sql = "insert into stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Call_State, "
                      "Close_Reason, Queue_Dur, Call_Dur) values ";
    for (size_t i = 0; i < values.size(); ++i) sql += (i ? "," : "") + values[i];
    ASSERT_EQ("", ExecOn(server, sql));
  }
  // A record of the server picked at random, as a condition.
  std::string SomeRecord() {
    long long low = atoll(QueryValue(conn, std::string("select min(ID) from stock_cdr where Serv_Name='") +
                                               kServer + "'").c_str());
    long long high = atoll(QueryValue(conn, std::string("select max(ID) from stock_cdr where Serv_Name='") +
                                                kServer + "'").c_str());
    long long id = low + (long long)(random() % (unsigned long long)(high - low + 1));
    return std::string("Serv_Name='") + kServer + "' and ID >= " + std::to_string(id) + " order by ID limit 1";
  }
  // One change of the workload at the clock's time now.
  void Change(long long now) {
    switch (Pick(6)) {
      case 0: {  // calls of the open hour
        std::vector<std::string> values;
        for (int i = 1 + Pick(4); i > 0; --i) values.push_back(Values(now - Pick(900), CallId()));
        Insert(values);
        break;
      }
      case 1:  // a late record of a closed hour
        Insert({Values(now - 3600 - Pick(4 * kDay), CallId())});
        break;
      case 2: {  // a record changed
        static const char* changes[] = {"Call_State=1 - Call_State",
                                        "Call_State=2, Close_Reason=2 + 2 * (ID % 2)",
                                        "Queue_Dur=Queue_Dur + 37",
                                        "Call_Dur=Call_Dur * 2 + 1",
                                        "Group_Name=concat('g', 1 + ID % 5)",
                                        "Agent_Name=if(Agent_Name='', 'a2', '')",
                                        "Timestamp=Timestamp - 5000",
                                        "Call_GUID=concat('C', ID % 300)"};
        ASSERT_EQ("", ExecOn(server, std::string("update stock_cdr set ") + changes[Pick(8)] + " where " +
                                         SomeRecord()));
        break;
      }
      case 3:
        ASSERT_EQ("", ExecOn(server, "delete from stock_cdr where " + SomeRecord()));
        break;
      default: {  // one call on both sides of the last midnight
        long long midnight = now / kDay * kDay;
        std::string id = "m" + std::to_string(Pick(100000));
        long long after = midnight + Pick(1800);
        Insert({Values(midnight - 1 - Pick(1800), id), Values(after <= now ? after : midnight, id)});
        break;
      }
    }
  }
  int Pick(int n) { return (int)(random() % (unsigned)n); }
  std::mt19937_64 random{20261217};
};

TEST_F(CallStatHoursTest, RandomWorkloadMatchesWholeRead) {
  const char* env = getenv("VXA_WORKLOAD_STEPS");
  const int steps = env && atoi(env) > 0 ? atoi(env) : 60;
  long long now = kMonthEnd - 3 * 3600 - 1234;
  // A seeded history of four days.
  std::vector<std::string> seed;
  for (int i = 0; i < 1500; ++i) seed.push_back(Values(now - Pick(4 * kDay), CallId()));
  Insert(seed);
  // Windows: the last day, today, the month, the last week, and one in the past with partial hours at both ends.
  auto window = [&](int kind, long long* start, long long* end) {
    *end = now;
    switch (kind) {
      case 0: *start = now - kDay; break;
      case 1: *start = now / kDay * kDay; break;
      case 2: *start = now < kMonthEnd ? kMonthEnd - 31 * kDay : kMonthEnd; break;
      case 3: *start = now - 7 * kDay; break;
      default:
        *start = kMonthEnd - 2 * kDay + 1234;
        *end = kMonthEnd - kDay - 777;
    }
  };
  const int kinds = 5;
  std::vector<std::unique_ptr<AcdQueryGridCallStat>> kept, whole;
  for (int k = 0; k < kinds; ++k)
    for (bool groups : {true, false}) {
      for (auto* list : {&kept, &whole}) {
        if (groups)
          list->push_back(std::make_unique<AcdQueryGridCallStatGroup>(&conn));
        else
          list->push_back(std::make_unique<AcdQueryGridCallStatAgent>(&conn));
      }
      kept.back()->KeepHours(true, 1);
      // Some merge the ids of a read into the kept ones every few, an hour's ids then split across merges.
      if (k % 2) kept.back()->GetHours()->SetMergeEvery(5);
    }
  long long hoursRead = 0, hoursKept = 0;
  for (int step = 0; step < steps; ++step) {
    for (int i = 1 + Pick(3); i > 0; --i) ASSERT_NO_FATAL_FAILURE(Change(now));
    for (int k = 0; k < kinds; ++k) {
      long long s, e;
      window(k, &s, &e);
      CString start, end;
      start.Format("%lld", s);
      end.Format("%lld", e);
      for (int form = 0; form < 2; ++form) {
        size_t q = 2 * k + form;
        SCOPED_TRACE("step " + std::to_string(step) + ", window " + std::to_string(k) + (form ? " agents" : " groups") +
                     " from " + start.str() + " to " + end.str());
        long long keptRecords = 0, wholeRecords = 0;
        std::vector<std::string> fromHours = Page(*kept[q], start, end, form == 0, &keptRecords);
        std::vector<std::string> read = Page(*whole[q], start, end, form == 0, &wholeRecords);
        ASSERT_EQ(read, fromHours);
        // The calls (groups) or answered records (agents) the detailed records list without a key.
        if (form == 1) {
          ASSERT_EQ(wholeRecords, keptRecords);
        }
        if (form == 0) {
          ASSERT_EQ(QueryValue(conn, std::string("select count(DISTINCT Call_GUID) from stock_cdr where Serv_Name='") +
                                         kServer + "' and Timestamp >= " + start.str() + " and Timestamp <= " +
                                         end.str() + " and Group_Name != ''"),
                    std::to_string(keptRecords));
        }
        hoursRead += kept[q]->GetHours()->HoursRead();
        hoursKept += kept[q]->GetHours()->HoursKept();
      }
    }
    now += Pick(600);
  }
  EXPECT_GT(now, kMonthEnd + 3600) << "the clock crossed the month's end";
  // Most hours were kept from pass to pass, not read again.
  EXPECT_GT(hoursKept, 5 * hoursRead);
  // The week's closed days are folded: their pairs are kept once a day, not once an hour.
  for (bool groups : {true, false}) {
    AcdQueryGridCallStat& week = *kept[2 * 3 + (groups ? 0 : 1)];
    long long s, e;
    window(3, &s, &e);
    std::string range = std::string(" from stock_cdr where Serv_Name='") + kServer + "' and Timestamp >= " +
                        std::to_string(s) + " and Timestamp <= " + std::to_string(e) +
                        (groups ? "" : " and Call_State=0");
    size_t perHour = std::stoul(QueryValue(
        conn, "select count(*) from (select distinct floor(Timestamp/3600), Group_Name, Agent_Name" + range + ") t"));
    size_t perDay = std::stoul(QueryValue(
        conn, "select count(*) from (select distinct floor(Timestamp/86400), Group_Name, Agent_Name" + range + ") t"));
    ASSERT_LT(perDay * 2, perHour);
    // The partial days at its ends keep hours.
    EXPECT_LE(week.GetHours()->KeptSums(), perDay + perHour / 2) << (groups ? "groups" : "agents");
  }
  // The kept call ids cost what they need: 20 bytes an id in an hour, beside a little slack and the groups' entries.
  size_t ids = 0, bytes = 0;
  for (int k = 0; k < kinds; ++k) {
    ids += kept[2 * k]->GetHours()->KeptIds();
    bytes += kept[2 * k]->GetHours()->KeptIdBytes();
  }
  EXPECT_GT(ids, 1000u);
  EXPECT_LE(bytes, 24 * ids);
}

// Between two checks of a kept hour, an added record is found by its record number; a changed or removed one by the
// hour's check, which comes once in the checks' rhythm; only the hour that changed is read again, on either page. The
// hours hold names and call ids beyond ASCII: a read's checksum of the texts it got is the server's.
TEST_F(CallStatHoursTest, ChangesFoundBetweenAndAtChecks) {
  const long long now = kMonthEnd + 5 * 3600 + 99;
  std::vector<std::string> seed;
  for (int i = 0; i < 300; ++i) seed.push_back(Values(now - Pick(kDay), CallId()));
  for (int i = 0; i < 40; ++i)
    seed.push_back("('inc','ç-" + std::to_string(i % 7) + "'," + std::to_string(now - Pick(kDay)) +
                   ",'grüße','agënt " + std::to_string(i % 3) + "',0,0," + std::to_string(Pick(300)) + "," +
                   std::to_string(Pick(1000)) + ")");
  Insert(seed);
  const int checkEvery = 3;
  CString start, end;
  start.Format("%lld", now - kDay);
  end.Format("%lld", now);
  for (bool groups : {true, false}) {
    SCOPED_TRACE(groups ? "groups" : "agents");
    std::unique_ptr<AcdQueryGridCallStat> kept, whole;
    if (groups) {
      kept = std::make_unique<AcdQueryGridCallStatGroup>(&conn);
      whole = std::make_unique<AcdQueryGridCallStatGroup>(&conn);
    } else {
      kept = std::make_unique<AcdQueryGridCallStatAgent>(&conn);
      whole = std::make_unique<AcdQueryGridCallStatAgent>(&conn);
    }
    kept->KeepHours(true, checkEvery);
    long long records = 0;
    ASSERT_EQ(Page(*whole, start, end, groups, &records), Page(*kept, start, end, groups, &records));
    EXPECT_GT(kept->GetHours()->HoursRead(), 20);
    // Answered records of kept hours, which both pages count: the window keeps the hours from 19 hours before the
    // month's end.
    struct Case {
      const char* sql;
      bool foundAtOnce;
    };
    const Case cases[] = {
        {"insert into stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, Call_State, Call_Dur) "
         "values ('inc', 'late', 1769904000 - 7200, 'g1', 'a1', 0, 100)",
         true},
        {"update stock_cdr set Queue_Dur=Queue_Dur + 1000 where Serv_Name='inc' and Call_State=0 and "
         "Timestamp >= 1769904000 - 36000 and Timestamp < 1769904000 - 3600 order by ID limit 1",
         false},
        {"update stock_cdr set Group_Name='g2', Agent_Name='a3' where Serv_Name='inc' and Group_Name='grüße' and "
         "Timestamp < 1769904000 - 3600 order by ID limit 1",
         false},
        {"delete from stock_cdr where Serv_Name='inc' and Call_GUID='late'", false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.sql);
      std::vector<std::string> before = Page(*whole, start, end, groups, &records);
      ASSERT_EQ("", ExecOn(server, c.sql));
      std::vector<std::string> after = Page(*whole, start, end, groups, &records);
      ASSERT_NE(before, after);
      int foundAt = 0, read = 0;
      for (int pass = 1; pass <= checkEvery; ++pass) {
        std::vector<std::string> page = Page(*kept, start, end, groups, &records);
        read += kept->GetHours()->HoursRead();
        if (!foundAt && page == after) foundAt = pass;
        EXPECT_EQ(foundAt ? after : before, page) << "pass " << pass;
      }
      EXPECT_EQ(c.foundAtOnce ? 1 : foundAt, foundAt) << "found within the checks' rhythm";
      EXPECT_NE(0, foundAt);
      EXPECT_EQ(1, read) << "only the hour that changed is read again";
    }
  }
}

}  // namespace
