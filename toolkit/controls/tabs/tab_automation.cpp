// The 3-D tab control's answers to the automation channel: its labels and where its tabs are, for tests that drive
// a program from another process and click a tab as a user does.
#include <cstdlib>

#include "platform/backend/automation.h"
#include "toolkit/controls/tabs/tab_control_3d.h"

BOOL SEC3DTabControl::OnTabAutomationQuery(UINT message, LPARAM lParam) {
  if (message != platform::AutomationQueryMessage() || !lParam) return FALSE;
  auto* q = reinterpret_cast<platform::AutomationQuery*>(lParam);
  const std::vector<std::string>& w = q->words;
  if (w.size() == 1 && w[0] == "tabs") {
    q->answer.clear();
    for (int i = 0; i < GetTabCount(); ++i) q->answer.push_back((LPCTSTR)GetTab(i)->m_csLabel);
    return TRUE;
  }
  if (w.size() == 2 && w[0] == "tab") {
    int index = std::atoi(w[1].c_str());
    RECT r{};
    if (!IsValidTab(index) || !GetTabRect(index, &r)) return FALSE;
    q->answer = {std::to_string(r.left), std::to_string(r.top), std::to_string(r.right), std::to_string(r.bottom)};
    return TRUE;
  }
  return FALSE;
}
