// The views' hand-shake records at the process's end: a document's thread may still be marking its messages while
// the static destructors run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "acdclient/engine/document/handshake.h"
#include "platform/sync/event.h"

namespace {

std::atomic<unsigned long> handshakeMarks{0};

// Runs in a process of its own, which it ends with exit(0) while a thread keeps marking messages.
void ExitWhileAThreadMarks() {
  // Registered before the records first exist, so this runs after their destructor would have: it holds the end
  // of the process until the thread has marked messages since. The limit only keeps a stuck thread from hanging.
  std::atexit([] {
    const unsigned long from = handshakeMarks;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (handshakeMarks < from + 100) {
      if (std::chrono::steady_clock::now() > limit) _exit(2);
      std::this_thread::yield();
    }
  });
  HANDLE event = CreateEvent(nullptr, TRUE, FALSE, nullptr);
  AcdEnableRefreshAcknowledgement(event);
  std::thread([event] {
    for (;;) {
      WPARAM marked = AcdMarkRefresh(event, 1);
      AcdAcknowledgeRefresh(event, marked);
      AcdTakeRefreshAcknowledgement(event, marked);
      ++handshakeMarks;
    }
  }).detach();
  while (handshakeMarks == 0) std::this_thread::yield();
  std::exit(0);
}

TEST(RefreshHandshakeTest, AThreadStillMarkingAtTheProcesssEndMeetsNoFreedRecords) {
  // A fresh process: the records must not exist before the exit handler is registered.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(ExitWhileAThreadMarks(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
