// Solid fills, inversion and edges on a CDC. A colour whose top byte lies in 0x41..0xFE names system colour
// 254 - top byte and is resolved through the grid's system-colour cache when drawn; any other value is RGB.
#pragma once
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDC;

// The colour a fill draws with, after the system-colour convention above.
COLORREF GxResolveFillColor(COLORREF rgb);
// Opaque fill of (x, y, x + cx, y + cy); the DC's background colour is restored.
void GxFillSolidRectXY(CDC* pDC, int x, int y, int cx, int cy, COLORREF rgb);
void GxFillSolidRect(CDC* pDC, LPCRECT lpRect, COLORREF rgb);
inline void GxFillSolidRect(CDC* pDC, int x, int y, int cx, int cy, COLORREF rgb) {
  GxFillSolidRectXY(pDC, x, y, cx, cy, rgb);
}
// Inverts rect, only its part inside rcClip when rcClip is not empty.
void GxInvertRectClipped(CDC* pDC, const CRect& rect, const CRect& rcClip);
// DrawEdge of the rectangle: all four sides for nFlag <= 0, BF_ADJUST alone for a positive nFlag.
void GxDrawEdge(CDC* pDC, int left, int top, int right, int bottom, UINT nEdge, int nFlag);
