// The formulas that read each place of a worksheet, by tiles of 4 rows of a column, so that a recalculation pass
// after a small change tests only the formulas that may depend on it instead of every formula. Built from the
// formulas as they stand; any change of their layout (cells, references, names) outdates it.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"

struct GX_WORKSHEET;
struct GX_ENGINE_CELL;

struct GX_DEPENDENCY_INDEX {
  DWORD nLayout = 0;        // the layout it was built from
  BOOL bBuilt = FALSE;
  DWORD nLastScanLayout = 0;  // the layout of the last full scan: a second pass over it builds the index
  BOOL bScanned = FALSE;
  std::unordered_map<uint64_t, std::vector<GX_ENGINE_CELL*>> tiles;
  std::vector<GX_ENGINE_CELL*> wide;  // formulas reading a place too large to register tile by tile
  // Formula cells whose pass bits were set since the last pass, and whether that list is complete.
  std::vector<GX_ENGINE_CELL*> touched;
  DWORD nTouchedLayout = 0;
  BOOL bTouchedValid = FALSE;  // complete since the last pass, under nTouchedLayout
  // The formula cells of ranges a computation walked whole, in the walk's order, by area (first row << 32 | last
  // row, first column << 32 | last column), under nRangesLayout: a later walk reads them from here instead of
  // looking up every position of the range. Short lists only, and a bounded number of cells in all.
  std::map<std::pair<uint64_t, uint64_t>, std::vector<GX_ENGINE_CELL*>> ranges;
  size_t nRangeCells = 0;
  DWORD nRangesLayout = 0;
};

// Notes a change of the formulas' layout.
inline void GxEngineFormulaLayoutChanged(GX_WORKSHEET* pWS);
void GxEngineFreeDependencyIndex(GX_WORKSHEET* pWS);
// The formula cells that may need recomputing for the worksheet's changed ranges (a superset; each is still
// tested), or false when the index cannot answer and every formula must be tested.
BOOL GxEngineDependencyCandidates(GX_WORKSHEET* pWS, std::vector<GX_ENGINE_CELL*>& candidates);
// The formula cells of a normalized range as a whole walk of it met them, when known under the current layout; else
// null. The list stays valid while the layout does.
const std::vector<GX_ENGINE_CELL*>* GxEngineKnownRangeFormulas(GX_WORKSHEET* pWS, const GX_PACKED_REF& area);
// Keeps the formula cells a whole walk of a normalized range met, if the list is short and there is room.
void GxEngineKeepRangeFormulas(GX_WORKSHEET* pWS, const GX_PACKED_REF& area, std::vector<GX_ENGINE_CELL*>&& cells);
// The most formula cells one kept range lists.
constexpr size_t kMaxRangeFormulas = 128;
// Notes a formula cell whose pass bits were set; the next pass clears only those when the list is complete.
void GxEngineNoteTouched(GX_WORKSHEET* pWS, GX_ENGINE_CELL* pCell);
// The touched list, when it is complete and its cells still stand; starts a new list for the next pass.
BOOL GxEngineTakeTouched(GX_WORKSHEET* pWS, std::vector<GX_ENGINE_CELL*>& touched);

#include "grid/features/formula/worksheet.h"

inline void GxEngineFormulaLayoutChanged(GX_WORKSHEET* pWS) { pWS->nFormulaLayout++; }
