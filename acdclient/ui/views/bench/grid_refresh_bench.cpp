// One refresh of the "Current status" grid on the demo data (scripts/demo, started when it is not running): every
// group and agent of ACD-Main (the server item as caret, every group expanded), from WM_ACD_REFRESH to the painted
// window, beside the engine's own pass on the same data (run, publish, build the result) in the same program.
// Counters: view_ms and engine_ms per iteration, their ratio, the box a refresh left to repaint as a share of the
// window, and the pixels (and share) a one-value change repaints.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_tree.h"
#include "acdclient/engine/bench/demo_session.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"

namespace {

using Clock = std::chrono::steady_clock;

AcdConnection* Session() { return DemoSession(VXA_SOURCE_ROOT); }

class CBenchFrame : public CFrameWnd {
public:
  CAcdStatusGridView* grid = nullptr;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* ctx) override {
    grid = new CAcdStatusGridView;
    return grid->Create(nullptr, nullptr, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 10, 10), this, AFX_IDW_PANE_FIRST, ctx);
  }
};

// The keys of the server item as caret with every group expanded: the server, each group's agents, the group.
std::vector<AcdNamePair> AllKeys(const std::vector<AcdNamePair>& rows) {
  std::vector<AcdNamePair> keys{{"", ""}};
  CString group;
  for (size_t i = 0; i <= rows.size(); ++i) {
    if (i == rows.size() || rows[i].second.IsEmpty()) {
      if (!group.IsEmpty()) keys.push_back({"", "G" + group});
      if (i < rows.size()) group = rows[i].first;
    } else {
      keys.push_back({"G" + group, "A" + rows[i].second});
    }
  }
  return keys;
}

// Pixels of the grid's update region (what the next paint redraws).
double UpdateArea(CWnd* wnd) {
  CRgn region;
  region.CreateRectRgn(0, 0, 0, 0);
  if (wnd->GetUpdateRgn(&region, FALSE) == NULLREGION) return 0;
  CRect box;
  region.GetRgnBox(&box);
  double area = 0;
  for (int y = box.top; y < box.bottom; ++y)
    for (int x = box.left; x < box.right; ++x) area += region.PtInRegion(x, y) ? 1 : 0;
  return area;
}

// Every shown time some seconds on ("hh:mm:ss"), as each poll at a 1 s rate sees them.
void TickTimes(AcdGridResult& result, int seconds) {
  for (AcdGridRow& row : result.rows)
    for (AcdGridCell& cell : row.cells) {
      int h = 0, m = 0, sec = 0;
      if (sscanf(cell.text, "%d:%d:%d", &h, &m, &sec) != 3) continue;
      int t = h * 3600 + m * 60 + sec + seconds;
      cell.text.Format("%02d:%02d:%02d", t / 3600, t / 60 % 60, t % 60);
      cell.changed = 1;
    }
}

// state.range(0): 0 the poll as the engine delivers it (the same figures, or the times that moved meanwhile),
// 1 every shown time moved on (a 1 s poll), 2 a new selection (the grid cleared and painted before each refresh).
void GridRefresh(benchmark::State& state) {
  const int mode = (int)state.range(0);
  AcdConnection* conn = Session();
  platform::UseHeadlessBackend(1920, 1080);
  GxInit(0, 0);
  AcdQueryTreeGroup tree(conn);
  AcdQueryGridStatusGroup query(conn);
  CString end, start;
  long long now = (long long)time(nullptr);
  end.Format("%lld", now);
  start.Format("%lld", now - 86400LL);
  if (!tree.Run("ACD-Main", start, end, nullptr)) {
    state.SkipWithError("the tree query failed");
    return;
  }
  std::vector<AcdNamePair> keys = AllKeys(tree.rows);

  auto* frame = new CBenchFrame;
  CCreateContext ctx;
  frame->Create(nullptr, "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1600, 1000), nullptr, nullptr, 0,
                &ctx);
  frame->RecalcLayout();
  frame->SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  platform::headless::PumpUntilIdle();
  CAcdStatusGridView* grid = frame->grid;
  // The grid shows the selection before the timed polls.
  query.Run("ACD-Main", start, end, nullptr);
  query.PublishIndex();
  query.Refresh(&keys);
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&query.result);
  grid->UpdateWindow();

  double engine = 0, view = 0, write = 0, painted = 0;
  int ticks = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    query.Run("ACD-Main", start, end, nullptr);
    query.PublishIndex();
    query.Refresh(&keys);
    auto t1 = Clock::now();
    if (mode == 1) TickTimes(query.result, ++ticks);
    if (mode == 2) {
      grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
      grid->UpdateWindow();
    }
    auto t2 = Clock::now();
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&query.result);
    CRect update;
    grid->GetUpdateRect(&update, FALSE);
    painted += update.Width() * (double)update.Height();
    auto tw = Clock::now();
    grid->UpdateWindow();
    auto t3 = Clock::now();
    write += std::chrono::duration<double>(tw - t2).count();
    engine += std::chrono::duration<double>(t1 - t0).count();
    view += std::chrono::duration<double>(t3 - t2).count();
  }
  CRect client;
  grid->GetClientRect(&client);
  const double clientArea = client.Width() * (double)client.Height();
  double n = state.iterations() ? (double)state.iterations() : 1;
  state.counters["rows"] = (double)query.result.rows.size();
  state.counters["engine_ms"] = engine * 1000 / n;
  state.counters["view_ms"] = view * 1000 / n;
  state.counters["view_per_engine"] = engine > 0 ? view / engine : 0;
  // The part of view_ms spent before the paint (writing the cells).
  state.counters["write_ms"] = write * 1000 / n;
  // The bounding box of what each refresh left to repaint, as a share of the grid window.
  state.counters["repaint_box_share"] = clientArea > 0 ? painted / n / clientArea : 0;

  // One value changed: the pixels the refresh leaves to repaint, and their share of the window.
  AcdGridRow* row = query.result.rows.size() > 1 ? &query.result.rows[1] : nullptr;
  if (row && !row->cells.empty()) {
    row->cells[0].text = row->cells[0].text + "9";
    row->cells[0].changed = 1;
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&query.result);
    const double area = UpdateArea(grid);
    state.counters["one_value_px"] = area;
    state.counters["one_value_share"] = clientArea > 0 ? area / clientArea : 0;
  }
  frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
}

}  // namespace

BENCHMARK(GridRefresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
