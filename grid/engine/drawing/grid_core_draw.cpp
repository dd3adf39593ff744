// The paint path: from the paint request down to each cell, grid line, border and selection mark.
#include <algorithm>
#include <cstring>
#include <vector>

#include "grid/engine/cells/control.h"
#include "grid/engine/drawing/old_drawing_interface.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/spanned/draw_spanned_cells_imp.h"
#include "grid/model/style/brush_pen.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/param/data.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/base/range_list.h"
#include "grid/model/style/style.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_object.h"

namespace {

constexpr WORD kLeft = 0x0001, kRight = 0x0002, kTop = 0x0004, kBottom = 0x0008, kSelected = 0x0010,
               kOwnBackground = 0x0020, kSpanned = 0x0040, kHorzLine = 0x0200, kVertLine = 0x0400,
               kFrozenCol = 0x0800, kFrozenRow = 0x1000;

bool SamePen(const CGXPen& a, const CGXPen& b) { return std::memcmp(&a, &b, sizeof(CGXPen)) == 0; }
bool SameBrush(const CGXBrush& a, const CGXBrush& b) { return std::memcmp(&a, &b, sizeof(CGXBrush)) == 0; }
bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
RECT Intersect(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}
bool PaintsOnWindow(CDC* pDC) { return !pDC->IsPrinting() && ::WindowFromDC(pDC->GetSafeHdc()); }

// A cell's stored style, which its composition copies, fetched ahead: a paint ago it went cold.
void PrefetchStoredStyle(const CGXData* data, ROWCOL nRow, ROWCOL nCol) {
  if (const CGXStylePtrArray* row = data ? data->m_apapCellStyle.GetRow(INT_PTR(nRow)) : nullptr)
    if (const CGXStyle* style = row->GetStyle(INT_PTR(nCol)))
      GxPrefetchStyle(style);
}

}  // namespace

BOOL CGXGridCore::GridLinesRightBottom() const { return m_pParam && m_pParam->m_bGridLinesRightBottom; }

BOOL CGXGridCore::IsBlackWhitePrinting(CDC* pDC) const {
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  return pDC && pDC->IsPrinting() && prop && prop->m_bBlackWhite;
}

void CGXGridCore::PrepareGridExtent(ROWCOL, ROWCOL) {}

void CGXGridCore::InstallDrawSpannedCellsImp() {
  if (m_pDrawSpannedCellsImp) return;
  auto* imp = new CGXDrawSpannedCellsImp;
  m_pDrawSpannedCellsImp = imp;
  AddOwnedImp(imp);
}

BOOL CGXGridCore::PrepareSpannedCells(const CGXRange& range, ROWCOL nFrozenRows, ROWCOL nFrozenCols, ROWCOL nTopRow,
                                      ROWCOL nLeftCol, ROWCOL nLastRow, ROWCOL nLastCol, LPARAM l1, LPARAM l2,
                                      LPARAM l3) {
  return m_pDrawSpannedCellsImp ? m_pDrawSpannedCellsImp->EvalSpannedRanges(this, range, nFrozenRows, nFrozenCols,
                                                                            nTopRow, nLeftCol, nLastRow, nLastCol, l1,
                                                                            l2, l3)
                                : FALSE;
}

void CGXGridCore::OnGridDraw(CDC* pDC) {
  // A paint ends any remembered focus window of an earlier activation.
  m_pFocusWnd = nullptr;
  if (!pDC || (m_pParam && m_pParam->m_bLockUpdate)) return;
  RECT area, clip;
  GetGridClientRect(&area);
  pDC->GetClipBox(&clip);
  if (IsEmpty(clip)) return;
  if (m_bPrintInProgress) {
    m_bPaintWhilePrinting = TRUE;
    return;
  }
  const int dh = GetDefaultRowHeight(), dw = GetDefaultColWidth();
  const int fitRows = dh > 0 ? (area.bottom - area.top) / dh : area.bottom - area.top;
  const int fitCols = dw > 0 ? (area.right - area.left) / dw : area.right - area.left;
  ROWCOL row = 0, col = 0;
  CalcBottomRightFromRect(clip, row, col);
  PrepareGridExtent(row + (ROWCOL)fitRows, col + (ROWCOL)fitCols);
  // Scroll bars that change the visible area replace this paint by a full one.
  m_bScrollRangeSet = FALSE;
  UpdateScrollbars(TRUE, TRUE);
  if (m_bScrollRangeSet && m_pGridWnd && m_pGridWnd->GetSafeHwnd()) {
    InvalidateGrid(TRUE);
    return;
  }
  // A window's paint reaches the display only when its DC is released, so through memory it would show the same
  // pixels for one copy more: only printers and memory targets paint through memory.
  if (m_bDoubleBuffer && !PaintsOnWindow(pDC)) DrawUsingMemDC(pDC);
  else DrawDirect(pDC);
  m_WindowRects.clear();
  m_WindowRects.shrink_to_fit();
}

// The block of client rows and columns under a paint area, then the pass itself.
static void DrawArea(CGXGridCore* grid, CDC* pDC, const RECT& paint, const RECT& area) {
  pDC->IntersectClipRect(&area);
  ROWCOL r1, c1, r2, c2;
  grid->CalcClientRowColFromPt(CPoint(paint.left, paint.top), r1, c1);
  grid->CalcClientRowColFromPt(CPoint(paint.right - 1, paint.bottom - 1), r2, c2);
  // A recalculation repaint leaves most cells as they are: the frame comes off before and goes back after.
  if (grid->m_bRecalcRedraw) grid->RedrawSelectionFrame(pDC, TRUE);
  grid->DrawCells(r1, c1, std::max(r1, r2), std::max(c1, c2), pDC);
  // The selection frame over the fresh cells (it inverts, so only the area just drawn may take it).
  grid->RedrawSelectionFrame(pDC, TRUE);
}

void CGXGridCore::DrawDirect(CDC* pDC) {
  if (m_pParam) CacheBaseStyles();
  FreeObjectCache();
  RECT area, clip;
  GetGridClientRect(&area);
  const int region = pDC->GetClipBox(&clip);
  HFONT oldFont = nullptr;
  // Metrics follow the standard font only when it names one (as UpdateFontMetrics keeps its defaults otherwise).
  if (m_pStyleStandard && m_pStyleStandard->GetIncludeFont()) {
    oldFont = SelectFontFromStyle(pDC, *m_pStyleStandard, nullptr);
    CalcFontMetrics(pDC, m_dxWidth, m_dyHeight);
  }
  const RECT paint = region == NULLREGION ? area : Intersect(clip, area);
  if (!IsEmpty(paint)) {
    if (m_bExplicitArea) {
      GxFillSolidRectXY(pDC, area.left - 1, area.top - 1, 1, area.bottom - area.top + 2, 0);
      GxFillSolidRectXY(pDC, area.right, area.top - 1, 1, area.bottom - area.top + 2, 0);
      GxFillSolidRectXY(pDC, area.left - 1, area.top - 1, area.right - area.left + 2, 1, 0);
      GxFillSolidRectXY(pDC, area.left - 1, area.bottom, area.right - area.left + 2, 1, 0);
    }
    const int saved = pDC->SaveDC();
    DrawArea(this, pDC, paint, area);
    pDC->RestoreDC(saved);
  }
  if (oldFont) pDC->SelectObject(CFont::FromHandle(oldFont));
  m_passBlocks.clear();
  ReleaseGridDC();
}

void CGXGridCore::DrawUsingMemDC(CDC* pDC) {
  if (m_pParam) CacheBaseStyles();
  FreeObjectCache();
  RECT area, clip;
  GetGridClientRect(&area);
  const int region = pDC->GetClipBox(&clip);
  if (region == NULLREGION) clip = area;
  const int w = clip.right - clip.left, h = clip.bottom - clip.top;
  if (w <= 0 || h <= 0) return;
  // Printers and memory targets (window paints draw directly): the clip box in one bitmap.
  CDC mem;
  if (!mem.CreateCompatibleDC(pDC)) return;
  CBitmap bitmap;
  if (!bitmap.CreateCompatibleBitmap(pDC, w, h)) return;
  mem.m_bPrinting = pDC->IsPrinting();
  const HGDIOBJ oldBitmap = ::SelectObject(mem.GetSafeHdc(), bitmap.GetSafeHandle());
  HFONT oldFont = nullptr;
  if (m_pStyleStandard && m_pStyleStandard->GetIncludeFont()) {
    oldFont = SelectFontFromStyle(&mem, *m_pStyleStandard, nullptr);
    CalcFontMetrics(&mem, m_dxWidth, m_dyHeight);
  }
  mem.SetViewportOrg(-clip.left, -clip.top);
  // Patterns line up with the target: the bitmap's first pixel lands on the target's device point of the clip's
  // corner, so the pattern origin moves back by that point (the % remainder keeps its sign, the DC takes the origin
  // modulo the pattern).
  const CPoint targetOrg = pDC->GetBrushOrg();
  POINT corner{clip.left, clip.top};
  pDC->LPtoDP(&corner, 1);
  mem.SetBrushOrg((targetOrg.x - corner.x) % 8, (targetOrg.y - corner.y) % 8);
  mem.IntersectClipRect(&clip);
  RECT memClip;
  mem.GetClipBox(&memClip);
  const RECT paint = Intersect(memClip, area);
  if (!IsEmpty(paint)) {
    const int saved = mem.SaveDC();
    DrawArea(this, &mem, paint, area);
    mem.RestoreDC(saved);
    if (m_bExplicitArea) {
      GxFillSolidRectXY(&mem, area.left - 1, area.top - 1, 1, area.bottom - area.top + 1, 0);
      GxFillSolidRectXY(&mem, area.right - 1, area.top - 1, 1, area.bottom - area.top + 1, 0);
      GxFillSolidRectXY(&mem, area.left - 1, area.top - 1, area.right - area.left + 1, 1, 0);
      GxFillSolidRectXY(&mem, area.left - 1, area.bottom - 1, area.right - area.left + 1, 1, 0);
    }
    // Only what was painted goes back (with the explicit area's frame line left of and above it): the rest of the
    // bitmap was never drawn, and the target keeps its own pixels there as direct painting does.
    RECT back = paint;
    if (m_bExplicitArea) back.left -= 1, back.top -= 1;
    back = Intersect(back, clip);
    pDC->BitBlt(back.left, back.top, back.right - back.left, back.bottom - back.top, &mem, back.left, back.top,
                SRCCOPY);
  }
  if (oldFont) mem.SelectObject(CFont::FromHandle(oldFont));
  ::SelectObject(mem.GetSafeHdc(), oldBitmap);
  m_passBlocks.clear();
  ReleaseGridDC();
}

// The block's rows and columns, their places and sizes, and the pass's settings.
void CGXGridCore::MeasureBlock(DrawStruct& ds, ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nLastRow, ROWCOL nLastCol,
                               CDC* pDC) {
  ds.dc = pDC;
  pDC->GetClipBox(&ds.clipBox);
  ds.nRows = nLastRow - nFirstRow + 1;
  ds.nCols = nLastCol - nFirstCol + 1;
  ds.topRow = GetTopRow();
  ds.leftCol = GetLeftCol();
  ds.frozenRows = GetFrozenRows();
  ds.frozenCols = GetFrozenCols();
  ds.headerRows = GetHeaderRows();
  ds.headerCols = GetHeaderCols();
  ds.range[0] = nFirstRow, ds.range[1] = nFirstCol, ds.range[2] = nLastRow, ds.range[3] = nLastCol;
  RECT first;
  CalcBlockCellRect(first, nFirstRow, nFirstCol);
  ds.origin = POINT{first.left, first.top};
  ds.running = ds.origin;
  ds.heights.assign(ds.nRows, 0), ds.tops.assign(ds.nRows, 0), ds.rows.assign(ds.nRows + 1, 0);
  ds.widths.assign(ds.nCols, 0), ds.lefts.assign(ds.nCols, 0), ds.cols.assign(ds.nCols + 1, 0);
  ds.styles.assign((size_t)ds.nRows * ds.nCols, nullptr);
  ds.flags.assign((size_t)ds.nRows * ds.nCols, 0);
  const BOOL bw = IsBlackWhitePrinting(pDC);
  ds.invertSelection = !pDC->IsPrinting() && m_pParam && m_pParam->m_bInvertSelection;
  ds.colourOutput = !bw;
  ds.backColour = bw || !m_pStyleStandard ? 0xFFFFFF : m_pStyleStandard->GetInterior().GetColor();
  ds.hasCurrentCell = GetCurrentCell(ds.currentRow, ds.currentCol);
  ds.gridLinesRightBottom = GridLinesRightBottom();
  const ROWCOL rowCount = GetRowCount(), colCount = GetColCount();
  // Rows (columns) beyond the count have no size: the walk stops at the last one.
  RECT cell;
  for (ROWCOL i = 0; i < ds.nRows; ++i) {
    ds.rows[i] = GetRow(nFirstRow + i);
    ds.tops[i] = ds.running.y;
    if (ds.rows[i] > rowCount) continue;
    CalcNextBlockCellRect(cell, nFirstRow + i, nFirstCol);
    ds.tops[i] = cell.top;
    ds.heights[i] = cell.bottom - cell.top;
    ds.running.y = cell.bottom;
  }
  ds.rows[ds.nRows] = ds.nRows && ds.rows[ds.nRows - 1] < rowCount ? ds.rows[ds.nRows - 1] + 1 : 0;
  for (ROWCOL j = 0; j < ds.nCols; ++j) {
    ds.cols[j] = GetCol(nFirstCol + j);
    ds.lefts[j] = ds.running.x;
    if (ds.cols[j] > colCount) continue;
    CalcNextBlockCellRect(cell, nFirstRow, nFirstCol + j);
    ds.lefts[j] = cell.left;
    ds.widths[j] = cell.right - cell.left;
    ds.running.x = cell.right;
  }
  ds.cols[ds.nCols] = ds.nCols && ds.cols[ds.nCols - 1] < colCount ? ds.cols[ds.nCols - 1] + 1 : 0;

}

// Composes the block's styles; changedRow tells which rows a recalculation repaint draws.
void CGXGridCore::ComposeBlock(DrawStruct& ds, std::vector<bool>& changedRow) {
  const ROWCOL rowCount = GetRowCount(), colCount = GetColCount();
  // A drawn current cell shows its style as it is now, not as the current cell last took it.
  if (ds.hasCurrentCell && !m_bLockStyleCache &&
      std::find(ds.rows.begin(), ds.rows.end() - 1, ds.currentRow) != ds.rows.end() - 1 &&
      std::find(ds.cols.begin(), ds.cols.end() - 1, ds.currentCol) != ds.cols.end() - 1) {
    m_styleCurrentCell.Free();
    m_pCurrentControl = nullptr;
  }
  // Compose-ahead: every style of the block composed first, column by column.
  if (m_pParam && m_pParam->m_bComposeAhead)
    for (ROWCOL j = 0; j < ds.nCols; ++j)
      for (ROWCOL i = 0; i < ds.nRows; ++i)
        if (ds.rows[i] <= rowCount && ds.cols[j] <= colCount)
          ds.styles[ds.Index(i, j)] = &GetCellStyle(ds.rows[i], ds.cols[j]);

  // Floated cells over changed values are worked out again.
  if (m_pFloatCellsImp && GetFloatCellsMode())
    for (ROWCOL i = 0; i < ds.nRows; ++i)
      for (ROWCOL j = 0; j < ds.nCols; ++j) {
        const ROWCOL row = ds.rows[i], col = ds.cols[j];
        if (row && col && row <= rowCount && col <= colCount && IsCellChangePending(row, col))
          DelayFloatCells(CGXRange(row, col));
      }
  if (ds.nRows && ds.nCols)
    PrepareSpannedCells(CGXRange(ds.rows[0], ds.cols[0], ds.rows[ds.nRows - 1], ds.cols[ds.nCols - 1]),
                        ds.frozenRows, ds.frozenCols, ds.topRow, ds.leftCol, GetLastVisibleRow(),
                        GetLastVisibleCol());
  // A recalculation repaint composes a row only from its first changed cell on; rows without one stay as shown.
  const CGXData* data = m_pParam ? m_pParam->GetData() : nullptr;
  changedRow.assign(ds.nRows, !m_bRecalcRedraw);
  for (ROWCOL i = 0; i < ds.nRows; ++i) {
    ROWCOL first = 0;
    if (m_bRecalcRedraw) {
      first = ds.nCols;
      if (ds.rows[i] <= rowCount)
        for (ROWCOL j = 0; j < ds.nCols && first == ds.nCols; ++j)
          if (ds.cols[j] <= colCount && IsCellChangePending(ds.rows[i], ds.cols[j])) first = j;
      changedRow[i] = first < ds.nCols;
      for (ROWCOL j = 0; j < first; ++j)
        m_passBlocks.emplace_back(
            RECT{ds.lefts[j], ds.tops[i], ds.lefts[j] + ds.widths[j], ds.tops[i] + ds.heights[i]});
    }
    for (ROWCOL j = first; j < ds.nCols; ++j) {
      // Three cells ahead, into the next row at a row's end.
      const bool wraps = j + 3 >= ds.nCols;
      const ROWCOL aheadRow = wraps ? i + 1 : i, aheadCol = wraps ? j + 3 - ds.nCols : j + 3;
      if (aheadRow < ds.nRows && aheadCol < ds.nCols) PrefetchStoredStyle(data, ds.rows[aheadRow], ds.cols[aheadCol]);
      ComposeCellOfBlock(ds, i, j);
      if (ds.IsCurrent(ds.rows[i], ds.cols[j]) && ds.styles[ds.Index(i, j)])
        ds.currentControl = GetControl(ds.rows[i], ds.cols[j]);
    }
  }
  ds.currentControl = nullptr;
}

// Draws the composed rows: backgrounds, cells, the current cell's frame and the row grid lines.
void CGXGridCore::DrawBlockRows(DrawStruct& ds, const std::vector<bool>& changedRow) {
  CDC* pDC = ds.dc;
  BOOL frameDrawn = FALSE;
  for (ROWCOL i = 0; i < ds.nRows; ++i) {
    if (!changedRow[i]) continue;
    DrawRowBackgroundRuns(ds, i);
    int saved = 0;
    if (m_bRecalcRedraw) {
      m_passBlocks.emplace_back(CGXRange(ds.rows[i], ds.cols[0], ds.rows[i], ds.cols[ds.nCols - 1]));
      saved = pDC->SaveDC();
      pDC->IntersectClipRect(ds.clipBox.left, ds.tops[i], ds.clipBox.right, ds.tops[i] + ds.heights[i]);
    }
    const CGXStyle* const* const rowStyles = ds.styles.data() + ds.Index(i, 0);
    const CGXStyle* const* const nextRowStyles = i + 1 < ds.nRows ? rowStyles + ds.nCols : nullptr;
    for (ROWCOL j = 0; j < ds.nCols; ++j) {
      // The styles ahead were composed a whole block ago and their memory has gone cold: the one after next is
      // fetched while this cell draws.
      if (j + 2 < ds.nCols)
        if (const CGXStyle* ahead = rowStyles[j + 2]) GxPrefetchStyle(ahead);
      // The next row's background runs read the first line of each of its styles before any cell draws (a
      // prefetch of a null style is dropped).
      if (nextRowStyles) __builtin_prefetch(nextRowStyles[j]);
      ds.cellRect = RECT{ds.lefts[j], ds.tops[i], ds.lefts[j] + ds.widths[j], ds.tops[i] + ds.heights[i]};
      DrawCellOfBlock(ds, i, j);
      NotifyCellDrawn(ds.rows[i], ds.cols[j], FALSE);
    }
    if (saved) pDC->RestoreDC(saved);
    if (ds.currentControl && !IsEmpty(ds.currentCellRect) && !frameDrawn) {
      ds.currentControl->DrawCurrentCellFrame(pDC, ds.currentCellRect);
      frameDrawn = TRUE;
    }
    DrawRowGridLinesOfBlock(ds, i);
  }

}

// The area beyond the last row and column, and its marker lines.
void CGXGridCore::FillBeyondBlock(DrawStruct& ds, ROWCOL nLastRow, ROWCOL nLastCol) {
  CDC* pDC = ds.dc;
  const ROWCOL rowCount = GetRowCount(), colCount = GetColCount();
  RECT area;
  GetGridClientRect(&area);
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  if (m_pParam && !m_pParam->m_bNoBackground) {
    const COLORREF fill = pDC->IsPrinting() ? RGB(255, 255, 255) : prop ? prop->GetColor(4) : RGB(255, 255, 255);
    const int right = ds.running.x, bottom = ds.running.y;
    if (ds.nCols && ds.cols[ds.nCols - 1] >= colCount) {
      GxFillSolidRectXY(pDC, right, area.top, area.right - right, area.bottom - area.top + 5, fill);
      if (prop && prop->m_bVerticalLines && !GridLinesRightBottom()) DrawMarkerLine(pDC, 1, nLastCol + 1, 0);
    }
    if (ds.nRows && ds.rows[ds.nRows - 1] >= rowCount) {
      GxFillSolidRectXY(pDC, area.left, bottom, std::max(0, right - area.left), area.bottom - bottom, fill);
      if (prop && prop->m_bHorizontalLines && !GridLinesRightBottom()) DrawMarkerLine(pDC, 2, nLastRow + 1, 0);
    }
  }
}

void CGXGridCore::DrawCells(ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nLastRow, ROWCOL nLastCol, CDC* pDC) {
  DrawStruct ds;
  ++m_nPaintDepth;
  m_drawStack.push_back(m_pDrawStruct);
  m_pDrawStruct = &ds;
  MeasureBlock(ds, nFirstRow, nFirstCol, nLastRow, nLastCol, pDC);
  std::vector<bool> changedRow;
  ComposeBlock(ds, changedRow);
  // The legacy drawing may take the whole block.
  if (!m_pOldDrawingImp || !m_pOldDrawingImp->DrawBlock(this, pDC, ds)) {
    DrawBlockRows(ds, changedRow);
    FillBeyondBlock(ds, nLastRow, nLastCol);
    for (ROWCOL j = 0; j < ds.nCols; ++j) DrawColGridLinesOfBlock(ds, j);
    if (ds.invertSelection) InvertSelectedCellsOfBlock(ds);
  }
  --m_nPaintDepth;
  m_pDrawStruct = m_drawStack.back();
  m_drawStack.pop_back();
}

void CGXGridCore::DrawBlockBackground(DrawStruct& ds) {
  if (m_pOldDrawingImp) m_pOldDrawingImp->DrawBlockBackground(this, ds);
}

void CGXGridCore::ComposeCellOfBlock(DrawStruct& ds, ROWCOL i, ROWCOL j) {
  const size_t k = ds.Index(i, j);
  const ROWCOL row = ds.rows[i], col = ds.cols[j];
  WORD& f = ds.flags[k];
  if (!(f & kSpanned) && !(m_pDrawSpannedCellsImp && m_pDrawSpannedCellsImp->PrepareSpannedCell(this, ds, i, j))) {
    if (!ds.styles[k]) ds.styles[k] = &GetCellStyle(row, col);
    const CGXStyle& style = *ds.styles[k];
    if (ds.heights[i] > 0 && ds.widths[j] > 0) {
      if (m_pStyleStandard && !SameBrush(style.GetInterior(), m_pStyleStandard->GetInterior())) f |= kOwnBackground;
      if (style.GetIncludeBorders()) {
        if (style.GetIncludeBorders(gxBorderLeft)) f |= kLeft;
        if (style.GetIncludeBorders(gxBorderRight)) f |= kRight;
        if (style.GetIncludeBorders(gxBorderTop)) f |= kTop;
        if (style.GetIncludeBorders(gxBorderBottom)) f |= kBottom;
      }
      const BOOL rb = ds.gridLinesRightBottom;
      if (!(f & (rb ? kRight : kLeft))) {
        f |= kVertLine;
        if (col > ds.headerCols && col == ds.frozenCols) f |= kFrozenCol;
      }
      if (!(f & (rb ? kBottom : kTop))) {
        f |= kHorzLine;
        if (row > ds.headerRows && row == ds.frozenRows) f |= kFrozenRow;
      }
    }
  }
  if (ds.invertSelection && m_pParam) {
    const CGXRangeList* selection = m_pParam->GetRangeList();
    if (!selection->IsEmpty() && selection->IsCellInList(row, col)) f |= kSelected;
  }
}

void CGXGridCore::DrawRowBackgroundRuns(DrawStruct& ds, ROWCOL i) {
  if (!m_pParam || m_pParam->m_bNoBackground) return;
  for (ROWCOL j = 0; j < ds.nCols; ++j) ds.flags[ds.Index(i, j)] |= kOwnBackground;
  const BOOL bw = !ds.colourOutput;
  for (ROWCOL j = 0; j < ds.nCols;) {
    const size_t k = ds.Index(i, j);
    if ((ds.flags[k] & kSpanned) || !ds.styles[k]) {
      ++j;
      continue;
    }
    const CGXBrush& interior = ds.styles[k]->GetInterior();
    int right = ds.lefts[j] + ds.widths[j];
    ROWCOL n = j + 1;
    for (; n < ds.nCols; ++n) {
      const size_t kn = ds.Index(i, n);
      if (ds.flags[kn] & kSpanned) break;
      if (ds.styles[kn] && !SameBrush(ds.styles[kn]->GetInterior(), interior)) break;
      ds.flags[kn] &= ~kOwnBackground;
      right += ds.widths[n];
    }
    if (n - j >= 2) {
      ds.flags[k] &= ~kOwnBackground;
      const RECT run{ds.lefts[j], ds.tops[i], right, ds.tops[i] + ds.heights[i]};
      if (bw) {
        CGXBrush b(interior);
        if (b.GetStyle() == BS_SOLID || b.GetStyle() == BS_NULL) b.SetStyle(BS_SOLID).SetColor(RGB(255, 255, 255));
        else b.SetColor(0).SetBkColor(RGB(255, 255, 255));
        FillRectWithBrush(ds.dc, run, b);
      } else {
        FillRectWithBrush(ds.dc, run, interior);
      }
    }
    j = n;
  }
}

void CGXGridCore::DrawCellOfBlock(DrawStruct& ds, ROWCOL i, ROWCOL j) {
  if (m_pDrawSpannedCellsImp && m_pDrawSpannedCellsImp->DrawSpannedCell(this, ds, i, j)) return;
  const size_t k = ds.Index(i, j);
  const CGXStyle* style = ds.styles[k];
  if (!style || (ds.flags[k] & kSpanned) || IsEmpty(ds.cellRect)) return;
  CGXControl* control = ds.IsCurrent(ds.rows[i], ds.cols[j]) ? GetRegisteredControl(style->GetControlId()) : nullptr;
  if (m_pParam) {
    const BOOL old = m_pParam->m_bGridDrawsBackground;
    m_pParam->m_bGridDrawsBackground = !(ds.flags[k] & kOwnBackground);
    DrawCell(ds.dc, ds.rows[i], ds.cols[j], ds.cellRect, *style);
    m_pParam->m_bGridDrawsBackground = old;
  } else {
    DrawCell(ds.dc, ds.rows[i], ds.cols[j], ds.cellRect, *style);
  }
  if (control && !control->IsShownInCell()) {
    ds.currentControl = control;
    ds.currentCellRect = SubtractBorders(ds.cellRect, *style, TRUE);
  }
}

BOOL CGXGridCore::DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const RECT& rect, const CGXStyle& style) {
  CGXControl* control = GetRegisteredControl(style.GetControlId());
  if (!control) control = m_pDefaultControl;
  if (!control) return FALSE;
  // Inside a pass the current cell is the one the pass took at its start.
  const BOOL current = m_pDrawStruct ? m_pDrawStruct->IsCurrent(nRow, nCol) : IsCurrentCell(nRow, nCol);
  if (nRow && nCol && current && !control->IsActiveAt(nRow, nCol)) control->SetupForCell(nRow, nCol);
  control->Draw(pDC, CRect(rect), nRow, nCol, style, m_pStyleStandard);
  return TRUE;
}

// Grid lines and borders along a row's top and bottom edges (bRow) or a column's left and right edges, as runs of
// equal pens.
static void DrawLineRuns(CGXGridCore* grid, CGXGridCore::DrawStruct& ds, ROWCOL index, bool bRow, BOOL rb,
                         const CGXPen& linePen, COLORREF frozenColour, bool linesOn) {
  const ROWCOL n = bRow ? ds.nCols : ds.nRows;
  const bool frozen = bRow ? ds.rows[index] > ds.headerRows && ds.rows[index] == ds.frozenRows
                           : ds.cols[index] > ds.headerCols && ds.cols[index] == ds.frozenCols;
  const WORD lineBit = bRow ? kHorzLine : kVertLine, frozenBit = bRow ? kFrozenRow : kFrozenCol;
  CGXPen frozenPen;
  if (frozen) frozenPen = linePen, frozenPen.SetColor(frozenColour);
  // The cells along the line: one to the right in a row, one row down in a column.
  const size_t first = bRow ? ds.Index(index, 0) : ds.Index(0, index), step = bRow ? 1 : ds.nCols;
  WORD* const flags = ds.flags.data();
  const CGXStyle* const* const styles = ds.styles.data();
  for (int pass = 0; pass < 2; ++pass) {
    const int side = bRow ? (pass ? gxBorderBottom : gxBorderTop) : (pass ? gxBorderRight : gxBorderLeft);
    const WORD borderBit = bRow ? (pass ? kBottom : kTop) : (pass ? kRight : kLeft);
    const bool gridSide = (pass == 1) == (rb != FALSE);
    // The flags that can start a line in this pass: a cell with none of them has none.
    const WORD frozenWanted = linesOn && pass == 1 && frozen ? frozenBit : 0;
    const WORD wanted = WORD(borderBit | frozenWanted | (linesOn && gridSide ? lineBit : 0));
    // The kind of line on a cell's side (0 none, 1 border, 2 grid line, 3 frozen line): a border before a frozen
    // line before a grid line.
    auto kind = [&](size_t k) -> int {
      const WORD f = flags[k] & wanted;
      if (!f || !styles[k]) return 0;
      if (f & borderBit) return 1;
      return (f & frozenWanted) ? 3 : 2;
    };
    for (ROWCOL m = 0; m < n;) {
      const size_t k0 = first + m * step;
      const int what = kind(k0);
      if (!what) {
        ++m;
        continue;
      }
      const CGXPen* const runPen = what == 1 ? &styles[k0]->GetBorders(side) : what == 3 ? &frozenPen : &linePen;
      const CGXPen& pen = *runPen;
      const CGXBrush& interior = styles[k0]->GetInterior();
      CGXBrush scratch;
      const bool lineBrush = pen.GetLineBrush(scratch, interior, bRow, !ds.colourOutput);
      const WORD doneBit = what == 1 ? borderBit : lineBit;
      ROWCOL e = m + 1;
      for (size_t ke = k0 + step; e < n; ++e, ke += step) {
        if (kind(ke) != what) break;
        // Grid and frozen lines share one pen; borders are compared.
        if (what == 1) {
          const CGXPen* next = &styles[ke]->GetBorders(side);
          if (next != runPen && !SamePen(*next, pen)) break;
        }
        if (lineBrush && !SameBrush(styles[ke]->GetInterior(), interior)) break;
        flags[ke] &= ~doneBit;
      }
      RECT seg;
      if (bRow) seg = RECT{ds.lefts[m], ds.tops[index], ds.lefts[e - 1] + ds.widths[e - 1], ds.tops[index] + ds.heights[index]};
      else seg = RECT{ds.lefts[index], ds.tops[m], ds.lefts[index] + ds.widths[index], ds.tops[e - 1] + ds.heights[e - 1]};
      if (what == 2 && pen.GetStyle() == PS_SOLID) {
        if (bRow)
          grid->DrawGridLine(ds.dc, seg.left, rb ? seg.bottom - 1 : seg.top, seg.right - seg.left, 1, 2,
                             ds.range[0] + index, 0);
        else
          grid->DrawGridLine(ds.dc, rb ? seg.right - 1 : seg.left, seg.top, 1, seg.bottom - seg.top, 1,
                             ds.range[1] + index, 0);
      } else {
        grid->DrawBorderLine(pen, seg, side, ds.dc, &interior);
      }
      m = e;
    }
  }
}

// The grid lines' pen: the parameter object's grid-line style (solid, dashed, dotted ...), one pixel wide.
static CGXPen GridLinePen(const CGXGridParam* pParam, const CGXProperties* pProp) {
  const DWORD option = pParam ? pParam->m_dwGridLineOption : 0;
  const int style = option <= PS_DASHDOTDOT ? (int)option : PS_SOLID;
  return CGXPen(style, 1, pProp ? pProp->GetColor(0) : 0);
}

void CGXGridCore::DrawRowGridLinesOfBlock(DrawStruct& ds, ROWCOL i) {
  if (ds.heights[i] <= 0) return;
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  const CGXPen pen = GridLinePen(m_pParam, prop);
  DrawLineRuns(this, ds, i, true, ds.gridLinesRightBottom, pen, prop ? prop->GetColor(1) : 0,
               prop && prop->m_bHorizontalLines);
}

void CGXGridCore::DrawColGridLinesOfBlock(DrawStruct& ds, ROWCOL j) {
  if (ds.widths[j] <= 0) return;
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  const CGXPen pen = GridLinePen(m_pParam, prop);
  DrawLineRuns(this, ds, j, false, ds.gridLinesRightBottom, pen, prop ? prop->GetColor(1) : 0,
               prop && prop->m_bVerticalLines);
}

void CGXGridCore::DrawBorderLine(const CGXPen& pen, const RECT& r, int nSide, CDC* pDC, const CGXBrush* pInterior) {
  if (pen.GetStyle() == PS_NULL) return;
  const int w = std::max(pen.GetWidth(), 1);
  const BOOL bw = IsBlackWhitePrinting(pDC);
  const COLORREF colour = bw ? 0 : pen.GetColor();
  RECT band = r;
  if (nSide == gxBorderLeft) band.right = r.left + w;
  else if (nSide == gxBorderRight) band.left = r.right - w;
  else if (nSide == gxBorderTop) band.bottom = r.top + w;
  else band.top = r.bottom - w;
  if (pen.GetWidth() == 0 && pen.GetStyle() == PS_SOLID && pDC->IsPrinting()) {
    CPen hair(PS_SOLID, 0, colour);
    CPen* old = pDC->SelectObject(&hair);
    if (nSide == gxBorderLeft) pDC->MoveTo(r.left, r.top), pDC->LineTo(r.left, r.bottom);
    else if (nSide == gxBorderRight) pDC->MoveTo(r.right - 1, r.top), pDC->LineTo(r.right - 1, r.bottom);
    else if (nSide == gxBorderTop) pDC->MoveTo(r.left, r.top), pDC->LineTo(r.right, r.top);
    else pDC->MoveTo(r.left, r.bottom - 1), pDC->LineTo(r.right, r.bottom - 1);
    pDC->SelectObject(old);
    return;
  }
  CGXBrush lineBrush;
  if (pInterior && pen.GetLineBrush(lineBrush, *pInterior, nSide == gxBorderTop || nSide == gxBorderBottom, bw)) {
    FillRectWithBrush(pDC, band, lineBrush);
    return;
  }
  if (w != 1 || pen.GetStyle() == PS_SOLID) {
    if (pDC->IsPrinting()) pDC->FillRect(&band, CBrush::FromHandle(LookupBrush(CGXBrush().SetColor(colour))));
    else GxFillSolidRectXY(pDC, band.left, band.top, band.right - band.left, band.bottom - band.top, colour);
    return;
  }
  CGXPen p(pen);
  if (bw) p.SetColor(0);
  CPen* old = pDC->SelectObject(CPen::FromHandle(LookupPen(p)));
  if (nSide == gxBorderLeft) pDC->MoveTo(r.left, r.top), pDC->LineTo(r.left, r.bottom - 1);
  else if (nSide == gxBorderRight) pDC->MoveTo(r.right - 1, r.top), pDC->LineTo(r.right - 1, r.bottom - 1);
  else if (nSide == gxBorderTop) pDC->MoveTo(r.left, r.top), pDC->LineTo(r.right - 1, r.top);
  else pDC->MoveTo(r.left, r.bottom - 1), pDC->LineTo(r.right - 1, r.bottom - 1);
  pDC->SelectObject(old);
}

void CGXGridCore::DrawCellBorders(CDC* pDC, int left, int top, int right, int bottom, const CGXStyle& style) {
  if (!style.GetIncludeBorders()) return;
  const RECT r{left, top, right, bottom};
  for (int side : {gxBorderTop, gxBorderBottom, gxBorderLeft, gxBorderRight})
    if (style.GetIncludeBorders(side)) DrawBorderLine(style.GetBorders(side), r, side, pDC, &style.GetInterior());
}

void CGXGridCore::DrawGridLine(CDC* pDC, int x, int y, int cx, int cy, int nDirection, ROWCOL, UINT flags) {
  const RECT r{x, y, x + cx, y + cy};
  CGXProperties* prop = m_pParam ? m_pParam->GetProperties() : nullptr;
  const BOOL bw = IsBlackWhitePrinting(pDC);
  auto colour = [&](int n) { return bw || !prop ? COLORREF(0) : prop->GetColor(n); };
  if (flags & kGridLineInvert) {
    pDC->InvertRect(&r);
  } else if (flags & kGridLineMarker) {
    GxFillSolidRectXY(pDC, x, y, cx, cy, colour(0));
    CGXPen marker;
    marker.SetStyle(PS_DOT).SetWidth(1).SetColor(colour(3));
    CPen* old = pDC->SelectObject(CPen::FromHandle(LookupPen(marker)));
    pDC->MoveTo(x, y);
    if (nDirection == 1) pDC->LineTo(x, y + cy);
    else pDC->LineTo(x + cx, y);
    pDC->SelectObject(old);
  } else if (flags & kGridLineAccent) {
    GxFillSolidRectXY(pDC, x, y, cx, cy, colour(2));
  } else if (pDC->IsPrinting()) {
    pDC->FillRect(&r, CBrush::FromHandle(LookupBrush(CGXBrush().SetColor(colour(0)))));
  } else {
    GxFillSolidRectXY(pDC, x, y, cx, cy, colour(0));
  }
}

void CGXGridCore::DrawMarkerLine(CDC* pDC, int nKind, ROWCOL nClientIndex, UINT flags) {
  RECT r;
  CalcMarkerLineRect(r, nKind, nClientIndex);
  DrawGridLine(pDC, r.left, r.top, r.right - r.left, r.bottom - r.top, nKind, nClientIndex, flags);
}

void CGXGridCore::InvertSelectedCellsOfBlock(DrawStruct& ds) {
  for (ROWCOL i = 0; i < ds.nRows; ++i)
    for (ROWCOL j = 0; j < ds.nCols; ++j)
      if (ds.flags[ds.Index(i, j)] & kSelected)
        DrawInvertCell(ds.dc, ds.rows[i], ds.cols[j], ds.lefts[j], ds.tops[i], ds.lefts[j] + ds.widths[j],
                       ds.tops[i] + ds.heights[i]);
}

void CGXGridCore::DrawInvertCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, int left, int top, int right, int bottom) {
  const BOOL current = IsCurrentCell(nRow, nCol);
  // The highlight word 1 shows the current cell inverted like the rest of the selection.
  if (!current || m_bInvertWholeCellOnce || (m_pParam && m_pParam->m_wDrawOption == 1)) {
    const RECT r{left, top, right, bottom};
    pDC->InvertRect(&r);
  }
  if (current && m_pParam && !m_pParam->m_bHideCurrentCellFrame) {
    RECT bands[4];
    if (!GridLinesRightBottom()) {
      bands[0] = {left, top, right - 2, top + 3};
      bands[1] = {left, top + 3, left + 3, bottom - 2};
      bands[2] = {left, bottom - 2, right - 2, bottom};
      bands[3] = {right - 2, top, right, bottom};
    } else {
      bands[0] = {left, top, right, top + 2};
      bands[1] = {left, top + 2, left + 2, bottom};
      bands[2] = {right - 3, top + 2, right, bottom - 3};
      bands[3] = {left + 2, bottom - 3, right, bottom};
    }
    for (const RECT& b : bands)
      if (!IsEmpty(b)) pDC->InvertRect(&b);
  }
  m_bInvertWholeCellOnce = FALSE;
}

void CGXGridCore::DrawDragLine(CDC* pDC, CPoint ptOrigin, CSize size, DWORD dwValue1, DWORD dwValue2,
                               DWORD dwDrawMode) {
  if (!pDC || size.cx <= 0 || size.cy <= 0) return;
  const COLORREF colour = (COLORREF)(dwValue2 & 0xFFFFFF);
  if (dwDrawMode != 1 && dwDrawMode != 2) {
    pDC->FillSolidRect(ptOrigin.x, ptOrigin.y, size.cx, size.cy, colour);
    return;
  }
  // The gaps of a broken line show the window colour.
  pDC->FillSolidRect(ptOrigin.x, ptOrigin.y, size.cx, size.cy, ::GetSysColor(COLOR_WINDOW));
  const int style = dwValue1 <= PS_DASHDOTDOT ? (int)dwValue1 : PS_SOLID;
  CPen pen(style, 1, colour);
  CPen* old = pDC->SelectObject(&pen);
  const int oldBk = pDC->SetBkMode(TRANSPARENT);
  pDC->MoveTo(ptOrigin);
  if (dwDrawMode == 1) pDC->LineTo(ptOrigin.x, ptOrigin.y + size.cy);
  else pDC->LineTo(ptOrigin.x + size.cx, ptOrigin.y);
  pDC->SetBkMode(oldBk);
  pDC->SelectObject(old);
}
