#include "toolkit/controls/tree/node_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

TEST(NodePool, BlocksAreDistinctAlignedReusedAndReturnedWithTheLast) {
  SECNodePool pool(84);  // rounded up to pointer alignment
  EXPECT_EQ(pool.BlockSize(), 88u);
  const size_t perSlab = (SECNodePool::kSlabBytes - 16) / 88;
  std::vector<void*> blocks;
  std::set<uintptr_t> seen;
  for (size_t i = 0; i < perSlab * 3 + 1; ++i) {
    void* p = pool.Allocate();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(void*), 0u);
    std::memset(p, 0xAB, 88);  // the whole block is usable (the sanitizer build checks the bounds)
    EXPECT_TRUE(seen.insert(reinterpret_cast<uintptr_t>(p)).second);
    blocks.push_back(p);
  }
  EXPECT_EQ(pool.SlabCount(), 4u);
  EXPECT_EQ(pool.LiveBlocks(), blocks.size());
  EXPECT_EQ(pool.IdleBytes(), (perSlab - 1) * 88);  // the fourth slab's blocks not handed out
  // A freed block is handed out again before any new one.
  void* freed = blocks[5];
  pool.Free(freed);
  EXPECT_EQ(pool.IdleBytes(), perSlab * 88);
  EXPECT_EQ(pool.Allocate(), freed);
  EXPECT_EQ(pool.SlabCount(), 4u);
  for (void* p : blocks) pool.Free(p);
  EXPECT_EQ(pool.LiveBlocks(), 0u);
  EXPECT_EQ(pool.IdleBytes(), 0u);
  EXPECT_EQ(pool.SlabCount(), 0u);  // the sanitizer build reports a slab that was not given back
  pool.Free(nullptr);
  void* again = pool.Allocate();
  EXPECT_EQ(pool.SlabCount(), 1u);
  pool.Free(again);
}

TEST(NodePool, ABlockLargerThanASlabGetsASlabOfItsOwn) {
  SECNodePool pool(SECNodePool::kSlabBytes * 2);
  void* a = pool.Allocate();
  void* b = pool.Allocate();
  std::memset(a, 1, pool.BlockSize());
  std::memset(b, 2, pool.BlockSize());
  EXPECT_EQ(pool.SlabCount(), 2u);
  pool.Free(a);
  pool.Free(b);
  EXPECT_EQ(pool.SlabCount(), 0u);
}
