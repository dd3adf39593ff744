// CGXHotSpotButton: the button of hot-spot cells, shown only on the active cell, with a small hot-spot glyph from 12
// pixels high.
#pragma once
#include "grid/controls/children/button.h"

class CGXHotSpotButton : public CGXButton {
public:
  using CGXButton::CGXButton;
  void DrawFace(CDC* pDC, BOOL bActive) override;
};
