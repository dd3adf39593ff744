// What a page's cells cost.
// BM_PageMemory: the memory a group's three pages hold, per shown cell (a cell of a data row, covered or not), at 2 000, 20 000 and
// 100 000 agents: the heap the three grid views hold once they show the group's figures, the pages' results apart
// (one a page, as the document holds them). The cost of a shown cell is the slope between 20 000 and 100 000 agents,
// where what a page holds whatever its size no longer counts. Heap bytes in use (the allocator's own count), not
// resident pages: the figure does not depend on what an earlier size left free.
// BM_PagePaintAndScroll: the Call statistics page of a group of 20 000 agents, its full repaint and a one-row scroll
// (down, then up again), in milliseconds of the window thread's processor time, and the scroll's share of a repaint.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <ctime>

#include "acdclient/engine/document/view_messages.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/bench/bench_document.h"
#include "acdclient/ui/views/tests/large_page.h"
#include "grid/engine/move_codes.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"

namespace {

double HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return (double)info.uordblks + (double)info.hblkhd;
}

class CPageFrame : public CFrameWnd {
public:
  explicit CPageFrame(int page) : m_page(page) {}
  CAcdGridView* grid = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
    if (m_page == 0) grid = new CAcdStatusGridView;
    else if (m_page == 1) grid = new CAcdStatsGridView;
    else grid = new CAcdCallStatsGridView;
    return static_cast<CWnd*>(grid)->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), this,
                                            AFX_IDW_PANE_FIRST, ctx);
  }

private:
  int m_page;
};

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return (double)t.tv_sec + t.tv_nsec / 1e9;
}

struct Held {
  double pages = 0, results = 0, cells = 0;
};

CPageFrame* ShowPage(CAcdDoc* doc, int page, const AcdGridResult& result) {
  CPageFrame* frame = new CPageFrame(page);
  CCreateContext ctx;
  ctx.m_pCurrentDoc = doc;
  frame->Create(nullptr, "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1280, 900), nullptr, nullptr, 0, &ctx);
  frame->RecalcLayout();
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  frame->grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&result);
  platform::headless::PumpUntil([&] { return !frame->grid->IsFilling(); }, 600000);
  frame->grid->UpdateWindow();
  platform::headless::PumpUntilIdle();
  return frame;
}

// The group's three pages shown, each drawn once; what they hold.
Held Measure(CAcdDoc* doc, int agents) {
  Held held;
  const double before = HeapInUse();
  AcdGridResult results[3];
  for (AcdGridResult& result : results) result = viewtest::LargeGroup(agents, 0);
  held.results = HeapInUse() - before;
  const double shown = HeapInUse();
  CPageFrame* frames[3];
  for (int page = 0; page < 3; ++page) {
    frames[page] = ShowPage(doc, page, results[page]);
    CAcdGridView* g = frames[page]->grid;
    held.cells += (double)(g->GetRowCount() - g->GetFirstDataRow() + 1) * (g->GetColCount() + 1);
  }
  held.pages = HeapInUse() - shown;
  for (CPageFrame* frame : frames) frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
  return held;
}

void BM_PageMemory(benchmark::State& state) {
  viewbench::WithDocument("page_cells_bench", [&](CAcdDoc* doc) {
    const int agents[3] = {2000, 20000, 100000};
    Held held[3];
    for (auto _ : state)
      for (int k = 0; k < 3; ++k) held[k] = Measure(doc, agents[k]);
    for (int k = 0; k < 3; ++k) {
      const std::string n = std::to_string(agents[k] / 1000) + "k";
      state.counters["pages_bytes_per_cell_" + n] = held[k].pages / held[k].cells;
      state.counters["results_bytes_per_cell_" + n] = held[k].results / held[k].cells;
      state.counters["pages_mib_" + n] = held[k].pages / (1 << 20);
    }
    const double cells = held[2].cells - held[1].cells;
    state.counters["pages_slope_bytes_per_cell"] = (held[2].pages - held[1].pages) / cells;
    state.counters["results_slope_bytes_per_cell"] = (held[2].results - held[1].results) / cells;
    state.counters["slope_bytes_per_cell"] =
        (held[2].pages + held[2].results - held[1].pages - held[1].results) / cells;
  });
}
BENCHMARK(BM_PageMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_PagePaintAndScroll(benchmark::State& state) {
  viewbench::WithDocument("page_cells_bench", [&](CAcdDoc* doc) {
    const AcdGridResult result = viewtest::LargeGroup(20000, 0);
    CPageFrame* frame = ShowPage(doc, 2, result);
    CAcdGridView* g = frame->grid;
    g->SetTopRow(g->GetRowCount() / 2);
    g->UpdateWindow();
    double paint = 0, scroll = 0;
    int paints = 0, scrolls = 0;
    for (auto _ : state) {
      const double from = ThreadSeconds();
      g->Invalidate();
      g->UpdateWindow();
      const double painted = ThreadSeconds();
      g->DoScroll(GX_MOVE_DOWN, 1);
      g->UpdateWindow();
      g->DoScroll(GX_MOVE_UP, 1);
      g->UpdateWindow();
      const double scrolled = ThreadSeconds();
      paint += painted - from;
      scroll += scrolled - painted;
      ++paints;
      scrolls += 2;
      state.SetIterationTime(scrolled - from);
    }
    state.counters["repaint_ms"] = paint / paints * 1000;
    state.counters["scroll_ms"] = scroll / scrolls * 1000;
    state.counters["scroll_of_repaint"] = paint > 0 ? (scroll / scrolls) / (paint / paints) : 0;
    frame->DestroyWindow();
    platform::headless::PumpUntilIdle();
  });
}
BENCHMARK(BM_PagePaintAndScroll)->UseManualTime()->Iterations(100)->Repetitions(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
