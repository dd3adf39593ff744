#include "acdclient/engine/statistics/query_grid_stat.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

#include "acdclient/engine/statistics/hour_figures.h"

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
  // before the window and ended within it from the window's start. A period that ends before it starts counts
  // nothing: it would take time away from the pair's real ones. The three conditions exclude each other, and each
  // one's ranges on TimeStart and TimeEnd let the server read only the window's rows.
  CString running = "TimeStart < " + e + " and TimeEnd > " + e;
  CString within = "TimeStart >= " + s + " and TimeEnd <= " + e + " and TimeEnd >= TimeStart";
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

void AcdQueryGridStat::KeepHours(bool on, int checkEvery) {
  if (!on) {
    hours.reset();
    return;
  }
  const bool groups = dynamic_cast<AcdQueryGridStatGroup*>(this) != nullptr;
  if (!hours)
    hours = std::make_unique<AcdStatHours>(groups ? "Group_Name" : "Agent_Name", groups ? "Agent_Name" : "Group_Name");
  hours->SetCheckEvery(checkEvery);
}

int AcdQueryGridStat::Run(CString server, CString start, CString end, void*) {
  workingIndex.RemoveAllRecords();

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
  std::vector<CString> order;
  std::map<CString, Top> tops;
  // One row of the statement: names, status, seconds and the present status's start (null when absent).
  auto take = [&](const char* first, const char* second, const char* statusText, const char* secondsText,
                  bool withSince, const char* sinceText) {
    CString name(first ? first : "");
    CString childName(second ? second : "");
    auto [topIt, newTop] = tops.try_emplace(name);
    if (newTop) order.push_back(name);
    auto [childIt, newChild] = topIt->second.children.try_emplace(childName);
    if (newChild) topIt->second.order.push_back(childName);
    if (!statusText || !secondsText) return;
    Child& child = childIt->second;
    const int status = atoi(statusText);
    if (withSince && sinceText) {
      const double since = strtod(sinceText, nullptr);
      if (child.kept < 0 || since > child.keptSince || (since == child.keptSince && status > child.kept))
        child.kept = status, child.keptSince = since;
      if (status >= 0 && status <= 4) child.present[status] = true, child.since[status] = since;
    }
    // A time that is not positive adds none.
    double seconds = strtod(secondsText, nullptr);
    if (status >= 0 && status <= 4 && seconds > 0) child.seconds[status] += seconds;
  };

  long long from = 0, to = 0;
  std::vector<AcdStatHours::Row> kept;
  if (hours && acd_hours::WholeSeconds(start, &from) && acd_hours::WholeSeconds(end, &to) &&
      hours->Update(this, server, ServerRange(server), from, to, &kept)) {
    for (const AcdStatHours::Row& row : kept) {
      CString status, seconds, since;
      status.Format("%d", row.status);
      seconds.Format("%lld", row.seconds);
      since.Format("%lld", row.since);
      take(row.first.c_str(), row.second.c_str(), row.hasStatus ? status.GetString() : nullptr,
           row.hasSeconds ? seconds.GetString() : nullptr, true, row.hasSince ? since.GetString() : nullptr);
    }
  } else {
    // The statement is the pass's one round trip: a ping before it would add one to every poll.
    MYSQL_RES* res = ExecuteInOneTrip(BuildSql(server, start, end));
    if (!res) return 0;
    const bool withSince = mysql_num_fields(res) >= 5;
    MYSQL_ROW row;
    while ((row = mysql_fetch_row(res)) != nullptr)
      take(row[0], row[1], row[2], row[3], withSince, withSince ? row[4] : nullptr);
    mysql_free_result(res);
  }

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
