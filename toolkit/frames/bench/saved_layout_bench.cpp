// Loading a saved layout of 40 bars from its tree form and applying it to a fresh frame (the bars made from
// their class name and docked by the dock bars' records), beside creating and docking the same 40 bars by code.
#include <benchmark/benchmark.h>

#include "platform/backend/headless.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_state.h"
#include "toolkit/frames/main/frame_wnd.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"

namespace {

constexpr int kBars = 40;
constexpr UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

SECFrameWnd* MakeFrame() {
  auto* frame = new SECFrameWnd;
  frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1000, 700));
  frame->EnableDocking(CBRS_ALIGN_ANY);
  return frame;
}

// Forty bars, ten on each side, created and docked by code.
void AddBars(SECFrameWnd* frame) {
  for (int i = 0; i < kBars; ++i) {
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | kAligns[i % 4], CBRS_EX_GRIPPER, 2000 + i);
    bar->m_szMRUHorzDock = CSize(120, 30);
    bar->m_szMRUVertDock = CSize(80, 120);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, kSides[i % 4]);
  }
  frame->RecalcLayout();
}

// The layout of such a frame in its tree form (which keeps the bars' class names).
SECPersistentTreeNode* SavedLayout(SECPTNFactory& factory) {
  SECFrameWnd* frame = MakeFrame();
  AddBars(frame);
  SECDockState state;
  state.GetState(frame);
  SECPersistentTreeNode* root = factory.Create("Root", nullptr);
  state.SaveStateToTree(&factory, root);
  frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
  return root;
}

void BM_CreateAndDockByCode(benchmark::State& state) {
  platform::UseHeadlessBackend();
  for (auto _ : state) {
    SECFrameWnd* frame = MakeFrame();
    AddBars(frame);
    frame->DestroyWindow();
  }
  platform::headless::PumpUntilIdle();
}

void BM_LoadAndApplyLayout(benchmark::State& state) {
  platform::UseHeadlessBackend();
  SECPTNFactory factory;
  SECPersistentTreeNode* root = SavedLayout(factory);
  for (auto _ : state) {
    SECFrameWnd* frame = MakeFrame();
    SECDockState layout(nullptr, &frame->m_listDynamicBars);
    layout.LoadStateFromTree(root);
    layout.SetState(frame);
    if (frame->m_listDynamicBars.GetCount() != kBars) state.SkipWithError("the bars were not made");
    frame->DestroyWindow();
  }
  platform::headless::PumpUntilIdle();
}

BENCHMARK(BM_CreateAndDockByCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndApplyLayout)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {{"load and apply a 40-bar layout / create and dock 40 bars by code",
                               "BM_LoadAndApplyLayout", "BM_CreateAndDockByCode", 3.0}});
}
