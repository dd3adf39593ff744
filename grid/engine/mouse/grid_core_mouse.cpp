// The core's mouse handlers: press preparation, the per-button tracking with its state words, the cell operations
// and click hooks, double-clicks and cancel mode.
#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/mouse/tool_tip_proxy.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"
#include "platform/window/window.h"

namespace {

enum Button { kLeft, kMiddle, kRight };

// Buttons whose being down refuses a press of the given button.
UINT OtherButtons(Button b) {
  return b == kLeft ? MK_RBUTTON | MK_MBUTTON : b == kMiddle ? MK_LBUTTON | MK_RBUTTON : MK_LBUTTON | MK_MBUTTON;
}

bool HasWnd(CWnd* wnd) { return wnd && wnd->GetSafeHwnd(); }

bool HoldsCapture(CWnd* wnd) { return HasWnd(wnd) && ::GetCapture() == wnd->m_hWnd; }

// The state word the cell operations get: the core's mouse state without the selection-drag bit 0x02.
WORD CellState(WORD mouseState) { return WORD(mouseState & ~0x02); }

// The cell is the current cell and its control is set up for it. Window-less controls (buttons, check boxes) are
// never shown in their cell, yet take the mouse once set up.
bool ControlActiveAt(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
  if (!grid->IsCurrentCell(row, col)) return false;
  CGXControl* control = grid->GetCurrentCellControl();
  return control && control->IsActiveAt(row, col);
}

}  // namespace

// ---- small operations -----------------------------------------------------------------------------------------

CWnd* CGXGridCore::SetGridCapture() {
  if (!HasWnd(m_pGridWnd)) return nullptr;
  return m_pGridWnd->SetCapture();
}

void CGXGridCore::InvalidateGrid(BOOL bErase) { InvalidateGridRect(nullptr, bErase); }

void CGXGridCore::SetNoPaint(BOOL bNoPaint) {
  m_bNoPaint = bNoPaint;
  if (!bNoPaint) InvalidateGrid(TRUE);
}

BOOL CGXGridCore::OnGridSetCursor(CWnd* pWnd, UINT nHitTest, UINT) {
  return m_bInitDone && pWnd && pWnd == m_pGridWnd && nHitTest == HTCLIENT;
}

BOOL CGXGridCore::OnGridTimer(UINT_PTR) { return FALSE; }

BOOL CGXGridCore::PreTranslateGridMessage(MSG* pMsg) {
  if (!m_bInitDone || !HasWnd(m_pGridWnd) || !m_pGridWnd->IsWindowVisible()) return FALSE;
  if (m_bToolTips && m_pToolTipProxy && pMsg) m_pToolTipProxy->RelayEvent(pMsg);
  return FALSE;
}

// ---- press preparation --------------------------------------------------------------------------------------

namespace {

// Raises the core's mouse-handling flag while a button message is processed (combo lists read it when they close).
struct MouseButtonScope {
  explicit MouseButtonScope(CGXGridCore* grid) : m_grid(grid), m_old(grid->m_bLockedMouseButton) {
    grid->m_bLockedMouseButton = TRUE;
  }
  ~MouseButtonScope() { m_grid->m_bLockedMouseButton = m_old; }
  CGXGridCore* m_grid;
  BOOL m_old;
};

// The hit code of a press, or -1 when the press is refused (another button tracked: the tracking is cancelled).
int PreparePress(CGXGridCore* grid, Button b, UINT flags, CPoint point, ROWCOL& row, ROWCOL& col) {
  if (!grid->m_bInitDone) return -1;
  grid->HideCellTip();
  grid->m_nHitFlags = flags;
  grid->m_bMouseActive = TRUE;
  CWnd* wnd = grid->GridWnd();
  if (!HoldsCapture(wnd) && !(flags & OtherButtons(b))) {
    if (HasWnd(wnd)) wnd->UpdateWindow();
    row = col = 0;
    return grid->HitTest(point, &row, &col);
  }
  if (HasWnd(wnd)) wnd->SendMessage(WM_CANCELMODE);
  else grid->OnGridCancelMode();
  return -1;
}

}  // namespace

void CGXGridCore::StartMouseAutoScroll(BOOL bVertical, BOOL bHorizontal) {
  m_bAutoScrollStopped = FALSE;
  m_bAutoScrollKeyboard = FALSE;
  m_nAutoScrollMode = -1;
  StartAutoScroll(FALSE, bVertical, bHorizontal);
}

BOOL CGXGridCore::OnAutoScroll(int nDirection, ROWCOL nCount) { return DoScrollWithHint(nDirection, nCount); }

// Capture and automatic scrolling once a press is taken; the directions follow the pressed cell.
static void TrackPress(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
  if (HoldsCapture(grid->GridWnd()) || !grid->m_nMouseFlags) return;
  // Without the plug-in nothing would stop the timer.
  if (grid->m_bAutoScrollAllowed && grid->m_bHasAutoScrollPlugin)
    grid->StartMouseAutoScroll(row != 0 && row > grid->GetFrozenRows(), col != 0 && col > grid->GetFrozenCols());
  grid->SetGridCapture();
}

// ---- button down ----------------------------------------------------------------------------------------------

BOOL CGXGridCore::OnGridLButtonDown(UINT nFlags, CPoint point) {
  MouseButtonScope mouse(this);
  ROWCOL row = 0, col = 0;
  int hit = PreparePress(this, kLeft, nFlags, point, row, col);
  if (hit < 0) return TRUE;
  if (hit == 5) hit = 3;  // no drag plug-in takes the selection border: a press on the cell
  switch (hit) {
    case 6:
      m_nMouseFlags = 1;
      m_nHitRow = row, m_nHitCol = col;
      if (m_bFillHandle && m_pExcelLikeFillImp) m_pExcelLikeFillImp->OnLButtonDown(this, nFlags, point, hit, row, col);
      TrackPress(this, row, col);
      return TRUE;
    case 1: case 2: case 7: case 8:
      if (m_pUserResizeCellsImp) m_pUserResizeCellsImp->OnLButtonDown(this, point, nFlags, hit, row, col);
      return TRUE;
    case 3: case 4: {
      if (row == 0 && col == 0) {
        m_nMouseFlags = IsCurrentCell(0, 0) ? 0x101 : 1;
        m_nHitRow = m_nHitCol = 0;
      } else {
        // Dragging selected columns or rows takes the press first.
        if (m_pUserDragSelectRangeImp && m_pUserDragSelectRangeImp->OnLButtonDown(this, point, nFlags, hit, row, col))
          return TRUE;
        m_nMouseFlags = 1;
        m_nHitRow = row, m_nHitCol = col;
        CGXRange block;
        if (GetCoveredCellsRowCol(row, col, block)) {
          CGXControl* control = GetControl(block.top, block.left);
          if (control && control->WantsCoveredCellClicks()) m_nHitRow = block.top, m_nHitCol = block.left;
        }
        if (IsCurrentCell(m_nHitRow, m_nHitCol) && IsCurrentCellActive()) m_nMouseFlags |= 0x100;
        if (nFlags & MK_CONTROL) m_nMouseFlags |= 0x80;
      }
      if (m_pUserSelectRangeImp) m_pUserSelectRangeImp->OnLButtonDown(this, point, nFlags, hit, row, col);
      m_nLastTrackRow = m_nHitRow, m_nLastTrackCol = m_nHitCol;
      const WORD state = WORD(CellState(m_nMouseFlags) | 0x44);
      if (OnLButtonHitRowCol(m_nHitRow, m_nHitCol, m_nHitRow, m_nHitCol, point, nFlags, state))
        TrackPress(this, m_nHitRow, m_nHitCol);
      else if (HasWnd(m_pGridWnd))
        m_pGridWnd->SendMessage(WM_CANCELMODE);
      return TRUE;
    }
    default:
      return TRUE;
  }
}

// The middle and right buttons: cells and headers only, no feature object takes part.
static BOOL OtherButtonDown(CGXGridCore* grid, Button b, UINT nFlags, CPoint point) {
  MouseButtonScope mouse(grid);
  ROWCOL row = 0, col = 0;
  const int hit = PreparePress(grid, b, nFlags, point, row, col);
  if (hit != 3 && hit != 4) return TRUE;
  grid->m_nMouseFlags = 1;
  if (grid->IsCurrentCell(row, col)) grid->m_nMouseFlags |= 0x100;
  if (nFlags & MK_CONTROL) grid->m_nMouseFlags |= 0x80;
  grid->m_nHitRow = grid->m_nLastTrackRow = row;
  grid->m_nHitCol = grid->m_nLastTrackCol = col;
  const WORD state = WORD(grid->m_nMouseFlags | 0x44);
  const BOOL ok = b == kMiddle ? grid->OnMButtonHitRowCol(row, col, row, col, point, nFlags, state)
                               : grid->OnRButtonHitRowCol(row, col, row, col, point, nFlags, state);
  if (ok) {
    if (!HoldsCapture(grid->GridWnd()) && grid->m_nMouseFlags) grid->SetGridCapture();
  } else if (HasWnd(grid->GridWnd())) {
    grid->GridWnd()->SendMessage(WM_CANCELMODE);
  }
  return TRUE;
}

BOOL CGXGridCore::OnGridMButtonDown(UINT nFlags, CPoint point) { return OtherButtonDown(this, kMiddle, nFlags, point); }
BOOL CGXGridCore::OnGridRButtonDown(UINT nFlags, CPoint point) { return OtherButtonDown(this, kRight, nFlags, point); }

// ---- the per-button cell operations ------------------------------------------------------------------------------

namespace {

// What differs between the buttons in their cell operation: the control's operations and the click hook.
struct ButtonOps {
  BOOL (CGXControl::*down)(UINT, int, int, UINT);
  BOOL (CGXControl::*up)(UINT, int, int, UINT);
  BOOL (CGXGridCore::*clicked)(ROWCOL, ROWCOL, UINT, CPoint);
};

BOOL HitRowCol(CGXGridCore* grid, const ButtonOps& ops, ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol,
               CPoint point, UINT flags, WORD state) {
  CGXRange block;
  if (grid->GetCoveredCellsRowCol(nRow, nCol, block)) nRow = block.top, nCol = block.left;
  grid->m_bPressOverCell = (state & 0x40) != 0;
  const BOOL inside = nRow <= grid->GetRowCount() && nCol <= grid->GetColCount();
  auto activeHere = [&] { return ControlActiveAt(grid, nRow, nCol); };
  CGXGridParam* param = grid->GetParam();
  if (state & 0x04) {
    const BOOL follows = param && param->m_bSelectionFollowsCurrentCell;
    if (follows || !(state & 0x100)) {
      grid->m_bWarningTextDisplayed = FALSE;
      grid->SetCurrentCell(nRow, nCol,
                           grid->m_nMouseFlags >= 0x80
                               ? CGXGridCore::kCellMoveThenUpdate | CGXGridCore::kCellKeepSelection
                               : CGXGridCore::kCellMoveThenUpdate);
      if (grid->m_bWarningTextDisplayed || !inside) return FALSE;
    }
    if (inside && activeHere() && !grid->m_bPrintInProgress)
      (grid->GetCurrentCellControl()->*ops.down)(flags, point.x, point.y, state);
    grid->m_bMovedAway = FALSE;
    return TRUE;
  }
  // The pressed cell (the top-left of its covered block) while it is the active current cell.
  auto pressedHere = [&] {
    CGXRange hit(nHitRow, nHitCol);
    if (grid->GetCoveredCellsRowCol(nHitRow, nHitCol, block)) hit = block;
    return ControlActiveAt(grid, hit.top, hit.left);
  };
  if (state & 0x10) {
    if (activeHere()) {
      (grid->GetCurrentCellControl()->*ops.up)(flags, point.x, point.y, state);
    } else {
      // Released over another cell: the control that took the press still hears the release (its buttons end
      // their press, no click: the state lacks 0x40).
      if (pressedHere()) (grid->GetCurrentCellControl()->*ops.up)(flags, point.x, point.y, state);
      (grid->*ops.clicked)(nRow, nCol, flags, point);
    }
    if (!grid->m_bMovedAway && grid->IsCurrentCell(nRow, nCol) && inside) {
      if (grid->ScrollCellInView(nRow, nCol, kUpdateNow))
        if (CGXControl* control = grid->GetCurrentCellControl()) control->Refresh();
      return TRUE;
    }
    if (param && (param->m_wModeFlags & 3)) grid->SetCurrentCell(nRow, nCol, CGXGridCore::kCellMoveThenUpdate);
    return TRUE;
  }
  if (state & 0x08) {
    // A held button that went down on the active current cell keeps reporting to its control's focus child, also
    // while the mouse is over another cell (the state then lacks 0x40), so a child can follow the press.
    if (pressedHere()) grid->GetCurrentCellControl()->MouseToFocusChild(flags, point.x, point.y, state);
    if (nRow != nHitRow || nCol != nHitCol) grid->m_bMovedAway = TRUE;
  }
  return TRUE;
}

}  // namespace

BOOL CGXGridCore::OnLButtonHitRowCol(ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol, CPoint point,
                                     UINT flags, WORD nHitState) {
  static const ButtonOps ops{&CGXControl::OnLButtonDown, &CGXControl::OnLButtonUp,
                             &CGXGridCore::OnLButtonClickedRowCol};
  return HitRowCol(this, ops, nHitRow, nHitCol, nRow, nCol, point, flags, nHitState);
}

BOOL CGXGridCore::OnMButtonHitRowCol(ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol, CPoint point,
                                     UINT flags, WORD nHitState) {
  static const ButtonOps ops{&CGXControl::OnMButtonDown, &CGXControl::OnMButtonUp,
                             &CGXGridCore::OnMButtonClickedRowCol};
  return HitRowCol(this, ops, nHitRow, nHitCol, nRow, nCol, point, flags, nHitState);
}

BOOL CGXGridCore::OnRButtonHitRowCol(ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol, CPoint point,
                                     UINT flags, WORD nHitState) {
  static const ButtonOps ops{&CGXControl::OnRButtonDown, &CGXControl::OnRButtonUp,
                             &CGXGridCore::OnRButtonClickedRowCol};
  return HitRowCol(this, ops, nHitRow, nHitCol, nRow, nCol, point, flags, nHitState);
}

// ---- button up and mouse move ---------------------------------------------------------------------------------

namespace {

// The point inside the grid area, less the sizing frame's height on the right and at the bottom.
CPoint ClampToGrid(CGXGridCore* grid, CPoint p) {
  RECT area;
  grid->GetGridClientRect(&area);
  const int frame = ::GetSystemMetrics(SM_CYFRAME);
  p.x = std::clamp<LONG>(p.x, area.left, std::max<LONG>(area.left, area.right - frame));
  p.y = std::clamp<LONG>(p.y, area.top, std::max<LONG>(area.top, area.bottom - frame));
  return p;
}

BOOL CallButton(CGXGridCore* grid, Button b, ROWCOL row, ROWCOL col, CPoint point, UINT flags, WORD state) {
  switch (b) {
    case kLeft: return grid->OnLButtonHitRowCol(grid->m_nHitRow, grid->m_nHitCol, row, col, point, flags, state);
    case kMiddle: return grid->OnMButtonHitRowCol(grid->m_nHitRow, grid->m_nHitCol, row, col, point, flags, state);
    default: return grid->OnRButtonHitRowCol(grid->m_nHitRow, grid->m_nHitCol, row, col, point, flags, state);
  }
}

// The cell is the pressed cell or lies in its covered block (one cell on screen, pressed for its top-left cell
// when its control takes the block's clicks).
bool OverPressedCell(CGXGridCore* grid, ROWCOL row, ROWCOL col) {
  if (row == grid->m_nHitRow && col == grid->m_nHitCol) return true;
  CGXRange block;
  return grid->GetCoveredCellsRowCol(row, col, block) && block.IsCellInRange(grid->m_nHitRow, grid->m_nHitCol);
}

// The tracking state with the position bits: over the pressed cell, or away while the last tracked cell is it.
WORD WithPosition(CGXGridCore* grid, WORD state, ROWCOL row, ROWCOL col) {
  if (OverPressedCell(grid, row, col)) return WORD(state | 0x40);
  if (grid->m_nLastTrackRow == grid->m_nHitRow && grid->m_nLastTrackCol == grid->m_nHitCol) return WORD(state | 0x20);
  return state;
}

BOOL ButtonUp(CGXGridCore* grid, Button b, UINT nFlags, CPoint point) {
  MouseButtonScope mouse(grid);
  grid->m_bAutoScrollStopped = TRUE;
  CWnd* wnd = grid->GridWnd();
  if (!HoldsCapture(wnd)) return FALSE;
  point = ClampToGrid(grid, point);
  CGXAbstractGridUserDragSelectRangeImp* drag = grid->m_pUserDragSelectRangeImp;
  if (b == kLeft && drag && drag->OnLButtonUp(grid, point, nFlags)) return TRUE;
  if (grid->m_nMouseFlags) {
    ::ReleaseCapture();
    if (b == kLeft && grid->m_bFillHandle && grid->m_pExcelLikeFillImp)
      grid->m_pExcelLikeFillImp->OnLButtonUp(grid, point, nFlags);
    if (b == kLeft && grid->m_pUserSelectRangeImp) grid->m_pUserSelectRangeImp->OnLButtonUp(grid, point, nFlags);
    ROWCOL row = 0, col = 0;
    grid->HitTest(point, &row, &col);
    const WORD state = WithPosition(grid, WORD(CellState(grid->m_nMouseFlags) | 0x10), row, col);
    row = std::min(row, grid->GetRowCount());
    col = std::min(col, grid->GetColCount());
    CallButton(grid, b, row, col, point, nFlags, state);
    grid->m_nMouseFlags = 0;
  } else if (b == kLeft && grid->m_pUserResizeCellsImp) {
    grid->m_pUserResizeCellsImp->OnLButtonUp(grid, point, nFlags);
  }
  return TRUE;
}

}  // namespace

BOOL CGXGridCore::OnGridLButtonUp(UINT nFlags, CPoint point) { return ButtonUp(this, kLeft, nFlags, point); }
BOOL CGXGridCore::OnGridMButtonUp(UINT nFlags, CPoint point) { return ButtonUp(this, kMiddle, nFlags, point); }
BOOL CGXGridCore::OnGridRButtonUp(UINT nFlags, CPoint point) { return ButtonUp(this, kRight, nFlags, point); }

BOOL CGXGridCore::OnGridMouseMove(UINT nFlags, CPoint point) {
  if (!m_bInitDone) return FALSE;
  if (m_bToolTips && m_pToolTipProxy && !HoldsCapture(m_pGridWnd)) m_pToolTipProxy->OnMouseMove(nFlags, point);
  const CPoint clamped = ClampToGrid(this, point);
  if (m_pUserDragSelectRangeImp && m_pUserDragSelectRangeImp->OnMouseMove(this, clamped, nFlags)) return TRUE;
  if (!m_nMouseFlags) {
    if (m_pUserResizeCellsImp && m_pUserResizeCellsImp->OnMouseMove(this, clamped)) return TRUE;
    if (HCURSOR cursor = UpdateCursor(point)) ::SetCursor(cursor);
    if (!m_bLockCellMouseMove) {
      ROWCOL row = 0, col = 0;
      if (HitTest(point, &row, &col) == 3)
        if (CGXControl* control = GetControl(row, col)) control->OnMouseMove(row, col, nFlags, point.x, point.y);
    }
    UpdateCellTip(point);
    return TRUE;
  }
  if (!HoldsCapture(m_pGridWnd)) return TRUE;
  ROWCOL row = 0, col = 0;
  HitTest(clamped, &row, &col);
  row = std::clamp(row, GetRow(GetHeaderRows() + 1), std::max<ROWCOL>(GetRowCount(), 1));
  col = std::clamp(col, GetCol(GetHeaderCols() + 1), std::max<ROWCOL>(GetColCount(), 1));
  const WORD state = WithPosition(this, WORD(CellState(m_nMouseFlags) | 0x08), row, col);
  const Button b = (m_nHitFlags & MK_LBUTTON) ? kLeft : (m_nHitFlags & MK_MBUTTON) ? kMiddle : kRight;
  CallButton(this, b, row, col, clamped, nFlags, state);
  // A fill drag takes the move: the selection stays while the dotted frame follows the mouse.
  if (m_bFillHandle && m_pExcelLikeFillImp && (m_wGridModeFlags & 0x0200)) {
    m_pExcelLikeFillImp->OnMouseMove(this, clamped, nFlags, row, col);
    return TRUE;
  }
  if (row != m_nLastTrackRow || col != m_nLastTrackCol) {
    if (m_pUserSelectRangeImp) m_pUserSelectRangeImp->OnMouseMove(this, clamped, nFlags, row, col);
    m_nLastTrackRow = row, m_nLastTrackCol = col;
  }
  return TRUE;
}

// ---- double-clicks ------------------------------------------------------------------------------------------------

namespace {

BOOL DoubleClick(CGXGridCore* grid, Button b, UINT nFlags, CPoint point) {
  MouseButtonScope mouse(grid);
  ROWCOL row = 0, col = 0;
  const int hit = PreparePress(grid, b, nFlags, point, row, col);
  if (hit < 0) return TRUE;
  if (hit != 3 && hit != 4) {
    if (b == kLeft && grid->m_pUserResizeCellsImp)
      grid->m_pUserResizeCellsImp->OnLButtonDblClk(grid, point, nFlags, hit, row, col);
    return TRUE;
  }
  CGXRange block;
  if (grid->GetCoveredCellsRowCol(row, col, block)) row = block.top, col = block.left;
  auto activeHere = [&] { return grid->IsCurrentCell(row, col) && grid->IsCurrentCellActive(); };
  if (!activeHere())
    grid->SetCurrentCell(row, col, CGXGridCore::kCellScrollThenUpdate | CGXGridCore::kCellScrollInView);
  BOOL done;
  if (activeHere()) {
    CGXControl* control = grid->GetCurrentCellControl();
    done = b == kLeft ? control->OnLButtonDblClk(nFlags, point.x, point.y)
           : b == kMiddle ? control->OnMButtonDblClk(nFlags, point.x, point.y)
                          : control->OnRButtonDblClk(nFlags, point.x, point.y);
  } else {
    done = b == kLeft ? grid->OnLButtonDblClkRowCol(row, col, nFlags, point)
           : b == kMiddle ? grid->OnMButtonDblClkRowCol(row, col, nFlags, point)
                          : grid->OnRButtonDblClkRowCol(row, col, nFlags, point);
  }
  if (!done) {
    if (b == kLeft) return grid->OnGridLButtonDown(nFlags, point);
    return b == kMiddle ? grid->OnGridMButtonDown(nFlags, point) : grid->OnGridRButtonDown(nFlags, point);
  }
  return TRUE;
}

}  // namespace

BOOL CGXGridCore::OnGridLButtonDblClk(UINT nFlags, CPoint point) { return DoubleClick(this, kLeft, nFlags, point); }
BOOL CGXGridCore::OnGridMButtonDblClk(UINT nFlags, CPoint point) { return DoubleClick(this, kMiddle, nFlags, point); }
BOOL CGXGridCore::OnGridRButtonDblClk(UINT nFlags, CPoint point) { return DoubleClick(this, kRight, nFlags, point); }

// ---- cancel mode ------------------------------------------------------------------------------------------------

BOOL CGXGridCore::OnGridCancelMode() {
  if (!m_bInitDone) return FALSE;
  // A cancelled fill drag takes its dotted frame off the screen.
  if ((m_wGridModeFlags & 0x0200) && m_pExcelLikeFillImp) {
    m_pExcelLikeFillImp->DrawDragFrame(this, CGXRange(), TRUE, FALSE);
    m_wGridModeFlags &= ~0x0200;
  }
  if (m_nMouseFlags) {
    if (m_pUserSelectRangeImp) {
      SetSelection(nullptr);
    } else if (m_pParam && !m_pParam->GetRangeList()->IsEmpty()) {
      m_pParam->GetRangeList()->DeleteAll();
      RedrawGrid(kUpdateInvalidate, TRUE);
    }
    if (m_pParam && (m_pParam->m_wModeFlags & 3))
      SetCurrentCell(0xFFFFFFFF, 0xFFFFFFFF, kCellScrollThenUpdate | kCellScrollInView);
    m_nMouseFlags = 0;
  } else if (m_selDrag.active) {
    OnCancelSelDrag();
  } else if (m_pUserResizeCellsImp) {
    OnCancelUserResize();
  }
  if (m_pParam && m_pParam->m_dwMarker) {
    m_pParam->m_dwMarker = 0;
    RedrawGrid(kUpdateInvalidate, TRUE);
  }
  SetGridCursor(0);
  if (HoldsCapture(m_pGridWnd)) ::ReleaseCapture();
  if (CGXControl* control = GetCurrentCellControl()) control->OnCancelMode();
  return TRUE;
}
