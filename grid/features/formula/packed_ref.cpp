/*
 * Builds packed cell and range references and keeps their corners ordered. Both makers fill in the
 * corners and finish with GxNormalizeRange, which callers must also run after changing corners by
 * hand.
 */
#include "grid/features/formula/packed_ref.h"

#include <utility>

namespace {
// Exchanges the two absolute-mark bits of a corner pair.
void SwapMarks(DWORD& dwCols, DWORD dwFirst, DWORD dwLast) {
  // Both bits are read before either is cleared, or the exchange would lose them.
  const BOOL bFirst = (dwCols & dwFirst) != 0, bLast = (dwCols & dwLast) != 0;
  dwCols &= ~(dwFirst | dwLast);
  if (bLast) dwCols |= dwFirst;
  if (bFirst) dwCols |= dwLast;
}
}  // namespace

GX_PACKED_REF GxMakeCellRef(DWORD nRow, DWORD nCol) {
  GX_PACKED_REF ref{};
  ref.SetFirstRow(nRow);
  ref.SetFirstCol(nCol);
  ref.dwCols |= GX_REF_SINGLE_CELL;
  // Copies the first corner to the last, which was not set here.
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
  // A single cell keeps both corners and their absolute marks equal, with the first corner
  // deciding.
  if (ref.IsSingleCell()) {
    ref.SetLastRow(ref.FirstRow());
    ref.SetLastCol(ref.FirstCol());
    ref.dwCols &= ~(GX_REF_LAST_ROW_ABS | GX_REF_LAST_COL_ABS);
    if (ref.dwCols & GX_REF_FIRST_ROW_ABS) ref.dwCols |= GX_REF_LAST_ROW_ABS;
    if (ref.dwCols & GX_REF_FIRST_COL_ABS) ref.dwCols |= GX_REF_LAST_COL_ABS;
    return;
  }
  // Rows and columns are ordered separately, each mark moving with its coordinate: $B1:A5 becomes
  // A1:$B5.
  if (ref.FirstRow() > ref.LastRow()) {
    const DWORD nFirst = ref.FirstRow();
    ref.SetFirstRow(ref.LastRow());
    ref.SetLastRow(nFirst);
    SwapMarks(ref.dwCols, GX_REF_FIRST_ROW_ABS, GX_REF_LAST_ROW_ABS);
  }
  if (ref.FirstCol() > ref.LastCol()) {
    const DWORD nFirst = ref.FirstCol();
    ref.SetFirstCol(ref.LastCol());
    ref.SetLastCol(nFirst);
    SwapMarks(ref.dwCols, GX_REF_FIRST_COL_ABS, GX_REF_LAST_COL_ABS);
  }
}
