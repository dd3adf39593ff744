// A 1920 x 1080 tree view with 100 000 top-level rows, the first of which has 10 000 children, against a plain
// Cairo/Pango loop drawing the rows the tree shows (band, icon, label) off-screen and copying them once. After the
// runs the program prints each figure as a ratio with its goal, and the counter bytes_per_row is the heap the rows
// take (10 000 -> 100 000 rows). The machine is shared: run with repetitions and interleaving, e.g.
//   toolkit_tree_frame_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/bench/ratio_reporter.h"
#include "platform/time/tick_count.h"
#include "toolkit/controls/tree/tree_view.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kTopRows = 100000, kChildren = 10000;

CWnd* Parent() {
  static CWnd* parent = [] {
    platform::UseHeadlessBackend();
    auto* p = new CWnd;
    p->CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
    return p;
  }();
  return parent;
}

CImageList& Images() {
  static CImageList* images = [] {
    auto* list = new CImageList;
    list->Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 2);
    CClientDC screen(nullptr);
    for (int i = 0; i < 2; ++i) {
      CBitmap bm;
      bm.CreateCompatibleBitmap(&screen, 16, 16);
      list->Add(&bm, RGB(255, 0, 255));
    }
    return list;
  }();
  return *images;
}

SECTreeView* MakeView() {
  auto* view = static_cast<SECTreeView*>(SECTreeView::CreateObject());
  view->CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS, 0,
                 CRect(0, 0, kWidth, kHeight), Parent(), 1);
  view->SetImageList(&Images(), TVSIL_NORMAL);
  return view;
}

// The top-level rows; the first one gets the children (collapsed). Each fill's labels are new to the process, so
// that no fill finds lines an earlier one shaped.
HTREEITEM Fill(SECTreeView* view, int rows, int children) {
  static int next = 0;
  char text[32];
  HTREEITEM first = nullptr;
  for (int i = 0; i < rows; ++i) {
    snprintf(text, sizeof text, "Agent %07d", next++);
    HTREEITEM h = view->InsertItem(text, 0, 0);
    if (i == 0) first = h;
  }
  for (int c = 0; c < children; ++c) {
    snprintf(text, sizeof text, "Child %07d", next++);
    view->InsertItem(text, 1, 1, first);
  }
  return first;
}

void Settle(SECTreeView* view) {
  view->RecalcLayout();
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  platform::headless::PumpUntilIdle();
}

void Repaint(SECTreeView* view) {
  view->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  platform::headless::PumpUntilIdle();
}

// Until every row's label counts in the content width (the passes after the first run on timer messages), so that
// the steps timed after it run no label pass.
void MeasureEveryLabel(SECTreeView* view) {
  platform::headless::PumpUntil([view] { return view->m_widthPending.empty(); }, 600000);
}

struct Scene {
  SECTreeView* top = MakeView();
  SECTreeView* end = MakeView();
  HTREEITEM firstOfTop = nullptr;
  Scene() {
    firstOfTop = Fill(top, kTopRows, kChildren);
    Fill(end, kTopRows, kChildren);
    Settle(top);
    end->ScrollLines(kTopRows - 100);
    Settle(end);
    MeasureEveryLabel(top);
    MeasureEveryLabel(end);
  }
};

Scene& Trees() {
  static Scene scene;
  return scene;
}

// The rows the tree shows, drawn by hand in the tree's font: a band per row, an icon and the label, then one copy.
void BM_PlainCairoRows(benchmark::State& state) {
  SECTreeView* view = Trees().top;
  LOGFONT lf{};
  view->GetListFont()->GetLogFont(&lf);
  CRect first;
  view->GetItemRect(0, &first, LVIR_BOUNDS);
  const int rowH = std::max<int>(1, first.Height());
  const int rows = kHeight / rowH + 1;
  cairo_surface_t* back = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_surface_t* window = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(back);
  cairo_t* wcr = cairo_create(window);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string(lf.lfFaceName[0] ? lf.lfFaceName : "Sans");
  pango_font_description_set_absolute_size(desc, std::max<int>(8, std::abs(lf.lfHeight)) * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  char text[32];
  int base = 0;
  for (auto _ : state) {
    for (int r = 0; r < rows; ++r) {
      const int y = r * rowH;
      cairo_set_source_rgb(cr, 1, 1, 1);
      cairo_rectangle(cr, 0, y, kWidth, rowH);
      cairo_fill(cr);
      cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
      cairo_rectangle(cr, 20, y + (rowH - 16) / 2, 16, 16);
      cairo_fill(cr);
      snprintf(text, sizeof text, "Agent %06d", base + r);
      pango_layout_set_text(layout, text, -1);
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_move_to(cr, 42, y + 1);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_surface_flush(back);
    cairo_set_source_surface(wcr, back, 0, 0);
    cairo_paint(wcr);
    cairo_surface_flush(window);
    base = (base + 1) % 1000;
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_destroy(wcr);
  cairo_surface_destroy(back);
  cairo_surface_destroy(window);
}

void BM_RepaintAtTop(benchmark::State& state) {
  SECTreeView* view = Trees().top;
  for (auto _ : state) Repaint(view);
}

void BM_RepaintAtEnd(benchmark::State& state) {
  SECTreeView* view = Trees().end;
  for (auto _ : state) Repaint(view);
}

// One row down, back to the top now and then (untimed).
void BM_ScrollOneRow(benchmark::State& state) {
  SECTreeView* view = Trees().top;
  for (auto _ : state) {
    if (view->GetTopIndex() >= 500) {
      state.PauseTiming();
      view->SendMessage(WM_VSCROLL, SB_TOP, 0);
      platform::headless::PumpUntilIdle();
      state.ResumeTiming();
    }
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    platform::headless::PumpUntilIdle();
  }
  view->SendMessage(WM_VSCROLL, SB_TOP, 0);  // after the timed loop
  platform::headless::PumpUntilIdle();
}

// A tree view of `rows` rows in a new top-level window of its own (so with a surface of its own), shown.
SECTreeView* NewWindowWithTree(CWnd*& top, int rows) {
  top = new CWnd;
  top->CreateEx(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, nullptr, nullptr);
  auto* view = static_cast<SECTreeView*>(SECTreeView::CreateObject());
  view->CreateEx(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_SHOWSELALWAYS, 0,
                 CRect(0, 0, kWidth, kHeight), top, 1);
  view->SetImageList(&Images(), TVSIL_NORMAL);
  Fill(view, rows, 0);
  Settle(view);
  MeasureEveryLabel(view);
  return view;
}

// The first 50 one-row scrolls of a new window, each iteration one scroll: the window is made, filled and shown
// before the timed loop and destroyed after it. The rows it scrolls into view were drawn once before in another
// window, as the repaint's rows were, so that both time the drawing of known text and this the scroll's own cost.
void BM_FirstScrollsOfNewWindow(benchmark::State& state) {
  static bool warm = [] {
    CWnd* top = nullptr;
    SECTreeView* view = NewWindowWithTree(top, 1000);
    for (int i = 0; i < 60; ++i) {
      view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
      platform::headless::PumpUntilIdle();
    }
    top->DestroyWindow();
    delete top;
    return true;
  }();
  (void)warm;
  CWnd* top = nullptr;
  SECTreeView* view = NewWindowWithTree(top, 1000);
  for (auto _ : state) {
    view->SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    platform::headless::PumpUntilIdle();
  }
  top->DestroyWindow();
  delete top;
}

// Expanding the row with 10 000 children and showing it; the collapse after it is not timed.
void BM_Expand10000(benchmark::State& state) {
  Scene& s = Trees();
  for (auto _ : state) {
    s.top->Expand(s.firstOfTop, TVE_EXPAND);
    Repaint(s.top);
    state.PauseTiming();
    s.top->Expand(s.firstOfTop, TVE_COLLAPSE);
    platform::headless::PumpUntilIdle();
    state.ResumeTiming();
  }
}

// Filling a new view with `rows` top-level rows (the first with a tenth as many children): the inserts alone.
void BM_Fill(benchmark::State& state) {
  const int rows = (int)state.range(0);
  for (auto _ : state) {
    state.PauseTiming();
    SECTreeView* view = MakeView();
    state.ResumeTiming();
    Fill(view, rows, rows / 10);
    state.PauseTiming();
    view->DestroyWindow();
    state.ResumeTiming();
  }
}

// The first frame of a new view once its 100 000 rows are in: layout and paint.
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SECTreeView* view = MakeView();
    Fill(view, kTopRows, kChildren);
    state.ResumeTiming();
    Settle(view);
    state.PauseTiming();
    view->DestroyWindow();
    state.ResumeTiming();
  }
}

// The first frame again once every label was measured beforehand, as when the inserts measured them: the figure the
// first frame is held to.
void BM_FirstFrameLabelsKnown(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    SECTreeView* view = MakeView();
    Fill(view, kTopRows, kChildren);
    Settle(view);
    MeasureEveryLabel(view);
    view->m_cxLabels = -1;  // the next layout takes every row's width again, all of them known
    // The label passes measured the top rows last; a fill that measured each label at its insert left the lines of
    // its last rows in the shaped-line cache instead. Lines of other texts take the cache's room, so that the shown
    // rows are shaped again as they were then.
    {
      CClientDC dc(view);
      CFont* old = dc.SelectObject(view->GetListFont());
      static int other = 0;
      char text[32];
      for (int i = 0; i < 12000; ++i) {
        snprintf(text, sizeof text, "Other %07d", other++);
        dc.GetTextExtent(text, (int)strlen(text));
      }
      dc.SelectObject(old);
    }
    state.ResumeTiming();
    Settle(view);
    state.PauseTiming();
    view->DestroyWindow();
    state.ResumeTiming();
  }
}

// Collapsing the first row's 10 000 children of a new view shown with them expanded, and showing the result until
// idle: right after the first frame (the next message, with the label passes' timer due), or once every label was
// measured (the view idle).
void Collapse(benchmark::State& state, bool idle) {
  for (auto _ : state) {
    state.PauseTiming();
    SECTreeView* view = MakeView();
    HTREEITEM first = Fill(view, kTopRows, kChildren);
    view->Expand(first, TVE_EXPAND);
    Settle(view);
    if (idle) MeasureEveryLabel(view);
    else Sleep(20);  // the timer of the next label pass is due, as after a user's reaction
    state.ResumeTiming();
    view->Expand(first, TVE_COLLAPSE);
    Repaint(view);
    state.PauseTiming();
    view->DestroyWindow();
    state.ResumeTiming();
  }
}
void BM_CollapseAfterFirstFrame(benchmark::State& state) { Collapse(state, false); }
void BM_CollapseOnceIdle(benchmark::State& state) { Collapse(state, true); }

// The heap in use: node pool blocks that are free count as free, as freed heap blocks do.
size_t HeapInUse() { return mallinfo2().uordblks - _Node::PoolIdleBytes(); }

// The heap a shown row takes: a view filled with 10 000 rows against one with 100 000, counted around the fill and
// the first frame.
size_t HeapOfView(int rows, SECTreeView*& view) {
  view = MakeView();
  Settle(view);
  size_t before = HeapInUse();
  Fill(view, rows, 0);
  Settle(view);
  return HeapInUse() - before;
}

void BM_BytesPerRow(benchmark::State& state) {
  double perRow = 0;
  for (auto _ : state) {
    SECTreeView *small = nullptr, *big = nullptr;
    // A first fill makes the process's one-time caches (fonts, shaping), which would otherwise count against the
    // small view and lower the figure.
    HeapOfView(10000, small);
    small->DestroyWindow();
    size_t a = HeapOfView(10000, small);
    size_t b = HeapOfView(100000, big);
    perRow = (double(b) - double(a)) / 90000.0;
    small->DestroyWindow();
    big->DestroyWindow();
  }
  state.counters["bytes_per_row"] = perRow;
}

BENCHMARK(BM_PlainCairoRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintAtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrollOneRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstScrollsOfNewWindow)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Expand10000)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fill)->Arg(10000)->Arg(100000)->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameLabelsKnown)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollapseAfterFirstFrame)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CollapseOnceIdle)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesPerRow)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return RatioReporter::Main(argc, argv,
                             {
                                 {"repaint at row 0 / plain Cairo + copy", "BM_RepaintAtTop", "BM_PlainCairoRows", 1.15},
                                 {"repaint at row 99 900 / plain Cairo + copy", "BM_RepaintAtEnd", "BM_PlainCairoRows",
                                  1.15},
                                 {"one-row scroll / full repaint", "BM_ScrollOneRow", "BM_RepaintAtTop", 0.05},
                                 {"first 50 scrolls of a new window / full repaint", "BM_FirstScrollsOfNewWindow",
                                  "BM_RepaintAtTop", 0.1},
                                 {"expand 10 000 children / plain Cairo", "BM_Expand10000", "BM_PlainCairoRows", 5},
                                 {"first frame of 100 000 rows / plain Cairo", "BM_FirstFrame", "BM_PlainCairoRows",
                                  60},
                                 {"first frame / first frame with labels known", "BM_FirstFrame",
                                  "BM_FirstFrameLabelsKnown", 1.2},
                                 {"collapse after the first frame / once idle", "BM_CollapseAfterFirstFrame",
                                  "BM_CollapseOnceIdle", 1.2},
                             });
}
