/*
 * Implements the integer-keyed maps on top of the shared chained table: each access turns its key
 * into a bucket number and passes both to Find, which only searches, or to FindOrAdd, which makes
 * a missing entry. Copying, storing and renumbering run on one walk over the buckets, whose
 * position turns null with the last entry. Bucket numbers depend on the hash size, so lookup,
 * insertion and removal must use the same formula.
 */
#include "grid/model/base/coll_map.h"

#include "platform/object/archive.h"
#include "platform/object/exceptions.h"

IMPLEMENT_SERIAL(CGXCollMapDWordToLong, CObject, 0)
IMPLEMENT_SERIAL(CGXMapDWordToLong, CGXCollMapDWordToLong, 0)
IMPLEMENT_SERIAL(CMapNdxToOb, CObject, 0)
IMPLEMENT_SERIAL(CGXMapCellToOb, CMapNdxToOb, 0)
IMPLEMENT_DYNAMIC(CGXMapByte8ToPtr, CObject)

void GxStoreMapCount(CArchive& ar, int nCount) {
  // The count goes out as 16 bits: 65536 would be written as 0 and leave the entries unread on
  // loading.
  if (nCount < 0 || nCount > 0xFFFF)
    AfxThrowArchiveException(CArchiveException::genericException);
  ar << (WORD)nCount;
}

// CGXCollMapDWordToLong

CGXCollMapDWordToLong::CGXCollMapDWordToLong(int nBlockSize) : CGXMapBase(nBlockSize, 17) {}

CGXCollMapDWordToLong::~CGXCollMapDWordToLong() = default;

BOOL CGXCollMapDWordToLong::Lookup(DWORD key, LONG& rValue) const {
  // Sixteen neighbouring keys share a chain: with 17 buckets, 288 to 303 all give 18 mod 17 =
  // bucket 1. A miss leaves rValue unchanged.
  auto* p = Find(HashKey(key), key);
  if (p)
    rValue = p->value;
  return p != nullptr;
}

LONG& CGXCollMapDWordToLong::operator[](DWORD key) { return FindOrAdd(HashKey(key), key)->value; }

void CGXCollMapDWordToLong::GxMapGetNextAssoc(POSITION& rPos, DWORD& rKey, LONG& rValue) const {
  if (auto* p = m_map.GetNextAssoc(rPos)) {
    rKey = p->key;
    rValue = p->value;
  }
}

// Every entry goes to a temporary map under its new key (newKey answers false to drop it); the map is then
// emptied and refilled, keeping its hash size.
template <class F>
void CGXCollMapDWordToLong::Renumber(F newKey) {
  // New keys can equal old ones not yet visited: turning 5 into 6 in place would overwrite the old
  // entry 6.
  CGXCollMapDWordToLong temp(10);
  POSITION pos = GetStartPosition();
  while (pos) {
    DWORD key;
    LONG value;
    GxMapGetNextAssoc(pos, key, value);
    DWORD k = key;
    if (newKey(k))
      temp[k] = value;
  }
  // This frees the bucket table but keeps its size, from which the first insertion below allocates
  // it again.
  RemoveAll();
  pos = temp.GetStartPosition();
  while (pos) {
    DWORD key;
    LONG value;
    temp.GxMapGetNextAssoc(pos, key, value);
    (*this)[key] = value;
  }
}

void CGXCollMapDWordToLong::ShiftKeysForInsert(DWORD nFirst, DWORD nCount) {
  Renumber([&](DWORD& k) {
    if (k >= nFirst)
      k += nCount;
    return true;
  });
}

void CGXCollMapDWordToLong::ShiftKeysForRemove(DWORD nFirst, DWORD nLast) {
  // Removing 3 to 5 gives n = 3: key 4 is dropped and key 6 becomes 3.
  DWORD n = nLast - nFirst + 1;
  Renumber([&](DWORD& k) {
    if (k >= nFirst && k <= nLast)
      return false;
    if (k > nLast)
      k -= n;
    return true;
  });
}

void CGXCollMapDWordToLong::MoveKeys(DWORD nFirst, DWORD nLast, DWORD nDest) {
  // Signed 64-bit arithmetic: the offsets may be negative while every resulting key fits.
  const int64_t first = nFirst, last = nLast, n = last - first + 1;
  // For a move to higher keys, d is the insertion point in the old numbering: moving 2..3 to 5
  // gives n = 2 and d = 7, so 2 and 3 become 5 and 6 while 4 to 6 become 2 to 4. For a move to
  // lower keys nDest serves as it is: moving 5..6 to 2 makes them 2 and 3, and 2 to 4 become 4 to
  // 6.
  const int64_t d = nDest > nFirst ? (int64_t)nDest + n : (int64_t)nDest;
  Renumber([&](DWORD& k) {
    int64_t key = k;
    if (key >= first && key <= last)
      key = d >= first ? key - n - first + d : key - first + d;
    else if (key > last && key < d)
      key -= n;
    else if (key >= d && key < first)
      key += n;
    k = (DWORD)key;
    return true;
  });
}

CGXCollMapDWordToLong& CGXCollMapDWordToLong::operator=(const CGXCollMapDWordToLong& other) {
  // Without this test RemoveAll would empty the source before it is read.
  if (this == &other)
    return *this;
  RemoveAll();
  POSITION pos = other.GetStartPosition();
  while (pos) {
    DWORD key;
    LONG value;
    other.GxMapGetNextAssoc(pos, key, value);
    (*this)[key] = value;
  }
  return *this;
}

void CGXCollMapDWordToLong::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    GxStoreMapCount(ar, GetCount());
    POSITION pos = GetStartPosition();
    while (pos) {
      DWORD key;
      LONG value;
      GxMapGetNextAssoc(pos, key, value);
      ar << key << (DWORD)value;
    }
  } else {
    WORD nCount;
    ar >> nCount;
    for (WORD i = 0; i < nCount; i++) {
      DWORD key, value;
      ar >> key >> value;
      (*this)[key] = (LONG)value;
    }
  }
}

CGXMapDWordToLong& CGXMapDWordToLong::operator=(const CGXMapDWordToLong& other) {
  CGXCollMapDWordToLong::operator=(other);
  return *this;
}

// CMapNdxToOb

CMapNdxToOb::CMapNdxToOb(int nBlockSize) : CGXMapBase(nBlockSize, 17) {}

// The entries are freed, but the objects they point to are not deleted.
CMapNdxToOb::~CMapNdxToOb() = default;

BOOL CMapNdxToOb::Lookup(DWORD key1, DWORD key2, CObject*& rValue) const {
  auto* p = Find(HashKey(key1, key2), CGXKey8{key1, key2});
  if (p)
    rValue = p->value;
  return p != nullptr;
}

CObject*& CMapNdxToOb::operator()(DWORD key1, DWORD key2) {
  return FindOrAdd(HashKey(key1, key2), CGXKey8{key1, key2})->value;
}

void CMapNdxToOb::GxMapGetNextAssoc(POSITION& rPos, DWORD& rKey1, DWORD& rKey2, CObject*& rValue) const {
  if (auto* p = m_map.GetNextAssoc(rPos)) {
    rKey1 = p->key[0];
    rKey2 = p->key[1];
    rValue = p->value;
  }
}

void CMapNdxToOb::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    GxStoreMapCount(ar, GetCount());
    POSITION pos = GetStartPosition();
    while (pos) {
      DWORD key1, key2;
      CObject* value;
      GxMapGetNextAssoc(pos, key1, key2, value);
      ar << key1 << key2;
      ar << value;
    }
  } else {
    WORD nCount;
    ar >> nCount;
    for (WORD i = 0; i < nCount; i++) {
      DWORD key1, key2;
      CObject* value = nullptr;
      ar >> key1 >> key2;
      ar >> value;
      SetAt(key1, key2, value);
    }
  }
}

// CGXMapByte8ToPtr

CGXMapByte8ToPtr::CGXMapByte8ToPtr(int nBlockSize) : CGXMapBase(nBlockSize, 17) {}

CGXMapByte8ToPtr::~CGXMapByte8ToPtr() = default;

BOOL CGXMapByte8ToPtr::Lookup(DWORD key1, DWORD key2, void*& rValue) const {
  // Only key1 picks the bucket, so keys that differ in key2 alone share a chain and are told apart
  // by the comparison.
  auto* p = Find(key1 % m_map.m_nHashTableSize, CGXKey8{key1, key2});
  if (p)
    rValue = p->value;
  return p != nullptr;
}

void*& CGXMapByte8ToPtr::operator()(DWORD key1, DWORD key2) {
  return FindOrAdd(key1 % m_map.m_nHashTableSize, CGXKey8{key1, key2})->value;
}

void CGXMapByte8ToPtr::GxMapGetNextAssoc(POSITION& rPos, DWORD& rKey1, DWORD& rKey2, void*& rValue) const {
  if (auto* p = m_map.GetNextAssoc(rPos)) {
    rKey1 = p->key[0];
    rKey2 = p->key[1];
    rValue = p->value;
  }
}
