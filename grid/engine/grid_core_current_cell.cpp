// The grid core's current cell: how it is stored and queried, how it moves (leaving the old cell with validation
// and storing of its value, entering the new one), how editing ends, the warning of a refused value and what
// activation does to the current cell.
#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/move_codes.h"
#include "grid/model/param/data.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "grid/model/base/range_list.h"
#include "platform/dialogs/message_box.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/message_queue.h"

namespace {

// A missing grid or one whose window is not created yet gives a null handle and so FALSE.
// ::IsChild also accepts windows nested deeper, such as a child of a cell's edit window.
bool IsGridOrChild(CWnd* grid, HWND hwnd) {
  HWND g = grid ? grid->GetSafeHwnd() : nullptr;
  return g && hwnd && (hwnd == g || ::IsChild(g, hwnd));
}

// A style that does not set the attribute counts as enabled; a cell is disabled only when its
// style includes the attribute with the value FALSE.
BOOL StyleEnabled(const CGXStyle& style) { return !style.GetIncludeEnabled() || style.GetEnabled(); }

}  // namespace

// ---- queries and storage ------------------------------------------------------------------------------------------

BOOL CGXGridCore::GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL bIgnorePrint) {
  // Both outputs are filled even when the answer is FALSE, so the result has to be tested before
  // they are used.
  nRow = m_nCurrentRow;
  nCol = m_nCurrentCol;
  // The query also drops a position that the grid has outgrown: with row 10 current and only 8
  // rows left, the current cell ends here.
  if (m_bCurrentCell && (m_nCurrentRow > GetRowCount() || m_nCurrentCol > GetColCount())) m_bCurrentCell = FALSE;
  return m_bCurrentCell && (bIgnorePrint || !m_bPrintInProgress);
}

BOOL CGXGridCore::IsCurrentCell(ROWCOL nRow, ROWCOL nCol, BOOL bIgnorePrint) {
  ROWCOL row = 0, col = 0;
  if (!GetCurrentCell(row, col, bIgnorePrint)) return FALSE;
  // 0xFFFFFFFF stands for any row or any column, so (5, 0xFFFFFFFF) asks whether the current cell
  // lies in row 5.
  return (nRow == 0xFFFFFFFF || nRow == row) && (nCol == 0xFFFFFFFF || nCol == col);
}

BOOL CGXGridCore::StoreCurrentCell(ROWCOL nRow, ROWCOL nCol) {
  if (nRow > GetRowCount() || nCol > GetColCount()) return FALSE;
  StoreCurrentCell(TRUE, nRow, nCol);
  return TRUE;
}

// This form does not check the position against the counts. With bSet FALSE it clears just the
// flag; the old coordinates, control and style stay in their members.
void CGXGridCore::StoreCurrentCell(BOOL bSet, ROWCOL nRow, ROWCOL nCol) {
  if (!bSet) {
    m_bCurrentCell = FALSE;
    return;
  }
  // The cell's registered control, not the one of the cell that was current.
  m_bCurrentCell = FALSE;
  // GetControl answers the cached pointer when the flag is set and the coordinates match. Flag and
  // pointer are cleared first, so that storing the same cell again looks the control up afresh
  // from the cell's style.
  m_pCurrentControl = nullptr;
  m_pCurrentControl = GetControl(nRow, nCol);
  m_bCurrentCell = TRUE;
  m_nCurrentRow = nRow;
  m_nCurrentCol = nCol;
  m_styleCurrentCell.Free();
  m_styleCurrentCell = GetCellStyle(nRow, nCol);
  if (m_pParam) {
    // The position is mirrored in the parameter object, row in slot 1 and column in slot 2.
    m_pParam->m_anInitOptions[1] = nRow;
    m_pParam->m_anInitOptions[2] = nCol;
  }
}

CGXControl* CGXGridCore::GetCurrentCellControl() {
  ROWCOL row = 0, col = 0;
  return GetCurrentCell(row, col) ? GetControl(row, col) : nullptr;
}

// Active means here that the control is shown in the cell, which is a different question from the
// control's own IsActive.
BOOL CGXGridCore::IsCurrentCellActive() {
  CGXControl* control = GetCurrentCellControl();
  return control && control->IsShownInCell();
}

// The current cell gets its cached control. Other cells are looked up by the control id of their
// style alone, so two cells with the same id ask for the same control; that is why callers run
// SetupForCell before using it for a cell.
CGXControl* CGXGridCore::GetControl(ROWCOL nRow, ROWCOL nCol) {
  if (m_pCurrentControl && m_bCurrentCell && nRow == m_nCurrentRow && nCol == m_nCurrentCol)
    return m_pCurrentControl;
  return GetRegisteredControl(GetCellStyle(nRow, nCol).GetControlId());
}

void CGXGridCore::MarkEditHeader(ROWCOL nRow, ROWCOL nCol, int nKind, UINT flags) {
  if (m_pMarkEditHeaderImp) m_pMarkEditHeaderImp->UpdateHeaderMarks(this, nRow, nCol, nKind, flags);
}

// ---- pending keys, focus and warnings -----------------------------------------------------------------------------

void CGXGridCore::DropPendingKeys(BOOL bOnlyGridChild) {
  // Removes what is queued and stops when none is left (the focus staying on a cell window is no reason to wait).
  MSG msg;
  // The focus is read again on each turn, since it may change between two messages. The loop ends
  // when no window has the focus, when the focus is outside the wanted windows or when no key
  // message is left.
  for (;;) {
    HWND focus = ::GetFocus();
    if (!focus || !::IsWindow(focus)) return;
    // ::IsChild is FALSE for the grid window itself, so in this mode keys waiting for the grid
    // stay queued and just those typed into a window inside it are thrown away.
    if (bOnlyGridChild && !(m_pGridWnd && ::IsChild(m_pGridWnd->GetSafeHwnd(), focus))) return;
    if (!::PeekMessage(&msg, focus, WM_KEYFIRST, 0x109, PM_REMOVE)) return;
  }
}

void CGXGridCore::RestoreFocusAfterRefusal(HWND hFocus, BOOL bShown) {
  // Without a shown control, or when the window has been destroyed or hidden meanwhile, the focus
  // stays where it is.
  if (!bShown || !hFocus || !::IsWindow(hFocus) || !::IsWindowVisible(hFocus)) return;
  ::SetFocus(hFocus);
  if (IsGridOrChild(m_pGridWnd, hFocus)) m_bActiveFrame = TRUE;
}

void CGXGridCore::DisplayWarningText() {
  if (m_sWarningText.IsEmpty()) return;
  // The flag stays set while the message box is open. The box takes the focus away, and
  // OnGridActivate returns early on this flag, so a deactivation does not validate the same cell a
  // second time.
  const BOOL validating = m_bValidatingCell;
  m_bValidatingCell = TRUE;
  HWND focus = ::GetFocus();
  DropPendingKeys(FALSE);
  ROWCOL row = 0, col = 0;
  // The refused cell is brought into view before the box opens, so the user sees which value is
  // meant.
  if (GetCurrentCell(row, col)) ScrollCellInView(row, col, kUpdateNow, FALSE);
  // The message box runs its own message loop, in which handlers may change the member; the copy
  // keeps the shown text stable.
  const CString text = m_sWarningText;
  AfxMessageBox(text, MB_OK);
  m_bWarningTextDisplayed = TRUE;
  if (focus && ::IsWindow(focus)) {
    ::SetFocus(focus);
    if (IsGridOrChild(m_pGridWnd, focus)) m_bActiveFrame = TRUE;
  }
  // The previous value goes back instead of FALSE, because LeaveCurrentCell and
  // ValidateCurrentCell call this in the middle of their own validation.
  m_bValidatingCell = validating;
  m_sWarningText.Empty();
}

// ---- moving the current cell ------------------------------------------------------------------------------------

BOOL CGXGridCore::SelectionFollowsCurrentCell() const { return m_pParam && m_pParam->m_bSelectionFollowsCurrentCell; }

// Clears the selection through the range-selection feature and selects the one cell below the headers.
void CGXGridCore::ClearSelectionForCell(ROWCOL nRow, ROWCOL nCol, BOOL bSelect) {
  if (!m_pUserSelectRangeImp) return;
  SetSelection(nullptr);
  // A header cell gets no selection of its own: the old selection is gone and nothing replaces it.
  if (bSelect && nRow > GetHeaderRows() && nCol > GetHeaderCols()) SelectRange(CGXRange(nRow, nCol), TRUE, TRUE);
}

// The frame of a cell that just became current, drawn at once instead of waiting for a paint.
void CGXGridCore::DrawCurrentCellFrameNow(ROWCOL nRow, ROWCOL nCol, CGXControl* pControl, BOOL bInSelection) {
  if (!m_pGridWnd || !m_pGridWnd->GetSafeHwnd() || !m_pGridWnd->IsWindowVisible()) return;
  CClientDC dc(m_pGridWnd);
  RECT area;
  GetGridClientRect(&area);
  // Drawing outside a paint message is not limited to the cell area by itself, so the frame is
  // clipped to the grid's rectangle.
  dc.IntersectClipRect(&area);
  const RECT rect = CalcRectFromRowCol(nRow, nCol);
  // A selected cell turns from the selected look into the current cell's ring.
  if (bInSelection && m_pParam && m_pParam->m_bInvertSelection) {
    m_bInvertWholeCellOnce = TRUE;
    DrawInvertCell(&dc, nRow, nCol, rect.left, rect.top, rect.right, rect.bottom);
  }
  if (!::IsRectEmpty(&rect)) pControl->DrawCurrentCellFrame(&dc, SubtractBorders(rect, GetCellStyle(nRow, nCol)));
}

// Leaves the old cell: validates and stores its value; TRUE when the leave is refused (the old cell stays current).
BOOL CGXGridCore::LeaveCurrentCell(ROWCOL nRow, ROWCOL nCol, ROWCOL oldRow, ROWCOL oldCol, CGXControl* oldControl,
                                   int kind, UINT flags, BOOL& oldShown) {
  BOOL refused = FALSE;
  const BOOL modified = oldControl->GetModify();
  const BOOL active = oldControl->IsActive();
  // The typed text is kept from before validation and storing, so that a refused leave can put it
  // back into the control.
  CString savedText;
  if (active) oldControl->GetCurrentText(savedText);
  m_bValidatingCell = TRUE;
  m_bWarningTextDisplayed = FALSE;
  HWND focus = ::GetFocus();
  // The caller needs this answer later, when the control may already be hidden: EnterCurrentCell
  // uses it to tell a shown control from a plain cell.
  oldShown = oldControl->IsShownInCell();
  if (oldShown) DropPendingKeys(TRUE);

  if (!CanSelectCurrentCell(FALSE, nRow, nCol, oldRow, oldCol)) {
    // DisplayWarningText returns at once on an empty text and would leave the focus alone, so a
    // silent refusal restores it here. With a text, that method sets the focus back itself after
    // the box.
    if (m_sWarningText.IsEmpty()) RestoreFocusAfterRefusal(focus, oldShown);
    DisplayWarningText();
    oldControl->Refresh();
    refused = TRUE;
  } else {
    // An older message of the data store is removed, so that one found further down comes from
    // this storing.
    ClearDataMessage();
    BOOL stored = TRUE, valueStored = FALSE;
    // An unmodified cell skips storing and counts as stored, while valueStored stays FALSE, so
    // later a refresh of the control is enough.
    if (modified) valueStored = stored = oldControl->StoreValue();
    if (stored) {
      // The control can still refuse after its value was written. Then stored is FALSE and
      // valueStored TRUE, and the old cell is kept but redrawn in full.
      if (active) stored = oldControl->NotifyEndEditing();
      if (modified) {
        // The store recalculates first; Recalc then repaints the visible cells whose values
        // changed and passes a hint to the other views.
        RecalcData(FALSE);
        Recalc(FALSE, nullptr, TRUE);
      }
    }
    // A warning set by the control wins; the store's message is taken over just when there is
    // none.
    if (m_sWarningText.IsEmpty()) {
      CString message;
      if (GetDataMessage(message)) m_sWarningText = message;
      ClearDataMessage();
    }
    if (m_bWarningRequested) m_bWarningTextDisplayed = TRUE;

    auto redrawOld = [&]() {
      if (valueStored) RedrawCell(oldRow, oldCol, flags ? flags : kUpdateInvalidate);
      else oldControl->Refresh();
    };
    if (!stored) {
      // Refused: the old cell stays current with the user's text, shown and modified.
      if (m_sWarningText.IsEmpty()) RestoreFocusAfterRefusal(focus, oldShown);
      DisplayWarningText();
      // Storing the old cell again looks its control up anew, and the steps below put it back into
      // the editing state with the saved text.
      StoreCurrentCell(TRUE, oldRow, oldCol);
      oldControl->HideCaretAndFocus();
      if (!oldControl->IsActiveAt(oldRow, oldCol)) oldControl->SetupForCell(oldRow, oldCol);
      oldControl->ShowInCell(TRUE);
      oldControl->SetModify(TRUE);
      oldControl->SetValue(savedText);
      redrawOld();
      refused = TRUE;
    } else {
      // From here on GetCurrentCell answers FALSE, until the enter step stores a cell. Code called
      // while the old control is hidden and notified therefore no longer finds it as current.
      m_bCurrentCell = FALSE;
      if (oldControl->IsActive()) oldControl->HideCaretAndFocus();
      oldControl->ShowInCell(FALSE);
      // The control is told the target cell, and its answer decides whether headers and old cell
      // are redrawn.
      const BOOL redraw = oldControl->NotifyLeftCell(nRow, nCol);
      if (!m_sWarningText.IsEmpty()) DisplayWarningText();
      // EndEditing keeps the cached style and control while this lock is set. It covers the redraw
      // and the window update below, and then the earlier value returns, as a caller may hold the
      // lock already.
      const BOOL hold = m_bLockStyleCache;
      if (redraw) {
        m_bLockStyleCache = TRUE;
        MarkEditHeader(oldRow, oldCol, kind, flags);
        redrawOld();
      }
      oldControl->Deactivate();
      // The window is painted after Deactivate, so the old cell is drawn without its editing
      // control.
      if ((flags & kCellUpdateWindow) && m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->UpdateWindow();
      m_bLockStyleCache = hold;
      m_pCurrentControl = nullptr;
    }
  }
  m_bValidatingCell = FALSE;
  return refused;
}

// Enters the new cell; TRUE when it may not be entered.
BOOL CGXGridCore::EnterCurrentCell(ROWCOL nRow, ROWCOL nCol, ROWCOL oldRow, ROWCOL oldCol, CGXControl* oldControl,
                                   BOOL sameCell, BOOL oldShown, UINT flags) {
  BOOL refused = FALSE;
  bool enter = true, ask = true;
  // 6. The same cell: a shown control had its value stored and stays current; else it is set up again.
  if (oldControl && sameCell) {
    if (oldShown) {
      // The leave step has cleared the current cell even though the target is the same one, so it
      // is stored again. EndEditing relies on this path to save a value without moving.
      StoreCurrentCell(TRUE, nRow, nCol);
      oldControl->SetupForCell(nRow, nCol);
      if (!ScrollCellInView(nRow, nCol, flags, FALSE)) oldControl->Refresh();
      enter = false;
    } else {
      // Coming back to the cell just left needs no permission, so a cell disabled in the meantime
      // can stay current.
      ask = false;
    }
  }
  if (enter) {
    // 7.1 May the new cell be entered?
    if (ask && !CanSelectCurrentCell(TRUE, nRow, nCol, oldRow, oldCol)) {
      // The old cell has already been left, so it is made current again if it may still be
      // entered. If not, the grid is left without a current cell.
      if (oldControl && CanSelectCurrentCell(TRUE, oldRow, oldCol, oldRow, oldCol)) {
        StoreCurrentCell(TRUE, oldRow, oldCol);
        MarkEditHeader(oldRow, oldCol, 0, kUpdateNow);
        oldControl->SetupForCell(oldRow, oldCol);
        oldControl->Refresh();
      }
      refused = TRUE;
    } else if (m_pParam && m_pParam->m_anOptionsAfterGridLine[0]) {
      // 7.2 Stored without drawing.
      StoreCurrentCell(TRUE, nRow, nCol);
      if (CGXControl* control = GetControl(nRow, nCol)) control->SetupForCell(nRow, nCol);
    } else {
      // 7.3 Focus, store, set the control up.
      const BOOL inSelection = m_pParam && m_pParam->GetRangeList()->IsCellInList(nRow, nCol);
      if (!(flags & kCellKeepFocus) && m_pGridWnd && m_pGridWnd->GetSafeHwnd() && m_pGridWnd->IsWindowVisible()) {
        // SetFocus sends its focus messages before it returns; the flag is set for that time, so
        // their handlers can tell this focus change from one by the user.
        m_bSettingFocus = TRUE;
        m_pGridWnd->SetFocus();
        m_bSettingFocus = FALSE;
      }
      // The cell is stored before its control is fetched, so GetControl finds the pointer just
      // cached and the set-up works on that object.
      StoreCurrentCell(TRUE, nRow, nCol);
      CGXControl* control = GetControl(nRow, nCol);
      if (control) control->SetupForCell(nRow, nCol);
      if (control && (flags & kCellShowControl)) control->ShowInCell(TRUE);
      // 7.4 The frame of the new cell at once, or its control refreshes.
      if (control && m_pParam && m_pParam->m_wCurrentCellFrameOption != 1) {
        if (!control->IsShownInCell() && !sameCell && m_pParam->m_wCurrentCellOption != 4)
          DrawCurrentCellFrameNow(nRow, nCol, control, inSelection);
        else
          control->Refresh();
      }
      // 7.5
      if (flags & kCellScrollInView) ScrollCellInView(nRow, nCol, flags, FALSE);
    }
  }
  return refused;
}

// Makes a cell current and answers whether that succeeded. The old cell is left first, and a
// refusal there stops the move before the new cell is touched. The position is passed by value, so
// a caller does not learn when a covered block's corner was taken instead.
BOOL CGXGridCore::SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags) {
  // 1. The extent hook may grow the grid; a covered cell stands for its block's top-left cell.
  PrepareGridExtent(nRow, nCol);
  CGXRange block;
  if (GetCoveredCellsRowCol(nRow, nCol, block)) {
    // With a block over rows 2 to 4 and columns 3 to 5, a request for (3, 4) becomes (2, 3).
    nRow = block.top;
    nCol = block.left;
  }

  // 2. The kind of move and the old control.
  ROWCOL oldRow = 0, oldCol = 0;
  const BOOL hadCell = GetCurrentCell(oldRow, oldCol);
  // The kind is -1 for the same cell, 1 for a move within the row, 2 for one within the column and
  // 0 for the rest, including a start in the headers or without a current cell. Going from (3, 2)
  // to (3, 5) gives 1.
  int kind = 0;
  if (hadCell && oldRow > GetHeaderRows() && oldCol > GetHeaderCols()) {
    if (oldRow == nRow && oldCol == nCol) kind = -1;
    else if (oldRow == nRow) kind = 1;
    else if (oldCol == nCol) kind = 2;
  }
  CGXControl* oldControl = hadCell ? GetControl(oldRow, oldCol) : nullptr;
  const BOOL sameCell = hadCell && oldRow == nRow && oldCol == nCol;
  BOOL oldShown = FALSE;
  BOOL refused = FALSE;

  // 3. Leave the old cell: validate and store its value.
  if (oldControl) refused = LeaveCurrentCell(nRow, nCol, oldRow, oldCol, oldControl, kind, flags, oldShown);

  // 4, 5. A refused leave, or a cell beyond the counts, ends here.
  if (!refused && (nRow > GetRowCount() || nCol > GetColCount())) refused = TRUE;

  if (!refused) refused = EnterCurrentCell(nRow, nCol, oldRow, oldCol, oldControl, sameCell, oldShown, flags);

  // 8. Repaint and mark the headers.
  if ((flags & kCellUpdateWindow) && m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->UpdateWindow();
  // A refused move marks nothing here, and with kind -1 the headers already belong to this cell.
  if (kind != -1 && !refused) MarkEditHeader(nRow, nCol, kind, flags);

  // 9. The other views of the document follow, without scrolling and without echoing back.
  if (!refused && m_pParam && m_pParam->m_anInitOptions[0] && !(flags & kCellNoOtherViews) && m_pUpdateHintImp &&
      m_bHintsEnabled)
    m_pUpdateHintImp->HintCurrentCell(
        this, nRow, nCol, (flags & ~UINT{kCellScrollInView}) | kCellKeepFocus | kCellNoOtherViews | kCellKeepSelection);

  // 10. The selection follows the current cell.
  if (!refused && SelectionFollowsCurrentCell() && !(flags & kCellKeepSelection)) {
    // The selection is left alone when the new cell lies in a covered block or is already
    // selected; otherwise it shrinks to the new cell.
    CGXRange covered;
    if (!GetCoveredCellsRowCol(nRow, nCol, covered) && !m_pParam->GetRangeList()->IsCellInList(nRow, nCol))
      ClearSelectionForCell(nRow, nCol, TRUE);
  }

  // Observers and the change hook are told last, when cell, control and selection are settled.
  if (!refused) OnMovedCurrentCell(nRow, nCol);
  return !refused;
}

// The flag picks between two questions. With bEnter it asks whether (nRow, nCol) exists and is
// enabled; without it, whether the cell at the other position may be left, which validates a
// modified control there.
BOOL CGXGridCore::CanSelectCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOtherRow, ROWCOL nOtherCol) {
  if (bEnter) {
    if (nRow > GetRowCount() || nCol > GetColCount()) return FALSE;
    return StyleEnabled(GetCellStyle(nRow, nCol));
  }
  CGXControl* control = GetControl(nOtherRow, nOtherCol);
  // The warning is reset before validating, so a text found afterwards belongs to this check.
  SetWarningText(nullptr);
  return !control || !control->GetModify() || control->ValidateValue();
}

// Without a current cell there is nothing to end and the answer is TRUE, unless another view
// reports a failure through the hint.
BOOL CGXGridCore::EndEditing(BOOL bStore, UINT flags, BOOL bHint) {
  BOOL result = TRUE;
  ROWCOL row = 0, col = 0;
  if (GetCurrentCell(row, col)) {
    CGXControl* control = GetControl(row, col);
    if (!control) return result;
    if (!bStore) {
      // Dropping the cached style and control makes the next query read them afresh. The local
      // pointer still serves the steps below.
      if (!m_bLockStyleCache) {
        m_styleCurrentCell.Free();
        m_pCurrentControl = nullptr;
      }
      if (control->IsShownInCell()) result = control->NotifyCancelRequest();
      control->SetupForCell(row, col);
      control->Refresh();
      control->NotifyEditingCancelled();
    } else {
      // Setting the same cell again runs the whole leave step, so validation, storing and warnings
      // work just as in a real move.
      if (control->IsShownInCell()) result = SetCurrentCell(row, col, flags);
      if (!m_bLockStyleCache) {
        m_styleCurrentCell.Free();
        m_pCurrentControl = nullptr;
      }
    }
  }
  // The hint call stands before the && so that the other views are told even when ending the edit
  // failed here.
  if (bHint && m_pUpdateHintImp && m_bHintsEnabled) result = m_pUpdateHintImp->HintEndEditing(this, bStore, flags) && result;
  return result;
}

// Directions 1 and 3 search the rows, 2 and 4 the columns; 3 and 4 count up, 1 and 2 down. The
// starting cell is tested too, so a caller who wants the next cell has to step on first. The
// position changes just on success.
BOOL CGXGridCore::FindNextEnterableCell(int nDirection, ROWCOL& nRow, ROWCOL& nCol) {
  if (nDirection < 1 || nDirection > 4) return FALSE;
  const bool rows = nDirection == 1 || nDirection == 3;
  const bool forward = nDirection == 3 || nDirection == 4;
  const ROWCOL count = rows ? GetRowCount() : GetColCount();
  ROWCOL i = rows ? nRow : nCol;
  // Index 0 is never a result. Counting down from 1 reaches 0 and ends the loop before the
  // unsigned value could wrap.
  while (i > 0 && i <= count) {
    const ROWCOL row = rows ? i : nRow, col = rows ? nCol : i;
    // Rows and columns of zero size are hidden and are passed over.
    if ((rows ? GetRowHeight(i) : GetColWidth(i)) > 0) {
      CGXRange block;
      const BOOL covered = GetCoveredCellsRowCol(row, col, block);
      // Within a covered block just its first row or column counts. With a block over rows 2 to 4,
      // a search down from row 3 skips 3 and 4 and tests row 5.
      const bool inside = covered && (rows ? block.top != row : block.left != col);
      if (!inside && StyleEnabled(GetCellStyle(covered ? block.top : row, covered ? block.left : col))) {
        (rows ? nRow : nCol) = i;
        return TRUE;
      }
    }
    if (forward) {
      // At the largest index another step would wrap to 0, so the search ends here.
      if (i == 0xFFFFFFFF) break;
      i++;
    } else {
      i--;
    }
  }
  return FALSE;
}

// Takes the control out of the cell without moving the current cell. With bStore, a modified value
// that passes validation is written first; the control is deactivated in either case.
void CGXGridCore::TransferCurrentCell(BOOL bStore) {
  ROWCOL row = 0, col = 0;
  if (!GetCurrentCell(row, col)) return;
  CGXControl* control = GetControl(row, col);
  if (!control) return;
  if (bStore && CanSelectCurrentCell(FALSE, row, col, row, col) && control->GetModify()) control->StoreValue();
  control->Deactivate();
}

void CGXGridCore::HideCurrentCellCaret() {
  if (CGXControl* control = GetCurrentCellControl()) control->HideCaretAndFocus();
}

BOOL CGXGridCore::MoveCurrentCell(int nDirection, UINT nCount) {
  // The range-selection helper, when present, takes over the whole move, since moving and
  // selecting by keyboard belong together.
  if (m_pUserSelectRangeImp) return m_pUserSelectRangeImp->MoveCurrentCell(this, nDirection, nCount);
  return MoveCurrentCellDefault(nDirection, nCount, TRUE);
}

void CGXGridCore::OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol) {
  NotifyLibraryObservers();
  // Observers hear of each successful SetCurrentCell, but the change hook runs just when the
  // position differs from the last one reported. Storing cell (4, 2) in place does not call it
  // again.
  if (nRow != m_nLastNotifiedRow || nCol != m_nLastNotifiedCol) OnChangedCurrentCell(nRow, nCol);
  m_nLastNotifiedRow = nRow;
  m_nLastNotifiedCol = nCol;
}

void CGXGridCore::OnChangedCurrentCell(ROWCOL, ROWCOL) {}

// ---- validation, activation, goto -------------------------------------------------------------------------------

BOOL CGXGridCore::ValidateCurrentCell(BOOL bSkip) {
  if (bSkip) return TRUE;
  BOOL result = TRUE;
  m_bValidatingCell = TRUE;
  ROWCOL row = 0, col = 0;
  CGXControl* control = GetCurrentCell(row, col) ? GetControl(row, col) : nullptr;
  // A control that is not shown holds no open input, so it passes unchecked. This method validates
  // and does not store.
  if (control && control->IsShownInCell()) {
    HWND focus = ::GetFocus();
    DropPendingKeys(TRUE);
    if (!control->ValidateValue()) {
      if (m_sWarningText.IsEmpty()) RestoreFocusAfterRefusal(focus, TRUE);
      DisplayWarningText();
      m_bRefreshOnSetFocus = TRUE;
      result = FALSE;
    }
  }
  m_bValidatingCell = FALSE;
  return result;
}

BOOL CGXGridCore::OnGridActivate(BOOL bActivate) {
  if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->SendMessage(WM_CANCELMODE);
  // Find and replace then works on the grid activated last.
  if (bActivate) GXGetFindReplaceState()->m_pActiveGrid = this;
  // This is the case of the warning box taking the focus: the grid keeps its active state, and the
  // cell is not validated again.
  if (!bActivate && m_bValidatingCell) return FALSE;
  m_bActiveFrame = bActivate;
  if (m_bValidatingCell || !m_bInitDone || !m_pParam) return FALSE;
  if (!bActivate && m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->SendMessage(WM_CANCELMODE);

  BOOL result = TRUE;
  ROWCOL row = 0, col = 0;
  CGXControl* control = GetCurrentCell(row, col) ? GetControl(row, col) : nullptr;
  // An open drop-down pop-up (the pop-up lock) takes the focus from the grid without ending the cell's editing.
  if (control && m_pAppData->m_nLock == 0 && m_pAppData->m_nPopupLock == 0) {
    if (bActivate) {
      if (m_pParam->m_wCurrentCellOption & CGXGridParam::kActivateAtOnce) control->ShowInCell(TRUE);
      control->Refresh();
    } else if (!control->IsActive()) {
      RedrawCell(row, col, kUpdateInvalidate);
    } else if (CanSelectCurrentCell(FALSE, row, col, row, col)) {
      // The state is read now because SetModify(FALSE) below clears it, while the recalculation
      // after that still depends on it.
      const BOOL modified = control->GetModify();
      BOOL ok = modified ? control->StoreValue() : TRUE;
      if (ok) {
        // Unlike leaving a cell, this ends the editing but keeps the cell current, so the user
        // finds the same cell on returning.
        ok = control->NotifyEndEditing();
        control->ShowInCell(FALSE);
        control->SetModify(FALSE);
        control->Refresh();
      }
      if (modified) {
        RecalcData(FALSE);
        Recalc(FALSE, nullptr, TRUE);
      }
      result = ok;
    } else {
      result = FALSE;
    }
  }
  if (bActivate) {
    UpdateFontMetrics();
    UpdateScrollbars(TRUE, FALSE);
  }
  if (result && bActivate) NotifyLibraryObservers();
  return result;
}

// Codes 0 to 3 go to the first, previous, next and last row; code 4 goes to the row given by the
// count. Other codes answer FALSE.
BOOL CGXGridCore::OnGotoMessage(int nCode, long nCount) {
  switch (nCode) {
    case 0: return MoveCurrentCell(GX_MOVE_FIRST_ROW, 1);
    case 1: return MoveCurrentCell(GX_MOVE_UP, 1);
    case 2: return MoveCurrentCell(GX_MOVE_DOWN, 1);
    case 3: return MoveCurrentCell(GX_MOVE_LAST_ROW, 1);
    case 4: {
      if (nCount < 0) return FALSE;
      // The count starts after the headers and is capped at the last row: with one header row, 7
      // leads to row 8, or to row 5 if the grid ends there.
      const ROWCOL row = std::min<ROWCOL>(GetHeaderRows() + (ROWCOL)nCount, GetRowCount());
      const ROWCOL col = std::min<ROWCOL>(GetHeaderCols() + 1, GetColCount());
      const BOOL moved = SetCurrentCell(row, col, kCellScrollThenUpdate | kCellScrollInView);
      // The grid takes the focus even when the move was refused.
      if (m_pGridWnd && m_pGridWnd->GetSafeHwnd()) m_pGridWnd->SetFocus();
      return moved;
    }
  }
  return FALSE;
}

// Code 4 follows the same row rule as OnGotoMessage but does not set the focus itself at the end.
// Codes 0 to 3 are passed on with a count of 1, and nRecord is then ignored.
BOOL CGXGridCore::MoveRecord(int nCode, long nRecord) {
  if (nCode == 4) {
    if (nRecord < 0) return FALSE;
    return SetCurrentCell(std::min<ROWCOL>(GetHeaderRows() + (ROWCOL)nRecord, GetRowCount()),
                          std::min<ROWCOL>(GetHeaderCols() + 1, GetColCount()),
                          kCellScrollThenUpdate | kCellScrollInView);
  }
  return nCode >= 0 && nCode <= 3 ? OnGotoMessage(nCode, 1) : FALSE;
}
