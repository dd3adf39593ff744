// A full-HD monitor screen (24 x 54 cells of 80 x 20 pixels, a third tinted, 1-pixel grid lines, DejaVu Sans 10 pt)
// drawn through device contexts in the ways a window paints it, each beside a plain Cairo/Pango drawing of the same
// pixels in the same run. After the runs the program prints each variant's median time as a ratio of its reference.
// Run with repetitions so that the medians mean something on a shared machine, e.g.
//   gdi_paint_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/gdi/surface_dc.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080, kCols = 24, kRows = 54, kCellW = 80, kCellH = 20;
constexpr COLORREF kGridColor = RGB(192, 192, 192), kBackColor = RGB(255, 255, 255);

struct Cell {
  RECT rect;
  COLORREF tint;  // kBackColor for an untinted cell
  std::string text;
};

// The cells of screen rows [row_lo, row_hi) at one refresh, the screen showing data rows from first_row on: queue
// names in the first column, times and counts elsewhere. Every refresh but the first shows new values in the value
// columns (a live monitor); labels stay. Accented: each count carries a currency sign, so every text is laid out
// (not plain ASCII).
std::vector<Cell> MakeCells(int refresh = 0, int first_row = 0, int row_lo = 0, int row_hi = kRows,
                            bool accented = false) {
  std::vector<Cell> cells;
  cells.reserve(size_t(row_hi - row_lo) * kCols);
  for (int r = row_lo; r < row_hi; r++)
    for (int c = 0; c < kCols; c++) {
      int row = r + first_row;
      Cell cell;
      cell.rect = RECT{c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH};
      cell.tint = (row * kCols + c) % 3 == 0 ? RGB(255 - (row % 4) * 12, 255 - (c % 3) * 10, 232 + (row + c) % 16)
                                             : kBackColor;
      unsigned v = unsigned(row * 37 + c * 101) + unsigned(refresh) * 7919u;
      char buf[64];
      if (c == 0)
        snprintf(buf, sizeof buf, "Queue %d", row + 1);
      else if (c % 3 == 1)
        snprintf(buf, sizeof buf, "%02u:%02u:%02u", (v / 3600) % 24, (v / 60) % 60, v % 60);
      else
        snprintf(buf, sizeof buf, accented ? "%u \u20ac" : "%u", (v * 2654435761u) % 100000);
      cell.text = buf;
      cells.push_back(cell);
    }
  return cells;
}

bool Touches(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The scene through a DC, limited to the cells that meet area (logical coordinates).
struct DCScene {
  HFONT font = CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  HPEN grid = CreatePen(PS_SOLID, 1, kGridColor);
  HBRUSH back = CreateSolidBrush(kBackColor);
  ~DCScene() {
    DeleteObject(font);
    DeleteObject(grid);
    DeleteObject(back);
  }
  void Draw(HDC hdc, const std::vector<Cell>& cells, const RECT& area) const {
    CDC dc;
    dc.Attach(hdc);
    HGDIOBJ old_font = SelectObject(hdc, font), old_pen = SelectObject(hdc, grid);
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(0, 0, 0));
    FillRect(hdc, &area, back);
    for (const Cell& c : cells) {
      if (!Touches(c.rect, area)) continue;
      if (c.tint != kBackColor) dc.FillSolidRect(&c.rect, c.tint);
      MoveToEx(hdc, c.rect.right - 1, c.rect.top, nullptr);
      LineTo(hdc, c.rect.right - 1, c.rect.bottom);
      MoveToEx(hdc, c.rect.left, c.rect.bottom - 1, nullptr);
      LineTo(hdc, c.rect.right, c.rect.bottom - 1);
      RECT t{c.rect.left + 2, c.rect.top, c.rect.right - 3, c.rect.bottom - 1};
      DrawText(hdc, c.text.c_str(), int(c.text.size()), &t, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    }
    SelectObject(hdc, old_font);
    SelectObject(hdc, old_pen);
    dc.Detach();
  }
};

// The same pixels with plain Cairo and Pango: one reused layout, rectangles without anti-aliasing.
struct CairoScene {
  PangoLayout* layout = nullptr;
  PangoFontDescription* desc = pango_font_description_from_string("DejaVu Sans");
  explicit CairoScene(cairo_t* cr) {
    layout = pango_cairo_create_layout(cr);
    pango_font_description_set_absolute_size(desc, 13 * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
  }
  ~CairoScene() {
    pango_font_description_free(desc);
    g_object_unref(layout);
  }
  static void Rgb(cairo_t* cr, COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  }
  void Draw(cairo_t* cr, const std::vector<Cell>& cells) const {
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    Rgb(cr, kBackColor);
    cairo_paint(cr);
    for (const Cell& c : cells) {
      double x = c.rect.left, y = c.rect.top, w = kCellW, h = kCellH;
      if (c.tint != kBackColor) {
        Rgb(cr, c.tint);
        cairo_rectangle(cr, x, y, w, h);
        cairo_fill(cr);
      }
      Rgb(cr, kGridColor);
      cairo_rectangle(cr, x + w - 1, y, 1, h);
      cairo_rectangle(cr, x, y + h - 1, w, 1);
      cairo_fill(cr);
      pango_layout_set_text(layout, c.text.data(), int(c.text.size()));
      int tw, th;
      pango_layout_get_pixel_size(layout, &tw, &th);
      Rgb(cr, RGB(0, 0, 0));
      cairo_save(cr);
      cairo_rectangle(cr, x + 2, y, w - 5, h - 1);
      cairo_clip(cr);
      cairo_move_to(cr, x + w - 3 - tw, y + (h - 1 - th) / 2);
      pango_cairo_show_layout(cr, layout);
      cairo_restore(cr);
    }
    cairo_surface_flush(cairo_get_target(cr));
  }
};

const RECT kAll{0, 0, kWidth, kHeight};

// The cells of each frame: the same every frame, or new values every frame (made outside the timing).
struct Frames {
  bool changing;
  bool accented = false;
  int refresh = 0;
  std::vector<Cell> cells = MakeCells(0, 0, 0, kRows, accented);
  const std::vector<Cell>& Next(benchmark::State& state) {
    if (changing) {
      state.PauseTiming();
      cells = MakeCells(++refresh, 0, 0, kRows, accented);
      state.ResumeTiming();
    }
    return cells;
  }
};

void KeepSnapshot(cairo_surface_t* s, const char* name) {
  // VXA_BENCH_SNAPSHOTS=dir keeps the last frame of each variant for a look.
  if (const char* dir = getenv("VXA_BENCH_SNAPSHOTS"))
    platform::WriteSurfaceToPng(s, std::string(dir) + "/" + name + ".png");
}

// Drawing into a memory DC: a compatible bitmap, or a 32-bit DIB section (top-down or bottom-up) in its place.
enum class Target { kCompatible, kDibTopDown, kDibBottomUp };

// A memory DC with a full-screen bitmap of the target's kind selected into it.
struct MemoryDC {
  HDC screen = CreateCompatibleDC(nullptr);
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  explicit MemoryDC(Target target) {
    if (target == Target::kCompatible) {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
      HDC ref = platform::CreateSurfaceDC(s, POINT{0, 0}, nullptr, nullptr);
      bm = CreateCompatibleBitmap(ref, kWidth, kHeight);
      platform::DestroySurfaceDC(ref);
      cairo_surface_destroy(s);
    } else {
      BITMAPINFO bmi{};
      bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
      bmi.bmiHeader.biWidth = kWidth;
      bmi.bmiHeader.biHeight = target == Target::kDibTopDown ? -kHeight : kHeight;
      bmi.bmiHeader.biPlanes = 1;
      bmi.bmiHeader.biBitCount = 32;
      void* bits = nullptr;
      bm = CreateDIBSection(mem, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    old = SelectObject(mem, bm);
  }
  ~MemoryDC() {
    SelectObject(mem, old);
    DeleteObject(bm);
    DeleteDC(mem);
    DeleteDC(screen);
  }
  void Draw(const DCScene& scene, const std::vector<Cell>& cells) const {
    scene.Draw(mem, cells, kAll);
    GdiFlush();
  }
};

// Draws each frame of the benchmark's cells (the same every frame, or new ones) with draw(cells).
template <class DrawFrame>
void DrawFrames(benchmark::State& state, bool new_strings, bool accented, DrawFrame draw) {
  Frames frames{new_strings, accented};
  for (auto _ : state) draw(frames.Next(state));
}

void DrawIntoMemoryDC(benchmark::State& state, Target target, bool new_strings, const char* name,
                      bool accented = false) {
  DCScene scene;
  MemoryDC dc(target);
  DrawFrames(state, new_strings, accented, [&](const std::vector<Cell>& cells) { dc.Draw(scene, cells); });
  KeepSnapshot(platform::GetDCSurface(dc.mem), name);
}

// A full-screen back buffer with its plain Cairo scene, and a window surface to copy it to.
struct CairoTarget {
  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(back);
  CairoScene scene{cr};
  ~CairoTarget() {
    cairo_destroy(cr);
    cairo_surface_destroy(back);
    cairo_surface_destroy(window);
  }
  void CopyToWindow() const {
    cairo_t* wcr = cairo_create(window);
    cairo_set_source_surface(wcr, back, 0, 0);
    cairo_set_operator(wcr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(wcr);
    cairo_destroy(wcr);
    cairo_surface_flush(window);
  }
};

void PlainCairo(benchmark::State& state, bool new_strings, bool copy_to_window, const char* name,
                bool accented = false) {
  CairoTarget t;
  DrawFrames(state, new_strings, accented, [&](const std::vector<Cell>& cells) {
    t.scene.Draw(t.cr, cells);
    if (copy_to_window) t.CopyToWindow();
  });
  KeepSnapshot(copy_to_window ? t.window : t.back, name);
}

double ThreadSeconds() {
  timespec ts;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// The same new frames through a DC and with plain Cairo, in turns of a few frames each (which side goes first
// alternates), each timed on the thread's CPU clock: a load that comes and goes hits both alike, where the separate
// rows run seconds apart. A turn of several frames leaves each side its caches warm as in its own row. Reports each
// side's CPU time per frame and their ratio.
void NewStringsInterleaved(benchmark::State& state, bool accented) {
  constexpr size_t kTurn = 8;
  DCScene dc_scene;
  MemoryDC dc(Target::kCompatible);
  CairoTarget cairo;
  Frames frames{true, accented};
  std::vector<std::vector<Cell>> turn;
  double dc_seconds = 0, cairo_seconds = 0;
  size_t drawn = 0;
  bool dc_first = true;
  for (auto _ : state) {
    turn.push_back(frames.Next(state));
    if (turn.size() < kTurn) continue;
    for (int side = 0; side < 2; side++) {
      const double start = ThreadSeconds();
      if ((side == 0) == dc_first) {
        for (const std::vector<Cell>& cells : turn) dc.Draw(dc_scene, cells);
        dc_seconds += ThreadSeconds() - start;
      } else {
        for (const std::vector<Cell>& cells : turn) cairo.scene.Draw(cairo.cr, cells);
        cairo_seconds += ThreadSeconds() - start;
      }
    }
    drawn += turn.size();
    turn.clear();
    dc_first = !dc_first;
  }
  if (!drawn) return;
  state.counters["dc_ms"] = dc_seconds / double(drawn) * 1e3;
  state.counters["cairo_ms"] = cairo_seconds / double(drawn) * 1e3;
  state.counters["dc_per_cairo"] = dc_seconds / cairo_seconds;
}

void BM_MemoryDC(benchmark::State& state) { DrawIntoMemoryDC(state, Target::kCompatible, false, "memory_dc"); }
void BM_PlainCairo(benchmark::State& state) { PlainCairo(state, false, false, "plain_cairo"); }
void BM_NewStringsDC(benchmark::State& state) { DrawIntoMemoryDC(state, Target::kCompatible, true, "new_strings_dc"); }
void BM_NewStringsCairo(benchmark::State& state) { PlainCairo(state, true, false, "new_strings_cairo"); }
void BM_NewAccentedStringsDC(benchmark::State& state) {
  DrawIntoMemoryDC(state, Target::kCompatible, true, "new_accented_strings_dc", true);
}
void BM_NewAccentedStringsCairo(benchmark::State& state) {
  PlainCairo(state, true, false, "new_accented_strings_cairo", true);
}
void BM_DibSectionTopDown(benchmark::State& state) {
  DrawIntoMemoryDC(state, Target::kDibTopDown, false, "dib_top_down");
}
void BM_DibSectionBottomUp(benchmark::State& state) {
  DrawIntoMemoryDC(state, Target::kDibBottomUp, false, "dib_bottom_up");
}
void BM_PlainCairoWithCopy(benchmark::State& state) { PlainCairo(state, false, true, "plain_cairo_copy"); }
void BM_NewStringsInterleaved(benchmark::State& state) { NewStringsInterleaved(state, false); }
void BM_NewAccentedStringsInterleaved(benchmark::State& state) { NewStringsInterleaved(state, true); }

// A top-level window that paints the scene through a back buffer as the grid does: a compatible bitmap of the
// update rectangle's size, its viewport origin moved there, the cells of the rectangle drawn and copied to the paint
// DC with BitBlt SRCCOPY.
struct MonitorWindow {
  static inline DCScene* scene = nullptr;
  static inline int first_row = 0;

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    const RECT& u = ps.rcPaint;
    int w = u.right - u.left, h = u.bottom - u.top;
    HDC mem = CreateCompatibleDC(hdc);
    HBITMAP back = CreateCompatibleBitmap(hdc, w, h);
    HGDIOBJ old = SelectObject(mem, back);
    SetViewportOrgEx(mem, -u.left, -u.top, nullptr);
    std::vector<Cell> cells = MakeCells(0, first_row, u.top / kCellH, std::min(kRows, (u.bottom + kCellH - 1) / kCellH));
    scene->Draw(mem, cells, u);
    BitBlt(hdc, u.left, u.top, w, h, mem, u.left, u.top, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(back);
    EndPaint(hwnd, &ps);
    return 0;
  }

  HWND hwnd = nullptr;
  DCScene own_scene;
  MonitorWindow() {
    platform::UseHeadlessBackend();
    scene = &own_scene;
    first_row = 0;
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "VxaBenchMonitor";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "VxaBenchMonitor", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                          nullptr, nullptr);
    UpdateWindow(hwnd);
  }
  ~MonitorWindow() {
    DestroyWindow(hwnd);
    scene = nullptr;
  }
};

// The cells' texts are made inside the paint, for the rows it draws.
void BM_WindowPaint(benchmark::State& state) {
  MonitorWindow w;
  for (auto _ : state) {
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
  }
}

void BM_ScrollOneRow(benchmark::State& state) {
  MonitorWindow w;
  for (auto _ : state) {
    MonitorWindow::first_row++;
    ScrollWindowEx(w.hwnd, 0, -kCellH, nullptr, nullptr, nullptr, nullptr, SW_INVALIDATE);
    UpdateWindow(w.hwnd);
  }
}

BENCHMARK(BM_PlainCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStringsCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStringsDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewAccentedStringsCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewAccentedStringsDC)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewStringsInterleaved)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_NewAccentedStringsInterleaved)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_PlainCairoWithCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WindowPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DibSectionTopDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DibSectionBottomUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {
                                 {"memory DC / plain Cairo", "BM_MemoryDC", "BM_PlainCairo", 0.6},
                                 {"new strings: DC / plain Cairo", "BM_NewStringsDC", "BM_NewStringsCairo", 1.05},
                                 {"new strings, all laid out: DC / plain Cairo", "BM_NewAccentedStringsDC",
                                  "BM_NewAccentedStringsCairo", 1.05},
                                 {"new strings, interleaved: DC / plain Cairo", "BM_NewStringsInterleaved.dc_per_cairo",
                                  nullptr, 1.05},
                                 {"all laid out, interleaved: DC / plain Cairo",
                                  "BM_NewAccentedStringsInterleaved.dc_per_cairo", nullptr, 1.05},
                                 {"whole WM_PAINT / plain Cairo + copy", "BM_WindowPaint", "BM_PlainCairoWithCopy", 1.15},
                                 {"DIB section (top-down) / compatible bitmap", "BM_DibSectionTopDown", "BM_MemoryDC", 1.2},
                                 {"DIB section (bottom-up) / compatible bitmap", "BM_DibSectionBottomUp", "BM_MemoryDC", 0},
                                 {"one-row scroll / whole WM_PAINT", "BM_ScrollOneRow", "BM_WindowPaint", 0.05},
                             });
}
