/*
 * Moves a block of rows or columns in three stages. Move ends editing, resets the covered blocks
 * that the move would tear and keeps everything in one transaction; StoreMove changes the data and
 * all that is keyed by row or column; UpdateMove redraws. Move reaches the last two through the
 * grid core, and the public methods only choose between rows and columns. The store has to succeed
 * before anything is redrawn or a move command is recorded.
 */
#include "grid/engine/rows/move_rows_cols_imp.h"

#include <algorithm>
#include <vector>

#include "grid/engine/grid_core.h"
#include "grid/engine/rows/current_cell_edit.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"

namespace {

// Indexes into the resource texts for the name that BeginTransaction is given.
enum { txtMoveRows = 8, txtMoveCols = 9 };

BOOL StoreMove(CGXGridCore* g, bool rows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) {
  CGXGridParam* param = g->GetParam();
  if (nFrom == nDest || nTo < nFrom || !param) return FALSE;
  const ROWCOL count = rows ? g->GetRowCount() : g->GetColCount();
  // The data moves first and may refuse. Unless bForce was set, a refusal, or having no data
  // object, leaves sizes, marks and ranges untouched.
  if (CGXData* data = param->GetData()) bForce |= rows ? data->MoveRows(nFrom, nTo, nDest) : data->MoveCols(nFrom, nTo, nDest);
  if (!bForce) return FALSE;
  g->SetModifiedFlag(TRUE);
  g->FreeObjectCache();  // composed styles are cached by row and column
  if (g->m_pHideCellsImp) {
    if (rows) g->m_pHideCellsImp->MoveRows(g, nFrom, nTo, nDest);
    else g->m_pHideCellsImp->MoveCols(g, nFrom, nTo, nDest);
  }
  (rows ? param->m_RowHeights : param->m_ColWidths).MoveKeys(nFrom, nTo, nDest);
  for (CGXRangeList* list : {param->GetRangeList(), param->GetCoveredCellsList()}) {
    if (rows) list->MoveRows(nFrom, nTo, nDest, count);
    else list->MoveCols(nFrom, nTo, nDest, count);
  }
  // Comes after the loop, when the covered list has its new coordinates.
  param->UpdateCoveredCellPool();
  g->ShiftSpanPools(rows, CGXGridCore::spanMove, nFrom, nTo, nDest);
  return TRUE;
}

void UpdateMove(CGXGridCore* g, bool rows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) {
  // Done before the lock test, so the current cell follows its block even while updates are
  // locked.
  g->MoveCurrentCellWithBlock(rows, nFrom, nTo, nDest);
  CGXGridParam* param = g->GetParam();
  if (!param || param->m_bLockUpdate) return;
  // The rows from the first one touched down change; the whole grid is redrawn for frozen blocks and spans.
  const ROWCOL frozen = rows ? g->GetFrozenRows() : g->GetFrozenCols();
  // Everything between the old and the new place shifts too. Rows 10 to 12 moved to 5 redraw 5 to
  // 12, and rows 5 to 7 moved to 10 redraw 5 to 12 as well.
  const ROWCOL first = std::min(nFrom, nDest);
  const ROWCOL n = nTo - nFrom + 1;
  const BOOL whole = (flags & kUpdateInvalidate) || nFrom <= frozen || nTo <= frozen || nDest <= frozen ||
                     g->GetFloatCellsMode() || g->GetMergeCellsMode();
  if (whole) {
    g->RedrawGrid(flags ? flags : kUpdateInvalidate, FALSE);
    if (flags & kUpdateAny) g->UpdateScrollbars(FALSE, FALSE);
    return;
  }
  CGXRange changed;
  if (rows) changed.SetRows(first, std::max(first, std::max(nTo, nDest + n - 1)));
  else changed.SetCols(first, std::max(first, std::max(nTo, nDest + n - 1)));
  g->RedrawRangeEx(changed, flags ? flags : kUpdateInvalidate, FALSE);
  if (flags & kUpdateAny) g->UpdateScrollbars(FALSE, FALSE);
}

BOOL Move(CGXGridCore* g, bool rows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, int ctCmd) {
  CGXGridParam* param = g->GetParam();
  if (!param || nTo < nFrom) return FALSE;
  // Editing has to end before the transaction opens, so a failure here leaves nothing to roll
  // back.
  if (!g->EndEditing(TRUE, kUpdateNow, TRUE)) return FALSE;
  const ROWCOL n = nTo - nFrom + 1;
  if (ctCmd == kCmdNormal) {
    g->BeginTransaction(g->m_pAppData->m_astrResourceTexts[rows ? txtMoveRows : txtMoveCols]);
    // Covered blocks that the move would cut are reset first (recorded, so undo covers them again).
    // The block goes in before row p of the old numbering.
    const ROWCOL p = nDest < nFrom ? nDest : nDest + n;
    // A copy: resetting a block changes the list.
    std::vector<CGXRange> blocks;
    CGXRangeList* covered = param->GetCoveredCellsList();
    for (POSITION pos = covered->GetHeadPosition(); pos;) blocks.push_back(*covered->GetNext(pos));
    BOOL reset = FALSE;
    for (const CGXRange& block : blocks) {
      const ROWCOL lo = rows ? block.top : block.left, hi = rows ? block.bottom : block.right;
      // True when a block crosses an edge of the source. With rows 4 to 6 moving, a block on 3 to
      // 5 is cut, while one on 5 to 6 travels along whole.
      const BOOL cutsSource = (lo < nFrom && hi >= nFrom) || (lo <= nTo && hi > nTo);
      // A block that starts exactly at p is pushed aside whole; only one with rows on both sides
      // of p would be split.
      const BOOL straddlesDest = lo < p && hi >= p;
      if (!cutsSource && !straddlesDest) continue;
      reset = TRUE;
      if (g->IsRecording(0))
        g->AddCommand(g->m_pUndoImp->CreateSetCoveredCellsCmd(block.top, block.left, block.bottom, block.right),
                      kCmdNormal);
      // Shrinks the block to its own top left cell without drawing; the single update after the
      // move does that.
      g->SetCoveredCellsRowCol(block.top, block.left, block.top, block.left, kUpdateNone, 1);
    }
    // The resets were not drawn and such blocks may reach beyond the moved rows, so UpdateMove is
    // made to redraw the whole grid.
    if (reset) flags = (flags | kUpdateInvalidate) & ~UINT(kUpdateScrolling);
  }
  // The previous mode is put back right after the store, whether it succeeded or not.
  const BOOL mode = g->SetDataUndoInfoMode(param->IsUndoEnabled() && ctCmd != kCmdRollback);
  const BOOL stored = rows ? g->StoreMoveRows(nFrom, nTo, nDest, FALSE) : g->StoreMoveCols(nFrom, nTo, nDest, FALSE);
  g->SetDataUndoInfoMode(mode);
  // StoreMove also refuses a block moved onto itself, by which time covered blocks may have been
  // reset; the rollback takes the recorded resets back.
  if (!stored) {
    if (ctCmd == kCmdNormal) g->RollbackTransaction();
    return FALSE;
  }
  if (rows) g->UpdateMoveRows(nFrom, nTo, nDest, flags, TRUE);
  else g->UpdateMoveCols(nFrom, nTo, nDest, flags, TRUE);
  // The inverse needs no correction, since a destination is the first row after the move: rows 2
  // to 3 moved to 5 are recorded as 5 to 6 moved to 2.
  if (g->IsRecording(ctCmd)) {
    g->AddCommand(rows ? g->m_pUndoImp->CreateMoveRowsCmd(nDest, nDest + n - 1, nFrom)
                       : g->m_pUndoImp->CreateMoveColsCmd(nDest, nDest + n - 1, nFrom),
                  ctCmd);
  }
  if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) {
    // Undo and redo select the moved block.
    CGXRangeList* selection = param->GetRangeList();
    selection->DeleteAll();
    selection->AddTail(new CGXRange(rows ? CGXRange().SetRows(nDest, nDest + n - 1)
                                         : CGXRange().SetCols(nDest, nDest + n - 1)));
  }
  // Committed after the move command is added, so the resets and the move undo as one step.
  if (ctCmd == kCmdNormal) g->CommitTransaction();
  return TRUE;
}

}  // namespace

BOOL CGXGridMoveRowsColsImp::StoreMoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) {
  return StoreMove(pGrid, true, nFrom, nTo, nDest, bForce);
}
BOOL CGXGridMoveRowsColsImp::StoreMoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce) {
  return StoreMove(pGrid, false, nFrom, nTo, nDest, bForce);
}
void CGXGridMoveRowsColsImp::UpdateMoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
                                            BOOL bHint) {
  UpdateMove(pGrid, true, nFrom, nTo, nDest, flags);
  // Sent even if UpdateMove returned early under a lock, as long as hints are wanted.
  if (pGrid->HintsWanted(bHint)) pGrid->m_pUpdateHintImp->HintRowsMoved(pGrid, nFrom, nTo, nDest, flags);
}
void CGXGridMoveRowsColsImp::UpdateMoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
                                            BOOL bHint) {
  UpdateMove(pGrid, false, nFrom, nTo, nDest, flags);
  if (pGrid->HintsWanted(bHint)) pGrid->m_pUpdateHintImp->HintColsMoved(pGrid, nFrom, nTo, nDest, flags);
}
BOOL CGXGridMoveRowsColsImp::MoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
                                      int ctCmd) {
  return Move(pGrid, true, nFrom, nTo, nDest, flags, ctCmd);
}
BOOL CGXGridMoveRowsColsImp::MoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags,
                                      int ctCmd) {
  return Move(pGrid, false, nFrom, nTo, nDest, flags, ctCmd);
}
