// Milliseconds since an arbitrary start (monotonic) and sleeping; both follow the virtual clock when a test turns it on.
#pragma once
#include "platform/base/types.h"

// Wraps to 0 after about 49.7 days, like the platform's.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// Sleep(0) yields; with the virtual clock on, Sleep advances it and returns at once.
void Sleep(DWORD ms);
