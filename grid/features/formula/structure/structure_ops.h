// Structural operations of a worksheet: deleting named ranges, clearing ranges, inserting, removing and moving rows
// and columns, moving and copying blocks of cells, with the adjustment of every formula reference they imply and the
// saving of removed cells for undo.
#pragma once
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"

struct GX_WORKSHEET;
struct GX_ENGINE_CELL;
struct GX_NAMED_RANGE;

// ---- saving for undo --------------------------------------------------------------------------------------------
// An unlinked copy of the cell in its own pool, with its own expression, heap text and attached style.
GX_ENGINE_CELL* GxEngineDuplicateCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// Disposes of an unlinked cell that was removed: pushed on the saved-cell chain while undo recording is on,
// released otherwise.
void GxEngineDisposeCell(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// Releases the saved-cell chain and the saved named ranges.
void GxEngineFreeSavedCells(GX_WORKSHEET* pWS);
// Puts a name record on the saved chain (newest first) while undo recording is on, else frees it.
void GxEngineDisposeName(GX_WORKSHEET* pWS, GX_NAMED_RANGE* pName);
// Frees a chain of name records.
void GxEngineFreeNames(GX_NAMED_RANGE*& pChain);
// Puts a saved name record back: a range-only record gives its range to the live name of its name; a removed
// record is linked again (the restored formulas name it), replacing a live name of the same name.
void GxEngineRestoreName(GX_WORKSHEET* pWS, GX_NAMED_RANGE* pName);

// ---- named ranges -----------------------------------------------------------------------------------------------
// The range of a name; false when the name is not defined.
BOOL GxEngineLookupRangeName(GX_WORKSHEET* pWS, const char* pszName, GX_PACKED_REF& range);
// Deletes a name: formulas that use it get plain references to its range; false when the name is not defined.
BOOL GxEngineDeleteRangeName(GX_WORKSHEET* pWS, const char* pszName);
// Takes a record out of the worksheet's names; formulas naming it are not touched.
void GxEngineUnlinkName(GX_WORKSHEET* pWS, GX_NAMED_RANGE* pName);

// ---- clearing, moves, copies ------------------------------------------------------------------------------------
void GxEngineClearRange(GX_WORKSHEET* pWS, const GX_PACKED_REF& range);
// Moves the cells of the source so that its first corner lands at (nRow, nCol); references follow the moved cells.
void GxEngineMoveBlock(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol);
// Moves rows (or columns) nFirst..nLast so that nFirst lands at nDest; those between close the gap.
void GxEngineShiftRowsCols(GX_WORKSHEET* pWS, DWORD nFirst, DWORD nLast, DWORD nDest, BOOL bColumns);
void GxEngineInsertRowsCols(GX_WORKSHEET* pWS, DWORD nFrom, DWORD nCount, BOOL bColumns);
// Removes rows (columns) and closes the gap. References into them become the error literal or shrink to what
// remains; so do names: one wholly inside is removed (its uses become the error literal), one reaching into them
// shrinks. With undo recording on the changed formulas, the removed names and the shrunk names' ranges are saved.
void GxEngineRemoveRowsCols(GX_WORKSHEET* pWS, DWORD nFrom, DWORD nCount, BOOL bColumns);
// Copies the cells of the source so that its first corner lands at (nRow, nCol); relative references move with
// the copies, absolute ones stay. The worksheet is recalculated.
void GxEngineCopyBlock(GX_WORKSHEET* pWS, const GX_PACKED_REF& source, DWORD nRow, DWORD nCol);
