// The grid's Edit commands Copy, Cut and Paste with their update tests: between an edit in progress, the clipboard
// formats and the direct copy or move of the grid's own cells.
#pragma once
#include "grid/engine/grid_feature_imps.h"

class CGXGridCutPasteImp : public CGXAbstractGridCutPasteImp {
public:
  BOOL CanCopy(CGXGridCore* pGrid) override;
  BOOL Copy(CGXGridCore* pGrid) override;
  BOOL CopyRangeList(CGXGridCore* pGrid, const CGXRangeList& list) override;
  BOOL CopyTextToClipboard(CGXGridCore* pGrid, const CGXRangeList& list) override;
  BOOL CopyStylesToClipboard(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bLoadBaseStyles) override;
  BOOL CanCut(CGXGridCore* pGrid) override;
  BOOL Cut(CGXGridCore* pGrid) override;
  BOOL CutRangeList(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) override;
  BOOL CanPaste(CGXGridCore* pGrid) override;
  BOOL IsClipboardDataAvailable(CGXGridCore* pGrid) override;
  BOOL Paste(CGXGridCore* pGrid) override;
  BOOL PasteCopiedCells(CGXGridCore* pGrid, const CGXRange& target) override;
  BOOL PasteFromClipboard(CGXGridCore* pGrid, const CGXRange& target) override;
  BOOL ConfirmStylePaste(CGXGridCore* pGrid) override;
};
