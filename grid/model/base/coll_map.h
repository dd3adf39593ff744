// The grid's hash maps with integer keys: row and column maps that renumber their keys when rows or columns are
// inserted, removed or moved, the per-cell object map, and the 8-byte-key pointer map of the GDI caches.
#pragma once
#include "grid/model/base/map_storage.h"
#include "platform/object/object.h"

// DWORD -> LONG; bucket (key >> 4) mod hash size.
class CGXCollMapDWordToLong : public CObject, public CGXMapBase<CGXAssocDWord<LONG>> {
  DECLARE_SERIAL(CGXCollMapDWordToLong)

public:
  explicit CGXCollMapDWordToLong(int nBlockSize = 10);
  CGXCollMapDWordToLong(const CGXCollMapDWordToLong&) = delete;
  ~CGXCollMapDWordToLong() override;

  BOOL Lookup(DWORD key, LONG& rValue) const;
  // A missing key gets a new entry with value 0.
  LONG& operator[](DWORD key);
  void SetAt(DWORD key, LONG value) { (*this)[key] = value; }
  BOOL RemoveKey(DWORD key) { return Remove(HashKey(key), key); }

  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) { GxMapInitHashTable(nHashSize, bAllocNow); }
  void GxMapGetNextAssoc(POSITION& rPos, DWORD& rKey, LONG& rValue) const;
  void GetNextAssoc(POSITION& rPos, DWORD& rKey, LONG& rValue) const { GxMapGetNextAssoc(rPos, rKey, rValue); }

  // Key renumbering for inserted, removed and moved rows or columns; the hash size stays.
  void ShiftKeysForInsert(DWORD nFirst, DWORD nCount);
  void ShiftKeysForRemove(DWORD nFirst, DWORD nLast);
  void MoveKeys(DWORD nFirst, DWORD nLast, DWORD nDest);

  CGXCollMapDWordToLong& operator=(const CGXCollMapDWordToLong& other);

  // WORD count, then per entry the key and the value as DWORDs. More than 65535 entries cannot be stored: the
  // archive exception is raised instead of writing a count that would not read back.
  void Serialize(CArchive& ar) override;

protected:
  UINT HashKey(DWORD key) const { return (key >> 4) % m_map.m_nHashTableSize; }
  template <class F>
  void Renumber(F newKey);
};

class CGXMapDWordToLong : public CGXCollMapDWordToLong {
  DECLARE_SERIAL(CGXMapDWordToLong)

public:
  explicit CGXMapDWordToLong(int nBlockSize = 10) : CGXCollMapDWordToLong(nBlockSize) {}
  CGXMapDWordToLong(const CGXMapDWordToLong&) = delete;
  virtual CGXMapDWordToLong& operator=(const CGXMapDWordToLong& other);
};

// (row, column) -> CObject*; bucket (((key2 & 0xFFFF) << 12) | ((key1 & 0xFFFF) >> 4)) mod hash size.
// The map does not own its objects.
class CMapNdxToOb : public CObject, public CGXMapBase<CGXAssocKey8<CObject*>> {
  DECLARE_SERIAL(CMapNdxToOb)

public:
  explicit CMapNdxToOb(int nBlockSize = 10);
  CMapNdxToOb(const CMapNdxToOb&) = delete;
  CMapNdxToOb& operator=(const CMapNdxToOb&) = delete;
  ~CMapNdxToOb() override;

  BOOL Lookup(DWORD key1, DWORD key2, CObject*& rValue) const;
  CObject*& operator()(DWORD key1, DWORD key2);
  void SetAt(DWORD key1, DWORD key2, CObject* pValue) { (*this)(key1, key2) = pValue; }
  BOOL RemoveKey(DWORD key1, DWORD key2) { return Remove(HashKey(key1, key2), CGXKey8{key1, key2}); }

  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) { GxMapInitHashTable(nHashSize, bAllocNow); }
  void GxMapGetNextAssoc(POSITION& rPos, DWORD& rKey1, DWORD& rKey2, CObject*& rValue) const;
  void GetNextAssoc(POSITION& rPos, DWORD& rKey1, DWORD& rKey2, CObject*& rValue) const {
    GxMapGetNextAssoc(rPos, rKey1, rKey2, rValue);
  }

  // WORD count, then per entry both key words and the object with its class (at most 65535 entries).
  void Serialize(CArchive& ar) override;

protected:
  UINT HashKey(DWORD key1, DWORD key2) const {
    return (((key2 & 0xFFFF) << 12) | ((key1 & 0xFFFF) >> 4)) % m_map.m_nHashTableSize;
  }
};

class CGXMapCellToOb : public CMapNdxToOb {
  DECLARE_SERIAL(CGXMapCellToOb)

public:
  explicit CGXMapCellToOb(int nBlockSize = 10) : CMapNdxToOb(nBlockSize) {}
};

// 8-byte key (two DWORDs) -> pointer; bucket key word 1 mod hash size. Removing the last entry empties the whole
// map, bucket table included. Never archived.
class CGXMapByte8ToPtr : public CObject, public CGXMapBase<CGXAssocKey8<void*>> {
  DECLARE_DYNAMIC(CGXMapByte8ToPtr)

public:
  explicit CGXMapByte8ToPtr(int nBlockSize = 10);
  CGXMapByte8ToPtr(const CGXMapByte8ToPtr&) = delete;
  CGXMapByte8ToPtr& operator=(const CGXMapByte8ToPtr&) = delete;
  ~CGXMapByte8ToPtr() override;

  BOOL Lookup(DWORD key1, DWORD key2, void*& rValue) const;
  void*& operator()(DWORD key1, DWORD key2);
  BOOL RemoveKey(DWORD key1, DWORD key2) { return Remove(key1 % m_map.m_nHashTableSize, CGXKey8{key1, key2}, TRUE); }

  void InitHashTable(UINT nHashSize, BOOL bAllocNow = TRUE) { GxMapInitHashTable(nHashSize, bAllocNow); }
  void GxMapGetNextAssoc(POSITION& rPos, DWORD& rKey1, DWORD& rKey2, void*& rValue) const;
};

// Archive helper of the maps: the 16-bit entry count, refused above 65535.
void GxStoreMapCount(CArchive& ar, int nCount);
