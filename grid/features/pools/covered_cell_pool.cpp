/*
 * Keeps a sparse table in which the cells of a covered block all hold the same list position, so a
 * lookup takes two array reads. Rows are allocated when a block first reaches them; null stands
 * for a missing row, a missing column or an uncovered cell. RebuildPool empties the table and
 * refills it from the list through SetRange, which checks a block completely before writing it.
 */
#include "grid/features/pools/covered_cell_pool.h"

#include "grid/model/state/feature_installer.h"
#include "grid/model/base/range_list.h"

IMPLEMENT_DYNAMIC(CGXCoveredCellPool, CObject)

namespace {
// Keeps an accepted index plus one within the signed 32-bit range, so the casts to INT_PTR stay
// non-negative and the new array sizes cannot overflow.
constexpr ROWCOL kLimit = 0x7FFFFFFF;

CPtrArray* Row(const CGXPtrArrayPtrArray& rows, ROWCOL nRow) {
  return (INT_PTR)nRow < rows.GetSize() ? static_cast<CPtrArray*>(rows.GetAt((INT_PTR)nRow)) : nullptr;
}

void* Cell(const CPtrArray* row, ROWCOL nCol) {
  return row && (INT_PTR)nCol < row->GetSize() ? row->GetAt((INT_PTR)nCol) : nullptr;
}
}  // namespace

POSITION CGXCoveredCellPool::Lookup(ROWCOL nRow, ROWCOL nCol) const {
  if (nRow >= kLimit || nCol >= kLimit) return nullptr;
  return static_cast<POSITION>(Cell(Row(m_rows, nRow), nCol));
}

BOOL CGXCoveredCellPool::SetRange(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight, POSITION node) {
  // An inverted block would walk back over the whole table.
  if (nBottom < nTop || nRight < nLeft || nBottom >= kLimit || nRight >= kLimit) return FALSE;
  if (!node) {
    // nRight does not bound the clearing: for a block over columns 2 to 5, a call with nLeft 2 and
    // nRight 3 empties 2 to 5.
    for (ROWCOL r = nTop; r <= nBottom; r++) {
      CPtrArray* row = Row(m_rows, r);
      void* value = Cell(row, nLeft);
      if (!value) continue;
      for (INT_PTR c = (INT_PTR)nLeft; c < row->GetSize() && row->GetAt(c) == value; c++) row->SetAt(c, nullptr);
    }
    return TRUE;
  }
  if (nTop == nBottom && nLeft == nRight) return FALSE;
  // A block is stored whole or not at all: no cell of it may belong to another block.
  for (ROWCOL r = nTop; r <= nBottom; r++) {
    const CPtrArray* row = Row(m_rows, r);
    if (!row) continue;
    for (ROWCOL c = nLeft; c <= nRight && (INT_PTR)c < row->GetSize(); c++) {
      void* value = row->GetAt((INT_PTR)c);
      if (value && value != node) return FALSE;
    }
  }
  if ((INT_PTR)nBottom >= m_rows.GetSize()) m_rows.SetSize((INT_PTR)nBottom + 1);
  for (ROWCOL r = nTop; r <= nBottom; r++) {
    auto* row = static_cast<CPtrArray*>(m_rows.GetAt((INT_PTR)r));
    if (!row) {
      row = new CPtrArray;
      m_rows.SetAt((INT_PTR)r, row);
    }
    if ((INT_PTR)nRight >= row->GetSize()) row->SetSize((INT_PTR)nRight + 1);
    for (ROWCOL c = nLeft; c <= nRight; c++) row->SetAt((INT_PTR)c, node);
    // A block that held columns 2 to 5 and is stored again as 2 to 3 loses its entries in 4 and 5
    // here.
    for (INT_PTR c = (INT_PTR)nRight + 1; c < row->GetSize() && row->GetAt(c) == node; c++) row->SetAt(c, nullptr);
  }
  return TRUE;
}

CObject* CGXCoveredCellPoolImp::CreatePool() { return new CGXCoveredCellPool; }

void CGXCoveredCellPoolImp::RebuildPool(CObject* pPool, CGXRangeList* pCoveredCells) {
  auto* pool = dynamic_cast<CGXCoveredCellPool*>(pPool);
  if (!pool) return;
  pool->RemoveAll();
  if (!pCoveredCells) return;
  for (POSITION pos = pCoveredCells->GetHeadPosition(); pos;) {
    // GetNext moves pos on, so this block's own position must be kept before the call.
    POSITION node = pos;
    const CGXRange* range = pCoveredCells->GetNext(pos);
    // A refusal is ignored: when two multi-cell blocks overlap, the one stored earlier keeps its
    // cells and the later one is left out whole.
    if (range && range->IsValid()) pool->SetRange(range->top, range->left, range->bottom, range->right, node);
  }
}

void GxInstallCoveredCellPoolImp() {
  GxInstallFeatureImp<CGXCoveredCellPoolImp>(GXGetLibraryState()->m_pCoveredCellPoolImp);
}
