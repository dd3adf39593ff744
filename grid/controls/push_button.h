// CGXPushbutton: a cell that is one push button (control id 52514). The button fills the cell's interior, its
// caption is the style's choice list, and a click on it reaches the grid's button-clicked notice.
#pragma once
#include "grid/engine/cells/control.h"

class CGXButton;

class CGXPushbutton : public CGXControl {
public:
  explicit CGXPushbutton(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXPushbutton;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  // The caption's extent plus 8 x 4, grown by the cell's borders.
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bFlag) override;

protected:
  CGXButton* m_pButton;
};
