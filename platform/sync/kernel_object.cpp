/*
 * Keeps the table from handles to shared objects and runs the waits on them. A wait turns its
 * handles into object references, then checks and sleeps under one global lock, which the code
 * that signals an object takes as well. Each waiting call has its own condition variable, listed
 * in every object it waits for.
 */
#include "platform/sync/kernel_object_internal.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <unordered_map>

#include "platform/sync/thread.h"

namespace platform {

struct Waiter {
  std::condition_variable cv;
  // Objects whose pulse this waiter received while asleep.
  std::vector<const Waitable*> pulsed;
};

namespace {

struct HandleTable {
  std::mutex mutex;
  std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
  // Values go up by 4 (0x1000, 0x1004 ...) and a closed one is not put back for reuse, so a stale
  // handle does not reach a newer object.
  uintptr_t next = 0x1000;
};

// Left alive at exit: detached threads may still close handles while statics are destroyed.
HandleTable& Table() {
  static HandleTable* table = new HandleTable;
  return *table;
}

}  // namespace

// One lock for all waitable objects lets a wait test and consume several of them as a single step.
std::mutex& SyncMutex() {
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

size_t Waitable::WaiterCount() const {
  std::lock_guard<std::mutex> lock(SyncMutex());
  return m_waiters.size();
}

// The caller holds SyncMutex, which guards m_waiters. Every waiter is woken even if one will take
// the signal; the others check again and go back to sleep.
void Waitable::NotifyWaiters() {
  for (Waiter* w : m_waiters) w->cv.notify_one();
}

// Also called under SyncMutex. The pulse is noted in the waiter because the object may be
// unsignalled again by the time that thread runs.
void Waitable::PulseWaiters(bool onlyFirst) {
  for (Waiter* w : m_waiters) {
    w->pulsed.push_back(this);
    w->cv.notify_one();
    if (onlyFirst) break;
  }
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  uintptr_t value = t.next;
  t.next += 4;
  t.objects.emplace(value, std::move(object));
  return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> LookupHandle(HANDLE handle) {
  HandleTable& t = Table();
  std::lock_guard lock(t.mutex);
  auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.objects.end() ? nullptr : it->second;
}

DWORD WaitForObjects(std::span<Waitable* const> objects, bool waitAll, DWORD milliseconds) {
  const size_t n = objects.size();
  // One more than the public limit, for the extra object WaitForHandles may add.
  if (n == 0 || n > MAXIMUM_WAIT_OBJECTS + 1 ||
      std::any_of(objects.begin(), objects.end(), [](Waitable* o) { return o == nullptr; })) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Compares objects, not handles, so two handles to one named event are refused as well.
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j)
      if (objects[i] == objects[j]) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
      }

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  Waiter waiter;
  bool registered = false;
  std::unique_lock lock(SyncMutex());
  auto signalled = [&](size_t i) {
    return objects[i]->IsSignalled() ||
           std::find(waiter.pulsed.begin(), waiter.pulsed.end(), objects[i]) != waiter.pulsed.end();
  };
  DWORD result = WAIT_TIMEOUT;
  for (;;) {
    if (waitAll) {
      bool all = true;
      // Nothing is consumed until all are ready, so a wait that times out takes no signal.
      for (size_t i = 0; i < n && all; ++i) all = signalled(i);
      if (all) {
        for (size_t i = 0; i < n; ++i) objects[i]->Consume();
        result = WAIT_OBJECT_0;
        break;
      }
    } else {
      size_t i = 0;
      while (i < n && !signalled(i)) ++i;
      // The lowest ready index wins and only that object is consumed: with 1 and 2 ready, the
      // answer is WAIT_OBJECT_0 + 1 and 2 keeps its signal.
      if (i < n) {
        objects[i]->Consume();
        result = WAIT_OBJECT_0 + (DWORD)i;
        break;
      }
    }
    // A pulse counts only for the moment it happens.
    waiter.pulsed.clear();
    // Tested after the objects, so a zero timeout still polls once and a signal present at the
    // deadline is taken.
    if (milliseconds == 0 || (milliseconds != INFINITE && Clock::now() >= deadline)) break;
    if (!registered) {
      for (Waitable* o : objects) o->m_waiters.push_back(&waiter);
      registered = true;
    }
    if (milliseconds == INFINITE)
      waiter.cv.wait(lock);
    else
      waiter.cv.wait_until(lock, deadline);
  }
  // The waiter lives on this stack frame, so it must leave each list before the lock is released.
  if (registered)
    for (Waitable* o : objects) std::erase(o->m_waiters, &waiter);
  return result;
}

DWORD WaitForHandles(const HANDLE* handles, DWORD count, BOOL waitAll, DWORD milliseconds, Waitable* extra) {
  if ((count > 0 && !handles) || count > MAXIMUM_WAIT_OBJECTS || (count == 0 && !extra)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return WAIT_FAILED;
  }
  // Keeps the objects alive through the wait even if another thread closes their handles.
  std::vector<std::shared_ptr<Waitable>> held;
  std::vector<Waitable*> objects;
  held.reserve(count);
  for (DWORD i = 0; i < count; ++i) {
    auto object = handles[i] == GetCurrentThread() ? CurrentThreadObject() : LookupHandleAs<Waitable>(handles[i]);
    if (!object) {
      SetLastError(ERROR_INVALID_HANDLE);
      return WAIT_FAILED;
    }
    objects.push_back(object.get());
    held.push_back(std::move(object));
  }
  // Added last, so its index equals count: with two handles it answers WAIT_OBJECT_0 + 2.
  if (extra) objects.push_back(extra);
  return WaitForObjects(objects, waitAll, milliseconds);
}

}  // namespace platform

BOOL CloseHandle(HANDLE handle) {
  if (handle == GetCurrentThread()) return TRUE;
  // Declared outside the block so that a destructor run from here may use the table, whose mutex
  // is not recursive.
  std::shared_ptr<platform::KernelObject> doomed;
  {
    auto& t = platform::Table();
    std::lock_guard lock(t.mutex);
    auto it = t.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == t.objects.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    doomed = std::move(it->second);
    t.objects.erase(it);
  }
  // The object itself goes when its last user (a waiter, a running thread) lets go, outside the table's lock.
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  return platform::WaitForHandles(&handle, 1, FALSE, milliseconds);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD milliseconds) {
  return platform::WaitForHandles(handles, count, waitAll, milliseconds);
}
