// The chained hash table that the grid's maps share: a bucket table allocated on first insertion, associations
// taken from blocks of a fixed number of entries and recycled through a free list. Each association records its
// bucket, so iteration can go on from any association.
#pragma once
#include <cstddef>
#include <new>

#include "platform/base/types.h"

// Iteration start of the grid's maps (the framework's "before start" position).
#define GX_BEFORE_START_POSITION ((POSITION)(INT_PTR)-1)

template <class Assoc>
class CGXMapStorage {
public:
  CGXMapStorage(int nBlockSize, UINT nHashTableSize) : m_nHashTableSize(nHashTableSize), m_nBlockSize(nBlockSize) {
    if (m_nBlockSize < 1)
      m_nBlockSize = 10;
  }
  ~CGXMapStorage() { RemoveAll(); }
  CGXMapStorage(const CGXMapStorage&) = delete;
  CGXMapStorage& operator=(const CGXMapStorage&) = delete;

  // Frees the bucket table (the map must be empty of associations); with bAllocNow makes a zeroed one.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow) {
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    if (nHashSize == 0)
      nHashSize = 1;
    if (bAllocNow)
      m_pHashTable = new Assoc*[nHashSize]();
    m_nHashTableSize = nHashSize;
  }

  void RemoveAll() {
    if (m_pHashTable) {
      for (UINT n = 0; n < m_nHashTableSize; n++)
        for (Assoc* p = m_pHashTable[n]; p;) {
          Assoc* next = p->pNext;
          p->~Assoc();
          p = next;
        }
    }
    delete[] m_pHashTable;
    m_pHashTable = nullptr;
    m_nCount = 0;
    m_pFreeList = nullptr;
    while (m_pBlocks) {
      Block* prev = m_pBlocks->pPrev;
      ::operator delete(m_pBlocks);
      m_pBlocks = prev;
    }
  }

  // The head of a key's bucket chain, or null when there is no table yet.
  Assoc* Head(UINT nBucket) const { return m_pHashTable ? m_pHashTable[nBucket] : nullptr; }

  // A new association with zeroed key and value, pushed at the front of its bucket.
  Assoc* NewAssoc(UINT nBucket) {
    if (!m_pHashTable)
      InitHashTable(m_nHashTableSize, TRUE);
    if (!m_pFreeList) {
      // Thread the block from its last entry to its first so that entries are handed out in address order.
      void* mem = ::operator new(sizeof(Block) + sizeof(Slot) * (size_t)m_nBlockSize);
      Block* block = static_cast<Block*>(mem);
      block->pPrev = m_pBlocks;
      m_pBlocks = block;
      Slot* slots = reinterpret_cast<Slot*>(reinterpret_cast<unsigned char*>(block) + sizeof(Block));
      for (int i = m_nBlockSize - 1; i >= 0; i--) {
        slots[i].pNextFree = m_pFreeList;
        m_pFreeList = &slots[i];
      }
    }
    Slot* slot = m_pFreeList;
    m_pFreeList = slot->pNextFree;
    Assoc* p = new (slot) Assoc();
    p->nBucket = nBucket;
    p->pNext = m_pHashTable[nBucket];
    m_pHashTable[nBucket] = p;
    m_nCount++;
    return p;
  }

  // Unlinks an association (found in its bucket's chain) and returns it to the free list.
  void RemoveAssoc(Assoc* pAssoc) {
    Assoc** pp = &m_pHashTable[pAssoc->nBucket];
    while (*pp != pAssoc)
      pp = &(*pp)->pNext;
    *pp = pAssoc->pNext;
    pAssoc->~Assoc();
    Slot* slot = reinterpret_cast<Slot*>(pAssoc);
    slot->pNextFree = m_pFreeList;
    m_pFreeList = slot;
    m_nCount--;
  }

  // Iteration: GX_BEFORE_START_POSITION starts at the first non-empty bucket; the position becomes null at the end.
  Assoc* GetNextAssoc(POSITION& pos) const {
    Assoc* p = reinterpret_cast<Assoc*>(pos);
    if (pos == GX_BEFORE_START_POSITION) {
      p = nullptr;
      for (UINT n = 0; m_pHashTable && n < m_nHashTableSize && !p; n++)
        p = m_pHashTable[n];
    }
    if (!p) {
      pos = nullptr;
      return nullptr;
    }
    Assoc* next = p->pNext;
    for (UINT n = p->nBucket + 1; !next && n < m_nHashTableSize; n++)
      next = m_pHashTable[n];
    pos = reinterpret_cast<POSITION>(next);
    return p;
  }

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : GX_BEFORE_START_POSITION; }

  Assoc** m_pHashTable = nullptr;
  UINT m_nHashTableSize;
  int m_nCount = 0;

private:
  struct Block {
    Block* pPrev;
    // Keeps the associations that follow suitably aligned.
    alignas(std::max_align_t) unsigned char pad[1];
  };
  union Slot {
    Slot* pNextFree;
    alignas(Assoc) unsigned char storage[sizeof(Assoc)];
  };

  Slot* m_pFreeList = nullptr;
  Block* m_pBlocks = nullptr;
  int m_nBlockSize;
};

// The operations every map of the family shares. Assoc provides Matches(key) and SetKey(key).
template <class Assoc>
class CGXMapBase {
public:
  int GetCount() const { return m_map.m_nCount; }
  BOOL IsEmpty() const { return m_map.m_nCount == 0; }
  UINT GetHashTableSize() const { return m_map.m_nHashTableSize; }
  BOOL HasHashTable() const { return m_map.m_pHashTable != nullptr; }
  void GxMapInitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) { m_map.InitHashTable(nHashSize, bAllocNow); }
  void GxMapRemoveAll() { m_map.RemoveAll(); }
  void RemoveAll() { m_map.RemoveAll(); }
  POSITION GetStartPosition() const { return m_map.GetStartPosition(); }

protected:
  CGXMapBase(int nBlockSize, UINT nHashTableSize) : m_map(nBlockSize, nHashTableSize) {}

  template <class Key>
  Assoc* Find(UINT nBucket, const Key& key) const {
    for (Assoc* p = m_map.Head(nBucket); p; p = p->pNext)
      if (p->Matches(key))
        return p;
    return nullptr;
  }
  template <class Key>
  Assoc* FindOrAdd(UINT nBucket, const Key& key) {
    Assoc* p = Find(nBucket, key);
    if (!p) {
      p = m_map.NewAssoc(nBucket);
      p->SetKey(key);
    }
    return p;
  }
  // With bEmptyWhenLast the map frees its bucket table and blocks once the last entry is gone.
  template <class Key>
  BOOL Remove(UINT nBucket, const Key& key, BOOL bEmptyWhenLast = FALSE) {
    Assoc* p = Find(nBucket, key);
    if (!p)
      return FALSE;
    m_map.RemoveAssoc(p);
    if (bEmptyWhenLast && m_map.m_nCount == 0)
      m_map.RemoveAll();
    return TRUE;
  }

  CGXMapStorage<Assoc> m_map;
};

// Associations of the maps with one and with two key words.
template <class Value>
struct CGXAssocDWord {
  CGXAssocDWord* pNext = nullptr;
  UINT nBucket = 0;
  DWORD key = 0;
  Value value{};
  bool Matches(DWORD k) const { return key == k; }
  void SetKey(DWORD k) { key = k; }
};

struct CGXKey8 {
  DWORD key1, key2;
};

template <class Value>
struct CGXAssocKey8 {
  CGXAssocKey8* pNext = nullptr;
  UINT nBucket = 0;
  DWORD key[2] = {0, 0};
  Value value{};
  bool Matches(const CGXKey8& k) const { return key[0] == k.key1 && key[1] == k.key2; }
  void SetKey(const CGXKey8& k) {
    key[0] = k.key1;
    key[1] = k.key2;
  }
};
