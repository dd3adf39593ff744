// The grid screen of platform/gdi/bench (grid_screen_scene.h, without its value bars, which a grid cell does not
// have) in a grid window with headers sized 0, beside the same scene painted through the DCs of a plain window
// and, for scrolling one row, plain Cairo moving the surface up and drawing the row that comes in. After the runs
// the program prints the ratios against their goals; the full repaints' steady figures are those taken in turn
// (BM_FullRepaintsInTurn). Run with repetitions so that the medians mean something on a shared machine, e.g.
//   grid_paint_bench --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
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
#include "platform/gdi/bitmaps/snapshot.h"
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
  for (auto _ : state)
    s.grid.SetValueRange(CGXRange(30, 10), ++n % 2 ? "12:34:56" : "65:43:21", gxOverride, gxStoreCell, kUpdateNow);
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
  for (auto _ : state)
    s.view->SetValueRange(CGXRange(30, 10), ++n % 2 ? "12:34:56" : "65:43:21", gxOverride, gxStoreCell, kUpdateNow);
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

// The three full repaints taken in turn, each timed on this thread's CPU clock, their order rotating from one
// iteration to the next: the grid's and the view's time over the scene's in the same iteration, under the same
// load, and the median of those ratios, so that a busy moment weighs on one iteration instead of on one benchmark.
// Each scene paints once untimed before its timed repaints, so that each is timed with its own data in the caches
// (as when it repaints alone), not with what the other two left there.
double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + t.tv_nsec * 1e-9;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void BM_FullRepaintsInTurn(benchmark::State& state) {
  SceneWindow w;
  GridScene g;
  ViewScene v;
  auto scene = [&] { InvalidateRect(w.hwnd, nullptr, FALSE), UpdateWindow(w.hwnd); };
  // Caches, fonts and surfaces warm before the first timed pass.
  for (int i = 0; i < 3; i++) scene(), g.Repaint(), v.Repaint();
  std::vector<double> gridRatios, viewRatios;
  constexpr int kTimed = 4;
  int turn = 0;
  for (auto _ : state) {
    double t[3];
    for (int k = 0; k < 3; k++) {
      const int which = (turn + k) % 3;
      auto repaint = [&] { which == 0 ? scene() : which == 1 ? g.Repaint() : v.Repaint(); };
      repaint();
      const double start = ThreadSeconds();
      for (int n = 0; n < kTimed; n++) repaint();
      t[which] = ThreadSeconds() - start;
    }
    ++turn;
    if (t[0] > 0) gridRatios.push_back(t[1] / t[0]), viewRatios.push_back(t[2] / t[0]);
  }
  state.counters["grid_over_dc"] = Median(gridRatios);
  state.counters["view_over_dc"] = Median(viewRatios);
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

// First, so that its figure does not depend on what the other benchmarks left in the heap and caches.
BENCHMARK(BM_FullRepaintsInTurn)->Unit(benchmark::kMillisecond);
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

// The ratio report, followed by the medians (over the repetitions) of the ratios taken in turn.
class InTurnReporter : public RatioReporter {
public:
  using RatioReporter::RatioReporter;
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.error_occurred || r.run_name.function_name != "BM_FullRepaintsInTurn") continue;
      const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (!median && (r.run_type == Run::RT_Aggregate || r.repetitions > 1)) continue;
      for (const auto& [name, counter] : r.counters) inTurn_[name] = counter.value;
    }
    RatioReporter::ReportRuns(runs);
  }
  void Finalize() override {
    RatioReporter::Finalize();
    static const std::pair<const char*, const char*> figures[] = {
        {"grid_over_dc", "full repaint / DC scene, in turn"},
        {"view_over_dc", "view full repaint / DC scene, in turn"}};
    for (const auto& [counter, what] : figures)
      if (inTurn_.count(counter)) printf("  %-46s %8.4f  (goal <= 1.05)\n", what, inTurn_[counter]);
    fflush(stdout);
  }

private:
  std::map<std::string, double> inTurn_;
};

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  InTurnReporter reporter({
      {"full repaint / scene through the DCs", "BM_GridFullRepaint", "BM_SceneThroughDCs", 1.15},
      {"one-cell value change / full repaint", "BM_GridValueChange", "BM_GridFullRepaint", 0.01},
      {"legacy full repaint / full repaint", "BM_GridFullRepaintLegacy", "BM_GridFullRepaint", 1.2},
      {"one-row scroll / plain Cairo", "BM_GridScrollOneRow", "BM_PlainCairoScrollOneRow", 2},
      {"view full repaint / scene through the DCs", "BM_ViewFullRepaint", "BM_SceneThroughDCs", 1.15},
      {"view one-cell value change / view full repaint", "BM_ViewValueChange", "BM_ViewFullRepaint", 0.01},
      {"view one-row scroll / plain Cairo", "BM_ViewScrollOneRow", "BM_PlainCairoScrollOneRow", 2},
  });
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
