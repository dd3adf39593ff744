/*
 * Builds the list of selected ranges from mouse presses, drags and key moves, and flips on screen
 * the cells whose selected state changed. A press adds or extends a range and leaves its position,
 * anchor and kind in m_userSelect; mouse moves rebuild that range from the anchor while bit 0x02
 * of m_nMouseFlags is set; the release clears the bit and reports the result. The stored position
 * is looked up with GxHoldsPosition before reuse, because the list can change between two
 * messages.
 */
#include "grid/features/selection/user_select_range_imp.h"

#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/features/selection/shown_cells.h"
#include "grid/model/param/param.h"
#include "platform/framework/core/wnd.h"
#include "platform/window/input.h"

namespace {

enum Kind { kCells = 0, kRows = 1, kCols = 2 };

bool KeyHeld(int vk) { return (::GetKeyState(vk) & 0x8000) != 0; }

CGXRangeList& List(CGXGridCore* g) { return *g->GetParam()->GetRangeList(); }

// The range that SetSelectionAt stores for these bounds: 0 top and left the table, 0 top whole columns, 0 left
// whole rows, else a block.
CGXRange FromBounds(ROWCOL t, ROWCOL l, ROWCOL b, ROWCOL r) {
  // The bounds are ordered first, so a drag upward from row 7 to row 3 is stored as rows 3 to 7.
  if (t > b) std::swap(t, b);
  if (l > r) std::swap(l, r);
  CGXRange range;
  if (t == 0 && l == 0) range.SetTable();
  else if (t == 0) range.SetCols(l, r);
  else if (l == 0) range.SetRows(t, b);
  else range.SetCells(t, l, b, r);
  return range;
}

// The range of a press kind from the anchor to a cell.
CGXRange KindRange(int kind, ROWCOL ar, ROWCOL ac, ROWCOL r, ROWCOL c) {
  CGXRange range;
  if (kind == kRows) range.SetRows(ar, r);
  else if (kind == kCols) range.SetCols(ac, c);
  else range.SetCells(ar, ac, r, c);
  return range;
}

// Asks the hook, then stores the range at the position (a new one appended when the position is null) and
// reports it. FALSE when the hook refused: the list is as it was.
bool Apply(CGXGridCore* g, POSITION& pos, CGXRange range, BOOL bDragging, BOOL bKey) {
  if (!g->CanChangeSelection(&range, bDragging, bKey)) return false;
  // A null position would mean clearing the list, so an empty range is appended first to be filled
  // in. The caller gets its position through the reference.
  if (!pos) pos = List(g).AddTail(new CGXRange());
  // Whole lines travel as 0 bounds: columns 2 to 4 go out as (0, 2, 0, 4), which FromBounds reads
  // back as SetCols(2, 4).
  if (range.IsTable()) g->SetSelection(pos, 0, 0, 0, 0);
  else if (range.IsCols()) g->SetSelection(pos, 0, range.left, 0, range.right);
  else if (range.IsRows()) g->SetSelection(pos, range.top, 0, range.bottom, 0);
  else g->SetSelection(pos, range.top, range.left, range.bottom, range.right);
  g->OnChangedSelection(&range, bDragging, bKey);
  return true;
}

// Clears the whole selection once the hook agrees (nothing to ask for an empty list).
bool ClearAll(CGXGridCore* g, BOOL bKey) {
  // Forgotten even when the hook refuses below, so a later Shift extension appends a range and
  // leaves the old ones alone.
  g->m_userSelect.pos = nullptr;
  if (List(g).IsEmpty()) return true;
  if (!g->CanChangeSelection(nullptr, FALSE, bKey)) return false;
  g->SetSelection(nullptr);
  g->OnChangedSelection(nullptr, FALSE, bKey);
  return true;
}

// Removes the still empty range a press appended.
void DropRange(CGXGridCore* g, POSITION pos) {
  if (!GxHoldsPosition(List(g), pos)) return;
  List(g).DeleteAt(pos);
  if (g->m_userSelect.pos == pos) g->m_userSelect.pos = nullptr;
}

// The frame follows the last range: redrawn at once on a visible window, else only remembered.
void UpdateFrame(CGXGridCore* g, const CGXRange& range) {
  bool drawn = false;
  if (!g->GetParam()->m_bLockUpdate)
    GxWithGridAreaDC(g, [&](CDC* dc) {
      g->RedrawSelectionFrame(dc, TRUE, &range);
      drawn = true;
    });
  if (!drawn) g->RedrawSelectionFrame(nullptr, FALSE, &range);
}

bool CanInvert(CGXGridCore* g) { return g->GetParam()->m_bInvertSelection && !g->GetParam()->m_bLockUpdate; }

}  // namespace

// Moves the current cell and lets the selection follow. In the whole-row modes the new cell's row
// is selected; otherwise Shift stretches a block from the anchor and a plain move clears the
// selection. The result tells whether the cell moved, even when the hook refused the range.
BOOL CGXGridUserSelectRangeImp::MoveCurrentCell(CGXGridCore* g, int nDirection, UINT nCount) {
  CGXGridParam* param = g->GetParam();
  if (!param) return g->MoveCurrentCellDefault(nDirection, nCount, TRUE);
  const WORD mode = param->m_wModeFlags & 3;
  const bool shift = KeyHeld(VK_SHIFT) && (param->TestSelectionFlags(0x40) || (mode & 2)) && !(mode & 1);
  auto& st = g->m_userSelect;
  CGXRangeList& list = List(g);
  if (!GxHoldsPosition(list, st.pos)) st.pos = nullptr;
  ROWCOL row = 0, col = 0;
  const BOOL hadCell = g->GetCurrentCell(row, col);
  if (!mode && !shift) {
    ClearAll(g, TRUE);
    return g->MoveCurrentCellDefault(nDirection, nCount, TRUE);
  }
  // The range grows from the anchor; without one it starts at the current cell (its row in whole-row modes).
  bool fresh = false;
  if (!shift || !st.pos) {
    if (!hadCell) return g->MoveCurrentCellDefault(nDirection, nCount, FALSE);
    fresh = true;
  }
  const BOOL moved = g->MoveCurrentCellDefault(nDirection, nCount, FALSE);
  ROWCOL newRow = 0, newCol = 0;
  if (!g->GetCurrentCell(newRow, newCol)) return moved;
  // With the cell at (5, 2), Shift and one step down give the block (5, 2) to (6, 2). Without
  // Shift in a whole-row mode the anchor is the new row itself, so row 6 alone is selected.
  const ROWCOL anchorRow = fresh ? (shift ? row : newRow) : st.anchorRow;
  const ROWCOL anchorCol = fresh ? col : st.anchorCol;
  const CGXRange target = mode ? KindRange(kRows, anchorRow, 0, newRow, 0)
                               : KindRange(kCells, anchorRow, anchorCol, newRow, newCol);
  if (fresh) {
    // The new range is put to the hook before the old selection is cleared, so a refusal leaves
    // the old one in place. ClearAll also nulls the position, which makes Apply append.
    CGXRange probe = target;
    if (!g->CanChangeSelection(&probe, FALSE, TRUE) || !ClearAll(g, TRUE)) return moved;
    st.anchorRow = anchorRow, st.anchorCol = anchorCol, st.kind = mode ? kRows : kCells;
  }
  POSITION pos = st.pos;
  if (Apply(g, pos, target, FALSE, TRUE)) st.pos = pos;
  return moved;
}

BOOL CGXGridUserSelectRangeImp::OnLButtonDown(CGXGridCore* g, CPoint point, UINT flags, int, ROWCOL nRow,
                                              ROWCOL nCol) {
  CGXGridParam* param = g->GetParam();
  if (!param) return FALSE;
  // Bits used here: 0x01 rows, 0x02 columns, 0x04 the table, 0x08 cells, 0x10 adding with Ctrl,
  // 0x20 extending with Shift.
  const WORD sel = param->m_wAllowSelection, mode = param->m_wModeFlags & 3;
  if (!(sel & 0xFF)) return FALSE;
  auto& st = g->m_userSelect;
  CGXRangeList& list = List(g);
  if (!GxHoldsPosition(list, st.pos)) st.pos = nullptr;

  // The corner works as a switch: it selects the table, or clears the selection if a table range
  // is already in it. No drag is started.
  if (nRow == 0 && nCol == 0) {
    if (!(sel & 0x04) || !g->CanStartSelection(0, 0, flags, point)) return FALSE;
    bool wasTable = false;
    for (POSITION p = list.GetHeadPosition(); p;)
      if (list.GetNext(p)->IsTable()) wasTable = true;
    CGXRange table;
    table.SetTable();
    if (!g->CanChangeSelection(wasTable ? nullptr : &table, FALSE, FALSE)) return FALSE;
    g->SetSelection(nullptr);
    if (wasTable) g->OnChangedSelection(nullptr, FALSE, FALSE);
    else g->SelectRange(table, TRUE, TRUE);
    return TRUE;
  }

  const ROWCOL hr = g->GetHeaderRows(), hc = g->GetHeaderCols();
  const bool colHeader = nRow <= hr && nCol > hc;
  const bool rowHeader = nCol <= hc && nRow > hr;
  const bool cell = nRow > hr && nCol > hc;
  bool ctrl = (flags & MK_CONTROL) && (sel & 0x10), shift = (flags & MK_SHIFT) && (sel & 0x20);
  // Mode bit 2 takes the modifier keys whether or not the flags permit them; mode bit 1 comes last
  // and wins when both are set.
  if (mode & 2) ctrl = (flags & MK_CONTROL) != 0, shift = (flags & MK_SHIFT) != 0;
  if (mode & 1) ctrl = shift = false;
  if (!g->CanStartSelection(nRow, nCol, flags, point)) return FALSE;
  // This runs before the permission test below, so a plain press on a kind that is not permitted
  // still clears the selection.
  if (!shift && !ctrl && !ClearAll(g, FALSE)) return FALSE;
  if (ctrl && !shift && list.IsEmpty() && !mode) {
    // The current cell joins as a range of its own before the clicked one is added.
    ROWCOL row = 0, col = 0;
    // With the current cell at (3, 2), a Ctrl press on (5, 4) gives two ranges. A press on the
    // current cell itself skips this, or the cell would be listed twice.
    if (g->GetCurrentCell(row, col) && row > hr && col > hc && !(row == nRow && col == nCol)) {
      CGXRange one(row, col);
      if (g->CanChangeSelection(&one, FALSE, FALSE)) g->SelectRange(one, TRUE, TRUE);
    }
  }
  const bool allowed = rowHeader ? (sel & 0x01) != 0 : colHeader ? (sel & 0x02) && !mode : cell && (sel & 0x08);
  if (!allowed) return FALSE;
  const int kind = mode || rowHeader ? kRows : colHeader ? kCols : kCells;

  if (shift) {
    // The held range is stretched to the clicked cell: anchor (2, 2) and a press on (5, 4) give
    // rows 2 to 5, columns 2 to 4. Without a held range the current cell is the anchor, and
    // failing that the clicked cell.
    POSITION pos = GxHoldsPosition(list, st.pos) ? st.pos : nullptr;
    ROWCOL ar = st.anchorRow, ac = st.anchorCol;
    if (!pos && !g->GetCurrentCell(ar, ac)) ar = nRow, ac = nCol;
    if (!Apply(g, pos, KindRange(kind, ar, ac, nRow, nCol), TRUE, FALSE)) return FALSE;
    st.pos = pos, st.anchorRow = ar, st.anchorCol = ac;
  } else if (kind != kCells) {
    POSITION pos = nullptr;
    if (!Apply(g, pos, KindRange(kind, nRow, nCol, nRow, nCol), TRUE, FALSE)) return FALSE;
    st.pos = pos, st.anchorRow = nRow, st.anchorCol = nCol;
  } else {
    // Stays empty until the mouse moves; a click without a move ends at the release.
    st.pos = list.AddTail(new CGXRange());
    st.anchorRow = nRow, st.anchorCol = nCol;
  }
  st.kind = kind;
  st.lastRow = nRow, st.lastCol = nCol;
  // Set last, so that a refused press starts no drag.
  g->m_nMouseFlags |= 0x02;
  return TRUE;
}

BOOL CGXGridUserSelectRangeImp::OnMouseMove(CGXGridCore* g, CPoint, UINT, ROWCOL nRow, ROWCOL nCol) {
  auto& st = g->m_userSelect;
  if (!(g->m_nMouseFlags & 0x02) || !g->GetParam() || !GxHoldsPosition(List(g), st.pos)) return FALSE;
  // The mouse is held to the cells after the headers. A row 0 would otherwise be read as whole
  // columns when the range is stored.
  nRow = std::max(nRow, g->GetHeaderRows() + 1);
  nCol = std::max(nCol, g->GetHeaderCols() + 1);
  st.lastRow = nRow, st.lastCol = nCol;
  // A single row follows the mouse in mode 1.
  const ROWCOL anchorRow = (g->GetParam()->m_wModeFlags & 1) ? nRow : st.anchorRow;
  POSITION pos = st.pos;
  Apply(g, pos, KindRange(st.kind, anchorRow, st.anchorCol, nRow, nCol), TRUE, FALSE);
  return TRUE;
}

BOOL CGXGridUserSelectRangeImp::OnLButtonUp(CGXGridCore* g, CPoint, UINT) {
  if (!(g->m_nMouseFlags & 0x02)) return FALSE;
  // Cleared ahead of the early returns, so the drag ends with the release whatever follows.
  g->m_nMouseFlags &= ~WORD(0x02);
  auto& st = g->m_userSelect;
  CGXGridParam* param = g->GetParam();
  if (!param || !GxHoldsPosition(List(g), st.pos)) return FALSE;
  const CGXRange range = *List(g).GetAt(st.pos);
  if (range.IsValid()) {
    g->OnChangedSelection(&range, FALSE, FALSE);
    return TRUE;
  }
  // A click without a move on a cell: Ctrl (or the keep-one-cell option) keeps the one cell, else nothing stays.
  const bool ctrl = (g->m_nMouseFlags & 0x80) && param->TestSelectionFlags(0x10);
  POSITION pos = st.pos;
  // Apply fills the empty range only when one cell is to stay. Otherwise, or when the hook
  // refuses, the empty range is taken out of the list again.
  if (!((ctrl || param->GetKeepOneCellSelection()) &&
        Apply(g, pos, CGXRange(st.anchorRow, st.anchorCol), FALSE, FALSE))) {
    DropRange(g, pos);
    if (!ctrl && !param->GetKeepOneCellSelection()) ClearAll(g, FALSE);
  }
  return TRUE;
}

// Does not ask CanChangeSelection; the callers here ask beforehand. The old list is copied because
// the redraw compares both lists cell by cell. With bRedraw FALSE the position and anchor in
// m_userSelect stay as they were, since RedrawSelectionChanges sets them.
BOOL CGXGridUserSelectRangeImp::SelectRange(CGXGridCore* g, const CGXRange& range, BOOL bSelect, BOOL bRedraw) {
  if (!g->GetParam() || !range.IsValid()) return FALSE;
  CGXRangeList old;
  old = List(g);
  if (!g->UpdateSelectionList(range, bSelect)) return FALSE;
  g->OnChangedSelection(&range, FALSE, FALSE);
  if (bRedraw) g->RedrawSelectionChanges(range, old);
  return TRUE;
}

BOOL CGXGridUserSelectRangeImp::UpdateSelectionList(CGXGridCore* g, const CGXRange& range, BOOL bSelect) {
  if (!g->GetParam() || !range.IsValid()) return FALSE;
  CGXRangeList& list = List(g);
  if (bSelect) {
    list.AddTail(new CGXRange(range));
    return TRUE;
  }
  const ROWCOL rows = g->GetRowCount(), cols = g->GetColCount();
  CGXRange cut = range;
  cut.ExpandRange(1, 1, rows, cols);
  for (POSITION pos = list.GetHeadPosition(); pos;) {
    // GetNext moves pos on before the node is deleted, and the pieces go in ahead of it, so the
    // loop neither loses its place nor cuts its own pieces.
    const POSITION at = pos;
    const CGXRange held = *list.GetNext(pos);
    if (!held.IsValid()) continue;
    CGXRange whole = held;
    whole.ExpandRange(1, 1, rows, cols);
    CGXRange common;
    if (!common.IntersectRange(whole, cut)) continue;
    // Up to four pieces: above, below, left and right of the removed block. Whole rows (columns) cut by whole
    // rows (columns) stay whole rows (columns).
    const bool keepRows = (held.IsRows() || held.IsTable()) && (range.IsRows() || range.IsTable());
    const bool keepCols = (held.IsCols() || held.IsTable()) && (range.IsCols() || range.IsTable());
    std::vector<CGXRange> pieces;
    auto rowsPiece = [&](ROWCOL t, ROWCOL b) {
      pieces.push_back(keepRows ? CGXRange().SetRows(t, b) : CGXRange(t, whole.left, b, whole.right));
    };
    auto colsPiece = [&](ROWCOL l, ROWCOL r) {
      pieces.push_back(keepCols ? CGXRange().SetCols(l, r) : CGXRange(common.top, l, common.bottom, r));
    };
    // Example: (2, 2) to (6, 6) less (3, 3) to (4, 4) leaves (2, 2)-(2, 6) above, (5, 2)-(6, 6)
    // below, (3, 2)-(4, 2) left and (3, 5)-(4, 6) right. The side pieces span just the common
    // rows, so the pieces do not overlap. A range covered in full leaves no piece and is simply
    // deleted.
    if (common.top > whole.top) rowsPiece(whole.top, common.top - 1);
    if (common.bottom < whole.bottom) rowsPiece(common.bottom + 1, whole.bottom);
    if (common.left > whole.left) colsPiece(whole.left, common.left - 1);
    if (common.right < whole.right) colsPiece(common.right + 1, whole.right);
    for (const CGXRange& piece : pieces) list.InsertBefore(at, new CGXRange(piece));
    list.DeleteAt(at);
  }
  return TRUE;
}

// The range argument is not used: the old and new lists are compared for each shown cell.
// Afterwards the last range becomes the one that Shift extends, with its top left as the anchor.
void CGXGridUserSelectRangeImp::RedrawSelectionChanges(CGXGridCore* g, const CGXRange&,
                                                       const CGXRangeList& oldList) {
  CGXGridParam* param = g->GetParam();
  if (!param) return;
  CGXRangeList& list = List(g);
  const CGXRange last = GxLastRange(list);
  bool drawn = false;
  if (!param->m_bLockUpdate)
    GxWithGridAreaDC(g, [&](CDC* dc) {
      drawn = true;
      g->RedrawSelectionFrame(dc, TRUE, &last);
      if (!param->m_bInvertSelection) return;
      GxForEachShownCell(g, [&](ROWCOL r, ROWCOL c, const RECT& rc) {
        if (oldList.IsCellInList(r, c) != list.IsCellInList(r, c))
          g->DrawInvertCell(dc, r, c, rc.left, rc.top, rc.right, rc.bottom);
      });
    });
  if (!drawn) g->RedrawSelectionFrame(nullptr, FALSE, &last);
  auto& st = g->m_userSelect;
  st.pos = list.IsEmpty() ? nullptr : list.GetTailPosition();
  st.anchorRow = last.top, st.anchorCol = last.left;
}

void CGXGridUserSelectRangeImp::SetSelectionAt(CGXGridCore* g, POSITION pos, ROWCOL nTop, ROWCOL nLeft,
                                               ROWCOL nBottom, ROWCOL nRight) {
  if (!g->GetParam()) return;
  CGXRangeList& list = List(g);
  if (!pos) {
    g->m_userSelect.pos = nullptr;
    if (list.IsEmpty()) return;
    CGXRangeList old;
    old = list;
    list.DeleteAll();
    g->RedrawSelectionChanges(CGXRange(), old);
    return;
  }
  if (!GxHoldsPosition(list, pos)) return;
  // Pending painting is done first, while the list still holds the old range, so that the flips
  // below start from a screen that matches it.
  if (CWnd* wnd = g->GridWnd(); wnd && wnd->GetSafeHwnd()) wnd->UpdateWindow();
  const CGXRange range = FromBounds(nTop, nLeft, nBottom, nRight);
  // Must run before the new range is stored, because it reads the old one from the list.
  g->InvertChangedCells(pos, nTop, nLeft, nBottom, nRight);
  *list.GetAt(pos) = range;
  if (pos == list.GetTailPosition()) UpdateFrame(g, range);
}

void CGXGridUserSelectRangeImp::InvertChangedCells(CGXGridCore* g, POSITION pos, ROWCOL nTop, ROWCOL nLeft,
                                                   ROWCOL nBottom, ROWCOL nRight) {
  if (!g->GetParam() || !GxHoldsPosition(List(g), pos) || !CanInvert(g)) return;
  const CGXRangeList& list = List(g);
  const CGXRange old = *list.GetAt(pos);
  const CGXRange range = FromBounds(nTop, nLeft, nBottom, nRight);
  // Cells that another range holds keep their look.
  GxWithGridAreaDC(g, [&](CDC* dc) {
    GxForEachShownCell(g, [&](ROWCOL r, ROWCOL c, const RECT& rc) {
      // Growing rows 2 to 4 into 2 to 5 flips row 5 alone; shrinking them to 2 to 3 flips row 4
      // back.
      if (old.IsCellInRange(r, c) != range.IsCellInRange(r, c) && !list.IsCellInList(r, c, pos))
        g->DrawInvertCell(dc, r, c, rc.left, rc.top, rc.right, rc.bottom);
    });
  });
}

void CGXGridUserSelectRangeImp::InvertAllSelectedCells(CGXGridCore* g, BOOL bHint) {
  CGXGridParam* param = g->GetParam();
  if (!param || param->m_bLockUpdate) return;
  const CGXRangeList& list = List(g);
  GxWithGridAreaDC(g, [&](CDC* dc) {
    if (g->m_rgFrame.IsValid()) g->PaintSelectionFrame(dc, g->m_rgFrame, g->m_nFrameHandleKind);
    if (!param->m_bInvertSelection || list.IsEmpty()) return;
    GxForEachShownCell(g, [&](ROWCOL r, ROWCOL c, const RECT& rc) {
      // The list is asked as a whole, so a cell in two ranges is flipped once; two flips would
      // cancel out.
      if (list.IsCellInList(r, c)) g->DrawInvertCell(dc, r, c, rc.left, rc.top, rc.right, rc.bottom);
    });
  });
  if (g->HintsWanted(bHint)) g->m_pUpdateHintImp->HintClearSelection(g);
}

BOOL CGXGridUserSelectRangeImp::OnHeaderCtrlClick(CGXGridCore* g, ROWCOL nRow, ROWCOL nCol) {
  if (!g->GetParam() || !KeyHeld(VK_CONTROL)) return FALSE;
  const ROWCOL hr = g->GetHeaderRows(), hc = g->GetHeaderCols();
  const bool rowHeader = nCol <= hc && nRow > hr, colHeader = nRow <= hr && nCol > hc;
  if (!rowHeader && !colHeader) return FALSE;
  // Another range than the one this click built must hold part of the row (column).
  const CGXRangeList& list = List(g);
  // The press has just stored a range for this header; counting it would turn every Ctrl click
  // into a removal.
  const POSITION own = g->m_userSelect.pos;
  bool held = false;
  for (POSITION p = list.GetHeadPosition(); p && !held;) {
    const POSITION at = p;
    const CGXRange& r = *list.GetNext(p);
    if (at == own || !r.IsValid()) continue;
    // Whole columns cross every row, so they do not make a row count as selected; whole rows
    // likewise do not count for a column.
    held = r.IsTable() || (rowHeader ? !r.IsCols() && nRow >= r.top && nRow <= r.bottom
                                     : !r.IsRows() && nCol >= r.left && nCol <= r.right);
  }
  if (!held) return FALSE;
  CGXRange whole;
  if (rowHeader) whole.SetRows(nRow);
  else whole.SetCols(nCol);
  if (!g->CanChangeSelection(nullptr, FALSE, FALSE)) return FALSE;
  g->SelectRange(whole, FALSE, TRUE);
  // The redraw has pointed this at the last range left; null keeps the next Shift press from
  // stretching that one.
  g->m_userSelect.pos = nullptr;
  return TRUE;
}

void CGXGridCore::InstallGridUserSelectRangeImp() {
  if (m_pUserSelectRangeImp) return;
  auto* imp = new CGXGridUserSelectRangeImp;
  m_pUserSelectRangeImp = imp;
  AddOwnedImp(imp);
}
