// Feeds arbitrary text to the registry file's reader: it answers a tree or a reason, and a tree it answers is
// written back to a text that reads as the same tree, also through a copy and once every key's values are read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/registry_file_form.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  platform::RegistryTree tree;
  std::string error;
  if (!platform::ParseRegistryFile(text, tree, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  const std::string formatted = platform::FormatRegistryFile(tree);
  platform::RegistryTree again;
  if (!platform::ParseRegistryFile(formatted, again, error)) {
    std::fprintf(stderr, "the written file does not read back: %s\n", error.c_str());
    std::abort();
  }
  platform::RegistryTree copy = again;
  if (platform::FormatRegistryFile(copy) != formatted) {
    std::fprintf(stderr, "the written file reads back as another tree\n");
    std::abort();
  }
  // Keys keep their value lines unread until asked: asked, they write the same.
  std::vector<platform::RegistryKey*> keys;
  for (auto& [name, root] : tree) keys.push_back(&root);
  for (size_t i = 0; i < keys.size(); ++i) {
    keys[i]->Values();
    for (auto& [folded, sub] : keys[i]->subkeys) keys.push_back(&sub);
  }
  if (platform::FormatRegistryFile(tree) != formatted) {
    std::fprintf(stderr, "the values asked for write otherwise than unasked\n");
    std::abort();
  }
  return 0;
}
