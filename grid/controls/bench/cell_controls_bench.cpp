// A full repaint of the grid screen (grid/engine/bench/grid_scene.h) with its columns made check-box, radio-button
// and progress cells showing the scene's texts, beside the same screen and styles as static cells. After the runs the program
// prints the ratio against its goal. Run with repetitions so that the medians mean something on a shared machine:
//   cell_controls_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "grid/controls/progress_ctrl.h"
#include "grid/engine/bench/grid_scene.h"
#include "grid/model/style/control_ids.h"
#include "platform/gdi/bench/ratio_reporter.h"

namespace {

using namespace grid_screen;

// Column c of the scene: check boxes labelled with the cells' texts (c % 3 == 0), radio groups of one choice, the
// text (1), or progress bars whose text is the cell's number (2). Without bControls the same styles name the
// static cell and the cells keep their texts as values, so both screens compose the same styles.
void StyleColumns(CGXGridCore& grid, bool bControls) {
  for (int c = 0; c < kCols; c++) {
    CGXStyle column;
    const UINT ids[] = {GX_CONTROL_CHECKBOX_3D, GX_CONTROL_RADIO, GX_CONTROL_PROGRESS};
    column.SetControlId(bControls ? ids[c % 3] : GX_CONTROL_STATIC);
    if (c % 3 == 2) {
      column.SetTextColor(kBar);
      column.SetUserAttribute(GX_ATTR_PROGRESS_LOW, "0").SetUserAttribute(GX_ATTR_PROGRESS_HIGH, "1000");
      column.SetUserAttribute(GX_ATTR_PROGRESS_FORMAT, "%d");
    }
    grid.SetStyleRange(CGXRange().SetCols(ROWCOL(c + 1)), &column);
    if (c % 3 == 2) continue;
    for (int r = 0; r < kRows; r++) {
      CGXStyle cell;
      cell.SetChoicesList(MakeCell(r, c).text.c_str());
      if (bControls) cell.SetValue((r + c) % 2 ? "0" : "1");
      grid.SetStyleRange(CGXRange(ROWCOL(r + 1), ROWCOL(c + 1)), &cell);
    }
  }
}

void BM_StaticCellsFullRepaint(benchmark::State& state) {
  GridScene s;
  StyleColumns(s.grid, false);
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

void BM_ControlCellsFullRepaint(benchmark::State& state) {
  GridScene s;
  StyleColumns(s.grid, true);
  s.Repaint();
  for (auto _ : state) s.Repaint();
  // VXA_BENCH_SNAPSHOT=file.png keeps the last frame for a look.
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT")) platform::headless::SnapshotWindow(s.grid.m_hWnd, png, true);
}

BENCHMARK(BM_StaticCellsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlCellsFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"check box, radio, progress / static cells", "BM_ControlCellsFullRepaint",
                               "BM_StaticCellsFullRepaint", 2},
                              {"combo drop-down, 1 000 / 10 choices", "BM_ComboOpen1000", "BM_ComboOpen10", 5},
                              {"inactive list box / static cells", "BM_ListBoxCellsRepaint", "BM_StaticFirstLinesRepaint", 2},
                              {"tabbed combo formatting, cached / uncached", "BM_TabbedFormatCached",
                               "BM_TabbedFormatUncached", 0.1}});
}
