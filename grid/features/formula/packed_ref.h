// The engine's packed cell reference: three 32-bit words naming a cell or a range with its absolute marks. Cell
// references in formulas, ranges, the used area, changed ranges and named ranges all take this form.
#pragma once
#include "platform/base/types.h"

enum : DWORD {
  GX_MAX_ENGINE_ROW = 8388607,
  GX_MAX_ENGINE_COL = 4095,
  GX_REF_ROW_MASK = 0x00FFFFFF,        // words 1 and 2
  GX_REF_COL_MASK = 0x1FFF,            // word 3, first column at bit 0, last column at bit 15
  GX_REF_FIRST_ROW_ABS = 1u << 13,
  GX_REF_FIRST_COL_ABS = 1u << 14,
  GX_REF_LAST_COL_SHIFT = 15,
  GX_REF_LAST_ROW_ABS = 1u << 28,
  GX_REF_LAST_COL_ABS = 1u << 29,
  GX_REF_SINGLE_CELL = 1u << 30,
};

struct GX_PACKED_REF {
  DWORD dwFirstRow;  // bits 0-23
  DWORD dwLastRow;   // bits 0-23
  DWORD dwCols;      // columns, absolute marks and the single-cell bit

  DWORD FirstRow() const { return dwFirstRow & GX_REF_ROW_MASK; }
  DWORD LastRow() const { return dwLastRow & GX_REF_ROW_MASK; }
  DWORD FirstCol() const { return dwCols & GX_REF_COL_MASK; }
  DWORD LastCol() const { return (dwCols >> GX_REF_LAST_COL_SHIFT) & GX_REF_COL_MASK; }
  BOOL IsSingleCell() const { return (dwCols & GX_REF_SINGLE_CELL) != 0; }

  void SetFirstRow(DWORD nRow) { dwFirstRow = (dwFirstRow & ~GX_REF_ROW_MASK) | (nRow & GX_REF_ROW_MASK); }
  void SetLastRow(DWORD nRow) { dwLastRow = (dwLastRow & ~GX_REF_ROW_MASK) | (nRow & GX_REF_ROW_MASK); }
  void SetFirstCol(DWORD nCol) { dwCols = (dwCols & ~GX_REF_COL_MASK) | (nCol & GX_REF_COL_MASK); }
  void SetLastCol(DWORD nCol) {
    dwCols = (dwCols & ~(GX_REF_COL_MASK << GX_REF_LAST_COL_SHIFT)) | ((nCol & GX_REF_COL_MASK) << GX_REF_LAST_COL_SHIFT);
  }
  // Same rows and columns, absolute marks aside.
  BOOL SameArea(const GX_PACKED_REF& o) const {
    return FirstRow() == o.FirstRow() && LastRow() == o.LastRow() && FirstCol() == o.FirstCol() &&
           LastCol() == o.LastCol();
  }
  BOOL Contains(DWORD nRow, DWORD nCol) const {
    return nRow >= FirstRow() && nRow <= LastRow() && nCol >= FirstCol() && nCol <= LastCol();
  }
};

// A relative single-cell reference, normalised.
GX_PACKED_REF GxMakeCellRef(DWORD nRow, DWORD nCol);
// A relative range reference over the rows and columns given (in any order), normalised.
GX_PACKED_REF GxMakeRangeRef(DWORD nFirstRow, DWORD nFirstCol, DWORD nLastRow, DWORD nLastCol);

// Orders the corners: rows swap with their row-absolute marks, columns with their column-absolute marks. A
// single-cell reference gets its first corner copied into the second.
void GxNormalizeRange(GX_PACKED_REF& ref);
