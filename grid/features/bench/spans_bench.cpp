// Merged and floated cells worked out after one cell changed, in a grid of 100,000 rows beside the same in a grid
// of 1,000 rows: the delayed mode works out only the queued cell, whatever the grid's size. Run with repetitions:
//   grid_spans_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "grid/engine/bench/grid_scene.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {

using namespace grid_screen;

// The scene's first rows in a grid of nRows rows, with merged and floating cells on (delayed) and worked out.
struct SpansGrid {
  CWnd parent;
  CGXGridWnd grid;
  explicit SpansGrid(ROWCOL nRows) {
    platform::UseHeadlessBackend();
    GxInit();
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    grid.AttachParam(nullptr);
    grid.CreateEx(0, "GXWND", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 100);
    grid.Initialize();
    CGXGridParam* param = grid.GetParam();
    param->EnableUndo(FALSE);
    param->GetData()->StoreRowCount(nRows);
    param->GetData()->StoreColCount(8);
    grid.SetStyleRange(CGXRange().SetCols(1, 8), &CGXStyle().SetMergeCell(1).SetFloatCell(TRUE));
    grid.SetValueRange(CGXRange(1, 1, 20, 3), "same");
    grid.SetValueRange(CGXRange(1, 5, 20, 5), "a text wider than its cell");
    grid.SetMergeCellsMode(1, FALSE);
    grid.SetFloatCellsMode(1, FALSE);
    grid.UpdateWindow();
  }
  ~SpansGrid() { grid.DestroyWindow(), parent.DestroyWindow(); }
};

void Change(benchmark::State& state, ROWCOL nRows) {
  SpansGrid s(nRows);
  int n = 0;
  for (auto _ : state) {
    s.grid.SetValueRange(CGXRange(10, 2), ++n % 2 ? "other" : "same", 0, 0, 0);
    s.grid.EvalMergeCells(1, 1, 30, 8);
    s.grid.EvalFloatCells(1, 1, 30, 8);
  }
}

void BM_SpansAfterOneChange1000(benchmark::State& state) { Change(state, 1000); }
void BM_SpansAfterOneChange100000(benchmark::State& state) { Change(state, 100000); }

BENCHMARK(BM_SpansAfterOneChange1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpansAfterOneChange100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"spans after one change: 100,000 / 1,000 rows", "BM_SpansAfterOneChange100000",
                               "BM_SpansAfterOneChange1000", 2}});
}
