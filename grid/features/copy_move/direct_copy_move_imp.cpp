/*
 * Copies or moves a block of cells within a grid, wrapping the data store's work in notices, undo
 * records and a redraw. Each operation works out the destination block, announces the change,
 * calls the store through the grid, and then has floated and merged cells worked out again. They
 * differ in undo: a copy saves the destination's styles beforehand and records a command that sets
 * them again, while a move hands the store's own undo information to its command.
 */
#include "grid/features/copy_move/direct_copy_move_imp.h"

#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/engine/undo/commands.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/features/copy_move/data_copy_move.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/state/long_operation.h"
#include "platform/dialogs/message_box.h"

namespace {

// Both corners are inclusive, hence the - 1: a source two rows high placed at row 5 covers rows 5
// to 6.
CGXRange DestinationBlock(const CGXRange& source, ROWCOL nDestRow, ROWCOL nDestCol) {
  return CGXRange(nDestRow, nDestCol, nDestRow + source.GetHeight() - 1, nDestCol + source.GetWidth() - 1);
}

CGXData* DataOf(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  return param ? param->GetData() : nullptr;
}

}  // namespace

BOOL CGXGridDirectCopyMoveCellsImp::StoreCopyCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow,
                                                   ROWCOL nDestCol) {
  CGXData* data = DataOf(pGrid);
  // Without a data object there is nothing to copy and the answer is TRUE, so CopyCells goes on as
  // after a success. MoveCells, by contrast, refuses such a grid at its start.
  return data ? data->CopyCells(CGXRange(range), nDestRow, nDestCol) : TRUE;
}

BOOL CGXGridDirectCopyMoveCellsImp::StoreMoveCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow,
                                                   ROWCOL nDestCol, CObject*& pUndoInfo, BOOL bCreateUndoInfo,
                                                   int ctCmd) {
  CGXData* data = DataOf(pGrid);
  return data ? data->MoveCells(CGXRange(range), nDestRow, nDestCol, pUndoInfo, bCreateUndoInfo, ctCmd) : TRUE;
}

BOOL CGXGridDirectCopyMoveCellsImp::CopyCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow,
                                              ROWCOL nDestCol, UINT flags) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || pGrid->IsReadOnly()) return FALSE;
  const CString name = GxLibraryText(GX_IDS_COPY_CELLS);
  pGrid->BeginTransaction(name);
  BOOL ok = FALSE;
  // Stays null when no undo is recorded. Otherwise it is freed here if the store fails, or passed
  // to the undo command if it succeeds.
  CObArray* kept = nullptr;
  const CGXRange dest = DestinationBlock(range, nDestRow, nDestCol);
  {
    CGXLongOperationScope scope;
    scope.SetStatusText(name, FALSE);
    GXGetLongOperationState()->m_bRollbackAllowed = TRUE;
    if (param->IsUndoEnabled() && pGrid->m_pUndoImp) {
      // Widened before multiplying: 65536 by 65536 would wrap to 0 in 32 bits.
      const ULONGLONG h = dest.GetHeight(), w = dest.GetWidth();
      if (h * w < 0x7FFFFFFF && h < 32768 && w < 32768) {
        // Has to come before the store call, which overwrites these styles.
        kept = pGrid->CopyRangeStyles(dest, pGrid->m_nClipboardStyleType);
      } else if (AfxMessageBox(GxLibraryText(GX_IDS_STYLECHANGE_NOUNDO), MB_OKCANCEL) == IDCANCEL) {
        // Closes the transaction opened above before leaving. If the user answers OK instead, the
        // copy goes on with kept null and adds no undo command.
        pGrid->RollbackTransaction();
        return FALSE;
      }
    }
    pGrid->NotifyRangeChanging(dest);
    // Switched for the store call only; the previous mode is put back whatever the call returns.
    const BOOL oldMode = pGrid->SetDataUndoInfoMode(param->IsUndoEnabled());
    ok = pGrid->StoreCopyCells(range, nDestRow, nDestCol);
    pGrid->SetDataUndoInfoMode(oldMode);
  }
  if (!ok) {
    GxDeleteStyleArray(kept, kept ? kept->GetSize() : 0);
    pGrid->FreeDataUndoInfo();
    pGrid->RollbackTransaction();
  } else {
    pGrid->CommitTransaction();
    pGrid->DelayFloatCells(dest);
    pGrid->DelayMergeCells(dest);
    pGrid->SetModifiedFlag(TRUE);
    // Undo puts the destination's earlier styles back, empty cells included; the store's own undo information
    // is not needed for that and must not join the next command's.
    pGrid->FreeDataUndoInfo();
    if (kept)
      pGrid->AddCommand(pGrid->m_pUndoImp->CreateSetStyleRangeCmd(dest, pGrid->m_nClipboardStyleType, kept),
                        kCmdNormal);
  }
  GxRefreshGridData(pGrid, FALSE);
  pGrid->RedrawGrid(flags, TRUE);
  return ok;
}

// pUndoInfo works both ways: it can bring in what an earlier move overwrote, for the store to put
// back, and it takes what this move overwrites. After a recorded move it comes back null;
// otherwise it remains the caller's.
BOOL CGXGridDirectCopyMoveCellsImp::MoveCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow,
                                              ROWCOL nDestCol, CObject*& pUndoInfo, UINT flags, int ctCmd) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || !param->GetData() || pGrid->IsReadOnly()) return FALSE;
  BOOL ok = FALSE;
  const CGXRange dest = DestinationBlock(range, nDestRow, nDestCol);
  {
    CGXLongOperationScope scope;
    scope.SetStatusText(GxLibraryText(GX_IDS_MOVE_CELLS), TRUE);
    // Both blocks are announced before the store changes them, because a move empties the source
    // as well as filling the destination.
    if (!pGrid->m_bLockRangeNotice) {
      pGrid->NotifyRangeChanging(dest);
      pGrid->NotifyRangeChanging(range);
    }
    // One answer serves twice: it tells the store to collect undo information and decides below
    // whether a command is made from it.
    const BOOL record = pGrid->IsRecording(ctCmd);
    ok = pGrid->StoreMoveCells(range, nDestRow, nDestCol, pUndoInfo, record, ctCmd);
    if (ok) {
      pGrid->DelayFloatCells(dest);
      pGrid->DelayMergeCells(dest);
      pGrid->DelayFloatCells(range);
      pGrid->DelayMergeCells(range);
      pGrid->SetModifiedFlag(TRUE);
      if (record) {
        // The command owns the undo information from here on.
        pGrid->AddCommand(pGrid->m_pUndoImp->CreateMoveCellsCmd(range, nDestRow, nDestCol, pUndoInfo), ctCmd);
        // Cleared so that the caller cannot delete or reuse what the command now holds.
        pUndoInfo = nullptr;
      }
    }
  }
  GxRefreshGridData(pGrid, FALSE);
  pGrid->RedrawGrid(flags, TRUE);
  return ok;
}

void CGXGridCore::InstallGridDirectCopyMoveCellsImp() {
  if (!m_pDirectCopyMoveCellsImp) {
    auto* imp = new CGXGridDirectCopyMoveCellsImp;
    m_pDirectCopyMoveCellsImp = imp;
    AddOwnedImp(imp);
  }
  GxInstallDataCopyMoveCellsImp();
}
