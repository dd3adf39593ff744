/*
 * Checks threads as waitable handles, recursive critical sections and the interlocked operations
 * by what a caller can observe. The thread cases mostly share a job whose event holds the new
 * thread inside its routine, so a case can look at the handle while the thread runs, then release
 * it and wait for the end. The section cases probe ownership from a second thread, since the
 * holder can enter again.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/sync/critical_section.h"
#include "platform/sync/event.h"
#include "platform/sync/interlocked.h"
#include "platform/sync/thread.h"

namespace {

// `go` is manual-reset, so a thread released before it reaches its wait still passes. The thread
// uses the job through a raw pointer, so a test must see the thread past that wait before the job
// leaves scope.
struct Job {
  HANDLE go = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<DWORD> seenId{0};
  std::atomic<bool> ran{false};
  ~Job() { CloseHandle(go); }
};

// Notes that it ran before it blocks. The result 42 differs both from STILL_ACTIVE (259) and from
// the 0 given to a thread that ends without a code of its own.
DWORD WINAPI WaitThenReturn(LPVOID p) {
  auto* job = static_cast<Job*>(p);
  job->ran = true;
  job->seenId = GetCurrentThreadId();
  WaitForSingleObject(job->go, INFINITE);
  return 42;
}

TEST(Thread, HandleSignalsAtEndWithTheExitCode) {
  Job job;
  DWORD id = 0;
  HANDLE t = CreateThread(nullptr, 0, WaitThenReturn, &job, 0, &id);
  ASSERT_NE(nullptr, t);
  EXPECT_NE(0u, id);
  EXPECT_NE(GetCurrentThreadId(), id);
  DWORD code = 0;
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ((DWORD)STILL_ACTIVE, code);
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(t, 20));

  SetEvent(job.go);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 5000));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 0)) << "an ended thread stays signalled";
  ASSERT_TRUE(GetExitCodeThread(t, &code));
  EXPECT_EQ(42u, code);
  EXPECT_EQ(id, job.seenId.load());
  EXPECT_TRUE(CloseHandle(t));
  EXPECT_FALSE(GetExitCodeThread(t, &code));
}

TEST(Thread, SuspendedThreadRunsOnlyAfterResume) {
  Job job;
  // Set ahead, so only the suspension can keep the routine from running to its end.
  SetEvent(job.go);
  HANDLE t = CreateThread(nullptr, 0, WaitThenReturn, &job, CREATE_SUSPENDED, nullptr);
  ASSERT_NE(nullptr, t);
  EXPECT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_BELOW_NORMAL));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(job.ran.load());
  EXPECT_EQ((DWORD)WAIT_TIMEOUT, WaitForSingleObject(t, 0));
  EXPECT_EQ(1u, ResumeThread(t));
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 5000));
  EXPECT_TRUE(job.ran.load());
  EXPECT_EQ(0u, ResumeThread(t));
  EXPECT_EQ(THREAD_PRIORITY_BELOW_NORMAL, GetThreadPriority(t));
  CloseHandle(t);
}

TEST(Thread, ClosedHandleLeavesTheThreadRunning) {
  Job job;
  HANDLE done = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  struct Ctx {
    Job* job;
    HANDLE done;
  } ctx{&job, done};
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID p) -> DWORD {
        auto* c = static_cast<Ctx*>(p);
        WaitThenReturn(c->job);
        SetEvent(c->done);
        return 0;
      },
      &ctx, 0, nullptr);
  ASSERT_TRUE(CloseHandle(t));
  SetEvent(job.go);
  // With the thread's handle closed, `done` is the sign that the routine finished. Waiting for it
  // also keeps `job` and `ctx` in scope until the thread is through with them.
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(done, 5000));
  CloseHandle(done);
}

TEST(Thread, PrioritiesAreAcceptedForEveryLevelAndBadInputFails) {
  Job job;
  HANDLE t = CreateThread(nullptr, 0, WaitThenReturn, &job, 0, nullptr);
  for (int p : {THREAD_PRIORITY_IDLE, THREAD_PRIORITY_LOWEST, THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
                THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL}) {
    EXPECT_TRUE(SetThreadPriority(t, p));
    EXPECT_EQ(p, GetThreadPriority(t));
  }
  EXPECT_FALSE(SetThreadPriority(t, 7));
  EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
  EXPECT_EQ(THREAD_PRIORITY_NORMAL, GetThreadPriority(GetCurrentThread()));
  EXPECT_EQ(THREAD_PRIORITY_ERROR_RETURN, GetThreadPriority((HANDLE)0x777));
  EXPECT_EQ((DWORD)-1, ResumeThread(nullptr));
  SetEvent(job.go);
  WaitForSingleObject(t, INFINITE);
  CloseHandle(t);
}

TEST(Thread, LowerPriorityLowersTheThreadsSchedulingWeight) {
  static std::atomic<int> seenNice{0};
  HANDLE t = CreateThread(
      nullptr, 0,
      [](LPVOID) -> DWORD {
        seenNice = getpriority(PRIO_PROCESS, (id_t)gettid());
        return 0;
      },
      nullptr, CREATE_SUSPENDED, nullptr);
  ASSERT_TRUE(SetThreadPriority(t, THREAD_PRIORITY_LOWEST));
  ResumeThread(t);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(t, 5000));
  int base = getpriority(PRIO_PROCESS, (id_t)gettid());
  // LOWEST adds 4 to the base and 19 is the ceiling: base 0 gives 4, base 17 gives 19.
  EXPECT_EQ(std::min(base + 4, 19), seenNice.load());
  CloseHandle(t);
}

// Whether another thread finds the section free.
bool OtherThreadCanEnter(LPCRITICAL_SECTION cs) {
  bool entered = false;
  // A separate thread is needed, as the section lets its holder in again. It leaves what it
  // entered, so the probe changes nothing, and the join makes `entered` ready to read.
  std::thread([&] {
    entered = TryEnterCriticalSection(cs);
    if (entered) LeaveCriticalSection(cs);
  }).join();
  return entered;
}

TEST(CriticalSection, IsRecursiveAndExcludesOtherThreads) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  // Third entry by the same thread; the two leaves below bring the count from 3 to 1.
  EXPECT_TRUE(TryEnterCriticalSection(&cs));
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  EXPECT_FALSE(OtherThreadCanEnter(&cs)) << "still held once";
  LeaveCriticalSection(&cs);
  EXPECT_TRUE(OtherThreadCanEnter(&cs));
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, GuardsSharedCountersAcrossThreads) {
  CRITICAL_SECTION cs;
  ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  long plain = 0;
  LONG volatile atomicCount = 0;
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i)
    threads.emplace_back([&] {
      for (int k = 0; k < 5000; ++k) {
        EnterCriticalSection(&cs);
        // A plain increment: without the section, overlapping threads could lose counts and end
        // below 4 x 5000 = 20000.
        ++plain;
        LeaveCriticalSection(&cs);
        InterlockedIncrement(&atomicCount);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(20000, plain);
  EXPECT_EQ(20000, atomicCount);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, LockHoldsItToTheEndOfItsScopeEarlyReturnsIncluded) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  // The return value is worked out before the locks are destroyed, so the probe still finds the
  // section held. On the second path two nested locks must both leave.
  auto heldInside = [&](bool returnEarly) {
    CriticalSectionLock lock(&cs);
    if (returnEarly) return !OtherThreadCanEnter(&cs);
    CriticalSectionLock again(&cs);
    return !OtherThreadCanEnter(&cs);
  };
  for (bool returnEarly : {true, false}) {
    EXPECT_TRUE(heldInside(returnEarly)) << returnEarly;
    EXPECT_TRUE(OtherThreadCanEnter(&cs)) << "left on the way out, early: " << returnEarly;
  }
  DeleteCriticalSection(&cs);
}

// Increment and decrement return the new value, the other calls the old one. `v` goes 5, 6, 5, 9,
// 12; the compare with 11 fails and leaves 12, the compare with 12 stores 1.
TEST(Interlocked, ReturnValuesFollowThePlatform) {
  LONG volatile v = 5;
  EXPECT_EQ(6, InterlockedIncrement(&v));
  EXPECT_EQ(5, InterlockedDecrement(&v));
  EXPECT_EQ(5, InterlockedExchange(&v, 9));
  EXPECT_EQ(9, InterlockedExchangeAdd(&v, 3));
  EXPECT_EQ(12, InterlockedCompareExchange(&v, 1, 11));
  EXPECT_EQ(12, v);
  EXPECT_EQ(12, InterlockedCompareExchange(&v, 1, 12));
  EXPECT_EQ(1, v);
}

}  // namespace
