/*
 * Carries a change made in one grid view to the other views of the same document. A sending method
 * fills a CGXGridHint and passes it through the grid's UpdateAllViews; in each receiving view
 * OnUpdateHint filters it and ReplayHint turns it into the matching call on that view's grid. The
 * hint's fields are reused with a different meaning for each id, so a sending method and its case
 * in ReplayHint must be changed together. Replayed calls are told not to create hints, or else
 * views would keep answering each other. Delivery has to be finished when Send returns, because
 * the hint lives on the sender's stack and may point at the caller's arrays.
 */
#include "grid/engine/view/grid_update_hint_imp.h"

#include "grid/engine/grid_core.h"
#include "grid/model/param/grid_hint.h"
#include "grid/model/state/library_state.h"
#include "grid/model/param/param.h"
#include "platform/framework/frames/splitter_wnd.h"

namespace {

// Every hint leaves with the grid's group word, through the document, from the grid's window.
struct HintSender {
  CGXGridCore* grid;
  // Held by value, so it ends with the HintSender. A receiver must not keep its address, nor the
  // pointers stored in it, after Send.
  CGXGridHint hint;
  // The group word stored here is what OnUpdateHint compares with the receiving grid's own.
  HintSender(CGXGridCore* pGrid, UINT id) : grid(pGrid), hint(id, pGrid->m_dwHintGroup) {}
  // The lHint argument stays 0 because the id travels inside the hint. Nothing goes out if the
  // grid has no document or its hints are disabled.
  void Send() { grid->UpdateAllViews(grid->GridWnd(), 0, &hint); }
};

// Gives nullptr both for a grid without a splitter and for one whose m_pSplitterWnd is some other
// kind of window.
CSplitterWnd* SplitterOf(CGXGridCore* pGrid) { return dynamic_cast<CSplitterWnd*>(pGrid->m_pSplitterWnd); }

}  // namespace

// Finds the pane that has to scroll along with this one. Panes side by side share their top row,
// panes above each other their left column. The index is flipped with 1 - n, which fits the
// positions 0 and 1: for the pane at row 0, column 1, TRUE gives the pane at (0, 0) and FALSE the
// one at (1, 1). With fewer than two columns or rows there is no partner and the result is
// nullptr.
CWnd* CGXGridUpdateHintImp::TargetPane(CGXGridCore* pGrid, BOOL bTopRow) {
  CSplitterWnd* splitter = SplitterOf(pGrid);
  if (!splitter) return nullptr;
  if (bTopRow) {
    if (splitter->GetColumnCount() < 2) return nullptr;
    return splitter->GetPane(pGrid->m_nSplitRow, 1 - pGrid->m_nSplitCol);
  }
  if (splitter->GetRowCount() < 2) return nullptr;
  return splitter->GetPane(1 - pGrid->m_nSplitRow, pGrid->m_nSplitCol);
}

// ---- receiving ------------------------------------------------------------------------------------------------------

void CGXGridUpdateHintImp::OnUpdateHint(CGXGridCore* pGrid, CObject* pHint) {
  // A document may send its views other hint objects too. The class check drops those, and it is
  // what makes the static_cast below valid.
  if (!pGrid || !pGrid->GetParam() || !pHint || !pHint->IsKindOf(RUNTIME_CLASS(CGXGridHint))) return;
  auto& hint = *static_cast<CGXGridHint*>(pHint);
  // A sender word of 0xFFFFFFFF reaches every group; any other value reaches only grids with the
  // same m_dwHintGroup.
  if (hint.m_dwSender != 0xFFFFFFFF && hint.m_dwSender != pGrid->m_dwHintGroup) return;
  if (hint.m_id < CGXGridHint::kFirst || hint.m_id > CGXGridHint::kLast) return;
  ReplayHint(pGrid, hint);
}

// The hint is not const because kEndEditing writes its answer back into it. In most cases the
// closing FALSE is the bCreateHint argument that stops the change from being sent again.
void CGXGridUpdateHintImp::ReplayHint(CGXGridCore* pGrid, CGXGridHint& hint) {
  const UINT flags = hint.flags;
  // Zoom hints count from this grid's own splitter, or from any view when the views share their zoom.
  const BOOL fromOwnSplitter = pGrid->m_pSplitterWnd && (void*)hint.vptr == (void*)pGrid->m_pSplitterWnd;
  // Two null splitters do not count as a match, so unsplit views with m_wShareZoom 0 each keep
  // their own zoom.
  const BOOL followZoom = fromOwnSplitter || pGrid->GetParam()->m_wShareZoom != 0;
  switch (hint.m_id) {
    case CGXGridHint::kRedrawGrid: pGrid->RedrawGrid(flags, FALSE); break;
    case CGXGridHint::kRedrawRange:
      pGrid->RedrawRange(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags, FALSE);
      break;
    // Rows and columns: the other views share the stored change and only update.
    case CGXGridHint::kRowCount: pGrid->UpdateChangedRowCount(hint.m_nRow1, flags, FALSE); break;
    case CGXGridHint::kColCount: pGrid->UpdateChangedColCount(hint.m_nCol1, flags, FALSE); break;
    // For insertions lParam2 holds the number of lines, not the last line.
    case CGXGridHint::kInsertCols: pGrid->UpdateInsertCols(hint.m_nCol1, (ROWCOL)hint.lParam2, flags, FALSE); break;
    case CGXGridHint::kInsertRows: pGrid->UpdateInsertRows(hint.m_nRow1, (ROWCOL)hint.lParam2, flags, FALSE); break;
    case CGXGridHint::kRemoveCols:
      // vptr is the sender's array of old sizes. It is only borrowed for the length of this call.
      pGrid->UpdateRemoveCols(hint.m_nCol1, hint.m_nCol2, static_cast<int*>(hint.vptr), flags, FALSE);
      break;
    case CGXGridHint::kRemoveRows:
      pGrid->UpdateRemoveRows(hint.m_nRow1, hint.m_nRow2, static_cast<int*>(hint.vptr), flags, FALSE);
      break;
    case CGXGridHint::kMoveCols: pGrid->UpdateMoveCols(hint.m_nCol1, hint.m_nCol2, hint.m_nCol3, flags, FALSE); break;
    case CGXGridHint::kMoveRows: pGrid->UpdateMoveRows(hint.m_nRow1, hint.m_nRow2, hint.m_nRow3, flags, FALSE); break;
    case CGXGridHint::kFrozenRows: pGrid->UpdateFrozenRows(hint.m_nRow1, hint.m_nRow2, flags, FALSE); break;
    case CGXGridHint::kFrozenCols: pGrid->UpdateFrozenCols(hint.m_nCol1, hint.m_nCol2, flags, FALSE); break;
    case CGXGridHint::kRowHeights:
      pGrid->UpdateChangedRowHeights(hint.m_nRow1, hint.m_nRow2, static_cast<int*>(hint.vptr), flags, FALSE);
      break;
    case CGXGridHint::kColWidths:
      pGrid->UpdateChangedColWidths(hint.m_nCol1, hint.m_nCol2, static_cast<int*>(hint.vptr), flags, FALSE);
      break;
    case CGXGridHint::kStyleRange:
      // lParam carries the address of a CGXStyle as a number, and the two hint words are turned
      // back into the int arguments they came from.
      pGrid->UpdateStyleRange(hint.m_range, reinterpret_cast<const CGXStyle*>(hint.lParam), (int)hint.m_dwHint1,
                              (int)hint.m_dwHint2, flags, FALSE);
      break;
    // Selection, covered, floated and merged blocks and sorted lines live in the shared parameter object: the
    // other views only show the change.
    case CGXGridHint::kSelectRange:
      pGrid->InvertChangedCells(static_cast<POSITION>(hint.vptr), hint.m_nRow1, hint.m_nCol1, hint.m_nRow2,
                                hint.m_nCol2);
      break;
    case CGXGridHint::kSelectionRange:
      // Without a list of ranges there is nothing to compare with, and the view stays as it is.
      if (hint.vptr) pGrid->RedrawSelectionChanges(hint.m_range, *static_cast<const CGXRangeList*>(hint.vptr));
      break;
    case CGXGridHint::kCoveredCells:
      pGrid->UpdateCoveredCellsRowCol(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags, FALSE);
      break;
    case CGXGridHint::kFloatedCells:
      pGrid->RedrawFloatedCells(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags, FALSE);
      break;
    case CGXGridHint::kMergedCells:
      pGrid->RedrawMergedCells(hint.m_nRow1, hint.m_nCol1, hint.m_nRow2, hint.m_nCol2, flags, FALSE);
      break;
    case CGXGridHint::kSortRows: pGrid->UpdateAfterMoveRows(hint.m_range, flags, FALSE); break;
    case CGXGridHint::kSortCols: pGrid->UpdateAfterMoveCols(hint.m_range, flags, FALSE); break;
    case CGXGridHint::kReadOnly: pGrid->OnReadOnlyChanged((BOOL)hint.lParam, FALSE); break;
    case CGXGridHint::kZoomChanged:
      if (followZoom) pGrid->OnZoomChanged((int)hint.lParam, flags, FALSE);
      break;
    case CGXGridHint::kSetZoom:
      if (followZoom) pGrid->SetZoom((int)hint.lParam, FALSE);
      break;
    case CGXGridHint::kSheetName:
      // The hint carries no name: it is read from the parameter object. If no window name hook is
      // installed, nothing is renamed.
      if (CGXAbstractWindowNameHook* tabs = GXGetLibraryState()->m_pWindowNameHook)
        tabs->SetWindowName(pGrid->GridWnd(), pGrid->GetParam()->m_sString, TRUE);
      break;
    case CGXGridHint::kEndEditing:
      // Each receiver ANDs its answer in.
      hint.lParam2 = pGrid->EndEditing((BOOL)hint.lParam, flags, FALSE) && hint.lParam2;
      break;
    case CGXGridHint::kTopRow: {
      CSplitterWnd* splitter = SplitterOf(pGrid);
      // The hint reaches all views of the group, but only the pane whose window is in vptr
      // scrolls. The other tests make sure that there are still two columns and that this pane's
      // row still exists in the splitter.
      if (splitter && splitter->GetColumnCount() >= 2 && pGrid->m_nSplitRow < splitter->GetRowCount() &&
          hint.vptr == (void*)pGrid->GridWnd())
        pGrid->SetTopRow(hint.m_nRow1, flags, FALSE);
      break;
    }
    case CGXGridHint::kLeftCol: {
      CSplitterWnd* splitter = SplitterOf(pGrid);
      // The mirror image of kTopRow: it needs two splitter rows and a valid column for this pane.
      if (splitter && splitter->GetRowCount() >= 2 && pGrid->m_nSplitCol < splitter->GetColumnCount() &&
          hint.vptr == (void*)pGrid->GridWnd())
        pGrid->SetLeftCol(hint.m_nCol1, flags, FALSE);
      break;
    }
    // A replayed move must not go out again.
    case CGXGridHint::kCurrentCell:
      // SetCurrentCell gets its instruction not to send through the kCellNoOtherViews bit, not
      // through a FALSE argument as in most other cases.
      pGrid->SetCurrentCell(hint.m_nRow1, hint.m_nCol1, flags | CGXGridCore::kCellNoOtherViews);
      break;
    // The views share the parameter object's selection: they turn their inverted cells and frame over too.
    case CGXGridHint::kClearSelection: pGrid->InvertAllSelectedCells(FALSE); break;
    // Here flags is not a redraw word: HintHideSelectionFrame stores its bHide in it.
    case CGXGridHint::kHideSelectionFrame: pGrid->HideSelectionFrame((BOOL)flags, FALSE); break;
    // The receiving views do not recalculate, they only redraw.
    case CGXGridHint::kRecalc: pGrid->RedrawGrid(flags, FALSE); break;
    case CGXGridHint::kStylesMap: pGrid->OnStylesMapChanged(flags, FALSE); break;
    // HintBaseStyleChanged puts the 16-bit style id in lParam2, and the mask takes it out again.
    case CGXGridHint::kBaseStyle: pGrid->OnBaseStyleChanged((WORD)(hint.lParam2 & 0xFFFF), flags, FALSE); break;
    case CGXGridHint::kNameChanged: pGrid->OnNameChange((LPARAM)(DWORD_PTR)hint.vptr, FALSE); break;
    // An id between kFirst and kLast without a case of its own is ignored.
    default: break;
  }
}

// ---- sending --------------------------------------------------------------------------------------------------------

void CGXGridUpdateHintImp::HintRedrawGrid(CGXGridCore* pGrid, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kRedrawGrid);
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintRedrawRange(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2,
                                           ROWCOL nCol2, UINT flags) {
  // The block travels in the four row and column fields, not in m_range, because that is where the
  // kRedrawRange case reads it.
  HintSender s(pGrid, CGXGridHint::kRedrawRange);
  s.hint.m_nRow1 = nRow1, s.hint.m_nCol1 = nCol1, s.hint.m_nRow2 = nRow2, s.hint.m_nCol2 = nCol2;
  s.hint.flags = flags;
  s.Send();
}

// The count sent is the one before the change. The new one is already stored in the data the views
// share, so a receiver can work out what was added or removed.
void CGXGridUpdateHintImp::HintRowCountChanged(CGXGridCore* pGrid, ROWCOL nOldCount, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kRowCount);
  s.hint.m_nRow1 = nOldCount;
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintColCountChanged(CGXGridCore* pGrid, ROWCOL nOldCount, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kColCount);
  s.hint.m_nCol1 = nOldCount;
  s.hint.flags = flags;
  s.Send();
}

// anOld stays the caller's and must remain valid until Send returns. The same holds for the column
// widths and for the two methods that report removed lines.
void CGXGridUpdateHintImp::HintChangedRowHeights(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld,
                                                 UINT flags) {
  HintSender s(pGrid, CGXGridHint::kRowHeights);
  s.hint.m_nRow1 = nFrom, s.hint.m_nRow2 = nTo, s.hint.vptr = anOld, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintChangedColWidths(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld,
                                                UINT flags) {
  HintSender s(pGrid, CGXGridHint::kColWidths);
  s.hint.m_nCol1 = nFrom, s.hint.m_nCol2 = nTo, s.hint.vptr = anOld, s.hint.flags = flags;
  s.Send();
}

// Insertions send a start and a count, removals a first and a last line. Three columns inserted at
// 5 travel as m_nCol1 = 5 and lParam2 = 3; removing columns 5 to 7 travels as m_nCol1 = 5 and
// m_nCol2 = 7.
void CGXGridUpdateHintImp::HintColsInserted(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kInsertCols);
  s.hint.m_nCol1 = nCol, s.hint.lParam2 = nCount, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintRowsInserted(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kInsertRows);
  s.hint.m_nRow1 = nRow, s.hint.lParam2 = nCount, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintColsRemoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kRemoveCols);
  s.hint.m_nCol1 = nFrom, s.hint.m_nCol2 = nTo, s.hint.vptr = anOld, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintRowsRemoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kRemoveRows);
  s.hint.m_nRow1 = nFrom, s.hint.m_nRow2 = nTo, s.hint.vptr = anOld, s.hint.flags = flags;
  s.Send();
}

// The third column field holds the destination: moving columns 2 to 4 to 8 sends 2, 4 and 8.
void CGXGridUpdateHintImp::HintColsMoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kMoveCols);
  s.hint.m_nCol1 = nFrom, s.hint.m_nCol2 = nTo, s.hint.m_nCol3 = nDest, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintRowsMoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kMoveRows);
  s.hint.m_nRow1 = nFrom, s.hint.m_nRow2 = nTo, s.hint.m_nRow3 = nDest, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintSelectRange(CGXGridCore* pGrid, DWORD nValue, ROWCOL nRow1, ROWCOL nCol1,
                                           ROWCOL nRow2, ROWCOL nCol2) {
  HintSender s(pGrid, CGXGridHint::kSelectRange);
  s.hint.vptr = (void*)(DWORD_PTR)nValue;
  s.hint.m_nRow1 = nRow1, s.hint.m_nCol1 = nCol1, s.hint.m_nRow2 = nRow2, s.hint.m_nCol2 = nCol2;
  s.Send();
}

void CGXGridUpdateHintImp::HintClearSelection(CGXGridCore* pGrid) {
  // The temporary lives until the end of the full expression, so the hint is still there while
  // Send runs.
  HintSender(pGrid, CGXGridHint::kClearSelection).Send();
}

// Both values are those from before the change, as with the row count.
void CGXGridUpdateHintImp::HintFrozenRows(CGXGridCore* pGrid, ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kFrozenRows);
  s.hint.m_nRow1 = nOldFrozen, s.hint.m_nRow2 = nOldHeader, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintFrozenCols(CGXGridCore* pGrid, ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kFrozenCols);
  s.hint.m_nCol1 = nOldFrozen, s.hint.m_nCol2 = nOldHeader, s.hint.flags = flags;
  s.Send();
}

// nValue must be the address of a CGXStyle that lives until Send returns, since the receiver casts
// it back to a pointer.
void CGXGridUpdateHintImp::HintStyleRange(CGXGridCore* pGrid, const CGXRange& range, DWORD dw1, DWORD dw2,
                                          DWORD_PTR nValue, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kStyleRange);
  s.hint.m_range = range, s.hint.m_dwHint1 = dw1, s.hint.m_dwHint2 = dw2, s.hint.lParam = nValue;
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintCoveredCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2,
                                            ROWCOL nCol2, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kCoveredCells);
  s.hint.m_nRow1 = nRow1, s.hint.m_nCol1 = nCol1, s.hint.m_nRow2 = nRow2, s.hint.m_nCol2 = nCol2;
  s.hint.flags = flags;
  s.Send();
}

// Sends the old zoom for a change that has already been made, and the receiver runs OnZoomChanged
// with it. The splitter goes along so that the other panes of the same splitter recognise the hint
// as theirs.
void CGXGridUpdateHintImp::HintZoomChanged(CGXGridCore* pGrid, int nOldZoom, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kZoomChanged);
  s.hint.lParam = (DWORD_PTR)nOldZoom, s.hint.vptr = pGrid->m_pSplitterWnd, s.hint.flags = flags;
  s.Send();
}

// Unlike HintZoomChanged, this sends the zoom to set, and each receiver that follows calls SetZoom
// itself. No flags are passed.
void CGXGridUpdateHintImp::HintSetZoom(CGXGridCore* pGrid, int nZoom) {
  HintSender s(pGrid, CGXGridHint::kSetZoom);
  s.hint.lParam = (DWORD_PTR)nZoom, s.hint.vptr = pGrid->m_pSplitterWnd;
  s.Send();
}

void CGXGridUpdateHintImp::HintReadOnly(CGXGridCore* pGrid, DWORD_PTR nValue) {
  HintSender s(pGrid, CGXGridHint::kReadOnly);
  s.hint.lParam = nValue;
  s.Send();
}

void CGXGridUpdateHintImp::HintSheetName(CGXGridCore* pGrid) { HintSender(pGrid, CGXGridHint::kSheetName).Send(); }

// nValue is the address of a CGXRangeList, or 0, in which case the receivers redraw nothing.
void CGXGridUpdateHintImp::HintSelectionRange(CGXGridCore* pGrid, const CGXRange& range, DWORD_PTR nValue) {
  HintSender s(pGrid, CGXGridHint::kSelectionRange);
  s.hint.m_range = range, s.hint.vptr = (void*)nValue;
  s.Send();
}

// The one sending method that reads an answer. It starts at 1 and each receiver ANDs its own in:
// answers of TRUE, FALSE, TRUE leave 1, 0, 0, so the result is FALSE. If nobody receives the hint,
// the 1 stays and the result is TRUE.
BOOL CGXGridUpdateHintImp::HintEndEditing(CGXGridCore* pGrid, DWORD_PTR nValue, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kEndEditing);
  s.hint.lParam = nValue, s.hint.lParam2 = 1, s.hint.flags = flags;
  s.Send();
  return s.hint.lParam2 != 0;
}

// Aimed at a single pane: its window goes in vptr, and the other receivers compare it with their
// own and do nothing. Without a second column no hint is sent.
void CGXGridUpdateHintImp::HintTopRow(CGXGridCore* pGrid, ROWCOL nRow, UINT flags) {
  CWnd* pane = TargetPane(pGrid, TRUE);
  if (!pane) return;
  HintSender s(pGrid, CGXGridHint::kTopRow);
  s.hint.m_nRow1 = nRow, s.hint.vptr = pane, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintLeftCol(CGXGridCore* pGrid, ROWCOL nCol, UINT flags) {
  // FALSE asks for the pane above or below, which shares this pane's left column.
  CWnd* pane = TargetPane(pGrid, FALSE);
  if (!pane) return;
  HintSender s(pGrid, CGXGridHint::kLeftCol);
  s.hint.m_nCol1 = nCol, s.hint.vptr = pane, s.hint.flags = flags;
  s.Send();
}

// The flags are passed on as given; the receiver adds the bit that keeps its own move from being
// sent.
void CGXGridUpdateHintImp::HintCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kCurrentCell);
  s.hint.m_nRow1 = nRow, s.hint.m_nCol1 = nCol, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintFloatedCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2,
                                            ROWCOL nCol2, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kFloatedCells);
  s.hint.m_nRow1 = nRow1, s.hint.m_nCol1 = nCol1, s.hint.m_nRow2 = nRow2, s.hint.m_nCol2 = nCol2;
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintMergedCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2,
                                           ROWCOL nCol2, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kMergedCells);
  s.hint.m_nRow1 = nRow1, s.hint.m_nCol1 = nCol1, s.hint.m_nRow2 = nRow2, s.hint.m_nCol2 = nCol2;
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintHideSelectionFrame(CGXGridCore* pGrid, BOOL bHide) {
  HintSender s(pGrid, CGXGridHint::kHideSelectionFrame);
  // The BOOL travels in flags, since this hint needs no redraw word.
  s.hint.flags = (UINT)bHide;
  s.Send();
}

void CGXGridUpdateHintImp::HintSortRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kSortRows);
  s.hint.m_range = range, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintSortCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kSortCols);
  s.hint.m_range = range, s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintRecalc(CGXGridCore* pGrid, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kRecalc);
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintStylesMapChanged(CGXGridCore* pGrid, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kStylesMap);
  s.hint.flags = flags;
  s.Send();
}

void CGXGridUpdateHintImp::HintBaseStyleChanged(CGXGridCore* pGrid, WORD wStyleId, UINT flags) {
  HintSender s(pGrid, CGXGridHint::kBaseStyle);
  s.hint.lParam2 = wStyleId, s.hint.flags = flags;
  s.Send();
}

// nValue is only a number stored in the pointer field; the receiver turns it back into an LPARAM
// and does not follow it as a pointer.
void CGXGridUpdateHintImp::HintNameChanged(CGXGridCore* pGrid, DWORD_PTR nValue) {
  HintSender s(pGrid, CGXGridHint::kNameChanged);
  s.hint.vptr = (void*)nValue;
  s.Send();
}

// Called after this pane has scrolled, since it sends the current position. Codes 1 and 3 pass on
// the top row, 2 and 4 the left column, and any other code sends nothing. The caller's flags are
// ignored: kUpdateNow makes the partner pane repaint at once.
void CGXGridUpdateHintImp::HintScrollSplitter(CGXGridCore* pGrid, int nCode, UINT) {
  if (nCode == 1 || nCode == 3) HintTopRow(pGrid, pGrid->GetTopRow(), kUpdateNow);
  else if (nCode == 2 || nCode == 4) HintLeftCol(pGrid, pGrid->GetLeftCol(), kUpdateNow);
}
