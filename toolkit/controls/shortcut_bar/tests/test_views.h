// Views and bars the shortcut-bar tests put in their bars: a view drawing rows of text, a bar recording its hooks.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/framework/docview/view.h"
#include "platform/framework/core/window_dc.h"
#include "toolkit/controls/shortcut_bar/shortcut_bar.h"

namespace shortcut_test {

inline std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A view drawing m_rows numbered rows of text, as the monitor's trees fill their bars.
class RowsView : public CView {
  DECLARE_DYNCREATE(RowsView)
public:
  int m_rows = 6;
  CString m_prefix = "Row";
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < m_rows; ++i) {
      CString s;
      s.Format("%s %d", (LPCTSTR)m_prefix, i + 1);
      pDC->TextOut(4, 2 + i * 16, s);
    }
  }
};

// A second view class, as the monitor has one per tree.
class AgentsView : public RowsView {
  DECLARE_DYNCREATE(AgentsView)
public:
  AgentsView() { m_prefix = "Agent"; }
};

// A shortcut bar whose hooks answer as told and record what they were asked.
class HookBar : public SECShortcutBar {
  DECLARE_DYNCREATE(HookBar)
public:
  enum class Answer { Default, Refuse, Allow };
  Answer m_activate = Answer::Default;
  BOOL m_windowOk = TRUE;
  std::vector<int> m_asked;  // CanActivateBar's indexes
  std::vector<std::pair<int, int>> m_steps;  // open extents of the old and new bar at each CalcBarRects
  int m_old = -1, m_new = -1;

  BOOL CanActivateBar(int nIndex) override {
    m_asked.push_back(nIndex);
    if (m_activate == Answer::Refuse) return FALSE;
    if (m_activate == Answer::Allow) return TRUE;
    return SECShortcutBar::CanActivateBar(nIndex);
  }
  BOOL OnBarWndCreated(CWnd*) override { return m_windowOk; }
  void AnimateBarSwitch(int nOld, int nNew) override {
    m_old = nOld;
    m_new = nNew;
    SECShortcutBar::AnimateBarSwitch(nOld, nNew);
    m_old = m_new = -1;
  }
  void CalcBarRects(BOOL bVertical, const RECT& rc) override {
    if (m_old >= 0) m_steps.emplace_back(GetBar(m_old)->m_nOpenExtent, GetBar(m_new)->m_nOpenExtent);
    SECShortcutBar::CalcBarRects(bVertical, rc);
  }
};

}  // namespace shortcut_test
