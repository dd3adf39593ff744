#include "grid/features/selection/excel_like_frame_imp.h"

#include <algorithm>

#include "grid/engine/grid_core.h"
#include "grid/features/selection/shown_cells.h"
#include "grid/model/param/param.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/window/input.h"

namespace {

bool FrameOn(CGXGridCore* g) { return g->GetParam() && g->GetParam()->GetSelectionFrame(); }

// The range as the frame keeps it: a block from the first row and column after the headers to the counts, with
// the handle kind of its type (7 whole columns, 2 whole rows, 0 otherwise). Row 0 and column 0 read as whole
// columns and whole rows. An invalid range stays invalid (nothing framed).
void StoreFrame(CGXGridCore* g, const CGXRange& range) {
  if (!range.IsValid()) {
    g->m_rgFrame = CGXRange();
    g->m_nFrameHandleKind = 0;
    return;
  }
  CGXRange r = range;
  if (r.IsCells()) {
    if (r.top == 0 && r.left == 0) r.SetTable();
    else if (r.top == 0) r.SetCols(r.left, r.right);
    else if (r.left == 0) r.SetRows(r.top, r.bottom);
  }
  g->m_nFrameHandleKind = r.IsCols() ? 7 : r.IsRows() ? 2 : 0;
  r.ExpandRange(g->GetHeaderRows() + 1, g->GetHeaderCols() + 1, g->GetRowCount(), g->GetColCount());
  g->m_rgFrame = r;
}

// One axis of the panes: the frozen lines after the headers, then the scrolled lines from the first shown one.
struct Band {
  ROWCOL first, last;
  int clip0, clip1;
};

std::vector<Band> Bands(CGXGridCore* g, bool rows, const RECT& area) {
  const ROWCOL header = rows ? g->GetHeaderRows() : g->GetHeaderCols();
  const ROWCOL frozen = rows ? g->GetFrozenRows() : g->GetFrozenCols();
  const ROWCOL count = rows ? g->GetRowCount() : g->GetColCount();
  const ROWCOL firstShown = rows ? g->GetTopRow() : g->GetLeftCol();
  const int start = rows ? area.top : area.left, end = rows ? area.bottom : area.right;
  const int boundary = rows ? g->GetRowTop(frozen + 1) : g->GetColLeft(frozen + 1);
  std::vector<Band> bands;
  if (frozen > header) bands.push_back({header + 1, frozen, start, boundary});
  bands.push_back({std::max(firstShown, frozen + 1), count, bands.empty() ? start : boundary, end});
  return bands;
}

// The edge of a line (its top or left), or beyond the clip when it is not shown.
int LineStart(CGXGridCore* g, bool rows, ROWCOL index, int beyond) {
  const ROWCOL client = rows ? g->GetClientRow(index) : g->GetClientCol(index);
  RECT area;
  g->GetGridClientRect(&area);
  ROWCOL lastRow = 0, lastCol = 0;
  g->CalcClientRowColFromPt(CPoint(area.right - 1, area.bottom - 1), lastRow, lastCol);
  if (client == 0xFFFFFFFF || client > (rows ? lastRow : lastCol)) return beyond;
  return rows ? g->GetRowTop(client) : g->GetColLeft(client);
}

}  // namespace

std::vector<RECT> GxSelectionFrameRects(const RECT& rect, BOOL bTopEdge, BOOL bLeftEdge, int nHandleKind,
                                        BOOL bHandleOnly, BOOL bGridLineMode) {
  int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  // On cells whose grid lines lie on their right and bottom edges the frame sits one pixel up and left.
  if (bGridLineMode) L--, T--, R--, B--;
  std::vector<RECT> v;
  auto add = [&](int l, int t, int r, int b) { v.push_back(RECT{l, t, r, b}); };
  if (!bHandleOnly) {
    if (bTopEdge) {
      add(L - 1, T - 1, R + 2, T);
      add(L + 2, T + 2, R - 2, T + 3);
    }
    if (bLeftEdge) {
      add(L - 1, T, L, B + 2);
      add(L + 2, T + 3, L + 3, B - 2);
    }
    if (bGridLineMode) {
      add(L, B + 1, R + 1, B + 2);
      add(R + 1, T, R + 2, B + 2);
    } else {
      add(L, B, R, B + 2);
      add(R, T, R + 2, B + 2);
    }
    add(L + 2, B - 2, R - 2, B - 1);
    add(R - 2, bTopEdge ? T + 2 : T + 1, R - 1, B - 1);
    // A piece that continues in the pane above (left) carries its inner lines to its edge.
    if (!bTopEdge && bLeftEdge && T < B) {
      add(L + 2, T, L + 3, T + 3);
      add(R - 2, T, R - 1, T + 1);
    }
    if (!bLeftEdge && bTopEdge && L < R) {
      add(L, T + 2, L + 2, T + 3);
      add(L, B - 2, L + 2, B - 1);
    }
  }
  switch (nHandleKind) {
    case 0:
      add(R - 1, B - 2, R + 2, B + 3);
      add(R - 2, B - 1, R + 3, B + 2);
      add(R + 2, B + 2, R + 3, B + 3);
      break;
    case 2:
      add(L + 2, B - 1, L + 7, B + 2);
      add(L + 3, B - 3, L + 7, B - 2);
      add(L + 1, B - 2, L + 6, B + 3);
      add(L + 1, B + 2, L + 2, B + 3);
      break;
    case 7:
      add(R - 1, T + 2, R + 2, T + 7);
      add(R - 3, T + 3, R - 2, T + 7);
      add(R - 2, T + 1, R + 3, T + 6);
      add(R + 2, T + 1, R + 3, T + 2);
      break;
    default:
      break;
  }
  return v;
}

void CGXGridExcelLikeFrameImp::DrawFrame(CGXGridCore* g, CDC* pDC, const RECT& rect, const RECT& clip, BOOL bTopEdge,
                                         BOOL bLeftEdge, int nHandleKind, BOOL bHandleOnly) {
  if (!pDC) return;
  const BOOL gridLineMode = g->GetParam() && g->GetParam()->m_bGridLinesRightBottom;
  const int saved = pDC->SaveDC();
  pDC->IntersectClipRect(&clip);
  for (const RECT& r : GxSelectionFrameRects(rect, bTopEdge, bLeftEdge, nHandleKind, bHandleOnly, gridLineMode))
    if (r.right > r.left && r.bottom > r.top) pDC->InvertRect(&r);
  pDC->RestoreDC(saved);
}

void CGXGridExcelLikeFrameImp::PaintSelectionFrame(CGXGridCore* g, CDC* pDC, const CGXRange& range,
                                                   int nHandleKind, BOOL bHandleOnly) {
  if (!FrameOn(g) || !pDC || !range.IsValid() || g->GetParam()->m_bLockUpdate) return;
  // Only a thread whose window has the focus shows a frame.
  if (!::GetFocus()) return;
  RECT area;
  g->GetGridClientRect(&area);
  const std::vector<Band> rowBands = Bands(g, true, area), colBands = Bands(g, false, area);
  for (const Band& rb : rowBands)
    for (const Band& cb : colBands) {
      const ROWCOL r1 = std::max(range.top, rb.first), r2 = std::min(range.bottom, rb.last);
      const ROWCOL c1 = std::max(range.left, cb.first), c2 = std::min(range.right, cb.last);
      if (r1 > r2 || c1 > c2) continue;
      const RECT clip{cb.clip0, rb.clip0, cb.clip1, rb.clip1};
      RECT rect;
      rect.left = LineStart(g, false, c1, clip.right + 4);
      rect.top = LineStart(g, true, r1, clip.bottom + 4);
      if (rect.left >= clip.right || rect.top >= clip.bottom) continue;
      // Where the range goes on past this pane (or past the window), the piece reaches beyond its clip so that no
      // line is drawn at the boundary.
      const bool endsRight = c2 == range.right, endsBottom = r2 == range.bottom;
      rect.right = endsRight ? LineStart(g, false, c2, clip.right + 4) : clip.right + 4;
      if (endsRight && rect.right < clip.right + 4) rect.right += g->GetColWidth(c2);
      rect.bottom = endsBottom ? LineStart(g, true, r2, clip.bottom + 4) : clip.bottom + 4;
      if (endsBottom && rect.bottom < clip.bottom + 4) rect.bottom += g->GetRowHeight(r2);
      const bool top = r1 == range.top, left = c1 == range.left;
      int handle = -1;
      if (nHandleKind == 0 && endsBottom && endsRight) handle = 0;
      if (nHandleKind == 2 && endsBottom && left) handle = 2;
      if (nHandleKind == 7 && top && endsRight) handle = 7;
      DrawFrame(g, pDC, rect, clip, top, left, handle, bHandleOnly);
    }
}

void CGXGridExcelLikeFrameImp::RedrawSelectionFrame(CGXGridCore* g, CDC* pDC, BOOL bErase, const CGXRange* pRange) {
  if (!FrameOn(g) || g->m_bFrameHidden) return;
  if (bErase && pDC && g->m_rgFrame.IsValid()) PaintSelectionFrame(g, pDC, g->m_rgFrame, g->m_nFrameHandleKind, FALSE);
  if (!pRange) return;
  StoreFrame(g, *pRange);
  if (pDC && g->m_rgFrame.IsValid()) PaintSelectionFrame(g, pDC, g->m_rgFrame, g->m_nFrameHandleKind, FALSE);
}

void CGXGridExcelLikeFrameImp::DrawFrameHandle(CGXGridCore* g) {
  if (!FrameOn(g) || g->m_nFrameHandleKind == 0 || !g->m_rgFrame.IsValid()) return;
  GxWithGridAreaDC(g, [&](CDC* dc) { PaintSelectionFrame(g, dc, g->m_rgFrame, g->m_nFrameHandleKind, TRUE); });
}

void CGXGridExcelLikeFrameImp::HideSelectionFrame(CGXGridCore* g, BOOL bHide, BOOL bHint) {
  if (!g->GetParam()) return;
  bHide = bHide ? TRUE : FALSE;
  if (bHide != g->m_bFrameHidden && FrameOn(g) && !g->GetParam()->m_bLockUpdate) {
    if (bHide) {
      if (g->m_rgFrame.IsValid())
        GxWithGridAreaDC(g, [&](CDC* dc) { PaintSelectionFrame(g, dc, g->m_rgFrame, g->m_nFrameHandleKind, FALSE); });
    } else {
      // Pending paints go first, still without a frame; then the frame around the selection as it now stands.
      if (CWnd* wnd = g->GridWnd(); wnd && wnd->GetSafeHwnd()) wnd->UpdateWindow();
      StoreFrame(g, GxLastRange(*g->GetParam()->GetRangeList()));
      if (g->m_rgFrame.IsValid())
        GxWithGridAreaDC(g, [&](CDC* dc) { PaintSelectionFrame(g, dc, g->m_rgFrame, g->m_nFrameHandleKind, FALSE); });
    }
  }
  g->m_bFrameHidden = bHide;
  if (g->HintsWanted(bHint)) g->m_pUpdateHintImp->HintHideSelectionFrame(g, bHide);
}

void CGXGridCore::InstallGridExcelLikeFrameImp() {
  if (!m_pExcelLikeFrameImp) {
    auto* imp = new CGXGridExcelLikeFrameImp;
    m_pExcelLikeFrameImp = imp;
    AddOwnedImp(imp);
  }
  InstallGridUserSelectRangeImp();
}
