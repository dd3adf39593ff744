// Reads a saved layout's tree form ("DockState" with its "Bar-<n>" nodes and the tool bars' "ToolBarInfoEx") from
// arbitrary store contents, then writes the layout to a tree again. Input: lines of tab-separated fields;
// "path<TAB>key<TAB>value" gives a node a pair, "path<TAB>child" a child name; paths root first ("Root/",
// "Root/DockState/").
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/backend/headless.h"
#include "toolkit/frames/bars/dock_state.h"
#include "toolkit/frames/persistence/persistent_tree_node.h"
#include "toolkit/frames/persistence/tests/memory_node_store.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (platform::UseHeadlessBackend(1024, 768), true);
  (void)ready;
  MemoryNodeStore store;
  FillFromLines(store, std::string(reinterpret_cast<const char*>(data), size));
  SECPersistentTreeNode root;
  root.Create("Root");
  root.LoadFromStore(&store);
  SECToolBarManager manager;
  SECDockState state(&manager);
  state.LoadStateFromTree(&root);
  SECPTNFactory factory;
  SECPersistentTreeNode* out = factory.Create("Out", nullptr);
  if (!state.SaveStateToTree(&factory, out)) __builtin_trap();
  return 0;
}
