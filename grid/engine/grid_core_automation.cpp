// The grid's answers to the automation channel: the texts its cells draw, read by tests that drive a program from
// another process.
#include <cstdlib>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "platform/backend/automation.h"

namespace {

bool ParseIndex(const std::string& s, ROWCOL* value) {
  char* end = nullptr;
  unsigned long v = std::strtoul(s.c_str(), &end, 10);
  if (s.empty() || *end) return false;
  *value = (ROWCOL)v;
  return true;
}

}  // namespace

BOOL CGXGridCore::OnGridAutomationQuery(UINT message, LPARAM lParam) {
  if (message != platform::AutomationQueryMessage() || !lParam) return FALSE;
  auto* q = reinterpret_cast<platform::AutomationQuery*>(lParam);
  const std::vector<std::string>& w = q->words;
  const ROWCOL rows = GetRowCount(), cols = GetColCount();
  // What a cell shows: its control's text of the composed value; nothing inside a covered block but at its
  // top-left cell, nothing in a hidden row or column.
  auto drawnText = [&](ROWCOL r, ROWCOL c) -> std::string {
    if (IsRowHidden(r) || IsColHidden(c)) return {};
    CGXRange covered;
    if (GetCoveredCellsRowCol(r, c, covered) && (covered.top != r || covered.left != c)) return {};
    CGXStyle style;
    ComposeStyleRowCol(r, c, &style);
    CString text;
    CGXControl* control = GetControl(r, c);
    if (!control || !control->FormatValueText(text, r, c, nullptr, style)) text = style.GetValue();
    return (LPCTSTR)text;
  };
  ROWCOL r = 0, c = 0;
  if (w.size() == 1 && w[0] == "size") {
    q->answer = {std::to_string(rows), std::to_string(cols)};
  } else if (w.size() == 3 && w[0] == "cell" && ParseIndex(w[1], &r) && ParseIndex(w[2], &c) && r <= rows &&
             c <= cols) {
    q->answer = {drawnText(r, c)};
  } else if (w.size() == 3 && w[0] == "rect" && ParseIndex(w[1], &r) && ParseIndex(w[2], &c) && r <= rows &&
             c <= cols) {
    // Where the cell lies in the grid window's client area (left, top, right, bottom).
    const RECT rect = CalcRectFromRowCol(r, c);
    q->answer = {std::to_string(rect.left), std::to_string(rect.top), std::to_string(rect.right),
                 std::to_string(rect.bottom)};
  } else if (w.size() == 2 && w[0] == "row" && ParseIndex(w[1], &r) && r <= rows) {
    q->answer.clear();
    for (c = 0; c <= cols; ++c) q->answer.push_back(drawnText(r, c));
  } else {
    return FALSE;
  }
  return TRUE;
}
