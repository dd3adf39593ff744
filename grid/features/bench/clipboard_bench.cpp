// Copying and pasting cells as text against the plain work they stand for: copying 100,000 cells as text beside
// building the same text from the values by a loop, and pasting 10,000 x 10 cells beside storing them one by one.
#include <benchmark/benchmark.h>

#include <string>

#include "grid/engine/grid_core.h"
#include "grid/factory/control_factory.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "platform/backend/headless.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/object/mem_file.h"

namespace {

constexpr ROWCOL kRows = 10000, kCols = 10;

// A headless grid of 10,000 x 10 cells without undo, each cell holding "row.col".
struct Table {
  // The comma expression starts the backend and the library while the first member is initialised,
  // which is before the grid is constructed.
  Table() : started((platform::UseHeadlessBackend(), GxInit(), true)) {
    grid.AttachParam(nullptr);
    grid.InitGrid();
    grid.GetParam()->EnableUndo(FALSE);
    grid.GetParam()->GetData()->StoreRowCount(kRows);
    grid.GetParam()->GetData()->StoreColCount(kCols);
  }
  void Fill() {
    for (ROWCOL r = 1; r <= kRows; r++)
      for (ROWCOL c = 1; c <= kCols; c++) grid.SetValueRange(CGXRange(r, c), Text(r, c).c_str());
  }
  static std::string Text(ROWCOL r, ROWCOL c) { return std::to_string(r) + "." + std::to_string(c); }
  // Must stay declared above grid: members are initialised in the order of declaration, so moving
  // it below would make the grid before the library has started.
  bool started;
  CGXGridCore grid;
};

// Filled on the first call and kept until the program ends. Both copying runs share it, and since
// they call this ahead of their loops, the filling is not timed.
Table& Filled() {
  static Table* table = [] {
    auto* t = new Table;
    t->Fill();
    return t;
  }();
  return *table;
}

void BM_CopyText(benchmark::State& state) {
  Table& t = Filled();
  CGXRangeList list;
  list.AddTail(new CGXRange(1, 1, kRows, kCols));
  for (auto _ : state) {
    // A new file for each step, so the text of earlier steps does not pile up.
    CSharedFile file;
    benchmark::DoNotOptimize(t.grid.CopyTextToFile(list, file));
  }
}

void BM_TextByPlainLoop(benchmark::State& state) {
  Table& t = Filled();
  for (auto _ : state) {
    CSharedFile file;
    for (ROWCOL r = 1; r <= kRows; r++) {
      for (ROWCOL c = 1; c <= kCols; c++) {
        const CString value = t.grid.GetStoredValueText(r, c);
        file.Write((LPCTSTR)value, (UINT)value.GetLength());
        // A tab of one byte follows columns 1 to 9, and a line end of two bytes follows column 10.
        file.Write(c < kCols ? "\t" : "\r\n", c < kCols ? 1 : 2);
      }
    }
    benchmark::DoNotOptimize(file.GetLength());
  }
}

// The table is static because the benchmark library may call this function several times. Only the
// first paste meets empty cells; later ones store the same values over them. The text is built
// before the loop and stays out of the time.
void BM_PasteText(benchmark::State& state) {
  static Table target;
  std::string text;
  for (ROWCOL r = 1; r <= kRows; r++)
    for (ROWCOL c = 1; c <= kCols; c++) text += Table::Text(r, c) + (c < kCols ? "\t" : "\r\n");
  for (auto _ : state)
    benchmark::DoNotOptimize(target.grid.PasteTextFromBuffer(text.data(), (DWORD)text.size(), CGXRange(1, 1)));
}

void BM_StoreBySetValueRange(benchmark::State& state) {
  static Table target;
  for (auto _ : state) target.Fill();
}

BENCHMARK(BM_CopyText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextByPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PasteText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreBySetValueRange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Each entry names a label, the run measured, the run it is divided by and the goal for that
  // ratio: 3 for copying, 1.5 for pasting. The run names must match the registered functions.
  return RatioReporter::Main(argc, argv,
                             {
                                 {"copy 100,000 cells as text / plain loop", "BM_CopyText", "BM_TextByPlainLoop", 3},
                                 {"paste 10,000 x 10 cells / SetValueRange", "BM_PasteText",
                                  "BM_StoreBySetValueRange", 1.5},
                             });
}
