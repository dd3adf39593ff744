// CGXStatic: the static text cell (control id 52513): draws the cell's interior and its value text by the style's
// alignment, font and colour, and offers no editing.
#pragma once
#include "grid/engine/control.h"

class CGXStatic : public CGXControl {
public:
  explicit CGXStatic(CGXGridCore* pGrid);
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
};
