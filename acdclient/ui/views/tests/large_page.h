// Generated Call statistics figures of one group with many agents, and a page of call records, for the tests and
// the benchmark of a large page.
#pragma once
#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/engine/records/record_page.h"

namespace viewtest {

// The server, the group "Big", then its agents A000000 ...; every figure (eight a row) moves with tick.
inline AcdGridResult LargeGroup(int agents, int tick) {
  AcdGridResult result;
  auto row = [tick](const char* first, const CString& second, int base) {
    AcdGridRow r;
    r.first = first;
    r.second = second;
    for (int v = 0; v < 8; ++v) {
      AcdGridCell c;
      c.text.Format(v == 1 || v == 2 || v == 7 ? "00:%02d:%02d" : "%d", (base + tick + v) % 60, (base + v) % 60);
      c.record.value = (float)((base + tick + v) % 7);
      c.changed = 1;
      r.cells.push_back(c);
    }
    return r;
  };
  result.rows.push_back(row("", "", 0));
  result.rows.push_back(row("", "GBig", 1));
  for (int i = 0; i < agents; ++i) {
    CString name;
    name.Format("A%06d", i);
    result.rows.push_back(row("GBig", name, i));
  }
  for (auto& kind : result.maxima)
    for (float& m : kind) m = 7;
  return result;
}

// A page of records of the group, newest first.
inline AcdRecordPage LargeGroupRecords(int records) {
  AcdRecordPage page;
  page.total = (DWORD)records;
  page.newest = 0;
  for (int i = 0; i < records; ++i) {
    AcdGridRow row;
    row.second = "GBig";
    for (int c = 0; c < 8; ++c) {
      AcdGridCell cell;
      cell.text.Format(c == 0 ? "2026-12-14 %02d:%02d:%02d" : "%d", i / 3600 % 24, i / 60 % 60, i % 60);
      row.cells.push_back(cell);
    }
    page.rows.push_back(row);
  }
  return page;
}

}  // namespace viewtest
