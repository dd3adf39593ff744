// The rubber-band rectangle a customizable tool bar shows while a button is dragged: a rectangle tracker whose
// feedback is drawn on the whole screen, so that it follows the mouse outside the tool bar.
#pragma once
#include "platform/framework/bars/rect_tracker.h"

class SECToolBarRectTracker : public CRectTracker {
public:
  explicit SECToolBarRectTracker(LPCRECT lpSrcRect);
  ~SECToolBarRectTracker() override;

  // Moves the whole rectangle from point (pWnd's client coordinates) until the button goes up; the feedback is
  // drawn on the desktop in screen coordinates. TRUE when the rectangle moved and was dropped.
  BOOL Track(CWnd* pWnd, CPoint point);
  // A frame of the handle size less one (at least one pixel), never inflated, whatever the style.
  void DrawTrackerRect(LPCRECT lpRect, CWnd* pWndClipTo, CDC* pDC, CWnd* pWnd) override;
};
