#include "grid/model/base/block_arena.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr std::size_t kBlock = 128;
// More blocks than one slab holds.
constexpr std::size_t kMany = 3 * GxBlockArena::kSlabBytes / kBlock;

// Blocks are distinct and whole; a block freed alone is handed out again; the last block's free gives every slab
// but one back.
TEST(BlockArena, FreesBlocksAloneAndItsSlabsWhenNoneIsLeft) {
  auto* arena = new GxBlockArena(kBlock);
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < kMany; i++) {
    char* p = static_cast<char*>(arena->Allocate());
    std::memset(p, (int)(i & 0x7F), kBlock);
    blocks.push_back(p);
  }
  EXPECT_EQ(std::set<char*>(blocks.begin(), blocks.end()).size(), kMany);
  for (std::size_t i = 0; i < kMany; i++) EXPECT_EQ(blocks[i][kBlock - 1], (char)(i & 0x7F)) << i;
  EXPECT_EQ(arena->LiveCount(), kMany);
  EXPECT_GE(arena->SlabCount(), 4u);

  char* middle = blocks[kMany / 2];
  GxBlockArena::Free(middle);
  EXPECT_EQ(arena->LiveCount(), kMany - 1);
  EXPECT_EQ(arena->Allocate(), middle);
  for (char* p : blocks) GxBlockArena::Free(p);
  EXPECT_EQ(arena->LiveCount(), 0u);
  EXPECT_EQ(arena->SlabCount(), 1u);
  // The kept slab is carved again.
  void* again = arena->Allocate();
  EXPECT_NE(again, nullptr);
  GxBlockArena::Free(again);
  arena->Release();
}

// Blocks the owner did not free outlive its Release; the arena goes with the last of them (the sanitizers' build
// reports a use after free or a leak otherwise).
TEST(BlockArena, BlocksOutliveTheOwnersRelease) {
  auto* arena = new GxBlockArena(kBlock);
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < kMany; i++) blocks.push_back(static_cast<char*>(arena->Allocate()));
  for (std::size_t i = 2; i < kMany; i++) GxBlockArena::Free(blocks[i]);
  arena->Release();
  std::memset(blocks[0], 1, kBlock);
  std::memset(blocks[1], 2, kBlock);
  GxBlockArena::Free(blocks[0]);
  EXPECT_EQ(blocks[1][kBlock - 1], 2);
  GxBlockArena::Free(blocks[1]);
}

}  // namespace
