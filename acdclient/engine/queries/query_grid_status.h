// Current-status queries: per group (agent) the number of its relations in each of the five statuses and, for a
// group, its calls in queue; per agent within a group (group within an agent) the present status and its start.
#pragma once
#include "acdclient/engine/queries/query_grid.h"

// Its records: a top-level row's and the totals' hold a count in number and in value (FigureRecord). A child's
// five hold nothing but the present status's: value 1, number the start of the status (the relation's time stamp,
// in seconds as referenceTime), number2 kStartUnknown when there is none. value2 is not used.
class AcdQueryGridStatus : public AcdQueryGrid {
public:
  using AcdQueryGrid::AcdQueryGrid;

  // Top-level rows: the count (number); child rows: the time in the present status as hh:mm:ss (hours not
  // wrapped), "x" when its start lies after the reference time or is unknown, empty for the other statuses.
  CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record) override;
  // The count, or the seconds in the present status up to the reference time (none where the text shows none).
  double CellFigure(int column, BOOL topLevel, const AcdStatusRecord& record) const override;
  // A child's present-status cell shows the time up to the reference time, which moves with every pass.
  bool TextFollowsPass(BOOL topLevel, const AcdStatusRecord& record) const override;

  // A child record's number2 when the membership has no time stamp: its time in the status is shown as "x".
  static constexpr int kStartUnknown = 1;

  // The five statuses (a status's code is its record's place); a group's records add its calls in queue.
  static constexpr int kStatuses = 5;
  static constexpr int kGroupRecords = kStatuses + 1;

  // Publishes the reference time with the index, so that the cells are formatted against the pass they show.
  void PublishIndex() override;

  // The published pass's window end plus 1 second: read by FormatCell under the caller's QueryLock, written only by
  // PublishIndex under it (Run runs on the worker without the lock).
  DWORD referenceTime = 0;

protected:
  // Reads the joined rows (name, child name, status, time stamp[, calls in queue]) into the working index; the
  // rows of one name are gathered wherever they stand in the result. groupForm adds the calls in queue.
  int ReadRows(const CString& sql, const CString& end, bool groupForm);

private:
  // The reference time of the working index, set by every Run.
  DWORD workingReferenceTime = 0;
};

// Groups tree: groups with their agents (six records per group: five statuses and the calls in queue).
class AcdQueryGridStatusGroup : public AcdQueryGridStatus {
public:
  using AcdQueryGridStatus::AcdQueryGridStatus;
  int Run(CString server, CString start, CString end, void* extra) override;
  CString BuildSql(CString server, CString start, CString end) override;
};

// Agents tree: agents with their groups (five records per agent).
class AcdQueryGridStatusAgent : public AcdQueryGridStatus {
public:
  using AcdQueryGridStatus::AcdQueryGridStatus;
  int Run(CString server, CString start, CString end, void* extra) override;
  CString BuildSql(CString server, CString start, CString end) override;
};
