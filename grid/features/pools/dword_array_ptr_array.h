// CGXDWordArrayPtrArray: an array of owned CDWordArray lines (null where none was ever stored), the table behind
// the span-cell pool.
#pragma once
#include "platform/collections/arrays.h"

class CGXDWordArrayPtrArray : public CPtrArray {
  DECLARE_DYNAMIC(CGXDWordArrayPtrArray)

public:
  CGXDWordArrayPtrArray() = default;
  CGXDWordArrayPtrArray(const CGXDWordArrayPtrArray&) = delete;
  CGXDWordArrayPtrArray& operator=(const CGXDWordArrayPtrArray&) = delete;
  ~CGXDWordArrayPtrArray() override;

  // Version 1: the line count, then index and line of each stored line, then 0xFFFFFFFF. Loading refuses another
  // version (bad schema), and an index at or beyond the line count or read twice (bad index).
  void Serialize(CArchive& ar) override;
  // Deep copy: empties itself, then copies every line.
  virtual void Assign(const CGXDWordArrayPtrArray& other);

  CDWordArray* GetLine(INT_PTR nIndex) const {
    return nIndex >= 0 && nIndex < GetSize() ? static_cast<CDWordArray*>(GetAt(nIndex)) : nullptr;
  }
  // The line, created (and the array grown) when missing.
  CDWordArray* GetOrCreateLine(INT_PTR nIndex);
  // Deletes every line and empties the array.
  void DeleteAll();
  // Deletes the lines first..last (clamped to the array) and removes their entries.
  void RemoveLines(INT_PTR nFirst, INT_PTR nLast);
};
