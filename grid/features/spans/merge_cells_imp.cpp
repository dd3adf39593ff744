/*
 * Joins neighbouring cells that belong together into merged blocks, along rows and down columns,
 * each direction with a span pool of its own. The low two bits of the mode word choose between
 * queued (1) and immediate (2) evaluation; 0x08 turns merging across columns off, 0x04 merging
 * across rows, and 0x10 lets blocks reach over hidden rows and columns. Evaluation goes from areas
 * to cells to pairs: for each cell the pairs with its neighbours are joined or split, and the walk
 * goes on from the block's end while pairs keep changing. Redraws wait behind the update lock
 * until the whole area is done. Changed blocks also queue their cells for floating, because merged
 * cells do not float.
 */
#include "grid/features/spans/merge_cells_imp.h"

#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/spanned/draw_spanned_cells_imp.h"
#include "grid/features/pools/delayed_range_pool.h"
#include "grid/features/pools/span_cell_pool.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/style.h"

namespace {

// Serves as "no limit" in DelayMergeCells, "no neighbour" in Before and After, and "nothing queued
// in this row" in the collected arrays.
constexpr ROWCOL kNone = 0xFFFFFFFF;
// The direction numbers that callers pass as nDirection: 0 for blocks along a row, 1 for blocks
// down a column.
constexpr int kAcrossCols = 0, kAcrossRows = 1;

// Null while merging is off, as the slots are filled for modes 1 and 2.
CGXSpanCellPool* Pool(CGXGridCore* g, int dir) {
  CGXGridParam* p = g->GetParam();
  if (!p) return nullptr;
  return static_cast<CGXSpanCellPool*>(
      p->m_apFeaturePools[dir == kAcrossCols ? CGXGridParam::poolMergeCols : CGXGridParam::poolMergeRows]);
}

CGXDelayedRangePool* Delayed(CGXGridCore* g) {
  CGXGridParam* p = g->GetParam();
  return p ? static_cast<CGXDelayedRangePool*>(p->m_apFeaturePools[CGXGridParam::poolMergeDelayed]) : nullptr;
}

// The slot is cleared along with the pool, so that the accessors above report no pool instead of a
// deleted one.
void DropPool(CGXGridParam* p, int index) {
  delete p->m_apFeaturePools[index];
  p->m_apFeaturePools[index] = nullptr;
}

// The block of a cell in one pool along its direction only, or the cell itself.
CGXRange BlockOf(CGXSpanCellPool* pool, int dir, ROWCOL row, ROWCOL col, bool& found) {
  CGXRange r;
  found = pool && pool->GetSpanCellsRowCol(row, col, r);
  if (found) {
    // The pool answers both directions; only this pool's own direction counts.
    if (dir == kAcrossCols) r = CGXRange(row, r.left, row, r.right);
    else r = CGXRange(r.top, col, r.bottom, col);
    // Cut to one direction, a span may shrink to a single cell, which does not count as a block.
    found = dir == kAcrossCols ? r.left < r.right : r.top < r.bottom;
  }
  if (!found) r = CGXRange(row, col);
  return r;
}

void Widen(CGXRange& changed, const CGXRange& r) {
  if (!changed.IsValid()) changed = r;
  else changed.UnionRange(changed, r);
}

// The neighbour index before (after) i along an axis, past hidden ones when asked; kNone beyond the ends.
ROWCOL Before(CGXGridCore* g, bool rows, ROWCOL i, bool skipHidden) {
  // Index 1 is the lowest answer, so headers are not treated as neighbours. From 5 with 4 hidden
  // and skipped the result is 3; if everything before is hidden, it is kNone.
  while (i > 1) {
    --i;
    if (!skipHidden || !(rows ? g->IsRowHidden(i) : g->IsColHidden(i))) return i;
  }
  return kNone;
}
ROWCOL After(CGXGridCore* g, bool rows, ROWCOL i, bool skipHidden) {
  const ROWCOL count = rows ? g->GetRowCount() : g->GetColCount();
  while (i < count) {
    ++i;
    if (!skipHidden || !(rows ? g->IsRowHidden(i) : g->IsColHidden(i))) return i;
  }
  return kNone;
}

}  // namespace

// The whole word is compared, so changing just a flag such as 0x08 also drops the stored blocks
// and starts over. Mode 1 queues the whole table again, for which the new word must already be
// stored: DelayMergeCells tests it.
void CGXGridMergeCellsImp::SetMergeCellsMode(CGXGridCore* g, WORD wMode, BOOL bRedraw) {
  CGXGridParam* p = g->GetParam();
  if (!p || p->m_wMergeCellsMode == wMode) return;
  p->m_wMergeCellsMode = wMode;
  DropPool(p, CGXGridParam::poolMergeDelayed);
  DropPool(p, CGXGridParam::poolMergeRows);
  DropPool(p, CGXGridParam::poolMergeCols);
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  const WORD mode = wMode & 3;
  if (mode == 1 || mode == 2) {
    if (state->m_pSpanCellPoolImp) {
      p->m_apFeaturePools[CGXGridParam::poolMergeRows] = state->m_pSpanCellPoolImp->CreatePool();
      p->m_apFeaturePools[CGXGridParam::poolMergeCols] = state->m_pSpanCellPoolImp->CreatePool();
    }
    if (mode == 1 && state->m_pDelayedRangePoolImp) {
      p->m_apFeaturePools[CGXGridParam::poolMergeDelayed] = state->m_pDelayedRangePoolImp->CreatePool();
      DelayMergeCells(g, CGXRange().SetTable(), kNone, kNone);
    }
  }
  if (bRedraw) g->RedrawGrid(kUpdateNow, TRUE);
}

BOOL CGXGridMergeCellsImp::DelayMergeCells(CGXGridCore* g, const CGXRange& range, ROWCOL nMaxRow, ROWCOL nMaxCol) {
  CGXDelayedRangePool* pool = Delayed(g);
  if ((g->GetMergeCellsMode() & 3) != 1 || !pool) return FALSE;
  CGXRange r(range);
  r.ExpandRange(1, 1, g->GetRowCount(), g->GetColCount());
  // The limits cut the area before it grows over hidden neighbours, so with 0x10 it can end up
  // beyond them. With rows 4 and 5 hidden, an area from row 6 starts at row 4.
  if (nMaxRow != kNone) r.bottom = std::min(r.bottom, nMaxRow);
  if (nMaxCol != kNone) r.right = std::min(r.right, nMaxCol);
  if (g->GetMergeCellsMode() & 0x10) {
    // Hidden rows and columns at the edges join the cells beside them: the area reaches past them.
    while (r.top > 1 && g->IsRowHidden(r.top - 1)) r.top--;
    while (r.left > 1 && g->IsColHidden(r.left - 1)) r.left--;
    while (r.bottom < g->GetRowCount() && g->IsRowHidden(r.bottom + 1)) r.bottom++;
    while (r.right < g->GetColCount() && g->IsColHidden(r.right + 1)) r.right++;
  }
  if (r.top > r.bottom || r.left > r.right) return FALSE;
  pool->AddRange(r);
  return TRUE;
}

// Needs the pools of both directions and does nothing during a selection drag, when queued areas
// simply stay queued. TRUE says that some pair reported a change.
BOOL CGXGridMergeCellsImp::EvalMergeCells(CGXGridCore* g, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  const WORD mode = g->GetMergeCellsMode() & 3;
  if (!mode || !Pool(g, kAcrossCols) || !Pool(g, kAcrossRows) || g->m_selDrag.active) return FALSE;
  CGXGridParam* p = g->GetParam();
  const ROWCOL rows = g->GetRowCount(), cols = g->GetColCount();
  nRow1 = std::max<ROWCOL>(nRow1, 1), nCol1 = std::max<ROWCOL>(nCol1, 1);
  nRow2 = std::min(nRow2, rows), nCol2 = std::min(nCol2, cols);
  if (nRow1 > nRow2 || nCol1 > nCol2) return FALSE;
  // Decides whether hidden cells are themselves evaluated in immediate mode: without 0x10 they are
  // left out. The queued walk below does not use it.
  const bool skipHidden = !(g->GetMergeCellsMode() & 0x10);
  CGXRange changed;
  g->ReleaseRowStyleCache();  // styles composed before may have changed since
  // The blocks change quietly: the caller paints (or has queued) the area.
  const BOOL oldLock = p->m_bLockUpdate;
  p->m_bLockUpdate = TRUE;
  BOOL any = FALSE;
  if (mode == 2) {
    for (ROWCOL r = nRow1; r <= nRow2; r++) {
      if (skipHidden && g->IsRowHidden(r)) continue;
      for (ROWCOL c = nCol1; c <= nCol2; c++)
        if (!(skipHidden && g->IsColHidden(c))) any |= EvalMergeCell(g, r, c, changed);
      g->ReleaseRowStyleCache();
    }
  } else if (CGXDelayedRangePool* pool = Delayed(g)) {
    CDWordArray firsts, lasts;
    if (pool->CollectColumnsPerRow(CGXRange(nRow1, nCol1, nRow2, nCol2), firsts, lasts)) {
      for (INT_PTR i = 0; i < firsts.GetSize(); i++) {
        const ROWCOL r = nRow1 + (ROWCOL)i;
        if (firsts[i] == kNone) continue;
        // The collected columns are cut to the grid again, since column 0 and columns past the end
        // have no pairs to form.
        for (ROWCOL c = std::max<ROWCOL>(firsts[i], 1); c <= std::min<ROWCOL>(lasts[i], cols); c++)
          any |= EvalMergeCell(g, r, c, changed);
        g->ReleaseRowStyleCache();
      }
      pool->RemoveDoneRanges();
    }
  }
  p->m_bLockUpdate = oldLock;
  // A pair with a hidden cell reports TRUE without storing anything, so any alone does not prove
  // that there is an area to redraw; changed must be valid as well.
  if (any && changed.IsValid() && !oldLock)
    g->RedrawRange(changed.top, changed.left, changed.bottom, changed.right, kUpdateInvalidate, FALSE);
  return any;
}

BOOL CGXGridMergeCellsImp::EvalMergeCell(CGXGridCore* g, ROWCOL row, ROWCOL col, CGXRange& changed) {
  const WORD word = g->GetMergeCellsMode();
  // The same name as in EvalMergeCells but the opposite sense of the bit: here 0x10 makes the
  // search for neighbours step over hidden rows and columns. With column 3 hidden, column 2 is
  // paired with column 4 and the block stored is 2 to 4.
  const bool skipHidden = (word & 0x10) != 0;
  BOOL any = FALSE;
  for (int dir : {kAcrossCols, kAcrossRows}) {
    if (dir == kAcrossCols ? (word & 0x08) : (word & 0x04)) continue;
    const bool rows = dir == kAcrossRows;
    const ROWCOL at = rows ? row : col;
    // Turns two positions along the current axis into cell coordinates; the first must be the one
    // before the second, as JoinOrSplit relies on that order.
    auto pair = [&](ROWCOL a, ROWCOL b) {
      return rows ? JoinOrSplit(g, dir, a, col, b, col, changed) : JoinOrSplit(g, dir, row, a, row, b, changed);
    };
    // Looked up afresh at each call, because the pair just handled may have moved the block's
    // edges.
    auto blockStart = [&](ROWCOL i) {
      bool found = false;
      const CGXRange r = BlockOf(Pool(g, dir), dir, rows ? i : row, rows ? col : i, found);
      return rows ? r.top : r.left;
    };
    auto blockEnd = [&](ROWCOL i) {
      bool found = false;
      const CGXRange r = BlockOf(Pool(g, dir), dir, rows ? i : row, rows ? col : i, found);
      return rows ? r.bottom : r.right;
    };
    // Backwards: the pair with the neighbour before, then on from the block's start while pairs change.
    ROWCOL n = Before(g, rows, at, skipHidden);
    if (n != kNone && pair(n, at)) {
      any = TRUE;
      // Each turn starts from the block that the last pair left, and start moves down every time,
      // so the loop ends at the first index or at the first pair that does not change.
      for (ROWCOL start = blockStart(at); (n = Before(g, rows, start, skipHidden)) != kNone;) {
        if (!pair(n, start)) break;
        start = blockStart(n);
      }
    }
    // Forwards the same; across rows downwards without going on.
    n = After(g, rows, at, skipHidden);
    if (n != kNone && pair(at, n)) {
      any = TRUE;
      if (!rows)
        for (ROWCOL end = blockEnd(at); (n = After(g, rows, end, skipHidden)) != kNone;) {
          if (!pair(end, n)) break;
          end = blockEnd(n);
        }
    }
  }
  return any;
}

// Brings the stored blocks of one pair in line with the styles of its cells: the first cell lies
// before the second along dir. TRUE makes the caller go on to the next pair, FALSE means that the
// pool already matched.
BOOL CGXGridMergeCellsImp::JoinOrSplit(CGXGridCore* g, int dir, ROWCOL ra, ROWCOL ca, ROWCOL rb, ROWCOL cb,
                                       CGXRange& changed) {
  CGXSpanCellPool* pool = Pool(g, dir);
  if (!pool) return FALSE;
  const bool rows = dir == kAcrossRows;
  const WORD word = g->GetMergeCellsMode();
  // With hidden rows and columns passed over, a hidden cell of the pair counts as joined (nothing is stored): the
  // blocks on both sides of it are worked out from the shown cells.
  if ((word & 0x10) && (g->IsRowHidden(ra) || g->IsRowHidden(rb) || g->IsColHidden(ca) || g->IsColHidden(cb)))
    return TRUE;
  bool hasA = false, hasB = false;
  // Copies taken before any change; the split below still needs the old edges after the block has
  // left the pool.
  const CGXRange A = BlockOf(pool, dir, ra, ca, hasA), B = BlockOf(pool, dir, rb, cb, hasB);
  // Both references are in use at once and may come from two different rows, so the row style
  // cache must not be released before the pair is decided.
  const CGXStyle& sa = g->GetRowCachedStyle(ra, ca);
  const CGXStyle& sb = g->GetRowCachedStyle(rb, cb);
  const BOOL join = CanMergeCell(g, g->GetRegisteredControl(sa.GetControlId()), ra, ca, sa, dir) &&
                    CanMergeCell(g, g->GetRegisteredControl(sb.GetControlId()), rb, cb, sb, dir) &&
                    CanMergeCells(g, sa, sb);
  auto start = [&](const CGXRange& r) { return rows ? r.top : r.left; };
  auto end = [&](const CGXRange& r) { return rows ? r.bottom : r.right; };
  auto block = [&](ROWCOL from, ROWCOL to) {
    return rows ? CGXRange(from, ca, to, ca) : CGXRange(ra, from, ra, to);
  };
  auto store = [&](const CGXRange& r, BOOL bSet) {
    if (bSet && start(r) >= end(r)) return;  // single cells are not stored
    // Removal goes straight to the pool. The UpdateMergedCells call that follows then gets a
    // single cell, which stands for no block, and still queues the floating cells and redraws if
    // allowed.
    if (!bSet) pool->SetSpanCellsRowCol(r.top, r.left, r.bottom, r.right, FALSE);
    Widen(changed, r);
    g->UpdateMergedCells(dir, r.top, r.left, bSet ? r.bottom : r.top, bSet ? r.right : r.left, kUpdateInvalidate);
  };
  const ROWCOL a = rows ? ra : ca, b = rows ? rb : cb;
  if (join) {
    // Equal ends mean that both cells already share a block.
    if (end(A) == end(B)) return FALSE;
    // The second block is taken out before the larger one is stored: 2-3 and 4-6 become 2-6, with
    // 4-6 removed first.
    if (hasB) store(B, FALSE);
    store(block(start(A), end(B)), TRUE);
    return TRUE;
  }
  BOOL any = FALSE;
  // The first block reaches over the border between the cells and is cut there. Splitting 2-6
  // between 3 and 4 removes it and stores 2-3 here; the last step stores 4-6. A part of one cell
  // is not stored.
  if (hasA && end(A) >= b) {
    store(A, FALSE);
    if (start(A) < a) store(block(start(A), a), TRUE);
    any = TRUE;
  }
  // Removes a second block that crosses the border, unless it is the same block as the first and
  // so already gone.
  if (hasB && start(B) <= a && !(hasA && end(B) == end(A) && start(B) == start(A))) {
    store(B, FALSE);
    any = TRUE;
  }
  if (hasB && start(B) <= a && end(B) > b) {
    store(block(b, end(B)), TRUE);
    any = TRUE;
  }
  return any;
}

// With nDirection -1 both directions are asked, and a cell that lies in both kinds of block gets
// the one along its row. The caller's range changes only on success.
CGXRange* CGXGridMergeCellsImp::GetMergedCellsRange(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                                    int nDirection) {
  if (!(g->GetMergeCellsMode() & 3)) return nullptr;
  for (int dir : {kAcrossCols, kAcrossRows}) {
    if (nDirection != -1 && nDirection != dir) continue;
    bool found = false;
    const CGXRange r = BlockOf(Pool(g, dir), dir, nRow, nCol, found);
    if (found) {
      range = r;
      return &range;
    }
  }
  return nullptr;
}

// The style must carry the merge attribute, with bit 1 for merging across columns and bit 2 for
// across rows, and the mode word can still turn the direction off. Under 0x10 a hidden cell passes
// before any of this. A control has the last word; a cell without one may merge.
BOOL CGXGridMergeCellsImp::CanMergeCell(CGXGridCore* g, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                                        const CGXStyle& style, int nDirection) {
  const WORD word = g->GetMergeCellsMode();
  if ((word & 0x10) && (g->IsRowHidden(nRow) || g->IsColHidden(nCol))) return TRUE;
  if (!(word & 3) || !style.GetIncludeMergeCell()) return FALSE;
  const UINT bits = style.GetMergeCell();
  if (nDirection == kAcrossCols ? (!(bits & 1) || (word & 0x08)) : (!(bits & 2) || (word & 0x04))) return FALSE;
  CGXRange covered;
  if (g->GetCoveredCellsRowCol(nRow, nCol, covered)) return FALSE;
  return !pControl || pControl->CanMergeCell(nRow, nCol, style, nDirection);
}

// If both styles have bit 4, equal values are enough and other differences, such as colours, do
// not matter. Otherwise each style must be a subset of the other, so a difference in any attribute
// keeps the cells apart.
BOOL CGXGridMergeCellsImp::CanMergeCells(CGXGridCore*, const CGXStyle& s1, const CGXStyle& s2) {
  if (!s1.GetIncludeMergeCell() || !s2.GetIncludeMergeCell()) return FALSE;
  if ((s1.GetMergeCell() & 4) && (s2.GetMergeCell() & 4)) return s1.GetValue() == s2.GetValue();
  return s1.IsSubSet(s2) && s2.IsSubSet(s1);
}

BOOL CGXGridMergeCellsImp::UpdateMergedCells(CGXGridCore* g, int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom,
                                             ROWCOL nRight, UINT flags) {
  CGXSpanCellPool* pool = Pool(g, nDirection == kAcrossRows ? kAcrossRows : kAcrossCols);
  if (!pool) return FALSE;
  // A range of one cell means "no block here": whatever block the cell has in this direction is
  // then removed whole.
  const BOOL set = nBottom > nRow || nRight > nCol;
  BOOL result = TRUE;
  if (set) {
    result = pool->SetSpanCellsRowCol(nRow, nCol, nBottom, nRight, TRUE);
  } else {
    bool found = false;
    const CGXRange old = BlockOf(pool, nDirection, nRow, nCol, found);
    if (found) pool->SetSpanCellsRowCol(old.top, old.left, old.bottom, old.right, FALSE);
  }
  const CGXRange area(nRow, nCol, nBottom, nRight);
  // Merged cells neither float nor give room to a floating text, so a change of blocks can
  // lengthen or shorten the floated texts in this area.
  if (g->GetFloatCellsMode()) g->DelayFloatCells(area);
  if (CGXGridParam* p = g->GetParam(); p && !p->m_bLockUpdate) g->RedrawRange(nRow, nCol, nBottom, nRight, flags);
  return result;
}

void CGXGridMergeCellsImp::RedrawMergedCells(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                             UINT flags, BOOL bHint) {
  CGXRange r(nRow, nCol, nBottom, nRight);
  // A block is painted as a whole, so the redraw covers each block the range touches; the hint
  // keeps the range asked for.
  ExpandRangeToMergedCells(g, r);
  g->RedrawRange(r.top, r.left, r.bottom, r.right, flags, FALSE);
  if (g->HintsWanted(bHint)) g->m_pUpdateHintImp->HintMergedCells(g, nRow, nCol, nBottom, nRight, flags);
}

void CGXGridMergeCellsImp::ExpandRangeToMergedCells(CGXGridCore* g, CGXRange& range) {
  if (!(g->GetMergeCellsMode() & 3) || !range.IsCells()) return;
  // Until no cell on the edges belongs to a block reaching further. A block that reaches past the range crosses its
  // edge, so only the edge cells are asked: the walk costs the range's perimeter, not its area.
  CGXSpanCellPool* const pools[2] = {Pool(g, kAcrossCols), Pool(g, kAcrossRows)};
  for (bool grew = true; grew;) {
    grew = false;
    // The walk follows a fixed copy while range grows under it, and the next round takes the new
    // edges. Take rows 2-3, columns 2-3, a block in row 2 over columns 3-5 and one in column 5
    // over rows 3-6: the first round widens to column 5, the second finds the other block and
    // widens to row 6, the third changes nothing and ends the loop.
    const CGXRange edges = range;
    auto probe = [&](ROWCOL r, ROWCOL c) {
      for (int i = 0; i < 2; i++) {
        if (!pools[i]) continue;
        bool found = false;
        const CGXRange b = BlockOf(pools[i], i ? kAcrossRows : kAcrossCols, r, c, found);
        if (found && (b.top < range.top || b.left < range.left || b.bottom > range.bottom || b.right > range.right)) {
          range.UnionRange(range, b);
          grew = true;
        }
      }
    };
    for (ROWCOL c = edges.left; c <= edges.right; c++) {
      probe(edges.top, c);
      if (edges.bottom != edges.top) probe(edges.bottom, c);
    }
    // The corners were already asked with the top and bottom rows.
    for (ROWCOL r = edges.top + 1; r < edges.bottom; r++) {
      probe(r, edges.left);
      if (edges.right != edges.left) probe(r, edges.right);
    }
  }
}

// Repeated calls create no second implementation; the core owns the first through its list.
// SetMergeCellsMode takes its pools from the factories in the library state, so this has to run
// before a mode is set.
void CGXGridCore::InstallGridMergeCellsImp() {
  if (!m_pMergeCellsImp) {
    auto* imp = new CGXGridMergeCellsImp;
    m_pMergeCellsImp = imp;
    AddOwnedImp(imp);
  }
  InstallDrawSpannedCellsImp();
  GxInstallSpanCellPoolImp();
  GxInstallDelayedRangePoolImp();
}
