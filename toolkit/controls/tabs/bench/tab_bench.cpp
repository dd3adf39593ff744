// Narrowing a strip of 20 tabs with 30-character labels one pixel at a time, through every width where labels
// shorten: each step lays out and paints; the reference paints the strip at the same widths without a new layout.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/backend/headless.h"
#include "toolkit/controls/tabs/tab_control_3d.h"

namespace {

struct Strip {
  CWnd parent;
  SEC3DTabControl tabs;
  int widest = 0;  // every label full
  int narrowest = 0;  // icons only below this
  Strip() {
    platform::UseHeadlessBackend(4000, 600);
    parent.CreateEx(0, AfxRegisterWndClass(0), "bench", WS_POPUP | WS_VISIBLE, 0, 0, 3900, 60, nullptr, nullptr);
    tabs.Create(WS_VISIBLE | TAB3D_BOTTOM, CRect(0, 0, 3800, 30), &parent, 1);
    for (int i = 0; i < 20; ++i) {
      std::string label = "Tab " + std::to_string(i) + " of the statistics pages";
      label.resize(30, 'x');
      tabs.AddTab(label.c_str());
    }
    tabs.ActivateTab(3);
    int total = 0, icons = 0;
    tabs.MeasureTabs(total, icons, TRUE);
    widest = total + 12;
    narrowest = icons + 1;
    platform::headless::PumpUntilIdle();
  }
  int Width(int64_t step) const { return widest - int(step % (widest - narrowest)); }
};

Strip& TheStrip() {
  static Strip s;
  return s;
}

void BM_NarrowOnePixelLayoutAndPaint(benchmark::State& state) {
  Strip& s = TheStrip();
  int64_t step = 0;
  for (auto _ : state) {
    s.tabs.SetWindowPos(nullptr, 0, 0, s.Width(step++), 30, SWP_NOMOVE | SWP_NOZORDER);
    s.tabs.Invalidate(FALSE);
    s.tabs.UpdateWindow();
  }
}

void BM_PaintAtTheSameWidths(benchmark::State& state) {
  Strip& s = TheStrip();
  int64_t step = 0;
  for (auto _ : state) {
    state.PauseTiming();
    s.tabs.SetWindowPos(nullptr, 0, 0, s.Width(step++), 30, SWP_NOMOVE | SWP_NOZORDER);
    platform::headless::PumpUntilIdle();
    s.tabs.Invalidate(FALSE);
    state.ResumeTiming();
    s.tabs.UpdateWindow();
  }
}

BENCHMARK(BM_NarrowOnePixelLayoutAndPaint);
BENCHMARK(BM_PaintAtTheSameWidths);

}  // namespace

BENCHMARK_MAIN();
