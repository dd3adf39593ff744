// CGXButton: the window-less push button inside a cell. A left press pushes it in, it pops out while the held mouse
// is off it and back in when it returns, and a release on it tells the owner of a click; the space bar presses it
// and its release clicks.
#pragma once
#include "grid/engine/cells/child.h"

// User attribute 52569: the button face colour, a decimal COLORREF; such a button is drawn flat in that colour.
constexpr WORD GxButtonFaceColorAttribute = 52569;

class CGXButton : public CGXChild {
public:
  explicit CGXButton(CGXControl* pComposite);

  void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;
  void DrawFace(CDC* pDC, BOOL bActive) override;
  BOOL OnMouseMove(UINT nFlags, int x, int y) override;
  BOOL OnLButtonDown(UINT nFlags, int x, int y) override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnCancelMode() override;

  BOOL m_bPressed = FALSE;
  BOOL m_bTracking = FALSE;
  BOOL m_bRedrawOnChange = TRUE;

protected:
  // Active on the cell and the owner's focus child.
  BOOL IsFocusLook(BOOL bActive) const { return bActive && HasFocus(); }
  BOOL IsPushedLook(BOOL bActive) const { return IsFocusLook(bActive) && m_bPressed; }
  void InvalidateIfRedrawn() {
    if (m_bRedrawOnChange) Invalidate();
  }
  // The classic face: the whole rectangle filled, with a sunken edge when pushed, else raised.
  void DrawClassicFace(CDC* pDC, COLORREF face, BOOL bPushed) const;
  // The caption centred in the face, moved by (1, 1) when pushed.
  void DrawCaption(CDC* pDC, BOOL bActive) const;
  // The themed background of a class, part and state over the rectangle; FALSE when the classic look applies.
  BOOL DrawThemedFace(CDC* pDC, LPCWSTR pszClass, int nPart, int nState) const;
  void Click();
};
