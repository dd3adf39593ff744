// Fixed-size blocks carved from slabs of a few kilobytes: a block costs its own size, with no allocator header of its
// own. Freed blocks are handed out again first; when the last block in use is freed the slabs go back to the heap.
// Slabs stay well below the allocator's mapping threshold, so they are ordinary heap memory. Thread-safe.
#pragma once
#include <cstddef>
#include <mutex>

class SECNodePool {
 public:
  explicit SECNodePool(size_t nBlockSize);
  ~SECNodePool();
  SECNodePool(const SECNodePool&) = delete;
  SECNodePool& operator=(const SECNodePool&) = delete;

  void* Allocate();  // throws std::bad_alloc when the heap is exhausted
  void Free(void* p) noexcept;
  size_t BlockSize() const { return m_nSize; }
  size_t LiveBlocks() const;
  size_t SlabCount() const;
  // The bytes of the blocks held in slabs but not in use: a heap count that sees the slabs as used subtracts them.
  size_t IdleBytes() const;

  static constexpr size_t kSlabBytes = 32 * 1024 - 16;  // one heap chunk of 32 KB with its header

 private:
  struct Slab {
    Slab* pNext;
  };
  static constexpr size_t kHeader = 16;  // keeps the blocks 16-byte aligned within the slab
  void ReleaseSlabs();

  const size_t m_nSize;
  const size_t m_nSlabBytes;  // kSlabBytes, or one block's worth for a block larger than that
  mutable std::mutex m_mutex;
  Slab* m_pSlabs = nullptr;
  void* m_pFree = nullptr;     // freed blocks, linked through their first word
  char* m_pFresh = nullptr;    // the newest slab's blocks never handed out
  size_t m_nFreshLeft = 0;
  size_t m_nLive = 0;
  size_t m_nSlabs = 0;
  size_t BlocksPerSlab() const { return (m_nSlabBytes - kHeader) / m_nSize; }
};
