// CNoTrackObject and CThreadLocal: per-thread state objects that a holder creates on first use in each thread.
#pragma once
#include <cstdint>
#include <mutex>
#include <thread>
#include <unordered_map>

// Base of per-thread state objects; the holder deletes them through this virtual destructor.
class CNoTrackObject {
public:
  virtual ~CNoTrackObject() = default;
};

// Holds one object per thread. The object is made on the thread's first GetData, deleted when the thread ends or,
// for threads still running, when the holder goes.
class CThreadLocalObject {
public:
  CThreadLocalObject();
  ~CThreadLocalObject();
  CThreadLocalObject(const CThreadLocalObject&) = delete;
  CThreadLocalObject& operator=(const CThreadLocalObject&) = delete;

  // The calling thread's object, made with pfnCreateObject when it has none yet.
  CNoTrackObject* GetData(CNoTrackObject* (*pfnCreateObject)());
  // The calling thread's object, or null when it has none.
  CNoTrackObject* GetDataNA();

  // Called for every holder when a thread that used one ends.
  void ForgetThread(std::thread::id id);

private:
  std::mutex m_lock;
  std::unordered_map<std::thread::id, CNoTrackObject*> m_objects;
  uint64_t m_nId;  // never reused, so a thread's cached lookup cannot match a later holder at the same address
};

template <class TYPE>
class CThreadLocal : public CThreadLocalObject {
public:
  TYPE* GetData() { return static_cast<TYPE*>(CThreadLocalObject::GetData(&CreateObject)); }
  TYPE* GetDataNA() { return static_cast<TYPE*>(CThreadLocalObject::GetDataNA()); }
  operator TYPE*() { return GetData(); }
  TYPE* operator->() { return GetData(); }

private:
  static CNoTrackObject* CreateObject() { return new TYPE; }
};
