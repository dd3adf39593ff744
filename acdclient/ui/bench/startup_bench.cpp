// Start-up of the monitor (InitInstance to its first painted main window: template, document with its settings,
// frame with menu, tool bar, status bar, splitter, shortcut bar of trees and the pages, the first connect refused
// or cancelled) beside creating and painting one plain window of the same size: the ratio is the monitor's cost.
#include <benchmark/benchmark.h>

#include "acdclient/ui/tests/app_fixture.h"
#include "platform/framework/bench/plain_window_reference.h"
#include "platform/framework/core/window_dc.h"

namespace {

void BM_MonitorToFirstPaint(benchmark::State& state) {
  vxatest::FreshRegistry();
  for (auto _ : state) {
    if (!vxatest::StartApp(SW_SHOWNORMAL)) state.SkipWithError("start failed");
    vxatest::Frame()->UpdateWindow();
    vxatest::StopApp();
  }
}
BENCHMARK(BM_MonitorToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PlainWindowToFirstPaint(benchmark::State& state) {
  vxabench::PlainWindowToFirstPaint(state, "VXA - no session");
}
BENCHMARK(BM_PlainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
