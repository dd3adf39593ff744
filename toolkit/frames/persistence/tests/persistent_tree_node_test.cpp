/*
 * Checks the tree node and its factory through their public calls, with a store kept in memory as
 * the medium. The result codes and the exact stored text are pinned down, so a change to the saved
 * form shows up here; other tests damage that text or compare two stores record by record after a
 * round trip. Parents are declared before their children or the factory holding them, so the
 * children are destroyed first and can still leave their parent's list.
 */
#include "toolkit/frames/persistence/persistent_tree_node.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/frames/persistence/tests/memory_node_store.h"

namespace {

struct Root {
  Root() { EXPECT_EQ(node.Create("Root"), PTN_OK); }
  // Drops the result code, so a missing key and an empty value both read as ""; checks for absence
  // call GetValue directly.
  CString Get(const char* key) {
    CString v;
    node.GetValue(key, v);
    return v;
  }
  SECPersistentTreeNode node;
};

std::vector<BYTE> Bytes(int n) {
  std::vector<BYTE> b((size_t)n);
  // The cast keeps the low 8 bits: i = 7 gives 270, stored as 14. As 37 is odd, no value repeats
  // within 256 bytes, so a shifted or swapped byte shows.
  for (int i = 0; i < n; ++i) b[(size_t)i] = (BYTE)(i * 37 + 11);
  return b;
}

std::vector<BYTE> ReadBinary(SECPersistentTreeNode& node, const char* key, UINT* result) {
  // The odd starting values tell a pointer that was set to null from one that was left alone.
  BYTE* data = reinterpret_cast<BYTE*>(1);
  UINT len = 7;
  *result = node.GetValue(key, data, len);
  // PTN_FAILED is 65535 and contains the bits of the other codes, so it is compared whole.
  if (*result == PTN_FAILED) {
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(len, 0u);
  } else if (*result != PTN_OK) {
    EXPECT_EQ(data, reinterpret_cast<BYTE*>(1)) << "untouched";
  }
  if (*result != PTN_OK) return {};
  std::unique_ptr<BYTE[]> own(data);
  return std::vector<BYTE>(data, data + len);
}

TEST(PersistentTreeNode, CreateAndChildResultCodes) {
  SECPersistentTreeNode fresh;
  EXPECT_EQ(fresh.SetValue("k", 1), PTN_NOT_CREATED);
  EXPECT_EQ(fresh.SetValue("", 1), PTN_NOT_CREATED | PTN_EMPTY_KEY);
  // AddChild stops at its first failing check, so the code for a null child does not appear here
  // as it does for r.node below.
  EXPECT_EQ(fresh.AddChild(nullptr), PTN_NOT_CREATED);
  EXPECT_EQ(fresh.Create(""), PTN_EMPTY_NAME);
  Root r;
  EXPECT_EQ(r.node.Create("Again"), PTN_ALREADY_CREATED);
  EXPECT_EQ(r.node.Create(""), PTN_ALREADY_CREATED | PTN_EMPTY_NAME);
  EXPECT_EQ(r.node.AddChild(nullptr), PTN_EMPTY_NAME);

  SECPersistentTreeNode a, twin, other;
  EXPECT_EQ(a.Create("Bars", &r.node), PTN_OK);
  EXPECT_EQ(twin.Create("Bars", &r.node), PTN_CHILD_EXISTS);
  EXPECT_FALSE(twin.IsCreated());
  EXPECT_EQ(other.Create("bars", &r.node), PTN_OK) << "names compare case-sensitively";
  EXPECT_EQ(r.node.GetChildren().GetCount(), 2);
  SECPersistentTreeNode uncreated, orphan;
  // The parent refuses with PTN_NOT_CREATED, which Create turns into PTN_FAILED.
  EXPECT_EQ(orphan.Create("X", &uncreated), PTN_FAILED);
}

TEST(PersistentTreeNode, TextIntegerAndBoolForms) {
  Root r;
  EXPECT_EQ(r.node.SetValue("n", -42), PTN_OK);
  EXPECT_EQ(r.Get("n"), "-42");
  EXPECT_EQ(r.node.SetValue("b", true), PTN_OK);
  EXPECT_EQ(r.Get("b"), "True");
  r.node.SetValue("b", false);
  EXPECT_EQ(r.Get("b"), "False");

  EXPECT_EQ(r.node.SetValue("n", 7, FALSE), PTN_KEY_EXISTS);
  EXPECT_EQ(r.Get("n"), "-42");

  struct { const char* text; bool expected; } bools[] = {
      {"true", true}, {"TRUE", true}, {"True", true}, {"1", false}, {"yes", false}, {" true", false}};
  for (auto& c : bools) {
    r.node.SetValue("flag", CString(c.text));
    // Starts as the opposite of the expected value, so a call that leaves v alone is caught.
    bool v = !c.expected;
    EXPECT_EQ(r.node.GetValue("flag", v), PTN_OK);
    EXPECT_EQ(v, c.expected) << c.text;
  }
  // Digits are read up to the first other character: "  -17xyz" gives -17, while "abc", with no
  // digits, gives 0 and still PTN_OK.
  struct { const char* text; long expected; } ints[] = {{"  -17xyz", -17}, {"+5", 5}, {"abc", 0}, {"2147483647", 2147483647}};
  for (auto& c : ints) {
    r.node.SetValue("i", CString(c.text));
    int i = 99;
    long l = 99;
    UINT u = 99;
    unsigned long ul = 99;
    EXPECT_EQ(r.node.GetValue("i", i), PTN_OK);
    EXPECT_EQ(r.node.GetValue("i", l), PTN_OK);
    EXPECT_EQ(r.node.GetValue("i", u), PTN_OK);
    EXPECT_EQ(r.node.GetValue("i", ul), PTN_OK);
    EXPECT_EQ(i, (int)c.expected) << c.text;
    EXPECT_EQ(l, c.expected) << c.text;
    EXPECT_EQ(u, (UINT)c.expected) << c.text;
  }
  int missing = 0;
  bool missingBool = true;
  CString missingText;
  EXPECT_EQ(r.node.GetValue("none", missing, 5), PTN_KEY_NOT_FOUND);
  EXPECT_EQ(missing, 5);
  EXPECT_EQ(r.node.GetValue("none", missingBool, false), PTN_KEY_NOT_FOUND);
  EXPECT_FALSE(missingBool);
  EXPECT_EQ(r.node.GetValue("none", missingText, CString("dflt")), PTN_KEY_NOT_FOUND);
  EXPECT_EQ(missingText, "dflt");
}

TEST(PersistentTreeNode, RemoveKeyKeepsTheOrderOfTheOthers) {
  Root r;
  for (const char* k : {"a", "b", "c"}) r.node.SetValue(k, CString(k));
  EXPECT_EQ(r.node.RemoveKey("b"), PTN_OK);
  EXPECT_EQ(r.node.RemoveKey("b"), PTN_KEY_NOT_FOUND);
  std::string order;
  for (POSITION pos = r.node.GetPairs().GetHeadPosition(); pos;) order += (LPCTSTR)r.node.GetPairs().GetNext(pos)->m_strKey;
  EXPECT_EQ(order, "ac");
}

TEST(PersistentTreeNode, BinaryEncodingAndPieces) {
  Root r;
  // 0x00 gives "AA", 0x1F gives "PB" (low nibble 15 first, then 1) and 0xFF gives "PP".
  const BYTE sample[] = {0x00, 0x1F, 0xFF};
  EXPECT_EQ(r.node.SetValue("s", sample, 3u), PTN_OK);
  EXPECT_EQ(r.Get("s"), "AAPBPP");
  EXPECT_EQ(r.node.SetValue("s", nullptr, 3u), PTN_NULL_DATA);

  // 125 bytes make exactly 250 letters, the most that goes under one key, so no count key appears.
  auto b125 = Bytes(125);
  EXPECT_EQ(r.node.SetValue("small", b125.data(), 125u), PTN_OK);
  EXPECT_EQ(r.Get("small").GetLength(), 250);
  CString none;
  EXPECT_EQ(r.node.GetValue("small_BinCount", none), PTN_KEY_NOT_FOUND);

  auto b200 = Bytes(200);
  EXPECT_EQ(r.node.SetValue("big", b200.data(), 200u), PTN_OK);
  EXPECT_EQ(r.Get("big_BinCount"), "2");
  EXPECT_EQ(r.Get("big_BinVal0").GetLength(), 250);
  EXPECT_EQ(r.Get("big_BinVal1").GetLength(), 150);
  EXPECT_EQ(r.node.GetValue("big", none), PTN_KEY_NOT_FOUND) << "the key itself is not written";

  UINT result = 0;
  EXPECT_EQ(ReadBinary(r.node, "small", &result), b125);
  EXPECT_EQ(ReadBinary(r.node, "big", &result), b200);
  EXPECT_EQ(ReadBinary(r.node, "s", &result), std::vector<BYTE>(sample, sample + 3));
  ReadBinary(r.node, "nothing", &result);
  EXPECT_EQ(result, PTN_KEY_NOT_FOUND);
}

TEST(PersistentTreeNode, DamagedBinaryTextIsRefusedWhole) {
  // The undamaged block is 400 letters in pieces of 250 and 150. "ABC" makes the total 253, which
  // is odd; the Q in "AQ" is 16 places past A, where 15 is the limit; "ab" starts 32 places past
  // A; a count of 0 joins no pieces and leaves empty text.
  struct { const char* name; void (*damage)(SECPersistentTreeNode&); } cases[] = {
      {"missing piece", [](SECPersistentTreeNode& n) { n.RemoveKey("v_BinVal0"); }},
      {"odd count", [](SECPersistentTreeNode& n) { n.SetValue("v_BinVal1", CString("ABC")); }},
      {"letter past P", [](SECPersistentTreeNode& n) { n.SetValue("v_BinVal1", CString("AQ")); }},
      {"lower case", [](SECPersistentTreeNode& n) { n.SetValue("v_BinVal0", CString("ab")); }},
      {"empty", [](SECPersistentTreeNode& n) { n.SetValue("v_BinCount", 0); }},
  };
  auto bytes = Bytes(200);
  for (auto& c : cases) {
    Root r;
    r.node.SetValue("v", bytes.data(), 200u);
    c.damage(r.node);
    UINT result = 0;
    EXPECT_TRUE(ReadBinary(r.node, "v", &result).empty()) << c.name;
    EXPECT_EQ(result, PTN_FAILED) << c.name;
  }
}

TEST(PersistentTreeNode, WholeTreeSavedAndLoadedBackIsEqual) {
  Root r;
  SECPTNFactory made;
  SECPersistentTreeNode* bars = made.Create("Bars", &r.node);
  SECPersistentTreeNode* bar = made.Create("Bar-1", bars);
  SECPersistentTreeNode* frame = made.Create("Frame", &r.node);
  ASSERT_TRUE(bars && bar && frame);
  auto bytes = Bytes(300);
  bar->SetValue("Visible", true);
  bar->SetValue("Share", -3);
  // 300 bytes are 600 letters, and (600 + 249) / 250 = 3 pieces, so the block adds four pairs with
  // its count.
  bar->SetValue("Blob", bytes.data(), 300u);
  frame->SetValue("Title", CString("Main"));
  r.node.SetValue("Version", 2);

  MemoryNodeStore store;
  EXPECT_EQ(r.node.SaveToStore(&store), 1u);
  EXPECT_EQ(store.nodes.count("Root/Bars/Bar-1/"), 1u);

  SECPersistentTreeNode loaded;
  // The same name as the saved root, since the path of names is what finds the record.
  loaded.Create("Root");
  EXPECT_EQ(loaded.LoadFromStore(&store), 1u);
  MemoryNodeStore again;
  loaded.SaveToStore(&again);
  // Sizes are compared first, as again.nodes[path] adds an empty record when the path is missing.
  ASSERT_EQ(again.nodes.size(), store.nodes.size());
  for (auto& [path, node] : store.nodes) {
    EXPECT_EQ(again.nodes[path].pairs, node.pairs) << path;
    EXPECT_EQ(again.nodes[path].children, node.children) << path;
  }
  SECPersistentTreeNode* loadedBar = loaded.FindChild("Bars")->FindChild("Bar-1");
  UINT result = 0;
  EXPECT_EQ(ReadBinary(*loadedBar, "Blob", &result), bytes);
  EXPECT_EQ(loadedBar->GetParent()->GetName(), "Bars");

  SECPersistentTreeNode unknown, uncreated;
  unknown.Create("Elsewhere");
  EXPECT_EQ(unknown.LoadFromStore(&store), 0u);
  EXPECT_EQ(uncreated.LoadFromStore(&store), 0u);
  EXPECT_EQ(r.node.SaveToStore(nullptr), 0u);
}

TEST(PersistentTreeNode, FactoryOwnsWhatItMakes) {
  Root r;
  SECPTNFactory factory;
  SECPersistentTreeNode* a = factory.Create("A", &r.node);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(factory.Create("A", &r.node), nullptr) << "refused and deleted";
  EXPECT_EQ(factory.Create("", &r.node), nullptr);
  // CObject is not derived from the node class, so the factory refuses before making an object.
  EXPECT_EQ(factory.Create(RUNTIME_CLASS(CObject), "C", &r.node), nullptr);
  EXPECT_TRUE(factory.Destroy(a));
  EXPECT_FALSE(factory.Destroy(a));
  // r.node is a member of a local object and not in the factory's list, so it must not be deleted.
  EXPECT_FALSE(factory.Destroy(&r.node));
  EXPECT_EQ(r.node.GetChildren().GetCount(), 0) << "a destroyed child leaves its parent";
}

}  // namespace
