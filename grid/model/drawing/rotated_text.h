// Rotated cell text: places text drawn with an escaped font inside a cell rectangle by the alignment flags.
#pragma once
#include "grid/model/state/feature_imp.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDC;

class CGXAbstractDrawRotatedTextImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractDrawRotatedTextImp() = default;
  // The font selected in pDC already carries the escapement; lfOrientation is in tenths of a degree.
  virtual int DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat, LONG lfOrientation,
                              LPCRECT lpRectClip) = 0;
};

class CGXDrawRotatedTextImp : public CGXAbstractDrawRotatedTextImp {
public:
  // Reads DT_CENTER, DT_RIGHT, DT_VCENTER and DT_BOTTOM; clips to lpRectClip (rc when null); returns 0.
  int DrawRotatedText(CDC* pDC, LPCTSTR lpszString, int nCount, CRect rc, UINT nFormat, LONG lfOrientation,
                      LPCRECT lpRectClip) override;

  // The point the text is output at, before truncation.
  static void CalcStartPoint(double cx, double cy, const CRect& rc, UINT nFormat, LONG lfOrientation, double& x,
                             double& y);
};
