/*
 * Opens the find and replace dialog and carries out its requests on a grid. The dialog's messages
 * come in through OnFindReplace, which hands them to the active grid as a find, a single replace
 * or a replace-all. Each of these first writes texts and flags into the one shared state and calls
 * PrepareFindReplace, since the comparisons read strFindUpper, not strFind. The cells' controls
 * are then asked row by row within one column, and FindTextInCell and ReplaceTextInCell do the
 * work on displayed text. During a walk the state also lends the cell's composed style to the
 * control.
 */
#include "grid/engine/find_replace/find_replace_imp.h"

#include <algorithm>

#include "grid/engine/cells/control.h"
#include "grid/engine/find_replace/find_replace_state.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/resources/library_texts.h"
#include "grid/model/state/long_operation.h"
#include "platform/dialogs/find_replace.h"
#include "platform/object/exceptions.h"
#include "grid/engine/resources/library_text_ids.h"

// The state is created on the first call and lives as long as the process, so callers share the
// pointer and must not delete it.
GX_FINDREPLACE_STATE* GXGetFindReplaceState() {
  static GX_FINDREPLACE_STATE state;
  return &state;
}

// Must run after strFind or bCase changes and before any comparison. With "Abc" the compared text
// becomes "ABC" when case is ignored and stays "Abc" when it matters.
void GX_FINDREPLACE_STATE::PrepareFindReplace() {
  strFindUpper = strFind;
  if (!bCase) strFindUpper.MakeUpper();
}

// Checks the remembered handle, so the dialog pointer is compared but never dereferenced and may
// already be stale. The second test catches a handle that is valid again but belongs to another
// window object.
CFindReplaceDialog* GX_FINDREPLACE_STATE::LiveDialog() {
  if (m_pFindReplaceDlg &&
      (!::IsWindow(m_hDialogWnd) || CWnd::FromHandlePermanent(m_hDialogWnd) != m_pFindReplaceDlg))
    SetDialog(nullptr);
  return m_pFindReplaceDlg;
}

// Copies the window handle at this moment, so a new dialog has to be created before it is passed
// in.
void GX_FINDREPLACE_STATE::SetDialog(CFindReplaceDialog* pDialog) {
  m_pFindReplaceDlg = pDialog;
  m_hDialogWnd = pDialog ? pDialog->m_hWnd : nullptr;
}

namespace {

CString LibraryText(UINT nID) { return GxLibraryText(nID); }

// The text the cell shows, through its control, under the state's style or a freshly composed one.
CString DisplayedText(CGXControl* pControl, GX_FINDREPLACE_STATE* state, ROWCOL nRow, ROWCOL nCol) {
  // The walks in FindInCells and OnReplaceAll set m_pStyle. Calls made directly on the current
  // cell leave it null, and then a scratch style is composed here and must be given back.
  CGXGridCore* grid = pControl->Grid();
  CString text;
  if (state->m_pStyle) {
    pControl->FormatValueText(text, nRow, nCol, nullptr, *state->m_pStyle);
  } else {
    CGXStyle* style = grid->TakeScratchStyle();
    grid->ComposeStyleRowCol(nRow, nCol, style);
    pControl->FormatValueText(text, nRow, nCol, nullptr, *style);
    grid->ReleaseScratchStyle(style);
  }
  return text;
}

void MakeCellCurrent(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags) {
  pGrid->SetCurrentCell(nRow, nCol, flags);
}

// One step of a walk's progress; FALSE when the user stopped it.
BOOL Progress(CGXGridCore* pGrid, CGXLongOperationScope& scope, DWORD& counter, ROWCOL nRowsToWalk) {
  // Adding 100 per row makes the quotient a percentage. Going down from row 2 of 10, nRowsToWalk
  // is 8, so the first of nine rows gives 100 / 9 = 11 and the last 900 / 9 = 100.
  counter += 100;
  if (!scope.IsFeedbackDue()) return TRUE;
  GxSetLongOperationPercentDone((int)std::min<DWORD>(100, counter / (nRowsToWalk + 1)));
  BOOL stop = FALSE;
  scope.DoMessagesCheckCancel(stop);
  pGrid->m_bStopFind = stop;
  return !stop;
}

}  // namespace

// Without case, sSearch must already be upper-cased, because only the text is converted here.
// sResult must be a different string from sText, as it is emptied first. With no match it ends up
// as a copy of sText; with an empty search text it stays empty.
BOOL GxReplaceAllMatches(const CString& sText, const CString& sSearch, BOOL bCase, const CString& sReplace,
                         CString& sResult) {
  sResult.Empty();
  if (sSearch.IsEmpty()) return FALSE;
  CString compare = sText;
  if (!bCase) compare.MakeUpper();
  BOOL replaced = FALSE;
  int start = 0;
  for (;;) {
    // Positions found in the compared copy are used to cut sText, which relies on upper-casing
    // keeping the length.
    const int at = compare.Find(sSearch, start);
    if (at < 0) break;
    sResult += sText.Mid(start, at - start);
    sResult += sReplace;
    // Continuing behind the match keeps matches from overlapping and never searches the inserted
    // text, so replacing "a" with "aa" ends. "aaa" with search "AA" and replacement "b" gives
    // "ba".
    start = at + sSearch.GetLength();
    replaced = TRUE;
  }
  sResult += sText.Mid(start);
  return replaced;
}

// ---- dialog -----------------------------------------------------------------------------------------------------

void CGXGridFindReplaceImp::OnShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly) {
  if (!pGrid || pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0) return;
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  state->m_pActiveGrid = pGrid;
  m_pGrid = pGrid;

  ROWCOL row = 0, col = 0;
  // A search needs a current cell to start from. Without one, the top left cell in view is used,
  // limited to the last row and column.
  if (!pGrid->GetCurrentCell(row, col)) {
    row = std::min(pGrid->GetTopRow(), pGrid->GetRowCount());
    col = std::min(pGrid->GetLeftCol(), pGrid->GetColCount());
    MakeCellCurrent(pGrid, row, col, 0x2A);
  } else {
    pGrid->ScrollCellInView(row, col, kUpdateNow, 0);
  }

  // Text selected in the current cell is offered first, then the text of the last search.
  CString find;
  if (pGrid->GetCurrentCell(row, col))
    if (CGXControl* control = pGrid->GetControl(row, col)) control->GetSelectedText(find);
  if (find.IsEmpty()) find = state->strFind;

  CWnd* parent = pGrid->GridWnd();
  if (CFindReplaceDialog* open = state->LiveDialog()) {
    if (state->m_bFindOnly == bFindOnly) {
      open->SetActiveWindow();
      open->ShowWindow(SW_SHOW);
      return;
    }
    // The old dialog is forgotten before it is told to close, so that its closing message no
    // longer matches the remembered dialog in OnFindReplace.
    state->SetDialog(nullptr);
    open->SendMessage(WM_CLOSE);
  }
  state->SetDialog(nullptr);

  auto* dialog = new CFindReplaceDialog;
  // Direction and case carry over from the last search. The whole-word choice is hidden because
  // the comparison is a plain substring search.
  DWORD flags = FR_HIDEWHOLEWORD;
  if (state->bNext) flags |= FR_DOWN;
  if (state->bCase) flags |= FR_MATCHCASE;
  if (dialog->Create(bFindOnly, find, state->strReplace, flags, parent)) {
    state->SetDialog(dialog);
    state->m_pParentWnd = parent;
  } else {
    delete dialog;
  }
  state->m_bFindOnly = bFindOnly;
}

void CGXGridFindReplaceImp::OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog) {
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  if (!pDialog) return;
  // A message that reaches another grid is passed on to the one that last showed the dialog, so
  // the search runs there.
  if (state->m_pActiveGrid && pGrid != state->m_pActiveGrid) {
    if (m_pGrid) m_pGrid->OnGridActivate(TRUE);
    state->m_pActiveGrid->OnFindReplace(pDialog);
    return;
  }
  if (pDialog->IsTerminating()) {
    // A dialog closed for one of the other kind must not forget its successor.
    if (state->LiveDialog() == pDialog) state->SetDialog(nullptr);
  } else if (pDialog->FindNext()) {
    pGrid->OnFindNext(pDialog->GetFindString(), pDialog->SearchDown(), pDialog->MatchCase());
  } else if (pDialog->ReplaceCurrent()) {
    pGrid->OnReplaceSel(pDialog->GetFindString(), pDialog->SearchDown(), pDialog->MatchCase(),
                        pDialog->GetReplaceString());
  } else if (pDialog->ReplaceAll()) {
    state->bTransaction = TRUE;
    pGrid->OnReplaceAll(pDialog->GetFindString(), pDialog->GetReplaceString(), pDialog->MatchCase());
  }
}

// ---- finding ----------------------------------------------------------------------------------------------------

void CGXGridFindReplaceImp::OnFindNext(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase) {
  if (pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0) return;
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  state->strFind = pszFind ? pszFind : "";
  state->bCase = bCase;
  state->bNext = bNext;
  state->PrepareFindReplace();
  pGrid->FindText(TRUE);
}

// The current cell's control is asked first with bCurrentPos FALSE, which FindTextInCell answers
// with FALSE for the current cell, so a repeated find moves on to the walk. With bSetCell FALSE
// this is a silent probe: no cell is selected and no failure is reported. Without a current cell
// nothing is found.
BOOL CGXGridFindReplaceImp::FindText(CGXGridCore* pGrid, BOOL bSetCell) {
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  ROWCOL row = 0, col = 0;
  BOOL found = FALSE;
  if (pGrid->GetCurrentCell(row, col)) {
    CGXLongOperationScope scope;
    pGrid->m_nFindStartRow = row;
    if (CGXControl* control = pGrid->GetControl(row, col)) found = control->FindText(state, row, col, FALSE, bSetCell);
    if (!found) found = pGrid->FindInCells(row, col, bSetCell);
  }
  if (!found && bSetCell) pGrid->OnTextNotFound(state->strFind);
  return found;
}

// Starts at the neighbour of nRow and never wraps: up from row 3 it visits rows 2 and 1, and row 0
// ends the loop. nRow is changed only on a match and nCol not at all. A stop by the user also
// returns FALSE.
BOOL CGXGridFindReplaceImp::FindInCells(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL& nCol, BOOL bSetCell) {
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  // Nothing to look for: a walk would match everywhere or loop to no end.
  if (state->strFindUpper.IsEmpty()) return FALSE;
  ROWCOL row = state->bNext ? nRow + 1 : nRow - 1;
  CGXLongOperationScope scope;
  const CString status = LibraryText(GX_IDS_SEARCHING);
  scope.SetStatusText(status, FALSE);
  const ROWCOL start = row;
  DWORD counter = 0;
  pGrid->m_bStopFind = FALSE;
  BOOL found = FALSE;
  while (row <= pGrid->GetRowCount() && row != 0) {
    const ROWCOL toWalk = state->bNext ? pGrid->GetRowCount() - std::min(start, pGrid->GetRowCount()) : start;
    if (!Progress(pGrid, scope, counter, toWalk)) break;
    CGXStyle* style = pGrid->TakeScratchStyle();
    pGrid->ComposeStyleRowCol(row, nCol, style);
    CGXControl* control = pGrid->GetRegisteredControl(style->GetControlId());
    // Disabled cells are passed over here, whereas OnReplaceAll does not make this test.
    if (control && style->GetEnabled()) {
      state->m_pStyle = style;
      found = control->FindText(state, row, nCol, FALSE, bSetCell);
    }
    // The lent style must be cleared before it is released, or a later DisplayedText would read a
    // scratch style no longer held.
    state->m_pStyle = nullptr;
    pGrid->ReleaseScratchStyle(style);
    if (found) {
      nRow = row;
      break;
    }
    row = state->bNext ? row + 1 : row - 1;
    pGrid->PrepareRows(row + 1, 0);
  }
  return found;
}

// bCurrentPos TRUE lets the current cell itself count as a match, which OnReplaceSel needs. The
// text is upper-cased under the same condition as strFindUpper, so both sides of the comparison
// agree.
BOOL CGXGridFindReplaceImp::FindTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol,
                                           BOOL bCurrentPos, BOOL bSetCell) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pState);
  CGXGridCore* grid = pControl->Grid();
  if (!state || (!bCurrentPos && grid->IsCurrentCell(nRow, nCol))) return FALSE;
  if (state->strFindUpper.IsEmpty()) return FALSE;
  CString text = DisplayedText(pControl, state, nRow, nCol);
  if (!state->bCase) text.MakeUpper();
  if (text.Find(state->strFindUpper) < 0) return FALSE;
  if (bSetCell) MakeCellCurrent(grid, nRow, nCol, 10);
  return TRUE;
}

// ---- replacing --------------------------------------------------------------------------------------------------

void CGXGridFindReplaceImp::OnReplaceSel(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase,
                                         LPCTSTR pszReplace) {
  ROWCOL row = 0, col = 0;
  if (pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0 || !pGrid->GetCurrentCell(row, col)) return;
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  state->strFind = pszFind ? pszFind : "";
  state->strReplace = pszReplace ? pszReplace : "";
  state->bNext = bNext;
  state->bCase = bCase;
  state->PrepareFindReplace();
  CGXLongOperationScope scope;
  pGrid->m_nFindStartRow = row;

  BOOL found = FALSE;
  if (CGXControl* control = pGrid->GetControl(row, col)) {
    if (control->FindText(state, row, col, TRUE, TRUE)) {
      control->ReplaceSelection(state->strReplace);
      // Looks for a further match in the same cell, first as a probe and only then selecting it.
      // If there is none, the walk goes on from this row in the chosen direction.
      found = control->FindText(state, row, col, TRUE, FALSE) && control->FindText(state, row, col, TRUE, TRUE);
    }
  }
  if (!found && !pGrid->FindInCells(row, col, TRUE)) pGrid->OnTextNotFound(state->strFind);
}

// Goes down from the current row, that row included, whatever direction was last used; rows above
// it and other columns stay as they are.
void CGXGridFindReplaceImp::OnReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase) {
  ROWCOL row = 0, col = 0;
  if (pGrid->GetRowCount() == 0 || pGrid->GetColCount() == 0 || !pGrid->GetCurrentCell(row, col)) return;
  GX_FINDREPLACE_STATE* state = GXGetFindReplaceState();
  state->strFind = pszFind ? pszFind : "";
  state->strReplace = pszReplace ? pszReplace : "";
  state->bCase = bCase;
  state->bNext = TRUE;
  state->PrepareFindReplace();

  GX_LONGOP_STATE* longOp = GXGetLongOperationState();
  BOOL stopped = FALSE;
  BOOL replaced = FALSE;
  const BOOL transaction = state->bTransaction;
  {
    // The enclosing block ends the long operation before Recalc runs.
    CGXLongOperationScope scope;
    const CString status = LibraryText(GX_IDS_REPLACING);
    scope.SetStatusText(status, FALSE);
    GxSetLongOperationFeedbackLevel(TRUE);
    longOp->m_bRollbackAllowed = TRUE;
    if (transaction) pGrid->BeginTransaction(LibraryText(GX_IDS_REPLACE_ALL));

    DWORD counter = 0;
    const ROWCOL start = row;
    pGrid->m_bStopFind = FALSE;
    // An empty search text replaces nothing: the walk is skipped.
    while (!state->strFindUpper.IsEmpty() && row <= pGrid->GetRowCount() && row != 0) {
      if (!Progress(pGrid, scope, counter, pGrid->GetRowCount() - std::min(start, pGrid->GetRowCount()))) {
        stopped = TRUE;
        break;
      }
      CGXStyle* style = pGrid->TakeScratchStyle();
      pGrid->ComposeStyleRowCol(row, col, style);
      CGXControl* control = pGrid->GetRegisteredControl(style->GetControlId());
      state->m_pStyle = style;
      if (control && control->ReplaceText(state, row, col)) replaced = TRUE;
      state->m_pStyle = nullptr;
      pGrid->ReleaseScratchStyle(style);
      row++;
      pGrid->PrepareRows(row + 1, 0);
    }

    GxSetLongOperationPercentDone(-1);
    if (!GxLongOperationIsInnerLevel()) longOp->m_nPercentDone = -1;

    // Outside a transaction a stop leaves by exception, so neither the commit nor Recalc below is
    // reached.
    if (stopped && !transaction) AfxThrowUserException();
    // A stopped transaction is undone only if rollback was requested; otherwise the rows replaced
    // so far are committed.
    if (stopped && longOp->m_bRollbackRequested) {
      pGrid->RollbackTransaction();
    } else {
      if (!stopped && !replaced) pGrid->OnTextNotFound(state->strFind);
      if (transaction) pGrid->CommitTransaction();
    }
  }
  // Formulas that read the replaced cells show their new results.
  pGrid->Recalc(TRUE, nullptr, TRUE);
}

// Builds the new value from the displayed text in its original case: "aXA" with "a" replaced by
// "bb", ignoring case, becomes "bbXbb". Without a match nothing is stored and the result is FALSE.
BOOL CGXGridFindReplaceImp::ReplaceTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol) {
  auto* state = static_cast<GX_FINDREPLACE_STATE*>(pState);
  if (!state) return FALSE;
  CString result;
  if (!GxReplaceAllMatches(DisplayedText(pControl, state, nRow, nCol), state->strFindUpper, state->bCase,
                           state->strReplace, result))
    return FALSE;
  pControl->Grid()->StoreTextFromControl(nRow, nCol, result, gxCopy, state->m_pStyle);
  return TRUE;
}
