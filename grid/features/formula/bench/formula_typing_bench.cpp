// A formula sheet filled as a grid user fills it: n numbers and n formulas typed one cell at a time (each text read
// as typed input), then a recalculation and a read of every formula's value; beside the same cells stored through
// the worksheet interface and recalculated there. Also a million numbers stored through the sheet beside the same
// stores through the worksheet interface.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/sheet/formula_sheet.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/format/number_formatting.h"
#include "grid/model/state/feature_installer.h"
#include "grid/model/state/library_state.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {
// Row r: column A the number r, column B a formula over A and the formula above (a chain through the column).
struct Input {
  std::vector<CString> numbers, formulas;
};

// The sum of column B that every variant must read: B1 = 2, Br = 2r + B(r-1) / 4.
double ExpectedSum(DWORD n) {
  double dB = 0, dSum = 0;
  for (DWORD r = 1; r <= n; r++) {
    dB = r * 2.0 + dB / 4;
    dSum += dB;
  }
  return dSum;
}

void Check(double dSum, DWORD n) {
  if (std::fabs(dSum - ExpectedSum(n)) > 1e-6 * ExpectedSum(n)) {
    fprintf(stderr, "column B of %u rows sums to %g, not %g\n", (unsigned)n, dSum, ExpectedSum(n));
    abort();
  }
}

const Input& Texts(DWORD n) {
  static Input input;
  for (DWORD r = (DWORD)input.numbers.size() + 1; r <= n; r++) {
    const std::string row = std::to_string(r);
    input.numbers.emplace_back(row.c_str());
    const std::string formula = r == 1 ? "=A1*2" : "=A" + row + "*2+B" + std::to_string(r - 1) + "/4";
    input.formulas.emplace_back(formula.c_str());
  }
  return input;
}

// Types the cells through the sheet with a store (row, column, text), recalculates and reads every formula; with
// bRecalcOnly, only the first recalculation and the reads are timed.
template <class Store>
void TypeThroughSheet(benchmark::State& state, DWORD n, Store store, bool bRecalcOnly = false) {
  const Input& in = Texts(n);
  double dSum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<CGXFormulaSheet>();
    sheet->StoreRowCount(n);
    sheet->StoreColCount(2);
    if (!bRecalcOnly) state.ResumeTiming();
    for (DWORD r = 1; r <= n; r++) {
      store(*sheet, r, 1, in.numbers[r - 1]);
      store(*sheet, r, 2, in.formulas[r - 1]);
    }
    if (bRecalcOnly) state.ResumeTiming();
    sheet->Recalc(FALSE);
    dSum = 0;
    for (DWORD r = 1; r <= n; r++) {
      double d = 0;
      sheet->GetNumberRowCol(r, 2, d);
      dSum += d;
    }
    state.PauseTiming();
    Check(dSum, n);
    sheet.reset();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(dSum);
}

void TypeText(CGXFormulaSheet& sheet, ROWCOL r, ROWCOL c, const CString& text) { sheet.SetExpressionRowCol(r, c, text); }

// The grid's own path: a style that carries the typed value, stored as typed input.
void TypeStyle(CGXFormulaSheet& sheet, ROWCOL r, ROWCOL c, const CString& text) {
  CGXStyle style;
  style.SetValue(text);
  sheet.StoreStyleRowCol(r, c, &style, gxOverride, gxStoreTyped);
}

void StoreThroughWorksheet(benchmark::State& state, DWORD n, bool bRecalcOnly = false) {
  const Input& in = Texts(n);
  double dSum = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const int nWS = GxEngineCreateWorksheet();
    GX_WORKSHEET* pWS = GxEngineGetWorksheet(nWS);
    if (!bRecalcOnly) state.ResumeTiming();
    for (DWORD r = 1; r <= n; r++) {
      GxEngineStoreNumber(pWS, r, 0, r);
      GxEngineStoreFormula(pWS, r, 1, in.formulas[r - 1]);
    }
    if (bRecalcOnly) state.ResumeTiming();
    GxEngineAddChangedRange(pWS, GxMakeRangeRef(1, 0, n, 1));
    GxEngineRecalc(pWS);
    dSum = 0;
    for (DWORD r = 1; r <= n; r++) {
      GX_ENGINE_CELL* pCell = GxEngineFindCell(pWS, r, 1);
      GxEngineComputeCell(pWS, pCell);
      dSum += pCell->value.dNumber;
    }
    state.PauseTiming();
    Check(dSum, n);
    GxEngineDestroyWorksheet(nWS);
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(dSum);
}

void BM_TypeSheet10k(benchmark::State& state) { TypeThroughSheet(state, 10000, TypeText); }
BENCHMARK(BM_TypeSheet10k)->Unit(benchmark::kMillisecond);
void BM_TypeSheet100k(benchmark::State& state) { TypeThroughSheet(state, 100000, TypeText); }
BENCHMARK(BM_TypeSheet100k)->Unit(benchmark::kMillisecond);
void BM_TypeStyles100k(benchmark::State& state) { TypeThroughSheet(state, 100000, TypeStyle); }
BENCHMARK(BM_TypeStyles100k)->Unit(benchmark::kMillisecond);
void BM_StoreWorksheet10k(benchmark::State& state) { StoreThroughWorksheet(state, 10000); }
BENCHMARK(BM_StoreWorksheet10k)->Unit(benchmark::kMillisecond);
void BM_StoreWorksheet100k(benchmark::State& state) { StoreThroughWorksheet(state, 100000); }
BENCHMARK(BM_StoreWorksheet100k)->Unit(benchmark::kMillisecond);

// The first recalculation (and the read of every formula) after the cells were typed, at two sizes: it grows with
// the sheet, no faster.
void BM_FirstRecalcTyped10k(benchmark::State& state) { TypeThroughSheet(state, 10000, TypeText, true); }
BENCHMARK(BM_FirstRecalcTyped10k)->Unit(benchmark::kMillisecond);
void BM_FirstRecalcTyped40k(benchmark::State& state) { TypeThroughSheet(state, 40000, TypeText, true); }
BENCHMARK(BM_FirstRecalcTyped40k)->Unit(benchmark::kMillisecond);
void BM_FirstRecalcWorksheet40k(benchmark::State& state) { StoreThroughWorksheet(state, 40000, true); }
BENCHMARK(BM_FirstRecalcWorksheet40k)->Unit(benchmark::kMillisecond);

const DWORD kNumberRows = 1000, kNumberCols = 1000;  // a million numbers

void BM_NumbersThroughSheet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto sheet = std::make_unique<CGXFormulaSheet>();
    sheet->StoreRowCount(kNumberRows);
    sheet->StoreColCount(kNumberCols);
    state.ResumeTiming();
    for (DWORD c = 1; c <= kNumberCols; c++)
      for (DWORD r = 1; r <= kNumberRows; r++)
        sheet->SetNumberRowCol(r, c, r + c);
    state.PauseTiming();
    sheet.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NumbersThroughSheet)->Unit(benchmark::kMillisecond);

void BM_NumbersThroughWorksheet(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    const int nWS = GxEngineCreateWorksheet();
    GX_WORKSHEET* pWS = GxEngineGetWorksheet(nWS);
    state.ResumeTiming();
    for (DWORD c = 0; c < kNumberCols; c++)
      for (DWORD r = 1; r <= kNumberRows; r++)
        GxEngineStoreNumber(pWS, r, c, r + c + 1);
    state.PauseTiming();
    GxEngineDestroyWorksheet(nWS);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_NumbersThroughWorksheet)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  // Typed numbers are read by the library's number formatting, as in a running grid.
  GxInstallFeatureImp<CGXNumberFormattingImp>(GXGetLibraryState()->m_pNumberFormattingImp);
  return RatioReporter::Main(
      argc, argv,
      {{"typed 100k sheet / worksheet interface", "BM_TypeSheet100k", "BM_StoreWorksheet100k", 2.0},
       {"typed 100k / typed 10k", "BM_TypeSheet100k", "BM_TypeSheet10k", 12.0},
       {"worksheet interface 100k / 10k", "BM_StoreWorksheet100k", "BM_StoreWorksheet10k", 0},
       {"first recalculation typed 40k / typed 10k", "BM_FirstRecalcTyped40k", "BM_FirstRecalcTyped10k", 6.0},
       {"first recalculation typed 40k / worksheet interface", "BM_FirstRecalcTyped40k", "BM_FirstRecalcWorksheet40k",
        2.0},
       {"typed as styles 100k / worksheet interface", "BM_TypeStyles100k", "BM_StoreWorksheet100k", 2.0},
       {"1M numbers sheet / worksheet interface", "BM_NumbersThroughSheet", "BM_NumbersThroughWorksheet", 1.5}});
}
