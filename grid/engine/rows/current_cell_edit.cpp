/*
 * Finds the control active at the current cell, and moves that cell together with its control.
 */
#include "grid/engine/rows/current_cell_edit.h"

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"

CGXControl* GxActiveCurrentControl(CGXGridCore* pGrid) {
  ROWCOL row = 0, col = 0;
  if (!pGrid || !pGrid->GetCurrentCell(row, col)) return nullptr;
  CGXControl* control = pGrid->GetRegisteredControl(pGrid->GetCellStyle(row, col).GetControlId());
  return control && control->IsActiveAt(row, col) ? control : nullptr;
}

void GxMoveCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) {
  // The control is looked up first, because the lookup goes by the position that StoreCurrentCell
  // replaces.
  CGXControl* control = GxActiveCurrentControl(pGrid);
  pGrid->StoreCurrentCell(nRow, nCol);
  if (control) control->SetupForCell(nRow, nCol);
}
