// The cost of the screen's scale, each scale in a process of its own (the scale is a process's, read at its start):
// a full repaint of the "Current status" page on the demo data (scripts/demo, started when it is not running) in a
// window of the same inches (four times the pixels at scale 2), and the monitor's start to its first painted main
// window. Counters: the milliseconds at scale 1 and 2 and their ratio (goals: a repaint at most 4.5 times, a start
// at most 1.1 times scale 1's).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "acdclient/engine/bench/demo_session.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_tree.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/base/screen_scale.h"
#include "platform/framework/frames/frame_wnd.h"

namespace {

using Clock = std::chrono::steady_clock;
const char* kChildVariable = "VXA_SCALED_BENCH_CHILD";
constexpr int kRepaints = 30, kStarts = 8;

int S(int classic) { return platform::ScaleToScreen(classic); }

class CPageFrame : public CFrameWnd {
public:
  CAcdStatusGridView* grid = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
    grid = new CAcdStatusGridView;
    return grid->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST, ctx);
  }
};

// Milliseconds of one full repaint of the page with every group and agent of ACD-Main; negative on failure.
double RepaintMs() {
  AcdConnection* conn = DemoSession(VXA_SOURCE_ROOT);
  platform::UseHeadlessBackend(S(1920), S(1080));
  GxInit(0, 0);
  AcdQueryTreeGroup tree(conn);
  AcdQueryGridStatusGroup query(conn);
  CString end, start;
  long long now = (long long)time(nullptr);
  end.Format("%lld", now);
  start.Format("%lld", now - 86400LL);
  if (!tree.Run("ACD-Main", start, end, nullptr)) return -1;
  // The server item as caret: the total and every group.
  std::vector<AcdNamePair> keys{{"", ""}};
  for (const AcdNamePair& row : tree.rows)
    if (row.second.IsEmpty()) keys.push_back({"", "G" + row.first});
  auto* frame = new CPageFrame;
  CCreateContext ctx;
  frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, S(1600), S(1000)), nullptr, nullptr, 0,
                &ctx);
  frame->RecalcLayout();
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  platform::headless::PumpUntilIdle();
  query.Run("ACD-Main", start, end, nullptr);
  query.PublishIndex();
  query.Refresh(&keys);
  frame->grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&query.result);
  frame->grid->UpdateWindow();
  double total = 0;
  for (int i = 0; i < kRepaints; ++i) {
    auto t0 = Clock::now();
    frame->grid->Invalidate(FALSE);
    frame->grid->UpdateWindow();
    total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  }
  frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
  return total / kRepaints;
}

// Milliseconds from the start to the monitor's first painted main window (maximised on the screen), the first
// start of the process left out (it loads what every later start finds loaded). The screen has the same pixels at
// every scale, or (wide) as many more as the scale asks.
double StartMs(bool wide) {
  vxatest::FreshRegistry();
  double total = 0;
  for (int i = 0; i <= kStarts; ++i) {
    auto t0 = Clock::now();
    if (!vxatest::StartApp(SW_SHOWNORMAL, wide ? SIZE{S(1280), S(800)} : SIZE{1280, 800})) return -1;
    vxatest::Frame()->UpdateWindow();
    double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    vxatest::StopApp();
    if (i > 0) total += ms;
  }
  return total / kStarts;
}

// Runs this program as a child at the scale, measuring what; its milliseconds, or a negative number on failure.
double AtScale(const char* what, const char* scale) {
  std::string command = std::string("env VXA_DISPLAY=headless VXA_SCALE=") + scale + " " + kChildVariable + "=" +
                        what + " /proc/" + std::to_string(getpid()) + "/exe";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return -1;
  double ms = -1;
  char line[256];
  while (std::fgets(line, sizeof line, out))
    if (std::strncmp(line, "ms ", 3) == 0) ms = std::atof(line + 3);
  return pclose(out) == 0 ? ms : -1;
}

void Compare(benchmark::State& state, const char* what) {
  double one = 0, two = 0;
  for (auto _ : state) {
    double a = AtScale(what, "1"), b = AtScale(what, "2");
    if (a <= 0 || b <= 0) {
      state.SkipWithError("a child failed");
      return;
    }
    one += a;
    two += b;
    state.SetIterationTime((a + b) / 1000);
  }
  double n = state.iterations() ? (double)state.iterations() : 1;
  state.counters["scale1_ms"] = one / n;
  state.counters["scale2_ms"] = two / n;
  state.counters["ratio"] = one > 0 ? two / one : 0;
}

void BM_FullRepaintOfAPage(benchmark::State& state) { Compare(state, "repaint"); }
BENCHMARK(BM_FullRepaintOfAPage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The scale's own cost: the same screen in pixels.
void BM_StartToFirstPaint(benchmark::State& state) { Compare(state, "start"); }
BENCHMARK(BM_StartToFirstPaint)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// With the pixels of a screen of the same inches: four times the window's memory to map and paint at scale 2.
void BM_StartToFirstPaintOnAScreenOfTheSameInches(benchmark::State& state) { Compare(state, "start_wide"); }
BENCHMARK(BM_StartToFirstPaintOnAScreenOfTheSameInches)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (const char* what = std::getenv(kChildVariable)) {
    double ms = std::strcmp(what, "repaint") == 0 ? RepaintMs() : StartMs(std::strcmp(what, "start_wide") == 0);
    std::printf("ms %.3f\n", ms);
    return ms > 0 ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
