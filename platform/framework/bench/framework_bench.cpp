// Start-up of a document/view application (InitInstance to its first painted frame: template, document, frame
// with tool bar, status bar and a splitter of two views) beside creating and painting one plain window of the
// same size: the ratio is the framework's cost.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/framework/window_dc.h"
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

class CPlainWnd : public CWnd {
public:
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    dc.TextOut(8, 8, "Sample text");
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPlainWnd, CWnd)
  ON_WM_PAINT()
END_MESSAGE_MAP()

void BM_PlainWindowToFirstPaint(benchmark::State& state) {
  platform::UseHeadlessBackend(1280, 800);
  for (auto _ : state) {
    CPlainWnd wnd;
    wnd.CreateEx(0, nullptr, "Plain", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1280, 800, nullptr, nullptr);
    wnd.UpdateWindow();
    platform::headless::PumpUntilIdle();
    wnd.DestroyWindow();
    platform::headless::PumpUntilIdle();
  }
}
BENCHMARK(BM_PlainWindowToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
