// The interface of the legacy block drawing (grid/features/drawing builds the object): offered every block of a
// painting pass before the core draws it.
#pragma once
#include "grid/engine/grid_core.h"
#include "grid/model/state/feature_imp.h"

class CGXAbstractGridOldDrawingImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridOldDrawingImp() = default;
  // TRUE when it painted the whole block (the core then draws nothing more of it).
  virtual BOOL DrawBlock(CGXGridCore* pGrid, CDC* pDC, CGXGridCore::DrawStruct& ds) = 0;
  // The background parts no cell covers, and the cell backgrounds grouped into few rectangles.
  virtual void DrawBlockBackground(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds) = 0;
};
