// Recalculation of a worksheet: which formula cells need recomputing after changes, computing each after its
// inputs with cycle detection, iteration over cycles, and the constraint checks that formulas may carry.
#pragma once
#include "platform/base/types.h"

struct GX_WORKSHEET;
struct GX_ENGINE_CELL;

// True when the formula cell lies in a changed range or reads a cell or range that meets one.
BOOL GxEngineNeedsRecalc(GX_WORKSHEET* pWS, const GX_ENGINE_CELL* pCell);
// Evaluates the cell's constraint with the cell as current cell; false when the cell breaks it.
BOOL GxEngineCheckConstraint(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// Computes a formula cell after the formula cells it reads, marking cycles.
void GxEngineComputeCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// One pass; the number of constraint violations (0 when constraints are not checked).
int GxEngineRecalcPass(GX_WORKSHEET* pWS);
// Recalculates (iterating over cycles); in manual mode only forgets the changed ranges and returns false. A forced
// recalculation runs as in automatic mode.
BOOL GxEngineRecalc(GX_WORKSHEET* pWS, BOOL bForce = FALSE);
