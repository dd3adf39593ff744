// One step of a bar drag (mouse move to drawn feedback) against a relayout of a frame with 12 docked bars, and that
// relayout on the toolkit's dock bars against the framework's dock bars holding the same 12 bars.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_context.h"

namespace {

constexpr int kBars = 12;

// A frame with 12 bars docked on top in three rows of four, on the toolkit's dock bars or the framework's.
struct DockedFrame {
  CFrameWnd* frame = new CFrameWnd;
  SECControlBar bars[kBars];
  explicit DockedFrame(bool toolkit) {
    frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
    if (toolkit) {
      auto* dock = new SECDockBar;
      dock->m_bAutoDelete = TRUE;
      dock->Create(frame, WS_VISIBLE | WS_CHILD | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP);
      dock->m_dwStyle = CBRS_ALIGN_TOP;
    }
    frame->EnableDocking(CBRS_ALIGN_ANY);
    for (int i = 0; i < kBars; ++i) {
      bars[i].Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 0, 1001 + i);
      bars[i].m_szMRUHorzDock = CSize(200, 30);
      bars[i].EnableDocking(CBRS_ALIGN_ANY);
      frame->DockControlBar(&bars[i], AFX_IDW_DOCKBAR_TOP);
    }
    auto* dock = static_cast<CDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
    dock->m_arrBars.RemoveAll();
    dock->m_arrBars.Add(nullptr);
    for (int i = 0; i < kBars; ++i) {
      dock->m_arrBars.Add(&bars[i]);
      if (i % 4 == 3) dock->m_arrBars.Add(nullptr);
    }
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
};

struct Scene {
  Scene() { platform::UseHeadlessBackend(); }
  DockedFrame toolkit{true};
  DockedFrame framework{false};
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_ToolkitRelayout(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.toolkit.frame->RecalcLayout();
}

void BM_FrameworkRelayout(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.framework.frame->RecalcLayout();
}

// A drag of a further bar over the toolkit frame's top row: each step moves the candidates a pixel, finds the
// dock bar under them and redraws the feedback.
void BM_DragStep(benchmark::State& state) {
  Scene& s = TheScene();
  SECControlBar& bar = s.toolkit.bars[kBars - 1];
  SECDockContext context(&bar);
  context.m_pDockSite = s.toolkit.frame;
  context.m_bDraggingBar = TRUE;
  context.m_dwDockStyle = CBRS_ALIGN_ANY;
  context.m_dwStyle = bar.m_dwStyle;
  CRect r;
  s.toolkit.bars[0].GetWindowRect(&r);
  context.m_rectDragHorz = context.m_rectFrameDragHorz = r;
  context.m_rectDragVert = context.m_rectFrameDragVert = r;
  context.m_ptLast = r.CenterPoint();
  context.m_hDragDC = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE);  // held for the drag, as the loop does
  int step = 1;
  for (auto _ : state) {
    for (CRect* c : {&context.m_rectDragHorz, &context.m_rectDragVert, &context.m_rectFrameDragHorz,
                     &context.m_rectFrameDragVert})
      c->OffsetRect(step, 0);
    context.m_ptLast.x += step;
    step = -step;
    context.m_dwOverDockStyle = context.CanDock();
    context.DrawDragFeedback(FALSE);
  }
  context.DrawDragFeedback(TRUE);
  ::ReleaseDC(nullptr, context.m_hDragDC);
  context.m_hDragDC = nullptr;
}

BENCHMARK(BM_ToolkitRelayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameworkRelayout)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DragStep)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"drag step / relayout of 12 docked bars", "BM_DragStep", "BM_ToolkitRelayout", 0.1},
                              {"toolkit relayout / framework relayout", "BM_ToolkitRelayout", "BM_FrameworkRelayout",
                               2.0}});
}
