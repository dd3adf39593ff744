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
  static constexpr std::size_t kSlabBytes = 64 * 1024;

private:
  struct Slab;
  struct FreeBlock {
    FreeBlock* next;
  };
  ~GxBlockArena();
  void AddSlab();
  // Every slab but the newest goes; the newest is carved again from its start.
  void TrimToOneSlab();
  void FreeSlabs(Slab* pFirst);

  std::size_t m_nBlockSize;
  std::size_t m_nHeader;  // the slab header rounded up to whole blocks
  Slab* m_pSlabs = nullptr;  // newest first
  std::size_t m_nSlabs = 0;
  char* m_pBump = nullptr;  // the newest slab's first block never handed out
  char* m_pEnd = nullptr;
  FreeBlock* m_pFree = nullptr;
  std::size_t m_nLive = 0;
  bool m_bReleased = false;
};
