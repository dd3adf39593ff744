/*
 * Writes out SQL over stock_relations, stock_status and stock_cdr by hand and sets it beside the
 * statements the query grid classes build, so that the results of the two can be compared. The
 * statistics functions return one statement each, and StatisticsStatementPairs joins each
 * builder's text with the reference for the same figures. ReferenceRecordsSql stands apart from
 * the pairs and turns a record order into the page query it asks for. ReadSortedRows runs a
 * statement and brings its rows into a form that no longer depends on row order or extra columns.
 */
#include "acdclient/engine/tests/reference_statements.h"

#include <algorithm>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/records/record_cache.h"

namespace {

CString Quoted(const CString& name) { return "\"" + name + "\""; }

// Both ends are inclusive: a record stamped exactly at start or end counts. The times go in
// unquoted, so they must already be valid SQL values.
CString Window(const CString& server, const CString& start, const CString& end) {
  return "Serv_Name=" + Quoted(server) + " and Timestamp >= " + start + " and Timestamp <= " + end;
}

// A negative reason leaves Close_Reason out of the condition: State(0, -1, w) takes every record
// of state 0, while State(2, 4, w) takes only those closed with reason 4.
CString State(int state, int reason, const CString& window) {
  CString text;
  if (reason < 0)
    text.Format("Call_State=%d and %s", state, (LPCTSTR)window);
  else
    text.Format("Call_State=%d and Close_Reason=%d and %s", state, reason, (LPCTSTR)window);
  return text;
}

}  // namespace

// Adds up the time spent in each status within s to e, cutting each period to the window. The five
// selects cover cases that don't overlap, so no stretch is counted twice. With s=100 and e=200,
// finished periods 50-130, 120-150 and 180-250 give 30, 30 and 20. The names list serves as both
// output columns and grouping, so its order sets the column order.
CString ReferenceStatSql(const char* names, const CString& server, const CString& s, const CString& e) {
  const CString n(names);
  CString q = "Serv_Name=" + Quoted(server);
  CString w = q + " and TimeStart >= " + s + " and TimeEnd <= " + e;
  // A present status that began before the window fills all of it.
  CString select1 = "select " + n + ", Status, " + e + "-" + s + " as Duration from stock_relations where Timestamp < " +
                    e + " and Timestamp < " + s + " and " + q;
  // A present status that began inside the window runs from its Timestamp to the end: from 150 in
  // a window of 100-200 it gives 50.
  CString select2 = "select " + n + ", Status, " + e + "-Timestamp as Duration from stock_relations where Timestamp < " +
                    e + " and Timestamp >= " + s + " and " + q;
  // Periods that outlast the window. The greatest() also handles one that spans it whole: 50-250
  // against 100-200 gives 100.
  CString select3 = "select " + n + ", Status, " + e + "-greatest(TimeStart, " + s +
                    ") as Duration from stock_status where TimeStart < " + e + " and TimeEnd > " + e + " and " + q;
  // A period that ends before it starts counts nothing rather than taking time away from the pair's others.
  CString select4 = "select " + n + ", Status, sum(TimeEnd-TimeStart) as Duration from stock_status where " + w +
                    " and TimeEnd >= TimeStart group by " + n + ", Status";
  // Periods under way at the start that finish by the end. The strict TimeStart < s leaves a
  // period starting exactly at s to the fourth select.
  CString select5 = "select " + n + ", Status, TimeEnd-" + s + " as Duration from stock_status where TimeStart < " + s +
                    " and TimeEnd > " + s + " and TimeEnd <= " + e + " and " + q;
  // It has to be "union all": a plain union would merge rows with equal names, status and
  // duration, and lose their time.
  return "select " + n + ", Status, sum(Duration) as TotDuration from (" + select1 + " union all " + select2 +
         " union all " + select3 + " union all " + select4 + " union all " + select5 + ") as tempTb group by " + n +
         ", Status";
}

CString ReferenceCallStatGroupChildSql(const CString& server, const CString& start, const CString& end) {
  return "select Group_Name, Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur "
         "from stock_cdr where " +
         State(0, -1, Window(server, start, end)) + " group by Group_Name, Agent_Name";
}

// The left joins start from the groups with any record in the window, so a group without answered,
// rejected or abandoned calls keeps its row, with NULL in those columns. Received and Abandoned
// count distinct Call_GUIDs, the other counts count records: three records of two calls give
// Received 2.
CString ReferenceCallStatGroupTopSql(const CString& server, const CString& start, const CString& end) {
  CString k = Window(server, start, end);
  return "select totalTb.Group_Name, Answered, Duration, QueDur, "
         "Received, RejectedOverflow, RejectedTimeout, Abandoned, AbQueDur"
         " from (((" +
         ("(select Group_Name, avg(Queue_Dur) as QueDur, count( DISTINCT Call_GUID ) as Received from stock_cdr where " +
          k + " group by Group_Name) as totalTb") +
         " left join " +
         ("(select Group_Name, count(*) as Answered, avg(Call_Dur) as Duration from stock_cdr where " +
          State(0, -1, k) + " group by Group_Name) as answerTb") +
         " on totalTb.Group_Name=answerTb.Group_Name)" + " left join " +
         ("(select Group_Name, count(*) as RejectedOverflow from stock_cdr where " + State(2, 4, k) +
          " group by Group_Name) as rejOvTb") +
         " on totalTb.Group_Name=rejOvTb.Group_Name)" + " left join " +
         ("(select Group_Name, count(*) as RejectedTimeout from stock_cdr where " + State(2, 2, k) +
          " group by Group_Name) as rejTimeTb") +
         " on totalTb.Group_Name=rejTimeTb.Group_Name)" + " left join " +
         ("(select Group_Name, count( DISTINCT Call_GUID ) as Abandoned, avg(Queue_Dur) as AbQueDur from stock_cdr "
          "where " +
          State(1, -1, k) + " group by Group_Name) as abandonTb") +
         " on totalTb.Group_Name=abandonTb.Group_Name";
}

CString ReferenceCallStatAgentChildSql(const CString& server, const CString& start, const CString& end) {
  return "select Agent_Name, Group_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur "
         "from stock_cdr where " +
         State(0, -1, Window(server, start, end)) + " group by Agent_Name, Group_Name";
}

CString ReferenceCallStatAgentTopSql(const CString& server, const CString& start, const CString& end) {
  return "select Agent_Name, count(*) as Answered, avg(Call_Dur) as Duration, avg(Queue_Dur) as QueDur from stock_cdr "
         "where " +
         State(0, -1, Window(server, start, end)) + " group by Agent_Name";
}

// The filter must be a non-empty condition, since it follows "where" directly and a step appends
// its own " and ..." to it.
CString ReferenceRecordsSql(bool agentsForm, const CString& filter, const AcdRecordOrder& order, bool countOnly) {
  // Counting takes state 0 whatever the order says: LIMIT 0 returns no rows, yet
  // SQL_CALC_FOUND_ROWS still counts the matches.
  int state = countOnly ? 0 : order.requestState;
  CString where = filter;
  CString limit = "90";
  bool descending = state == 1;
  if (state == 0) limit = "0";
  // A jump reads by offset in ascending ID order: firstRow 320 and rowCount 270 give "320,270",
  // which skips the 320 oldest rows.
  if (state == 3 && order.jump) limit.Format("%lu,%d", (unsigned long)order.firstRow, order.rowCount);
  if (state == 3 && !order.jump) {
    where.AppendFormat(order.direction == 0 ? " and ID > %lu" : " and ID < %lu", (unsigned long)order.anchor);
    // The sort runs away from the anchor, so the limit keeps the 90 records nearest to it.
    // Ascending order on an older step would fetch the oldest of the list instead.
    descending = order.direction != 0;
  }
  // With a step's anchor condition in place, a found-rows count would cover only the records
  // beyond the anchor, not the whole list.
  CString sql = state == 3 ? "select " : "select SQL_CALC_FOUND_ROWS ";
  if (agentsForm)
    return sql +
           "Agent_Name, Timestamp, Group_Name, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, CONCAT( Call_State, "
           "Close_Reason ) as CallReason, ID  from stock_cdr where " +
           where + (descending ? " Order by ID DESC, Call_GUID LIMIT " : " Order by ID, Call_GUID LIMIT ") + limit;
  // Grouping by the call alone picks an arbitrary record of it: its first record stands for it.
  return sql +
         "Group_Name, Timestamp, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, CONCAT( Call_State, Close_Reason ) as "
         "CallReason, ID  from stock_cdr join (select min(ID) as FirstID from stock_cdr where " +
         where + " group by Call_GUID) as callTb on ID=callTb.FirstID" +
         (descending ? " Order by ID DESC LIMIT " : " Order by ID LIMIT ") + limit;
}

// The column limit counts the statement's own columns, before the null second one is dropped for
// subtotals: 10 leaves the 9 columns of the group reference.
std::vector<StatementPair> StatisticsStatementPairs(AcdConnection* conn, const CString& server, const CString& start,
                                                    const CString& end) {
  AcdQueryGridStatGroup statGroup(conn);
  AcdQueryGridStatAgent statAgent(conn);
  AcdQueryGridCallStatGroup callGroup(conn);
  AcdQueryGridCallStatAgent callAgent(conn);
  return {
      // The statements give the present status's start after the four columns.
      {"status statistics by group", ReferenceStatSql("Group_Name, Agent_Name", server, start, end),
       statGroup.BuildSql(server, start, end), ResultPart::All, 4},
      {"status statistics by agent", ReferenceStatSql("Agent_Name, Group_Name", server, start, end),
       statAgent.BuildSql(server, start, end), ResultPart::All, 4},
      {"call statistics by group, agents", ReferenceCallStatGroupChildSql(server, start, end),
       callGroup.BuildSql(server, start, end)},
      {"call statistics by group, groups", ReferenceCallStatGroupTopSql(server, start, end),
       callGroup.BuildTopSql(server, start, end)},
      {"call statistics by agent, groups", ReferenceCallStatAgentChildSql(server, start, end),
       callAgent.BuildSql(server, start, end), ResultPart::Children},
      {"call statistics by agent, agents", ReferenceCallStatAgentTopSql(server, start, end),
       callAgent.BuildSql(server, start, end), ResultPart::Subtotals},
      // Both levels in one statement: an agent's row fills three of the eight figures; the records' total follows.
      {"call statistics by group, agents (long window)", ReferenceCallStatGroupChildSql(server, start, end),
       callGroup.BuildTopSql(server, start, end, true), ResultPart::Children, 5},
      {"call statistics by group, groups (long window)", ReferenceCallStatGroupTopSql(server, start, end),
       callGroup.BuildTopSql(server, start, end, true), ResultPart::Subtotals, 10},
  };
}

// Returns false with the error text set and rows empty when the query gives no result. A column
// count of 0, or one above the result's width, means all columns.
bool ReadSortedRows(AcdConnection* conn, const CString& sql, std::vector<ResultRow>* rows, std::string* error,
                    ResultPart part, unsigned columns) {
  rows->clear();
  MYSQL_RES* res = conn->Query(sql);
  if (!res) {
    *error = conn->GetError().str();
    return false;
  }
  unsigned fields = mysql_num_fields(res);
  unsigned shown = columns > 0 && columns < fields ? columns : fields;
  while (MYSQL_ROW row = mysql_fetch_row(res)) {
    // The lengths belong to the row just fetched, so they are read anew each time.
    unsigned long* lengths = mysql_fetch_lengths(res);
    ResultRow r;
    // A subtotal row is known by its null second column. A row whose first column is null as well
    // fits neither part and is left out.
    if (part != ResultPart::All) {
      bool child = fields > 1 && row[0] && row[1];
      bool subtotal = fields > 1 && row[0] && !row[1];
      if (part == ResultPart::Children ? !child : !subtotal) continue;
    }
    for (unsigned c = 0; c < shown; ++c) {
      if (part == ResultPart::Subtotals && c == 1) continue;
      // NULL stays distinct from an empty string, and the explicit length keeps values with
      // embedded zero bytes whole.
      r.push_back(row[c] ? std::optional<std::string>(std::string(row[c], lengths[c])) : std::nullopt);
    }
    rows->push_back(std::move(r));
  }
  mysql_free_result(res);
  // The statistics references have no "order by", so the server may return rows in any order. The
  // sort compares text, which puts "10" before "9"; that does no harm when both results are sorted
  // alike.
  std::sort(rows->begin(), rows->end());
  return true;
}
