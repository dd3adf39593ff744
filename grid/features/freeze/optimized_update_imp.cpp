/*
 * Brings the window up to date after rows or columns were inserted, removed or resized, where
 * possible by scrolling what is already drawn and invalidating only the band that changed. The
 * public methods wrap the grid in an Axis, so that one routine per kind of change serves both
 * directions. These routines run after the grid has changed: counts and sizes read from it are the
 * new ones, and former sizes come only through the array passed in. Frozen indexes or spanning
 * cells can force a full redraw instead. Otherwise the caller's flags are cut down to the
 * kUpdateAny bits.
 */
#include "grid/features/freeze/optimized_update_imp.h"

#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "platform/framework/core/wnd.h"

namespace {

// One axis of the grid, rows or columns, with the window coordinates along it.
struct Axis {
  CGXGridCore* g;
  bool rows;
  RECT area{};
  // The client area is read once here, so an Axis serves a single update and does not follow a
  // later change of window size.
  Axis(CGXGridCore* grid, bool r) : g(grid), rows(r) { g->GetGridClientRect(&area); }

  ROWCOL Frozen() const { return rows ? g->GetFrozenRows() : g->GetFrozenCols(); }
  ROWCOL First() const { return rows ? g->GetTopRow() : g->GetLeftCol(); }
  void StoreFirst(ROWCOL i) const { rows ? g->StoreTopRow(i) : g->StoreLeftCol(i); }
  ROWCOL Count() const { return rows ? g->GetRowCount() : g->GetColCount(); }
  ROWCOL LastVisible() const { return rows ? g->GetLastVisibleRow() : g->GetLastVisibleCol(); }
  int Size(ROWCOL i) const { return rows ? g->GetRowHeight(i) : g->GetColWidth(i); }
  bool IsFrozen(ROWCOL i) const { return i >= 1 && i <= Frozen(); }
  // The window coordinate where index i starts (it must be frozen or shown).
  int Start(ROWCOL i) const {
    return rows ? g->GetRowTop(g->GetClientRow(i)) : g->GetColLeft(g->GetClientCol(i));
  }
  int End() const { return rows ? area.bottom : area.right; }
  // The band from a to b across the whole grid area.
  RECT Band(int a, int b) const {
    return rows ? RECT{area.left, a, area.right, b} : RECT{a, area.top, b, area.bottom};
  }
  void Invalidate(const RECT& r) const {
    if (r.right > r.left && r.bottom > r.top) g->InvalidateGridRect(&r, TRUE);
  }
  // Moves the contents of the band from a to the end by d, painting what it uncovers.
  void Scroll(int a, int d) const {
    // The band is both source and clip, so contents pushed past either edge are cut off and frozen
    // or header cells before it stay untouched.
    const RECT r = Band(a, End());
    g->ScrollGridWindow(rows ? 0 : d, rows ? d : 0, &r, &r);
  }
  void UpdateNow() const {
    if (CWnd* w = g->GridWnd(); w && w->GetSafeHwnd()) w->UpdateWindow();
  }
  // The headers after (below or right of) index i show new numbers.
  void RedrawHeadersFrom(ROWCOL i) const {
    CGXGridParam* p = g->GetParam();
    if (!(rows ? p->m_bRedrawRowHeadersOnInsert : p->m_bRedrawColHeadersOnInsert)) return;
    const ROWCOL last = LastVisible();
    if (i > last || i > Count()) return;
    const RECT r = rows ? g->CalcRectFromRange(i, 0, last, g->GetHeaderCols())
                        : g->CalcRectFromRange(0, i, g->GetHeaderRows(), last);
    Invalidate(r);
  }
  bool SpansOn() const { return g->GetFloatCellsMode() != 0 || g->GetMergeCellsMode() != 0; }
};

// Expects first to be the position of the new indexes, with Count() already including them.
void Inserted(const Axis& a, ROWCOL first, ROWCOL count, UINT& flags) {
  CGXGridCore* g = a.g;
  if (a.IsFrozen(first) || a.SpansOn()) {
    g->RedrawGrid(flags, FALSE);
    return;
  }
  flags &= kUpdateAny;
  // With 20 as the first scrolling row, inserting 3 rows at row 5 makes it 23. An insertion
  // exactly at row 20 goes on below, since the new rows are then in view.
  if (first < a.First()) {
    // The view keeps showing the rows it showed. A caller that asks for no update at all (flags 0) rebuilds the
    // rows itself and keeps its first scrolling row.
    if (flags) a.StoreFirst(a.First() + count);
    return;
  }
  if (first <= a.LastVisible()) {
    const int pos = a.Start(first);
    long long ext = 0;
    // Stops at the window's end, so a huge insertion costs no more than the rows that fit.
    for (ROWCOL i = first; i < first + count && pos + ext < a.End(); i++) ext += a.Size(i);
    // Scrolling pays only if the new rows end inside the window and others follow them. Two rows
    // inserted at 9 in a grid that now has 10 have nothing behind them (9 + 2 > 10), so the band
    // is repainted.
    const bool fits = pos + ext < a.End() && first + count <= a.Count();
    if (!(flags & kUpdateInvalidate) && fits) {
      if (flags & kUpdateScrolling) {
        a.Scroll(pos, (int)ext);
        a.Invalidate(a.Band(pos, pos + (int)ext));
      }
    } else {
      RECT r = a.Band(pos, a.End());
      ::InflateRect(&r, 1, 1);
      a.Invalidate(r);
    }
  }
  if (flags & kUpdateNow) a.UpdateNow();
  a.RedrawHeadersFrom(first + count);
}

// The array old, when given, holds the former sizes, with old[0] belonging to from.
void Removed(const Axis& a, ROWCOL from, ROWCOL to, const int* old, UINT& flags) {
  CGXGridCore* g = a.g;
  if (flags == kUpdateInvalidate || a.IsFrozen(from) || a.SpansOn()) {
    g->RedrawGrid(flags, FALSE);
    return;
  }
  flags &= kUpdateAny;
  // The first shown index is kept from before the adjustments below, because the later test for a
  // visible removal needs the old view.
  const ROWCOL count = to - from + 1, firstShown = a.First();
  if (to < firstShown) {
    // With row 10 first, removing 3 to 5 gives 7, so the same rows stay in view; removing 8 to 12
    // gives 8, the row that took the place of the removed ones. Neither goes back into the frozen
    // rows.
    a.StoreFirst(std::max(firstShown - count, a.Frozen() + 1));
  } else if (from < firstShown) {
    a.StoreFirst(std::max(from, a.Frozen() + 1));
  }
  if (a.Count() == 0 || a.First() > std::max(a.Count(), a.Frozen() + 1)) a.StoreFirst(1);
  if (from >= firstShown) {
    // After a removal at the end, from lies past the last index and has no position. Removing 9
    // and 10 of 10 rows measures from row 8, which is then repainted as well.
    const int pos = a.Start(std::min(from, std::max<ROWCOL>(a.Count(), 1)));
    long long sum = 0;
    for (ROWCOL i = from; i <= to && pos + sum < a.End(); i++) sum += old ? old[i - from] : a.Size(i);
    if (sum > 0 && !(flags & kUpdateInvalidate) && (flags & kUpdateScrolling)) {
      // The shift is limited to the space between pos and the window's end.
      a.Scroll(pos, -(int)std::min<long long>(sum, a.End() - pos));
      if (flags & kUpdateNow) a.UpdateNow();
    } else if (sum > 0) {
      a.Invalidate(a.Band(pos, a.End()));
    }
  }
  // Covered blocks that reached into the removed rows were cut: they are drawn again.
  CGXRangeList* covered = g->GetParam()->GetCoveredCellsList();
  for (POSITION p = covered->GetHeadPosition(); p;) {
    const CGXRange& r = *covered->GetNext(p);
    const ROWCOL start = a.rows ? r.top : r.left, end = a.rows ? r.bottom : r.right;
    if (start < from && end >= from) a.Invalidate(g->CalcRectFromRange(r.top, r.left, r.bottom, r.right));
  }
  if (flags & kUpdateNow) a.UpdateNow();
  a.RedrawHeadersFrom(from);
}

// Also true for a covered block that merely overlaps the range: a block over 4 to 6 counts for a
// change of 6 to 9.
bool HoldsSpans(const Axis& a, ROWCOL from, ROWCOL to) {
  if (a.SpansOn()) return true;
  CGXRangeList* covered = a.g->GetParam()->GetCoveredCellsList();
  for (POSITION p = covered->GetHeadPosition(); p;) {
    const CGXRange& r = *covered->GetNext(p);
    const ROWCOL start = a.rows ? r.top : r.left, end = a.rows ? r.bottom : r.right;
    if (start <= to && end >= from) return true;
  }
  return false;
}

// A to of 0 means that from alone changed. The array old is indexed from from, so it needs an
// entry for each index up to to.
void Resized(const Axis& a, ROWCOL from, ROWCOL to, const int* old, UINT& flags) {
  CGXGridCore* g = a.g;
  if (to == 0) to = from;
  if (HoldsSpans(a, from, to)) {
    g->RedrawGrid(flags, FALSE);
    return;
  }
  flags &= kUpdateAny;
  if (a.IsFrozen(to) && g->m_bPrintInProgress) return;
  // The whole range is hidden between the frozen indexes and the first scrolling one, so nothing
  // on screen moves.
  if (from > a.Frozen() && to < a.First()) return;
  if (from > a.LastVisible()) return;
  ROWCOL row = 0, col = 0;
  if (g->GetCurrentCell(row, col)) {
    const ROWCOL cur = a.rows ? row : col;
    if (cur >= from && cur <= to && g->IsCurrentCellActive()) g->GetCurrentCellControl()->Refresh();
  }
  // The changed indexes that are shown: the frozen ones and those from the first scrolling one on.
  const ROWCOL start = (from <= a.Frozen() || from >= a.First()) ? from : a.First();
  const int pos = a.Start(start);
  if (!(flags & kUpdateInvalidate) && old) {
    long long oldSum = 0, newSum = 0;
    for (ROWCOL i = start; i <= to && pos + oldSum < a.End(); i++) {
      if (i > a.Frozen() && i < a.First()) continue;
      oldSum += old[i - from];
      newSum += a.Size(i);
    }
    const long long space = a.End() - pos;
    // If the old sizes already filled the window, nothing was drawn behind them that could be
    // moved.
    if (oldSum < space) {
      // A row growing from 20 to 35 moves what follows it by 15; shrinking back moves it by -15.
      // The clip starts at pos rather than at the old end, so that contents can move up over the
      // space given free.
      const int d = (int)(std::min(newSum, space) - oldSum);
      if (d) {
        const RECT r = a.Band(pos + (int)oldSum, a.End());
        const RECT clip = a.Band(pos, a.End());
        a.g->ScrollGridWindow(a.rows ? 0 : d, a.rows ? d : 0, &r, &clip);
      }
    }
    a.Invalidate(a.Band(pos, pos + (int)std::min(newSum, space)));
  } else {
    // Without the old sizes the shift is unknown, so everything from the first changed index on is
    // repainted.
    a.Invalidate(a.Band(pos, a.End()));
  }
  if (flags & kUpdateNow) {
    a.UpdateNow();
    g->UpdateScrollbars(TRUE, FALSE);
  }
}

}  // namespace

void CGXGridOptimizedUpdateImp::OnInsertedRows(CGXGridCore* g, ROWCOL nRow, ROWCOL nCount, UINT& flags) {
  Inserted(Axis(g, true), nRow, nCount, flags);
}
void CGXGridOptimizedUpdateImp::OnInsertedCols(CGXGridCore* g, ROWCOL nCol, ROWCOL nCount, UINT& flags) {
  Inserted(Axis(g, false), nCol, nCount, flags);
}
void CGXGridOptimizedUpdateImp::OnRemovedRows(CGXGridCore* g, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT& flags) {
  Removed(Axis(g, true), nFrom, nTo, anOld, flags);
}
void CGXGridOptimizedUpdateImp::OnRemovedCols(CGXGridCore* g, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT& flags) {
  Removed(Axis(g, false), nFrom, nTo, anOld, flags);
}
void CGXGridOptimizedUpdateImp::OnChangedRowHeights(CGXGridCore* g, ROWCOL nFrom, ROWCOL nTo, int* anOld,
                                                    UINT& flags) {
  Resized(Axis(g, true), nFrom, nTo, anOld, flags);
}
void CGXGridOptimizedUpdateImp::OnChangedColWidths(CGXGridCore* g, ROWCOL nFrom, ROWCOL nTo, int* anOld,
                                                   UINT& flags) {
  Resized(Axis(g, false), nFrom, nTo, anOld, flags);
}

// Calling this again does nothing, so the first helper stays in place.
void CGXGridCore::InstallGridOptimizedUpdateImp() {
  if (m_pOptimizedUpdateImp) return;
  auto* imp = new CGXGridOptimizedUpdateImp;
  m_pOptimizedUpdateImp = imp;
  AddOwnedImp(imp);
}
