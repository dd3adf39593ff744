#include "platform/time/virtual_clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>

namespace {

std::atomic<bool> g_enabled{false};
std::atomic<ULONGLONG> g_now{0};
std::atomic<DWORD> g_autoStep{0};
std::atomic<ULONGLONG> g_generation{0};

std::mutex g_waitMutex;
std::condition_variable g_waitCond;

// Recursive so that a listener may remove itself; held while listeners run so removal is final.
std::recursive_mutex g_listenerMutex;
std::map<int, platform::VirtualClockListener> g_listeners;
int g_nextListenerId = 1;

thread_local bool t_notifying = false;

void WakeWaiters() {
  {
    std::lock_guard<std::mutex> lock(g_waitMutex);
    g_generation.fetch_add(1);
  }
  g_waitCond.notify_all();
}

void NotifyChange() {
  WakeWaiters();
  // A listener that advances the clock itself must not re-enter the listeners.
  if (t_notifying) return;
  t_notifying = true;
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  const ULONGLONG now = g_enabled.load() ? g_now.load() : 0;
  for (auto it = g_listeners.begin(); it != g_listeners.end();) {
    auto next = std::next(it);
    const int nextId = next == g_listeners.end() ? -1 : next->first;
    auto fn = it->second;  // a copy: the listener may remove itself
    fn(now);
    it = nextId < 0 ? g_listeners.end() : g_listeners.lower_bound(nextId);
  }
  t_notifying = false;
}

}  // namespace

namespace platform {

void EnableVirtualClock(ULONGLONG startTick, DWORD autoStepMs) {
  g_now.store(startTick);
  g_autoStep.store(autoStepMs);
  g_enabled.store(true);
  NotifyChange();
}

void DisableVirtualClock() {
  g_enabled.store(false);
  g_autoStep.store(0);
  NotifyChange();
}

bool IsVirtualClockEnabled() { return g_enabled.load(); }

void AdvanceVirtualClock(ULONGLONG ms) {
  if (!g_enabled.load()) return;
  g_now.fetch_add(ms);
  NotifyChange();
}

ULONGLONG VirtualClockNow() { return g_enabled.load() ? g_now.load() : 0; }

ULONGLONG ReadVirtualClockTick() {
  const DWORD step = g_autoStep.load();
  if (step == 0) return g_now.load();
  const ULONGLONG now = g_now.fetch_add(step) + step;
  // The tick count is read everywhere, under any lock: wake the waiters, but run no listener here.
  WakeWaiters();
  return now;
}

ULONGLONG VirtualClockGeneration() { return g_generation.load(); }

bool WaitForVirtualClockChange(ULONGLONG seen, DWORD realTimeoutMs) {
  std::unique_lock<std::mutex> lock(g_waitMutex);
  auto changed = [&] { return g_generation.load() != seen; };
  if (realTimeoutMs == INFINITE) {
    g_waitCond.wait(lock, changed);
    return true;
  }
  return g_waitCond.wait_for(lock, std::chrono::milliseconds(realTimeoutMs), changed);
}

int AddVirtualClockListener(VirtualClockListener listener) {
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  const int id = g_nextListenerId++;
  g_listeners.emplace(id, std::move(listener));
  return id;
}

void RemoveVirtualClockListener(int id) {
  std::lock_guard<std::recursive_mutex> lock(g_listenerMutex);
  g_listeners.erase(id);
}

}  // namespace platform

