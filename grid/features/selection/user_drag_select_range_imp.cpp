/*
 * Moves a selected block of whole columns or rows when the user drags it by its header. A press on
 * a selected header looks up the range that holds it, asks whether it may be dragged and captures
 * the mouse. Each move turns the point into a target line and shows or hides a marker there, and
 * the release works out the target afresh before moving the block. The progress of the drag lives
 * in the core's m_selDrag, whose active flag gates the move, release and cancel steps.
 */
#include "grid/features/selection/user_drag_select_range_imp.h"

#include <algorithm>

#include "grid/engine/resources/cursor_ids.h"
#include "grid/engine/drag_line_wnd.h"
#include "grid/engine/grid_core.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"

namespace {

// Zero is left free to mean that no kind is set, which OnLButtonDown and OnStartSelDrag test for.
enum { kCols = 1, kRows = 2 };

// The selected whole columns (kind 1) or rows (kind 2) that hold the line, or null.
POSITION FindHolder(const CGXRangeList& list, int kind, ROWCOL index) {
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNext advances pos, so the position of the range being tested is kept beforehand.
    const POSITION at = pos;
    const CGXRange& r = *list.GetNext(pos);
    if (!r.IsValid()) continue;
    if (kind == kCols && r.IsCols() && index >= r.left && index <= r.right) return at;
    if (kind == kRows && r.IsRows() && index >= r.top && index <= r.bottom) return at;
  }
  return nullptr;
}

bool TableSelected(const CGXRangeList& list) {
  for (POSITION pos = list.GetHeadPosition(); pos;)
    if (list.GetNext(pos)->IsTable()) return true;
  return false;
}

// The column (row) a point drops on: the shown one under it, at least 1; beyond the last, the count + 1.
void TargetAt(CGXGridCore* g, CPoint point, ROWCOL& row, ROWCOL& col) {
  // The axis that is not dragged stays 0, so OnMoveSelDrag sees a new target only when the dragged
  // axis changes.
  row = col = 0;
  if (g->m_selDrag.kind == kCols) {
    const ROWCOL client = g->CalcClientColFromPt(point);
    col = client == 0xFFFFFFFF ? g->GetColCount() + 1 : std::max<ROWCOL>(g->GetCol(client), 1);
  } else {
    const ROWCOL client = g->CalcClientRowFromPt(point);
    row = client == 0xFFFFFFFF ? g->GetRowCount() + 1 : std::max<ROWCOL>(g->GetRow(client), 1);
  }
}

void DestroyLine(CGXGridCore* g) {
  g->m_pDragLineWnd.reset();
}

void HideLine(CGXGridCore* g) {
  // Hiding keeps the window for the next allowed target; DestroyLine is for the end of the drag.
  if (g->m_pDragLineWnd && g->m_pDragLineWnd->GetSafeHwnd()) g->m_pDragLineWnd->ShowWindow(SW_HIDE);
}

// The 1-pixel marker at the target's left (top) edge, in the properties' colour 3.
void ShowLine(CGXGridCore* g, int kind, ROWCOL target) {
  CWnd* wnd = g->GridWnd();
  if (!wnd || !wnd->GetSafeHwnd()) return;
  const ROWCOL count = kind == kCols ? g->GetColCount() : g->GetRowCount();
  // Target count + 1 is no real line, so it takes the client position after the last one: with 10
  // columns, target 11 is placed one past column 10.
  const ROWCOL client = target > count ? (kind == kCols ? g->GetClientCol(count) : g->GetClientRow(count)) + 1
                                       : (kind == kCols ? g->GetClientCol(target) : g->GetClientRow(target));
  if (client == 0xFFFFFFFF) {
    HideLine(g);
    return;
  }
  RECT rect;
  g->CalcMarkerLineRect(rect, kind == kCols ? 1 : 2, client);
  // The marker window is made on first use and then reused. Until CreateLine succeeds it is owned
  // here and deleted on failure; the drag then goes on without a marker.
  if (!g->m_pDragLineWnd) {
    auto* line = new CGXDragLineWnd(g);
    line->m_dwDrawMode = 0;
    if (!line->CreateLine(wnd)) {
      delete line;
      return;
    }
    g->m_pDragLineWnd.reset(line);
  }
  CGXDragLineWnd* line = g->m_pDragLineWnd.get();
  line->m_pen.SetWidth(1);
  if (CGXProperties* prop = g->GetParam()->GetProperties()) line->m_pen.SetColor(prop->GetColor(3));
  line->MoveWindow(&rect, TRUE);
  // Shown without activation, so the marker does not take the focus from the grid.
  line->ShowWindow(SW_SHOWNA);
  line->UpdateWindow();
}

void SetCursorId(CGXGridCore* g, UINT id) {
  g->SetGridCursor(id);
  g->SetCursorFromId(id, IDC_ARROW);
}

}  // namespace

BOOL CGXGridUserDragSelectRangeImp::OnLButtonDown(CGXGridCore* g, CPoint, UINT, int, ROWCOL nRow, ROWCOL nCol) {
  CGXGridParam* param = g->GetParam();
  if (!param) return FALSE;
  const CGXRangeList& list = *param->GetRangeList();
  const ROWCOL hr = g->GetHeaderRows(), hc = g->GetHeaderCols();
  int kind = 0;
  // The header corner matches neither branch, because each wants one coordinate inside the headers
  // and the other beyond them.
  if (nRow <= hr && nCol > hc && param->CanDragSelectedCols() && FindHolder(list, kCols, nCol)) kind = kCols;
  else if (nCol <= hc && nRow > hr && param->CanDragSelectedRows() && FindHolder(list, kRows, nRow)) kind = kRows;
  if (!kind || TableSelected(list)) return FALSE;
  auto& d = g->m_selDrag;
  // Clears what the last drag left, such as its last target. The kind must be set before
  // OnStartSelDrag, which refuses a drag without one.
  d = CGXGridCore::SelDragState{};
  d.active = TRUE;
  d.kind = kind;
  if (!g->OnStartSelDrag(nRow, nCol)) {
    d.active = FALSE;
    return FALSE;
  }
  // With the capture, moves and the release still arrive when the pointer leaves the window.
  g->SetGridCapture();
  if (g->m_bAutoScrollAllowed && g->m_bHasAutoScrollPlugin) g->StartMouseAutoScroll(kind == kRows, kind == kCols);
  return TRUE;
}

BOOL CGXGridUserDragSelectRangeImp::OnStartSelDrag(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol) {
  auto& d = g->m_selDrag;
  if (!g->GetParam() || !d.kind) return FALSE;
  d.startRow = std::max<ROWCOL>(nRow, 1), d.startCol = std::max<ROWCOL>(nCol, 1);
  const CGXRangeList& list = *g->GetParam()->GetRangeList();
  d.pos = FindHolder(list, d.kind, d.kind == kCols ? d.startCol : d.startRow);
  if (!d.pos) return FALSE;
  const CGXRange& r = *list.GetAt(d.pos);
  // The whole range is dragged, not just the pressed line: pressing column 4 of selected columns 3
  // to 5 gives first 3 and last 5.
  d.first = d.kind == kCols ? r.left : r.top;
  d.last = d.kind == kCols ? r.right : r.bottom;
  if (!(d.kind == kCols ? g->CanSelectDragCols(d.first, d.last) : g->CanSelectDragRows(d.first, d.last)))
    return FALSE;
  SetCursorId(g, GX_IDC_SELDRAG);
  return TRUE;
}

BOOL CGXGridUserDragSelectRangeImp::OnMouseMove(CGXGridCore* g, CPoint point, UINT) {
  if (!g->m_selDrag.active) return FALSE;
  ROWCOL row = 0, col = 0;
  TargetAt(g, point, row, col);
  g->OnMoveSelDrag(row, col);
  return TRUE;
}

void CGXGridUserDragSelectRangeImp::OnMoveSelDrag(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol) {
  auto& d = g->m_selDrag;
  if (!d.active) return;
  if (nRow == d.lastRow && nCol == d.lastCol) return;  // the same target: nothing to redraw
  d.lastRow = nRow, d.lastCol = nCol;
  const ROWCOL target = d.kind == kCols ? nCol : nRow;
  // The hook is asked once per new target; a refusal does not end the drag, and a later target may
  // be accepted.
  const BOOL ok = d.kind == kCols ? g->OnSelDragColsMove(d.first, d.last, target)
                                  : g->OnSelDragRowsMove(d.first, d.last, target);
  if (ok) {
    ShowLine(g, d.kind, target);
    SetCursorId(g, GX_IDC_SELDRAG);
  } else {
    HideLine(g);
    SetCursorId(g, GX_IDC_NODROP);
  }
}

BOOL CGXGridUserDragSelectRangeImp::OnLButtonUp(CGXGridCore* g, CPoint point, UINT) {
  if (!g->m_selDrag.active) return FALSE;
  ::ReleaseCapture();
  ROWCOL row = 0, col = 0;
  TargetAt(g, point, row, col);
  g->OnEndSelDrag(row, col);
  return TRUE;
}

void CGXGridUserDragSelectRangeImp::OnEndSelDrag(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol) {
  auto& d = g->m_selDrag;
  if (!d.active) return;
  // Cleared before the hooks and the move run, so a move or cancel call arriving meanwhile does
  // nothing.
  d.active = FALSE;
  SetCursorId(g, 0);
  DestroyLine(g);
  const ROWCOL target = d.kind == kCols ? nCol : nRow;
  const ROWCOL first = d.first, last = d.last;
  const bool cols = d.kind == kCols;
  // Asked again because the release may fall on a target that no move has reported. Either hook
  // can still stop the move, after the marker is already gone.
  if (!(cols ? g->OnSelDragColsMove(first, last, target) : g->OnSelDragRowsMove(first, last, target))) return;
  if (!(cols ? g->OnSelDragColsDrop(first, last, target) : g->OnSelDragRowsDrop(first, last, target))) return;
  // Onto the block itself or right after it nothing moves.
  if (target >= first && target <= last + 1) return;
  // Lines are counted as if the block had been taken out first. Columns 2 to 4 dropped on 8 give 8
  // - 3 = 5, so they land at 5 to 7, just before the old column 8; a target before the block needs
  // no shift.
  const ROWCOL dest = target > last ? target - (last - first + 1) : target;
  if (cols) g->MoveCols(first, last, dest, kUpdateNow);
  else g->MoveRows(first, last, dest, kUpdateNow);
}

// Ends the drag without asking the move or drop hooks, and nothing is moved.
void CGXGridUserDragSelectRangeImp::OnCancelSelDrag(CGXGridCore* g) {
  if (!g->m_selDrag.active) return;
  g->m_selDrag.active = FALSE;
  DestroyLine(g);
  SetCursorId(g, 0);
}

// Repeated calls add the drag object only once, while the range selection and the row and column
// moving it builds on are requested each time.
void CGXGridCore::InstallGridUserDragSelectRangeImp() {
  if (!m_pUserDragSelectRangeImp) {
    auto* imp = new CGXGridUserDragSelectRangeImp;
    m_pUserDragSelectRangeImp = imp;
    AddOwnedImp(imp);
  }
  InstallGridUserSelectRangeImp();
  InstallGridMoveRowsColsImp();
}
