// Clearing ranges, moving and copying blocks of cells, inserting, removing and moving rows and columns, with the
// adjustment of formula references.
#include <algorithm>
#include <functional>
#include <vector>

#include "grid/features/formula/recalc/dependency_index.h"
#include "grid/features/formula/engine_state.h"
#include "grid/features/formula/expression.h"
#include "grid/features/formula/recalc/recalculation.h"
#include "grid/features/formula/structure/structure_ops.h"
#include "grid/features/formula/worksheet.h"

namespace {
// A reference's corners in signed arithmetic, so that a move past the bounds can be seen.
struct Corners {
  long long nFirstRow, nFirstCol, nLastRow, nLastCol;
};

Corners CornersOf(const GX_PACKED_REF& ref) {
  return {ref.FirstRow(), ref.FirstCol(), ref.LastRow(), ref.LastCol()};
}

BOOL InBounds(long long nRow, long long nCol) {
  return nRow >= 1 && nRow <= GX_MAX_ENGINE_ROW && nCol >= 0 && nCol <= GX_MAX_ENGINE_COL;
}

// Writes the corners back, normalised; false when one lies outside the bounds.
BOOL StoreCorners(GX_PACKED_REF& ref, const Corners& c) {
  if (!InBounds(c.nFirstRow, c.nFirstCol) || !InBounds(c.nLastRow, c.nLastCol)) return FALSE;
  ref.SetFirstRow((DWORD)c.nFirstRow);
  ref.SetFirstCol((DWORD)c.nFirstCol);
  ref.SetLastRow((DWORD)c.nLastRow);
  ref.SetLastCol((DWORD)c.nLastCol);
  if (ref.IsSingleCell() && (c.nFirstRow != c.nLastRow || c.nFirstCol != c.nLastCol)) ref.dwCols &= ~GX_REF_SINGLE_CELL;
  GxNormalizeRange(ref);
  return TRUE;
}

void MakeErrorLiteral(GX_EXPR_NODE& node) {
  node.dwWord = (node.dwWord & ~GX_NODE_KIND_MASK) | GX_NODE_OPERATOR;
  node.nLeft = node.nRight = GX_NO_NODE;
  node.nOperator = GX_OP_ERROR;
}

// Applies the adjustment to every cell and range reference (not the named ones) of the expression; an adjustment
// that answers false turns the reference into the error literal. True when a reference changed.
BOOL AdjustExpression(GX_EXPRESSION* pExpr, const std::function<BOOL(GX_PACKED_REF&, BOOL&)>& adjust) {
  BOOL bChanged = FALSE;
  for (WORD n = 0; pExpr && n < pExpr->nNodes; n++) {
    GX_EXPR_NODE& node = pExpr->pNodes[n];
    if (node.Kind() != GX_NODE_CELL && node.Kind() != GX_NODE_RANGE) continue;
    BOOL bMoved = FALSE;
    if (!adjust(node.ref, bMoved)) {
      MakeErrorLiteral(node);
      bChanged = TRUE;
    } else if (bMoved) {
      bChanged = TRUE;
    }
  }
  return bChanged;
}

// Every linked formula cell, with the adjustment; a formula whose references changed needs recomputing.
void AdjustFormulas(GX_WORKSHEET* pWS, const std::function<BOOL(GX_PACKED_REF&, BOOL&)>& adjust) {
  GxEngineFormulaLayoutChanged(pWS);
  GXEnginePoolLock lock(pWS);
  for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
    for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
      GX_ENGINE_CELL* pCell = &pBlock->cells[i];
      if ((pBlock->dwOccupied & (1u << i)) && pCell->IsLinked() && AdjustExpression(pCell->pExpression, adjust))
        pCell->dwFlags |= GX_CELL_NEEDS_RECALC;
    }
}

std::vector<GX_ENGINE_CELL*> CellsIn(GX_WORKSHEET* pWS, const GX_PACKED_REF& range, DWORD dwPools) {
  std::vector<GX_ENGINE_CELL*> cells;
  GXEngineRangeIterator it(pWS, range, dwPools);
  while (GX_ENGINE_CELL* pCell = it.Next())
    cells.push_back(pCell);
  return cells;
}

GX_ENGINE_CELL* NewPlaceholder(GX_WORKSHEET* pWS, DWORD nRow, DWORD nCol) {
  GX_ENGINE_CELL* pCell = GxEngineAllocCell(pWS, GX_POOL_PLACEHOLDERS);
  pCell->nRow = nRow;
  pCell->nCol = nCol;
  pCell->dwFlags |= GX_CELL_CHANGED;  // kind 0: a placeholder
  GxEngineInsertCell(pWS, pCell);
  return pCell;
}

// Links the cell at its (new) position; a cell standing there already is removed. A position outside the bounds
// removes the cell itself.
void Relink(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell, long long nRow, long long nCol) {
  if (!InBounds(nRow, nCol)) {
    GxEngineDisposeCell(pWS, pCell);
    return;
  }
  if (GX_ENGINE_CELL* pOld = GxEngineFindCell(pWS, (DWORD)nRow, (DWORD)nCol)) {
    GxEngineUnlinkCell(pWS, pOld);
    GxEngineDisposeCell(pWS, pOld);
  }
  pCell->nRow = (DWORD)nRow;
  pCell->nCol = (DWORD)nCol;
  GxEngineInsertCell(pWS, pCell);
}

// A whole-width band of rows (or whole-height band of columns).
GX_PACKED_REF Band(DWORD nFirst, DWORD nLast, BOOL bColumns) {
  return bColumns ? GxMakeRangeRef(1, nFirst, GX_MAX_ENGINE_ROW, nLast)
                  : GxMakeRangeRef(nFirst, 0, nLast, GX_MAX_ENGINE_COL);
}

// The rows (columns) nFrom..nEnd about to be removed, as they cut a reference or a name's range.
struct RemovedBand {
  long long nFrom, nEnd;
  BOOL bColumns;

  BOOL Contains(long long p) const { return p >= nFrom && p <= nEnd; }
  long long First(const GX_PACKED_REF& r) const { return bColumns ? r.FirstCol() : r.FirstRow(); }
  long long Last(const GX_PACKED_REF& r) const { return bColumns ? r.LastCol() : r.LastRow(); }
  BOOL Touches(const GX_PACKED_REF& r) const { return Contains(First(r)) || Contains(Last(r)); }
  BOOL Covers(const GX_PACKED_REF& r) const { return Contains(First(r)) && Contains(Last(r)); }
  // Shrinks a range that reaches into the band to what remains; false for one wholly inside.
  BOOL Cut(GX_PACKED_REF& ref, BOOL& bMoved) const {
    if (!Touches(ref)) return TRUE;
    if (Covers(ref)) return FALSE;
    Corners c = CornersOf(ref);
    if (Contains(First(ref))) (bColumns ? c.nFirstCol : c.nFirstRow) = nEnd + 1;
    else (bColumns ? c.nLastCol : c.nLastRow) = nFrom - 1;
    bMoved = TRUE;
    return StoreCorners(ref, c);
  }
};

// Names over the band: one wholly inside is taken out of the names and returned (its uses become the error
// literal, as references wholly inside do); one reaching into the band shrinks to what remains, its old range
// saved first when undo recording is on.
std::vector<GX_NAMED_RANGE*> CutNamesToBand(GX_WORKSHEET* pWS, const RemovedBand& band) {
  std::vector<GX_NAMED_RANGE*> removed;
  for (GX_NAMED_RANGE* pName = pWS->pNames; pName; pName = pName->pNext) {
    if (!band.Touches(pName->ref)) continue;
    if (band.Covers(pName->ref)) {
      removed.push_back(pName);
      continue;
    }
    if (pWS->bUndoRecording) {
      auto* pOld = static_cast<GX_NAMED_RANGE*>(GxEngineAlloc(sizeof(GX_NAMED_RANGE)));
      pOld->pszName = GxEngineStrDup(pName->pszName);
      pOld->ref = pName->ref;
      pOld->bRangeOnly = TRUE;
      GxEngineDisposeName(pWS, pOld);
    }
    BOOL bMoved = FALSE;
    band.Cut(pName->ref, bMoved);
  }
  for (GX_NAMED_RANGE* pName : removed)
    GxEngineUnlinkName(pWS, pName);
  return removed;
}

// References into the band: one wholly inside becomes the error literal, a range reaching into it shrinks to what
// remains, and so does a use of a removed name. Cells of the band itself go with it; a formula changed here is
// saved first when undo recording is on.
void CutReferencesToBand(GX_WORKSHEET* pWS, const RemovedBand& band, const std::vector<GX_NAMED_RANGE*>& removed) {
  auto isRemoved = [&](const GX_EXPR_NODE& node) {
    return (node.Kind() == GX_NODE_NAMED_CELL || node.Kind() == GX_NODE_NAMED_RANGE) &&
           std::find(removed.begin(), removed.end(), node.pName) != removed.end();
  };
  auto touches = [&](const GX_EXPRESSION* pExpr) {
    for (WORD n = 0; n < pExpr->nNodes; n++) {
      const GX_EXPR_NODE& node = pExpr->pNodes[n];
      if ((node.Kind() == GX_NODE_CELL || node.Kind() == GX_NODE_RANGE) && band.Touches(node.ref)) return true;
      if (isRemoved(node)) return true;
    }
    return false;
  };
  auto cut = [&](GX_PACKED_REF& ref, BOOL& bMoved) { return band.Cut(ref, bMoved); };
  GxEngineFormulaLayoutChanged(pWS);
  GXEnginePoolLock lock(pWS);
  for (GX_CELL_BLOCK* pBlock = pWS->pools[1].pFirst; pBlock; pBlock = pBlock->pNext)
    for (int i = 0; i < GX_CELLS_PER_BLOCK; i++) {
      GX_ENGINE_CELL* pCell = &pBlock->cells[i];
      if (!(pBlock->dwOccupied & (1u << i)) || !pCell->IsLinked() || !pCell->pExpression) continue;
      if (band.Contains(band.bColumns ? pCell->nCol : pCell->nRow) || !touches(pCell->pExpression)) continue;
      if (pWS->bUndoRecording) GxEngineDisposeCell(pWS, GxEngineDuplicateCell(pWS, pCell));
      AdjustExpression(pCell->pExpression, cut);
      for (WORD n = 0; n < pCell->pExpression->nNodes; n++)
        if (isRemoved(pCell->pExpression->pNodes[n])) MakeErrorLiteral(pCell->pExpression->pNodes[n]);
      pCell->dwFlags |= GX_CELL_NEEDS_RECALC;
    }
}

// Runs a structural block move: the structural-move flag set, the placeholder switch off.
void StructuralMove(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol) {
  GX_ENGINE_STATE* pState = GxGetEngineState();
  const BOOL bMove = pState->m_bStructuralMove, bKeep = pWS->bKeepPlaceholders;
  pState->m_bStructuralMove = TRUE;
  pWS->bKeepPlaceholders = FALSE;
  GxEngineMoveBlock(pWS, source, nRow, nCol);
  pWS->bKeepPlaceholders = bKeep;
  pState->m_bStructuralMove = bMove;
}
}  // namespace

void GxEngineClearRange(GX_WORKSHEET* pWS, const GX_PACKED_REF& range) {
  GX_PACKED_REF area, cleared = range;
  GxNormalizeRange(cleared);
  if (!GxEngineGetUsedArea(pWS, area)) return;
  const DWORD nFirstRow = std::max(area.FirstRow(), cleared.FirstRow()), nLastRow = std::min(area.LastRow(), cleared.LastRow());
  const DWORD nFirstCol = std::max(area.FirstCol(), cleared.FirstCol()), nLastCol = std::min(area.LastCol(), cleared.LastCol());
  if (nFirstRow > nLastRow || nFirstCol > nLastCol) return;
  pWS->bModified = TRUE;
  GXEnginePoolLock lock(pWS);
  const std::vector<GX_ENGINE_CELL*> cells =
      CellsIn(pWS, GxMakeRangeRef(nFirstRow, nFirstCol, nLastRow, nLastCol), GX_POOL_ALL);
  for (GX_ENGINE_CELL* pCell : cells) {
    const GX_EXPRESSION* pExpr = pCell->pExpression;
    if (pExpr && pExpr->nNodes > 1 && pExpr->pNodes[0].Kind() == GX_NODE_NUMBER &&
        pExpr->pNodes[1].Kind() == GX_NODE_CELL)
      GxEngineAddChangedRange(pWS, GxMakeCellRef(pExpr->pNodes[1].ref.FirstRow(), pExpr->pNodes[1].ref.FirstCol()));
    const DWORD nRow = pCell->nRow, nCol = pCell->nCol;
    GxEngineUnlinkCell(pWS, pCell);
    if (pWS->bKeepPlaceholders) NewPlaceholder(pWS, nRow, nCol);
  }
  for (GX_ENGINE_CELL* pCell : cells)
    GxEngineDisposeCell(pWS, pCell);
  GxEngineAddChangedRange(pWS, cleared);
}

void GxEngineMoveBlock(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol) {
  GX_PACKED_REF src = source;
  GxNormalizeRange(src);
  const long long dRow = (long long)nRow - src.FirstRow(), dCol = (long long)nCol - src.FirstCol();
  if (dRow == 0 && dCol == 0) return;
  pWS->bModified = TRUE;
  const Corners s = CornersOf(src);
  const Corners d = {s.nFirstRow + dRow, s.nFirstCol + dCol, s.nLastRow + dRow, s.nLastCol + dCol};
  auto inDest = [&](long long r, long long c) {
    return r >= d.nFirstRow && r <= d.nLastRow && c >= d.nFirstCol && c <= d.nLastCol;
  };
  GXEnginePoolLock lock(pWS);
  const std::vector<GX_ENGINE_CELL*> cells = CellsIn(pWS, src, GX_POOL_ALL);
  for (GX_ENGINE_CELL* pCell : cells) {
    GxEngineUnlinkCell(pWS, pCell);
    pCell->dwFlags |= GX_CELL_CHANGED;
  }
  if (pWS->bKeepPlaceholders)
    for (GX_ENGINE_CELL* pCell : cells)
      if (!inDest(pCell->nRow, pCell->nCol)) NewPlaceholder(pWS, pCell->nRow, pCell->nCol);
  for (GX_ENGINE_CELL* pCell : cells)
    Relink(pWS, pCell, pCell->nRow + dRow, pCell->nCol + dCol);

  // References keep pointing at the moved cells: each corner inside the source moves with it.
  AdjustFormulas(pWS, [&](GX_PACKED_REF& ref, BOOL& bMoved) {
    Corners c = CornersOf(ref);
    const BOOL bFirst = src.Contains(ref.FirstRow(), ref.FirstCol());
    const BOOL bLast = src.Contains(ref.LastRow(), ref.LastCol());
    if (!bFirst && !bLast) return TRUE;
    if (bFirst) c.nFirstRow += dRow, c.nFirstCol += dCol;
    if (bLast) c.nLastRow += dRow, c.nLastCol += dCol;
    bMoved = TRUE;
    return StoreCorners(ref, c);
  });
  for (GX_NAMED_RANGE* pName = pWS->pNames; pName; pName = pName->pNext) {
    Corners c = CornersOf(pName->ref);
    if (src.Contains(pName->ref.FirstRow(), pName->ref.FirstCol())) c.nFirstRow += dRow, c.nFirstCol += dCol;
    if (src.Contains(pName->ref.LastRow(), pName->ref.LastCol())) c.nLastRow += dRow, c.nLastCol += dCol;
    c = {std::clamp<long long>(c.nFirstRow, 1, GX_MAX_ENGINE_ROW), std::clamp<long long>(c.nFirstCol, 0, GX_MAX_ENGINE_COL),
         std::clamp<long long>(c.nLastRow, 1, GX_MAX_ENGINE_ROW), std::clamp<long long>(c.nLastCol, 0, GX_MAX_ENGINE_COL)};
    StoreCorners(pName->ref, c);
  }
}

void GxEngineShiftRowsCols(GX_WORKSHEET* pWS, DWORD nFirst, DWORD nLast, DWORD nDest, BOOL bColumns) {
  if (nFirst > nLast || nFirst == nDest) return;
  const long long nHeight = (long long)nLast - nFirst + 1;
  const long long nBandFirst = std::min(nFirst, nDest), nBandLast = std::max<long long>(nLast, nDest + nHeight - 1);
  const long long nMax = bColumns ? GX_MAX_ENGINE_COL : GX_MAX_ENGINE_ROW;
  const GX_PACKED_REF band = Band((DWORD)nBandFirst, (DWORD)std::min(nBandLast, nMax), bColumns);
  GX_PACKED_REF area;
  if (!GxEngineGetUsedArea(pWS, area)) return;
  const long long nUsedFirst = bColumns ? area.FirstCol() : area.FirstRow();
  const long long nUsedLast = bColumns ? area.LastCol() : area.LastRow();
  if (nBandLast < nUsedFirst || nBandFirst > nUsedLast) return;
  pWS->bModified = TRUE;
  // The new place of a row (or column) of the band.
  auto rule = [&](long long p) -> long long {
    if (p >= nFirst && p <= nLast) return p - nFirst + nDest;
    if (nDest < nFirst && p >= nDest && p < nFirst) return p + nHeight;
    if (nDest > nLast && p > nLast && p <= nDest + nHeight - 1) return p - nHeight;
    return p;
  };
  auto inBand = [&](long long p) { return p >= nBandFirst && p <= nBandLast; };

  GXEnginePoolLock lock(pWS);
  for (GX_NAMED_RANGE* pName = pWS->pNames; pName; pName = pName->pNext) {
    const long long p = bColumns ? pName->ref.FirstCol() : pName->ref.FirstRow();
    const long long delta = rule(p) - p;
    Corners c = CornersOf(pName->ref);
    (bColumns ? c.nFirstCol : c.nFirstRow) += delta;
    (bColumns ? c.nLastCol : c.nLastRow) += delta;
    StoreCorners(pName->ref, c);
  }
  const std::vector<GX_ENGINE_CELL*> cells = CellsIn(pWS, band, GX_POOL_CONSTANTS | GX_POOL_FORMULAS);
  for (GX_ENGINE_CELL* pCell : cells)
    GxEngineUnlinkCell(pWS, pCell);
  for (GX_ENGINE_CELL* pCell : cells) {
    pCell->dwFlags |= GX_CELL_CHANGED;
    Relink(pWS, pCell, bColumns ? pCell->nRow : rule(pCell->nRow), bColumns ? rule(pCell->nCol) : pCell->nCol);
  }
  // After the relinking, so that the formulas of the band are adjusted too.
  AdjustFormulas(pWS, [&](GX_PACKED_REF& ref, BOOL& bMoved) {
    const long long p1 = bColumns ? ref.FirstCol() : ref.FirstRow();
    const long long p2 = bColumns ? ref.LastCol() : ref.LastRow();
    if (!inBand(p1) && !inBand(p2)) return TRUE;
    const long long delta = rule(p1) - p1;
    if (delta == 0) return TRUE;
    Corners c = CornersOf(ref);
    (bColumns ? c.nFirstCol : c.nFirstRow) += delta;
    (bColumns ? c.nLastCol : c.nLastRow) += delta;
    bMoved = TRUE;
    return StoreCorners(ref, c);
  });
}

void GxEngineInsertRowsCols(GX_WORKSHEET* pWS, DWORD nFrom, DWORD nCount, BOOL bColumns) {
  const DWORD nMax = bColumns ? GX_MAX_ENGINE_COL : GX_MAX_ENGINE_ROW;
  if (!nCount || nFrom > nMax) return;
  const GX_PACKED_REF band = Band(nFrom, nMax, bColumns);
  const long long nTo = (long long)nFrom + nCount;
  // Everything would leave the bounds: the band is cleared instead.
  if (nTo > nMax) {
    GxEngineClearRange(pWS, band);
    return;
  }
  StructuralMove(pWS, band, bColumns ? 1 : (DWORD)nTo, bColumns ? (DWORD)nTo : 0);
}

void GxEngineRemoveRowsCols(GX_WORKSHEET* pWS, DWORD nFrom, DWORD nCount, BOOL bColumns) {
  const DWORD nMax = bColumns ? GX_MAX_ENGINE_COL : GX_MAX_ENGINE_ROW;
  if (!nCount || nFrom > nMax) return;
  const long long nEnd = std::min<long long>((long long)nFrom + nCount - 1, nMax);
  const RemovedBand removedBand = {nFrom, nEnd, bColumns};
  const std::vector<GX_NAMED_RANGE*> removedNames = CutNamesToBand(pWS, removedBand);
  CutReferencesToBand(pWS, removedBand, removedNames);
  const BOOL bKeep = pWS->bKeepPlaceholders;
  pWS->bKeepPlaceholders = FALSE;
  GxEngineClearRange(pWS, Band(nFrom, (DWORD)nEnd, bColumns));
  pWS->bKeepPlaceholders = bKeep;
  // After the clearing: cells of the band that named them go (or are saved) with their names.
  for (GX_NAMED_RANGE* pName : removedNames)
    GxEngineDisposeName(pWS, pName);
  if (nEnd < nMax)
    StructuralMove(pWS, Band((DWORD)nEnd + 1, nMax, bColumns), bColumns ? 1 : nFrom, bColumns ? nFrom : 0);
}

void GxEngineCopyBlock(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol) {
  GX_PACKED_REF src = source;
  GxNormalizeRange(src);
  const long long dRow = (long long)nRow - src.FirstRow(), dCol = (long long)nCol - src.FirstCol();
  pWS->bModified = TRUE;
  std::vector<GX_ENGINE_CELL*> copies;
  {
    GXEnginePoolLock lock(pWS);
    for (GX_ENGINE_CELL* pCell : CellsIn(pWS, src, GX_POOL_ALL)) {
      GX_ENGINE_CELL* pCopy = GxEngineDuplicateCell(pWS, pCell);
      pCopy->dwFlags |= GX_CELL_CHANGED;
      AdjustExpression(pCopy->pExpression, [&](GX_PACKED_REF& ref, BOOL& bMoved) {
        Corners c = CornersOf(ref);
        if (!(ref.dwCols & GX_REF_FIRST_ROW_ABS)) c.nFirstRow += dRow;
        if (!(ref.dwCols & GX_REF_FIRST_COL_ABS)) c.nFirstCol += dCol;
        if (!(ref.dwCols & GX_REF_LAST_ROW_ABS)) c.nLastRow += dRow;
        if (!(ref.dwCols & GX_REF_LAST_COL_ABS)) c.nLastCol += dCol;
        bMoved = TRUE;
        return StoreCorners(ref, c);
      });
      if (pCopy->pExpression) pCopy->dwFlags |= GX_CELL_NEEDS_RECALC;
      copies.push_back(pCopy);
    }
    if (InBounds(nRow, nCol)) {
      const GX_PACKED_REF dest = GxMakeRangeRef(nRow, nCol, (DWORD)std::min<long long>(src.LastRow() + dRow, GX_MAX_ENGINE_ROW),
                                                (DWORD)std::min<long long>(src.LastCol() + dCol, GX_MAX_ENGINE_COL));
      for (GX_ENGINE_CELL* pOld : CellsIn(pWS, dest, GX_POOL_ALL)) {
        GxEngineUnlinkCell(pWS, pOld);
        GxEngineDisposeCell(pWS, pOld);
      }
      GxEngineAddChangedRange(pWS, dest);
    }
    for (GX_ENGINE_CELL* pCopy : copies)
      Relink(pWS, pCopy, pCopy->nRow + dRow, pCopy->nCol + dCol);
  }
  GxEngineRecalc(pWS);
}
