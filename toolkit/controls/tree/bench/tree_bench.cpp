// The tree view with 100 groups of 1 000 agents beside the same window with 1 group of 1 000 agents, all expanded,
// in one run: each step is timed on both trees and "ratio" is the big tree's time over the small one's (near 1: the
// work follows the rows shown or changed, not the tree's size). The rebuild (delete all, insert, expand the server)
// compares 100 000 items with 10 000, in 100 groups and in one. Run with repetitions on a shared machine, e.g.
// toolkit_tree_bench --benchmark_repetitions=3
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <functional>

#include "platform/backend/headless.h"
#include "toolkit/controls/list/bench/big_beside_small.h"
#include "platform/framework/core/window_dc.h"
#include "toolkit/controls/list/list_ctrl.h"
#include "toolkit/controls/tree/tree_view.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }
// The processor time of this thread: what a step costs, without the waits between timer messages.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
}

CWnd* Parent() {
  static CWnd* parent = [] {
    platform::UseHeadlessBackend();
    auto* p = new CWnd;
    p->CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 700, nullptr, nullptr);
    return p;
  }();
  return parent;
}

struct Tree {
  SECTreeView* view = nullptr;
  HTREEITEM server = nullptr;
  HTREEITEM firstGroup = nullptr;
};

// The monitor's rebuild: the server, its groups, each group's agents, then the server expanded.
void Fill(Tree& t, int groups, int agents, bool expandGroups) {
  char text[32];
  t.server = t.view->InsertItem("VXA (bench)", 0, 1);
  for (int g = 0; g < groups; ++g) {
    snprintf(text, sizeof text, "GGroup %03d", g);
    HTREEITEM group = t.view->InsertItem(text, 3, 3, t.server);
    if (g == 0) t.firstGroup = group;
    for (int a = 0; a < agents; ++a) {
      snprintf(text, sizeof text, "AAgent %03d-%04d", g, a);
      t.view->InsertItem(text, 2, 2, group);
    }
    if (expandGroups) t.view->Expand(group, TVE_EXPAND, FALSE);
  }
  t.view->Expand(t.server, TVE_EXPAND);
}

// Until every row's label counts in the content width (the passes after the first run on a timer).
void Settle(SECTreeView* view) {
  platform::headless::PumpUntil([view] { return view->m_widthPending.empty(); }, 600000);
}

CImageList& Images() {
  static CImageList* images = [] {
    auto* list = new CImageList;
    list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 4, 4);
    CClientDC screen(nullptr);
    for (int i = 0; i < 4; ++i) {
      CBitmap bm;
      bm.CreateCompatibleBitmap(&screen, 16, 16);
      list->Add(&bm, RGB(255, 0, 255));
    }
    return list;
  }();
  return *images;
}

Tree MakeTree(int groups, int agents, bool expandGroups) {
  Tree t;
  t.view = static_cast<SECTreeView*>(SECTreeView::CreateObject());
  t.view->CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS, 0, CRect(0, 0, 300, 600),
                   Parent(), 1);
  t.view->SetImageList(&Images(), TVSIL_NORMAL);
  Fill(t, groups, agents, expandGroups);
  t.view->RedrawWindow();
  Settle(t.view);
  return t;
}

struct Pair {
  Tree big = MakeTree(100, 1000, true);
  Tree small = MakeTree(1, 1000, true);
};

Pair& Trees() {
  static Pair pair;
  return pair;
}

void Repaint(SECTreeView* view) { view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW); }

void BigBesideSmall(benchmark::State& state, const std::function<void(Tree&)>& step) {
  Pair& p = Trees();
  vxabench::BigBesideSmall(state, p.big, p.small, step);
}

void BM_Repaint(benchmark::State& state) { BigBesideSmall(state, [](Tree& t) { Repaint(t.view); }); }

void BM_LineDown(benchmark::State& state) {
  BigBesideSmall(state, [](Tree& t) {
    if (t.view->GetTopIndex() >= 200) t.view->SendMessage(WM_VSCROLL, SB_TOP, 0);
    t.view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
  });
}

void BM_CollapseThenExpandOneGroup(benchmark::State& state) {
  BigBesideSmall(state, [](Tree& t) {
    t.view->Expand(t.firstGroup, TVE_COLLAPSE);
    platform::headless::PumpUntilIdle();
    t.view->Expand(t.firstGroup, TVE_EXPAND);
  });
}

double RebuildSeconds(Tree& t, int groups, int agents = 1000) {
  auto t0 = Clock::now();
  t.view->DeleteAllItems();
  Fill(t, groups, agents, false);
  t.view->RecalcLayout();
  Repaint(t.view);
  Settle(t.view);
  return Seconds(t0, Clock::now());
}

void BM_Rebuild(benchmark::State& state) {
  Tree big = MakeTree(100, 1000, false), small = MakeTree(10, 1000, false);
  double b = 0, s = 0;
  for (auto _ : state) {
    double one = RebuildSeconds(big, 100);
    s += RebuildSeconds(small, 10);
    b += one;
    state.SetIterationTime(one);
  }
  state.counters["ratio_100k_over_10k"] = s > 0 ? b / s : 0;
  big.view->DestroyWindow();
  small.view->DestroyWindow();
}

// One group of 100 000 agents against one of 10 000: appending to one long chain of siblings stays linear.
void BM_RebuildOneBigGroup(benchmark::State& state) {
  Tree big = MakeTree(1, 100000, false), small = MakeTree(1, 10000, false);
  double b = 0, s = 0;
  for (auto _ : state) {
    double one = RebuildSeconds(big, 1, 100000);
    s += RebuildSeconds(small, 1, 10000);
    b += one;
    state.SetIterationTime(one);
  }
  state.counters["ratio_100k_over_10k"] = s > 0 ? b / s : 0;
  big.view->DestroyWindow();
  small.view->DestroyWindow();
}

// Filling one collapsed group with 100 000 agents beside inserting 100 000 rows into a list in a window of the same
// size, in the same iteration: the tree's fill should cost what the list's inserts cost (ratio near 1). Then the
// group expanded and the tree shown until idle (its layout, paint and the measuring of every label for the content
// width): the fill and that together are the whole build. Each run's labels are new to the process, so that no run
// finds lines an earlier one shaped.
void BM_FillBesideListInserts(benchmark::State& state) {
  static int next = 1000000;
  const int rows = 100000;
  char text[32];
  double tree = 0, list = 0, frame = 0, treeCpu = 0, listCpu = 0, frameCpu = 0;
  for (auto _ : state) {
    Tree t = MakeTree(0, 0, false);
    t.view->DeleteAllItems();
    platform::headless::PumpUntilIdle();
    auto* l = new SECListCtrl;
    l->Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_NOLABELWRAP,
              CRect(0, 0, 300, 600), Parent(), 2);
    l->AddColumn("Name", LVCFMT_LEFT, 300);
    const int first = next;
    next += rows;
    auto t0 = Clock::now();
    const double c0 = CpuSeconds();
    HTREEITEM server = t.view->InsertItem("VXA (bench)", 0, 1);
    HTREEITEM group = t.view->InsertItem("GGroup", 3, 3, server);
    for (int i = 0; i < rows; ++i) {
      snprintf(text, sizeof text, "AAgent %07d", first + i);
      t.view->InsertItem(text, 2, 2, group);
    }
    auto t1 = Clock::now();
    const double c1 = CpuSeconds();
    for (int i = 0; i < rows; ++i) {
      snprintf(text, sizeof text, "Agent %07d", first + i);
      l->InsertItem(i, text);
    }
    auto t2 = Clock::now();
    const double c2 = CpuSeconds();
    l->DestroyWindow();  // its own labels are not the tree's
    delete l;
    t.view->Expand(group, TVE_EXPAND, FALSE);
    t.view->Expand(server, TVE_EXPAND);
    t.view->RecalcLayout();
    Repaint(t.view);
    Settle(t.view);
    auto t3 = Clock::now();
    const double c3 = CpuSeconds();
    treeCpu += c1 - c0;
    listCpu += c2 - c1;
    frameCpu += c3 - c2;
    tree += Seconds(t0, t1);
    list += Seconds(t1, t2);
    frame += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
    t.view->DestroyWindow();
  }
  const double n = (double)state.iterations();
  state.counters["tree_fill_ms"] = tree * 1000 / n;
  state.counters["list_inserts_ms"] = list * 1000 / n;
  state.counters["shown_ms"] = frame * 1000 / n;
  state.counters["ratio_fill_over_list"] = list > 0 ? tree / list : 0;
  // The whole build (fill, then shown with every label counted) in processor time, over the list's inserts.
  state.counters["cpu_ratio_fill_over_list"] = listCpu > 0 ? treeCpu / listCpu : 0;
  state.counters["cpu_ratio_fill_and_shown_over_list"] = listCpu > 0 ? (treeCpu + frameCpu) / listCpu : 0;
}

BENCHMARK(BM_Repaint)->UseManualTime()->Iterations(20);
BENCHMARK(BM_FillBesideListInserts)->UseManualTime()->Iterations(3);
BENCHMARK(BM_RebuildOneBigGroup)->UseManualTime()->Iterations(2);
BENCHMARK(BM_LineDown)->UseManualTime()->Iterations(200);
BENCHMARK(BM_CollapseThenExpandOneGroup)->UseManualTime()->Iterations(10);
BENCHMARK(BM_Rebuild)->UseManualTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
