#include "grid/features/covered/covered_cells_imp.h"

#include <algorithm>
#include <vector>

#include "grid/engine/grid_core.h"
#include "grid/engine/undo/command_factory.h"
#include "grid/features/pools/covered_cell_pool.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"

namespace {
constexpr ROWCOL kLimit = 0x7FFFFFFF;

// Cuts or removes the blocks that reach into lines nFrom..nTo; bRows picks rows or columns.
void CutBlocks(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags, BOOL bNoChange, BOOL bRows) {
  CGXGridParam* param = pGrid->GetParam();
  if (bNoChange || !param || nTo < nFrom) return;
  // The list changes while blocks are cut: walk a copy.
  std::vector<CGXRange> blocks;
  CGXRangeList* list = param->GetCoveredCellsList();
  for (POSITION pos = list->GetHeadPosition(); pos;) blocks.push_back(*list->GetNext(pos));
  const BOOL lock = param->m_bLockUpdate;
  param->m_bLockUpdate = TRUE;
  pGrid->BeginTransaction(nullptr);
  BOOL changed = FALSE;
  for (const CGXRange& b : blocks) {
    const ROWCOL first = bRows ? b.top : b.left, last = bRows ? b.bottom : b.right;
    if (first < nFrom && last >= nFrom && last <= nTo) {
      // Cut to end before the removed lines (a block that shrinks to one cell goes).
      changed |= pGrid->SetCoveredCellsRowCol(b.top, b.left, bRows ? nFrom - 1 : b.bottom,
                                              bRows ? b.right : nFrom - 1, flags, 0);
    } else if (first >= nFrom && first <= nTo) {
      changed |= pGrid->SetCoveredCellsRowCol(b.top, b.left, b.top, b.left, flags, 0);
    }
  }
  param->m_bLockUpdate = lock;
  pGrid->CommitTransaction();
  if (changed) flags = kUpdateInvalidate;
}
}  // namespace

CGXCoveredCellPool* CGXGridCoveredCellsImp::GetPool(CGXGridCore* pGrid) {
  CGXGridParam* param = pGrid ? pGrid->GetParam() : nullptr;
  if (!param) return nullptr;
  if (!param->m_pCoveredCellPool) {
    param->CreateCoveredCellPool();
    param->UpdateCoveredCellPool();
  }
  return dynamic_cast<CGXCoveredCellPool*>(param->m_pCoveredCellPool);
}

BOOL CGXGridCoveredCellsImp::SetCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                                   ROWCOL nToCol, UINT flags, int ctCmd) {
  CGXRange old(nRow, nCol);
  pGrid->GetCoveredCellsRowCol(nRow, nCol, old);
  const BOOL bSet = nToRow != nRow || nToCol != nCol;
  if (!pGrid->StoreCoveredCellsRowCol(nRow, nCol, nToRow, nToCol, bSet)) return FALSE;

  // What the old and the new block covered; floated and merged cells there are worked out again.
  const ROWCOL bottom = std::max(nToRow, old.bottom), right = std::max(nToCol, old.right);
  CGXRange rows;
  rows.SetRows(nRow, bottom);
  pGrid->DelayMergeCells(rows);
  pGrid->DelayFloatCells(rows);
  pGrid->EvalMergeCells(nRow, nCol, bottom, right);
  pGrid->EvalFloatCells(nRow, nCol, bottom, right);
  pGrid->UpdateCoveredCellsRowCol(nRow, nCol, bottom, right, flags, TRUE);
  // The command puts the old block back (a 1x1 block: none).
  if (pGrid->IsRecording(ctCmd)) {
    pGrid->AddCommand(pGrid->m_pUndoImp->CreateSetCoveredCellsCmd(nRow, nCol, old.bottom, old.right), ctCmd);
    if (ctCmd == kCmdUndo || ctCmd == kCmdRedo) pGrid->RestoreCurrentCell(nRow, nCol, TRUE);
  }
  return TRUE;
}

CGXRange* CGXGridCoveredCellsImp::GetCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol,
                                                        CGXRange& range) {
  if (nRow >= kLimit || nCol >= kLimit) return nullptr;
  // No block, nothing covered: the pool is neither built nor asked (drawing asks for every cell).
  CGXGridParam* param = pGrid ? pGrid->GetParam() : nullptr;
  if (!param || param->GetCoveredCellsList()->IsEmpty()) return nullptr;
  CGXCoveredCellPool* pool = GetPool(pGrid);
  POSITION node = pool ? pool->Lookup(nRow, nCol) : nullptr;
  if (!node) return nullptr;
  range = *pGrid->GetParam()->GetCoveredCellsList()->GetAt(node);
  return &range;
}

BOOL CGXGridCoveredCellsImp::StoreCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                                     ROWCOL nToCol, BOOL bSet) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || nToRow >= kLimit || nToCol >= kLimit) return FALSE;
  if (bSet && (nToRow < nRow || nToCol < nCol)) return FALSE;
  if (param->m_bReadOnlyOption && !pGrid->m_bLockReadOnly) {
    const CGXStyle& standard = pGrid->GetStandardBaseStyle();
    if (pGrid->IsReadOnly() || (standard.GetIncludeReadOnly() && standard.GetReadOnly())) return FALSE;
  }
  CGXCoveredCellPool* pool = GetPool(pGrid);
  if (!pool) return FALSE;
  CGXRangeList* list = param->GetCoveredCellsList();
  POSITION node = pool->Lookup(nRow, nCol);
  CGXRange* block = node ? list->GetAt(node) : nullptr;
  // A block changes only from its top-left cell.
  if (block && (block->top != nRow || block->left != nCol)) return FALSE;

  if (!bSet) {
    if (!block) return TRUE;
    pool->SetRange(block->top, block->left, block->bottom, block->right, nullptr);
    list->DeleteAt(node);
    return TRUE;
  }
  if (!block) {
    POSITION pos = list->AddTail(new CGXRange(nRow, nCol, nToRow, nToCol));
    if (pool->SetRange(nRow, nCol, nToRow, nToCol, pos)) return TRUE;
    list->DeleteAt(pos);
    return FALSE;
  }
  if (block->bottom == nToRow && block->right == nToCol) return TRUE;
  const CGXRange old = *block;
  pool->SetRange(old.top, old.left, old.bottom, old.right, nullptr);
  block->SetCells(nRow, nCol, nToRow, nToCol);
  if (pool->SetRange(nRow, nCol, nToRow, nToCol, node)) return TRUE;
  // The grown block would reach into another one: the old block stays.
  *block = old;
  pool->SetRange(old.top, old.left, old.bottom, old.right, node);
  return FALSE;
}

void CGXGridCoveredCellsImp::UpdateCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow,
                                                      ROWCOL nToCol, UINT flags, BOOL bHint) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || param->m_bLockUpdate) return;
  CGXRange block;
  if (pGrid->GetCoveredCellsRowCol(nRow, nCol, block)) {
    nToRow = std::max(nToRow, block.bottom);
    nToCol = std::max(nToCol, block.right);
    ROWCOL row = 0, col = 0;
    if (pGrid->GetCurrentCell(row, col) && block.IsCellInRange(row, col) && (row != nRow || col != nCol))
      pGrid->SetCurrentCell(nRow, nCol, flags | CGXGridCore::kCellScrollInView);
  }
  pGrid->RedrawRange(nRow, nCol, nToRow, nToCol, flags, FALSE);
  if (pGrid->HintsWanted(bHint)) pGrid->m_pUpdateHintImp->HintCoveredCells(pGrid, nRow, nCol, nToRow, nToCol, flags);
}

void CGXGridCoveredCellsImp::ExpandRangeByCoveredCells(CGXGridCore* pGrid, CGXRange& range) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param || param->GetCoveredCellsList()->IsEmpty() || !range.IsValid() || !range.IsCells()) return;
  CGXRangeList* list = param->GetCoveredCellsList();
  CGXCoveredCellPool* pool = GetPool(pGrid);
  // Takes a block in; true when the range grew by it.
  auto takeIn = [&range](const CGXRange& b) {
    if (b.top >= range.top && b.left >= range.left && b.bottom <= range.bottom && b.right <= range.right)
      return false;
    range.SetCells(std::min(range.top, b.top), std::min(range.left, b.left), std::max(range.bottom, b.bottom),
                   std::max(range.right, b.right));
    return true;
  };
  // A block taken in may reach further blocks: repeat until the range holds every block it touches. Each pass asks
  // the pool cell by cell, within the part of the range the pool holds, or walks the list when it has fewer
  // blocks than that part has cells: a pass costs the smaller of the two, never the list for a single cell.
  for (BOOL grown = TRUE; grown;) {
    grown = FALSE;
    const ROWCOL rows = pool ? (ROWCOL)pool->m_rows.GetSize() : 0;
    const ROWCOL lastRow = rows ? std::min(range.bottom, rows - 1) : 0;
    double cells = 0;
    for (ROWCOL r = range.top; pool && r < rows && r <= lastRow && cells <= (double)list->GetCount(); r++) {
      cells += 1;
      const auto* row = static_cast<const CPtrArray*>(pool->m_rows.GetAt((INT_PTR)r));
      if (row && (ROWCOL)row->GetSize() > range.left)
        cells += (double)std::min(range.right, (ROWCOL)row->GetSize() - 1) - range.left + 1;
    }
    if (!pool || cells > (double)list->GetCount()) {
      for (POSITION pos = list->GetHeadPosition(); pos;) {
        const CGXRange& b = *list->GetNext(pos);
        if (b.top > range.bottom || b.bottom < range.top || b.left > range.right || b.right < range.left) continue;
        grown |= takeIn(b);
      }
      continue;
    }
    for (ROWCOL r = range.top; r < rows && r <= range.bottom; r++) {
      const auto* row = static_cast<const CPtrArray*>(pool->m_rows.GetAt((INT_PTR)r));
      if (!row) continue;
      for (ROWCOL c = range.left; c <= range.right && (INT_PTR)c < row->GetSize(); c++) {
        auto node = static_cast<POSITION>(row->GetAt((INT_PTR)c));
        if (!node) continue;
        const CGXRange& b = *list->GetAt(node);
        grown |= takeIn(b);
        // The scan goes on after the block's right column.
        c = std::max(c, b.right);
      }
    }
  }
}

void CGXGridCoveredCellsImp::OnRemoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags,
                                          BOOL bNoChange) {
  CutBlocks(pGrid, nFrom, nTo, flags, bNoChange, TRUE);
}

void CGXGridCoveredCellsImp::OnRemoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags,
                                          BOOL bNoChange) {
  CutBlocks(pGrid, nFrom, nTo, flags, bNoChange, FALSE);
}

// ---- the core's side

void CGXGridCore::InstallGridCoveredCellsImp() {
  if (!m_pCoveredCellsImp) {
    auto* imp = new CGXGridCoveredCellsImp;
    m_pCoveredCellsImp = imp;
    AddOwnedImp(imp);
  }
  GxInstallCoveredCellPoolImp();
  CGXGridCoveredCellsImp::GetPool(this);
  InstallDrawSpannedCellsImp();
}

BOOL CGXGridCore::SetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                        int ctCmd) {
  return m_pCoveredCellsImp ? m_pCoveredCellsImp->SetCoveredCellsRowCol(this, nRow, nCol, nToRow, nToCol, flags, ctCmd)
                            : FALSE;
}

BOOL CGXGridCore::StoreCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, BOOL bSet) {
  return m_pCoveredCellsImp ? m_pCoveredCellsImp->StoreCoveredCellsRowCol(this, nRow, nCol, nToRow, nToCol, bSet)
                            : FALSE;
}

void CGXGridCore::UpdateCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                           BOOL bHint) {
  if (m_pCoveredCellsImp) m_pCoveredCellsImp->UpdateCoveredCellsRowCol(this, nRow, nCol, nToRow, nToCol, flags, bHint);
}
