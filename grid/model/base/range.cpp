/*
 * Builds ranges with ordered bounds and tests, intersects and unites them. The type decides which
 * bounds count: a rows range has no column limits and a columns range no row limits, so each
 * operation looks at the types before it compares numbers. Intersection and union write their
 * result into this range, which may itself be one of the operands.
 */
#include "grid/model/base/range.h"

#include <algorithm>

CGXRange::CGXRange(const CGXRange* pRange) {
  if (pRange)
    *this = *pRange;
}

CGXRange& CGXRange::SetCells(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  rtType = rtCells;
  // Corners may come in either order: rows 8 and 2 give top 2 and bottom 8.
  top = std::min(nRow1, nRow2);
  bottom = std::max(nRow1, nRow2);
  left = std::min(nCol1, nCol2);
  right = std::max(nCol1, nCol2);
  m_bValid = TRUE;
  return *this;
}

CGXRange& CGXRange::SetRows(ROWCOL nFrom, ROWCOL nTo) {
  rtType = rtRows;
  top = std::min(nFrom, nTo);
  bottom = std::max(nFrom, nTo);
  // Clearing the unused bounds lets two ranges over the same rows compare equal, whatever they
  // held before.
  left = right = 0;
  m_bValid = TRUE;
  return *this;
}

CGXRange& CGXRange::SetCols(ROWCOL nFrom, ROWCOL nTo) {
  rtType = rtCols;
  left = std::min(nFrom, nTo);
  right = std::max(nFrom, nTo);
  top = bottom = 0;
  m_bValid = TRUE;
  return *this;
}

CGXRange& CGXRange::SetTable() {
  // The bounds keep their old values, which operator== still compares.
  rtType = rtTable;
  m_bValid = TRUE;
  return *this;
}

CGXRange& CGXRange::ExpandRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) {
  // Rows 3..5 expanded with columns 1..20 become the block of rows 3..5 and columns 1..20; a block
  // of cells keeps its bounds.
  switch (rtType) {
  case rtRows:
    left = nLeft;
    right = nRight;
    break;
  case rtCols:
    top = nTop;
    bottom = nBottom;
    break;
  case rtTable:
    top = nTop;
    left = nLeft;
    bottom = nBottom;
    right = nRight;
    break;
  default:
    break;
  }
  rtType = rtCells;
  return *this;
}

BOOL CGXRange::IsCellInRange(ROWCOL nRow, ROWCOL nCol) const {
  if (!m_bValid)
    return FALSE;
  switch (rtType) {
  case rtTable:
    return TRUE;
  case rtRows:
    return nRow >= top && nRow <= bottom;
  case rtCols:
    return nCol >= left && nCol <= right;
  default:
    return nRow >= top && nRow <= bottom && nCol >= left && nCol <= right;
  }
}

BOOL CGXRange::IntersectRange(const CGXRange& r1, const CGXRange& r2) {
  // A table sets no limit, so the other operand is the result.
  if (r1.IsTable() || r2.IsTable()) {
    *this = r1.IsTable() ? r2 : r1;
    m_bValid = TRUE;
    return m_bValid;
  }
  if ((r1.IsRows() && r2.IsCols()) || (r1.IsCols() && r2.IsRows())) {
    const CGXRange& rows = r1.IsRows() ? r1 : r2;
    const CGXRange& cols = r1.IsRows() ? r2 : r1;
    rtType = rtCells;
    top = rows.top;
    bottom = rows.bottom;
    left = cols.left;
    right = cols.right;
    m_bValid = TRUE;
    return m_bValid;
  }
  if (r1.IsCells() && r2.IsCells()) {
    rtType = rtCells;
    top = std::max(r1.top, r2.top);
    left = std::max(r1.left, r2.left);
    bottom = std::min(r1.bottom, r2.bottom);
    right = std::min(r1.right, r2.right);
    // Disjoint operands leave crossed bounds: rows 1..3 and 5..9 give top 5 and bottom 3, hence an
    // invalid range.
    m_bValid = bottom >= top && right >= left;
    return m_bValid;
  }
  if (r1.IsRows() || r2.IsRows()) {
    // The other operand (r2 when both are rows) gives the columns and the type.
    const CGXRange& other = r2.IsRows() && !r1.IsRows() ? r1 : r2;
    // Rows 2..8 with a block of rows 5..12 and columns 1..3 give the block of rows 5..8 and
    // columns 1..3.
    ROWCOL t = std::max(r1.top, r2.top), b = std::min(r1.bottom, r2.bottom);
    rtType = other.rtType;
    left = other.left;
    right = other.right;
    top = t;
    bottom = b;
    m_bValid = bottom >= top;
    return m_bValid;
  }
  // A columns range with a block or another columns range.
  const CGXRange& other = r2.IsCols() && !r1.IsCols() ? r1 : r2;
  ROWCOL l = std::max(r1.left, r2.left), r = std::min(r1.right, r2.right);
  rtType = other.rtType;
  top = other.top;
  bottom = other.bottom;
  left = l;
  right = r;
  m_bValid = right >= left;
  return m_bValid;
}

BOOL CGXRange::UnionRange(const CGXRange& r1, const CGXRange& r2) {
  // Whole rows together with whole columns are covered by no smaller type than the table.
  if (r1.IsTable() || r2.IsTable() || (r1.IsRows() && r2.IsCols()) || (r1.IsCols() && r2.IsRows())) {
    rtType = rtTable;
  } else if (r1.IsCols() || r2.IsCols()) {
    ROWCOL l = std::min(r1.left, r2.left), r = std::max(r1.right, r2.right);
    SetCols(l, r);
  } else if (r1.IsRows() || r2.IsRows()) {
    ROWCOL t = std::min(r1.top, r2.top), b = std::max(r1.bottom, r2.bottom);
    SetRows(t, b);
  } else {
    // The result is the bounding block, so it can hold cells of neither operand: cells (1,1) and
    // (3,3) give a block that includes (2,2).
    ROWCOL t = std::min(r1.top, r2.top), l = std::min(r1.left, r2.left);
    ROWCOL b = std::max(r1.bottom, r2.bottom), r = std::max(r1.right, r2.right);
    SetCells(t, l, b, r);
  }
  m_bValid = TRUE;
  return m_bValid;
}
