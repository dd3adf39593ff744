// The tree's answers to the automation channel: its visible items and where their labels are, for tests that drive
// a program from another process and click items as a user does.
#include "platform/backend/automation.h"
#include "toolkit/controls/tree/tree_view.h"

BOOL SECTreeBaseV::OnTreeAutomationQuery(UINT message, LPARAM lParam) {
  if (message != platform::AutomationQueryMessage() || !lParam) return FALSE;
  auto* q = reinterpret_cast<platform::AutomationQuery*>(lParam);
  const std::vector<std::string>& w = q->words;
  if (w.size() == 1 && w[0] == "items") {
    q->answer.clear();
    for (int row = 0; row < GetItemCount(); ++row) q->answer.push_back((LPCTSTR)GetItemText(HandleOf(NodeOfRow(row))));
    return TRUE;
  }
  if (w.size() == 1 && w[0] == "selected") {
    HTREEITEM caret = GetCaretItem();
    q->answer = {caret ? std::string((LPCTSTR)GetItemText(caret)) : std::string()};
    return TRUE;
  }
  if (w.size() == 2 && w[0] == "item") {
    for (int row = 0; row < GetItemCount(); ++row) {
      if (GetItemText(HandleOf(NodeOfRow(row))) != w[1].c_str()) continue;
      RECT r{};
      if (!GetItemRect(row, &r, LVIR_LABEL)) return FALSE;
      q->answer = {std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)};
      return TRUE;
    }
  }
  return FALSE;
}
