/*
 * Works out how far a text too wide for its cell runs into the empty cells on its right, and keeps
 * the result as one-row blocks in a span pool. In mode 1 changed areas are queued in a delayed
 * pool and worked out when EvalFloatCells is asked for them; in mode 2 they are worked out at
 * once. Both ways walk the cells row by row, settle each one together with the text on its left,
 * and end in a comparison of the new block end with the stored one. Redraws are held back by the
 * parameter object's update lock during the walk and replaced by one redraw of the area that
 * changed. The row style cache is released between rows, when no style reference is held any more.
 */
#include "grid/features/spans/float_cells_imp.h"

#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/spanned/draw_spanned_cells_imp.h"
#include "grid/features/pools/delayed_range_pool.h"
#include "grid/features/pools/span_cell_pool.h"
#include "grid/model/param/param.h"
#include "grid/model/state/library_state.h"
#include "grid/model/style/font.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/window_dc.h"

namespace {

// Stands for "no column limit" in DelayFloatCells and for "nothing queued in this row" in the
// collected column arrays.
constexpr ROWCOL kNone = 0xFFFFFFFF;

// Null while no pool exists, so callers test it before use.
CGXSpanCellPool* Pool(CGXGridCore* g) { return static_cast<CGXSpanCellPool*>(g->GetFloatCellPool()); }

CGXDelayedRangePool* Delayed(CGXGridCore* g) {
  CGXGridParam* p = g->GetParam();
  // A print job works out its pages' floats apart from the screen's.
  const int index = g->m_bPrintInProgress ? CGXGridParam::poolPrintFloatDelayed : CGXGridParam::poolFloatDelayed;
  return p ? static_cast<CGXDelayedRangePool*>(p->m_apFeaturePools[index]) : nullptr;
}

// The floated block holding the cell along its row, or the cell itself.
CGXRange BlockOf(CGXGridCore* g, ROWCOL row, ROWCOL col, bool& found) {
  // A stored span counts when it covers more than one column, and it is cut to the row asked for.
  // Without a block the result is the cell itself, so callers can use its edges without looking at
  // found: in a block over columns 2 to 5, column 4 gives 2 to 5; a cell outside gives its own
  // column twice.
  CGXRange r;
  CGXSpanCellPool* pool = Pool(g);
  found = pool && pool->GetSpanCellsRowCol(row, col, r) && r.left < r.right;
  return found ? CGXRange(row, r.left, row, r.right) : CGXRange(row, col);
}

// A null changed means that the caller does not want the area; an invalid range means that nothing
// has been added yet.
void Widen(CGXRange* changed, const CGXRange& r) {
  if (!changed) return;
  if (!changed->IsValid()) *changed = r;
  else changed->UnionRange(*changed, r);
}

}  // namespace

// Changing the mode throws away all blocks and queued areas. Mode 1 then queues the whole table
// again, while mode 2 starts with an empty pool that fills as areas are evaluated. The mode has to
// be stored before DelayFloatCells is called, because that method does nothing unless the mode is
// already 1.
void CGXGridFloatCellsImp::SetFloatCellsMode(CGXGridCore* g, WORD wMode, BOOL bRedraw) {
  CGXGridParam* p = g->GetParam();
  if (!p || p->m_wFloatCellsMode == wMode) return;
  p->m_wFloatCellsMode = wMode;
  for (int i : {CGXGridParam::poolFloatDelayed, CGXGridParam::poolFloatCells}) {
    delete p->m_apFeaturePools[i];
    p->m_apFeaturePools[i] = nullptr;
  }
  GX_LIBRARY_STATE* state = GXGetLibraryState();
  if ((wMode == 1 || wMode == 2) && state->m_pSpanCellPoolImp)
    p->m_apFeaturePools[CGXGridParam::poolFloatCells] = state->m_pSpanCellPoolImp->CreatePool();
  if (wMode == 1 && state->m_pDelayedRangePoolImp) {
    p->m_apFeaturePools[CGXGridParam::poolFloatDelayed] = state->m_pDelayedRangePoolImp->CreatePool();
    DelayFloatCells(g, CGXRange().SetTable(), kNone);
  }
  if (bRedraw) g->RedrawGrid(kUpdateNow, TRUE);
}

// Turns whole rows, columns or the table into cell coordinates and cuts off the header rows and
// columns, which do not float. With one header row a range from row 1 is queued from row 2. FALSE
// means that nothing was queued: another mode, no pool or an empty area after the cuts.
BOOL CGXGridFloatCellsImp::DelayFloatCells(CGXGridCore* g, const CGXRange& range, ROWCOL nMaxCols) {
  CGXDelayedRangePool* pool = Delayed(g);
  if (g->GetFloatCellsMode() != 1 || !pool) return FALSE;
  CGXRange r(range);
  r.ExpandRange(1, 1, g->GetRowCount(), g->GetColCount());
  r.top = std::max(r.top, g->GetHeaderRows() + 1);
  r.left = std::max(r.left, g->GetHeaderCols() + 1);
  if (nMaxCols != kNone) r.right = std::min(r.right, nMaxCols);
  if (r.top > r.bottom || r.left > r.right) return FALSE;
  pool->AddRange(r);
  return TRUE;
}

BOOL CGXGridFloatCellsImp::EvalFloatCells(CGXGridCore* g, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) {
  // While a selection is being dragged nothing is worked out; in mode 1 the areas stay queued for
  // a later call.
  if (g->m_selDrag.active || !Pool(g)) return FALSE;
  switch (g->GetFloatCellsMode()) {
    case 1: return EvalQueuedFloatCells(g, nRow1, nCol1, nRow2, nCol2);
    case 2: return EvalFloatCellsNow(g, nRow1, nCol1, nRow2, nCol2, FALSE);
    default: return FALSE;
  }
}

// On success the result points to the caller's own range; otherwise that range is left untouched.
CGXRange* CGXGridFloatCellsImp::GetFloatedCellsRange(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, CGXRange& range) {
  if (!g->GetFloatCellsMode()) return nullptr;
  bool found = false;
  const CGXRange r = BlockOf(g, nRow, nCol, found);
  if (!found) return nullptr;
  range = r;
  return &range;
}

// bFloatOut selects one of two questions. TRUE asks whether this cell's text may run out to the
// right, which needs a value and an upright font; FALSE asks whether a text from the left may run
// in, which needs an empty cell.
BOOL CGXGridFloatCellsImp::CanFloatCellDefault(CGXGridCore*, ROWCOL, ROWCOL, const CGXStyle& style, BOOL bFloatOut) {
  if (!bFloatOut) return style.GetValue().IsEmpty();
  if (style.GetIncludeFont() && style.GetFont().GetIncludeOrientation() && style.GetFont().GetOrientation() != 0)
    return FALSE;
  return !style.GetValue().IsEmpty();
}

// Covered and merged cells take no part, neither as the source of a text nor as room for one.
// Running out also needs the float attribute set in the style, and a control may decide for
// itself; running in ignores both. With 2 frozen columns, a text in column 1 can reach column 2
// but not column 3.
BOOL CGXGridFloatCellsImp::CanFloatCell(CGXGridCore* g, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                                        const CGXStyle& style, BOOL bFloatOut) {
  if (!g->GetFloatCellsMode()) return FALSE;
  CGXRange block;
  if (g->GetCoveredCellsRowCol(nRow, nCol, block) || g->GetMergedCellsRange(nRow, nCol, block, -1)) return FALSE;
  if (!bFloatOut) {
    // Text stops at the frozen edge, and never runs over a value of a neighbour.
    if (nCol == g->GetFrozenCols() + 1) return FALSE;
    return CanFloatCellDefault(g, nRow, nCol, style, FALSE);
  }
  if (!style.GetIncludeFloatCell() || !style.GetFloatCell()) return FALSE;
  return pControl ? pControl->CanFloatCell(nRow, nCol, style, TRUE) : CanFloatCellDefault(g, nRow, nCol, style, TRUE);
}

BOOL CGXGridFloatCellsImp::StoreFloatSpan(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                          BOOL bSet) {
  CGXSpanCellPool* pool = Pool(g);
  return pool && pool->SetSpanCellsRowCol(nRow, nCol, nBottom, nRight, bSet);
}

BOOL CGXGridFloatCellsImp::UpdateFloatedCells(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom,
                                              ROWCOL nRight, UINT flags) {
  bool found = false;
  const CGXRange old = BlockOf(g, nRow, nCol, found);
  // The old block goes first, so a shorter new one leaves nothing of it behind. If the new range
  // is a single cell, removal is all that happens.
  if (found) StoreFloatSpan(g, old.top, old.left, old.bottom, old.right, FALSE);
  const BOOL set = nRight > nCol || nBottom > nRow;
  if (set) StoreFloatSpan(g, nRow, nCol, nBottom, nRight, TRUE);
  // Reaching to the old end repaints cells the text no longer covers: shrinking from columns 2-5
  // to 2-3 still redraws up to 5.
  if (CGXGridParam* p = g->GetParam(); p && !p->m_bLockUpdate)
    g->RedrawRange(nRow, nCol, std::max(nBottom, old.bottom), std::max(nRight, old.right), flags, FALSE);
  return TRUE;
}

void CGXGridFloatCellsImp::RedrawFloatedCells(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                              UINT flags, BOOL bHint) {
  CGXGridParam* p = g->GetParam();
  if (!p || p->m_bLockUpdate) return;
  bool found = false;
  // The block is looked up at the last cell, since a text running past the right edge has to be
  // redrawn whole. The hint below passes on the range as it was asked for.
  const CGXRange old = BlockOf(g, nBottom, nRight, found);
  g->RedrawRange(nRow, nCol, std::max(nBottom, old.bottom), std::max(nRight, old.right), flags, FALSE);
  if (g->HintsWanted(bHint)) g->m_pUpdateHintImp->HintFloatedCells(g, nRow, nCol, nBottom, nRight, flags);
}

void CGXGridFloatCellsImp::ExpandRangeToFloatedCells(CGXGridCore* g, CGXRange& range) {
  if (!g->GetFloatCellsMode() || !range.IsCells()) return;
  // Blocks lie within one row, so one that sticks out of the range must contain the range's first
  // or last column there; the cells between need no lookup.
  for (ROWCOL r = range.top; r <= range.bottom; r++)
    for (ROWCOL c : {range.left, range.right}) {
      bool found = false;
      const CGXRange b = BlockOf(g, r, c, found);
      if (found) range.UnionRange(range, b);
    }
}

BOOL CGXGridFloatCellsImp::EvalFloatCell(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, CGXRange* pChanged) {
  if (nRow <= g->GetHeaderRows() || nCol <= g->GetHeaderCols()) return FALSE;
  bool found = false;
  // Evaluation starts from the block's first cell, not from the one given, because the text that
  // floats belongs to that first cell.
  const CGXRange block = BlockOf(g, nRow, nCol, found);
  const ROWCOL s = block.left, oldEnd = block.right, cols = g->GetColCount();
  const CGXStyle& style = g->GetRowCachedStyle(nRow, s);
  CGXControl* control = g->GetRegisteredControl(style.GetControlId());
  // Counts the extra columns. It stays 0 when the text may not float out, and a block stored
  // earlier is then taken back below.
  ROWCOL n = 0;
  if (control && CanFloatCell(g, control, nRow, s, style, TRUE)) {
    // The width the text needs, measured as the control draws it.
    SIZE size{0, 0};
    {
      CWnd* wnd = g->GridWnd();
      CClientDC dc(wnd && wnd->GetSafeHwnd() ? wnd : nullptr);
      control->CalcContentSize(size, &dc, nRow, s, style, &g->GetStandardBaseStyle(), FALSE);
    }
    long long needed = size.cx;
    // Each step uses up one column width and asks whether the next cell gives room. A text of 150
    // over widths 60, 50 and 80 leaves 90, then 40, which fits the third column, so n ends at 2.
    // The last column of the grid ends the walk even if the text needs more.
    while (s + n < cols) {
      const int width = g->GetColWidth(s + n);
      if (needed <= width) break;
      const CGXStyle& next = g->GetRowCachedStyle(nRow, s + n + 1);
      if (!CanFloatCell(g, g->GetRegisteredControl(next.GetControlId()), nRow, s + n + 1, next, FALSE)) break;
      needed -= width;
      n++;
    }
  }
  // An unchanged end means no store and no redraw, which makes repeated evaluation cheap on the
  // display.
  if (s + n == oldEnd) return FALSE;
  UpdateFloatedCells(g, nRow, s, nRow, s + n, kUpdateInvalidate);
  Widen(pChanged, CGXRange(nRow, s, nRow, std::max(s + n, oldEnd)));
  return TRUE;
}

// A change in a cell affects its own text and the one on its left that may run over it. If the
// cell floats out, the left text must give it up first; otherwise EvalFloatCell would find the
// left block and start from there. If it does not, its own old block is cleared first, so that the
// left text can spread over the freed cells.
BOOL CGXGridFloatCellsImp::EvalFloatCellAndLeft(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol, CGXRange* pChanged) {
  BOOL changed = FALSE;
  bool found = false;
  const CGXRange left = nCol > 1 ? BlockOf(g, nRow, nCol - 1, found) : CGXRange(nRow, nCol);
  const CGXStyle& style = g->GetRowCachedStyle(nRow, nCol);
  const BOOL floatsOut = CanFloatCell(g, g->GetRegisteredControl(style.GetControlId()), nRow, nCol, style, TRUE);
  if (floatsOut) {
    if (nCol > 1) changed |= EvalFloatCell(g, nRow, left.left, pChanged);
    changed |= EvalFloatCell(g, nRow, nCol, pChanged);
  } else {
    changed |= EvalFloatCell(g, nRow, nCol, pChanged);
    if (nCol > 1) changed |= EvalFloatCell(g, nRow, left.left, pChanged);
  }
  return changed;
}

BOOL CGXGridFloatCellsImp::EvalFloatCellsNow(CGXGridCore* g, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                                             BOOL bNoLock) {
  CGXGridParam* p = g->GetParam();
  if (!p) return FALSE;
  nTop = std::max<ROWCOL>(nTop, 1), nLeft = std::max<ROWCOL>(nLeft, 1);
  nBottom = std::min(nBottom, g->GetRowCount()), nRight = std::min(nRight, g->GetColCount());
  const BOOL oldLock = p->m_bLockUpdate;
  // The lock keeps UpdateFloatedCells from redrawing cell by cell. With bNoLock the caller's
  // setting stays in force during the walk.
  if (!bNoLock) p->m_bLockUpdate = TRUE;
  g->ReleaseRowStyleCache();  // styles composed before may have changed since
  CGXRange changed;
  BOOL any = FALSE;
  for (ROWCOL r = nTop; r <= nBottom; r++) {
    if (g->IsRowHidden(r)) continue;
    for (ROWCOL c = nLeft; c <= nRight; c++)
      if (!g->IsColHidden(c)) any |= EvalFloatCellAndLeft(g, r, c, &changed);
    g->ReleaseRowStyleCache();
  }
  p->m_bLockUpdate = oldLock;
  // The redraw waits until the old lock is back, and is left out if the caller held the lock or a
  // print job is running.
  if (any && changed.IsValid() && !oldLock && !g->m_bPrintInProgress)
    g->RedrawRange(changed.top, changed.left, changed.bottom, changed.right, kUpdateInvalidate, FALSE);
  return any;
}

BOOL CGXGridFloatCellsImp::EvalQueuedFloatCells(CGXGridCore* g, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                                ROWCOL nRight) {
  CGXDelayedRangePool* pool = Delayed(g);
  CGXGridParam* p = g->GetParam();
  if (!pool || !p) return FALSE;
  nTop = std::max<ROWCOL>(nTop, 1), nLeft = std::max<ROWCOL>(nLeft, 1);
  nBottom = std::min(nBottom, g->GetRowCount()), nRight = std::min(nRight, g->GetColCount());
  if (nTop > nBottom || nLeft > nRight) return FALSE;
  CDWordArray firsts, lasts;
  // Gives the first and last queued column of each row, with index 0 standing for nTop: with nTop
  // 5, index 2 is row 7. Rows without queued cells hold kNone.
  if (!pool->CollectColumnsPerRow(CGXRange(nTop, nLeft, nBottom, nRight), firsts, lasts)) return FALSE;
  const BOOL oldLock = p->m_bLockUpdate;
  p->m_bLockUpdate = TRUE;
  g->ReleaseRowStyleCache();
  CGXRange changed;
  BOOL any = FALSE;
  for (INT_PTR i = 0; i < firsts.GetSize(); i++) {
    if (firsts[i] == kNone) continue;
    const ROWCOL r = nTop + (ROWCOL)i;
    for (ROWCOL c = std::max<ROWCOL>(firsts[i], 1); c <= std::min<ROWCOL>(lasts[i], g->GetColCount()); c++)
      any |= EvalFloatCellAndLeft(g, r, c, &changed);
    g->ReleaseRowStyleCache();
  }
  // The collected areas leave the queue after the walk has dealt with them.
  pool->RemoveDoneRanges();
  p->m_bLockUpdate = oldLock;
  if (any && changed.IsValid() && !oldLock && !g->m_bPrintInProgress)
    g->RedrawRange(changed.top, changed.left, changed.bottom, changed.right, kUpdateInvalidate, FALSE);
  return any;
}

// May be called repeatedly: the implementation is created once and handed to the core's list of
// owned ones. The pool factories have to be in place before SetFloatCellsMode, which without them
// stores the mode but creates no pool, and then nothing floats.
void CGXGridCore::InstallGridFloatCellsImp() {
  if (!m_pFloatCellsImp) {
    auto* imp = new CGXGridFloatCellsImp;
    m_pFloatCellsImp = imp;
    AddOwnedImp(imp);
  }
  GxInstallSpanCellPoolImp();
  GxInstallDelayedRangePoolImp();
  InstallDrawSpannedCellsImp();
  InstallCalcSizeImp();
}
