// CGXGridMergeCellsImp: neighbouring cells whose content is equal, and whose styles allow it, are worked out into
// merged blocks kept in two span pools of the parameter object (across columns, across rows); in delayed mode the
// changed areas are queued and worked out when they are drawn.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXSpanCellPool;

class CGXGridMergeCellsImp : public CGXAbstractGridMergeCellsImp {
public:
  void SetMergeCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) override;
  BOOL DelayMergeCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nMaxRow, ROWCOL nMaxCol) override;
  BOOL EvalMergeCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) override;
  CGXRange* GetMergedCellsRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                int nDirection) override;
  BOOL CanMergeCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                    int nDirection) override;
  BOOL CanMergeCells(CGXGridCore* pGrid, const CGXStyle& style1, const CGXStyle& style2) override;
  BOOL UpdateMergedCells(CGXGridCore* pGrid, int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                         UINT flags) override;
  void RedrawMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags,
                         BOOL bHint) override;
  void ExpandRangeToMergedCells(CGXGridCore* pGrid, CGXRange& range) override;

  // Works out one cell against its neighbours; TRUE when any block changed (the changed area widens `changed`).
  BOOL EvalMergeCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& changed);

private:
  BOOL JoinOrSplit(CGXGridCore* pGrid, int nDirection, ROWCOL nRowA, ROWCOL nColA, ROWCOL nRowB, ROWCOL nColB,
                   CGXRange& changed);
};
