// AcdReportSort: the order in which a page shows its rows once the user sorts it by a column. The totals row comes
// first; then the top-level rows by the column, each with its child rows sorted the same way (agents within their
// group), on the side of their top-level row they were read on. A click on a column's header cycles it through
// ascending, descending and the order read. The figures are the ones the engine formatted the texts from, never the
// texts read back; names compare in the user's locale.
#pragma once
#include <cstddef>
#include <vector>

#include "acdclient/engine/queries/query_grid.h"
#include "platform/text/cstring.h"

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

  // The rows of a result in the order shown, as indexes into its rows; the order read when not sorted. A cell
  // without a figure (none, "x", no cell) comes after those with one, in either order.
  std::vector<size_t> Arrange(const AcdGridResult& result) const;

  // The order as the settings keep it for a page: "ascending " or "descending " and the column's title on one line
  // (the names' column is titled by the page); empty when not sorted.
  CString ToText(const CString& pageTitle, const std::vector<CString>& blockTitles) const;
  // The order of such a text; not sorted when the text names no column of the page or no order.
  static AcdReportSort FromText(const CString& text, const CString& pageTitle,
                                const std::vector<CString>& blockTitles);
  // The page's order in the application's settings, and its restore (not sorted when there is none).
  void Save(const CString& pageTitle, const std::vector<CString>& blockTitles) const;
  static AcdReportSort Load(const CString& pageTitle, const std::vector<CString>& blockTitles);

private:
  int m_nColumn = -1;
  Order m_order = None;
};
