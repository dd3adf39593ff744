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
  // The grid's height as the split chose it, whatever the page's size makes of it now.
  int GetSplit() const { return m_nSplit; }

protected:
  // Code 0 to the grid, 1 to the grid and then the records, 2 to the records, others to nobody.
  void PassOnRefresh(WPARAM wParam, LPARAM lParam) override;
  bool HasRecords() const override { return true; }
  // Half and half until the page was first activated and sized once more; then the split stays as it was or as the
  // user dragged it. Where the page is too small for it, the grid gives way so that the records keep room for
  // kKeptRecords record rows (while the grid keeps as much); the split comes back when the page grows again.
  void SetRowHeights() override;
  static constexpr int kKeptRecords = 3;

  bool m_bSplitEvenly = true;
  bool m_bActivatedOnce = false;
  // The grid's height as the split chose it (even, or the user's drag), and the height last given to the splitter
  // for it: an ideal height that differs from it was set since, by the user.
  int m_nSplit = 0;
  int m_nGiven = 0;
};
