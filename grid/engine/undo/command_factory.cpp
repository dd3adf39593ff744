/*
 * Makes the undo commands of the grid, keeps them in the undo and redo lists of its parameter
 * object, and runs them. An engine operation makes a command that reverses it and hands it to
 * AddCommand; Undo or Redo takes the head of a list and executes it, and the operation run that
 * way records its own reverse in the opposite list. Between BeginTransaction and its commit or
 * rollback, commands collect in a block at the head of the undo list. The lists own their
 * commands, so a command taken out must be deleted or put back.
 */
#include "grid/engine/undo/command_factory.h"

#include <memory>
#include <new>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/rows/current_cell_edit.h"
#include "grid/engine/undo/commands.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/param/param.h"
#include "grid/model/style/style.h"
#include "platform/collections/arrays.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/cmd_target.h"
#include "platform/framework/core/wnd.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"
#include "platform/object/exceptions.h"
#include "platform/text/format_strings.h"
#include "grid/engine/resources/library_text_ids.h"

namespace {

// Library texts: the description of an edited cell.
enum { txtTyping = 26 };

// Makes a command; null when the allocation fails.
template <class T, class... A>
CGXCommand* Make(A&&... args) {
  // Only a failed allocation of the object gives null; an exception from the constructor still
  // passes through. AddCommand ignores a null command, so makers and AddCommand can be chained
  // without a check.
  return new (std::nothrow) T(std::forward<A>(args)...);
}

// The list a command of the type goes to: the undo list for a normal change and a redo, the redo list for a rollback
// and an undo; inside the block at its head while a transaction is open or a block executes.
CObList* TargetList(CGXGridCore* pGrid, CGXGridParam* pParam, int ctCmd, BOOL* pInBlock = nullptr) {
  CObList* list = (ctCmd == kCmdNormal || ctCmd == kCmdRedo) ? &pParam->GetUndoList() : &pParam->GetRedoList();
  // The state is compared as a signed number, so a negative value counts as no open transaction.
  const BOOL inBlock = (int)pParam->m_nTransactionState > 0 || pGrid->m_bBlockCmd;
  if (pInBlock) *pInBlock = inBlock;
  if (inBlock && !list->IsEmpty())
    if (auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, list->GetHead())) return &block->m_CommandList;
  // Also reached in block mode when the head is not a block; the command then goes into the list
  // itself.
  return list;
}

// Removes at most one command per call. It is the oldest, since new commands go in at the head.
void TrimToLimit(CGXGridParam* pParam, CObList& list) {
  if ((DWORD)list.GetCount() > pParam->m_nUndoLimit) delete list.RemoveTail();
}

// Without a current cell the position is stored as 0, 0 and m_bCCell is FALSE; Redo checks that
// flag before it moves the current cell.
void NoteCurrentCell(CGXGridCore* pGrid, CGXCommand* pCmd) {
  ROWCOL row = 0, col = 0;
  pCmd->m_bCCell = pGrid->GetCurrentCell(row, col);
  pCmd->m_nRow = pCmd->m_bCCell ? row : 0;
  pCmd->m_nCol = pCmd->m_bCCell ? col : 0;
}

void Recalc(CGXGridCore* pGrid) { pGrid->Recalc(TRUE, nullptr, TRUE); }

// An undone or redone change can alter the number and size of rows and columns, so the scroll bars
// are brought up to date along with the values.
void RecalcAndUpdateScrollbars(CGXGridCore* pGrid) {
  Recalc(pGrid);
  pGrid->UpdateScrollbars(TRUE, FALSE);
}

// Takes the pointer by reference and clears it, so that the caller of a stopped save finds null
// and does not free the array again.
void DeleteStyles(CObArray*& pArray) {
  GxDeleteStyleArray(pArray, pArray ? pArray->GetSize() : 0);
  pArray = nullptr;
}

// Keeps the styles of a block of cells (cells) and of its rows or columns (bases) before they are removed.
BOOL SaveForUndo(CGXGridCore* pGrid, bool rows, ROWCOL nFirst, ROWCOL nCount, ROWCOL nOtherCount,
                 CObArray*& pCells, CObArray*& pBases) {
  // Both results are null from the start. Whatever way the function returns, each is then either
  // null or a completely filled array.
  pCells = pBases = nullptr;
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  const WORD options = rows ? param->m_wRowCommandOption : param->m_wColCommandOption;
  // Bit 2 of the option asks for the cells' styles, bit 1 for the styles of the rows or columns
  // themselves.
  const BOOL keepCells = (options & 2) != 0, keepBases = (options & 1) != 0;
  // Formed in 64 bits, because the product of two counts can pass 32 bits: 70000 x 70000 is
  // 4,900,000,000.
  const unsigned long long cellCount = (unsigned long long)nCount * nOtherCount;
  const unsigned long long total = (keepCells ? cellCount : 0) + (keepBases ? nCount : 0);
  BOOL cells = keepCells, bases = keepBases;
  // Cancel makes the save return FALSE. Any other answer lets it go on with less kept for undo.
  auto ask = [&]() {
    CString question;
    question.LoadString(GX_IDS_STYLECHANGE_NOUNDO);
    return AfxMessageBox(question, MB_OKCANCEL) != IDCANCEL;
  };
  // Asks when there are too many cells in all or more than 32767 in either direction. 40000 rows
  // of one column ask too, although 40000 cells alone would be within the first limit.
  if (cells && (cellCount > 0x7FFFFFFEull || nCount > 0x7FFF || nOtherCount > 0x7FFF)) {
    if (!ask()) return FALSE;
    return TRUE;  // on without keeping anything
  }
  // Reached with such a count only when no cells are to be kept, as the check above has already
  // returned otherwise.
  if (bases && nCount > 0x7FFF) {
    if (!ask()) return FALSE;
    bases = FALSE;
  }

  unsigned long long kept = 0;
  auto keep = [&](CObArray* array, INT_PTR index, ROWCOL row, ROWCOL col, int nType) {
    // A scratch style can hold old contents, so it is emptied before use. When a style is found
    // the array keeps the object; otherwise it goes back to the grid and the slot stays null.
    CGXStyle* style = pGrid->TakeScratchStyle();
    style->Free();
    if (pGrid->GetStyleRowCol(row, col, *style, gxCopy, nType)) array->SetAt(index, style);
    else pGrid->ReleaseScratchStyle(style);
    // Counted whether or not a style was found, so that the percentage follows the positions
    // visited.
    kept++;
  };
  // Progress and the user's stop go through an inner scope of the caller's long operation.
  CGXLongOperationScope progress;
  // Called after each style, but does no more than ask whether feedback is due until it is. With
  // 50 of 200 styles kept it then reports 25 percent. A total of 0 is replaced by 1 to avoid
  // dividing by it.
  auto canceled = [&]() {
    if (!progress.IsFeedbackDue()) return false;
    GxSetLongOperationPercentDone((int)(kept * 100 / (total ? total : 1)));
    BOOL cancel = FALSE;
    progress.DoMessagesCheckCancel(cancel);
    return cancel != FALSE;
  };
  if (cells) {
    pCells = new CObArray;
    pCells->SetSize((INT_PTR)cellCount);
    for (ROWCOL i = 0; i < nCount; i++)
      for (ROWCOL j = 0; j < nOtherCount; j++) {
        // The array is flat, one run of nOtherCount entries per row or column. With nFirst = 5 and
        // nOtherCount = 4, i = 2 and j = 1 give index 9: cell (7, 1) when saving rows, (1, 7) when
        // saving columns. j starts at 0, so the caller's count has to include the header.
        keep(pCells, (INT_PTR)i * nOtherCount + j, rows ? nFirst + i : j, rows ? j : nFirst + i, 0);
        if (canceled()) {
          DeleteStyles(pCells);
          return FALSE;
        }
      }
  }
  if (bases) {
    pBases = new CObArray;
    pBases->SetSize((INT_PTR)nCount);
    for (ROWCOL i = 0; i < nCount; i++) {
      // The style of a whole row is asked for at column 0, that of a column at row 0, with type -1
      // instead of the 0 used for cells.
      keep(pBases, (INT_PTR)i, rows ? nFirst + i : 0, rows ? 0 : nFirst + i, -1);
      if (canceled()) {
        // A stop here also drops the cells already saved in full, since the caller gets FALSE and
        // no arrays.
        DeleteStyles(pCells);
        DeleteStyles(pBases);
        return FALSE;
      }
    }
  }
  return TRUE;
}

}  // namespace

// ---- makers -------------------------------------------------------------------------------------------------------

CGXCommand* CGXCommandFactory::CreateBlockCmd(LPCTSTR pszName) { return Make<CGXBlockCmd>(pszName); }
// Like the other makers, this only builds the command from its arguments and returns null when
// memory runs out. Nothing is recorded until the result goes to AddCommand.
CGXCommand* CGXCommandFactory::CreateSetRowHeightCmd(ROWCOL nFrom, ROWCOL nTo, int* anHeights) {
  return Make<CGXSetRowHeightCmd>(nFrom, nTo, anHeights);
}
CGXCommand* CGXCommandFactory::CreateHideRowsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags) {
  return Make<CGXHideRowsCmd>(nFrom, nTo, pFlags);
}
CGXCommand* CGXCommandFactory::CreateSetDefaultRowHeightCmd(int nHeight) {
  return Make<CGXSetDefaultRowHeightCmd>(nHeight);
}
CGXCommand* CGXCommandFactory::CreateSetColWidthCmd(ROWCOL nFrom, ROWCOL nTo, int* anWidths) {
  return Make<CGXSetColWidthCmd>(nFrom, nTo, anWidths);
}
CGXCommand* CGXCommandFactory::CreateHideColsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags) {
  return Make<CGXHideColsCmd>(nFrom, nTo, pFlags);
}
CGXCommand* CGXCommandFactory::CreateSetDefaultColWidthCmd(int nWidth) { return Make<CGXSetDefaultColWidthCmd>(nWidth); }
CGXCommand* CGXCommandFactory::CreateMoveRowsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) {
  return Make<CGXMoveRowsCmd>(nFrom, nTo, nDest);
}
CGXCommand* CGXCommandFactory::CreateMoveColsCmd(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest) {
  return Make<CGXMoveColsCmd>(nFrom, nTo, nDest);
}
CGXCommand* CGXCommandFactory::CreateRemoveRowsCmd(ROWCOL nFrom, ROWCOL nTo) { return Make<CGXRemoveRowsCmd>(nFrom, nTo); }
CGXCommand* CGXCommandFactory::CreateRemoveColsCmd(ROWCOL nFrom, ROWCOL nTo) { return Make<CGXRemoveColsCmd>(nFrom, nTo); }
// The two arrays match what SaveRowsForUndo fills. The cell array is flat, so nColCount has to be
// the width it was saved with.
CGXCommand* CGXCommandFactory::CreateInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray,
                                                   CObArray* pRowsArray, ROWCOL nColCount) {
  return Make<CGXInsertRowsCmd>(nRow, nCount, anHeights, pCellsArray, pRowsArray, nColCount);
}
CGXCommand* CGXCommandFactory::CreateInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                                                   CObArray* pColsArray, ROWCOL nRowCount) {
  return Make<CGXInsertColsCmd>(nCol, nCount, anWidths, pCellsArray, pColsArray, nRowCount);
}
CGXCommand* CGXCommandFactory::CreateSetCoveredCellsCmd(ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) {
  return Make<CGXSetCoveredCellsCmd>(nTop, nLeft, nBottom, nRight);
}
CGXCommand* CGXCommandFactory::CreateSetStyleRangeCmd(const CGXRange& range, int nType, CObArray* pStyles) {
  return Make<CGXSetStyleRangeCmd>(range, nType, pStyles);
}
CGXCommand* CGXCommandFactory::CreateSetFrozenRowsCmd(ROWCOL nFrozen, ROWCOL nHeader) {
  return Make<CGXSetFrozenRowsCmd>(nFrozen, nHeader);
}
CGXCommand* CGXCommandFactory::CreateSetFrozenColsCmd(ROWCOL nFrozen, ROWCOL nHeader) {
  return Make<CGXSetFrozenColsCmd>(nFrozen, nHeader);
}
CGXCommand* CGXCommandFactory::CreateMoveDataRowsCmd(const CGXRange& range, CDWordArray* pOrder) {
  return Make<CGXMoveDataRowsCmd>(range, pOrder);
}
CGXCommand* CGXCommandFactory::CreateMoveDataColsCmd(const CGXRange& range, CDWordArray* pOrder) {
  return Make<CGXMoveDataColsCmd>(range, pOrder);
}
CGXCommand* CGXCommandFactory::CreateChangeStylesMapCmd(const CGXStylesMap& stylesMap) {
  return Make<CGXChangeStylesMapCmd>(stylesMap);
}
CGXCommand* CGXCommandFactory::CreateChangePropertiesCmd(const CGXProperties& properties) {
  return Make<CGXChangePropertiesCmd>(properties);
}
CGXCommand* CGXCommandFactory::CreateChangeBaseStyleCmd(WORD wStyleId, const CGXStyle& style, LPCTSTR pszDescription) {
  return Make<CGXChangeBaseStyleCmd>(wStyleId, style, pszDescription);
}
CGXCommand* CGXCommandFactory::CreateMoveCellsCmd(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                                                  CObject* pUndoInfo) {
  return Make<CGXMoveCellsCmd>(range, nDestRow, nDestCol, pUndoInfo);
}
CGXCommand* CGXCommandFactory::CreateSetRangeNameCmd(LPCTSTR pszName, BOOL bHadRange, const CGXRange& range) {
  return Make<CGXSetRangeNameCmd>(pszName, bHadRange, range);
}
CGXCommand* CGXCommandFactory::CreateDeleteRangeNameCmd(LPCTSTR pszName, const CGXRange& range, CObject* pObject) {
  return Make<CGXDeleteRangeNameCmd>(pszName, range, pObject);
}

// ---- the data store's undo hooks ----------------------------------------------------------------------------------

BOOL CGXCommandFactory::ForwardToData1(CGXGridCore* pGrid, BOOL bFlag) {
  // A grid without a parameter object or without a data store answers FALSE.
  CGXData* data = pGrid->GetParam() ? pGrid->GetParam()->GetData() : nullptr;
  return data ? data->EnableUndoRecording(bFlag) : FALSE;
}

// The detached object belongs to the caller from here on: AddCommand's command keeps it,
// DeleteCoreResult frees it.
CObject* CGXCommandFactory::ForwardToData2(CGXGridCore* pGrid) {
  CGXData* data = pGrid->GetParam() ? pGrid->GetParam()->GetData() : nullptr;
  return data ? data->DetachUndoInfo() : nullptr;
}

// Without information to apply the store is not called and the answer is FALSE.
BOOL CGXCommandFactory::ForwardToData3(CGXGridCore* pGrid, CObject* pInfo, BOOL bFlag1, BOOL bFlag2) {
  CGXData* data = pGrid->GetParam() ? pGrid->GetParam()->GetData() : nullptr;
  return data && pInfo ? data->ApplyUndoInfo(pInfo, bFlag1, bFlag2) : FALSE;
}

// Throws away what the data store recorded, for a change that gets no command. Nothing to detach
// is fine, as deleting null does nothing.
void CGXCommandFactory::DeleteCoreResult(CGXGridCore* pGrid) { delete ForwardToData2(pGrid); }

// ---- lists --------------------------------------------------------------------------------------------------------

BOOL CGXCommandFactory::ExecuteCommand(CGXCommand* pCmd, CGXGridCore* pGrid, int ctCmd) {
  // Runs the command but does not delete it; Undo, Redo and RollbackTransaction decide what
  // becomes of it.
  CGXGridParam* param = pGrid->GetParam();
  if (!pCmd || !param) return FALSE;
  // Commands restore cells a user could not change; the read-only check is off while one runs.
  struct RestoreCheck {
    // Restored by a destructor because Execute can throw when the user stops a long run; the grid
    // would otherwise stay writable.
    CGXGridParam* param;
    BOOL old;
    ~RestoreCheck() { param->m_bReadOnlyOption = old; }
  } restore{param, param->m_bReadOnlyOption};
  param->m_bReadOnlyOption = FALSE;
  if (param->GetData() && pCmd->m_pDataUndoInfo) {
    // The store's part is applied before the command's own. The mode is on for normal, undo and
    // redo runs and off for a rollback, which must record nothing, and is set back before Execute.
    const BOOL old = pGrid->SetDataUndoInfoMode(ctCmd != kCmdRollback);
    pGrid->ApplyDataUndoInfo(pCmd->m_pDataUndoInfo, TRUE, FALSE);
    pGrid->SetDataUndoInfoMode(old);
  }
  return pCmd->Execute(pGrid, ctCmd);
}

// Takes over the command on every path: it ends up in a list, or is deleted when there is no
// parameter object or the list cannot take it.
void CGXCommandFactory::AddCommand(CGXGridCore* pGrid, CGXCommand* pCmd, int ctCmd) {
  CGXGridParam* param = pGrid->GetParam();
  if (!pCmd) return;
  if (!param) {
    delete pCmd;
    return;
  }
  // A new change makes the redo commands meaningless, as they expect the state before it. Changes
  // made by an undo or redo must leave that list alone.
  if (ctCmd == kCmdNormal) param->EmptyRedoList();
  // A command that already carries information keeps it; fetching again would replace an object
  // the command owns.
  if (!pCmd->m_pDataUndoInfo) pCmd->m_pDataUndoInfo = pGrid->GetDataUndoInfo();
  BOOL inBlock = FALSE;
  CObList* list = TargetList(pGrid, param, ctCmd, &inBlock);
  // Commands inside a block do not count against the limit. The block counts as one and is trimmed
  // for when the transaction is committed.
  if (!inBlock) TrimToLimit(param, *list);
  NoteCurrentCell(pGrid, pCmd);
  try {
    list->AddHead(pCmd);
  } catch (CException* e) {
    // The change stays made but can no longer be undone.
    delete pCmd;
    e->Delete();
  }
}

// Chooses the list just as AddCommand does, so the same ctCmd finds the command added last. In an
// open transaction that is the newest command within the block, and an empty block is left in
// place.
void CGXCommandFactory::RemoveLastCommand(CGXGridCore* pGrid, int ctCmd) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return;
  CObList* list = TargetList(pGrid, param, ctCmd);
  if (!list->IsEmpty()) delete list->RemoveHead();
}

namespace {

// Runs an undo or redo command taken from its list; when it throws (the user stopped a long run) the command goes
// back to the list, as it may be run again, and the exception goes on.
BOOL ExecuteKept(CGXGridCore* pGrid, CGXCommand* pCmd, int ctCmd, CObList& list) {
  try {
    // Goes through the grid's own ExecuteCommand, as RollbackTransaction does, and not straight to
    // the command.
    return pGrid->ExecuteCommand(pCmd, ctCmd);
  } catch (...) {
    // The command was already taken out of the list and nobody else holds it, so without this it
    // would be lost.
    list.AddHead(pCmd);
    throw;
  }
}

}  // namespace

// Cancels a changed edit first and touches the undo list only when there is none. After typing
// into a cell, the first call brings back the stored contents and the second takes back the last
// recorded command.
BOOL CGXCommandFactory::Undo(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  ROWCOL row = 0, col = 0;
  if (CGXControl* control = GxActiveCurrentControl(pGrid)) {
    // The edit in progress is undone first.
    pGrid->GetCurrentCell(row, col);
    // A control that refuses to cancel ends the undo with nothing changed.
    if (!control->NotifyCancelRequest()) return FALSE;
    // Read before the control is set up again from the cell, since that may clear the flag.
    const BOOL modified = control->GetModify();
    control->SetupForCell(row, col);
    control->Refresh();
    control->NotifyEditingCancelled();
    // An edit without changes is closed, and the same call goes on to the list.
    if (modified) return TRUE;
  }
  CObList& undo = param->GetUndoList();
  if (undo.IsEmpty()) return FALSE;
  // Taken out before it runs. Its reverse is recorded by the engine operation itself, so on
  // success the command can simply be deleted.
  auto* cmd = static_cast<CGXCommand*>(undo.RemoveHead());
  const BOOL ok = ExecuteKept(pGrid, cmd, kCmdUndo, undo);
  if (ok) delete cmd;
  else undo.AddHead(cmd);
  // Also done after a command that returned FALSE; an exception skips it.
  RecalcAndUpdateScrollbars(pGrid);
  return ok;
}

BOOL CGXCommandFactory::Redo(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  // Here the edit is ended rather than cancelled, and a refusal stops the redo. If ending it
  // records a normal change, AddCommand empties the redo list and the check below finds nothing to
  // do.
  if (GxActiveCurrentControl(pGrid) && !pGrid->EndEditing(TRUE, kUpdateInvalidate, FALSE)) return FALSE;
  CObList& redo = param->GetRedoList();
  if (redo.IsEmpty()) return FALSE;
  auto* cmd = static_cast<CGXCommand*>(redo.RemoveHead());
  const BOOL ok = ExecuteKept(pGrid, cmd, kCmdRedo, redo);
  if (ok) {
    // Moves to the cell that was current when this command was recorded, if there was one then.
    if (cmd->m_bCCell)
      pGrid->SetCurrentCell(cmd->m_nRow, cmd->m_nCol,
                            CGXGridCore::kCellScrollThenUpdate | CGXGridCore::kCellScrollInView);
    delete cmd;
  } else {
    redo.AddHead(cmd);
  }
  RecalcAndUpdateScrollbars(pGrid);
  return ok;
}

// Puts an empty block at the head of the undo list; while the count is above 0, TargetList sends
// normal commands into it. Each call that counts needs its own commit or rollback.
void CGXCommandFactory::BeginTransaction(CGXGridCore* pGrid, LPCTSTR pszName) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || !param->IsUndoEnabled()) return;
  if ((int)param->m_nTransactionState > 0) {
    // Inner transactions add their commands to the outer block.
    param->m_nTransactionState++;
    return;
  }
  pGrid->m_sTransactionName = pszName ? pszName : "";
  CGXCommand* block = CreateBlockCmd(pszName);
  // Without a block the count stays 0: commands are then recorded one by one, and the matching
  // commit returns at once.
  if (!block) return;
  NoteCurrentCell(pGrid, block);
  param->GetUndoList().AddHead(block);
  // Set only after the block is in the list, so that an open transaction always has its block to
  // record into.
  param->m_nTransactionState = 1;
}

void CGXCommandFactory::CommitTransaction(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || !param->IsUndoEnabled() || (int)param->m_nTransactionState <= 0) return;
  // Only the outermost commit closes the block. After two begins the count is 2; the first commit
  // makes it 1 and returns, the second makes it 0 and goes on.
  if (--param->m_nTransactionState > 0) return;
  CObList& undo = param->GetUndoList();
  if (undo.IsEmpty()) return;
  auto* block = DYNAMIC_DOWNCAST(CGXBlockCmd, undo.GetHead());
  // A transaction that changed nothing leaves no entry, or the menu would offer an undo without
  // effect.
  if (block && block->m_CommandList.IsEmpty()) {
    delete undo.RemoveHead();
    return;
  }
  // Made up for here, because AddCommand does not trim while a transaction is open.
  TrimToLimit(param, undo);
}

void CGXCommandFactory::RollbackTransaction(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || !param->IsUndoEnabled() || (int)param->m_nTransactionState <= 0) return;
  // An inner rollback only lowers the count. Its commands stay in the outer block and share the
  // fate of the outer transaction.
  if (--param->m_nTransactionState > 0) return;
  param->m_nTransactionState = 0;
  CObList& undo = param->GetUndoList();
  if (undo.IsEmpty()) return;
  // The block takes back every change recorded in it, newest first, recording nothing.
  auto* block = static_cast<CGXCommand*>(undo.RemoveHead());
  // The count is 0 and the block is out of the list by now, so nothing that runs here can be added
  // to the block being executed.
  pGrid->ExecuteCommand(block, kCmdRollback);
  delete block;
  Recalc(pGrid);
}

void CGXCommandFactory::RestoreCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, BOOL bMakeCurrent) {
  // While a block runs, each command may ask for its own cell. Only the last request is kept,
  // which saves moving and scrolling once per command.
  if (pGrid->m_bBlockCmd) {
    // The running block carries it out when it ends.
    pGrid->m_bDeferredCell = TRUE;
    pGrid->m_nDeferredRow = nRow;
    pGrid->m_nDeferredCol = nCol;
    pGrid->m_bDeferredMakeCurrent = bMakeCurrent;
    return;
  }
  // A cell that is already current, or is not to become current, is only scrolled into view.
  if (bMakeCurrent && !pGrid->IsCurrentCell(nRow, nCol))
    pGrid->SetCurrentCell(nRow, nCol, CGXGridCore::kCellScrollThenUpdate | CGXGridCore::kCellScrollInView);
  else pGrid->ScrollCellInView(nRow, nCol, kUpdateNow, FALSE);
  if (CWnd* wnd = pGrid->GridWnd())
    if (wnd->GetSafeHwnd()) wnd->UpdateWindow();
}

// ---- menu texts ---------------------------------------------------------------------------------------------------

namespace {

// The template after the second line break of the command's string, else the item's own text, else the fall-back.
const CString& MenuTemplate(CString& cache, CCmdUI* pCmdUI, LPCTSTR pszFallback) {
  // The template is worked out once and kept. That matters for text read from the menu:
  // UpdateMenuItem overwrites the item with the finished text, so a second reading would no longer
  // find the %1.
  if (!cache.IsEmpty()) return cache;
  CString s;
  s.LoadString(pCmdUI->m_nID);
  const int first = s.Find('\n');
  const int second = first >= 0 ? s.Find('\n', first + 1) : -1;
  if (second >= 0) {
    // For a string such as "Undo the last action\nUndo\n&Undo %1" this is "&Undo %1".
    cache = s.Mid(second + 1);
  } else {
    // Room for 255 characters and the closing zero. The buffer starts empty, so a failed read
    // leads to the fall-back.
    char text[256] = {};
    ::GetMenuString(pCmdUI->m_pMenu->m_hMenu, pCmdUI->m_nID, text, 255, MF_BYCOMMAND);
    cache = text[0] ? CString(text) : CString(pszFallback);
  }
  return cache;
}

BOOL UpdateMenuItem(CCmdUI* pCmdUI, CString& cache, LPCTSTR pszFallback, const CString& argument, BOOL bEnable) {
  // A caller without a user interface object still learns whether the command is available.
  if (!pCmdUI) return bEnable;
  // The text is set only for a menu item; for other items, such as toolbar buttons, just the
  // enabled state changes.
  if (pCmdUI->m_pMenu) {
    CString text;
    LPCTSTR arg = argument;
    AfxFormatStrings(text, MenuTemplate(cache, pCmdUI, pszFallback), &arg, 1);
    pCmdUI->SetText(text);
  }
  pCmdUI->Enable(bEnable);
  return bEnable;
}

}  // namespace

// Returns whether there is anything to undo and, given an item, updates it to match.
BOOL CGXCommandFactory::GetUndoMenuText(CGXGridCore* pGrid, CCmdUI* pCmdUI) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) {
    if (pCmdUI) pCmdUI->Enable(FALSE);
    return FALSE;
  }
  CGXControl* control = GxActiveCurrentControl(pGrid);
  // Follows the order in Undo: a changed edit would be undone first, so its text is shown in place
  // of the newest command's.
  const BOOL modified = control && control->GetModify();
  CObList& undo = param->GetUndoList();
  CString argument;
  if (modified) argument = pGrid->m_pAppData->m_astrResourceTexts[txtTyping];
  else if (!undo.IsEmpty()) argument = static_cast<CGXCommand*>(undo.GetHead())->GetDescription();
  return UpdateMenuItem(pCmdUI, pGrid->m_sUndoMenuTemplate, "Undo %1", argument, modified || !undo.IsEmpty());
}

// Looks at the redo list alone; an edit in progress does not change the text or the state.
BOOL CGXCommandFactory::GetRedoMenuText(CGXGridCore* pGrid, CCmdUI* pCmdUI) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) {
    if (pCmdUI) pCmdUI->Enable(FALSE);
    return FALSE;
  }
  CObList& redo = param->GetRedoList();
  CString argument;
  if (!redo.IsEmpty()) argument = static_cast<CGXCommand*>(redo.GetHead())->GetDescription();
  return UpdateMenuItem(pCmdUI, pGrid->m_sRedoMenuTemplate, "Redo %1", argument, !redo.IsEmpty());
}

// The cells come back row by row, nColCount entries for each row, and the row styles with one
// entry per row. FALSE means that the user declined or stopped, or that there is no parameter
// object; the rows should then not be removed.
BOOL CGXCommandFactory::SaveRowsForUndo(CGXGridCore* pGrid, ROWCOL nFromRow, ROWCOL nRowCount, ROWCOL nColCount,
                                        CObArray*& pCellsArray, CObArray*& pRowsArray) {
  return SaveForUndo(pGrid, true, nFromRow, nRowCount, nColCount, pCellsArray, pRowsArray);
}

// The same with the directions swapped: column by column, nRowCount entries each, so the cell at
// row r of the k-th saved column has index k * nRowCount + r, with k counted from 0.
BOOL CGXCommandFactory::SaveColsForUndo(CGXGridCore* pGrid, ROWCOL nFromCol, ROWCOL nColCount, ROWCOL nRowCount,
                                        CObArray*& pCellsArray, CObArray*& pColsArray) {
  return SaveForUndo(pGrid, false, nFromCol, nColCount, nRowCount, pCellsArray, pColsArray);
}
