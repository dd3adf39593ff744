// A non-client mouse move over an MDI child's caption: through the child's whole filter tree (the extended system
// commands, the caption-button row with the extra button, the caption gestures) and the layer's default handling,
// against the layer's default handling of the same move alone.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"
#include "toolkit/frames/filters/gesture_filters.h"
#include "toolkit/frames/filters/sys_command_ex_filter.h"

namespace {

using namespace nsSysCommandEx;

// An MDI child that offers its mouse messages to its filters first, as the toolkit's child frame does.
class FilteredChild : public CMDIChildWnd {
public:
  FilteredChild() : root(this, -1) {
    SECMsgFilter::DescriptorTable table;
    table.AddDescriptor({0x101, -1, RUNTIME_CLASS(ScxMsgFilter), FALSE});
    table.AddDescriptor({0x100, -1, RUNTIME_CLASS(SECCaptionControlListMsgFilter), TRUE});
    table.AddDescriptor({0x102, 0x100, RUNTIME_CLASS(ScxButtonMDIChildMsgFilter), FALSE});
    table.AddDescriptor({0x103, -1, RUNTIME_CLASS(ScxCaptionNCRDBLClkFilter), FALSE});
    table.AddDescriptor({0x106, -1, RUNTIME_CLASS(ScxContextMenuFilter), FALSE});
    root.ApplyDescriptors(table, TRUE);
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_NCMOUSEMOVE || message == WM_MOUSEMOVE) {
      LRESULT result = 0;
      if (root.FilterIfEnabled(message, wParam, lParam, &result) & 1) return result;
    }
    return CMDIChildWnd::WindowProc(message, wParam, lParam);
  }
  SECMsgFilter root;
};

struct Scene {
  CMDIFrameWnd* frame = new CMDIFrameWnd;
  CMDIChildWnd* plain = new CMDIChildWnd;
  FilteredChild* filtered = new FilteredChild;
  Scene() {
    platform::UseHeadlessBackend();
    frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 900, 700));
    CREATESTRUCT cs{};
    frame->CreateClient(&cs, nullptr);
    plain->Create(nullptr, "Plain", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), frame);
    filtered->Create(nullptr, "Filtered", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(320, 0, 620, 200),
                     frame);
    platform::headless::PumpUntilIdle();
  }
  // Two caption points of a child, away from its buttons, in screen coordinates.
  static void CaptionPoints(CWnd* child, POINT pts[2]) {
    CRect r;
    child->GetWindowRect(&r);
    pts[0] = POINT{r.left + 60, r.top + 10};
    pts[1] = POINT{r.left + 90, r.top + 12};
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void MoveOver(benchmark::State& state, CWnd* child) {
  POINT pts[2];
  Scene::CaptionPoints(child, pts);
  int i = 0;
  for (auto _ : state) {
    platform::headless::MoveMouse(pts[i ^= 1]);
    platform::headless::PumpUntilIdle();
  }
}

void BM_NcMoveDefault(benchmark::State& state) { MoveOver(state, TheScene().plain); }
void BM_NcMoveFilterTree(benchmark::State& state) { MoveOver(state, TheScene().filtered); }

BENCHMARK(BM_NcMoveDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NcMoveFilterTree)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"non-client move through the filter tree / default handling", "BM_NcMoveFilterTree",
                               "BM_NcMoveDefault", 1.5}});
}
