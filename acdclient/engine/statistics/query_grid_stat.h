// Status-statistics queries: the seconds each agent spent in each of the five statuses within the time window,
// per group and agent, with each time's share of the agent's time in all five.
#pragma once
#include <memory>

#include "acdclient/engine/statistics/stat_hours.h"
#include "acdclient/engine/queries/query_grid.h"

// Its records (Seconds), one per status: value the seconds with their fraction, number the whole seconds, value2
// the share in percent; a top-level row's and the totals' are the means over their children. number2 is not used.
class AcdQueryGridStat : public AcdQueryGrid {
public:
  using AcdQueryGrid::AcdQueryGrid;

  int Run(CString server, CString start, CString end, void* extra) override;
  // "hh:mm:ss (p.p%)" of the whole seconds (number) and the share (value2), hours not wrapped.
  CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record) override;
  // The whole seconds the text shows.
  double CellFigure(int column, BOOL topLevel, const AcdStatusRecord& record) const override;
  // The record of a time in seconds and its share in percent.
  static AcdStatusRecord Seconds(double seconds, double share);

  // Keeps the finished periods of the window's whole hours between passes, so that a pass reads only the window's
  // edges, the present statuses and what changed (each kept hour is checked once in checkEvery passes).
  void KeepHours(bool on, int checkEvery = 30);
  AcdStatHours* GetHours() const { return hours.get(); }

protected:
  // The statement for the two name columns in the form's order ("Group_Name, Agent_Name" or the reverse).
  CString BuildStatSql(LPCTSTR names, const CString& server, const CString& start, const CString& end) const;

private:
  std::unique_ptr<AcdStatHours> hours;
};

class AcdQueryGridStatGroup : public AcdQueryGridStat {
public:
  using AcdQueryGridStat::AcdQueryGridStat;
  CString BuildSql(CString server, CString start, CString end) override;
};

class AcdQueryGridStatAgent : public AcdQueryGridStat {
public:
  using AcdQueryGridStat::AcdQueryGridStat;
  CString BuildSql(CString server, CString start, CString end) override;
};
