/*
 * Keeps the worksheets in the engine state's table and, for each one, the records that say where
 * its cells are. A linked cell stands in a hash bucket and in the position index, is counted in
 * its row and column, and lies within the used area. GxEngineInsertCell and GxEngineUnlinkCell
 * change all of these together, so cells must enter and leave through them. Lookups go through the
 * index. Rows count from 1 and columns from 0, which is why row counters are read at nRow - 1.
 */
#include "grid/features/formula/worksheet.h"

#include <algorithm>
#include <cstring>

#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/structure/structure_ops.h"

namespace {
// Grows a counter array to at least nNeeded entries: exactly that the first time, else by an eighth of its size
// (4 to 1,024 entries more) and never less than asked. New entries are 0. The storage behind it grows by half at
// least, up to nLimit entries, so that filling a sheet row by row copies each counter a bounded number of times.
void GrowCounters(DWORD*& pCounts, DWORD& nCapacity, DWORD& nAllocated, DWORD nNeeded, DWORD nLimit) {
  if (nNeeded <= nCapacity) return;
  DWORD nNew = nNeeded;
  if (pCounts) {
    // A capacity of 16 grows by 4, since an eighth would be just 2; a capacity of 100 grows by 12.
    DWORD nMore = std::clamp<DWORD>(nCapacity / 8, 4, 1024);
    nNew = std::max(nCapacity + nMore, nNeeded);
  }
  if (nNew > nAllocated) {
    // With 100 entries in use and stored, a need for 101 gives a capacity of 112 and storage for
    // 150, if nLimit allows. The next steps, to 126 and 141, then copy nothing.
    const DWORD nStorage = pCounts ? std::max(nNew, std::min(nLimit, nAllocated + nAllocated / 2)) : nNew;
    auto* pNew = static_cast<DWORD*>(GxEngineAlloc(sizeof(DWORD) * nStorage));
    if (pCounts) memcpy(pNew, pCounts, sizeof(DWORD) * nCapacity);
    GxEngineFree(pCounts);
    pCounts = pNew;
    nAllocated = nStorage;
  }
  // Entries past the capacity were never counted: they are 0 already.
  nCapacity = nNew;
}

// Both edge columns share one DWORD, so changing either means writing both through SetUsedCols.
DWORD UsedFirstCol(const GX_WORKSHEET* pWS) { return pWS->dwUsedCols & GX_REF_COL_MASK; }
DWORD UsedLastCol(const GX_WORKSHEET* pWS) { return (pWS->dwUsedCols >> GX_REF_LAST_COL_SHIFT) & GX_REF_COL_MASK; }
void SetUsedCols(GX_WORKSHEET* pWS, DWORD nFirst, DWORD nLast) {
  pWS->dwUsedCols = (nFirst & GX_REF_COL_MASK) | ((nLast & GX_REF_COL_MASK) << GX_REF_LAST_COL_SHIFT);
}
}  // namespace

int GxEngineCreateWorksheet() {
  GX_ENGINE_STATE* pState = GxGetEngineState();
  INT_PTR nIndex = 0;
  // The first empty slot is reused: with worksheet 2 of 3 destroyed, the next one created gets
  // number 2 again.
  while (nIndex < pState->m_Worksheets.GetSize() && pState->m_Worksheets.GetAt(nIndex))
    nIndex++;
  auto* pWS = static_cast<GX_WORKSHEET*>(GxEngineAlloc(sizeof(GX_WORKSHEET)));
  if (!pWS) return 0;
  // 1 means that no message is waiting.
  pWS->bNoMessage = 1;
  if (nIndex == pState->m_Worksheets.GetSize())
    pState->m_Worksheets.Add(pWS);
  else
    pState->m_Worksheets.SetAt(nIndex, pWS);
  return (int)nIndex + 1;
}

GX_WORKSHEET* GxEngineGetWorksheet(int nWorksheet) {
  GX_ENGINE_STATE* pState = GxGetEngineState();
  // The 0 that a failed creation returns ends here as null, as does a number past the table; a
  // destroyed worksheet's slot holds null itself.
  if (nWorksheet < 1 || nWorksheet > pState->m_Worksheets.GetSize()) return nullptr;
  return static_cast<GX_WORKSHEET*>(pState->m_Worksheets.GetAt(nWorksheet - 1));
}

void GxEngineDestroyWorksheet(int nWorksheet) {
  GX_WORKSHEET* pWS = GxEngineGetWorksheet(nWorksheet);
  if (!pWS) return;
  GxEngineClearChangedRanges(pWS);
  GxCellIndexFree(pWS->index);
  GxEngineFreeDependencyIndex(pWS);
  GxEngineFree(pWS->pRowCounts);
  GxEngineFree(pWS->pColCounts);
  pWS->pRowCounts = pWS->pColCounts = nullptr;
  pWS->nRowCapacity = pWS->nColCapacity = pWS->nRowAllocated = pWS->nColAllocated = 0;
  for (GX_CELL_POOL& pool : pWS->pools) {
    for (GX_CELL_BLOCK* pBlock = pool.pFirst; pBlock;) {
      // Read before the block is freed, as the link is part of the block.
      GX_CELL_BLOCK* pNext = pBlock->pNext;
      for (int i = 0; i < GX_CELLS_PER_BLOCK; i++)
        if (pBlock->dwOccupied & (1u << i)) GxEngineFreeCellContents(&pBlock->cells[i]);
      GxEngineFree(pBlock);
      pBlock = pNext;
    }
    pool = GX_CELL_POOL{};
  }
  GxEngineFreeNames(pWS->pNames);
  GxEngineFreeNames(pWS->pSavedName);
  GxEngineFree(pWS);
  // The slot is emptied, not removed, so the other worksheets keep their numbers.
  GxGetEngineState()->m_Worksheets.SetAt(nWorksheet - 1, nullptr);
}

BOOL GxEngineIsValidCell(DWORD nRow, DWORD nCol) {
  return nRow >= 1 && nRow <= GX_MAX_ENGINE_ROW && nCol <= GX_MAX_ENGINE_COL;
}

DWORD GxEngineBucket(DWORD nRow, DWORD nCol) {
  // Unsigned 32-bit arithmetic that wraps: columns of 512 and more overflow the product.
  const uint32_t nKey = (uint32_t)nCol * (uint32_t)GX_MAX_ENGINE_ROW + (uint32_t)nRow;
  return nKey % GX_CELL_BUCKETS;
}

GX_ENGINE_CELL* GxEngineFindCell(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol) {
  // The cell of the position's hash chain, found through the position index.
  return GxCellIndexFind(pWS->index, nRow, nCol);
}

// Expects a valid position and a cell that is not linked yet.
void GxEngineInsertCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  GX_ENGINE_CELL*& head = pWS->apBuckets[GxEngineBucket(pCell->nRow, pCell->nCol)];
  pCell->pNext = head;
  head = pCell;
  pCell->dwFlags |= GX_CELL_LINKED;
  if (pCell->Kind() == GX_KIND_FORMULA) GxEngineFormulaLayoutChanged(pWS);
  GxCellIndexInsert(pWS->index, pCell);
  pWS->nCells++;
  // The counters must reach the cell's row and column before they are raised below. Columns start
  // at 0, hence the extra entry.
  GrowCounters(pWS->pRowCounts, pWS->nRowCapacity, pWS->nRowAllocated, pCell->nRow, GX_MAX_ENGINE_ROW);
  GrowCounters(pWS->pColCounts, pWS->nColCapacity, pWS->nColAllocated, pCell->nCol + 1, GX_MAX_ENGINE_COL + 1);
  pWS->pRowCounts[pCell->nRow - 1]++;
  pWS->pColCounts[pCell->nCol]++;
  if (!pWS->bUsedValid) {
    pWS->nUsedFirstRow = pWS->nUsedLastRow = pCell->nRow;
    SetUsedCols(pWS, pCell->nCol, pCell->nCol);
    pWS->bUsedValid = TRUE;
  } else {
    // Inserting can only widen the used area.
    pWS->nUsedFirstRow = std::min(pWS->nUsedFirstRow, pCell->nRow);
    pWS->nUsedLastRow = std::max(pWS->nUsedLastRow, pCell->nRow);
    SetUsedCols(pWS, std::min(UsedFirstCol(pWS), pCell->nCol), std::max(UsedLastCol(pWS), pCell->nCol));
  }
  pWS->bModified = TRUE;
}

void GxEngineUnlinkCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell) {
  // A second call for the same cell does nothing. The cell's memory is not released here, so it
  // can be kept after unlinking.
  if (!pCell->IsLinked()) return;
  // Walking the links rather than the cells lets the head of the chain be replaced like any other
  // link.
  for (GX_ENGINE_CELL** ppLink = &pWS->apBuckets[GxEngineBucket(pCell->nRow, pCell->nCol)]; *ppLink;
       ppLink = &(*ppLink)->pNext)
    if (*ppLink == pCell) {
      *ppLink = pCell->pNext;
      break;
    }
  pCell->pNext = nullptr;
  pCell->dwFlags &= ~GX_CELL_LINKED;
  if (pCell->Kind() == GX_KIND_FORMULA) GxEngineFormulaLayoutChanged(pWS);
  GxCellIndexRemove(pWS->index, pCell);
  pWS->nCells--;
  pWS->bModified = TRUE;
  const BOOL bRowEmptied = --pWS->pRowCounts[pCell->nRow - 1] == 0;
  const BOOL bColEmptied = --pWS->pColCounts[pCell->nCol] == 0;
  // With no cells left there is no edge to move to, so the area becomes invalid and the next
  // insertion starts it anew.
  if (pWS->nCells == 0) {
    pWS->bUsedValid = FALSE;
    return;
  }
  // An edge whose row or column emptied moves inward to the next row or column with cells.
  if (bRowEmptied && pCell->nRow == pWS->nUsedFirstRow)
    while (pWS->nUsedFirstRow < pWS->nUsedLastRow && pWS->pRowCounts[pWS->nUsedFirstRow - 1] == 0)
      pWS->nUsedFirstRow++;
  // With cells in rows 2, 5 and 9, emptying row 9 takes the last row past 8, 7 and 6 to 5.
  if (bRowEmptied && pCell->nRow == pWS->nUsedLastRow)
    while (pWS->nUsedLastRow > pWS->nUsedFirstRow && pWS->pRowCounts[pWS->nUsedLastRow - 1] == 0)
      pWS->nUsedLastRow--;
  DWORD nFirstCol = UsedFirstCol(pWS), nLastCol = UsedLastCol(pWS);
  if (bColEmptied && pCell->nCol == nFirstCol)
    while (nFirstCol < nLastCol && pWS->pColCounts[nFirstCol] == 0)
      nFirstCol++;
  if (bColEmptied && pCell->nCol == nLastCol)
    while (nLastCol > nFirstCol && pWS->pColCounts[nLastCol] == 0)
      nLastCol--;
  SetUsedCols(pWS, nFirstCol, nLastCol);
}

BOOL GxEngineGetUsedArea(const GX_WORKSHEET* pWS, GX_PACKED_REF& area) {
  // On FALSE the caller's area is left as it was.
  if (!pWS->bUsedValid) return FALSE;
  area = GxMakeRangeRef(pWS->nUsedFirstRow, UsedFirstCol(pWS), pWS->nUsedLastRow, UsedLastCol(pWS));
  return TRUE;
}
