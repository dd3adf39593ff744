/*
 * Turns call records in stock_cdr into figures per group and agent, with either one as the top
 * level. A derived Run hands its top-level statement to RunTopLevel, which clears workingIndex,
 * files the child rows through the base Run, then the top-level rows, and last the totals. Figures
 * are known by position alone, so the select lists, the mean columns and FormatCell have to change
 * together.
 */
#include "acdclient/engine/acd_query_grid_call_stat.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Both ends are inclusive, so a call stamped exactly on a limit shared by two windows counts in
// both. The times go in unquoted and must be numeric text.
CString AcdQueryGridCallStat::WindowCondition(const CString& server, const CString& start, const CString& end) const {
  return "Serv_Name=" + Quote(server) + " and Timestamp >= " + start + " and Timestamp <= " + end;
}

// A negative reason leaves Close_Reason out, so every reason matches. The window is passed as an
// argument and not as part of the format, so a percent sign in a server name stays plain text.
CString AcdQueryGridCallStat::StateCondition(int state, int reason, const CString& window) const {
  CString text;
  if (reason < 0)
    text.Format("Call_State=%d and %s", state, (LPCTSTR)window);
  else
    text.Format("Call_State=%d and Close_Reason=%d and %s", state, reason, (LPCTSTR)window);
  return text;
}

// The first two columns name parent and child, and the rest become figures from index 0: five
// columns give a vector of three. Rows without either name are skipped, and a NULL figure is read
// as 0.
int AcdQueryGridCallStat::Run(CString server, CString start, CString end, void*) {
  MYSQL_RES* res = Execute(BuildSql(server, start, end));
  if (!res) return 0;
  unsigned int fields = mysql_num_fields(res);
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    if (!row[0] || !row[1]) continue;
    auto* records = new AcdRecordVector(fields > 2 ? fields - 2 : 0);
    for (unsigned int c = 2; c < fields; ++c) (*records)[c - 2] = FigureRecord(row[c] ? strtod(row[c], nullptr) : 0);
    workingIndex.SetRecords(CString(row[0]), CString(row[1]), records);
  }
  mysql_free_result(res);
  return 1;
}

int AcdQueryGridCallStat::RunTopLevel(const CString& server, const CString& start, const CString& end,
                                      const CString& topSql, std::initializer_list<int> meanColumns,
                                      int totalCount) {
  workingIndex.RemoveAllRecords();
  // The qualified call bypasses virtual dispatch: a plain Run would enter the derived Run, which
  // calls this method again without end. BuildSql inside it still resolves to the derived class.
  if (!AcdQueryGridCallStat::Run(server, start, end, nullptr)) return 0;
  MYSQL_RES* res = Execute(topSql);
  if (!res) return 0;
  unsigned int fields = mysql_num_fields(res);
  int values = fields > 1 ? (int)fields - 1 : 0;
  // Sized for the larger count, so that both the summing below and the totals vector stay within
  // it.
  std::vector<double> totals(std::max(values, totalCount), 0.0);
  int entries = 0;
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    if (!row[0]) continue;
    auto* records = new AcdRecordVector(values);
    for (int c = 0; c < values; ++c) {
      double v = row[c + 1] ? strtod(row[c + 1], nullptr) : 0;
      (*records)[c] = FigureRecord(v);
      // A negative figure, shown as none, takes nothing from the totals.
      if (v > 0) totals[c] += v;
    }
    ++entries;
    workingIndex.SetTopRecords(CString(row[0]), records);
  }
  mysql_free_result(res);
  // Means are taken over rows, not weighted by calls: durations of 60 and 120 give 90 however many
  // calls each row stands for. With no rows the division is skipped and zero sums are filed.
  if (entries > 0) {
    for (int c : meanColumns)
      if (c < (int)totals.size()) totals[c] /= entries;
  }
  auto* total = new AcdRecordVector(totalCount > 0 ? totalCount : values);
  for (size_t c = 0; c < total->size(); ++c) (*total)[c] = FigureRecord(totals[c]);
  workingIndex.SetTotals(total);
  return 1;
}

// Columns 1, 2 and 7 are durations in seconds, so 3725 gives 01:02:05; a negative one is shown as
// zero. The other columns are plain counts.
CString AcdQueryGridCallStat::FormatCell(int column, BOOL, AcdStatusRecord record) {
  CString text;
  if (column == 1 || column == 2 || column == 7) {
    int t = record.number < 0 ? 0 : record.number;
    int hours = t / 3600;
    int minutes = (t - hours * 3600) / 60;
    int seconds = t - hours * 3600 - minutes * 60;
    text.Format("%02d:%02d:%02d", hours, minutes, seconds);
  } else {
    text.Format("%d", record.number);
  }
  return text;
}

CString AcdQueryGridCallStatGroup::BuildSql(CString server, CString start, CString end) {
  return "select Group_Name, Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur "
         "from stock_cdr where " +
         StateCondition(0, -1, WindowCondition(server, start, end)) + " group by Group_Name, Agent_Name";
}

// The first subquery lists each group with a record in the window, and the left joins keep groups
// that have no answered, rejected or abandoned calls; their NULL figures are read as 0. Received
// and Abandoned count a Call_GUID once even if it has several records, while Answered counts
// records.
CString AcdQueryGridCallStatGroup::BuildTopSql(CString server, CString start, CString end) const {
  CString k = WindowCondition(server, start, end);
  return "select totalTb.Group_Name, Answered, Duration, QueDur, "
         "Received, RejectedOverflow, RejectedTimeout, Abandoned, AbQueDur"
         " from (((" +
         ("(select Group_Name, avg(Queue_Dur) as QueDur, count( DISTINCT Call_GUID ) as Received from stock_cdr where " +
          k + " group by Group_Name) as totalTb") +
         " left join " +
         ("(select Group_Name, count(*) as Answered, avg(Call_Dur) as Duration from stock_cdr where " +
          StateCondition(0, -1, k) + " group by Group_Name) as answerTb") +
         " on totalTb.Group_Name=answerTb.Group_Name)" + " left join " +
         ("(select Group_Name, count(*) as RejectedOverflow from stock_cdr where " + StateCondition(2, 4, k) +
          " group by Group_Name) as rejOvTb") +
         " on totalTb.Group_Name=rejOvTb.Group_Name)" + " left join " +
         ("(select Group_Name, count(*) as RejectedTimeout from stock_cdr where " + StateCondition(2, 2, k) +
          " group by Group_Name) as rejTimeTb") +
         " on totalTb.Group_Name=rejTimeTb.Group_Name)" + " left join " +
         ("(select Group_Name, count( DISTINCT Call_GUID ) as Abandoned, avg(Queue_Dur) as AbQueDur from stock_cdr "
          "where " +
          StateCondition(1, -1, k) + " group by Group_Name) as abandonTb") +
         " on totalTb.Group_Name=abandonTb.Group_Name";
}

int AcdQueryGridCallStatGroup::Run(CString server, CString start, CString end, void*) {
  // Counted after the name column, figures 1, 2 and 7 are Duration, QueDur and AbQueDur, which are
  // averaged; the other five are summed.
  return RunTopLevel(server, start, end, BuildTopSql(server, start, end), {1, 2, 7}, 8);
}

CString AcdQueryGridCallStatAgent::BuildSql(CString server, CString start, CString end) {
  return "select Agent_Name, Group_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur "
         "from stock_cdr where " +
         StateCondition(0, -1, WindowCondition(server, start, end)) + " group by Agent_Name, Group_Name";
}

CString AcdQueryGridCallStatAgent::BuildTopSql(CString server, CString start, CString end) const {
  return "select Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur from stock_cdr "
         "where " +
         StateCondition(0, -1, WindowCondition(server, start, end)) + " group by Agent_Name";
}

int AcdQueryGridCallStatAgent::Run(CString server, CString start, CString end, void*) {
  // A count of 0 makes the totals as wide as the statement's own figures, three here.
  return RunTopLevel(server, start, end, BuildTopSql(server, start, end), {1, 2}, 0);
}
