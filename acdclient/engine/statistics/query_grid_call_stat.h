// Call-statistics queries: the calls of the time window from the call records. Per group: answered, mean talk time,
// mean queue wait, received, rejected for overflow and for time-out, abandoned and their mean wait; per agent, and
// per agent within a group (group within an agent): the answered calls with their mean talk time and queue wait.
#pragma once
#include <memory>
#include <vector>

#include "acdclient/engine/statistics/call_stat_hours.h"
#include "acdclient/engine/queries/query_grid.h"

// Its records (FigureRecord), one per figure: value the figure as read (a mean keeps its fraction for the bars),
// number the figure rounded and held within 0 .. INT_MAX (the cell's text). value2 and number2 are not used.
class AcdQueryGridCallStat : public AcdQueryGrid {
public:
  using AcdQueryGrid::AcdQueryGrid;

  // Reads the child rows (BuildSql) into the working index without clearing it.
  int Run(CString server, CString start, CString end, void* extra) override;
  // Columns 1, 2 and 7 are mean durations shown as hh:mm:ss, the others counts; each from the record's number,
  // the figure rounded to the second and held within 0 .. INT_MAX when it was read.
  CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record) override;
  // The count, or the whole seconds of a duration, that the text shows.
  double CellFigure(int column, BOOL topLevel, const AcdStatusRecord& record) const override;

protected:
  // "Serv_Name=<server> and Timestamp >= <start> and Timestamp <= <end>".
  CString WindowCondition(const CString& server, const CString& start, const CString& end) const;
  // The window condition with the server as a closed range (ServerRange), for the statistics statements.
  CString RangeCondition(const CString& server, const CString& start, const CString& end) const;
  // The window condition behind "Call_State=<state> and " (and "Close_Reason=<reason> and " when reason >= 0).
  CString StateCondition(int state, int reason, const CString& window) const;
  // "ID between <first> and <last> and ": the record numbers of the window's records (window: a condition on the
  // records), so that the server reads the records' range in place instead of one index look-up each.
  CString RecordRange(const CString& window) const;
  // The call ids that occur more than once in the whole table, as a derived table "dupTb" of one column Call_GUID,
  // read in order from the Call_GUID index. concat() keeps the server from planning them per joined row, which makes
  // it group the whole index in a temporary table.
  static const char* RepeatedCallIds();
  // Runs the child rows, then the top-level text: one entry per row under an empty first name and a totals entry
  // whose mean columns (meanColumns) are averaged over the entries and the others summed; totalCount records, or
  // one per value column when 0. With no top-level text the child statement is rolled up and its subtotal rows
  // (second name NULL) are the top-level rows.
  int RunTopLevel(const CString& server, const CString& start, const CString& end, const CString& topSql,
                  std::initializer_list<int> meanColumns, int totalCount);

public:
  // True when the server estimates the window's call records at half the table or more (an estimate of the plan:
  // no record is read). False when it gives none.
  bool IsLongWindow(const CString& server, const CString& start, const CString& end);

  // What the last Run learnt of its whole window beside its figures, so that the detailed records of the same window
  // need not read it again: the records they list without a key (records -1 when the statement did not give them)
  // and whether the window is long (-1 when not asked).
  struct WindowFacts {
    CString server, start, end;
    long long records = -1;
    int longWindow = -1;
    bool Covers(const CString& s, const CString& from, const CString& to) const {
      return server == s && start == from && end == to;
    }
  };
  const WindowFacts& GetWindowFacts() const { return windowFacts; }

  // Keeps the window's whole hours between passes, so that a pass reads only the window's edges and what changed
  // (each kept hour checked against its checksum once in checkEvery passes); off, every pass reads the whole window.
  void KeepHours(bool on, int checkEvery = 30);
  AcdCallStatHours* GetHours() const { return hours.get(); }

protected:
  WindowFacts windowFacts;
  std::unique_ptr<AcdCallStatHours> hours;
  // The window's figures from the kept hours and the edges, with the working index emptied for them; false when
  // they cannot be had so (bounds that are not whole seconds, a window too long to keep, a failed statement), and
  // the whole window is read instead.
  bool ReadHours(const CString& server, const CString& start, const CString& end,
                 AcdCallStatHours::Figures* figures);
  // A mean as the server gives it for whole numbers: four decimals, rounded half away from zero. count > 0.
  static CString MeanText(long long sum, long long count);
  // The first figures of the last run's subtotal rows, but the empty name's (see ReadRows).
  long long subtotalFirstSum = 0;

  struct TopLevelSums {
    std::vector<double> totals;
    int entries = 0;
  };
  // Files a top-level entry from the row's columns first.. and adds its figures to the sums.
  void AddTopRow(MYSQL_ROW row, unsigned int first, unsigned int fields, TopLevelSums* top);
  // Files the totals entry: the mean columns averaged over the entries, the others summed; totalCount records, or
  // one per summed column when 0.
  void FileTotals(TopLevelSums& top, std::initializer_list<int> meanColumns, int totalCount);

private:
  // Files child rows (both names); subtotal rows go to top when it is given, rows without names are skipped. The
  // subtotals' first figure is summed into subtotalFirstSum, leaving out the subtotal of the empty name.
  void ReadRows(MYSQL_RES* res, TopLevelSums* top);
};

class AcdQueryGridCallStatGroup : public AcdQueryGridCallStat {
public:
  using AcdQueryGridCallStat::AcdQueryGridCallStat;
  int Run(CString server, CString start, CString end, void* extra) override;
  CString BuildSql(CString server, CString start, CString end) override;
  // The groups' figures. The long form, for a window that holds a large share of the call records, counts each
  // call once per group without sorting the window's records by group, at the price of one read of the Call_GUID
  // index over the whole table. It reads the window once for both levels: the agents within each group (both
  // names; answered, mean talk time, mean queue wait) and the groups (second name NULL; eight figures), and in its
  // last column the calls of the window's named groups: the values of the groups' rows and of one row without a
  // group (when ids repeat) add up to them.
  CString BuildTopSql(CString server, CString start, CString end, bool longWindow = false) const;

protected:
  // Both levels from the long form's one statement.
  int RunLongForm(const CString& server, const CString& start, const CString& end);
  // Both levels from the kept hours; 0 when they cannot be had.
  int RunHours(const CString& server, const CString& start, const CString& end);
};

// The agents' rolled-up figures; their run also finds the window's answered calls of named agents.
class AcdQueryGridCallStatAgent : public AcdQueryGridCallStat {
public:
  using AcdQueryGridCallStat::AcdQueryGridCallStat;
  int Run(CString server, CString start, CString end, void* extra) override;
  CString BuildSql(CString server, CString start, CString end) override;

protected:
  // Both levels from the kept hours; 0 when they cannot be had.
  int RunHours(const CString& server, const CString& start, const CString& end);
};
