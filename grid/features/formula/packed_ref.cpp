#include "grid/features/formula/packed_ref.h"

#include <utility>

GX_PACKED_REF GxMakeCellRef(DWORD nRow, DWORD nCol) {
  GX_PACKED_REF ref{};
  ref.SetFirstRow(nRow);
  ref.SetFirstCol(nCol);
  ref.dwCols |= GX_REF_SINGLE_CELL;
  GxNormalizeRange(ref);
  return ref;
}

GX_PACKED_REF GxMakeRangeRef(DWORD nFirstRow, DWORD nFirstCol, DWORD nLastRow, DWORD nLastCol) {
  GX_PACKED_REF ref{};
  ref.SetFirstRow(nFirstRow);
  ref.SetLastRow(nLastRow);
  ref.SetFirstCol(nFirstCol);
  ref.SetLastCol(nLastCol);
  GxNormalizeRange(ref);
  return ref;
}

void GxNormalizeRange(GX_PACKED_REF& ref) {
  if (ref.IsSingleCell()) {
    ref.SetLastRow(ref.FirstRow());
    ref.SetLastCol(ref.FirstCol());
    ref.dwCols &= ~(GX_REF_LAST_ROW_ABS | GX_REF_LAST_COL_ABS);
    if (ref.dwCols & GX_REF_FIRST_ROW_ABS) ref.dwCols |= GX_REF_LAST_ROW_ABS;
    if (ref.dwCols & GX_REF_FIRST_COL_ABS) ref.dwCols |= GX_REF_LAST_COL_ABS;
    return;
  }
  if (ref.FirstRow() > ref.LastRow()) {
    DWORD first = ref.FirstRow(), last = ref.LastRow();
    ref.SetFirstRow(last);
    ref.SetLastRow(first);
    const BOOL firstAbs = (ref.dwCols & GX_REF_FIRST_ROW_ABS) != 0, lastAbs = (ref.dwCols & GX_REF_LAST_ROW_ABS) != 0;
    ref.dwCols &= ~(GX_REF_FIRST_ROW_ABS | GX_REF_LAST_ROW_ABS);
    if (lastAbs) ref.dwCols |= GX_REF_FIRST_ROW_ABS;
    if (firstAbs) ref.dwCols |= GX_REF_LAST_ROW_ABS;
  }
  if (ref.FirstCol() > ref.LastCol()) {
    DWORD first = ref.FirstCol(), last = ref.LastCol();
    ref.SetFirstCol(last);
    ref.SetLastCol(first);
    const BOOL firstAbs = (ref.dwCols & GX_REF_FIRST_COL_ABS) != 0, lastAbs = (ref.dwCols & GX_REF_LAST_COL_ABS) != 0;
    ref.dwCols &= ~(GX_REF_FIRST_COL_ABS | GX_REF_LAST_COL_ABS);
    if (lastAbs) ref.dwCols |= GX_REF_FIRST_COL_ABS;
    if (firstAbs) ref.dwCols |= GX_REF_LAST_COL_ABS;
  }
}
