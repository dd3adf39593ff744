// Opening a combo cell's drop-down with 1 000 choices beside one with 10, the grid screen as inactive list box
// cells beside static cells with the same first lines, and a tabbed combo column formatted with and without its
// lookup cache. The ratios are checked by the program's main.
#include <benchmark/benchmark.h>

#include "grid/controls/combo/combo_box.h"
#include "grid/controls/combo/tabbed_combo_box.h"
#include "grid/engine/bench/grid_scene.h"
#include "grid/model/style/control_ids.h"

namespace {

using namespace grid_screen;

void OpenAndClose(benchmark::State& state, int nChoices) {
  GridScene s;
  CString choices, line;
  for (int i = 0; i < nChoices; i++) {
    line.Format("Choice %04d\n", i);
    choices += line;
  }
  CGXStyle combo;
  combo.SetControlId(GX_CONTROL_COMBO_NO_TEXT_FIT).SetChoicesList(choices).SetValue("Choice 0005");
  s.grid.SetStyleRange(CGXRange(1, 1), &combo);
  s.grid.SetCurrentCell(1, 1);
  auto* control = dynamic_cast<CGXComboBox*>(s.grid.GetControl(1, 1));
  for (auto _ : state) {
    control->DropDown(TRUE);
    control->DropDown(FALSE);
  }
}

void BM_ComboOpen10(benchmark::State& state) { OpenAndClose(state, 10); }
void BM_ComboOpen1000(benchmark::State& state) { OpenAndClose(state, 1000); }

// Every cell a list box whose first line is the scene's text (bList), or a static cell showing that text.
void ListCells(CGXGridCore& grid, bool bList) {
  CGXStyle column;
  column.SetControlId(bList ? GX_CONTROL_LISTBOX : GX_CONTROL_STATIC);
  for (int c = 0; c < kCols; c++) {
    grid.SetStyleRange(CGXRange().SetCols(ROWCOL(c + 1)), &column);
    if (!bList) continue;
    for (int r = 0; r < kRows; r++) {
      CGXStyle cell;
      cell.SetChoicesList((MakeCell(r, c).text + "\nsecond\nthird").c_str()).SetValue("");
      grid.SetStyleRange(CGXRange(ROWCOL(r + 1), ROWCOL(c + 1)), &cell);
    }
  }
}

void BM_StaticFirstLinesRepaint(benchmark::State& state) {
  GridScene s;
  ListCells(s.grid, false);
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

void BM_ListBoxCellsRepaint(benchmark::State& state) {
  GridScene s;
  ListCells(s.grid, true);
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

BENCHMARK(BM_ComboOpen10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComboOpen1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticFirstLinesRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxCellsRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// Formatting the 10 000 values of a tabbed combo column whose 1 000-row choice list has a cache id, or has none.
void FormatTabbedColumn(benchmark::State& state, bool bCache) {
  GridScene s(10);
  CString rows, line;
  for (int i = 0; i < 1000; i++) {
    line.Format("%d\tName %04d\n", i, i);
    rows += line;
  }
  CGXStyle style;
  style.SetControlId(GX_CONTROL_TABBED_COMBO).SetChoicesList(rows);
  style.SetUserAttribute(GX_ATTR_TABLIST_KEYCOL, "0").SetUserAttribute(GX_ATTR_TABLIST_TEXTCOL, "1");
  if (bCache) style.SetUserAttribute(GX_ATTR_TABLIST_CACHEID, "1");
  CGXControl* control = s.grid.GetRegisteredControl(GX_CONTROL_TABBED_COMBO);
  CString values[1000];
  for (int i = 0; i < 1000; i++) values[i].Format("%d", (i * 7) % 1000);
  CString text;
  for (auto _ : state)
    for (ROWCOL r = 1; r <= 10000; r++) {
      control->FormatValueText(text, r, 1, values[r % 1000], style);
      benchmark::DoNotOptimize(text);
    }
}

void BM_TabbedFormatCached(benchmark::State& state) { FormatTabbedColumn(state, true); }
void BM_TabbedFormatUncached(benchmark::State& state) { FormatTabbedColumn(state, false); }

BENCHMARK(BM_TabbedFormatCached)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabbedFormatUncached)->Unit(benchmark::kMillisecond);

}  // namespace
