// Structural operations of a worksheet: deleting named ranges, clearing ranges, inserting, removing and moving rows
// and columns, moving and copying blocks of cells, with the adjustment of every formula reference they imply and the
// saving of removed cells for undo.
#pragma once
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"

struct GX_WORKSHEET;
struct GX_ENGINE_CELL;

// ---- saving for undo --------------------------------------------------------------------------------------------
// An unlinked copy of the cell in its own pool, with its own expression, heap text and attached style.
GX_ENGINE_CELL* GxEngineDuplicateCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// Disposes of an unlinked cell that was removed: pushed on the saved-cell chain while undo recording is on,
// released otherwise.
void GxEngineDisposeCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// Releases the saved-cell chain and the saved named range.
void GxEngineFreeSavedCells(GX_WORKSHEET* pWS);

// ---- named ranges -----------------------------------------------------------------------------------------------
// The range of a name; false when the name is not defined.
BOOL GxEngineLookupRangeName(GX_WORKSHEET* pWS, const char* pszName, GX_PACKED_REF& range);
// Deletes a name: formulas that use it get plain references to its range; false when the name is not defined.
BOOL GxEngineDeleteRangeName(GX_WORKSHEET* pWS, const char* pszName);

// ---- clearing, moves, copies ------------------------------------------------------------------------------------
void GxEngineClearRange(GX_WORKSHEET* pWS, const GX_PACKED_REF& range);
// Moves the cells of the source so that its first corner lands at (nRow, nCol); references follow the moved cells.
void GxEngineMoveBlock(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol);
// Moves rows (or columns) nFirst..nLast so that nFirst lands at nDest; those between close the gap.
void GxEngineShiftRowsCols(GX_WORKSHEET* pWS, DWORD nFirst, DWORD nLast, DWORD nDest, BOOL bColumns);
void GxEngineInsertRowsCols(GX_WORKSHEET* pWS, DWORD nFrom, DWORD nCount, BOOL bColumns);
void GxEngineRemoveRowsCols(GX_WORKSHEET* pWS, DWORD nFrom, DWORD nCount, BOOL bColumns);
// Copies the cells of the source so that its first corner lands at (nRow, nCol); relative references move with
// the copies, absolute ones stay. The worksheet is recalculated.
void GxEngineCopyBlock(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol);
