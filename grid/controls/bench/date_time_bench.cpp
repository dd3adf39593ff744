// The grid screen (grid/engine/bench/grid_scene.h) as inactive date-time cells showing the scene's texts (times in
// time cells, the numbers as day counts in date cells), beside the same screen as static cells; one drawing gadget
// serves every cell and only the fields inside a cell are painted. The ratio goal is in cell_controls_bench.cpp.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "grid/controls/datetime/date_time_cell.h"
#include "grid/engine/bench/grid_scene.h"
#include "grid/model/style/control_ids.h"

namespace {

using namespace grid_screen;

void StyleDateTimeColumns(CGXGridCore& grid, bool bDateTime) {
  for (int c = 0; c < kCols; c++) {
    CGXStyle column;
    column.SetControlId(bDateTime ? GX_CONTROL_DATETIME_CALENDAR : GX_CONTROL_STATIC);
    column.SetUserAttribute(GX_ATTR_DT_FORMAT_TYPE, c % 3 == 1 ? "0" : "1");
    grid.SetStyleRange(CGXRange().SetCols(ROWCOL(c + 1)), &column);
  }
}

void BM_StaticDateTextsFullRepaint(benchmark::State& state) {
  GridScene s;
  StyleDateTimeColumns(s.grid, false);
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

void BM_DateTimeCellsFullRepaint(benchmark::State& state) {
  GridScene s;
  StyleDateTimeColumns(s.grid, true);
  s.Repaint();
  for (auto _ : state) s.Repaint();
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT")) platform::headless::SnapshotWindow(s.grid.m_hWnd, png, true);
}

BENCHMARK(BM_StaticDateTextsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateTimeCellsFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
