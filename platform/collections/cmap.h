// CMap: the framework's hash map with chained buckets. Iteration (GetStartPosition/GetNextAssoc) follows bucket
// order, which callers must not rely on.
#pragma once
#include <algorithm>
#include <vector>

#include "platform/collections/element_helpers.h"

// Entries are heap nodes chained from a table of buckets, and the bucket is the hash modulo the
// table size. The table is allocated on first insertion or by InitHashTable and does not grow by
// itself, so with many entries the chains get longer and lookups slower. Nodes stay in place, so a
// reference to a value holds until its entry is removed.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
protected:
  struct CAssoc {
    CAssoc* pNext;
    // The full hash, kept so that resizing and iteration can find the bucket without hashing the
    // key again.
    UINT nHashValue;
    KEY key;
    VALUE value;
  };

public:
  typedef KEY BASE_KEY;
  typedef ARG_KEY BASE_ARG_KEY;
  typedef VALUE BASE_VALUE;
  typedef ARG_VALUE BASE_ARG_VALUE;

  explicit CMap(INT_PTR nBlockSize = 10) { (void)nBlockSize; }
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;
  ~CMap() override { RemoveAll(); }

  INT_PTR GetCount() const { return m_nCount; }
  INT_PTR GetSize() const { return m_nCount; }
  BOOL IsEmpty() const { return m_nCount == 0; }
  UINT GetHashTableSize() const { return m_nHashTableSize; }

  // Sets the bucket count (a prime a little above the expected count is best). Existing entries are kept.
  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) {
    // The size is used as a divisor, so it cannot be 0.
    if (nHashSize == 0) nHashSize = 1;
    std::vector<CAssoc*> old;
    old.swap(m_table);
    m_nHashTableSize = nHashSize;
    // Without bAllocNow an unused table is left to the first insertion, but an allocated one is
    // replaced at once, as its entries need somewhere to go.
    if (bAllocNow || !old.empty()) m_table.assign(nHashSize, nullptr);
    for (CAssoc* head : old) {
      while (head) {
        CAssoc* next = head->pNext;
        // The same nodes are relinked under the new size: hash 20 moves from bucket 3 of 17 to
        // bucket 6 of 7.
        CAssoc*& bucket = m_table[head->nHashValue % m_nHashTableSize];
        head->pNext = bucket;
        bucket = head;
        head = next;
      }
    }
  }

  BOOL Lookup(ARG_KEY key, VALUE& rValue) const {
    const CAssoc* assoc = Find(key);
    // rValue is left untouched when the key is absent.
    if (!assoc) return FALSE;
    rValue = assoc->value;
    return TRUE;
  }
  // The value for key, added (value-initialised) when absent.
  VALUE& operator[](ARG_KEY key) {
    if (CAssoc* assoc = Find(key)) return assoc->value;
    if (m_table.empty()) m_table.assign(m_nHashTableSize, nullptr);
    UINT nHash = HashKey<ARG_KEY>(key);
    CAssoc*& bucket = m_table[nHash % m_nHashTableSize];
    // The new entry goes to the front of its chain, with the old head as its next.
    bucket = new CAssoc{bucket, nHash, KEY(key), VALUE()};
    ++m_nCount;
    return bucket->value;
  }
  // Adds the pair or replaces the value of an existing key.
  void SetAt(ARG_KEY key, ARG_VALUE newValue) { (*this)[key] = newValue; }
  BOOL RemoveKey(ARG_KEY key) {
    if (m_table.empty()) return FALSE;
    UINT nHash = HashKey<ARG_KEY>(key);
    // link points at the pointer that leads to the entry, be it the bucket or the previous entry's
    // pNext, so the first entry needs no special case.
    for (CAssoc** link = &m_table[nHash % m_nHashTableSize]; *link; link = &(*link)->pNext) {
      if (CompareElements(&(*link)->key, &key)) {
        CAssoc* gone = *link;
        *link = gone->pNext;
        delete gone;
        --m_nCount;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() {
    for (CAssoc* head : m_table) {
      while (head) {
        CAssoc* next = head->pNext;
        delete head;
        head = next;
      }
    }
    // The table is released but its size is remembered, and the next insertion allocates it again
    // at that size.
    m_table.clear();
    m_nCount = 0;
  }

  POSITION GetStartPosition() const { return m_nCount == 0 ? nullptr : BeforeStart(); }
  // The pair at rNextPosition; rNextPosition moves on (null after the last pair).
  void GetNextAssoc(POSITION& rNextPosition, KEY& rKey, VALUE& rValue) const {
    if (!rNextPosition) platform::CollectionMisuse("CMap::GetNextAssoc: null POSITION");
    const CAssoc* assoc = rNextPosition == BeforeStart() ? FirstFrom(0) : reinterpret_cast<CAssoc*>(rNextPosition);
    if (!assoc) platform::CollectionMisuse("CMap::GetNextAssoc: the map is empty");
    rKey = assoc->key;
    rValue = assoc->value;
    // The next pair is found now, so the one just returned may be removed before the next call. At
    // the end of a chain the search goes on one bucket further: hash 20 with 17 buckets is in
    // bucket 3, so it resumes at 4.
    const CAssoc* next = assoc->pNext ? assoc->pNext : FirstFrom(assoc->nHashValue % m_nHashTableSize + 1);
    rNextPosition = reinterpret_cast<POSITION>(const_cast<CAssoc*>(next));
  }

  void Serialize(CArchive& ar) override {
    CObject::Serialize(ar);
    if (ar.IsStoring()) {
      ar.WriteCount((DWORD_PTR)m_nCount);
      for (CAssoc* head : m_table) {
        for (CAssoc* assoc = head; assoc; assoc = assoc->pNext) {
          SerializeElements<KEY>(ar, &assoc->key, 1);
          SerializeElements<VALUE>(ar, &assoc->value, 1);
        }
      }
      return;
    }
    // Loading adds to the entries already present; a key that exists gets the value read.
    DWORD_PTR nCount = ar.ReadCount();
    for (DWORD_PTR i = 0; i < nCount; ++i) {
      KEY key{};
      VALUE value{};
      SerializeElements<KEY>(ar, &key, 1);
      SerializeElements<VALUE>(ar, &value, 1);
      (*this)[key] = value;
    }
  }

protected:
  // A non-null marker for "not started", since null already means the iteration is over.
  static POSITION BeforeStart() { return reinterpret_cast<POSITION>(static_cast<intptr_t>(-1)); }
  CAssoc* Find(ARG_KEY key) const {
    // Before the first insertion there may be no buckets to index.
    if (m_table.empty()) return nullptr;
    UINT nHash = HashKey<ARG_KEY>(key);
    for (CAssoc* assoc = m_table[nHash % m_nHashTableSize]; assoc; assoc = assoc->pNext)
      if (CompareElements(&assoc->key, &key)) return assoc;
    return nullptr;
  }
  const CAssoc* FirstFrom(size_t nBucket) const {
    for (; nBucket < m_table.size(); ++nBucket)
      if (m_table[nBucket]) return m_table[nBucket];
    return nullptr;
  }

  std::vector<CAssoc*> m_table;
  UINT m_nHashTableSize = 17;
  INT_PTR m_nCount = 0;
};
