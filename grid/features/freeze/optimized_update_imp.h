// CGXGridOptimizedUpdateImp: after rows or columns were inserted, removed or resized, the window contents below
// (right of) the change are scrolled and only the uncovered strips are painted, instead of the whole grid.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridOptimizedUpdateImp : public CGXAbstractGridOptimizedUpdateImp {
public:
  void OnInsertedRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount, UINT& flags) override;
  void OnInsertedCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount, UINT& flags) override;
  void OnRemovedRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldHeights, UINT& flags) override;
  void OnRemovedCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldWidths, UINT& flags) override;
  void OnChangedRowHeights(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldHeights, UINT& flags) override;
  void OnChangedColWidths(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldWidths, UINT& flags) override;
};
