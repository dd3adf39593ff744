#include "grid/controls/static_control.h"

#include "grid/engine/grid_core.h"
#include "grid/engine/rows/calc_size_imp.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "platform/window/window.h"
#include "grid/model/style/control_ids.h"

const GX_CONTROL_CLASS CGXStatic::classCGXStatic = {"CGXStatic", &CGXControl::classCGXControl};
const GX_CONTROL_CLASS CGXDaoBitmap::classCGXDaoBitmap = {"CGXDaoBitmap", &CGXStatic::classCGXStatic};

CGXStatic::CGXStatic(CGXGridCore* pGrid, UINT nID) : CGXControl(pGrid, nID) {}

const GX_CONTROL_CLASS* CGXStatic::GetControlClass() const { return &classCGXStatic; }

int CGXStatic::GetMargin() {
  const int half = ::GetSystemMetrics(SM_CXFRAME) / 2;
  return half > 2 ? half : 2;
}

RECT& CGXStatic::GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect, const CGXStyle* pStyle) {
  const CGXStyle& style = pStyle ? *pStyle : m_pGrid->GetCellStyle(nRow, nCol);
  CGXControl::GetInteriorRect(rect, nRow, nCol, pCellRect, &style);
  const int m = GetMargin();
  rect.left += m;
  const bool right = style.GetIncludeHorizontalAlignment() && style.GetHorizontalAlignment() == DT_RIGHT;
  rect.right -= right ? m + 1 : m / 2;
  return rect;
}

SIZE& CGXStatic::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  return CGXControl::AddBorderToSize(size, cx + 2 * GetMargin() + 1, cy, style);
}

SIZE& CGXStatic::CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                 const CGXStyle* pStandardStyle, BOOL bHeight) {
  if (CGXAbstractCalcSizeImp* imp = m_pGrid->m_pCalcSizeImp)
    return imp->CalcStaticSize(size, this, pDC, nRow, nCol, style, pStandardStyle, bHeight);
  size = SIZE{0, 0};
  return size;
}

void CGXStatic::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                     const CGXStyle* pStandardStyle) {
  GxGetDrawingAndFormatting()->DrawStaticCell(this, pDC, rect, nRow, nCol, style, pStandardStyle);
}

CGXDaoBitmap::CGXDaoBitmap(CGXGridCore* pGrid) : CGXStatic(pGrid, GX_CONTROL_BITMAP) {}

const GX_CONTROL_CLASS* CGXDaoBitmap::GetControlClass() const { return &classCGXDaoBitmap; }
