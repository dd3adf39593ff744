#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/object/no_track_object.h"

namespace {
std::atomic<int> g_live{0};

struct Counted : CNoTrackObject {
  Counted() { g_live++; }
  ~Counted() override { g_live--; }
  int nValue = 0;
};
}  // namespace

TEST(ThreadLocalObject, OneObjectPerThreadMadeOnFirstUse) {
  const int nBefore = g_live;
  {
    CThreadLocal<Counted> holder;
    EXPECT_EQ(holder.GetDataNA(), nullptr);
    Counted* pMain = holder.GetData();
    ASSERT_NE(pMain, nullptr);
    EXPECT_EQ(holder.GetData(), pMain);
    pMain->nValue = 1;

    Counted* pOther = nullptr;
    std::thread worker([&] {
      pOther = holder.GetData();
      pOther->nValue = 2;
      EXPECT_EQ(holder.GetData(), pOther);
    });
    worker.join();
    EXPECT_NE(pOther, pMain);
    // The worker's object went with the worker.
    EXPECT_EQ(g_live, nBefore + 1);
    EXPECT_EQ(holder->nValue, 1);
  }
  // The holder takes the objects of threads still running with it.
  EXPECT_EQ(g_live, nBefore);

  // A later holder (even at the same address) starts empty for this thread.
  CThreadLocal<Counted> again;
  EXPECT_EQ(again.GetDataNA(), nullptr);
}
