/*
 * Fills, inverts and edges rectangles on a DC, where both fill forms end in one routine that
 * borrows the background colour.
 */
#include "grid/model/drawing/fill_helpers.h"

#include "grid/model/drawing/sys_color_cache.h"
#include "platform/gdi/cdc.h"

COLORREF GxResolveFillColor(COLORREF rgb) {
  const unsigned b = rgb >> 24;
  // Top byte 0xEF is 239 and gives index 15; an ordinary RGB value has top byte 0 and passes
  // through.
  return b >= 0x41 && b <= 0xFE ? LookupSysColor(int(254 - b)) : rgb;
}

void GxFillSolidRectXY(CDC* pDC, int x, int y, int cx, int cy, COLORREF rgb) {
  CRect rc(x, y, x + cx, y + cy);
  COLORREF rgbOld = pDC->SetBkColor(GxResolveFillColor(rgb));
  pDC->ExtTextOut(0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  pDC->SetBkColor(rgbOld);
}

void GxFillSolidRect(CDC* pDC, LPCRECT lpRect, COLORREF rgb) {
  GxFillSolidRectXY(pDC, lpRect->left, lpRect->top, lpRect->right - lpRect->left, lpRect->bottom - lpRect->top, rgb);
}

void GxInvertRectClipped(CDC* pDC, const CRect& rect, const CRect& rcClip) {
  // An empty clip rectangle means no clipping, so the whole rect is inverted.
  if (rcClip.IsRectEmpty()) {
    pDC->InvertRect(&rect);
    return;
  }
  CRect rc;
  if (rc.IntersectRect(&rect, &rcClip)) pDC->InvertRect(&rc);
}

void GxDrawEdge(CDC* pDC, int left, int top, int right, int bottom, UINT nEdge, int nFlag) {
  CRect rc(left, top, right, bottom);
  pDC->DrawEdge(&rc, nEdge, nFlag > 0 ? BF_ADJUST : BF_RECT);
}
