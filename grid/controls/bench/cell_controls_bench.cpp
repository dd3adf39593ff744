// A full repaint of the grid screen (grid/engine/bench/grid_scene.h) with its columns made check-box, radio-button
// and progress cells showing the scene's texts, beside the same screen and styles as static cells; a character typed
// into the edit cell being edited beside the same keystroke in a bare edit window of the cell's size. After the runs
// the program prints the ratios against their goals. Run with repetitions so that the medians mean something on a shared machine:
//   cell_controls_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "grid/controls/currency/currency_format.h"
#include "grid/controls/edit/edit_control.h"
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

// Every cell an amount: currency cells holding it (bCurrency), or static cells holding the text a currency cell
// shows for it, so both screens draw the same texts.
void AmountCells(CGXGridCore& grid, bool bCurrency) {
  CGXStyle all;
  all.SetControlId(bCurrency ? GX_CONTROL_CURRENCY : GX_CONTROL_STATIC);
  grid.SetStyleRange(CGXRange().SetTable(), &all);
  const CGXBCurrencyEdit::Format format(TRUE);
  for (int r = 0; r < kRows; r++)
    for (int c = 0; c < kCols; c++) {
      const double amount = (r * 7919 + c * 104729) % 2000000 / 100.0;
      const bool negative = (r + c) % 5 == 0;
      CString text;
      if (bCurrency) {
        text = VxaFormat("%.2f", negative ? -amount : amount);
      } else {
        format.FormatValue(amount, text, negative);
      }
      grid.SetStyleRange(CGXRange(ROWCOL(r + 1), ROWCOL(c + 1)), &CGXStyle().SetValue(text));
    }
}

void BM_StaticAmountTextsFullRepaint(benchmark::State& state) {
  GridScene s;
  AmountCells(s.grid, false);
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

void BM_CurrencyCellsFullRepaint(benchmark::State& state) {
  GridScene s;
  AmountCells(s.grid, true);
  s.Repaint();
  for (auto _ : state) s.Repaint();
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT_CURRENCY")) platform::headless::SnapshotWindow(s.grid.m_hWnd, png, true);
}

BENCHMARK(BM_StaticCellsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ControlCellsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StaticAmountTextsFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CurrencyCellsFullRepaint)->Unit(benchmark::kMillisecond);

// One keystroke: the character and the paint it causes. Typing and taking back keep the text the same size.
void TypeAndPaint(benchmark::State& state, HWND wnd) {
  bool type = true;
  for (auto _ : state) {
    SendMessage(wnd, WM_CHAR, type ? 'x' : '\b', 1);
    platform::headless::PumpUntilIdle();
    type = !type;
  }
}

// The scene's cell (2, 2) made current and edited as a user starts: the first character replaces the value.
struct EditedCell {
  GridScene s;
  HWND edit = nullptr;
  EditedCell() {
    CGXStyle standard;
    standard.SetControlId(GX_CONTROL_EDIT);
    s.grid.ChangeStandardStyle(standard);
    s.grid.SetCurrentCell(2, 2);
    s.grid.SetFocus();
    SendMessage(s.grid.m_hWnd, WM_CHAR, 'a', 1);
    platform::headless::PumpUntilIdle();
    if (auto* control = dynamic_cast<CGXEditControl*>(s.grid.GetControl(2, 2))) edit = control->m_hWnd;
  }
};

void BM_EditCellKeystroke(benchmark::State& state) {
  EditedCell cell;
  if (!cell.edit || ::GetFocus() != cell.edit) {
    state.SkipWithError("the edit cell did not become active");
    return;
  }
  TypeAndPaint(state, cell.edit);
}

// A bare edit window with the edit cell's place, styles and font, on the same screen.
void BM_BareEditKeystroke(benchmark::State& state) {
  EditedCell cell;
  if (!cell.edit) {
    state.SkipWithError("the edit cell did not become active");
    return;
  }
  CRect rect;
  ::GetWindowRect(cell.edit, &rect);
  ::ScreenToClient(cell.s.parent.m_hWnd, &rect.TopLeft());
  ::ScreenToClient(cell.s.parent.m_hWnd, &rect.BottomRight());
  HWND bare = CreateWindowEx(0, WC_EDIT, "a", (DWORD)::GetWindowLong(cell.edit, GWL_STYLE) & ~WS_DISABLED,
                             rect.left, rect.top, rect.Width(), rect.Height(), cell.s.parent.m_hWnd, (HMENU)1,
                             nullptr, nullptr);
  SendMessage(bare, WM_SETFONT, SendMessage(cell.edit, WM_GETFONT, 0, 0), FALSE);
  ::SetWindowPos(bare, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ::SetFocus(bare);
  SendMessage(bare, EM_SETSEL, 1, 1);
  platform::headless::PumpUntilIdle();
  TypeAndPaint(state, bare);
  ::DestroyWindow(bare);
}

BENCHMARK(BM_EditCellKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareEditKeystroke)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"check box, radio, progress / static cells", "BM_ControlCellsFullRepaint",
                               "BM_StaticCellsFullRepaint", 2},
                              {"keystroke in an edit cell / bare edit window", "BM_EditCellKeystroke",
                               "BM_BareEditKeystroke", 2},
                              // Pairs of mask_rich_bench.cpp.
                              {"rich text / static cells", "BM_RichTextScreen", "BM_StaticTextScreen", 5},
                              {"typing: masked / edit cell", "BM_MaskCellTyping", "BM_EditCellTyping", 2},
                              {"currency / static cells with the same texts", "BM_CurrencyCellsFullRepaint",
                               "BM_StaticAmountTextsFullRepaint", 3},
                              {"date-time / static cells", "BM_DateTimeCellsFullRepaint",
                               "BM_StaticDateTextsFullRepaint", 5},
                              {"combo drop-down, 1 000 / 10 choices", "BM_ComboOpen1000", "BM_ComboOpen10", 5},
                              {"inactive list box / static cells", "BM_ListBoxCellsRepaint", "BM_StaticFirstLinesRepaint", 2},
                              {"tabbed combo formatting, cached / uncached", "BM_TabbedFormatCached",
                               "BM_TabbedFormatUncached", 0.1}});
}
