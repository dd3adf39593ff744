// The list engine with 100 000 rows beside the same window with 100 rows, in one run: each step is timed on both
// lists and the "ratio" counter is the big list's time over the small one's (near 1: the cost does not grow with
// the rows). Line down also reports its time over a full repaint of the same list. Appending compares 100 000 rows
// with 10 000. The steps are timed once the big list has counted its labels' widths (see Lists). Run with
// repetitions on a shared machine, e.g. toolkit_list_bench --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/backend/headless.h"
#include "toolkit/controls/list/bench/big_beside_small.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/input.h"
#include "toolkit/controls/list/list_ctrl.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

HWND Parent() {
  static HWND parent = [] {
    platform::UseHeadlessBackend();
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "ListBenchParent";
    RegisterClass(&wc);
    return CreateWindowEx(0, "ListBenchParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 700, nullptr, nullptr, nullptr,
                          nullptr);
  }();
  return parent;
}

// The monitor's tree look: one column, no header, single selection, no label wrap.
SECListCtrl* MakeList(int rows) {
  auto* list = new SECListCtrl;
  list->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_NOLABELWRAP,
               CRect(0, 0, 300, 600), CWnd::FromHandle(Parent()), 1);
  list->AddColumn("Name", LVCFMT_LEFT, 300);
  char text[32];
  for (int i = 0; i < rows; ++i) {
    snprintf(text, sizeof text, "Agent %06d", i);
    list->InsertItem(i, text);
  }
  list->RecalcLayout();
  list->RedrawWindow();
  platform::headless::PumpUntilIdle();
  return list;
}

struct Pair {
  SECListCtrl* big = MakeList(100000);
  SECListCtrl* small = MakeList(100);
  ~Pair() {
    delete big;
    delete small;
  }
};

// A list given more rows than a pass shapes counts its labels' widths in passes on a timer, 10 ms apart: some
// seconds for 100 000 rows, with a pass costing several repaints. Timed meanwhile, a pass falls into whichever
// list's step pumps the queue when it is due, or into none, and the ratio takes two values. The passes run first,
// back to back under the virtual clock.
Pair& Lists() {
  static Pair pair;
  static const bool counted = [] {
    platform::EnableVirtualClock(GetTickCount64());
    const bool done = platform::headless::PumpUntil(
        [] { return pair.big->m_widthPending.empty() && !pair.big->m_bWidthTimer; }, 3600000);
    platform::DisableVirtualClock();
    return done;
  }();
  if (!counted) {
    fprintf(stderr, "the big list did not finish counting its labels' widths\n");
    std::exit(1);
  }
  return pair;
}

void Repaint(SECListCtrl* list) {
  list->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// Times step on the big and on the small list once per iteration.
void BigBesideSmall(benchmark::State& state, const std::function<void(SECListCtrl*)>& step) {
  Pair& p = Lists();
  vxabench::BigBesideSmall(state, p.big, p.small, step);
}

void BM_FullRepaint(benchmark::State& state) { BigBesideSmall(state, Repaint); }

void BM_LineDown(benchmark::State& state) {
  double line = 0, full = 0;
  BigBesideSmall(state, [&](SECListCtrl* list) {
    if (list->GetTopIndex() >= list->GetMaxTopIndex()) list->SendMessage(WM_VSCROLL, SB_TOP, 0);
    auto t0 = Clock::now();
    list->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    platform::headless::PumpUntilIdle();
    auto t1 = Clock::now();
    Repaint(list);
    auto t2 = Clock::now();
    line += Seconds(t0, t1);
    full += Seconds(t1, t2);
  });
  state.counters["line_over_repaint"] = full > 0 ? line / full : 0;
}

// The big list pages on through its rows from the middle, the small one round its 100 (back to the top after its
// last page): not alike, as the small list draws labels it drew before while the big one shapes each page's labels
// (the width count shaped them long ago, and the text cache let them go; it keeps those of the first rows, which
// the count reached last). Kept beside BM_PageDownDrawnRows for that cost.
void BM_PageDown(benchmark::State& state) {
  SECListCtrl* big = Lists().big;
  if (big->GetTopIndex() < big->GetItemCount() / 2) {
    big->ScrollLines(big->GetItemCount() / 2 - big->GetTopIndex());
    platform::headless::PumpUntilIdle();
  }
  BigBesideSmall(state, [](SECListCtrl* list) {
    if (list->GetTopIndex() >= list->GetMaxTopIndex()) list->SendMessage(WM_VSCROLL, SB_TOP, 0);
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  });
}

// Like with like: each list pages down from the top of a block of rows whose labels it has drawn (the small list's
// first rows, the big list's middle ones) and goes back there unpainted before the next step.
void BM_PageDownDrawnRows(benchmark::State& state) {
  auto step = [](SECListCtrl* list) {
    const int top = list == Lists().big ? list->GetItemCount() / 2 : 0;
    if (list->GetTopIndex() != top) list->ScrollLines(top - list->GetTopIndex(), FALSE);
    list->SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
  };
  for (SECListCtrl* list : {Lists().big, Lists().small}) {  // the blocks' labels are drawn once before the timing
    step(list);
    platform::headless::PumpUntilIdle();
  }
  BigBesideSmall(state, step);
}

void BM_ClickMovesSelection(benchmark::State& state) {
  BigBesideSmall(state, [](SECListCtrl* list) {
    CRect rc;
    int row = list->GetTopIndex() + (list->GetFocusIndex() == list->GetTopIndex() + 3 ? 5 : 3);
    list->GetItemRect(row, &rc, LVIR_BOUNDS);
    platform::headless::Click(list->GetSafeHwnd(), POINT{10, rc.CenterPoint().y});
  });
}

void BM_InsertAtTopAndRepaint(benchmark::State& state) {
  BigBesideSmall(state, [](SECListCtrl* list) {
    list->InsertItem(0, "New agent");
    list->RecalcLayout();
    list->DeleteItems(list->GetItemCount() - 1, 1);  // keeps the count
    Repaint(list);
  });
}

// Appending rows to an empty list in its window, then the layout that measures them all. Each run's labels are
// new to the process (numbered on from the last run's), so that neither run finds lines an earlier step shaped.
double AppendSeconds(int rows) {
  static int next = 1000000;
  SECListCtrl* list = MakeList(0);
  char text[32];
  const int first = next;
  next += rows;
  auto t0 = Clock::now();
  for (int i = 0; i < rows; ++i) {
    snprintf(text, sizeof text, "Agent %07d", first + i);
    list->InsertItem(i, text);
  }
  list->RecalcLayout();
  auto t1 = Clock::now();
  delete list;
  return Seconds(t0, t1);
}

void BM_Append(benchmark::State& state) {
  double big = 0, small = 0;
  for (auto _ : state) {
    double b = AppendSeconds(100000);
    small += AppendSeconds(10000);
    big += b;
    state.SetIterationTime(b);
  }
  state.counters["ratio_100k_over_10k"] = small > 0 ? big / small : 0;
}

BENCHMARK(BM_FullRepaint)->UseManualTime()->Iterations(20);
BENCHMARK(BM_LineDown)->UseManualTime()->Iterations(50);
BENCHMARK(BM_PageDown)->UseManualTime()->Iterations(50);
BENCHMARK(BM_PageDownDrawnRows)->UseManualTime()->Iterations(50);
BENCHMARK(BM_ClickMovesSelection)->UseManualTime()->Iterations(50);
BENCHMARK(BM_InsertAtTopAndRepaint)->UseManualTime()->Iterations(20);
BENCHMARK(BM_Append)->UseManualTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
