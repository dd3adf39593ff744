/*
 * Turns header clicks into a column and an order, works out the sequence of row indexes that shows
 * a result in that order, and keeps the choice in the settings as text. Arrange leaves the result
 * untouched: it gathers rows into families by name, sorts inside each family, then sorts the
 * families and writes out their indexes. ToText and FromText are inverses built on the same
 * prefixes and one-line titles, so a stored order follows a column's title and not its position.
 */
#include "acdclient/ui/reports/report_sort.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "acdclient/ui/reports/report_csv.h"
#include "acdclient/engine/document/doc.h"
#include "platform/registry/app_profile.h"
#include "platform/locale/compare_string.h"

namespace {

// The settings' section of the pages' orders, one value a page, named by the page's title.
constexpr const char* kSection = "Sort order";
// The trailing space belongs to the prefix, and FromText cuts off exactly this length to reach the
// title. Orders already stored become unreadable if either word changes.
constexpr const char* kAscending = "ascending ";
constexpr const char* kDescending = "descending ";

// CompareString answers 1, 2 or 3; taking off CSTR_EQUAL (2) gives a negative, zero or positive
// result.
int CompareNames(const CString& a, const CString& b) {
  return CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, a, -1, b, -1) - CSTR_EQUAL;
}

// A top-level row and its child rows; or child rows whose parent's row the result does not hold.
struct Family {
  long head = -1;
  std::vector<size_t> children;
  // The parent's name (a top-level row's second name, a child's first).
  const CString* key = nullptr;
  // The top-level row stands after its children (the tree lists an open item's children before it).
  bool headLast = false;
};

}  // namespace

void AcdReportSort::Click(int column) {
  if (column < 0) return;
  if (m_order != None && column == m_nColumn) {
    m_order = m_order == Ascending ? Descending : None;
  } else {
    m_nColumn = column;
    m_order = Ascending;
  }
}

// A negative column forces None, so an active order has a column of 0 or more.
void AcdReportSort::Set(int column, Order order) {
  m_nColumn = column;
  m_order = column < 0 ? None : order;
}

std::vector<size_t> AcdReportSort::Arrange(const AcdGridResult& result) const {
  const std::vector<AcdGridRow>& rows = result.rows;
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order[i] = i;
  if (m_order == None || rows.empty()) return order;

  const bool descending = m_order == Descending;
  // Column 0 gives -1, which means sorting by name; column 3 gives block 2.
  const int block = m_nColumn - 1;
  // A row's figure in the column; NaN for none.
  auto figure = [&](size_t r) {
    const std::vector<AcdGridCell>& cells = rows[r].cells;
    return (size_t)block < cells.size() ? cells[(size_t)block].figure : NAN;
  };
  auto less = [&](size_t a, size_t b) {
    if (block < 0) {
      // A row's own name: the second (the first is a child's parent).
      const int c = CompareNames(rows[a].second, rows[b].second);
      return descending ? c > 0 : c < 0;
    }
    const double x = figure(a), y = figure(b);
    // This test stands before the direction is looked at, which keeps rows without a figure last
    // both ways. Two such rows count as equal, as a sort's comparison requires.
    if (std::isnan(x) || std::isnan(y)) return !std::isnan(x) && std::isnan(y);
    return descending ? x > y : x < y;
  };

  std::vector<size_t> totals;
  std::vector<Family> families;
  // Maps a name's exact text to its latest family. It holds indexes because families may move in
  // memory as the vector grows.
  std::map<std::string, size_t> byName;
  auto familyOf = [&](const CString& name) -> Family& {
    auto [at, made] = byName.try_emplace(name.str(), families.size());
    if (made) families.push_back({-1, {}, &name, false});
    return families[at->second];
  };
  for (size_t r = 0; r < rows.size(); ++r) {
    const AcdGridRow& row = rows[r];
    if (row.first.IsEmpty() && row.second.IsEmpty()) {
      totals.push_back(r);
    } else if (row.first.IsEmpty()) {
      Family& f = familyOf(row.second);
      if (f.head >= 0) {
        // The same name again: a family of its own.
        families.push_back({(long)r, {}, &row.second, false});
        // Children read from here on join the newer family. The reference f may dangle after the
        // push_back and must not be used again.
        byName[row.second.str()] = families.size() - 1;
      } else {
        f.head = (long)r;
        f.headLast = !f.children.empty();
      }
    } else {
      familyOf(row.first).children.push_back(r);
    }
  }
  // Children must be sorted before the families, because a family without a top-level row is
  // ranked by its first child: with figures 5 and 2 it ranks by 2 ascending and by 5 descending.
  for (Family& f : families) std::stable_sort(f.children.begin(), f.children.end(), less);
  auto leader = [&](const Family& f) { return f.head >= 0 ? (size_t)f.head : f.children.front(); };
  std::stable_sort(families.begin(), families.end(), [&](const Family& a, const Family& b) {
    // Names compare by key, since the leader of a family without a top-level row is a child, whose
    // second name is its own and not the parent's.
    if (block < 0) {
      const int c = CompareNames(*a.key, *b.key);
      return descending ? c > 0 : c < 0;
    }
    return less(leader(a), leader(b));
  });
  order.clear();
  order.insert(order.end(), totals.begin(), totals.end());
  for (const Family& f : families) {
    if (f.head >= 0 && !f.headLast) order.push_back((size_t)f.head);
    order.insert(order.end(), f.children.begin(), f.children.end());
    if (f.head >= 0 && f.headLast) order.push_back((size_t)f.head);
  }
  return order;
}

CString AcdReportSort::ToText(const CString& pageTitle, const std::vector<CString>& blockTitles) const {
  const int column = GetColumn();
  // An unsorted page, or a column beyond the page's blocks, gives an empty text, which FromText
  // reads as not sorted.
  if (column < 0 || column > (int)blockTitles.size()) return CString();
  const CString title = column == kNames ? pageTitle : blockTitles[(size_t)column - 1];
  return CString(m_order == Ascending ? kAscending : kDescending) + AcdOneLine(title).c_str();
}

AcdReportSort AcdReportSort::FromText(const CString& text, const CString& pageTitle,
                                      const std::vector<CString>& blockTitles) {
  AcdReportSort sort;
  const std::string s = text.str();
  Order order = None;
  std::string title;
  for (auto [prefix, o] : {std::pair{std::string(kAscending), Ascending}, {std::string(kDescending), Descending}})
    if (s.compare(0, prefix.size(), prefix) == 0) order = o, title = s.substr(prefix.size());
  if (order == None) return sort;
  if (title == AcdOneLine(pageTitle)) {
    sort.Set(kNames, order);
  } else {
    // Title i belongs to column 1 + i. If two blocks share a title, the last one wins.
    for (size_t i = 0; i < blockTitles.size(); ++i)
      if (title == AcdOneLine(blockTitles[i])) sort.Set(1 + (int)i, order);
  }
  return sort;
}

void AcdReportSort::Save(const CString& pageTitle, const std::vector<CString>& blockTitles) const {
  CAcdDoc::GetSettingsProfile().WriteProfileString(kSection, pageTitle, ToText(pageTitle, blockTitles));
}

AcdReportSort AcdReportSort::Load(const CString& pageTitle, const std::vector<CString>& blockTitles) {
  return FromText(CAcdDoc::GetSettingsProfile().GetProfileString(kSection, pageTitle, ""), pageTitle, blockTitles);
}
