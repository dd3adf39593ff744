// CGXGridOldDrawingImp: paints a block of the painting pass the older way: backgrounds first, equal neighbouring
// cell backgrounds grouped into one rectangle, then each row's cells clipped to the row, the grid lines, the
// current cell's frame and the inverted selection.
#pragma once
#include "grid/engine/drawing/old_drawing_interface.h"

class CGXGridOldDrawingImp : public CGXAbstractGridOldDrawingImp {
public:
  BOOL DrawBlock(CGXGridCore* pGrid, CDC* pDC, CGXGridCore::DrawStruct& ds) override;
  void DrawBlockBackground(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds) override;
};
