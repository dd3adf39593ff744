/*
 * Keeps the cells of a grid in a formula engine worksheet, while CGXData keeps the base styles and
 * the header row and column. Stores turn grid coordinates into engine ones, change the worksheet
 * under a pool lock and note the changed range; while recording, the cells the engine saved then
 * move into undo information. Reads find the engine cell and compute a pending formula before
 * showing its value. Structural changes go to the engine first and to CGXData after it.
 * ApplyUndoInfo puts saved cells back, and Recalc works through the ranges noted as changed.
 */
#include "grid/features/formula/sheet/formula_sheet.h"

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <memory>
#include <unordered_map>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/features/formula/cell_notation.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/evaluation/evaluation.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/expression_printer.h"
#include "grid/features/formula/formula_compiler.h"
#include "grid/features/formula/formula_errors.h"
#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/structure/structure_ops.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "grid/model/param/param.h"
#include "grid/model/style/styles_map.h"
#include "platform/time/ole_date_time.h"

IMPLEMENT_SERIAL(CGXFormulaSheet, CGXData, 0)
IMPLEMENT_DYNAMIC(CGXUndoEngineCellsInfo, CObject)

namespace {
enum { kConstraintStyleStringId = 52780 };
// A COLORREF holds red in its low byte, so this is full red.
constexpr COLORREF kConstraintInterior = 255;

// Worksheet numbers are reused; the undo information releases its saved cells only into the worksheet it was made
// for, which the creation count of that number tells apart.
std::unordered_map<int, unsigned>& WorksheetEpochs() {
  static std::unordered_map<int, unsigned> epochs;
  return epochs;
}
// Starts at 1 because undo information made for a number without an epoch takes 0, which then
// matches no worksheet.
unsigned g_nNextEpoch = 1;

BOOL IsDateTimeFormat(UINT nFormat) {
  return nFormat == 8 || nFormat == 9 || nFormat == 10 || nFormat == 11 || nFormat == 13 || nFormat == 18;
}

// Releases a chain of saved cells and clears the caller's pointer. Without a worksheet the cells
// are left alone, as their memory has gone with the pools.
void ReleaseChain(GX_WORKSHEET* pWS, GX_ENGINE_CELL*& pChain) {
  for (GX_ENGINE_CELL* pCell = pChain; pCell;) {
    // Read before the cell is released, since the link is part of the cell.
    GX_ENGINE_CELL* pNext = pCell->pNext;
    if (pWS) GxEngineReleaseCell(pWS, pCell);
    pCell = pNext;
  }
  pChain = nullptr;
}

// Puts saved cells back at their positions; what stands there is disposed of (saved while recording).
void PutBack(GX_WORKSHEET* pWS, GX_ENGINE_CELL*& pChain) {
  // The cells pass from the chain to the worksheet, and the caller's pointer is cleared. When the
  // chain holds several cells for one position, each replaces the one before, so the last in the
  // chain stays.
  for (GX_ENGINE_CELL* pCell = pChain; pCell;) {
    GX_ENGINE_CELL* pNext = pCell->pNext;
    if (GX_ENGINE_CELL* pOld = GxEngineFindCell(pWS, pCell->nRow, pCell->nCol)) {
      GxEngineUnlinkCell(pWS, pOld);
      GxEngineDisposeCell(pWS, pOld);
    }
    pCell->pNext = nullptr;
    pCell->dwFlags |= GX_CELL_CHANGED;
    // A restored formula loses its computed mark, because its inputs may have changed since it was
    // saved; it is computed again by a recalculation or when it is read.
    if (pCell->pExpression) pCell->dwFlags = (pCell->dwFlags | GX_CELL_NEEDS_RECALC) & ~GX_CELL_COMPUTED;
    GxEngineInsertCell(pWS, pCell);
    GxEngineAddChangedRange(pWS, GxMakeCellRef(pCell->nRow, pCell->nCol));
    pCell = pNext;
  }
  pChain = nullptr;
}

// Puts the chain in front of the list.
void Prepend(GX_ENGINE_CELL*& pList, GX_ENGINE_CELL* pChain) {
  // Keeps the list newest first. Together with PutBack, where the last cell for a position wins,
  // this restores the oldest state: a cell saved as 1 and later as 2 is listed as 2, 1 and ends as
  // 1.
  if (!pChain) return;
  GX_ENGINE_CELL* pTail = pChain;
  while (pTail->pNext) pTail = pTail->pNext;
  pTail->pNext = pList;
  pList = pChain;
}

GX_PACKED_REF Union(const GX_PACKED_REF& a, const GX_PACKED_REF& b) {
  // The smallest rectangle around both, so it also takes in cells that neither has: A1 and C3 give
  // A1..C3, with B2 in it.
  return GxMakeRangeRef(std::min(a.FirstRow(), b.FirstRow()), std::min(a.FirstCol(), b.FirstCol()),
                        std::max(a.LastRow(), b.LastRow()), std::max(a.LastCol(), b.LastCol()));
}


// "%.14g" of a number.
CString FormatNumber(double d) {
  // Fourteen significant digits hide the binary rounding of a double: 0.1 + 0.2 comes out as 0.3.
  char sz[64];
  snprintf(sz, sizeof sz, "%.14g", d);
  return CString(sz);
}

// A value type of the engine as the style's value-type field: 0 text, 1 numeric, 3 other.
UINT StyleValueType(DWORD nType) {
  switch (nType) {
    case GX_VALUE_NONE:
    case GX_VALUE_NA:
    case GX_VALUE_HEAP_TEXT:
    case GX_VALUE_INLINE_TEXT: return gxValueText;
    case GX_VALUE_NUMBER: return gxValueNumber;
    default: return gxValueComputed;
  }
}

// A style that holds nothing, or nothing but its value.
BOOL IsValueOnly(const CGXStyle* pStyle) {
  // Takes the value bit out of the attribute mask and asks whether anything is left. A null style
  // counts as value-only, and StoreStyleRowCol relies on that to return before it reads through
  // the pointer.
  return !pStyle || (pStyle->GetIncludeMask().m_dw & GX_STYLE_INCLUDE::AllAttributes & ~GX_STYLE_INCLUDE::Value) == 0;
}
}  // namespace

// ---- CGXUndoEngineCellsInfo ---------------------------------------------------------------------------------------

CGXUndoEngineCellsInfo::CGXUndoEngineCellsInfo(int nWorksheet) : m_nWorksheet(nWorksheet), m_pWS(nullptr) {
  // Remembers which worksheet the number meant at this moment, for the comparison in the
  // destructor.
  auto it = WorksheetEpochs().find(nWorksheet);
  m_nEpoch = it == WorksheetEpochs().end() ? 0 : it->second;
}

CGXUndoEngineCellsInfo::~CGXUndoEngineCellsInfo() {
  // Cells of a destroyed worksheet went with its pools.
  auto it = WorksheetEpochs().find(m_nWorksheet);
  // That the number is in use again is not enough. If it stood for epoch 5 and now stands for
  // epoch 9, the pointer stays null and the chains are dropped without touching the new worksheet.
  GX_WORKSHEET* pWS =
      it != WorksheetEpochs().end() && it->second == m_nEpoch ? GxEngineGetWorksheet(m_nWorksheet) : nullptr;
  ReleaseChain(pWS, m_pUndoCells);
  ReleaseChain(pWS, m_pRedoCells);
  GxEngineFreeNames(m_pSavedName);
}

// ---- construction -------------------------------------------------------------------------------------------------

CGXFormulaSheet::CGXFormulaSheet() {
  // Text a user commits is typed input: numbers, formulas, dates and texts as SetExpressionRowCol reads them.
  m_nTypedInputType = gxStoreTyped;
  m_nWorksheet = GxEngineCreateWorksheet();
  // The epoch is entered before any undo information can be made for this sheet, so each of its
  // records carries the right one.
  WorksheetEpochs()[m_nWorksheet] = g_nNextEpoch++;
  if (GX_WORKSHEET* pWS = GetWorksheet()) pWS->pSheet = this;
}

CGXFormulaSheet::~CGXFormulaSheet() {
  // The undo information goes first, while the worksheet and its epoch still exist, because its
  // destructor gives the saved cells back to that worksheet. In the other order they would count
  // as gone.
  delete m_pUndoInfo;
  m_pUndoInfo = nullptr;
  WorksheetEpochs().erase(m_nWorksheet);
  GxEngineDestroyWorksheet(m_nWorksheet);
}

GX_WORKSHEET* CGXFormulaSheet::GetWorksheet() const { return GxEngineGetWorksheet(m_nWorksheet); }

CGXGridParam* CGXFormulaSheet::InitParam(CGXGridParam* pParam) {
  if (!pParam) return pParam;
  pParam->DirectCopyEnabled() = 1;
  pParam->DirectMoveEnabled() = 1;
  pParam->m_bDragSelectedRows = 1;
  pParam->m_bDragSelectedCols = 1;
  return pParam;
}

BOOL CGXFormulaSheet::IsValidGridCell(ROWCOL nRow, ROWCOL nCol) const {
  // Rows have the same number in grid and engine, but grid columns start at 1 and engine columns
  // at 0. The last valid grid column is therefore GX_MAX_ENGINE_COL + 1. The tests for zero come
  // first, as nCol - 1 would wrap around.
  return nRow >= 1 && nCol >= 1 && nRow <= GX_MAX_ENGINE_ROW && nCol - 1 <= GX_MAX_ENGINE_COL;
}

GX_ENGINE_CELL* CGXFormulaSheet::FindCell(ROWCOL nRow, ROWCOL nCol) const {
  GX_WORKSHEET* pWS = GetWorksheet();
  // Refuses only places past the engine's limits; row or column 0 gets through, so callers that
  // need a real cell test IsValidGridCell first. Column 0 skips the subtraction, which would wrap
  // around.
  if (!pWS || nRow > GX_MAX_ENGINE_ROW || (nCol > 0 && nCol - 1 > GX_MAX_ENGINE_COL)) return nullptr;
  return GxEngineFindCell(pWS, EngineRow(nRow), EngineCol(nCol));
}

void CGXFormulaSheet::EmptyWorksheet() {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS) return;
  {
    GXEnginePoolLock lock(pWS);
    GX_PACKED_REF area;
    // Both settings are off while the cells are cleared and are put back after it, so that
    // emptying the sheet saves nothing for undo and does not change how the sheet is set up.
    const BOOL bRecording = pWS->bUndoRecording, bKeep = pWS->bKeepPlaceholders;
    pWS->bUndoRecording = FALSE;
    pWS->bKeepPlaceholders = FALSE;
    if (GxEngineGetUsedArea(pWS, area)) GxEngineClearRange(pWS, GxMakeRangeRef(1, 0, GX_MAX_ENGINE_ROW, GX_MAX_ENGINE_COL));
    pWS->bUndoRecording = bRecording;
    pWS->bKeepPlaceholders = bKeep;
    // Deletes the head of the list until none is left. The name is copied first, because the
    // string belongs to the record being deleted.
    while (pWS->pNames) {
      CString sName(pWS->pNames->pszName);
      GxEngineDeleteRangeName(pWS, sName);
    }
    GxEngineFreeSavedCells(pWS);
  }
  GxEngineClearChangedRanges(pWS);
  // The counts are set to zero and the used area is marked as not valid, so nothing derived from
  // the old cells survives.
  if (pWS->pRowCounts) memset(pWS->pRowCounts, 0, sizeof(DWORD) * pWS->nRowCapacity);
  if (pWS->pColCounts) memset(pWS->pColCounts, 0, sizeof(DWORD) * pWS->nColCapacity);
  pWS->bUsedValid = FALSE;
}

void CGXFormulaSheet::DeleteContents() {
  CGXData::DeleteContents();
  EmptyWorksheet();
}

CGXData& CGXFormulaSheet::operator=(const CGXData& other) {
  // Assigning a sheet to itself would otherwise empty it before it is copied.
  if (&other == this) return *this;
  EmptyWorksheet();
  GX_WORKSHEET* pWS = GetWorksheet();
  if (auto* pSheet = dynamic_cast<const CGXFormulaSheet*>(&other)) {
    GX_WORKSHEET* pSrc = pSheet->GetWorksheet();
    if (pWS && pSrc) {
      GXEnginePoolLock lock(pWS);
      // Names are copied before the cells, because the formulas copied below look up their names
      // in this worksheet.
      for (const GX_NAMED_RANGE* p = pSrc->pNames; p; p = p->pNext) GxEngineSetRangeName(pWS, p->pszName, p->ref);
      for (int nPool = 0; nPool < GX_CELL_POOL_COUNT; nPool++)
        for (GX_CELL_BLOCK* pBlock = pSrc->pools[nPool].pFirst; pBlock; pBlock = pBlock->pNext)
          for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
            const GX_ENGINE_CELL& cell = pBlock->cells[i];
            // Bit i of dwOccupied tells whether slot i of the block is in use; an occupied cell
            // that is not linked does not stand in the sheet and is not copied.
            if (!(pBlock->dwOccupied & (1u << i)) || !cell.IsLinked()) continue;
            // A copy in this worksheet's pool of the same kind, owning its expression, text and style.
            GX_ENGINE_CELL* pCopy = GxEngineAllocCell(pWS, 1u << nPool);
            // The slot bits describe where the new cell lies in its own block, so they are kept
            // across the assignment that overwrites the whole cell. The linked bit is left out, as
            // GxEngineInsertCell is still to link the copy.
            const DWORD dwSlot = pCopy->dwFlags & GX_CELL_SLOT_MASK;
            *pCopy = cell;
            pCopy->pNext = nullptr;
            pCopy->dwFlags = (cell.dwFlags & ~(GX_CELL_SLOT_MASK | GX_CELL_LINKED)) | dwSlot;
            pCopy->pExpression = GxCopyExpression(cell.pExpression);
            // Named references name this worksheet's records of the same names.
            if (GX_EXPRESSION* pExpr = pCopy->pExpression)
              for (WORD n = 0; n < pExpr->nNodes; n++) {
                GX_EXPR_NODE& node = pExpr->pNodes[n];
                if (node.Kind() != GX_NODE_NAMED_CELL && node.Kind() != GX_NODE_NAMED_RANGE) continue;
                if (GX_NAMED_RANGE* pOwn = GxEngineFindRangeName(pWS, node.pName->pszName)) {
                  node.pName = pOwn;
                } else {
                  // A name that this worksheet lacks turns into the range it stood for. The range
                  // is read while node.pName is still intact; then the kind bits are replaced and
                  // the other bits of the word stay.
                  const GX_PACKED_REF ref = node.pName->ref;
                  node.dwWord = (node.dwWord & ~GX_NODE_KIND_MASK) |
                                (node.Kind() == GX_NODE_NAMED_CELL ? GX_NODE_CELL : GX_NODE_RANGE);
                  node.ref = ref;
                }
              }
            // The assignment above copied only the pointers. Text and style are duplicated so that
            // the two sheets do not share, and later free, the same memory.
            if (cell.ValueType() == GX_VALUE_HEAP_TEXT) pCopy->value.pszText = GxEngineStrDup(cell.value.pszText);
            pCopy->pStyle = cell.pStyle ? cell.pStyle->Clone() : nullptr;
            GxEngineInsertCell(pWS, pCopy);
          }
      GxEngineSetIterationLimit(pWS, pSrc->nIterationLimit);
      GxEngineSetBlankIsZero(pWS, pSrc->bBlankIsZero);
      GxEngineSetRecalcMode(pWS, pSrc->nRecalcMode);
      GxEngineSetRecalcMethod(pWS, pSrc->nRecalcMethod);
      GxEngineSetConstraintCheck(pWS, pSrc->bConstraintCheck);
    }
    CGXData::operator=(other);
    return *this;
  }
  CGXData::operator=(other);
  // Cell styles move into the engine; the CGXData part keeps only the base styles.
  const int nRows = (int)m_apapCellStyle.GetSize();
  for (int r = 1; r < nRows; r++) {
    CGXStylePtrArray* pRow = m_apapCellStyle.GetAt(r);
    if (!pRow) continue;
    for (int c = 1; c < (int)pRow->GetSize(); c++) {
      CGXStyle* pStyle = pRow->GetAt(c);
      if (!pStyle) continue;
      const CString sValue = pStyle->GetIncludeValue() ? pStyle->GetValue() : CString();
      // Values are read like typed input, so "=A1+1" becomes a formula and "12" a number. An empty
      // value still stores an empty text, so that there is a cell to carry the rest of the style.
      if (!sValue.IsEmpty()) SetExpressionRowCol(r, c, sValue);
      else SetTextRowCol(r, c, "");
      // The value now lives in the engine cell, so it is taken out of the style attached there.
      CGXStyle rest(*pStyle);
      rest.SetIncludeValue(FALSE);
      if (!rest.GetIncludeMask().IsEmpty())
        if (GX_ENGINE_CELL* pCell = FindCell(r, c)) {
          delete pCell->pStyle;
          pCell->pStyle = rest.Clone();
        }
      // The place in the array is cleared along with the style, so the base part keeps no pointer
      // to freed memory.
      delete pStyle;
      pRow->SetAt(c, nullptr);
    }
  }
  return *this;
}

// ---- undo gathering -----------------------------------------------------------------------------------------------

void CGXFormulaSheet::GatherUndoInfo(const GX_PACKED_REF& touched, BOOL bRedo, BOOL bAllowRecalc) {
  // Does nothing unless recording is on. The undo information is made on the first change and
  // collects the following ones until DetachUndoInfo takes it.
  if (!m_bUndoRecording) return;
  if (!m_pUndoInfo) m_pUndoInfo = new CGXUndoEngineCellsInfo(m_nWorksheet);
  GatherUndoInfoFor(m_pUndoInfo, touched, bRedo, bAllowRecalc);
}

void CGXFormulaSheet::GatherUndoInfoFor(CGXUndoEngineCellsInfo* pInfo, const GX_PACKED_REF& touched, BOOL bRedo,
                                        BOOL bAllowRecalc) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS) return;
  // The saved cells move from the worksheet to the undo information; clearing the worksheet's
  // pointer makes the change of owner complete, so they are not released twice.
  Prepend(bRedo ? pInfo->m_pRedoCells : pInfo->m_pUndoCells, pWS->pSavedCells);
  pWS->pSavedCells = nullptr;
  // An empty reference, such as the GX_PACKED_REF{} of the structural calls, adds no touched
  // range. Others widen the rectangle collected so far.
  if (touched.dwCols != 0 || touched.dwFirstRow != 0) {
    pInfo->m_touched = pInfo->m_bTouched ? Union(pInfo->m_touched, touched) : touched;
    pInfo->m_bTouched = TRUE;
  }
  if (pWS->bRecalcAfterRestore && bAllowRecalc) pInfo->m_bRecalc = TRUE;
  // The worksheet's mark is cleared even when it was not taken over, so that it cannot leak into
  // the undo information of the next change.
  pWS->bRecalcAfterRestore = FALSE;
  // Newest first, as the cells: restoring from the head leaves each name as it was before the first change.
  if (GX_NAMED_RANGE* pChain = pWS->pSavedName) {
    GX_NAMED_RANGE* pTail = pChain;
    while (pTail->pNext) pTail = pTail->pNext;
    pTail->pNext = pInfo->m_pSavedName;
    pInfo->m_pSavedName = pChain;
    pWS->pSavedName = nullptr;
  }
}

// The caller becomes the owner. Null means that nothing was gathered, and the next recorded change
// starts a new object.
CObject* CGXFormulaSheet::DetachUndoInfo() {
  CGXUndoEngineCellsInfo* pInfo = m_pUndoInfo;
  m_pUndoInfo = nullptr;
  return pInfo;
}

BOOL CGXFormulaSheet::EnableUndoRecording(BOOL bEnable) {
  // The former setting is returned, so a caller can switch recording off for a while and put it
  // back. The sheet's flag and the worksheet's are kept equal, as the engine saves by the one and
  // the gathering goes by the other.
  const BOOL bOld = m_bUndoRecording;
  m_bUndoRecording = bEnable ? TRUE : FALSE;
  if (GX_WORKSHEET* pWS = GetWorksheet()) pWS->bUndoRecording = m_bUndoRecording;
  return bOld;
}

BOOL CGXFormulaSheet::ApplyUndoInfo(CObject* pObject, BOOL bRedo, BOOL bTakeRedoChain) {
  auto* pInfo = dynamic_cast<CGXUndoEngineCellsInfo*>(pObject);
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pInfo || !pWS) return FALSE;
  // What the restoring replaces is saved only when a redo is wanted.
  const BOOL bRecording = pWS->bUndoRecording;
  // Recording follows bRedo for the whole restore, whatever the sheet's own setting, which comes
  // back below. Leftovers of earlier changes are freed first, so that the chain then holds just
  // what this call replaced.
  pWS->bUndoRecording = bRedo ? TRUE : FALSE;
  GxEngineFreeSavedCells(pWS);
  {
    GXEnginePoolLock lock(pWS);
    // The touched range is emptied before the undo chain goes back; structural changes leave none, as their
    // counterpart already moves the cells.
    const BOOL bUndoChain = !(bRedo && bTakeRedoChain);
    if (pInfo->m_bTouched && bUndoChain) GxEngineClearRange(pWS, pInfo->m_touched);
    // The redo chain goes first, so where both chains hold the same position the cell from the
    // undo chain stays.
    PutBack(pWS, pInfo->m_pRedoCells);
    if (bUndoChain) PutBack(pWS, pInfo->m_pUndoCells);
    if (bUndoChain) {
      // A removed record itself goes back (the restored formulas name it); a shrunk name gets its range back.
      GX_NAMED_RANGE* pChain = pInfo->m_pSavedName;
      // The chain is detached before the walk, because the records are handed to the worksheet and
      // the destructor of the undo information must not free them.
      pInfo->m_pSavedName = nullptr;
      while (GX_NAMED_RANGE* pName = pChain) {
        // The successor is read before the record is handed over, since restoring may link it into
        // another list.
        pChain = pName->pNext;
        GxEngineRestoreName(pWS, pName);
      }
    }
    // The whole touched range counts as changed, also where it is now empty, so that formulas
    // reading a cleared cell are recalculated.
    if (pInfo->m_bTouched) GxEngineAddChangedRange(pWS, pInfo->m_touched);
  }
  pWS->bUndoRecording = bRecording;
  if (bRedo && pWS->pSavedCells) {
    if (!m_pUndoInfo) m_pUndoInfo = new CGXUndoEngineCellsInfo(m_nWorksheet);
    // What the restore replaced becomes the undo chain of new information, which the caller
    // fetches with DetachUndoInfo to reverse this call.
    GatherUndoInfoFor(m_pUndoInfo, pInfo->m_bTouched ? pInfo->m_touched : GX_PACKED_REF{}, FALSE, TRUE);
  } else {
    GxEngineFreeSavedCells(pWS);
  }
  // Forced, so that it runs in manual mode too.
  if (pInfo->m_bRecalc) GxEngineRecalc(pWS, TRUE);
  return TRUE;
}

// ---- stores -------------------------------------------------------------------------------------------------------

void CGXFormulaSheet::MarkChanged(DWORD nRow, DWORD nCol, GX_ENGINE_CELL* pCell) {
  // Records the change in two places: the range tells the recalculation which formulas may be
  // affected, and the cell's mark is what IsCellUpdatePending reports. The caller must have
  // checked the worksheet. With a null pCell the cell is looked up, and the range is noted even if
  // there is none.
  GX_WORKSHEET* pWS = GetWorksheet();
  GxEngineAddChangedRange(pWS, GxMakeCellRef(nRow, nCol));
  if (!pCell) pCell = GxEngineFindCell(pWS, nRow, nCol);
  if (pCell) pCell->dwFlags |= GX_CELL_CHANGED;
}

BOOL CGXFormulaSheet::SetNumberRowCol(ROWCOL nRow, ROWCOL nCol, double dValue) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !IsValidGridCell(nRow, nCol)) return FALSE;
  const DWORD r = EngineRow(nRow), c = EngineCol(nCol);
  {
    GXEnginePoolLock lock(pWS);
    GX_ENGINE_CELL* pCell = nullptr;
    if (!GxEngineStoreNumber(pWS, r, c, dValue, &pCell)) return FALSE;
    MarkChanged(r, c, pCell);
  }
  // The position is passed as touched even when no old cell was saved. Undo clears touched ranges,
  // which is how a cell that did not exist before disappears again.
  GatherUndoInfo(GxMakeCellRef(r, c));
  return TRUE;
}

BOOL CGXFormulaSheet::SetTextRowCol(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszText) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !IsValidGridCell(nRow, nCol)) return FALSE;
  const DWORD r = EngineRow(nRow), c = EngineCol(nCol);
  {
    GXEnginePoolLock lock(pWS);
    // Typed text is kept as typed: no escapes are decoded.
    const BOOL bRaw = pWS->bRawText;
    pWS->bRawText = TRUE;
    GX_ENGINE_CELL* pCell = nullptr;
    const BOOL bOk = GxEngineStoreText(pWS, r, c, pszText ? pszText : "", &pCell);
    pWS->bRawText = bRaw;
    if (!bOk) return FALSE;
    MarkChanged(r, c, pCell);
  }
  GatherUndoInfo(GxMakeCellRef(r, c));
  return TRUE;
}

BOOL CGXFormulaSheet::SetFormulaRowCol(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszFormula) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !pszFormula || pszFormula[0] != '=' || !IsValidGridCell(nRow, nCol)) return FALSE;
  const DWORD r = EngineRow(nRow), c = EngineCol(nCol);
  {
    GXEnginePoolLock lock(pWS);
    GX_ENGINE_CELL* pCell = nullptr;
    // A formula that cannot be stored leaves its reason in the worksheet's message, which
    // GetMessage returns. Engine column 1 and row 3 give a text starting with "Cell B3: ERROR:".
    if (!GxEngineStoreFormula(pWS, r, c, pszFormula, &pCell)) {
      const GX_ENGINE_STATE* pState = GxGetEngineState();
      CString sError;
      sError.Format("ERROR: %s (Pos %d)", GxGetErrorText(pState->m_nLastError), pState->m_nLastErrorPos);
      const CString sLetters(GxColumnLetters(c));
      snprintf(pWS->szMessage, sizeof pWS->szMessage, "Cell %s%d: %s", sLetters.GetString(), (int)r,
               sError.GetString());
      pWS->bNoMessage = 0;
      return FALSE;
    }
    MarkChanged(r, c, pCell);
    // Computed at once, so the value is there for the next read. A formula of another kind, such
    // as a constant one, is left as it was stored.
    if (pCell->Kind() == GX_KIND_FORMULA) {
      pCell->dwFlags |= GX_CELL_NEEDS_RECALC;
      GxEngineComputeCell(pWS, pCell);
    }
  }
  GatherUndoInfo(GxMakeCellRef(r, c));
  return TRUE;
}

BOOL CGXFormulaSheet::SetExpressionRowCol(ROWCOL nRow, ROWCOL nCol, const CString& sText) {
  // Dealt with first, as the tests below look at the first character.
  if (sText.IsEmpty()) return SetTextRowCol(nRow, nCol, "");
  double d = 0;
  // The order of the tests decides the meaning. "12" is a number, "'12" is the text 12 because the
  // apostrophe is dropped, "=A1" is a formula, a date becomes its serial number, and whatever is
  // left is stored as text. Numbers are tried before dates, so a text that reads as both is a
  // number.
  if (GxGetDrawingAndFormatting()->ParseNumber(sText, d)) {
    const BOOL bOk = SetNumberRowCol(nRow, nCol, d);
    // Without this, a plain number typed into a cell formatted as a date or time would go on being
    // shown as one.
    if (bOk && IsDateTimeFormat(GetFormatRowCol(nRow, nCol, nullptr))) SetFormatRowCol(nRow, nCol, 3, 15);
    return bOk;
  }
  if (sText.CompareNoCase("#N/A") == 0) return SetFormulaRowCol(nRow, nCol, "=NA()");
  if (sText[0] == '\'') return SetTextRowCol(nRow, nCol, sText.Mid(1));
  if (sText[0] == '=') return SetFormulaRowCol(nRow, nCol, sText);
  COleDateTime dt;
  if (dt.ParseDateTime(sText) && dt.GetStatus() == COleDateTime::valid) {
    const double dSerial = (DATE)dt;
    if (!SetNumberRowCol(nRow, nCol, dSerial)) return FALSE;
    const UINT nFormat = GetFormatRowCol(nRow, nCol, nullptr);
    if (!(nFormat == 8 || nFormat == 9 || nFormat == 10 || nFormat == 11 || nFormat == 18)) {
      // The cast drops the time of day. 45000.5 differs from 45000 and gets format 11, 45000
      // itself gets 18, and 0 gets 13.
      const double dDay = (double)(long long)dSerial;
      SetFormatRowCol(nRow, nCol, dSerial != dDay ? 11 : (dSerial != 0 ? 18 : 13), 0);
    }
    return TRUE;
  }
  return SetTextRowCol(nRow, nCol, sText);
}

GX_ENGINE_CELL* CGXFormulaSheet::FindOrCreateCell(ROWCOL nRow, ROWCOL nCol) {
  if (GX_ENGINE_CELL* pCell = FindCell(nRow, nCol)) return pCell;
  // An empty text is the way to make a cell. It goes through the normal store, so the new cell is
  // noted as changed and takes part in undo. Null comes back when the store fails, for example
  // outside the engine's limits.
  if (!SetTextRowCol(nRow, nCol, "")) return nullptr;
  return FindCell(nRow, nCol);
}

BOOL CGXFormulaSheet::SetFormatRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFormat, UINT nPlaces) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !IsValidGridCell(nRow, nCol)) return FALSE;
  CGXGridCore* pGrid = GetFirstGrid();
  // With a grid the style is borrowed from it and has to go back through RecycleStyle; without one
  // it is allocated here and deleted. Both ways of ending are below.
  CGXStyle* pScratch = pGrid ? pGrid->CreateStyle() : new CGXStyle;
  // Keeps the format within 0 to 31 and the places within 0 to 15: a format of 40 would be stored
  // as 8.
  pScratch->SetFormat(nFormat & 0x1F).SetPlaces(nPlaces & 0xF);
  BOOL bOk = FALSE;
  {
    GXEnginePoolLock lock(pWS);
    if (GX_ENGINE_CELL* pCell = FindOrCreateCell(nRow, nCol)) {
      // An existing style is merged into, so its other attributes stay. Otherwise the cell gets a
      // clone, because the scratch style is given back or deleted at the end.
      if (pCell->pStyle) pCell->pStyle->MergeStyle(*pScratch, gxOverride);
      else pCell->pStyle = pScratch->Clone();
      bOk = TRUE;
    }
  }
  if (pGrid) pGrid->RecycleStyle(pScratch);
  else delete pScratch;
  return bOk;
}

UINT CGXFormulaSheet::GetFormatRowCol(ROWCOL nRow, ROWCOL nCol, UINT* pnPlaces) {
  GX_ENGINE_CELL* pCell = IsValidGridCell(nRow, nCol) ? FindCell(nRow, nCol) : nullptr;
  // Returns 0 for a missing cell or a style without a format, and then leaves *pnPlaces as it was.
  if (!pCell || !pCell->pStyle || !pCell->pStyle->GetIncludeFormat()) return 0;
  if (pnPlaces) *pnPlaces = pCell->pStyle->GetPlaces() & 0xF;
  return pCell->pStyle->GetFormat() & 0x1F;
}

// ---- reads --------------------------------------------------------------------------------------------------------

void CGXFormulaSheet::ComputeIfPending(GX_ENGINE_CELL* pCell) {
  GX_WORKSHEET* pWS = GetWorksheet();
  // Computes on demand: a cell without an expression or with the computed mark returns at once, so
  // reads can call this freely.
  if (!pWS || !pCell || !pCell->pExpression || (pCell->dwFlags & GX_CELL_COMPUTED)) return;
  GXEnginePoolLock lock(pWS);
  GxEngineComputeCell(pWS, pCell);
}

void CGXFormulaSheet::GetCellValueText(GX_ENGINE_CELL* pCell, CString& sText) {
  sText.Empty();
  if (!pCell) return;
  // Has to come before the cycle test, since computing the cell is what marks cycles.
  ComputeIfPending(pCell);
  GX_WORKSHEET* pWS = GetWorksheet();
  // The text for a cycle is shown only while iteration is off. With a limit above 0 the value
  // reached by iterating is shown like any other.
  if ((pCell->dwFlags & GX_CELL_IN_CYCLE) && pWS && pWS->nIterationLimit == 0) {
    sText = "Cycle!";
    return;
  }
  switch (pCell->ValueType()) {
    case GX_VALUE_NONE: break;
    case GX_VALUE_NA: sText = "#N/A"; break;
    case GX_VALUE_ERROR: sText = "Error!"; break;
    case GX_VALUE_NUMBER: sText = FormatNumber(pCell->value.dNumber); break;
    case GX_VALUE_HEAP_TEXT:
    case GX_VALUE_INLINE_TEXT: sText = GxEngineCellText(pCell); break;
    default: sText = "Value?"; break;
  }
}

void CGXFormulaSheet::GetCellExpressionText(GX_ENGINE_CELL* pCell, CString& sText) {
  sText.Empty();
  if (!pCell) return;
  // Gives the text a user would type to get the cell, so a formula is printed and not computed.
  // Numbers, text and formulas can be fed back through SetExpressionRowCol.
  if (pCell->pExpression) {
    // The whole printed formula: the printer grows as needed.
    GxPrintExpression(GetWorksheet(), pCell->pExpression, sText);
    return;
  }
  switch (pCell->ValueType()) {
    case GX_VALUE_NONE: break;
    case GX_VALUE_NA: sText = "#N/A"; break;
    case GX_VALUE_ERROR: sText = "Error!"; break;
    case GX_VALUE_NUMBER:
      sText = FormatNumber(pCell->value.dNumber);
      if (pCell->pStyle && pCell->pStyle->GetIncludeFormat() && IsDateTimeFormat(pCell->pStyle->GetFormat())) {
        // Formatted as the number it is (a value of type 0 would come back unchanged).
        CString sFormatted;
        GxGetDrawingAndFormatting()->FormatNumber(sFormatted, pCell->pStyle, sText, 1);
        sText = sFormatted;
      }
      break;
    case GX_VALUE_HEAP_TEXT:
    // The apostrophe keeps the type on the way back: the text 12 is returned as '12, which
    // SetExpressionRowCol stores as text, whereas 12 would become a number.
    case GX_VALUE_INLINE_TEXT: sText = "'" + GxEngineCellText(pCell); break;
    default: sText = "Value?"; break;
  }
}

BOOL CGXFormulaSheet::GetNumberRowCol(ROWCOL nRow, ROWCOL nCol, double& dValue) {
  dValue = 0.0;
  GX_ENGINE_CELL* pCell = FindCell(nRow, nCol);
  if (!pCell) return FALSE;
  ComputeIfPending(pCell);
  // Empty cells, texts and errors give false with dValue at 0, so the result must be tested to
  // tell them from a real zero.
  if (pCell->ValueType() != GX_VALUE_NUMBER) return FALSE;
  dValue = pCell->value.dNumber;
  return TRUE;
}

BOOL CGXFormulaSheet::GetValueRowCol(ROWCOL nRow, ROWCOL nCol, CString& sText) {
  GX_ENGINE_CELL* pCell = FindCell(nRow, nCol);
  GetCellValueText(pCell, sText);
  // True means that the cell exists, not that it has a value; a missing cell gives an empty text.
  return pCell != nullptr;
}

BOOL CGXFormulaSheet::GetExpressionRowCol(ROWCOL nRow, ROWCOL nCol, CString& sText) {
  GX_ENGINE_CELL* pCell = FindCell(nRow, nCol);
  GetCellExpressionText(pCell, sText);
  return pCell != nullptr;
}

BOOL CGXFormulaSheet::ParseFormula(LPCTSTR pszFormula, CGXFormula* pFormula) {
  if (!pFormula || !pszFormula) return FALSE;
  GX_EXPRESSION* pExpr = nullptr;
  if (!GxCompileFormula(GetWorksheet(), pszFormula, &pExpr)) return FALSE;
  // The formula object receives the compiled expression. After a failed compilation it is left as
  // it was.
  pFormula->Attach(pExpr);
  return TRUE;
}

BOOL CGXFormulaSheet::EvaluateFormula(CString& sText, CGXFormula* pFormula) {
  sText.Empty();
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !pFormula || !pFormula->m_pExpression) return FALSE;
  const GX_EXPRESSION* pExpr = pFormula->m_pExpression;
  CString sResult;
  GX_EVAL_VALUE value;
  {
    GXEnginePoolLock lock(pWS);
    // Evaluated in no cell's place: the origin, never stored.
    value = GxEvaluate(pWS, pExpr->pNodes, pExpr->nRoot, 1, 0, TRUE, &sResult);
  }
  switch (value.nType) {
    case GX_EVAL_NUMBER: sText = FormatNumber(value.dNumber); return TRUE;
    // A string result comes either through the pointer in the value or in the buffer passed to
    // GxEvaluate, so both are looked at.
    case GX_EVAL_STRING: sText = value.pszText ? CString(value.pszText) : sResult; return TRUE;
    case GX_EVAL_NA: sText = "#N/A"; return TRUE;
    // An error value gives a text and false, while #N/A counts as a result and gives true.
    case GX_EVAL_ERROR: sText = "Error!"; return FALSE;
    default: sText = "Value?"; return TRUE;
  }
}

BOOL CGXFormulaSheet::ComputeExpression(CString& sText, LPCTSTR pszFormula) {
  ClearMessage();
  CGXFormula formula;
  // An evaluation that fails puts its own text into sText. Only a formula that does not compile
  // sets the message below, and sText then receives that message.
  if (ParseFormula(pszFormula, &formula)) return EvaluateFormula(sText, &formula);
  const GX_ENGINE_STATE* pState = GxGetEngineState();
  if (GX_WORKSHEET* pWS = GetWorksheet()) {
    snprintf(pWS->szMessage, sizeof pWS->szMessage, "ERROR: %s (Pos %d)", GxGetErrorText(pState->m_nLastError),
             pState->m_nLastErrorPos);
    pWS->bNoMessage = 0;
  }
  GetMessage(sText);
  return FALSE;
}

// ---- messages, recalculation --------------------------------------------------------------------------------------

void CGXFormulaSheet::ClearMessage() {
  if (GX_WORKSHEET* pWS = GetWorksheet()) {
    pWS->bNoMessage = 1;
    pWS->szMessage[0] = 0;
  }
}

BOOL CGXFormulaSheet::GetMessage(CString& strMessage) {
  GX_WORKSHEET* pWS = GetWorksheet();
  // The caller's string is left alone when there is no message.
  if (!pWS || pWS->bNoMessage) return FALSE;
  strMessage = pWS->szMessage;
  return TRUE;
}

BOOL CGXFormulaSheet::IsCellUpdatePending(ROWCOL nRow, ROWCOL nCol) {
  GX_ENGINE_CELL* pCell = IsValidGridCell(nRow, nCol) ? FindCell(nRow, nCol) : nullptr;
  if (!pCell) return FALSE;
  // A formula not yet computed is pending even without the changed mark, because the value it
  // would show is out of date.
  if (pCell->pExpression && !(pCell->dwFlags & GX_CELL_COMPUTED)) return TRUE;
  return (pCell->dwFlags & GX_CELL_CHANGED) != 0;
}

void CGXFormulaSheet::SetCellUpdatePending(ROWCOL nRow, ROWCOL nCol, BOOL bPending) {
  GX_ENGINE_CELL* pCell = IsValidGridCell(nRow, nCol) ? FindCell(nRow, nCol) : nullptr;
  if (!pCell) return;
  if (bPending) pCell->dwFlags |= GX_CELL_CHANGED;
  else pCell->dwFlags &= ~GX_CELL_CHANGED;
}

void CGXFormulaSheet::AddRecalcRange(const CGXRange& range) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS) return;
  CGXRange r(range);
  // Turns ranges of whole rows, columns or the table into cell coordinates within the current
  // counts. On a sheet without rows or columns the end falls below 1 and nothing is added.
  r.ExpandRange(1, 1, GetRowCount(), GetColCount());
  if (r.bottom < 1 || r.right < 1) return;
  GxEngineAddChangedRange(pWS, GxMakeRangeRef(EngineRow(r.top), EngineCol(r.left), EngineRow(r.bottom),
                                              EngineCol(r.right)));
}

void CGXFormulaSheet::Recalc(BOOL bForce) {
  GX_WORKSHEET* pWS = GetWorksheet();
  // In manual mode without force the engine returns false, and the formulas are not computed here
  // either.
  if (!pWS || !GxEngineRecalc(pWS, bForce)) return;
  // The grid repaints only the cells whose value moved: the formulas the pass left to be computed on reading are
  // computed now, so that a cell's changed mark (its pending update) says exactly that.
  GXEnginePoolLock lock(pWS);
  // Walks every block of the pool that holds the formula cells. Free slots and cells taken out of
  // the sheet are passed over, as they hold nothing to compute.
  for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
    for (int i = 0; i < GX_CELLS_PER_BLOCK; i++)
      if ((pBlock->dwOccupied & (1u << i)) && pBlock->cells[i].IsLinked())
        GxEngineComputeCell(pWS, &pBlock->cells[i]);
}

// ---- names --------------------------------------------------------------------------------------------------------

BOOL CGXFormulaSheet::SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !pszName) return FALSE;
  // Undoing a deletion: the name record and the formulas that named it go back as they were.
  auto* pInfo = dynamic_cast<CGXUndoEngineCellsInfo*>(pUndoInfo);
  BOOL bSaved = FALSE;
  // Looks for a saved record of this very name, ignoring case. Records with bRangeOnly set do not
  // count, as they stem from a name that only changed its range.
  for (const GX_NAMED_RANGE* p = pInfo ? pInfo->m_pSavedName : nullptr; p && !bSaved; p = p->pNext)
    bSaved = !p->bRangeOnly && strcasecmp(p->pszName, pszName) == 0;
  // Restores without saving for redo. The name is set again below, so the range passed by the
  // caller is the one that holds in the end.
  if (bSaved) ApplyUndoInfo(pInfo, FALSE, FALSE);
  const GX_PACKED_REF ref =
      GxMakeRangeRef(EngineRow(range.top), EngineCol(range.left), EngineRow(range.bottom), EngineCol(range.right));
  GXEnginePoolLock lock(pWS);
  return GxEngineSetRangeName(pWS, pszName, ref);
}

BOOL CGXFormulaSheet::GetRangeName(LPCTSTR pszName, CGXRange& range) {
  GX_WORKSHEET* pWS = GetWorksheet();
  GX_PACKED_REF ref;
  if (!pWS || !pszName || !GxEngineLookupRangeName(pWS, pszName, ref)) return FALSE;
  // Engine columns start at 0, so 1 is added to each; rows are the same in both.
  range.SetCells(ref.FirstRow(), ref.FirstCol() + 1, ref.LastRow(), ref.LastCol() + 1);
  return TRUE;
}

BOOL CGXFormulaSheet::DeleteRangeName(LPCTSTR pszName, CObject*& pUndoInfo, BOOL bCreateUndoInfo) {
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !pszName) return FALSE;
  const BOOL bRecording = pWS->bUndoRecording;
  // The parameter decides about saving here, not the sheet's own setting, which is put back right
  // after the deletion.
  pWS->bUndoRecording = bCreateUndoInfo ? TRUE : FALSE;
  BOOL bOk;
  {
    GXEnginePoolLock lock(pWS);
    bOk = GxEngineDeleteRangeName(pWS, pszName);
  }
  pWS->bUndoRecording = bRecording;
  if (bOk && bCreateUndoInfo) {
    // Information the caller already has is added to. With none, or with an object of another
    // class, a new one is made and handed out through pUndoInfo, to be freed by the caller.
    auto* pInfo = dynamic_cast<CGXUndoEngineCellsInfo*>(pUndoInfo);
    if (!pInfo) {
      pInfo = new CGXUndoEngineCellsInfo(m_nWorksheet);
      pUndoInfo = pInfo;
    }
    GatherUndoInfoFor(pInfo, GX_PACKED_REF{}, FALSE, TRUE);
  } else {
    // Whatever is still saved is of no use to anyone now and would otherwise end up in the undo
    // information of the next change.
    GxEngineFreeSavedCells(pWS);
  }
  return bOk;
}

// ---- styles -------------------------------------------------------------------------------------------------------

BOOL CGXFormulaSheet::StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType) {
  // Base styles, row 0 and column 0 are kept by CGXData; all that follows concerns engine cells.
  if (nType <= gxStoreBase || nRow == 0 || nCol == 0) return CGXData::StoreStyleRowCol(nRow, nCol, pStyle, mt, nType);
  GX_WORKSHEET* pWS = GetWorksheet();
  if (!pWS || !IsValidGridCell(nRow, nCol)) return FALSE;
  const DWORD r = EngineRow(nRow), c = EngineCol(nCol);
  GX_ENGINE_CELL* pCell = FindCell(nRow, nCol);
  const BOOL bValueOnly = IsValueOnly(pStyle);
  const BOOL bEmpty = !pStyle || pStyle->GetIncludeMask().IsEmpty();
  auto removeCell = [&] {
    {
      GXEnginePoolLock lock(pWS);
      if (GX_ENGINE_CELL* p = GxEngineFindCell(pWS, r, c)) {
        GxEngineUnlinkCell(pWS, p);
        GxEngineDisposeCell(pWS, p);
        pWS->bModified = TRUE;
      }
      // Noted even when there was no cell, so formulas that read the position are looked at again.
      GxEngineAddChangedRange(pWS, GxMakeCellRef(r, c));
    }
    GatherUndoInfo(GxMakeCellRef(r, c));
    return TRUE;
  };
  if (mt == gxCopy && bEmpty) return removeCell();
  // A copy replaces the whole style. When it brings nothing but a value, the attributes attached
  // so far have to go, as no merge below would remove them.
  if (mt == gxCopy && bValueOnly && pCell && pCell->pStyle) {
    delete pCell->pStyle;
    pCell->pStyle = nullptr;
  }
  if (mt == gxExclude) {
    if (!pCell) return TRUE;
    if (pStyle && pStyle->GetIncludeValue()) {
      if (!pCell->pStyle) return removeCell();
      // The value goes, the attached style stays.
      CGXStyle* pKeep = pCell->pStyle->Clone();
      SetTextRowCol(nRow, nCol, "");
      if (GX_ENGINE_CELL* p = FindCell(nRow, nCol)) {
        delete p->pStyle;
        p->pStyle = pKeep;
      } else {
        // If no cell is left to take the clone, it is freed here.
        delete pKeep;
      }
    }
  }
  if (mt == gxRemove) return removeCell();
  BOOL bResult = TRUE;
  // A copied style whose value is what a formula cell shows (the grid keeps such styles to restore removed rows)
  // leaves the formula in place.
  BOOL bShownValue = FALSE;
  // For a formula =A1+1 that shows 5, copying a style with the value "5" keeps the formula; the
  // value "6" would replace it with a constant.
  if (mt == gxCopy && nType == gxStoreCell && pStyle && pStyle->GetIncludeValue() && pCell && pCell->pExpression) {
    CString sShown;
    GetCellValueText(pCell, sShown);
    bShownValue = sShown == pStyle->GetValue();
  }
  if (mt != gxExclude && !bShownValue && pStyle && pStyle->GetIncludeValue()) {
    const CString& sValue = pStyle->GetValue();
    // The value type decides first: a numeric value is converted directly. Typed input goes
    // through SetExpressionRowCol, which may make a formula of it, and everything else is kept as
    // text, even if it looks like a formula.
    if (pStyle->GetValueType() == gxValueNumber) bResult = SetNumberRowCol(nRow, nCol, atof(sValue));
    else if (nType == gxStoreTyped && !sValue.IsEmpty()) bResult = SetExpressionRowCol(nRow, nCol, sValue);
    else bResult = SetTextRowCol(nRow, nCol, sValue);
  }
  // From here on pStyle is not null, since a null style counts as value-only.
  if (bValueOnly) return bResult;
  // Looked up again, because storing the value may have replaced or created the cell.
  pCell = FindOrCreateCell(nRow, nCol);
  if (!pCell) return FALSE;
  CGXStyle rest(*pStyle);
  rest.SetIncludeValue(FALSE);
  if (pCell->pStyle) pCell->pStyle->MergeStyle(rest, mt);
  else pCell->pStyle = rest.Clone();
  MarkChanged(r, c, pCell);
  return TRUE;
}

BOOL CGXFormulaSheet::GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt, int nType) {
  if (nType <= gxStoreBase || nRow == 0 || nCol == 0) return CGXData::GetStyleRowCol(nRow, nCol, style, mt, nType);
  GX_ENGINE_CELL* pCell = FindCell(nRow, nCol);
  if (!pCell) return FALSE;
  if (pCell->pStyle) style.MergeStyle(*pCell->pStyle, mt);
  CString sText;
  // Typed styles carry the text to edit, such as "=A1+1", and are marked as formulas; the others
  // carry the computed value and its type.
  if (nType == gxStoreTyped) {
    GetCellExpressionText(pCell, sText);
    style.SetValue(sText);
    style.SetValueType(gxValueFormula);
  } else {
    GetCellValueText(pCell, sText);
    style.SetValue(sText);
    style.SetValueType(StyleValueType(pCell->ValueType()));
  }
  GX_WORKSHEET* pWS = GetWorksheet();
  // Values are computed when read: the constraint is checked against the value shown.
  if (pWS && pWS->bConstraintCheck && pCell->pExpression && pCell->pExpression->nConstraint != GX_NO_NODE &&
      pCell->ValueType() != GX_VALUE_ERROR) {
    ComputeIfPending(pCell);
    GxEngineCheckConstraint(pWS, pCell);
  }
  if (pWS && pWS->bConstraintCheck && (pCell->dwFlags & GX_CELL_BREAKS_CONSTRAINT)) {
    CGXGridCore* pGrid = GetFirstGrid();
    CGXStylesMap* pMap = pGrid && pGrid->GetParam() ? pGrid->GetParam()->GetStylesMap() : nullptr;
    if (pMap) {
      // Id 0 means that this styles map has no such base style yet. It is registered once and
      // found by its string id afterwards.
      WORD wId = pMap->GetBaseStyleId(kConstraintStyleStringId);
      if (!wId) {
        CGXStyle base;
        base.SetInteriorColor(kConstraintInterior);
        wId = pMap->RegisterBaseStyle(kConstraintStyleStringId, base);
      }
      m_nConstraintStyleId = wId;
      CGXStyle* pBase = nullptr;
      // Merged last and overriding, so the mark for a broken constraint wins over the cell's own
      // interior colour.
      if (pMap->LookupStyle(wId, pBase) && pBase) style.MergeStyle(*pBase, gxOverride);
    }
    // Keeps the cell pending, so that the grid draws it again.
    pCell->dwFlags |= GX_CELL_CHANGED;
  }
  return TRUE;
}

// ---- structure ----------------------------------------------------------------------------------------------------

BOOL CGXFormulaSheet::InsertRows(ROWCOL nRow, ROWCOL nCount) {
  // Rows past the engine's limit hold no engine cells, so only the CGXData part runs for them.
  if (GX_WORKSHEET* pWS = GetWorksheet(); pWS && nCount > 0 && nRow <= GX_MAX_ENGINE_ROW) {
    {
      GXEnginePoolLock lock(pWS);
      GxEngineInsertRowsCols(pWS, EngineRow(nRow), (DWORD)nCount, FALSE);
    }
    // No touched range is recorded, as undo removes the inserted rows again and a cleared range
    // would destroy cells that have moved.
    GatherUndoInfo(GX_PACKED_REF{});
  }
  return CGXData::InsertRows(nRow, nCount);
}

BOOL CGXFormulaSheet::InsertCols(ROWCOL nCol, ROWCOL nCount) {
  if (GX_WORKSHEET* pWS = GetWorksheet(); pWS && nCount > 0 && EngineCol(nCol) <= GX_MAX_ENGINE_COL) {
    {
      GXEnginePoolLock lock(pWS);
      GxEngineInsertRowsCols(pWS, EngineCol(nCol), (DWORD)nCount, TRUE);
    }
    GatherUndoInfo(GX_PACKED_REF{});
  }
  return CGXData::InsertCols(nCol, nCount);
}

BOOL CGXFormulaSheet::RemoveRows(ROWCOL nFromRow, ROWCOL nToRow) {
  if (GX_WORKSHEET* pWS = GetWorksheet(); pWS && nFromRow <= nToRow && nFromRow <= GX_MAX_ENGINE_ROW) {
    {
      GXEnginePoolLock lock(pWS);
      // The end is cut to the engine's limit, so removing rows up to a very large number takes
      // just those the engine can hold.
      const DWORD nFirst = EngineRow(nFromRow), nLast = (DWORD)std::min<ROWCOL>(nToRow, GX_MAX_ENGINE_ROW);
      if (nLast >= nFirst) GxEngineRemoveRowsCols(pWS, nFirst, nLast - nFirst + 1, FALSE);
    }
    GatherUndoInfo(GX_PACKED_REF{});
  }
  return CGXData::RemoveRows(nFromRow, nToRow);
}

BOOL CGXFormulaSheet::RemoveCols(ROWCOL nFromCol, ROWCOL nToCol) {
  if (GX_WORKSHEET* pWS = GetWorksheet(); pWS && nFromCol <= nToCol && EngineCol(nFromCol) <= GX_MAX_ENGINE_COL) {
    {
      GXEnginePoolLock lock(pWS);
      const DWORD nFirst = EngineCol(nFromCol), nLast = std::min<DWORD>(EngineCol(nToCol), GX_MAX_ENGINE_COL);
      if (nLast >= nFirst) GxEngineRemoveRowsCols(pWS, nFirst, nLast - nFirst + 1, TRUE);
    }
    GatherUndoInfo(GX_PACKED_REF{});
  }
  return CGXData::RemoveCols(nFromCol, nToCol);
}

BOOL CGXFormulaSheet::MoveRows(ROWCOL nFromRow, ROWCOL nToRow, ROWCOL nDestRow) {
  // The engine moves the rows only if the block fits both where it is and where it goes: rows 2 to
  // 4 moved to 10 end at 10 + 2 = 12, and that must be within the limit.
  if (GX_WORKSHEET* pWS = GetWorksheet();
      pWS && nFromRow <= nToRow && std::max(nToRow, nDestRow + (nToRow - nFromRow)) <= GX_MAX_ENGINE_ROW) {
    {
      GXEnginePoolLock lock(pWS);
      GxEngineShiftRowsCols(pWS, EngineRow(nFromRow), EngineRow(nToRow), EngineRow(nDestRow), FALSE);
    }
    GatherUndoInfo(GX_PACKED_REF{});
    GatherUndoInfo(GX_PACKED_REF{}, TRUE);
  }
  return CGXData::MoveRows(nFromRow, nToRow, nDestRow);
}

BOOL CGXFormulaSheet::MoveCols(ROWCOL nFromCol, ROWCOL nToCol, ROWCOL nDestCol) {
  // The test uses grid columns, which are one higher than engine columns, hence the + 1 on the
  // limit.
  if (GX_WORKSHEET* pWS = GetWorksheet();
      pWS && nFromCol <= nToCol && std::max(nToCol, nDestCol + (nToCol - nFromCol)) <= GX_MAX_ENGINE_COL + 1) {
    {
      GXEnginePoolLock lock(pWS);
      GxEngineShiftRowsCols(pWS, EngineCol(nFromCol), EngineCol(nToCol), EngineCol(nDestCol), TRUE);
    }
    GatherUndoInfo(GX_PACKED_REF{});
    GatherUndoInfo(GX_PACKED_REF{}, TRUE);
  }
  return CGXData::MoveCols(nFromCol, nToCol, nDestCol);
}

namespace {
// An engine range of a grid range within the sheet's counts; false when nothing of it lies inside the bounds.
BOOL ToEngineRange(const CGXRange& range, ROWCOL nRows, ROWCOL nCols, GX_PACKED_REF& ref) {
  CGXRange r(range);
  r.ExpandRange(1, 1, nRows, nCols);
  if (r.top > r.bottom || r.left > r.right || r.bottom < 1 || r.right < 1) return FALSE;
  const ROWCOL nTop = std::max<ROWCOL>(r.top, 1), nLeft = std::max<ROWCOL>(r.left, 1);
  if (nTop > GX_MAX_ENGINE_ROW || nLeft - 1 > GX_MAX_ENGINE_COL) return FALSE;
  // Both ends are cut to the engine's limits, and columns are lowered by one: grid rows 2 to 5 and
  // columns 2 to 4 become engine rows 2 to 5 and columns 1 to 3.
  ref = GxMakeRangeRef((DWORD)nTop, (DWORD)(nLeft - 1), (DWORD)std::min<ROWCOL>(r.bottom, GX_MAX_ENGINE_ROW),
                       (DWORD)std::min<ROWCOL>(r.right - 1, GX_MAX_ENGINE_COL));
  return TRUE;
}
}  // namespace

BOOL CGXFormulaSheet::CopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) {
  GX_WORKSHEET* pWS = GetWorksheet();
  GX_PACKED_REF src;
  if (!pWS || !ToEngineRange(range, GetRowCount(), GetColCount(), src) || !IsValidGridCell(nDestRow, nDestCol))
    return FALSE;
  const DWORD r = EngineRow(nDestRow), c = EngineCol(nDestCol);
  // The destination has the size of the source, cut at the engine's limits. Rows 2 to 4 copied to
  // row 10 cover 10 + 4 - 2 = 12 as the last row.
  const GX_PACKED_REF dest =
      GxMakeRangeRef(r, c, std::min<DWORD>(r + src.LastRow() - src.FirstRow(), GX_MAX_ENGINE_ROW),
                     std::min<DWORD>(c + src.LastCol() - src.FirstCol(), GX_MAX_ENGINE_COL));
  {
    GXEnginePoolLock lock(pWS);
    GxEngineCopyBlock(pWS, src, r, c);
    GxEngineAddChangedRange(pWS, dest);
  }
  // The overwritten cells go into the redo chain and the destination is recorded as touched. Undo
  // first clears the destination and then puts the chain back, which also removes copies that
  // landed on empty places.
  GatherUndoInfo(dest, TRUE);
  return TRUE;
}

BOOL CGXFormulaSheet::MoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                                BOOL bCreateUndoInfo, int ctCmd) {
  GX_WORKSHEET* pWS = GetWorksheet();
  GX_PACKED_REF src;
  if (!pWS || !ToEngineRange(range, GetRowCount(), GetColCount(), src) || !IsValidGridCell(nDestRow, nDestCol))
    return FALSE;
  const DWORD r = EngineRow(nDestRow), c = EngineCol(nDestCol);
  const GX_PACKED_REF dest =
      GxMakeRangeRef(r, c, std::min<DWORD>(r + src.LastRow() - src.FirstRow(), GX_MAX_ENGINE_ROW),
                     std::min<DWORD>(c + src.LastCol() - src.FirstCol(), GX_MAX_ENGINE_COL));
  auto* pInfo = dynamic_cast<CGXUndoEngineCellsInfo*>(pUndoInfo);
  const BOOL bRecording = pWS->bUndoRecording;
  pWS->bUndoRecording = bCreateUndoInfo ? TRUE : FALSE;
  // Empties the saved chain, so that the gathering below takes nothing but what this move
  // replaced.
  GxEngineFreeSavedCells(pWS);
  {
    GXEnginePoolLock lock(pWS);
    // The chains go back in the reverse order of their gathering. The redo chain was collected
    // after the move, during the recalculation, so it is restored before moving back; the undo
    // chain holds what the move overwrote, so it is restored after it.
    if (pInfo) PutBack(pWS, pInfo->m_pRedoCells);
    GxEngineMoveBlock(pWS, src, r, c);
    if (pInfo) PutBack(pWS, pInfo->m_pUndoCells);
  }
  if (bCreateUndoInfo) {
    if (!pInfo) {
      pInfo = new CGXUndoEngineCellsInfo(m_nWorksheet);
      pUndoInfo = pInfo;
    }
    // The wish to recalculate after a restore is taken over only for a normal move and a redo.
    GatherUndoInfoFor(pInfo, GX_PACKED_REF{}, FALSE, ctCmd == kCmdNormal || ctCmd == kCmdRedo);
  }
  {
    GXEnginePoolLock lock(pWS);
    GxEngineAddChangedRange(pWS, dest);
    const DWORD nMethod = pWS->nRecalcMethod;
    // The recalculation method is changed for this one pass and then set back. The pass is not
    // forced, so in manual mode nothing is computed.
    GxEngineSetRecalcMethod(pWS, 1);
    GxEngineRecalc(pWS, FALSE);
    GxEngineSetRecalcMethod(pWS, nMethod);
  }
  // Cells saved by the recalculation are kept apart in the redo chain, which the next call for
  // this information puts back before moving.
  if (bCreateUndoInfo) GatherUndoInfoFor(pInfo, GX_PACKED_REF{}, TRUE, FALSE);
  pWS->bUndoRecording = bRecording;
  GxEngineFreeSavedCells(pWS);
  return TRUE;
}

BOOL CGXFormulaSheet::ReorderRows(const CGXRange& range, CDWordArray& awOrder) {
  // Cells and references are rearranged first; the result returned is that of CGXData.
  ReorderCells(range, awOrder, FALSE);
  return CGXData::ReorderRows(range, awOrder);
}

BOOL CGXFormulaSheet::ReorderCols(const CGXRange& range, CDWordArray& awOrder) {
  ReorderCells(range, awOrder, TRUE);
  return CGXData::ReorderCols(range, awOrder);
}

namespace {
// Renumbers a reference to one row (column) of the block: cells, and ranges that lie in that one row (column).
BOOL RenumberRef(GX_PACKED_REF& ref, const std::vector<DWORD>& newOf, DWORD nFirst, DWORD nOtherFirst,
                 DWORD nOtherLast, BOOL bColumns) {
  const DWORD a = bColumns ? ref.FirstCol() : ref.FirstRow(), b = bColumns ? ref.LastCol() : ref.LastRow();
  // Ranges over several rows or columns stay as they are, since their parts may be scattered by
  // the new order. The test a < nFirst comes before the subtraction, which would wrap around.
  if (a != b || a < nFirst || a - nFirst >= newOf.size()) return FALSE;
  const DWORD o1 = bColumns ? ref.FirstRow() : ref.FirstCol(), o2 = bColumns ? ref.LastRow() : ref.LastCol();
  // A reference that reaches beyond the block on the other axis also points at cells that do not
  // move, so it is left alone.
  if (o1 < nOtherFirst || o2 > nOtherLast) return FALSE;
  const DWORD n = newOf[a - nFirst];
  // A row or column that keeps its place reports no change, which spares its formulas a
  // recalculation.
  if (n == a) return FALSE;
  if (bColumns) {
    ref.SetFirstCol(n);
    ref.SetLastCol(n);
  } else {
    ref.SetFirstRow(n);
    ref.SetLastRow(n);
  }
  return TRUE;
}
}  // namespace

BOOL CGXFormulaSheet::ReorderCells(const CGXRange& range, CDWordArray& awOrder, BOOL bColumns) {
  GX_WORKSHEET* pWS = GetWorksheet();
  const INT_PTR n = awOrder.GetSize();
  if (!pWS || n == 0) return FALSE;
  const ROWCOL nGridFirst = bColumns ? range.left : range.top;
  if (nGridFirst < 1) return FALSE;
  const DWORD nFirst = bColumns ? EngineCol(nGridFirst) : EngineRow(nGridFirst);
  const DWORD nMax = bColumns ? GX_MAX_ENGINE_COL : GX_MAX_ENGINE_ROW;
  // The whole block has to lie within the engine's limits; it is not cut, because a part of an
  // order cannot be applied.
  if (nFirst + (DWORD)n - 1 > nMax) return FALSE;
  // Old place -> new place; the new place first + i receives the old first + order[i].
  std::vector<DWORD> newOf((size_t)n, 0);
  std::vector<bool> seen((size_t)n, false);
  // With the first row 5 and the order 2, 0, 1, old row 7 goes to 5, old 5 to 6 and old 6 to 7, so
  // newOf becomes 6, 7, 5.
  for (INT_PTR i = 0; i < n; i++) {
    const DWORD k = awOrder.GetAt(i);
    // An index out of bounds or used twice is refused here, before any cell has been touched.
    if ((INT_PTR)k >= n || seen[k]) return FALSE;
    seen[k] = true;
    newOf[k] = nFirst + (DWORD)i;
  }
  // The other axis: the whole width for a row (column) range, else the range's own.
  const BOOL bWhole = bColumns ? range.IsCols() || range.IsTable() : range.IsRows() || range.IsTable();
  DWORD nOtherFirst = 0, nOtherLast = bColumns ? GX_MAX_ENGINE_ROW : GX_MAX_ENGINE_COL;
  if (!bWhole) {
    nOtherFirst = bColumns ? EngineRow(range.top) : EngineCol(range.left);
    nOtherLast = bColumns ? EngineRow(std::min<ROWCOL>(range.bottom, GX_MAX_ENGINE_ROW))
                          : EngineCol(std::min<ROWCOL>(range.right, GX_MAX_ENGINE_COL + 1));
  }
  const DWORD nLast = nFirst + (DWORD)n - 1;
  // Engine rows start at 1, so a block over the full height begins there, while columns may begin
  // at 0.
  const GX_PACKED_REF block = bColumns ? GxMakeRangeRef(std::max<DWORD>(nOtherFirst, 1), nFirst, nOtherLast, nLast)
                                       : GxMakeRangeRef(nFirst, nOtherFirst, nLast, nOtherLast);
  GXEnginePoolLock lock(pWS);
  // The cells are collected first, so that unlinking them does not disturb the iterator.
  std::vector<GX_ENGINE_CELL*> taken;
  {
    GXEngineRangeIterator it(pWS, block, GX_POOL_ALL);
    while (GX_ENGINE_CELL* pCell = it.Next()) taken.push_back(pCell);
  }
  // All cells are taken out before the first one goes back. Otherwise a cell moving from row 5 to
  // 6 would meet the one still standing in row 6.
  for (GX_ENGINE_CELL* pCell : taken) {
    GxEngineUnlinkCell(pWS, pCell);
    DWORD& nPlace = bColumns ? pCell->nCol : pCell->nRow;
    nPlace = newOf[nPlace - nFirst];
    pCell->dwFlags |= GX_CELL_CHANGED;
  }
  auto renumber = [&](GX_ENGINE_CELL* pCell) {
    GX_EXPRESSION* pExpr = pCell->pExpression;
    if (!pExpr) return;
    BOOL bChanged = FALSE;
    for (WORD i = 0; i < pExpr->nNodes; i++) {
      GX_EXPR_NODE& node = pExpr->pNodes[i];
      if (node.Kind() == GX_NODE_CELL || node.Kind() == GX_NODE_RANGE)
        bChanged |= RenumberRef(node.ref, newOf, nFirst, nOtherFirst, nOtherLast, bColumns);
    }
    // A formula whose reference changed has to be computed again, so it loses its computed mark.
    if (bChanged) pCell->dwFlags = (pCell->dwFlags | GX_CELL_NEEDS_RECALC | GX_CELL_CHANGED) & ~GX_CELL_COMPUTED;
  };
  // This walk sees only linked cells, and the moved ones are unlinked at this point. They follow
  // in the loop below, so each formula is renumbered once; a second time would map the new row as
  // if it were an old one.
  for (GX_CELL_POOL& pool : pWS->pools)
    for (GX_CELL_BLOCK* pBlock = pool.pFirst; pBlock; pBlock = pBlock->pNext)
      for (int i = 0; i < GX_CELLS_PER_BLOCK; i++)
        if ((pBlock->dwOccupied & (1u << i)) && pBlock->cells[i].IsLinked()) renumber(&pBlock->cells[i]);
  for (GX_ENGINE_CELL* pCell : taken) renumber(pCell);
  for (GX_ENGINE_CELL* pCell : taken) GxEngineInsertCell(pWS, pCell);
  // Formula cells have changed their places, so the engine is told before the next recalculation
  // relies on where they are.
  GxEngineFormulaLayoutChanged(pWS);
  GxEngineAddChangedRange(pWS, block);
  pWS->bModified = TRUE;
  return TRUE;
}

// ---- archive ------------------------------------------------------------------------------------------------------

void CGXFormulaSheet::Serialize(CArchive& ar) {
  GX_WORKSHEET* pWS = GetWorksheet();
  // Without a worksheet there is nothing to write from or read into, so both directions fail here.
  if (!pWS) AfxThrowArchiveException(CArchiveException::genericException);
  if (ar.IsStoring()) {
    // The version comes first, then the CGXData part, five settings, the names and the cells. Each
    // cell is led by a byte 1 and the list ends with a byte 0. Loading below must read in exactly
    // this order.
    ar << (WORD)1;
    CGXData::Serialize(ar);
    ar << (WORD)pWS->nIterationLimit << (WORD)pWS->bBlankIsZero << (WORD)pWS->nRecalcMode
       << (WORD)pWS->nRecalcMethod << (WORD)pWS->bConstraintCheck;
    CStringArray names;
    for (const GX_NAMED_RANGE* p = pWS->pNames; p; p = p->pNext) {
      CString s;
      // A name and its range are stored as one string, the name in front of the equals sign.
      s.Format("%s=%s", p->pszName, GxFormatCellRef(p->ref));
      names.Add(s);
    }
    names.Serialize(ar);
    GXEnginePoolLock lock(pWS);
    for (GX_CELL_POOL& pool : pWS->pools)
      for (GX_CELL_BLOCK* pBlock = pool.pFirst; pBlock; pBlock = pBlock->pNext)
        for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
          GX_ENGINE_CELL* pCell = &pBlock->cells[i];
          if (!(pBlock->dwOccupied & (1u << i)) || !pCell->IsLinked()) continue;
          // Computed before it is written, so the value stored next to the formula is current.
          if (pCell->Kind() == GX_KIND_FORMULA && !(pCell->dwFlags & GX_CELL_COMPUTED)) GxEngineComputeCell(pWS, pCell);
          // The shift and mask pick bits 15 to 22 of the flags; loading moves the byte back to the
          // same place.
          ar << (BYTE)1 << (BYTE)pCell->Kind() << (BYTE)pCell->ValueType() << (BYTE)((pCell->dwFlags >> 15) & 0xFF)
             << (DWORD)pCell->nRow << (DWORD)pCell->nCol;
          ar << static_cast<const CObject*>(pCell->pStyle);
          // A placeholder has no value, so it ends after its position, flags and style.
          if (pCell->Kind() == GX_KIND_PLACEHOLDER) continue;
          if (pCell->Kind() == GX_KIND_FORMULA || pCell->Kind() == GX_KIND_CONSTANT_FORMULA) {
            CString sFormula;
            if (pCell->pExpression) GxPrintExpression(pWS, pCell->pExpression, sFormula);
            ar << sFormula;
          }
          switch (pCell->ValueType()) {
            case GX_VALUE_ERROR: ar << (WORD)pCell->value.error.nCode; break;
            case GX_VALUE_NUMBER: ar << pCell->value.dNumber; break;
            case GX_VALUE_HEAP_TEXT:
            case GX_VALUE_INLINE_TEXT: ar << GxEngineCellText(pCell); break;
            default: break;
          }
        }
    ar << (BYTE)0;
    return;
  }
  WORD nVersion = 0;
  ar >> nVersion;
  // Tested before the sheet is emptied, so an archive with a higher version leaves the present
  // contents in place.
  if (nVersion > 1) AfxThrowArchiveException(CArchiveException::badSchema);
  EmptyWorksheet();
  CGXData::Serialize(ar);
  WORD w[5];
  for (WORD& x : w) ar >> x;
  GxEngineSetIterationLimit(pWS, w[0]);
  GxEngineSetBlankIsZero(pWS, w[1]);
  GxEngineSetRecalcMode(pWS, w[2]);
  GxEngineSetRecalcMethod(pWS, w[3]);
  GxEngineSetConstraintCheck(pWS, w[4]);
  CStringArray names;
  names.Serialize(ar);
  // The names are set before any cell is read, because the formulas are compiled against them. An
  // entry without an equals sign or with an unreadable range is passed over.
  for (INT_PTR i = 0; i < names.GetSize(); i++) {
    const CString& s = names[i];
    const int nEq = s.Find('=');
    GX_PACKED_REF ref;
    if (nEq > 0 && GxParseCellRef(s.Mid(nEq + 1), ref)) GxEngineSetRangeName(pWS, s.Left(nEq), ref);
  }
  CString sBroken;
  GXEnginePoolLock lock(pWS);
  for (;;) {
    BYTE bLead = 0, nKind = 0, nType = 0, nFlags = 0;
    ar >> bLead;
    if (bLead == 0) break;
    DWORD nRow = 0, nCol = 0;
    ar >> nKind >> nType >> nFlags >> nRow >> nCol;
    // Bounds and kinds are checked before a cell is allocated, as both are used below to choose a
    // pool and a position.
    if (nKind > GX_KIND_CONSTANT_FORMULA || nType > GX_VALUE_INLINE_TEXT || !GxEngineIsValidCell(nRow, nCol))
      AfxThrowArchiveException(CArchiveException::badSchema);
    CObject* pObject = ar.ReadNewObject(RUNTIME_CLASS(CGXStyle));
    // Owns the style until the cell takes it, so it is freed if one of the following reads throws.
    std::unique_ptr<CGXStyle> pStyle(static_cast<CGXStyle*>(pObject));
    CString sFormula, sText;
    double dNumber = 0;
    WORD nError = 0;
    const BOOL bFormula = nKind == GX_KIND_FORMULA || nKind == GX_KIND_CONSTANT_FORMULA;
    if (nKind != GX_KIND_PLACEHOLDER) {
      if (bFormula) ar >> sFormula;
      switch (nType) {
        case GX_VALUE_ERROR: ar >> nError; break;
        case GX_VALUE_NUMBER: ar >> dNumber; break;
        case GX_VALUE_HEAP_TEXT:
        case GX_VALUE_INLINE_TEXT: ar >> sText; break;
        default: break;
      }
    }
    // The formula is compiled whole; one that no longer compiles leaves its value as a constant, never silently.
    GX_EXPRESSION* pExpr = nullptr;
    if (bFormula && !sFormula.IsEmpty() && !GxCompileFormula(pWS, sFormula, &pExpr)) {
      pExpr = nullptr;
      // Only the first formula that fails is kept for the message; later ones do not replace it.
      if (sBroken.IsEmpty()) {
        const GX_ENGINE_STATE* pState = GxGetEngineState();
        const CString sLetters(GxColumnLetters(nCol));
        sBroken.Format("Cell %s%d: ERROR: %s (Pos %d)", sLetters.GetString(), (int)nRow,
                       GxGetErrorText(pState->m_nLastError), pState->m_nLastErrorPos);
      }
    }
    DWORD nStoredKind = nKind;
    // The fallback for a formula without an expression: a numeric value makes a number cell,
    // anything else a text cell. The kind also decides the pool, so it is settled before the
    // allocation.
    if (bFormula && !pExpr) nStoredKind = nType == GX_VALUE_NUMBER ? GX_KIND_NUMBER : GX_KIND_TEXT;
    const DWORD dwPool = nStoredKind == GX_KIND_PLACEHOLDER ? GX_POOL_PLACEHOLDERS
                         : nStoredKind == GX_KIND_FORMULA  ? GX_POOL_FORMULAS
                                                           : GX_POOL_CONSTANTS;
    // If the position is already taken, the earlier cell is removed, so the last one read for a
    // position stays.
    if (GX_ENGINE_CELL* pOld = GxEngineFindCell(pWS, nRow, nCol)) {
      GxEngineUnlinkCell(pWS, pOld);
      GxEngineReleaseCell(pWS, pOld);
    }
    GX_ENGINE_CELL* pCell = GxEngineAllocCell(pWS, dwPool);
    pCell->nRow = nRow;
    pCell->nCol = nCol;
    DWORD dwKeep = ((DWORD)nFlags << 15) & 0x7F8000u;
    // A cell that has become a constant has nothing to compute, so the marks that belong to a
    // formula's calculation are dropped.
    if (bFormula && !pExpr) dwKeep &= ~(GX_CELL_NEEDS_RECALC | GX_CELL_COMPUTING);
    pCell->dwFlags |= nStoredKind | dwKeep;
    pCell->pExpression = pExpr;
    pCell->pStyle = pStyle.release();
    DWORD nValueType = nType;
    switch (nType) {
      case GX_VALUE_ERROR: pCell->value.error.nCode = nError; break;
      case GX_VALUE_NUMBER: pCell->value.dNumber = dNumber; break;
      case GX_VALUE_HEAP_TEXT:
      case GX_VALUE_INLINE_TEXT: {
        // An empty text stays a text (a formula's ""): formulas reading it see a string, not an empty cell.
        const size_t nLength = strnlen(sText.GetString(), GX_MAX_TEXT);
        // The length decides anew how the text is held, whatever the archive said: short texts go
        // into the cell itself, longer ones are copied to the heap. The value type has to follow,
        // as it tells which member of the value is in use.
        if (nLength <= GX_MAX_INLINE_TEXT) {
          memcpy(pCell->value.szInline, sText.GetString(), nLength);
          nValueType = GX_VALUE_INLINE_TEXT;
        } else {
          pCell->value.pszText = GxEngineStrDup(sText.GetString(), GX_MAX_TEXT);
          nValueType = GX_VALUE_HEAP_TEXT;
        }
        break;
      }
      default: break;
    }
    pCell->SetValueType(nValueType);
    pCell->nGeneration = pWS->nGeneration;
    GxEngineInsertCell(pWS, pCell);
  }
  // Runs after all cells are in, because a formula may read cells that came later in the archive.
  for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
    for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
      GX_ENGINE_CELL* pCell = &pBlock->cells[i];
      if ((pBlock->dwOccupied & (1u << i)) && pCell->IsLinked() && !(pCell->dwFlags & GX_CELL_COMPUTED))
        GxEngineComputeCell(pWS, pCell);
    }
  if (!sBroken.IsEmpty()) {
    // Set at the end of loading, so that the caller finds the first formula that failed through
    // GetMessage.
    snprintf(pWS->szMessage, sizeof pWS->szMessage, "%s", sBroken.GetString());
    pWS->bNoMessage = 0;
  }
}
