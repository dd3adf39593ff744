// What the row, column and undo operations need of the current cell's editing: its active control, ending the
// edit (a modified value is validated and stored) and moving the cell with its row or column.
#pragma once
#include "grid/model/range.h"
#include "platform/base/types.h"

class CGXControl;
class CGXGridCore;

// The current cell's control when it is active there, else null.
CGXControl* GxActiveCurrentControl(CGXGridCore* pGrid);
// Ends the current cell's editing: a modified value must pass validation and is stored. FALSE when refused.
BOOL GxEndCurrentCellEditing(CGXGridCore* pGrid);
// Moves the current cell to (nRow, nCol) and sets its active control up again there.
void GxMoveCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol);
