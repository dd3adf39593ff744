// The grid screen of platform/gdi/bench (grid_screen_scene.h, without its value bars, which a grid cell does not
// have) in a grid window with headers sized 0, beside the same scene painted through the DCs of a plain window
// and, for scrolling one row, plain Cairo moving the surface up and drawing the row that comes in. After the runs the program prints the ratios against their goals. Run with
// repetitions so that the medians mean something on a shared machine, e.g.
//   grid_paint_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "grid/engine/grid_wnd.h"
#include "grid/engine/view/grid_view.h"
#include "grid/factory/control_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/styles_map.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/bench/grid_screen_scene.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/gdi/snapshot.h"
#include "platform/window/paint.h"
#include "platform/window/window.h"
#include "grid/engine/bench/grid_scene.h"

namespace {

using namespace grid_screen;

// A plain window whose paint draws the scene cell by cell through its paint DC.
struct SceneWindow {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_ERASEBKGND) return 1;
    if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
    static const std::vector<Cell> cells = MakeCells();
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    HFONT font = CreateFont(-kFontPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, kFontFace);
    HPEN pen = CreatePen(PS_SOLID, 1, kGridLine);
    HGDIOBJ oldFont = SelectObject(hdc, font), oldPen = SelectObject(hdc, pen);
    SetBkMode(hdc, TRANSPARENT);
    for (const Cell& c : cells) DrawCellDC(hdc, c, nullptr);
    SelectObject(hdc, oldFont);
    SelectObject(hdc, oldPen);
    DeleteObject(font);
    DeleteObject(pen);
    EndPaint(hwnd, &ps);
    return 0;
  }
  HWND hwnd = nullptr;
  SceneWindow() {
    platform::UseHeadlessBackend();
    WNDCLASS wc{};
    wc.lpfnWndProc = Proc;
    wc.lpszClassName = "VxaBenchGridScene";
    RegisterClass(&wc);
    hwnd = CreateWindowEx(0, "VxaBenchGridScene", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr,
                          nullptr, nullptr);
    UpdateWindow(hwnd);
  }
  ~SceneWindow() { DestroyWindow(hwnd); }
};

// The same grid in a grid view filling a frame, painting through a memory bitmap as the monitor's views do.
class CSceneView : public CGXGridView {
  DECLARE_DYNCREATE(CSceneView)
};
IMPLEMENT_DYNCREATE(CSceneView, CGXGridView)

struct ViewScene {
  CFrameWnd* frame = nullptr;
  CGXGridView* view = nullptr;
  explicit ViewScene(int nRows = kRows) {
    platform::UseHeadlessBackend();
    GxInit();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CSceneView);
    frame = new CFrameWnd;
    frame->Create(nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), nullptr, nullptr, 0, &context);
    frame->InitialUpdateFrame(nullptr, TRUE);
    view = static_cast<CGXGridView*>(frame->GetActiveView());
    view->SetDoubleBufferedDrawing(TRUE);
    SetUpScene(*view, nRows);
    Repaint();
  }
  ~ViewScene() { frame->DestroyWindow(); }
  void Repaint() {
    view->Invalidate(FALSE);
    view->UpdateWindow();
  }
};

void BM_SceneThroughDCs(benchmark::State& state) {
  SceneWindow w;
  for (auto _ : state) {
    InvalidateRect(w.hwnd, nullptr, FALSE);
    UpdateWindow(w.hwnd);
  }
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT_DC")) platform::headless::SnapshotWindow(w.hwnd, png, true);
}

void BM_GridFullRepaint(benchmark::State& state) {
  GridScene s;
  for (auto _ : state) s.Repaint();
  // VXA_BENCH_SNAPSHOT=file.png keeps the grid's last frame for a look.
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT")) platform::headless::SnapshotWindow(s.grid.m_hWnd, png, true);
}

// The same repaint with the parameter object's legacy-drawing option: every block painted the older way.
void BM_GridFullRepaintLegacy(benchmark::State& state) {
  GridScene s;
  s.grid.GetParam()->m_bLegacyDrawing = TRUE;
  s.Repaint();
  for (auto _ : state) s.Repaint();
}

// One cell's value set and painted, alternating between two texts.
void BM_GridValueChange(benchmark::State& state) {
  GridScene s;
  int n = 0;
  for (auto _ : state) s.grid.SetValueRange(CGXRange(30, 10), ++n % 2 ? "12:34:56" : "65:43:21", 0, 0, 2);
}

// One row scrolled: the pixels move up and the row that comes in is painted.
void BM_GridScrollOneRow(benchmark::State& state) {
  constexpr int kScrollRows = 1000;
  GridScene s(kScrollRows);
  double scrolled = 0;
  for (auto _ : state) {
    // Back to the top well before the last rows, so that every step scrolls.
    if (s.grid.GetTopRow() + 2 * kRows >= ROWCOL(kScrollRows)) {
      state.PauseTiming();
      s.grid.SetTopRow(1);
      s.grid.UpdateWindow();
      state.ResumeTiming();
    }
    scrolled += s.grid.DoScroll(3, 1) ? 1 : 0;
    s.grid.UpdateWindow();
  }
  // Every step has to scroll for the figure to mean anything.
  state.counters["scrolled"] = benchmark::Counter(scrolled, benchmark::Counter::kAvgIterations);
}

void BM_ViewFullRepaint(benchmark::State& state) {
  ViewScene s;
  for (auto _ : state) s.Repaint();
  if (const char* png = getenv("VXA_BENCH_SNAPSHOT_VIEW"))
    platform::headless::SnapshotWindow(s.view->m_hWnd, png, true);
}

void BM_ViewValueChange(benchmark::State& state) {
  ViewScene s;
  int n = 0;
  for (auto _ : state) s.view->SetValueRange(CGXRange(30, 10), ++n % 2 ? "12:34:56" : "65:43:21", 0, 0, 2);
}

// The same scroll through the view.
void BM_ViewScrollOneRow(benchmark::State& state) {
  constexpr int kScrollRows = 1000;
  ViewScene s(kScrollRows);
  double scrolled = 0;
  for (auto _ : state) {
    if (s.view->GetTopRow() + 2 * kRows >= ROWCOL(kScrollRows)) {
      state.PauseTiming();
      s.view->SetTopRow(1);
      s.view->UpdateWindow();
      state.ResumeTiming();
    }
    scrolled += s.view->DoScroll(3, 1) ? 1 : 0;
    s.view->UpdateWindow();
  }
  state.counters["scrolled"] = benchmark::Counter(scrolled, benchmark::Counter::kAvgIterations);
}

// The surface moved up one row in place and the row that comes in drawn at the bottom.
void BM_PlainCairoScrollOneRow(benchmark::State& state) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  {
    CairoPainter painter(surface);
    for (const Cell& c : MakeCells()) painter.DrawCell(c, false);
    const int stride = cairo_image_surface_get_stride(surface);
    int next = kRows;
    for (auto _ : state) {
      cairo_surface_flush(surface);
      unsigned char* data = cairo_image_surface_get_data(surface);
      std::memmove(data, data + size_t(stride) * kCellH, size_t(stride) * (kRows - 1) * kCellH);
      cairo_surface_mark_dirty(surface);
      for (int c = 0; c < kCols; c++) {
        Cell cell = MakeCell(next % 1000, c);
        cell.rect.top = (kRows - 1) * kCellH, cell.rect.bottom = kRows * kCellH;
        painter.DrawCell(cell, false);
      }
      ++next;
      cairo_surface_flush(surface);
    }
  }
  cairo_surface_destroy(surface);
}

BENCHMARK(BM_SceneThroughDCs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridFullRepaintLegacy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridValueChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewValueChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainCairoScrollOneRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GridScrollOneRow)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewScrollOneRow)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {
                                 {"full repaint / scene through the DCs", "BM_GridFullRepaint", "BM_SceneThroughDCs",
                                  1.15},
                                 {"one-cell value change / full repaint", "BM_GridValueChange", "BM_GridFullRepaint",
                                  0.01},
                                 {"legacy full repaint / full repaint", "BM_GridFullRepaintLegacy",
                                  "BM_GridFullRepaint", 1.2},
                                 {"one-row scroll / plain Cairo", "BM_GridScrollOneRow", "BM_PlainCairoScrollOneRow",
                                  2},
                                 {"view full repaint / scene through the DCs", "BM_ViewFullRepaint",
                                  "BM_SceneThroughDCs", 1.15},
                                 {"view one-cell value change / view full repaint", "BM_ViewValueChange",
                                  "BM_ViewFullRepaint", 0.01},
                                 {"view one-row scroll / plain Cairo", "BM_ViewScrollOneRow",
                                  "BM_PlainCairoScrollOneRow", 2},
                             });
}
