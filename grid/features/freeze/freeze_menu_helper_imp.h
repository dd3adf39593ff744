// CGXGridFreezeMenuHelperImp: the commands that freeze the selected rows (columns) at the top (left) of the grid and
// put them back, with their update tests. The parameter object records where the frozen block went, its count and
// where it came from.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridFreezeMenuHelperImp : public CGXAbstractGridFreezeMenuHelperImp {
public:
  BOOL CanFreezeCols(CGXGridCore* pGrid) override;
  BOOL CanUnfreezeCols(CGXGridCore* pGrid) override;
  void FreezeCols(CGXGridCore* pGrid) override;
  void UnfreezeCols(CGXGridCore* pGrid) override;
  BOOL CanFreezeRows(CGXGridCore* pGrid) override;
  BOOL CanUnfreezeRows(CGXGridCore* pGrid) override;
  void FreezeRows(CGXGridCore* pGrid) override;
  void UnfreezeRows(CGXGridCore* pGrid) override;
};
