// Host views: registration once both panes exist, the pass-on table by code, the event set for every message, the
// row heights, and the per-message acknowledgement that keeps a waiting view-update thread from going on early.
#include <atomic>

#include "acdclient/engine/document/handshake.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_host_view.h"
#include "acdclient/ui/views/empty_view.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object_internal.h"
#include "platform/sync/thread.h"
#include "platform/time/tick_count.h"
#include "views_test_support.h"

using namespace viewtest;

namespace {

class CTestHost : public CAcdHostView {
  DECLARE_DYNCREATE(CTestHost)
public:
  CTestHost() : CAcdHostView(1, RUNTIME_CLASS(CRecordingPane), RUNTIME_CLASS(CEmptyView), CSize(100, 100)) {}
  CRecordingPane* Grid() { return static_cast<CRecordingPane*>(GetPane(0)); }
};
IMPLEMENT_DYNCREATE(CTestHost, CAcdHostView)

// A view whose window refuses to be created: the lower pane cannot be made.
class CRefusingView : public CView {
  DECLARE_DYNCREATE(CRefusingView)
public:
  void OnDraw(CDC*) override {}
  BOOL PreCreateWindow(CREATESTRUCT&) override { return FALSE; }
};
IMPLEMENT_DYNCREATE(CRefusingView, CView)

class CBrokenHost : public CAcdHostView {
  DECLARE_DYNCREATE(CBrokenHost)
public:
  CBrokenHost() : CAcdHostView(1, RUNTIME_CLASS(CRecordingPane), RUNTIME_CLASS(CRefusingView), CSize(100, 100)) {}
};
IMPLEMENT_DYNCREATE(CBrokenHost, CAcdHostView)

class HostViewTest : public ViewTest {
protected:
  template <class T>
  T* MakeHost() {
    return MakeClient<T>(640, 480, WS_CHILD | WS_VISIBLE);
  }
  static bool IsSet(HANDLE event) { return WaitForSingleObject(event, 0) == WAIT_OBJECT_0; }
};

}  // namespace

TEST_F(HostViewTest, RegistersOnceBothPanesExistAndTakesTheChartSetting) {
  doc->showChartBar = 0;
  ChartBarFlag = 1;
  CTestHost* host = MakeHost<CTestHost>();
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(doc->hostWnd[1], host->m_hWnd);
  EXPECT_EQ(doc->hostEvent[1], host->GetEvent());
  EXPECT_EQ(doc->hostsRegistered, 1);
  EXPECT_EQ(ChartBarFlag, 0);
  // Created unsignalled.
  EXPECT_FALSE(IsSet(host->GetEvent()));
  ChartBarFlag = 1;
}

TEST_F(HostViewTest, APaneThatCannotBeMadeLeavesTheWindowUnregistered) {
  CBrokenHost* host = MakeHost<CBrokenHost>();
  ASSERT_NE(host, nullptr);
  EXPECT_TRUE(::IsWindow(host->m_hWnd));
  EXPECT_EQ(doc->hostWnd[1], nullptr);
  EXPECT_EQ(doc->hostsRegistered, 0);
}

TEST_F(HostViewTest, EveryCodeGoesToTheGridPaneAndSetsTheEvent) {
  CTestHost* host = MakeHost<CTestHost>();
  ASSERT_NE(host, nullptr);
  int data = 0;
  // A result and a page that answer what the window shows.
  AcdGridResult result;
  AcdRecordPage page;
  result.answer = page.answer = doc->CurrentAnswer();
  result.answer.page = page.answer.page = 1;
  for (WPARAM code : {0, 1, 2, 5, 9}) {
    ResetEvent(host->GetEvent());
    LPARAM sent = code == ACD_REFRESH_DATA      ? (LPARAM)&result
                  : code == ACD_REFRESH_DETAILS ? (LPARAM)&page
                                                : (LPARAM)&data;
    host->SendMessage(WM_ACD_REFRESH, code, sent);
    EXPECT_TRUE(IsSet(host->GetEvent())) << code;
    ASSERT_FALSE(host->Grid()->got.empty());
    EXPECT_EQ(host->Grid()->got.back().code, code);
    EXPECT_EQ(host->Grid()->got.back().data, sent);
  }
  EXPECT_EQ(host->Grid()->got.size(), 5u);
}

TEST_F(HostViewTest, TheGridFillsThePageAndThePlaceholderStaysHidden) {
  CTestHost* host = MakeHost<CTestHost>();
  ASSERT_NE(host, nullptr);
  for (CSize size : {CSize(500, 300), CSize(300, 420)}) {
    frame->SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    frame->RecalcLayout();
    Pump();
    CRect hostRect, gridRect;
    host->GetWindowRect(&hostRect);
    host->GetPane(0)->GetWindowRect(&gridRect);
    int cur = -1, min = -1;
    host->GetSplitter().GetRowInfo(1, cur, min);
    EXPECT_EQ(cur, 0);
    EXPECT_EQ(gridRect.Width(), hostRect.Width());
    EXPECT_GE(gridRect.Height(), hostRect.Height() - 8);
    EXPECT_FALSE(host->GetPane(1)->IsWindowVisible() && [&] {
      CRect r;
      host->GetPane(1)->GetClientRect(&r);
      return r.Height() > 0;
    }());
  }
}

// The view-update thread posts its result and waits; meanwhile the user-interface thread sends the host a message of
// its own (the chart flag), which sets the event. The thread must go on only once its own message was taken.
TEST_F(HostViewTest, AMessageTheInterfaceSendsItselfDoesNotReleaseAWaitingPoster) {
  CTestHost* host = MakeHost<CTestHost>();
  ASSERT_NE(host, nullptr);
  struct Job {
    TestDoc* doc;
    HWND view;
    HANDLE event;
    std::atomic<int> done{0};
  } job{doc.get(), host->m_hWnd, host->GetEvent()};
  static AcdGridResult result;
  result.answer = doc->CurrentAnswer();
  result.answer.page = 1;
  HANDLE thread = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* j = static_cast<Job*>(p);
        BOOL ok = j->doc->HandToView(j->view, j->event, ACD_REFRESH_DATA, (LPARAM)&result);
        j->done = ok ? 1 : 2;
        return 0;
      },
      &job, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Wait until the result is queued for the host, then send the chart flag without pumping the queue.
  MSG msg;
  DWORD start = GetTickCount();
  while (!PeekMessage(&msg, host->m_hWnd, WM_ACD_REFRESH, WM_ACD_REFRESH, PM_NOREMOVE) && GetTickCount() - start < 60000)
    Sleep(1);
  ASSERT_EQ(msg.message, (UINT)WM_ACD_REFRESH);
  EXPECT_EQ(AcdRefreshCode(msg.wParam), ACD_REFRESH_DATA);
  EXPECT_NE(msg.wParam, (WPARAM)ACD_REFRESH_DATA);  // marked with its sequence number
  BYTE flag = 0;
  host->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CHART_FLAG, (LPARAM)&flag);
  EXPECT_TRUE(IsSet(host->GetEvent()) || job.done == 0);
  // The thread wakes for the flag, finds its own message not taken, resets the event and waits again; a thread
  // released by the flag would leave the event set or never wait again.
  auto waitable = platform::LookupHandleAs<platform::Waitable>(host->GetEvent());
  ASSERT_TRUE(waitable);
  for (DWORD t0 = GetTickCount(); IsSet(host->GetEvent()) && GetTickCount() - t0 < 60000;) Sleep(1);
  for (DWORD t0 = GetTickCount(); waitable->WaiterCount() < 1 && GetTickCount() - t0 < 60000;) Sleep(1);
  EXPECT_FALSE(IsSet(host->GetEvent()));
  EXPECT_EQ(waitable->WaiterCount(), 1u);
  EXPECT_EQ(job.done, 0) << "released by a message it did not post";
  // Now the posted message is taken: the thread goes on.
  Pump();
  EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
  EXPECT_EQ(job.done, 1);
  CloseHandle(thread);
  // The pane saw the chart flag first, then the posted result with its own code.
  ASSERT_EQ(host->Grid()->got.size(), 2u);
  EXPECT_EQ(host->Grid()->got[0].code, (WPARAM)ACD_REFRESH_CHART_FLAG);
  EXPECT_EQ(AcdRefreshCode(host->Grid()->got[1].code), ACD_REFRESH_DATA);
  EXPECT_EQ(host->Grid()->got[1].data, (LPARAM)&result);
}
