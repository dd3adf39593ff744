/*
 * Checks the tick counter, the switchable virtual clock and the calendar conversions. One test
 * measures a real sleep; the virtual clock tests then follow how advances, sleeps and automatic
 * steps reach tick reads, waiting threads and listeners. The conversion tests take calendar fields
 * to file times and back against written-out tick counts, and shift instants into Berlin time.
 * Virtual time is shared by all threads of the process, so a guard ends it with each test that
 * turns it on.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/base/errors.h"
#include "platform/time/system_time.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"

namespace {

// Switches virtual time off even when a fatal assertion returns early, so that later tests do not
// run on a clock that stands still.
struct VirtualClockGuard {
  ~VirtualClockGuard() { platform::DisableVirtualClock(); }
};

}  // namespace

TEST(TickCount, RealClockIsMonotonicAndSleepWaits) {
  const ULONGLONG a = GetTickCount64();
  const auto t0 = std::chrono::steady_clock::now();
  Sleep(30);
  const auto waited = std::chrono::steady_clock::now() - t0;
  const ULONGLONG b = GetTickCount64();
  EXPECT_GE(waited, std::chrono::milliseconds(30));
  // One millisecond of slack, because the tick count is read in whole milliseconds and apart from
  // the steady clock.
  EXPECT_GE(b - a, 29u);
  EXPECT_EQ((DWORD)b - (DWORD)a, (DWORD)(b - a));  // DWORD differences survive the wrap
}

TEST(VirtualClock, AdvancesTickCountAndSleepReturnsAtOnce) {
  VirtualClockGuard guard;
  platform::EnableVirtualClock(0xFFFFFF00u);  // just below the 32-bit wrap
  EXPECT_TRUE(platform::IsVirtualClockEnabled());
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
  EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);  // does not move by itself
  // 0xFFFFFF00 + 0x100 is 2^32: the 32-bit count wraps to 0 while the 64-bit count carries on.
  platform::AdvanceVirtualClock(0x100);
  EXPECT_EQ(GetTickCount(), 0u);
  EXPECT_EQ(GetTickCount64(), 0x100000000ull);

  const auto t0 = std::chrono::steady_clock::now();
  Sleep(60 * 60 * 1000);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::minutes(1));  // an hour of virtual time
  EXPECT_EQ(GetTickCount64(), 0x100000000ull + 3600000u);

  platform::DisableVirtualClock();
  EXPECT_FALSE(platform::IsVirtualClockEnabled());
  platform::AdvanceVirtualClock(1000);  // ignored while off
  EXPECT_EQ(platform::VirtualClockNow(), 0u);
}

TEST(VirtualClock, AutoStepLetsAPollingLoopFinish) {
  VirtualClockGuard guard;
  // Starts at 1000 and moves 10 ms on each tick read; without the step the loop below would never
  // end.
  platform::EnableVirtualClock(1000, 10);
  const DWORD start = GetTickCount();
  int reads = 0;
  while (GetTickCount() - start < 500) ++reads;
  // Loop read n sees a difference of 10 * n. Reads 1 to 49 give at most 490 and are counted; read
  // 50 gives 500 and stops the loop.
  EXPECT_EQ(reads, 49);
}

TEST(VirtualClock, WaitersAndListenersSeeAdvancesFromOtherThreads) {
  VirtualClockGuard guard;
  platform::EnableVirtualClock(0);
  // Atomic because the listener runs during advances made by the sleeper threads, while this
  // thread reads the results.
  std::atomic<ULONGLONG> heard{0};
  std::atomic<int> calls{0};
  const int id = platform::AddVirtualClockListener([&](ULONGLONG now) {
    heard.store(now);
    calls.fetch_add(1);
  });

  // A waiter that wakes on each advance until virtual time reaches 300 ms, as a timer would.
  std::atomic<ULONGLONG> wokeAt{0};
  std::thread waiter([&] {
    // The generation is taken before the time is tested. An advance that lands between the test
    // and the wait has then already changed it, so the wait returns at once instead of missing the
    // wake-up.
    ULONGLONG seen = platform::VirtualClockGeneration();
    while (GetTickCount64() < 300) {
      // The 5000 ms limit is real time and only bounds a single wait; the loop tests virtual time
      // again afterwards.
      platform::WaitForVirtualClockChange(seen, 5000);
      seen = platform::VirtualClockGeneration();
    }
    wokeAt.store(GetTickCount64());
  });
  std::vector<std::thread> sleepers;
  // Each sleep advances the shared clock by its own 100 ms, even when they overlap, so three of
  // them give 300 ms and three listener calls.
  for (int i = 0; i < 3; ++i) sleepers.emplace_back([] { Sleep(100); });
  for (auto& t : sleepers) t.join();
  waiter.join();
  EXPECT_EQ(wokeAt.load(), 300u);
  EXPECT_EQ(heard.load(), 300u);
  EXPECT_EQ(calls.load(), 3);

  // The listener refers to local variables of this test, so it has to be removed before they go
  // out of scope.
  platform::RemoveVirtualClockListener(id);
  platform::AdvanceVirtualClock(5);
  EXPECT_EQ(calls.load(), 3);
  // Without a change the wait times out in real time.
  EXPECT_FALSE(platform::WaitForVirtualClockChange(platform::VirtualClockGeneration(), 20));
}

TEST(VirtualClock, ListenerMayAdvanceAndRemoveItself) {
  VirtualClockGuard guard;
  platform::EnableVirtualClock(0, 1);
  // Captured by reference, since the listener's id is known only after the lambda has been handed
  // over.
  int id = 0;
  int calls = 0;
  id = platform::AddVirtualClockListener([&](ULONGLONG) {
    ++calls;
    Sleep(5);  // advances again: must not recurse into the listeners
    platform::RemoveVirtualClockListener(id);
  });
  GetTickCount();  // an auto step wakes waiters only
  EXPECT_EQ(calls, 0);
  platform::AdvanceVirtualClock(1);
  platform::AdvanceVirtualClock(1);
  EXPECT_EQ(calls, 1);
  // One from the automatic step, 1 from the first advance, 5 from the sleep inside the listener
  // and 1 from the second advance make 8.
  EXPECT_EQ(platform::VirtualClockNow(), 8u);
}

TEST(SystemTime, FileTimeRoundTripsAndRejectsBadFields) {
  struct Case {
    // The fields run year, month, day of week, day, then the time. The day of week is left 0 on
    // input, so a right answer on the way back must have been computed.
    SYSTEMTIME st;
    ULONGLONG ticks;
    WORD dayOfWeek;
  };
  const Case cases[] = {
      {{1601, 1, 0, 1, 0, 0, 0, 0}, 0ull, 1},                          // the epoch, a Monday
      {{1970, 1, 0, 1, 0, 0, 0, 0}, 116444736000000000ull, 4},         // a Thursday
      {{2026, 12, 0, 31, 23, 59, 59, 999}, 134432351999990000ull, 4},  // a Thursday
      {{2000, 2, 0, 29, 12, 0, 0, 0}, 125962992000000000ull, 2},       // leap day of a 400-year
  };
  for (const Case& c : cases) {
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&c.st, &ft));
    EXPECT_EQ(((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime, c.ticks) << c.st.wYear;
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, c.st.wYear);
    EXPECT_EQ(back.wMonth, c.st.wMonth);
    EXPECT_EQ(back.wDay, c.st.wDay);
    EXPECT_EQ(back.wHour, c.st.wHour);
    EXPECT_EQ(back.wSecond, c.st.wSecond);
    EXPECT_EQ(back.wMilliseconds, c.st.wMilliseconds);
    EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek);
  }
  // In order: 29 February in a century year that is not a leap year, month 13, hour 24, and a year
  // before the file time epoch.
  const SYSTEMTIME bad[] = {{1900, 2, 0, 29, 0, 0, 0, 0}, {2026, 13, 0, 1, 0, 0, 0, 0}, {2026, 1, 0, 1, 24, 0, 0, 0},
                            {1600, 1, 0, 1, 0, 0, 0, 0}};
  for (const SYSTEMTIME& st : bad) {
    FILETIME ft{};
    // Clears the code left by the previous round, so the one checked below must come from this
    // call.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_PARAMETER);
  }
}

TEST(SystemTime, LocalAndUtcAgreeWithTheZone) {
  setenv("TZ", "Europe/Berlin", 1);
  // localtime_r need not look at TZ again by itself; tzset makes the new zone take effect.
  tzset();
  // 29 March 2026 01:30 UTC is 03:30 summer time in Berlin; 25 October 2026 00:30 UTC is 02:30 summer time.
  const SYSTEMTIME utcs[] = {{2026, 3, 0, 29, 1, 30, 0, 0}, {2026, 10, 0, 25, 0, 30, 0, 0},
                             {2026, 10, 0, 25, 1, 30, 0, 0}};
  const WORD localHours[] = {3, 2, 2};
  for (int i = 0; i < 3; ++i) {
    FILETIME utc{}, local{}, back{};
    ASSERT_TRUE(SystemTimeToFileTime(&utcs[i], &utc));
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
    SYSTEMTIME st{};
    FileTimeToSystemTime(&local, &st);
    EXPECT_EQ(st.wHour, localHours[i]) << i;
    // Local 02:30 converts back to 01:30 UTC, the winter reading. That matches case 2, while case
    // 1 started from 00:30 UTC.
    if (i != 1) {  // 02:30 on 25 October exists twice; the others convert back exactly
      ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
      EXPECT_EQ(CompareFileTime(&utc, &back), 0) << i;
    }
  }
  SYSTEMTIME lt{}, ut{};
  GetLocalTime(&lt);
  GetSystemTime(&ut);
  EXPECT_GE(lt.wYear, 2024);
  EXPECT_LE(lt.wMonth, 12);
  // Brings the difference into 0..23 when the two dates differ: local hour 0 against UTC hour 23
  // gives -23, then 1. Berlin is 1 hour ahead in winter and 2 in summer.
  const int diff = ((lt.wHour - ut.wHour) % 24 + 24) % 24;
  EXPECT_TRUE(diff == 1 || diff == 2) << diff;
  unsetenv("TZ");
  tzset();
}
