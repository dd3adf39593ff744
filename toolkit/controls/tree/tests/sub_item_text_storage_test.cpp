// The sub-item text store on its own, with allocation failures injected through the program's operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "platform/object/exceptions.h"
#include "toolkit/controls/tree/sub_item_text_storage.h"

namespace {
// Allocations still allowed before one fails (-1: none fails).
int g_allowedAllocations = -1;
}  // namespace

void* operator new(std::size_t n) {
  if (g_allowedAllocations == 0) {
    g_allowedAllocations = -1;
    throw std::bad_alloc();
  }
  if (g_allowedAllocations > 0) --g_allowedAllocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::vector<std::string>& Reports() {
  static std::vector<std::string> reports;
  return reports;
}
int RecordReport(LPCTSTR message, UINT) {
  Reports().push_back(message ? message : "");
  return 1;
}

HTREEITEM Item(int n) { return reinterpret_cast<HTREEITEM>(static_cast<intptr_t>(0x1000 + 16 * n)); }

std::string Read(const SECSubItemTextStorage& store, HTREEITEM h, int col, BOOL* pFound = nullptr) {
  char buf[64];
  BOOL found = store.GetSubItemText(h, col, buf, sizeof buf);
  if (pFound) *pFound = found;
  return buf;
}

TEST(SubItemTextStorage, EdgeCases) {
  SECSubItemTextStorage store;
  // Column 3 first: three texts, the first two empty.
  EXPECT_TRUE(store.SetSubItemText(Item(1), 3, "c"));
  ASSERT_NE(store.GetTexts(Item(1)), nullptr);
  EXPECT_EQ(store.GetTexts(Item(1))->GetSize(), 3);
  BOOL found = FALSE;
  EXPECT_EQ(Read(store, Item(1), 1, &found), "");
  EXPECT_TRUE(found);
  EXPECT_EQ(Read(store, Item(1), 3), "c");
  // Beyond the stored texts, and an item without texts: empty and FALSE.
  EXPECT_EQ(Read(store, Item(1), 5, &found), "");
  EXPECT_FALSE(found);
  EXPECT_EQ(Read(store, Item(2), 1, &found), "");
  EXPECT_FALSE(found);
  EXPECT_FALSE(store.RemoveItem(Item(2)));
  // Moves: one column to another, the ones between shifting.
  struct Move {
    int from, to;
    std::vector<std::string> expected;
  } moves[] = {
      {1, 3, {"b", "c", "a"}},
      {3, 1, {"c", "a", "b"}},
      {2, 2, {"a", "b", "c"}},
      {5, 2, {"a", "", "b", "c"}},  // nothing there: an empty text comes in
      {5, 7, {"a", "b", "c"}},      // nothing there and nowhere to go: unchanged
  };
  for (const Move& m : moves) {
    store.SetSubItemText(Item(3), 1, "a");
    store.SetSubItemText(Item(3), 2, "b");
    store.SetSubItemText(Item(3), 3, "c");
    while (store.GetTexts(Item(3))->GetSize() > 3) const_cast<CStringArray*>(store.GetTexts(Item(3)))->RemoveAt(3);
    EXPECT_TRUE(store.MoveSubItemText(Item(3), m.from, m.to));
    std::vector<std::string> got;
    for (INT_PTR i = 0; i < store.GetTexts(Item(3))->GetSize(); ++i) got.push_back((LPCTSTR)store.GetTexts(Item(3))->GetAt(i));
    EXPECT_EQ(got, m.expected) << m.from << " to " << m.to;
  }
  EXPECT_FALSE(store.MoveSubItemText(Item(9), 1, 2));
  // Column 0 is the item's own text: the store refuses it and everything below.
  EXPECT_FALSE(store.SetSubItemText(Item(4), 0, "x"));
  EXPECT_FALSE(store.SetSubItemText(Item(4), -1, "x"));
  EXPECT_EQ(store.GetTexts(Item(4)), nullptr);
  EXPECT_FALSE(store.MoveSubItemText(Item(3), 0, 2));
  EXPECT_EQ(Read(store, Item(3), 0, &found), "");
  EXPECT_FALSE(found);
  EXPECT_TRUE(store.RemoveItem(Item(3)));
  EXPECT_EQ(store.GetTexts(Item(3)), nullptr);
}

TEST(SubItemTextStorage, CopiesEndWithinTheBufferOnAWholeCharacter) {
  SECSubItemTextStorage store;
  store.SetSubItemText(Item(1), 1, "x\xE2\x82\xAC" "y");  // x, euro (3 bytes), y
  struct Case {
    int size;
    std::string expected;
  } cases[] = {{1, ""}, {2, "x"}, {4, "x"}, {5, "x\xE2\x82\xAC"}, {6, "x\xE2\x82\xAC" "y"}};
  for (const Case& k : cases) {
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    store.GetSubItemText(Item(1), 1, buf, k.size);
    EXPECT_EQ(std::string(buf), k.expected) << k.size;
    EXPECT_EQ(buf[k.size], 'Z') << k.size;
  }
}

TEST(SubItemTextStorage, RunningOutOfMemoryReportsAndLeavesNoBrokenEntry) {
  platform::SetExceptionReporter(RecordReport);
  // Fail each allocation of a first text in turn, then each of a growth: the store stays usable and whole (the
  // sanitizer build sees a freed array left in the map, a double free or a leak).
  int firstFailures = 0, growthFailures = 0;
  for (int allowed = 0; allowed < 8; ++allowed) {
    SECSubItemTextStorage store;
    store.SetSubItemText(Item(2), 1, "kept");
    Reports().clear();
    g_allowedAllocations = allowed;
    BOOL ok = store.SetSubItemText(Item(1), 4, "new");
    g_allowedAllocations = -1;
    if (ok) {
      EXPECT_EQ(Read(store, Item(1), 4), "new") << allowed;
      EXPECT_TRUE(Reports().empty());
    } else {
      ++firstFailures;
      ASSERT_EQ(Reports().size(), 1u) << allowed;
      EXPECT_EQ(Reports()[0], "Out of memory.");
      EXPECT_EQ(store.GetTexts(Item(1)), nullptr) << allowed;  // no entry without its array
    }
    Reports().clear();
    g_allowedAllocations = allowed;
    ok = store.SetSubItemText(Item(2), 6, "grown");
    g_allowedAllocations = -1;
    EXPECT_EQ(Read(store, Item(2), 1), "kept") << allowed;
    if (ok) {
      EXPECT_EQ(Read(store, Item(2), 6), "grown");
    } else {
      ++growthFailures;
      EXPECT_EQ(Reports().size(), 1u);
    }
    EXPECT_TRUE(store.SetSubItemText(Item(1), 2, "after"));  // still usable
    EXPECT_EQ(Read(store, Item(1), 2), "after");
  }
  EXPECT_GE(firstFailures, 2);  // the array and the map entry each failed once at least
  EXPECT_GE(growthFailures, 1);
  platform::SetExceptionReporter(nullptr);
}

}  // namespace
