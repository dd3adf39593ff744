#include "grid/model/style/style_ptr_array.h"

#include "grid/model/state/library_state.h"
#include "grid/model/state/store_feature_imps.h"
#include "grid/model/style/style.h"

namespace {

// Deletes the entries index .. index + count - 1 that exist as T and removes them.
template <class T>
void DeleteEntries(CPtrArray& array, INT_PTR index, INT_PTR count) {
  if (index < 0 || index >= array.GetSize() || count <= 0) return;
  if (count > array.GetSize() - index) count = array.GetSize() - index;
  // One look at each slot: a large array holds mostly nulls.
  void** slots = array.GetData();
  for (INT_PTR i = index; i < index + count; ++i)
    if (slots[i]) delete static_cast<T*>(slots[i]);
  if (index == 0 && count == array.GetSize()) array.RemoveAll();
  else array.RemoveAt(index, count);
}

}  // namespace

// ---- CGXStylePtrArray

CGXStylePtrArray::CGXStylePtrArray(const CGXStylePtrArray& other) : CPtrArray() { *this = other; }

CGXStylePtrArray::~CGXStylePtrArray() { DeleteAll(); }

CGXStylePtrArray& CGXStylePtrArray::operator=(const CGXStylePtrArray& other) {
  if (this == &other) return *this;
  DeleteAll();
  SetSize(other.GetSize());
  for (INT_PTR i = 0; i < other.GetSize(); ++i)
    if (CGXStyle* s = other.GetAt(i)) SetAt(i, s->Clone());
  return *this;
}

void CGXStylePtrArray::DeleteAll() { DeleteEntries<CGXStyle>(*this, 0, GetSize()); }

void CGXStylePtrArray::DeleteRange(INT_PTR nIndex, INT_PTR nCount) { DeleteEntries<CGXStyle>(*this, nIndex, nCount); }

void CGXStylePtrArray::Serialize(CArchive& ar) {
  if (CGXAbstractGridDocSerializeImp* imp = GXGetLibraryState()->m_pDocSerializeImp)
    imp->SerializeStylePtrArray(this, ar);
}

// ---- CGXStylePtrArrayPtrArray

CGXStylePtrArrayPtrArray::CGXStylePtrArrayPtrArray(const CGXStylePtrArrayPtrArray& other) : CPtrArray() {
  *this = other;
}

CGXStylePtrArrayPtrArray::~CGXStylePtrArrayPtrArray() { DeleteAll(); }

CGXStylePtrArrayPtrArray& CGXStylePtrArrayPtrArray::operator=(const CGXStylePtrArrayPtrArray& other) {
  if (this == &other) return *this;
  DeleteAll();
  SetSize(other.GetSize());
  for (INT_PTR i = 0; i < other.GetSize(); ++i)
    if (CGXStylePtrArray* row = other.GetAt(i)) SetAt(i, new CGXStylePtrArray(*row));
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
