/*
 * Hands out fixed-size blocks carved from slabs aligned to their own size, so Free can find the
 * owning arena from a block's address alone. Allocate reuses freed blocks first, then the rest of
 * the current slab, then a new slab. When the last live block is freed, the arena shrinks to one
 * region, or deletes itself if already released.
 */
#include "grid/model/base/block_arena.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "grid/model/base/block_recycler.h"  // the sanitizer's poisoning macros

// A region's header sits at its start, before its first aligned slab.
struct GxBlockArena::Region {
  Region* next;
  std::size_t slabs;
};

struct GxBlockArena::Slab {
  GxBlockArena* owner;
};

namespace {
char* AlignUp(char* p, std::size_t a) {
  return reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(p) + a - 1) & ~(std::uintptr_t)(a - 1));
}
}  // namespace

// A block must be able to hold a free list link, hence the minimum. The slab header is rounded up
// to whole blocks: 8 bytes with 24-byte blocks become (8 + 23) / 24 * 24 = 24.
GxBlockArena::GxBlockArena(std::size_t nBlockSize)
    : m_nBlockSize(nBlockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : nBlockSize),
      m_nHeader((sizeof(Slab) + m_nBlockSize - 1) / m_nBlockSize * m_nBlockSize) {}

GxBlockArena::~GxBlockArena() { FreeRegions(m_pRegions); }

void GxBlockArena::FreeRegions(Region* pFirst) {
  while (Region* r = pFirst) {
    pFirst = r->next;
    GX_RECYCLER_UNPOISON(r, (r->slabs + 1) * kSlabBytes);
    ::operator delete(static_cast<void*>(r));
  }
}

void GxBlockArena::AddRegion() {
  const std::size_t slabs = m_pRegions ? std::min(2 * m_pRegions->slabs, kMaxRegionSlabs) : 1;
  // The extra slab's worth of bytes covers the region header and the shift to the first aligned
  // slab.
  char* mem = static_cast<char*>(::operator new((slabs + 1) * kSlabBytes));
  m_pRegions = ::new (mem) Region{m_pRegions, slabs};
  m_pNextSlab = AlignUp(mem + sizeof(Region), kSlabBytes);
  m_pRegionEnd = m_pNextSlab + slabs * kSlabBytes;
  GX_RECYCLER_POISON(m_pNextSlab, slabs * kSlabBytes);
}

void GxBlockArena::AddSlab() {
  if (m_pNextSlab == m_pRegionEnd) AddRegion();
  char* mem = m_pNextSlab;
  m_pNextSlab += kSlabBytes;
  GX_RECYCLER_UNPOISON(mem, m_nHeader);
  ::new (mem) Slab{this};
  m_nSlabs++;
  m_pBump = mem + m_nHeader;
  m_pEnd = mem + m_nHeader + (kSlabBytes - m_nHeader) / m_nBlockSize * m_nBlockSize;
  GX_RECYCLER_POISON(m_pBump, (std::size_t)(m_pEnd - m_pBump));
}

void* GxBlockArena::Allocate() {
  void* p;
  if (FreeBlock* f = m_pFree) {
    GX_RECYCLER_UNPOISON(f, m_nBlockSize);
    m_pFree = f->next;
    p = f;
  } else {
    if (m_pBump == m_pEnd) AddSlab();
    p = m_pBump;
    m_pBump += m_nBlockSize;
    GX_RECYCLER_UNPOISON(p, m_nBlockSize);
  }
  m_nLive++;
  return p;
}

void GxBlockArena::Free(void* p) {
  if (!p) return;
  Slab* s = reinterpret_cast<Slab*>(reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t)(kSlabBytes - 1));
  GxBlockArena* a = s->owner;
  if (--a->m_nLive == 0) {
    // Nothing allocated: the memory goes back now rather than block by block on the free list.
    if (a->m_bReleased) {
      delete a;
      return;
    }
    a->TrimToOneRegion();
    return;
  }
  // The link is written before the block is poisoned; Allocate unpoisons it before reading the
  // link.
  a->m_pFree = ::new (p) FreeBlock{a->m_pFree};
  GX_RECYCLER_POISON(p, a->m_nBlockSize);
}

// Needs at least one region and no live blocks. The newest region heads the list and is kept; the
// free list is dropped because its links lie in memory that is freed or carved again.
void GxBlockArena::TrimToOneRegion() {
  FreeRegions(m_pRegions->next);
  m_pRegions->next = nullptr;
  m_pFree = nullptr;
  // The region's slabs are carved again, the first now.
  m_nSlabs = 0;
  m_pNextSlab = AlignUp(reinterpret_cast<char*>(m_pRegions) + sizeof(Region), kSlabBytes);
  GX_RECYCLER_POISON(m_pNextSlab, (std::size_t)(m_pRegionEnd - m_pNextSlab));
  m_pBump = m_pEnd = nullptr;
  AddSlab();
}

// With blocks still out, deletion waits for the Free that brings the count to zero, so the arena
// must have been created with new.
void GxBlockArena::Release() {
  m_bReleased = true;
  if (m_nLive == 0) delete this;
}
