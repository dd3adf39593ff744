// Clearing cells: their values (each cell keeps its formatting) or their whole stored styles, as one undo step.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridClearCellsImp : public CGXAbstractGridClearCellsImp {
public:
  BOOL CanClear(CGXGridCore* pGrid) override;
  BOOL Clear(CGXGridCore* pGrid, BOOL bStyleOrValue) override;
  BOOL ClearCells(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) override;
  BOOL ClearCellsRange(CGXGridCore* pGrid, const CGXRange& range, BOOL bStyleOrValue) override;
};
