// Arrays of owned style pointers: one row or column of styles, and the rows of a cell store.
#pragma once
#include "platform/collections/arrays.h"

class CArchive;
class CGXStyle;

// Pointers to CGXStyle by index, null allowed; the array owns its styles and copies clone them.
class CGXStylePtrArray : public CPtrArray {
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
class CGXStylePtrArrayPtrArray : public CPtrArray {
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
