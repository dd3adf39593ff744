// CGXGridResizeToFitImp: sets the heights of rows (widths of columns) so that the cells of a range show their
// whole content, measured by each cell's control, within one undo transaction that a cancelled run rolls back.
#pragma once
#include "grid/model/base/range.h"
#include "grid/model/state/feature_imp.h"
#include "platform/base/types.h"

class CGXGridCore;

class CGXAbstractGridResizeToFitImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridResizeToFitImp() = default;
  virtual BOOL ResizeRowHeightsToFit(CGXGridCore* pGrid, CGXRange range, UINT flags, UINT nFlags) = 0;
  virtual BOOL ResizeColWidthsToFit(CGXGridCore* pGrid, CGXRange range, UINT flags, UINT nFlags) = 0;
};

// nFlags: with GX_FIT_NOSHRINK a size only grows. A row (column) whose cells all measure 0 keeps its size.
class CGXGridResizeToFitImp : public CGXAbstractGridResizeToFitImp {
public:
  enum { GX_FIT_NOSHRINK = 0x01 };
  BOOL ResizeRowHeightsToFit(CGXGridCore* pGrid, CGXRange range, UINT flags, UINT nFlags) override;
  BOOL ResizeColWidthsToFit(CGXGridCore* pGrid, CGXRange range, UINT flags, UINT nFlags) override;
};
