// Copying and moving blocks of cells inside one grid without the clipboard: the data store copies or moves the
// stored styles; this object adds the undo records, the span refresh and the redraw.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridDirectCopyMoveCellsImp : public CGXAbstractGridDirectCopyMoveCellsImp {
public:
  BOOL CopyCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, UINT flags) override;
  BOOL StoreCopyCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) override;
  BOOL MoveCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                 UINT flags, int ctCmd) override;
  BOOL StoreMoveCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                      CObject*& pUndoInfo, BOOL bCreateUndoInfo, int ctCmd) override;
};
