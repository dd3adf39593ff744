// Start-up of the monitor (InitInstance to its first painted main window: template, document with its settings,
// frame with menu, tool bar, status bar, splitter, shortcut bar of trees and the pages, the first connect refused
// or cancelled) beside creating and painting one plain window of the same size: the ratio is the monitor's cost.
#include <benchmark/benchmark.h>

#include "acdclient/ui/tests/app_fixture.h"
#include "platform/framework/window_dc.h"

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

class CPlainWnd : public CWnd {
public:
  void OnPaint() {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(255, 255, 255));
    dc.TextOut(8, 8, "VXA - no session");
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
