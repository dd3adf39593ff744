// Covered cells: blocks of cells the grid shows as one cell, drawn with the style and value of the top-left cell.
// The blocks are the parameter object's covered-cells list; its covered-cell pool finds the block of any cell.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXCoveredCellPool;

class CGXGridCoveredCellsImp : public CGXAbstractGridCoveredCellsImp {
public:
  BOOL SetCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                             int ctCmd) override;
  CGXRange* GetCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range) override;
  BOOL StoreCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                               BOOL bSet) override;
  void UpdateCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                BOOL bHint) override;
  void ExpandRangeByCoveredCells(CGXGridCore* pGrid, CGXRange& range) override;
  void OnRemoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags, BOOL bNoChange) override;
  void OnRemoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags, BOOL bNoChange) override;

  // The parameter object's pool, made (and filled from the list) when the object has none yet.
  static CGXCoveredCellPool* GetPool(CGXGridCore* pGrid);
};
