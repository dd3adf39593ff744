// The grid core's operations on whole rows and columns: counts, insert, remove and move in three layers (public
// with undo, store, update), frozen and header counts, hidden rows and columns, fitting, and the selected rows.
// The column twins run the same code on the other axis.
#include <algorithm>
#include <memory>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/rows/calc_size_imp.h"
#include "grid/engine/rows/current_cell_edit.h"
#include "grid/engine/rows/hide_cells_imp.h"
#include "grid/engine/rows/move_rows_cols_imp.h"
#include "grid/engine/rows/resize_to_fit_imp.h"
#include "grid/engine/rows/selection_frame_hider.h"
#include "grid/engine/undo/command.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/engine/undo/commands.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/state/pool_feature_imps.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"
#include "platform/collections/arrays.h"
#include "platform/framework/core/wnd.h"

namespace {

// Library texts (GX_LIBRARY_STATE::m_astrResourceTexts): operation names and status texts.
enum { txtInsertRows = 6, txtInsertCols = 7, txtRemoveRows = 10, txtRemoveCols = 11, txtInserting = 22,
       txtRemoving = 23 };

}  // namespace

// One axis of the grid: rows (the top row, row heights, the selected ranges' rows ...) or columns.
struct CGXGridCore::RowColAxis {
  // The axis keeps no state of its own: its members read and write the grid it points to, so one
  // can be built on the spot for a single call.
  CGXGridCore* g;
  bool rows;

  ROWCOL Count() const { return rows ? g->GetRowCount() : g->GetColCount(); }
  ROWCOL OtherCount() const { return rows ? g->GetColCount() : g->GetRowCount(); }
  ROWCOL Frozen() const { return rows ? g->GetFrozenRows() : g->GetFrozenCols(); }
  // First, LastVisible, Current and Sizes return references to the grid's own fields, which lets
  // the shared code assign through them for either axis.
  ROWCOL& First() const { return rows ? g->m_nTopRow : g->m_nLeftCol; }
  ROWCOL OtherFirst() const { return rows ? g->m_nLeftCol : g->m_nTopRow; }
  ROWCOL& LastVisible() const { return rows ? g->m_nLastVisibleRow : g->m_nLastVisibleCol; }
  // The current cell's index on this axis.
  ROWCOL& Current() const { return rows ? g->m_nCurrentRow : g->m_nCurrentCol; }
  CGXCollMapDWordToLong& Sizes() const { return rows ? g->m_pParam->m_RowHeights : g->m_pParam->m_ColWidths; }
  void GetSizes(ROWCOL from, ROWCOL to, int* a) const {
    if (rows) g->GetRowHeights(from, to, a);
    else g->GetColWidths(from, to, a);
  }
  void StoreSize(ROWCOL i, int size) const {
    if (rows) g->StoreRowHeight(i, size);
    else g->StoreColWidth(i, size);
  }
  CGXRange Whole(ROWCOL from, ROWCOL to) const {
    CGXRange r;
    return rows ? r.SetRows(from, to) : r.SetCols(from, to);
  }
  // Cell (i, j) of this axis as (row, column).
  void Cell(ROWCOL i, ROWCOL j, ROWCOL& row, ROWCOL& col) const {
    // i counts along this axis and j across it: Cell(7, 2) is row 7, column 2 for rows, but row 2,
    // column 7 for columns.
    row = rows ? i : j;
    col = rows ? j : i;
  }
  // A change is refused only when the parameter object asks for the check and the grid is
  // read-only. m_pParam is used untested here, so callers test it first.
  BOOL Refused() const { return g->m_pParam->m_bCountChangeCheck && g->IsReadOnly(); }
  // The current cell moved to index i on this axis.
  void MoveCurrent(ROWCOL i) const {
    // Only the index on this axis changes; the other one is passed on as it stands.
    ROWCOL row = g->m_nCurrentRow, col = g->m_nCurrentCol;
    (rows ? row : col) = i;
    GxMoveCurrentCell(g, row, col);
  }
};

// ---- counts -----------------------------------------------------------------------------------------------------

BOOL CGXGridCore::SetRowCountEx(ROWCOL nRows, UINT flags) {
  // A new count becomes a removal or an insertion at the end, so undo and repainting come with it.
  // From 10 rows, a count of 7 removes rows 8 to 10 and a count of 12 inserts 2 rows at 11; an
  // equal count does nothing and succeeds.
  const ROWCOL old = GetRowCount();
  if (nRows < old) return RemoveRows(nRows + 1, old, flags, 0);
  if (nRows > old) return InsertRows(old + 1, nRows - old, nullptr, nullptr, nullptr, 0, flags, 0);
  return TRUE;
}

BOOL CGXGridCore::SetColCountEx(ROWCOL nCols, UINT flags) {
  const ROWCOL old = GetColCount();
  if (nCols < old) return RemoveCols(nCols + 1, old, flags, 0);
  if (nCols > old) return InsertCols(old + 1, nCols - old, nullptr, nullptr, nullptr, 0, flags, 0);
  return TRUE;
}

// Changes only the stored count: no sizes or ranges are shifted, nothing is recorded for undo and
// nothing is redrawn. UpdateChangedRowCount does the display part and needs the old count, so read
// that before calling this.
BOOL CGXGridCore::SetRowCount(ROWCOL nRows) {
  if (!m_pParam || RowColAxis{this, true}.Refused()) return FALSE;
  CGXData* data = m_pParam->GetData();
  if (!data || !data->StoreRowCount(nRows)) return FALSE;
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CGXGridCore::SetColCount(ROWCOL nCols) {
  if (!m_pParam || RowColAxis{this, false}.Refused()) return FALSE;
  CGXData* data = m_pParam->GetData();
  if (!data || !data->StoreColCount(nCols)) return FALSE;
  SetModifiedFlag(TRUE);
  return TRUE;
}

// Brings the display in line with a count that has already been stored. The current cell is dealt
// with before the lock is tested, so it is let go even while updating is locked.
void CGXGridCore::UpdateChangedCount(const RowColAxis& axis, ROWCOL nOld, UINT flags) {
  // A current cell beyond the new count loses its control without storing the value.
  if (m_bCurrentCell && axis.Current() > axis.Count()) TransferCurrentCell(FALSE);
  if (!m_pParam || m_pParam->m_bLockUpdate) return;
  // After shrinking, the repaint starts at the new last line: from 10 down to 7 gives 7, while
  // growing from 7 to 10 keeps 7.
  nOld = std::min(nOld, axis.Count());
  // The remembered last visible line belongs to the old count, so it is reset before the getter
  // below is asked.
  axis.LastVisible() = 0xFFFFFFFF;
  if (flags & kUpdateAny) UpdateScrollbars(FALSE, FALSE);
  if (!m_bInitDone || !m_pGridWnd || !m_pGridWnd->GetSafeHwnd()) return;
  const ROWCOL last = axis.rows ? GetLastVisibleRow() : GetLastVisibleCol();
  // The change starts beyond the visible lines, so there is nothing to repaint.
  if (last != 0xFFFFFFFF && nOld > last) return;
  // Everything below (right of) the old last row (column) shown.
  RECT area;
  GetGridClientRect(&area);
  RECT below = area;
  // The old last line has a usable position when it is frozen or not scrolled past. With 2 frozen
  // rows and top row 20, old row 10 has none, so everything below rows 0 to 2 is repainted
  // instead.
  if (nOld <= axis.Frozen() || nOld >= axis.First()) {
    ROWCOL row = 0, col = 0;
    axis.Cell(nOld, 0, row, col);
    const RECT cell = CalcRectFromRange(row, col, row, col, TRUE);
    // A line ending above the client area must not pull the rectangle outside it, hence the larger
    // of the two edges.
    if (axis.rows) below.top = std::max(area.top, cell.bottom);
    else below.left = std::max(area.left, cell.right);
  } else {
    // The old last row is scrolled out: the whole scrolling part changed.
    if (axis.rows) below.top = area.top + CalcSumOfRowHeights(0, axis.Frozen());
    else below.left = area.left + CalcSumOfColWidths(0, axis.Frozen());
  }
  if (::IsRectEmpty(&below)) return;
  InvalidateGridRect(&below, TRUE);
  if (flags & kUpdateNow) m_pGridWnd->UpdateWindow();
}

void CGXGridCore::UpdateChangedRowCount(ROWCOL nOldRows, UINT flags, BOOL bHint) {
  UpdateChangedCount(RowColAxis{this, true}, nOldRows, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintRowCountChanged(this, nOldRows, flags);
}

void CGXGridCore::UpdateChangedColCount(ROWCOL nOldCols, UINT flags, BOOL bHint) {
  UpdateChangedCount(RowColAxis{this, false}, nOldCols, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintColCountChanged(this, nOldCols, flags);
}

// ---- insert -----------------------------------------------------------------------------------------------------

BOOL CGXGridCore::InsertRowsOrCols(const RowColAxis& axis, ROWCOL nAt, ROWCOL nCount, int* anSizes,
                                   CObArray* pCellsArray, CObArray* pBaseArray, ROWCOL nOtherCount, UINT flags,
                                   int ctCmd) {
  // Inserting zero lines counts as a failure, and no transaction is opened for it.
  if (!m_pParam || nCount == 0) return FALSE;
  CGXLongOperationScope scope;
  scope.SetStatusText(m_pAppData->m_astrResourceTexts[txtInserting], FALSE);
  // Editing ends before anything moves, while the edited cell still has its old position. If that
  // fails the call stops here, before a transaction has been opened that would need closing.
  if (!EndEditing(TRUE, kUpdateNow, TRUE)) return FALSE;
  CGXSelectionFrameHider hideFrame(this);
  if (ctCmd == kCmdNormal)
    BeginTransaction(m_pAppData->m_astrResourceTexts[axis.rows ? txtInsertRows : txtInsertCols]);

  const BOOL recording = IsRecording(ctCmd);
  BOOL recalc = FALSE;
  // The data store's undo information may ride behind the last cell style.
  CObject* info = nullptr;
  // The styles lie line by line, nOtherCount to each line, so the first index behind them is the
  // product. Two rows of 5 cells fill 0 to 9, and an object at index 10 is the undo information.
  const INT_PTR cells = (INT_PTR)nCount * nOtherCount;
  if (pCellsArray && pCellsArray->GetSize() > cells) {
    info = pCellsArray->GetAt(cells);
    // The undo information is applied twice, here before the store inserts and again after it has
    // succeeded; the last argument tells the two passes apart. Either pass can ask for the
    // recalculation at the end.
    recalc |= ApplyDataUndoInfo(info, ctCmd != kCmdRollback, TRUE);
  }
  // The data store collects undo information only around this one call, and never during a
  // rollback. The earlier mode is put back straight afterwards.
  const BOOL mode = SetDataUndoInfoMode(m_pParam->IsUndoEnabled() && ctCmd != kCmdRollback);
  const BOOL stored = axis.rows ? StoreInsertRows(nAt, nCount, FALSE) : StoreInsertCols(nAt, nCount, FALSE);
  SetDataUndoInfoMode(mode);

  if (!stored) {
    // The store refused, so whatever it collected for undo belongs to no command and is released.
    FreeDataUndoInfo();
  } else {
    // Sizes and styles can be written only now, since the lines they belong to exist only after
    // the store has inserted them. They go in before the update call, so the repaint already shows
    // them.
    if (info) recalc |= ApplyDataUndoInfo(info, ctCmd != kCmdRollback, FALSE);
    if (anSizes)
      for (ROWCOL i = 0; i < nCount; i++) axis.StoreSize(nAt + i, anSizes[i]);
    if (pCellsArray)
      for (ROWCOL i = 0; i < nCount; i++)
        for (ROWCOL j = 0; j < nOtherCount; j++) {
          // The array may be shorter than the inserted block, and a null entry leaves its cell
          // without a stored style. Cell (i, j) is at i * nOtherCount + j: with 5 cells to a line,
          // the second line starts at 5.
          const INT_PTR index = (INT_PTR)i * nOtherCount + j;
          if (index >= pCellsArray->GetSize()) break;
          if (auto* style = static_cast<CGXStyle*>(pCellsArray->GetAt(index))) {
            ROWCOL row = 0, col = 0;
            axis.Cell(nAt + i, j, row, col);
            StoreStyleRowCol(row, col, style, gxCopy, gxStoreCell);
            scope.DoMessages();
          }
        }
    if (pBaseArray)
      for (ROWCOL i = 0; i < nCount && (INT_PTR)i < pBaseArray->GetSize(); i++)
        if (auto* style = static_cast<CGXStyle*>(pBaseArray->GetAt((INT_PTR)i))) {
          ROWCOL row = 0, col = 0;
          // Base styles belong to a whole line and are stored at index 0 across the axis, one for
          // each inserted line.
          axis.Cell(nAt + i, 0, row, col);
          StoreStyleRowCol(row, col, style, gxCopy, gxStoreBase);
          scope.DoMessages();
        }
    if (axis.rows) UpdateInsertRows(nAt, nCount, flags, TRUE);
    else UpdateInsertCols(nAt, nCount, flags, TRUE);
    if (recording) {
      // The recorded command is the inverse. Inserting 3 lines at 5 is undone by removing 5 to 7,
      // hence the - 1.
      AddCommand(axis.rows ? m_pUndoImp->CreateRemoveRowsCmd(nAt, nAt + nCount - 1)
                           : m_pUndoImp->CreateRemoveColsCmd(nAt, nAt + nCount - 1),
                 ctCmd);
      // Undo and redo bring the current cell to the first inserted line, at the first scrolling
      // index of the other axis.
      if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
        ROWCOL row = 0, col = 0;
        axis.Cell(nAt, axis.OtherFirst(), row, col);
        RestoreCurrentCell(row, col, FALSE);
      }
    }
    if (recalc) Recalc(TRUE, nullptr, TRUE);
  }
  // The transaction was opened above for a normal command, so it is closed here whether the store
  // accepted the lines or not.
  if (ctCmd == kCmdNormal) CommitTransaction();
  return stored;
}

BOOL CGXGridCore::InsertRows(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray,
                             CObArray* pRowsArray, ROWCOL nColCount, UINT flags, int ctCmd) {
  return InsertRowsOrCols(RowColAxis{this, true}, nRow, nCount, anHeights, pCellsArray, pRowsArray, nColCount, flags,
                          ctCmd);
}

BOOL CGXGridCore::InsertCols(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                             CObArray* pColsArray, ROWCOL nRowCount, UINT flags, int ctCmd) {
  return InsertRowsOrCols(RowColAxis{this, false}, nCol, nCount, anWidths, pCellsArray, pColsArray, nRowCount, flags,
                          ctCmd);
}

// The parameter object's lists, sizes and marks follow the store; the spans from the first changed line are
// evaluated again.
BOOL CGXGridCore::StoreInsertLines(const RowColAxis& axis, ROWCOL nAt, ROWCOL nCount, BOOL bForce) {
  if (!m_pParam || axis.Refused()) return FALSE;
  // The data object is asked even when bForce is set. The call goes on if either says yes, so a
  // forced insert shifts the lists below although the data object refused.
  if (CGXData* data = m_pParam->GetData()) bForce |= axis.rows ? data->InsertRows(nAt, nCount) : data->InsertCols(nAt, nCount);
  if (!bForce) return FALSE;
  SetModifiedFlag(TRUE);
  FreeObjectCache();
  if (m_pHideCellsImp) {
    if (axis.rows) m_pHideCellsImp->InsertRows(this, nAt, nCount);
    else m_pHideCellsImp->InsertCols(this, nAt, nCount);
  }
  // Sizes are keyed by line number. With an insert of 2 at 5, the height kept for row 6 has to be
  // found under 8, or it would apply to the wrong row.
  axis.Sizes().ShiftKeysForInsert(nAt, nCount);
  for (CGXRangeList* list : {m_pParam->GetRangeList(), m_pParam->GetCoveredCellsList()}) {
    if (axis.rows) list->InsertRows(nAt, nCount);
    else list->InsertCols(nAt, nCount);
  }
  // The covered cells list has just been shifted, so the pool is updated after it and not before.
  m_pParam->UpdateCoveredCellPool();
  ShiftSpanPools(axis.rows, spanInsert, nAt, nCount);
  return TRUE;
}

// The meaning of nLast depends on the change: for spanInsert it is the number of inserted lines,
// for spanRemove and spanMove the last line of the block. nDest counts only for spanMove. The data
// store must already have changed, because the row and column counts read here are the new ones.
void CGXGridCore::ShiftSpanPools(BOOL bRows, SpanChange change, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) {
  CGXAbstractSpanCellPoolImp* imp = GXGetLibraryState()->m_pSpanCellPoolImp;
  if (!m_pParam || !imp) return;
  // A move disturbs everything from the smaller of source and destination on: moving 8 to 9 up to
  // 3, or 3 to 4 down to 8, both start at 3.
  const ROWCOL start = change == spanMove ? std::min(nFirst, nDest) : nFirst;
  // Spans across the changed lines keep their start values and shift with the lines.
  auto shift = [&](CObject* pool) {
    if (!pool) return;
    switch (change) {
      case spanInsert: bRows ? imp->InsertRows(pool, nFirst, nLast) : imp->InsertCols(pool, nFirst, nLast); break;
      case spanRemove: bRows ? imp->RemoveRows(pool, nFirst, nLast) : imp->RemoveCols(pool, nFirst, nLast); break;
      case spanMove: bRows ? imp->MoveRows(pool, nFirst, nLast, nDest) : imp->MoveCols(pool, nFirst, nLast, nDest); break;
    }
  };
  // Spans along them hold line numbers as their starts: they are dropped from the first changed line on.
  auto drop = [&](CObject* pool) {
    if (!pool) return;
    if (bRows) imp->RemoveRows(pool, start, 0xFFFFFFFE);
    else imp->RemoveCols(pool, start, 0xFFFFFFFE);
  };
  CObject** pools = m_pParam->m_apFeaturePools;
  // After removing rows 8 to 10 of 10 the count is 7, below the start. The larger value is used as
  // the end, so the range is 8 to 8 and not reversed.
  const CGXRange rest = bRows ? CGXRange().SetRows(start, std::max(start, GetRowCount()))
                              : CGXRange().SetCols(start, std::max(start, GetColCount()));
  if (GetFloatCellsMode()) {
    // Floating spans run along a row, so both float pools can shift when rows change but have to
    // be dropped when columns do.
    for (int i : {CGXGridParam::poolFloatCells, CGXGridParam::poolPrintFloatCells})
      bRows ? shift(pools[i]) : drop(pools[i]);
    // Areas still queued were queued by their old numbers: what they covered is queued again.
    DelayFloatCells(rest);
  }
  if (GetMergeCellsMode()) {
    // The pool across columns holds the spans along a row, the pool across rows those down a column.
    shift(pools[bRows ? CGXGridParam::poolMergeCols : CGXGridParam::poolMergeRows]);
    // The two merge pools swap roles with the axis: the one whose spans cross the changed lines
    // shifts, the other is dropped and its area queued for evaluation again.
    drop(pools[bRows ? CGXGridParam::poolMergeRows : CGXGridParam::poolMergeCols]);
    DelayMergeCells(rest);
  }
}

BOOL CGXGridCore::StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL bForce) {
  return StoreInsertLines(RowColAxis{this, true}, nRow, nCount, bForce);
}

BOOL CGXGridCore::StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL bForce) {
  return StoreInsertLines(RowColAxis{this, false}, nCol, nCount, bForce);
}

void CGXGridCore::UpdateInserted(const RowColAxis& axis, ROWCOL nAt, ROWCOL nCount, UINT flags) {
  axis.LastVisible() = 0xFFFFFFFF;
  // The current cell stays with its content. With 3 lines inserted at 5, a current cell at 6 moves
  // to 9, while one at 4 stays.
  if (m_bCurrentCell && axis.Current() >= nAt) axis.MoveCurrent(axis.Current() + nCount);
  // The first scrolling line must lie behind the frozen ones, so a position equal to the frozen
  // count moves on by one.
  if (axis.First() == axis.Frozen()) axis.First()++;
  std::function<void(UINT&)> optimized;
  // The lambda captures locals by reference. That holds because RedrawAfterCountChange runs it
  // before returning; it must not be kept for later. Without an optimized update object the
  // function stays empty and the whole grid is redrawn.
  if (m_pOptimizedUpdateImp)
    optimized = [&](UINT& f) {
      if (axis.rows) m_pOptimizedUpdateImp->OnInsertedRows(this, nAt, nCount, f);
      else m_pOptimizedUpdateImp->OnInsertedCols(this, nAt, nCount, f);
    };
  RedrawAfterCountChange(flags, (flags & kUpdateScrolling) != 0, FALSE, optimized);
}

void CGXGridCore::UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bHint) {
  UpdateInserted(RowColAxis{this, true}, nRow, nCount, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintRowsInserted(this, nRow, nCount, flags);
}

void CGXGridCore::UpdateInsertCols(ROWCOL nCol, ROWCOL nCount, UINT flags, BOOL bHint) {
  UpdateInserted(RowColAxis{this, false}, nCol, nCount, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintColsInserted(this, nCol, nCount, flags);
}

// Shared repaint for inserted and removed lines. While updating is locked it does nothing at all,
// scroll bars included, although the stored data and the current cell have already changed.
void CGXGridCore::RedrawAfterCountChange(UINT flags, BOOL bScrollbars, BOOL bNoRepaint,
                                         const std::function<void(UINT&)>& repaint) {
  if (m_pParam->m_bLockUpdate) return;
  // The selection frame goes around the newest range as it now stands, where the repaint draws it.
  if ((flags & kUpdateAny) && !m_pParam->GetRangeList()->IsEmpty()) {
    // The range is copied, so the frame call gets a value that does not depend on the list entry.
    const CGXRange newest = *m_pParam->GetRangeList()->GetTail();
    RedrawSelectionFrame(nullptr, FALSE, &newest);
  }
  // The scroll bars are recalculated once, after the repaint.
  const DWORD lock = LockScrollbarUpdate(TRUE);
  // The callback takes flags by reference and may change the local copy; the scroll bar decision
  // was made by the caller beforehand and is not affected.
  if (repaint) repaint(flags);
  else RedrawGrid(flags, FALSE);
  // The earlier lock state goes back rather than a plain unlock, so a lock set by an outer caller
  // survives this function.
  LockScrollbarUpdate(lock);
  if (bScrollbars) UpdateScrollbars(bNoRepaint, FALSE);
}

// ---- remove -----------------------------------------------------------------------------------------------------

BOOL CGXGridCore::RemoveRowsOrCols(const RowColAxis& axis, ROWCOL nFrom, ROWCOL nTo, UINT flags, int ctCmd) {
  // Removes the lines nFrom to nTo, both included. What undo needs is saved first, then covered
  // blocks are cut, then the store removes the lines, and the display and the undo command follow.
  // Saving has to come before the store call, as the removed content cannot be read afterwards.
  if (!m_pParam || nTo < nFrom) return FALSE;
  CGXLongOperationScope scope;
  scope.SetStatusText(m_pAppData->m_astrResourceTexts[txtRemoving], FALSE);
  if (!EndEditing(TRUE, kUpdateNow, TRUE)) return FALSE;
  CGXSelectionFrameHider hideFrame(this);
  if (ctCmd == kCmdNormal)
    BeginTransaction(m_pAppData->m_astrResourceTexts[axis.rows ? txtRemoveRows : txtRemoveCols]);

  const ROWCOL n = nTo - nFrom + 1;
  // The other axis runs from index 0, so with 4 columns each row has 5 cells to save. The same
  // number goes into the insert command, whose index arithmetic depends on it.
  const ROWCOL other = axis.OtherCount() + 1;
  const BOOL recording = IsRecording(ctCmd);
  CObArray* cells = nullptr;
  CObArray* bases = nullptr;
  if (recording) {
    const BOOL keep = axis.rows ? m_pUndoImp->SaveRowsForUndo(this, nFrom, n, other, cells, bases)
                                : m_pUndoImp->SaveColsForUndo(this, nFrom, n, other, cells, bases);
    // When the content cannot be kept for undo, the removal is given up before the store has been
    // touched. The transaction just opened still has to be closed.
    if (!keep) {
      if (ctCmd == kCmdNormal) CommitTransaction();
      return FALSE;
    }
  }
  // Covered blocks reaching into the removed rows are cut first (recorded inside this call's transaction).
  if (m_pCoveredCellsImp) {
    if (axis.rows)
      m_pCoveredCellsImp->OnRemoveRows(this, nFrom, nTo, flags, ctCmd != kCmdNormal);
    else
      m_pCoveredCellsImp->OnRemoveCols(this, nFrom, nTo, flags, ctCmd != kCmdNormal);
  }
  std::unique_ptr<int[]> sizes;
  // The old sizes are read while the lines still exist. They serve the repaint when lines remain
  // behind the removed ones, and the undo command; in other cases the pointer stays null and the
  // update functions are given null.
  if ((flags == kUpdateNow && !m_pParam->m_bLockUpdate && nTo < axis.Count()) || recording) {
    sizes.reset(new int[n]);
    axis.GetSizes(nFrom, nTo, sizes.get());
  }
  const BOOL mode = SetDataUndoInfoMode(m_pParam->IsUndoEnabled() && ctCmd != kCmdRollback);
  const BOOL stored = axis.rows ? StoreRemoveRows(nFrom, nTo, FALSE) : StoreRemoveCols(nFrom, nTo, FALSE);
  SetDataUndoInfoMode(mode);

  if (!stored) {
    // No command will take over the saved styles when the store refuses, so they are freed here
    // with the undo information.
    FreeDataUndoInfo();
    GxDeleteStyleArray(cells, cells ? cells->GetSize() : 0);
    GxDeleteStyleArray(bases, bases ? bases->GetSize() : 0);
  } else {
    if (axis.rows) UpdateRemoveRows(nFrom, nTo, sizes.get(), flags, TRUE);
    else UpdateRemoveCols(nFrom, nTo, sizes.get(), flags, TRUE);
    if (!recording) {
      FreeDataUndoInfo();
    } else {
      // The information goes behind the saved styles, where InsertRowsOrCols looks for it: with 2
      // rows of 5 cells saved, that is index 10. Without a style array there is no place for it
      // and it is deleted.
      if (CObject* info = GetDataUndoInfo()) {
        if (cells) cells->Add(info);
        else delete info;
      }
      // release() hands the sizes to the command, so the update call above, which borrows them
      // through get(), has to come first. The command inserts n lines at nFrom again with their
      // sizes and styles.
      CGXCommand* cmd = axis.rows
          ? m_pUndoImp->CreateInsertRowsCmd(nFrom, n, sizes.release(), cells, bases, other)
          : m_pUndoImp->CreateInsertColsCmd(nFrom, n, sizes.release(), cells, bases, other);
      AddCommand(cmd, ctCmd);
      // The current cell goes to the line that moved up to nFrom.
      if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
        ROWCOL row = 0, col = 0;
        axis.Cell(nFrom, axis.OtherFirst(), row, col);
        RestoreCurrentCell(row, col, FALSE);
      }
    }
    SetSelection(nullptr);
    Recalc(TRUE, nullptr, TRUE);
  }
  if (ctCmd == kCmdNormal) CommitTransaction();
  // Nothing removed is reported as such (the store refused).
  return stored;
}

BOOL CGXGridCore::RemoveRows(ROWCOL nFrom, ROWCOL nTo, UINT flags, int ctCmd) {
  return RemoveRowsOrCols(RowColAxis{this, true}, nFrom, nTo, flags, ctCmd);
}

BOOL CGXGridCore::RemoveCols(ROWCOL nFrom, ROWCOL nTo, UINT flags, int ctCmd) {
  return RemoveRowsOrCols(RowColAxis{this, false}, nFrom, nTo, flags, ctCmd);
}

BOOL CGXGridCore::StoreRemoveLines(const RowColAxis& axis, ROWCOL nFrom, ROWCOL nTo, BOOL bForce) {
  if (!m_pParam || axis.Refused()) return FALSE;
  // The count is read before the data object shrinks, because the range lists need the old one to
  // cut their ranges.
  const ROWCOL oldCount = axis.Count();
  // As with inserting, bForce lets the lists follow even when the data object refuses or does not
  // exist.
  if (CGXData* data = m_pParam->GetData()) bForce |= axis.rows ? data->RemoveRows(nFrom, nTo) : data->RemoveCols(nFrom, nTo);
  if (!bForce) return FALSE;
  SetModifiedFlag(TRUE);
  FreeObjectCache();
  if (m_pHideCellsImp) {
    if (axis.rows) m_pHideCellsImp->RemoveRows(this, nFrom, nTo);
    else m_pHideCellsImp->RemoveCols(this, nFrom, nTo);
  }
  axis.Sizes().ShiftKeysForRemove(nFrom, nTo);
  for (CGXRangeList* list : {m_pParam->GetRangeList(), m_pParam->GetCoveredCellsList()}) {
    if (axis.rows) list->RemoveRows(nFrom, nTo, oldCount);
    else list->RemoveCols(nFrom, nTo, oldCount);
  }
  m_pParam->UpdateCoveredCellPool();
  ShiftSpanPools(axis.rows, spanRemove, nFrom, nTo);
  return TRUE;
}

BOOL CGXGridCore::StoreRemoveRows(ROWCOL nFrom, ROWCOL nTo, BOOL bForce) {
  return StoreRemoveLines(RowColAxis{this, true}, nFrom, nTo, bForce);
}

BOOL CGXGridCore::StoreRemoveCols(ROWCOL nFrom, ROWCOL nTo, BOOL bForce) {
  return StoreRemoveLines(RowColAxis{this, false}, nFrom, nTo, bForce);
}

void CGXGridCore::UpdateRemoved(const RowColAxis& axis, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) {
  axis.LastVisible() = 0xFFFFFFFF;
  if (m_bCurrentCell) {
    const ROWCOL current = axis.Current();
    if (current >= nFrom && current <= nTo) {
      // The cell went with its row: no current cell, and its control lets go of it.
      TransferCurrentCell(FALSE);
      StoreCurrentCell(FALSE, 0, 0);
    } else if (current > nTo) {
      axis.MoveCurrent(current - (nTo - nFrom + 1));
    }
  }
  // The first scrolling row (column) stays within the count.
  const ROWCOL firstScroll = axis.Frozen() + 1;
  if (axis.First() > std::max(axis.Count(), firstScroll)) axis.First() = std::max(axis.Count(), firstScroll);
  std::function<void(UINT&)> optimized;
  if (m_pOptimizedUpdateImp)
    optimized = [&](UINT& f) {
      if (axis.rows) m_pOptimizedUpdateImp->OnRemovedRows(this, nFrom, nTo, anOld, f);
      else m_pOptimizedUpdateImp->OnRemovedCols(this, nFrom, nTo, anOld, f);
    };
  // Scroll bars are updated for any flags except kUpdateNone, unlike after an insert, which asks
  // for kUpdateScrolling. Their own repaint is held back unless kUpdateNow is set.
  RedrawAfterCountChange(flags, flags != kUpdateNone, (flags & kUpdateNow) == 0, optimized);
}

void CGXGridCore::UpdateRemoveRows(ROWCOL nFrom, ROWCOL nTo, int* anOldHeights, UINT flags, BOOL bHint) {
  UpdateRemoved(RowColAxis{this, true}, nFrom, nTo, anOldHeights, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintRowsRemoved(this, nFrom, nTo, anOldHeights, flags);
}

void CGXGridCore::UpdateRemoveCols(ROWCOL nFrom, ROWCOL nTo, int* anOldWidths, UINT flags, BOOL bHint) {
  UpdateRemoved(RowColAxis{this, false}, nFrom, nTo, anOldWidths, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintColsRemoved(this, nFrom, nTo, anOldWidths, flags);
}

// ---- move ---------------------------------------------------------------------------------------------------------

BOOL CGXGridCore::MoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) {
  CGXSelectionFrameHider hideFrame(this);
  // Moving is an installed feature: without its object nothing moves and the caller gets FALSE.
  return m_pMoveRowsColsImp ? m_pMoveRowsColsImp->MoveRows(this, nFrom, nTo, nDest, flags, ctCmd) : FALSE;
}
BOOL CGXGridCore::MoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) {
  CGXSelectionFrameHider hideFrame(this);
  return m_pMoveRowsColsImp ? m_pMoveRowsColsImp->MoveCols(this, nFrom, nTo, nDest, flags, ctCmd) : FALSE;
}
BOOL CGXGridCore::StoreMoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) {
  // Refused() reads through m_pParam, so the null test has to stand before it.
  if (!m_pMoveRowsColsImp || !m_pParam || RowColAxis{this, true}.Refused()) return FALSE;
  return m_pMoveRowsColsImp->StoreMoveRows(this, nFrom, nTo, nDest, bForce);
}
BOOL CGXGridCore::StoreMoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) {
  if (!m_pMoveRowsColsImp || !m_pParam || RowColAxis{this, false}.Refused()) return FALSE;
  return m_pMoveRowsColsImp->StoreMoveCols(this, nFrom, nTo, nDest, bForce);
}
void CGXGridCore::UpdateMoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, BOOL bHint) {
  if (m_pMoveRowsColsImp) m_pMoveRowsColsImp->UpdateMoveRows(this, nFrom, nTo, nDest, flags, bHint);
}
void CGXGridCore::UpdateMoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, BOOL bHint) {
  if (m_pMoveRowsColsImp) m_pMoveRowsColsImp->UpdateMoveCols(this, nFrom, nTo, nDest, flags, bHint);
}

// Keeps the current cell on its content after lines nFrom to nTo have moved so that the first of
// them is at nDest. The remembered last visible line is reset even when there is no current cell.
void CGXGridCore::MoveCurrentCellWithBlock(BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) {
  RowColAxis axis{this, bRows != FALSE};
  axis.LastVisible() = 0xFFFFFFFF;
  if (!m_bCurrentCell) return;
  // The same mapping as the stored rows and the size keys.
  const ROWCOL n = nTo - nFrom + 1;
  // bound is the first line behind the affected stretch for a move down, and its first line for a
  // move up. Moving 2 to 3 down to 5 gives 5 + 2 = 7; moving 5 to 6 up to 2 gives 2.
  const ROWCOL bound = nFrom < nDest ? nDest + n : nDest;
  ROWCOL r = axis.Current();
  // Moving 2 to 3 down to 5 takes 2 to 5 and 3 to 6, while 4 to 6 close the gap as 2 to 4. Moving
  // 5 to 6 up to 2 takes 5 to 2, and 2 to 4 make room as 4 to 6. Other lines keep their number.
  if (r >= nFrom && r <= nTo) r = r - nFrom + nDest;
  else if (r < nFrom && r >= bound) r += n;
  else if (r > nTo && r < bound) r -= n;
  if (r != axis.Current()) axis.MoveCurrent(r);
}

// ---- frozen and header counts -------------------------------------------------------------------------------------

BOOL CGXGridCore::SetFrozenRows(ROWCOL nFrozen, ROWCOL nHeader) {
  // Stores the two counts and marks the grid as modified, without undo or redrawing;
  // SetFrozenRowsEx adds both.
  if (!m_pParam || RowColAxis{this, true}.Refused()) return FALSE;
  m_pParam->m_nFrozenRows = nFrozen;
  m_pParam->m_nHeaderRows = nHeader;
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CGXGridCore::SetFrozenCols(ROWCOL nFrozen, ROWCOL nHeader) {
  if (!m_pParam || RowColAxis{this, false}.Refused()) return FALSE;
  m_pParam->m_nFrozenCols = nFrozen;
  m_pParam->m_nHeaderCols = nHeader;
  SetModifiedFlag(TRUE);
  return TRUE;
}

BOOL CGXGridCore::SetFrozenRowsEx(ROWCOL nFrozen, ROWCOL nHeader, UINT flags, int ctCmd) {
  // The old counts are read before they are overwritten. The update needs them to know what
  // changed, and the undo command is simply the same operation with the old values.
  const ROWCOL oldFrozen = m_pParam ? m_pParam->m_nFrozenRows : 0, oldHeader = GetHeaderRows();
  if (!SetFrozenRows(nFrozen, nHeader)) return FALSE;
  UpdateFrozenRows(oldFrozen, oldHeader, flags, TRUE);
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateSetFrozenRowsCmd(oldFrozen, oldHeader), ctCmd);
  return TRUE;
}

BOOL CGXGridCore::SetFrozenColsEx(ROWCOL nFrozen, ROWCOL nHeader, UINT flags, int ctCmd) {
  const ROWCOL oldFrozen = m_pParam ? m_pParam->m_nFrozenCols : 0, oldHeader = GetHeaderCols();
  if (!SetFrozenCols(nFrozen, nHeader)) return FALSE;
  UpdateFrozenCols(oldFrozen, oldHeader, flags, TRUE);
  if (IsRecording(ctCmd)) AddCommand(m_pUndoImp->CreateSetFrozenColsCmd(oldFrozen, oldHeader), ctCmd);
  return TRUE;
}

void CGXGridCore::UpdateFrozen(const RowColAxis& axis, ROWCOL nOldFrozen, UINT flags) {
  // Freezing more lines pushes the scroll position on: going from 0 to 3 frozen rows with top row
  // 1 makes it 4. Freezing fewer leaves it where it is.
  axis.First() = std::max(axis.First(), axis.Frozen() + 1);
  axis.LastVisible() = 0xFFFFFFFF;
  HideCurrentCellCaret();
  const ROWCOL newFrozen = axis.Frozen();
  // The range covers the lines between the old and the new boundary and one beyond: going from 1
  // to 3 frozen rows gives 1 to 4. Merged cells there are queued for evaluation again.
  const CGXRange changed = axis.Whole(std::min(nOldFrozen, newFrozen), std::max(nOldFrozen, newFrozen) + 1);
  DelayMergeCells(changed);
  // Floating cells extend across columns, so only a changed column boundary affects them.
  if (!axis.rows) DelayFloatCells(changed);
  if (!m_pParam->m_bLockUpdate) RedrawGrid(flags, FALSE);
}

void CGXGridCore::UpdateFrozenRows(ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags, BOOL bHint) {
  if (m_pParam) UpdateFrozen(RowColAxis{this, true}, nOldFrozen, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintFrozenRows(this, nOldFrozen, nOldHeader, flags);
}

void CGXGridCore::UpdateFrozenCols(ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags, BOOL bHint) {
  if (m_pParam) UpdateFrozen(RowColAxis{this, false}, nOldFrozen, flags);
  if (HintsWanted(bHint)) m_pUpdateHintImp->HintFrozenCols(this, nOldFrozen, nOldHeader, flags);
}

// ---- hidden rows and columns, fitting -------------------------------------------------------------------------------

BOOL CGXGridCore::HideRows(ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags, UINT flags, int ctCmd) {
  // Hiding, and the fitting functions below, pass straight on to feature objects and report FALSE
  // when the object is not installed.
  return m_pHideCellsImp ? m_pHideCellsImp->HideRows(this, nFrom, nTo, bHide, pFlags, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::HideCols(ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags, UINT flags, int ctCmd) {
  return m_pHideCellsImp ? m_pHideCellsImp->HideCols(this, nFrom, nTo, bHide, pFlags, flags, ctCmd) : FALSE;
}

BOOL CGXGridCore::ResizeRowHeightsToFit(const CGXRange& range, UINT flags, UINT nFlags) {
  return m_pResizeToFitImp ? m_pResizeToFitImp->ResizeRowHeightsToFit(this, range, flags, nFlags) : FALSE;
}

BOOL CGXGridCore::ResizeColWidthsToFit(const CGXRange& range, UINT flags, UINT nFlags) {
  return m_pResizeToFitImp ? m_pResizeToFitImp->ResizeColWidthsToFit(this, range, flags, nFlags) : FALSE;
}

// ---- installers ---------------------------------------------------------------------------------------------------

void CGXGridCore::InstallGridHideCellsImp() {
  // A second call keeps the object already in place, so installing can be repeated.
  if (m_pHideCellsImp) return;
  auto* imp = new CGXGridHideCellsImp;
  m_pHideCellsImp = imp;
  AddOwnedImp(imp);
}

void CGXGridCore::InstallGridMoveRowsColsImp() {
  if (m_pMoveRowsColsImp) return;
  auto* imp = new CGXGridMoveRowsColsImp;
  m_pMoveRowsColsImp = imp;
  AddOwnedImp(imp);
}

void CGXGridCore::InstallCalcSizeImp() {
  if (m_pCalcSizeImp) return;
  auto* imp = new CGXCalcSizeImp;
  m_pCalcSizeImp = imp;
  AddOwnedImp(imp);
}

void CGXGridCore::InstallGridResizeToFitImp() {
  if (!m_pResizeToFitImp) {
    auto* imp = new CGXGridResizeToFitImp;
    m_pResizeToFitImp = imp;
    AddOwnedImp(imp);
  }
  // Called outside the test, so the size calculation is installed even if the fitting object was
  // there before.
  InstallCalcSizeImp();
}

// ---- selection --------------------------------------------------------------------------------------------------

BOOL CGXGridCore::GetSelectedRows(CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly, BOOL bCurrentCell) {
  // The arrays are emptied first and filled in parallel: entry i of each gives the first and last
  // row of one interval. The current cell stands in only when the range list yields nothing and
  // bCurrentCell is set, as an interval of one row.
  awStart.RemoveAll();
  awEnd.RemoveAll();
  if (m_pParam && m_pParam->GetRangeList()->GetRowArray(GetRowCount(), awStart, awEnd, bWholeOnly)) return TRUE;
  if (!bCurrentCell || !m_bCurrentCell) return FALSE;
  awStart.Add(m_nCurrentRow);
  awEnd.Add(m_nCurrentRow);
  return TRUE;
}

BOOL CGXGridCore::GetSelectedCols(CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly, BOOL bCurrentCell) {
  awStart.RemoveAll();
  awEnd.RemoveAll();
  if (m_pParam && m_pParam->GetRangeList()->GetColArray(GetColCount(), awStart, awEnd, bWholeOnly)) return TRUE;
  if (!bCurrentCell || !m_bCurrentCell) return FALSE;
  awStart.Add(m_nCurrentCol);
  awEnd.Add(m_nCurrentCol);
  return TRUE;
}

namespace {
// Turns intervals into single line numbers: starts 2, 6 with ends 3, 6 give 2, 3, 6, and the
// result is 3. The second loop condition catches the counter wrapping: from 5 to 0xFFFFFFFF it
// would run on from 0, which is below the start.
ROWCOL ExpandIntervals(const CDWordArray& awStart, const CDWordArray& awEnd, CDWordArray& awList) {
  awList.RemoveAll();
  for (INT_PTR i = 0; i < awStart.GetSize(); i++)
    for (DWORD k = awStart.GetAt(i); k <= awEnd.GetAt(i) && k >= awStart.GetAt(i); k++) awList.Add(k);
  return (ROWCOL)awList.GetSize();
}
}  // namespace

ROWCOL CGXGridCore::GetSelectedRowList(CDWordArray& awRows, BOOL bWholeOnly, BOOL bCurrentCell) {
  CDWordArray starts, ends;
  GetSelectedRows(starts, ends, bWholeOnly, bCurrentCell);
  return ExpandIntervals(starts, ends, awRows);
}

ROWCOL CGXGridCore::GetSelectedColList(CDWordArray& awCols, BOOL bWholeOnly, BOOL bCurrentCell) {
  CDWordArray starts, ends;
  GetSelectedCols(starts, ends, bWholeOnly, bCurrentCell);
  return ExpandIntervals(starts, ends, awCols);
}

// Appends copies of the selected ranges, so changing them does not touch the grid's selection. The
// list is not emptied first, so entries it already had also make the result TRUE.
BOOL CGXGridCore::GetSelectedRangeList(CGXRangeList& list, BOOL bCurrentCell) {
  if (m_pParam)
    for (POSITION pos = m_pParam->GetRangeList()->GetHeadPosition(); pos;)
      list.AddTail(new CGXRange(*m_pParam->GetRangeList()->GetNext(pos)));
  // The current cell is added only when nothing is selected, as a range of one cell.
  if (m_pParam && m_pParam->GetRangeList()->IsEmpty() && bCurrentCell && m_bCurrentCell)
    list.AddTail(new CGXRange(m_nCurrentRow, m_nCurrentCol));
  return !list.IsEmpty();
}

BOOL CGXGridCore::IsCellInSelection(const CGXRangeList& list, ROWCOL nRow, ROWCOL nCol) {
  return list.IsCellInList(nRow, nCol);
}

void CGXGridCore::RedrawSelectionHeaders() {
  if (!m_pParam || !m_pParam->GetHeaderMarking()) return;
  // Redraws the header cells beside the ordinary rows, then those above the ordinary columns. With
  // header counts of 0 and 10 rows, the first call covers rows 1 to 10 in column 0. A grid with
  // nothing but header lines skips the call.
  if (GetRowCount() > GetHeaderRows())
    RedrawRange(GetHeaderRows() + 1, 0, GetRowCount(), GetHeaderCols(), kUpdateNow, TRUE);
  if (GetColCount() > GetHeaderCols())
    RedrawRange(0, GetHeaderCols() + 1, GetHeaderRows(), GetColCount(), kUpdateNow, TRUE);
}

void CGXGridCore::GetCurrentCellText(CString& sText) {
  sText.Empty();
  // The text is emptied beforehand, so it stays empty when there is no current cell or no control
  // for it.
  if (!m_bCurrentCell) return;
  if (CGXControl* control = GetControl(m_nCurrentRow, m_nCurrentCol)) control->GetCurrentText(sText);
}

// Without a parameter object both modes read as 0, which the callers here treat as switched off.
WORD CGXGridCore::GetFloatCellsMode() const { return m_pParam ? m_pParam->m_wFloatCellsMode : 0; }
WORD CGXGridCore::GetMergeCellsMode() const { return m_pParam ? m_pParam->m_wMergeCellsMode : 0; }

// Returns the earlier state so that callers can pass it back and nest their locks. Unlocking
// redraws nothing by itself; changes made meanwhile have to be redrawn by the caller.
BOOL CGXGridCore::LockUpdate(BOOL bLock) {
  if (!m_pParam) return FALSE;
  const BOOL old = m_pParam->m_bLockUpdate;
  m_pParam->m_bLockUpdate = bLock;
  return old;
}

BOOL CGXGridCore::IsLockUpdate() const { return m_pParam && m_pParam->m_bLockUpdate; }
