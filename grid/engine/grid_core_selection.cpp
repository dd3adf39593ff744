// The core's share of selecting and dragging ranges and of the selection frame: the hooks a derived grid
// overrides and the forwarders to the feature objects (each answers 0 or does nothing while its object is missing).
#include "grid/engine/grid_core.h"
#include "platform/window/input.h"

namespace {
// The high bit of GetKeyState tells whether the key is down as of the message being handled, so
// releasing a modifier later does not alter the answer for this press.
bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }
}  // namespace

// By default every change of the selection is allowed, whatever the range. An override that
// restricts it has to return FALSE itself.
BOOL CGXGridCore::CanChangeSelection(CGXRange*, BOOL, BOOL) { return TRUE; }
BOOL CGXGridCore::CanStartSelection(ROWCOL, ROWCOL, UINT, CPoint) { return TRUE; }
// Empty by default, so an override need not call the base to keep anything working.
void CGXGridCore::OnChangedSelection(const CGXRange*, BOOL, BOOL) {}

// The core is passed along as the first argument, here and in the forwarders below, so the feature
// object can work on the grid that called it. FALSE can mean a missing object as well as a refusal
// by it.
BOOL CGXGridCore::SelectRange(const CGXRange& range, BOOL bSelect, BOOL bRedraw) {
  return m_pUserSelectRangeImp ? m_pUserSelectRangeImp->SelectRange(this, range, bSelect, bRedraw) : FALSE;
}

BOOL CGXGridCore::UpdateSelectionList(const CGXRange& range, BOOL bSelect) {
  return m_pUserSelectRangeImp ? m_pUserSelectRangeImp->UpdateSelectionList(this, range, bSelect) : FALSE;
}

void CGXGridCore::RedrawSelectionChanges(const CGXRange& range, const CGXRangeList& oldList) {
  if (m_pUserSelectRangeImp) m_pUserSelectRangeImp->RedrawSelectionChanges(this, range, oldList);
}

// Forwards to SetSelectionAt, which differs in name from this method; the position and the four
// edges are passed on unchanged and unchecked.
void CGXGridCore::SetSelection(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) {
  if (m_pUserSelectRangeImp) m_pUserSelectRangeImp->SetSelectionAt(this, pos, nTop, nLeft, nBottom, nRight);
}

void CGXGridCore::InvertChangedCells(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) {
  if (m_pUserSelectRangeImp) m_pUserSelectRangeImp->InvertChangedCells(this, pos, nTop, nLeft, nBottom, nRight);
}

void CGXGridCore::InvertAllSelectedCells(BOOL bHint) {
  if (m_pUserSelectRangeImp) m_pUserSelectRangeImp->InvertAllSelectedCells(this, bHint);
}

// Without the drag object the answer is FALSE, so no drag is reported as started. The move, end
// and cancel calls below test the pointer again for themselves and do not rely on an earlier
// start.
BOOL CGXGridCore::OnStartSelDrag(ROWCOL nRow, ROWCOL nCol) {
  return m_pUserDragSelectRangeImp ? m_pUserDragSelectRangeImp->OnStartSelDrag(this, nRow, nCol) : FALSE;
}

void CGXGridCore::OnMoveSelDrag(ROWCOL nRow, ROWCOL nCol) {
  if (m_pUserDragSelectRangeImp) m_pUserDragSelectRangeImp->OnMoveSelDrag(this, nRow, nCol);
}

void CGXGridCore::OnEndSelDrag(ROWCOL nRow, ROWCOL nCol) {
  if (m_pUserDragSelectRangeImp) m_pUserDragSelectRangeImp->OnEndSelDrag(this, nRow, nCol);
}

void CGXGridCore::OnCancelSelDrag() {
  if (m_pUserDragSelectRangeImp) m_pUserDragSelectRangeImp->OnCancelSelDrag(this);
}

// A press with Ctrl or Shift belongs to the selection (adding or extending), not to a drag.
BOOL CGXGridCore::CanSelectDragCols(ROWCOL, ROWCOL) { return !KeyHeld(VK_CONTROL) && !KeyHeld(VK_SHIFT); }
// Rows follow the same rule as columns; a change to the modifier test belongs in both. The cell
// arguments are ignored, so the default does not depend on where the press lands.
BOOL CGXGridCore::CanSelectDragRows(ROWCOL, ROWCOL) { return !KeyHeld(VK_CONTROL) && !KeyHeld(VK_SHIFT); }
// The four move and drop hooks accept each position without looking at it. An override sets limits
// by returning FALSE for the positions it does not want.
BOOL CGXGridCore::OnSelDragColsMove(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnSelDragRowsMove(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnSelDragColsDrop(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }
BOOL CGXGridCore::OnSelDragRowsDrop(ROWCOL, ROWCOL, ROWCOL) { return TRUE; }

// The device context is only passed through; nothing here creates or releases it.
void CGXGridCore::PaintSelectionFrame(CDC* pDC, const CGXRange& range, int nHandleKind, BOOL bHandleOnly) {
  if (m_pExcelLikeFrameImp) m_pExcelLikeFrameImp->PaintSelectionFrame(this, pDC, range, nHandleKind, bHandleOnly);
}

// The range is a pointer and is handed on untested, so a null reaches the frame object as it is.
void CGXGridCore::RedrawSelectionFrame(CDC* pDC, BOOL bErase, const CGXRange* pRange) {
  if (m_pExcelLikeFrameImp) m_pExcelLikeFrameImp->RedrawSelectionFrame(this, pDC, bErase, pRange);
}

void CGXGridCore::HideSelectionFrame(BOOL bHide, BOOL bHint) {
  if (m_pExcelLikeFrameImp) m_pExcelLikeFrameImp->HideSelectionFrame(this, bHide, bHint);
}
