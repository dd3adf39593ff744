// Costs of the synchronisation primitives the data engine leans on.
#include <benchmark/benchmark.h>

#include <atomic>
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
