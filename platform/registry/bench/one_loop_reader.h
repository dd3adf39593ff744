// The settings file's reader as one loop, as it stood before it was split into named steps: the reference the
// reader's cost is measured beside, in the same run. It reads the same line grammar into the same tree, but for the
// "\r\n" form of the writer's lines, which it did not know.
#pragma once
#include <memory>
#include <string>

#include "platform/registry/registry_tree.h"

bool ParseRegistryFileInOneLoop(std::shared_ptr<const std::string> shared, platform::RegistryTree& tree,
                                std::string& error);
