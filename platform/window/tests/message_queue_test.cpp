/*
 * Checks how messages travel between threads and come out of the queue: posted and sent messages,
 * filters, quit, timers and waits. The test's own thread makes the main window and is therefore
 * the one that must handle its messages, while worker threads post, send or own windows of their
 * own. A worker that waits for the window can finish only while the test thread pumps, so such
 * tests pump first and join afterwards. Timer tests run either on a virtual clock, where counts
 * are exact, or on real time, where only bounds can be checked.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/sync/event.h"
#include "platform/sync/thread.h"
#include "platform/time/tick_count.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/tests/test_support.h"

using namespace wmtest;

namespace {

// Owns one top-level window on the test thread and remembers that thread's id, so a handler can
// show where it ran.
class QueueTest : public WindowTest {
protected:
  void SetUp() override {
    WindowTest::SetUp();
    uiThread = GetCurrentThreadId();
    hwnd = Top();
  }
  void TearDown() override {
    // Done here rather than in the tests that switch the clock on, so that real time returns even
    // when an assertion ends a test early.
    platform::DisableVirtualClock();
    WindowTest::TearDown();
  }
  DWORD uiThread = 0;
  HWND hwnd = nullptr;
};

}  // namespace

TEST_F(QueueTest, MessagePostedFromAWorkerIsHandledOnTheUiThread) {
  // Zero stands for not handled yet, as no thread has that id.
  std::atomic<DWORD> handledOn{0};
  Handler() = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT*) {
    if (m == WM_USER + 1 && wp == 77) handledOn = GetCurrentThreadId();
    return false;
  };
  std::thread worker([&] { EXPECT_TRUE(PostMessage(hwnd, WM_USER + 1, 77, 0)); });
  // Posting does not wait for the handler, so the worker can end before anything is pumped.
  worker.join();
  EXPECT_TRUE(platform::headless::PumpUntil([&] { return handledOn != 0; }));
  EXPECT_EQ(handledOn.load(), uiThread);
}

TEST_F(QueueTest, SendFromAWorkerReturnsTheResultWhileTheUiThreadPumps) {
  std::atomic<DWORD> handledOn{0};
  Handler() = [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_USER + 2) return false;
    handledOn = GetCurrentThreadId();
    *r = (LRESULT)wp * 2;
    return true;
  };
  std::atomic<LRESULT> result{-1};
  std::atomic<bool> done{false};
  std::thread worker([&] {
    // Blocks until the loop below takes the message and the handler returns 21 * 2 = 42.
    result = SendMessage(hwnd, WM_USER + 2, 21, 0);
    // Set before the post. The other way round, the loop could wake, still find it false and go
    // back to waiting with nothing left to wake it.
    done = true;
    PostMessage(hwnd, WM_NULL, 0, 0);  // wakes the loop below
  });
  // GetMessage answers sent messages while it waits and does not return them, so WM_USER + 2 never
  // shows up in msg.
  MSG msg;
  while (!done && GetMessage(&msg, nullptr, 0, 0)) DispatchMessage(&msg);
  // Joining before the loop would hang: the worker waits for this thread to answer.
  worker.join();
  EXPECT_EQ(result.load(), 42);
  EXPECT_EQ(handledOn.load(), uiThread);
}

TEST_F(QueueTest, WorkerThatPostsAndWaitsForTheHandlersEventCompletes) {
  HANDLE handshake = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  Handler() = [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_USER + 100) SetEvent(handshake);
    return false;
  };
  // WAIT_FAILED serves as not finished yet, and the pump below runs until another value replaces
  // it.
  std::atomic<DWORD> waitResult{WAIT_FAILED};
  std::thread worker([&] {
    PostMessage(hwnd, WM_USER + 100, 0, 0);
    // The handler sets the event on the test thread, so this wait ends only because that thread is
    // pumping.
    waitResult = WaitForSingleObject(handshake, 5000);
  });
  EXPECT_TRUE(platform::headless::PumpUntil([&] { return waitResult != WAIT_FAILED; }));
  worker.join();
  EXPECT_EQ(waitResult.load(), (DWORD)WAIT_OBJECT_0);
  CloseHandle(handshake);
}

TEST_F(QueueTest, SendToAWindowWhoseThreadHasEndedReturnsZero) {
  std::atomic<HWND> other{nullptr};
  std::thread owner([&] {
    other = CreateWindowEx(0, "VxaTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  });
  // The thread is gone after this and its window with it, though the handle value is still at
  // hand.
  owner.join();
  EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 0);
  EXPECT_FALSE(PostMessage(other, WM_USER, 0, 0));

  // A send already waiting when the thread ends is answered with 0 too.
  HANDLE created = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  // Keeps the second thread alive, with its window, until the send is under way.
  HANDLE finish = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::thread blocked([&] {
    other = CreateWindowEx(0, "VxaTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    SetEvent(created);
    WaitForSingleObject(finish, 5000);  // never pumps
  });
  WaitForSingleObject(created, 5000);
  // The test thread will be stuck in SendMessage, so another thread must let the owner end. The
  // pause gives the send time to be waiting by then.
  std::thread releaser([&] {
    Sleep(50);
    SetEvent(finish);
  });
  EXPECT_EQ(SendMessage(other, WM_USER, 0, 0), 0);
  blocked.join();
  releaser.join();
  CloseHandle(created);
  CloseHandle(finish);
}

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
  HWND child = Child(hwnd, 1, RECT{0, 0, 5, 5});
  PostMessage(child, WM_USER + 5, 0, 0);
  PostMessage(hwnd, WM_USER + 6, 0, 0);
  // Destroyed while its message is still queued; the message of the other window has to survive.
  DestroyWindow(child);
  // Empties only the record of what was handled, not the queue.
  Log().clear();
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(Count(child, WM_USER + 5), 0);
  EXPECT_EQ(Count(hwnd, WM_USER + 6), 1);
}

TEST_F(QueueTest, RetrievalFiltersOrderAndQuit) {
  platform::headless::PumpUntilIdle();
  HWND other = Child(hwnd, 1, RECT{0, 0, 5, 5});
  // Leaves the queue empty, so that the three posts below are all it holds.
  platform::headless::PumpUntilIdle();
  PostMessage(hwnd, WM_USER + 1, 0, 0);
  PostMessage(other, WM_USER + 2, 0, 0);
  PostMessage(hwnd, WM_APP, 0, 0);
  MSG msg;
  // The window filter skips the older message for hwnd, and PM_NOREMOVE leaves the one found in
  // its place.
  EXPECT_TRUE(PeekMessage(&msg, other, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 2);
  // A range takes a message out of turn: WM_APP was posted last and leaves first.
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_APP, WM_APP, PM_REMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_APP);
  PostQuitMessage(3);
  // A loop that takes one window's messages leaves the quit to the loop that owns it; a range alone does not.
  EXPECT_FALSE(PeekMessage(&msg, other, WM_APP + 5, WM_APP + 5, PM_REMOVE));
  // A message for hwnd is waiting, so the peek itself may succeed; what counts is that it does not
  // report the quit.
  EXPECT_FALSE(PeekMessage(&msg, hwnd, 0, 0, PM_NOREMOVE) && msg.message == WM_QUIT);
  EXPECT_TRUE(PeekMessage(&msg, nullptr, WM_APP + 5, WM_APP + 5, PM_NOREMOVE));
  EXPECT_EQ(msg.message, (UINT)WM_QUIT);
  // Posted messages come before the quit, although the quit was already seen by the peek.
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 1);
  ASSERT_TRUE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, (UINT)WM_USER + 2);
  // GetMessage returns 0 for WM_QUIT, which ends a usual loop; wParam carries the exit code, 3.
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, (UINT)WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);
  // Once taken, the quit is used up.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // An invalid window gives -1 and not 0, so a loop that tests only for nonzero would go on.
  EXPECT_EQ(GetMessage(&msg, (HWND)0x999, 0, 0), -1);

  DWORD thread = GetCurrentThreadId();
  EXPECT_TRUE(PostThreadMessage(thread, WM_USER + 9, 1, 2));
  // The window value -1 picks only messages posted to the thread, which have no window.
  EXPECT_TRUE(PeekMessage(&msg, (HWND)-1, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr);
  EXPECT_EQ(msg.message, (UINT)WM_USER + 9);
  EXPECT_FALSE(PostThreadMessage(0xFFFFFFF0u, WM_USER, 0, 0));
}

TEST_F(QueueTest, TranslateMessageMakesCharactersFromKeys) {
  SetFocus(hwnd);
  platform::headless::PumpUntilIdle();
  Log().clear();
  platform::headless::PressKey('A');
  platform::headless::KeyDown(VK_SHIFT);
  platform::headless::PressKey('2');
  platform::headless::KeyUp(VK_SHIFT);
  platform::headless::PressKey(VK_RETURN);
  platform::headless::PumpUntilIdle();
  std::vector<WPARAM> chars;
  for (const Logged& l : Log())
    if (l.message == WM_CHAR) chars.push_back(l.wParam);
  // A without Shift gives the small letter, and 2 with Shift gives the sign above it.
  EXPECT_EQ(chars, (std::vector<WPARAM>{'a', '@', '\r'}));
  // Key releases are left out, so the character must directly follow its key.
  std::vector<UINT> order = Messages(hwnd, {WM_KEYUP});
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(order[0], (UINT)WM_KEYDOWN);
  EXPECT_EQ(order[1], (UINT)WM_CHAR);  // the character comes right after its key
}

TEST_F(QueueTest, RegisteredMessagesAreSharedByName) {
  UINT a = RegisterWindowMessage("Zorvik::WM_SYSCOMMANDEX");
  UINT b = RegisterWindowMessage("zorvik::wm_syscommandex");
  UINT c = RegisterWindowMessage("MSH_SCROLL_LINES_MSG");
  EXPECT_GE(a, 0xC000u);
  // Registered messages start at 0xC000, above WM_USER and WM_APP, so they can't collide with
  // those.
  EXPECT_EQ(a, b);
  // Names that differ only in case share a number; different names don't.
  EXPECT_NE(a, c);
  EXPECT_EQ(RegisterWindowMessage(""), 0u);
}

TEST_F(QueueTest, TimersFireAtTheirIntervalAndStopWhenKilled) {
  // Time now moves only as the test lets it, which makes the exact counts below possible.
  platform::EnableVirtualClock(1000);
  // Static, because the timer callback is a plain function pointer and its lambda can't capture.
  static int callbacks;
  callbacks = 0;
  platform::headless::PumpUntilIdle();
  Log().clear();
  EXPECT_EQ(SetTimer(hwnd, 5, 100, nullptr), 5u);
  // Without a window the id passed in is ignored, and the returned one is needed to kill the
  // timer.
  UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++callbacks; });
  EXPECT_NE(threadTimer, 0u);
  platform::headless::PumpFor(1000);
  // 1000 ms at 100 ms each make 10, and at 250 ms each the callback runs 4 times.
  EXPECT_EQ(Count(hwnd, WM_TIMER), 10);
  EXPECT_EQ(callbacks, 4);
  for (const Logged& l : Log())
    if (l.message == WM_TIMER) {
      EXPECT_EQ(l.wParam, 5u);
    }
  EXPECT_TRUE(KillTimer(hwnd, 5));
  // The timer is already gone, so there is nothing left to kill.
  EXPECT_FALSE(KillTimer(hwnd, 5));
  EXPECT_TRUE(KillTimer(nullptr, threadTimer));
  platform::headless::PumpFor(1000);
  EXPECT_EQ(Count(hwnd, WM_TIMER), 10);
  EXPECT_EQ(callbacks, 4);
  // A message time follows the clock.
  PostMessage(hwnd, WM_USER, 0, 0);
  MSG msg;
  GetMessage(&msg, nullptr, 0, 0);
  // Equal to the millisecond, as the clock stands still between the post and this check.
  EXPECT_EQ((DWORD)GetMessageTime(), GetTickCount());
}

TEST_F(QueueTest, RealTimeTimerFiresRoughlyAtItsInterval) {
  platform::headless::PumpUntilIdle();
  Log().clear();
  SetTimer(hwnd, 1, 30, nullptr);
  // Pumped until three have come (a loaded machine delays them; only a hang fails), then never faster than the
  // interval over the time it took.
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(platform::headless::PumpUntil([&] { return Count(hwnd, WM_TIMER) >= 3; }, 60000));
  int n = Count(hwnd, WM_TIMER);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_GE(n, 3);
  // After 95 ms, 95 / 30 gives 3, plus 1 makes 4 at most; the extra one allows for rounding.
  EXPECT_LE(n, took.count() / 30 + 1);
  KillTimer(hwnd, 1);
  platform::headless::PumpFor(100);
  EXPECT_EQ(Count(hwnd, WM_TIMER), n);
  // Destroying a window ends its timers.
  HWND child = Child(hwnd, 1, RECT{0, 0, 5, 5});
  SetTimer(child, 1, 10, nullptr);
  DestroyWindow(child);
  platform::headless::PumpFor(50);
  EXPECT_EQ(Count(child, WM_TIMER), 0);
}

TEST_F(QueueTest, MsgWaitWakesForHandlesForMessagesAndTimesOut) {
  platform::headless::PumpUntilIdle();
  // Resets itself when a wait takes it, so the later wait can end only through the message.
  HANDLE ev = CreateEvent(nullptr, FALSE, FALSE, nullptr);
  // Nothing is queued and the event is unset, so only the 20 ms can end this wait.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 20, QS_ALLINPUT), (DWORD)WAIT_TIMEOUT);
  std::thread setter([&] {
    Sleep(20);
    SetEvent(ev);
  });
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 5000, QS_ALLINPUT), (DWORD)WAIT_OBJECT_0);
  setter.join();
  std::thread poster([&] {
    Sleep(20);
    PostMessage(hwnd, WM_USER, 0, 0);
  });
  // The result after the last handle stands for a message: with one handle that is WAIT_OBJECT_0 +
  // 1.
  EXPECT_EQ(MsgWaitForMultipleObjects(1, &ev, FALSE, 5000, QS_ALLINPUT), (DWORD)WAIT_OBJECT_0 + 1);
  poster.join();
  // Waiting takes no message out, so the posted one is still there. With no handles the message
  // result is WAIT_OBJECT_0 itself, and the zero timeout shows that it is found at once.
  EXPECT_EQ(MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_POSTMESSAGE), (DWORD)WAIT_OBJECT_0);
  CloseHandle(ev);
}

TEST_F(QueueTest, AWaitingLoopLetsAnAutoSteppingVirtualClockFireTimers) {
  // Starts at 0 and steps on by itself, so the timer of 1000 ms is reached without waiting a real
  // second.
  platform::EnableVirtualClock(0, 5);
  platform::headless::PumpUntilIdle();
  Log().clear();
  SetTimer(hwnd, 9, 1000, nullptr);
  MSG msg;
  // GetMessage alone (no test pumping the clock) still reaches the timer.
  while (GetMessage(&msg, nullptr, 0, 0) && msg.message != WM_TIMER) DispatchMessage(&msg);
  EXPECT_EQ(msg.message, (UINT)WM_TIMER);
  EXPECT_GE(platform::VirtualClockNow(), 1000u);
  KillTimer(hwnd, 9);
}

TEST_F(QueueTest, AWindowFoundBeforeIsGoneForEveryThreadOnceDestroyed) {
  // Each thread looks the windows up first (so that it knows them), then the owner destroys them one after the
  // other: no thread may still find them, whichever thread made them.
  HWND mine = CreateWindowEx(0, "VxaTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The four events set the order: both windows made, both looked up, the worker's destroyed, then
  // the test's destroyed and checked. They stay set once signalled, so a thread that arrives late
  // doesn't miss one.
  HANDLE made = CreateEvent(nullptr, TRUE, FALSE, nullptr), seen = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  HANDLE destroyed = CreateEvent(nullptr, TRUE, FALSE, nullptr), checked = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  std::atomic<HWND> theirs{nullptr};
  std::atomic<bool> workerSawMineGone{false};
  std::thread worker([&] {
    theirs = CreateWindowEx(0, "VxaTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    EXPECT_TRUE(IsWindow(mine));
    SetEvent(made);
    WaitForSingleObject(seen, 5000);
    // A window can be destroyed only by the thread that made it, so each thread destroys its own.
    EXPECT_TRUE(DestroyWindow(theirs));
    EXPECT_FALSE(IsWindow(theirs));
    SetEvent(destroyed);
    WaitForSingleObject(checked, 5000);
    workerSawMineGone = !IsWindow(mine) && GetWindowLongPtr(mine, GWL_STYLE) == 0;
  });
  WaitForSingleObject(made, 5000);
  EXPECT_TRUE(IsWindow(theirs));
  // WS_POPUP makes the style nonzero, so the 0 read later can only mean that the window is gone.
  EXPECT_NE(GetWindowLongPtr(theirs, GWL_STYLE), 0);
  SetEvent(seen);
  WaitForSingleObject(destroyed, 5000);
  EXPECT_FALSE(IsWindow(theirs));
  EXPECT_EQ(GetWindowLongPtr(theirs, GWL_STYLE), 0);
  EXPECT_EQ(SendMessage(theirs, WM_USER, 0, 0), 0);
  // Must come before the signal below, as the worker then checks that this window has vanished for
  // it too.
  EXPECT_TRUE(DestroyWindow(mine));
  EXPECT_EQ(SendMessage(mine, WM_USER, 0, 0), 0);
  SetEvent(checked);
  worker.join();
  EXPECT_TRUE(workerSawMineGone);
  for (HANDLE h : {made, seen, destroyed, checked}) CloseHandle(h);
}
