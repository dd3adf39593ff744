// Loads a persistence tree from arbitrary store contents and reads every value in every form. Input: lines of
// tab-separated fields; "path<TAB>key<TAB>value" gives a node a pair, "path<TAB>child" a child name. Paths are
// written root first as the store joins them ("Root/", "Root/Bars/").
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "toolkit/frames/persistence/persistent_tree_node.h"
#include "toolkit/frames/persistence/tests/memory_node_store.h"

namespace {
void ReadAll(SECPersistentTreeNode& node) {
  for (POSITION pos = node.GetPairs().GetHeadPosition(); pos;) {
    CString key = node.GetPairs().GetNext(pos)->m_strKey;
    BYTE* data = nullptr;
    UINT length = 0;
    if (node.GetValue(key, data, length) == PTN_OK) {
      std::unique_ptr<BYTE[]> own(data);
      // What was read writes back and reads the same.
      BYTE* again = nullptr;
      UINT againLength = 0;
      if (node.SetValue("fuzz", data, length) == PTN_OK && node.GetValue("fuzz", again, againLength) == PTN_OK) {
        std::unique_ptr<BYTE[]> ownAgain(again);
        if (againLength != length || !std::equal(data, data + length, again)) __builtin_trap();
      }
      node.RemoveKey("fuzz");
    }
    // A "_BinCount" key read as the base of a value.
    if (key.GetLength() > 9) {
      BYTE* pieces = nullptr;
      if (node.GetValue(key.Left(key.GetLength() - 9), pieces, length) == PTN_OK) delete[] pieces;
    }
    int i = 0;
    long l = 0;
    bool b = false;
    node.GetValue(key, i);
    node.GetValue(key, l);
    node.GetValue(key, b);
  }
  for (POSITION pos = node.GetChildren().GetHeadPosition(); pos;) ReadAll(*node.GetChildren().GetNext(pos));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryNodeStore store;
  FillFromLines(store, std::string(reinterpret_cast<const char*>(data), size));
  SECPersistentTreeNode root;
  root.Create("Root");
  root.LoadFromStore(&store);
  ReadAll(root);
  MemoryNodeStore saved;
  root.SaveToStore(&saved);
  return 0;
}
