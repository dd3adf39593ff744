// The virtual clock of the headless test facilities: while it is on, GetTickCount answers virtual time that only
// moves when a test (or Sleep) advances it. Timers and waits learn of advances through the generation counter or
// a listener.
#pragma once
#include <functional>

#include "platform/base/types.h"

namespace platform {

// Turns the virtual clock on at startTick. autoStepMs > 0 makes every GetTickCount read advance the clock by that
// much, so that a loop polling the tick count finishes.
void EnableVirtualClock(ULONGLONG startTick = 0, DWORD autoStepMs = 0);
void DisableVirtualClock();
bool IsVirtualClockEnabled();
// Moves virtual time forward (nothing when the clock is off) and wakes every waiter and listener.
void AdvanceVirtualClock(ULONGLONG ms);
// The virtual time now (0 when off); reading it here never auto-steps.
ULONGLONG VirtualClockNow();
// What GetTickCount64 answers while the clock is on: the virtual time, after the auto step.
ULONGLONG ReadVirtualClockTick();

// Changes with every advance (auto steps included), enable and disable.
ULONGLONG VirtualClockGeneration();
// Blocks until the generation differs from 'seen' or realTimeoutMs (real time) passed; true when it changed.
bool WaitForVirtualClockChange(ULONGLONG seen, DWORD realTimeoutMs);

// Called on the advancing thread after each AdvanceVirtualClock, Sleep, enable and disable, with the new virtual time
// (0 after disabling); auto-step reads of the tick count only wake the waiters above. Keep listeners short: set a
// flag, signal a condition; take no lock that a thread may hold while it sleeps or advances the clock. After
// RemoveVirtualClockListener returns, the listener is not running and will not be called again.
using VirtualClockListener = std::function<void(ULONGLONG now)>;
int AddVirtualClockListener(VirtualClockListener listener);
void RemoveVirtualClockListener(int id);

}  // namespace platform
