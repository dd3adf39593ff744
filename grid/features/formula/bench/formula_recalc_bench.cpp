// Recalculation of a worksheet of 100,000 formulas: 1,000 rows, each an input in column A followed by a chain of
// 40 formulas, 30 sums of the row's range and 30 conditional lookups, so that every input has 100 dependants.
// Changing one input and reading its dependants is timed beside a recalculation of every formula; the full
// recalculation beside a plain C++ loop that evaluates the same expressions from a prepared array (the floor).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/tests/eval_test_support.h"
#include "grid/features/formula/worksheet.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {
const DWORD kRows = 1000, kChain = 40, kSums = 30, kLookups = 30;
const DWORD kLastCol = kChain + kSums + kLookups;  // column A holds the inputs

std::string Col(DWORD nCol) { return GxColumnLetters(nCol); }

GX_WORKSHEET* GetSheet() {
  static GX_WORKSHEET* pWS = [] {
    GxGetEngineState()->SetFunctionTable(new EvalFunctionTable);
    GX_WORKSHEET* p = GxEngineGetWorksheet(GxEngineCreateWorksheet());
    for (DWORD r = 1; r <= kRows; r++) {
      const std::string row = std::to_string(r);
      GxEngineStoreNumber(p, r, 0, r);
      for (DWORD c = 1; c <= kChain; c++)
        GxEngineStoreFormula(p, r, c, ("=" + Col(c - 1) + row + "+1").c_str());
      const std::string sum = "=SUMRANGE(A" + row + ".." + Col(kChain) + row + ")";
      for (DWORD c = kChain + 1; c <= kChain + kSums; c++)
        GxEngineStoreFormula(p, r, c, sum.c_str());
      // The parentheses keep "AO1:B1" from reading as a range.
      const std::string lookup = "=A" + row + ">500?(" + Col(kChain) + row + "):B" + row;
      for (DWORD c = kChain + kSums + 1; c <= kLastCol; c++)
        GxEngineStoreFormula(p, r, c, lookup.c_str());
    }
    if (p->nCells != kRows * (kLastCol + 1)) {
      fprintf(stderr, "the sheet holds %u cells\n", p->nCells);
      abort();
    }
    return p;
  }();
  return pWS;
}

void RecalcEverything(GX_WORKSHEET* pWS) {
  GxEngineSetRecalcMethod(pWS, 1);
  GxEngineAddChangedRange(pWS, GxMakeRangeRef(1, 0, kRows, kLastCol));
  GxEngineRecalc(pWS);
}

void BM_RecalcEveryFormula(benchmark::State& state) {
  GX_WORKSHEET* pWS = GetSheet();
  for (auto _ : state)
    RecalcEverything(pWS);
  state.counters["formulas"] = (double)(kRows * kLastCol);
}
BENCHMARK(BM_RecalcEveryFormula)->Unit(benchmark::kMillisecond);

// Changes one input, recalculates as needed and reads (computes) its 100 dependants.
void BM_ChangeOneInputReadDependants(benchmark::State& state) {
  GX_WORKSHEET* pWS = GetSheet();
  RecalcEverything(pWS);
  GxEngineSetRecalcMethod(pWS, 0);
  DWORD r = 1, nValue = 0;
  std::vector<GX_ENGINE_CELL*> dependants;
  double sum = 0;
  for (auto _ : state) {
    GxEngineStoreNumber(pWS, r, 0, ++nValue % 1000);
    GxEngineAddChangedRange(pWS, GxMakeCellRef(r, 0));
    GxEngineRecalc(pWS);
    for (DWORD c = 1; c <= kLastCol; c++) {
      GX_ENGINE_CELL* pCell = GxEngineFindCell(pWS, r, c);
      GxEngineComputeCell(pWS, pCell);
      sum += pCell->value.dNumber;
    }
    r = r % kRows + 1;
  }
  benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_ChangeOneInputReadDependants)->Unit(benchmark::kMicrosecond);

// The same expressions over a prepared array of values, in plain C++.
void BM_PlainLoopFloor(benchmark::State& state) {
  std::vector<double> values((size_t)kRows * (kLastCol + 1));
  for (DWORD r = 0; r < kRows; r++)
    values[(size_t)r * (kLastCol + 1)] = r + 1;
  for (auto _ : state) {
    for (DWORD r = 0; r < kRows; r++) {
      double* v = &values[(size_t)r * (kLastCol + 1)];
      for (DWORD c = 1; c <= kChain; c++)
        v[c] = v[c - 1] + 1;
      for (DWORD c = kChain + 1; c <= kChain + kSums; c++) {
        double s = 0;
        for (DWORD k = 0; k <= kChain; k++)
          s += v[k];
        v[c] = s;
      }
      for (DWORD c = kChain + kSums + 1; c <= kLastCol; c++)
        v[c] = v[0] > 500 ? v[kChain] : v[1];
    }
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainLoopFloor)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(
      argc, argv,
      {{"change one input, read 100 / recalc every formula", "BM_ChangeOneInputReadDependants",
        "BM_RecalcEveryFormula", 0.002},
       {"recalc every formula / plain C++ loop", "BM_RecalcEveryFormula", "BM_PlainLoopFloor", 0}});
}
