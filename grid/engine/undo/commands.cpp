/*
 * Carries out the recorded grid commands. A plain command holds the arguments of one grid
 * operation, and its Execute passes them with ctCmd to the matching method of the grid core, which
 * does the work. The block command instead runs a list of members through the grid, gathers their
 * reverses when undoing or redoing, and takes back the finished ones if a later member fails.
 * Commands own the arrays, copies and member commands they hold and release them in their
 * destructors, so the element counts given at construction must match the arrays.
 */
#include "grid/engine/undo/commands.h"

#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_text_ids.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/model/state/long_operation.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "grid/model/style/styles_map.h"
#include "platform/collections/arrays.h"
#include "platform/text/format_strings.h"

// Supplies the MFC run-time class data that IsKindOf and DYNAMIC_DOWNCAST rely on. Each class
// needs the matching DECLARE_DYNAMIC in its declaration. This form does not support creation by
// class, so the commands need no default constructor.
IMPLEMENT_DYNAMIC(CGXBlockCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetRowHeightCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXHideRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetDefaultRowHeightCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetColWidthCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXHideColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetDefaultColWidthCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXRemoveRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXRemoveColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXInsertRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXInsertColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetCoveredCellsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetStyleRangeCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetFrozenRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetFrozenColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveDataRowsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveDataColsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXChangeStylesMapCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXChangePropertiesCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXChangeBaseStyleCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXMoveCellsCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXSetRangeNameCmd, CGXCommand)
IMPLEMENT_DYNAMIC(CGXDeleteRangeNameCmd, CGXCommand)

namespace {
// Redraw flags every command runs its operation with.
constexpr UINT kFlags = kUpdateNow;
// Library texts: the status texts of a block's redo and undo.
enum { txtRedoing = 0, txtUndoing = 1 };
}  // namespace

// Frees an array laid out as nStyles objects, optionally followed by a list of further objects at
// index nStyles. With 2 rows of 3 columns nStyles is 6, so the list sits at index 6 of a 7-entry
// array. A wrong count misses the list, and the objects in it leak. Null entries are fine, since
// deleting null does nothing.
void GxDeleteStyleArray(CObArray* pArray, INT_PTR nStyles) {
  if (!pArray) return;
  // The size test comes first because GetAt may not be called past the end; an array of exactly
  // nStyles entries has no list. The list has to be emptied by hand, as a CObList frees its nodes
  // but not the objects they point to.
  if (nStyles < pArray->GetSize())
    if (auto* list = DYNAMIC_DOWNCAST(CObList, pArray->GetAt(nStyles))) {
      while (!list->IsEmpty()) delete list->RemoveHead();
    }
  // Runs over the real size rather than nStyles, so the emptied list object is deleted along with
  // the styles.
  for (INT_PTR i = 0; i < pArray->GetSize(); i++) delete pArray->GetAt(i);
  delete pArray;
}

// ---- block ------------------------------------------------------------------------------------------------------

CGXBlockCmd::CGXBlockCmd(LPCTSTR pszName) : m_sName(pszName ? pszName : "Block") {}

// The list stores bare pointers, so its own destructor would leave the members behind. A member
// that is itself a block deletes its own members in turn.
CGXBlockCmd::~CGXBlockCmd() {
  while (!m_CommandList.IsEmpty()) delete m_CommandList.RemoveHead();
}

// Runs the members from head to tail and stops at the first that fails, returning FALSE. On undo
// or redo the work already done is then reversed, so the block takes effect as a whole or not at
// all as far as that rollback succeeds. An empty block returns TRUE.
BOOL CGXBlockCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  CGXGridParam* param = pGrid->GetParam();
  // The undo and redo lists live in the parameter object, so without one there is nowhere to put a
  // reversing block.
  if (!param) return FALSE;
  CGXLongOperationScope scope;
  CString status;
  LPCTSTR description = m_sName;
  if (ctCmd == kCmdRedo)
    AfxFormatStrings(status, pGrid->m_pAppData->m_astrResourceTexts[txtRedoing], &description, 1);
  else if (ctCmd == kCmdUndo)
    AfxFormatStrings(status, pGrid->m_pAppData->m_astrResourceTexts[txtUndoing], &description, 1);
  else status = m_sName;
  scope.SetStatusText(status, TRUE);

  // Undo and redo open the reversing block in the other list; the members' reversing commands go into it.
  CObList* reversingList = nullptr;
  // Stays null for an ordinary run, for a rollback, and when the grid has no factory. The failure
  // branch below tests it, so only an undo or redo rolls itself back.
  CGXCommand* reversing = nullptr;
  if ((ctCmd == kCmdUndo || ctCmd == kCmdRedo) && pGrid->m_pUndoImp) {
    // The same name is passed on, so the block keeps it however often it is undone and redone.
    reversing = pGrid->m_pUndoImp->CreateBlockCmd(m_sName);
    if (reversing) {
      // Like every recorded command it remembers the current cell, which a redo returns to.
      ROWCOL row = 0, col = 0;
      reversing->m_bCCell = pGrid->GetCurrentCell(row, col);
      reversing->m_nRow = row;
      reversing->m_nCol = col;
      // An undo fills the redo list and a redo fills the undo list. The block goes to the head
      // before any member runs, because the members' reverses are to land inside it.
      reversingList = ctCmd == kCmdUndo ? &param->GetRedoList() : &param->GetUndoList();
      reversingList->AddHead(reversing);
    }
  }
  // The old value is kept for nesting: an inner block finds TRUE here and puts TRUE back, so only
  // the outermost block gets to the deferred cell restore at the end.
  const BOOL oldBlockCmd = pGrid->m_bBlockCmd;
  pGrid->m_bDeferredCell = FALSE;
  pGrid->m_bBlockCmd = TRUE;
  const INT_PTR count = m_CommandList.GetCount();
  // Saved so that a nested block puts back the value its outer block set, instead of clearing it.
  // A block with a single member leaves the option alone.
  const DWORD oldRunning = param->m_nCoreOption;
  if (count > 1) {
    param->m_nCoreOption = TRUE;
    GxSetLongOperationFeedbackLevel(1);
  }

  BOOL result = TRUE;
  // Counts 100 per member, so dividing by the member count gives the percentage: after 3 of 8
  // members, 300 / 8 is 37. The wide type keeps the sum from overflowing on very long lists, and
  // an empty list never reaches the division.
  long long done = 0;
  for (POSITION pos = m_CommandList.GetHeadPosition(); pos && result;) {
    // GetNext moves pos on before the member runs. The cast is unchecked, so the list may hold
    // nothing but CGXCommand objects.
    auto* member = static_cast<CGXCommand*>(m_CommandList.GetNext(pos));
    result = pGrid->ExecuteCommand(member, ctCmd);
    if (!result && reversing) {
      // Take back what the members before it did, so a retry does not run them twice: the reversing block holds
      // exactly their reverses.
      pGrid->m_bBlockCmd = oldBlockCmd;
      // Relies on the reversing block still being at the head. It has to leave the list before it
      // is deleted, or the list would keep a dangling pointer.
      reversingList->RemoveHead();
      // With kCmdRollback the nested Execute makes no reversing block of its own, so the rollback
      // leaves no new entry from this block. Its result is not used: result is already FALSE,
      // which ends the loop.
      pGrid->ExecuteCommand(reversing, kCmdRollback);
      delete reversing;
      reversing = nullptr;
      // Raised again so that the rest of this pass runs as inside the block; the common code after
      // the loop puts the old value back.
      pGrid->m_bBlockCmd = TRUE;
    }
    done += 100;
    if (scope.IsFeedbackDue()) {
      GxSetLongOperationPercentDone((int)(done / count));
      scope.DoMessages();
    }
  }
  if (count > 1) {
    // The option goes back before the redraw, so the grid is redrawn once under the caller's
    // setting rather than under that of the running block.
    param->m_nCoreOption = oldRunning;
    pGrid->RedrawGrid(kUpdateNow, TRUE);
  }
  pGrid->m_bBlockCmd = oldBlockCmd;
  // Only the outermost block acts on a deferred cell, after all members are done and the redraw is
  // over. The flag is cleared before the call, so the same request is not carried out twice.
  if (pGrid->m_bDeferredCell && !pGrid->m_bBlockCmd) {
    pGrid->m_bDeferredCell = FALSE;
    pGrid->RestoreCurrentCell(pGrid->m_nDeferredRow, pGrid->m_nDeferredCol, pGrid->m_bDeferredMakeCurrent);
  }
  return result;
}

// ---- sizes, hidden marks, frozen counts -----------------------------------------------------------------------------

CGXSetRowHeightCmd::CGXSetRowHeightCmd(ROWCOL nFrom, ROWCOL nTo, int* anHeights)
    : m_nFromRow(nFrom), m_nToRow(nTo), m_anHeights(anHeights) {}
// The array form of delete matches heights allocated with new[]; a null pointer is fine.
CGXSetRowHeightCmd::~CGXSetRowHeightCmd() { delete[] m_anHeights; }
BOOL CGXSetRowHeightCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // The heights come from the stored array, with 0 passed in the place before it. The command
  // keeps its pointer, and its destructor does the freeing.
  return pGrid->SetRowHeight(m_nFromRow, m_nToRow, 0, m_anHeights, kFlags, ctCmd);
}
CString CGXSetRowHeightCmd::GetDescription() { return GxCommandDescription(GX_IDS_ROW_HEIGHT); }

CGXHideRowsCmd::CGXHideRowsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags)
    : m_nFromRow(nFrom), m_nToRow(nTo), m_pHideFlags(pFlags) {}
CGXHideRowsCmd::~CGXHideRowsCmd() { delete m_pHideFlags; }
BOOL CGXHideRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // Passes FALSE together with the flags array, which the command goes on holding until its
  // destructor runs.
  return pGrid->HideRows(m_nFromRow, m_nToRow, FALSE, m_pHideFlags, kFlags, ctCmd);
}
CString CGXHideRowsCmd::GetDescription() { return GxCommandDescription(GX_IDS_HIDE_ROWS); }

BOOL CGXSetDefaultRowHeightCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->SetDefaultRowHeight(m_nHeight, kFlags, ctCmd);
}
CString CGXSetDefaultRowHeightCmd::GetDescription() { return GxCommandDescription(GX_IDS_DEFAULT_ROW_HEIGHT); }

CGXSetColWidthCmd::CGXSetColWidthCmd(ROWCOL nFrom, ROWCOL nTo, int* anWidths)
    : m_nFromCol(nFrom), m_nToCol(nTo), m_anWidths(anWidths) {}
CGXSetColWidthCmd::~CGXSetColWidthCmd() { delete[] m_anWidths; }
BOOL CGXSetColWidthCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // Column counterpart of the row height command, with the same ownership of the array.
  return pGrid->SetColWidth(m_nFromCol, m_nToCol, 0, m_anWidths, kFlags, ctCmd);
}
CString CGXSetColWidthCmd::GetDescription() { return GxCommandDescription(GX_IDS_COL_WIDTH); }

CGXHideColsCmd::CGXHideColsCmd(ROWCOL nFrom, ROWCOL nTo, CDWordArray* pFlags)
    : m_nFromCol(nFrom), m_nToCol(nTo), m_pHideFlags(pFlags) {}
CGXHideColsCmd::~CGXHideColsCmd() { delete m_pHideFlags; }
BOOL CGXHideColsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->HideCols(m_nFromCol, m_nToCol, FALSE, m_pHideFlags, kFlags, ctCmd);
}
CString CGXHideColsCmd::GetDescription() { return GxCommandDescription(GX_IDS_HIDE_COLS); }

BOOL CGXSetDefaultColWidthCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->SetDefaultColWidth(m_nWidth, kFlags, ctCmd);
}
CString CGXSetDefaultColWidthCmd::GetDescription() { return GxCommandDescription(GX_IDS_DEFAULT_COL_WIDTH); }

BOOL CGXSetFrozenRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->FreezeRows(m_nFrozenRows, m_nHeaderRows, kFlags, ctCmd);
}
CString CGXSetFrozenRowsCmd::GetDescription() { return GxCommandDescription(GX_IDS_FREEZE_ROWS); }

BOOL CGXSetFrozenColsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->FreezeCols(m_nFrozenCols, m_nHeaderCols, kFlags, ctCmd);
}
CString CGXSetFrozenColsCmd::GetDescription() { return GxCommandDescription(GX_IDS_FREEZE_COLS); }

// ---- structure ------------------------------------------------------------------------------------------------------

BOOL CGXMoveRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->MoveRows(m_nFromRow, m_nToRow, m_nDestRow, kFlags, ctCmd);
}
CString CGXMoveRowsCmd::GetDescription() { return GxCommandDescription(GX_IDS_MOVE_ROWS); }

BOOL CGXMoveColsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->MoveCols(m_nFromCol, m_nToCol, m_nDestCol, kFlags, ctCmd);
}
CString CGXMoveColsCmd::GetDescription() { return GxCommandDescription(GX_IDS_MOVE_COLS); }

BOOL CGXRemoveRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->RemoveRows(m_nFromRow, m_nToRow, kFlags, ctCmd);
}
CString CGXRemoveRowsCmd::GetDescription() { return GxCommandDescription(GX_IDS_REMOVE_ROWS); }

BOOL CGXRemoveColsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->RemoveCols(m_nFromCol, m_nToCol, kFlags, ctCmd);
}
CString CGXRemoveColsCmd::GetDescription() { return GxCommandDescription(GX_IDS_REMOVE_COLS); }

CGXInsertRowsCmd::CGXInsertRowsCmd(ROWCOL nRow, ROWCOL nCount, int* anHeights, CObArray* pCellsArray,
                                   CObArray* pRowsArray, ROWCOL nColCount)
    : m_nRow(nRow), m_nCount(nCount), m_anHeights(anHeights), m_pCellsArray(pCellsArray), m_pRowsArray(pRowsArray),
      m_nColCount(nColCount) {}
CGXInsertRowsCmd::~CGXInsertRowsCmd() {
  delete[] m_anHeights;
  // The cast stands before the multiplication, so the product is worked out at no less than
  // pointer width. It must equal the number of cell entries: 2 rows with 4 saved columns give 8,
  // the index where the optional list is looked for.
  GxDeleteStyleArray(m_pCellsArray, (INT_PTR)m_nCount * m_nColCount);
  // Here there is one entry per row, so the optional list is looked for at index m_nCount.
  GxDeleteStyleArray(m_pRowsArray, (INT_PTR)m_nCount);
}
BOOL CGXInsertRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->InsertRows(m_nRow, m_nCount, m_anHeights, m_pCellsArray, m_pRowsArray, m_nColCount, kFlags, ctCmd);
}
CString CGXInsertRowsCmd::GetDescription() { return GxCommandDescription(GX_IDS_INSERT_ROWS); }

CGXInsertColsCmd::CGXInsertColsCmd(ROWCOL nCol, ROWCOL nCount, int* anWidths, CObArray* pCellsArray,
                                   CObArray* pColsArray, ROWCOL nRowCount)
    : m_nCol(nCol), m_nCount(nCount), m_anWidths(anWidths), m_pCellsArray(pCellsArray), m_pColsArray(pColsArray),
      m_nRowCount(nRowCount) {}
CGXInsertColsCmd::~CGXInsertColsCmd() {
  delete[] m_anWidths;
  // A column block counts its cells by rows: 3 columns with 10 saved rows make 30 entries before
  // the optional list.
  GxDeleteStyleArray(m_pCellsArray, (INT_PTR)m_nCount * m_nRowCount);
  GxDeleteStyleArray(m_pColsArray, (INT_PTR)m_nCount);
}
BOOL CGXInsertColsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->InsertCols(m_nCol, m_nCount, m_anWidths, m_pCellsArray, m_pColsArray, m_nRowCount, kFlags, ctCmd);
}
CString CGXInsertColsCmd::GetDescription() { return GxCommandDescription(GX_IDS_INSERT_COLS); }

// ---- styles, styles map, properties, base styles --------------------------------------------------------------------

CGXSetStyleRangeCmd::~CGXSetStyleRangeCmd() {
  // The count follows from the range: rows 2 to 4 and columns 1 to 2 give 3 * 2 = 6 styles.
  // Without an array the size is not worked out, and the helper returns at once.
  GxDeleteStyleArray(m_pStyles, m_pStyles ? (INT_PTR)m_range.GetHeight() * m_range.GetWidth() : 0);
}
BOOL CGXSetStyleRangeCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // No single style is given; the null stands in its place, and the stored array and type are
  // passed instead.
  return pGrid->ApplyStyleRange(m_range, nullptr, gxCopy, m_nType, m_pStyles, kFlags, ctCmd);
}
CString CGXSetStyleRangeCmd::GetDescription() { return GxCommandDescription(GX_IDS_FORMAT_CELLS); }

// Takes a private copy on the heap, so later changes to the caller's map do not alter what this
// command will apply.
CGXChangeStylesMapCmd::CGXChangeStylesMapCmd(const CGXStylesMap& stylesMap) : m_pStylesMap(new CGXStylesMap(stylesMap)) {}
CGXChangeStylesMapCmd::~CGXChangeStylesMapCmd() { delete m_pStylesMap; }
BOOL CGXChangeStylesMapCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->ChangeStylesMap(*m_pStylesMap, kFlags, ctCmd);
}
CString CGXChangeStylesMapCmd::GetDescription() { return GxCommandDescription(GX_IDS_CHANGE_BASE_STYLES); }

CGXChangePropertiesCmd::CGXChangePropertiesCmd(const CGXProperties& properties)
    : m_pProperties(new CGXProperties(properties)) {}
CGXChangePropertiesCmd::~CGXChangePropertiesCmd() { delete m_pProperties; }
BOOL CGXChangePropertiesCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->ChangeProperties(*m_pProperties, kFlags, ctCmd);
}
CString CGXChangePropertiesCmd::GetDescription() { return GxCommandDescription(GX_IDS_CHANGE_PROPERTIES); }

// Clone gives the command its own style object, which the destructor deletes. A null description
// is stored as an empty text.
CGXChangeBaseStyleCmd::CGXChangeBaseStyleCmd(WORD wStyleId, const CGXStyle& style, LPCTSTR pszDescription)
    : m_pStyle(style.Clone()), m_sDescription(pszDescription ? pszDescription : ""), m_wStyleId(wStyleId) {}
CGXChangeBaseStyleCmd::~CGXChangeBaseStyleCmd() { delete m_pStyle; }
BOOL CGXChangeBaseStyleCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->ChangeBaseStyle(m_wStyleId, *m_pStyle, gxCopy, kFlags, ctCmd);
}

// ---- features: covered cells, data order, cell moves, range names ------------------------------------------------

BOOL CGXSetCoveredCellsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return pGrid->SetCoveredCellsRowCol(m_nTop, m_nLeft, m_nBottom, m_nRight, kFlags, ctCmd);
}
CString CGXSetCoveredCellsCmd::GetDescription() { return GxCommandDescription(GX_IDS_COVER_CELLS); }

CGXMoveDataRowsCmd::~CGXMoveDataRowsCmd() { delete m_pOrder; }
BOOL CGXMoveDataRowsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // A missing order makes the command fail before the pointer is dereferenced. The && also reduces
  // the grid's answer to 0 or 1.
  return m_pOrder && pGrid->MoveDataRows(m_range, *m_pOrder, kFlags, ctCmd);
}
CString CGXMoveDataRowsCmd::GetDescription() { return GxCommandDescription(GX_IDS_SORT_ROWS); }

CGXMoveDataColsCmd::~CGXMoveDataColsCmd() { delete m_pOrder; }
BOOL CGXMoveDataColsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  return m_pOrder && pGrid->MoveDataCols(m_range, *m_pOrder, kFlags, ctCmd);
}
CString CGXMoveDataColsCmd::GetDescription() { return GxCommandDescription(GX_IDS_SORT_COLS); }

CGXMoveCellsCmd::~CGXMoveCellsCmd() { delete m_pUndoInfo; }
BOOL CGXMoveCellsCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // Ranges include both ends, hence the - 1. A source of rows 2 to 4 and columns 1 to 2 moved to
  // row 10, column 5 gives rows 10 to 12 and columns 5 to 6.
  CGXRange dest(m_nDestRow, m_nDestCol, m_nDestRow + m_range.GetHeight() - 1, m_nDestCol + m_range.GetWidth() - 1);
  // The move owns the information from here on.
  CObject* info = m_pUndoInfo;
  // Cleared before the call, so the destructor cannot delete the information a second time,
  // whatever the move returns. The information can be handed over only once; another Execute would
  // pass null.
  m_pUndoInfo = nullptr;
  return pGrid->MoveCells(dest, m_range.top, m_range.left, info, kFlags, ctCmd);
}
CString CGXMoveCellsCmd::GetDescription() { return GxCommandDescription(GX_IDS_MOVE_CELLS); }

BOOL CGXSetRangeNameCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // A name that had a range gets it back; one that had none is deleted. The deletion runs with
  // kUpdateNone instead of the usual kFlags.
  if (m_bHadRange) return pGrid->SetRangeName(m_sName, m_range, nullptr, kFlags, ctCmd);
  return pGrid->DeleteRangeName(m_sName, kUpdateNone, ctCmd);
}
CString CGXSetRangeNameCmd::GetDescription() { return GxCommandDescription(GX_IDS_NAME_RANGE); }

// The command owns the object stored with the name, which may be null.
CGXDeleteRangeNameCmd::~CGXDeleteRangeNameCmd() { delete m_pObject; }
BOOL CGXDeleteRangeNameCmd::Execute(CGXGridCore* pGrid, int ctCmd) {
  // Puts the deleted name back with its range and stored object.
  return pGrid->SetRangeName(m_sName, m_range, m_pObject, kFlags, ctCmd);
}
CString CGXDeleteRangeNameCmd::GetDescription() { return GxCommandDescription(GX_IDS_DELETE_RANGE_NAME); }
