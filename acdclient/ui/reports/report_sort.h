// AcdReportSort: the order in which a page shows its rows once the user sorts it by a column. The totals row comes
// first; then the top-level rows by the column, each followed by its child rows sorted the same way (agents within
// their group). A click on a column's header cycles it through ascending, descending and the order read.
#pragma once
#include <cstddef>
#include <vector>

#include "acdclient/engine/queries/query_grid.h"

class AcdReportSort {
public:
  enum Order { None = 0, Ascending = 1, Descending = 2 };
  // Columns: 0 the names, 1 + i value block i.
  static constexpr int kNames = 0;

  // The same column again: the next order (after descending the order read); another column: ascending.
  void Click(int column);
  void Set(int column, Order order);
  int GetColumn() const { return m_order == None ? -1 : m_nColumn; }
  Order GetOrder() const { return m_order; }
  bool IsActive() const { return m_order != None; }

  // The rows of a result in the order shown, as indexes into its rows; the order read when not sorted.
  std::vector<size_t> Arrange(const AcdGridResult& result) const;

  // A figure as a number: a count or decimal number, or a duration "[-]h:mm:ss" (any hours) in seconds. False for
  // any other text, "-" (no figure) and the empty text among them.
  static bool ParseFigure(const CString& text, double& value);

private:
  int m_nColumn = -1;
  Order m_order = None;
};
