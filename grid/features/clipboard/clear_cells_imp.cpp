/*
 * Clears cells of a grid, either only their values or their stored styles; bStyleOrValue chooses,
 * FALSE for values and TRUE for styles. Clear collects the selection and hands it to the grid as a
 * range list. ClearCells works through such a list: it cuts the ranges into blocks and empties
 * them one after another inside a single transaction, showing progress and watching for the user's
 * cancel. ClearCellsRange takes one range instead and can also reset the base styles of whole
 * rows, columns or the table.
 */
#include "grid/features/clipboard/clear_cells_imp.h"

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/style/style.h"
#include "platform/object/exceptions.h"

// A read-only grid always refuses. Without a selection, or without a parameter object, a current
// cell is enough.
BOOL CGXGridClearCellsImp::CanClear(CGXGridCore* pGrid) {
  if (pGrid->IsReadOnly()) return FALSE;
  CGXGridParam* param = pGrid->GetParam();
  if (param && !param->GetRangeList()->IsEmpty()) return TRUE;
  return pGrid->IsCurrentCell();
}

BOOL CGXGridClearCellsImp::Clear(CGXGridCore* pGrid, BOOL bStyleOrValue) {
  CGXLongOperationScope scope;
  CGXRangeList list;
  pGrid->GetSelectedRangeList(list, TRUE);
  return pGrid->ClearCellsOfRangeList(list, bStyleOrValue);
}

namespace {

// Empties the value of one cell through its control; FALSE when the store failed. An empty cell is not touched.
BOOL ClearValue(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) {
  // The scratch style is emptied first because it may still hold another cell's attributes. It has
  // to be released on every path, so there is no early return before the end.
  CGXStyle* style = pGrid->TakeScratchStyle();
  style->Free();
  pGrid->ComposeStyleRowCol(nRow, nCol, style, TRUE);
  BOOL ok = TRUE;
  CString text;
  CGXControl* control = pGrid->GetRegisteredControl(style->GetControlId());
  // The control decides what counts as the cell's text; without a control the raw style value is
  // used. A control that yields no text leaves the cell alone, and that is no failure.
  const BOOL hasText = control ? control->GetStyleValueText(nRow, nCol, 0, *style, text) : TRUE;
  if (!control) text = style->GetValue();
  if (hasText && !text.IsEmpty()) ok = pGrid->StoreTextFromControl(nRow, nCol, CString(), gxApplyNew, style);
  pGrid->ReleaseScratchStyle(style);
  return ok;
}

}  // namespace

BOOL CGXGridClearCellsImp::ClearCells(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) {
  const CString name = GxLibraryText(GX_IDS_CLEAR);
  pGrid->BeginTransaction(name);
  BOOL canceled = FALSE;
  {
    CGXLongOperationScope scope;
    scope.SetStatusText(name, FALSE);
    GXGetLongOperationState()->m_bRollbackAllowed = TRUE;
    GxSetLongOperationFeedbackLevel(TRUE);

    // Header cells are never cleared, whatever the clipboard options.
    const ROWCOL firstRow = pGrid->GetHeaderRows() + 1, firstCol = pGrid->GetHeaderCols() + 1;
    // A copy, because the caller's list is const and the expansion changes the ranges.
    CGXRangeList expanded;
    expanded = list;
    GxExpandClipboardRanges(pGrid, expanded, firstRow, firstCol);
    CGXCellIntervals cells;
    cells.Build(expanded, firstRow, firstCol, pGrid->GetRowCount(), pGrid->GetColCount());
    const ULONGLONG total = cells.rows * cells.cols;
    ULONGLONG done = 0;

    // Runs only after part of a block is done, so an empty selection, which has no blocks, does
    // not reach the division by total. Multiplying first keeps the percentage: 1,500 of 2,000
    // cells gives 75, while dividing first would give 0.
    auto checkCancel = [&] {
      if (!scope.IsFeedbackDue()) return;
      GxSetLongOperationPercentDone((int)(done * 100 / total));
      scope.DoMessagesCheckCancel(canceled);
    };
    for (INT_PTR ri = 0; ri < cells.rowStart.GetSize() && !canceled; ri++)
      for (INT_PTR ci = 0; ci < cells.colStart.GetSize() && !canceled; ci++) {
        const CGXRange block(cells.rowStart[ri], cells.colStart[ci], cells.rowEnd[ri], cells.colEnd[ci]);
        // One notice covers the whole block, and the lock is then held during its stores. If a
        // caller already holds the lock, no notice is sent here and the lock stays set afterwards.
        const BOOL oldLock = pGrid->m_bLockRangeNotice;
        if (!oldLock) pGrid->NotifyRangeChanging(block);
        pGrid->m_bLockRangeNotice = TRUE;
        try {
          if (!bStyleOrValue) {
            for (ROWCOL row = block.top; row <= block.bottom && !canceled; row++)
              for (ROWCOL col = block.left; col <= block.right && !canceled; col++) {
                // A failed store ends the run just as a cancel does, and the method returns FALSE.
                if (!ClearValue(pGrid, row, col)) canceled = TRUE;
                done++;
                checkCancel();
              }
          } else {
            // The block is handled in one call, so in this mode a cancel is looked for once per
            // block rather than once per cell.
            if (!pGrid->SetStyleRange(block, nullptr, gxRemove, gxStoreCell, nullptr, kUpdateNow)) canceled = TRUE;
            done += (ULONGLONG)block.GetHeight() * block.GetWidth();
            checkCancel();
          }
        } catch (CException* e) {
          // The user's stop inside a store: what was cleared stays cleared.
          e->Delete();
          canceled = TRUE;
        }
        // Reached after a caught exception as well, so a stopped clear does not leave the notices
        // locked.
        pGrid->m_bLockRangeNotice = oldLock;
      }
  }
  // Also runs after a cancel or a failed store: the cells cleared so far are kept, not rolled
  // back.
  pGrid->CommitTransaction();
  GxRefreshGridData(pGrid, TRUE);
  return !canceled;
}

BOOL CGXGridClearCellsImp::ClearCellsRange(CGXGridCore* pGrid, const CGXRange& range, BOOL bStyleOrValue) {
  if (!bStyleOrValue) return pGrid->ClearRange(range, FALSE);
  const ROWCOL rows = pGrid->GetRowCount(), cols = pGrid->GetColCount();
  // A cell range that spans the grid counts as whole lines. With 100 rows and 8 columns, rows 1 to
  // 100 of columns 3 to 4 are whole columns, and rows 1 to 100 of columns 1 to 8 are the table.
  // The table is ruled out first, so at most one of the three flags is set.
  const bool allRows = range.IsCells() && range.top == 1 && range.bottom == rows;
  const bool allCols = range.IsCells() && range.left == 1 && range.right == cols;
  const bool table = range.IsTable() || (allRows && allCols);
  const bool wholeCols = !table && (range.IsCols() || allRows);
  const bool wholeRows = !table && (range.IsRows() || allCols);
  // The cells go first; if that fails, the base styles are left as they are.
  const BOOL cleared = pGrid->ClearRange(range, TRUE);
  if (!cleared) return cleared;
  // Only the base styles of the range's own rows or columns are reset: formatting the user did not select stays.
  if (wholeRows) {
    CGXRange lines;
    lines.SetRows(range.top, range.bottom);
    pGrid->SetStyleRange(lines, nullptr, gxRemove, gxStoreCell, nullptr, kUpdateNow);
  } else if (wholeCols) {
    CGXRange lines;
    lines.SetCols(range.left, range.right);
    pGrid->SetStyleRange(lines, nullptr, gxRemove, gxStoreCell, nullptr, kUpdateNow);
  } else if (table) {
    pGrid->SetStyleRange(CGXRange().SetTable(), nullptr, gxRemove, gxStoreCell, nullptr, kUpdateNow);
  }
  return cleared;
}

void CGXGridCore::InstallGridClearCellsImp() {
  // A repeated call changes nothing, so a grid keeps the object it got first.
  if (m_pClearCellsImp) return;
  auto* imp = new CGXGridClearCellsImp;
  m_pClearCellsImp = imp;
  AddOwnedImp(imp);
}
