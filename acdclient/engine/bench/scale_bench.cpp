// Each page's pass and Refresh at the demo's size (server "ACD-Demo") and at a large call centre's size ("ACD-Main":
// 200 groups, 2 000 agents, 2.7 million status periods, 5 million call records over 30 days), in one database built
// once in $VXA_SCALE_DIR (default build/scale) from the schema, the demo data and scale_data.sql; loading takes
// about twenty minutes, later runs reuse the folder. Run by hand.
//
// The call statistics pages are also timed as a whole pass with their records (CallStatPage), and so is the page by
// group of ten monitors on one server at once against one alone (Monitors/10/30; --benchmark_filter=Monitors).
// Per page it reports the server's time of a pass (server_s) and the pass's wall time over it (pass_per_server),
// for both sizes (the best of three passes), and how Refresh grows against the keys it shows
// (refresh_growth_per_key: the large size's Refresh over the demo's, divided by the growth of the keys; 1 is
// linear). The statistics pages also run the statements they
// replaced (ref_server_s) and compare both forms' rows on the large set (same_rows 1 when equal).
//
// The server's buffer pool is set to $VXA_SCALE_POOL_MB (default 1536) so that the large tables are read from memory
// as on a service's server; 0 keeps the test servers' 64 MB.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/statistics/query_grid_call_stat.h"
#include "acdclient/engine/records/query_grid_call_stat_details.h"
#include "acdclient/engine/statistics/query_grid_stat.h"
#include "acdclient/engine/queries/query_grid_status.h"
#include "acdclient/engine/queries/query_tree.h"
#include "acdclient/engine/bench/demo_session.h"
#include "acdclient/engine/tests/reference_statements.h"
#include "acdclient/engine/tools/server_info.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string Env(const char* name, const std::string& fallback) {
  const char* v = getenv(name);
  return v && *v ? v : fallback;
}

TestServer& ScaleServer() {
  static TestServer server;
  return server;
}

AcdConnection* ScaleSession() {
  static AcdConnection* conn = [] {
    std::string root = VXA_SOURCE_ROOT;
    std::string dir = Env("VXA_SCALE_DIR", root + "/build/scale");
    std::string engine = root + "/acdclient/engine";
    std::string start = root + "/scripts/dbserver start '" + dir + "' --sql '" + engine + "/sql/acd_db.sql' --sql '" +
                        engine + "/demo/demo_data.sql' --sql '" + engine + "/bench/scale_data.sql' >/dev/null";
    TestServer& server = ScaleServer();
    if (system(start.c_str()) != 0 || !ReadServerInfo(dir + "/server.info", &server)) {
      fprintf(stderr, "the scale database did not start (%s)\n", start.c_str());
      exit(1);
    }
    long poolMb = atol(Env("VXA_SCALE_POOL_MB", "1536").c_str());
    if (poolMb > 0) {
      std::string pool = "mariadb --no-defaults --protocol=socket --socket='" + server.socket +
                         "' -uroot -e 'set global innodb_buffer_pool_size=" + std::to_string(poolMb << 20) + "'";
      if (system(pool.c_str()) != 0) fprintf(stderr, "the buffer pool keeps its size\n");
    }
    UseServerDefaults(server);
    auto* c = new AcdConnection;
    // The replaced statements run far longer than a pass may.
    c->SetTimeouts(10, 900, 900);
    if (!c->Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) {
      fprintf(stderr, "connect failed: %s\n", (LPCTSTR)c->GetError());
      exit(1);
    }
    return c;
  }();
  return conn;
}

CString Number(long long v) {
  CString text;
  text.Format("%lld", v);
  return text;
}

// The window's end: the newest call of the server.
long long Now(AcdConnection* conn, const char* serverName) {
  AcdQuery q(conn);
  MYSQL_RES* res = q.Execute(CString("select max(Timestamp) from stock_cdr where Serv_Name='") + serverName + "'");
  MYSQL_ROW row = res ? mysql_fetch_row(res) : nullptr;
  long long now = row && row[0] ? atoll(row[0]) : 0;
  if (res) mysql_free_result(res);
  return now;
}

// Every row of a tree as the views select it: top-level items and their children, with the tree's prefix letters,
// and the totals row.
std::vector<AcdNamePair> AllKeys(AcdConnection* conn, const char* serverName, int tree) {
  std::unique_ptr<AcdQueryTree> q;
  if (tree == 0)
    q = std::make_unique<AcdQueryTreeGroup>(conn);
  else
    q = std::make_unique<AcdQueryTreeAgent>(conn);
  q->Run(serverName, "", "", nullptr);
  const char* top = tree == 0 ? "G" : "A";
  const char* child = tree == 0 ? "A" : "G";
  std::vector<AcdNamePair> keys;
  for (const AcdNamePair& row : q->rows) {
    if (row.second.IsEmpty())
      keys.emplace_back(CString(), top + row.first);
    else
      keys.emplace_back(top + row.first, child + row.second);
  }
  keys.emplace_back(CString(), CString());
  return keys;
}

struct Measure {
  double server = 0;
  double pass = 0;
  double refresh = 0;
  size_t keys = 0;
};

template <class Query>
Measure MeasurePage(AcdConnection* conn, const char* serverName, int tree, int days) {
  Query query(conn);
  ServerClock clock(conn);
  long long now = Now(conn, serverName);
  CString start = Number(now - days * 86400LL), end = Number(now);
  std::vector<AcdNamePair> keys = AllKeys(conn, serverName, tree);
  // The first pass and Refresh build the layout; the second are the steady state of polling.
  query.Run(serverName, start, end, nullptr);
  query.PublishIndex();
  query.Refresh(&keys);
  clock.Take();
  Measure m;
  m.keys = keys.size();
  // The best of three passes, the machine being shared: each figure its own minimum.
  for (int round = 0; round < 3; ++round) {
    auto t0 = Clock::now();
    if (!query.Run(serverName, start, end, nullptr))
      fprintf(stderr, "a pass failed: %s\n", (LPCTSTR)conn->GetError());
    query.PublishIndex();
    auto t1 = Clock::now();
    query.Refresh(&keys);
    auto t2 = Clock::now();
    double server = clock.Take();
    double pass = std::chrono::duration<double>(t1 - t0).count();
    double refresh = std::chrono::duration<double>(t2 - t1).count();
    if (round == 0 || pass / server < m.pass / m.server) {
      m.server = server;
      m.pass = pass;
    }
    if (round == 0 || refresh < m.refresh) m.refresh = refresh;
  }
  return m;
}

template <class Query>
void Page(benchmark::State& state, int tree) {
  AcdConnection* conn = ScaleSession();
  int days = (int)state.range(0);
  Measure demo, large;
  for (auto _ : state) {
    demo = MeasurePage<Query>(conn, "ACD-Demo", tree, days);
    large = MeasurePage<Query>(conn, "ACD-Main", tree, days);
  }
  state.counters["keys_demo"] = (double)demo.keys;
  state.counters["keys_large"] = (double)large.keys;
  state.counters["server_s_demo"] = demo.server;
  state.counters["server_s_large"] = large.server;
  state.counters["pass_per_server_demo"] = demo.pass / demo.server;
  state.counters["pass_per_server_large"] = large.pass / large.server;
  state.counters["refresh_ms_demo"] = demo.refresh * 1000;
  state.counters["refresh_ms_large"] = large.refresh * 1000;
  state.counters["refresh_growth_per_key"] =
      (large.refresh / demo.refresh) / ((double)large.keys / (double)demo.keys);
}

// The call statistics page's pass as the worker runs it without a key: the figures, then the newest page of records
// with the total that the figures' statement found (server_s: the statements' time; pass_per_server: the pass's
// wall time over it; the best of three passes).
template <class Stats, class Records>
Measure MeasureCallStatPage(AcdConnection* conn, const char* serverName, int days) {
  Stats stats(conn);
  Records records(conn);
  ServerClock clock(conn);
  long long now = Now(conn, serverName);
  CString start = Number(now - days * 86400LL), end = Number(now);
  AcdDetailsKey none;
  records.GetRecordCache()->SetKey(none);
  Measure m;
  for (int round = 0; round < 4; ++round) {
    clock.Take();
    auto t0 = Clock::now();
    if (!stats.Run(serverName, start, end, nullptr)) fprintf(stderr, "the figures failed\n");
    stats.PublishIndex();
    records.TakeWindowFacts(stats.GetWindowFacts());
    if (!records.Run(serverName, start, end, &none)) fprintf(stderr, "the records failed\n");
    double pass = std::chrono::duration<double>(Clock::now() - t0).count();
    double server = clock.Take();
    // The first pass reads the records' pages into the server's memory.
    if (round == 1 || (round > 1 && pass / server < m.pass / m.server)) {
      m.server = server;
      m.pass = pass;
    }
  }
  return m;
}

template <class Stats, class Records>
void CallStatPage(benchmark::State& state) {
  AcdConnection* conn = ScaleSession();
  int days = (int)state.range(0);
  Measure demo, large;
  for (auto _ : state) {
    demo = MeasureCallStatPage<Stats, Records>(conn, "ACD-Demo", days);
    large = MeasureCallStatPage<Stats, Records>(conn, "ACD-Main", days);
  }
  state.counters["server_s_demo"] = demo.server;
  state.counters["server_s_large"] = large.server;
  state.counters["pass_per_server_demo"] = demo.pass / demo.server;
  state.counters["pass_per_server_large"] = large.pass / large.server;
}

// The whole window's read (the best of three, after one that brings its rows into the server's memory) beside the
// kept hours' first pass and ten polls after it, in server seconds; beforeFirst runs just before the first pass.
struct KeptPolls {
  double full = 0, first = 0, pollMean = 0, pollMax = 0;
};

template <class Query>
KeptPolls MeasureKeptPolls(AcdConnection* conn, const CString& start, const CString& end, Query* kept,
                           const std::function<void()>& beforeFirst) {
  const char* serverName = "ACD-Main";
  KeptPolls m;
  ServerClock clock(conn);
  Query whole(conn);
  whole.Run(serverName, start, end, nullptr);
  clock.Take();
  for (int round = 0; round < 3; ++round) {
    whole.Run(serverName, start, end, nullptr);
    double t = clock.Take();
    if (round == 0 || t < m.full) m.full = t;
  }
  const int polls = 10;
  if (beforeFirst) beforeFirst();
  kept->KeepHours(true);
  kept->Run(serverName, start, end, nullptr);
  m.first = clock.Take();
  for (int poll = 0; poll < polls; ++poll) {
    kept->Run(serverName, start, end, nullptr);
    double t = clock.Take();
    m.pollMean += t / polls;
    m.pollMax = std::max(m.pollMax, t);
    if (kept->GetHours()->HoursRead() != 0) fprintf(stderr, "a poll read hours again\n");
  }
  return m;
}

void SetKeptPolls(benchmark::State& state, const KeptPolls& m) {
  state.counters["full_s"] = m.full;
  state.counters["first_s"] = m.first;
  state.counters["first_over_full"] = m.first / m.full;
  state.counters["poll_mean_s"] = m.pollMean;
  state.counters["poll_max_s"] = m.pollMax;
  state.counters["poll_mean_over_full"] = m.pollMean / m.full;
  state.counters["poll_max_over_full"] = m.pollMax / m.full;
}

// The call statistics with the window's whole hours kept, on the large site, beside the whole window's read in the
// same run: the first pass (it reads every hour) and ten polls after it (the open hour, the window's edges, the
// records added since and the check of a thirtieth of the kept hours each, as the monitor polls). Server seconds: the whole read the best of three,
// the polls' mean and slowest; each poll's over the whole read's.
template <class Query>
void CallStatKeptHours(benchmark::State& state) {
  AcdConnection* conn = ScaleSession();
  long long now = Now(conn, "ACD-Main");
  CString start = Number(now - state.range(0) * 86400LL), end = Number(now);
  double residentBefore = 0, residentKept = 0;
  size_t keptIds = 0, keptBytes = 0;
  KeptPolls m;
  // The process's resident megabytes now, the heap's free memory given back first so that it counts what is held.
  auto resident = [] {
    malloc_trim(0);
    long pages = 0, rss = 0;
    if (FILE* f = fopen("/proc/self/statm", "r")) {
      if (fscanf(f, "%ld %ld", &pages, &rss) != 2) rss = 0;
      fclose(f);
    }
    return rss * 4096.0 / (1 << 20);
  };
  for (auto _ : state) {
    Query kept(conn);
    m = MeasureKeptPolls(conn, start, end, &kept, [&] { residentBefore = resident(); });
    residentKept = resident();
    keptIds = kept.GetHours()->KeptIds();
    keptBytes = kept.GetHours()->KeptIdBytes();
  }
  SetKeptPolls(state, m);
  // The process's peak, with both forms' kept hours (the whole read's result is small).
  struct rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_mb"] = usage.ru_maxrss / 1024.0;
  // What the kept hours hold after the polls: the resident growth, and the call ids (an id of a group's family in
  // an hour each) with their bytes.
  state.counters["kept_rss_mb"] = residentKept - residentBefore;
  state.counters["kept_ids_m"] = keptIds / 1e6;
  state.counters["kept_id_bytes"] = keptIds ? (double)keptBytes / (double)keptIds : 0;
}

// The status statistics with the window's whole hours kept, on the large site, beside the whole window's read in the
// same run: the first pass and ten polls after it (the present statuses, the window's edges, the periods added
// since and the check of a thirtieth of the kept hours each), with what the kept parts hold.
template <class Query>
void StatKeptHours(benchmark::State& state) {
  AcdConnection* conn = ScaleSession();
  long long now = Now(conn, "ACD-Main");
  CString start = Number(now - state.range(0) * 86400LL), end = Number(now);
  size_t parts = 0, entries = 0, bytes = 0;
  KeptPolls m;
  for (auto _ : state) {
    Query kept(conn);
    m = MeasureKeptPolls(conn, start, end, &kept, nullptr);
    parts = kept.GetHours()->PartsKept();
    entries = kept.GetHours()->KeptEntries();
    bytes = kept.GetHours()->KeptBytes();
  }
  SetKeptPolls(state, m);
  state.counters["kept_parts"] = (double)parts;
  state.counters["kept_entries"] = (double)entries;
  state.counters["kept_mb"] = bytes / 1048576.0;
}

// The tree's pass: one statement per top-level item after one ping. The statement profile holds only the last 100
// statements, so the server's time is their mean times the statements sent.
template <class Tree>
void TreePass(benchmark::State& state) {
  AcdConnection* conn = ScaleSession();
  Tree tree(conn);
  ServerClock clock(conn);
  double pass = 0, server = 0;
  for (auto _ : state) {
    clock.Take();
    auto t0 = Clock::now();
    tree.Run("ACD-Main", "", "", nullptr);
    pass = std::chrono::duration<double>(Clock::now() - t0).count();
    int seen = 0;
    double profiled = clock.Take(&seen);
    size_t statements = 1;
    for (const AcdNamePair& row : tree.rows) statements += row.second.IsEmpty() ? 1 : 0;
    server = seen ? profiled / seen * (double)statements : 0;
    state.counters["items"] = (double)(statements - 1);
  }
  state.counters["server_s_estimated"] = server;
  state.counters["pass_per_server"] = server > 0 ? pass / server : 0;
}

// The statistics statements of the large size in both forms: the server's time of each and whether their rows are
// equal.
void Statements(benchmark::State& state) {
  AcdConnection* conn = ScaleSession();
  int days = (int)state.range(0);
  int pair = (int)state.range(1);
  long long now = Now(conn, "ACD-Main");
  std::vector<StatementPair> pairs = StatisticsStatementPairs(conn, "ACD-Main", Number(now - days * 86400LL), Number(now));
  const StatementPair& p = pairs[pair];
  state.SetLabel(p.name);
  ServerClock clock(conn);
  double reference = 0, current = 0;
  bool same = false;
  for (auto _ : state) {
    std::vector<ResultRow> a, b;
    std::string error;
    clock.Take();
    bool ok = ReadSortedRows(conn, p.reference, &a, &error);
    reference = clock.Take();
    ok = ReadSortedRows(conn, p.current, &b, &error, p.part, p.columns) && ok;
    current = clock.Take();
    if (!ok) fprintf(stderr, "%s: %s\n", p.name.c_str(), error.c_str());
    same = ok && a == b;
  }
  state.counters["ref_server_s"] = reference;
  state.counters["server_s"] = current;
  state.counters["same_rows"] = same ? 1 : 0;
}

// N monitors on the call statistics page by group over the large size's window, each with a session of its own,
// passing at once as their workers would: each pass's wall time (its figures and newest records) over one monitor's
// alone, the median over the monitors and rounds (pass_vs_alone), and the slowest (worst_vs_alone).
void Monitors(benchmark::State& state) {
  AcdConnection* first = ScaleSession();
  const int n = (int)state.range(0), days = (int)state.range(1);
  long long now = Now(first, "ACD-Main");
  const CString start = Number(now - days * 86400LL), end = Number(now);
  const TestServer& server = ScaleServer();
  std::vector<std::unique_ptr<AcdConnection>> sessions;
  for (int i = 0; i < n; ++i) {
    auto c = std::make_unique<AcdConnection>();
    c->SetTimeouts(10, 60, 60);
    if (!c->Connect("127.0.0.1", server.user.c_str(), server.password.c_str())) {
      state.SkipWithError("a monitor's session did not connect");
      return;
    }
    sessions.push_back(std::move(c));
  }
  // A pass's wall time; one the server ended at its statement limit counts with the time it ran, and is counted.
  std::atomic<int> failed{0};
  auto pass = [&](AcdConnection* conn) {
    AcdQueryGridCallStatGroup stats(conn);
    AcdQueryGridDetailedCallStatGroup records(conn);
    AcdDetailsKey none;
    records.GetRecordCache()->SetKey(none);
    auto t0 = Clock::now();
    bool ok = stats.Run("ACD-Main", start, end, nullptr) != 0;
    stats.PublishIndex();
    records.TakeWindowFacts(stats.GetWindowFacts());
    ok = records.Run("ACD-Main", start, end, &none) != 0 && ok;
    if (!ok) ++failed;
    return std::chrono::duration<double>(Clock::now() - t0).count();
  };
  std::vector<double> alone, together;
  for (auto _ : state) {
    pass(sessions[0].get());  // the window's pages into the server's memory
    for (int round = 0; round < 3; ++round) {
      alone.push_back(pass(sessions[0].get()));
      std::vector<double> times(n);
      std::vector<std::thread> monitors;
      for (int i = 0; i < n; ++i) monitors.emplace_back([&, i] { times[i] = pass(sessions[i].get()); });
      for (std::thread& t : monitors) t.join();
      together.insert(together.end(), times.begin(), times.end());
    }
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
  };
  const double one = median(alone);
  state.counters["alone_s"] = one;
  state.counters["pass_s"] = median(together);
  state.counters["pass_vs_alone"] = one > 0 ? median(together) / one : 0;
  state.counters["worst_vs_alone"] = one > 0 ? *std::max_element(together.begin(), together.end()) / one : 0;
  state.counters["failed_passes"] = failed.load();
}

void StatusGroup(benchmark::State& s) { Page<AcdQueryGridStatusGroup>(s, 0); }
void StatusAgent(benchmark::State& s) { Page<AcdQueryGridStatusAgent>(s, 1); }
void StatGroup(benchmark::State& s) { Page<AcdQueryGridStatGroup>(s, 0); }
void StatAgent(benchmark::State& s) { Page<AcdQueryGridStatAgent>(s, 1); }
void CallStatGroup(benchmark::State& s) { Page<AcdQueryGridCallStatGroup>(s, 0); }
void CallStatAgent(benchmark::State& s) { Page<AcdQueryGridCallStatAgent>(s, 1); }

}  // namespace

BENCHMARK(StatusGroup)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StatusAgent)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StatGroup)->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(StatAgent)->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CallStatGroup)->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(CallStatAgent)->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CallStatPage, AcdQueryGridCallStatGroup, AcdQueryGridDetailedCallStatGroup)
    ->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CallStatPage, AcdQueryGridCallStatAgent, AcdQueryGridDetailedCallStatAgent)
    ->Arg(1)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CallStatKeptHours, AcdQueryGridCallStatGroup)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(CallStatKeptHours, AcdQueryGridCallStatAgent)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(StatKeptHours, AcdQueryGridStatGroup)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(StatKeptHours, AcdQueryGridStatAgent)->Arg(30)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(TreePass, AcdQueryTreeGroup)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(TreePass, AcdQueryTreeAgent)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Monitors)->Args({10, 30})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Statements)->ArgsProduct({{1, 30}, {0, 1, 2, 3, 4, 5, 6, 7}})->Iterations(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
