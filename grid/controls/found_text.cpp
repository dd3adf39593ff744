#include "grid/controls/found_text.h"

#include "grid/engine/cells/control.h"
#include "grid/engine/grid_core.h"

namespace {

// The grid's flags as a find passes them: scrolling updates the window after it scrolls (0x02); moving the current
// cell updates the window after the move (0x04) and leaves the focus alone (0x20).
constexpr UINT kScrollThenUpdate = 0x02, kMoveThenUpdate = 0x04, kKeepFocus = 0x20;

}  // namespace

BOOL ShowFoundText(CGXControl& control, ROWCOL nRow, ROWCOL nCol, GxFoundCellScroll scroll,
                   const std::function<void()>& selectFound) {
  CGXGridCore* grid = control.Grid();
  grid->ScrollCellInView(nRow, nCol, kScrollThenUpdate, scroll == GxFoundCellScroll::withFloatedCells);
  grid->SetCurrentCell(nRow, nCol, kMoveThenUpdate | kKeepFocus);
  if (!control.IsActiveAt(nRow, nCol)) return FALSE;
  control.ShowInCell(TRUE);
  selectFound();
  control.Refresh();
  return TRUE;
}
