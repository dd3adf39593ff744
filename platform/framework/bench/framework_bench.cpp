// Start-up of a document/view application (InitInstance to its first painted frame: template, document, frame
// with tool bar, status bar and a splitter of two views) beside creating and painting one plain window of the
// same size: the ratio is the framework's cost.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/framework/bench/plain_window_reference.h"
#include "platform/framework/core/window_dc.h"
#include "sample_app.h"

namespace {

void BM_SampleAppToFirstPaint(benchmark::State& state) {
  platform::UseHeadlessBackend(1280, 800);
  for (auto _ : state) {
    sample::CSampleApp app;
    if (!sample::Start(app, "", SW_SHOWNORMAL)) state.SkipWithError("start failed");
    app.m_pMainWnd->UpdateWindow();
    sample::Stop(app);
  }
}
BENCHMARK(BM_SampleAppToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_PlainWindowToFirstPaint(benchmark::State& state) {
  vxabench::PlainWindowToFirstPaint(state, "Sample text");
}
BENCHMARK(BM_PlainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
