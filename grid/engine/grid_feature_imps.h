// Interfaces of the per-grid feature objects that the grid core forwards to. Each concrete object (its feature's
// issue builds it) derives from its interface; the core keeps one pointer per feature, null until installed, and
// every forwarder answers a fixed default while it is null. Operation numbers in the comments count the object's
// virtual operations from 1.
#pragma once
#include "grid/model/base/range.h"
#include "grid/model/state/feature_imp.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"

class CDWordArray;
class CGXControl;
class CGXGridCore;
class CGXStyle;
class CGXRangeList;

// Hidden rows and columns (grid/engine/rows builds the object): keeps the hidden marks in step with inserted,
// removed and moved rows and columns, hides with undo, answers the marks.
class CGXAbstractGridHideCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridHideCellsImp() = default;
  virtual void RemoveRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast) = 0;
  virtual void RemoveCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast) = 0;
  virtual void InsertRows(CGXGridCore* pGrid, ROWCOL nAt, ROWCOL nCount) = 0;
  virtual void InsertCols(CGXGridCore* pGrid, ROWCOL nAt, ROWCOL nCount) = 0;
  virtual void MoveRows(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) = 0;
  virtual void MoveCols(CGXGridCore* pGrid, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest) = 0;
  virtual BOOL HideRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
                        UINT flags, int ctCmd) = 0;
  virtual BOOL IsRowHidden(CGXGridCore* pGrid, ROWCOL nRow) = 0;
  virtual BOOL StoreHideRow(CGXGridCore* pGrid, ROWCOL nRow, BOOL bHide) = 0;
  virtual BOOL HideCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, BOOL bHide, CDWordArray* pFlags,
                        UINT flags, int ctCmd) = 0;
  virtual BOOL IsColHidden(CGXGridCore* pGrid, ROWCOL nCol) = 0;
  virtual BOOL StoreHideCol(CGXGridCore* pGrid, ROWCOL nCol, BOOL bHide) = 0;
};

// Covered cells: the operations behind the core's covered-cell operations of the same names.
class CGXAbstractGridCoveredCellsImp : public CGXFeatureImp {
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

// Floated cells: a text wider than its cell runs on into the empty cells right of it; the blocks are worked out
// from the styles and text widths and kept in a span pool (operations in slot order).
class CGXAbstractGridFloatCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridFloatCellsImp() = default;
  virtual void SetFloatCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) = 0;
  virtual BOOL DelayFloatCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nMaxCols) = 0;
  virtual BOOL EvalFloatCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) = 0;
  virtual CGXRange* GetFloatedCellsRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range) = 0;
  virtual BOOL CanFloatCellDefault(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                   BOOL bFloatOut) = 0;
  virtual BOOL CanFloatCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                            BOOL bFloatOut) = 0;
  virtual BOOL UpdateFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                  UINT flags) = 0;
  virtual void RedrawFloatedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                  UINT flags, BOOL bHint) = 0;
  virtual void ExpandRangeToFloatedCells(CGXGridCore* pGrid, CGXRange& range) = 0;
  virtual BOOL EvalFloatCellsNow(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight,
                                 BOOL bNoLock) = 0;
  virtual BOOL EvalQueuedFloatCells(CGXGridCore* pGrid, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                    ROWCOL nRight) = 0;
  virtual BOOL EvalFloatCellAndLeft(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange* pChanged) = 0;
  virtual BOOL EvalFloatCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange* pChanged) = 0;
  virtual BOOL StoreFloatSpan(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                              BOOL bSet) = 0;
};

// Merged cells: equal neighbouring cells worked out into blocks kept in two span pools (across columns, across
// rows). Directions: -1 either pool, 0 across columns, 1 across rows.
class CGXAbstractGridMergeCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridMergeCellsImp() = default;
  virtual void SetMergeCellsMode(CGXGridCore* pGrid, WORD wMode, BOOL bRedraw) = 0;
  // Limits of 0xFFFFFFFF mean none.
  virtual BOOL DelayMergeCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nMaxRow, ROWCOL nMaxCol) = 0;
  virtual BOOL EvalMergeCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2) = 0;
  virtual CGXRange* GetMergedCellsRange(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXRange& range,
                                        int nDirection) = 0;
  virtual BOOL CanMergeCell(CGXGridCore* pGrid, CGXControl* pControl, ROWCOL nRow, ROWCOL nCol,
                            const CGXStyle& style, int nDirection) = 0;
  virtual BOOL CanMergeCells(CGXGridCore* pGrid, const CGXStyle& style1, const CGXStyle& style2) = 0;
  virtual BOOL UpdateMergedCells(CGXGridCore* pGrid, int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom,
                                 ROWCOL nRight, UINT flags) = 0;
  virtual void RedrawMergedCells(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                                 UINT flags, BOOL bHint) = 0;
  virtual void ExpandRangeToMergedCells(CGXGridCore* pGrid, CGXRange& range) = 0;
};

// Cut, copy and paste: the grid's Edit commands, their update tests and the clipboard formats (slots in order).
class CGXAbstractGridCutPasteImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridCutPasteImp() = default;
  virtual BOOL CanCopy(CGXGridCore* pGrid) = 0;
  virtual BOOL Copy(CGXGridCore* pGrid) = 0;
  virtual BOOL CopyRangeList(CGXGridCore* pGrid, const CGXRangeList& list) = 0;
  virtual BOOL CopyTextToClipboard(CGXGridCore* pGrid, const CGXRangeList& list) = 0;
  virtual BOOL CopyStylesToClipboard(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bLoadBaseStyles) = 0;
  virtual BOOL CanCut(CGXGridCore* pGrid) = 0;
  virtual BOOL Cut(CGXGridCore* pGrid) = 0;
  virtual BOOL CutRangeList(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) = 0;
  virtual BOOL CanPaste(CGXGridCore* pGrid) = 0;
  virtual BOOL IsClipboardDataAvailable(CGXGridCore* pGrid) = 0;
  virtual BOOL Paste(CGXGridCore* pGrid) = 0;
  virtual BOOL PasteCopiedCells(CGXGridCore* pGrid, const CGXRange& target) = 0;
  virtual BOOL PasteFromClipboard(CGXGridCore* pGrid, const CGXRange& target) = 0;
  virtual BOOL ConfirmStylePaste(CGXGridCore* pGrid) = 0;
};

// Clearing cells: values only (styles flag FALSE) or whole stored styles.
class CGXAbstractGridClearCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridClearCellsImp() = default;
  virtual BOOL CanClear(CGXGridCore* pGrid) = 0;
  virtual BOOL Clear(CGXGridCore* pGrid, BOOL bStyleOrValue) = 0;
  virtual BOOL ClearCells(CGXGridCore* pGrid, const CGXRangeList& list, BOOL bStyleOrValue) = 0;
  virtual BOOL ClearCellsRange(CGXGridCore* pGrid, const CGXRange& range, BOOL bStyleOrValue) = 0;
};

// Resizing rows and columns by mouse: the mouse operations the core's handlers call (TRUE when the feature took
// the message) and the tracking behind the core's OnStartUserResize, OnMoveUserResize, OnCancelUserResize and
// OnEndUserResize. Kind 1 resizes rows, 2 columns.
class CGXAbstractGridUserResizeCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridUserResizeCellsImp() = default;
  virtual BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point) = 0;
  virtual BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) = 0;
  virtual BOOL OnLButtonDblClk(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow,
                               ROWCOL nCol) = 0;
  virtual BOOL OnStartTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind) = 0;
  virtual void OnMoveTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind, SIZE& size) = 0;
  virtual void OnCancelTracking(CGXGridCore* pGrid) = 0;
  virtual void OnEndTracking(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nKind, SIZE& size) = 0;
};

// ---- update hints and find and replace --------------------------------------------------------------------------
class CObject;
class CWnd;
class CFindReplaceDialog;
class CGXControl;

// Update hints between the views of one document: operation 1 receives a hint, the others send one.
class CGXAbstractGridUpdateHintImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridUpdateHintImp() = default;
  virtual void OnUpdateHint(CGXGridCore* pGrid, CObject* pHint) = 0;
  virtual void HintRedrawGrid(CGXGridCore* pGrid, UINT flags) = 0;
  virtual void HintRedrawRange(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                               UINT flags) = 0;
  virtual void HintRowCountChanged(CGXGridCore* pGrid, ROWCOL nOldCount, UINT flags) = 0;
  virtual void HintColCountChanged(CGXGridCore* pGrid, ROWCOL nOldCount, UINT flags) = 0;
  virtual void HintChangedRowHeights(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) = 0;
  virtual void HintChangedColWidths(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) = 0;
  virtual void HintColsInserted(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount, UINT flags) = 0;
  virtual void HintRowsInserted(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount, UINT flags) = 0;
  virtual void HintColsRemoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) = 0;
  virtual void HintRowsRemoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags) = 0;
  virtual void HintColsMoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) = 0;
  virtual void HintRowsMoved(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags) = 0;
  virtual void HintSelectRange(CGXGridCore* pGrid, DWORD nValue, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2,
                               ROWCOL nCol2) = 0;
  virtual void HintClearSelection(CGXGridCore* pGrid) = 0;
  virtual void HintFrozenRows(CGXGridCore* pGrid, ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags) = 0;
  virtual void HintFrozenCols(CGXGridCore* pGrid, ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags) = 0;
  virtual void HintStyleRange(CGXGridCore* pGrid, const CGXRange& range, DWORD dw1, DWORD dw2, DWORD_PTR nValue,
                              UINT flags) = 0;
  virtual void HintCoveredCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                                UINT flags) = 0;
  virtual void HintZoomChanged(CGXGridCore* pGrid, int nOldZoom, UINT flags) = 0;
  virtual void HintSetZoom(CGXGridCore* pGrid, int nZoom) = 0;
  virtual void HintReadOnly(CGXGridCore* pGrid, DWORD_PTR nValue) = 0;
  virtual void HintSheetName(CGXGridCore* pGrid) = 0;
  virtual void HintSelectionRange(CGXGridCore* pGrid, const CGXRange& range, DWORD_PTR nValue) = 0;
  // Every other view ends editing; TRUE only when all of them succeeded (and with no other view).
  virtual BOOL HintEndEditing(CGXGridCore* pGrid, DWORD_PTR nValue, UINT flags) = 0;
  virtual void HintTopRow(CGXGridCore* pGrid, ROWCOL nRow, UINT flags) = 0;
  virtual void HintLeftCol(CGXGridCore* pGrid, ROWCOL nCol, UINT flags) = 0;
  virtual void HintCurrentCell(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, UINT flags) = 0;
  virtual void HintFloatedCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                                UINT flags) = 0;
  virtual void HintMergedCells(CGXGridCore* pGrid, ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2,
                               UINT flags) = 0;
  virtual void HintHideSelectionFrame(CGXGridCore* pGrid, BOOL bHide) = 0;
  virtual void HintSortRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags) = 0;
  virtual void HintSortCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags) = 0;
  virtual void HintRecalc(CGXGridCore* pGrid, UINT flags) = 0;
  virtual void HintStylesMapChanged(CGXGridCore* pGrid, UINT flags) = 0;
  virtual void HintBaseStyleChanged(CGXGridCore* pGrid, WORD wStyleId, UINT flags) = 0;
  virtual void HintNameChanged(CGXGridCore* pGrid, DWORD_PTR nValue) = 0;
  // Splitter scrolling: codes 1 and 3 send the top row to the pane beside, 2 and 4 the left column below.
  virtual void HintScrollSplitter(CGXGridCore* pGrid, int nCode, UINT flags) = 0;
};

// Find and replace (operations 1-9).
class CGXAbstractGridFindReplaceImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridFindReplaceImp() = default;
  virtual void OnShowFindReplaceDialog(CGXGridCore* pGrid, BOOL bFindOnly) = 0;
  virtual void OnFindNext(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase) = 0;
  virtual BOOL FindTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos,
                              BOOL bSetCell) = 0;
  virtual BOOL FindInCells(CGXGridCore* pGrid, ROWCOL& nRow, ROWCOL& nCol, BOOL bSetCell) = 0;
  virtual BOOL FindText(CGXGridCore* pGrid, BOOL bSetCell) = 0;
  virtual void OnReplaceSel(CGXGridCore* pGrid, LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace) = 0;
  virtual void OnReplaceAll(CGXGridCore* pGrid, LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase) = 0;
  virtual void OnFindReplace(CGXGridCore* pGrid, CFindReplaceDialog* pDialog) = 0;
  virtual BOOL ReplaceTextInCell(CGXControl* pControl, void* pState, ROWCOL nRow, ROWCOL nCol) = 0;
};

// Sorting rows or columns by the values of key columns (rows), and on a double-click of a header cell.
class CGXSortInfoArray;
class CGXSortRecord;
class CGXAbstractGridSortImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridSortImp() = default;
  virtual void SortKeys(CGXGridCore* pGrid, CGXSortRecord** apRecords, INT_PTR nCount) = 0;
  virtual void SortRows(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) = 0;
  virtual BOOL MoveDataRows(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags,
                            int ctCmd) = 0;
  virtual BOOL StoreMoveDataRows(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder) = 0;
  virtual void UpdateAfterMoveRows(CGXGridCore* pGrid, const CGXRange& range, UINT flags, BOOL bHint) = 0;
  virtual void GetSortRowKeys(CGXGridCore* pGrid, ROWCOL nRow, const CGXSortInfoArray& sortInfo,
                              CGXSortRecord& record) = 0;
  virtual void SortCols(CGXGridCore* pGrid, CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags) = 0;
  virtual BOOL MoveDataCols(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder, UINT flags,
                            int ctCmd) = 0;
  virtual BOOL StoreMoveDataCols(CGXGridCore* pGrid, const CGXRange& range, CDWordArray& awOrder) = 0;
  virtual void UpdateAfterMoveCols(CGXGridCore* pGrid, const CGXRange& range, UINT flags, BOOL bHint) = 0;
  virtual void GetSortColKeys(CGXGridCore* pGrid, ROWCOL nCol, const CGXSortInfoArray& sortInfo,
                              CGXSortRecord& record) = 0;
  virtual void OnHeaderDblClk(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
};

// ---- selecting and dragging ranges, the selection frame (grid/features/selection builds the objects) ----------
class CDC;

// Selection of ranges by mouse and keys. The state (extended position, anchor, last cell, the mouse-state bit
// 0x02 of a selection drag) lives in the core; every change is first asked of the core's CanChangeSelection.
class CGXAbstractGridUserSelectRangeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridUserSelectRangeImp() = default;
  // Replaces the core's default current-cell movement; Shift (with selection flag 0x40) extends the range.
  virtual BOOL MoveCurrentCell(CGXGridCore* pGrid, int nDirection, UINT nCount) = 0;
  virtual BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT flags, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) = 0;
  // Adds (removes) the range; with bRedraw only the cells whose state changed are inverted.
  virtual BOOL SelectRange(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect, BOOL bRedraw) = 0;
  virtual BOOL UpdateSelectionList(CGXGridCore* pGrid, const CGXRange& range, BOOL bSelect) = 0;
  virtual void RedrawSelectionChanges(CGXGridCore* pGrid, const CGXRange& range, const CGXRangeList& oldList) = 0;
  // A null position clears the list; else the range at the position takes the bounds (0 top or left: whole
  // columns, rows or the table).
  virtual void SetSelectionAt(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                              ROWCOL nRight) = 0;
  virtual void InvertChangedCells(CGXGridCore* pGrid, POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom,
                                  ROWCOL nRight) = 0;
  virtual void InvertAllSelectedCells(CGXGridCore* pGrid, BOOL bHint) = 0;
  // Ctrl+click on the header of a row (column) another range holds deselects it; TRUE when it did.
  virtual BOOL OnHeaderCtrlClick(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
};

// Dragging selected whole columns (rows) by their headers to another place. Mouse operations answer TRUE when
// they took the event.
class CGXAbstractGridUserDragSelectRangeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridUserDragSelectRangeImp() = default;
  virtual BOOL OnLButtonDown(CGXGridCore* pGrid, CPoint point, UINT flags, int nHit, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual BOOL OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT flags) = 0;
  virtual BOOL OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) = 0;
  virtual BOOL OnStartSelDrag(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual void OnMoveSelDrag(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual void OnEndSelDrag(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual void OnCancelSelDrag(CGXGridCore* pGrid) = 0;
};

// The selection shown as an inverted frame with a handle (kind 0 block, 2 whole rows, 7 whole columns).
class CGXAbstractGridExcelLikeFrameImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridExcelLikeFrameImp() = default;
  virtual void DrawFrame(CGXGridCore* pGrid, CDC* pDC, const RECT& rect, const RECT& clip, BOOL bTopEdge,
                         BOOL bLeftEdge, int nHandleKind, BOOL bHandleOnly) = 0;
  virtual void PaintSelectionFrame(CGXGridCore* pGrid, CDC* pDC, const CGXRange& range, int nHandleKind,
                                   BOOL bHandleOnly) = 0;
  virtual void RedrawSelectionFrame(CGXGridCore* pGrid, CDC* pDC, BOOL bErase, const CGXRange* pRange) = 0;
  virtual void DrawFrameHandle(CGXGridCore* pGrid) = 0;
  virtual void HideSelectionFrame(CGXGridCore* pGrid, BOOL bHide, BOOL bHint) = 0;
};

// Marks the headers of the current cell: repaints the headers of a cell the current cell leaves or enters (which 0
// both, 1 the column header, 2 the row header), and tells whether a header cell is drawn marked.
class CGXAbstractGridMarkEditHeaderImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridMarkEditHeaderImp() = default;
  virtual void UpdateHeaderMarks(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, int nWhich, UINT flags) = 0;
  virtual BOOL IsHeaderMarked(CGXControl* pHeader, ROWCOL nRow, ROWCOL nCol) = 0;
};

// ---- fill by dragging, freeze commands, optimized update, legacy drawing (grid/features builds the objects) ------

// Dragging the fill handle of a selected block: outward repeats its rows or columns, inward clears.
class CGXAbstractGridExcelLikeFillImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridExcelLikeFillImp() = default;
  // TRUE when a fill drag starts (nHit is not read).
  virtual BOOL OnLButtonDown(CGXGridCore* pGrid, UINT flags, CPoint point, int nHit, ROWCOL& nRow,
                             ROWCOL& nCol) = 0;
  virtual LRESULT OnMouseMove(CGXGridCore* pGrid, CPoint point, UINT flags, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual LRESULT OnLButtonUp(CGXGridCore* pGrid, CPoint point, UINT flags) = 0;
  virtual void OnAutoScroll(CGXGridCore* pGrid) = 0;
  virtual void DrawDragFrame(CGXGridCore* pGrid, const CGXRange& target, BOOL bErase, BOOL bDraw) = 0;
  virtual void FillRange(CGXGridCore* pGrid, const CGXRange& source, const CGXRange& newRange) = 0;
  virtual void SelectFilledRange(CGXGridCore* pGrid, const CGXRange& range) = 0;
};

// Freezing the selected rows (columns) at the top (left) and putting them back.
class CGXAbstractGridFreezeMenuHelperImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridFreezeMenuHelperImp() = default;
  virtual BOOL CanFreezeCols(CGXGridCore* pGrid) = 0;
  virtual BOOL CanUnfreezeCols(CGXGridCore* pGrid) = 0;
  virtual void FreezeCols(CGXGridCore* pGrid) = 0;
  virtual void UnfreezeCols(CGXGridCore* pGrid) = 0;
  virtual BOOL CanFreezeRows(CGXGridCore* pGrid) = 0;
  virtual BOOL CanUnfreezeRows(CGXGridCore* pGrid) = 0;
  virtual void FreezeRows(CGXGridCore* pGrid) = 0;
  virtual void UnfreezeRows(CGXGridCore* pGrid) = 0;
};

// Repaints only what changed after rows or columns were inserted, removed or resized (update flags in and out).
class CGXAbstractGridOptimizedUpdateImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridOptimizedUpdateImp() = default;
  virtual void OnInsertedRows(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCount, UINT& flags) = 0;
  virtual void OnInsertedCols(CGXGridCore* pGrid, ROWCOL nCol, ROWCOL nCount, UINT& flags) = 0;
  virtual void OnRemovedRows(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldHeights, UINT& flags) = 0;
  virtual void OnRemovedCols(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldWidths, UINT& flags) = 0;
  virtual void OnChangedRowHeights(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldHeights,
                                   UINT& flags) = 0;
  virtual void OnChangedColWidths(CGXGridCore* pGrid, ROWCOL nFrom, ROWCOL nTo, int* anOldWidths, UINT& flags) = 0;
};

// ---- clipboard data exchange and direct copy and move of cells ---------------------------------------------------
class CFile;
class CArchive;
class CGXStyle;
class CString;

// Cells as tab-separated text and back.
class CGXAbstractGridTextDataExchangeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridTextDataExchangeImp() = default;
  virtual BOOL WriteTextToFile(CGXGridCore* pGrid, CFile& file, const CGXRangeList& list) = 0;
  // The result string comes first, the core second.
  virtual CString& GetCopyTextRowCol(CString& sResult, CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
  virtual BOOL PasteTextFromBuffer(CGXGridCore* pGrid, LPCTSTR psz, DWORD size, const CGXRange& target) = 0;
  virtual BOOL PasteTextRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags,
                               const CGXStyle* pOldStyle) = 0;
  virtual void CalcBufferDimension(CGXGridCore* pGrid, LPCTSTR psz, DWORD size, ROWCOL& nRows,
                                   ROWCOL& nCols) = 0;
};

// Cells as the grid-styles archive (two counts, then an array of styles) and back.
class CGXAbstractGridStyleDataExchangeImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridStyleDataExchangeImp() = default;
  virtual BOOL WriteStylesToArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRangeList& list,
                                    BOOL bLoadBaseStyles) = 0;
  virtual BOOL GetClipboardStyleRowCol(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle,
                                       BOOL bLoadBaseStyles) = 0;
  virtual BOOL PasteStylesFromArchive(CGXGridCore* pGrid, CArchive& ar, const CGXRange& target,
                                      BOOL bNoSizeCheck) = 0;
};

// Copying and moving blocks of cells inside one grid through its data store, with undo.
class CGXAbstractGridDirectCopyMoveCellsImp : public CGXFeatureImp {
public:
  virtual ~CGXAbstractGridDirectCopyMoveCellsImp() = default;
  virtual BOOL CopyCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                         UINT flags) = 0;
  virtual BOOL StoreCopyCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol) = 0;
  // The undo information is taken in (applied, then owned by the move) and may be replaced by a new one.
  virtual BOOL MoveCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                         CObject*& pUndoInfo, UINT flags, int ctCmd) = 0;
  virtual BOOL StoreMoveCells(CGXGridCore* pGrid, const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol,
                              CObject*& pUndoInfo, BOOL bCreateUndoInfo, int ctCmd) = 0;
};

// Dragging the selected text of a cell window: offered the selection when a click lands inside it.
class CGXAbstractTextDragImp {
public:
  virtual ~CGXAbstractTextDragImp() = default;
  virtual BOOL OnTextDragStart(CGXGridCore* pGrid, ROWCOL nRow, ROWCOL nCol) = 0;
};
