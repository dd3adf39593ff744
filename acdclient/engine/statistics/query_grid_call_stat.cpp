#include "acdclient/engine/statistics/query_grid_call_stat.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

CString AcdQueryGridCallStat::WindowCondition(const CString& server, const CString& start, const CString& end) const {
  return "Serv_Name=" + Quote(server) + " and Timestamp >= " + start + " and Timestamp <= " + end;
}

CString AcdQueryGridCallStat::RangeCondition(const CString& server, const CString& start, const CString& end) const {
  return ServerRange(server) + " and Timestamp >= " + start + " and Timestamp <= " + end;
}

CString AcdQueryGridCallStat::StateCondition(int state, int reason, const CString& window) const {
  CString text;
  if (reason < 0)
    text.Format("Call_State=%d and %s", state, (LPCTSTR)window);
  else
    text.Format("Call_State=%d and Close_Reason=%d and %s", state, reason, (LPCTSTR)window);
  return text;
}

CString AcdQueryGridCallStat::RecordRange(const CString& window) const {
  // (As one between: the server then reads the record range; two comparisons keep it on the time index.)
  return "ID between (select min(ID) from stock_cdr where " + window + ") and (select max(ID) from stock_cdr where " +
         window + ") and ";
}

const char* AcdQueryGridCallStat::RepeatedCallIds() {
  return "(select concat(Call_GUID) as Call_GUID from stock_cdr group by Call_GUID having count(*) > 1) as dupTb";
}

int AcdQueryGridCallStat::Run(CString server, CString start, CString end, void*) {
  MYSQL_RES* res = Execute(BuildSql(server, start, end));
  if (!res) return 0;
  ReadRows(res, nullptr);
  mysql_free_result(res);
  return 1;
}

void AcdQueryGridCallStat::ReadRows(MYSQL_RES* res, TopLevelSums* top) {
  unsigned int fields = mysql_num_fields(res);
  // The totals hold one figure per value column even when no row comes.
  if (top && fields > 2 && top->totals.size() < fields - 2) top->totals.resize(fields - 2, 0.0);
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    if (!row[0]) continue;
    if (!row[1]) {
      // A subtotal of a rolled-up result: the first name's top-level entry.
      if (top) AddTopRow(row, 2, fields, top);
      if (fields > 2 && row[0][0] && row[2]) subtotalFirstSum += strtoll(row[2], nullptr, 10);
      continue;
    }
    auto* records = new AcdRecordVector(fields > 2 ? fields - 2 : 0);
    for (unsigned int c = 2; c < fields; ++c) (*records)[c - 2] = FigureRecord(row[c] ? strtod(row[c], nullptr) : 0);
    workingIndex.SetRecords(CString(row[0]), CString(row[1]), records);
  }
}

void AcdQueryGridCallStat::AddTopRow(MYSQL_ROW row, unsigned int first, unsigned int fields, TopLevelSums* top) {
  int values = fields > first ? (int)(fields - first) : 0;
  if (top->totals.size() < (size_t)values) top->totals.resize(values, 0.0);
  auto* records = new AcdRecordVector(values);
  for (int c = 0; c < values; ++c) {
    const char* text = row[first + c];
    double v = text ? strtod(text, nullptr) : 0;
    (*records)[c] = FigureRecord(v);
    // A negative figure, shown as none, takes nothing from the totals.
    if (v > 0) top->totals[c] += v;
  }
  ++top->entries;
  workingIndex.SetTopRecords(CString(row[0]), records);
}

int AcdQueryGridCallStat::RunTopLevel(const CString& server, const CString& start, const CString& end,
                                      const CString& topSql, std::initializer_list<int> meanColumns,
                                      int totalCount) {
  workingIndex.RemoveAllRecords();
  windowFacts = WindowFacts{server, start, end};
  subtotalFirstSum = 0;
  TopLevelSums top;
  top.totals.assign(std::max(totalCount, 0), 0.0);
  MYSQL_RES* res = Execute(BuildSql(server, start, end));
  if (!res) return 0;
  ReadRows(res, topSql.IsEmpty() ? &top : nullptr);
  mysql_free_result(res);
  if (!topSql.IsEmpty()) {
    res = Execute(topSql);
    if (!res) return 0;
    unsigned int fields = mysql_num_fields(res);
    if (fields > 1 && top.totals.size() < fields - 1) top.totals.resize(fields - 1, 0.0);
    MYSQL_ROW row;
    while ((row = mysql_fetch_row(res)) != nullptr)
      if (row[0]) AddTopRow(row, 1, fields, &top);
    mysql_free_result(res);
  }
  FileTotals(top, meanColumns, totalCount);
  return 1;
}

void AcdQueryGridCallStat::FileTotals(TopLevelSums& top, std::initializer_list<int> meanColumns, int totalCount) {
  if (top.entries > 0) {
    for (int c : meanColumns)
      if (c < (int)top.totals.size()) top.totals[c] /= top.entries;
  }
  auto* total = new AcdRecordVector(totalCount > 0 ? totalCount : top.totals.size());
  for (size_t c = 0; c < total->size() && c < top.totals.size(); ++c) (*total)[c] = FigureRecord(top.totals[c]);
  workingIndex.SetTotals(total);
}

double AcdQueryGridCallStat::CellFigure(int column, BOOL, const AcdStatusRecord& record) const {
  const bool duration = column == 1 || column == 2 || column == 7;
  return duration && record.number < 0 ? 0 : record.number;
}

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
         StateCondition(0, -1, RangeCondition(server, start, end)) + " group by Group_Name, Agent_Name";
}

CString AcdQueryGridCallStatGroup::BuildTopSql(CString server, CString start, CString end, bool longWindow) const {
  CString window = RangeCondition(server, start, end);
  if (longWindow) {
    // Each call is counted once per group without sorting the window by group: every call record whose Call_GUID
    // occurs once in the whole table is a call of its own, so a group's distinct calls are its records less, for
    // the few ids that repeat (read in order from the Call_GUID index), their records over their distinct ids.
    // The window's records are read once, grouped by group and agent with sums and counts for every figure; the
    // repeated ids' part per group (Kind 1) and, for the records' total, over the named groups (Kind 2, no group);
    // the roll-up of these few rows gives the groups' figures, each mean a sum over a count as the server's mean
    // divides. concat() keeps the server from planning the repeated ids per joined row, which makes it group the
    // whole index in a temporary table.
    return "select Group_Name, Agent_Name, Answered, Duration, if(Kind is null, QueDur, AnsQueDur) as QueDur, "
           "Received, RejectedOverflow, RejectedTimeout, Abandoned, AbQueDur, Records from ("
           "select Group_Name, Kind, Agent_Name, nullif(sum(Answered), 0) as Answered, "
           "sum(CallDur) / nullif(sum(CallDurs), 0) as Duration, sum(AnsQue) / nullif(sum(AnsQues), 0) as AnsQueDur, "
           "sum(Que) / nullif(sum(Ques), 0) as QueDur, sum(Received) as Received, "
           "nullif(sum(Overflow), 0) as RejectedOverflow, nullif(sum(Timeout), 0) as RejectedTimeout, "
           "nullif(sum(Abandoned), 0) as Abandoned, sum(AbQue) / nullif(sum(AbQues), 0) as AbQueDur, "
           "sum(Records) as Records from ("
           "select Group_Name, 0 as Kind, Agent_Name, count(case when Call_State=0 then 1 end) as Answered, "
           "sum(case when Call_State=0 then Call_Dur end) as CallDur, "
           "count(case when Call_State=0 then Call_Dur end) as CallDurs, "
           "sum(case when Call_State=0 then Queue_Dur end) as AnsQue, "
           "count(case when Call_State=0 then Queue_Dur end) as AnsQues, sum(Queue_Dur) as Que, "
           "count(Queue_Dur) as Ques, count(*) as Received, "
           "count(case when Call_State=2 and Close_Reason=4 then 1 end) as Overflow, "
           "count(case when Call_State=2 and Close_Reason=2 then 1 end) as Timeout, "
           "count(case when Call_State=1 then 1 end) as Abandoned, "
           "sum(case when Call_State=1 then Queue_Dur end) as AbQue, "
           "count(case when Call_State=1 then Queue_Dur end) as AbQues, "
           "if(Group_Name='', 0, count(*)) as Records from stock_cdr where " +
           window +
           " group by Group_Name, Agent_Name union all "
           "select Group_Name, if(Group_Name is null, 2, 1), '', 0, null, 0, null, 0, null, 0, "
           "if(Group_Name is null, 0, Received), 0, 0, if(Group_Name is null, 0, Abandoned), null, 0, "
           "if(Group_Name is null, Received, 0) from (select Group_Name, Group_Name='' as NoGroup, "
           "count(DISTINCT c.Call_GUID) - count(*) as Received, "
           "count(DISTINCT case when Call_State=1 then c.Call_GUID end) - count(case when Call_State=1 then 1 end) "
           "as Abandoned from " + CString(RepeatedCallIds()) +
           " straight_join stock_cdr c on c.Call_GUID=dupTb.Call_GUID where " + window +
           " group by NoGroup, Group_Name with rollup having Group_Name is not null or NoGroup=0) as repeatTb"
           ") as partTb group by Group_Name, Kind, Agent_Name with rollup) as rollTb "
           "where (Kind=0 and Agent_Name is not null and Answered is not null) or "
           "(Kind is null and Group_Name is not null) or (Kind=2 and Agent_Name is not null)";
  }
  // One pass over the window's records with each figure counted conditionally, instead of one derived table per
  // figure. A count a group lacks reads NULL, as the left-joined derived tables gave it. The record numbers of the
  // window bound the read, so the server reads the records in place instead of one index look-up each.
  CString ids = RecordRange(window);
  return "select Group_Name, "
         "nullif(count(case when Call_State=0 then 1 end), 0) as Answered, "
         "avg(case when Call_State=0 then Call_Dur end) as Duration, "
         "avg(Queue_Dur) as QueDur, "
         "count(DISTINCT Call_GUID) as Received, "
         "nullif(count(case when Call_State=2 and Close_Reason=4 then 1 end), 0) as RejectedOverflow, "
         "nullif(count(case when Call_State=2 and Close_Reason=2 then 1 end), 0) as RejectedTimeout, "
         "nullif(count(DISTINCT case when Call_State=1 then Call_GUID end), 0) as Abandoned, "
         "avg(case when Call_State=1 then Queue_Dur end) as AbQueDur "
         "from stock_cdr where " +
         ids + window + " group by Group_Name";
}

bool AcdQueryGridCallStat::IsLongWindow(const CString& server, const CString& start, const CString& end) {
  // The server's estimates, read from the plan without reading the records: the window's records (an index range)
  // and the table's. No estimate keeps the short form.
  MYSQL_RES* res = Execute("explain select ID from stock_cdr force index (serv_time) where " +
                           RangeCondition(server, start, end) +
                           " union all select ID from stock_cdr force index (primary)");
  if (!res) return false;
  int rowsField = -1;
  unsigned int fields = mysql_num_fields(res);
  MYSQL_FIELD* names = mysql_fetch_fields(res);
  for (unsigned int c = 0; c < fields; ++c)
    if (strcmp(names[c].name, "rows") == 0) rowsField = (int)c;
  double window = -1, table = -1;
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    if (rowsField < 0 || !row[rowsField]) continue;
    (window < 0 ? window : table) = strtod(row[rowsField], nullptr);
  }
  mysql_free_result(res);
  // The server puts an index range at half the table at most; a window at that mark holds most of the calls (a week
  // of a month's table is estimated near it but reads faster sorted). The slack absorbs the halving's rounding.
  return window >= 0 && table > 0 && 2 * window + 2 >= table;
}

int AcdQueryGridCallStatGroup::Run(CString server, CString start, CString end, void*) {
  if (hours && RunHours(server, start, end)) return 1;
  bool longWindow = IsLongWindow(server, start, end);
  int ran = longWindow ? RunLongForm(server, start, end)
                       : RunTopLevel(server, start, end, BuildTopSql(server, start, end), {1, 2, 7}, 8);
  windowFacts.longWindow = longWindow ? 1 : 0;
  return ran;
}

int AcdQueryGridCallStatGroup::RunLongForm(const CString& server, const CString& start, const CString& end) {
  const int figures = 8;
  workingIndex.RemoveAllRecords();
  windowFacts = WindowFacts{server, start, end};
  MYSQL_RES* res = Execute(BuildTopSql(server, start, end, true));
  if (!res) return 0;
  // Group, agent, the eight figures (an agent's row fills the first three), the records.
  const unsigned int records = 2 + figures;
  if (mysql_num_fields(res) <= records) {
    mysql_free_result(res);
    return 0;
  }
  TopLevelSums top;
  top.totals.assign(figures, 0.0);
  long long recordSum = 0;
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    if ((!row[0] || !row[1]) && row[records]) recordSum += strtoll(row[records], nullptr, 10);
    if (!row[0]) continue;
    if (!row[1]) {
      AddTopRow(row, 2, records, &top);
      continue;
    }
    auto* agent = new AcdRecordVector(3);
    for (int c = 0; c < 3; ++c) (*agent)[c] = FigureRecord(row[2 + c] ? strtod(row[2 + c], nullptr) : 0);
    workingIndex.SetRecords(CString(row[0]), CString(row[1]), agent);
  }
  mysql_free_result(res);
  windowFacts.records = recordSum;
  FileTotals(top, {1, 2, 7}, figures);
  return 1;
}

CString AcdQueryGridCallStatAgent::BuildSql(CString server, CString start, CString end) {
  // One read of the window's answered calls gives both levels: the pairs are summed first, the roll-up adds each
  // agent's subtotal (second name NULL; names are never NULL in the table) and a grand total that is not used.
  // Sum over count divides as the server's mean does, to the same digits.
  return "select Agent_Name, Group_Name, sum(Answered) as Answered, sum(CallDur)/sum(Answered) as Duration, "
         "sum(QueueDur)/sum(Answered) as QueDur from (select Agent_Name, Group_Name, count(*) as Answered, "
         "sum(Call_Dur) as CallDur, sum(Queue_Dur) as QueueDur from stock_cdr where " +
         StateCondition(0, -1, RangeCondition(server, start, end)) +
         " group by Agent_Name, Group_Name) as pairTb group by Agent_Name, Group_Name with rollup";
}

int AcdQueryGridCallStatAgent::Run(CString server, CString start, CString end, void*) {
  if (hours && RunHours(server, start, end)) return 1;
  int ran = RunTopLevel(server, start, end, CString(), {1, 2}, 0);
  // The named agents' subtotals count every answered call record of theirs in the window.
  if (ran) windowFacts.records = subtotalFirstSum;
  return ran;
}
