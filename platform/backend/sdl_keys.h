// The virtual key of an SDL scan code (the key's place on the keyboard, whatever the layout).
#pragma once
#include "platform/base/types.h"

namespace platform {
// Keypad keys give digits with Num Lock on and navigation keys with it off; 0 for a key without a virtual key.
UINT VirtualKeyFromScancode(int scancode, bool numLock);
}  // namespace platform
