// The grid queries' SQL texts for ordinary names and their cell texts.
#include <gtest/gtest.h>

#include <climits>

#include "acdclient/engine/acd_query_grid_call_stat.h"
#include "acdclient/engine/acd_query_grid_stat.h"
#include "acdclient/engine/acd_query_grid_status.h"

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
  // The service's statement, with periods clipped at the window's start: a present status that began at the start
  // counts (>=), a period running across the start counts from the start (greatest, and the fifth select).
  const char* q = "Serv_Name=\"acd1\"";
  CString expected =
      CString("select Group_Name, Agent_Name, Status, sum(Duration) as TotDuration from (") +
      "select Group_Name, Agent_Name, Status, 200-100 as Duration from stock_relations where Timestamp < 200 and "
      "Timestamp < 100 and " + q +
      " union all select Group_Name, Agent_Name, Status, 200-Timestamp as Duration from stock_relations where "
      "Timestamp < 200 and Timestamp >= 100 and " + q +
      " union all select Group_Name, Agent_Name, Status, 200-greatest(TimeStart, 100) as Duration from stock_status "
      "where TimeStart < 200 and TimeEnd > 200 and " + q +
      " union all select Group_Name, Agent_Name, Status, sum(TimeEnd-TimeStart) as Duration from stock_status where " +
      q + " and TimeStart >= 100 and TimeEnd <= 200 group by Group_Name, Agent_Name, Status" +
      " union all select Group_Name, Agent_Name, Status, TimeEnd-100 as Duration from stock_status where TimeStart < "
      "100 and TimeEnd > 100 and TimeEnd <= 200 and " + q +
      ") as tempTb group by Group_Name, Agent_Name, Status";
  EXPECT_EQ(expected, groups.BuildSql("acd1", "100", "200"));
  AcdQueryGridStatAgent agents(&conn);
  CString agentText = expected;
  agentText.Replace("Group_Name, Agent_Name", "Agent_Name, Group_Name");
  EXPECT_EQ(agentText, agents.BuildSql("acd1", "100", "200"));
}

TEST(GridSqlTextTest, CallStatistics) {
  AcdConnection conn;
  const char* k = "Serv_Name=\"acd1\" and Timestamp >= 100 and Timestamp <= 200";
  AcdQueryGridCallStatGroup groups(&conn);
  EXPECT_EQ(CString("select Group_Name, Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) "
                    "as QueDur from stock_cdr where Call_State=0 and ") +
                k + " group by Group_Name, Agent_Name",
            groups.BuildSql("acd1", "100", "200"));
  EXPECT_EQ(CString("select totalTb.Group_Name, Answered, Duration, QueDur, Received, RejectedOverflow, "
                    "RejectedTimeout, Abandoned, AbQueDur from (((") +
                "(select Group_Name, avg(Queue_Dur) as QueDur, count( DISTINCT Call_GUID ) as Received from stock_cdr "
                "where " + k + " group by Group_Name) as totalTb" +
                " left join (select Group_Name, count(*) as Answered, avg(Call_Dur) as Duration from stock_cdr where "
                "Call_State=0 and " + k + " group by Group_Name) as answerTb on totalTb.Group_Name=answerTb.Group_Name)" +
                " left join (select Group_Name, count(*) as RejectedOverflow from stock_cdr where Call_State=2 and "
                "Close_Reason=4 and " + k + " group by Group_Name) as rejOvTb on totalTb.Group_Name=rejOvTb.Group_Name)" +
                " left join (select Group_Name, count(*) as RejectedTimeout from stock_cdr where Call_State=2 and "
                "Close_Reason=2 and " + k +
                " group by Group_Name) as rejTimeTb on totalTb.Group_Name=rejTimeTb.Group_Name)" +
                " left join (select Group_Name, count( DISTINCT Call_GUID ) as Abandoned, avg(Queue_Dur) as AbQueDur "
                "from stock_cdr where Call_State=1 and " + k +
                " group by Group_Name) as abandonTb on totalTb.Group_Name=abandonTb.Group_Name",
            groups.BuildTopSql("acd1", "100", "200"));
  AcdQueryGridCallStatAgent agents(&conn);
  EXPECT_EQ(CString("select Agent_Name, Group_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) "
                    "as QueDur from stock_cdr where Call_State=0 and ") +
                k + " group by Agent_Name, Group_Name",
            agents.BuildSql("acd1", "100", "200"));
  EXPECT_EQ(CString("select Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur "
                    "from stock_cdr where Call_State=0 and ") +
                k + " group by Agent_Name",
            agents.BuildTopSql("acd1", "100", "200"));
  // A name with a percent sign or quote passes through the state condition's formatting unharmed.
  EXPECT_NE(-1, groups.BuildTopSql("50%\"x", "1", "2").Find("Call_State=1 and Serv_Name=\"50%\\\"x\" and"));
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
