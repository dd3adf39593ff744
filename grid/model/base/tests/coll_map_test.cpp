/*
 * Checks the hash maps keyed by a DWORD, a cell or a two-part key: lookup and insertion, key
 * renumbering, iteration order, assignment and the archive form. Contents gathers a map into
 * sorted form, so its comparisons ignore bucket order, while KeyOrder keeps the order the
 * iteration gives. The archive tests write a map to bytes with Store and read them back with Load.
 */
#include "grid/model/base/coll_map.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "grid/model/archive/tests/archive_helpers.h"

using namespace testing_archive;

namespace {

std::map<DWORD, LONG> Contents(const CGXCollMapDWordToLong& m) {
  std::map<DWORD, LONG> out;
  POSITION pos = m.GetStartPosition();
  while (pos) {
    DWORD k;
    LONG v;
    m.GetNextAssoc(pos, k, v);
    out[k] = v;
  }
  return out;
}

std::vector<DWORD> KeyOrder(const CGXCollMapDWordToLong& m) {
  std::vector<DWORD> out;
  POSITION pos = m.GetStartPosition();
  while (pos) {
    DWORD k;
    LONG v;
    m.GetNextAssoc(pos, k, v);
    out.push_back(k);
  }
  return out;
}

TEST(CollMap, LookupAndInsert) {
  CGXMapDWordToLong m;
  LONG v = 7;
  EXPECT_FALSE(m.Lookup(5, v));
  // A failed lookup leaves the caller's variable as it was.
  EXPECT_EQ(v, 7);
  EXPECT_EQ(m.GetHashTableSize(), 17u);

  LONG& slot = m[5];
  EXPECT_EQ(slot, 0);
  EXPECT_EQ(m.GetCount(), 1);
  slot = 42;
  // Indexing an existing key returns the same slot and adds nothing.
  EXPECT_EQ(&m[5], &slot);
  EXPECT_EQ(m.GetCount(), 1);
  EXPECT_TRUE(m.Lookup(5, v));
  EXPECT_EQ(v, 42);
  EXPECT_TRUE(m.RemoveKey(5));
  EXPECT_FALSE(m.RemoveKey(5));
  EXPECT_EQ(m.GetCount(), 0);
  // Recycled associations start zeroed.
  EXPECT_EQ(m[9], 0);
}

// Each key is stored with itself as value, so an expected pair tells which old key ended up at the
// new one. In "move 2..3 to 5" keys 2 and 3 become 5 and 6, and 4..6 close up to 2..4.
TEST(CollMap, RenumberingKeys) {
  struct Case {
    const char* name;
    std::vector<DWORD> keys;
    std::function<void(CGXCollMapDWordToLong&)> op;
    std::map<DWORD, LONG> expect;  // new key -> old key
  } cases[] = {
      {"insert 5,2", {3, 5, 9}, [](auto& m) { m.ShiftKeysForInsert(5, 2); }, {{3, 3}, {7, 5}, {11, 9}}},
      {"remove 5..6", {3, 5, 6, 9}, [](auto& m) { m.ShiftKeysForRemove(5, 6); }, {{3, 3}, {7, 9}}},
      {"remove 5..6, key right after", {4, 5, 6, 7}, [](auto& m) { m.ShiftKeysForRemove(5, 6); }, {{4, 4}, {5, 7}}},
      {"move 2..3 to 5", {2, 3, 4, 5, 6}, [](auto& m) { m.MoveKeys(2, 3, 5); },
       {{2, 4}, {3, 5}, {4, 6}, {5, 2}, {6, 3}}},
      {"move 5..6 to 2", {2, 3, 4, 5, 6}, [](auto& m) { m.MoveKeys(5, 6, 2); },
       {{2, 5}, {3, 6}, {4, 2}, {5, 3}, {6, 4}}},
      {"move leaves keys outside alone", {1, 2, 3, 9}, [](auto& m) { m.MoveKeys(2, 2, 3); },
       {{1, 1}, {2, 3}, {3, 2}, {9, 9}}},
  };
  for (auto& c : cases) {
    CGXMapDWordToLong m;
    m.InitHashTable(1021);
    for (DWORD k : c.keys)
      m[k] = (LONG)k;
    c.op(m);
    EXPECT_EQ(Contents(m), c.expect) << c.name;
    // Renumbering has to keep the table size set with InitHashTable.
    EXPECT_EQ(m.GetHashTableSize(), 1021u) << c.name;
  }
}

TEST(CollMap, BucketsAndChainsGiveTheIterationOrder) {
  // Buckets (key >> 4) mod 17: 0 and 272 share bucket 0 (newest first), 16 is in bucket 1.
  CGXCollMapDWordToLong m;
  for (DWORD k : {16u, 0u, 272u})
    m[k] = 1;
  // 272 >> 4 is 17, which wraps to bucket 0; it was inserted after 0 and so comes before it.
  EXPECT_EQ(KeyOrder(m), (std::vector<DWORD>{272, 0, 16}));
  // 136 lies in bucket 8, after 16; by key >> 3 it would lie in bucket 0, before it.
  CGXCollMapDWordToLong shifted;
  for (DWORD k : {136u, 16u})
    shifted[k] = 1;
  EXPECT_EQ(KeyOrder(shifted), (std::vector<DWORD>{16, 136}));

  // Cells: ((col & 0xFFFF) << 12 | (row & 0xFFFF) >> 4) mod 17 puts (0,0) in 0, (16,0) in 1, (0,1) in 16.
  // Row 136 goes to bucket 8 (by row >> 3 it would go to 0).
  CGXMapCellToOb cells;
  cells.SetAt(0, 1, nullptr);
  cells.SetAt(136, 0, nullptr);
  cells.SetAt(16, 0, nullptr);
  cells.SetAt(0, 0, nullptr);
  std::vector<std::pair<DWORD, DWORD>> order;
  POSITION pos = cells.GetStartPosition();
  while (pos) {
    DWORD r, c;
    CObject* o;
    cells.GetNextAssoc(pos, r, c, o);
    order.emplace_back(r, c);
  }
  // The cells come out by buckets 0, 1, 8 and 16, the reverse of the order they were set in.
  EXPECT_EQ(order, (std::vector<std::pair<DWORD, DWORD>>{{0, 0}, {16, 0}, {136, 0}, {0, 1}}));
}

TEST(CollMap, AssignmentCopiesAndSelfAssignmentKeeps) {
  CGXMapDWordToLong a, b;
  a[1] = 10;
  a[2] = 20;
  b[7] = 70;
  b = a;
  // Key 7 is gone: assignment replaces the old entries instead of adding to them.
  EXPECT_EQ(Contents(b), (std::map<DWORD, LONG>{{1, 10}, {2, 20}}));
  CGXMapDWordToLong& same = b;
  b = same;
  // An assignment that cleared its target before copying would lose both entries here.
  EXPECT_EQ(Contents(b).size(), 2u);
}

TEST(CollMap, Byte8MapEmptiesItselfWithItsLastEntry) {
  CGXMapByte8ToPtr m;
  void* p = nullptr;
  EXPECT_FALSE(m.Lookup(1, 2, p));
  EXPECT_FALSE(m.HasHashTable());
  int x = 0, y = 0;
  m(1, 2) = &x;
  m(1, 3) = &y;
  EXPECT_TRUE(m.Lookup(1, 2, p));
  EXPECT_EQ(p, &x);
  EXPECT_TRUE(m.RemoveKey(1, 2));
  // One entry is left, so the table stays; removing that one releases it.
  EXPECT_TRUE(m.HasHashTable());
  EXPECT_TRUE(m.RemoveKey(1, 3));
  EXPECT_FALSE(m.HasHashTable());
  EXPECT_EQ(m.GetCount(), 0);
}

TEST(CollMap, ManyEntriesAcrossBlocks) {
  CGXMapDWordToLong m(3);
  for (DWORD k = 0; k < 1000; k++)
    m[k * 7] = (LONG)k;
  for (DWORD k = 0; k < 1000; k += 2)
    m.RemoveKey(k * 7);
  for (DWORD k = 1000; k < 1200; k++)
    m[k * 7] = (LONG)k;
  // 1000 entries less the 500 with even k, plus 200 new ones.
  EXPECT_EQ(m.GetCount(), 700);
  LONG v;
  EXPECT_TRUE(m.Lookup(999 * 7, v));
  EXPECT_EQ(v, 999);
  EXPECT_FALSE(m.Lookup(998 * 7, v));
}

TEST(CollMapArchive, StoresCountKeysAndValues) {
  CGXCollMapDWordToLong m;
  m[1] = 1349;
  m[2] = -5;
  Bytes bytes = Store([&](CArchive& ar) { m.Serialize(ar); });
  // A 2-byte count, low byte first, then 4 bytes of key and 4 of value per entry: 18 bytes for two
  // entries.
  EXPECT_EQ(bytes.size(), 2u + 2 * 8);
  EXPECT_EQ(bytes[0], 2);
  EXPECT_EQ(bytes[1], 0);

  CGXMapDWordToLong back;
  back[2] = 99;
  back[5] = 5;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  // Loading adds or replaces entries.
  EXPECT_EQ(Contents(back), (std::map<DWORD, LONG>{{1, 1349}, {2, -5}, {5, 5}}));
}

// 65535 is the largest number a 16-bit count can express, so that map survives the round trip,
// while one entry more raises an archive exception.
TEST(CollMapArchive, RefusesMoreEntriesThanTheCountHolds) {
  for (DWORD n : {65535u, 65536u}) {
    CGXCollMapDWordToLong m;
    m.InitHashTable(4099);
    for (DWORD k = 0; k < n; k++)
      m[k] = (LONG)k;
    Bytes bytes;
    int cause = ArchiveCause([&] { bytes = Store([&](CArchive& ar) { m.Serialize(ar); }); });
    if (n == 65535) {
      EXPECT_EQ(cause, -1);
      CGXCollMapDWordToLong back;
      Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
      EXPECT_EQ(back.GetCount(), 65535);
    } else {
      EXPECT_EQ(cause, CArchiveException::genericException);
    }
  }
}

// One object stored under two cells has to come back as one object, not as two equal copies.
TEST(CollMapArchive, CellMapStoresObjectsWithBackReferences) {
  auto* shared = new CGXMapDWordToLong;
  (*shared)[3] = 33;
  CGXMapCellToOb m;
  m.SetAt(1, 2, shared);
  m.SetAt(4, 5, shared);
  Bytes bytes = Store([&](CArchive& ar) { m.Serialize(ar); });
  delete shared;

  CGXMapCellToOb back;
  Load(bytes, [&](CArchive& ar) { back.Serialize(ar); });
  CObject *a = nullptr, *b = nullptr;
  ASSERT_TRUE(back.Lookup(1, 2, a));
  ASSERT_TRUE(back.Lookup(4, 5, b));
  EXPECT_EQ(a, b);
  auto* map = DYNAMIC_DOWNCAST(CGXMapDWordToLong, a);
  ASSERT_NE(map, nullptr);
  LONG v;
  EXPECT_TRUE(map->Lookup(3, v));
  EXPECT_EQ(v, 33);
  // Both cells hold this one object, so it is deleted once.
  delete a;
}

}  // namespace
