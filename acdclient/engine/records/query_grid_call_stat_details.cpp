#include "acdclient/engine/records/query_grid_call_stat_details.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/time/c_time.h"

namespace {

const int kPageSize = AcdRecordCache::PageSize;

const char kGroupsColumns[] =
    "Group_Name, Timestamp, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, CONCAT( Call_State, Close_Reason ) as "
    "CallReason, ID  from ";
const char kAgentsColumns[] =
    "Agent_Name, Timestamp, Group_Name, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, CONCAT( Call_State, "
    "Close_Reason ) as CallReason, ID  from ";

// Where each record column stands in the result of each form.
const int kGroupsFields[ACD_RECORD_COLUMNS] = {1, 0, 2, 3, 4, 5, 6, 7};
const int kAgentsFields[ACD_RECORD_COLUMNS] = {1, 2, 3, 4, 5, 6, 7, 8};

// A plain decimal number, as the names of groups and agents usually are.
bool IsPlainNumber(const char* text) {
  if (!text || !*text || strlen(text) > 18) return false;
  for (const char* c = text; *c; c++)
    if (*c < '0' || *c > '9') return false;
  return true;
}

int ReadInt(const char* text) { return text ? atoi(text) : 0; }

// A number name that a float holds exactly (below 2^24) is shown from its value; a longer one as its text.
bool IsSmallNumber(const char* text) { return IsPlainNumber(text) && strlen(text) <= 7; }

// A cell's float as an int, held within the range an int and a float share (no cast out of range).
int ToInt(float value) {
  if (!(value == value)) return 0;
  return (int)std::clamp(value, -2147483520.0f, 2147483520.0f);
}

}  // namespace

AcdQueryGridCallStatDetails::AcdQueryGridCallStatDetails(AcdConnection* connection, BOOL agentsForm)
    : AcdQueryGridCallStat(connection),
      closeReasons{{0, "Closed By Caller/Agent", 0},
                   {1, "Closed By Caller/Agent", 0},
                   {24, "Rejected Overflow", 1},
                   {22, "Rejected Timeout", 1},
                   {10, "Abandoned", 1}},
      agentsForm(agentsForm) {}

CString AcdQueryGridCallStatDetails::NameValue(const CString& name, TCHAR prefix) const {
  CString bare = !name.IsEmpty() && name.GetAt(0) == prefix ? name.Mid(1) : name;
  return IsPlainNumber(bare) ? bare : Quote(bare);
}

BOOL AcdQueryGridCallStatDetails::BuildFilter(CString server, CString start, CString end, const AcdDetailsKey* key,
                                              CString* filter) {
  CString text = WindowCondition(server, start, end);
  if (!key || (key->group.IsEmpty() && key->agent.IsEmpty())) {
    text += agentsForm ? " and Agent_Name != '' " : " and Group_Name != '' ";
  } else {
    if (!key->group.IsEmpty()) text += " and Group_Name = " + NameValue(key->group, 'G');
    if (!key->agent.IsEmpty()) {
      text += " and Agent_Name = " + NameValue(key->agent, 'A');
      text.AppendFormat(" and Call_State= %d", 0);
    }
  }
  if (agentsForm) {
    CString answered;
    answered.Format("Call_State=%d and %s", 0, (LPCTSTR)text);
    text = answered;
  }
  if (filter) *filter = text;
  return TRUE;
}

CString AcdQueryGridCallStatDetails::BuildRecordsSql(const CString& filter, const AcdRecordOrder& order,
                                                     const CString& range, bool wholeWindow) const {
  CString where = filter;
  CString limit;
  bool descending = false;
  switch (order.requestState) {
    case 1:
      descending = true;
      limit.Format("%d", kPageSize);
      break;
    case 3:
      if (order.jump) {
        limit.Format("%lu,%d", (unsigned long)order.firstRow, order.rowCount);
      } else {
        where.AppendFormat(order.direction == 0 ? " and ID > %lu" : " and ID < %lu", (unsigned long)order.anchor);
        descending = order.direction != 0;
        limit.Format("%d", kPageSize);
      }
      break;
    default:
      limit.Format("%d", kPageSize);
  }
  CString sql = "select ";
  if (agentsForm) {
    sql += kAgentsColumns;
    // By ID alone, which is unique: the same order, which the server reads from the primary key and stops at the
    // page's end, where a second key makes it sort every record of the window first.
    sql += "stock_cdr where " + range + where + (descending ? " Order by ID DESC LIMIT " : " Order by ID LIMIT ");
  } else {
    // One record per call: its first record among those the condition takes (with a step's anchor, among those
    // beyond it). Read in record order with a look-up of earlier records of the call on the Call_GUID index, the
    // server stops at the page's last record instead of grouping every record of the window first.
    sql += kGroupsColumns;
    CString earlier = "exists (select 1 from stock_cdr d where " + where + " and d.Call_GUID=";
    if (wholeWindow && order.requestState == 3 && order.jump) {
      // A jump far into a whole window would look up every record it passes. Only a repeated id can have an
      // earlier record: those records are found once, and the server skips them while it counts its way forward
      // through the window's records in their order.
      sql += "stock_cdr r force index (primary) where " + range + where + " and ID not in (select c.ID from " +
             CString(RepeatedCallIds()) + " straight_join stock_cdr c on c.Call_GUID=dupTb.Call_GUID where " + where +
             " and " + earlier + "c.Call_GUID and d.ID<c.ID))";
    } else {
      sql += "stock_cdr r where " + range + where + " and not " + earlier + "r.Call_GUID and d.ID<r.ID)";
    }
    sql += descending ? " Order by ID DESC LIMIT " : " Order by ID LIMIT ";
  }
  sql += limit;
  return sql;
}

CString AcdQueryGridCallStatDetails::BuildCountSql(const CString& filter, const CString& range, bool longForm) const {
  // A long window of the agents form is most of the table: read in place rather than through the time index.
  if (agentsForm) return CString("select count(*) from stock_cdr ") + (longForm ? "force index (primary) " : "") +
                         "where " + range + filter;
  if (!longForm) return "select count(DISTINCT Call_GUID) from stock_cdr where " + range + filter;
  // The calls are the records less, for the few ids that repeat, their records over their distinct ids: no
  // temporary table of every id of the window. The records are counted in the index that holds every column of
  // the whole window's condition, without reading the records.
  return "select (select count(*) from stock_cdr force index (serv_group_time) where " + filter +
         ") - (select count(*) - count(DISTINCT c.Call_GUID) from " + CString(RepeatedCallIds()) +
         " straight_join stock_cdr c on c.Call_GUID=dupTb.Call_GUID where " + filter + ")";
}

int AcdQueryGridCallStatDetails::RunRecords(CString server, CString start, CString end, void* extra) {
  workingIndex.RemoveAllRecords();
  CString filter;
  const auto* key = static_cast<const AcdDetailsKey*>(extra);
  if (!BuildFilter(server, start, end, key, &filter)) return 0;
  AcdRecordOrder order = cache.BeginRun();
  // The whole window of a server (no key): a short window is read in its record range, a long one counts its calls
  // without a temporary table of their ids. A key's records are few and found through its own index.
  bool whole = !key || (key->group.IsEmpty() && key->agent.IsEmpty());
  // The page's statistics of this window read every record of it already: what they found is not asked again.
  WindowFacts facts;
  std::swap(facts, givenFacts);
  if (!whole || !facts.Covers(server, start, end)) facts = WindowFacts();
  bool longWindow = whole && (facts.longWindow >= 0 ? facts.longWindow == 1 : IsLongWindow(server, start, end));
  CString range = whole && !longWindow ? RecordRange(WindowCondition(server, start, end)) : CString();
  int count = 0;
  if (order.requestState != 0) {
    MYSQL_RES* res = Execute(BuildRecordsSql(filter, order, range, whole));
    if (!res) return 0;
    count = ReadRecords(res, order);
    mysql_free_result(res);
  }
  if (facts.records >= 0) {
    cache.SetTotal(order, (long)std::min<long long>(facts.records, LONG_MAX), count);
    return 1;
  }
  // The total in a statement of its own: counting the records beside the page would read the whole window.
  MYSQL_RES* counted = Execute(BuildCountSql(filter, range, longWindow));
  if (!counted) return order.requestState == 0 ? 0 : 1;
  MYSQL_ROW total = mysql_fetch_row(counted);
  if (total && total[0]) cache.SetTotal(order, strtol(total[0], nullptr, 10), count);
  mysql_free_result(counted);
  return 1;
}

int AcdQueryGridCallStatDetails::ReadRecords(MYSQL_RES* res, const AcdRecordOrder& order) {
  const int* fields = agentsForm ? kAgentsFields : kGroupsFields;
  unsigned int fieldCount = mysql_num_fields(res);
  int count = 0;
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    if (!row[0]) continue;
    const char* value[ACD_RECORD_COLUMNS];
    for (int c = 0; c < ACD_RECORD_COLUMNS; c++) value[c] = (unsigned)fields[c] < fieldCount ? row[fields[c]] : nullptr;
    AcdStatusRecord records[ACD_RECORD_COLUMNS];
    if (value[ACD_RECORD_TIME]) records[ACD_RECORD_TIME].number = ReadInt(value[ACD_RECORD_TIME]);
    if (value[ACD_RECORD_GROUP]) {
      const char* group = value[ACD_RECORD_GROUP];
      records[ACD_RECORD_GROUP].value = agentsForm ? (float)atoi(group) : (float)strtod(group, nullptr);
      if (!agentsForm) records[ACD_RECORD_GROUP].number = ReadInt(value[ACD_RECORD_TIME]);
    }
    callerText = value[ACD_RECORD_CALLER] ? value[ACD_RECORD_CALLER] : "";
    groupText = value[ACD_RECORD_GROUP] && !IsSmallNumber(value[ACD_RECORD_GROUP]) ? value[ACD_RECORD_GROUP] : "";
    agentText = value[ACD_RECORD_AGENT] && !IsSmallNumber(value[ACD_RECORD_AGENT]) ? value[ACD_RECORD_AGENT] : "";
    for (int c : {ACD_RECORD_AGENT, ACD_RECORD_HOLD, ACD_RECORD_LIVE, ACD_RECORD_REASON})
      if (value[c]) records[c].value = (float)atoi(value[c]);
    UINT id = value[ACD_RECORD_ID] ? (UINT)strtoul(value[ACD_RECORD_ID], nullptr, 10) : 0;
    records[ACD_RECORD_ID].number = (int)id;
    count++;
    AcdGridRow record;
    record.second = row[0];
    record.cells.resize(ACD_RECORD_COLUMNS);
    for (int c = 0; c < ACD_RECORD_COLUMNS; c++) {
      record.cells[c].text = FormatCell(c, TRUE, records[c]);
      record.cells[c].record = records[c];
    }
    cache.AddIncoming(order, id, record);
  }
  callerText.Empty();
  groupText.Empty();
  agentText.Empty();
  return count;
}

void AcdQueryGridCallStatDetails::BuildRecordPage(const std::vector<AcdNamePair>*, AcdRecordPage*) {}

AcdNamePair AcdQueryGridCallStatDetails::StartRecordPage(const std::vector<AcdNamePair>* keys, AcdRecordPage* out) {
  cache.BuildPage(out);
  out->Reset();
  return keys && !keys->empty() ? keys->front() : AcdNamePair();
}

int AcdQueryGridCallStatDetails::Refresh(const std::vector<AcdNamePair>* newSelection) {
  selection = newSelection;
  AcdRecordPage fresh;
  BuildRecordPage(newSelection, &fresh);
  if (!UpdateRows(page.rows, fresh.rows)) {
    page = std::move(fresh);
    return 0;
  }
  // Only the cells are updated in place (for their changed flags). The rest describes this page: kept from the
  // held one, a new selection whose records keep the layout would show the last selection's columns and total, and
  // the key-changed byte would send the view back to the start at every later page.
  fresh.rows.swap(page.rows);
  page = std::move(fresh);
  return 1;
}

CString AcdQueryGridCallStatDetails::FormatCell(int column, BOOL topLevel, AcdStatusRecord record) {
  CString text;
  switch (column) {
    case ACD_RECORD_TIME:
      text = CTime((time_t)record.number).Format("%b %c");
      break;
    case ACD_RECORD_GROUP:
      if (!groupText.IsEmpty()) text = "G" + groupText;
      else text.Format("G%d", ToInt(record.value));
      break;
    case ACD_RECORD_CALLER:
      text = callerText;
      break;
    case ACD_RECORD_AGENT:
      if (!agentText.IsEmpty()) text = "A" + agentText;
      else if (record.value != 0) text.Format("A%d", ToInt(record.value));
      break;
    case ACD_RECORD_HOLD:
    case ACD_RECORD_LIVE:
      // The call statistics' duration column shows hh:mm:ss rounded to the second.
      if (record.value != 0) text = AcdQueryGridCallStat::FormatCell(1, topLevel, FigureRecord(record.value));
      break;
    case ACD_RECORD_REASON: {
      int key = ToInt(record.value);
      notAnswered = 0;
      for (const CloseReason& reason : closeReasons) {
        if (reason.key != key) continue;
        text = reason.text;
        notAnswered = reason.notAnswered;
        break;
      }
      break;
    }
    case ACD_RECORD_ID:
      text.Format("%d", record.number);
      break;
    default:
      text.Format("%d", ToInt(record.value));
  }
  return text;
}

// ---------------------------------------------------------------------------------------------------------------
// Groups form

int AcdQueryGridDetailedCallStatGroup::Run(CString server, CString start, CString end, void* extra) {
  return RunRecords(server, start, end, extra);
}

CString AcdQueryGridDetailedCallStatGroup::BuildSql(CString server, CString start, CString end) {
  return "select Group_Name, Timestamp, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur from stock_cdr where " +
         StateCondition(0, -1, WindowCondition(server, start, end));
}

void AcdQueryGridDetailedCallStatGroup::BuildRecordPage(const std::vector<AcdNamePair>* keys, AcdRecordPage* out) {
  if (!out) return;
  AcdNamePair key = StartRecordPage(keys, out);
  BYTE* flags = out->columnFlags;
  if (!key.first.IsEmpty()) {
    // An agent within a group: group, agent and time on hold say nothing new.
    flags[ACD_RECORD_GROUP] = flags[ACD_RECORD_AGENT] = flags[ACD_RECORD_HOLD] = 0;
  } else if (!key.second.IsEmpty()) {
    flags[ACD_RECORD_GROUP] = 0;
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Agents form

int AcdQueryGridDetailedCallStatAgent::Run(CString server, CString start, CString end, void* extra) {
  return RunRecords(server, start, end, extra);
}

CString AcdQueryGridDetailedCallStatAgent::BuildSql(CString server, CString start, CString end) {
  // One row per agent; the other columns are taken from its records by min(), valid under ONLY_FULL_GROUP_BY.
  return "select Agent_Name, min(Timestamp) as Timestamp, min(Group_Name) as Group_Name, min(Caller_Usur) as "
         "Caller_Usur, Agent_Name, min(Queue_Dur) as Queue_Dur, min(Call_Dur) as Call_Dur from stock_cdr where " +
         StateCondition(0, -1, WindowCondition(server, start, end)) + " group by Agent_Name";
}

void AcdQueryGridDetailedCallStatAgent::BuildRecordPage(const std::vector<AcdNamePair>* keys, AcdRecordPage* out) {
  if (!out) return;
  AcdNamePair key = StartRecordPage(keys, out);
  BYTE* flags = out->columnFlags;
  if (!key.first.IsEmpty()) {
    flags[ACD_RECORD_GROUP] = flags[ACD_RECORD_AGENT] = flags[ACD_RECORD_HOLD] = 0;
  } else if (!key.second.IsEmpty()) {
    flags[ACD_RECORD_AGENT] = flags[ACD_RECORD_HOLD] = 0;
  } else {
    flags[ACD_RECORD_HOLD] = 0;
  }
}
