// The tab window with the three pages, and the call-statistics host: the pages, tab icons and fonts, the page index
// handed to the document, no context menu; the call-statistics pass-on table and its split rules.
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/empty_view.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/modal_script.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/sync/event.h"
#include "large_page.h"
#include "views_test_support.h"

using namespace viewtest;
using platform::headless::GetWindowPixel;

namespace {

class TabWndTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    GxInit(0, 0);
  }
  CAcdTabWnd* MakeTabs(int cx = 900, int cy = 600) { return MakeClient<CAcdTabWnd>(cx, cy, WS_CHILD | WS_VISIBLE); }
  CAcdHostView* Page(CAcdTabWnd* tabs, int i) { return dynamic_cast<CAcdHostView*>(tabs->GetTabWnd().GetPage(i)); }
  static bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
};

}  // namespace

TEST_F(TabWndTest, ThreePagesRegisterAndTheFirstIsActive) {
  CAcdTabWnd* tabs = MakeTabs();
  ASSERT_NE(tabs, nullptr);
  SEC3DTabWnd& w = tabs->GetTabWnd();
  ASSERT_EQ(w.GetTabCount(), 3);
  EXPECT_EQ(w.GetDlgCtrlID(), AFX_IDW_PANE_FIRST);
  const char* labels[3] = {"Current status", "Status statistics", "Call statistics"};
  CRuntimeClass* classes[3] = {RUNTIME_CLASS(CAcdStatusView), RUNTIME_CLASS(CAcdStatsView),
                               RUNTIME_CLASS(CAcdCallStatsView)};
  for (int i = 0; i < 3; ++i) {
    LPCTSTR label = nullptr;
    BOOL selected = FALSE;
    CWnd* page = nullptr;
    void* extra = nullptr;
    ASSERT_TRUE(w.GetTabInfo(i, label, selected, page, extra));
    EXPECT_STREQ(label, labels[i]);
    EXPECT_TRUE(page->IsKindOf(classes[i]));
    EXPECT_EQ(selected, i == 0);
    EXPECT_NE(w.Get3DTabControl()->Get3DTab(i)->m_hIcon, nullptr);
    // Every page registered once both its panes existed.
    EXPECT_EQ(doc->hostWnd[i], page->m_hWnd);
    EXPECT_EQ(doc->hostEvent[i], Page(tabs, i)->GetEvent());
  }
  EXPECT_EQ(doc->hostsRegistered, 1);
  EXPECT_TRUE(Page(tabs, 0)->IsWindowVisible());
  EXPECT_EQ(tabs->GetActiveView(), Page(tabs, 0));
  // The selected tab in the 600 font, the others in the 500 font.
  LOGFONT active{}, normal{};
  w.Get3DTabControl()->GetTabFont(0)->GetLogFont(&active);
  w.Get3DTabControl()->GetTabFont(1)->GetLogFont(&normal);
  EXPECT_STREQ(normal.lfFaceName, "Times Roman");
  EXPECT_EQ(std::max(active.lfWeight, normal.lfWeight), 600);
  EXPECT_EQ(std::min(active.lfWeight, normal.lfWeight), 500);
  // The private notice is answered with 0.
  EXPECT_EQ(tabs->SendMessage(WM_USER + 1000, 1, 0), 0);
  // The status and statistics pages never show their lower pane.
  for (int i = 0; i < 2; ++i) {
    int cur = -1, min = -1;
    Page(tabs, i)->GetSplitter().GetRowInfo(1, cur, min);
    EXPECT_EQ(cur, 0) << i;
  }
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("tab_wnd_start.png")));
}

TEST_F(TabWndTest, AClickOnATabTellsTheDocumentItsPageAndARightClickOpensNoMenu) {
  CAcdTabWnd* tabs = MakeTabs();
  ASSERT_NE(tabs, nullptr);
  SEC3DTabControl* strip = tabs->GetTabWnd().Get3DTabControl();
  RECT r;
  strip->GetTabRect(2, &r);
  platform::headless::Click(strip->m_hWnd, CRect(r).CenterPoint());
  Pump();
  EXPECT_EQ(doc->activeGrid, 2);
  EXPECT_EQ(tabs->GetActiveView(), Page(tabs, 2));
  strip->GetTabRect(1, &r);
  platform::headless::Click(strip->m_hWnd, CRect(r).CenterPoint());
  Pump();
  EXPECT_EQ(doc->activeGrid, 1);
  // A right click on the tab area: no popup menu shown.
  size_t before = platform::headless::ModalLog().size();
  tabs->SendMessage(WM_CONTEXTMENU, (WPARAM)strip->m_hWnd, MAKELPARAM(r.left + 5, r.top + 5));
  Pump();
  EXPECT_EQ(platform::headless::ModalLog().size(), before);
}

TEST_F(TabWndTest, TheCallStatisticsHostPassesCodesOnByItsTableAndSplitsEvenlyUntilActivated) {
  CAcdTabWnd* tabs = MakeTabs();
  ASSERT_NE(tabs, nullptr);
  auto* host = dynamic_cast<CAcdCallStatsView*>(Page(tabs, 2));
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(host->GetPane(0)->IsKindOf(RUNTIME_CLASS(CAcdCallStatsGridView)));
  EXPECT_TRUE(host->GetPane(1)->IsKindOf(RUNTIME_CLASS(CAcdCallStatsDetailsView)));
  auto* records = static_cast<CAcdCallStatsDetailsView*>(host->GetPane(1));
  // Code 5 passes nothing on but sets the event.
  BYTE flag = 1;
  ResetEvent(host->GetEvent());
  host->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CHART_FLAG, (LPARAM)&flag);
  EXPECT_TRUE(IsSet(host->GetEvent()));
  // Code 2 reaches the records pane: an empty page shows the bare caption.
  AcdRecordPage page;
  ResetEvent(host->GetEvent());
  host->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page);
  EXPECT_TRUE(IsSet(host->GetEvent()));
  EXPECT_EQ(records->GetCaption(), CString("Call Statistics Detailed Information"));
  EXPECT_EQ(records->GetScrollInfoRecord().nMax, 0);

  // Before the page was ever activated every resize splits half and half.
  EXPECT_TRUE(host->IsSplitEvenly());
  auto rowHeight = [&](int row) {
    int cur = 0, min = 0;
    host->GetSplitter().GetRowInfo(row, cur, min);
    return cur;
  };
  // The page is hidden, so sizes come to it directly here.
  for (int cy : {300, 410}) {
    host->SetWindowPos(nullptr, 0, 0, 600, cy, SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(rowHeight(0), cy / 2);
  }
  EXPECT_TRUE(host->IsSplitEvenly());
  // The first activation sizes the page: that sizing splits evenly once more; later ones keep the user's split.
  tabs->GetTabWnd().ActivateTab(2);
  Pump();
  EXPECT_TRUE(host->WasActivatedOnce());
  EXPECT_FALSE(host->IsSplitEvenly());
  CRect rect;
  host->GetWindowRect(&rect);
  EXPECT_EQ(rowHeight(0), rect.Height() / 2);
  host->GetSplitter().SetRowInfo(0, 120, 0);
  host->GetSplitter().RecalcLayout();
  frame->SetWindowPos(nullptr, 0, 0, 900, 520, SWP_NOZORDER | SWP_NOMOVE);
  frame->RecalcLayout();
  Pump();
  host->GetWindowRect(&rect);
  EXPECT_NE(rect.Height() / 2, 120);
  EXPECT_EQ(rowHeight(0), 120);
}

// Ctrl+PageDown and Ctrl+PageUp in a page's grid page the grid, whose key table takes Page Down and Page Up with any
// modifier: the tab window steps pages by them only while its strip has the focus, leaves them to the grid, and the
// page stays. The keys are held while the loop takes them, each offered to the windows' translation first as the
// program's loop does.
TEST_F(TabWndTest, ControlPageKeysInAPagesGridPageTheGrid) {
  CAcdTabWnd* tabs = MakeTabs(900, 500);
  ASSERT_NE(tabs, nullptr);
  SEC3DTabWnd& w = tabs->GetTabWnd();
  w.ActivateTab(2);
  auto* grid = dynamic_cast<CAcdGridView*>(Page(tabs, 2)->GetPane(0));
  ASSERT_NE(grid, nullptr);
  const AcdGridResult rows = LargeGroup(200, 0);
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&rows);
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return !grid->IsFilling(); }, 120000));
  grid->SetFocus();
  Pump();
  for (UINT key : {VK_NEXT, VK_NEXT, VK_PRIOR}) {
    SCOPED_TRACE(key);
    const ROWCOL top = grid->GetTopRow();
    platform::headless::KeyDown(VK_CONTROL);
    platform::headless::KeyDown(key);
    for (MSG msg; ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE);) {
      if (CWnd::WalkPreTranslateTree(frame->m_hWnd, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
    platform::headless::KeyUp(key);
    platform::headless::KeyUp(VK_CONTROL);
    Pump();
    if (key == VK_NEXT) {
      EXPECT_GT(grid->GetTopRow(), top);
    } else {
      EXPECT_LT(grid->GetTopRow(), top);
    }
    int active = -1;
    w.GetTabControl()->GetActiveTab(active);
    EXPECT_EQ(active, 2);
    EXPECT_EQ(::GetFocus(), grid->m_hWnd);
  }
}
