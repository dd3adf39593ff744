/*
 * Finds the calling thread's object for a holder, first in a one-entry cache (t_last), then in the
 * holder's map under m_lock; GetData creates the object when both miss. The first creation on a
 * thread arms a thread_local whose destructor has the live holders delete that thread's objects.
 * That path takes HoldersLock before m_lock, so code holding m_lock must not take HoldersLock.
 */
#include "platform/object/no_track_object.h"

#include <atomic>
#include <set>

namespace {
// The live holders, for the clean-up at thread exit. Never destroyed: threads may end during static destruction.
std::mutex& HoldersLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
std::set<CThreadLocalObject*>& Holders() {
  static auto* holders = new std::set<CThreadLocalObject*>;
  return *holders;
}

// The last lookup of this thread: holder id and its object.
struct LastLookup {
  uint64_t nId = 0;
  CNoTrackObject* pObject = nullptr;
};
thread_local LastLookup t_last;

// Constructed on a thread's first lookup; its destructor runs when the thread ends.
struct ThreadExitCleanup {
  ~ThreadExitCleanup() {
    std::lock_guard<std::mutex> guard(HoldersLock());
    // HoldersLock stays held for the whole pass, so a holder being destroyed on another thread
    // waits in its destructor until the pass is over.
    for (CThreadLocalObject* holder : Holders())
      holder->ForgetThread(std::this_thread::get_id());
    t_last = LastLookup{};
  }
};
thread_local ThreadExitCleanup* t_cleanupArmed = nullptr;

void ArmThreadExitCleanup() {
  if (t_cleanupArmed) return;
  thread_local ThreadExitCleanup cleanup;
  t_cleanupArmed = &cleanup;
}

// Starts at 1 because an id of 0 in t_last means that nothing is cached.
std::atomic<uint64_t> g_nextId{1};
}  // namespace

CThreadLocalObject::CThreadLocalObject() : m_nId(g_nextId++) {
  std::lock_guard<std::mutex> guard(HoldersLock());
  Holders().insert(this);
}

CThreadLocalObject::~CThreadLocalObject() {
  {
    std::lock_guard<std::mutex> guard(HoldersLock());
    // Once out of the set, the holder can no longer be reached by an ending thread, so the objects
    // below are deleted without m_lock.
    Holders().erase(this);
  }
  for (auto& entry : m_objects)
    delete entry.second;
  m_objects.clear();
  if (t_last.nId == m_nId) t_last = LastLookup{};
}

CNoTrackObject* CThreadLocalObject::GetData(CNoTrackObject* (*pfnCreateObject)()) {
  if (t_last.nId == m_nId) return t_last.pObject;
  if (CNoTrackObject* p = GetDataNA()) return p;
  ArmThreadExitCleanup();
  // Runs with neither lock held, so the new object's constructor may itself use other holders.
  CNoTrackObject* p = pfnCreateObject();
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_objects[std::this_thread::get_id()] = p;
  }
  t_last = LastLookup{m_nId, p};
  return p;
}

CNoTrackObject* CThreadLocalObject::GetDataNA() {
  if (t_last.nId == m_nId) return t_last.pObject;
  std::lock_guard<std::mutex> guard(m_lock);
  auto it = m_objects.find(std::this_thread::get_id());
  if (it == m_objects.end()) return nullptr;
  t_last = LastLookup{m_nId, it->second};
  return it->second;
}

void CThreadLocalObject::ForgetThread(std::thread::id id) {
  CNoTrackObject* p = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_objects.find(id);
    if (it == m_objects.end()) return;
    p = it->second;
    m_objects.erase(it);
  }
  delete p;
}
