/*
 * Keeps one bit per row and one per column for the hidden marks, shifts them when rows or columns
 * are removed, inserted or moved, and sets them for a range with redraw and undo. The bit
 * functions work on a bare byte array in which a missing byte reads as clear, so they can skip
 * work past the end and cut the array short. RowBits and ColBits find the two arrays in the
 * parameter object. Hiding rows and hiding columns share one routine, Hide, which gets its row or
 * column side from a HideAxis and reads and writes the marks through the grid core.
 */
#include "grid/engine/rows/hide_cells_imp.h"

#include <algorithm>
#include <vector>

#include "grid/engine/grid_core.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "platform/collections/arrays.h"

// ---- bit sets ---------------------------------------------------------------------------------------------------

void GxSetBit(CByteArray& bits, DWORD i, BOOL bSet) {
  const INT_PTR byte = (INT_PTR)(i / 8);
  // The array grows just far enough for the bit, and the new bytes are zeroed so that their other
  // bits read as clear. Bit 20 in an empty array gives three bytes and sets mask 0x10 in byte 2.
  // Clearing a bit past the end grows the array as well.
  if (byte >= bits.GetSize()) {
    const INT_PTR old = bits.GetSize();
    bits.SetSize(byte + 1);
    for (INT_PTR b = old; b <= byte; b++) bits.SetAt(b, 0);
  }
  const BYTE mask = (BYTE)(1u << (i % 8));
  bits.SetAt(byte, bSet ? (BYTE)(bits.GetAt(byte) | mask) : (BYTE)(bits.GetAt(byte) & ~mask));
}

BOOL GxGetBit(const CByteArray& bits, DWORD i) {
  const INT_PTR byte = (INT_PTR)(i / 8);
  return byte < bits.GetSize() && (bits.GetAt(byte) & (1u << (i % 8))) != 0;
}

// Closes the gap left by bits nFirst to nLast, both included. A range that starts in a byte past
// the end has nothing to shift.
void GxRemoveBits(CByteArray& bits, DWORD nFirst, DWORD nLast) {
  if (nLast < nFirst || (INT_PTR)(nFirst / 8) >= bits.GetSize()) return;
  const unsigned long long total = (unsigned long long)bits.GetSize() * 8;
  // Counted in 64 bits: the range 0 to 0xFFFFFFFF has 2^32 bits, which would wrap to 0 in a DWORD.
  const unsigned long long n = (unsigned long long)nLast - nFirst + 1;
  // Every bit from nFirst on takes the one n positions above it; the bits that run out are clear.
  for (unsigned long long i = nFirst; i < total; i++) {
    const BOOL bit = i + n < total && GxGetBit(bits, (DWORD)(i + n));
    GxSetBit(bits, (DWORD)i, bit);
  }
  const unsigned long long kept = total > n ? total - n : 0;
  // Drops the bytes that ran empty but keeps the one holding nFirst, since bits below nFirst may
  // share it. With 16 bits and 10 to 30 removed, n is 21 and kept is 0, yet two bytes stay because
  // bits 8 and 9 are still valid.
  const INT_PTR size = (INT_PTR)std::max<unsigned long long>((kept + 7) / 8, nFirst / 8 + 1);
  if (size < bits.GetSize()) bits.SetSize(size);
}

// Opens a gap of nCount clear bits at nAt. Past the end all bits are clear already, so nothing
// needs to shift.
void GxInsertBits(CByteArray& bits, DWORD nAt, DWORD nCount) {
  if (nCount == 0 || (INT_PTR)(nAt / 8) >= bits.GetSize()) return;
  const INT_PTR oldSize = bits.GetSize();
  const unsigned long long total = (unsigned long long)oldSize * 8;
  // Grows by nCount / 8 rounded up, so the highest old bit still fits after the shift: 9 more bits
  // take 2 bytes.
  bits.SetSize(oldSize + (INT_PTR)((nCount - 1) / 8) + 1);
  for (INT_PTR b = oldSize; b < bits.GetSize(); b++) bits.SetAt(b, 0);
  // Runs from the top down, because going upwards would overwrite bits that have not been copied
  // yet.
  for (unsigned long long i = total; i-- > nAt;) GxSetBit(bits, (DWORD)(i + nCount), GxGetBit(bits, (DWORD)i));
  for (unsigned long long i = nAt; i < (unsigned long long)nAt + nCount; i++) GxSetBit(bits, (DWORD)i, FALSE);
}

// Moves a block so that it starts at nDest once the move is done: open a gap, copy the set bits
// into it, then remove the source.
void GxMoveBits(CByteArray& bits, DWORD nFirst, DWORD nLast, DWORD nDest) {
  if (nLast < nFirst || nDest == nFirst) return;
  const DWORD n = nLast - nFirst + 1;
  DWORD source = nFirst, at = nDest;
  if (nFirst > nDest) {
    // The clear block goes in at the destination, so the source lies n positions higher afterwards.
    if ((INT_PTR)(nDest / 8) < bits.GetSize()) source = nFirst + n;
  } else {
    // Moving down, the gap goes n positions further, as removing the source later pulls the block
    // back by n. Bits 2 to 3 with nDest 5 are copied to 7 and 8 and end at 5 and 6.
    at = nDest + n;
  }
  GxInsertBits(bits, at, n);
  for (DWORD k = 0; k < n; k++)
    if (GxGetBit(bits, source + k)) GxSetBit(bits, at + k, TRUE);
  // Measured after the copy, which may have grown the array. A source wholly past the end holds no
  // marks and needs no removal.
  const unsigned long long lastBit = (unsigned long long)bits.GetSize() * 8;
  if (source < lastBit) GxRemoveBits(bits, source, (DWORD)std::min<unsigned long long>(source + n - 1, lastBit - 1));
}

// ---- the feature object -----------------------------------------------------------------------------------------

namespace {

// Null when the grid has no parameter object; the callers then skip the change or report nothing
// hidden.
CByteArray* RowBits(CGXGridCore* pGrid) { return pGrid->GetParam() ? &pGrid->GetParam()->m_abArray1 : nullptr; }
CByteArray* ColBits(CGXGridCore* pGrid) { return pGrid->GetParam() ? &pGrid->GetParam()->m_abArray2 : nullptr; }

// The twins differ in the bit set, the core's mark operations, the sizes and the undo command.
struct HideAxis {
  BOOL bRows;
  BOOL IsHidden(CGXGridCore* g, ROWCOL i) const { return bRows ? g->IsRowHidden(i) : g->IsColHidden(i); }
  void Store(CGXGridCore* g, ROWCOL i, BOOL b) const {
    if (bRows) g->StoreHideRow(i, b);
    else g->StoreHideCol(i, b);
  }
  void Sizes(CGXGridCore* g, ROWCOL from, ROWCOL to, int* a) const {
    if (bRows) g->GetRowHeights(from, to, a);
    else g->GetColWidths(from, to, a);
  }
  CGXRange Range(ROWCOL from, ROWCOL to) const {
    CGXRange r;
    return bRows ? r.SetRows(from, to) : r.SetCols(from, to);
  }
  void Update(CGXGridCore* g, ROWCOL from, ROWCOL to, int* a, UINT flags) const {
    if (bRows) g->UpdateChangedRowHeights(from, to, a, flags, TRUE);
    else g->UpdateChangedColWidths(from, to, a, flags, TRUE);
  }
  CGXCommand* Command(CGXAbstractCommandFactory* f, ROWCOL from, ROWCOL to, CDWordArray* marks) const {
    return bRows ? f->CreateHideRowsCmd(from, to, marks) : f->CreateHideColsCmd(from, to, marks);
  }
};

// Marks nFrom to nTo as hidden or shown, then redraws and records. An nTo of 0 stands for the
// single row or column nFrom.
BOOL Hide(const HideAxis& axis, CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
          UINT flags, int ctCmd) {
  if (nTo == 0) nTo = nFrom;
  if (nTo < nFrom) return FALSE;
  CGXLongOperationScope scope;
  const ROWCOL n = nTo - nFrom + 1;
  std::vector<int> sizes(n);
  // Read before any mark changes, because the update at the end is given the sizes from before.
  axis.Sizes(pGrid, nFrom, nTo, sizes.data());
  auto* oldMarks = new CDWordArray;
  oldMarks->SetSize((INT_PTR)n);
  BOOL changed = FALSE;
  for (ROWCOL i = 0; i < n; i++) {
    // The old mark has to be read before Store overwrites it. The array has the same form as
    // pFlags, one entry per row or column.
    oldMarks->SetAt((INT_PTR)i, axis.IsHidden(pGrid, nFrom + i) ? 1 : 0);
    // Entries missing from pFlags fall back to bHide: for rows 3 to 6 with two entries, rows 3 and
    // 4 take theirs and rows 5 and 6 take bHide.
    const BOOL mark = pFlags && (INT_PTR)i < pFlags->GetSize() ? pFlags->GetAt((INT_PTR)i) != 0 : bHide;
    axis.Store(pGrid, nFrom + i, mark);
    changed = TRUE;
    scope.DoMessages();
  }
  if (changed) {
    pGrid->DelayMergeCells(axis.Range(nFrom, nTo));
    pGrid->DelayFloatCells(axis.Range(nFrom, nTo));
    axis.Update(pGrid, nFrom, nTo, sizes.data(), flags);
  }
  if (pGrid->IsRecording(ctCmd)) {
    // The old marks go to the command here; without recording, they are deleted below.
    pGrid->AddCommand(axis.Command(pGrid->m_pUndoImp, nFrom, nTo, oldMarks), ctCmd);
    if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
      if (axis.bRows) pGrid->RestoreCurrentCell(nFrom, pGrid->GetLeftCol(), FALSE);
      else pGrid->RestoreCurrentCell(pGrid->GetTopRow(), nFrom, FALSE);
    }
  } else {
    delete oldMarks;
  }
  return changed;
}

}  // namespace

// This and the five methods below shift the marks and nothing else; redraw and undo are left to
// the caller.
void CGXGridHideCellsImp::RemoveRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast) {
  if (CByteArray* bits = RowBits(pGrid)) GxRemoveBits(*bits, nFirst, nLast);
}
void CGXGridHideCellsImp::RemoveCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast) {
  if (CByteArray* bits = ColBits(pGrid)) GxRemoveBits(*bits, nFirst, nLast);
}
void CGXGridHideCellsImp::InsertRows(CGXGridCore* pGrid, ROWCOL nAt, ROWCOL nCount) {
  if (CByteArray* bits = RowBits(pGrid)) GxInsertBits(*bits, nAt, nCount);
}
void CGXGridHideCellsImp::InsertCols(CGXGridCore* pGrid, ROWCOL nAt, ROWCOL nCount) {
  if (CByteArray* bits = ColBits(pGrid)) GxInsertBits(*bits, nAt, nCount);
}
void CGXGridHideCellsImp::MoveRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) {
  if (CByteArray* bits = RowBits(pGrid)) GxMoveBits(*bits, nFirst, nLast, nDest);
}
void CGXGridHideCellsImp::MoveCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) {
  if (CByteArray* bits = ColBits(pGrid)) GxMoveBits(*bits, nFirst, nLast, nDest);
}

BOOL CGXGridHideCellsImp::HideRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
                                   UINT flags, int ctCmd) {
  return Hide(HideAxis{TRUE}, pGrid, nFrom, nTo, bHide, pFlags, flags, ctCmd);
}
BOOL CGXGridHideCellsImp::HideCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
                                   UINT flags, int ctCmd) {
  return Hide(HideAxis{FALSE}, pGrid, nFrom, nTo, bHide, pFlags, flags, ctCmd);
}

// While printing, the header row (column) shows only when the properties print it.
BOOL CGXGridHideCellsImp::IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) {
  CGXGridParam* param = pGrid->GetParam();
  // Row 0 holds the column headers, so the property for column headers decides about it. Its
  // stored bit is not consulted in that case.
  if (nRow == 0 && pGrid->m_bPrintInProgress && param && param->GetProperties())
    return !param->GetProperties()->m_bPrintColHeaders;
  CByteArray* bits = RowBits(pGrid);
  return bits && GxGetBit(*bits, nRow);
}

BOOL CGXGridHideCellsImp::IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) {
  CGXGridParam* param = pGrid->GetParam();
  // The same for column 0, which holds the row headers.
  if (nCol == 0 && pGrid->m_bPrintInProgress && param && param->GetProperties())
    return !param->GetProperties()->m_bPrintRowHeaders;
  CByteArray* bits = ColBits(pGrid);
  return bits && GxGetBit(*bits, nCol);
}

// Writes the bare mark, without the redraw and undo that Hide puts around it.
BOOL CGXGridHideCellsImp::StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) {
  if (CByteArray* bits = RowBits(pGrid)) GxSetBit(*bits, nRow, bHide);
  return TRUE;
}

BOOL CGXGridHideCellsImp::StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) {
  if (CByteArray* bits = ColBits(pGrid)) GxSetBit(*bits, nCol, bHide);
  return TRUE;
}
