// The monitor with its real views against a database server of its own: the trees after the connect, a selection
// filling the pages, the tabs, the agents bar, a status change shown in blue at the next poll, chart bars switched
// by View > Show Graphics, the detailed records, a disconnect and a connect; snapshots of the main window.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_basic_bar.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/acd_tab_wnd.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "acdclient/ui/views/acd_view.h"
#include "acdclient/ui/views/tests/app_views_fixture.h"
#include "platform/controls/standard/edit.h"
#include "platform/controls/standard/list_box.h"
#include "platform/time/tick_count.h"
#include "platform/window/scroll_bar.h"
#include "toolkit/controls/shortcut_bar/sec_bar.h"

using namespace vxatest;

TEST_F(AppViewsTest, ConnectSelectSwitchPagesAndBarsSeeAChangeInBlueAndSwitchChartBars) {
  Connect("vxa1");
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  EXPECT_EQ(groups->GetItemText(root), CString("VXA (vxa1)"));
  HTREEITEM sales = Find(groups, root, "GSales");
  HTREEITEM support = Find(groups, root, "GSupport");
  ASSERT_TRUE(sales && support);
  EXPECT_NE(Find(groups, sales, "AAnn"), nullptr);
  EXPECT_NE(Find(groups, sales, "ABob"), nullptr);

  // The server as caret with Sales expanded: the total, Sales's agents, Sales, Support.
  groups->Expand(sales, TVE_EXPAND);
  ClickItem(groups, root);
  CAcdGridView* status = Grid(0);
  // The expanded selection (a refresh of the selection before the click may come first).
  ASSERT_TRUE(WaitFor([&] { return RowOf(status, "GSupport") && RowOf(status, "AAnn"); }));
  EXPECT_EQ(status->GetStoredValueText(status->GetFirstDataRow(), 0), CString("ACD"));
  ROWCOL salesRow = RowOf(status, "GSales"), supportRow = RowOf(status, "GSupport");
  ROWCOL annRow = RowOf(status, "AAnn"), bobRow = RowOf(status, "ABob");
  ASSERT_TRUE(salesRow && annRow && bobRow);
  EXPECT_LT(annRow, salesRow);
  // Sales: Ann online, Bob busy, 3 calls waiting; Support: Bob busy, Cid offline, 1 call.
  const char* salesValues[6] = {"1", "0", "1", "0", "0", "3"};
  const char* supportValues[6] = {"0", "1", "1", "0", "0", "1"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Value(status, salesRow, i), CString(salesValues[i])) << i;
    EXPECT_EQ(Value(status, supportRow, i), CString(supportValues[i])) << i;
  }
  // Ann's online time started an hour ago.
  EXPECT_EQ(Value(status, annRow, 0).Left(4), CString("01:0"));
  EXPECT_EQ(status->GetStoredValueText(annRow, 0), CString("GSales"));

  // The other pages: their columns and titles.
  ClickTab(1);
  EXPECT_EQ(doc->activeGrid, 1);
  CAcdGridView* stats = Grid(1);
  ASSERT_TRUE(WaitFor([&] { return RowOf(stats, "GSales") != 0; }));
  EXPECT_EQ(stats->GetColCount(), 56u);
  EXPECT_EQ(stats->GetStoredValueText(0, CAcdGridView::BlockColumn(0)), AcdStatsColumnTitles[0]);
  ClickTab(2);
  EXPECT_EQ(doc->activeGrid, 2);
  CAcdGridView* calls = Grid(2);
  ASSERT_TRUE(WaitFor([&] { return RowOf(calls, "GSales") != 0; }));
  EXPECT_EQ(calls->GetColCount(), 89u);
  EXPECT_EQ(calls->GetStoredValueText(0, CAcdGridView::BlockColumn(3)), AcdCallStatsColumnTitles[3]);

  // The agents bar: the document's active tree becomes 1 with that tree's keys.
  HTREEITEM agentsRoot = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (agentsRoot = agents->GetChildItem(TVI_ROOT)) != nullptr; }));
  RECT label = bar->GetBar(1)->GetLabelRect();
  platform::headless::Click(bar->m_hWnd, CRect(label).CenterPoint());
  ASSERT_TRUE(WaitFor([&] { return doc->activeTree == 1; }, 60000));
  EXPECT_TRUE(agents->IsActive());
  EXPECT_FALSE(groups->IsActive());
  EXPECT_EQ(doc->selection, agents->GetKeys());

  // Back to the groups and the first page; a status change shows at the next poll, in blue.
  label = bar->GetBar(0)->GetLabelRect();
  platform::headless::Click(bar->m_hWnd, CRect(label).CenterPoint());
  ClickTab(0);
  ASSERT_TRUE(WaitFor([&] { return doc->activeTree == 0 && doc->activeGrid == 0 && RowOf(status, "GSupport"); }));
  // A status change leaves the change counter alone (it counts names, states and memberships), so the trees are
  // not read again and the selection, with the previous figures to compare, stays.
  ASSERT_EQ(ExecOn(server, "UPDATE stock_relations SET Status = 3, Timestamp = UNIX_TIMESTAMP() "
                           "WHERE Serv_Name = 'vxa1' AND Agent_Name = 'Cid'"),
            "");
  // Read at the refresh that first shows the change (the next one has nothing changed).
  COLORREF awayColor = 0, queueColor = 0;
  CString offline;
  ASSERT_TRUE(WaitForEach([&] {
    ROWCOL r = RowOf(status, "GSupport");
    if (!r || Value(status, r, 3) != "1") return false;
    offline = Value(status, r, 1);
    CGXStyle style;
    status->ComposeStyleRowCol(r, ValueColumn(status, r, 3), &style);
    awayColor = style.GetTextColor();
    status->ComposeStyleRowCol(r, ValueColumn(status, r, 5), &style);
    queueColor = style.GetTextColor();
    return true;
  }));
  EXPECT_EQ(offline, CString("0"));
  EXPECT_EQ(awayColor, RGB(0, 0, 255));
  EXPECT_EQ(queueColor, RGB(0, 0, 0));

  // View > Show Graphics: the bars go at once and come back.
  salesRow = RowOf(status, "GSales");
  auto barCells = [&] {
    CGXRange range;
    ROWCOL b = CAcdGridView::BlockColumn(0);
    return status->GetCoveredCellsRowCol(salesRow, b, range) && range.right < b + 10;
  };
  EXPECT_TRUE(ChartBarFlag);
  EXPECT_TRUE(barCells());
  Frame()->SendMessage(WM_COMMAND, 40002, 0);
  PumpApp();
  EXPECT_FALSE(ChartBarFlag);
  salesRow = RowOf(status, "GSales");
  EXPECT_FALSE(barCells());
  Frame()->SendMessage(WM_COMMAND, 40002, 0);
  PumpApp();
  salesRow = RowOf(status, "GSales");
  EXPECT_TRUE(barCells());
}

TEST_F(AppViewsTest, MoreThanAThousandRecordsComeNewestFirst) {
  Connect("vxa1", 60000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  // The server item: every call of vxa1, all of them in Sales.
  ClickItem(groups, root);
  ClickTab(2);
  CAcdCallStatsDetailsView* records = Records();
  // The first page of records, read as it comes.
  CString caption, first, second, caller;
  int maximum = 0;
  COLORREF recordPixel = 0;
  ASSERT_TRUE(WaitFor([&] {
    if (records->GetRowCount() <= 3) return false;
    caption = records->GetCaption();
    first = records->GetStoredValueText(3, 0);
    second = records->GetStoredValueText(4, 0);
    caller = records->GetStoredValueText(3, 2);
    maximum = records->GetScrollInfoRecord().nMax;
    // As the program painted it, with no redraw forced: the records pane shows its first record row.
    CRect cell = records->CalcRectFromRowCol(3, 1);
    recordPixel = platform::headless::GetWindowPixel(records->m_hWnd, CPoint(cell.left + 3, cell.CenterPoint().y));
    EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("vxa_call_statistics_records.png")));
    return true;
  }));
  EXPECT_EQ(recordPixel, RGB(220, 230, 220));
  // The titles show whole: a blank pixel row parts the descenders of "Group" from the frame's line at the bottom of
  // the cell (a cut descender runs on to that line).
  {
    records->RedrawWindow();
    const CRect title = records->CalcRectFromRowCol(2, 1);
    auto ink = [&](int y) {
      int n = 0;
      for (int x = title.left + 3; x < title.right - 3; ++x) {
        COLORREF c = platform::headless::GetWindowPixel(records->m_hWnd, CPoint(x, y));
        n += GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
      }
      return n;
    };
    int lowest = -1;
    for (int y = title.top + 2; y < title.bottom - 1; ++y)
      if (ink(y)) lowest = y;
    EXPECT_GT(lowest, title.top + 2);
    EXPECT_LT(lowest, title.bottom - 2) << "the title's text runs on to the frame's line at " << title.bottom - 1;
  }
  EXPECT_EQ(caption, CString("Call Statistics Detailed Information ( 1200 records )"));
  EXPECT_EQ(maximum, 1200);
  // The newest call (a minute ago) first.
  EXPECT_EQ(caller, CString("05550001"));
  EXPECT_NE(first, second);
}

TEST_F(AppViewsTest, SnapshotsOfTheDemoDataOnEachPage) {
  doc->SetTimeFrame(0);
  Connect("ACD-Main", 60000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  for (HTREEITEM g = groups->GetChildItem(root); g; g = groups->GetNextSiblingItem(g))
    if (groups->GetItemText(g) == "G101" || groups->GetItemText(g) == "G102") groups->Expand(g, TVE_EXPAND);
  ClickItem(groups, root);
  const char* names[3] = {"vxa_current_status.png", "vxa_status_statistics.png", "vxa_call_statistics.png"};
  for (int page = 0; page < 3; ++page) {
    ClickTab(page);
    CAcdGridView* grid = Grid(page);
    ASSERT_TRUE(WaitFor([&] { return RowOf(grid, "G101") != 0 && doc->activeGrid == page; }));
    // The name columns keep the width the titles set, also after the page was sized and shown: on the total row,
    // 110 pixels in still lies in the name columns (header colour), not in the first value block.
    EXPECT_TRUE(WaitFor([&] {
      CRect row = grid->CalcRectFromRowCol(grid->GetFirstDataRow(), 0);
      return grid->GetColWidth(0) == 60 && grid->GetColWidth(1) == 60 &&
             grid->GetColWidth(CAcdGridView::BlockColumn(0)) == 4 &&
             platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(row.left + 110, row.CenterPoint().y)) ==
                 RGB(170, 180, 170);
    }, 60000));
    EXPECT_EQ(grid->GetColWidth(0), 60);
    EXPECT_EQ(grid->GetColWidth(1), 60);
    EXPECT_EQ(grid->GetColWidth(CAcdGridView::BlockColumn(0)), 4);
    CRect total = grid->CalcRectFromRowCol(grid->GetFirstDataRow(), 0);
    EXPECT_EQ(platform::headless::GetWindowPixel(grid->m_hWnd, CPoint(total.left + 110, total.CenterPoint().y)),
              RGB(170, 180, 170));
    EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath(names[page])));
  }
}

TEST_F(AppViewsTest, AGroupsRecordsPageDownAndBackUpByTheArrowKeys) {
  // Sales with 300 calls, call n n minutes ago. Polls every second go on while the view pages.
  SeedServer("vxa_rec", 300, 60);
  Connect("vxa_rec", 1000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  ClickTab(2);
  CAcdCallStatsDetailsView* records = Records();
  const CString listed("Call Statistics Detailed Information ( 300 records )");
  // The server item's own page first (its group column shown): on a slow machine the first page the view ever gets
  // could otherwise be the group's already, and a first page changes no key.
  ASSERT_TRUE(WaitFor([&] {
    return !records->IsColHidden(1) && records->GetRowCount() > 3 && records->GetCaption() == listed;
  })) << "rows " << records->GetRowCount() << ", " << (LPCTSTR)records->GetCaption();
  int keyPagesBefore = records->GetKeyPages();
  SelectSales();
  // The server item lists the same calls: wait for the group's first page (it says the key changed; the group's
  // own name column is hidden) and a poll's page after it. Counted by the view: a sample of the document's page
  // between two pumps missed the one page that said so when a pump outlasted a poll (a slow machine).
  ASSERT_TRUE(WaitFor([&] {
    return records->GetKeyPages() > keyPagesBefore && records->GetPagesSinceKeyChange() >= 1 &&
           records->IsColHidden(1) && records->GetRowCount() > 3 && records->GetCaption() == listed;
  })) << "key pages " << records->GetKeyPages() << " (" << keyPagesBefore << " before), pages since "
      << records->GetPagesSinceKeyChange() << ", group column hidden " << records->IsColHidden(1) << ", rows "
      << records->GetRowCount() << ", " << (LPCTSTR)records->GetCaption();
  EXPECT_EQ(records->GetStoredValueText(3, 2), CString("05550001"));
  EXPECT_EQ(records->GetStoredValueText(3, 3), CString("AAnn"));
  EXPECT_TRUE(records->IsColHidden(1)) << "the group's own name";
  // Call n is the n-th newest: the record at the top of the grid follows the position down, across the pages
  // fetched at the prefetch thresholds and the swaps; no later page sends the view back to the start.
  auto topCall = [&] { return TopCall(); };
  // A step onto rows whose page is still on its way is dropped by design: a step that did not move while a page was
  // pending is pressed again once the page came, so that each step is checked.
  auto step = [&](UINT key, int to) {
    const bool pending = records->IsFetchPending() || records->IsWaitingForPage();
    records->ProcessKeys(records, WM_KEYDOWN, key, 1, 0);
    PumpApp();
    if (records->GetScrollInfoRecord().nPos == to || !pending) return;
    if (!WaitFor([&] { return !records->IsFetchPending() && !records->IsWaitingForPage(); }, 40000)) return;
    records->ProcessKeys(records, WM_KEYDOWN, key, 1, 0);
    PumpApp();
  };
  for (int i = 1; i <= 200; i++) {
    step(VK_DOWN, i);
    ASSERT_EQ(records->GetScrollInfoRecord().nPos, i);
    ASSERT_EQ(records->GetCaption(), listed) << i;
    ASSERT_EQ(topCall(), i + 1);
  }
  EXPECT_GT(records->GetRowCount(), 182u);
  // Back up to the newest end: the pages come without a failed read.
  for (int i = 199; i >= 0; i--) {
    step(VK_UP, i);
    ASSERT_EQ(records->GetScrollInfoRecord().nPos, i);
    ASSERT_EQ(records->GetCaption(), listed) << i;
  }
  // The last step may have moved onto rows whose page is still on its way: the newest records come with it.
  EXPECT_TRUE(WaitFor([&] {
    return !records->IsFetchPending() && !records->IsWaitingForPage() && TopCall() == 1 &&
           records->GetStoredValueText(3, 2) == "05550001";
  })) << (LPCTSTR)records->GetStoredValueText(3, 2) << " at " << records->GetScrollInfoRecord().nPos << " top call "
      << TopCall() << " top row " << records->GetTopRow() << " rows " << records->GetRowCount() << " fetch "
      << records->IsFetchPending() << " waiting " << records->IsWaitingForPage();
}

TEST_F(AppViewsTest, TwoHundredThousandRecordsFollowThePositionThroughDragsKeysAndTheWheel) {
  // A month of calls: call n 10 n seconds ago; the monthly period lists them all.
  SeedServer("vxa_big", 200000, 10);
  doc->SetTimeFrame(2);
  ShowSalesRecords("vxa_big");
  CAcdCallStatsDetailsView* records = Records();
  const CString listed("Call Statistics Detailed Information ( 200000 records )");
  ASSERT_TRUE(WaitFor([&] { return records->GetRowCount() > 3 && records->GetCaption() == listed; }, 60000));
  // Call n is the n-th newest: the top record row shows call position + 1.
  auto topCall = [&] { return TopCall(); };
  auto pos = [&] { return records->GetScrollInfoRecord().nPos; };
  // At the end of the list (the position equals the total) the oldest call stays on top.
  auto together = [&] { return topCall() == std::min(pos() + 1, 200000); };
  ASSERT_TRUE(together());
  int pendingSeen = 0;
  // Pumps until the view has its page and no fetch is pending; counts the steps that returned while their page
  // was still being read, the window answering meanwhile.
  auto settle = [&] {
    if (records->IsFetchPending()) ++pendingSeen;
    return WaitFor([&] { return !records->IsFetchPending() && !records->IsWaitingForPage(); }, 40000);
  };

  // Drags of the thumb through the records view's own scroll bar.
  platform::ScrollBarParts parts;
  auto dragTo = [&](double fraction) {
    ASSERT_TRUE(platform::GetScrollBarParts(records->m_hWnd, SB_VERT, &parts));
    CRect window;
    records->GetWindowRect(&window);
    CPoint from = CRect(parts.thumb).CenterPoint() + window.TopLeft();
    int shaftTop = parts.arrow1.bottom + window.top, shaftBottom = parts.arrow2.top + window.top;
    CPoint to(from.x, shaftTop + (int)((shaftBottom - shaftTop) * fraction));
    platform::headless::MouseDown(from);
    platform::headless::MoveMouse(CPoint(from.x, (from.y + to.y) / 2));
    platform::headless::MoveMouse(to);
    PumpApp();
    EXPECT_TRUE(records->IsDragSuspended());
    // The tip beside the thumb names the record (the thumb's place less the three title rows).
    CString tip;
    tip.Format("Record: %d", pos() - 3);
    EXPECT_EQ(records->GetScrollTip().m_sText, tip);
    platform::headless::MouseUp(to);
    PumpApp();
    EXPECT_FALSE(records->IsDragSuspended());
  };
  dragTo(0.5);
  EXPECT_GT(pos(), 90000);
  EXPECT_LT(pos(), 110000);
  ASSERT_TRUE(settle());
  EXPECT_EQ(records->GetCaption(), listed);
  ASSERT_TRUE(together()) << pos() << " shows call " << topCall();

  // Down and up across three page boundaries each way (a page is 90 records), by keys and by the wheel: after
  // every step the top row shows the record of the position.
  CPoint inside = CRect(records->CalcRectFromRowCol(3, 1)).CenterPoint();
  auto step = [&](bool down, bool wheel) {
    if (wheel) platform::headless::Wheel(records->m_hWnd, inside, down ? -120 : 120);
    else records->ProcessKeys(records, WM_KEYDOWN, down ? VK_DOWN : VK_UP, 1, 0);
    PumpApp();
  };
  for (bool wheel : {false, true}) {
    SCOPED_TRACE(wheel ? "wheel" : "keys");
    for (bool down : {true, false}) {
      int start = pos();
      for (int i = 0; i < 2000 && std::abs(pos() - start) < 3 * 90 + 50; ++i) {
        step(down, wheel);
        ASSERT_TRUE(together()) << pos() << " shows call " << topCall();
        if (records->IsFetchPending() && i % 7 == 0) {
          ASSERT_TRUE(settle());
        }
      }
      EXPECT_GE(std::abs(pos() - start), 3 * 90 + 50);
      ASSERT_TRUE(settle());
      ASSERT_TRUE(together()) << pos() << " shows call " << topCall();
      EXPECT_EQ(records->GetCaption(), listed);
    }
  }
  EXPECT_GT(pendingSeen, 0) << "pages were read while the window went on";
  // Page Down and Page Up move the position with the rows, a page of records at a time.
  for (UINT key : {VK_NEXT, VK_NEXT, VK_NEXT, VK_PRIOR, VK_PRIOR}) {
    int before = pos();
    records->ProcessKeys(records, WM_KEYDOWN, key, 1, 0);
    PumpApp();
    EXPECT_NE(pos(), before);
    ASSERT_TRUE(together()) << pos() << " shows call " << topCall();
    ASSERT_TRUE(settle());
    ASSERT_TRUE(together()) << pos() << " shows call " << topCall();
  }

  // To the end: the oldest call on top.
  dragTo(1.0);
  ASSERT_TRUE(settle());
  // The thumb's last place: the total less the page of the bar (20) plus one.
  EXPECT_EQ(pos(), 200000 - 20 + 1);
  ASSERT_TRUE(together()) << pos() << " shows call " << topCall();
  for (int i = 0; i < 3 * 90 + 10; ++i) {
    step(false, false);
    ASSERT_TRUE(together()) << pos() << " shows call " << topCall() << " top " << records->GetTopRow() << " place "
                            << records->GetTopRecord() << " rows " << records->GetRowCount() << " waiting "
                            << records->IsWaitingForPage() << " pending " << records->IsFetchPending();
  }
  ASSERT_TRUE(settle());
  ASSERT_TRUE(together()) << pos() << " shows call " << topCall();
  // Polling goes on after the drags: the period pane moves on.
  CString period = Frame()->m_wndStatusBar.GetPaneText(ACD_PANE_TIME_WINDOW);
  EXPECT_TRUE(WaitFor([&] { return Frame()->m_wndStatusBar.GetPaneText(ACD_PANE_TIME_WINDOW) != period; }, 20000));
}

TEST_F(AppViewsTest, AWheelNotchOverEveryPaneOfEveryPageAfterATabSwitch) {
  Connect("vxa1", 60000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  ClickItem(groups, root);
  for (int page : {1, 2, 0}) {
    ClickTab(page);
    ASSERT_TRUE(WaitFor([&] { return doc->activeGrid == page; }, 60000));
    CWnd* panes[] = {Host(page)->GetPane(0), Host(page)->GetPane(1), groups, bar, tabs};
    for (CWnd* pane : panes) {
      ASSERT_NE(pane, nullptr) << page;
      CRect r;
      pane->GetClientRect(&r);
      // A notch over the pane: first with the focus where the tab switch left it, then in the pane itself.
      platform::headless::Wheel(pane->m_hWnd, r.CenterPoint(), -120);
      PumpApp();
      pane->SetFocus();
      platform::headless::Wheel(pane->m_hWnd, r.CenterPoint(), -120);
      platform::headless::Wheel(pane->m_hWnd, r.CenterPoint(), 120);
      PumpApp();
      ASSERT_TRUE(::IsWindow(Frame()->m_hWnd)) << page;
    }
  }
  // The program goes on: the first page still takes the figures of the selection.
  EXPECT_TRUE(WaitFor([&] { return RowOf(Grid(0), "GSales") != 0; }));
}

// Without the mouse, from wherever the focus is: Ctrl+1, Ctrl+2 and Ctrl+3 show "Current status", "Status statistics"
// and "Call statistics" with the page's grid focused, Ctrl+G and Ctrl+A open "ACD Groups" and "ACD Agents" with
// their tree focused, F6 and Shift+F6 step through the panes shown (the open tree, the page's grid, the records).
// Polls refresh the pages meanwhile. The walk runs twice: with the keys held while the program takes them, then
// with each chord pressed and released before the program takes it, as on a busy machine or through the automation
// channel; no press may be lost.
TEST_F(AppViewsTest, TheKeyboardReachesEveryPageBothTreesAndEveryPane) {
  Connect("vxa1", 1000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  bool queued = false;
  auto press = [&](const std::vector<UINT>& keys) {
    for (UINT vk : keys) platform::headless::KeyDown(vk);
    if (!queued) PumpApp();
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) platform::headless::KeyUp(*it);
    PumpApp();
  };
  auto focusIn = [](CWnd* w) {
    HWND f = ::GetFocus();
    return w && f && (f == w->m_hWnd || ::IsChild(w->m_hWnd, f));
  };
  auto shownPage = [&] {
    int i = -1;
    tabs->GetTabWnd().GetTabControl()->GetActiveTab(i);
    return i;
  };
  struct Step {
    std::vector<UINT> keys;
    int page, bar;
    std::function<CWnd*()> focus;
    std::function<CWnd*()> from;  // where the focus is put first
  };
  const std::function<CWnd*()> tree[2] = {[&] { return groups; }, [&] { return agents; }};
  auto grid = [&](int page) { return std::function<CWnd*()>([this, page] { return Grid(page); }); };
  const std::function<CWnd*()> records = [&] { return Records(); };
  const std::function<CWnd*()> strip = [&] { return tabs->GetTabWnd().GetTabControl(); };
  const std::function<CWnd*()> labels = [&] { return static_cast<CWnd*>(bar); };
  const std::function<CWnd*()> nowhere = [] { return nullptr; };
  const std::function<CWnd*()> here;  // the focus stays where the step before left it
  const Step steps[] = {
      {{VK_CONTROL, '2'}, 1, 0, grid(1), tree[0]},
      {{VK_CONTROL, '3'}, 2, 0, grid(2), here},
      {{VK_F6}, 2, 0, records, here},
      {{VK_F6}, 2, 0, tree[0], here},  // round to the first pane
      {{VK_SHIFT, VK_F6}, 2, 0, records, here},
      {{VK_CONTROL, '3'}, 2, 0, grid(2), here},  // from the records to the grid of the page shown
      {{VK_F6}, 2, 0, records, here},
      {{VK_CONTROL, 'A'}, 2, 1, tree[1], here},
      {{VK_F6}, 2, 1, grid(2), here},
      {{VK_SHIFT, VK_F6}, 2, 1, tree[1], here},
      {{VK_CONTROL, 'A'}, 2, 1, tree[1], here},  // again: nothing changes
      {{VK_CONTROL, '1'}, 0, 1, grid(0), here},
      {{VK_CONTROL, 'G'}, 0, 0, tree[0], here},
      {{VK_CONTROL, '2'}, 1, 0, grid(1), here},
      {{VK_SHIFT, VK_F6}, 1, 0, tree[0], here},
      {{VK_F6}, 1, 0, grid(1), here},
      {{VK_CONTROL, 'A'}, 1, 1, tree[1], here},
      {{VK_CONTROL, '3'}, 2, 1, grid(2), strip},
      {{VK_CONTROL, 'G'}, 2, 0, tree[0], labels},
      {{VK_CONTROL, '2'}, 1, 0, grid(1), nowhere},
      {{VK_CONTROL, 'A'}, 1, 1, tree[1], nowhere},
      {{VK_CONTROL, 'G'}, 1, 0, tree[0], here},
      {{VK_CONTROL, '1'}, 0, 0, grid(0), here},
      {{VK_F6}, 0, 0, tree[0], here},  // the status page has no lower pane
  };
  for (bool q : {false, true}) {
    queued = q;
    int n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << (queued ? "queued" : "held") << " step " << n++);
      if (step.from) {
        CWnd* from = step.from();
        ::SetFocus(from ? from->m_hWnd : nullptr);
        PumpApp();
      }
      press(step.keys);
      EXPECT_EQ(shownPage(), step.page);
      EXPECT_EQ(doc->activeGrid, step.page);
      EXPECT_EQ(bar->GetOpenBar(), step.bar);
      EXPECT_TRUE(groups->IsActive() == (step.bar == 0) && agents->IsActive() == (step.bar == 1));
      EXPECT_TRUE(focusIn(step.focus())) << ::GetFocus();
    }
  }
}

// The keys of tabbed programs: Ctrl+Tab and Ctrl+Shift+Tab step the pages, round, from the tree, a grid and the
// records, the page's grid then focused; after a click on a tab the strip holds the focus, and the arrows (stopping
// at the ends), Ctrl+PageDown, Ctrl+PageUp and Ctrl+Tab step the pages with the focus staying on it. Held, then
// pressed and released before the program takes them.
TEST_F(AppViewsTest, TheKeysOfTabbedProgramsStepThePages) {
  Connect("vxa1", 60000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  CWnd* strip = tabs->GetTabWnd().GetTabControl();
  auto shownPage = [&] {
    int i = -1;
    tabs->GetTabWnd().GetTabControl()->GetActiveTab(i);
    return i;
  };
  struct Step {
    std::function<void()> from;  // null: the focus stays where the step before left it
    std::vector<UINT> keys;
    int page;
    std::function<CWnd*()> focus;
  };
  auto focusOn = [&](std::function<CWnd*()> w) { return [w] { ::SetFocus(w()->m_hWnd); }; };
  auto grid = [&](int page) { return std::function<CWnd*()>([this, page] { return Grid(page); }); };
  const std::function<CWnd*()> tree = [&] { return groups; }, records = [&] { return Records(); },
                               onStrip = [&] { return strip; };
  const Step steps[] = {
      {focusOn(tree), {VK_CONTROL, VK_TAB}, 1, grid(1)},
      {nullptr, {VK_CONTROL, VK_TAB}, 2, grid(2)},
      {focusOn(records), {VK_CONTROL, VK_TAB}, 0, grid(0)},
      {nullptr, {VK_CONTROL, VK_SHIFT, VK_TAB}, 2, grid(2)},
      {focusOn(records), {VK_CONTROL, VK_SHIFT, VK_TAB}, 1, grid(1)},
      {focusOn(tree), {VK_CONTROL, VK_SHIFT, VK_TAB}, 0, grid(0)},
      {[&] { ClickTab(1); }, {VK_RIGHT}, 2, onStrip},
      {nullptr, {VK_RIGHT}, 2, onStrip},  // the last page stays
      {nullptr, {VK_LEFT}, 1, onStrip},
      {nullptr, {VK_CONTROL, VK_NEXT}, 2, onStrip},
      {nullptr, {VK_CONTROL, VK_NEXT}, 0, onStrip},
      {nullptr, {VK_CONTROL, VK_PRIOR}, 2, onStrip},
      {nullptr, {VK_CONTROL, VK_TAB}, 0, onStrip},
      {nullptr, {VK_CONTROL, VK_SHIFT, VK_TAB}, 2, onStrip},
      {[&] { ClickTab(0); }, {VK_CONTROL, VK_NEXT}, 1, onStrip},
      {nullptr, {VK_LEFT}, 0, onStrip},
  };
  for (bool queued : {false, true}) {
    int n = 0;
    for (const Step& step : steps) {
      SCOPED_TRACE(testing::Message() << (queued ? "queued" : "held") << " step " << n++);
      if (step.from) {
        step.from();
        PumpApp();
      }
      for (UINT vk : step.keys) platform::headless::KeyDown(vk);
      if (!queued) PumpApp();
      for (auto it = step.keys.rbegin(); it != step.keys.rend(); ++it) platform::headless::KeyUp(*it);
      PumpApp();
      EXPECT_EQ(shownPage(), step.page);
      EXPECT_EQ(doc->activeGrid, step.page);
      EXPECT_EQ(::GetFocus(), step.focus()->m_hWnd);
    }
  }
}

// Ctrl+A selects the text of an edit field in the main window; with the focus elsewhere it opens "ACD Agents".
TEST_F(AppViewsTest, ControlASelectsAllInAnEditAndOpensTheAgentsElsewhere) {
  HWND edit = ::CreateWindowEx(0, "Edit", "poll", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 120, 24,
                               Frame()->m_hWnd, nullptr, nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  ::SetFocus(edit);
  PumpApp();
  platform::headless::PressKey(VK_END);
  platform::headless::PressChord({VK_CONTROL, 'A'});
  platform::headless::TypeText("7");
  PumpApp();
  char text[32] = {};
  ::GetWindowText(edit, text, sizeof text);
  EXPECT_STREQ(text, "7");
  EXPECT_EQ(bar->GetOpenBar(), 0);
  ::DestroyWindow(edit);
  ::SetFocus(groups->m_hWnd);
  PumpApp();
  platform::headless::PressChord({VK_CONTROL, 'A'});
  PumpApp();
  EXPECT_EQ(bar->GetOpenBar(), 1);
  EXPECT_EQ(::GetFocus(), agents->m_hWnd);
}

// The pane that takes the keys shows it: each pane that F6 reaches (the open tree, the page's grid, the records), and
// the tab strip after a click on a tab, is drawn differently with the focus than without it.
TEST_F(AppViewsTest, ThePaneWithTheFocusIsDrawnDifferently) {
  Connect("vxa1", 60000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  ClickItem(groups, root);
  auto pixels = [](CWnd* w) {
    CRect r;
    w->GetClientRect(&r);
    std::vector<COLORREF> all;
    for (int y = 0; y < r.Height(); ++y)
      for (int x = 0; x < r.Width(); ++x) all.push_back(platform::headless::GetWindowPixel(w->m_hWnd, POINT{x, y}));
    return all;
  };
  auto settled = [&](int page) {
    return WaitFor([&] {
      return doc->activeGrid == page && !Grid(page)->IsFilling() && !Records()->IsFetchPending() &&
             !Records()->IsWaitingForPage();
    });
  };
  for (int page : {0, 1, 2}) {
    SCOPED_TRACE(page);
    platform::headless::PressChord({VK_CONTROL, UINT('1' + page)});
    ASSERT_TRUE(settled(page));
    std::vector<CWnd*> panes = {groups, Grid(page)};
    if (page == 2) panes.push_back(Records());
    std::map<CWnd*, std::vector<COLORREF>> with, without;
    // Round the panes twice by F6: each is drawn once with the focus and, on the second round, without it.
    for (size_t n = 0; n < 2 * panes.size(); ++n) {
      platform::headless::PressKey(VK_F6);
      PumpApp();
      ASSERT_TRUE(settled(page));
      for (CWnd* pane : panes) (pane->m_hWnd == ::GetFocus() ? with : without)[pane] = pixels(pane);
      if (page == 2 && ::GetFocus() == Records()->m_hWnd) {
        EXPECT_TRUE(platform::headless::SnapshotWindow(Frame()->m_hWnd, SnapshotPath("focus_on_records.png")));
      }
    }
    for (CWnd* pane : panes) {
      ASSERT_TRUE(with.count(pane) && without.count(pane)) << pane;
      EXPECT_NE(with[pane], without[pane]) << pane;
    }
  }
  // The strip: focused by a click on a tab, and after Ctrl+G moved the focus to the tree.
  CWnd* strip = tabs->GetTabWnd().GetTabControl();
  ClickTab(2);
  ASSERT_TRUE(settled(2));
  ASSERT_EQ(::GetFocus(), strip->m_hWnd);
  std::vector<COLORREF> focused = pixels(strip);
  platform::headless::PressChord({VK_CONTROL, 'G'});
  PumpApp();
  EXPECT_NE(pixels(strip), focused);
}

// Ctrl+PageDown and Ctrl+PageUp in a page's grid are the grid's own keys (Page Down and Page Up with any modifier):
// they page the grid while polls refresh it, and the page stays; held or pressed and released before the program
// takes them.
TEST_F(AppViewsTest, ControlPageDownInAPagesGridPagesTheGrid) {
  SeedServer("vxa_pgs", 10, 600, 150);
  Connect("vxa_pgs", 1000);
  HTREEITEM root = nullptr, sales = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    return (root = groups->GetChildItem(TVI_ROOT)) && (sales = Find(groups, root, "GSales")) != nullptr;
  }));
  // The server as caret with Sales expanded: Sales's agents fill more than a page.
  ClickItem(groups, root);
  groups->Expand(sales, TVE_EXPAND);
  for (int page : {0, 1}) {
    SCOPED_TRACE(page);
    CAcdGridView* g = Grid(page);
    ASSERT_TRUE(WaitFor([&] {
      Frame()->SendMessage(WM_COMMAND, ID_VIEW_PAGE_STATUS + page);
      return RowOf(g, "AA0150") != 0 && ::GetFocus() == g->m_hWnd;
    }));
    for (bool queued : {false, true}) {
      for (UINT key : {VK_NEXT, VK_NEXT, VK_PRIOR}) {
        const ROWCOL top = g->GetTopRow();
        platform::headless::KeyDown(VK_CONTROL);
        platform::headless::KeyDown(key);
        if (!queued) PumpApp();
        platform::headless::KeyUp(key);
        platform::headless::KeyUp(VK_CONTROL);
        PumpApp();
        if (key == VK_NEXT) {
          EXPECT_GT(g->GetTopRow(), top) << queued;
        } else {
          EXPECT_LT(g->GetTopRow(), top) << queued;
        }
        EXPECT_EQ(doc->activeGrid, page);
        EXPECT_EQ(::GetFocus(), g->m_hWnd);
      }
    }
  }
}

// The wheel scrolls the list under the pointer while the tree a user just clicked keeps the focus.
TEST_F(AppViewsTest, AWheelOverTheRecordsScrollsThemWhileTheTreeHoldsTheFocus) {
  SeedServer("vxa_whl", 300, 660);
  doc->SetTimeFrame(1);
  ShowSalesRecords("vxa_whl");
  CAcdCallStatsDetailsView* records = Records();
  ASSERT_TRUE(WaitFor([&] {
    return records->GetCaption() == "Call Statistics Detailed Information ( 300 records )" && TopCall() == 1;
  })) << (LPCTSTR)records->GetCaption();
  groups->SetFocus();
  PumpApp();
  const CPoint inside = CRect(records->CalcRectFromRowCol(3, 1)).CenterPoint();
  for (int notch = 1; notch <= 3; ++notch) {
    const int before = records->GetScrollInfoRecord().nPos;
    platform::headless::Wheel(records->m_hWnd, inside, -120);
    PumpApp();
    ASSERT_TRUE(WaitFor([&] { return !records->IsFetchPending() && !records->IsWaitingForPage(); }, 40000));
    EXPECT_EQ(::GetFocus(), groups->m_hWnd);
    EXPECT_GT(records->GetScrollInfoRecord().nPos, before) << notch;
    EXPECT_EQ(TopCall(), records->GetScrollInfoRecord().nPos + 1) << notch;
  }
}

TEST_F(AppViewsTest, AnotherPeriodShowsItsNewestRecordsAlsoWhenTheListWasScrolled) {
  // Call n 11 n minutes ago: the daily period lists 130 of the 300 calls, the weekly one all of them.
  SeedServer("vxa_per", 300, 660);
  doc->SetTimeFrame(0);
  ShowSalesRecords("vxa_per");
  CAcdCallStatsDetailsView* records = Records();
  // The group's own page (its name column hidden), not the server item's that lists the same calls, and a poll's
  // page after the last page that changed the list: a list change still on its way would start the list again
  // under the steps (seen on a busy machine: one step lost of the forty).
  ASSERT_TRUE(WaitFor([&] {
    return records->IsColHidden(1) && records->GetRowCount() > 3 && records->GetPagesSinceKeyChange() >= 1 &&
           records->GetCaption() == "Call Statistics Detailed Information ( 130 records )" && TopCall() == 1;
  })) << (LPCTSTR)records->GetCaption() << ", pages since the list changed " << records->GetPagesSinceKeyChange();
  auto idle = [&] { return !records->IsFetchPending() && !records->IsWaitingForPage(); };
  // Forty steps down; the list is not sent again under them (a page built for the selection before its records were
  // read once showed another list's records and was then followed by the group's own, which started it again).
  const int keyPages = records->GetKeyPages();
  for (int i = 0; i < 40; i++) {
    // A step while a page is on its way is dropped by design: press when the view holds its page.
    ASSERT_TRUE(WaitFor(idle, 40000)) << i;
    records->ProcessKeys(records, WM_KEYDOWN, VK_DOWN, 1, 0);
    PumpApp();
  }
  ASSERT_TRUE(WaitFor(idle, 40000));
  EXPECT_EQ(records->GetKeyPages(), keyPages) << "the list was sent again during the steps";
  ASSERT_EQ(records->GetScrollInfoRecord().nPos, 40);
  ASSERT_EQ(TopCall(), 41);
  // Period > Weekly: the records of the week, from the newest, under their caption.
  Frame()->SendMessage(WM_COMMAND, ID_TIMEFRAME_WEEKLY, 0);
  ASSERT_TRUE(WaitFor([&] {
    return records->GetCaption() == "Call Statistics Detailed Information ( 300 records )" &&
           records->GetScrollInfoRecord().nPos == 0 && TopCall() == 1;
  })) << (LPCTSTR)records->GetCaption() << " at " << records->GetScrollInfoRecord().nPos << " call " << TopCall();
  EXPECT_EQ(records->GetTopRow(), 3u);
}

// A supervisor never takes a closed session's figures for live ones: File > Disconnect leaves the pages, the records
// and the trees empty, and after File > Connect the pages show only what the new session read, calls that came while
// no session was open among them.
TEST_F(AppViewsTest, AfterADisconnectAndAConnectNothingOfTheSessionBeforeIsShown) {
  SeedServer("vxa_again", 20, 600);
  SaveConnection("again", "127.0.0.1", server.user, server.password);
  // No poll during the test: what a page shows comes from a session's first read or from a pass the test wakes.
  Connect("vxa_again", 600000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  ClickTab(2);
  ClickItem(groups, root);
  CAcdGridView* calls = Grid(2);
  CAcdCallStatsDetailsView* records = Records();
  // The server's calls answered (the total row's first figure), the records' caption and the newest record's caller.
  auto answered = [&] {
    const ROWCOL total = calls->GetFirstDataRow();
    return total <= calls->GetRowCount() ? Value(calls, total, 0) : CString();
  };
  auto newestCaller = [&] {
    return records->GetRowCount() >= 3 ? records->GetStoredValueText(3, 2) : CString();
  };
  auto listed = [](int n) {
    CString text;
    text.Format("Call Statistics Detailed Information ( %d records )", n);
    return text;
  };
  ASSERT_TRUE(WaitFor([&] {
    return answered() == "20" && records->GetCaption() == listed(20) && newestCaller() == "05550001";
  })) << (LPCTSTR)answered() << ", " << (LPCTSTR)records->GetCaption() << ", " << (LPCTSTR)newestCaller();

  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }));
  PumpApp();
  for (int page = 0; page < 3; ++page)
    EXPECT_LT(Grid(page)->GetRowCount(), Grid(page)->GetFirstDataRow()) << "page " << page << " keeps its rows";
  EXPECT_LT(records->GetRowCount(), 3u) << "the records stay";
  EXPECT_EQ(records->GetCaption(), CString("Call Statistics Detailed Information"));
  EXPECT_EQ(groups->GetChildItem(TVI_ROOT), nullptr);
  EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(ACD_PANE_TIME_WINDOW), CString(""));

  // Seven calls answered after the last read of the session (a second later than the end of its window).
  COleDateTime lastEnd;
  doc->GetTimeWindow(nullptr, &lastEnd);
  const long lastRead = atol(CAcdDoc::ToUnixTime(lastEnd));
  ASSERT_TRUE(WaitFor([&] { return (long)time(nullptr) > lastRead; }, 5000));
  ASSERT_EQ(ExecOn(server, "INSERT INTO stock_cdr (Serv_Name, Call_GUID, Timestamp, Group_Name, Agent_Name, "
                           "Caller_Usur, Call_State, Close_Reason, Queue_Dur, Call_Dur) SELECT 'vxa_again', "
                           "CONCAT('vxa_again_new', seq), UNIX_TIMESTAMP(), 'Sales', 'Ann', "
                           "CONCAT('0556', LPAD(seq, 4, '0')), 0, 1, 5, 60 FROM seq_1_to_7"),
            "");

  // File > Connect with the saved connection, the server chosen from the list.
  platform::headless::ResetModalScript();
  platform::headless::ScriptModal("Dialog", [](platform::headless::ModalEvent& e, bool& answeredNow) -> LRESULT {
    answeredNow = false;
    vxatest::ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  platform::headless::ScriptModal("Dialog", [](platform::headless::ModalEvent& e, bool& answeredNow) -> LRESULT {
    answeredNow = false;
    HWND list = DialogItem(e, IDC_SERVER_LIST);
    int at = -1;
    const int count = (int)::SendMessage(list, LB_GETCOUNT, 0, 0);
    for (int i = 0; i < count && at < 0; ++i) {
      char text[64] = {};
      ::SendMessage(list, LB_GETTEXT, i, (LPARAM)text);
      if (std::string(text) == "vxa_again") at = i;
    }
    EXPECT_GE(at, 0) << "the server is not listed";
    // The list opens on the server watched last: from the first entry down to it.
    ::SetFocus(list);
    platform::headless::PressKey(VK_HOME);
    for (int i = 0; i < at; ++i) platform::headless::PressKey(VK_DOWN);
    return 0;
  });
  platform::headless::ScriptModal("Dialog", [](platform::headless::ModalEvent& e, bool& answeredNow) -> LRESULT {
    answeredNow = false;
    EXPECT_EQ(ItemText(DialogItem(e, IDC_ACTIVE_SERVER)), "vxa_again");
    vxatest::ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  ASSERT_EQ(doc->GetServerName(), CString("vxa_again"));
  // Every figure, caption and newest record the pages show from then on, looked at after each message.
  std::vector<CString> figures, captions, callers;
  auto note = [](std::vector<CString>& seen, const CString& text) {
    if (!text.IsEmpty() && (seen.empty() || seen.back() != text)) seen.push_back(text);
  };
  EXPECT_TRUE(WaitForEach([&] {
    note(figures, answered());
    note(captions, records->GetCaption());
    note(callers, newestCaller());
    return answered() == "27" && records->GetCaption() == listed(27) && newestCaller().Left(4) == "0556";
  })) << (LPCTSTR)answered() << ", " << (LPCTSTR)records->GetCaption() << ", " << (LPCTSTR)newestCaller();
  for (const CString& figure : figures) EXPECT_EQ(figure, CString("27")) << "calls answered shown";
  for (const CString& caption : captions) EXPECT_NE(caption, listed(20)) << "records caption shown";
  for (const CString& caller : callers) EXPECT_EQ(caller.Left(4), CString("0556")) << (LPCTSTR)caller;
}

// A supervisor never reads one server's, period's or session's figures under another: after each change the user
// can make, every cell of the page, the records' caption and the status bar's period are, after every message the
// window takes, either empty or what the change's own answer shows once it has come.
TEST_F(AppViewsTest, EveryChangeShowsOnlyItsOwnAnswerOrNothing) {
  // Two servers whose figures differ everywhere: calls 5 h apart with one set of durations, 2 h apart with another
  // (each time frame lists another number of them).
  SeedServer("vxa_one", 40, 5 * 3600);
  SeedServer("vxa_two", 120, 2 * 3600);
  ASSERT_EQ(ExecOn(server, "UPDATE stock_cdr SET Queue_Dur = 9, Call_Dur = 170 WHERE Serv_Name = 'vxa_two'"), "");
  doc->SetTimeFrame(0);
  // No poll of its own: each answer comes from the pass the change wakes.
  Connect("vxa_one", 600000);
  HTREEITEM root = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  ClickTab(2);
  ClickItem(groups, root);
  CStatusBar& status = Frame()->m_wndStatusBar;
  struct Shot {
    std::vector<std::vector<std::string>> cells;
    std::string caption, period;
  };
  auto shoot = [&] {
    Shot s;
    CAcdGridView* g = Grid(doc->activeGrid);
    for (ROWCOL r = g->GetFirstDataRow(); r <= g->GetRowCount(); ++r) {
      std::vector<std::string> row;
      for (ROWCOL c = 0; c <= g->GetColCount(); ++c) row.push_back((LPCTSTR)g->GetStoredValueText(r, c));
      s.cells.push_back(row);
    }
    s.caption = (LPCTSTR)Records()->GetCaption();
    s.period = (LPCTSTR)status.GetPaneText(status.CommandToIndex(ID_INDICATOR_TIME_WINDOW));
    return s;
  };
  // The change's pass has run (the wake was taken and the worker waits again), then the window takes what follows.
  auto passDone = [&] {
    return WaitForSingleObject(doc->UpdateNowEvent, 0) == WAIT_TIMEOUT && doc->workerWaiting == 1;
  };
  // Makes the change and checks every state the window shows until its answer has stood a while. A change that
  // keeps the session, server and period (sameRead) may show the times of any pass of that read: a page shows its
  // last pass's figures with that pass's times.
  auto check = [&](const char* what, const std::function<void()>& change, bool sameRead, bool answered = true) {
    SCOPED_TRACE(what);
    std::vector<Shot> shots;
    change();
    shots.push_back(shoot());
    // On the wall clock: the window's own clock may run ahead of it while the test pumps.
    std::optional<std::chrono::steady_clock::time_point> settled;
    ASSERT_TRUE(WaitForEach([&] {
      shots.push_back(shoot());
      if (!settled && passDone()) settled = std::chrono::steady_clock::now();
      return settled && std::chrono::steady_clock::now() - *settled > std::chrono::milliseconds(1500);
    }, 60000));
    const Shot& last = shots.back();
    if (answered) {
      ASSERT_FALSE(last.cells.empty()) << "no answer came";
      ASSERT_FALSE(last.cells[0][2].empty() && last.cells[0][12].empty()) << "the total row is empty";
    }
    for (size_t k = 0; k < shots.size(); ++k) {
      const Shot& s = shots[k];
      for (size_t r = 0; r < s.cells.size(); ++r)
        for (size_t c = 0; c < s.cells[r].size(); ++c) {
          if (s.cells[r][c].empty()) continue;
          const std::string want = r < last.cells.size() && c < last.cells[r].size() ? last.cells[r][c] : "(none)";
          ASSERT_EQ(s.cells[r][c], want) << "state " << k << " row " << r << " column " << c;
        }
      if (s.caption.find("records )") != std::string::npos) {
        ASSERT_EQ(s.caption, last.caption) << "state " << k;
      }
      if (!s.period.empty() && !sameRead) {
        ASSERT_EQ(s.period, last.period) << "state " << k;
      }
    }
  };
  // The server list's dialog answered with the server of that name.
  auto chooseServer = [&](const char* name) { ChooseServer(name); };
  auto command = [&](UINT id) { return [id] { Frame()->SendMessage(WM_COMMAND, id); }; };
  auto clickRoot = [&] {
    HTREEITEM r = groups->GetChildItem(TVI_ROOT);
    if (r) ClickItem(groups, r);
  };
  auto clickSales = [&] {
    HTREEITEM r = groups->GetChildItem(TVI_ROOT);
    HTREEITEM sales = r ? Find(groups, r, "GSales") : nullptr;
    ASSERT_TRUE(sales);
    ClickItem(groups, sales);
  };
  ASSERT_TRUE(WaitFor([&] { return Records()->GetCaption().Find("records )") > 0; }));
  check("first answer", [] {}, true);
  check("change of server", [&] { chooseServer("vxa_two"); }, false);
  ASSERT_EQ(doc->GetServerName(), CString("vxa_two"));
  check("server item", clickRoot, true);
  check("change back", [&] { chooseServer("vxa_one"); }, false);
  check("server item again", clickRoot, true);
  check("weekly", command(ID_TIMEFRAME_WEEKLY), false);
  check("monthly", command(ID_TIMEFRAME_MONTHLY), false);
  check("daily", command(ID_TIMEFRAME_DAILY), false);
  check("a group", clickSales, true);
  check("the server item", clickRoot, true);
  check("page 1", [&] { ClickTab(1); }, true);
  check("page 0", [&] { ClickTab(0); }, true);
  check("page 2", [&] { ClickTab(2); }, true);
  // The bar shows the other tree in steps: the window shows it once the tree is the document's.
  auto showTree = [&](int tree) {
    RECT label = bar->GetBar(tree)->GetLabelRect();
    platform::headless::Click(bar->m_hWnd, CRect(label).CenterPoint());
    ASSERT_TRUE(WaitFor([&] { return doc->activeTree == tree; }, 60000));
  };
  check("the agents tree", [&] { showTree(1); }, true);
  check("the groups tree", [&] { showTree(0); }, true);
  check("server two again", [&] { chooseServer("vxa_two"); }, false);
  // A custom period (the dialog's own times, its OK clicked) and a poll rate (its OK clicked).
  auto answerOk = [&](UINT id) {
    return [id] {
      platform::headless::ResetModalScript();
      platform::headless::ScriptModal("Dialog", [](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
        answered = false;
        vxatest::ClickItem(DialogItem(e, IDOK));
        return 0;
      });
      Frame()->SendMessage(WM_COMMAND, id);
    };
  };
  check("a custom period", answerOk(ID_TIMEFRAME_CUSTOM), false);
  EXPECT_EQ(doc->GetTimeFrame(), 3);
  check("the poll rate", answerOk(ID_OPTIONS_POLL_RATE), true);

  // File > Disconnect: every cell, the caption and the period empty.
  auto allEmpty = [&] {
    for (int page = 0; page < 3; ++page)
      if (Grid(page)->GetRowCount() >= Grid(page)->GetFirstDataRow()) return false;
    return Records()->GetCaption() == "Call Statistics Detailed Information" &&
           status.GetPaneText(status.CommandToIndex(ID_INDICATOR_TIME_WINDOW)).IsEmpty();
  };
  Frame()->SendMessage(WM_COMMAND, ID_FILE_DISCONNECT);
  EXPECT_TRUE(allEmpty()) << "at once";
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }));
  PumpApp();
  EXPECT_TRUE(allEmpty());

  // A connect shows nothing of the session before; its server item then shows the new session's answer.
  check("a connect", [&] { Connect("vxa_two", 600000); }, false, false);
  ASSERT_TRUE(WaitFor([&] { return (root = groups->GetChildItem(TVI_ROOT)) && groups->ItemHasChildren(root); }));
  check("the server item after the connect", clickRoot, false);
  // The server goes away: the session ends and nothing of it stays.
  ASSERT_EQ(ExecOn(server, "DELETE FROM stock_agents WHERE Serv_Name = 'vxa_two'; "
                           "DELETE FROM stock_groups WHERE Serv_Name = 'vxa_two'"),
            "");
  SetEvent(doc->UpdateNowEvent);
  ASSERT_TRUE(WaitFor([&] { return WaitForSingleObject(doc->WorkerFinishedEvent, 0) == WAIT_OBJECT_0; }));
  PumpApp();
  EXPECT_TRUE(allEmpty());
}

// Period > Custom as a user sets it: the start hour typed as one digit ("1", which could still become 10-12) and the
// dialog ended by Enter. The page reads the period typed: its start, the status bar's times and the records counted.
TEST_F(AppViewsTest, ACustomPeriodTypedAndEndedByEnterIsThePagesPeriod) {
  // Call k an hour apart, k hours ago.
  SeedServer("vxa_typed", 48, 3600);
  const time_t seeded = time(nullptr);
  doc->SetTimeFrame(0);
  ShowSalesRecords("vxa_typed");
  ASSERT_TRUE(WaitFor([&] { return Records()->GetCaption().Find("records )") > 0; }));
  COleDateTime now = COleDateTime::GetCurrentTime();
  COleDateTime yesterday = now - COleDateTimeSpan(1, 0, 0, 0);
  const COleDateTime typed(yesterday.GetYear(), yesterday.GetMonth(), yesterday.GetDay(), 13, 33, 11);
  platform::headless::ResetModalScript();
  platform::headless::ScriptModal("Dialog", [&](platform::headless::ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    auto set = [&](int id, const COleDateTime& value) {
      SYSTEMTIME st{};
      value.GetAsSystemTime(st);
      ::SendMessage(DialogItem(e, id), DTM_SETSYSTEMTIME, GDT_VALID, (LPARAM)&st);
    };
    // The dialog as the user finds it: yesterday at 3:33:11 PM to an hour from now.
    set(IDC_START_DATE, typed);
    set(IDC_START_TIME, COleDateTime(2026, 1, 1, 15, 33, 11));
    set(IDC_END_DATE, now + COleDateTimeSpan(0, 1, 0, 0));
    set(IDC_END_TIME, now + COleDateTimeSpan(0, 1, 0, 0));
    ::SetFocus(DialogItem(e, IDC_START_TIME));
    return 0;
  });
  platform::headless::ScriptModal("Dialog", [](platform::headless::ModalEvent&, bool& answered) -> LRESULT {
    answered = false;
    platform::headless::TypeText("1");
    platform::headless::PressKey(VK_RETURN);
    return 0;
  });
  Frame()->SendMessage(WM_COMMAND, ID_TIMEFRAME_CUSTOM);
  ASSERT_EQ(doc->GetTimeFrame(), 3);
  COleDateTime start;
  doc->GetTimeWindow(&start, nullptr);
  EXPECT_TRUE(start == typed) << (LPCTSTR)start.Format();
  // Calls k hours ago from the seeding on, the typed start on (both ends of the hour well away from a call).
  const long from = atol(CAcdDoc::ToUnixTime(typed));
  int inPeriod = 0;
  for (int k = 1; k <= 48; ++k) inPeriod += (long)seeded - k * 3600L >= from;
  CString listed;
  listed.Format("Call Statistics Detailed Information ( %d records )", inPeriod);
  CStatusBar& status = Frame()->m_wndStatusBar;
  const CString period = "Start time:" + typed.Format(0, LANG_USER_DEFAULT);
  ASSERT_TRUE(WaitFor([&] {
    return Records()->GetCaption() == listed &&
           status.GetPaneText(status.CommandToIndex(ID_INDICATOR_TIME_WINDOW)).Find(period) == 0;
  })) << (LPCTSTR)Records()->GetCaption() << " / "
      << (LPCTSTR)status.GetPaneText(status.CommandToIndex(ID_INDICATOR_TIME_WINDOW));
}
