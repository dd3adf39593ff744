#include "acdclient/ui/reports/report_sort.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/locale/compare_string.h"

void AcdReportSort::Click(int column) {
  if (column < 0) return;
  if (m_order != None && column == m_nColumn) {
    m_order = m_order == Ascending ? Descending : None;
  } else {
    m_nColumn = column;
    m_order = Ascending;
  }
}

void AcdReportSort::Set(int column, Order order) {
  m_nColumn = column;
  m_order = column < 0 ? None : order;
}

bool AcdReportSort::ParseFigure(const CString& text, double& value) {
  const std::string& s = text.str();
  size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  if (i >= s.size()) return false;
  if (s.find(':') != std::string::npos) {
    // Hours, then minutes and seconds of two digits each.
    double total = 0;
    int parts = 0;
    while (i <= s.size()) {
      size_t end = s.find(':', i);
      if (end == std::string::npos) end = s.size();
      if (end == i || (parts > 0 && end - i != 2)) return false;
      for (size_t k = i; k < end; ++k)
        if (s[k] < '0' || s[k] > '9') return false;
      total = total * 60 + std::strtod(s.substr(i, end - i).c_str(), nullptr);
      ++parts;
      i = end + 1;
    }
    if (parts < 2 || parts > 3) return false;
    value = negative ? -total : total;
    return true;
  }
  bool digits = false, point = false;
  for (size_t k = i; k < s.size(); ++k) {
    if (s[k] >= '0' && s[k] <= '9') digits = true;
    else if (s[k] == '.' && !point) point = true;
    else return false;
  }
  if (!digits) return false;
  value = std::strtod(s.c_str(), nullptr);
  return true;
}

namespace {

// A top-level row and the child rows that follow it; or child rows of one parent that came without it.
struct Family {
  long head = -1;
  std::vector<size_t> children;
  const CString* key = nullptr;
};

// One sort key: a figure, or a text; missing (no cell, "-", empty) comes last whichever the order.
struct Key {
  bool present = false;
  double figure = 0;
  const CString* text = nullptr;
};

}  // namespace

std::vector<size_t> AcdReportSort::Arrange(const AcdGridResult& result) const {
  const std::vector<AcdGridRow>& rows = result.rows;
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order[i] = i;
  if (m_order == None || rows.empty()) return order;

  static const CString none;
  const int block = m_nColumn - 1;
  auto textOf = [&](size_t r) -> const CString& {
    const AcdGridRow& row = rows[r];
    // A row's own name: the second (the first is a child's parent).
    if (block < 0) return row.second;
    return (size_t)block < row.cells.size() ? row.cells[(size_t)block].text : none;
  };
  // Figures when every text of the column that holds one reads as a figure; else texts.
  bool figures = block >= 0;
  for (size_t r = 0; figures && r < rows.size(); ++r) {
    const CString& t = textOf(r);
    double v;
    if (!t.IsEmpty() && t != "-" && !ParseFigure(t, v)) figures = false;
  }
  std::vector<Key> keys(rows.size());
  for (size_t r = 0; r < rows.size(); ++r) {
    const CString& t = textOf(r);
    Key& k = keys[r];
    if (figures) k.present = ParseFigure(t, k.figure);
    else k.present = !t.IsEmpty() && t != "-", k.text = &t;
  }
  const bool descending = m_order == Descending;
  auto less = [&](size_t a, size_t b) {
    const Key &x = keys[a], &y = keys[b];
    if (x.present != y.present) return x.present;
    if (!x.present) return false;
    int c;
    if (figures) c = x.figure < y.figure ? -1 : x.figure > y.figure ? 1 : 0;
    else c = CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, *x.text, -1, *y.text, -1) - CSTR_EQUAL;
    return descending ? c > 0 : c < 0;
  };

  std::vector<size_t> totals;
  std::vector<Family> families;
  for (size_t r = 0; r < rows.size(); ++r) {
    const AcdGridRow& row = rows[r];
    if (row.first.IsEmpty()) {
      if (row.second.IsEmpty()) {
        totals.push_back(r);
      } else {
        families.push_back({(long)r, {}, &row.second});
      }
      continue;
    }
    if (families.empty() || *families.back().key != row.first) families.push_back({-1, {}, &row.first});
    families.back().children.push_back(r);
  }
  for (Family& f : families) std::stable_sort(f.children.begin(), f.children.end(), less);
  // A family without its top-level row sorts by its first child (by its parent's name among the names).
  auto leader = [&](const Family& f) { return f.head >= 0 ? (size_t)f.head : f.children.front(); };
  if (block < 0) {
    std::stable_sort(families.begin(), families.end(), [&](const Family& a, const Family& b) {
      const int c = CompareString(LOCALE_USER_DEFAULT, SORT_STRINGSORT | NORM_IGNORECASE, *a.key, -1, *b.key, -1) -
                    CSTR_EQUAL;
      return descending ? c > 0 : c < 0;
    });
  } else {
    std::stable_sort(families.begin(), families.end(),
                     [&](const Family& a, const Family& b) { return less(leader(a), leader(b)); });
  }
  order.clear();
  order.insert(order.end(), totals.begin(), totals.end());
  for (const Family& f : families) {
    if (f.head >= 0) order.push_back((size_t)f.head);
    order.insert(order.end(), f.children.begin(), f.children.end());
  }
  return order;
}
