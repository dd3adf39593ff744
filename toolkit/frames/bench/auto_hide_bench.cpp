// The slide of a collapsed bar out of its auto-hide side and back (ten steps) against ten slide delays of 10 ms spent
// on the real clock: what a step costs beside the delay it waits.
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/control_bar.h"

namespace {

// A frame with an auto-hide bar and its dock bar on the left, and one bar collapsed to a tab there.
struct Scene {
  CFrameWnd* frame = new CFrameWnd;
  SECControlBar bar;
  Scene() {
    platform::UseHeadlessBackend();
    frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    auto* tabs = new SECAutoHideBar;
    tabs->m_bAutoDelete = TRUE;
    tabs->CreateAutoHideBar(frame, CBRS_ALIGN_LEFT, TRUE);
    frame->EnableDocking(CBRS_ALIGN_ANY);
    bar.Create(frame, "Output", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC, CBRS_EX_GRIPPER, 1001);
    bar.m_szMRUVertDock = CSize(200, 400);
    bar.EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(&bar, AFX_IDW_DOCKBAR_LEFT);
    bar.m_bAutoHide = TRUE;
    bar.m_bPinned = TRUE;
    bar.m_dwAutoHideSide = CBRS_ALIGN_LEFT;
    bar.TogglePinned();
    bar.m_nSlideDelay = 0;  // the steps' own cost only
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

constexpr int kStepsPerSlide = 5;
constexpr int kSlideDelayMs = 10;

void BM_SlideOutAndIn(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) {
    s.bar.SlideOut();
    s.bar.SlideIn();
  }
}

// As many delays as the two slides take steps, spent busy on the real clock.
void BM_SlideDelays(benchmark::State& state) {
  for (auto _ : state) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(2 * kStepsPerSlide * kSlideDelayMs);
    while (std::chrono::steady_clock::now() < end) {
    }
  }
}

BENCHMARK(BM_SlideOutAndIn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlideDelays)->Unit(benchmark::kMillisecond)->MinTime(0.3);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"slide step / 10 ms slide delay", "BM_SlideOutAndIn", "BM_SlideDelays", 0.3}});
}
