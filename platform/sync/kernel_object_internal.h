// The objects behind kernel handles: HANDLE values name reference-counted objects in a process-wide table;
// waitable objects (events, threads) are tested and consumed under one lock, and each waiting thread sleeps on its
// own condition variable, so a signal wakes a waiter at once without polling.
//
// Extending the waits (e.g. MsgWaitForMultipleObjects): derive from platform::Waitable, or simply hold a
// platform::Event (event.h) as the extra wake condition, set it when the condition arises, and call
// platform::WaitForHandles(handles, count, waitAll, ms, &wakeObject); the extra object takes index `count`, so
// WAIT_OBJECT_0 + count tells that it woke the wait, as MsgWaitForMultipleObjects reports input.
#pragma once
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/sync/kernel_object.h"

namespace platform {

// Anything a HANDLE can name.
class KernelObject {
public:
  virtual ~KernelObject() = default;
};

struct Waiter;

// An object a thread can wait for. State changes happen under SyncLock(); after making the object signalled, call
// NotifyWaiters() while still holding it.
class Waitable : public KernelObject {
public:
  // Both called with SyncLock() held.
  virtual bool IsSignalled() const = 0;
  // A wait that returns this object takes its signal (auto-reset objects reset here).
  virtual void Consume() {}
  // How many threads wait on the object now (takes SyncMutex()); lets a test pulse once every waiter is in.
  size_t WaiterCount() const;

protected:
  void NotifyWaiters();
  // Hands a momentary signal to the current waiters (all, or only the first when `onlyFirst`), as PulseEvent does.
  void PulseWaiters(bool onlyFirst);

private:
  friend DWORD WaitForObjects(std::span<Waitable* const>, bool, DWORD);
  std::vector<Waiter*> m_waiters;
};

// The one lock that guards the state of every waitable object.
std::mutex& SyncMutex();

// Puts an object in the handle table and returns its new handle (never reused).
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);
// The object a handle names, or null for a closed or unknown handle (pseudo-handles included).
std::shared_ptr<KernelObject> LookupHandle(HANDLE handle);
template <class T> std::shared_ptr<T> LookupHandleAs(HANDLE handle) {
  return std::dynamic_pointer_cast<T>(LookupHandle(handle));
}

// Waits until one (lowest index first) or all objects are signalled; WAIT_OBJECT_0 + i, WAIT_TIMEOUT, or
// WAIT_FAILED (ERROR_INVALID_PARAMETER) for an empty set, a null entry, a duplicate or more than 64 objects.
DWORD WaitForObjects(std::span<Waitable* const> objects, bool waitAll, DWORD milliseconds);
// WaitForMultipleObjects with an optional extra object placed after the handles (index `count`).
DWORD WaitForHandles(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD milliseconds, Waitable* extra = nullptr);

}  // namespace platform
