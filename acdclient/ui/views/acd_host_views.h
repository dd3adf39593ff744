// The three pages of the tab window: the current-status and status-statistics hosts keep their placeholder pane at
// zero height; the call-statistics host shows the detailed call records below its grid.
#pragma once
#include "acdclient/ui/views/acd_host_view.h"

class CAcdStatusView : public CAcdHostView {
  DECLARE_DYNCREATE(CAcdStatusView)
public:
  CAcdStatusView();

protected:
  DECLARE_MESSAGE_MAP()
};

class CAcdStatsView : public CAcdHostView {
  DECLARE_DYNCREATE(CAcdStatsView)
public:
  CAcdStatsView();
};

class CAcdCallStatsView : public CAcdHostView {
  DECLARE_DYNCREATE(CAcdCallStatsView)
public:
  CAcdCallStatsView();

  void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
  BOOL IsSplitEvenly() const { return m_bSplitEvenly; }
  BOOL WasActivatedOnce() const { return m_bActivatedOnce; }

protected:
  // Code 0 to the grid, 1 to the grid and then the records, 2 to the records, others to nobody.
  void PassOnRefresh(WPARAM wParam, LPARAM lParam) override;
  bool HasRecords() const override { return true; }
  // Half and half until the page was first activated and sized once more; then the user's split stays, the grid
  // giving way where the records would keep less than kKeptPaneHeight (with the splitter bar; pixels of the classic
  // screen, at the screen's scale).
  void SetRowHeights() override;
  static constexpr int kKeptPaneHeight = 90;

  bool m_bSplitEvenly = true;
  bool m_bActivatedOnce = false;
};
