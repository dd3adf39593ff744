/*
 * Reads the present status of agents and their groups, and formats it as counts at the top level
 * and as elapsed time below it. ReadRows gathers one pass into workingIndex and
 * workingReferenceTime, tallying each top-level name as its joined rows come in. PublishIndex then
 * brings in the new reference time with the rows, and FormatCell measures against that published
 * time.
 */
#include "acdclient/engine/acd_query_grid_status.h"

#include <cstdlib>
#include <map>
#include <vector>

CString AcdQueryGridStatus::FormatCell(int, BOOL topLevel, AcdStatusRecord record) {
  CString text;
  if (topLevel) {
    text.Format("%d", (int)record.value);
    return text;
  }
  if (record.value == 0) return text;
  // The cast restores the unsigned stamp that ReadRows stored in an int, so values above
  // 2147483647 still compare correctly.
  DWORD stamp = (DWORD)record.number;
  // The subtraction below is unsigned and would wrap to a huge duration for a stamp later than the
  // reference.
  if (referenceTime < stamp) return CString("x");
  DWORD d = referenceTime - stamp;
  DWORD hours = d / 3600;
  DWORD minutes = (d - hours * 3600) / 60;
  DWORD seconds = d - hours * 3600 - minutes * 60;
  text.Format("%02u:%02u:%02u", hours, minutes, seconds);
  return text;
}

// Elapsed times change with each new reference time even when the record itself does not; counts
// and empty cells don't.
bool AcdQueryGridStatus::TextFollowsPass(BOOL topLevel, const AcdStatusRecord& record) const {
  return !topLevel && record.value != 0;
}

void AcdQueryGridStatus::PublishIndex() {
  AcdQueryGrid::PublishIndex();
  // Taken over only here, so a pass that is still running or has failed doesn't shift the times of
  // the rows on show.
  referenceTime = workingReferenceTime;
}

int AcdQueryGridStatus::ReadRows(const CString& sql, const CString& end, bool groupForm) {
  workingIndex.RemoveAllRecords();
  // One second past the window's end: with end 1000, a stamp of 940 shows 00:01:01.
  workingReferenceTime = (DWORD)(strtoul(end, nullptr, 10) + 1);
  MYSQL_RES* res = Execute(sql);
  // No result set is a failure: the published rows stay as they were.
  if (!res) return 0;

  const int count = groupForm ? 6 : 5;
  struct Entry {
    float counts[6] = {};
  };
  // Top-level names in the order they first appear; a name met again later adds to its first entry.
  std::vector<CString> order;
  std::map<CString, Entry> entries;
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr && row[0]) {
    CString name(row[0]);
    auto [it, added] = entries.try_emplace(name);
    Entry& entry = it->second;
    if (added) {
      order.push_back(name);
      // The join repeats the group's Calls_inQueue on each agent row, so it is taken once: three
      // agents and a value of 2 give 2, not 6. The agent form selects no fifth column, hence the
      // test of groupForm first.
      if (groupForm && row[4]) entry.counts[5] = (float)atoi(row[4]);
    }
    // The left join gives NULLs for a name without relations; its entry already exists and keeps
    // zero counts.
    if (!row[1] || !row[2] || !row[3]) continue;
    int status = atoi(row[2]);
    unsigned long stamp = strtoul(row[3], nullptr, 10);
    auto* child = new AcdRecordVector(5);
    // A status outside 0 to 4 matches no slot: the child is filed but counted nowhere.
    for (int s = 0; s < 5; ++s) {
      if (s != status) continue;
      (*child)[s].value = 1.0f;
      (*child)[s].number = (int)(DWORD)stamp;
      entry.counts[s] += 1;
    }
    workingIndex.SetRecords(name, CString(row[1]), child);
  }
  mysql_free_result(res);

  float totals[6] = {};
  for (const CString& name : order) {
    const Entry& entry = entries[name];
    auto* records = new AcdRecordVector(count);
    for (int i = 0; i < count; ++i) {
      (*records)[i].value = entry.counts[i];
      totals[i] += entry.counts[i];
    }
    workingIndex.SetRecords(CString(), name, records);
  }
  auto* total = new AcdRecordVector(count);
  for (int i = 0; i < count; ++i) (*total)[i].value = totals[i];
  workingIndex.SetRecords(CString(), CString(), total);
  return 1;
}

int AcdQueryGridStatusGroup::Run(CString server, CString start, CString end, void*) {
  return ReadRows(BuildSql(server, start, end), end, true);
}

CString AcdQueryGridStatusGroup::BuildSql(CString server, CString, CString) {
  return "select stock_groups.Group_Name as GroupName, Agent_Name, Status, stock_relations.TimeStamp, Calls_inQueue "
         "from stock_groups left join stock_relations "
         "on stock_groups.Serv_Name=stock_relations.Serv_Name and "
         "stock_groups.Group_Name=stock_relations.Group_Name and "
         "stock_groups.State=stock_relations.State where "
         "stock_groups.State=1 and stock_groups.Serv_Name=" +
         Quote(server);
}

int AcdQueryGridStatusAgent::Run(CString server, CString start, CString end, void*) {
  return ReadRows(BuildSql(server, start, end), end, false);
}

CString AcdQueryGridStatusAgent::BuildSql(CString server, CString, CString) {
  return "select stock_agents.Agent_Name, Group_Name, Status, stock_relations.Timestamp from stock_agents "
         "left join stock_relations on stock_agents.Serv_Name=stock_relations.Serv_Name "
         "and stock_agents.Agent_Name=stock_relations.Agent_Name where "
         "stock_agents.State=1 and stock_agents.Serv_Name=" +
         Quote(server);
}
