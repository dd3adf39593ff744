// Tool bars: the hot look following the cursor across a 40-button flat bar (repainting only the buttons that change,
// counted from the update regions), a full repaint of that bar against the framework's tool bar with the same
// buttons and images, and laying out 200 buttons against 20.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/bars/tool_bar.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"

namespace {

constexpr UINT kFirstId = 41000;
constexpr int kButtons = 40;

// A frame that takes every command of the bars, so that command update leaves them enabled.
class Frame : public CFrameWnd {
public:
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    // TRUE tells the command update that a handler exists. The range of 1000 ids also covers the
    // 200-button bar, whose ids end below 41200.
    if (nID >= kFirstId && nID < kFirstId + 1000) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
};

HBITMAP MakeStrip(int images) {
  HDC screen = ::GetDC(nullptr);
  // Made compatible with the screen, since a new memory DC holds a monochrome bitmap and would
  // give a monochrome strip.
  HBITMAP strip = ::CreateCompatibleBitmap(screen, 16 * images, 15);
  HDC dc = ::CreateCompatibleDC(screen);
  HGDIOBJ old = ::SelectObject(dc, strip);
  CDC* cdc = CDC::FromHandle(dc);
  cdc->FillSolidRect(0, 0, 16 * images, 15, ::GetSysColor(COLOR_BTNFACE));
  // Draws a 10 by 10 square in each 16 by 15 cell. Image 13 starts at x = 211 with red 40 and
  // green 235; red repeats every 6 images and green every 12, so the colours repeat every 12.
  for (int i = 0; i < images; ++i) cdc->FillSolidRect(i * 16 + 3, 2, 10, 10, RGB(40 * (i % 6), 255 - 20 * (i % 12), 90));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
  // The caller owns the bitmap. It was deselected above because a bitmap can be selected into only
  // one DC at a time.
  return strip;
}

// One strip serves all the images, and each command id maps to its index in it: kFirstId + i shows
// image i. The caller receives the manager with a reference to release.
SECBmpMgr* MakeManager(HBITMAP strip, int images) {
  auto* mgr = new SECBmpMgr;
  auto* info = new SECBmpMgr::BmpInfo;
  info->m_hSmallBmp = strip;
  info->m_bSmallSupplied = TRUE;
  info->m_nImageCount = (UINT)images;
  mgr->m_bmpInfo.Add(info);
  for (int i = 0; i < images; ++i) {
    auto* item = new SECBmpMgr::BmpItem;
    item->m_nImageIndex = (UINT)i;
    mgr->m_itemMap.SetAt(kFirstId + i, item);
  }
  return mgr;
}

struct Scene {
  Frame* frame = new Frame;
  SECCustomToolBar* bar = new SECCustomToolBar;
  CToolBar* plain = new CToolBar;
  SECCustomToolBar* layout20 = new SECCustomToolBar;
  SECCustomToolBar* layout200 = new SECCustomToolBar;
  Scene() {
    platform::UseHeadlessBackend(1280, 800);
    frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1200, 700));
    frame->EnableDocking(CBRS_ALIGN_ANY);
    ::SetActiveWindow(frame->m_hWnd);
    // The same strip goes to the manager and to the framework's bar, so both repaints draw
    // identical images.
    HBITMAP strip = MakeStrip(kButtons);
    std::vector<UINT> ids;
    for (int i = 0; i < kButtons; ++i) ids.push_back(kFirstId + i);

    SECBmpMgr* mgr = MakeManager(strip, kButtons);
    bar->SetBmpMgr(mgr);
    // Gives up the creating reference, which has to wait until the bar has been handed the
    // manager.
    mgr->Release();
    bar->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1001);
    bar->SetButtons(ids.data(), kButtons);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);

    plain->CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect(0, 0, 0, 0), 1002);
    plain->SetButtons(ids.data(), kButtons);
    plain->SetBitmap(strip);
    plain->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(plain, AFX_IDW_DOCKBAR_TOP);

    // These two bars are neither visible nor docked, so they stay out of the frame's layout and
    // serve CalcLayout alone. Their window ids are 1023 and 1203.
    for (auto [b, n] : {std::pair{layout20, 20}, std::pair{layout200, 200}}) {
      b->CreateEx(CBRS_EX_FLATBORDERS, frame, WS_CHILD | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 1003 + n);
      std::vector<UINT> many;
      // Each ninth entry is 0, a separator: 2 among the 20 entries and 22 among the 200, so both
      // bars have about the same mix.
      for (int i = 0; i < n; ++i) many.push_back(i % 9 == 8 ? 0 : kFirstId + i);
      b->SetButtons(many.data(), n);
    }
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

void BM_HoverAcrossFlatBar(benchmark::State& state) {
  Scene& s = TheScene();
  int step = 0;
  double repainted = 0, steps = 0;
  CRgn rgn;
  // GetUpdateRgn copies into an existing region, so an empty one is created first.
  rgn.CreateRectRgn(0, 0, 0, 0);
  for (auto _ : state) {
    // Wraps from button 39 back to 0, so one step in forty jumps across the whole bar.
    const int k = step++ % kButtons;
    CPoint at = s.bar->GetBtn(k)->GetRect().CenterPoint();
    platform::headless::MoveMouse(s.bar->m_hWnd, at);
    // Sent directly, so the hot button has changed by the time the update region is read; the
    // position is in client coordinates.
    s.bar->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    // Must come before the pump, because painting validates the window and would leave this region
    // empty.
    s.bar->GetUpdateRgn(&rgn);
    for (int i = 0; i < kButtons; ++i) {
      CRect r = s.bar->GetBtn(i)->GetRect();
      // Counts the buttons that the region touches. Going from button 4 to 5 adds 2 if just those
      // two are invalid, and 40 if the whole bar is.
      repainted += ::RectInRegion((HRGN)rgn, &r) ? 1 : 0;
    }
    ++steps;
    platform::headless::PumpUntilIdle();
  }
  state.counters["buttons_repainted_per_step"] = repainted / steps;
}

void BM_SecToolBarRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  // RDW_UPDATENOW paints before the call returns; without it, repeated invalidations would merge
  // into a single later paint.
  for (auto _ : state) s.bar->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void BM_FrameworkToolBarRepaint(benchmark::State& state) {
  Scene& s = TheScene();
  for (auto _ : state) s.plain->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void Layout(benchmark::State& state, SECCustomToolBar* bar) {
  // Both bars get the same width and mode, so the number of buttons is what differs. DoNotOptimize
  // keeps the unused result from being optimized away.
  for (auto _ : state) benchmark::DoNotOptimize(bar->CalcLayout(400, LM_HORZ | LM_COMMIT | LM_HORZDOCK));
}
void BM_Layout20(benchmark::State& state) { Layout(state, TheScene().layout20); }
void BM_Layout200(benchmark::State& state) { Layout(state, TheScene().layout200); }

BENCHMARK(BM_HoverAcrossFlatBar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SecToolBarRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameworkToolBarRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Layout200)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The second pair has ten times the buttons, so layout time that grows linearly gives a ratio
  // near 10, and quadratic growth would approach 100.
  return RatioReporter::Main(argc, argv,
                             {{"tool bar repaint / framework tool bar repaint", "BM_SecToolBarRepaint",
                               "BM_FrameworkToolBarRepaint", 1.5},
                              {"layout of 200 buttons / of 20", "BM_Layout200", "BM_Layout20", 12}});
}
