// The grid core's keyboard: every key message of the grid window goes through ProcessKeys, which offers it to the
// current cell's control first and otherwise to one handler per message; moving keys end in the default
// current-cell movement (codes 1-12).
#include <algorithm>

#include "grid/engine/cells/child.h"
#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"

#include "grid/engine/move_codes.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"

namespace {

// GetKeyState gives the key's state as of the message being handled, not of this instant. The high
// bit means pressed; the low bit is only the toggle state, so it is masked out.
bool KeyDown(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

// Returns TRUE when the key was consumed. The order matters: a capture swallows the key, then lead
// bytes are collected, then the current cell's control is asked, and only a key it leaves unused
// reaches the grid's own handlers.
BOOL CGXGridCore::ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt, UINT flags) {
  HWND grid = m_pGridWnd ? m_pGridWnd->GetSafeHwnd() : nullptr;
  // A mouse tracking holds the capture: keys wait, Escape cancels it.
  if (grid && ::GetCapture() == grid) {
    // WM_CANCELMODE is sent, not posted, so the tracking has been told to stop before this call
    // returns. The Escape itself goes no further and does not also cancel an edit.
    if (nMessage == WM_KEYDOWN && nChar == VK_ESCAPE) m_pGridWnd->SendMessage(WM_CANCELMODE);
    return TRUE;
  }
  // A character typed as several bytes is joined first: the cell and the grid only ever see it whole.
  CString text;
  const bool isChar = nMessage == WM_CHAR;
  // The pending flag and the held bytes are members because the bytes of one character arrive in
  // separate WM_CHAR messages and must survive between calls.
  const bool joined = isChar && GxCombineDbcsChar(nChar, text, m_bLeadBytePending, m_sLeadBytes);
  if (joined && text.IsEmpty()) return TRUE;  // a lead byte is held

  ROWCOL row = 0, col = 0;
  // Only keys sent by the grid window itself are offered to the control. A message passed on by
  // another window skips this block and goes straight to the handlers below.
  if (GetCurrentCell(row, col) && pSender && grid && pSender->GetSafeHwnd() == grid) {
    CGXControl* control = GetControl(row, col);
    // The control must be bound to the current cell before it sees the key, or it would act on the
    // cell it was last set up for.
    if (control && !control->IsActiveAt(row, col)) control->SetupForCell(row, col);
    BOOL used = FALSE;
    // The BYTE cast keeps a byte such as 0x81 from being sign-extended into a huge character code.
    // Each pass overwrites the previous answer.
    if (control && joined) {
      // The control joins the bytes again; its answer to the last one counts.
      for (int i = 0; i < text.GetLength(); i++)
        used = control->ProcessKeys(nMessage, (BYTE)text[i], nRepCnt, flags);
    } else if (control) {
      used = control->ProcessKeys(nMessage, nChar, nRepCnt, flags);
    }
    // A key the control used may have changed the cell while it was scrolled out of sight, so the
    // cell is brought into view and painted at once.
    if (used) {
      ScrollCellInView(row, col, kUpdateNow, FALSE);
      m_pGridWnd->UpdateWindow();
      return TRUE;
    }
  }
  switch (nMessage) {
    case WM_KEYDOWN: return OnGridKeyDown(nChar, nRepCnt, flags);
    case WM_KEYUP: return OnGridKeyUp(nChar, nRepCnt, flags);
    case WM_CHAR: return joined ? OnGridDbcsChar(text, nRepCnt, flags) : OnGridChar(nChar, nRepCnt, flags);
    case WM_DEADCHAR: return OnGridDeadChar(nChar, nRepCnt, flags);
    case WM_SYSKEYDOWN: return OnGridSysKeyDown(nChar, nRepCnt, flags);
    case WM_SYSKEYUP: return OnGridSysKeyUp(nChar, nRepCnt, flags);
    case WM_SYSCHAR: return OnGridSysChar(nChar, nRepCnt, flags);
    case WM_SYSDEADCHAR: return OnGridSysDeadChar(nChar, nRepCnt, flags);
  }
  return FALSE;
}

// FALSE leaves the key unhandled. A handled key breaks out of the switch to the common
// UpdateWindow at the end, even when the command itself was refused, as with a paste that CanPaste
// denies.
BOOL CGXGridCore::OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT) {
  HideCellTip();
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT), alt = KeyDown(VK_MENU);
  // A repeat count of 0 still means one step; a held key that arrives with a count of 3 moves
  // three steps in one call.
  const UINT count = std::max<UINT>(nRepCnt, 1);
  ROWCOL row = 0, col = 0;
  const BOOL hasCell = GetCurrentCell(row, col);
  switch (nChar) {
    case VK_BACK:
      if (!ctrl) return FALSE;
      Redo();
      break;
    case VK_TAB:
      if (ctrl) return FALSE;
      // Bypasses any range selection: Tab never extends it.
      if (EndEditing(TRUE, kUpdateInvalidate, TRUE))
        MoveCurrentCellDefault(shift ? GX_MOVE_LEFT : GX_MOVE_RIGHT, 1, TRUE);
      break;
    case VK_RETURN: {
      if (ctrl || shift || alt) return FALSE;
      const WORD direction = m_pParam ? m_pParam->m_wUndoOption : 4;  // the Enter-key direction word
      // Editing is ended first, and a refusal keeps the current cell where it is. A direction of 0
      // still ends the edit but does not move.
      if (EndEditing(TRUE, kUpdateInvalidate, TRUE) && direction != 0) MoveCurrentCell(direction, 1);
      break;
    }
    case VK_ESCAPE:
      if (m_pParam && m_pParam->m_dwMarker) {
        m_pParam->m_dwMarker = 0;
        RedrawGrid(kUpdateInvalidate, TRUE);
      }
      if (CGXControl* control = hasCell ? GetControl(row, col) : nullptr) {
        // If the control turns the cancel down, it is merely redrawn with its content kept.
        // Otherwise it is loaded again from the cell before the notification, so whoever receives
        // that finds the edit already undone.
        if (!control->NotifyCancelRequest()) {
          control->Refresh();
        } else {
          control->SetupForCell(row, col);
          control->Refresh();
          control->NotifyEditingCancelled();
        }
        ScrollCellInView(row, col, kUpdateNow, FALSE);
      }
      // Without a current cell, row and col are still 0 here.
      if (!SelectionFollowsCurrentCell()) ClearSelectionForCell(row, col, FALSE);
      break;
    case VK_PRIOR: MoveCurrentCell(GX_MOVE_PAGE_UP, count); break;
    case VK_NEXT: MoveCurrentCell(GX_MOVE_PAGE_DOWN, count); break;
    case VK_END:
      if (!ctrl) return FALSE;
      MoveCurrentCell(GX_MOVE_BOTTOM_RIGHT, 1);
      break;
    case VK_HOME:
      if (!ctrl) return FALSE;
      MoveCurrentCell(GX_MOVE_TOP_LEFT, 1);
      break;
    // With Ctrl the count makes no difference in the default movement: FindMoveTarget goes to the
    // edge once, whatever nCount is.
    case VK_LEFT: MoveCurrentCell(ctrl ? GX_MOVE_FIRST_COL : GX_MOVE_LEFT, count); break;
    case VK_UP: MoveCurrentCell(ctrl ? GX_MOVE_FIRST_ROW : GX_MOVE_UP, count); break;
    case VK_RIGHT: MoveCurrentCell(ctrl ? GX_MOVE_LAST_COL : GX_MOVE_RIGHT, count); break;
    case VK_DOWN: MoveCurrentCell(ctrl ? GX_MOVE_LAST_ROW : GX_MOVE_DOWN, count); break;
    case VK_INSERT:
      if (ctrl) {
        if (CanCopy()) Copy();
      } else if (shift) {
        if (CanPaste()) Paste();
      } else {
        return FALSE;
      }
      break;
    case VK_DELETE:
      if (shift) {
        if (CanCut()) Cut();
      } else if (CGXControl* control = hasCell ? GetControl(row, col) : nullptr) {
        // While the control is shown in the cell, Delete clears nothing here. NotifyDeleteRequest
        // comes last in the condition, so the control is asked only when clearing is otherwise
        // possible.
        if (!control->IsShownInCell() && m_pClearCellsImp && CanClear() && control->NotifyDeleteRequest())
          Clear(ctrl);
      }
      break;
    case VK_F2: {
      CGXControl* control = hasCell ? GetControl(row, col) : nullptr;
      if (!control) {
        // With no control to edit, F2 acts as Enter. The modifiers are read again in that call, so
        // Ctrl+F2 ends up unhandled there.
        return OnGridKeyDown(VK_RETURN, nRepCnt, 0);
      } else if (!control->IsShownInCell()) {
        // F2 toggles: the first press opens the control in the cell, the next one takes the else
        // branch and ends editing with TRUE. A read-only control or a refused NotifyStartEditing
        // leaves the control closed.
        EndEditing(FALSE, kUpdateNow, TRUE);
        if (!control->IsReadOnly() && control->NotifyStartEditing()) {
          control->ShowInCell(TRUE);
          control->Refresh();
        }
      } else {
        EndEditing(TRUE, kUpdateNow, TRUE);
      }
      break;
    }
    default: return FALSE;
  }
  if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->UpdateWindow();
  return TRUE;
}

BOOL CGXGridCore::OnGridKeyUp(UINT, UINT, UINT) { return FALSE; }

// Windows turns Ctrl plus a letter into a control character: 0x16 is Ctrl+V, 0x03 Ctrl+C, 0x18
// Ctrl+X, 0x1A Ctrl+Z and 0x12 Ctrl+R. These return TRUE even if the command is not possible just
// now.
BOOL CGXGridCore::OnGridChar(UINT nChar, UINT, UINT) {
  switch (nChar) {
    case 0x16:
      if (CanPaste()) Paste();
      return TRUE;
    case 0x03:
      if (CanCopy()) Copy();
      return TRUE;
    case 0x18:
      if (CanCut()) Cut();
      return TRUE;
    case 0x1A: Undo(); return TRUE;
    case 0x12: Redo(); return TRUE;
    // Tab, Enter and Ctrl+Backspace also produce a character after their key-down message. It is
    // swallowed here, as the key-down handler is where these keys act.
    case 0x09:
    case 0x0D:
    case 0x7F: return TRUE;
  }
  return FALSE;
}

BOOL CGXGridCore::OnGridDbcsChar(const CString&, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridDeadChar(UINT, UINT, UINT) { return FALSE; }

BOOL CGXGridCore::OnGridSysKeyDown(UINT nChar, UINT, UINT) {
  // Alt+Backspace arrives as a system key. The Alt test matters because Windows also sends
  // WM_SYSKEYDOWN without Alt when no window has the keyboard focus.
  if (nChar == VK_BACK && KeyDown(VK_MENU)) {
    Undo();
    return TRUE;
  }
  return FALSE;
}

BOOL CGXGridCore::OnGridSysKeyUp(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysChar(UINT, UINT, UINT) { return FALSE; }
BOOL CGXGridCore::OnGridSysDeadChar(UINT, UINT, UINT) { return FALSE; }

// ---- default movement -------------------------------------------------------------------------------------------

// Up or left, through the frozen area and the scrolled-out rows (columns) above the top row.
void CGXGridCore::WalkBackTarget(MoveTarget& t, bool bRows, UINT nCount) {
  const ROWCOL header = bRows ? GetHeaderRows() : GetHeaderCols();
  const ROWCOL frozen = bRows ? GetFrozenRows() : GetFrozenCols();
  const ROWCOL firstShown = bRows ? m_nTopRow : m_nLeftCol;
  const ROWCOL start = bRows ? t.startRow : t.startCol;
  ROWCOL& s = bRows ? t.scrollRows : t.scrollCols;
  ROWCOL r = start;
  for (UINT n = nCount; n > 0; n--) {
    // The header is the limit: the walk ends there and keeps the last target found, if there was
    // one.
    if (r <= header) break;
    if (m_pParam && m_pParam->m_bMovementOption && (r == firstShown || s > 0)) {
      s++;
      r--;
    } else if (r > header + 1 && s == 0) {
      // Row numbers are not contiguous on screen where the frozen area meets the scrolled part, so
      // the step there goes through client positions. With 2 frozen rows and top row 10, up from
      // row 10 goes to client position 2, which is frozen row 2, not to row 9.
      const ROWCOL shownFirst = bRows ? GetRow(frozen + 1) : GetCol(frozen + 1);
      if (frozen <= header || r < firstShown || r > shownFirst) r--;
      else r = bRows ? GetRow(GetClientRow(r) - 1) : GetCol(GetClientCol(r) - 1);
    } else {
      s++;
      const ROWCOL base = bRows ? GetRow(frozen + 1) : GetCol(header + 1);
      // The row is counted back from the first scrolled one: base 10 with s at 1 gives 9. The
      // comparison guards the unsigned subtraction, giving 0 instead of wrapping round.
      if (start > frozen) r = base > s ? base - s : 0;
    }
    ROWCOL fr = bRows ? r : t.startRow, fc = bRows ? t.startCol : r;
    // The search may skip cells that cannot be entered, so f can lie further back than r. On
    // failure the result of the earlier steps stands: if the third of five steps fails, the second
    // one's cell is the target.
    if (!FindNextEnterableCell(bRows ? GX_MOVE_UP : GX_MOVE_LEFT, fr, fc)) break;
    const ROWCOL f = bRows ? fr : fc;
    if (f > frozen && f < firstShown) s += firstShown - f;
    r = f;
    (bRows ? t.row : t.col) = f;
    t.found = true;
  }
}

// Down or right, past the cell's covered block.
void CGXGridCore::WalkForwardTarget(MoveTarget& t, bool bRows, UINT nCount) {
  const ROWCOL count = bRows ? GetRowCount() : GetColCount();
  const ROWCOL frozen = bRows ? GetFrozenRows() : GetFrozenCols();
  const ROWCOL row = t.startRow, col = t.startCol;
  ROWCOL r = bRows ? row : col;
  for (UINT n = nCount; n > 0 && r < count; n--) {
    CGXRange block;
    ROWCOL extra = 0;
    // A covered block is left in a single step. From row 3 in a block ending at row 5, extra is 2
    // and the next row tried is 6.
    if (GetCoveredCellsRowCol(bRows ? r : row, bRows ? col : r, block))
      extra = bRows ? block.bottom - r : block.right - r;
    ROWCOL next = r + 1 + extra;
    // From the frozen area the step is taken in client positions, so it leads to the row shown
    // below and not to one scrolled out of sight.
    if (r <= frozen) next = bRows ? GetRow(GetClientRow(r) + 1 + extra) : GetCol(GetClientCol(r) + 1 + extra);
    ROWCOL fr = bRows ? next : row, fc = bRows ? col : next;
    if (!FindNextEnterableCell(bRows ? GX_MOVE_DOWN : GX_MOVE_RIGHT, fr, fc)) break;
    r = bRows ? fr : fc;
    (bRows ? t.row : t.col) = r;
    t.found = true;
  }
}

// From a start cell in a direction, falling back to another (0 none).
void CGXGridCore::FindTargetFrom(MoveTarget& t, ROWCOL nRow, ROWCOL nCol, int nDirection, int nFallback) {
  // The fallback starts again from nRow and nCol, since the failed search may have changed fr and
  // fc. If both searches fail, t is left as it was.
  ROWCOL fr = nRow, fc = nCol;
  if (FindNextEnterableCell(nDirection, fr, fc) ||
      (nFallback && FindNextEnterableCell(nFallback, fr = nRow, fc = nCol)))
    t.Set(fr, fc);
}

void CGXGridCore::PageDownTarget(MoveTarget& t) {
  // The extent is prepared before the row count is read, so a count changed by that call is the
  // one used below.
  PrepareGridExtent(GetRowCount(), 0);
  const ROWCOL rows = GetRowCount();
  if (m_nTopRow >= rows) return;
  RECT rect;
  GetGridClientRect(&rect);
  ROWCOL bottom = CalcBottomRowFromRect(rect);
  const RECT last = CalcRectFromRowCol(bottom, t.startCol);
  // A bottom row that is cut off does not count as seen, so it heads the next page. With top row
  // 21 and row 40 cut off, bottom becomes 39 and the page is 19 rows, making 40 the new top row.
  if (last.bottom > rect.bottom && bottom > m_nTopRow) bottom--;
  const ROWCOL page = bottom >= m_nTopRow ? bottom - m_nTopRow + 1 : 1;
  ScrollByKey(GX_MOVE_DOWN, page);
  ROWCOL r = t.startRow;
  // The sum is formed in 64 bits so that a row near the upper limit cannot wrap before it is
  // capped at the last row. A start row in the frozen area is not shifted.
  if (r > GetFrozenRows()) r = (ROWCOL)std::min<unsigned long long>((unsigned long long)r + page, rows);
  FindTargetFrom(t, r, t.startCol, GX_MOVE_DOWN, GX_MOVE_UP);
}

void CGXGridCore::PageUpTarget(MoveTarget& t) {
  const ROWCOL frozenRows = GetFrozenRows();
  // Nothing is scrolled out above, so there is no page to turn and the target is sought from the
  // first row below the headers. Past this test the loop below has at least one row to measure.
  if (m_nTopRow <= frozenRows + 1) {
    PrepareGridExtent(GetRowCount(), 0);
    FindTargetFrom(t, std::min(GetHeaderRows() + 1, GetRowCount()), t.startCol, GX_MOVE_DOWN, 0);
    return;
  }
  RECT rect;
  GetGridClientRect(&rect);
  const long long avail = (rect.bottom - rect.top) - CalcSumOfRowHeights(0, frozenRows);
  ROWCOL page = 0;
  long long sum = 0;
  // Rows above the top row are added up until the next one no longer fits under the frozen rows. A
  // first row taller than the space gives 0, which is raised to 1 so that the key still scrolls.
  for (ROWCOL r = m_nTopRow - 1; r > frozenRows; r--) {
    sum += GetRowHeight(r);
    if (sum > avail) break;
    page++;
  }
  page = std::max<ROWCOL>(page, 1);
  ScrollByKey(GX_MOVE_UP, page);
  ROWCOL r = t.startRow;
  // Comparing by addition avoids an unsigned underflow. With 1 frozen row and a page of 20, row 45
  // goes to 25, while row 15 stops at 2, the first row after the frozen one.
  if (r > frozenRows) r = r > page + frozenRows ? r - page : frozenRows + 1;
  ROWCOL fr = r, fc = t.startCol;
  // If nothing can be entered from here upwards, the search turns round and goes down from the
  // same row.
  if (FindNextEnterableCell(GX_MOVE_UP, fr, fc)) {
    t.Set(fr, fc);
  } else {
    PrepareGridExtent(GetRowCount(), 0);
    FindTargetFrom(t, r, t.startCol, GX_MOVE_DOWN, 0);
  }
}

// Fills t with the target and leaves t.found unset when there is none. Some directions already
// scroll the view here, before SetCurrentCell has agreed to the move.
void CGXGridCore::FindMoveTarget(MoveTarget& t, int nDirection, UINT nCount) {
  const ROWCOL headerRows = GetHeaderRows(), headerCols = GetHeaderCols();
  auto firstRowStart = [&]() { return std::min(headerRows + 1, GetRowCount()); };
  auto firstColStart = [&]() {
    // This lambda scrolls as well as computing: with left column 6 it scrolls back 5 columns. Call
    // it once per move.
    if (t.startCol > headerCols && m_nLeftCol > 1) ScrollByKey(GX_MOVE_LEFT, m_nLeftCol - 1);
    return std::min(headerCols + 1, GetColCount());
  };
  switch (nDirection) {
    case GX_MOVE_UP: WalkBackTarget(t, true, nCount); break;
    case GX_MOVE_LEFT: WalkBackTarget(t, false, nCount); break;
    case GX_MOVE_DOWN:
      PrepareGridExtent(GetRowCount(), 0);
      WalkForwardTarget(t, true, nCount);
      break;
    case GX_MOVE_RIGHT:
      PrepareGridExtent(0, GetColCount());
      WalkForwardTarget(t, false, nCount);
      break;
    case GX_MOVE_PAGE_DOWN: PageDownTarget(t); break;
    case GX_MOVE_PAGE_UP: PageUpTarget(t); break;
    case GX_MOVE_FIRST_ROW:
      PrepareGridExtent(GetRowCount(), 0);
      FindTargetFrom(t, firstRowStart(), t.startCol, GX_MOVE_DOWN, 0);
      break;
    case GX_MOVE_LAST_ROW:
      PrepareGridExtent(0xFFFFFFFE, 0);
      // GetRowCount is read after PrepareGridExtent, as that call may change the count.
      FindTargetFrom(t, GetRowCount(), t.startCol, GX_MOVE_UP, 0);
      break;
    case GX_MOVE_FIRST_COL: {
      const ROWCOL c = firstColStart();
      PrepareGridExtent(0, GetColCount());
      FindTargetFrom(t, t.startRow, c, GX_MOVE_RIGHT, 0);
      break;
    }
    case GX_MOVE_LAST_COL:
      PrepareGridExtent(0, 0xFFFFFFFE);
      FindTargetFrom(t, t.startRow, GetColCount(), GX_MOVE_LEFT, 0);
      break;
    case GX_MOVE_TOP_LEFT: {
      PrepareGridExtent(GetRowCount(), GetColCount());
      const ROWCOL c = firstColStart();
      ROWCOL fr = firstRowStart(), fc = c;
      // The second search continues from where the first one left fr and fc, so their order
      // affects the cell found. One success is enough to accept the result.
      const BOOL down = FindNextEnterableCell(GX_MOVE_DOWN, fr, fc);
      const BOOL right = FindNextEnterableCell(GX_MOVE_RIGHT, fr, fc);
      if (down || right) t.Set(fr, fc);
      break;
    }
    case GX_MOVE_BOTTOM_RIGHT: {
      PrepareGridExtent(0xFFFFFFFE, 0xFFFFFFFE);
      ROWCOL fr = GetRowCount(), fc = GetColCount();
      const BOOL up = FindNextEnterableCell(GX_MOVE_UP, fr, fc);
      const BOOL left = FindNextEnterableCell(GX_MOVE_LEFT, fr, fc);
      if (up || left) t.Set(fr, fc);
      break;
    }
  }
}

// Returns whether SetCurrentCell accepted a new cell. The two member flags are set for the
// duration of the move and put back at the single exit; an early return added in between would
// leave them set.
BOOL CGXGridCore::MoveCurrentCellDefault(int nDirection, UINT nCount, BOOL bSelect) {
  nCount = std::max<UINT>(nCount, 1);
  m_bMovingCurrentCell = TRUE;
  const BOOL hold = m_bLockStyleCache;
  ROWCOL row = 0, col = 0;
  const BOOL hasCell = GetCurrentCell(row, col);
  if (!hasCell) {
    // Without a current cell the move starts from the remembered position, clamped in case the
    // grid has shrunk since.
    row = std::min(m_nCurrentRow, GetRowCount());
    col = std::min(m_nCurrentCol, GetColCount());
  } else if (CGXControl* control = GetControl(row, col); !control || !control->GetModify()) {
    // The style cache is locked only while no modified control is involved; pending input leaves
    // the flag as it was.
    m_bLockStyleCache = TRUE;
  }

  MoveTarget t;
  t.startRow = t.row = row;
  t.startCol = t.col = col;
  FindMoveTarget(t, nDirection, nCount);

  const ROWCOL headerRows = GetHeaderRows(), headerCols = GetHeaderCols();
  BOOL moved = FALSE;
  // Header cells never become current through this path. Landing on the start cell counts as no
  // move only if it is already current.
  const bool noMove = !t.found || (hasCell && t.row == row && t.col == col) || t.row <= headerRows ||
                      t.col <= headerCols;
  if (noMove) {
    // Without a current cell the start cell still becomes current.
    t.row = row, t.col = col;
  }
  if (!noMove || (!hasCell && row > headerRows && col > headerCols)) {
    UINT flags = kCellKeepSelection | kCellScrollInView | kCellScrollThenUpdate;
    if (SelectionFollowsCurrentCell() && bSelect) {
      CGXRangeList* selection = m_pParam->GetRangeList();
      // The selection is kept when the target lies inside it and cleared when it lies outside.
      // With bSelect FALSE, as for Tab, this block is skipped and the keep flag stays.
      if (!selection->IsEmpty() && !selection->IsCellInList(t.row, t.col)) ClearSelectionForCell(t.row, t.col, FALSE);
      flags = kCellScrollInView | kCellScrollThenUpdate;
    }
    moved = SetCurrentCell(t.row, t.col, flags);
    if (moved) {
      // A target in the frozen area is visible anyway, so making it current does not bring back
      // the rows scrolled out behind it. The counts gathered by WalkBackTarget do that, and only
      // after the move was accepted.
      if (t.scrollRows && t.row <= GetFrozenRows()) ScrollByKey(GX_MOVE_UP, t.scrollRows);
      if (t.scrollCols && t.col <= GetFrozenCols()) ScrollByKey(GX_MOVE_LEFT, t.scrollCols);
    }
  }
  m_bMovingCurrentCell = FALSE;
  m_bLockStyleCache = hold;
  return moved;
}
