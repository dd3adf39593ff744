// CGXCaptiveManager: one application-wide pool of variants that are handed out and taken back instead of being
// allocated per user attribute. A variant taken back keeps its content until handed out again.
#pragma once
#include <list>

#include "platform/ole/automation.h"

template <class T>
class CGXCaptiveManager {
public:
  CGXCaptiveManager() = default;
  CGXCaptiveManager(const CGXCaptiveManager&) = delete;
  CGXCaptiveManager& operator=(const CGXCaptiveManager&) = delete;
  ~CGXCaptiveManager() {
    for (T* p : m_free) delete static_cast<Captive*>(p);
  }

  // The first free variant, else a new empty one.
  VARIANT* Acquire() {
    if (m_free.empty()) return new Captive;
    T* p = m_free.front();
    m_free.pop_front();
    return p;
  }
  // Only variants that Acquire handed out.
  void Release(VARIANT* pVariant) { m_free.push_back(static_cast<T*>(pVariant)); }
  size_t GetFreeCount() const { return m_free.size(); }

  // The application's pool, destroyed at exit.
  static CGXCaptiveManager& GetInstance() {
    static CGXCaptiveManager pool;
    return pool;
  }

private:
  class Captive : public T {
  public:
    ~Captive() override = default;
  };
  std::list<T*> m_free;
};
