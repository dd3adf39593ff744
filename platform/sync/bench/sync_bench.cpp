// Costs of the synchronisation primitives the data engine leans on. An event's round trip between two threads is read
// beside a plain condition variable's (the wake-up a wait should cost; the ratio stays a small number).
#include <benchmark/benchmark.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/sync/critical_section.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

namespace {

// One round trip: this thread sets the partner's event and waits in WaitForMultipleObjects for the answer.
void BM_EventPingPong(benchmark::State& state) {
  HANDLE ping = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE pong = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  HANDLE stop = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread partner([&] {
    HANDLE set[] = {ping, stop};
    while (WaitForMultipleObjects(2, set, FALSE, INFINITE) == WAIT_OBJECT_0) SetEvent(pong);
  });
  HANDLE answer[] = {stop, pong};
  for (auto _ : state) {
    SetEvent(ping);
    benchmark::DoNotOptimize(WaitForMultipleObjects(2, answer, FALSE, INFINITE));
  }
  SetEvent(stop);
  partner.join();
  CloseHandle(ping);
  CloseHandle(pong);
  CloseHandle(stop);
}
BENCHMARK(BM_EventPingPong)->UseRealTime();

// The same round trip through a plain condition variable: the reference of the one above (a wait that polls shows
// its period on top, a ratio of many times).
void BM_CondVarPingPong(benchmark::State& state) {
  std::mutex m;
  std::condition_variable cv;
  bool ping = false, pong = false, stop = false;
  std::thread partner([&] {
    std::unique_lock<std::mutex> lock(m);
    for (;;) {
      cv.wait(lock, [&] { return ping || stop; });
      if (stop) return;
      ping = false;
      pong = true;
      cv.notify_all();
    }
  });
  for (auto _ : state) {
    std::unique_lock<std::mutex> lock(m);
    ping = true;
    cv.notify_all();
    cv.wait(lock, [&] { return pong; });
    pong = false;
  }
  {
    std::lock_guard<std::mutex> lock(m);
    stop = true;
  }
  cv.notify_all();
  partner.join();
}
BENCHMARK(BM_CondVarPingPong)->UseRealTime();

void BM_WaitOnSignalledManualEvent(benchmark::State& state) {
  HANDLE ev = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(WaitForSingleObject(ev, 0));
  CloseHandle(ev);
}
BENCHMARK(BM_WaitOnSignalledManualEvent);

void BM_CriticalSectionEnterLeave(benchmark::State& state) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  for (auto _ : state) {
    EnterCriticalSection(&cs);
    LeaveCriticalSection(&cs);
  }
  DeleteCriticalSection(&cs);
}
BENCHMARK(BM_CriticalSectionEnterLeave);

}  // namespace

BENCHMARK_MAIN();
