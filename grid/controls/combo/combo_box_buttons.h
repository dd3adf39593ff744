// The drop-down buttons of combo cells: drawn on the active cell, and on other cells only while the owning combo
// shows its button everywhere. CGXComboBoxWndButton leaves the active cell to the real combo window while that is
// shown.
#pragma once
#include "grid/controls/children/button.h"

class CGXComboBox;
class CGXComboBoxWnd;

class CGXComboBoxButton : public CGXButton {
public:
  // The button of a combo cell, which tells it whether to show on every cell.
  explicit CGXComboBoxButton(CGXComboBox* pCombo);
  // A button of another owner: drawn on the active cell only.
  explicit CGXComboBoxButton(CGXControl* pComposite);
  void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;

private:
  CGXComboBox* m_pCombo = nullptr;
};

class CGXComboBoxWndButton : public CGXButton {
public:
  explicit CGXComboBoxWndButton(CGXComboBoxWnd* pCombo);
  explicit CGXComboBoxWndButton(CGXControl* pComposite);
  void Draw(CDC* pDC, BOOL bActive, const CGXStyle& style) override;
  // Draw with an empty default style.
  void DrawFace(CDC* pDC, BOOL bActive) override;

private:
  CGXComboBoxWnd* m_pCombo = nullptr;
};
