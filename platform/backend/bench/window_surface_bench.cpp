// What a top-level window's surface costs: made and painted white as a new window's is, its first scroll, a scroll of
// a window that keeps scrolling and one after the window stood still; each on a full-screen 1920 x 1080 window,
// scrolled by one 18-pixel row. Counter "views": the time over
// that of copying the window's pixels once, measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/backend/window_surface.h"
#include "platform/window/display_backend.h"
#include "platform/window/region.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr SIZE kSize{1920, 1080};
constexpr int kRow = 18;

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Seconds to copy the window's pixels once, from memory already in place.
double CopyOfAView() {
  std::vector<unsigned char> a((size_t)kSize.cx * kSize.cy * 4, 1), b(a.size(), 2);
  double best = 1;
  for (int i = 0; i < 20; ++i) {
    auto t0 = Clock::now();
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    best = std::min(best, Seconds(t0));
  }
  return best;
}

struct Scroll {
  std::vector<RECT> moved, repainted;
  Scroll() {
    const RECT all{0, 0, kSize.cx, kSize.cy};
    moved = {RECT{0, 0, kSize.cx, kSize.cy - kRow}};
    platform::Region left(all);
    left.Subtract(moved.front());
    repainted = left.Rects();
  }
  cairo_surface_t* operator()(cairo_surface_t* s) const {
    return platform::ScrollSurfacePixels(s, 0, -kRow, moved, true, repainted);
  }
};

void Report(benchmark::State& state, double seconds) {
  state.counters["views"] = state.iterations() ? seconds / state.iterations() / CopyOfAView() : 0;
}

// A new window's surface made (arg 0), or its first scroll (arg 1).
void BM_NewWindowSurface(benchmark::State& state) {
  const Scroll scroll;
  const bool scrolled = state.range(0) == 1;
  double total = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    cairo_surface_t* s = platform::ResizeSurface(nullptr, kSize);
    if (scrolled) {
      t0 = Clock::now();
      s = scroll(s);
    }
    const double seconds = Seconds(t0);
    state.SetIterationTime(seconds);
    total += seconds;
    cairo_surface_destroy(s);
  }
  Report(state, total);
}
BENCHMARK(BM_NewWindowSurface)->ArgName("firstScroll")->Arg(0)->Arg(1)->Iterations(20)->UseManualTime()->Unit(
    benchmark::kMillisecond);

// A scroll of a window that has scrolled before, right after the last one (arg 0) or after standing still for
// 1.5 s (arg 1500), long enough to give its spare pages back.
void BM_ScrollAgain(benchmark::State& state) {
  const Scroll scroll;
  cairo_surface_t* s = scroll(platform::ResizeSurface(nullptr, kSize));
  double total = 0;
  for (auto _ : state) {
    if (state.range(0)) std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
    const auto t0 = Clock::now();
    s = scroll(s);
    state.SetIterationTime(Seconds(t0));
    total += Seconds(t0);
  }
  cairo_surface_destroy(s);
  Report(state, total);
}
BENCHMARK(BM_ScrollAgain)->ArgName("stillMs")->Arg(0)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScrollAgain)->ArgName("stillMs")->Arg(1500)->Iterations(4)->UseManualTime()->Unit(
    benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
