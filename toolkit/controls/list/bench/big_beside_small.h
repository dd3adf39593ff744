// The toolkit benchmarks' pattern: one step timed on a big and on a small control in the same iteration; the
// iteration time is the big one's, "ratio" the big one's time over the small one's.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

#include "platform/backend/headless.h"

namespace vxabench {

template <class T, class Step>
void BigBesideSmall(benchmark::State& state, T&& big, T&& small, Step step) {
  using Clock = std::chrono::steady_clock;
  auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  double bigTotal = 0, smallTotal = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    step(big);
    platform::headless::PumpUntilIdle();
    auto t1 = Clock::now();
    step(small);
    platform::headless::PumpUntilIdle();
    auto t2 = Clock::now();
    bigTotal += seconds(t0, t1);
    smallTotal += seconds(t1, t2);
    state.SetIterationTime(seconds(t0, t1));
  }
  state.counters["big_ms"] = bigTotal * 1000 / (double)state.iterations();
  state.counters["ratio"] = smallTotal > 0 ? bigTotal / smallTotal : 0;
}

}  // namespace vxabench
