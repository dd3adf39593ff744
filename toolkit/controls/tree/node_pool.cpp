/*
 * Serves blocks from the freed list first, then from the untouched rest of the newest slab, and
 * calls malloc only when both are empty. ReleaseSlabs takes no lock itself: Free calls it with the
 * mutex held, and the destructor relies on no other thread still using the pool.
 */
#include "toolkit/controls/tree/node_pool.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// A freed block holds the list link in its first word, so a block is at least one aligned pointer:
// 84 becomes 88 with 8-byte pointers.
SECNodePool::SECNodePool(size_t nBlockSize)
    : m_nSize(std::max<size_t>(sizeof(void*), (nBlockSize + alignof(void*) - 1) & ~(alignof(void*) - 1))),
      m_nSlabBytes(std::max(kSlabBytes, kHeader + m_nSize)) {}

SECNodePool::~SECNodePool() { ReleaseSlabs(); }

void* SECNodePool::Allocate() {
  std::lock_guard<std::mutex> lock(m_mutex);
  void* p = m_pFree;
  if (p != nullptr) {
    m_pFree = *static_cast<void**>(p);
  } else {
    if (m_nFreshLeft == 0) {
      auto* slab = static_cast<Slab*>(std::malloc(m_nSlabBytes));
      if (slab == nullptr) throw std::bad_alloc();
      slab->pNext = m_pSlabs;
      m_pSlabs = slab;
      ++m_nSlabs;
      m_pFresh = reinterpret_cast<char*>(slab) + kHeader;
      m_nFreshLeft = BlocksPerSlab();
    }
    p = m_pFresh;
    m_pFresh += m_nSize;
    --m_nFreshLeft;
  }
  ++m_nLive;
  return p;
}

void SECNodePool::Free(void* p) noexcept {
  if (p == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  *static_cast<void**>(p) = m_pFree;
  m_pFree = p;
  if (--m_nLive == 0) ReleaseSlabs();
}

void SECNodePool::ReleaseSlabs() {
  while (Slab* s = m_pSlabs) {
    m_pSlabs = s->pNext;
    std::free(s);
  }
  // Both pointers lead into the slabs just freed, so the next Allocate must not find them.
  m_pFree = nullptr;
  m_pFresh = nullptr;
  m_nFreshLeft = 0;
  m_nSlabs = 0;
}

size_t SECNodePool::LiveBlocks() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nLive;
}

size_t SECNodePool::SlabCount() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nSlabs;
}

size_t SECNodePool::IdleBytes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return (m_nSlabs * BlocksPerSlab() - m_nLive) * m_nSize;
}
