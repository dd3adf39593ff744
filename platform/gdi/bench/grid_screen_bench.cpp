// A full-HD grid screen of 1300 cells (tinted background, grid lines, text, a value bar in every third cell),
// drawn through device contexts and, for comparison, with plain Cairo and Pango and one reused layout.
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/snapshot.h"
#include "platform/gdi/surface_dc.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kCols = 20, kRows = 65, kCellW = 96, kCellH = 16;

struct Cell {
  RECT rect;
  COLORREF tint;
  std::string text;
  int bar;  // bar width in pixels, 0 for none
};

std::vector<Cell> MakeCells() {
  std::vector<Cell> cells;
  for (int r = 0; r < kRows; r++)
    for (int c = 0; c < kCols; c++) {
      Cell cell;
      cell.rect = RECT{c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH};
      cell.tint = RGB(255 - (r % 4) * 12, 255 - (c % 3) * 10, 240 + (r + c) % 16);
      char buf[64];
      if (c == 0)
        snprintf(buf, sizeof buf, "Queue %d", r + 1);
      else if (c % 3 == 1)
        snprintf(buf, sizeof buf, "%02d:%02d:%02d", (r * 7 + c) % 24, (r * 13 + c) % 60, (r + c * 11) % 60);
      else
        snprintf(buf, sizeof buf, "%d", (r * 37 + c * 101) % 1000);
      cell.text = buf;
      cell.bar = (r * kCols + c) % 3 == 0 ? (r * 17 + c * 5) % (kCellW - 4) : 0;
      cells.push_back(cell);
    }
  return cells;
}

void BM_DeviceContext(benchmark::State& state) {
  std::vector<Cell> cells = MakeCells();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  HDC hdc = platform::CreateSurfaceDC(surface, POINT{0, 0}, nullptr, nullptr);
  HFONT font = CreateFont(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
  HGDIOBJ old_font = SelectObject(hdc, font);
  HPEN grid = CreatePen(PS_SOLID, 1, RGB(192, 192, 192));
  HGDIOBJ old_pen = SelectObject(hdc, grid);
  HBRUSH bar = CreateSolidBrush(RGB(80, 140, 220));
  SetBkMode(hdc, TRANSPARENT);
  for (auto _ : state) {
    for (const Cell& c : cells) {
      HBRUSH tint = CreateSolidBrush(c.tint);
      FillRect(hdc, &c.rect, tint);
      DeleteObject(tint);
      if (c.bar) {
        RECT b{c.rect.left + 2, c.rect.top + 3, c.rect.left + 2 + c.bar, c.rect.bottom - 3};
        FillRect(hdc, &b, bar);
      }
      MoveToEx(hdc, c.rect.right - 1, c.rect.top, nullptr);
      LineTo(hdc, c.rect.right - 1, c.rect.bottom);
      MoveToEx(hdc, c.rect.left, c.rect.bottom - 1, nullptr);
      LineTo(hdc, c.rect.right, c.rect.bottom - 1);
      RECT t{c.rect.left + 2, c.rect.top, c.rect.right - 2, c.rect.bottom - 1};
      DrawText(hdc, c.text.c_str(), int(c.text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    cairo_surface_flush(surface);
  }
  // VXA_BENCH_SNAPSHOT=file.png keeps the last frame for a look.
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT")) platform::WriteSurfaceToPng(surface, png);
  SelectObject(hdc, old_font);
  SelectObject(hdc, old_pen);
  DeleteObject(font);
  DeleteObject(grid);
  DeleteObject(bar);
  platform::DestroySurfaceDC(hdc);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
}
BENCHMARK(BM_DeviceContext)->Unit(benchmark::kMillisecond);

void BM_PlainCairo(benchmark::State& state) {
  std::vector<Cell> cells = MakeCells();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(surface);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("Liberation Sans");
  pango_font_description_set_absolute_size(desc, 11 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  auto rgb = [&](COLORREF c) { cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0); };
  for (auto _ : state) {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    for (const Cell& c : cells) {
      double x = c.rect.left, y = c.rect.top, w = kCellW, h = kCellH;
      rgb(c.tint);
      cairo_rectangle(cr, x, y, w, h);
      cairo_fill(cr);
      if (c.bar) {
        rgb(RGB(80, 140, 220));
        cairo_rectangle(cr, x + 2, y + 3, c.bar, h - 6);
        cairo_fill(cr);
      }
      rgb(RGB(192, 192, 192));
      cairo_rectangle(cr, x + w - 1, y, 1, h);
      cairo_rectangle(cr, x, y + h - 1, w, 1);
      cairo_fill(cr);
      pango_layout_set_text(layout, c.text.data(), int(c.text.size()));
      int tw, th;
      pango_layout_get_pixel_size(layout, &tw, &th);
      rgb(RGB(0, 0, 0));
      cairo_save(cr);
      cairo_rectangle(cr, x + 2, y, w - 4, h - 1);
      cairo_clip(cr);
      cairo_move_to(cr, x + w - 2 - tw, y + (h - 1 - th) / 2);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
    cairo_surface_flush(surface);
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  state.SetItemsProcessed(state.iterations() * int64_t(cells.size()));
}
BENCHMARK(BM_PlainCairo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
