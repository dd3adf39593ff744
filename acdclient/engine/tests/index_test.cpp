// The result index: keys from two names, prefix cutting on lookup, ownership and deep copies.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "acdclient/engine/queries/index.h"

namespace {

AcdRecordVector* Records(std::initializer_list<float> values) {
  auto* v = new AcdRecordVector;
  for (float f : values) {
    AcdStatusRecord r;
    r.value = f;
    v->push_back(r);
  }
  return v;
}

}  // namespace

TEST(IndexTest, LookupCutsTheTreePrefixOfEachNonEmptyName) {
  AcdIndex index;
  index.SetRecords("12", "305", Records({1}));
  index.SetTopRecords("12", Records({2}));
  index.SetRecords("12", "", Records({3}));
  index.SetTotals(Records({4}));
  index.SetTotals(Records({4}));
  // Names that end in, or hold, the key's separator, and an empty name.
  index.SetRecords("a_", "b", Records({5}));
  index.SetRecords("a", "_b", Records({6}));
  index.SetTopRecords("", Records({7}));
  index.SetRecords("", "a", Records({8}));  // the child of an empty name
  index.SetTopRecords("a", Records({9}));
  struct Case {
    const char* a;
    const char* b;
    float expected;  // 0: not found
  } cases[] = {
      {"G12", "A305", 1}, {"", "G12", 2}, {"G12", "", 3}, {"", "", 4},
      {"12", "305", 0},   // names given without their prefix lose their first digit
      {"G", "G12", 0},    // a one-character text is an empty name, whose child is not the top-level name
      {"G12", "A30", 0},
      {"Ga_", "Ab", 5},   {"Ga", "A_b", 6},
      {"", "G", 7},       // a group whose name is empty is not the totals
      {"G", "Aa", 8},     {"", "Ga", 9},
      {"G", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + "|" + c.b);
    AcdRecordVector* found = index.FindRecords(c.a, c.b);
    if (c.expected == 0) {
      EXPECT_EQ(nullptr, found);
    } else {
      ASSERT_NE(nullptr, found);
      EXPECT_EQ(c.expected, found->at(0).value);
    }
  }
  void* raw = nullptr;
  EXPECT_TRUE(index.Lookup("C12_305", raw));
  EXPECT_EQ(9, index.GetCount());
}

// Children filed through their parent's prefix land under the keys SetRecords gives them, separators and empty names
// included: a filing through the prefix replaces one made by SetRecords and is found by the tree's texts.
TEST(IndexTest, ChildrenFiledThroughTheParentsPrefixAreThoseOfSetRecords) {
  const std::pair<const char*, const char*> pairs[] = {{"12", "305"}, {"a_", "b"}, {"a", "_b"}, {"", "a"}, {"g__h", ""}};
  AcdIndex index;
  for (const auto& [a, b] : pairs) index.SetRecords(a, b, Records({1}));
  for (const auto& [a, b] : pairs) index.SetChildRecords(AcdIndex::ChildPrefix(a), b, Records({2}));
  EXPECT_EQ(5, index.GetCount());
  for (const auto& [a, b] : pairs) {
    SCOPED_TRACE(std::string(a) + "|" + b);
    const std::string parent = std::string("G") + a, child = *b ? std::string("A") + b : std::string();
    AcdRecordVector* found = index.FindRecords(parent.c_str(), child.c_str());
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(2, found->at(0).value);
  }
}

TEST(IndexTest, FilingAgainUnderAKeyReplacesAndFreesTheOldVector) {
  // LeakSanitizer reports the first vector if it is not freed.
  AcdIndex index;
  index.SetRecords("1", "2", Records({1, 2}));
  index.SetRecords("1", "2", Records({5}));
  AcdRecordVector* v = index.FindRecords("G1", "A2");
  ASSERT_NE(nullptr, v);
  ASSERT_EQ(1u, v->size());
  EXPECT_EQ(5, v->at(0).value);
  // The same vector filed again stays.
  index.SetRecords("1", "2", v);
  EXPECT_EQ(v, index.FindRecords("G1", "A2"));
}

TEST(IndexTest, CopyFromMakesAnIndependentDeepCopy) {
  AcdIndex source, copy;
  source.SetRecords("1", "2", Records({1, 2, 3}));
  source.SetTopRecords("1", Records({6}));
  copy.SetRecords("9", "9", Records({9}));
  copy.CopyFrom(source);
  EXPECT_EQ(nullptr, copy.FindRecords("G9", "A9"));  // what the copy held before is gone
  ASSERT_NE(nullptr, copy.FindRecords("G1", "A2"));
  EXPECT_NE(source.FindRecords("G1", "A2"), copy.FindRecords("G1", "A2"));

  source.FindRecords("G1", "A2")->at(0).value = 100;
  source.RemoveAllRecords();
  EXPECT_EQ(0, source.GetCount());
  ASSERT_EQ(2, copy.GetCount());
  EXPECT_EQ(1, copy.FindRecords("G1", "A2")->at(0).value);
  EXPECT_EQ(3u, copy.FindRecords("G1", "A2")->size());
  EXPECT_EQ(6, copy.FindRecords("", "G1")->at(0).value);

  copy.CopyFrom(copy);  // onto itself: unchanged
  EXPECT_EQ(2, copy.GetCount());
  copy.CopyFrom(source);  // an empty source empties the copy
  EXPECT_EQ(0, copy.GetCount());
}

TEST(IndexTest, TheHashTableGrowsWithItsKeys) {
  AcdIndex index;
  EXPECT_EQ(1024u, index.GetHashTableSize());
  for (int i = 0; i < 5000; ++i) index.SetTopRecords(CString(std::to_string(i).c_str()), Records({(float)i}));
  EXPECT_GE(index.GetHashTableSize(), 5000u);
  for (int i = 0; i < 5000; i += 499) {
    AcdRecordVector* v = index.FindRecords("", CString(("G" + std::to_string(i)).c_str()));
    ASSERT_NE(nullptr, v);
    EXPECT_EQ(i, v->at(0).value);
  }
}

TEST(IndexTest, TakeFromHandsTheVectorsOverAndKeepsTheOldOnesForTheSourceToFree) {
  AcdIndex working, published;
  published.SetTopRecords("1", Records({1}));
  AcdRecordVector* filed = Records({2});
  working.SetTopRecords("2", filed);
  published.TakeFrom(working);
  EXPECT_EQ(filed, published.FindRecords("", "G2"));  // the same vector, not a copy
  EXPECT_EQ(nullptr, published.FindRecords("", "G1"));
  EXPECT_NE(nullptr, working.FindRecords("", "G1"));  // freed by the working index's next clearing

  // Taken again before it was filled again: nothing changes.
  published.TakeFrom(working);
  EXPECT_EQ(filed, published.FindRecords("", "G2"));
  // Cleared and filled with nothing: publishing empties.
  working.RemoveAllRecords();
  published.TakeFrom(working);
  EXPECT_EQ(0, published.GetCount());
  published.TakeFrom(published);
}

TEST(IndexTest, RecycledVectorsComeBackEmptyAndAnExchangeHandsTheEarlierVectorBack) {
  AcdIndex index;
  const CString prefix = AcdIndex::ChildPrefix("1");
  index.SetChildRecords(prefix, "2", Records({1, 2, 3, 4, 5}));
  index.SetTopRecords("1", Records({7}));
  AcdRecordVector* earlier = index.ExchangeChildRecords(prefix, "2", Records({9}));
  ASSERT_NE(nullptr, earlier);
  EXPECT_EQ(5u, earlier->size());
  delete earlier;
  EXPECT_EQ(nullptr, index.ExchangeChildRecords(prefix, "3", Records({4})));

  index.RecycleAllRecords();
  EXPECT_EQ(0, index.GetCount());
  EXPECT_EQ(nullptr, index.FindRecords("G1", "A2"));
  // Three kept vectors, handed out with the size asked and no record of their last pass; then new ones. Those not
  // taken by the next recycle are freed (LeakSanitizer would report them).
  for (int i = 0; i < 4; ++i) {
    AcdRecordVector* v = index.NewRecords(5);
    ASSERT_EQ(5u, v->size()) << i;
    for (const AcdStatusRecord& r : *v) EXPECT_EQ(0, r.value) << i;
    index.SetChildRecords(prefix, std::to_string(i).c_str(), v);
  }
  index.RecycleAllRecords();
  index.RecycleAllRecords();
  EXPECT_EQ(5u, std::unique_ptr<AcdRecordVector>(index.NewRecords(5))->size());
}
