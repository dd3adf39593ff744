/*
 * Sets up the three pages of the tab window, each giving the shared host its page index and pane
 * classes. The first two keep the host's row heights and routing, while the call-statistics page
 * overrides both. Refreshes reach that routing from the host's TakeRefresh, which first checks
 * that data still answers what the window shows.
 */
#include "acdclient/ui/views/acd_host_views.h"

#include <algorithm>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/empty_view.h"

IMPLEMENT_DYNCREATE(CAcdStatusView, CAcdHostView)
IMPLEMENT_DYNCREATE(CAcdStatsView, CAcdHostView)
IMPLEMENT_DYNCREATE(CAcdCallStatsView, CAcdHostView)

BEGIN_MESSAGE_MAP(CAcdStatusView, CAcdHostView)
  ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CAcdStatusView::CAcdStatusView()
    : CAcdHostView(0, RUNTIME_CLASS(CAcdStatusGridView), RUNTIME_CLASS(CEmptyView), CSize(100, 100)) {}

CAcdStatsView::CAcdStatsView()
    : CAcdHostView(1, RUNTIME_CLASS(CAcdStatsGridView), RUNTIME_CLASS(CEmptyView), CSize(100, 100)) {}

CAcdCallStatsView::CAcdCallStatsView()
    : CAcdHostView(2, RUNTIME_CLASS(CAcdCallStatsGridView), RUNTIME_CLASS(CAcdCallStatsDetailsView),
                   CSize(100, 200)) {}

void CAcdCallStatsView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) {
  if (CAcdDoc* doc = GetAcdDoc()) {
    doc->SetActiveGrid(m_nPage);
    m_bActivatedOnce = true;
  }
  CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
}

// PassHeldRecords also comes through here, with ACD_REFRESH_DETAILS, so records that waited for
// the grid's figures reach the lower pane like any others.
void CAcdCallStatsView::PassOnRefresh(WPARAM wParam, LPARAM lParam) {
  switch (AcdRefreshCode(wParam)) {
    case ACD_REFRESH_DATA:
      SendToPane(0, wParam, lParam);
      break;
    case ACD_REFRESH_CLEAR:
      SendToPane(0, wParam, lParam);
      SendToPane(1, wParam, lParam);
      break;
    case ACD_REFRESH_DETAILS:
      SendToPane(1, wParam, lParam);
      break;
    default:
      break;
  }
}

void CAcdCallStatsView::SetRowHeights() {
  CRect rect;
  GetWindowRect(&rect);
  if (m_bSplitEvenly) {
    m_nSplit = m_nGiven = rect.Height() / 2;
    m_wndSplitter.SetRowInfo(0, m_nSplit, 0);
    if (m_bActivatedOnce) m_bSplitEvenly = false;
    return;
  }
  // A drag has to be picked up before SetRowInfo below overwrites the ideal height.
  if (const int ideal = m_wndSplitter.GetIdealHeight(0); ideal != m_nGiven) m_nSplit = ideal;
  // The records' caption, titles and a few record rows under the splitter bar.
  auto* records = dynamic_cast<CAcdCallStatsDetailsView*>(GetPane(1));
  const int kept = (records ? records->HeightForRecords(kKeptRecords) : 0) + m_wndSplitter.GetBarHeight();
  // With 120 kept, a height of 400 leaves the grid at most 280: a split of 300 is cut to 280, but
  // m_nSplit stays 300 and applies again at 600, where the limit is 480.
  const int most = rect.Height() >= 2 * kept ? rect.Height() - kept : rect.Height() / 2;
  m_nGiven = std::min(m_nSplit, most);
  m_wndSplitter.SetRowInfo(0, m_nGiven, 0);
}
