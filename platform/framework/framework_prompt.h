// Questions and messages the framework puts to the user (save changes, file errors). They go through the message
// reporter of the object area, which the message-box area installs; without one the text goes to stderr and the
// answer is the safe choice given.
#pragma once
#include "platform/base/types.h"

namespace platform {
// nType: the message-box style bits (0 OK, 3 Yes/No/Cancel ...); fallback: the answer when nobody can be asked.
int FrameworkPrompt(LPCTSTR lpszText, UINT nType, int fallback);
}  // namespace platform
