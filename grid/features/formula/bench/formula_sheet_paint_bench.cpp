// A full repaint of the grid screen (grid/engine/bench/grid_scene.h) whose data is a formula sheet with 1,000
// formula cells computing the scene's texts, beside the same screen holding the texts in a plain CGXData. Run with
// repetitions so that the medians mean something on a shared machine:
//   grid_formula_sheet_paint_bench --benchmark_repetitions=9
#include <benchmark/benchmark.h>

#include "grid/engine/bench/grid_scene.h"
#include "grid/features/formula/sheet/formula_sheet.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {

using namespace grid_screen;

void BM_PlainDataFullRepaint(benchmark::State& state) {
  GridScene s;
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

void BM_FormulaSheetFullRepaint(benchmark::State& state) {
  GridScene s;
  CGXGridParam* param = s.grid.GetParam();
  auto* sheet = new CGXFormulaSheet;
  *sheet = *param->GetData();
  // The first 50 rows of 20 columns: formulas that give the scene's texts.
  for (int r = 0; r < 50; r++)
    for (int c = 0; c < kCols; c++) {
      CString formula;
      formula.Format("=\"\"&\"%s\"", MakeCell(r, c).text.c_str());
      sheet->SetFormulaRowCol(ROWCOL(r + 1), ROWCOL(c + 1), formula);
    }
  param->SetData(sheet, TRUE);
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

BENCHMARK(BM_PlainDataFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormulaSheetFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(
      argc, argv, {{"1,000 formula cells / plain data", "BM_FormulaSheetFullRepaint", "BM_PlainDataFullRepaint", 1.3}});
}
