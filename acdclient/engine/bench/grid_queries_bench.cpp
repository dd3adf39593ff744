// One pass of each query on the demo data set (scripts/demo, started when it is not running), for the last day and
// the last 30 days of ACD-Main. Besides the wall time of a pass it reports, per pass, the time the server spent on
// the pass's statements (its own statement profile) as server_ms, and the rest, the time in the client library and
// the engine, as client_ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_tree.h"
#include "acdclient/engine/bench/demo_session.h"

namespace {

AcdConnection* Session() { return DemoSession(VXA_SOURCE_ROOT); }

template <class Query>
void RunPass(benchmark::State& state) {
  AcdConnection* conn = Session();
  Query query(conn);
  ServerClock clock(conn);
  long long now = (long long)time(nullptr);
  CString end, start;
  end.Format("%lld", now);
  start.Format("%lld", now - state.range(0) * 86400LL);
  double server = 0, wall = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    int ok = query.Run("ACD-Main", start, end, nullptr);
    auto t1 = std::chrono::steady_clock::now();
    if (!ok) {
      state.SkipWithError("the query failed");
      break;
    }
    wall += std::chrono::duration<double>(t1 - t0).count();
    state.PauseTiming();
    server += clock.Take();
    state.ResumeTiming();
  }
  double n = state.iterations() ? (double)state.iterations() : 1;
  state.counters["server_ms"] = server * 1000 / n;
  state.counters["client_ms"] = (wall - server) * 1000 / n;
}

}  // namespace

BENCHMARK_TEMPLATE(RunPass, AcdQueryGridStatusGroup)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryGridStatusAgent)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryGridStatGroup)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryGridStatAgent)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryGridCallStatGroup)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryGridCallStatAgent)->Arg(1)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryTreeGroup)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(RunPass, AcdQueryTreeAgent)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
