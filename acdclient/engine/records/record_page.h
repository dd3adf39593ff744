// The detailed call records' exchange records: the key of a records run, the part of the list the records view asks
// for, and the page of records it is handed.
#pragma once
#include <vector>

#include "acdclient/engine/queries/query_grid.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

// Whose records a run lists. Each name is empty or carries the tree's one-letter prefix ("G" group, "A" agent).
struct AcdDetailsKey {
  // The active tree: 0 groups, 1 agents.
  int tree = 0;
  CString group;
  CString agent;
  // The document's count of period changes: the records of another period are another list.
  int period = 0;

  friend bool operator==(const AcdDetailsKey& a, const AcdDetailsKey& b) {
    return a.tree == b.tree && a.group == b.group && a.agent == b.agent && a.period == b.period;
  }
  friend bool operator!=(const AcdDetailsKey& a, const AcdDetailsKey& b) { return !(a == b); }
};

// A place in the list of records, as the records view asks for it. Positions count records back from the newest
// end: 0 is the newest end, the list's total its oldest end.
struct AcdRequestRange {
  AcdRequestRange() = default;
  AcdRequestRange(DWORD position, DWORD distance, DWORD direction)
      : position(position), distance(distance), direction(direction) {}

  DWORD position = 0;
  DWORD distance = 0;
  // 1 towards older records, 0 towards newer ones.
  DWORD direction = 1;
};

// Columns of a call record: date and time, group, caller, called agent, time on hold, time on the live call, close
// reason, record ID.
enum AcdRecordColumn {
  ACD_RECORD_TIME = 0,
  ACD_RECORD_GROUP = 1,
  ACD_RECORD_CALLER = 2,
  ACD_RECORD_AGENT = 3,
  ACD_RECORD_HOLD = 4,
  ACD_RECORD_LIVE = 5,
  ACD_RECORD_REASON = 6,
  ACD_RECORD_ID = 7,
  ACD_RECORD_COLUMNS = 8
};

// The page of records handed to the records view.
struct AcdRecordPage {
  // 1 when the view shows the column.
  BYTE columnFlags[ACD_RECORD_COLUMNS] = {1, 1, 1, 1, 1, 1, 1, 1};
  // 0 in every page built.
  BYTE reserved = 0;
  // 1 when the last run came with another key than the run before.
  BYTE keyChanged = 0;
  // 1 while no records have arrived for the last request.
  BYTE busy = 0;
  // Records in the list.
  DWORD total = 0;
  int firstBound = 0;
  int secondBound = 0;
  // Copied with the page; the page build does not set them.
  DWORD extra[2] = {0, 0};
  // The place of the page's newest record: how many records of the list are newer. -1 when not known.
  int newest = -1;
  // One row per call record, in ascending ID: first name empty, second name the record's group (groups tree) or
  // agent (agents tree) as the database gave it, eight cells.
  std::vector<AcdGridRow> rows;
  // The read the records come from and the key they list; set by the document as it hands the page on.
  AcdAnswer answer;

  // Shows every column and clears the busy byte.
  void Reset() {
    for (BYTE& flag : columnFlags) flag = 1;
    busy = 0;
  }
};
