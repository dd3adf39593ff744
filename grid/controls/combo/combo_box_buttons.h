// The drop-down buttons of combo cells: drawn on the active cell, and on other cells only while the owning combo's
// flag is set. CGXComboBoxWndButton leaves the active cell to the real combo window while that is shown.
#pragma once
#include "grid/controls/children/button.h"

class CGXComboBoxButton : public CGXButton {
public:
  using CGXButton::CGXButton;
  void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;

  // Reads the flag of an owner of the combo class (CGXComboBox, CGXComboBoxWnd). The combo classes stand above
  // their buttons and install it; without a reader the flag reads clear.
  using OwnerFlagReader = BOOL (*)(CGXControl* pOwner);
  static OwnerFlagReader s_pfnOwnerFlag;
};

class CGXComboBoxWndButton : public CGXButton {
public:
  using CGXButton::CGXButton;
  void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;
  // Draw with an empty default style.
  void DrawFace(CDC* pDC, BOOL bActive) override;

  static CGXComboBoxButton::OwnerFlagReader s_pfnOwnerFlag;
};
