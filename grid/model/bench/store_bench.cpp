// The per-cell costs of showing values: reading a cell from the store, formatting its number, parsing what the
// user typed, and inserting rows at the top of a long store; and the time a large store takes to go, beside the
// same cells' styles made and deleted one by one on the heap (the ratio of the two is the figure).
#include <benchmark/benchmark.h>

#include <string>

#include "grid/model/param/data.h"
#include "grid/model/format/number_formatting.h"

namespace {

void Fill(CGXData& data, ROWCOL rows, ROWCOL cols) {
  for (ROWCOL r = 1; r <= rows; ++r)
    for (ROWCOL c = 1; c <= cols; ++c) {
      CGXStyle s;
      s.SetValue(std::to_string(r * 1000 + c).c_str());
      data.StoreStyleRowCol(r, c, &s, gxOverride);
    }
}

void BM_GetCellStyle(benchmark::State& state) {
  CGXData data;
  Fill(data, 1000, 20);
  CGXStyle style;
  ROWCOL row = 1;
  for (auto _ : state) {
    style.Free();
    benchmark::DoNotOptimize(data.GetStyleRowCol(row, 7, style, gxApplyNew));
    row = row % 1000 + 1;
  }
}
BENCHMARK(BM_GetCellStyle);

void BM_FormatNumber(benchmark::State& state) {
  CGXNumberFormattingImp imp;
  CGXStyle style;
  style.SetValue("-1234567.891").SetValueType(gxValueNumber).SetFormat((UINT)state.range(0)).SetPlaces(2);
  CString text;
  for (auto _ : state) benchmark::DoNotOptimize(imp.FormatNumber(text, &style));
}
BENCHMARK(BM_FormatNumber)->Arg(2)->Arg(5)->Arg(16)->Arg(24);

void BM_ParseNumber(benchmark::State& state) {
  CGXNumberFormattingImp imp;
  double d = 0;
  unsigned format = 0, places = 0;
  for (auto _ : state) benchmark::DoNotOptimize(imp.ParseNumber("(1,234,567.89)", d, &format, &places));
}
BENCHMARK(BM_ParseNumber);

void BM_InsertRowsAtTop(benchmark::State& state) {
  CGXData data;
  Fill(data, (ROWCOL)state.range(0), 4);
  for (auto _ : state) {
    data.InsertRows(1, 1);
    data.RemoveRows(1, 1);
  }
}
BENCHMARK(BM_InsertRowsAtTop)->Arg(1000)->Arg(100000);

constexpr ROWCOL kGoneRows = 100000, kGoneCols = 10;

// A store of 100 000 rows of 10 cells deleted.
void BM_DeleteLargeStore(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* data = new CGXData;
    Fill(*data, kGoneRows, kGoneCols);
    state.ResumeTiming();
    delete data;
  }
  state.SetItemsProcessed(state.iterations() * kGoneRows * kGoneCols);
}
BENCHMARK(BM_DeleteLargeStore)->Unit(benchmark::kMillisecond)->Iterations(5);

// Reference: the same rows of cells, each style a heap object of its own, deleted.
void BM_DeleteLargeStoreReference(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto* rows = new CGXStylePtrArrayPtrArray;
    rows->SetSize(kGoneRows + 1);
    for (ROWCOL r = 1; r <= kGoneRows; ++r) {
      auto* row = new CGXStylePtrArray;
      row->SetSize(kGoneCols + 1);
      rows->SetAt(r, row);
      for (ROWCOL c = 1; c <= kGoneCols; ++c) {
        CGXStyle s;
        s.SetValue(std::to_string(r * 1000 + c).c_str());
        row->SetAt(c, s.Clone());
      }
    }
    state.ResumeTiming();
    delete rows;
  }
  state.SetItemsProcessed(state.iterations() * kGoneRows * kGoneCols);
}
BENCHMARK(BM_DeleteLargeStoreReference)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
