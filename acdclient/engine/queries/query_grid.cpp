/*
 * Turns the published index into grid rows of formatted cells, one row per selected name pair, in
 * selection order. Passes fill the working index and PublishIndex hands its entries over; Fetch
 * and Refresh read only the published one. Refresh updates the held result in place while its
 * layout still matches and otherwise rebuilds it through Fetch. Both paths recompute the column
 * maxima from zero.
 */
#include "acdclient/engine/queries/query_grid.h"

#include <climits>
#include <cmath>
#include <cstring>

int AcdQueryGrid::Run(CString, CString, CString, void*) { return 0; }

// The working index's vectors move to the published index; the next Run frees the old ones outside QueryLock.
void AcdQueryGrid::PublishIndex() { publishedIndex.TakeFrom(workingIndex); }

void AcdQueryGrid::Fetch(const std::vector<AcdNamePair>* selection, AcdGridResult* out) {
  // A null selection leaves out untouched, so Refresh with null ends up with the fresh, empty
  // result it passed in.
  if (!selection || !out) return;
  for (auto& kind : out->maxima)
    for (float& m : kind) m = 0;
  out->rows.clear();
  out->rows.reserve(selection->size());
  for (const AcdNamePair& key : *selection) {
    AcdGridRow row;
    row.first = key.first;
    row.second = key.second;
    // Row kind: 1 child, 0 top-level, none for the totals row (both names empty).
    int kind = !key.first.IsEmpty() ? 1 : (!key.second.IsEmpty() ? 0 : -1);
    // A pair with no vector still gets a row, just without cells, so row i always belongs to
    // selection entry i; Refresh relies on that.
    if (const AcdRecordVector* records = publishedIndex.FindRecords(key.first, key.second)) {
      row.cells.reserve(records->size());
      int column = 0;
      for (const AcdStatusRecord& record : *records) {
        AcdGridCell cell;
        cell.text = FormatCell(column, key.first.IsEmpty(), record);
        cell.figure = CellFigure(column, key.first.IsEmpty(), record);
        cell.record = record;
        row.cells.push_back(cell);
        // The totals row is left out. Child values 3, 7 and 5 in column 2 give maxima[1][2] = 7;
        // negative values and NaN never raise the starting zero.
        if (column < 8 && kind >= 0 && record.value > out->maxima[kind][column]) out->maxima[kind][column] = record.value;
        ++column;
      }
    }
    out->rows.push_back(std::move(row));
  }
}

bool AcdQueryGrid::UpdateRows(std::vector<AcdGridRow>& held, const std::vector<AcdGridRow>& fresh) {
  bool same = fresh.size() == held.size();
  for (size_t i = 0; same && i < fresh.size(); ++i) {
    const AcdGridRow& a = fresh[i];
    const AcdGridRow& b = held[i];
    same = a.first == b.first && a.second == b.second && a.cells.size() == b.cells.size();
  }
  // The whole layout is compared before anything is written, so a false return leaves held as it
  // was.
  if (!same) return false;
  for (size_t i = 0; i < fresh.size(); ++i) {
    std::vector<AcdGridCell>& cells = held[i].cells;
    const std::vector<AcdGridCell>& update = fresh[i].cells;
    for (size_t c = 0; c < update.size(); ++c) {
      // Must come before the record is overwritten below, as it needs the old value.
      cells[c].changed = cells[c].record.value == update[c].record.value ? 0 : 1;
      cells[c].text = update[c].text;
      cells[c].figure = update[c].figure;
      cells[c].record = update[c].record;
    }
  }
  return true;
}

int AcdQueryGrid::Refresh(const std::vector<AcdNamePair>* selection) {
  static const std::vector<AcdNamePair> none;
  const std::vector<AcdNamePair>& keys = selection ? *selection : none;
  // Each row is looked up once; the layout holds when the held rows have the same names and as many cells.
  found.resize(keys.size());
  bool same = keys.size() == result.rows.size();
  for (size_t i = 0; i < keys.size(); ++i) {
    found[i] = publishedIndex.FindRecords(keys[i].first, keys[i].second);
    if (!same) continue;
    const AcdGridRow& held = result.rows[i];
    // A missing vector counts as zero cells: a pair that loses its records forces a rebuild, while
    // one that stays missing does not.
    size_t cells = found[i] ? found[i]->size() : 0;
    same = held.cells.size() == cells && held.first == keys[i].first && held.second == keys[i].second;
  }
  if (!same) {
    // Return 0 means the rows were rebuilt, 1 that they were updated in place.
    AcdGridResult fresh;
    Fetch(selection, &fresh);
    result = std::move(fresh);
    return 0;
  }
  // In place: only a cell whose record moved (or whose text follows the pass) is formatted again.
  for (auto& kind : result.maxima)
    for (float& m : kind) m = 0;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (!found[i]) continue;
    AcdGridRow& row = result.rows[i];
    const BOOL topLevel = row.first.IsEmpty();
    const int kind = !row.first.IsEmpty() ? 1 : (!row.second.IsEmpty() ? 0 : -1);
    const AcdRecordVector& records = *found[i];
    for (size_t c = 0; c < records.size(); ++c) {
      const AcdStatusRecord& record = records[c];
      AcdGridCell& cell = row.cells[c];
      cell.changed = cell.record.value == record.value ? 0 : 1;
      // Compares all four fields, whereas the changed flag looks at value alone: if only number
      // goes from 4 to 5, the text is formatted again but changed stays 0. The record has no
      // padding, so the bytes compare cleanly.
      bool moved = memcmp(&cell.record, &record, sizeof record) != 0;
      if (moved || TextFollowsPass(topLevel, record)) {
        cell.text = FormatCell((int)c, topLevel, record);
        cell.figure = CellFigure((int)c, topLevel, record);
      }
      cell.record = record;
      // Runs for unmoved cells too, because the maxima were zeroed above.
      if (c < 8 && kind >= 0 && record.value > result.maxima[kind][c]) result.maxima[kind][c] = record.value;
    }
  }
  return 1;
}

bool AcdQueryGrid::TextFollowsPass(BOOL, const AcdStatusRecord&) const { return false; }

CString AcdQueryGrid::FormatCell(int, BOOL, AcdStatusRecord) { return CString("-"); }

double AcdQueryGrid::CellFigure(int, BOOL, const AcdStatusRecord&) const {
  return std::numeric_limits<double>::quiet_NaN();
}

int AcdQueryGrid::ClampFigure(double value) {
  if (!(value > 0)) return 0;  // NaN included
  // Tested before rounding, so the result always fits an int: 2.5 gives 3, -4 gives 0 and 3e9
  // gives INT_MAX.
  if (value >= (double)INT_MAX) return INT_MAX;
  return (int)std::llround(value);
}

// A value of 2.5 yields number 3 and value 2.5; value2 and number2 stay zero.
AcdStatusRecord AcdQueryGrid::FigureRecord(double value) {
  AcdStatusRecord record;
  record.number = ClampFigure(value);
  // The bars keep a mean's fraction; out of range it is held like the integer.
  record.value = !(value > 0) ? 0.0f : value >= (double)INT_MAX ? (float)INT_MAX : (float)value;
  return record;
}
