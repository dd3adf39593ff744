#include "grid/model/base/block_arena.h"

#include <cstdint>
#include <new>

#include "grid/model/base/block_recycler.h"  // the sanitizer's poisoning macros

struct GxBlockArena::Slab {
  GxBlockArena* owner;
  Slab* next;
};

namespace {
constexpr std::align_val_t kSlabAlign{GxBlockArena::kSlabBytes};
}  // namespace

GxBlockArena::GxBlockArena(std::size_t nBlockSize)
    : m_nBlockSize(nBlockSize < sizeof(FreeBlock) ? sizeof(FreeBlock) : nBlockSize),
      m_nHeader((sizeof(Slab) + m_nBlockSize - 1) / m_nBlockSize * m_nBlockSize) {}

GxBlockArena::~GxBlockArena() { FreeSlabs(m_pSlabs); }

void GxBlockArena::FreeSlabs(Slab* pFirst) {
  while (Slab* s = pFirst) {
    pFirst = s->next;
    GX_RECYCLER_UNPOISON(s, kSlabBytes);
    ::operator delete(static_cast<void*>(s), kSlabAlign);
    m_nSlabs--;
  }
}

void GxBlockArena::AddSlab() {
  char* mem = static_cast<char*>(::operator new(kSlabBytes, kSlabAlign));
  Slab* s = ::new (mem) Slab{this, m_pSlabs};
  m_pSlabs = s;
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
    a->TrimToOneSlab();
    return;
  }
  a->m_pFree = ::new (p) FreeBlock{a->m_pFree};
  GX_RECYCLER_POISON(p, a->m_nBlockSize);
}

void GxBlockArena::TrimToOneSlab() {
  FreeSlabs(m_pSlabs->next);
  m_pSlabs->next = nullptr;
  m_pFree = nullptr;
  char* mem = reinterpret_cast<char*>(m_pSlabs);
  m_pBump = mem + m_nHeader;
  GX_RECYCLER_POISON(m_pBump, (std::size_t)(m_pEnd - m_pBump));
}

void GxBlockArena::Release() {
  m_bReleased = true;
  if (m_nLive == 0) delete this;
}
