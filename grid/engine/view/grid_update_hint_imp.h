// CGXGridUpdateHintImp: wraps a grid's change in a CGXGridHint for the other views of its document, and replays a
// received hint in its own grid with hints off, so that nothing loops.
#pragma once
#include "grid/engine/grid_feature_imps.h"

// ReplayHint takes the hint by reference, so this forward declaration is enough here. Code that
// reads a hint's fields needs the full type.
class CGXGridHint;

// The class adds no data of its own: the grid to work on arrives as pGrid with each call, so one
// object can serve several grids. OnUpdateHint is the receiving side, and the Hint methods are the
// sending side.
class CGXGridUpdateHintImp : public CGXAbstractGridUpdateHintImp {
public:
  // pHint has the untyped form in which the framework's view update delivers it, so its declared
  // type does not promise a CGXGridHint.
  void OnUpdateHint(CGXGridCore* pGrid, CObject* pHint) override;
  void HintRedrawGrid(CGXGridCore* pGrid, UINT flags) override;
  void HintRedrawRange(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                       UINT flags) override;
  // Takes the count from before the change; the new count is not among the arguments.
  void HintRowCountChanged(CGXGridCore* pGrid, ROWCOL nOldCount, UINT flags) override;
  void HintColCountChanged(CGXGridCore* pGrid, ROWCOL nOldCount, UINT flags) override;
  // anOld is a bare pointer without a length, and nFrom and nTo are the only bounds that come with
  // it.
  void HintChangedRowHeights(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) override;
  void HintChangedColWidths(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) override;
  // An insertion is given as a position and a count, a removal as a from/to pair. Both are plain
  // ROWCOL values, so the compiler does not notice when one form is passed for the other.
  void HintColsInserted(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount, UINT flags) override;
  void HintRowsInserted(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount, UINT flags) override;
  void HintColsRemoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) override;
  void HintRowsRemoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) override;
  // Three ROWCOL arguments in a row: the moved range comes first and the destination last.
  void HintColsMoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) override;
  void HintRowsMoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) override;
  void HintSelectRange(CGXGridCore* pGrid, DWORD nValue, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2,
                       ROWCOL nCol2) override;
  void HintClearSelection(CGXGridCore* pGrid) override;
  void HintFrozenRows(CGXGridCore* pGrid, ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags) override;
  void HintFrozenCols(CGXGridCore* pGrid, ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags) override;
  void HintStyleRange(CGXGridCore* pGrid, const CGXRange& range, DWORD dw1, DWORD dw2, DWORD_PTR nValue,
                      UINT flags) override;
  void HintCoveredCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                        UINT flags) override;
  // This takes the zoom from before the change, whereas HintSetZoom takes a zoom to set and has no
  // flags.
  void HintZoomChanged(CGXGridCore* pGrid, int nOldZoom, UINT flags) override;
  void HintSetZoom(CGXGridCore* pGrid, int nZoom) override;
  void HintReadOnly(CGXGridCore* pGrid, DWORD_PTR nValue) override;
  void HintSheetName(CGXGridCore* pGrid) override;
  void HintSelectionRange(CGXGridCore* pGrid, const CGXRange& range, DWORD_PTR nValue) override;
  // The one hint method with a result, so a caller has an answer to look at after sending it.
  BOOL HintEndEditing(CGXGridCore* pGrid, DWORD_PTR nValue, UINT flags) override;
  void HintTopRow(CGXGridCore* pGrid, ROWCOL nRow, UINT flags) override;
  void HintLeftCol(CGXGridCore* pGrid, ROWCOL nCol, UINT flags) override;
  void HintCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags) override;
  void HintFloatedCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                        UINT flags) override;
  void HintMergedCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                       UINT flags) override;
  void HintHideSelectionFrame(CGXGridCore* pGrid, BOOL bHide) override;
  void HintSortRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags) override;
  void HintSortCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags) override;
  void HintRecalc(CGXGridCore* pGrid, UINT flags) override;
  void HintStylesMapChanged(CGXGridCore* pGrid, UINT flags) override;
  void HintBaseStyleChanged(CGXGridCore* pGrid, WORD wStyleId, UINT flags) override;
  void HintNameChanged(CGXGridCore* pGrid, DWORD_PTR nValue) override;
  void HintScrollSplitter(CGXGridCore* pGrid, int nCode, UINT flags) override;

protected:
  // Replays one hint in the grid (hints off); codes without a receiver do nothing.
  virtual void ReplayHint(CGXGridCore* pGrid, CGXGridHint& hint);
  // The pane beside (bTopRow) or below the grid's in its dynamic splitter, null when there is none.
  static CWnd* TargetPane(CGXGridCore* pGrid, BOOL bTopRow);
};
