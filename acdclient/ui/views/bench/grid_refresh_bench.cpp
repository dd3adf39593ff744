// One refresh of the "Current status" grid on the demo data (scripts/demo, started when it is not running): every
// group and agent of ACD-Main (the server item as caret, every group expanded), from WM_ACD_REFRESH to the painted
// window, beside the engine's own pass on the same data (run, publish, build the result) in the same program.
// Counters: view_ms and engine_ms per iteration, their ratio, and the share of the window a one-value change repaints.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "acdclient/engine/acd_connection.h"
#include "acdclient/engine/acd_messages.h"
#include "acdclient/engine/acd_query_grid_status.h"
#include "acdclient/engine/acd_query_tree.h"
#include "acdclient/engine/bench/demo_session.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "grid/factory/control_factory.h"
#include "platform/backend/headless.h"
#include "platform/framework/frame_wnd.h"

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

void GridRefresh(benchmark::State& state) {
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

  double engine = 0, view = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    query.Run("ACD-Main", start, end, nullptr);
    query.PublishIndex();
    query.Refresh(&keys);
    auto t1 = Clock::now();
    grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&query.result);
    grid->UpdateWindow();
    auto t2 = Clock::now();
    engine += std::chrono::duration<double>(t1 - t0).count();
    view += std::chrono::duration<double>(t2 - t1).count();
  }
  double n = state.iterations() ? (double)state.iterations() : 1;
  state.counters["rows"] = (double)query.result.rows.size();
  state.counters["engine_ms"] = engine * 1000 / n;
  state.counters["view_ms"] = view * 1000 / n;
  state.counters["view_per_engine"] = engine > 0 ? view / engine : 0;

  // One value changed: the share of the client area the refresh invalidates.
  if (!query.result.rows.empty() && !query.result.rows[1].cells.empty()) {
    query.result.rows[1].cells[0].text = "99";
    query.result.rows[1].cells[0].changed = 1;
  }
  grid->SendMessage(WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&query.result);
  CRect update, client;
  grid->GetUpdateRect(&update, FALSE);
  grid->GetClientRect(&client);
  double area = client.Width() * (double)client.Height();
  state.counters["repainted_share"] = area > 0 ? update.Width() * (double)update.Height() / area : 0;
  frame->DestroyWindow();
  platform::headless::PumpUntilIdle();
}

}  // namespace

BENCHMARK(GridRefresh)->Unit(benchmark::kMillisecond)->Iterations(20);

BENCHMARK_MAIN();
