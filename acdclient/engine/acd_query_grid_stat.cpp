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
  CString q = "Serv_Name=" + Quote(server);
  CString w = q + " and TimeStart >= " + s + " and TimeEnd <= " + e;
  // Present statuses that began before the window count the whole window.
  CString select1 = "select " + n + ", Status, " + e + "-" + s + " as Duration from stock_relations where Timestamp < " +
                    e + " and Timestamp < " + s + " and " + q;
  // Present statuses that began within the window (at its start included) count from their start to the end.
  CString select2 = "select " + n + ", Status, " + e + "-Timestamp as Duration from stock_relations where Timestamp < " +
                    e + " and Timestamp >= " + s + " and " + q;
  // Finished periods still running at the end count from their start, or from the window's start, to the end.
  CString select3 = "select " + n + ", Status, " + e + "-greatest(TimeStart, " + s +
                    ") as Duration from stock_status where TimeStart < " + e + " and TimeEnd > " + e + " and " + q;
  // Finished periods wholly within the window.
  CString select4 = "select " + n + ", Status, sum(TimeEnd-TimeStart) as Duration from stock_status where " + w +
                    " group by " + n + ", Status";
  // Finished periods that began before the window and ended within it count from the window's start.
  CString select5 = "select " + n + ", Status, TimeEnd-" + s + " as Duration from stock_status where TimeStart < " + s +
                    " and TimeEnd > " + s + " and TimeEnd <= " + e + " and " + q;
  return "select " + n + ", Status, sum(Duration) as TotDuration from (" + select1 + " union all " + select2 +
         " union all " + select3 + " union all " + select4 + " union all " + select5 + ") as tempTb group by " + n +
         ", Status";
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
