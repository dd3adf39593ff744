// Going to the cell where a search found its text, as every text cell does when the find asks it to: the grid
// scrolls the cell into view and makes it current without taking the focus (the find dialog keeps it); when the
// control is then active there, it is shown in the cell, selectFound puts the selection on the found text, and the
// cell is redrawn.
#pragma once
#include <functional>

#include "grid/model/base/range.h"

class CGXControl;

// How the grid scrolls to the found cell: with the cells its text floats over, or the cell alone.
enum class GxFoundCellScroll { withFloatedCells, cellOnly };

// FALSE when the control is not active at the cell after the move.
BOOL ShowFoundText(CGXControl& control, ROWCOL nRow, ROWCOL nCol, GxFoundCellScroll scroll,
                   const std::function<void()>& selectFound);
