#include "grid/controls/found_text.h"

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"

BOOL ShowFoundText(CGXControl &control, ROWCOL nRow, ROWCOL nCol,
                   GxFoundCellScroll scroll,
                   const std::function<void()> &selectFound) {
  CGXGridCore *grid = control.Grid();
  // Scroll, then update the window; move the current cell there, leaving the
  // focus with the control.
  grid->ScrollCellInView(nRow, nCol, CGXGridCore::kCellScrollThenUpdate,
                         scroll == GxFoundCellScroll::withFloatedCells);
  grid->SetCurrentCell(nRow, nCol,
                       CGXGridCore::kCellMoveThenUpdate |
                           CGXGridCore::kCellKeepFocus);
  if (!control.IsActiveAt(nRow, nCol))
    return FALSE;
  control.ShowInCell(TRUE);
  selectFound();
  control.Refresh();
  return TRUE;
}
