// Loading a formula sheet of 100,000 engine cells from its archive, beside loading a plain CGXData that holds the
// same values as cell styles.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "grid/features/formula/sheet/formula_sheet.h"
#include "grid/model/archive/serialize_imps.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/object/archive.h"
#include "platform/object/mem_file.h"

namespace {
const ROWCOL kRows = 1000, kCols = 100;  // 100,000 cells: numbers, texts and formulas by column

// The inner scope and Close finish the archive before the file length is read; bytes still
// buffered in the archive would otherwise be missing from the result.
std::vector<BYTE> Save(const CObject* pObject) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << pObject;
    ar.Close();
  }
  std::vector<BYTE> bytes((size_t)file.GetLength());
  file.SeekToBegin();
  file.Read(bytes.data(), (UINT)bytes.size());
  return bytes;
}

// The value of a cell: a number, a text or a formula reading its left neighbour.
CString ValueAt(ROWCOL r, ROWCOL c) {
  // The column alone decides the kind, so each row has the same mix. In row 2, column 4 holds "8"
  // and column 5 holds "text 2".
  CString s;
  if (c % 3 == 1) s.Format("%u", (unsigned)(r * c));
  else if (c % 3 == 2) s.Format("text %u", (unsigned)r);
  else s = "=A1*2";
  return s;
}

// Builds each of the two archives once, on first request, and keeps it for the rest of the run.
// Both are filled from the same ValueAt strings, so the benchmarks differ in the data class and in
// the last argument of the store call.
const std::vector<BYTE>& Archive(bool bFormulaSheet) {
  static std::vector<BYTE> archives[2];
  std::vector<BYTE>& bytes = archives[bFormulaSheet ? 1 : 0];
  if (bytes.empty()) {
    GXInitDocSerializeImp();
    std::unique_ptr<CGXData> data(bFormulaSheet ? new CGXFormulaSheet : new CGXData);
    data->StoreRowCount(kRows);
    data->StoreColCount(kCols);
    CGXStyle style;
    for (ROWCOL r = 1; r <= kRows; r++)
      for (ROWCOL c = 1; c <= kCols; c++) {
        style.SetValue(ValueAt(r, c));
        data->StoreStyleRowCol(r, c, &style, gxOverride, bFormulaSheet ? 1 : 0);
      }
    bytes = Save(data.get());
  }
  return bytes;
}

void Load(benchmark::State& state, bool bFormulaSheet) {
  // A private copy made before the timed loop: building the archive is not measured, and Attach
  // gets a writable buffer.
  std::vector<BYTE> bytes = Archive(bFormulaSheet);
  for (auto _ : state) {
    CMemFile file;
    file.Attach(bytes.data(), (UINT)bytes.size());
    CObject* p = nullptr;
    {
      CArchive ar(&file, CArchive::load);
      p = ar.ReadObject(bFormulaSheet ? RUNTIME_CLASS(CGXFormulaSheet) : RUNTIME_CLASS(CGXData));
      ar.Close();
    }
    // The vector owns the bytes, so the file gives them up before it is destroyed, and the next
    // iteration attaches them again.
    file.Detach();
    benchmark::DoNotOptimize(p);
    // Destroying the loaded object is kept out of the measured time.
    state.PauseTiming();
    delete p;
    state.ResumeTiming();
  }
}

void BM_LoadPlainData(benchmark::State& state) { Load(state, false); }
BENCHMARK(BM_LoadPlainData)->Unit(benchmark::kMillisecond);
void BM_LoadFormulaSheet(benchmark::State& state) { Load(state, true); }
BENCHMARK(BM_LoadFormulaSheet)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"loading 100,000 engine cells / plain data", "BM_LoadFormulaSheet", "BM_LoadPlainData", 3.0}});
}
