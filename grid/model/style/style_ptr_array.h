// Arrays of owned style pointers: one row or column of styles, and the rows of a cell store.
#pragma once
#include "platform/collections/arrays.h"

class CArchive;
class CGXStyle;

// A pointer array that is mostly null, as a store's rows and cells are: null entries are made and passed over in
// runs at the speed of a memory copy, so that a large array of few entries costs little to size, walk and free.
class GXSparsePtrArray : public CPtrArray {
public:
  // Sizes an empty array to nSize null entries.
  void SetNullSize(INT_PTR nSize);
  // The index of the first non-null entry at or after nIndex; GetSize() when there is none.
  INT_PTR NextEntry(INT_PTR nIndex) const;
};

// Pointers to CGXStyle by index, null allowed; the array owns its styles and copies clone them.
class CGXStylePtrArray : public GXSparsePtrArray {
public:
  CGXStylePtrArray() = default;
  CGXStylePtrArray(const CGXStylePtrArray& other);
  ~CGXStylePtrArray() override;
  CGXStylePtrArray& operator=(const CGXStylePtrArray& other);

  CGXStyle* GetAt(INT_PTR nIndex) const { return static_cast<CGXStyle*>(CPtrArray::GetAt(nIndex)); }
  // The style at an index, null past the end.
  CGXStyle* GetStyle(INT_PTR nIndex) const { return nIndex >= 0 && nIndex < GetSize() ? GetAt(nIndex) : nullptr; }
  // Deletes every style and empties the array.
  void DeleteAll();
  // Deletes and removes the entries nIndex .. nIndex + nCount - 1 that exist.
  void DeleteRange(INT_PTR nIndex, INT_PTR nCount);

  void Serialize(CArchive& ar) override;
};

// Rows of cell styles by row index, null allowed; owns its rows.
class CGXStylePtrArrayPtrArray : public GXSparsePtrArray {
public:
  CGXStylePtrArrayPtrArray() = default;
  CGXStylePtrArrayPtrArray(const CGXStylePtrArrayPtrArray& other);
  ~CGXStylePtrArrayPtrArray() override;
  CGXStylePtrArrayPtrArray& operator=(const CGXStylePtrArrayPtrArray& other);

  CGXStylePtrArray* GetAt(INT_PTR nIndex) const { return static_cast<CGXStylePtrArray*>(CPtrArray::GetAt(nIndex)); }
  CGXStylePtrArray* GetRow(INT_PTR nIndex) const {
    return nIndex >= 0 && nIndex < GetSize() ? GetAt(nIndex) : nullptr;
  }
  void DeleteAll();
  void DeleteRange(INT_PTR nIndex, INT_PTR nCount);

  void Serialize(CArchive& ar) override;
};

// Moves the entries nFirst .. nFirst + nCount - 1 so that the block starts at nDest; objects move, none is deleted.
void GxMovePtrArrayBlock(CPtrArray& array, INT_PTR nFirst, INT_PTR nCount, INT_PTR nDest);
