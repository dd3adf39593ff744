// Extending a mouse selection by one row, from the mouse message to the painted window, beside a full repaint of
// the same window: the grid screen scene grown to 10,000 rows. After the runs the program prints the ratio against
// its goal. Run with repetitions so that the medians mean something on a shared machine, e.g.
//   grid_features_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "grid/engine/bench/grid_scene.h"
#include "grid/model/base/range_list.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {

using namespace grid_screen;

constexpr int kSceneRows = 10000;

// The scene is made once (setting up 10,000 rows takes long) and goes when the runs end. The library starts
// before its grid is made, so that the factory equips the grid with its feature objects.
GridScene* g_scene = nullptr;
GridScene& Scene() {
  if (!g_scene) {
    platform::UseHeadlessBackend();
    GxInit();
    g_scene = new GridScene(kSceneRows);
  }
  return *g_scene;
}

LPARAM At(CGXGridCore& grid, ROWCOL row, ROWCOL col) {
  const CPoint p = CRect(grid.CalcRectFromRowCol(row, col)).CenterPoint();
  return MAKELPARAM(p.x, p.y);
}

void BM_FullRepaint(benchmark::State& state) {
  GridScene& s = Scene();
  for (auto _ : state) s.Repaint();
}

// The left button held from cell (5, 2); each step moves the mouse one row further down or back up.
void BM_DragSelectOneRow(benchmark::State& state) {
  GridScene& s = Scene();
  s.grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(s.grid, 5, 2));
  s.grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(s.grid, 20, 6));
  s.grid.UpdateWindow();
  bool down = true;
  for (auto _ : state) {
    s.grid.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(s.grid, down ? 21 : 20, 6));
    s.grid.UpdateWindow();
    down = !down;
  }
  s.grid.SendMessage(WM_LBUTTONUP, 0, At(s.grid, 20, 6));
  // The drag has to have selected for the figure to mean anything.
  const CGXRangeList* list = s.grid.GetParam()->GetRangeList();
  state.counters["selected"] = double(list->GetCount() == 1 && list->GetHead()->IsCellInRange(20, 6));
}

BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragSelectOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = RatioReporter::Main(
      argc, argv, {{"drag selection one row / full repaint", "BM_DragSelectOneRow", "BM_FullRepaint", 0.1}});
  delete g_scene;
  return result;
}
