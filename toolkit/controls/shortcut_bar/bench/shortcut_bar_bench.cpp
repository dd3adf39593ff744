// One step of an animated bar switch (the layout of the bars and the redraw of the shortcut bar with both views,
// each drawing the demo's 112 rows) beside the step delay it must fit in. "ratio" is the step's time over the
// delay's (7 ms, slept for real in the same iteration).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "platform/backend/headless.h"
#include "platform/framework/docview/view.h"
#include "toolkit/controls/shortcut_bar/shortcut_bar.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

class RowsView : public CView {
  DECLARE_DYNCREATE(RowsView)
public:
  void OnDraw(CDC* pDC) override {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    pDC->SetBkMode(TRANSPARENT);
    for (int i = 0; i < 112; ++i) {
      CString s;
      s.Format("Agent %d (extension %d)", i + 1, 2000 + i);
      pDC->TextOut(20, 2 + i * 16, s);
    }
  }
};
IMPLEMENT_DYNCREATE(RowsView, CView)

void BM_AnimationStepBesideDelay(benchmark::State& state) {
  platform::UseHeadlessBackend();
  CWnd parent;
  parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 260, 900, nullptr, nullptr);
  SECShortcutBar bar;
  bar.Create(&parent, WS_CHILD | WS_VISIBLE | SCB_ALIGN_VERT, 1);
  bar.MoveWindow(0, 0, 260, 900);
  bar.AddBar(RUNTIME_CLASS(RowsView), "ACD Groups", nullptr, FALSE);
  bar.AddBar(RUNTIME_CLASS(RowsView), "ACD Agents", nullptr, FALSE);
  bar.ActivateBar(0);
  SECBar* from = bar.GetBar(0);
  SECBar* to = bar.GetBar(1);
  to->GetWnd()->ShowWindow(SW_SHOW);
  CRect client;
  bar.GetClientRect(&client);
  const int step = from->m_nOpenExtent / 8;
  double steps = 0, delays = 0;
  int n = 0;
  for (auto _ : state) {
    if (from->m_nOpenExtent - step < 1) std::swap(from, to);
    auto t0 = Clock::now();
    from->m_nOpenExtent -= step;
    to->m_nOpenExtent += step;
    bar.CalcBarRects(TRUE, client);
    bar.PositionBarWindows();
    bar.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_INTERNALPAINT | RDW_ALLCHILDREN | RDW_FRAME);
    bar.UpdateWindow();
    auto t1 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(bar.m_nStepDelay));
    auto t2 = Clock::now();
    steps += Seconds(t0, t1);
    delays += Seconds(t1, t2);
    ++n;
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["step_ms"] = steps * 1000 / n;
  state.counters["ratio"] = delays > 0 ? steps / delays : 0;
  bar.DestroyWindow();
  parent.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_AnimationStepBesideDelay)->UseManualTime()->Iterations(40);

BENCHMARK_MAIN();
