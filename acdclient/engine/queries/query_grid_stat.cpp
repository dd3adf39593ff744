#include "acdclient/engine/queries/query_grid_stat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

CString AcdQueryGridStat::BuildStatSql(LPCTSTR names, const CString& server, const CString& start,
                                       const CString& end) const {
  const CString n(names);
  const CString& s = start;
  const CString& e = end;
  CString q = ServerRange(server);
  // Present statuses that began before the end count from their start, or from the window's start, to the end: one
  // period per pair and status, the one that began last, so that a membership listed twice (a database without the
  // unique key) counts once. Its start comes along, so that the reader keeps one status of a pair listed with two.
  CString present = "select " + n + ", Status, " + e + "-greatest(max(Timestamp), " + s +
                    ") as Duration, max(Timestamp) as Since from stock_relations where Timestamp < " + e + " and " + q +
                    " group by " + n + ", Status";
  // Finished periods, in one pass and pre-summed per pair and status: those still running at the end count from
  // their start (or the window's start) to the end, those wholly within the window their length, those that began
  // before the window and ended within it from the window's start. The three conditions exclude each other, and
  // each one's ranges on TimeStart and TimeEnd let the server read only the window's rows.
  CString running = "TimeStart < " + e + " and TimeEnd > " + e;
  CString within = "TimeStart >= " + s + " and TimeEnd <= " + e;
  CString before = "TimeStart < " + s + " and TimeEnd > " + s + " and TimeEnd <= " + e;
  CString finished = "select " + n + ", Status, sum(case when TimeEnd > " + e + " then " + e + "-greatest(TimeStart, " +
                     s + ") when TimeStart >= " + s + " then TimeEnd-TimeStart else TimeEnd-" + s +
                     " end) as Duration, NULL as Since from stock_status where " + q + " and (" + running + " or " +
                     within + " or " + before + ") group by " + n + ", Status";
  return "select " + n + ", Status, sum(Duration) as TotDuration, max(Since) as Since from (" + present +
         " union all " + finished + ") as tempTb group by " + n + ", Status";
}

CString AcdQueryGridStatGroup::BuildSql(CString server, CString start, CString end) {
  return BuildStatSql("Group_Name, Agent_Name", server, start, end);
}

CString AcdQueryGridStatAgent::BuildSql(CString server, CString start, CString end) {
  return BuildStatSql("Agent_Name, Group_Name", server, start, end);
}

int AcdQueryGridStat::Run(CString server, CString start, CString end, void*) {
  workingIndex.RemoveAllRecords();
  // The statement is the pass's one round trip: a ping before it would add one to every poll.
  MYSQL_RES* res = ExecuteInOneTrip(BuildSql(server, start, end));
  if (!res) return 0;

  // Seconds per status of every (top-level, child) pair, gathered wherever the pair's rows stand in the result, and
  // the start of the present status counted in each (when the statement gives it).
  struct Child {
    double seconds[5] = {};
    bool present[5] = {};
    double since[5] = {};
    // The present status that began last, of any code (the higher code of two that began together); -1 when none.
    int kept = -1;
    double keptSince = 0;
  };
  struct Top {
    std::vector<CString> order;
    std::map<CString, Child> children;
  };
  const bool withSince = mysql_num_fields(res) >= 5;
  std::vector<CString> order;
  std::map<CString, Top> tops;
  MYSQL_ROW row;
  while ((row = mysql_fetch_row(res)) != nullptr) {
    CString name(row[0] ? row[0] : "");
    CString childName(row[1] ? row[1] : "");
    auto [topIt, newTop] = tops.try_emplace(name);
    if (newTop) order.push_back(name);
    auto [childIt, newChild] = topIt->second.children.try_emplace(childName);
    if (newChild) topIt->second.order.push_back(childName);
    if (!row[2] || !row[3]) continue;
    Child& child = childIt->second;
    const int status = atoi(row[2]);
    if (withSince && row[4]) {
      const double since = strtod(row[4], nullptr);
      if (child.kept < 0 || since > child.keptSince || (since == child.keptSince && status > child.kept))
        child.kept = status, child.keptSince = since;
      if (status >= 0 && status <= 4) child.present[status] = true, child.since[status] = since;
    }
    // A period that ends before it starts adds no time rather than taking some away.
    double seconds = strtod(row[3], nullptr);
    if (status >= 0 && status <= 4 && seconds > 0) child.seconds[status] += seconds;
  }
  mysql_free_result(res);

  // A member is in one status at a time: a membership listed with several present statuses counts the present time
  // of the one that began last only.
  const double windowStart = strtod(start, nullptr), windowEnd = strtod(end, nullptr);
  for (auto& [topName, top] : tops)
    for (auto& [childName, child] : top.children)
      for (int s = 0; s < 5; ++s)
        if (child.present[s] && s != child.kept) {
          const double presentTime = std::max(0.0, windowEnd - std::max(child.since[s], windowStart));
          child.seconds[s] = std::max(0.0, child.seconds[s] - presentTime);
        }

  double totals[5][2] = {};
  int allChildren = 0;
  for (const CString& name : order) {
    const Top& top = tops[name];
    double sums[5][2] = {};
    int children = 0;
    for (const CString& childName : top.order) {
      const Child& child = top.children.at(childName);
      double total = 0;
      for (double v : child.seconds) total += v;
      auto* records = new AcdRecordVector(5);
      for (int s = 0; s < 5; ++s) {
        double share = total > 0 ? child.seconds[s] * 100.0 / total : 0;
        (*records)[s] = Seconds(child.seconds[s], share);
        sums[s][0] += child.seconds[s];
        sums[s][1] += share;
        totals[s][0] += child.seconds[s];
        totals[s][1] += share;
      }
      workingIndex.SetRecords(name, childName, records);
      ++children;
      ++allChildren;
    }
    if (children > 0) {
      auto* means = new AcdRecordVector(5);
      for (int s = 0; s < 5; ++s) {
        (*means)[s] = Seconds(sums[s][0] / children, sums[s][1] / children);
      }
      workingIndex.SetTopRecords(name, means);
    }
  }
  if (allChildren > 0) {
    auto* means = new AcdRecordVector(5);
    for (int s = 0; s < 5; ++s) {
      (*means)[s] = Seconds(totals[s][0] / allChildren, totals[s][1] / allChildren);
    }
    workingIndex.SetTotals(means);
  }
  return 1;
}

AcdStatusRecord AcdQueryGridStat::Seconds(double seconds, double share) {
  // Whole seconds, cut as the text shows them.
  AcdStatusRecord record = FigureRecord(seconds);
  record.number = ClampFigure(std::floor(seconds));
  record.value2 = (float)share;
  return record;
}

double AcdQueryGridStat::CellFigure(int, BOOL, const AcdStatusRecord& record) const {
  return record.number < 0 ? 0 : record.number;
}

CString AcdQueryGridStat::FormatCell(int, BOOL, AcdStatusRecord record) {
  int v = record.number < 0 ? 0 : record.number;
  int h = v / 3600;
  int m = (v - h * 3600) / 60;
  int s = v - h * 3600 - m * 60;
  CString text;
  text.Format("%02d:%02d:%02d (%.1f", h, m, s, (double)record.value2);
  text += "%)";
  return text;
}
