// Named ranges' lookup and deletion, and the undo saving of cells that the structural operations remove.
#include <cstring>

#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/structure/structure_ops.h"
#include "grid/features/formula/worksheet.h"
#include "grid/model/style/style.h"

GX_ENGINE_CELL* GxEngineDuplicateCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  GX_ENGINE_CELL* pCopy = GxEngineAllocCell(pWS, GxEngineCellPool(pWS, pCell));
  // The new record's own slot bits are read before the whole-struct copy overwrites them with
  // those of the source cell.
  const DWORD dwSlot = pCopy->dwFlags & GX_CELL_SLOT_MASK;
  *pCopy = *pCell;
  pCopy->pNext = nullptr;
  // Takes the source's flags except its slot and linked bits: the copy keeps its own slot and
  // stands at no position yet.
  pCopy->dwFlags = (pCell->dwFlags & ~(GX_CELL_SLOT_MASK | GX_CELL_LINKED)) | dwSlot;
  // After the struct copy both cells hold the same pointers. Expression, heap text and style are
  // replaced with copies here, so that releasing one cell leaves the other intact.
  pCopy->pExpression = GxCopyExpression(pCell->pExpression);
  if (pCell->ValueType() == GX_VALUE_HEAP_TEXT) pCopy->value.pszText = GxEngineStrDup(pCell->value.pszText);
  pCopy->pStyle = pCell->pStyle ? pCell->pStyle->Clone() : nullptr;
  return pCopy;
}

void GxEngineDisposeCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  if (pWS->bUndoRecording) {
    // The chain runs through pNext, newest first, so the cell must be unlinked before it comes
    // here.
    pCell->pNext = pWS->pSavedCells;
    pWS->pSavedCells = pCell;
  } else {
    GxEngineReleaseCell(pWS, pCell);
  }
}

void GxEngineFreeSavedCells(GX_WORKSHEET* pWS) {
  for (GX_ENGINE_CELL* pCell = pWS->pSavedCells; pCell;) {
    GX_ENGINE_CELL* pNext = pCell->pNext;
    // Released directly, since GxEngineDisposeCell would push the cell back on the chain while
    // recording is on.
    GxEngineReleaseCell(pWS, pCell);
    pCell = pNext;
  }
  pWS->pSavedCells = nullptr;
  GxEngineFreeNames(pWS->pSavedName);
}

void GxEngineFreeNames(GX_NAMED_RANGE*& pChain) {
  for (GX_NAMED_RANGE* pName = pChain; pName;) {
    GX_NAMED_RANGE* pNext = pName->pNext;
    GxEngineFree(pName->pszName);
    GxEngineFree(pName);
    pName = pNext;
  }
  pChain = nullptr;
}

void GxEngineDisposeName(GX_WORKSHEET* pWS, GX_NAMED_RANGE* pName) {
  // GxEngineFreeNames frees everything reachable through pNext, so a link left in place would take
  // the following names along.
  pName->pNext = nullptr;
  if (pWS->bUndoRecording) {
    pName->pNext = pWS->pSavedName;
    pWS->pSavedName = pName;
  } else {
    GxEngineFreeNames(pName);
  }
}

void GxEngineUnlinkName(GX_WORKSHEET* pWS, GX_NAMED_RANGE* pName) {
  // Walks the links rather than the records, so the head of the list needs no case of its own.
  for (GX_NAMED_RANGE** ppLink = &pWS->pNames; *ppLink; ppLink = &(*ppLink)->pNext)
    if (*ppLink == pName) {
      *ppLink = pName->pNext;
      break;
    }
  pName->pNext = nullptr;
  pWS->bModified = TRUE;
  GxEngineFormulaLayoutChanged(pWS);
}

void GxEngineRestoreName(GX_WORKSHEET* pWS, GX_NAMED_RANGE* pName) {
  pName->pNext = nullptr;
  GX_NAMED_RANGE* pLive = GxEngineFindRangeName(pWS, pName->pszName);
  if (pName->bRangeOnly && pLive) {
    pLive->ref = pName->ref;
    GxEngineFreeNames(pName);
  } else {
    // Also reached by a range-only record whose live name is gone; it then becomes a full name,
    // hence the flag reset below. Deleting a live namesake first turns its uses into plain
    // references.
    if (pLive) {
      CString sName(pLive->pszName);
      GxEngineDeleteRangeName(pWS, sName);
    }
    pName->bRangeOnly = FALSE;
    pName->pNext = pWS->pNames;
    pWS->pNames = pName;
  }
  pWS->bModified = TRUE;
  GxEngineFormulaLayoutChanged(pWS);
}

BOOL GxEngineLookupRangeName(GX_WORKSHEET* pWS, const char* pszName, GX_PACKED_REF& range) {
  const GX_NAMED_RANGE* pName = GxEngineFindRangeName(pWS, pszName);
  if (!pName) return FALSE;
  range = pName->ref;
  return TRUE;
}

BOOL GxEngineDeleteRangeName(GX_WORKSHEET* pWS, const char* pszName) {
  GX_NAMED_RANGE* pName = GxEngineFindRangeName(pWS, pszName);
  if (!pName) return FALSE;
  pWS->bModified = TRUE;
  GxEngineFormulaLayoutChanged(pWS);
  {
    GXEnginePoolLock lock(pWS);
    for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
      for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
        GX_ENGINE_CELL* pCell = &pBlock->cells[i];
        if (!(pBlock->dwOccupied & (1u << i)) || !pCell->IsLinked() || !pCell->pExpression) continue;
        GX_EXPRESSION* pExpr = pCell->pExpression;
        BOOL bSaved = FALSE;
        for (WORD n = 0; n < pExpr->nNodes; n++) {
          GX_EXPR_NODE& node = pExpr->pNodes[n];
          if ((node.Kind() != GX_NODE_NAMED_CELL && node.Kind() != GX_NODE_NAMED_RANGE) || node.pName != pName)
            continue;
          // Saved before the first node changes and once per cell: a formula using the name twice
          // leaves one copy, with both uses still named.
          if (pWS->bUndoRecording && !bSaved) {
            GxEngineDisposeCell(pWS, GxEngineDuplicateCell(pWS, pCell));
            bSaved = TRUE;
          }
          const BYTE nKind = pName->ref.IsSingleCell() ? GX_NODE_CELL : GX_NODE_RANGE;
          node.dwWord = (node.dwWord & ~GX_NODE_KIND_MASK) | nKind;
          node.ref = pName->ref;
        }
      }
  }
  // Only now may the record go, because the loop above compares against it and reads its range,
  // and disposal frees it when recording is off.
  GxEngineUnlinkName(pWS, pName);
  GxEngineDisposeName(pWS, pName);
  return TRUE;
}
