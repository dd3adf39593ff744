// CGXRangeList: an owned list of ranges (a grid's selection, its covered cells) that follows the grid when rows or
// columns are inserted, removed or moved.
#pragma once
#include "grid/model/base/range.h"
#include "platform/collections/arrays.h"
#include "platform/collections/lists.h"

class CGXRangeList : public CPtrList {
  DECLARE_SERIAL(CGXRangeList)

public:
  CGXRangeList() : CPtrList(10) {}
  CGXRangeList(const CGXRangeList&) = delete;
  ~CGXRangeList() override;

  // Version 1; storing drops the invalid ranges first; loading appends. Another stored version raises the
  // bad-schema archive exception.
  void Serialize(CArchive& ar) override;
  // This list becomes copies of the other list's valid ranges.
  virtual CGXRangeList& operator=(const CGXRangeList& other);

  CGXRange* GetNext(POSITION& rPosition) const {
    return static_cast<CGXRange*>(CPtrList::GetNext(rPosition));
  }
  CGXRange* GetAt(POSITION position) const { return static_cast<CGXRange*>(CPtrList::GetAt(position)); }
  CGXRange* GetHead() const { return static_cast<CGXRange*>(CPtrList::GetHead()); }
  CGXRange* GetTail() const { return static_cast<CGXRange*>(CPtrList::GetTail()); }

  // The position of the first range that holds the cell, null when none.
  POSITION FindRange(ROWCOL nRow, ROWCOL nCol) const;
  // TRUE when a range other than the one at posSkip holds the cell.
  BOOL IsCellInList(ROWCOL nRow, ROWCOL nCol, POSITION posSkip = nullptr) const;
  BOOL IsAnyCellFromCol(ROWCOL nCol) const;
  BOOL IsAnyCellFromRow(ROWCOL nRow) const;

  void DeleteAll();
  void DeleteAt(POSITION position);
  void DeleteInvalidRanges();

  void InsertRows(ROWCOL nRow, ROWCOL nCount);
  void InsertCols(ROWCOL nCol, ROWCOL nCount);
  // Ranges inside the removed block become invalid; bottoms (rights) are clipped to the last row (column).
  void RemoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nLastRow);
  void RemoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nLastCol);
  // Ranges whose first row (column) lies in the moved block move with it; the rows between close the gap.
  void MoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, ROWCOL nLastRow);
  void MoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, ROWCOL nLastCol);

  // The sorted, merged intervals of columns (rows) the valid ranges cover; rows ranges and the table reach to
  // nCount. bWholeOnly takes only columns (rows) ranges and the table. TRUE when any interval was found.
  BOOL GetColArray(ROWCOL nCount, CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly) const;
  BOOL GetRowArray(ROWCOL nCount, CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly) const;
};
