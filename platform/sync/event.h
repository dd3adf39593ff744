// Events: manual-reset (stays signalled for every waiter until reset) and auto-reset (one wait takes the signal).
#pragma once
#include "platform/sync/kernel_object_internal.h"

namespace platform {

class Event : public Waitable {
public:
  Event(bool manualReset, bool initialState) : m_manual(manualReset), m_signalled(initialState) {}
  void Set();
  void Reset();
  // Releases the threads waiting now (one for an auto-reset event) and leaves the event unsignalled.
  void Pulse();
  bool IsManualReset() const { return m_manual; }

  bool IsSignalled() const override { return m_signalled; }
  void Consume() override {
    if (!m_manual) m_signalled = false;
  }

private:
  const bool m_manual;
  bool m_signalled;
};

}  // namespace platform

// A named event is shared within the process: a second CreateEvent with the name opens it (ERROR_ALREADY_EXISTS).
HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCTSTR name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
BOOL PulseEvent(HANDLE event);
