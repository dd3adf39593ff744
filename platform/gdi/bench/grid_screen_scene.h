// The grid screen the paint benchmarks draw: 20 x 65 cells of 96 x 16 pixels on a full-HD surface, each with a
// tint, a text (queue name, time or number) right-aligned and centred, grid lines on its right and bottom edges,
// and a value bar in every third cell. The device-context and plain-Cairo drawings of one cell live here too, so
// every program compares the same picture.
#pragma once
#include <pango/pangocairo.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace grid_screen {

constexpr int kWidth = 1920, kHeight = 1080, kCols = 20, kRows = 65, kCellW = 96, kCellH = 16;
constexpr int kFontPixels = 11;
constexpr const char* kFontFace = "MS Shell Dlg";
constexpr COLORREF kGridLine = RGB(192, 192, 192), kBar = RGB(80, 140, 220), kText = RGB(0, 0, 0);

struct Cell {
  RECT rect;
  COLORREF tint;
  std::string text;
  int bar;  // bar width in pixels, 0 for none
};

// Row r and column c count from 0.
inline Cell MakeCell(int r, int c) {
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
  return cell;
}

inline std::vector<Cell> MakeCells() {
  std::vector<Cell> cells;
  for (int r = 0; r < kRows; r++)
    for (int c = 0; c < kCols; c++) cells.push_back(MakeCell(r, c));
  return cells;
}

// Through a DC that has the scene's font, the grid-line pen and a transparent background selected; a null bar
// brush leaves the bars out.
inline void DrawCellDC(HDC hdc, const Cell& c, HBRUSH bar) {
  HBRUSH tint = CreateSolidBrush(c.tint);
  FillRect(hdc, &c.rect, tint);
  DeleteObject(tint);
  if (c.bar && bar) {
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

// Plain Cairo and Pango with one reused layout.
class CairoPainter {
public:
  explicit CairoPainter(cairo_surface_t* surface) : cr_(cairo_create(surface)) {
    layout_ = pango_cairo_create_layout(cr_);
    desc_ = pango_font_description_from_string("Liberation Sans");
    pango_font_description_set_absolute_size(desc_, kFontPixels * PANGO_SCALE);
    pango_layout_set_font_description(layout_, desc_);
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  }
  ~CairoPainter() {
    pango_font_description_free(desc_);
    g_object_unref(layout_);
    cairo_destroy(cr_);
  }
  CairoPainter(const CairoPainter&) = delete;
  CairoPainter& operator=(const CairoPainter&) = delete;

  void DrawCell(const Cell& c, bool bars) {
    const double x = c.rect.left, y = c.rect.top, w = kCellW, h = kCellH;
    Rgb(c.tint);
    cairo_rectangle(cr_, x, y, w, h);
    cairo_fill(cr_);
    if (c.bar && bars) {
      Rgb(kBar);
      cairo_rectangle(cr_, x + 2, y + 3, c.bar, h - 6);
      cairo_fill(cr_);
    }
    Rgb(kGridLine);
    cairo_rectangle(cr_, x + w - 1, y, 1, h);
    cairo_rectangle(cr_, x, y + h - 1, w, 1);
    cairo_fill(cr_);
    pango_layout_set_text(layout_, c.text.data(), int(c.text.size()));
    int tw, th;
    pango_layout_get_pixel_size(layout_, &tw, &th);
    Rgb(kText);
    cairo_save(cr_);
    cairo_rectangle(cr_, x + 2, y, w - 4, h - 1);
    cairo_clip(cr_);
    cairo_move_to(cr_, x + w - 2 - tw, y + (h - 1 - th) / 2);
    pango_cairo_show_layout(cr_, layout_);
    cairo_restore(cr_);
  }
  cairo_t* Context() const { return cr_; }

private:
  void Rgb(COLORREF c) { cairo_set_source_rgb(cr_, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0); }
  cairo_t* cr_;
  PangoLayout* layout_;
  PangoFontDescription* desc_;
};

}  // namespace grid_screen
