// The detailed call-records view: pages and their scroll range, the forward and backward checks with their requests,
// Home and End, drags, the page wait and its failure, the fetch poll, hidden columns; the faults mended: the end
// position when the list shrinks, other timers, and paints during the poll.
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/ui/views/acd_call_stats_details_view.h"
#include "grid/factory/control_factory.h"
#include "grid/model/state/long_operation.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/scroll_bar.h"
#include "views_test_support.h"

using namespace viewtest;

namespace {

// A window that counts its paints.
class CPaintCounter : public CWnd {
public:
  int paints = 0;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_PAINT) ++paints;
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class DetailsViewTest : public ViewTest {
protected:
  void SetUp() override {
    ViewTest::SetUp();
    GxInit(0, 0);
    platform::EnableVirtualClock(1000000, 0);
  }
  void TearDown() override {
    platform::DisableVirtualClock();
    if (query) {
      doc->detailsQueries[0] = nullptr;
      delete query;
    }
    ViewTest::TearDown();
  }
  CAcdCallStatsDetailsView* MakeView(int cx = 900, int cy = 400) {
    return view = MakeClient<CAcdCallStatsDetailsView>(cx, cy);
  }
  // count records, the newest (highest number) last as the document lists them; record n at 10:00 + n minutes.
  // newest: the page's place in the list, when known.
  static AcdRecordPage Page(int count, DWORD total, int first = 1, int newest = -1) {
    AcdRecordPage page;
    page.total = total;
    page.newest = newest;
    for (int k = 0; k < count; ++k) {
      int n = first + k;
      AcdGridRow row;
      CString t;
      t.Format("2026-12-%02d %02d:%02d:00", 1 + n / 1440, (n / 60) % 24, n % 60);
      const char* texts[8] = {nullptr, "GSales", "0555", "AAnn", "00:00:05", "00:01:00", "Caller", "id"};
      for (int i = 0; i < 8; ++i) {
        AcdGridCell cell;
        cell.text = i == 0 ? t : CString(texts[i]);
        row.cells.push_back(cell);
      }
      page.rows.push_back(row);
    }
    page.keyChanged = 0;
    page.busy = 0;
    return page;
  }
  void Give(const AcdRecordPage& page) { view->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page); }
  void Scroll(UINT code, UINT pos = 0) { view->SendMessage(WM_VSCROLL, MAKEWPARAM(code, pos), 0); }
  void Key(UINT key) { view->ProcessKeys(view, WM_KEYDOWN, key, 1, 0); }
  const SCROLLINFO& Info() { return view->GetScrollInfoRecord(); }
  CString Caption() { return view->GetCaption(); }

  CAcdCallStatsDetailsView* view = nullptr;
  AcdQueryGridCallStatDetails* query = nullptr;
};

}  // namespace

TEST_F(DetailsViewTest, APageFillsTheRecordsNewestFirstWithItsRangeAndHiddenColumns) {
  ASSERT_NE(MakeView(), nullptr);
  EXPECT_EQ(view->GetColCount(), 6u);
  EXPECT_EQ(view->GetFrozenRows(), 2u);
  EXPECT_EQ(view->GetStoredValueText(2, 0), CString("Date/Time"));
  EXPECT_EQ(view->GetStoredValueText(2, 6), CString("Close Reason"));
  EXPECT_EQ(view->GetColWidth(3), 150);
  AcdRecordPage page = Page(40, 1200);
  page.columnFlags[1] = 0;
  page.columnFlags[4] = 0;
  Give(page);
  EXPECT_EQ(view->GetRowCount(), 42u);
  EXPECT_EQ(Info().nMax, 1200);
  EXPECT_EQ(Info().nPage, 20u);
  EXPECT_EQ(Caption(), CString("Call Statistics Detailed Information ( 1200 records )"));
  // Newest first: record 40 in row 3, record 1 in the last row.
  EXPECT_EQ(view->GetStoredValueText(3, 0), page.rows[39].cells[0].text);
  EXPECT_EQ(view->GetStoredValueText(42, 0), page.rows[0].cells[0].text);
  // Column 7 (the record ID) is beyond the grid; the flags hide columns 1 and 4 and show the others.
  for (ROWCOL c = 0; c <= 6; ++c) EXPECT_EQ(view->IsColHidden(c), c == 1 || c == 4) << c;
  page.columnFlags[1] = 1;
  Give(page);
  EXPECT_FALSE(view->IsColHidden(1));
  EXPECT_TRUE(view->IsColHidden(4));
  // A smaller page removes the rows beyond it; the key changed: the position returns to 0.
  Scroll(SB_LINEDOWN);
  AcdRecordPage fresh = Page(5, 5);
  fresh.keyChanged = 1;
  Give(fresh);
  EXPECT_EQ(view->GetRowCount(), 7u);
  EXPECT_EQ(Info().nPos, 0);
  // An empty page: only the caption, the titles and an empty range.
  Give(Page(0, 0));
  EXPECT_EQ(view->GetRowCount(), 2u);
  EXPECT_EQ(Info().nMax, 0);
  EXPECT_EQ(Caption(), CString("Call Statistics Detailed Information"));
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("details_empty.png")));
}

TEST_F(DetailsViewTest, AHiddenColumnDoesNotSizeTheTitlesRow) {
  ASSERT_NE(MakeView(), nullptr);
  const int line = view->GetRowHeight(2);
  ASSERT_GT(line, 0);
  // The agents' records hide "Time on Hold".
  AcdRecordPage page = Page(5, 5);
  page.columnFlags[4] = 0;
  Give(page);
  ASSERT_TRUE(view->IsColHidden(4));
  // A clear (another item chosen, a disconnect) sets the titles again and fits their row to them.
  view->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
  EXPECT_EQ(view->GetRowHeight(2), line);
  Give(page);
  view->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
  EXPECT_EQ(view->GetRowHeight(2), line);
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("details_hidden_column_titles.png")));
}

// A page written while a key waits in the queue, on a machine slow enough that the grid's long-operation wait
// passes during the write (here: at once): the key is still there after the write, not dropped by the grid's
// feedback, and the grid's waits are as they were.
TEST_F(DetailsViewTest, AKeyPressedDuringALongPageWriteIsKept) {
  ASSERT_NE(MakeView(), nullptr);
  GX_LONGOP_STATE& wait = *GXGetLongOperationState();
  const DWORD first = wait.m_nFirstWait, next = wait.m_nNextWait;
  wait.m_nFirstWait = wait.m_nNextWait = 0;
  ASSERT_TRUE(view->PostMessage(WM_KEYDOWN, VK_DOWN, 1));
  Give(Page(200, 200));
  MSG msg;
  const bool kept = PeekMessage(&msg, view->m_hWnd, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE) != FALSE;
  EXPECT_EQ(wait.m_nFirstWait, 0u);
  EXPECT_EQ(wait.m_nNextWait, 0u);
  wait.m_nFirstWait = first;
  wait.m_nNextWait = next;
  EXPECT_TRUE(kept);
  EXPECT_EQ(view->GetRowCount(), 202u);
}

TEST_F(DetailsViewTest, AViewAtTheEndStaysAtTheNewEndWhetherTheListGrowsOrShrinks) {
  ASSERT_NE(MakeView(), nullptr);
  Give(Page(30, 100));
  // Jump to the end: the position is the maximum.
  Scroll(SB_BOTTOM);
  EXPECT_EQ(Info().nPos, 100);
  struct Case {
    DWORD total;
    int expected;
  } cases[] = {{130, 130}, {90, 90}, {95, 95}, {20, 20}};
  for (const Case& c : cases) {
    Give(Page(20, c.total));
    EXPECT_EQ(Info().nMax, (int)c.total);
    // Never past the end (it once moved on by the difference also when the list shrank).
    EXPECT_EQ(Info().nPos, c.expected) << c.total;
  }
}

TEST_F(DetailsViewTest, PagingByTheBarDoesNothing) {
  ASSERT_NE(MakeView(), nullptr);
  Give(Page(270, 1000));
  ROWCOL top = view->GetTopRow();
  Scroll(SB_PAGEDOWN);
  Scroll(SB_PAGEUP);
  EXPECT_EQ(view->GetTopRow(), top);
  EXPECT_EQ(Info().nPos, 0);
  EXPECT_TRUE(frame->requests.empty());
}

TEST_F(DetailsViewTest, StepsDownSendClearThenFetchAtThePrefetchThresholdThenResendAtTheSwapThreshold) {
  ASSERT_NE(MakeView(), nullptr);
  // A full page: 270 records below the caption and titles (272 rows).
  Give(Page(270, 1000));
  ASSERT_EQ(view->GetRowCount(), 272u);
  std::vector<ROWCOL> topAt;
  frame->onRequest = [&](int, AcdRequestRange*) { topAt.push_back(view->GetTopRow()); };
  for (int i = 0; i < 260 && frame->Codes().size() < 3; ++i) Key(VK_DOWN);
  ASSERT_EQ(frame->Codes(), (std::vector<int>{ACD_REQUEST_CLEAR, ACD_REQUEST_FETCH, ACD_REQUEST_RESEND}));
  // The clear comes with the first step; the fetch once the top row passed two thirds of the rows, the resend at
  // five sixths.
  EXPECT_EQ(frame->requests[0].range.direction, 1u);
  EXPECT_GT(topAt[1], 272u * 2 / 3);
  EXPECT_LE(topAt[1], 272u * 2 / 3 + 1);
  EXPECT_GE(topAt[2], 272u * 5 / 6);
  EXPECT_EQ((int)frame->requests[2].range.position, Info().nPos);
  EXPECT_EQ(frame->requests[1].range.distance, topAt[1]);
}

TEST_F(DetailsViewTest, HomeAndEndAskForThePageAtOnceAndJumpWhenItComes) {
  ASSERT_NE(MakeView(), nullptr);
  Give(Page(270, 1000));
  Key(VK_END);
  ASSERT_EQ(frame->Codes(), (std::vector<int>{ACD_REQUEST_FETCH_NOW}));
  EXPECT_EQ(frame->requests[0].range.position, 1000u);
  EXPECT_EQ(frame->requests[0].range.distance, 0u);
  EXPECT_EQ(Caption(), CString("Call Statistics Detailed Information ( please wait... )"));
  EXPECT_TRUE(view->IsWaitingForPage());
  Give(Page(270, 1000, 731));
  EXPECT_FALSE(view->IsWaitingForPage());
  EXPECT_GE(view->GetLastVisibleRow(), 272u);
  Key(VK_HOME);
  EXPECT_EQ(frame->requests.back().code, ACD_REQUEST_FETCH_NOW);
  EXPECT_EQ(frame->requests.back().range.position, 0u);
  Give(Page(270, 1000));
  EXPECT_EQ(view->GetTopRow(), 3u);
  EXPECT_EQ(Info().nPos, 0);
}

TEST_F(DetailsViewTest, ADragWhosePageNeverComesFailsAfterThirtySecondsAndRestoresThePosition) {
  ASSERT_NE(MakeView(), nullptr);
  Give(Page(270, 1000));
  Scroll(SB_BOTTOM);
  Scroll(SB_ENDSCROLL);  // a jump: the page is asked for, and it comes
  ASSERT_EQ(frame->Codes(), (std::vector<int>{ACD_REQUEST_FETCH_NOW}));
  Give(Page(270, 1000, 731));
  frame->requests.clear();
  // A drag to 400: suspend once, then the page at once when the thumb is let go.
  Scroll(SB_THUMBTRACK, 300);
  Scroll(SB_THUMBTRACK, 400);
  Scroll(SB_THUMBPOSITION, 400);
  Scroll(SB_ENDSCROLL);
  ASSERT_EQ(frame->Codes(), (std::vector<int>{ACD_REQUEST_SUSPEND, ACD_REQUEST_FETCH_NOW}));
  EXPECT_EQ(frame->requests[1].range.position, 400u);
  EXPECT_EQ(frame->requests[1].range.direction, 0u);  // back towards newer records than the last request (1000)
  EXPECT_TRUE(view->IsWaitingForPage());
  // Another timer (the grid's auto-scroll while the thumb is dragged) does not end the wait.
  view->SendMessage(WM_TIMER, 1, 0);
  EXPECT_TRUE(view->IsWaitingForPage());
  EXPECT_EQ(Caption(), CString("Call Statistics Detailed Information ( please wait... )"));
  // 30 s later without a page: the failure caption as written, the position of before the drag.
  platform::AdvanceVirtualClock(29999);
  Pump();
  EXPECT_TRUE(view->IsWaitingForPage());
  platform::AdvanceVirtualClock(1);
  Pump();
  EXPECT_FALSE(view->IsWaitingForPage());
  EXPECT_EQ(Caption(), CString("Call Statistics Detailed Information ( failed to recieve records, try again )"));
  EXPECT_EQ(Info().nPos, 1000);
  EXPECT_EQ(Info().nMax, 0);
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("details_failed.png")));
}

TEST_F(DetailsViewTest, AFetchThatNeverEndsFailsAfterThirtySecondsWhileTheWindowAnswers) {
  ASSERT_NE(MakeView(), nullptr);
  // A records query whose cache is still busy: the document keeps saying it fetches.
  query = new AcdQueryGridCallStatDetails(nullptr, FALSE);
  doc->detailsQueries[0] = query;
  CPaintCounter counter;
  ASSERT_TRUE(counter.Create(nullptr, "counter", WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 20), frame, 77));
  Pump();
  Give(Page(270, 1000));
  ULONGLONG fetchAt = 0;
  frame->onRequest = [&](int code, AcdRequestRange*) {
    if (code == ACD_REQUEST_FETCH && !fetchAt) fetchAt = platform::VirtualClockNow();
  };
  for (int i = 0; i < 200 && !fetchAt; ++i) Key(VK_DOWN);
  ASSERT_NE(fetchAt, 0u);
  // The key returned at once: the fetch goes on while the window paints and takes the next keys.
  EXPECT_EQ(platform::VirtualClockNow(), fetchAt);
  EXPECT_TRUE(view->IsFetchPending());
  counter.paints = 0;
  counter.Invalidate();
  Pump();
  EXPECT_GE(counter.paints, 1);
  int position = Info().nPos;
  ROWCOL top = view->GetTopRow();
  Key(VK_DOWN);
  EXPECT_EQ(Info().nPos, position + 1) << "a step within the records held";
  EXPECT_EQ(view->GetTopRow(), top + 1);
  // Steps that would need the page being fetched are dropped, not queued: the rows and the position stay together.
  for (int i = 0; i < 100; ++i) Key(VK_DOWN);
  EXPECT_LT(view->GetTopRow(), 272u * 5 / 6);
  EXPECT_EQ(Info().nPos - position, (int)(view->GetTopRow() - top));
  EXPECT_TRUE(view->IsFetchPending());
  // 30 s later the fetch is given up: the read failure, as written.
  platform::AdvanceVirtualClock(29000);
  Pump();
  EXPECT_TRUE(view->IsFetchPending());
  platform::AdvanceVirtualClock(1200);
  Pump();
  EXPECT_FALSE(view->IsFetchPending());
  EXPECT_TRUE(view->HasFetchFailed());
  EXPECT_EQ(Caption(), CString("Call Statistics Detailed Information ( failed to read records  )"));
  counter.DestroyWindow();
}

TEST_F(DetailsViewTest, RecordsComeNewestFirstAcrossTheEndsOfMonthsAndYears) {
  ASSERT_NE(MakeView(), nullptr);
  // Times as the data engine writes them, the document's order (oldest first), around the turn of 2026 to 2027.
  AcdQueryGridDetailedCallStatGroup engine(nullptr);
  const time_t times[] = {1796083199, 1796083200, 1798761599, 1798761600, 1801439999, 1801440000, 1801440001};
  AcdRecordPage page = Page((int)std::size(times), 7);
  std::vector<CString> texts;
  for (size_t i = 0; i < std::size(times); ++i) {
    AcdStatusRecord record;
    record.number = (int)times[i];
    texts.push_back(engine.FormatCell(0, TRUE, record));
    page.rows[i].cells[0].text = texts.back();
  }
  Give(page);
  ASSERT_EQ(view->GetRowCount(), 2 + std::size(times));
  for (size_t i = 0; i < std::size(times); ++i)
    EXPECT_EQ(view->GetStoredValueText(3 + i, 0), texts[std::size(times) - 1 - i]) << i;
}

TEST_F(DetailsViewTest, EveryWayADragEndsResumesTheUpdatesItSuspended) {
  // A drag suspends the document's updates (code 24) and the worker parks its polling; however the drag ends, the
  // page of its place is asked for and polling resumes when it comes, or at once when the records page is left.
  const char* paths[] = {"released", "cancelled", "capture lost", "window deactivated", "page switched"};
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    std::string how = path;
    ASSERT_NE(MakeView(), nullptr);
    query = new AcdQueryGridCallStatDetails(nullptr, FALSE);
    doc->detailsQueries[0] = query;
    doc->SetActiveGrid(2);
    doc->pollRate = 1000;
    doc->workerWaiting = 1;
    frame->onRequest = [&](int code, AcdRequestRange* range) {
      doc->HandleDetailsRequest(code, range);
      // The worker, woken on the records page with a page pending, parks its polling.
      CriticalSectionLock lock(&doc->WaitStateLock);
      if (doc->detailsPending) doc->ParkPollRate();
    };
    frame->ShowWindow(SW_SHOW);
    ::SetActiveWindow(frame->m_hWnd);
    Give(Page(270, 100000, 1, 0));
    Pump();
    platform::ScrollBarParts parts;
    ASSERT_TRUE(platform::GetScrollBarParts(view->m_hWnd, SB_VERT, &parts));
    CRect window;
    view->GetWindowRect(&window);
    CPoint thumb = CRect(parts.thumb).CenterPoint() + window.TopLeft();
    platform::headless::MouseDown(thumb);
    platform::headless::MoveMouse(thumb + CPoint(0, 60));
    Pump();
    ASSERT_EQ(frame->Codes(), (std::vector<int>{ACD_REQUEST_SUSPEND}));
    ASSERT_TRUE(view->IsDragSuspended());
    EXPECT_EQ(doc->pollRate, -1) << "the drag holds the updates";
    int place = Info().nPos;
    EXPECT_GT(place, 0);

    CWnd other;
    if (how == "released") platform::headless::MouseUp(thumb + CPoint(0, 60));
    if (how == "cancelled") view->SendMessage(WM_CANCELMODE);
    if (how == "capture lost") ::ReleaseCapture();
    if (how == "window deactivated") {
      ASSERT_TRUE(other.CreateEx(0, nullptr, "other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
      ::SetActiveWindow(other.m_hWnd);
    }
    if (how == "page switched") {
      doc->SetActiveGrid(0);
      EXPECT_EQ(doc->pollRate, 1000) << "the other pages are updated at once";
      EXPECT_EQ(doc->detailsPending, 0);
    }
    Pump();
    // The drag ended with the path itself (a page switch leaves the drag to the mouse).
    EXPECT_EQ(view->IsDragSuspended(), how == "page switched");
    platform::headless::MouseUp(thumb + CPoint(0, 60));
    Pump();
    EXPECT_FALSE(view->IsDragSuspended());
    // The drag's end asks for its place at once and ends the suspension of the records.
    ASSERT_EQ(frame->Codes(), (std::vector<int>{ACD_REQUEST_SUSPEND, ACD_REQUEST_FETCH_NOW}));
    EXPECT_EQ((int)frame->requests[1].range.position, place);
    EXPECT_EQ(query->GetRecordCache()->IsSuspended(), 0);
    if (how != "page switched") {
      EXPECT_TRUE(view->IsWaitingForPage());
      Give(Page(270, 100000, place - 90, place - 90));
      EXPECT_FALSE(view->IsWaitingForPage());
      EXPECT_EQ(view->GetTopRecord(), place);
    }
    EXPECT_EQ(doc->detailsPending, 0);
    EXPECT_EQ(doc->pollRate, 1000) << "polling resumed";
    if (other.m_hWnd) other.DestroyWindow();
    doc->detailsQueries[0] = nullptr;
    delete query;
    query = nullptr;
    doc->SetActiveGrid(0);
    DestroyFrame();
    view = nullptr;
  }
}
