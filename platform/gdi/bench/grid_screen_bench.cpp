// The grid screen (grid_screen_scene.h) drawn through device contexts and, for comparison, with plain Cairo and
// Pango and one reused layout.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/gdi/bench/grid_screen_scene.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/surface_dc.h"

namespace {

using namespace grid_screen;

// Times whole frames drawn through a device context; the objects are made once, outside the
// measured loop.
void BM_DeviceContext(benchmark::State& state) {
  std::vector<Cell> cells = MakeCells();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC hdc = platform::CreateSurfaceDC(surface, POINT{0, 0}, nullptr, nullptr);
  // A negative height asks for the character height in pixels, without internal leading.
  HFONT font = CreateFont(-kFontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, kFontFace);
  HGDIOBJ old_font = SelectObject(hdc, font);
  HPEN grid = CreatePen(PS_SOLID, 1, kGridLine);
  HGDIOBJ old_pen = SelectObject(hdc, grid);
  HBRUSH bar = CreateSolidBrush(kBar);
  // Keeps the text from painting a background box over the tint and bar.
  SetBkMode(hdc, TRANSPARENT);
  for (auto _ : state) {
    for (const Cell& c : cells) DrawCellDC(hdc, c, bar);
    // Inside the loop, so any pending drawing counts towards the frame's time.
    cairo_surface_flush(surface);
  }
  // VXA_BENCH_SNAPSHOT=file.png keeps the last frame for a look.
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT")) platform::WriteSurfaceToPng(surface, png);
  // The old objects go back first, because an object still selected in a DC must not be deleted.
  SelectObject(hdc, old_font);
  SelectObject(hdc, old_pen);
  DeleteObject(font);
  DeleteObject(grid);
  DeleteObject(bar);
  platform::DestroySurfaceDC(hdc);
  cairo_surface_destroy(surface);
  // Each frame is 20 * 65 = 1300 items, so the rate reads as cells per second.
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
}
BENCHMARK(BM_DeviceContext)->Unit(benchmark::kMillisecond);

void BM_PlainCairo(benchmark::State& state) {
  std::vector<Cell> cells = MakeCells();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  {
    // The inner block ends the painter and its Cairo context before the surface reference is
    // released.
    CairoPainter painter(surface);
    for (auto _ : state) {
      for (const Cell& c : cells) painter.DrawCell(c, true);
      cairo_surface_flush(surface);
    }
  }
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
}
BENCHMARK(BM_PlainCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
