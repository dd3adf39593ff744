// Cells that span several rows or columns (covered, merged and floated cells) in a painting pass: the first
// operation claims the cells of a span in the pass's matrix, the second draws a span once from its first visible
// cell, the third re-evaluates merged and floated cells over the four panes of the window.
#pragma once
#include "grid/engine/grid_core.h"
#include "grid/model/state/feature_imp.h"

class CGXAbstractDrawSpannedCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractDrawSpannedCellsImp() = default;
  virtual BOOL PrepareSpannedCell(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, ROWCOL i, ROWCOL j) = 0;
  virtual BOOL DrawSpannedCell(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, ROWCOL i, ROWCOL j) = 0;
  virtual BOOL EvalSpannedRanges(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nFrozenRows, ROWCOL nFrozenCols,
                                 ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nLastRow, ROWCOL nLastCol, LPARAM l1,
                                 LPARAM l2, LPARAM l3) = 0;
};

class CGXDrawSpannedCellsImp : public CGXAbstractDrawSpannedCellsImp {
public:
  // Flag bits of the pass's matrix beyond the core's own: a covered span, and a cell after the span's first one.
  enum : WORD { kSpanned = 0x0040, kCovered = 0x0080, kFollowing = 0x0100 };
  BOOL PrepareSpannedCell(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, ROWCOL i, ROWCOL j) override;
  BOOL DrawSpannedCell(CGXGridCore* pGrid, CGXGridCore::DrawStruct& ds, ROWCOL i, ROWCOL j) override;
  BOOL EvalSpannedRanges(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nFrozenRows, ROWCOL nFrozenCols,
                         ROWCOL nTopRow, ROWCOL nLeftCol, ROWCOL nLastRow, ROWCOL nLastCol, LPARAM l1, LPARAM l2,
                         LPARAM l3) override;
};
