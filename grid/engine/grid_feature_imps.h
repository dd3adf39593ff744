// Interfaces of the per-grid feature objects that the grid core forwards to. Each concrete object (its feature's
// issue builds it) derives from its interface; the core keeps one pointer per feature, null until installed, and
// every forwarder answers a fixed default while it is null. Operation numbers in the comments count the object's
// virtual operations from 1.
#pragma once
#include "grid/model/range.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDWordArray;
class CGXGridCore;
class CGXRangeList;

// Hidden rows and columns: operations 5 to 12.
class CGXAbstractGridHideCellsImp {
public:
  virtual ~CGXAbstractGridHideCellsImp() = default;
  virtual void MoveHiddenRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) = 0;  // 5
  virtual void MoveHiddenCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) = 0;  // 6
  virtual BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
                        UINT flags, int ctCmd) = 0;                                                   // 7
  virtual BOOL IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) = 0;                                      // 8
  virtual BOOL StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) = 0;                         // 9
  virtual BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
                        UINT flags, int ctCmd) = 0;                                                   // 10
  virtual BOOL IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) = 0;                                      // 11
  virtual BOOL StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) = 0;                         // 12
};

// Covered cells: the operations behind the core's covered-cell operations of the same names.
class CGXAbstractGridCoveredCellsImp {
public:
  virtual ~CGXAbstractGridCoveredCellsImp() = default;
  virtual BOOL SetCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                     UINT flags, int ctCmd) = 0;
  virtual CGXRange* GetCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range) = 0;
  virtual BOOL StoreCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                       BOOL bSet) = 0;
  virtual void UpdateCoveredCellsRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                        UINT flags, BOOL bHint) = 0;
  virtual void ExpandRangeByCoveredCells(CGXGridCore* pGrid, CGXRange& range) = 0;
  // Before rows (columns) nFrom..nTo are removed: blocks reaching into them are cut or removed; flags becomes 1
  // when anything changed.
  virtual void OnRemoveRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags, BOOL bNoChange) = 0;
  virtual void OnRemoveCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, UINT& flags, BOOL bNoChange) = 0;
};

// Floated cells: the block of a cell (4), the update after a change (7), the redraw (8), widening a range (9),
// and the deferred re-evaluation.
class CGXAbstractGridFloatCellsImp {
public:
  virtual ~CGXAbstractGridFloatCellsImp() = default;
  virtual BOOL DelayFloatCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nMaxCols) = 0;
  virtual BOOL EvalFloatCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) = 0;
  virtual CGXRange* GetFloatedCellsRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range) = 0;
  virtual void ExpandRangeToFloatedCells(CGXGridCore* pGrid, CGXRange& range) = 0;
};

// Merged cells: the deferred re-evaluation (2, 3), the block of a cell (4) and widening a range (9).
class CGXAbstractGridMergeCellsImp {
public:
  virtual ~CGXAbstractGridMergeCellsImp() = default;
  virtual BOOL DelayMergeCells(CGXGridCore* pGrid, const CGXRange& range) = 0;
  virtual BOOL EvalMergeCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) = 0;
  virtual CGXRange* GetMergedCellsRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                        int nDirection) = 0;
  virtual void ExpandRangeToMergedCells(CGXGridCore* pGrid, CGXRange& range) = 0;
};

// Clipboard commands (operations 1-3 and 6-9 of cut and paste).
class CGXAbstractGridCutPasteImp {
public:
  virtual ~CGXAbstractGridCutPasteImp() = default;
  virtual BOOL CanCopy(CGXGridCore* pGrid) = 0;
  virtual BOOL Copy(CGXGridCore* pGrid) = 0;
  virtual BOOL CopyRangeList(CGXGridCore* pGrid, const CGXRangeList& list) = 0;
  virtual BOOL CanCut(CGXGridCore* pGrid) = 0;
  virtual BOOL Cut(CGXGridCore* pGrid) = 0;
  virtual BOOL CutRangeList(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) = 0;
  virtual BOOL CanPaste(CGXGridCore* pGrid) = 0;
  virtual BOOL Paste(CGXGridCore* pGrid) = 0;
};

// Clearing cells (operations 1-3).
class CGXAbstractGridClearCellsImp {
public:
  virtual ~CGXAbstractGridClearCellsImp() = default;
  virtual BOOL CanClear(CGXGridCore* pGrid) = 0;
  virtual BOOL Clear(CGXGridCore* pGrid, BOOL bStyleOrValue) = 0;
  virtual BOOL ClearCellsOfRangeList(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) = 0;
};

// Resizing rows and columns by mouse: operations 5 to 8.
class CGXAbstractGridUserResizeCellsImp {
public:
  virtual ~CGXAbstractGridUserResizeCellsImp() = default;
  virtual BOOL StartResize(CGXGridCore* pGrid, int nHitState, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual void MoveResize(CGXGridCore* pGrid, CPoint point, UINT flags, int nHitState, ROWCOL nIndex) = 0;
  virtual void CancelResize(CGXGridCore* pGrid) = 0;
  virtual void EndResize(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, int nKind, SIZE* pSize) = 0;
};
