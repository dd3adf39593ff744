// Spin arrows: buttons that click as soon as they are pressed and repeat while held with the mouse moving over them,
// first after 500 ms, then every 150 ms shrinking by 5 ms per click down to 50 ms.
#pragma once
#include "grid/controls/children/button.h"

class CGXArrowButton : public CGXButton {
public:
  explicit CGXArrowButton(CGXControl* pComposite);
  BOOL OnMouseMove(UINT nFlags, int x, int y) override;
  BOOL OnLButtonDown(UINT nFlags, int x, int y) override;
  // Ends the press and the tracking, with no click: a later drag over the arrow without a press stays silent.
  BOOL OnLButtonUp(UINT nFlags, int x, int y) override;

  DWORD m_dwLastRepeat = 0;
  DWORD m_dwRepeatDelay = 0;

protected:
  // The arrow glyph, rows of (x offset, width) from the top row down; the fourth row only from 8 pixels high.
  void DrawArrow(CDC* pDC, BOOL bActive, BOOL bUp);
};

class CGXUpArrowButton : public CGXArrowButton {
public:
  using CGXArrowButton::CGXArrowButton;
  void DrawFace(CDC* pDC, BOOL bActive) override;
};

class CGXDownArrowButton : public CGXArrowButton {
public:
  using CGXArrowButton::CGXArrowButton;
  void DrawFace(CDC* pDC, BOOL bActive) override;
};
