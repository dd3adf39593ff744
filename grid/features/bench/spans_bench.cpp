// Merged and floated cells worked out after one cell changed, in a grid of 100,000 rows beside the same in a grid
// of 1,000 rows: the delayed mode works out only the queued cell, whatever the grid's size. And a selected range
// widened to the merged (floated) blocks on its edges: a 1,000 x 1,000 range costs what its edges cost, about a
// hundred times a 10 x 10 range, not ten thousand times. And cells widened to their covered blocks cost the same
// beside 20,000 blocks as beside 2,000. Run with repetitions:
//   grid_spans_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include "grid/engine/bench/grid_scene.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {

using namespace grid_screen;

// A grid window of nRows x nCols cells with merged and floating cells allowed in every column, undo off.
struct SpanBenchGrid {
  CWnd parent;
  CGXGridWnd grid;
  SpanBenchGrid(ROWCOL nRows, ROWCOL nCols) {
    platform::UseHeadlessBackend();
    GxInit();
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr);
    grid.AttachParam(nullptr);
    grid.CreateEx(0, "GXWND", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), &parent, 100);
    grid.Initialize();
    CGXGridParam* param = grid.GetParam();
    param->EnableUndo(FALSE);
    param->GetData()->StoreRowCount(nRows);
    param->GetData()->StoreColCount(nCols);
    grid.SetStyleRange(CGXRange().SetCols(1, nCols), &CGXStyle().SetMergeCell(1).SetFloatCell(TRUE));
  }
  ~SpanBenchGrid() { grid.DestroyWindow(), parent.DestroyWindow(); }
};

// The scene's first rows in a grid of nRows rows, with merged and floating cells on (delayed) and worked out.
struct SpansGrid : SpanBenchGrid {
  explicit SpansGrid(ROWCOL nRows) : SpanBenchGrid(nRows, 8) {
    grid.SetValueRange(CGXRange(1, 1, 20, 3), "same");
    grid.SetValueRange(CGXRange(1, 5, 20, 5), "a text wider than its cell");
    grid.SetMergeCellsMode(1, FALSE);
    grid.SetFloatCellsMode(1, FALSE);
    grid.UpdateWindow();
  }
};

void Change(benchmark::State& state, ROWCOL nRows) {
  SpansGrid s(nRows);
  int n = 0;
  for (auto _ : state) {
    s.grid.SetValueRange(CGXRange(10, 2), ++n % 2 ? "other" : "same", gxOverride, gxStoreCell, kUpdateNone);
    s.grid.EvalMergeCells(1, 1, 30, 8);
    s.grid.EvalFloatCells(1, 1, 30, 8);
  }
}

// A grid of 2,000 x 2,000 cells with merging (floating) on and a merged block across the ranges' top-left edge.
struct WideSpansGrid : SpanBenchGrid {
  WideSpansGrid() : SpanBenchGrid(2000, 2000) {
    grid.SetValueRange(CGXRange(5, 4, 5, 6), "same");
    grid.SetMergeCellsMode(1, FALSE);
    grid.SetFloatCellsMode(1, FALSE);
    grid.EvalMergeCells(1, 1, 10, 10);
  }
};

// A square range of nSize cells a side from (5, 5), widened by merged (bMerged) or floated blocks.
void Expand(benchmark::State& state, ROWCOL nSize, bool bMerged) {
  WideSpansGrid s;
  for (auto _ : state) {
    CGXRange range(5, 5, 5 + nSize - 1, 5 + nSize - 1);
    if (bMerged) s.grid.ExpandRangeToMergedCells(range);
    else s.grid.ExpandRangeToFloatedCells(range);
    benchmark::DoNotOptimize(range);
  }
}

void BM_MergedRange10(benchmark::State& state) { Expand(state, 10, true); }
void BM_MergedRange1000(benchmark::State& state) { Expand(state, 1000, true); }
void BM_FloatedRange1000(benchmark::State& state) { Expand(state, 1000, false); }

BENCHMARK(BM_MergedRange10)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergedRange1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloatedRange1000)->Unit(benchmark::kMicrosecond);

// Each cell of 2 000 rows x 5 columns widened to its covered block, in a grid of nBlocks one-row blocks: the work of
// the range, not of the list (a walk of the list for each cell costs ten times as much at ten times the blocks).
void Cover(benchmark::State& state, ROWCOL nBlocks) {
  SpanBenchGrid s(nBlocks + 2, 8);
  for (ROWCOL r = 1; r <= nBlocks; ++r) s.grid.StoreCoveredCellsRowCol(r, 2, r, 4, TRUE);
  for (auto _ : state)
    for (ROWCOL r = 1; r <= 2000; ++r)
      for (ROWCOL c = 1; c <= 5; ++c) {
        CGXRange cell(r, c);
        s.grid.ExpandRangeToCoveredCells(cell);
        benchmark::DoNotOptimize(cell);
      }
}

void BM_CoveredWidening2000(benchmark::State& state) { Cover(state, 2000); }
void BM_CoveredWidening20000(benchmark::State& state) { Cover(state, 20000); }

BENCHMARK(BM_CoveredWidening2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CoveredWidening20000)->Unit(benchmark::kMillisecond);

void BM_SpansAfterOneChange1000(benchmark::State& state) { Change(state, 1000); }
void BM_SpansAfterOneChange100000(benchmark::State& state) { Change(state, 100000); }

BENCHMARK(BM_SpansAfterOneChange1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpansAfterOneChange100000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"spans after one change: 100,000 / 1,000 rows", "BM_SpansAfterOneChange100000",
                               "BM_SpansAfterOneChange1000", 2},
                              {"merged range widened: 1,000 x 1,000 / 10 x 10", "BM_MergedRange1000",
                               "BM_MergedRange10", 300},
                              {"cells widened to covered blocks: 20,000 / 2,000 blocks", "BM_CoveredWidening20000",
                               "BM_CoveredWidening2000", 4}});
}
