#include "acdclient/engine/queries/query_grid_status.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

CString AcdQueryGridStatus::FormatCell(int, BOOL topLevel, AcdStatusRecord record) {
  CString text;
  if (topLevel) {
    text.Format("%d", record.number);
    return text;
  }
  if (record.value == 0) return text;
  DWORD stamp = (DWORD)record.number;
  // A start after the reference time, or none known, gives no time in the status.
  if (record.number2 == kStartUnknown || referenceTime < stamp) return CString("x");
  DWORD d = referenceTime - stamp;
  DWORD hours = d / 3600;
  DWORD minutes = (d - hours * 3600) / 60;
  DWORD seconds = d - hours * 3600 - minutes * 60;
  text.Format("%02u:%02u:%02u", hours, minutes, seconds);
  return text;
}

double AcdQueryGridStatus::CellFigure(int, BOOL topLevel, const AcdStatusRecord& record) const {
  if (topLevel) return record.number;
  const DWORD stamp = (DWORD)record.number;
  if (record.value == 0 || record.number2 == kStartUnknown || referenceTime < stamp) return NAN;
  return referenceTime - stamp;
}

bool AcdQueryGridStatus::TextFollowsPass(BOOL topLevel, const AcdStatusRecord& record) const {
  return !topLevel && record.value != 0;
}

void AcdQueryGridStatus::PublishIndex() {
  AcdQueryGrid::PublishIndex();
  referenceTime = workingReferenceTime;
}

int AcdQueryGridStatus::ReadRows(const CString& sql, const CString& end, bool groupForm) {
  workingReferenceTime = (DWORD)(strtoul(end, nullptr, 10) + 1);
  const int count = groupForm ? kGroupRecords : kStatuses;
  // Top-level names in the order they first appear; a name met again later adds to its first entry. Counts as
  // integers: a float rounds them above 2^24.
  struct Entry {
    long long counts[kGroupRecords] = {};
    CString prefix;  // the index's key prefix of the name's children
  };
  std::unordered_map<std::string, Entry> entries;
  std::vector<std::pair<CString, const Entry*>> order;
  // The rows of one name mostly come together: the last name's entry is taken without a look-up.
  Entry* last = nullptr;
  const std::string* lastName = nullptr;
  // The rows end at the first one without a name.
  bool ended = false;
  auto take = [&](MYSQL_ROW row) {
    if (ended || !row[0]) {
      ended = true;
      return;
    }
    if (!last || std::strcmp(row[0], lastName->c_str()) != 0) {
      auto [it, added] = entries.try_emplace(row[0]);
      last = &it->second;
      lastName = &it->first;
      if (added) {
        CString name(row[0]);
        last->prefix = AcdIndex::ChildPrefix(name);
        order.emplace_back(name, last);
        if (groupForm && row[4]) last->counts[kStatuses] = ClampFigure(strtod(row[4], nullptr));
      }
    }
    Entry& entry = *last;
    // A membership without a time stamp still has its status: counted, its time in the status unknown.
    if (!row[1] || !row[2]) return;
    int status = atoi(row[2]);
    auto* child = workingIndex.NewRecords(kStatuses);
    if (status >= 0 && status < kStatuses) {
      (*child)[status].value = 1.0f;
      if (row[3])
        (*child)[status].number = (int)(DWORD)strtoul(row[3], nullptr, 10);
      else
        (*child)[status].number2 = kStartUnknown;
      entry.counts[status] += 1;
    }
    // A membership listed twice (or a group listed twice, which the join repeats) counts once, under the status of
    // its last row, which is the one the member shows: the vector its earlier row filed says what to take back.
    std::unique_ptr<AcdRecordVector> earlier(workingIndex.ExchangeChildRecords(entry.prefix, row[1], child));
    if (earlier) {
      for (int i = 0; i < kStatuses; ++i) {
        if ((*earlier)[i].value != 0) {
          entry.counts[i] -= 1;
          break;
        }
      }
    }
  };
  // Rows are filed as they arrive, and the last pass's entries are emptied while the server works on the statement.
  // A statement or a read that fails leaves the published rows as they were.
  if (!ExecuteRows(sql, take, [this] { workingIndex.RecycleAllRecords(); })) return 0;

  long long totals[kGroupRecords] = {};
  for (const auto& [name, entry] : order) {
    auto* records = workingIndex.NewRecords(count);
    for (int i = 0; i < count; ++i) {
      (*records)[i] = FigureRecord((double)entry->counts[i]);
      totals[i] += entry->counts[i];
    }
    workingIndex.SetTopRecords(name, records);
  }
  auto* total = workingIndex.NewRecords(count);
  for (int i = 0; i < count; ++i) (*total)[i] = FigureRecord((double)totals[i]);
  workingIndex.SetTotals(total);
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
