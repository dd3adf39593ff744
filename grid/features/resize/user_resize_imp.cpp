/*
 * Lets the user resize rows and columns by dragging or double-clicking their borders. The mouse
 * handlers choose between row and column and call the core's OnStartUserResize, OnMoveUserResize
 * and OnEndUserResize; the tracking functions do the work. They share the grid's m_userResize:
 * OnStartTracking fills it, OnMoveTracking advances it, and OnEndTracking or OnCancelTracking
 * closes it. During a drag sizes are only stored directly, and the starting size is put back
 * before the final one goes through the recorded calls. The helper Line lets the same code serve
 * both directions.
 */
#include "grid/features/resize/user_resize_imp.h"

#include <algorithm>
#include <cstdlib>

#include "grid/engine/cells/control.h"
#include "grid/engine/drag_line_wnd.h"
#include "grid/engine/grid_core.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/core/wnd.h"

namespace {

// Not the hit test's numbering: hit 1 is a column border and hit 2 a row border, while here rows
// are 1 and columns 2.
enum { kRows = 1, kCols = 2 };
// Bits of m_wAllowColResize and m_wAllowRowResize. Either bit of kAllowed permits resizing, and
// kDefaultSize is one of them. The kNo bits switch a feature off, so 0xB2 (0x80 + 0x20 + 0x10 +
// 0x02) means allowed, no marked header cell, no drag line window, a header preview, and an
// inverted line because 0x40 is clear.
enum : WORD {
  kAllowed = 0x03, kDefaultSize = 0x01, kHeadersFixed = 0x08, kNoCellRedraw = 0x10, kNoDragLine = 0x20,
  kNoInvert = 0x40, kPreview = 0x80, kLive = 0x100
};

// The row (column) a resize of this kind changes.
struct Line {
  CGXGridCore* grid;
  int kind;
  ROWCOL index;

  bool cols() const { return kind == kCols; }
  // Without a parameter object the mask is 0, so each flag test on it fails.
  WORD mask() const {
    CGXGridParam* p = grid->GetParam();
    return p ? (cols() ? p->m_wAllowColResize : p->m_wAllowRowResize) : 0;
  }
  int size() const { return cols() ? grid->GetColWidth(index) : grid->GetRowHeight(index); }
  BOOL hidden() const { return cols() ? grid->IsColHidden(index) : grid->IsRowHidden(index); }
  int minimum() const {
    CGXGridParam* p = grid->GetParam();
    return p ? (int)(cols() ? p->MinColWidth() : p->MinRowHeight()) : 0;
  }
  // Tells a line with its own size entry from one that follows the default; size() alone cannot
  // show the difference.
  BOOL stored() const {
    LONG v = 0;
    CGXGridParam* p = grid->GetParam();
    return p && (cols() ? p->m_ColWidths : p->m_RowHeights).Lookup(index, v);
  }
  // Writes the size directly, with neither a redraw nor a recorded change. A size of -1 removes
  // the line's own entry, so the default applies again.
  void store(int n) const { cols() ? grid->StoreColWidth(index, n) : grid->StoreRowHeight(index, n); }
  void storeHidden(BOOL b) const { cols() ? grid->StoreHideCol(index, b) : grid->StoreHideRow(index, b); }
  void redraw(int* old, UINT flags) const {
    if (cols()) grid->UpdateChangedColWidths(index, index, old, flags, FALSE);
    else grid->UpdateChangedRowHeights(index, index, old, flags, FALSE);
  }
  // Puts the size the resize started from back, hidden state and stored entry included.
  void restore(const CGXGridCore::UserResizeState& s) const {
    // The order matters: storing initSize creates an entry, so for a line that had none the -1 has
    // to come last to remove it again.
    store(s.initSize);
    if (s.initSize == 0) storeHidden(TRUE);
    if (!s.wasStored) store(-1);
  }
  BOOL tracks(int n) const { return cols() ? grid->OnTrackColWidth(index, n) : grid->OnTrackRowHeight(index, n); }
  BOOL ends(int n) const { return cols() ? grid->OnEndTrackColWidth(index, n) : grid->OnEndTrackRowHeight(index, n); }
  BOOL resizable(ROWCOL i) const { return cols() ? grid->IsColResizable(i) : grid->IsRowResizable(i); }
  BOOL hiddenAt(ROWCOL i) const { return cols() ? grid->IsColHidden(i) : grid->IsRowHidden(i); }
  ROWCOL count() const { return cols() ? grid->GetColCount() : grid->GetRowCount(); }
  // Recorded changes of lines first..last.
  BOOL setSize(ROWCOL first, ROWCOL last, int n, UINT flags) const {
    return cols() ? grid->SetColWidth(first, last, n, nullptr, flags) : grid->SetRowHeight(first, last, n, nullptr, flags);
  }
  BOOL hide(ROWCOL first, ROWCOL last, BOOL bHide, UINT flags) const {
    return cols() ? grid->HideCols(first, last, bHide, nullptr, flags)
                  : grid->HideRows(first, last, bHide, nullptr, flags);
  }
  BOOL setDefault(int n, UINT flags) const {
    return cols() ? grid->SetDefaultColWidth(n, flags) : grid->SetDefaultRowHeight(n, flags);
  }
  // The whole-line intervals of the selection; the first range being the whole table counts apart.
  BOOL selectionIntervals(CDWordArray& starts, CDWordArray& ends) const {
    // Reads the parameter object without a test, so callers must have checked it. The same holds
    // for tableSelected().
    CGXRangeList* sel = grid->GetParam()->GetRangeList();
    return cols() ? sel->GetColArray(count(), starts, ends, TRUE) : sel->GetRowArray(count(), starts, ends, TRUE);
  }
  BOOL inSelection() const {
    CDWordArray starts, ends;
    selectionIntervals(starts, ends);
    for (INT_PTR i = 0; i < starts.GetSize(); i++)
      if (index >= starts[i] && index <= ends[i]) return TRUE;
    return FALSE;
  }
  BOOL tableSelected() const {
    CGXRangeList* sel = grid->GetParam()->GetRangeList();
    return !sel->IsEmpty() && sel->GetHead()->IsTable();
  }
  // The header cells of the line out to the grid's far edge.
  RECT headerArea() const {
    // Reaches from the line's own start to the far edge because a new size shifts all the lines
    // behind it as well.
    RECT area, cell = grid->CalcRectFromRowCol(cols() ? 0 : index, cols() ? index : 0);
    grid->GetGridClientRect(&area);
    if (cols()) return RECT{cell.left, area.top, area.right, area.top + grid->CalcSumOfRowHeights(0, grid->GetHeaderRows())};
    return RECT{area.left, cell.top, area.left + grid->CalcSumOfColWidths(0, grid->GetHeaderCols()), area.bottom};
  }
};

Line LineOf(CGXGridCore* pGrid, int nKind, ROWCOL nRow, ROWCOL nCol) {
  // Only the index of the given kind is used. That is why m_userResize can keep the last visible
  // row in s.row during a column resize, and the last visible column in s.col during a row resize.
  return Line{pGrid, nKind, nKind == kCols ? nCol : nRow};
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

void DestroyDragLine(CGXGridCore* pGrid) {
  pGrid->m_pDragLineWnd.reset();
}

// Inverting the same rectangle twice brings the old pixels back, so each line drawn this way must
// be erased with exactly the rectangle it was drawn with.
void InvertLine(CGXGridCore* pGrid, const RECT& rect) {
  CWnd* wnd = pGrid->GridWnd();
  if (!wnd || !wnd->GetSafeHwnd()) return;
  CClientDC dc(wnd);
  pGrid->OnGridPrepareDC(&dc);
  dc.InvertRect(&rect);
}

// Measures from the near edge of the line, not from where the button went down, so the result is
// the wanted size itself: with a column starting at x = 90 and the mouse at 175, cx is 85. The
// other direction is set to 0.
SIZE SizeFromPoint(CGXGridCore* pGrid, CPoint point) {
  const CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  SIZE size{point.x - s.startLine.left, point.y - s.startLine.top};
  if (s.kind == kRows) size.cx = 0;
  else size.cy = 0;
  return size;
}

}  // namespace

BOOL CGXGridUserResizeCellsImp::OnMouseMove(CGXGridCore* pGrid, CPoint point) {
  CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  if (!s.tracking) return FALSE;
  SIZE size = SizeFromPoint(pGrid, point);
  pGrid->OnMoveUserResize(s.row, s.col, s.kind, &size);
  return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonDown(CGXGridCore* pGrid, CPoint, UINT, int nHit, ROWCOL nRow, ROWCOL nCol) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  int kind = 0;
  if ((nHit == 1 || nHit == 7) && (param->m_wAllowColResize & kAllowed)) kind = kCols;
  else if ((nHit == 2 || nHit == 8) && (param->m_wAllowRowResize & kAllowed)) kind = kRows;
  else return FALSE;
  CWnd* wnd = pGrid->GridWnd();
  // The mouse is captured only when the start was accepted, so that moves outside the window still
  // arrive. A refused start still returns TRUE: the press on the border counts as handled.
  if (pGrid->OnStartUserResize(nRow, nCol, kind) && wnd && wnd->GetSafeHwnd() && CWnd::GetCapture() != wnd)
    wnd->SetCapture();
  return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT) {
  CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  if (!s.tracking) return FALSE;
  SIZE size = SizeFromPoint(pGrid, point);
  // The end is handled before the capture is released, and the capture is released only if this
  // window still holds it.
  pGrid->OnEndUserResize(s.row, s.col, s.kind, &size);
  CWnd* wnd = pGrid->GridWnd();
  if (wnd && wnd->GetSafeHwnd() && CWnd::GetCapture() == wnd) ::ReleaseCapture();
  return TRUE;
}

BOOL CGXGridUserResizeCellsImp::OnLButtonDblClk(CGXGridCore* pGrid, CPoint, UINT, int nHit, ROWCOL nRow,
                                                ROWCOL nCol) {
  CGXGridParam* param = pGrid->GetParam();
  if (!param) return FALSE;
  int kind = 0;
  if (nHit == 1 && (param->m_wAllowColResize & kAllowed)) kind = kCols;
  else if (nHit == 2 && (param->m_wAllowRowResize & kAllowed)) kind = kRows;
  else return FALSE;
  const Line line = LineOf(pGrid, kind, nRow, nCol);
  // Where a drag sets the default size for all lines, a double click on a line other than 0 has
  // nothing to reset. It still counts as handled.
  if (!line.resizable(line.index) || ((line.mask() & kDefaultSize) && line.index != 0)) return TRUE;
  const ROWCOL next = line.index + 1;
  const BOOL nextHidden = next <= line.count() && line.hiddenAt(next);
  if (!line.hidden() && !nextHidden) {
    if (line.index == 0 || !line.inSelection()) {
      line.setSize(line.index, line.index, -1, kUpdateNow);  // back to the default size
    } else if (!line.tableSelected()) {
      CDWordArray starts, ends;
      line.selectionIntervals(starts, ends);
      for (INT_PTR i = starts.GetSize() - 1; i >= 0; i--) {
        const ROWCOL first = std::max<ROWCOL>(starts[i], 1);
        if (first > ends[i]) continue;
        // The first line decides for the whole interval: if it is hidden the interval is shown,
        // otherwise it goes back to the default size.
        if (!line.hiddenAt(first)) line.setSize(first, ends[i], -1, kUpdateNow);
        else line.hide(first, ends[i], FALSE, kUpdateNow);
      }
    }
    return TRUE;
  }
  // Show the run of hidden lines on both sides of the border.
  ROWCOL first = next, last = line.index;
  if (line.hidden()) {
    first = line.index;
    while (first > 1 && line.hiddenAt(first - 1) && line.resizable(first - 1)) first--;
  }
  if (nextHidden) {
    last = next;
    while (last < line.count() && line.hiddenAt(last + 1) && line.resizable(last + 1)) last++;
  }
  line.hide(first, last, FALSE, kUpdateNow);
  return TRUE;
}

// All refusals come before the first write to m_userResize, so a FALSE return leaves the state as
// it was.
BOOL CGXGridUserResizeCellsImp::OnStartTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind) {
  CGXGridParam* param = pGrid->GetParam();
  CWnd* wnd = pGrid->GridWnd();
  if (!param || (nKind != kRows && nKind != kCols)) return FALSE;
  const Line line = LineOf(pGrid, nKind, nRow, nCol);
  const WORD mask = line.mask();
  const ROWCOL headers = line.cols() ? pGrid->GetHeaderCols() : pGrid->GetHeaderRows();
  if (line.index <= headers && (mask & kHeadersFixed)) return FALSE;
  if (line.cols()) {
    if (!pGrid->IsColResizable(nCol) || !pGrid->OnStartTrackColWidth(nCol)) return FALSE;
    nRow = 0;
  } else {
    if (!pGrid->IsRowResizable(nRow) || !pGrid->OnStartTrackRowHeight(nRow)) return FALSE;
    nCol = 0;
  }
  CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  RECT area;
  pGrid->GetGridClientRect(&area);
  RECT cell = pGrid->CalcRectFromRange(nRow, nCol, nRow, nCol, TRUE);
  s.kind = nKind;
  s.row = nRow;
  s.col = nCol;
  if (param->m_bGridLinesRightBottom) ::OffsetRect(&cell, -1, -1);

  // A live resize changes the real line at each step, so it needs no marker: it turns off the
  // marked cell, the drag line window, the inverted line and the preview, whatever the other bits
  // say.
  s.live = (mask & kLive) != 0;
  s.redrawCell = !s.live && !(mask & kNoCellRedraw);
  CGXProperties* prop = param->GetProperties();
  const BOOL gridLines = !prop || (line.cols() ? prop->m_bVerticalLines : prop->m_bHorizontalLines);
  s.dragLine = !s.live && !(mask & kNoDragLine) && gridLines;
  s.invertLine = !s.live && !(mask & kNoInvert);
  s.preview = !s.live && (mask & kPreview);
  // Taken before anything changes; restore() depends on both values to bring the line back.
  s.initSize = line.size();
  s.wasStored = line.stored();

  if (line.cols()) {
    // The line runs down to the last row on screen, which the core's resize operations then receive.
    const ROWCOL client = pGrid->CalcClientRowFromPt(CPoint(area.right - 1, area.bottom - 1));
    // 0xFFFFFFFF means that no row lies under the corner of the window, as when the table ends
    // above it; the last row of the grid is used then.
    const ROWCOL lastRow = client != 0xFFFFFFFF ? pGrid->GetRow(client) : pGrid->GetRowCount();
    s.row = lastRow;
    const RECT last = pGrid->CalcRectFromRange(lastRow, nCol, lastRow, nCol, TRUE);
    const int bottom = std::min<int>(last.bottom, area.bottom);
    int top = area.top;
    // The preview repaints the headers during the drag. The line starts below them, since a
    // repaint over inverted pixels would make the next inversion draw a line instead of erasing
    // one.
    if (s.preview) top += pGrid->CalcSumOfRowHeights(0, pGrid->GetHeaderRows());
    // startLine lies on the near edge and is the zero point for sizes; initLine lies on the border
    // as it stands now. The distance of a later line from initLine is the change in size.
    s.startLine = RECT{cell.left, top, cell.left + 1, bottom};
    s.initLine = RECT{cell.right, top, cell.right + 1, bottom};
  } else {
    const ROWCOL client = pGrid->CalcClientColFromPt(CPoint(area.right - 1, area.bottom - 1));
    const ROWCOL lastCol = client != 0xFFFFFFFF ? pGrid->GetCol(client) : pGrid->GetColCount();
    s.col = lastCol;
    const RECT last = pGrid->CalcRectFromRange(nRow, lastCol, nRow, lastCol, TRUE);
    const int right = std::min<int>(last.right, area.right);
    int left = area.left;
    if (s.preview) left += pGrid->CalcSumOfColWidths(0, pGrid->GetHeaderCols());
    s.startLine = RECT{left, cell.top, right, cell.top + 1};
    s.initLine = RECT{left, cell.bottom, right, cell.bottom + 1};
  }

  if (s.dragLine && !pGrid->m_pDragLineWnd && wnd && wnd->GetSafeHwnd()) {
    auto* dragLine = new CGXDragLineWnd(pGrid);
    dragLine->m_dwValue1 = 1;  // line style
    dragLine->m_dwValue2 = 0;
    dragLine->m_dwDrawMode = line.cols() ? 1 : 2;  // orientation
    // The grid takes ownership only after the window was created; on failure the object is deleted
    // here and the drag goes on without it.
    if (dragLine->CreateLine(wnd)) {
      pGrid->m_pDragLineWnd.reset(dragLine);
      dragLine->MoveWindow(&s.initLine, TRUE);
      dragLine->ShowWindow(SW_SHOWNA);
      dragLine->UpdateWindow();
    } else {
      delete dragLine;
    }
  }
  s.moved = FALSE;
  // While lastLine equals initLine no inverted line is on screen. The move, end and cancel code
  // all rely on this to decide whether there is one to erase.
  s.lastLine = s.initLine;
  s.tracking = TRUE;
  // The header of the row or column being resized is shown marked while the drag lasts.
  if (s.redrawCell) {
    pGrid->m_dwEditHeaderMarks = s.kind == 2 ? 0x2 : 0x1;
    pGrid->m_nEditHeaderMarkRow = s.row;
    pGrid->m_nEditHeaderMarkCol = s.col;
  }
  if (s.redrawCell && wnd && wnd->GetSafeHwnd()) pGrid->InvalidateGridRect(&cell, TRUE);
  return TRUE;
}

// Works from m_userResize and ignores the passed row, column and kind. OnEndTracking calls it once
// more for the point of release.
void CGXGridUserResizeCellsImp::OnMoveTracking(CGXGridCore* pGrid, ROWCOL, ROWCOL, int, SIZE& size) {
  CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  const Line line = LineOf(pGrid, s.kind, s.row, s.col);
  s.moved = TRUE;
  // A reference into size, so the limit applied below also reaches the caller.
  LONG& n = line.cols() ? size.cx : size.cy;
  n = std::max<LONG>(n, line.minimum());
  if (!line.tracks((int)n)) return;

  // No scroll-bar updates while the step runs.
  const DWORD scrollLock = pGrid->LockScrollbarUpdate(1);
  RECT area;
  pGrid->GetGridClientRect(&area);
  // Stays at initLine when the mouse is too close to the far edge of the window, so such a
  // position counts as no change in size.
  RECT next = s.initLine;
  if (line.cols()) {
    const int x = s.startLine.left + (int)n;
    const int left = std::max<int>(x, s.startLine.left);
    if (left < area.right - ::GetSystemMetrics(SM_CXFRAME) - 1)
      next = RECT{left, s.initLine.top, std::max<int>(x + 1, s.startLine.right), s.initLine.bottom};
  } else {
    const int y = s.startLine.top + (int)n;
    const int top = std::max<int>(y, s.startLine.top);
    if (top < area.bottom - ::GetSystemMetrics(SM_CYFRAME) - 1)
      next = RECT{s.initLine.left, top, s.initLine.right, std::max<int>(y + 1, s.startLine.bottom)};
  }
  if (SameRect(next, s.lastLine)) {
    pGrid->LockScrollbarUpdate(scrollLock);
    return;
  }
  if (s.invertLine) {
    // Erases the old line before drawing the new one. Both tests leave out initLine, where no line
    // is ever drawn.
    if (!SameRect(s.lastLine, s.initLine)) InvertLine(pGrid, s.lastLine);
    if (!SameRect(next, s.initLine)) InvertLine(pGrid, next);
  }
  const int offset = line.cols() ? next.left - s.initLine.left : next.top - s.initLine.top;
  if (s.live || s.preview) {
    const BOOL oldBuffer = pGrid->SetDoubleBufferedDrawing(TRUE);
    const int old = line.size();
    // In a live resize the line already has the size of the last step, so the offset is added to
    // the starting size: from 60, moves to +15 and then +22 give 75 and 82, not 97. A preview puts
    // the size back after each step, so there the current size is the right base.
    const int size2 = (s.live ? s.initSize : old) + offset;
    const BOOL wasHidden = line.hidden();
    const BOOL wasStored = line.stored();
    if (wasHidden && size2 > 0) line.storeHidden(FALSE);
    line.store(std::max(size2, 0));
    if (s.live) {
      int oldSize = old;
      line.redraw(&oldSize, kUpdateNow);
    } else {
      // Paint the headers once at the new size, then put everything back.
      CWnd* wnd = pGrid->GridWnd();
      // UpdateWindow paints at once, while the trial size is still stored. A paint left for later
      // would find the old size again and show no preview.
      if (wnd && wnd->GetSafeHwnd()) {
        const RECT header = line.headerArea();
        pGrid->InvalidateGridRect(&header, FALSE);
        wnd->UpdateWindow();
      }
      // Storing the old size creates an entry even for a line that had none, so the -1 must follow
      // it.
      if (wasHidden) line.storeHidden(TRUE);
      line.store(old);
      if (!wasStored) line.store(-1);
    }
    pGrid->SetDoubleBufferedDrawing(oldBuffer);
  }
  s.lastLine = next;
  pGrid->LockScrollbarUpdate(scrollLock);
}

void CGXGridUserResizeCellsImp::OnEndTracking(CGXGridCore* pGrid, ROWCOL, ROWCOL, int, SIZE& size) {
  CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  CGXGridParam* param = pGrid->GetParam();
  const Line line = LineOf(pGrid, s.kind, s.row, s.col);
  // Catches up with the point of release, which can differ from the last move. Without a move
  // there is nothing to catch up with, and the click changes no size.
  if (s.moved) OnMoveTracking(pGrid, s.row, s.col, s.kind, size);
  DestroyDragLine(pGrid);
  LONG& n = line.cols() ? size.cx : size.cy;
  n = std::max<LONG>(n, line.minimum());
  // Cleared before any size is applied, so an OnCancelTracking that arrives during the work below
  // returns without undoing it.
  s.tracking = FALSE;
  pGrid->m_dwEditHeaderMarks = 0;
  if (s.invertLine && !SameRect(s.lastLine, s.initLine)) InvertLine(pGrid, s.lastLine);

  CWnd* wnd = pGrid->GridWnd();
  const BOOL hasWnd = wnd && wnd->GetSafeHwnd();
  BOOL oldBuffer = FALSE;
  UINT flags = kUpdateNow;
  if (s.live) {
    oldBuffer = pGrid->SetDoubleBufferedDrawing(TRUE);
    // Back to the starting size first, so the change applied below starts from the size before the
    // drag and not from the last live step.
    line.restore(s);
    flags = kUpdateInvalidate;
  } else if (s.preview && hasWnd) {
    const RECT header = line.headerArea();
    pGrid->InvalidateGridRect(&header, FALSE);
  }

  const int d = line.cols() ? s.lastLine.left - s.initLine.left : s.lastLine.top - s.initLine.top;
  // ends() stands first, so the hook is asked even when the drag is too short to count. A shift of
  // 1 pixel is dropped; a shift of 25 on a 60 pixel column goes on and gives 85.
  if (!line.ends((int)n) || std::abs(d) < 2 || !s.moved) {
    if (hasWnd) {
      RECT cell = pGrid->CalcRectFromRange(line.cols() ? 0 : s.row, line.cols() ? s.col : 0,
                                           line.cols() ? 0 : s.row, line.cols() ? s.col : 0, TRUE);
      pGrid->InvalidateGridRect(&cell, TRUE);
    }
    int current = line.size();
    line.redraw(&current, flags);
  } else {
    // By now both the live steps and the preview have put the old size back, so the current size
    // plus the shift is the final size.
    const int newSize = line.size() + d;
    const ROWCOL index = line.index;
    if ((line.mask() & kDefaultSize) && index != 0) {
      line.setDefault(newSize, flags);
    } else if (index != 0 && param && (line.tableSelected() || line.inSelection())) {
      if (line.tableSelected()) {
        line.setDefault(newSize, flags);
      } else {
        CDWordArray starts, ends;
        line.selectionIntervals(starts, ends);
        for (INT_PTR i = starts.GetSize() - 1; i >= 0; i--) {
          const ROWCOL first = std::max<ROWCOL>(starts[i], 1);
          if (first > ends[i]) continue;
          if (newSize < 1) line.hide(first, ends[i], TRUE, flags);
          else line.setSize(first, ends[i], newSize, flags);
        }
      }
    } else if (newSize < 1) {
      line.hide(index, index, TRUE, flags);
    } else {
      // A hidden line dragged open is first shown at size 0, so the new size builds on what was on
      // screen and not on an older stored size. For columns in merge-cells mode the showing goes
      // through the recorded hide call instead of a plain store.
      if (line.hidden()) {
        if (line.cols() && param && param->m_wMergeCellsMode) {
          line.store(0);
          line.hide(index, index, FALSE, flags);
        } else {
          line.storeHidden(FALSE);
          line.store(0);
        }
      }
      line.setSize(index, index, newSize, flags);
    }
  }

  // Paints what is pending before the view may scroll. The resized line is then brought into view,
  // while the current top row or left column is passed for the other direction.
  if (hasWnd) wnd->UpdateWindow();
  if (line.cols()) pGrid->ScrollCellInView(pGrid->GetTopRow(), s.col);
  else pGrid->ScrollCellInView(s.row, pGrid->GetLeftCol());
  pGrid->UpdateScrollbars(FALSE);
  if (s.live) pGrid->SetDoubleBufferedDrawing(oldBuffer);
  ROWCOL row = 0, col = 0;
  if (pGrid->GridHasFocus() && pGrid->GetCurrentCell(row, col)) {
    CGXControl* control = pGrid->GetCurrentCellControl();
    // The current cell may have moved or changed size with the line, so a control shown in it has
    // to be refreshed.
    if (control && control->IsShownInCell()) control->Refresh();
  }
  pGrid->UpdateScrollbars(TRUE);
}

// Ends the drag without a recorded change, and does nothing when no resize is running. The
// inverted line is erased before the repaint, while its pixels are still on screen.
void CGXGridUserResizeCellsImp::OnCancelTracking(CGXGridCore* pGrid) {
  CGXGridCore::UserResizeState& s = pGrid->m_userResize;
  if (!s.tracking) return;
  const Line line = LineOf(pGrid, s.kind, s.row, s.col);
  s.tracking = FALSE;
  pGrid->m_dwEditHeaderMarks = 0;
  DestroyDragLine(pGrid);
  if (s.invertLine && !SameRect(s.lastLine, s.initLine)) InvertLine(pGrid, s.lastLine);
  CWnd* wnd = pGrid->GridWnd();
  if (s.live) {
    line.restore(s);
    int old = line.size();
    line.redraw(&old, kUpdateNow);
  } else if (s.preview) {
    // The steps of the preview have already put the size back, but the headers on screen still
    // show the trial size and must be repainted.
    line.restore(s);
    if (wnd && wnd->GetSafeHwnd()) {
      const RECT header = line.headerArea();
      pGrid->InvalidateGridRect(&header, FALSE);
    }
  } else if (s.redrawCell) {
    // The mark was cleared above; the header cell is redrawn so that it also disappears from the
    // screen.
    if (line.cols()) pGrid->RedrawRange(0, s.col, 0, s.col, kUpdateNow, TRUE);
    else pGrid->RedrawRange(s.row, 0, s.row, 0, kUpdateNow, TRUE);
  }
}

// ---- the core's side

void CGXGridCore::InstallGridUserResizeCellsImp() {
  // A second call keeps the object already installed, so a running resize and pointers to it are
  // not disturbed.
  if (m_pUserResizeCellsImp) return;
  auto* imp = new CGXGridUserResizeCellsImp;
  m_pUserResizeCellsImp = imp;
  AddOwnedImp(imp);
}

// The index plays no part here: once the resize object is installed each line may be resized, and
// before that none.
BOOL CGXGridCore::IsColResizable(ROWCOL) { return m_pUserResizeCellsImp != nullptr; }
BOOL CGXGridCore::IsRowResizable(ROWCOL) { return m_pUserResizeCellsImp != nullptr; }
// These defaults agree to everything. FALSE from a start hook refuses the drag, from a track hook
// it skips that one step, and from an end hook it drops the new size.
BOOL CGXGridCore::OnStartTrackColWidth(ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnStartTrackRowHeight(ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnTrackColWidth(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnTrackRowHeight(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnEndTrackColWidth(ROWCOL, int) { return TRUE; }
BOOL CGXGridCore::OnEndTrackRowHeight(ROWCOL, int) { return TRUE; }
