/*
 * Places text along a slanted baseline by working out one output point from the text size, the
 * angle and the alignment flags, then writing the string there under a temporary clip.
 */
#include "grid/model/drawing/rotated_text.h"

#include <cmath>
#include <cstring>

#include "platform/gdi/cdc.h"

void CGXDrawRotatedTextImp::CalcStartPoint(double cx, double cy, const CRect& rc, UINT nFormat, LONG lfOrientation,
                                           double& x, double& y) {
  // The angle is brought into 0 up to but not including 360: -900 tenths becomes 270 degrees, 4500
  // becomes 90.
  double a = lfOrientation / 10.0;
  while (a < 0) a += 360.0;
  while (a >= 360.0) a -= 360.0;
  const double L = rc.left, T = rc.top, R = rc.right, W = rc.right - rc.left, H = rc.bottom - rc.top;
  const double pi = 3.1415926535;
  const bool bRight = nFormat & DT_RIGHT, bCenter = nFormat & DT_CENTER;
  const bool bBottom = nFormat & DT_BOTTOM, bVCenter = nFormat & DT_VCENTER;
  x = L;
  y = T;

  // The ends 90, 180 and 270 are shared out so that t stays within 0 to 90 degrees and neither s
  // nor c turns negative.
  double q = a <= 90.0 ? 0.0 : a < 180.0 ? 90.0 : a <= 270.0 ? 180.0 : 270.0;
  const double t = (a - q) * pi / 180.0, s = std::sin(t), c = std::cos(t);
  if (q == 0.0)
    y = T + s * cx + cy / 2;
  else if (q == 90.0) {
    x = L + s * cx;
    if (x > R) x = R - cy;
    y = T + c * cx + cy;
  } else if (q == 180.0)
    x = L + c * cx + cy;
  else
    x = L + s * cy;

  if (bRight)
    x = W - c * cx + x - cy;
  else if (bCenter)
    x = (W - c * cx) / 2 + x - cy / 2;

  const double yFrom = q < 180.0 ? y : T;
  if (bBottom)
    y = (H - s * cx) + yFrom - cy;
  else if (bVCenter)
    y = (H - s * cx) / 2 + yFrom - (q == 180.0 ? 0.0 : cy / 2);
}

int CGXDrawRotatedTextImp::DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat,
                                           LONG lfOrientation, LPCRECT lpRectClip) {
  if (!lpszString) return 0;
  if (nCount == -1) nCount = int(strlen(lpszString));
  CSize size = pDC->GetTextExtent(lpszString, nCount);
  double x, y;
  CalcStartPoint(size.cx, size.cy, rc, nFormat, lfOrientation, x, y);
  // The narrowed clip region lasts only until RestoreDC, so later drawing is not cut.
  int nSaved = pDC->SaveDC();
  pDC->IntersectClipRect(lpRectClip ? lpRectClip : (LPCRECT)rc);
  pDC->TextOut(int(x), int(y), lpszString, nCount);
  pDC->RestoreDC(nSaved);
  return 0;
}
