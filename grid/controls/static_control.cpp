/*
 * Draws the text cells and picture cells of a grid and works out the room their content takes.
 * Text drawing goes to the shared drawing object and measuring to the grid's measuring object,
 * while the margin arithmetic stays here. GetMargin feeds both the interior rectangle and the
 * border size, so those two must change together. The picture cell falls back on the text drawing
 * when it has nothing to show.
 */
#include "grid/controls/static_control.h"

#include "grid/controls/ole/dib_from_variant.h"
#include "grid/controls/ole/ole_var_user_attribute.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/rows/calc_size_imp.h"
#include "grid/model/drawing/drawing_formatting.h"
#include "platform/window/window.h"
#include "grid/model/style/control_ids.h"
#include "platform/base/global_memory.h"

const GX_CONTROL_CLASS CGXStatic::classCGXStatic = {"CGXStatic", &CGXControl::classCGXControl};
const GX_CONTROL_CLASS CGXDaoBitmap::classCGXDaoBitmap = {"CGXDaoBitmap", &CGXStatic::classCGXStatic};

CGXStatic::CGXStatic(CGXGridCore* pGrid, UINT nID) : CGXControl(pGrid, nID) {
  // Runs for derived controls too, so they carry CGXStatic here unless they set the field again.
  m_pBaseFormattingClass = &typeid(CGXStatic);
}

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
  // With m = 2 the right edge moves in by 1, or by 3 for a right-aligned style.
  rect.right -= right ? m + 1 : m / 2;
  return rect;
}

SIZE& CGXStatic::AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) {
  // Covers the widest case of GetInteriorRect, m on the left and m + 1 on the right: with m = 2 it
  // adds 5.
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

long GxBrowseRowToRecord(CGXGridCore* pGrid, ROWCOL nRow) {
  return pGrid->GetRecordFromRow(nRow) - (long)pGrid->GetHeaderRows() - 1;
}

void CGXDaoBitmap::Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle) {
  GxBrowseRowToRecord(m_pGrid, nRow);
  const CGXOleVarUserAttribute* picture = nullptr;
  if (rect.Width() > 1 && rect.Height() > 1 && style.GetIncludeUserAttribute(GX_ATTR_OLE_VALUE)) {
    picture = DYNAMIC_DOWNCAST(CGXOleVarUserAttribute, &style.GetUserAttribute(GX_ATTR_OLE_VALUE));
    if (picture && picture->IsEmpty()) picture = nullptr;
  }
  if (!picture) {
    CGXStatic::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
    return;
  }
  DrawBackground(pDC, rect, style, FALSE);
  CRect interior;
  GetInteriorRect(interior, nRow, nCol, rect, &style);
  const UINT nAlign = style.GetHorizontalAlignment() | style.GetVerticalAlignment();
  m_pGrid->OnBeginRecordAccess(nRow, nCol, nullptr);
  HANDLE hDib = GxDrawDibFromVariant(pDC, picture->GetVariant(), interior, 0, nAlign, nullptr, nullptr, FALSE);
  // A null handle skips the hook. Otherwise its result decides whether the memory is freed here,
  // so an override that keeps hDib must return FALSE.
  if (hDib && m_pGrid->OnEndRecordAccess(nRow, nCol, hDib)) GlobalFree(hDib);
  // Calls CGXControl directly, because CGXStatic::Draw would draw the cell as text over the
  // picture.
  CGXControl::Draw(pDC, rect, nRow, nCol, style, pStandardStyle);
}
