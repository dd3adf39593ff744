// The grid queries' SQL texts for ordinary names and their cell texts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>

#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"

namespace {

AcdStatusRecord Record(float value, float value2 = 0, int number = 0) {
  AcdStatusRecord r;
  r.value = value;
  r.value2 = value2;
  r.number = number;
  return r;
}

// A count or seconds as the queries file it: the figure in number, the same as a float in value.
AcdStatusRecord Figure(int figure, float value2 = 0) { return Record((float)figure, value2, figure); }

}  // namespace

TEST(GridSqlTextTest, CurrentStatus) {
  AcdConnection conn;
  AcdQueryGridStatusGroup groups(&conn);
  EXPECT_STREQ(
      "select stock_groups.Group_Name as GroupName, Agent_Name, Status, stock_relations.TimeStamp, Calls_inQueue from "
      "stock_groups left join stock_relations on stock_groups.Serv_Name=stock_relations.Serv_Name and "
      "stock_groups.Group_Name=stock_relations.Group_Name and stock_groups.State=stock_relations.State where "
      "stock_groups.State=1 and stock_groups.Serv_Name=\"acd1\"",
      groups.BuildSql("acd1", "1700000000", "1700086400"));
  AcdQueryGridStatusAgent agents(&conn);
  EXPECT_STREQ(
      "select stock_agents.Agent_Name, Group_Name, Status, stock_relations.Timestamp from stock_agents left join "
      "stock_relations on stock_agents.Serv_Name=stock_relations.Serv_Name and "
      "stock_agents.Agent_Name=stock_relations.Agent_Name where stock_agents.State=1 and "
      "stock_agents.Serv_Name=\"acd1\"",
      agents.BuildSql("acd1", "1700000000", "1700086400"));
  EXPECT_NE(-1, agents.BuildSql("a\"b", "", "").Find("Serv_Name=\"a\\\"b\""));
}

TEST(GridSqlTextTest, StatusStatisticsClipPeriodsToTheWindow) {
  AcdConnection conn;
  AcdQueryGridStatGroup groups(&conn);
  // Present statuses count from their start or the window's start, one period per pair and status, with that start;
  // finished periods in one pass, each clipped to the window by the condition it meets; one that ends before it
  // starts counts nothing.
  const char* q = "Serv_Name>=\"acd1\" and Serv_Name<=\"acd1\"";
  CString expected =
      CString("select Group_Name, Agent_Name, Status, sum(Duration) as TotDuration, max(Since) as Since from (") +
      "select Group_Name, Agent_Name, Status, 200-greatest(max(Timestamp), 100) as Duration, max(Timestamp) as Since "
      "from stock_relations where Timestamp < 200 and " + q + " group by Group_Name, Agent_Name, Status" +
      " union all select Group_Name, Agent_Name, Status, sum(case when TimeEnd > 200 then 200-greatest(TimeStart, "
      "100) when TimeStart >= 100 then TimeEnd-TimeStart else TimeEnd-100 end) as Duration, NULL as Since from "
      "stock_status where " +
      q + " and (TimeStart < 200 and TimeEnd > 200 or TimeStart >= 100 and TimeEnd <= 200 and TimeEnd >= TimeStart or "
      "TimeStart < 100 and TimeEnd > 100 and TimeEnd <= 200) group by Group_Name, Agent_Name, Status" +
      ") as tempTb group by Group_Name, Agent_Name, Status";
  EXPECT_EQ(expected, groups.BuildSql("acd1", "100", "200"));
  AcdQueryGridStatAgent agents(&conn);
  CString agentText = expected;
  agentText.Replace("Group_Name, Agent_Name", "Agent_Name, Group_Name");
  EXPECT_EQ(agentText, agents.BuildSql("acd1", "100", "200"));
}

TEST(GridSqlTextTest, CallStatistics) {
  AcdConnection conn;
  const char* k = "Serv_Name>=\"acd1\" and Serv_Name<=\"acd1\" and Timestamp >= 100 and Timestamp <= 200";
  AcdQueryGridCallStatGroup groups(&conn);
  EXPECT_EQ(CString("select Group_Name, Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) "
                    "as QueDur from stock_cdr where Call_State=0 and ") +
                k + " group by Group_Name, Agent_Name",
            groups.BuildSql("acd1", "100", "200"));
  EXPECT_EQ(CString("select Group_Name, nullif(count(case when Call_State=0 then 1 end), 0) as Answered, "
                    "avg(case when Call_State=0 then Call_Dur end) as Duration, avg(Queue_Dur) as QueDur, "
                    "count(DISTINCT Call_GUID) as Received, "
                    "nullif(count(case when Call_State=2 and Close_Reason=4 then 1 end), 0) as RejectedOverflow, "
                    "nullif(count(case when Call_State=2 and Close_Reason=2 then 1 end), 0) as RejectedTimeout, "
                    "nullif(count(DISTINCT case when Call_State=1 then Call_GUID end), 0) as Abandoned, "
                    "avg(case when Call_State=1 then Queue_Dur end) as AbQueDur from stock_cdr where "
                    "ID between (select min(ID) from stock_cdr where ") +
                k + ") and (select max(ID) from stock_cdr where " + k + ") and " + k + " group by Group_Name",
            groups.BuildTopSql("acd1", "100", "200"));
  AcdQueryGridCallStatAgent agents(&conn);
  EXPECT_EQ(CString("select Agent_Name, Group_Name, sum(Answered) as Answered, sum(CallDur)/sum(Answered) as Duration, "
                    "sum(QueueDur)/sum(Answered) as QueDur from (select Agent_Name, Group_Name, count(*) as Answered, "
                    "sum(Call_Dur) as CallDur, sum(Queue_Dur) as QueueDur from stock_cdr where Call_State=0 and ") +
                k + " group by Agent_Name, Group_Name) as pairTb group by Agent_Name, Group_Name with rollup",
            agents.BuildSql("acd1", "100", "200"));
  // A name with a percent sign or quote passes through the state condition's formatting unharmed.
  EXPECT_NE(-1, groups.BuildSql("50%\"x", "1", "2").Find("Call_State=0 and Serv_Name>=\"50%\\\"x\" and"));
  EXPECT_NE(-1, groups.BuildTopSql("50%\"x", "1", "2").Find("where Serv_Name>=\"50%\\\"x\" and"));
  EXPECT_NE(-1, groups.BuildTopSql("50%\"x", "1", "2", true).Find("where Serv_Name>=\"50%\\\"x\" and"));
}

TEST(GridCellTextTest, CurrentStatus) {
  AcdQueryGridStatus q(nullptr);
  q.referenceTime = 1700090062;
  struct Case {
    BOOL top;
    AcdStatusRecord record;
    const char* text;
  } cases[] = {
      {TRUE, Figure(3), "3"},
      {TRUE, Figure(0), "0"},
      {TRUE, Figure(INT_MAX), "2147483647"},
      {FALSE, Record(0, 0, 1700000000), ""},                   // not the present status
      {FALSE, Record(1, 0, 1700000001), "25:01:01"},           // hours beyond 24 kept
      {FALSE, Record(1, 0, 1700090062), "00:00:00"},
      {FALSE, Record(1, 0, 1700090063), "x"},                  // began after the reference time
      {FALSE, Record(1, 0, 1700090062 - 360000 * 3600u + 0), "360000:00:00"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.text, q.FormatCell(0, c.top, c.record)) << c.text;
}

TEST(GridCellTextTest, StatusStatistics) {
  AcdQueryGridStat q(nullptr);
  EXPECT_STREQ("01:02:05 (12.5%)", q.FormatCell(0, FALSE, Figure(3725, 12.5f)));
  EXPECT_STREQ("27:46:40 (100.0%)", q.FormatCell(3, TRUE, Figure(100000, 100)));
  EXPECT_STREQ("00:00:00 (0.0%)", q.FormatCell(0, TRUE, Figure(0, 0)));
  EXPECT_STREQ("00:00:59 (33.3%)", q.FormatCell(0, FALSE, AcdQueryGridStat::Seconds(59.9, 33.333)));
  EXPECT_STREQ("596523:14:07 (100.0%)", q.FormatCell(0, FALSE, Figure(INT_MAX, 100)));
}

TEST(GridCellTextTest, CallStatistics) {
  AcdQueryGridCallStat q(nullptr);
  struct Case {
    int column;
    double value;
    const char* text;
  } cases[] = {
      {0, 12, "12"},        {3, 7.9, "8"},          {1, 59.5, "00:01:00"},  {1, 59.4, "00:00:59"},
      {2, 0, "00:00:00"},   {7, 3661, "01:01:01"},  {1, 90061, "25:01:01"},  {6, 0, "0"},
      {8, 4, "4"},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(c.text, q.FormatCell(c.column, FALSE, AcdQueryGrid::FigureRecord(c.value))) << c.text;
}

// Beside its text each cell keeps the figure the text shows: the whole seconds of a time, the count; none where the
// text shows none. A report orders by it.
TEST(GridCellTextTest, EachCellKeepsTheFigureItsTextShows) {
  AcdQueryGridCallStat calls(nullptr);
  EXPECT_EQ(calls.CellFigure(1, FALSE, AcdQueryGrid::FigureRecord(3600000)), 3600000);
  EXPECT_EQ(calls.CellFigure(1, FALSE, AcdQueryGrid::FigureRecord(59.5)), 60);
  EXPECT_EQ(calls.CellFigure(4, TRUE, AcdQueryGrid::FigureRecord(7.9)), 8);
  AcdQueryGridStatGroup stat(nullptr);
  EXPECT_EQ(stat.CellFigure(0, FALSE, AcdQueryGridStat::Seconds(360000.9, 12.5)), 360000);
  AcdQueryGridStatusGroup status(nullptr);
  status.referenceTime = 1000;
  EXPECT_EQ(status.CellFigure(0, TRUE, Figure(7)), 7);
  EXPECT_TRUE(std::isnan(status.CellFigure(0, FALSE, Record(0))));
  EXPECT_TRUE(std::isnan(status.CellFigure(0, FALSE, Record(1, 0, 1001))));  // "x": a start after the reference
  AcdStatusRecord unknown = Record(1, 0, 10);
  unknown.number2 = AcdQueryGridStatus::kStartUnknown;
  EXPECT_TRUE(std::isnan(status.CellFigure(0, FALSE, unknown)));
}

// The present status's time is counted to each pass's reference time, so its text moves with an unchanged record.
TEST(GridCellTextTest, CurrentStatusTimesFollowEachPass) {
  AcdQueryGridStatusGroup q(nullptr);
  auto* child = new AcdRecordVector{Record(0), Record(1, 0, 100), Record(0), Record(0), Record(0)};
  q.publishedIndex.SetRecords("1", "2", child);
  std::vector<AcdNamePair> keys = {{"G1", "A2"}};
  q.referenceTime = 160;
  q.Refresh(&keys);
  EXPECT_STREQ("00:01:00", q.result.rows[0].cells[1].text);
  EXPECT_EQ(60, q.result.rows[0].cells[1].figure);
  q.referenceTime = 220;
  EXPECT_EQ(1, q.Refresh(&keys));
  EXPECT_STREQ("00:02:00", q.result.rows[0].cells[1].text);
  EXPECT_EQ(120, q.result.rows[0].cells[1].figure);
  EXPECT_STREQ("", q.result.rows[0].cells[0].text);
}

// A pass's reference time reaches the cells with its index, when the worker publishes under the lock the readers
// hold, not when the worker's Run begins. (Without a connection Run fails after taking the window's end.)
TEST(GridCellTextTest, CurrentStatusReferenceTimeIsPublishedWithTheIndex) {
  AcdQueryGridStatusGroup q(nullptr);
  const AcdStatusRecord since100 = Record(1, 0, 100);
  q.Run("s", "0", "159", nullptr);
  q.PublishIndex();
  q.Run("s", "0", "219", nullptr);
  EXPECT_STREQ("00:01:00", q.FormatCell(0, FALSE, since100));
  q.PublishIndex();
  EXPECT_STREQ("00:02:00", q.FormatCell(0, FALSE, since100));

  // The worker's passes against the view's formatting, as the document runs them (ThreadSanitizer checks).
  std::mutex lock;
  const int passes = 2000;
  std::thread worker([&] {
    for (int i = 1; i <= passes; ++i) {
      q.Run("s", "0", std::to_string(100 + i).c_str(), nullptr);
      std::lock_guard<std::mutex> held(lock);
      q.PublishIndex();
    }
  });
  for (int i = 0; i < passes; ++i) {
    std::lock_guard<std::mutex> held(lock);
    EXPECT_FALSE(q.FormatCell(0, FALSE, since100).IsEmpty());
  }
  worker.join();
  EXPECT_STREQ("00:33:21", q.FormatCell(0, FALSE, since100));
}
