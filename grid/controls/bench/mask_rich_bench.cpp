// Masked and rich text cells beside their plain counterparts: a screen of 300 inactive rich text cells repainted
// beside the same texts as static cells, and a character typed into a shown masked cell (and taken back) beside the
// same in a shown edit cell. The ratios are reported by the program's main (cell_controls_bench.cpp).
#include <benchmark/benchmark.h>

#include "grid/controls/mask/mask_control.h"
#include "grid/controls/richtext/rich_edit_cell.h"
#include "grid/engine/bench/grid_scene.h"
#include "grid/model/style/control_ids.h"
#include "platform/backend/headless.h"

namespace {

using namespace grid_screen;

constexpr int kRichRows = 15;  // 15 rows of 20 columns: 300 cells

void RichOrStaticScreen(benchmark::State& state, bool bRich) {
  GridScene s(kRichRows);
  for (int r = 0; r < kRichRows; r++)
    for (int c = 0; c < kCols; c++) {
      const CString text = MakeCell(r, c).text.c_str();
      CGXStyle cell;
      cell.SetControlId(bRich ? GX_CONTROL_RICH_EDIT : GX_CONTROL_STATIC);
      cell.SetValue(bRich ? GxRtfFromPlainText(text) : text);
      s.grid.SetStyleRange(CGXRange(ROWCOL(r + 1), ROWCOL(c + 1)), &cell);
    }
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

void BM_StaticTextScreen(benchmark::State& state) { RichOrStaticScreen(state, false); }
void BM_RichTextScreen(benchmark::State& state) { RichOrStaticScreen(state, true); }

// One character typed at the end of a shown cell and taken back with Backspace.
void TypeIntoShownCell(benchmark::State& state, bool bMask) {
  GridScene s(4);
  CGXStyle cell;
  cell.SetControlId(bMask ? GX_CONTROL_MASK_EDIT : GX_CONTROL_EDIT).SetValue("12345");
  if (bMask) cell.SetUserAttribute(GX_ATTR_MASK, "&&&&&&&&&&&&&&&&");
  s.grid.SetStyleRange(CGXRange(1, 1), &cell);
  s.grid.SetFocus();
  s.grid.SetCurrentCell(1, 1);
  platform::headless::PumpUntilIdle();
  platform::headless::PressKey(VK_END);
  platform::headless::PumpUntilIdle();
  for (auto _ : state) {
    platform::headless::TypeText("x");
    platform::headless::PressKey(VK_BACK);
    platform::headless::PumpUntilIdle();
  }
}

void BM_EditCellTyping(benchmark::State& state) { TypeIntoShownCell(state, false); }
void BM_MaskCellTyping(benchmark::State& state) { TypeIntoShownCell(state, true); }

BENCHMARK(BM_StaticTextScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RichTextScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditCellTyping)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MaskCellTyping)->Unit(benchmark::kMicrosecond);

}  // namespace
