// What the selection features draw on: the cells the window shows (headers and frozen panes included) with their
// rectangles, and a window DC clipped to the grid area for drawing outside a paint.
#pragma once
#include <functional>

#include "grid/engine/grid_core.h"
#include "grid/model/base/range_list.h"

// Calls f(row, col, rect) for every shown cell, row by row, as a painting pass lays them out.
void GxForEachShownCell(CGXGridCore* pGrid, const std::function<void(ROWCOL, ROWCOL, const RECT&)>& f);

// Runs f with a DC of the grid window clipped to the grid area; nothing without a visible window.
void GxWithGridAreaDC(CGXGridCore* pGrid, const std::function<void(CDC*)>& f);

// Whether the range list still holds this position (a position kept in the core may outlive its node).
bool GxHoldsPosition(const CGXRangeList& list, POSITION pos);

// The last range of the list, or an invalid range for an empty list.
CGXRange GxLastRange(const CGXRangeList& list);
