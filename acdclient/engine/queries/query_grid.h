// AcdQueryGrid: the base of the queries whose results fill a grid page. Run fills the working index on the worker,
// PublishIndex moves it into the published index (under the document's QueryLock), and Refresh builds the held
// result that the grid view shows from the published index for the names selected in the tree.
#pragma once
#include <limits>
#include <vector>

#include "acdclient/engine/queries/answer.h"
#include "acdclient/engine/queries/index.h"
#include "acdclient/engine/queries/name_pair.h"
#include "acdclient/engine/queries/query.h"

struct AcdGridCell {
  CString text;
  AcdStatusRecord record;
  // 1 when the value differs from the one the view was last given.
  BYTE changed = 0;
  // The figure the text shows, in its unit (a count, whole seconds), for a report to order by without reading the
  // text back; NaN where the text shows none ("x", an empty cell).
  double figure = std::numeric_limits<double>::quiet_NaN();
};

struct AcdGridRow {
  // The selection key's names as the tree gave them, prefix letter included.
  CString first;
  CString second;
  std::vector<AcdGridCell> cells;
};

struct AcdGridResult {
  // The largest value per row kind (0 top-level rows, 1 child rows) and column 0 to 7; never below 0.
  float maxima[2][8] = {};
  // One row per selection key, in the selection's order.
  std::vector<AcdGridRow> rows;
  // What the rows answer; set by the document as it hands the result on.
  AcdAnswer answer;
};

class AcdQueryGrid : public AcdQuery {
public:
  using AcdQuery::AcdQuery;

  // Nonzero when the working index holds a new result that may be published. The base does nothing.
  int Run(CString server, CString start, CString end, void* extra) override;
  // Replaces the published index by the working index's entries (moved, not copied; the working index is left with
  // the old ones until the next Run clears it). The caller holds QueryLock.
  virtual void PublishIndex();
  // Rebuilds the held result for the selection: 1 when it was updated in place (same rows, same cell counts; the
  // cells whose value moved are marked changed), 0 when it was replaced.
  virtual int Refresh(const std::vector<AcdNamePair>* selection);
  // Fills result from the published index: one row per selection key, its cells from the records filed under it.
  virtual void Fetch(const std::vector<AcdNamePair>* selection, AcdGridResult* result);
  // The display text of one cell; topLevel is true when the row's first name is empty. The base shows "-".
  virtual CString FormatCell(int column, BOOL topLevel, AcdStatusRecord record);
  // The figure that FormatCell's text shows, formatted with it. The base shows none (NaN).
  virtual double CellFigure(int column, BOOL topLevel, const AcdStatusRecord& record) const;
  // True when a cell's text may change from pass to pass with its record unchanged (a time since the record's
  // stamp); Refresh formats the other cells again only when their record moved.
  virtual bool TextFollowsPass(BOOL topLevel, const AcdStatusRecord& record) const;

  // Updates held rows from fresh ones in place when both have the same layout (as many rows, row by row the same
  // names and as many cells): each cell takes the fresh text, figure and record and is marked changed when its value moved.
  // False, and nothing changed, when the layout differs.
  static bool UpdateRows(std::vector<AcdGridRow>& held, const std::vector<AcdGridRow>& fresh);
  // A count or a number of seconds read as a real number, rounded to the nearest whole one and held within
  // 0 .. INT_MAX: a figure below zero (a period that ends before it starts) is none, one beyond is the most an int
  // shows, and nothing is cast out of range.
  static int ClampFigure(double value);
  // A cell record whose integer holds the clamped figure and whose value, that the bars and the changed flags read,
  // the figure as a float held within the same range.
  static AcdStatusRecord FigureRecord(double value);

  // The record last handed to the grid view.
  AcdGridResult result;
  AcdIndex workingIndex;
  AcdIndex publishedIndex;

private:
  // Refresh's lookups of the selected rows, kept between passes.
  std::vector<const AcdRecordVector*> found;
};
