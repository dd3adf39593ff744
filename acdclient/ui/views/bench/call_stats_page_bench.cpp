// The Call statistics page of one group of 20 000 agents beside one of 2 000 (a ratio near 10 is linear): a refresh
// of its grid in which every figure moved, and a page of 150 call records written below it, each as the window's
// thread handles its message. Counters: the longest grid refresh and records page in milliseconds, and the ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "acdclient/engine/acd_doc.h"
#include "acdclient/engine/acd_messages.h"
#include "acdclient/engine/acd_record_page.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_views.h"
#include "acdclient/ui/views/tests/large_page.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/registry/app_profile.h"

namespace {

using Clock = std::chrono::steady_clock;

class CBenchFrame : public CFrameWnd {
public:
  CAcdCallStatsView* page = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
    page = new CAcdCallStatsView;
    return page->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST, ctx);
  }
};

struct Costs {
  double grid = 0, records = 0;
};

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
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&first);
  platform::headless::PumpUntilIdle();
  AcdRecordPage page = viewtest::LargeGroupRecords(150);
  Costs longest;
  for (int i = 1; i <= refreshes; ++i) {
    AcdGridResult next = viewtest::LargeGroup(agents, i);
    auto t0 = Clock::now();
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&next);
    auto t1 = Clock::now();
    details->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DETAILS, (LPARAM)&page);
    auto t2 = Clock::now();
    platform::headless::PumpUntilIdle();
    longest.grid = std::max(longest.grid, std::chrono::duration<double>(t1 - t0).count());
    longest.records = std::max(longest.records, std::chrono::duration<double>(t2 - t1).count());
  }
  frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
  return longest;
}

void BM_CallStatsPage(benchmark::State& state) {
  platform::UseHeadlessBackend(1280, 900);
  GxInit(0, 0);
  // The document's settings in a file of the run's own.
  const std::string ini = "/tmp/vxa_call_stats_bench_" + std::to_string(getpid()) + ".ini";
  platform::AppProfile profile;
  profile.SetAppName("VXA");
  profile.UseIniFile(ini.c_str());
  CAcdDoc::SetSettingsProfile(&profile);
  {
    CAcdDoc doc;
    doc.m_bAutoDelete = FALSE;
    Costs big, small;
    for (auto _ : state) {
      big = Measure(&doc, 20000, 3);
      small = Measure(&doc, 2000, 3);
      state.SetIterationTime(big.grid);
    }
    state.counters["grid_20k_ms"] = big.grid * 1000;
    state.counters["records_below_20k_ms"] = big.records * 1000;
    state.counters["grid_ratio_20k_over_2k"] = small.grid > 0 ? big.grid / small.grid : 0;
    state.counters["records_ratio_20k_over_2k"] = small.records > 0 ? big.records / small.records : 0;
  }
  CAcdDoc::SetSettingsProfile(nullptr);
  std::remove(ini.c_str());
}
BENCHMARK(BM_CallStatsPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
