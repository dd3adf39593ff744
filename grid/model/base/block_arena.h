// GxBlockArena: blocks of one size carved from large aligned slabs that the arena's owner gives back all at once.
// A store that holds very many small objects (a grid's cell styles) allocates them here, so that dropping the whole
// store costs a few slab frees instead of one heap free per object, which for millions of cells is most of the
// time a large grid takes to go. A single block is still freed on its own (it is kept for the arena's next
// allocation); its arena is found from the block's address. Blocks may outlive the owner's Release: the arena then
// lives on until its last block is freed. Not thread-safe: an arena belongs to its owner's thread, as the owner does.
#pragma once
#include <cstddef>

class GxBlockArena {
public:
  explicit GxBlockArena(std::size_t nBlockSize);
  GxBlockArena(const GxBlockArena&) = delete;
  GxBlockArena& operator=(const GxBlockArena&) = delete;

  void* Allocate();
  // Frees a block that Allocate of some arena gave.
  static void Free(void* p);
  // The owner is done with the arena: its slabs go once no block is allocated, now or when the last block goes.
  // The arena must have been made with new; it deletes itself.
  void Release();

  std::size_t LiveCount() const { return m_nLive; }
  std::size_t SlabCount() const { return m_nSlabs; }

  // A slab's size and alignment (its first block-sized part holds its header).
  static constexpr std::size_t kSlabBytes = 16 * 1024;
  // Slabs are carved from regions of up to this many, each region twice the last (small stores stay small, large
  // ones cost few heap calls; one slab's size more than the slabs is allocated to align them).
  static constexpr std::size_t kMaxRegionSlabs = 64;

private:
  struct Region;
  struct Slab;
  struct FreeBlock {
    FreeBlock* next;
  };
  ~GxBlockArena();
  void AddSlab();
  void AddRegion();
  // Every region but the newest goes; the newest is carved again from its start.
  void TrimToOneRegion();
  void FreeRegions(Region* pFirst);

  std::size_t m_nBlockSize;
  std::size_t m_nHeader;  // the slab header rounded up to whole blocks
  Region* m_pRegions = nullptr;  // newest first
  std::size_t m_nSlabs = 0;  // carved
  char* m_pNextSlab = nullptr;  // the newest region's first slab never carved
  char* m_pRegionEnd = nullptr;
  char* m_pBump = nullptr;  // the newest slab's first block never handed out
  char* m_pEnd = nullptr;
  FreeBlock* m_pFree = nullptr;
  std::size_t m_nLive = 0;
  bool m_bReleased = false;
};
