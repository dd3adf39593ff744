// The formula engine's cell store at a million cells: finding a cell by position beside a standard hash map of the
// same keys, and visiting a 100 x 100 range position by position beside a walk over every cell of the pools.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "grid/features/formula/worksheet.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {
const DWORD kRows = 1000, kCols = 1000;  // 1,000,000 numbers

struct Sheet {
  GX_WORKSHEET* pWS = nullptr;
  std::unordered_map<uint64_t, GX_ENGINE_CELL*> map;
  std::vector<std::pair<DWORD, DWORD>> keys;  // every position, shuffled
};

uint64_t Key(DWORD nRow, DWORD nCol) { return (uint64_t)nCol << 32 | nRow; }

const Sheet& GetSheet() {
  static Sheet sheet = [] {
    Sheet s;
    s.pWS = GxEngineGetWorksheet(GxEngineCreateWorksheet());
    s.map.reserve(kRows * kCols);
    for (DWORD c = 0; c < kCols; c++)
      for (DWORD r = 1; r <= kRows; r++) {
        GxEngineStoreNumber(s.pWS, r, c, r + c);
        s.map.emplace(Key(r, c), GxEngineFindCell(s.pWS, r, c));
        s.keys.emplace_back(r, c);
      }
    std::shuffle(s.keys.begin(), s.keys.end(), std::mt19937(42));
    return s;
  }();
  return sheet;
}

// Looks the shuffled positions up one per iteration.
template <class Find>
void RunLookups(benchmark::State& state, Find find) {
  const Sheet& s = GetSheet();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(find(s, s.keys[i].first, s.keys[i].second));
    if (++i == s.keys.size()) i = 0;
  }
}

void BM_EngineFindCell(benchmark::State& state) {
  RunLookups(state, [](const Sheet& s, DWORD r, DWORD c) { return GxEngineFindCell(s.pWS, r, c); });
}
BENCHMARK(BM_EngineFindCell);

// The same lookups along the hash chains alone, for comparison: at a million cells they hold about 30 cells each.
void BM_ChainWalkFind(benchmark::State& state) {
  RunLookups(state, [](const Sheet& s, DWORD r, DWORD c) {
    GX_ENGINE_CELL* p = s.pWS->apBuckets[GxEngineBucket(r, c)];
    while (p && (p->nRow != r || p->nCol != c))
      p = p->pNext;
    return p;
  });
}
BENCHMARK(BM_ChainWalkFind);

void BM_UnorderedMapFind(benchmark::State& state) {
  RunLookups(state, [](const Sheet& s, DWORD r, DWORD c) { return s.map.find(Key(r, c))->second; });
}
BENCHMARK(BM_UnorderedMapFind);

// Sums the numbers of a range, yielded by the iterator the range's size chooses.
void RunRange(benchmark::State& state, const GX_PACKED_REF& range) {
  const Sheet& s = GetSheet();
  for (auto _ : state) {
    GXEngineRangeIterator it(s.pWS, range, GX_POOL_ALL);
    double sum = 0;
    while (GX_ENGINE_CELL* p = it.Next())
      sum += p->value.dNumber;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_IterateRange100x100(benchmark::State& state) { RunRange(state, GxMakeRangeRef(451, 450, 550, 549)); }
BENCHMARK(BM_IterateRange100x100);

void BM_PoolWalkAllCells(benchmark::State& state) {
  RunRange(state, GxMakeRangeRef(1, 0, GX_MAX_ENGINE_ROW, GX_MAX_ENGINE_COL));
}
BENCHMARK(BM_PoolWalkAllCells);
}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"find cell / unordered_map find", "BM_EngineFindCell", "BM_UnorderedMapFind", 1.5},
                              {"chain walk / unordered_map find", "BM_ChainWalkFind", "BM_UnorderedMapFind", 0},
                              {"100 x 100 range / walk of every cell", "BM_IterateRange100x100", "BM_PoolWalkAllCells",
                               0.05}});
}
