// What the row, column and undo operations need of the current cell: its active control, and moving the cell with
// its row or column.
#pragma once
#include "grid/model/base/range.h"
#include "platform/base/types.h"

class CGXControl;
class CGXGridCore;

// The current cell's control when it is active there, else null.
CGXControl* GxActiveCurrentControl(CGXGridCore* pGrid);
// Moves the current cell to (nRow, nCol) and sets its active control up again there.
void GxMoveCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol);
