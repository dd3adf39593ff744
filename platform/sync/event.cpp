/*
 * Implements events and the handle calls on them. Set, Reset and Pulse change the state under the
 * one lock that waits also use, so a waiter cannot miss a change between its check and its sleep.
 */
#include "platform/sync/event.h"

#include <map>
#include <string>

namespace platform {

void Event::Set() {
  std::lock_guard lock(SyncMutex());
  m_signalled = true;
  NotifyWaiters();
}

void Event::Reset() {
  std::lock_guard lock(SyncMutex());
  m_signalled = false;
}

void Event::Pulse() {
  std::lock_guard lock(SyncMutex());
  // A manual-reset event releases all present waiters, an auto-reset one just the first.
  PulseWaiters(!m_manual);
  m_signalled = false;
}

}  // namespace platform

namespace {

std::shared_ptr<platform::Event> EventOf(HANDLE handle) {
  auto event = platform::LookupHandleAs<platform::Event>(handle);
  if (!event) SetLastError(ERROR_INVALID_HANDLE);
  return event;
}

}  // namespace

HANDLE CreateEvent(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCTSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_SUCCESS);
    return platform::RegisterHandle(std::make_shared<platform::Event>(manualReset, initialState));
  }
  static std::mutex* namesMutex = new std::mutex;
  // Weak references, so a name does not keep its event alive; once the event is gone, the next
  // CreateEvent with that name makes a new one.
  static auto* names = new std::map<std::string, std::weak_ptr<platform::Event>>;
  std::lock_guard lock(*namesMutex);
  std::weak_ptr<platform::Event>& slot = (*names)[name];
  if (auto existing = slot.lock()) {
    SetLastError(ERROR_ALREADY_EXISTS);
    // A new handle to the same event: its reset mode and current state stay, and the arguments
    // given here are ignored.
    return platform::RegisterHandle(existing);
  }
  auto event = std::make_shared<platform::Event>(manualReset, initialState);
  slot = event;
  SetLastError(ERROR_SUCCESS);
  return platform::RegisterHandle(event);
}

BOOL SetEvent(HANDLE handle) {
  auto event = EventOf(handle);
  if (!event) return FALSE;
  event->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE handle) {
  auto event = EventOf(handle);
  if (!event) return FALSE;
  event->Reset();
  return TRUE;
}

BOOL PulseEvent(HANDLE handle) {
  auto event = EventOf(handle);
  if (!event) return FALSE;
  event->Pulse();
  return TRUE;
}
