// The groups tree rebuilt from the worker's rows for one group of 100 000 agents beside one of 10 000 (a ratio near
// 10 is linear): from WM_ACD_REFRESH to the painted window. Counter: the longest time the window's thread spent in
// one message while the tree filled (the rebuild may run in slices between messages).
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_tree_view.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/sync/event.h"
#include "platform/window/message_queue.h"

namespace {

using Clock = std::chrono::steady_clock;

class CBenchFrame : public CFrameWnd {
public:
  CAcdGroupsTreeView* tree = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
    tree = new CAcdGroupsTreeView;
    return tree->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST, ctx);
  }
};

// A group "Big" with agents members, as the tree query gives them.
std::vector<AcdNamePair> OneGroup(int agents) {
  std::vector<AcdNamePair> rows{{"Big", ""}};
  char name[16];
  for (int i = 0; i < agents; ++i) {
    snprintf(name, sizeof name, "%06d", i);
    rows.push_back({"Big", name});
  }
  return rows;
}

// Seconds from the hand-over to the painted tree with its event set; longest is the longest single message.
double Rebuild(CBenchFrame* frame, const std::vector<AcdNamePair>& rows, double* longest) {
  auto t0 = Clock::now();
  HANDLE event = frame->tree->GetEvent();
  ResetEvent(event);
  frame->tree->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&rows);
  MSG msg;
  for (;;) {
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      auto m0 = Clock::now();
      DispatchMessage(&msg);
      *longest = std::max(*longest, std::chrono::duration<double>(Clock::now() - m0).count());
    }
    if (WaitForSingleObject(event, 0) == WAIT_OBJECT_0 && !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) break;
  }
  frame->UpdateWindow();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

CBenchFrame* MakeFrame() {
  auto* frame = new CBenchFrame;
  frame->Create(nullptr, "tree", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 800));
  frame->tree->SetActive(TRUE);
  return frame;
}

void BM_OneBigGroup(benchmark::State& state) {
  platform::UseHeadlessBackend(1280, 800);
  CBenchFrame* bigFrame = MakeFrame();
  CBenchFrame* smallFrame = MakeFrame();
  std::vector<AcdNamePair> big = OneGroup(100000), small = OneGroup(10000);
  double b = 0, s = 0, longest = 0, smallLongest = 0;
  for (auto _ : state) {
    // Each tree holds its group already from the second pass on: the old items go before the new ones come.
    double one = Rebuild(bigFrame, big, &longest);
    s += Rebuild(smallFrame, small, &smallLongest);
    b += one;
    state.SetIterationTime(one);
  }
  state.counters["ratio_100k_over_10k"] = s > 0 ? b / s : 0;
  state.counters["longest_message_ms"] = longest * 1000;
  bigFrame->DestroyWindow();
  smallFrame->DestroyWindow();
}
BENCHMARK(BM_OneBigGroup)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

// 100 000 items at the top with one child each (the agents tree at Connect: every agent shown below the server), in
// processor time: the whole rebuild until every label counts in the width, the longest single message in it, and
// the window's close against one rebuild.
void BM_HundredThousandAtTheTop(benchmark::State& state) {
  platform::UseHeadlessBackend(1280, 800);
  CBenchFrame* frame = MakeFrame();
  std::vector<AcdNamePair> rows;
  char name[16];
  for (int i = 0; i < 100000; ++i) {
    snprintf(name, sizeof name, "%06d", i);
    rows.push_back({name, ""});
    rows.push_back({name, "Sales"});
  }
  double total = 0, longest = 0;
  int messages = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    HANDLE event = frame->tree->GetEvent();
    ResetEvent(event);
    frame->tree->PostMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&rows);
    MSG msg;
    while (!(WaitForSingleObject(event, 0) == WAIT_OBJECT_0 && frame->tree->m_widthPending.empty() &&
             !PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE))) {
      if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) continue;
      const double c0 = ThreadCpuSeconds();
      DispatchMessage(&msg);
      const double took = ThreadCpuSeconds() - c0;
      longest = std::max(longest, took);
      total += took;
      ++messages;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
  }
  state.counters["cpu_total_ms"] = total * 1000 / (double)state.iterations();
  state.counters["cpu_longest_message_ms"] = longest * 1000;
  state.counters["messages"] = messages / (double)state.iterations();
  // Closing the window (as at File > Exit) against one build: well under 1 when items go without a walk each.
  const double c0 = ThreadCpuSeconds();
  frame->DestroyWindow();
  state.counters["destroy_over_build"] = total > 0 ? (ThreadCpuSeconds() - c0) * (double)state.iterations() / total : 0;
}
BENCHMARK(BM_HundredThousandAtTheTop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
