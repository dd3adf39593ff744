#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sync/event.h"
#include "platform/sync/kernel_object_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// Waits (at most a minute: only a hang fails) until n threads wait on the object; false when they never do.
bool WaitersReach(const platform::Waitable* object, size_t n) {
  if (!object) return false;
  for (auto end = Clock::now() + std::chrono::seconds(60); object->WaiterCount() < n;) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
bool WaitersReach(HANDLE handle, size_t n) {
  return WaitersReach(platform::LookupHandleAs<platform::Waitable>(handle).get(), n);
}

struct Events {
  std::vector<HANDLE> h;
  Events(int n, BOOL manual) {
    for (int i = 0; i < n; ++i) h.push_back(CreateEvent(nullptr, manual, FALSE, nullptr));
  }
  ~Events() {
    for (HANDLE e : h) CloseHandle(e);
  }
};

TEST(Event, ManualResetStaysSignalledForEveryWaiterUntilReset) {
  HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back([&] {
      if (WaitForSingleObject(ev, 5000) == WAIT_OBJECT_0) ++woken;
    });
  EXPECT_TRUE(WaitersReach(ev, 4));
  EXPECT_EQ(0, woken.load());
  ASSERT_TRUE(SetEvent(ev));
  for (auto& t : waiters) t.join();
  EXPECT_EQ(4, woken.load());
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ev, 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ev, 0));
  ASSERT_TRUE(ResetEvent(ev));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(ev, 0));
  CloseHandle(ev);
}

TEST(Event, AutoResetReleasesOneWaiterPerSet) {
  HANDLE ev = CreateEvent(nullptr, FALSE, TRUE, nullptr);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(ev, 0));
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(ev, 0)) << "the first wait takes the signal";

  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 2; ++i)
    waiters.emplace_back([&] {
      if (WaitForSingleObject(ev, 300) == WAIT_OBJECT_0) ++woken;
    });
  EXPECT_TRUE(WaitersReach(ev, 2));
  SetEvent(ev);
  for (auto& t : waiters) t.join();
  EXPECT_EQ(1, woken.load());
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(ev, 0));
  CloseHandle(ev);
}

TEST(Event, PulseReleasesCurrentWaitersAndLeavesEventReset) {
  for (BOOL manual : {TRUE, FALSE}) {
    HANDLE ev = CreateEvent(nullptr, manual, FALSE, nullptr);
    std::atomic<int> woken{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
      waiters.emplace_back([&] {
        if (WaitForSingleObject(ev, 500) == WAIT_OBJECT_0) ++woken;
      });
    // Pulse only once all three are waiting: a pulse reaches current waiters only.
    EXPECT_TRUE(WaitersReach(ev, 3));
    PulseEvent(ev);
    for (auto& t : waiters) t.join();
    EXPECT_EQ(manual ? 3 : 1, woken.load()) << "manual " << manual;
    EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(ev, 0));
    CloseHandle(ev);
  }
}

TEST(Event, NamedEventIsSharedWithinTheProcess) {
  HANDLE a = CreateEvent(nullptr, TRUE, FALSE, "vxa-test-shared");
  EXPECT_EQ((DWORD)ERROR_SUCCESS, GetLastError());
  HANDLE b = CreateEvent(nullptr, TRUE, FALSE, "vxa-test-shared");
  EXPECT_EQ((DWORD)ERROR_ALREADY_EXISTS, GetLastError());
  EXPECT_NE(a, b);
  SetEvent(a);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(b, 0));
  CloseHandle(a);
  CloseHandle(b);
}

TEST(WaitForMultipleObjects, ReturnsLowestSignalledIndexAndConsumesOnlyIt) {
  struct Case {
    std::vector<int> set;
    DWORD expected;
  };
  const Case cases[] = {{{2}, 2}, {{1, 2}, 1}, {{0, 2}, 0}, {{3, 1, 0}, 0}, {{}, WAIT_TIMEOUT}};
  for (const Case& c : cases) {
    Events ev(4, FALSE);
    for (int i : c.set) SetEvent(ev.h[i]);
    EXPECT_EQ(c.expected, WaitForMultipleObjects(4, ev.h.data(), FALSE, 0));
    for (int i : c.set) {
      DWORD still = WaitForSingleObject(ev.h[i], 0);
      EXPECT_EQ((DWORD)i == c.expected ? (DWORD)WAIT_TIMEOUT : WAIT_OBJECT_0, still) << "event " << i;
    }
  }
}

TEST(WaitForMultipleObjects, TimesOutOnTime) {
  Events ev(3, TRUE);
  for (DWORD ms : {30u, 120u}) {
    // The lateness the machine gives a plain timed sleep of the same length, just before and after: a loaded
    // machine makes both late; a wait that sleeps in coarse slices or outlasts its time-out is later still.
    auto reference = [ms] {
      auto t = Clock::now();
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      return MsSince(t) - ms;
    };
    // A wait that is late by design is late every time; one preempted by the machine's other work once is not, so
    // the wait gets three tries to come on time.
    double took = 0, late = 0;
    for (int attempt = 0; attempt < 3; ++attempt) {
      late = reference();
      auto start = Clock::now();
      EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForMultipleObjects(3, ev.h.data(), FALSE, ms));
      took = MsSince(start);
      late = std::max(late, reference());
      EXPECT_GE(took, ms);
      if (took <= 2.0 * ms + 2.0 * late) break;
    }
    EXPECT_LE(took, 2.0 * ms + 2.0 * late) << "ms late by a plain sleep: " << late;
  }
}

// A waiter in its wait is woken by the event another thread sets, each of the three in turn, and told which. (How
// soon, beside a plain condition variable's wake-up, is in platform_sync_bench.)
TEST(WaitForMultipleObjects, WakesWhenAnotherThreadSets) {
  Events ev(3, FALSE);
  for (int round = 0; round < 20; ++round) {
    DWORD result = 0;
    std::thread waiter([&] { result = WaitForMultipleObjects(3, ev.h.data(), FALSE, INFINITE); });
    // Set once the waiter is in its wait, however late a loaded machine starts it.
    EXPECT_TRUE(WaitersReach(ev.h[round % 3], 1));
    SetEvent(ev.h[round % 3]);
    waiter.join();
    EXPECT_EQ(WAIT_OBJECT_0 + round % 3, result);
  }
}

TEST(WaitForMultipleObjects, WaitAllNeedsEverySignalAndTakesThemTogether) {
  Events manual(2, TRUE);
  Events autoReset(1, FALSE);
  HANDLE set[] = {manual.h[0], autoReset.h[0], manual.h[1]};
  SetEvent(manual.h[0]);
  SetEvent(autoReset.h[0]);
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForMultipleObjects(3, set, TRUE, 10));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(autoReset.h[0], 0)) << "a failed wait-all must not take a signal";
  SetEvent(autoReset.h[0]);

  DWORD result = 0;
  std::thread waiter([&] { result = WaitForMultipleObjects(3, set, TRUE, 5000); });
  EXPECT_TRUE(WaitersReach(manual.h[1], 1));
  SetEvent(manual.h[1]);
  waiter.join();
  EXPECT_EQ(WAIT_OBJECT_0, result);
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(autoReset.h[0], 0));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(manual.h[1], 0));
}

TEST(WaitForMultipleObjects, BadHandlesAndBadArgumentsFail) {
  HANDLE ev = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(closed));
  EXPECT_FALSE(CloseHandle(closed));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_FALSE(SetEvent(closed));

  HANDLE withClosed[] = {ev, closed};
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, withClosed, FALSE, 0));
  EXPECT_EQ((DWORD)ERROR_INVALID_HANDLE, GetLastError());
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject(nullptr, 0));
  EXPECT_EQ(WAIT_FAILED, WaitForSingleObject((HANDLE)0x12345, INFINITE));
  HANDLE twice[] = {ev, ev};
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(2, twice, FALSE, 0));
  EXPECT_EQ((DWORD)ERROR_INVALID_PARAMETER, GetLastError());
  EXPECT_EQ(WAIT_FAILED, WaitForMultipleObjects(0, twice, FALSE, 0));
  CloseHandle(ev);
}

TEST(WaitForMultipleObjects, ClosingAHandleDoesNotBreakAWaitInProgress) {
  HANDLE ev = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE other = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  DWORD result = 0;
  std::thread waiter([&] {
    HANDLE set[] = {ev, other};
    result = WaitForMultipleObjects(2, set, FALSE, 2000);
  });
  // Close only once the waiter is in its wait: a handle closed before the wait starts fails the wait instead.
  EXPECT_TRUE(WaitersReach(ev, 1));
  CloseHandle(ev);
  SetEvent(other);
  waiter.join();
  EXPECT_EQ(WAIT_OBJECT_0 + 1, result);
  CloseHandle(other);
}

TEST(WaitForHandles, ExtraWakeObjectTakesTheIndexAfterTheHandles) {
  Events ev(2, TRUE);
  platform::Event wake(false, false);
  DWORD result = 0;
  std::thread waiter([&] { result = platform::WaitForHandles(ev.h.data(), 2, FALSE, 5000, &wake); });
  EXPECT_TRUE(WaitersReach(&wake, 1));
  wake.Set();
  waiter.join();
  EXPECT_EQ(WAIT_OBJECT_0 + 2, result);
  EXPECT_FALSE(wake.IsSignalled());
  SetEvent(ev.h[1]);
  wake.Set();
  EXPECT_EQ(WAIT_OBJECT_0 + 1, platform::WaitForHandles(ev.h.data(), 2, FALSE, 0, &wake));
}

}  // namespace
