/*
 * Tracks a mouse drag that starts on a selected block and turns the block it ends on into cell
 * changes. The press stores the source block and sets the drag bit in the core's mode flags,
 * without which moves and the release do nothing. Each move picks a direction, derives a target
 * block and passes it to DrawDragFrame, which draws the frame and also records the target. The
 * release reads that recorded target, so whatever takes the frame down also cancels the pending
 * fill. FillRange compares source and target to decide between clearing and repeating cells.
 */
#include "grid/features/fill/excel_like_fill_imp.h"

#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/features/clipboard/clipboard_formats.h"
#include "grid/features/selection/shown_cells.h"
#include "grid/model/base/range_list.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/style.h"
#include "platform/gdi/cdc.h"

namespace {

constexpr WORD kFillDrag = 0x0200;

bool NoTarget(const CGXRange& r) { return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0; }

bool IsEmptyRect(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

CGXRange Block(long long top, long long left, long long bottom, long long right) {
  return CGXRange((ROWCOL)top, (ROWCOL)left, (ROWCOL)bottom, (ROWCOL)right);
}

// The frame as the user sees it: the rectangle and the one 1 pixel inside, both drawn by inversion.
void InvertFrame(CDC* dc, const RECT& r) {
  // DrawFocusRect inverts pixels, so a second call with the same rectangle restores the picture.
  // Drawing and erasing are therefore the same operation.
  dc->DrawFocusRect(&r);
  RECT inner{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  if (!IsEmptyRect(inner)) dc->DrawFocusRect(&inner);
}

}  // namespace

// Each outside test compares the distances to the two nearest sides. At a corner two tests run and
// the later, horizontal one decides. For the block 100..200 on both axes, (210,300) is 100 below
// and 10 to the right, so both give down. On an exact diagonal the later test uses a strict
// comparison, so up or down wins. A point on an edge counts as inside.
GXFillDirection GxFillDirection(const RECT& b, CPoint p) {
  const long long x = p.x, y = p.y, L = b.left, T = b.top, R = b.right, B = b.bottom;
  const long long midX = L + (R - L) / 2, midY = T + (B - T) / 2;
  GXFillDirection d = gxFillInside;
  if (y < T) {
    if (x <= midX) d = (T - y) <= (L - x) ? gxFillLeft : gxFillUp;
    else d = (T - y) > (x - R) ? gxFillUp : gxFillRight;
  }
  if (y > B) {
    if (x <= midX) d = (y - B) > (L - x) ? gxFillDown : gxFillLeft;
    else d = (y - B) > (x - R) ? gxFillDown : gxFillRight;
  }
  if (x > R) {
    if (y <= midY) d = (x - R) > (T - y) ? gxFillRight : gxFillUp;
    else d = (x - R) > (y - B) ? gxFillRight : gxFillDown;
  }
  if (x < L) {
    // Measured from the left edge, so that the nearer side wins as on the other three sides.
    const long long dist = L - x;
    if (y <= midY) d = dist > (T - y) ? gxFillLeft : gxFillUp;
    else d = dist > (y - B) ? gxFillLeft : gxFillDown;
  }
  return d;
}

BOOL CGXGridExcelLikeFillImp::OnLButtonDown(CGXGridCore* g, UINT, CPoint point, int, ROWCOL& nRow, ROWCOL& nCol) {
  CGXGridParam* param = g->GetParam();
  if (!param) return FALSE;
  CGXRangeList* list = param->GetRangeList();
  const CGXRange* found = nullptr;
  // The loop does not stop at a match, so where selected ranges overlap the last one in the list
  // is taken.
  for (POSITION pos = list->GetHeadPosition(); pos;) {
    const CGXRange* r = list->GetNext(pos);
    if (r->IsCellInRange(nRow, nCol)) found = r;
  }
  if (!found) return FALSE;
  // A copy, because the drag outlives this call and the release clears the selection.
  const CGXRange source = *found;
  // Only a block whose grabbed cell is shown in the scrolling part can be filled.
  if (nRow < g->GetTopRow() || nCol < g->GetLeftCol() || !source.IsCells()) return FALSE;
  if (!g->CanStartDragFill(source, point)) return FALSE;
  // The edited value is stored before the drag.
  g->EndEditing(TRUE, kUpdateInvalidate, TRUE);
  g->m_wGridModeFlags |= kFillDrag;
  m_rgSource = source;
  // With no frame and no target on record, the first move has nothing to erase and cannot be
  // mistaken for a repeat of an earlier drag.
  m_rectFrame = RECT{};
  m_rgTarget = CGXRange();
  return TRUE;
}

LRESULT CGXGridExcelLikeFillImp::OnMouseMove(CGXGridCore* g, CPoint point, UINT, ROWCOL nRow, ROWCOL nCol) {
  if (!(g->m_wGridModeFlags & kFillDrag)) return 0;
  const CGXRange& s = m_rgSource;
  // Directions are measured against the visible part of the block, so rows and columns scrolled
  // off above or to the left are cut away first.
  const RECT shown = g->CalcRectFromRange(std::max(s.top, g->GetTopRow()), std::max(s.left, g->GetLeftCol()),
                                          s.bottom, s.right);
  const RECT cell = g->CalcRectFromRowCol(nRow, nCol);
  const long long r = nRow, c = nCol;
  // A row or column joins the target only once the pointer passes its middle. With source rows 1-2
  // and the pointer in row 6, the upper half gives rows 1-5 and the lower half rows 1-6.
  const bool lowerHalf = point.y >= cell.top + (cell.bottom - cell.top) / 2;
  const bool upperHalf = point.y <= cell.top + (cell.bottom - cell.top) / 2;
  const bool rightHalf = point.x >= cell.left + (cell.right - cell.left) / 2;
  const bool leftHalf = point.x <= cell.left + (cell.right - cell.left) / 2;
  CGXRange target = s;
  switch (GxFillDirection(shown, point)) {
    case gxFillInside:
      // Inside the block the drag shrinks it, along the axis that gives up more cells; a tie goes
      // to the columns. In rows 1-4 of one column, a pointer in row 2 gives up 2 rows and 0
      // columns, leaving rows 1-2. On the bottom-right cell both are 0 and the target equals the
      // source.
      if ((long long)s.bottom - r > (long long)s.right - c) target = Block(s.top, s.left, r, s.right);
      else target = Block(s.top, s.left, s.bottom, c);
      break;
    case gxFillUp: target = Block(lowerHalf ? r + 1 : r, s.left, s.bottom, s.right); break;
    case gxFillDown: target = Block(s.top, s.left, upperHalf ? r - 1 : r, s.right); break;
    case gxFillLeft: target = Block(s.top, rightHalf ? c + 1 : c, s.bottom, s.right); break;
    case gxFillRight: target = Block(s.top, s.left, s.bottom, leftHalf ? c - 1 : c); break;
  }
  // A point in the block's own last row (column) half-way gives no block at all: keep at least one row and column.
  if (target.bottom < target.top || target.right < target.left) target = s;
  DrawDragFrame(g, target, TRUE, TRUE);
  return 0;
}

LRESULT CGXGridExcelLikeFillImp::OnLButtonUp(CGXGridCore* g, CPoint, UINT) {
  if (!(g->m_wGridModeFlags & kFillDrag)) return 512;
  // Copied first, since erasing the frame on the next line resets m_rgTarget.
  const CGXRange target = m_rgTarget;
  DrawDragFrame(g, CGXRange(), TRUE, FALSE);
  g->m_wGridModeFlags &= ~kFillDrag;
  if (NoTarget(target)) return 0xFDFF;
  g->SetSelection(nullptr);
  g->FillDragRange(target, m_rgSource);
  g->SelectFilledRange(target);
  GxRefreshGridData(g, TRUE);
  return 0;
}

// Forgetting the target along with the frame makes the next move draw again even for the same
// block. A release before that move fills nothing.
void CGXGridExcelLikeFillImp::OnAutoScroll(CGXGridCore* g) { DrawDragFrame(g, CGXRange(), TRUE, FALSE); }

// Keeps m_rectFrame equal to the rectangle last inverted on screen, because only the identical
// rectangle erases it. The old frame is erased before the new one is drawn.
void CGXGridExcelLikeFillImp::DrawDragFrame(CGXGridCore* g, const CGXRange& target, BOOL bErase, BOOL bDraw) {
  if (bErase && bDraw && target == m_rgTarget) return;
  if (bDraw && !g->CanDragFillTarget(target)) {
    // A refused target removes the old frame and the recorded target, so releasing there changes
    // no cells. The nested call has bDraw off and cannot recurse again.
    DrawDragFrame(g, target, TRUE, FALSE);
    return;
  }
  RECT frame{};
  if (bDraw) {
    RECT area;
    g->GetGridClientRect(&area);
    const ROWCOL top = std::max(target.top, g->GetTopRow()), left = std::max(target.left, g->GetLeftCol());
    const ROWCOL bottom = std::min(target.bottom, g->CalcBottomRowFromRect(area));
    const ROWCOL right = std::min(target.right, g->CalcRightColFromRect(area));
    // A target wholly out of view leaves the frame empty, and the trimming below keeps it empty.
    // The target itself is still recorded.
    if (top <= bottom && left <= right) frame = g->CalcRectFromRange(top, left, bottom, right);
    CGXGridParam* param = g->GetParam();
    CGXProperties* props = param ? param->GetProperties() : nullptr;
    const BOOL alternate = param && param->m_bGridLinesRightBottom;
    if (props && props->m_bVerticalLines) (alternate ? frame.right -= 1 : frame.left += 1);
    if (props && props->m_bHorizontalLines) (alternate ? frame.bottom -= 1 : frame.top += 1);
  }
  const bool eraseOld = bErase && !IsEmptyRect(m_rectFrame);
  const bool drawNew = bDraw && !IsEmptyRect(frame);
  if (eraseOld || drawNew)
    GxWithGridAreaDC(g, [&](CDC* dc) {
      if (eraseOld) InvertFrame(dc, m_rectFrame);
      if (drawNew) InvertFrame(dc, frame);
    });
  if (bErase) {
    m_rectFrame = RECT{};
    m_rgTarget = CGXRange();
  }
  if (bDraw) {
    m_rgTarget = target;
    m_rectFrame = drawNew ? frame : RECT{};
  }
}

// Expects the new range to differ from the source in height or width, not both. Both early returns
// come before the transaction opens, so an opened one reaches its commit.
void CGXGridExcelLikeFillImp::FillRange(CGXGridCore* g, const CGXRange& s, const CGXRange& n) {
  CGXGridParam* param = g->GetParam();
  if (!param || n == s) return;
  const DWORD options = param->m_nExcelLikeFillFlags;
  if (!(options & 3)) return;
  const BOOL styles = (options & 2) != 0;
  // The whole fill is one undo step: its changes, a clear's own transaction included, collect in one block
  // command of the default name.
  const BOOL collect = param->IsUndoEnabled() && g->m_pUndoImp;
  if (collect) g->BeginTransaction(nullptr);
  if (n.GetHeight() < s.GetHeight()) {
    // Shrinking keeps the top-left corner, so the cells given up lie below or to the right: rows
    // 1-4 reduced to 1-2 clear rows 3-4.
    g->ClearRange(CGXRange(n.bottom + 1, n.left, s.bottom, n.right), styles);
  } else if (n.GetWidth() < s.GetWidth()) {
    g->ClearRange(CGXRange(n.top, n.right + 1, s.bottom, s.right), styles);
  } else {
    const bool vertical = n.GetWidth() == s.GetWidth();
    // Narrowed to the newly covered cells only, so the source is not overwritten while it is read.
    // Source rows 5-6 with target 3-6 give rows 3-4.
    CGXRange dest = s;
    if (vertical) {
      if (s.bottom < n.bottom) dest.top = s.bottom + 1, dest.bottom = n.bottom;
      else dest.top = n.top, dest.bottom = s.top - 1;
    } else {
      if (s.right < n.right) dest.left = s.right + 1, dest.right = n.right;
      else dest.left = n.left, dest.right = s.left - 1;
    }
    CGXStyle* scratch = g->TakeScratchStyle();
    CString text;
    // The second condition ends the loop if the counter wraps past the largest ROWCOL.
    for (ROWCOL row = dest.top; row <= dest.bottom && row >= dest.top; row++)
      for (ROWCOL col = dest.left; col <= dest.right && col >= dest.left; col++) {
        // Repeats the source rows (columns) from its first, wrapping at its last.
        const ROWCOL srcRow = vertical ? s.top + (row - dest.top) % s.GetHeight() : row;
        // With source rows 1-2 and new rows 3-6, row 5 reads row 1 + (5 - 3) % 2 = 1. Filling
        // upwards also starts with the first source row at the top of the new cells.
        const ROWCOL srcCol = vertical ? col : s.left + (col - dest.left) % s.GetWidth();
        if (styles) {
          // One style object serves all cells, so it is emptied to keep one cell's attributes out
          // of the next.
          scratch->Free();
          g->GetStyleRowCol(srcRow, srcCol, *scratch, gxCopy, gxStoreCell);
          g->SetStyleRange(CGXRange(row, col), scratch, gxOverride, gxStoreCell, nullptr, kUpdateNow);
          scratch->Free();
        } else {
          g->GetExchangeTextRowCol(text, srcRow, srcCol);
          g->StoreTextFromControl(row, col, text, gxCopy, nullptr);
        }
      }
    g->ReleaseScratchStyle(scratch);
  }
  if (collect) g->CommitTransaction();
}

void CGXGridExcelLikeFillImp::SelectFilledRange(CGXGridCore* g, const CGXRange& range) {
  CGXGridParam* param = g->GetParam();
  if (!param) return;
  // The position returned for the new list entry ties the selection call to that entry.
  POSITION pos = param->GetRangeList()->AddTail(new CGXRange(range));
  g->SetSelection(pos, range.top, range.left, range.bottom, range.right);
}

void CGXGridCore::InstallGridExcelLikeFillImp() {
  if (!m_pExcelLikeFillImp) SetDragFillImp(new CGXGridExcelLikeFillImp, TRUE);
  InstallGridExcelLikeFrameImp();
}
