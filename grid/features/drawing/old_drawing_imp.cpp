#include "grid/features/drawing/old_drawing_imp.h"

#include <cstring>

#include "grid/engine/cells/control.h"
#include "grid/model/drawing/fill_helpers.h"
#include "grid/model/param/param.h"
#include "grid/model/param/properties.h"
#include "grid/model/style/brush_pen.h"
#include "grid/model/style/style.h"
#include "platform/gdi/cdc.h"

namespace {

// Cell flags of the painting pass: background still to paint, excluded from grouping (spans).
constexpr WORD kOwnBackground = 0x0020, kExcluded = 0x0040;

bool SameBrush(const CGXBrush& a, const CGXBrush& b) { return std::memcmp(&a, &b, sizeof(CGXBrush)) == 0; }

// Whether cell (i, j) joins a group painted with the brush: not excluded, and without a style or with its
// background still to paint in an equal brush.
bool Joins(const CGXGridCore::DrawStruct& ds, ROWCOL i, ROWCOL j, const CGXBrush& brush) {
  const size_t k = ds.Index(i, j);
  if (ds.flags[k] & kExcluded) return false;
  if (!ds.styles[k]) return true;
  return (ds.flags[k] & kOwnBackground) && SameBrush(ds.styles[k]->GetInterior(), brush);
}

}  // namespace

BOOL CGXGridOldDrawingImp::DrawBlock(CGXGridCore* g, CDC* pDC, CGXGridCore::DrawStruct& ds) {
  CGXGridParam* param = g->GetParam();
  if (!g->m_bLegacyPaint && !(param && param->m_bLegacyDrawing)) return FALSE;
  g->m_bLegacyPaint = TRUE;
  DrawBlockBackground(g, ds);
  // With the parameter object's option the background pass paints nothing: every cell paints its own.
  if (param && param->m_bLegacyDrawing)
    for (WORD& f : ds.flags) f |= kOwnBackground;
  const int left = ds.origin.x, right = ds.running.x;
  for (ROWCOL i = 0; i < ds.nRows; ++i) {
    // Each row's cells are clipped to the row's band, so no cell paints into its neighbours below or above.
    const int saved = pDC->SaveDC();
    pDC->IntersectClipRect(left, ds.tops[i], right, ds.tops[i] + ds.heights[i]);
    for (ROWCOL j = 0; j < ds.nCols; ++j) {
      ds.cellRect = RECT{ds.lefts[j], ds.tops[i], ds.lefts[j] + ds.widths[j], ds.tops[i] + ds.heights[i]};
      g->DrawCellOfBlock(ds, i, j);
    }
    pDC->RestoreDC(saved);
  }
  for (ROWCOL j = 0; j < ds.nCols; ++j) g->DrawColGridLinesOfBlock(ds, j);
  for (ROWCOL i = 0; i < ds.nRows; ++i) g->DrawRowGridLinesOfBlock(ds, i);
  const RECT& frame = ds.currentCellRect;
  if (ds.currentControl && frame.right > frame.left && frame.bottom > frame.top)
    ds.currentControl->DrawCurrentCellFrame(pDC, frame);
  if (ds.invertSelection) g->InvertSelectedCellsOfBlock(ds);
  return TRUE;
}

void CGXGridOldDrawingImp::DrawBlockBackground(CGXGridCore* g, CGXGridCore::DrawStruct& ds) {
  CGXGridParam* param = g->GetParam();
  CDC* dc = ds.dc;
  if (!param || !dc || param->m_bLegacyDrawing || param->m_bNoBackground) return;
  CGXBrush background = g->GetStandardBaseStyle().GetInterior();
  if (!ds.colourOutput) background = CGXBrush().SetColor(RGB(255, 255, 255));
  RECT area;
  g->GetGridClientRect(&area);
  RECT block{ds.origin.x, ds.origin.y, ds.running.x, ds.running.y};
  if (!dc->IsPrinting()) {
    CGXProperties* props = param->GetProperties();
    const COLORREF beyond = props ? props->GetColor(4) : RGB(255, 255, 255);
    if (ds.nCols && ds.cols[ds.nCols - 1] >= g->GetColCount()) {
      GxFillSolidRectXY(dc, block.right, area.top, area.right - block.right, area.bottom - area.top + 5, beyond);
      if (props && props->m_bVerticalLines && !param->m_bGridLinesRightBottom)
        g->DrawMarkerLine(dc, 1, ds.range[3] + 1, 0);
    }
    if (ds.nRows && ds.rows[ds.nRows - 1] >= g->GetRowCount()) {
      GxFillSolidRectXY(dc, area.left, block.bottom, block.right - area.left, area.bottom - block.bottom, beyond);
      if (props && props->m_bHorizontalLines && !param->m_bGridLinesRightBottom)
        g->DrawMarkerLine(dc, 2, ds.range[2] + 1, 0);
    }
  }
  if (block.right > block.left && block.bottom > block.top) g->FillRectWithBrush(dc, block, background);
  // Equal neighbouring backgrounds: a run to the right, then the rows below while every cell under it joins.
  for (ROWCOL i = 0; i < ds.nRows; ++i)
    for (ROWCOL j = 0; j < ds.nCols; ++j) {
      const size_t k = ds.Index(i, j);
      if (!(ds.flags[k] & kOwnBackground) || (ds.flags[k] & kExcluded) || !ds.styles[k]) continue;
      const CGXBrush brush = ds.styles[k]->GetInterior();
      ds.flags[k] &= ~kOwnBackground;
      ROWCOL last = j;
      while (last + 1 < ds.nCols && Joins(ds, i, last + 1, brush)) ds.flags[ds.Index(i, ++last)] &= ~kOwnBackground;
      ROWCOL bottom = i;
      for (;;) {
        if (bottom + 1 >= ds.nRows) break;
        bool all = true;
        for (ROWCOL n = j; n <= last && all; ++n) all = Joins(ds, bottom + 1, n, brush);
        if (!all) break;
        ++bottom;
        for (ROWCOL n = j; n <= last; ++n) ds.flags[ds.Index(bottom, n)] &= ~kOwnBackground;
      }
      const RECT group{ds.lefts[j], ds.tops[i], ds.lefts[last] + ds.widths[last], ds.tops[bottom] + ds.heights[bottom]};
      g->FillRectWithBrush(dc, group, brush);
    }
}

void CGXGridCore::InstallGridOldDrawingImp() {
  if (m_pOldDrawingImp) return;
  auto* imp = new CGXGridOldDrawingImp;
  m_pOldDrawingImp = imp;
  AddOwnedImp(imp);
}
