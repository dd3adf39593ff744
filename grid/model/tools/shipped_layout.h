// The default grid layout the program ships as the resource "GRID_LAYOUT" of type "GXLAYOUT": built here from its
// listed contents and stored through the archive forms with 16-bit strings. The generator tool writes the
// resource file from it; a test regenerates it and compares.
#pragma once
#include <vector>

#include "platform/base/types.h"

// The archive bytes of the shipped layout (installs the archive forms when they are not installed).
std::vector<BYTE> GxStoreShippedLayout();
