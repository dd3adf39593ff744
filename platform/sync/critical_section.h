// CRITICAL_SECTION: a recursive lock owned by one thread at a time.
#pragma once
#include <pthread.h>

#include "platform/base/types.h"

typedef struct _RTL_CRITICAL_SECTION {
  pthread_mutex_t mutex;
} CRITICAL_SECTION, *LPCRITICAL_SECTION, *PCRITICAL_SECTION;

void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
void EnterCriticalSection(LPCRITICAL_SECTION section);
// TRUE when the section was free or already held by the calling thread (it is then entered once more).
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// Holds a critical section from its construction to the end of its scope, early returns included.
class CriticalSectionLock {
public:
  [[nodiscard]] explicit CriticalSectionLock(LPCRITICAL_SECTION section) : m_section(section) {
    EnterCriticalSection(m_section);
  }
  ~CriticalSectionLock() { LeaveCriticalSection(m_section); }
  CriticalSectionLock(const CriticalSectionLock&) = delete;
  CriticalSectionLock& operator=(const CriticalSectionLock&) = delete;

private:
  LPCRITICAL_SECTION m_section;
};
