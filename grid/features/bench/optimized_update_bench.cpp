// Inserting one row into a grid window showing 40 rows of the grid screen scene (grid/engine/bench/grid_scene.h),
// painted, beside a full repaint of the same window: the optimized update scrolls the rows below and paints only
// the new row and the row headers' strip. Run with repetitions, e.g.
//   grid_optimized_update_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "grid/engine/bench/grid_scene.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {

using namespace grid_screen;

constexpr int kShownRows = 40;

struct ShownRows : GridScene {
  ShownRows() : GridScene(1000) {
    grid.GetParam()->EnableUndo(FALSE);
    grid.MoveWindow(0, 0, kWidth, kShownRows * kCellH);
    Repaint();
  }
};

void BM_InsertOneRowPainted(benchmark::State& state) {
  ShownRows s;
  for (auto _ : state) {
    s.grid.InsertRows(10, 1, nullptr, nullptr, nullptr, 0, kUpdateNow);
    s.grid.UpdateWindow();
    // Back to the same grid for the next step.
    state.PauseTiming();
    s.grid.RemoveRows(10, 10, kUpdateNow);
    s.grid.UpdateWindow();
    state.ResumeTiming();
  }
}

void BM_FullRepaint40Rows(benchmark::State& state) {
  ShownRows s;
  for (auto _ : state) s.Repaint();
}

BENCHMARK(BM_InsertOneRowPainted)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullRepaint40Rows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"insert one row / full repaint (40 rows)", "BM_InsertOneRowPainted",
                               "BM_FullRepaint40Rows", 0.25}});
}
