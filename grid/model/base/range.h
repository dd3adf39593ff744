// CGXRange: a block of cells, whole rows, whole columns or the whole table. Bounds are inclusive.
#pragma once
#include "platform/base/types.h"

class CArchive;

// Row and column numbers of the grid.
typedef DWORD ROWCOL;

class CGXRange {
public:
  enum RangeType : int { rtCells = 0, rtRows = 1, rtCols = 2, rtTable = 3 };

  CGXRange() = default;
  CGXRange(const CGXRange&) = default;
  CGXRange& operator=(const CGXRange&) = default;
  explicit CGXRange(const CGXRange* pRange);
  CGXRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) { SetCells(nTop, nLeft, nBottom, nRight); }
  CGXRange(ROWCOL nRow, ROWCOL nCol) { SetCells(nRow, nCol, nRow, nCol); }

  CGXRange& SetCells(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2);
  CGXRange& SetCells(ROWCOL nRow, ROWCOL nCol) { return SetCells(nRow, nCol, nRow, nCol); }
  CGXRange& SetRows(ROWCOL nFrom, ROWCOL nTo);
  CGXRange& SetRows(ROWCOL nRow) { return SetRows(nRow, nRow); }
  CGXRange& SetCols(ROWCOL nFrom, ROWCOL nTo);
  CGXRange& SetCols(ROWCOL nCol) { return SetCols(nCol, nCol); }
  CGXRange& SetTable();

  // Gives rows, columns and table ranges the missing bounds; the range becomes a block of cells.
  CGXRange& ExpandRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
  BOOL IsCellInRange(ROWCOL nRow, ROWCOL nCol) const;
  // Set this range and return its valid flag.
  BOOL IntersectRange(const CGXRange& r1, const CGXRange& r2);
  BOOL UnionRange(const CGXRange& r1, const CGXRange& r2);

  BOOL IsCells() const { return rtType == rtCells; }
  BOOL IsRows() const { return rtType == rtRows; }
  BOOL IsCols() const { return rtType == rtCols; }
  BOOL IsTable() const { return rtType == rtTable; }
  BOOL IsValid() const { return m_bValid != 0; }
  ROWCOL GetHeight() const { return bottom - top + 1; }
  ROWCOL GetWidth() const { return right - left + 1; }

  friend bool operator==(const CGXRange& a, const CGXRange& b) {
    return a.rtType == b.rtType && a.top == b.top && a.left == b.left && a.bottom == b.bottom &&
           a.right == b.right && a.m_bValid == b.m_bValid;
  }

  // The six 32-bit fields, in this order.
  int rtType = rtCells;
  ROWCOL top = 0;
  ROWCOL left = 0;
  ROWCOL bottom = 0;
  ROWCOL right = 0;
  BOOL m_bValid = FALSE;
};

// Archive form of a range: top, left, bottom, right as DWORDs, then type and valid flag as one BYTE each.
void GxStoreRange(CArchive& ar, const CGXRange& range);
void GxLoadRange(CArchive& ar, CGXRange& range);
