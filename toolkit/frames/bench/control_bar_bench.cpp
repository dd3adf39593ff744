// The non-client repaint of a docked bar with a flat caption, its title and both caption buttons, against the same
// bar without a caption.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/bars/control_bar.h"

namespace {

// Both bars share one frame, one dock side and one base style, so the caption, gripper and button
// bits of the second bar are what separates the two timings.
struct Scene {
  CFrameWnd* frame = new CFrameWnd;
  SECControlBar plain, captioned;
  Scene() {
    // The member initializers have already built the C++ objects, but no window exists before the
    // Create calls below, so the backend is chosen ahead of them.
    platform::UseHeadlessBackend();
    frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 800, 600));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    const DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT | CBRS_BORDER_ANY;
    plain.Create(frame, "Plain", style, CBRS_EX_FLATBORDERS, 1001);
    captioned.Create(frame, "Docked window", style,
                     CBRS_EX_FLATBORDERS | CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND |
                         CBRS_EX_FLATCAPTION,
                     1002);
    for (SECControlBar* bar : {&plain, &captioned}) {
      bar->EnableDocking(CBRS_ALIGN_ANY);
      frame->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
    }
    frame->RecalcLayout();
    // Drains the paints left over from creation and layout, so that they don't land in the first
    // timed pass.
    platform::headless::PumpUntilIdle();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_PlainBarFrame(benchmark::State& state) {
  Scene& s = TheScene();
  // A wParam of 1 asks for the whole frame area, not a clipped region, and SendMessage returns
  // after the painting is done.
  for (auto _ : state) s.plain.SendMessage(WM_NCPAINT, 1, 0);
}

void BM_FlatCaptionBarFrame(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.captioned.SendMessage(WM_NCPAINT, 1, 0);
}

BENCHMARK(BM_PlainBarFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatCaptionBarFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(
      argc, argv, {{"flat caption bar frame / plain bar frame", "BM_FlatCaptionBarFrame", "BM_PlainBarFrame", 1.5}});
}
