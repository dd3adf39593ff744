// CGXGridMarkEditHeaderImp: the row and column headers of the current cell are drawn marked; each move of the
// current cell repaints the headers of the cell it leaves and of the cell it enters.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridMarkEditHeaderImp : public CGXAbstractGridMarkEditHeaderImp {
public:
  void UpdateHeaderMarks(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhich, UINT flags) override;
  BOOL IsHeaderMarked(CGXControl* pHeader, ROWCOL nRow, ROWCOL nCol) override;
};
