// The Call statistics page of one group of 20 000 agents beside one of 2 000: a refresh of its grid in which every
// figure moved, written in slices between the window's messages, and a page of 150 call records written below it.
// Counters in milliseconds: the longest message of a refresh (the window's thread is busy that long at most; a ratio
// near 1 is flat), the whole refresh until its last slice (a ratio near 10 is linear), the records page (near 1), and
// what the page's end costs: the clear that ends a session and the window's destruction at exit; and the time of the
// whole refresh per cell its rows walked (as the grid view counts them; a ratio near 1 is linear, the views' test
// checks the counts alone). Times are the window thread's processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <utility>
#include <unistd.h>

#include "acdclient/engine/document/doc.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/records/record_page.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/bench/bench_document.h"
#include "acdclient/ui/views/tests/large_page.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"

namespace {

// The window thread's own processor time: on a loaded machine the wall clock also counts the other programs.
struct Clock {
  using time_point = double;
  static double now() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return (double)t.tv_sec + t.tv_nsec / 1e9;
  }
};

class CBenchFrame : public CFrameWnd {
public:
  CAcdCallStatsView* page = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
    page = new CAcdCallStatsView;
    return page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST, ctx);
  }
};

struct Costs {
  double message = 0, fill = 0, records = 0, clear = 0, destroy = 0;
  size_t cells = 0;  // walked by the longest refresh
};

double Seconds(double from) { return Clock::now() - from; }

// Sends the result and handles the window thread's messages one by one until the grid has written it all; the
// longest message and the whole time.
std::pair<double, double> Refresh(CWnd* grid, const AcdGridResult& result) {
  auto* view = dynamic_cast<CAcdGridView*>(grid);
  const auto start = Clock::now();
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
  double longest = Seconds(start);
  MSG msg;
  // The slices come on a timer: the loop waits for the next one between them.
  while (view->IsFilling()) {
    if (!PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    const auto t = Clock::now();
    DispatchMessage(&msg);
    longest = std::max(longest, Seconds(t));
  }
  return {longest, Seconds(start)};
}

Costs Measure(CAcdDoc* doc, int agents, int refreshes) {
  CBenchFrame* frame = new CBenchFrame;
  CCreateContext ctx;
  ctx.m_pCurrentDoc = doc;
  frame->Create(nullptr, "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 900), nullptr, nullptr, 0, &ctx);
  frame->RecalcLayout();
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  platform::headless::PumpUntilIdle();
  CWnd* grid = frame->page->GetPane(0);
  CWnd* details = frame->page->GetPane(1);
  AcdGridResult first = viewtest::LargeGroup(agents, 0);
  Refresh(grid, first);
  platform::headless::PumpUntilIdle();
  AcdRecordPage page = viewtest::LargeGroupRecords(150);
  Costs longest;
  for (int i = 1; i <= refreshes; ++i) {
    AcdGridResult next = viewtest::LargeGroup(agents, i);
    const size_t cells = dynamic_cast<CAcdGridView*>(grid)->GetFillWork().cells;
    auto [message, fill] = Refresh(grid, next);
    if (fill > longest.fill) longest.cells = dynamic_cast<CAcdGridView*>(grid)->GetFillWork().cells - cells;
    auto t = Clock::now();
    details->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page);
    longest.records = std::max(longest.records, Seconds(t));
    platform::headless::PumpUntilIdle();
    longest.message = std::max(longest.message, message);
    longest.fill = std::max(longest.fill, fill);
  }
  auto t = Clock::now();
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
  longest.clear = Seconds(t);
  Refresh(grid, viewtest::LargeGroup(agents, 0));
  t = Clock::now();
  frame->DestroyWindow();
  longest.destroy = Seconds(t);
  platform::headless::PumpUntilIdle();
  return longest;
}

void BM_CallStatsPage(benchmark::State& state) {
  viewbench::WithDocument("call_stats_bench", [&](CAcdDoc* doc) {
    Costs big, small;
    for (auto _ : state) {
      big = Measure(doc, 20000, 3);
      small = Measure(doc, 2000, 3);
      state.SetIterationTime(big.message);
    }
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    state.counters["message_20k_ms"] = big.message * 1000;
    state.counters["message_ratio_20k_over_2k"] = ratio(big.message, small.message);
    state.counters["fill_20k_ms"] = big.fill * 1000;
    state.counters["fill_ratio_20k_over_2k"] = ratio(big.fill, small.fill);
    state.counters["fill_cells_20k"] = (double)big.cells;
    state.counters["fill_per_cell_ratio_20k_over_2k"] =
        ratio(big.fill / std::max<size_t>(big.cells, 1), small.fill / std::max<size_t>(small.cells, 1));
    state.counters["records_below_20k_ms"] = big.records * 1000;
    state.counters["records_ratio_20k_over_2k"] = ratio(big.records, small.records);
    state.counters["clear_20k_ms"] = big.clear * 1000;
    state.counters["destroy_20k_ms"] = big.destroy * 1000;
  });
}
BENCHMARK(BM_CallStatsPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
