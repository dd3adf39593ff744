#include "grid/model/base/block_recycler.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "grid/model/style/style.h"

namespace {

using Recycler = GxBlockRecycler<48, 4>;

// Freed blocks of the recycler's size are handed out again, at most the limit of them is kept, and other sizes go
// to the heap.
TEST(BlockRecycler, KeepsUpToItsLimitOfItsOwnSize) {
  std::vector<void*> blocks;
  for (int i = 0; i < 6; i++) blocks.push_back(Recycler::Allocate(48));
  const size_t before = Recycler::KeptCount();
  for (void* p : blocks) Recycler::Free(p, 48);
  EXPECT_EQ(Recycler::KeptCount(), 4u);
  EXPECT_EQ(before, 0u);
  std::set<void*> given(blocks.begin(), blocks.end());
  for (int i = 0; i < 4; i++) {
    void* p = Recycler::Allocate(48);
    EXPECT_TRUE(given.count(p)) << i;
    static_cast<char*>(p)[47] = 1;  // the whole block is usable again
    Recycler::Free(p, 48);
  }
  void* other = Recycler::Allocate(64);
  Recycler::Free(other, 64);
  EXPECT_EQ(Recycler::KeptCount(), 4u);
  Recycler::Free(nullptr, 48);
}

// Styles and their fonts made on one thread and deleted on another; each thread's kept blocks go at its end.
TEST(BlockRecycler, StylesCrossThreads) {
  std::vector<CGXStyle*> made;
  std::thread maker([&] {
    for (int i = 0; i < 300; i++) {
      auto* s = new CGXStyle;
      s->SetValue("cell").SetFont(CGXFont().SetSize(9 + i % 3));
      made.push_back(s);
    }
    for (int i = 0; i < 100; i++) delete new CGXStyle;  // this thread keeps blocks until it ends
  });
  maker.join();
  for (CGXStyle* s : made) delete s;
  std::thread reuser([] {
    for (int i = 0; i < 50; i++) {
      auto* s = new CGXStyle;
      EXPECT_EQ(s->GetIncludeMask().m_dw, 0u);
      EXPECT_EQ(s->GetFontPtr(), nullptr);
      delete s;
    }
  });
  reuser.join();
  auto* s = new CGXStyle;
  EXPECT_EQ(s->GetIncludeMask().m_dw, 0u);
  EXPECT_TRUE(s->GetValue().IsEmpty());
  delete s;
}

}  // namespace
