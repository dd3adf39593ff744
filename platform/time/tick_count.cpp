/*
 * Reads ticks and sleeps on either the virtual clock or the system's monotonic clock, asking at
 * each call which one is on.
 */
#include "platform/time/tick_count.h"

#include <time.h>

#include <chrono>
#include <thread>

#include "platform/time/virtual_clock.h"

namespace {

[[noreturn]] void SleepForever() {
  for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
}

}  // namespace

ULONGLONG GetTickCount64() {
  if (platform::IsVirtualClockEnabled()) return platform::ReadVirtualClockTick();
  struct timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Seconds are widened to 64 bits before multiplying; 2 s and 5,999,999 ns give 2005.
  return (ULONGLONG)ts.tv_sec * 1000u + (ULONGLONG)ts.tv_nsec / 1000000u;
}

DWORD GetTickCount() { return (DWORD)GetTickCount64(); }

void Sleep(DWORD ms) {
  if (ms == INFINITE) SleepForever();  // nothing would ever advance it
  if (platform::IsVirtualClockEnabled()) {
    // A zero sleep neither moves virtual time nor calls its listeners.
    if (ms > 0) platform::AdvanceVirtualClock(ms);
    std::this_thread::yield();
    return;
  }
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
