// Start-up of the monitor (InitInstance to its first painted main window: template, document with its settings,
// frame with menu, tool bar, status bar, splitter, shortcut bar of trees and the pages, the first connect refused
// or cancelled) beside creating and painting one plain window of the same size: the ratio is the monitor's cost.
// And the start with 95 000 saved connections beside one: how long a user's input waits at most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "acdclient/ui/bench/input_probe.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/backend/headless.h"
#include "platform/framework/bench/plain_window_reference.h"
#include "platform/framework/core/window_dc.h"
#include "platform/registry/registry_store.h"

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

// The program started with that many saved connections, its settings file read afresh as a new process reads it,
// until the connection dialog has listed them all and gone as if cancelled. "wait_ms" is the longest the window's
// thread took no message, from the main window's first showing on (a user's input waits that long; the mean of
// the runs), "worst_wait_ms" the longest of all runs, "shown_ms" the time from the start to the main window's
// first showing (the settings file is read in it). The goal: a wait under 250 ms with 95 000. A run is one start:
// the first run in a program is the one a new process meets (its heap new), --benchmark_repetitions adds others.
void BM_StartWithSavedConnections(benchmark::State& state) {
  const std::string file = vxatest::FreshRegistry();
  if (!vxatest::WriteSavedConnections(file, (int)state.range(0))) state.SkipWithError("no settings file");
  double total = 0, worst = 0, shown = 0;
  for (auto _ : state) {
    platform::RegistryStore::Instance().SetFile(file);
    vxabench::WindowShownAt() = 0;
    platform::SetBackend(
        std::make_unique<vxabench::WindowShownProbe>(std::make_unique<platform::HeadlessBackend>(SIZE{1280, 800})));
    // The dialog lists the names between its messages, and goes when nothing is left to do.
    platform::headless::ScriptModal("Dialog", [](platform::headless::ModalEvent&, bool& answered) -> LRESULT {
      answered = false;
      return 0;
    });
    double wait = 0;
    const double from = vxabench::NowMs();
    {
      vxabench::UiPinger pinger;
      static char commandLine[] = "";
      theApp.m_lpCmdLine = commandLine;
      theApp.m_nCmdShow = SW_SHOWNORMAL;
      if (!theApp.InitApplication() || !theApp.InitInstance()) state.SkipWithError("start failed");
      vxatest::PumpApp();
      wait = pinger.TakeLongest();
    }
    shown += vxabench::WindowShownAt() - from;
    vxatest::StopApp();
    total += wait;
    worst = std::max(worst, wait);
  }
  state.counters["wait_ms"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
  state.counters["worst_wait_ms"] = worst;
  state.counters["shown_ms"] = benchmark::Counter(shown, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_StartWithSavedConnections)->Arg(1)->Arg(95000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
