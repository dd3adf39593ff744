// The worksheet's changed ranges as the recalculation reads them. The list merges as it grows (a range inside a
// listed one adds nothing; ranges over the same columns whose rows meet or touch become one), and the union of the
// listed ranges is kept column by column as sorted runs of rows, so that testing a place or a range costs a search
// however many ranges were added.
#pragma once
#include "grid/features/formula/packed_ref.h"
#include "platform/base/types.h"

struct GX_WORKSHEET;

// True when the range meets a changed range (a cell when it lies in one).
BOOL GxEngineChangedMeets(GX_WORKSHEET* pWS, const GX_PACKED_REF& ref);

// The union of the changed ranges as runs of rows of one column each, columns in order and rows in order within a
// column; runs of one column neither overlap nor touch.
struct GX_CHANGED_RUN {
  DWORD nCol;
  DWORD nFirstRow;
  DWORD nLastRow;
};
// The runs and their count (valid until the next change of the list); null and 0 when nothing changed.
const GX_CHANGED_RUN* GxEngineChangedRuns(GX_WORKSHEET* pWS, size_t& nRuns);
