// A published page's cells as lines (the row's names, then each cell's text, value and number), for tests that
// compare two ways to the same figures cell for cell.
#pragma once
#include <sstream>
#include <string>
#include <vector>

#include "acdclient/engine/queries/query_grid.h"

inline std::vector<std::string> PageCells(AcdQueryGrid& query, std::vector<AcdNamePair> keys) {
  AcdGridResult result;
  query.Fetch(&keys, &result);
  std::vector<std::string> lines;
  for (const AcdGridRow& row : result.rows) {
    std::ostringstream line;
    line << row.first.str() << "|" << row.second.str() << ":";
    for (const AcdGridCell& cell : row.cells)
      line << " " << cell.text.str() << "/" << cell.record.value << "/" << cell.record.number;
    lines.push_back(line.str());
  }
  return lines;
}
