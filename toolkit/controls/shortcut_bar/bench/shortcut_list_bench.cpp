// Icon lists of 10 000 and of 100 items: a full repaint and one arrow step (a row scrolled and repainted), each
// timed for both lists in the same iteration. "ratio" is the large list's time over the small one's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/backend/headless.h"
#include "toolkit/controls/shortcut_bar/shortcut_list_ctrl.h"

namespace {
using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct Lists {
  CWnd parent;
  CImageList images;
  SECShortcutListCtrl big, small;
  Lists() {
    platform::UseHeadlessBackend();
    parent.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 600, nullptr, nullptr);
    images.Create(32, 32, ILC_COLOR24, 0, 1);
    CBitmap bmp;
    bmp.Attach(CreateBitmap(32, 32, 1, 32, nullptr));
    images.Add(&bmp, RGB(255, 0, 255));
    Fill(big, 0, 10000);
    Fill(small, 150, 100);
  }
  ~Lists() {
    big.DestroyWindow();
    small.DestroyWindow();
    parent.DestroyWindow();
  }
  void Fill(SECShortcutListCtrl& l, int x, int n) {
    l.Create(WS_CHILD | WS_VISIBLE, CRect(x, 0, x + 140, 600), &parent, 10 + x);
    l.SetImageList(&images, LVSIL_NORMAL);
    for (int i = 0; i < n; ++i) l.InsertItem(i, ("Shortcut " + std::to_string(i)).c_str(), 0);
    l.UpdateWindow();
  }
};

template <typename F>
void Compare(benchmark::State& state, F act) {
  Lists lists;
  double big = 0, small = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    act(lists.big);
    auto t1 = Clock::now();
    act(lists.small);
    auto t2 = Clock::now();
    big += Seconds(t0, t1);
    small += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.counters["ratio"] = small > 0 ? big / small : 0;
}

void BM_Repaint(benchmark::State& state) {
  Compare(state, [](SECShortcutListCtrl& l) {
    l.Invalidate();
    l.UpdateWindow();
  });
}

void BM_ArrowStep(benchmark::State& state) {
  Compare(state, [](SECShortcutListCtrl& l) {
    if (l.m_nTopIndex >= 60) l.m_nTopIndex = 0;  // both lists keep rows below the page
    l.ScrollLineDown();
    l.UpdateWindow();
    l.StopArrowTimer();
  });
}
}  // namespace

BENCHMARK(BM_Repaint)->UseManualTime()->Iterations(200);
BENCHMARK(BM_ArrowStep)->UseManualTime()->Iterations(200);
BENCHMARK_MAIN();
