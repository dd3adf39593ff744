// The grid core's scrolling: the first scrolling row and column shown, pixels shifted instead of repainted, the
// two scroll bars kept in step, cells brought into view and timer-driven scrolling started.
#include <algorithm>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/rows/selection_frame_hider.h"
#include "platform/framework/wrappers/scroll_bar_ctrl.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/scroll_bar.h"

namespace {

constexpr int kProportionalThumb = 8;
constexpr UINT_PTR kAutoScrollTimer = 992;

int Extent(const RECT& r, bool bRows) { return bRows ? r.bottom - r.top : r.right - r.left; }

bool HasWindow(CWnd* wnd) { return wnd && wnd->GetSafeHwnd(); }

// The shown parts of the covered blocks that the frozen edge cuts when row (column) edge is the first one scrolled in.
void AddBlocksCutAtEdge(CGXGridCore* grid, bool bRows, ROWCOL edge, std::vector<RECT>& rects) {
  const ROWCOL frozen = bRows ? grid->GetFrozenCols() : grid->GetFrozenRows();
  const ROWCOL first = bRows ? grid->GetLeftCol() : grid->GetTopRow();
  const ROWCOL last = std::min(bRows ? grid->GetLastVisibleCol() : grid->GetLastVisibleRow(),
                               bRows ? grid->GetColCount() : grid->GetRowCount());
  for (ROWCOL j = 0; j <= last;) {
    if (j > frozen && j < first) {
      j = first;
      continue;
    }
    CGXRange block;
    if (!grid->GetCoveredCellsRowCol(bRows ? edge : j, bRows ? j : edge, block)) {
      j++;
      continue;
    }
    if ((bRows ? block.top : block.left) < edge) {
      const RECT r = grid->CalcRectFromRange(block.top, block.left, block.bottom, block.right);
      if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
    }
    j = std::max(j + 1, (bRows ? block.right : block.bottom) + 1);
  }
}

}  // namespace

// ---- geometry of the scrolling area ---------------------------------------------------------------------------

void CGXGridCore::GetGridWindowClientRect(RECT* pRect) {
  if (HasWindow(m_pGridWnd)) m_pGridWnd->GetClientRect(pRect);
  else *pRect = RECT{0, 0, 0, 0};
}

RECT CGXGridCore::GetGridRectBelowRow(ROWCOL nRow) {
  RECT r;
  GetGridClientRect(&r);
  const ROWCOL client = GetClientRow(nRow);
  if (client == 0xFFFFFFFF) return r;
  r.top = std::min<LONG>(r.bottom, r.top + CalcSumOfClientRowHeights(0, client));
  return r;
}

RECT CGXGridCore::GetGridRectRightOfCol(ROWCOL nCol) {
  RECT r;
  GetGridClientRect(&r);
  const ROWCOL client = GetClientCol(nCol);
  if (client == 0xFFFFFFFF) return r;
  r.left = std::min<LONG>(r.right, r.left + CalcSumOfClientColWidths(0, client));
  return r;
}

ROWCOL CGXGridCore::CalcBottomRowFromRect(const RECT& rect) { return CalcLastIndexFromRect(true, rect); }

ROWCOL CGXGridCore::CalcRightColFromRect(const RECT& rect) { return CalcLastIndexFromRect(false, rect); }

void CGXGridCore::CalcBottomRightFromRect(const RECT& rect, ROWCOL& nRow, ROWCOL& nCol) {
  nRow = CalcBottomRowFromRect(rect);
  nCol = CalcRightColFromRect(rect);
}

// The row (column) shown under the rectangle's bottom (right) edge.
ROWCOL CGXGridCore::CalcLastIndexFromRect(bool bRows, const RECT& rect) {
  RECT area;
  GetGridClientRect(&area);
  const ROWCOL count = bRows ? GetRowCount() : GetColCount();
  long long pos = bRows ? area.top : area.left;
  for (ROWCOL client = 0;; client++) {
    const ROWCOL index = bRows ? GetRow(client) : GetCol(client);
    if (index > count) return count;
    pos += bRows ? GetRowHeight(index) : GetColWidth(index);
    if (pos >= (bRows ? rect.bottom : rect.right)) return index;
  }
}

// The highest first row (column) that still fills an area of the extent: from the last one backwards while the
// sizes fit; the first scrolling one when everything fits. Rows that fill the area exactly keep the first of them.
ROWCOL CGXGridCore::HighestFirstIndex(bool bRows, int nExtent) {
  const ROWCOL first = (bRows ? GetFrozenRows() : GetFrozenCols()) + 1;
  const ROWCOL count = bRows ? GetRowCount() : GetColCount();
  long long sum = 0;
  for (ROWCOL i = count; i >= first && i > 0; i--) {
    sum += bRows ? GetRowHeight(i) : GetColWidth(i);
    if (sum > nExtent) return std::min(i + 1, std::max(count, first));
  }
  return first;
}

// ---- hooks ----------------------------------------------------------------------------------------------------

BOOL CGXGridCore::ConfirmLeftColChange(ROWCOL) { return TRUE; }
BOOL CGXGridCore::ConfirmTopRowChange(ROWCOL) { return TRUE; }
void CGXGridCore::AfterLeftColChange() {}
void CGXGridCore::AfterTopRowChange() {}

// ---- DoScroll ---------------------------------------------------------------------------------------------------

BOOL CGXGridCore::DoScroll(int nDirection, ROWCOL nCount) {
  switch (nDirection) {
    case 1: return DoScrollAxis(true, true, nCount);
    case 2: return DoScrollAxis(false, true, nCount);
    case 3: return DoScrollAxis(true, false, nCount);
    case 4: return DoScrollAxis(false, false, nCount);
  }
  return FALSE;
}

BOOL CGXGridCore::DoScrollWithHint(int nDirection, ROWCOL nCount) {
  if (!DoScroll(nDirection, nCount)) return FALSE;
  if (m_pUpdateHintImp && m_bHintsEnabled) m_pUpdateHintImp->HintScrollSplitter(this, nDirection, (UINT)nCount);
  return TRUE;
}

BOOL CGXGridCore::ScrollByKey(int nDirection, ROWCOL nCount) { return DoScrollWithHint(nDirection, nCount); }

// How far one axis scrolls: the new first row (column), the pixels it moves, the row (column) it exposes and, going
// forward, where the partly shown last one starts.
CGXGridCore::ScrollStep CGXGridCore::PlanScrollStep(bool bRows, bool bBack, ROWCOL nCount, const RECT& area,
                                                    int extent) {
  auto size = [&](ROWCOL i) { return bRows ? GetRowHeight(i) : GetColWidth(i); };
  const ROWCOL old = bRows ? m_nTopRow : m_nLeftCol;
  const ROWCOL firstScroll = (bRows ? GetFrozenRows() : GetFrozenCols()) + 1;
  ScrollStep step;
  step.newFirst = old;
  long long& distance = step.distance;
  ROWCOL& newFirst = step.newFirst;
  ROWCOL& exposed = step.exposed;
  LONG& edge = step.edge;
  if (bBack) {
    const ROWCOL target = nCount >= old || old - nCount < firstScroll ? firstScroll : old - nCount;
    if (target < old) {
      // Hidden rows above the target are passed over so that the step shows a change.
      ROWCOL r = old;
      while (distance < extent && (r > target || (r > firstScroll && size(r - 1) == 0))) {
        r--;
        distance += size(r);
      }
      newFirst = std::max<ROWCOL>(1, std::min(r, target));
      exposed = old;
    }
  } else {
    if (bRows) PrepareGridExtent(GetRowCount(), 0);
    else PrepareGridExtent(0, GetColCount());
    const ROWCOL highest = HighestFirstIndex(bRows, extent);
    const ROWCOL canScroll = highest > old ? highest - old : 0;
    if (canScroll > 0 && nCount > 0) {
      ROWCOL n = std::min(nCount, canScroll);
      // Rows of zero height just above the new top row show no change: pass over them, but only while rows can
      // still scroll (the count never passes the highest useful top row).
      while (n < canScroll && size(old + n - 1) == 0) n++;
      for (ROWCOL i = 0; i < n && distance < extent; i++) distance += size(old + i);
      newFirst = old + n;
      // The row under the area's edge before the scroll, and where it starts.
      long long pos = bRows ? area.top : area.left;
      const LONG end = bRows ? area.bottom : area.right;
      const ROWCOL count = bRows ? GetRowCount() : GetColCount();
      ROWCOL i = old;
      for (; i <= count && pos + size(i) <= end; i++) pos += size(i);
      exposed = std::min(i, count);
      edge = (LONG)std::min<long long>(pos, end);
    }
  }

  return step;
}

// Merged blocks that straddle the edge row (column) are repainted whole after the shift: their rectangles after it.
void CGXGridCore::AddMergedBlocksAtEdge(bool bRows, bool bBack, ROWCOL edgeIndex, long long distance,
                                        std::vector<RECT>& whole) {
  const ROWCOL otherCount = bRows ? GetColCount() : GetRowCount();
  const ROWCOL otherFirst = (bRows ? GetFrozenCols() : GetFrozenRows()) + 1;
  const ROWCOL otherLast = bRows ? GetLastVisibleCol() : GetLastVisibleRow();
  for (ROWCOL j = otherFirst; j <= std::min(otherLast, otherCount);) {
    CGXRange block;
    const ROWCOL row = bRows ? edgeIndex : j, col = bRows ? j : edgeIndex;
    if (!GetMergedCellsRange(row, col, block)) {
      j++;
      continue;
    }
    const bool beyond = bRows ? (bBack ? block.top < edgeIndex : block.bottom > edgeIndex)
                              : (bBack ? block.left < edgeIndex : block.right > edgeIndex);
    if (beyond) {
      RECT r = CalcRectFromRange(block.top, block.left, block.bottom, block.right, TRUE);
      const LONG shift = (LONG)(bBack ? distance : -distance);
      if (bRows) r.top += shift, r.bottom += shift;
      else r.left += shift, r.right += shift;
      whole.push_back(r);
    }
    const ROWCOL next = (bRows ? block.right : block.bottom) + 1;
    const ROWCOL firstShown = bRows ? m_nLeftCol : m_nTopRow;
    j = next > j ? (next > otherFirst - 1 && next < firstShown ? firstShown : next) : j + 1;
  }
}

// Moves the pixels that stay and invalidates what the scroll uncovers; all of the area when it moved by all of it
// (the merged blocks then need no repaint of their own).
void CGXGridCore::ShiftScrolledArea(bool bRows, bool bBack, const RECT& area, int extent, const ScrollStep& step,
                                    std::vector<RECT>& whole) {
  const long long distance = step.distance;
  const LONG edge = step.edge;
  if (distance < extent) {
    const int d = (int)distance;
    if (bBack) {
      ScrollGridWindow(bRows ? 0 : d, bRows ? d : 0, &area, &area);
      CGXProperties* props = m_pParam ? m_pParam->GetProperties() : nullptr;
      const BOOL lines = props && (bRows ? props->m_bHorizontalLines : props->m_bVerticalLines);
      if (lines && m_pParam->m_wGridLineOption == 0) {
        RECT strip = area;
        if (bRows) strip.bottom = std::min<LONG>(area.bottom, area.top + d);
        else strip.right = std::min<LONG>(area.right, area.left + d);
        InvalidateGridRect(&strip, TRUE);
      }
    } else {
      // A partly shown last row is not shifted: it is repainted with the uncovered strip.
      RECT shifted = area;
      (bRows ? shifted.bottom : shifted.right) = edge;
      ScrollGridWindow(bRows ? 0 : -d, bRows ? -d : 0, &shifted, &shifted);
      RECT client;
      GetGridClientRect(&client);
      RECT rest = area;
      if (bRows) rest.top = edge - d, rest.bottom = client.bottom;
      else rest.left = edge - d, rest.right = client.right;
      InvalidateGridRect(&rest, TRUE);
    }
  } else {
    InvalidateGridRect(&area, TRUE);
    whole.clear();
  }
}

// One axis of DoScroll: bRows scrolls rows (else columns), bBack towards row (column) 1.
BOOL CGXGridCore::DoScrollAxis(bool bRows, bool bBack, ROWCOL nCount) {
  HideCellTip();  // the cells move away under it
  ROWCOL& first = bRows ? m_nTopRow : m_nLeftCol;
  const ROWCOL frozen = bRows ? GetFrozenRows() : GetFrozenCols();
  const ROWCOL firstScroll = frozen + 1;
  const ROWCOL old = first;

  m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
  ROWCOL curRow = 0, curCol = 0;
  CGXControl* control = nullptr;
  RECT cellRect{};
  if (GetCurrentCell(curRow, curCol)) {
    control = GetControl(curRow, curCol);
    cellRect = CalcRectFromRowCol(curRow, curCol);
  }
  m_bScrolling = TRUE;

  const RECT area = bRows ? GetGridRectBelowRow(frozen) : GetGridRectRightOfCol(frozen);
  const int extent = Extent(area, bRows);
  const ScrollStep step = PlanScrollStep(bRows, bBack, nCount, area, extent);
  const long long distance = step.distance;
  const ROWCOL newFirst = step.newFirst, exposed = step.exposed;
  BOOL result = FALSE;

  if (newFirst != old && (bRows ? ConfirmTopRowChange(newFirst) : ConfirmLeftColChange(newFirst))) {
    // Frozen panes keep their pixels while the rest moves: the selection frame is drawn again afterwards.
    CGXSelectionFrameHider hideFrame(this);
    // Merged blocks that straddle the edge row (column) are repainted whole after the shift.
    std::vector<RECT> whole;
    if (m_pParam && (m_pParam->m_wMergeCellsMode & 3) && m_pMergeCellsImp)
      AddMergedBlocksAtEdge(bRows, bBack, bBack ? old : exposed, distance, whole);
    if (bRows) m_nExposedRow = exposed;
    else m_nExposedCol = exposed;
    first = newFirst;
    // A covered block cut by the frozen edge draws its outer line on the first row (column) it shows: after the
    // shift the pixels there come from inside the block, and the line it had before moves into it. The blocks cut
    // before and after the scroll are painted again whole.
    m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
    AddBlocksCutAtEdge(this, bRows, old, whole);
    AddBlocksCutAtEdge(this, bRows, newFirst, whole);

    // A shown control whose cell leaves the part of the area that stays gives up its caret and focus.
    if (control && control->IsShownInCell() && (bRows ? curRow : curCol) > frozen) {
      RECT stays = area;
      const LONG d = (LONG)std::min<long long>(distance, extent);
      if (bBack) (bRows ? stays.bottom : stays.right) -= d;
      else (bRows ? stays.top : stays.left) += d;
      if (!::PtInRect(&stays, CPoint(cellRect.left, cellRect.top))) control->HideCaretAndFocus();
    }

    if (HasWindow(m_pGridWnd)) ShiftScrolledArea(bRows, bBack, area, extent, step, whole);

    SetScrollPos(bRows ? 1 : 0, (int)first, TRUE);
    const int mode = bRows ? m_nVScrollMode : m_nHScrollMode;
    if (bBack && (mode & 2) && first == firstScroll) {
      // A bar that goes resizes the window, and the resize leaves only what it uncovers to be painted: what the
      // scroll uncovered is painted first.
      if (HasWindow(m_pGridWnd)) m_pGridWnd->UpdateWindow();
      UpdateScrollbars(TRUE, FALSE);
    }
    if (bRows) AfterTopRowChange();
    else AfterLeftColChange();
    result = TRUE;

    if (HasWindow(m_pGridWnd)) {
      m_pGridWnd->UpdateWindow();
      for (RECT& r : whole) InvalidateGridRect(&r, TRUE);
    }
  } else if (HasWindow(m_pGridWnd)) {
    m_pGridWnd->UpdateWindow();
  }
  m_bScrolling = FALSE;
  m_nExposedRow = m_nExposedCol = 0;
  m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
  return result;
}

// ---- SetTopRow / SetLeftCol ---------------------------------------------------------------------------------------

void CGXGridCore::SetTopRow(ROWCOL nRow, UINT flags, BOOL bHint) { SetFirstIndex(true, nRow, flags, bHint); }

void CGXGridCore::SetLeftCol(ROWCOL nCol, UINT flags, BOOL bHint) { SetFirstIndex(false, nCol, flags, bHint); }

// SetTopRow (bRows) or SetLeftCol.
void CGXGridCore::SetFirstIndex(bool bRows, ROWCOL nIndex, UINT flags, BOOL bHint) {
  nIndex = std::min(nIndex, bRows ? GetRowCount() : GetColCount());
  if (nIndex == 0) nIndex = 1;
  m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
  const ROWCOL firstScroll = (bRows ? GetFrozenRows() : GetFrozenCols()) + 1;
  ROWCOL& first = bRows ? m_nTopRow : m_nLeftCol;
  auto confirm = [&](ROWCOL i) { return bRows ? ConfirmTopRowChange(i) : ConfirmLeftColChange(i); };
  auto after = [&]() { bRows ? AfterTopRowChange() : AfterLeftColChange(); };
  if (m_bPrintInProgress) {
    (bRows ? m_nPrintTopRow : m_nPrintLeftCol) = nIndex;
  } else if (m_pParam && m_pParam->m_bLockUpdate) {
    // A block of undo commands runs: store without scrolling.
    if (!confirm(nIndex)) return;
    first = std::max(nIndex, firstScroll);
    after();
  } else {
    nIndex = std::max(nIndex, firstScroll);
    flags &= kUpdateAny;
    if (flags & kUpdateScrolling) {
      if (nIndex < first) DoScroll(bRows ? 1 : 2, first - nIndex);
      else if (nIndex > first) DoScroll(bRows ? 3 : 4, nIndex - first);
      if ((flags & kUpdateNow) && HasWindow(m_pGridWnd)) m_pGridWnd->UpdateWindow();
    } else {
      if (!confirm(nIndex)) return;
      first = nIndex;
      if (flags & kUpdateInvalidate) {
        UpdateScrollbars(FALSE, FALSE);
        if (HasWindow(m_pGridWnd)) {
          RECT r;
          GetGridClientRect(&r);
          InvalidateGridRect(&r, TRUE);
        }
      }
      after();
    }
  }
  if (bHint && m_pUpdateHintImp && m_bHintsEnabled) {
    if (bRows) m_pUpdateHintImp->HintTopRow(this, nIndex, flags);
    else m_pUpdateHintImp->HintLeftCol(this, nIndex, flags);
  }
}

// ---- ScrollCellInView -----------------------------------------------------------------------------------------------

BOOL CGXGridCore::ScrollCellInView(ROWCOL nRow, ROWCOL nCol, UINT flags, BOOL bFloatCell) {
  if (m_nNoScrollOnEdit) {
    m_nNoScrollOnEdit = 0;
    return FALSE;
  }
  RECT rect;
  GetGridClientRect(&rect);
  const ROWCOL frozenRows = GetFrozenRows(), frozenCols = GetFrozenCols();
  auto useBlock = [&](const CGXRange& block) {
    if (block.bottom > frozenRows && nRow <= frozenRows) nRow = frozenRows + 1;
    if (block.right > frozenCols && nCol <= frozenCols) nCol = frozenCols + 1;
  };
  CGXRange block;
  if (GetCoveredCellsRowCol(nRow, nCol, block)) useBlock(block);
  if (bFloatCell && GetFloatedCellsRange(nRow, nCol, block)) useBlock(block);

  BOOL scrolled = FALSE;
  if (nRow > frozenRows) scrolled |= ScrollIndexInView(true, nRow, flags, rect);
  if (nCol > frozenCols) scrolled |= ScrollIndexInView(false, nCol, flags, rect);
  if ((flags & kUpdateScrolling) && HasWindow(m_pGridWnd)) m_pGridWnd->UpdateWindow();
  return scrolled;
}

// Brings one row (column) beyond the frozen ones into view; TRUE when the first scrolling one changed.
BOOL CGXGridCore::ScrollIndexInView(bool bRows, ROWCOL nIndex, UINT flags, const RECT& rect) {
  auto size = [&](ROWCOL i) { return bRows ? GetRowHeight(i) : GetColWidth(i); };
  const ROWCOL old = bRows ? m_nTopRow : m_nLeftCol;
  const ROWCOL count = bRows ? GetRowCount() : GetColCount();
  const ROWCOL frozen = bRows ? GetFrozenRows() : GetFrozenCols();
  const int extent = Extent(rect, bRows);
  ROWCOL target = old;
  if (nIndex < old) {
    target = nIndex;
  } else {
    const ROWCOL last = bRows ? CalcBottomRowFromRect(rect) : CalcRightColFromRect(rect);
    if (nIndex <= old || nIndex < last) return FALSE;
    // The last one of the grid, wholly shown: nothing to do.
    const long long lastEnd = (bRows ? rect.top : rect.left) +
                              (bRows ? CalcSumOfClientRowHeights(0, GetClientRow(last))
                                     : CalcSumOfClientColWidths(0, GetClientCol(last)));
    if (last == count && lastEnd <= (bRows ? rect.bottom : rect.right)) return FALSE;
    if (CGXControl* control = GetCurrentCellControl()) control->OnScrollMessage(bRows ? 0x115 : 0x114);
    long long sum = size(0) + size(nIndex);
    for (ROWCOL i = 1; i <= frozen; i++) sum += size(i);
    ROWCOL candidate = nIndex;
    while (sum < extent && candidate > 1) {
      candidate--;
      sum += size(candidate);
    }
    // Rows that fill the rectangle exactly all stay.
    if (sum > extent && candidate != nIndex) candidate++;
    target = std::min(candidate, count);
  }
  if (bRows) SetTopRow(target, flags, TRUE);
  else SetLeftCol(target, flags, TRUE);
  return (bRows ? m_nTopRow : m_nLeftCol) != old;
}

// ---- scroll bars ----------------------------------------------------------------------------------------------------

// The bar a grid scrolls with: a bar lent to its window (a splitter's or a sheet tab window's, as SB_CTL) or the
// window's own.
static CScrollBar* LentBar(CWnd* pWnd, int nBar, HWND& hwnd, int& bar) {
  hwnd = pWnd->GetSafeHwnd();
  bar = nBar;
  CScrollBar* lent = pWnd->GetScrollBarCtrl(nBar);
  if (lent && lent->GetSafeHwnd()) {
    hwnd = lent->GetSafeHwnd();
    bar = SB_CTL;
  }
  return lent;
}

int CGXGridCore::GetScrollBarMode(int nBar) const {
  if (nBar == 1) return m_nVScrollMode;
  if (nBar == 0) return m_nHScrollMode;
  return 0;
}

void CGXGridCore::SetScrollBarMode(int nBar, int nMode, BOOL bUpdate) {
  if (nBar == 1 || nBar == 3) m_nVScrollMode = nMode;
  if (nBar == 0 || nBar == 3) m_nHScrollMode = nMode;
  if (!bUpdate || !HasWindow(m_pGridWnd)) return;
  if (nMode == 0) ShowScrollBar((UINT)nBar, FALSE);
  else if (nMode & 1) ShowScrollBar((UINT)nBar, TRUE);
  else if (nMode & 2) UpdateScrollbars(TRUE, FALSE);
}

DWORD CGXGridCore::LockScrollbarUpdate(DWORD nLock) {
  const DWORD old = m_nScrollbarLock;
  m_nScrollbarLock = nLock;
  if (nLock == 0) UpdateScrollbars(TRUE, FALSE);
  return old;
}

void CGXGridCore::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
  const int mode = GetScrollBarMode(nBar == 1 ? 1 : 0);
  if (mode == 0 || !HasWindow(m_pGridWnd)) return;
  HWND hwnd = nullptr;
  int target = nBar;
  LentBar(m_pGridWnd, nBar, hwnd, target);
  SCROLLINFO current{sizeof(SCROLLINFO), 0x17, 0, 0, 0, 0, 0};
  const BOOL readable = ::GetScrollInfo(hwnd, target, &current);
  // Positions stay within the platform's 16 bits for any count.
  const ROWCOL unit = (ROWCOL)std::max(nMaxPos, 0) / 32767 + 1;
  (nBar == 1 ? m_nVScrollUnit : m_nHScrollUnit) = unit;
  UINT page = 0;
  if ((mode & kProportionalThumb) && readable) {
    const long long count = nBar == 1 ? GetRowCount() : GetColCount();
    page = (UINT)std::max<long long>(0, (count + 1 - nMaxPos) / (long long)unit);
    nMaxPos = (int)count;
  }
  nMaxPos = (int)((ROWCOL)std::max(nMaxPos, 0) / unit);
  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, nMaxPos, 0, 0, 0};
  if (nMaxPos >= nMinPos) {
    info.nMin = nMinPos;
    info.nPage = page;
  } else {
    info.nMin = nMaxPos;
    info.nPage = 1;
  }
  if (readable) ::SetScrollInfo(hwnd, target, &info, bRedraw);
  else ::SetScrollRange(hwnd, target, info.nMin, nMaxPos, bRedraw);
  m_bScrollRangeSet = TRUE;
}

int CGXGridCore::SetScrollPos(int nBar, int nPos, BOOL bRedraw) {
  if (GetScrollBarMode(nBar == 1 ? 1 : 0) == 0 || !HasWindow(m_pGridWnd)) return 0;
  const ROWCOL unit = GetScrollUnit(nBar);
  HWND hwnd = nullptr;
  int target = nBar;
  LentBar(m_pGridWnd, nBar, hwnd, target);
  return ::SetScrollPos(hwnd, target, (int)((ROWCOL)nPos / unit), bRedraw) * (int)unit;
}

int CGXGridCore::GetScrollPos(int nBar) {
  if (!HasWindow(m_pGridWnd)) return 0;
  HWND hwnd = nullptr;
  int target = nBar;
  LentBar(m_pGridWnd, nBar, hwnd, target);
  return ::GetScrollPos(hwnd, target) * (int)GetScrollUnit(nBar);
}

void CGXGridCore::GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
  int lo = 0, hi = 0;
  if (HasWindow(m_pGridWnd)) {
    HWND hwnd = nullptr;
    int target = nBar;
    LentBar(m_pGridWnd, nBar, hwnd, target);
    ::GetScrollRange(hwnd, target, &lo, &hi);
  }
  const int unit = (int)GetScrollUnit(nBar);
  if (lpMinPos) *lpMinPos = lo * unit;
  if (lpMaxPos) *lpMaxPos = hi * unit;
}

// One bar by its mode; bChanged notes a bar that appeared or disappeared.
void CGXGridCore::UpdateScrollbar(bool bRows, ROWCOL nHighest, BOOL& bChanged) {
  const int bar = bRows ? 1 : 0;
  const int mode = (bRows ? m_nVScrollMode : m_nHScrollMode) & ~kProportionalThumb;
  const BOOL shown = (m_pGridWnd->GetStyle() & (bRows ? WS_VSCROLL : WS_HSCROLL)) != 0;
  const ROWCOL first = (bRows ? GetFrozenRows() : GetFrozenCols()) + 1;
  const ROWCOL current = bRows ? m_nTopRow : m_nLeftCol;
  HWND barWnd = nullptr;
  int target = bar;
  const BOOL lent = LentBar(m_pGridWnd, bar, barWnd, target) != nullptr;
  auto show = [&](BOOL bShow) {
    // A lent bar is shown by the window that lends it.
    if (!lent) ShowScrollBar((UINT)bar, bShow);
    const BOOL now = (m_pGridWnd->GetStyle() & (bRows ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (now != shown) bChanged = TRUE;
  };
  if (mode == 0) {
    if (shown) show(FALSE);
  } else if (mode == 1 || (mode == 2 && (current > first || nHighest > first))) {
    SetScrollRange(bar, (int)first, (int)nHighest, FALSE);
    SetScrollPos(bar, (int)current, FALSE);
    show(TRUE);
  } else if (mode == 2) {
    if (shown) show(FALSE);
  } else if (mode == 4) {
    SetScrollRange(bar, (int)first, (int)nHighest, FALSE);
    SetScrollPos(bar, (int)current, TRUE);
    const BOOL now = (m_pGridWnd->GetStyle() & (bRows ? WS_VSCROLL : WS_HSCROLL)) != 0;
    if (now != shown) bChanged = TRUE;
  }
}

void CGXGridCore::UpdateScrollbars(BOOL bNoRepaint, BOOL bOnlyWhenCountsChanged) {
  if (!m_bInitDone || m_nScrollbarGuard || m_nScrollbarLock || !m_pParam || m_pParam->m_bLockUpdate) return;
  if (!HasWindow(m_pGridWnd) || !m_pGridWnd->IsWindowVisible()) return;
  if (m_bPrintInProgress) {
    ShowScrollBar(0, FALSE);
    ShowScrollBar(1, FALSE);
    return;
  }
  if (m_nVScrollMode == 0 && m_nHScrollMode == 0) return;
  RECT client;
  m_pGridWnd->GetClientRect(&client);
  if (::IsRectEmpty(&client)) return;

  const ROWCOL rows = m_nVScrollMode ? GetRowCount() : 0;
  const ROWCOL cols = m_nHScrollMode ? GetColCount() : 0;
  if (bOnlyWhenCountsChanged && rows == m_nLastScrollRows && cols == m_nLastScrollCols) return;

  m_nLastVisibleRow = m_nLastVisibleCol = 0xFFFFFFFF;
  const ROWCOL firstRow = GetFrozenRows() + 1, firstCol = GetFrozenCols() + 1;
  // The area as if no bar were shown, so that the result does not depend on the bars.
  RECT area;
  GetGridClientRect(&area);
  const DWORD style = m_pGridWnd->GetStyle();
  if (style & WS_VSCROLL) area.right += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) area.bottom += ::GetSystemMetrics(SM_CYHSCROLL);

  ROWCOL highestCol = firstCol, highestRow = firstRow;
  if (m_nHScrollMode) {
    RECT a = area;
    a.left += CalcSumOfColWidths(0, GetFrozenCols());
    highestCol = HighestFirstIndex(false, a.right - a.left);
  }
  if (m_nVScrollMode) {
    RECT a = area;
    a.top += CalcSumOfRowHeights(0, GetFrozenRows());
    highestRow = HighestFirstIndex(true, a.bottom - a.top);
    if (GetRowCount() != 0) {
      ROWCOL hidden = 0;
      for (ROWCOL r = 1; r <= highestRow; r++)
        if (IsRowHidden(r)) hidden++;
      highestRow = highestRow - std::min(hidden, highestRow - 1);
    }
  }

  if ((m_nVScrollMode & kProportionalThumb) && m_nTopRow > firstRow && m_nTopRow > highestRow) {
    SetTopRow(highestRow, kUpdateNow, TRUE);
    m_pGridWnd->UpdateWindow();
  }
  if ((m_nHScrollMode & kProportionalThumb) && m_nLeftCol > firstCol && m_nLeftCol > highestCol) {
    SetLeftCol(highestCol, kUpdateNow, TRUE);
    m_pGridWnd->UpdateWindow();
  }

  m_nScrollbarGuard = 1;
  BOOL vChanged = FALSE, hChanged = FALSE;
  UpdateScrollbar(true, highestRow, vChanged);
  UpdateScrollbar(false, highestCol, hChanged);

  if (!bNoRepaint) {
    // A bar that came or went changed the client area: the next resize repaints everything.
    if (vChanged || hChanged) m_nClientWidth = m_nClientHeight = 0;
    m_pGridWnd->UpdateWindow();
    m_nScrollbarGuard = 0;
    if (vChanged || hChanged) {
      // The strips where a bar came or went: twice its thickness at the right and at the bottom.
      m_pGridWnd->GetClientRect(&client);
      if (hChanged) {
        RECT strip{client.left, client.bottom - 2 * ::GetSystemMetrics(SM_CYHSCROLL), client.right, client.bottom};
        InvalidateGridRect(&strip, TRUE);
      }
      if (vChanged) {
        RECT strip{client.right - 2 * ::GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom};
        InvalidateGridRect(&strip, TRUE);
      }
      m_pGridWnd->UpdateWindow();
    }
  }
  if (m_nVScrollMode) SetScrollPos(1, (int)m_nTopRow, TRUE);
  if (m_nHScrollMode) SetScrollPos(0, (int)m_nLeftCol, TRUE);
  m_nScrollbarGuard = 0;
  m_nLastScrollRows = rows;
  m_nLastScrollCols = cols;
}

// ---- window scrolling and auto-scroll -----------------------------------------------------------------------------

void CGXGridCore::ScrollGridWindow(int dx, int dy, const RECT* pScrollRect, const RECT* pClipRect) {
  if (!HasWindow(m_pGridWnd)) return;
  // A fill drag's dotted frame would move with the contents: it goes first.
  if ((dx || dy) && (m_wGridModeFlags & 0x0200) && m_bFillHandle && m_pExcelLikeFillImp)
    m_pExcelLikeFillImp->OnAutoScroll(this);
  m_pGridWnd->ScrollWindowEx(dx, dy, pScrollRect, pClipRect, nullptr, nullptr,
                             SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

void CGXGridCore::StartAutoScroll(BOOL bCapture, DWORD nValue1, DWORD nValue2) {
  m_autoScroll = AutoScrollRecord{1, nValue1, nValue2, 0};
  if (!HasWindow(m_pGridWnd)) {
    m_autoScroll.bActive = 0;
    return;
  }
  if (bCapture) m_pGridWnd->SetCapture();
  m_nAutoScrollTimer = m_pGridWnd->SetTimer(kAutoScrollTimer, 10);
  if (m_nAutoScrollTimer == 0) {
    m_autoScroll.bActive = 0;
    return;
  }
  // The first step does not wait for the timer.
  m_pGridWnd->PostMessage(WM_TIMER, kAutoScrollTimer, 0);
}
