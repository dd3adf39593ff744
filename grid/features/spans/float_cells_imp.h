// CGXGridFloatCellsImp: a text wider than its cell floats on into the empty cells right of it; the blocks are worked
// out from the styles and text widths and kept in the parameter object's span pool of floated cells, at once or,
// in delayed mode, when the queued areas are drawn.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridFloatCellsImp : public CGXAbstractGridFloatCellsImp {
public:
  void SetFloatCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) override;
  BOOL DelayFloatCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nMaxCols) override;
  BOOL EvalFloatCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) override;
  CGXRange* GetFloatedCellsRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range) override;
  BOOL CanFloatCellDefault(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                           BOOL bFloatOut) override;
  BOOL CanFloatCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                    BOOL bFloatOut) override;
  BOOL UpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                          UINT flags) override;
  void RedrawFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags,
                          BOOL bHint) override;
  void ExpandRangeToFloatedCells(CGXGridCore* pGrid, CGXRange& range) override;
  BOOL EvalFloatCellsNow(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                         BOOL bNoLock) override;
  BOOL EvalQueuedFloatCells(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight) override;
  BOOL EvalFloatCellAndLeft(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange* pChanged) override;
  BOOL EvalFloatCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange* pChanged) override;
  BOOL StoreFloatSpan(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                      BOOL bSet) override;
};
