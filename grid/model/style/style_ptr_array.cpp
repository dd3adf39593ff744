#include "grid/model/style/style_ptr_array.h"

#include <algorithm>
#include <cstring>

#include "grid/model/state/library_state.h"
#include "grid/model/state/store_feature_imps.h"
#include "grid/model/style/style.h"

namespace {

// A run of null entries to copy from and compare with.
constexpr INT_PTR kNullRun = 4096;
void* const kNulls[kNullRun] = {};

// How many entries ahead of its delete an entry is fetched: a large store's entries lie beyond the caches, and
// waiting for each in turn was most of the time the store took to go.
constexpr int kFetchAhead = 8;

// Both cache lines of a style (its owned parts lie in either), the first of a row (its array's address).
inline void FetchEntry(const CGXStyle* p) {
  __builtin_prefetch(p);
  __builtin_prefetch(reinterpret_cast<const char*>(p) + 64);
}
inline void FetchEntry(const CGXStylePtrArray* p) { __builtin_prefetch(p); }

// Deletes the entries index .. index + count - 1 that exist as T and removes them.
template <class T>
void DeleteEntries(GXSparsePtrArray& array, INT_PTR index, INT_PTR count) {
  if (index < 0 || index >= array.GetSize() || count <= 0) return;
  if (count > array.GetSize() - index) count = array.GetSize() - index;
  const INT_PTR end = index + count;
  INT_PTR ahead = array.NextEntry(index);
  for (int n = 0; n < kFetchAhead && ahead < end; ++n, ahead = array.NextEntry(ahead + 1))
    FetchEntry(static_cast<const T*>(array.GetAt(ahead)));
  for (INT_PTR i = array.NextEntry(index); i < end; i = array.NextEntry(i + 1)) {
    if (ahead < end) {
      FetchEntry(static_cast<const T*>(array.GetAt(ahead)));
      ahead = array.NextEntry(ahead + 1);
    }
    delete static_cast<T*>(array.GetAt(i));
  }
  if (index == 0 && count == array.GetSize()) array.RemoveAll();
  else array.RemoveAt(index, count);
}

}  // namespace

// ---- GXSparsePtrArray

void GXSparsePtrArray::SetNullSize(INT_PTR nSize) {
  if (!IsEmpty()) platform::CollectionMisuse("GXSparsePtrArray::SetNullSize: the array is not empty");
  m_data.reserve((size_t)std::max<INT_PTR>(nSize, 0));
  while (GetSize() < nSize) {
    const INT_PTR nRun = std::min(kNullRun, nSize - GetSize());
    m_data.insert(m_data.end(), kNulls, kNulls + nRun);
  }
}

INT_PTR GXSparsePtrArray::NextEntry(INT_PTR nIndex) const {
  const INT_PTR nSize = GetSize();
  if (nIndex < 0) nIndex = 0;
  void* const* slots = m_data.data();
  // In a dense array the next entry is most often the one asked for: no run of nulls to compare.
  if (nIndex < nSize && slots[nIndex]) return nIndex;
  while (nIndex < nSize) {
    const INT_PTR nRun = std::min(kNullRun, nSize - nIndex);
    if (memcmp(slots + nIndex, kNulls, (size_t)nRun * sizeof(void*)) != 0) break;
    nIndex += nRun;
  }
  while (nIndex < nSize && !slots[nIndex]) nIndex++;
  return nIndex;
}

// ---- CGXStylePtrArray

CGXStylePtrArray::CGXStylePtrArray(const CGXStylePtrArray& other) : GXSparsePtrArray() { *this = other; }

CGXStylePtrArray::~CGXStylePtrArray() { DeleteAll(); }

CGXStylePtrArray& CGXStylePtrArray::operator=(const CGXStylePtrArray& other) {
  if (this == &other) return *this;
  DeleteAll();
  SetNullSize(other.GetSize());
  for (INT_PTR i = other.NextEntry(0); i < other.GetSize(); i = other.NextEntry(i + 1))
    SetAt(i, other.GetAt(i)->Clone());
  return *this;
}

void CGXStylePtrArray::DeleteAll() { DeleteEntries<CGXStyle>(*this, 0, GetSize()); }

void CGXStylePtrArray::DeleteRange(INT_PTR nIndex, INT_PTR nCount) { DeleteEntries<CGXStyle>(*this, nIndex, nCount); }

void CGXStylePtrArray::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = GXGetLibraryState()->m_pDocSerializeImp)
    imp->SerializeStylePtrArray(this, ar);
}

// ---- CGXStylePtrArrayPtrArray

CGXStylePtrArrayPtrArray::CGXStylePtrArrayPtrArray(const CGXStylePtrArrayPtrArray& other) : GXSparsePtrArray() {
  *this = other;
}

CGXStylePtrArrayPtrArray::~CGXStylePtrArrayPtrArray() { DeleteAll(); }

CGXStylePtrArrayPtrArray& CGXStylePtrArrayPtrArray::operator=(const CGXStylePtrArrayPtrArray& other) {
  if (this == &other) return *this;
  DeleteAll();
  SetNullSize(other.GetSize());
  for (INT_PTR i = other.NextEntry(0); i < other.GetSize(); i = other.NextEntry(i + 1))
    SetAt(i, new CGXStylePtrArray(*other.GetAt(i)));
  return *this;
}

void CGXStylePtrArrayPtrArray::DeleteAll() { DeleteEntries<CGXStylePtrArray>(*this, 0, GetSize()); }

void CGXStylePtrArrayPtrArray::DeleteRange(INT_PTR nIndex, INT_PTR nCount) {
  DeleteEntries<CGXStylePtrArray>(*this, nIndex, nCount);
}

void CGXStylePtrArrayPtrArray::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = GXGetLibraryState()->m_pDocSerializeImp)
    imp->SerializeStylePtrArrayPtrArray(this, ar);
}

// ---- block move

void GxMovePtrArrayBlock(CPtrArray& array, INT_PTR nFirst, INT_PTR nCount, INT_PTR nDest) {
  INT_PTR last = array.GetSize() - 1;
  if (nDest == nFirst || nCount <= 0 || (nFirst > last && nDest > last)) return;
  INT_PTR from = nFirst;
  INT_PTR to = nDest;
  // Null entries make room for the block at its new place; a block below it moves up by their count.
  if (nDest < nFirst) {
    array.InsertAt(nDest, (void*)nullptr, nCount);
    from = nFirst + nCount;
  } else {
    INT_PTR at = nDest + nCount;
    if (at >= array.GetSize()) array.SetSize(at + nCount);
    else array.InsertAt(at, (void*)nullptr, nCount);
    to = at;  // removing the old block below brings the moved entries down to nDest
  }
  INT_PTR n = 0;
  for (; n < nCount && from + n < array.GetSize(); ++n) array.SetAt(to + n, array.GetAt(from + n));
  INT_PTR removed = nCount;
  if (from + removed > array.GetSize()) removed = array.GetSize() - from;
  if (removed > 0) array.RemoveAt(from, removed);
}
