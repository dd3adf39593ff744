#include "acdclient/engine/acd_query_grid_stat.h"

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
  // Present statuses that began before the end count from their start, or from the window's start, to the end.
  CString present = "select " + n + ", Status, " + e + "-greatest(Timestamp, " + s +
                    ") as Duration from stock_relations where Timestamp < " + e + " and " + q;
  // Finished periods, in one pass and pre-summed per pair and status: those still running at the end count from
  // their start (or the window's start) to the end, those wholly within the window their length, those that began
  // before the window and ended within it from the window's start. The three conditions exclude each other, and
  // each one's ranges on TimeStart and TimeEnd let the server read only the window's rows.
  CString running = "TimeStart < " + e + " and TimeEnd > " + e;
  CString within = "TimeStart >= " + s + " and TimeEnd <= " + e;
  CString before = "TimeStart < " + s + " and TimeEnd > " + s + " and TimeEnd <= " + e;
  CString finished = "select " + n + ", Status, sum(case when TimeEnd > " + e + " then " + e + "-greatest(TimeStart, " +
                     s + ") when TimeStart >= " + s + " then TimeEnd-TimeStart else TimeEnd-" + s +
                     " end) as Duration from stock_status where " + q + " and (" + running + " or " + within +
                     " or " + before + ") group by " + n + ", Status";
  return "select " + n + ", Status, sum(Duration) as TotDuration from (" + present + " union all " + finished +
         ") as tempTb group by " + n + ", Status";
}

CString AcdQueryGridStatGroup::BuildSql(CString server, CString start, CString end) {
  return BuildStatSql("Group_Name, Agent_Name", server, start, end);
}

CString AcdQueryGridStatAgent::BuildSql(CString server, CString start, CString end) {
  return BuildStatSql("Agent_Name, Group_Name", server, start, end);
}

int AcdQueryGridStat::Run(CString server, CString start, CString end, void*) {
  workingIndex.RemoveAllRecords();
  MYSQL_RES* res = Execute(BuildSql(server, start, end));
  if (!res) return 0;

  // Seconds per status of every (top-level, child) pair, gathered wherever the pair's rows stand in the result.
  struct Child {
    double seconds[5] = {};
  };
  struct Top {
    std::vector<CString> order;
    std::map<CString, Child> children;
  };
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
    int status = atoi(row[2]);
    // A period that ends before it starts adds no time rather than taking some away.
    double seconds = strtod(row[3], nullptr);
    if (status >= 0 && status <= 4 && seconds > 0) childIt->second.seconds[status] += seconds;
  }
  mysql_free_result(res);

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
