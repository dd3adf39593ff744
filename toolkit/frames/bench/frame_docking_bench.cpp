// Creating an MDI frame, docking eight bars at its default places and laying it out: the toolkit's frame with
// eight toolkit bars against the framework's frame with eight of its tool bars.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/framework/bars/tool_bar.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

namespace {

constexpr int kBars = 8;
// Five buttons and a separator; SetButtons below takes the count as a literal 6, so the two change
// together.
const UINT kButtons[] = {1, 2, 3, ID_SEPARATOR, 4, 5};

void BM_ToolkitFrame(benchmark::State& state) {
  platform::UseHeadlessBackend();
  // The timed pass covers a frame's whole life, from construction through docking and painting to
  // destruction.
  for (auto _ : state) {
    auto* frame = new SECMDIFrameWnd;
    frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < kBars; ++i) {
      auto* bar = new SECControlBar;
      // The bar deletes itself when its window is destroyed; without this, each pass would leak
      // eight bars.
      bar->m_bAutoDelete = TRUE;
      bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 1001 + i);
      bar->EnableDocking(CBRS_ALIGN_ANY);
      // GetNextDockPlace fills these three for the bar about to be docked, and
      // DockControlBarAtPlace takes them straight on, so the pair runs once per bar.
      UINT id = 0;
      SECDockPlacement place;
      SECDockSize size;
      frame->GetNextDockPlace(id, place, size);
      frame->DockControlBarAtPlace(bar, place, id, size);
    }
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    // Destroying the window also deletes the frame object, so the pointer is dead after this line.
    frame->DestroyWindow();
  }
}

void BM_FrameworkFrame(benchmark::State& state) {
  platform::UseHeadlessBackend();
  static const UINT sides[] = {AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
  for (auto _ : state) {
    auto* frame = new CMDIFrameWnd;
    frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < kBars; ++i) {
      auto* bar = new CToolBar;
      bar->m_bAutoDelete = TRUE;
      bar->Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 1001 + i);
      bar->SetButtons(kButtons, 6);
      bar->EnableDocking(CBRS_ALIGN_ANY);
      // The bars go round the three sides in turn: 0, 3 and 6 at the bottom, 1, 4 and 7 on the
      // left, 2 and 5 on the right.
      frame->DockControlBar(bar, sides[i % 3]);
    }
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    frame->DestroyWindow();
  }
}

BENCHMARK(BM_ToolkitFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameworkFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(
      argc, argv, {{"toolkit MDI frame with 8 bars / framework frame with 8 tool bars", "BM_ToolkitFrame",
                    "BM_FrameworkFrame", 2.0}});
}
