// The costs the cell store and the drawing code pay per cell: row-height lookups, composing a cell's style from
// its row and base styles, and the shared font record of a style's font.
#include <benchmark/benchmark.h>

#include "grid/model/base/coll_map.h"
#include "grid/model/style/style.h"

namespace {

void BM_RowHeightLookup(benchmark::State& state) {
  CGXMapDWordToLong heights;
  heights.InitHashTable(1021);
  for (DWORD row = 0; row < 10000; row += 3)
    heights[row] = (LONG)row;
  DWORD row = 0;
  for (auto _ : state) {
    LONG h = 0;
    benchmark::DoNotOptimize(heights.Lookup(row, h));
    row = (row + 7) % 10000;
  }
}
BENCHMARK(BM_RowHeightLookup);

void BM_ShiftKeysForInsert(benchmark::State& state) {
  CGXMapDWordToLong heights;
  heights.InitHashTable(1021);
  for (DWORD row = 0; row < (DWORD)state.range(0); row++)
    heights[row] = (LONG)row;
  for (auto _ : state)
    heights.ShiftKeysForInsert(1, 1);
}
BENCHMARK(BM_ShiftKeysForInsert)->Arg(100)->Arg(1000);

void BM_ComposeCellStyle(benchmark::State& state) {
  CGXStyle standard;
  standard.SetDefault();
  CGXStyle row;
  row.SetInteriorColor(RGB(200, 200, 255)).SetFont(CGXFont().SetBold(TRUE));
  CGXStyle cell;
  cell.SetValue("12345").SetHorizontalAlignment(DT_RIGHT);
  CGXStyle composed;
  for (auto _ : state) {
    composed.CopyFrom(cell);
    composed.MergeStyle(row, gxApplyNew);
    composed.MergeStyle(standard, gxApplyNew);
    benchmark::DoNotOptimize(composed.GetFont().GetLogFont().lfHeight);
  }
}
BENCHMARK(BM_ComposeCellStyle);

}  // namespace

BENCHMARK_MAIN();
