// CGXGridCore: the grid engine, one object per grid on screen and the second base of the grid window and view.
// It holds no cells: it points to a parameter object (styles map, properties, data store) and does what needs a
// window: set-up, style composition and storing, the control registry and the calls into feature objects.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "grid/engine/command_type.h"
#include "grid/engine/composed_style_map.h"
#include "grid/engine/grid_feature_imps.h"
#include "grid/engine/update_flags.h"
#include "grid/model/base/range.h"
#include "grid/model/state/store_feature_imps.h"
#include "grid/model/style/style.h"
#include "platform/base/geometry.h"
#include "platform/gdi/cdc.h"
#include "platform/gdi/gdi_types.h"
#include "platform/base/types.h"
#include "platform/collections/arrays.h"
#include "platform/text/cstring.h"

class CCmdUI;
class CDC;
class CArchive;
class CDWordArray;
class CDocument;
class CFile;
class CFindReplaceDialog;
class CScrollBar;
class CView;
struct MSG;
class CGXAbstractCalcSizeImp;
class CGXAbstractCommandFactory;
class CGXAbstractGridMoveRowsColsImp;
class CGXAbstractGridResizeToFitImp;
class CGXCommand;
class CPrintInfo;
class CGXRangeList;
class CGXSortInfoArray;
class CGXAbstractDrawSpannedCellsImp;
class CGXAbstractGridOldDrawingImp;
class CGXNoToolTipCtrlProxy;
class CGXBrush;
class CGXPen;
class CGXControl;
class CGXDragLineWnd;
class CGXCellTipWnd;
class CGXData;
class CGXGridParam;
class CGXPluginComponent;
class CGXProperties;
class CGXStylesMap;
class CObArray;
class CObject;
class CWnd;
class GX_LIBRARY_STATE;

class CGXGridCore {
public:
  CGXGridCore(CWnd* pGridWnd = nullptr, CDocument* pDocument = nullptr, BOOL bIsViewContext = FALSE);
  virtual ~CGXGridCore();
  CGXGridCore(const CGXGridCore&) = delete;
  // The destructor's first steps, callable before it: deletes the registered controls and the owned parameter
  // object, drops the caches and forgets every pointer into them. Calling it again does nothing.
  void CleanUp();
  CGXGridCore& operator=(const CGXGridCore&) = delete;

  // ---- object and set-up (grid/engine/grid_core.cpp; printing in grid/engine/view/grid_core_print.cpp) --------------
  // Needs the library start-up ("GXWND" registered): throws CNotSupportedException otherwise.
  virtual void InitGrid();
  void OnGridInitialUpdate() { InitGrid(); }
  // A null object makes a fresh owned one; the object already held is kept.
  void AttachParam(CGXGridParam* pParam, BOOL bMustDelete = FALSE);
  CGXGridParam* GetParam() const { return m_pParam; }
  CWnd* GridWnd() const { return m_pGridWnd; }
  // SetReadOnly, then OnReadOnlyChanged with the old state and the hint.
  virtual BOOL SetReadOnlyEx(BOOL bReadOnly = TRUE);
  virtual BOOL IsReadOnly();
  // Stores the flag (the composed styles, which carry it, are composed again); FALSE without a parameter object.
  virtual BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  // An active current-cell control is set up again for its cell, so it shows the new state; with bCreateHint the
  // other views hear of the change.
  virtual void OnReadOnlyChanged(BOOL bOldReadOnly, BOOL bCreateHint);
  // The library's two current-cell observers.
  virtual void NotifyLibraryObservers();
  // Marks the bound document modified (a bound document and the document-notification flag are needed).
  virtual void SetModifiedFlag(BOOL bModified = TRUE);
  // Shows or hides a scroll bar of the grid window; the grid window and view answer on their own window.
  virtual void ShowScrollBar(UINT nBar, BOOL bShow = TRUE);
  // While printing the print rectangle, else the explicit area when set, else the window's client rectangle; an
  // inverted rectangle becomes empty.
  RECT* GetGridClientRect(RECT* pRect);
  // Printing flag; with bInit the page starts after the frozen rows and columns.
  virtual void SetPrintMode(BOOL bPrint, BOOL bInit = FALSE);
  // WM_USER+914: the current cell's control validates its value; TRUE when it passes (or there is none).
  virtual BOOL ValidateCurrentCell(BOOL bSkip = FALSE);
  // WM_SETTINGCHANGE: date and time settings, the separators (when following the locale) and every control.
  virtual void OnGridSettingChange(UINT uFlags, LPCTSTR pszSection);
  // WM_SYSCOLORCHANGE: the colour cache, every control, the object caches and a repaint.
  virtual void OnGridSysColorChange();
  ROWCOL m_nPrintTopRow = 1, m_nPrintLeftCol = 1;
  // Page breaks of a print job: the first row (column) of each row (column) page, then one past the last printed.
  CDWordArray m_awRowBreaks, m_awColBreaks;
  // The preview's start row and column page (0-based); 1 while a selected range is printed.
  UINT m_nStartRowPage = 0, m_nStartColPage = 0;
  BOOL m_bPrintSelection = FALSE;
  // 1 probes the grid size for every job, 2 for printing but not for a preview, 0 never.
  int m_nSizeProbeMode = 2;
  // The printer's metrics: the mapping of one display pixel to the printer's resolution (with print information,
  // or without it when the parameter object asks for printer metrics on screen). The measuring DCs are prepared
  // through it too, so a grid that maps its DCs otherwise measures in its own mapping.
  virtual void PrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  // The printing pair of character metrics from the font selected into the printer's DC.
  void UpdatePrintFontMetrics(CDC* pDC) { CalcFontMetrics(pDC, m_dxPrintWidth, m_dyPrintHeight); }
  // Moves each side of the print information's drawing rectangle inwards by the properties' margin of that side.
  void SubtractPrintMargins(CDC* pDC, CPrintInfo* pInfo);
  // The page header and footer through the properties, with the view's document and the parameter object.
  virtual void OnPrintHeaderAndFooter(CDC* pDC, CPrintInfo* pInfo);
  // Draws the displayed cells from the first to the last client row and column (headers and frozen rows and
  // columns included) with the styles of this pass.
  void DrawClientRange(ROWCOL nFirstClientRow, ROWCOL nFirstClientCol, ROWCOL nLastClientRow, ROWCOL nLastClientCol,
                       CDC* pDC);
  // Codes 0 first row, 1 up, 2 down, 3 last row, 4 to record n.
  virtual BOOL MoveRecord(int nCode, long nRecord);
  // WM_USER+912: the parameter object's option after its read-only flag.
  virtual LRESULT OnReadOnlyOptionQuery();
  // WM_USER+913: the window-naming hook renames the parameter object.
  virtual LRESULT OnNameChange(LPARAM lArgument, BOOL bCreateHint = TRUE);

  // Feature objects the core owns: deleted with it, each through its own destructor, once.
  void AddOwnedImp(CGXFeatureImp* pImp) {
    if (pImp) m_ownedImps.emplace_back(pImp);
  }
  // The wheel plug-in (a plug-in, owned by the plug-in list only); made once.
  void InstallMouseWheelPlugin();
  CGXPluginComponent* m_pMouseWheelPlugin = nullptr;
  // Appends a plug-in component (owned) and attaches it to the grid window once that exists.
  void AddPlugin(CGXPluginComponent* pPlugin);
  const std::vector<std::unique_ptr<CGXPluginComponent>>& GetPlugins() const { return m_plugins; }

  // ---- counts (grid/engine/grid_core.cpp) ---------------------------------------------------------------------------
  virtual ROWCOL GetRowCount();
  virtual ROWCOL GetColCount();
  virtual ROWCOL GetHeaderRows();
  virtual ROWCOL GetHeaderCols();
  virtual ROWCOL GetFrozenRows();
  virtual ROWCOL GetFrozenCols();
  // While printing the page's first row (column), else the window's.
  ROWCOL GetTopRow() const { return m_bPrintInProgress ? m_nPrintTopRow : m_nTopRow; }
  ROWCOL GetLeftCol() const { return m_bPrintInProgress ? m_nPrintLeftCol : m_nLeftCol; }
  // TRUE while a current cell is set within the counts (a cell beyond them is dropped) and the grid is not
  // printing (unless bIgnorePrint).
  BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol, BOOL bIgnorePrint = FALSE);
  // Makes the cell current without drawing (set-up and tests); FALSE outside the counts.
  BOOL StoreCurrentCell(ROWCOL nRow, ROWCOL nCol);
  // With bSet the cell becomes current with its control and style, remembered in the parameter object too;
  // without, only the current-cell flag goes.
  void StoreCurrentCell(BOOL bSet, ROWCOL nRow, ROWCOL nCol);

  // ---- records (grids that browse database records bind rows to them; others answer the row, begin nothing
  // and let the caller free what it drew; defined here) ---------------------------------------------------------------
  virtual long GetRecordFromRow(ROWCOL nRow) { return (long)nRow; }
  virtual void OnBeginRecordAccess(ROWCOL /*nRow*/, ROWCOL /*nCol*/, void** /*ppOut*/) {}
  virtual BOOL OnEndRecordAccess(ROWCOL /*nRow*/, ROWCOL /*nCol*/, HANDLE /*hMemory*/) { return TRUE; }

  // ---- styles (grid/engine/grid_core.cpp) ---------------------------------------------------------------------------
  virtual BOOL GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt = gxApplyNew, int nType = gxStoreCell);
  // The cell over its row, column, table and base styles; with bWithStandard the standard style completes it.
  virtual void ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bWithStandard = TRUE);
  virtual BOOL StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType = gxStoreCell);
  // The update layer of SetStyleRange: the range widened to the covered blocks it touches is redrawn with the flags
  // (unless updates are locked or the window is hidden); with bHint the other views replay it.
  virtual void UpdateStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mt, int nType, UINT flags,
                                BOOL bHint);
  // Stores a style into every cell of the range through each cell's control; TRUE when any cell changed.
  virtual BOOL SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mt = gxOverride,
                             int nType = gxStoreCell, const CObArray* pStyles = nullptr, UINT flags = kUpdateNone,
                             int ctCmd = kCmdNormal);
  // Old styles of a range, one per cell row by row (null where nothing is stored); the caller owns them. With
  // bProgress the long operation reports its progress, and the user's stop throws the user exception.
  virtual CObArray* CopyRangeStyles(const CGXRange& range, int nType = gxStoreCell, BOOL bProgress = FALSE);
  const CGXStyle& GetStandardBaseStyle() const;
  // The styles map's base style of the id; throws CNotSupportedException when the map has none.
  CGXStyle& GetBaseStyle(WORD wStyleId);
  CString GetComposedValueText(ROWCOL nRow, ROWCOL nCol);
  CString GetStoredValueText(ROWCOL nRow, ROWCOL nCol);
  BOOL SetValueRange(const CGXRange& range, LPCTSTR pszValue, int mt = gxOverride, int nType = gxStoreCell,
                     UINT flags = kUpdateNone);

  // ---- control registry (grid/engine/grid_core.cpp) -----------------------------------------------------------------
  virtual CGXControl* GetRegisteredControl(WORD nID);
  // A control already under the id is deleted; the new one becomes the default when asked or when there is none.
  void RegisterControl(WORD nID, CGXControl* pControl, BOOL bDefault = FALSE, BOOL bRegisterName = FALSE);
  CGXControl* GetDefaultControl() const { return m_pDefaultControl; }
  // The cell's control, by its composed style's control id.
  virtual CGXControl* GetControl(ROWCOL nRow, ROWCOL nCol);
  // Hooks of the cell controls (defaults: allowed, nothing to do).
  virtual BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol);
  virtual void OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol);
  // Offered the selection of a cell window when a click lands inside it; 0 unless a feature object takes it.
  virtual BOOL OnTextDragStart(ROWCOL nRow, ROWCOL nCol);
  // Feature object that drags the selected text of cell windows (none by default).
  CGXAbstractTextDragImp* m_pTextDragImp = nullptr;

  // ---- geometry (grid/engine/grid_core_geometry.cpp) ----------------------------------------------------------------
  // Sizes are stored in font-relative units: pixels x (1000 / character height), the quotient at least 1.
  LONG PixelsToRowUnits(int nPixels);
  LONG PixelsToColUnits(int nPixels);
  int RowUnitsToPixels(LONG nUnits);
  int ColUnitsToPixels(LONG nUnits);
  virtual int GetFontHeight();
  virtual int GetFontWidth();
  // Recomputes the standard font's metrics with a client DC of the grid window.
  virtual void UpdateFontMetrics();
  // tmHeight + tmExternalLeading; the average width x 3 / 2 for a variable-pitch font.
  virtual void CalcFontMetrics(CDC* pDC, int& nAveWidth, int& nHeight);

  virtual int GetRowHeight(ROWCOL nRow);
  virtual int GetColWidth(ROWCOL nCol);
  virtual int GetDefaultRowHeight();
  virtual int GetDefaultColWidth();
  virtual BOOL IsRowHidden(ROWCOL nRow);
  virtual BOOL IsColHidden(ROWCOL nCol);
  // A negative size removes the entry (the default applies again).
  virtual BOOL StoreRowHeight(ROWCOL nRow, int nHeight);
  virtual BOOL StoreColWidth(ROWCOL nCol, int nWidth);
  // Below 1 refused.
  virtual BOOL StoreDefaultRowHeight(int nHeight);
  virtual BOOL StoreDefaultColWidth(int nWidth);
  virtual BOOL SetRowHeight(ROWCOL nFrom, ROWCOL nTo, int nHeight, int* anHeights = nullptr,
                            UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL SetColWidth(ROWCOL nFrom, ROWCOL nTo, int nWidth, int* anWidths = nullptr,
                           UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL SetDefaultRowHeight(int nHeight, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL SetDefaultColWidth(int nWidth, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual void UpdateChangedRowHeights(ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags, BOOL bHint);
  virtual void UpdateChangedColWidths(ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags, BOOL bHint);
  void GetRowHeights(ROWCOL nFrom, ROWCOL nTo, int* anHeights);
  void GetColWidths(ROWCOL nFrom, ROWCOL nTo, int* anWidths);
  // Sums over rows (columns) first..last, stopping once the sum exceeds a non-zero limit.
  int CalcSumOfRowHeights(ROWCOL nFrom, ROWCOL nTo, int nLimit = 0);
  int CalcSumOfColWidths(ROWCOL nFrom, ROWCOL nTo, int nLimit = 0);
  int CalcSumOfClientRowHeights(ROWCOL nFrom, ROWCOL nTo, int nLimit = 0);
  int CalcSumOfClientColWidths(ROWCOL nFrom, ROWCOL nTo, int nLimit = 0);

  // Zoom in percent (100 while printing or without a parameter object).
  virtual int GetZoom();
  virtual BOOL SetZoom(int nZoom, BOOL bHint = TRUE);
  virtual void OnZoomChanged(int nOldZoom, UINT flags, BOOL bHint);
  void SetZoomAndRedraw(int nZoom, UINT flags = kUpdateInvalidate);

  // Client rows: header and frozen rows keep their numbers, the others count from the top row.
  ROWCOL GetClientRow(ROWCOL nRow);
  ROWCOL GetClientCol(ROWCOL nCol);
  ROWCOL GetRow(ROWCOL nClientRow);
  ROWCOL GetCol(ROWCOL nClientCol);
  // The client column (row) under the coordinate and its left (top) edge; 0xFFFFFFFF beyond the last.
  ROWCOL CalcClientColFromPt(CPoint point, int* pLeft = nullptr);
  ROWCOL CalcClientRowFromPt(CPoint point, int* pTop = nullptr);
  // The client cell under the point with its rectangle: FALSE (and both indexes 0) for a negative coordinate,
  // FALSE when no row or no column lies under it.
  BOOL CalcClientCellFromPt(CPoint point, ROWCOL& nClientRow, ROWCOL& nClientCol, RECT* pRect = nullptr);
  // Both client indexes under the point; beyond the last row (column) the client index of the row (column) count.
  void CalcClientRowColFromPt(CPoint point, ROWCOL& nClientRow, ROWCOL& nClientCol);
  // The cell rectangle of a client cell. Inside a painting pass the walk is kept with the pass, and
  // CalcNextBlockCellRect goes on from it for a cell that is not before it on either axis (an axis that goes back
  // starts again from the pass's first cell, or from the grid area's corner); outside a pass nothing is kept.
  void CalcBlockCellRect(RECT& rect, ROWCOL nClientRow, ROWCOL nClientCol);
  void CalcNextBlockCellRect(RECT& rect, ROWCOL nClientRow, ROWCOL nClientCol);
  ROWCOL GetLastVisibleRow();
  ROWCOL GetLastVisibleCol();
  // The rectangle of a range on screen; all zero when it lies wholly scrolled out.
  RECT CalcRectFromRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2, BOOL bNoClip = FALSE);
  RECT CalcRectFromRowCol(ROWCOL nRow, ROWCOL nCol) { return CalcRectFromRange(nRow, nCol, nRow, nCol); }
  // The marker line at the left edge of client column c (kind 1) or the top edge of client row c (kind 2).
  void CalcMarkerLineRect(RECT& rect, int nKind, ROWCOL nClientIndex);
  int GetColLeft(ROWCOL nClientCol);
  int GetRowTop(ROWCOL nClientRow);

  // Hit codes 0 outside, 1 column edge, 2 row edge, 3 cell, 4 header, 5 selection border, 6 fill handle,
  // 7 and 8 the edge of a hidden column or row.
  virtual int HitTest(CPoint point, ROWCOL* pRow = nullptr, ROWCOL* pCol = nullptr, RECT* pRect = nullptr);
  virtual int HitTestSelection(ROWCOL nRow, ROWCOL nCol, CPoint point, const RECT& rect);
  virtual BOOL CanResizeRow(ROWCOL nRow);
  virtual BOOL CanResizeCol(ROWCOL nCol);
  // The cursor for a point: resource cursors 20190-20196 and 20209 with the system fall-backs.
  virtual HCURSOR UpdateCursor(CPoint point);
  HCURSOR SetCursorFromId(UINT nID, LPCTSTR pszFallback);
  void SetGridCursor(UINT nID) { m_nCursorId = nID; }
  // Lets HitTestSelection report the selection's borders.
  BOOL m_bDragSelection = FALSE;
  BOOL m_bFillHandle = FALSE;
  // Cuts rows and columns past the frozen panes to the window.
  BOOL m_bLimitToWindow = FALSE;

  // ---- caches and redraw (grid/engine/grid_core_cache.cpp) ----------------------------------------------------------
  virtual const CGXStyle& GetCellStyle(ROWCOL nRow, ROWCOL nCol);
  virtual CGXStyle* CreateStyle();
  // Back to the spare pool while it holds fewer than 501 styles; deleted otherwise.
  virtual void RecycleStyle(CGXStyle* pStyle);
  virtual void FreeObjectCache();
  HBRUSH LookupBrush(const CGXBrush& brush);
  HPEN LookupPen(const CGXPen& pen);
  HFONT LookupFont(const LOGFONT& lf);
  // Selects the style's font scaled by the zoom; with a compare style of the same font nothing (0).
  virtual HFONT SelectFontFromStyle(CDC* pDC, const CGXStyle& style, const CGXStyle* pCompare = nullptr);
  // Selects the font scaled by the zoom from the font cache; the font selected before (null when none could be made).
  HFONT SelectFont(CDC* pDC, const CGXFont& font);
  // InvalidateRect on the grid window (the whole window for a null rectangle); nothing without the window.
  void InvalidateGridRect(const RECT* pRect, BOOL bErase = TRUE);
  CDC* GetGridDC();
  void ReleaseGridDC();
  virtual void RedrawRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2, UINT flags = kUpdateInvalidate,
                           BOOL bHint = TRUE);
  void RedrawRangeEx(const CGXRange& range, UINT flags = kUpdateInvalidate, BOOL bHint = TRUE);
  // The rectangle of a range widened through the covered blocks it touches.
  RECT CalcRectOfRangeWithCovered(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2);
  // The same widened first through whole merged and floated blocks.
  RECT CalcSpannedRectFromRange(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2);
  // Works out the merged and floated cells of the range's visible part before it is drawn.
  BOOL PrepareSpannedCellsInView(const CGXRange& range);
  void RedrawCell(ROWCOL nRow, ROWCOL nCol, UINT flags = kUpdateInvalidate, BOOL bHint = TRUE) {
    RedrawRange(nRow, nCol, nRow, nCol, flags, bHint);
  }
  virtual void RedrawGrid(UINT flags = kUpdateInvalidate, BOOL bHint = TRUE);
  int m_nPaintDepth = 0;
  size_t SparePoolSize() const { return m_sparePool.size(); }
  size_t ComposedOrderSize() const { return m_composedOrder.size(); }

  // ---- drawing (grid/engine/drawing/grid_core_draw.cpp) -------------------------------------------------------------
  // One painting pass: geometry and composed styles of the displayed block, shared by every drawing step.
  struct DrawStruct {
    ROWCOL nRows = 0, nCols = 0;
    ROWCOL topRow = 0, leftCol = 0, frozenCols = 0, frozenRows = 0, headerCols = 0, headerRows = 0;
    RECT currentCellRect{}, cellRect{};
    POINT origin{}, running{};
    std::vector<int> heights, widths, tops, lefts;
    std::vector<ROWCOL> rows, cols;
    std::vector<const CGXStyle*> styles;
    std::vector<WORD> flags;
    CGXControl* currentControl = nullptr;
    BOOL invertSelection = FALSE;
    BOOL colourOutput = TRUE;
    COLORREF backColour = 0xFFFFFF;
    ROWCOL range[4] = {};
    CDC* dc = nullptr;
    RECT clipBox{};
    CGXBrush scratch1, scratch2;
    // Taken once as the pass starts (the pass moves neither): the current cell and the grid-line side.
    BOOL hasCurrentCell = FALSE;
    ROWCOL currentRow = 0, currentCol = 0;
    BOOL gridLinesRightBottom = FALSE;
    // The last cell the block walk reached (CalcBlockCellRect, CalcNextBlockCellRect) and its rectangle.
    BOOL walkKept = FALSE;
    ROWCOL walkRow = 0, walkCol = 0;
    RECT walkCell{};
    size_t Index(ROWCOL i, ROWCOL j) const { return (size_t)i * nCols + j; }
    bool IsCurrent(ROWCOL row, ROWCOL col) const { return hasCurrentCell && row == currentRow && col == currentCol; }
  };
  using CDrawStack = std::vector<DrawStruct*>;
  virtual void OnGridDraw(CDC* pDC);
  void DrawDirect(CDC* pDC);
  void DrawUsingMemDC(CDC* pDC);
  // One painting pass over client rows/columns first..last.
  virtual void DrawCells(ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nLastRow, ROWCOL nLastCol, CDC* pDC);
  virtual BOOL DrawCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, const RECT& rect, const CGXStyle& style);
  virtual void DrawInvertCell(CDC* pDC, ROWCOL nRow, ROWCOL nCol, int left, int top, int right, int bottom);
  // Flags of DrawGridLine: how a grid or marker line is drawn; without one it takes the plain grid-line colour.
  enum GridLineFlags : UINT {
    kGridLineAccent = 0x01,  // filled with the properties' third colour
    kGridLineMarker = 0x02,  // the grid-line colour under a dotted line in the marker colour
    kGridLineInvert = 0x0C,  // either bit inverts the pixels under the line
  };
  virtual void DrawGridLine(CDC* pDC, int x, int y, int cx, int cy, int nDirection, ROWCOL nClientIndex,
                            UINT flags);
  // Paints the drag line window (origin and size of its client area) that the owner gave a drawing mode: mode 1
  // a vertical line down its left edge, mode 2 a horizontal one along its top, another mode the whole area; in
  // the pen style value1 (PS_SOLID ... PS_DASHDOTDOT) and the colour value2.
  virtual void DrawDragLine(CDC* pDC, CPoint ptOrigin, CSize size, DWORD dwValue1, DWORD dwValue2, DWORD dwDrawMode);
  void DrawBorderLine(const CGXPen& pen, const RECT& rect, int nSide, CDC* pDC, const CGXBrush* pInterior);
  void DrawCellBorders(CDC* pDC, int left, int top, int right, int bottom, const CGXStyle& style);
  void DrawMarkerLine(CDC* pDC, int nKind, ROWCOL nClientIndex, UINT flags);
  // Tells how far the grid is about to be shown; nothing in the core.
  virtual void PrepareGridExtent(ROWCOL nRows, ROWCOL nCols);
  BOOL SetDoubleBufferedDrawing(BOOL b) {
    BOOL old = m_bDoubleBuffer;
    m_bDoubleBuffer = b;
    return old;
  }
  SIZE& AddBordersToSize(SIZE& size, int cx, int cy, const CGXStyle& style) { return AddBorders(size, cx, cy, style); }
  DrawStruct* GetDrawStruct() const { return m_pDrawStruct; }
  // A paint arrived while printing.
  BOOL m_bPaintWhilePrinting = FALSE;
  BOOL m_bInvertWholeCellOnce = FALSE;

  // ---- spanned cells in the painting pass (grid/engine/drawing/grid_core_draw.cpp) ----------------------------------
  // Made once, owned by the core.
  void InstallDrawSpannedCellsImp();
  CGXAbstractDrawSpannedCellsImp* m_pDrawSpannedCellsImp = nullptr;
  // Re-evaluates merged and floated cells of the range over the window's panes; 0 without the feature.
  virtual BOOL PrepareSpannedCells(const CGXRange& range, ROWCOL nFrozenRows, ROWCOL nFrozenCols, ROWCOL nTopRow,
                                   ROWCOL nLeftCol, ROWCOL nLastRow, ROWCOL nLastCol, LPARAM l1 = 0, LPARAM l2 = 0,
                                   LPARAM l3 = 0);

  // ---- current cell and control hooks (grid/engine/grid_core_hooks.cpp) ---------------------------------------------
  // 0xFFFFFFFF matches any row (column); FALSE while printing unless bIgnorePrint.
  BOOL IsCurrentCell(ROWCOL nRow = 0xFFFFFFFF, ROWCOL nCol = 0xFFFFFFFF, BOOL bIgnorePrint = FALSE);
  // The grid window has the focus (or a window inside it).
  BOOL GridHasFocus() const;
  // Hooks behind the control's notifications; each consents by default.
  virtual BOOL OnStartEditing(ROWCOL nRow, ROWCOL nCol);
  virtual void OnModifyCell(ROWCOL nRow, ROWCOL nCol);
  virtual BOOL OnCancelEditing(ROWCOL nRow, ROWCOL nCol);
  virtual void OnCanceledEditing(ROWCOL nRow, ROWCOL nCol);
  virtual BOOL OnEndEditing(ROWCOL nRow, ROWCOL nCol);
  virtual BOOL OnLeftCell(ROWCOL nRow, ROWCOL nCol, ROWCOL nNewRow, ROWCOL nNewCol);
  virtual BOOL OnDeleteCell(ROWCOL nRow, ROWCOL nCol);
  // The current cell's control was set up for the cell.
  virtual void OnInitCurrentCell(ROWCOL nRow, ROWCOL nCol);
  // Mouse hooks per cell: the left ones pass to an optional plug-in; all answer 0 without one.
  virtual BOOL OnLButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  virtual BOOL OnMButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  virtual BOOL OnRButtonClickedRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  virtual BOOL OnLButtonDblClkRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  virtual BOOL OnMButtonDblClkRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  virtual BOOL OnRButtonDblClkRowCol(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  virtual BOOL OnMouseMoveOver(ROWCOL nRow, ROWCOL nCol, UINT nFlags, CPoint point);
  // The text shown in a message box once a current-cell change has been refused.
  virtual void SetWarningText(LPCTSTR pszWarning) { m_sWarningText = pszWarning ? pszWarning : ""; }
  const CString& GetWarningText() const { return m_sWarningText; }
  // The current-cell state a control resets when it sets itself up anew, and the current control pointer.
  void ResetCurrentCellState();
  void ForgetCurrentControl() { m_pCurrentControl = nullptr; }
  BOOL GetNoScrollOnEdit() const { return m_nNoScrollOnEdit != 0; }
  DWORD SetNoScrollOnEdit(DWORD n) {
    DWORD old = m_nNoScrollOnEdit;
    m_nNoScrollOnEdit = n;
    return old;
  }
  // Scrolls as little as needed for the cell to be shown; TRUE when it scrolled. Never moves the current cell.
  virtual BOOL ScrollCellInView(ROWCOL nRow, ROWCOL nCol, UINT flags = kUpdateNow, BOOL bFloatCell = TRUE);

  // Stores a text a control hands in as the cell's value, through the control's SetCellText.
  virtual BOOL StoreTextFromControl(ROWCOL nRow, ROWCOL nCol, const CString& sText, int mt, const CGXStyle* pStyle);
  // One-cell SetValueRange with override and the default type word.
  virtual BOOL SetCellValue(ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, UINT flags = kUpdateInvalidate);
  // The type SetCellValue stores with: gxStoreCell keeps the text as it stands, gxStoreTyped lets a computing data
  // store interpret it as typed input (numbers, formulas, dates). While gxStoreCell, the data store's own typed-input
  // type applies.
  int m_nDefaultValueType = gxStoreCell;
  CGXStyle* TakeScratchStyle();
  void ReleaseScratchStyle(CGXStyle* pStyle);
  // The row style cache of merged and floating cells: the composed style of a cell of the row being scanned, kept
  // by column until the cache is released (after each row), when every style goes back to the spare styles.
  const CGXStyle& GetRowCachedStyle(ROWCOL nRow, ROWCOL nCol);
  void ReleaseRowStyleCache();
  const CGXStyle* m_pStyleBeingStored = nullptr;

  // The cell rectangle less its 3-D frame, its set borders and (with bGridLines) the grid lines on its sides; and
  // the growth of a content size by the same.
  RECT SubtractBorders(const RECT& rect, const CGXStyle& style, BOOL bGridLines = TRUE);
  SIZE& AddBorders(SIZE& size, int cx, int cy, const CGXStyle& style);
  // Fills a rectangle with a cell brush: a null brush with its back colour, others with the cached GDI brush.
  void FillRectWithBrush(CDC* pDC, const RECT& rect, const CGXBrush& brush);

  // ---- feature-object forwarders: each answers its default while the feature is not installed
  // (grid/engine/grid_core_hooks.cpp; the features in grid/features) --------------------------------------------------
  CGXAbstractGridHideCellsImp* m_pHideCellsImp = nullptr;
  CGXAbstractGridCoveredCellsImp* m_pCoveredCellsImp = nullptr;
  CGXAbstractGridFloatCellsImp* m_pFloatCellsImp = nullptr;
  // The row style cache: per column from the base, the styles composed for it (one per row asked, mostly one).
  std::vector<std::vector<std::pair<ROWCOL, CGXStyle*>>> m_rowStyleCache;
  ROWCOL m_nRowStyleCacheBase = 0;
  CGXAbstractGridMergeCellsImp* m_pMergeCellsImp = nullptr;
  CGXAbstractGridCutPasteImp* m_pCutPasteImp = nullptr;
  CGXAbstractGridClearCellsImp* m_pClearCellsImp = nullptr;
  CGXAbstractGridUserResizeCellsImp* m_pUserResizeCellsImp = nullptr;
  CGXAbstractGridPrintImp* m_pPrintImp = nullptr;
  virtual BOOL StoreHideRow(ROWCOL nRow, BOOL bHide);
  virtual BOOL StoreHideCol(ROWCOL nCol, BOOL bHide);
  virtual void ExpandRangeToCoveredCells(CGXRange& range);
  CGXRange* GetFloatedCellsRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
  void ExpandRangeToFloatedCells(CGXRange& range);
  CGXRange* GetMergedCellsRange(ROWCOL nRow, ROWCOL nCol, CGXRange& range, int nDirection = -1);
  void ExpandRangeToMergedCells(CGXRange& range);
  // Covered, then merged, then floated cells; null when the cell lies in no such block.
  CGXRange* GetSpannedCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
  virtual BOOL CopyRangeList(const CGXRangeList& list);
  virtual BOOL CutRangeList(const CGXRangeList& list, BOOL bStyleOrValue);
  virtual BOOL ClearCellsOfRangeList(const CGXRangeList& list, BOOL bStyleOrValue);
  virtual BOOL CanClear();
  virtual BOOL Clear(BOOL bStyleOrValue);
  virtual void OnGridBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnGridPrint(CDC* pDC, CPrintInfo* pInfo);
  virtual void OnGridEndPrinting(CDC* pDC, CPrintInfo* pInfo);
  void InstallGridPrintImp();
  virtual BOOL OnStartUserResize(ROWCOL nRow, ROWCOL nCol, int nKind);
  virtual void OnMoveUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize);
  virtual void OnCancelUserResize();
  virtual void OnEndUserResize(ROWCOL nRow, ROWCOL nCol, int nKind, SIZE* pSize);
  virtual BOOL DelayFloatCells(const CGXRange& range, ROWCOL nMaxCols = 0xFFFFFFFF);
  virtual BOOL EvalFloatCells(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2);
  // Floated cells: the mode word (made pools follow it), storing or clearing one block, redrawing floated areas,
  // and the pool of floated blocks in use.
  void SetFloatCellsMode(WORD wMode, BOOL bRedraw = TRUE);
  BOOL UpdateFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags = kUpdateInvalidate);
  void RedrawFloatedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags = kUpdateInvalidate,
                          BOOL bHint = TRUE);
  CObject* GetFloatCellPool();
  void InstallGridFloatCellsImp();
  virtual BOOL DelayMergeCells(const CGXRange& range);
  virtual BOOL EvalMergeCells(ROWCOL nRow1, ROWCOL nCol1, ROWCOL nRow2, ROWCOL nCol2);
  // Merged cells: the mode word (made pools follow it), storing or clearing one block, redrawing merged areas.
  void SetMergeCellsMode(WORD wMode, BOOL bRedraw = TRUE);
  BOOL UpdateMergedCells(int nDirection, ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight,
                         UINT flags = kUpdateInvalidate);
  void RedrawMergedCells(ROWCOL nRow, ROWCOL nCol, ROWCOL nBottom, ROWCOL nRight, UINT flags = kUpdateInvalidate,
                         BOOL bHint = TRUE);
  void InstallGridMergeCellsImp();
  virtual BOOL GetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, CGXRange& range);
  RECT CalcCoveredRectFromCell(ROWCOL nRow, ROWCOL nCol);
  RECT CalcSpannedRectFromCell(ROWCOL nRow, ROWCOL nCol);
  virtual BOOL CopyRange(const CGXRange& range);
  virtual BOOL CutRange(const CGXRange& range, BOOL bStyleOrValue);
  virtual BOOL FindTextInCell(CGXControl* pControl, void* pFindSettings, ROWCOL nRow, ROWCOL nCol,
                              BOOL bCurrentPos, BOOL bSetCell);
  virtual BOOL ReplaceTextInCell(CGXControl* pControl, void* pFindSettings, ROWCOL nRow, ROWCOL nCol);
  virtual LRESULT ForwardToControlPlugin(CGXControl* pControl, WPARAM wParam, LPARAM lParam1, LPARAM lParam2);
  virtual BOOL Undo();
  virtual BOOL Redo();
  virtual void BeginTransaction(LPCTSTR pszName);
  virtual void CommitTransaction();
  virtual void RollbackTransaction();
  virtual BOOL CanCopy();
  virtual BOOL CanCut();
  virtual BOOL CanPaste();
  virtual BOOL Copy();
  virtual BOOL Cut();
  virtual BOOL Paste();
  virtual BOOL MoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject* pUndoInfo = nullptr,
                         UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL OnTextNotFound(LPCTSTR pszText);
  virtual void Beep();
  BOOL m_bIgnoreFocus = FALSE;
  // Raised between a combo's drop-down and its close-up; the busy flag while a drop-down opens (cleared when its
  // list closes); the mouse-handling flag while the core processes a mouse button.
  BOOL m_bDropDownCell = FALSE;
  BOOL m_bDropDownBusy = FALSE;
  BOOL m_bLockedMouseButton = FALSE;
  // The rectangles cell-control windows cover in the painting pass under way; emptied after painting.
  std::vector<RECT> m_WindowRects;

  // ---- view and window messages, update hints, find and replace, sheets (grid/engine/view/grid_core_view.cpp,
  // grid/engine/mouse/grid_core_mouse.cpp and grid_core_window_msgs.cpp) ----------------------------------------------
  // Entry points of the view's and the window's messages: non-zero when the grid handled the message; 0 lets the
  // view or window go on with its default processing.
  virtual BOOL OnGridSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  virtual BOOL OnGridVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual BOOL OnGridHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual BOOL OnGridSize(UINT nType, int cx, int cy);
  virtual BOOL OnGridMouseMove(UINT nFlags, CPoint point);
  virtual BOOL OnGridLButtonDown(UINT nFlags, CPoint point);
  virtual BOOL OnGridLButtonUp(UINT nFlags, CPoint point);
  virtual BOOL OnGridLButtonDblClk(UINT nFlags, CPoint point);
  virtual BOOL OnGridRButtonDown(UINT nFlags, CPoint point);
  virtual BOOL OnGridRButtonUp(UINT nFlags, CPoint point);
  virtual BOOL OnGridRButtonDblClk(UINT nFlags, CPoint point);
  virtual BOOL OnGridMButtonDown(UINT nFlags, CPoint point);
  virtual BOOL OnGridMButtonUp(UINT nFlags, CPoint point);
  virtual BOOL OnGridMButtonDblClk(UINT nFlags, CPoint point);
  // On hide forgets the remembered client size; TRUE.
  virtual BOOL OnGridShowWindow(BOOL bShow, UINT nStatus);
  virtual BOOL OnGridMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message, int& nResult);
  virtual HBRUSH OnGridCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  // Closes the library's find-and-replace dialog when this grid's window is its parent; 0.
  virtual BOOL OnGridDestroy();
  virtual BOOL OnGridCancelMode();
  virtual BOOL OnGridSetFocus(CWnd* pOldWnd);
  virtual BOOL OnGridKillFocus(CWnd* pNewWnd);
  virtual BOOL OnGridTimer(UINT_PTR nIDEvent);
  // Offers a command to the current cell's control.
  virtual BOOL OnGridCommand(WPARAM wParam, LPARAM lParam);
  virtual UINT OnGridGetDlgCode(UINT nCode);
  // The current control's message filter, once the grid is set up and visible.
  virtual BOOL PreTranslateGridMessage(MSG* pMsg);
  // Offers the message to the grid's plug-ins in turn; TRUE with *pResult when one marked it handled.
  virtual BOOL OnGridWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // Answers the automation channel's question about the cells (platform/backend/automation.h); FALSE when the
  // message is not that question or the question is not the grid's.
  BOOL OnGridAutomationQuery(UINT message, LPARAM lParam);
  // Null when the grid window has its own bar; else the scroll-bar parent's shared bar (0xEA00 horizontal,
  // 0xEA10 vertical), null without a scroll-bar parent.
  virtual CScrollBar* OnGridGetScrollBarCtrl(int nBar) const;
  // Key messages (WM_KEYDOWN 0x100 ... WM_SYSCHAR 0x106) from the grid window or a cell window.
  virtual BOOL ProcessKeys(CWnd* pSender, UINT nMessage, UINT nChar, UINT nRepCnt = 1, UINT flags = 0);
  // The view was activated or deactivated: stores the state the view compares with (the core's active flag);
  // FALSE when the current cell refused to be left.
  virtual BOOL OnGridActivate(BOOL bActivate);
  virtual void OnGridPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr);
  // Set while the tab window resizes the grid's parent; clearing it repaints the whole grid window.
  virtual void SetParentResizing(BOOL bResizing);
  // The answer to a sheet switch: 0 for the sheet being left (non-zero when its current cell refuses to be left),
  // 1 for the sheet being entered.
  virtual BOOL OnSheetActivate(BOOL bEntering);
  BOOL m_bParentResizing = FALSE;
  BOOL m_bActiveFrame = FALSE;     // activation state last stored
  BOOL m_bFocusChanging = FALSE;   // held while the view passes its focus loss on
  int m_nClientWidth = 0, m_nClientHeight = 0;  // remembered client size

  // A dynamic splitter the view is a pane of, with the pane's row and column; flags set on every size change.
  CWnd* m_pSplitterWnd = nullptr;
  int m_nSplitRow = 0, m_nSplitCol = 0;
  BOOL m_bTopSplitterRow = TRUE, m_bLeftSplitterCol = TRUE;

  // Update hints: the document's update of every other view (with a document and hints on), and the receiver.
  CGXAbstractGridUpdateHintImp* m_pUpdateHintImp = nullptr;
  // The document-notification flag: set by the grid view when it binds its document; then changes mark the
  // document modified and hints reach the other views.
  BOOL m_bHintsEnabled = FALSE;
  DWORD m_dwHintGroup = 0;
  void InstallGridUpdateHintImp();
  void UpdateAllViews(CWnd* pSender, LPARAM lHint, CObject* pHint);
  virtual void OnGridUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
  // Whether hints go out now: the feature is there, hints are on and the caller asked for one.
  BOOL HintsWanted(BOOL bCreateHint) const { return bCreateHint && m_pUpdateHintImp && m_bHintsEnabled; }

  // Find and replace through the grid's feature object (0 or nothing without it).
  CGXAbstractGridFindReplaceImp* m_pFindReplaceImp = nullptr;
  void InstallGridFindReplaceImp();
  virtual void OnShowFindReplaceDialog(BOOL bFindOnly);
  virtual void OnFindNext(LPCTSTR pszFind, BOOL bNext, BOOL bCase);
  virtual void OnReplaceSel(LPCTSTR pszFind, BOOL bNext, BOOL bCase, LPCTSTR pszReplace);
  virtual void OnReplaceAll(LPCTSTR pszFind, LPCTSTR pszReplace, BOOL bCase);
  virtual void OnFindReplace(CFindReplaceDialog* pDialog);
  virtual BOOL FindText(BOOL bSetCell = TRUE);
  virtual BOOL FindInCells(ROWCOL& nRow, ROWCOL& nCol, BOOL bSetCell = TRUE);
  // Repeats the last search (the repeat command).
  virtual BOOL FindNext(BOOL bNext = TRUE);
  // Called during find walks before the row count is read again; a grid may grow its rows here.
  virtual void PrepareRows(ROWCOL nRow, int nDummy);
  ROWCOL m_nFindStartRow = 0;

  // Replayed changes: the three cached base styles looked up again, then a redraw (a base style change only once
  // the grid is set up).
  virtual void OnStylesMapChanged(UINT flags = kUpdateInvalidate, BOOL bCreateHint = TRUE);
  virtual void OnBaseStyleChanged(WORD wStyleId, UINT flags = kUpdateInvalidate, BOOL bCreateHint = TRUE);
  BOOL m_bStopFind = FALSE;
  // ---- rows and columns (grid/engine/rows) ------------------------------------------------------------------
  // Three layers: the public operation ends editing, records the reversing command and calls the store operation
  // (parameter object and data store only, no drawing) and the update operation (current cell, repaint). The last
  // argument of a public operation is the command type: 0 normal, 1 undo of a transaction (records nothing), 2 and
  // 3 undo and redo.
  CGXAbstractGridMoveRowsColsImp* m_pMoveRowsColsImp = nullptr;
  CGXAbstractCalcSizeImp* m_pCalcSizeImp = nullptr;
  CGXAbstractGridResizeToFitImp* m_pResizeToFitImp = nullptr;
  void InstallGridHideCellsImp();
  void InstallGridMoveRowsColsImp();
  void InstallCalcSizeImp();
  // Also installs the cell-measuring object it needs.
  void InstallGridResizeToFitImp();

  // 1 when the count is unchanged; otherwise the answer of RemoveRows or InsertRows.
  virtual BOOL SetRowCountEx(ROWCOL nRows, UINT flags = kUpdateInvalidate);
  virtual BOOL SetColCountEx(ROWCOL nCols, UINT flags = kUpdateInvalidate);
  // Store layer: refused on a read-only grid while the count-change check is on, without a data store or when
  // the store refuses.
  virtual BOOL SetRowCount(ROWCOL nRows);
  virtual BOOL SetColCount(ROWCOL nCols);
  virtual void UpdateChangedRowCount(ROWCOL nOldRows, UINT flags, BOOL bHint);
  virtual void UpdateChangedColCount(ROWCOL nOldCols, UINT flags, BOOL bHint);
  // Removes rows nFrom..nTo with their heights, hidden marks and contents (kept for undo).
  virtual BOOL RemoveRows(ROWCOL nFrom, ROWCOL nTo, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL RemoveCols(ROWCOL nFrom, ROWCOL nTo, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  // Through the move feature object; 0 without it.
  virtual BOOL MoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL MoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  // Inserts nCount rows before nRow; optional heights (nCount), cell styles (nCount x nColCount, row by row from
  // column 0) and row styles (nCount), all read only.
  virtual BOOL InsertRows(ROWCOL nRow, ROWCOL nCount, int* anHeights = nullptr, CObArray* pCellsArray = nullptr,
                          CObArray* pRowsArray = nullptr, ROWCOL nColCount = 0, UINT flags = kUpdateInvalidate,
                          int ctCmd = kCmdNormal);
  virtual BOOL InsertCols(ROWCOL nCol, ROWCOL nCount, int* anWidths = nullptr, CObArray* pCellsArray = nullptr,
                          CObArray* pColsArray = nullptr, ROWCOL nRowCount = 0, UINT flags = kUpdateInvalidate,
                          int ctCmd = kCmdNormal);
  virtual BOOL StoreInsertRows(ROWCOL nRow, ROWCOL nCount, BOOL bForce = FALSE);
  virtual BOOL StoreInsertCols(ROWCOL nCol, ROWCOL nCount, BOOL bForce = FALSE);
  virtual BOOL StoreRemoveRows(ROWCOL nFrom, ROWCOL nTo, BOOL bForce = FALSE);
  virtual BOOL StoreRemoveCols(ROWCOL nFrom, ROWCOL nTo, BOOL bForce = FALSE);
  virtual BOOL StoreMoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce = FALSE);
  virtual BOOL StoreMoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, BOOL bForce = FALSE);
  virtual void UpdateInsertRows(ROWCOL nRow, ROWCOL nCount, UINT flags, BOOL bHint);
  virtual void UpdateInsertCols(ROWCOL nCol, ROWCOL nCount, UINT flags, BOOL bHint);
  virtual void UpdateRemoveRows(ROWCOL nFrom, ROWCOL nTo, int* anOldHeights, UINT flags, BOOL bHint);
  virtual void UpdateRemoveCols(ROWCOL nFrom, ROWCOL nTo, int* anOldWidths, UINT flags, BOOL bHint);
  virtual void UpdateMoveRows(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, BOOL bHint);
  virtual void UpdateMoveCols(ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest, UINT flags, BOOL bHint);
  virtual BOOL SetFrozenRowsEx(ROWCOL nFrozen, ROWCOL nHeader = 0, UINT flags = kUpdateInvalidate,
                               int ctCmd = kCmdNormal);
  virtual BOOL SetFrozenColsEx(ROWCOL nFrozen, ROWCOL nHeader = 0, UINT flags = kUpdateInvalidate,
                               int ctCmd = kCmdNormal);
  virtual BOOL SetFrozenRows(ROWCOL nFrozen, ROWCOL nHeader = 0);
  virtual BOOL SetFrozenCols(ROWCOL nFrozen, ROWCOL nHeader = 0);
  virtual void UpdateFrozenRows(ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags, BOOL bHint);
  virtual void UpdateFrozenCols(ROWCOL nOldFrozen, ROWCOL nOldHeader, UINT flags, BOOL bHint);
  BOOL FreezeRows(ROWCOL nFrozen, ROWCOL nHeader = 0, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal) {
    return SetFrozenRowsEx(nFrozen, nHeader, flags, ctCmd);
  }
  BOOL FreezeCols(ROWCOL nFrozen, ROWCOL nHeader = 0, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal) {
    return SetFrozenColsEx(nFrozen, nHeader, flags, ctCmd);
  }
  // Rows 1 to the frozen count (row 0 is not frozen).
  BOOL IsFrozenRow(ROWCOL nRow) { return nRow >= 1 && nRow <= GetFrozenRows(); }
  BOOL IsFrozenCol(ROWCOL nCol) { return nCol >= 1 && nCol <= GetFrozenCols(); }
  ROWCOL GetRowFromClientRow(ROWCOL nClientRow) { return GetRow(nClientRow); }
  ROWCOL GetColFromClientCol(ROWCOL nClientCol) { return GetCol(nClientCol); }
  // Hidden rows and columns, through the hide-cells object; pFlags (one entry per row) overrides bHide.
  virtual BOOL HideRows(ROWCOL nFrom, ROWCOL nTo, BOOL bHide = TRUE, CDWordArray* pFlags = nullptr,
                        UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL HideCols(ROWCOL nFrom, ROWCOL nTo, BOOL bHide = TRUE, CDWordArray* pFlags = nullptr,
                        UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  // Fits the heights (widths) of the range's rows (columns) to their contents; 0 without the feature object.
  virtual BOOL ResizeRowHeightsToFit(const CGXRange& range, UINT flags = kUpdateInvalidate, UINT nFlags = 0);
  virtual BOOL ResizeColWidthsToFit(const CGXRange& range, UINT flags = kUpdateInvalidate, UINT nFlags = 0);
  // Selected rows (columns) as sorted intervals of the selection; the current cell's when nothing is selected
  // and bCurrentCell is set. TRUE when any interval came.
  virtual BOOL GetSelectedRows(CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly = FALSE,
                               BOOL bCurrentCell = TRUE);
  virtual BOOL GetSelectedCols(CDWordArray& awStart, CDWordArray& awEnd, BOOL bWholeOnly = FALSE,
                               BOOL bCurrentCell = TRUE);
  // The intervals expanded to one entry per row (column); the number of entries.
  virtual ROWCOL GetSelectedRowList(CDWordArray& awRows, BOOL bWholeOnly = FALSE, BOOL bCurrentCell = TRUE);
  virtual ROWCOL GetSelectedColList(CDWordArray& awCols, BOOL bWholeOnly = FALSE, BOOL bCurrentCell = TRUE);
  // Appends copies of the selected ranges (the current cell when none); TRUE when the list is not empty.
  virtual BOOL GetSelectedRangeList(CGXRangeList& list, BOOL bCurrentCell = TRUE);
  BOOL IsCellInSelection(const CGXRangeList& list, ROWCOL nRow, ROWCOL nCol);
  // With header marking on, redraws the row and column headers so marked headers follow the selection.
  virtual void RedrawSelectionHeaders();
  // The current cell's control text, empty without a current cell.
  void GetCurrentCellText(CString& sText);
  // Float cells mode of the parameter object (0 off).
  WORD GetFloatCellsMode() const;
  WORD GetMergeCellsMode() const;
  // Floated and merged spans after rows (bRows) or columns were inserted (nFirst, nCount in nLast), removed
  // (nFirst..nLast) or moved (nFirst..nLast to nDest): the store operations call it.
  enum SpanChange { spanInsert, spanRemove, spanMove };
  void ShiftSpanPools(BOOL bRows, SpanChange change, ROWCOL nFirst, ROWCOL nLast, ROWCOL nDest = 0);
  BOOL LockUpdate(BOOL bLock = TRUE);
  BOOL IsLockUpdate() const;
  // The current cell follows a moved block (dest: the block's new first row or column).
  void MoveCurrentCellWithBlock(BOOL bRows, ROWCOL nFrom, ROWCOL nTo, ROWCOL nDest);

  // ---- undo and redo (grid/engine/undo) -----------------------------------------------------------------------
  // Each forwards to the command factory; without one nothing is recorded and each answers 0.
  CGXAbstractCommandFactory* m_pUndoImp = nullptr;
  void InstallCommandFactory();
  virtual void UpdateUndoCommandUI(CCmdUI* pCmdUI);
  virtual void UpdateRedoCommandUI(CCmdUI* pCmdUI);
  BOOL OnUpdateEditUndo(CCmdUI* pCmdUI);
  BOOL OnUpdateEditRedo(CCmdUI* pCmdUI);
  virtual void AddCommand(CGXCommand* pCmd, int ctCmd);
  virtual void RemoveLastCommand(int ctCmd);
  void RemoveCommand(int ctCmd) { RemoveLastCommand(ctCmd); }
  virtual void RestoreCurrentCell(ROWCOL nRow, ROWCOL nCol, BOOL bMakeCurrent = FALSE);
  virtual BOOL SetDataUndoInfoMode(BOOL bEnable);
  virtual CObject* GetDataUndoInfo();
  virtual BOOL ApplyDataUndoInfo(CObject* pInfo, BOOL b1, BOOL b2);
  virtual void FreeDataUndoInfo();
  virtual BOOL ExecuteCommand(CGXCommand* pCmd, int ctCmd);
  // Whether a command should be recorded for this command type.
  BOOL IsRecording(int ctCmd) const;
  // Set while a block command executes: its members' reversing commands join the block opened for them.
  BOOL m_bBlockCmd = FALSE;
  // The deferred RestoreCurrentCell of a running block.
  BOOL m_bDeferredCell = FALSE;
  ROWCOL m_nDeferredRow = 0, m_nDeferredCol = 0;
  BOOL m_bDeferredMakeCurrent = FALSE;
  CString m_sTransactionName;
  CString m_sUndoMenuTemplate, m_sRedoMenuTemplate;
  // Recorded changes of the styles map, the properties and a base style.
  virtual BOOL ChangeStylesMap(const CGXStylesMap& stylesMap, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual void UpdateStylesMap(UINT flags, BOOL bHint);
  virtual BOOL ChangeProperties(const CGXProperties& properties, UINT flags = kUpdateInvalidate,
                                int ctCmd = kCmdNormal);
  virtual void UpdateProperties(UINT flags, BOOL bHint);
  virtual BOOL ChangeBaseStyle(WORD wStyleId, const CGXStyle& style, int mt = gxOverride,
                               UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual void UpdateBaseStyle(WORD wStyleId, UINT flags, BOOL bHint);
  BOOL ChangeStandardStyle(const CGXStyle& style, int mt = gxOverride, UINT flags = kUpdateInvalidate,
                           int ctCmd = kCmdNormal);
  // SetStyleRange with the old styles of a command, one per cell.
  BOOL ApplyStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mt, int nType, const CObArray* pStyles,
                       UINT flags, int ctCmd) {
    return SetStyleRange(range, pStyle, mt, nType, pStyles, flags, ctCmd);
  }
  // Recorded range names in the data store.
  virtual BOOL SetRangeName(LPCTSTR pszName, const CGXRange& range, CObject* pUndoInfo = nullptr,
                            UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL DeleteRangeName(LPCTSTR pszName, UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);

  // ---- current cell and editing (grid/engine/grid_core_current_cell.cpp) --------------------------------------------
  // Flags of SetCurrentCell, one word passed on to the redraw and scroll operations it calls.
  enum CurrentCellFlags : UINT {
    kCellScrollThenUpdate = 0x02,  // update the window after the move (the scroll operations: before scrolling)
    kCellMoveThenUpdate = 0x04,    // update the window after the move
    kCellScrollInView = 0x08,      // scroll the new cell into view
    kCellShowControl = 0x10,       // show the new cell's control at once
    kCellKeepFocus = 0x20,         // leave the focus where it is (a control's own window keeps it)
    kCellNoOtherViews = 0x40,      // keep the move from the other views (a replayed move must not echo back)
    kCellKeepSelection = 0x80,     // leave the selection unchanged
    kCellUpdateWindow = kCellScrollThenUpdate | kCellMoveThenUpdate,
  };
  // FALSE when the move was refused.
  virtual BOOL SetCurrentCell(ROWCOL nRow, ROWCOL nCol, UINT flags = kCellUpdateWindow);
  // The two halves of a move: leaving the old cell and entering the new one; each TRUE when refused.
  BOOL LeaveCurrentCell(ROWCOL nRow, ROWCOL nCol, ROWCOL oldRow, ROWCOL oldCol, CGXControl* oldControl, int kind,
                        UINT flags, BOOL& oldShown);
  BOOL EnterCurrentCell(ROWCOL nRow, ROWCOL nCol, ROWCOL oldRow, ROWCOL oldCol, CGXControl* oldControl, BOOL sameCell,
                        BOOL oldShown, UINT flags);
  // Stores (bStore) or discards the edited value; FALSE when the value is refused.
  virtual BOOL EndEditing(BOOL bStore = TRUE, UINT flags = kUpdateInvalidate, BOOL bHint = TRUE);
  // Direction 1 up, 2 left, 3 down, 4 right from the cell itself; TRUE with the first enabled cell written back.
  virtual BOOL FindNextEnterableCell(int nDirection, ROWCOL& nRow, ROWCOL& nCol);
  // With bStore a modified value the cell may leave with is stored; the control is deactivated.
  virtual void TransferCurrentCell(BOOL bStore = TRUE);
  virtual void HideCurrentCellCaret();
  // Shows a pending warning text once in a message box and empties it.
  virtual void DisplayWarningText();
  // Movement codes 1-12; through the user-range selection when installed.
  virtual BOOL MoveCurrentCell(int nDirection, UINT nCount = 1);
  // Entering: the cell lies within the counts and is enabled; leaving (the other cell is the one left): its
  // control is unmodified or validates.
  virtual BOOL CanSelectCurrentCell(BOOL bEnter, ROWCOL nRow, ROWCOL nCol, ROWCOL nOtherRow, ROWCOL nOtherCol);
  // After each move: the library's two observers, and the changed-cell hook when the cell differs.
  virtual void OnMovedCurrentCell(ROWCOL nRow, ROWCOL nCol);
  virtual void OnChangedCurrentCell(ROWCOL nRow, ROWCOL nCol);
  // Codes 0-3 first row, up, down, last row; 4 the cell in row header rows + nCount of the first column.
  virtual BOOL OnGotoMessage(int nCode, long nCount);
  virtual BOOL ScrollByKey(int nDirection, ROWCOL nCount);
  CGXControl* GetCurrentCellControl();
  BOOL IsCurrentCellActive();
  void MarkEditHeader(ROWCOL nRow, ROWCOL nCol, int nKind, UINT flags);
  CGXAbstractGridUserSelectRangeImp* m_pUserSelectRangeImp = nullptr;
  CGXAbstractGridMarkEditHeaderImp* m_pMarkEditHeaderImp = nullptr;

  // ---- selecting and dragging ranges, the selection frame (grid/engine/grid_core_selection.cpp; the objects in
  // grid/features/selection) ------------------------------------------------------------------------------------------
  CGXAbstractGridUserDragSelectRangeImp* m_pUserDragSelectRangeImp = nullptr;
  CGXAbstractGridExcelLikeFrameImp* m_pExcelLikeFrameImp = nullptr;
  void InstallGridUserSelectRangeImp();
  // Also installs the range selection.
  void InstallGridExcelLikeFrameImp();
  // Also installs the range selection and the row and column move object.
  void InstallGridUserDragSelectRangeImp();
  // Hooks of the user's selection: may it change (to pRange; null: cleared), may a click start one, and the report
  // of a change. Defaults: TRUE, TRUE, nothing.
  virtual BOOL CanChangeSelection(CGXRange* pRange, BOOL bIsDragging, BOOL bKey);
  virtual BOOL CanStartSelection(ROWCOL nRow, ROWCOL nCol, UINT flags, CPoint point);
  virtual void OnChangedSelection(const CGXRange* pRange, BOOL bIsDragging, BOOL bKey);
  // Forwarders to the range selection (0 or nothing without it).
  virtual BOOL SelectRange(const CGXRange& range, BOOL bSelect = TRUE, BOOL bRedraw = TRUE);
  virtual BOOL UpdateSelectionList(const CGXRange& range, BOOL bSelect);
  virtual void RedrawSelectionChanges(const CGXRange& range, const CGXRangeList& oldList);
  // A null position clears the selection.
  virtual void SetSelection(POSITION pos, ROWCOL nTop = 0, ROWCOL nLeft = 0, ROWCOL nBottom = 0, ROWCOL nRight = 0);
  virtual void InvertChangedCells(POSITION pos, ROWCOL nTop, ROWCOL nLeft, ROWCOL nBottom, ROWCOL nRight);
  virtual void InvertAllSelectedCells(BOOL bHint = FALSE);
  // Forwarders to the dragging of selected columns and rows.
  virtual BOOL OnStartSelDrag(ROWCOL nRow, ROWCOL nCol);
  virtual void OnMoveSelDrag(ROWCOL nRow, ROWCOL nCol);
  virtual void OnEndSelDrag(ROWCOL nRow, ROWCOL nCol);
  virtual void OnCancelSelDrag();
  // Permissions of that dragging: the start only without Ctrl and Shift; every move target and drop by default.
  virtual BOOL CanSelectDragCols(ROWCOL nLeft, ROWCOL nRight);
  virtual BOOL CanSelectDragRows(ROWCOL nTop, ROWCOL nBottom);
  virtual BOOL OnSelDragColsMove(ROWCOL nLeft, ROWCOL nRight, ROWCOL nTarget);
  virtual BOOL OnSelDragRowsMove(ROWCOL nTop, ROWCOL nBottom, ROWCOL nTarget);
  virtual BOOL OnSelDragColsDrop(ROWCOL nLeft, ROWCOL nRight, ROWCOL nTarget);
  virtual BOOL OnSelDragRowsDrop(ROWCOL nTop, ROWCOL nBottom, ROWCOL nTarget);
  // The selection frame: painted by inversion (twice removes it), only while a window of the thread has the focus.
  void PaintSelectionFrame(CDC* pDC, const CGXRange& range, int nHandleKind, BOOL bHandleOnly = FALSE);
  void RedrawSelectionFrame(CDC* pDC, BOOL bErase, const CGXRange* pRange = nullptr);
  void HideSelectionFrame(BOOL bHide, BOOL bHint = TRUE);
  // State of the range selection: the range being extended, its anchor, the last cell the mouse reached and what
  // the press was on (0 cells, 1 rows, 2 columns).
  struct UserSelectState {
    POSITION pos = nullptr;
    ROWCOL anchorRow = 0, anchorCol = 0, lastRow = 0, lastCol = 0;
    int kind = 0;
  } m_userSelect;
  // State of dragging selected columns (kind 1) or rows (kind 2).
  struct SelDragState {
    BOOL active = FALSE;
    int kind = 0;
    ROWCOL startRow = 0, startCol = 0;
    POSITION pos = nullptr;
    ROWCOL lastRow = 0, lastCol = 0;
    ROWCOL first = 0, last = 0;
  } m_selDrag;
  // The framed range, its handle kind and whether the frame is hidden.
  CGXRange m_rgFrame;
  int m_nFrameHandleKind = 0;
  BOOL m_bFrameHidden = FALSE;
  // Set while the old cell is validated and while a warning shows: the keys and the activation wait.
  BOOL m_bValidatingCell = FALSE;
  BOOL m_bWarningTextDisplayed = FALSE;
  BOOL m_bWarningRequested = FALSE;
  BOOL m_bSettingFocus = FALSE;
  BOOL m_bRefreshOnSetFocus = FALSE;
  ROWCOL m_nLastNotifiedRow = 0xFFFFFFFF, m_nLastNotifiedCol = 0xFFFFFFFF;
  CGXStyle m_styleCurrentCell;

  // ---- keyboard (ProcessKeys with the view's messages) (grid/engine/grid_core_keys.cpp) -----------------------------
  // Codes 1-12 of MoveCurrentCell; TRUE when the current cell moved.
  virtual BOOL MoveCurrentCellDefault(int nDirection, UINT nCount, BOOL bSelect);
  // The cell a default move goes to, found from the start cell, and the steps a walk back scrolled on its way.
  struct MoveTarget {
    ROWCOL startRow = 0, startCol = 0, row = 0, col = 0;
    ROWCOL scrollRows = 0, scrollCols = 0;
    bool found = false;
    void Set(ROWCOL r, ROWCOL c) { row = r, col = c, found = true; }
  };
  void FindMoveTarget(MoveTarget& t, int nDirection, UINT nCount);
  void WalkBackTarget(MoveTarget& t, bool bRows, UINT nCount);
  void WalkForwardTarget(MoveTarget& t, bool bRows, UINT nCount);
  void FindTargetFrom(MoveTarget& t, ROWCOL nRow, ROWCOL nCol, int nDirection, int nFallback);
  void PageDownTarget(MoveTarget& t);
  void PageUpTarget(MoveTarget& t);
  virtual BOOL OnGridKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // A whole multi-byte character typed as several WM_CHAR bytes.
  virtual BOOL OnGridDbcsChar(const CString& sChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL OnGridSysDeadChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  BOOL m_bLeadBytePending = FALSE;
  CString m_sLeadBytes;
  BOOL m_bMovingCurrentCell = FALSE;

  // ---- scrolling and scroll bars (grid/engine/scrolling) ------------------------------------------------------------
  // Flags (low three bits): 1 repaint the whole grid later, 2 scroll and repaint at once, 4 scroll without forcing
  // the repaint.
  virtual void SetTopRow(ROWCOL nRow, UINT flags = kUpdateNow, BOOL bHint = TRUE);
  virtual void SetLeftCol(ROWCOL nCol, UINT flags = kUpdateNow, BOOL bHint = TRUE);
  // Directions 1 up, 2 left, 3 down, 4 right; TRUE when the grid scrolled.
  virtual BOOL DoScroll(int nDirection, ROWCOL nCount);
  virtual BOOL DoScrollWithHint(int nDirection, ROWCOL nCount);
  virtual void UpdateScrollbars(BOOL bNoRepaint = TRUE, BOOL bOnlyWhenCountsChanged = FALSE);
  // Bar 0 horizontal, 1 vertical, 3 both. Modes: 0 never shown, 1 always, 2 when needed, 4 range only; with 8 the
  // thumb is proportional.
  virtual void SetScrollBarMode(int nBar, int nMode, BOOL bUpdate = TRUE);
  int GetScrollBarMode(int nBar) const;
  virtual BOOL ConfirmLeftColChange(ROWCOL nNewLeftCol);
  virtual BOOL ConfirmTopRowChange(ROWCOL nNewTopRow);
  virtual void AfterLeftColChange();
  virtual void AfterTopRowChange();
  // Scroll-bar access in rows and columns; the bar holds them divided by the bar's scroll unit.
  virtual int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE);
  virtual void SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
  virtual int GetScrollPos(int nBar);
  virtual void GetScrollRange(int nBar, LPINT lpMinPos, LPINT lpMaxPos);
  ROWCOL GetScrollUnit(int nBar) const { return nBar == 1 ? m_nVScrollUnit : m_nHScrollUnit; }
  // A non-zero lock stops scroll-bar updates; zero updates them at once. Answers the previous lock.
  DWORD LockScrollbarUpdate(DWORD nLock = TRUE);
  void ScrollGridWindow(int dx, int dy, const RECT* pScrollRect, const RECT* pClipRect);
  // Timer-driven scrolling while the mouse drags beyond the grid (the auto-scroll plug-in serves the timer).
  void StartAutoScroll(BOOL bCapture, DWORD nValue1, DWORD nValue2);
  void GetGridWindowClientRect(RECT* pRect);
  // The grid area below (right of) a row (column) shown.
  RECT GetGridRectBelowRow(ROWCOL nRow);
  RECT GetGridRectRightOfCol(ROWCOL nCol);
  // The row (column) under the rectangle's bottom (right) edge; the count when the rows (columns) end above it.
  ROWCOL CalcBottomRowFromRect(const RECT& rect);
  ROWCOL CalcRightColFromRect(const RECT& rect);
  void CalcBottomRightFromRect(const RECT& rect, ROWCOL& nRow, ROWCOL& nCol);
  struct AutoScrollRecord {
    DWORD bActive = 0, nValue1 = 0, nValue2 = 0, nSpare = 0;
  } m_autoScroll;
  UINT_PTR m_nAutoScrollTimer = 0;
  // While DoScroll runs: the row (column) the scroll uncovers at the edge.
  BOOL m_bScrolling = FALSE;
  ROWCOL m_nExposedRow = 0, m_nExposedCol = 0;
  // Set by every SetScrollRange (the painting pass repaints when an update sets it).
  BOOL m_bScrollRangeSet = FALSE;

  // ---- mouse, window messages, tool tips and auto-scroll (grid/engine/mouse) -----------------------------------
  // The state words of the tracked button (0x01 tracked, 0x04 down, 0x08 move, 0x10 up, 0x20 away from the
  // pressed cell while the last tracked cell is still it, 0x40 over the pressed cell, 0x80 Ctrl at the press,
  // 0x100 the press was on the current cell) go to the per-button cell operations; FALSE cancels the tracking.
  virtual BOOL OnLButtonHitRowCol(ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol, CPoint point,
                                  UINT flags, WORD nHitState);
  virtual BOOL OnMButtonHitRowCol(ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol, CPoint point,
                                  UINT flags, WORD nHitState);
  virtual BOOL OnRButtonHitRowCol(ROWCOL nHitRow, ROWCOL nHitCol, ROWCOL nRow, ROWCOL nCol, CPoint point,
                                  UINT flags, WORD nHitState);
  // Captures the mouse for the grid window; the previous capture window.
  CWnd* SetGridCapture();
  void InvalidateGrid(BOOL bErase = TRUE);
  // While set, WM_SIZE validates instead of repainting; clearing it repaints the whole window.
  void SetNoPaint(BOOL bNoPaint);
  BOOL EnableGridToolTips(BOOL bEnable = TRUE);
  // The auto-scroll plug-in, made once (a plug-in component, owned by the plug-in list).
  void InstallAutoScrollPlugin();
  // One automatic scroll step in a direction (1 up, 2 left, 3 down, 4 right); TRUE when the grid scrolled.
  virtual BOOL OnAutoScroll(int nDirection, ROWCOL nCount);
  // Starts mouse-mode automatic scrolling with the directions allowed (the auto-scroll plug-in does the work).
  void StartMouseAutoScroll(BOOL bVertical, BOOL bHorizontal);
  WORD m_nMouseFlags = 0;
  UINT m_nHitFlags = 0;
  ROWCOL m_nHitRow = 0, m_nHitCol = 0;
  ROWCOL m_nLastTrackRow = 0, m_nLastTrackCol = 0;
  ROWCOL m_nLastHitRow = 0xFFFFFFFF, m_nLastHitCol = 0xFFFFFFFF;
  RECT m_rectWndLast{};
  BOOL m_bZoomed = FALSE;
  BOOL m_bNoPaint = FALSE;
  CWnd* m_pFocusWnd = nullptr;
  BOOL m_bKilledFocus = FALSE;
  BOOL m_bLockCellMouseMove = TRUE;
  CGXNoToolTipCtrlProxy* m_pToolTipProxy = nullptr;
  BOOL m_bToolTips = FALSE;
  BOOL m_bAutoScrollAllowed = TRUE;
  // Bit 0x40 of the last cell operation, the moved-away flag, the active flag set by a press.
  BOOL m_bPressOverCell = FALSE, m_bMovedAway = FALSE, m_bMouseActive = FALSE;
  // Auto-scroll state the plug-in reads besides the core's record (whose two values are the vertical and the
  // horizontal permission): stopped, keyboard mode with its key and key data, the mode (-1 mouse, else a
  // direction), and the flag that keeps it running when the focus goes.
  CGXPluginComponent* m_pAutoScrollPlugin = nullptr;
  BOOL m_bHasAutoScrollPlugin = FALSE;
  BOOL m_bAutoScrollStopped = FALSE;
  BOOL m_bAutoScrollKeyboard = FALSE;
  int m_nAutoScrollMode = -1;
  UINT m_nAutoScrollKey = 0;
  WORD m_nAutoScrollKeyData = 0;
  BOOL m_bKeepFocusOnAutoScroll = FALSE;

  // Header text of a column: A for 1, Z for 26, AA for 27 (at most 10 letters).
  static CString GetColumnLetters(ROWCOL nCol);

  GX_LIBRARY_STATE* m_pAppData;
  CWnd* m_pGridWnd;
  CDocument* m_pDocument;
  BOOL m_bIsViewContext;
  BOOL m_bInitDone = FALSE;
  BOOL m_bPrintInProgress = FALSE;
  // Frozen rows (columns) shown as ordinary ones: GetFrozenRows (Cols) answers 0, except in a print job that
  // prints the frozen panes.
  BOOL m_bHideFrozenRows = FALSE;
  BOOL m_bHideFrozenCols = FALSE;
  BOOL m_bPrintFrozen = FALSE;
  RECT m_rectPrint{};
  BOOL m_bExplicitArea = FALSE;
  RECT m_rectExplicit{};
  // The last range of the selection when the grid was initialised.
  CGXRange m_rgCurrent;
  // Composition stops at the first stored value.
  BOOL m_bValueOnly = FALSE;
  BOOL m_bLockStyleCache = FALSE;
  BOOL m_bStoring = FALSE;
  // Raised by code that must store into read-only cells (loading, undo).
  BOOL m_bLockReadOnly = FALSE;

  // ---- covered cells, sorting, resizing by mouse (grid/features/covered, grid/features/sort,
  // grid/features/resize) ---------------------------------------------------------------------------------------------
  void InstallGridCoveredCellsImp();
  // A block whose bottom-right is its top-left removes the block at that cell; FALSE when refused.
  virtual BOOL SetCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol,
                                     UINT flags = kUpdateInvalidate, int ctCmd = kCmdNormal);
  virtual BOOL StoreCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, BOOL bSet);
  virtual void UpdateCoveredCellsRowCol(ROWCOL nRow, ROWCOL nCol, ROWCOL nToRow, ROWCOL nToCol, UINT flags,
                                        BOOL bHint);
  CGXAbstractGridSortImp* m_pSortImp = nullptr;
  void InstallGridSortImp();
  // Sorts the range's rows (columns) by the keys; a whole-table range takes the rows after the headers.
  virtual void SortRows(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags = kUpdateInvalidate);
  virtual void SortCols(CGXRange sortRange, CGXSortInfoArray& sortInfo, UINT flags = kUpdateInvalidate);
  // Position i of the range receives the row (column) at offset awOrder[i]; recorded for undo.
  virtual BOOL MoveDataRows(const CGXRange& range, CDWordArray& awOrder, UINT flags = kUpdateInvalidate,
                            int ctCmd = kCmdNormal);
  virtual BOOL MoveDataCols(const CGXRange& range, CDWordArray& awOrder, UINT flags = kUpdateInvalidate,
                            int ctCmd = kCmdNormal);
  // After a reorder: editing ends and the grid is redrawn; with bHint the other views follow.
  virtual void UpdateAfterMoveRows(const CGXRange& range, UINT flags, BOOL bHint);
  virtual void UpdateAfterMoveCols(const CGXRange& range, UINT flags, BOOL bHint);
  // The data store's reorder; FALSE when it refuses.
  virtual BOOL StoreMoveDataRows(const CGXRange& range, CDWordArray& awOrder);
  virtual BOOL StoreMoveDataCols(const CGXRange& range, CDWordArray& awOrder);
  void InstallGridUserResizeCellsImp();
  // Hooks of resizing by mouse: may the row (column) be resized, may its tracking start, may a tracking step or
  // the end take the size (FALSE skips the step or leaves the size). Defaults: resizable with the feature, TRUE.
  virtual BOOL IsColResizable(ROWCOL nCol);
  virtual BOOL IsRowResizable(ROWCOL nRow);
  virtual BOOL OnStartTrackColWidth(ROWCOL nCol);
  virtual BOOL OnStartTrackRowHeight(ROWCOL nRow);
  virtual BOOL OnTrackColWidth(ROWCOL nCol, int nWidth);
  virtual BOOL OnTrackRowHeight(ROWCOL nRow, int nHeight);
  virtual BOOL OnEndTrackColWidth(ROWCOL nCol, int nWidth);
  virtual BOOL OnEndTrackRowHeight(ROWCOL nRow, int nHeight);
  // The tracking state the resize feature keeps in the core.
  struct UserResizeState {
    BOOL tracking = FALSE, moved = FALSE;
    int kind = 0;  // 1 rows, 2 columns
    ROWCOL row = 0, col = 0;
    RECT startLine{}, initLine{}, lastLine{};
    BOOL live = FALSE, preview = FALSE, dragLine = FALSE, invertLine = FALSE, redrawCell = FALSE;
    int initSize = 0;
    BOOL wasStored = FALSE;
  } m_userResize;
  // The line a resize or move drag shows; its window is destroyed with it.
  struct DragLineDeleter {
    void operator()(CGXDragLineWnd* pWnd) const;
  };
  std::unique_ptr<CGXDragLineWnd, DragLineDeleter> m_pDragLineWnd;

  // ---- cell tips (grid/engine/cell_tips): the mouse resting on a cell whose text or bitmap does not fit shows
  // the whole content in a tip window over the cell.
  // Shows, moves or hides the tip for the cell under the point (grid client coordinates).
  void UpdateCellTip(CPoint point);
  void HideCellTip();
  struct CellTipDeleter {
    void operator()(CGXCellTipWnd* pWnd) const;
  };
  std::unique_ptr<CGXCellTipWnd, CellTipDeleter> m_pCellTipWnd;
  ROWCOL m_nCellTipRow = 0xFFFFFFFF, m_nCellTipCol = 0xFFFFFFFF;

  // ---- clipboard, data exchange, clearing, direct copy and move (grid/engine/grid_core_clipboard.cpp; the objects
  // in grid/features/clipboard and, for direct copy and move, grid/features/copy_move) --------------------------------
  // Each installer makes its object once (owned by the core); the direct copy installer also makes sure of the
  // application-wide cell copy and move object.
  void InstallGridClearCellsImp();
  void InstallGridCutPasteImp();
  void InstallGridStyleDataExchangeImp();
  void InstallGridTextDataExchangeImp();
  void InstallGridDirectCopyMoveCellsImp();
  CGXAbstractGridTextDataExchangeImp* m_pTextDataExchangeImp = nullptr;
  CGXAbstractGridStyleDataExchangeImp* m_pStyleDataExchangeImp = nullptr;
  CGXAbstractGridDirectCopyMoveCellsImp* m_pDirectCopyMoveCellsImp = nullptr;
  // Clipboard options: 0x1/0x2 header rows/columns take part, 0x8 text, 0x10 styles, 0x20 effective styles, 0x100
  // ask before a style paste of another size, 0x200/0x400 a paste adds no rows/columns, 0x800 the style-type word
  // goes to the style read, 0x1000 tabs and line breaks inside texts travel escaped.
  DWORD m_nClipboardFlags = 0x38;
  int m_nClipboardStyleType = gxStoreCell;
  // Rows and columns of the last text or styles written.
  ROWCOL m_nExchangeRows = 0, m_nExchangeCols = 0;
  // While set, block operations send no per-range change notice.
  BOOL m_bLockRangeNotice = FALSE;
  // The first row (column) that copy, cut and paste use: 0 when the headers take part, else after the headers.
  ROWCOL GetClipboardFirstRow();
  ROWCOL GetClipboardFirstCol();
  // Tells the data store that a block is about to change (the cells it computes are worked out again); nothing
  // while m_bLockRangeNotice is set.
  virtual void NotifyRangeChanging(const CGXRange& range);

  // ---- the data store's change hooks (grid/engine/grid_core_clipboard.cpp and grid_core_data_hooks.cpp) -------------
  // Whether the store has a change to show at the cell (asked of the top-left cell of its covered block).
  virtual BOOL IsCellChangePending(ROWCOL nRow, ROWCOL nCol);
  // Tells the store that a cell was drawn; flag FALSE: its change is shown.
  virtual void NotifyCellDrawn(ROWCOL nRow, ROWCOL nCol, BOOL bPending);
  virtual void RecalcData(BOOL bForce);
  virtual void ClearDataMessage();
  virtual BOOL GetDataMessage(CString& sMessage);
  // Recalculates the store (with bForce) and repaints only the rows whose cells changed; a waiting message goes
  // to pMessage. 0 when the store computes nothing.
  virtual BOOL Recalc(BOOL bForce = TRUE, CString* pMessage = nullptr, BOOL bHint = TRUE);
  // Set during Recalc's repaint: painting passes draw only rows holding a changed cell.
  BOOL m_bRecalcRedraw = FALSE;
  // While set, FreeObjectCache keeps the brushes, pens, fonts and the measuring DC.
  BOOL m_bHoldGdiObjects = FALSE;
  // Heap blocks a painting pass leaves for after it (rectangles and ranges of a recalculation repaint).
  std::vector<std::variant<RECT, CGXRange>> m_passBlocks;
  virtual BOOL ClearRange(const CGXRange& range, BOOL bStyleOrValue);
  virtual BOOL ClearCellsRange(const CGXRange& range, BOOL bStyleOrValue);
  BOOL CopyTextToClipboard(const CGXRangeList& list);
  BOOL CopyStylesToClipboard(const CGXRangeList& list, BOOL bLoadBaseStyles);
  virtual BOOL CopyTextToFile(const CGXRangeList& list, CFile& file);
  virtual CString& GetExchangeTextRowCol(CString& sResult, ROWCOL nRow, ROWCOL nCol);
  virtual BOOL WriteStylesToArchive(CArchive& ar, const CGXRangeList& list, BOOL bLoadBaseStyles);
  virtual BOOL GetClipboardStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bLoadBaseStyles);
  virtual BOOL PasteStylesFromArchive(CArchive& ar, const CGXRange& target, BOOL bNoSizeCheck);
  virtual BOOL PasteTextFromBuffer(LPCTSTR psz, DWORD size, const CGXRange& target);
  virtual void CalcBufferDimension(LPCTSTR psz, DWORD size, ROWCOL& nRows, ROWCOL& nCols);
  virtual BOOL PasteTextRowCol(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags, const CGXStyle* pOldStyle);
  virtual BOOL PasteCopiedCells(const CGXRange& target);
  virtual BOOL PasteFromClipboard(const CGXRange& target);
  virtual BOOL IsClipboardDataAvailable();
  virtual BOOL StoreCopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol);
  virtual BOOL StoreMoveCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, CObject*& pUndoInfo,
                              BOOL bCreateUndoInfo, int ctCmd);
  virtual BOOL CopyCells(const CGXRange& range, ROWCOL nDestRow, ROWCOL nDestCol, UINT flags = kUpdateInvalidate);
  virtual BOOL ConfirmStylePaste();

  // ---- fill by dragging, freeze commands, header marks, optimized update, legacy drawing
  // (grid/engine/grid_core_hooks.cpp, drawing/grid_core_draw.cpp, scrolling/grid_core_scroll.cpp,
  // rows/grid_core_rows.cpp; the objects in grid/features) ------------------------------------------------------------
  void SetDragFillImp(CGXAbstractGridExcelLikeFillImp* pImp, BOOL bOwn);
  // Also installs the selection frame, every time.
  void InstallGridExcelLikeFillImp();
  void InstallGridFreezeMenuHelperImp();
  void InstallGridMarkEditHeaderImp();
  void InstallGridOptimizedUpdateImp();
  void InstallGridOldDrawingImp();
  CGXAbstractGridExcelLikeFillImp* m_pExcelLikeFillImp = nullptr;
  CGXAbstractGridFreezeMenuHelperImp* m_pFreezeMenuHelperImp = nullptr;
  CGXAbstractGridOptimizedUpdateImp* m_pOptimizedUpdateImp = nullptr;
  CGXAbstractGridOldDrawingImp* m_pOldDrawingImp = nullptr;
  // Mode word: 0x0200 while a fill drag runs.
  WORD m_wGridModeFlags = 0;
  // Hooks of the fill drag: may a fill start at the grabbed block, is a target block acceptable.
  virtual BOOL CanStartDragFill(const CGXRange& range, CPoint point);
  virtual BOOL CanDragFillTarget(const CGXRange& target);
  // Fills the new block from the source block; selects a filled block.
  void FillDragRange(const CGXRange& newRange, const CGXRange& source);
  void SelectFilledRange(const CGXRange& range);
  // The freeze commands and their update tests (FALSE without the feature).
  BOOL CanFreezeCols();
  BOOL CanUnfreezeCols();
  void FreezeCols();
  void UnfreezeCols();
  BOOL CanFreezeRows();
  BOOL CanUnfreezeRows();
  void FreezeRows();
  void UnfreezeRows();
  // The header-marking state: the marked kinds (0x1 a row, 0x2 a column) as result, the marked row and column.
  DWORD GetEditHeaderMarks(ROWCOL* pRow = nullptr, ROWCOL* pCol = nullptr) const;
  DWORD m_dwEditHeaderMarks = 0;
  ROWCOL m_nEditHeaderMarkRow = 0, m_nEditHeaderMarkCol = 0;
  // Set while header marks are repainted.
  BOOL m_bRepaintingHeaderMarks = FALSE;
  // Set once the legacy drawing painted a block (the spanned-cell drawing reads it).
  BOOL m_bLegacyPaint = FALSE;
  // The legacy drawing's background pass; nothing without the feature.
  void DrawBlockBackground(DrawStruct& ds);
  // The steps of DrawCells: measure the block, compose its styles, draw its rows, fill what lies beyond.
  void MeasureBlock(DrawStruct& ds, ROWCOL nFirstRow, ROWCOL nFirstCol, ROWCOL nLastRow, ROWCOL nLastCol, CDC* pDC);
  void ComposeBlock(DrawStruct& ds, std::vector<bool>& changedRow);
  void DrawBlockRows(DrawStruct& ds, const std::vector<bool>& changedRow);
  void FillBeyondBlock(DrawStruct& ds, ROWCOL nLastRow, ROWCOL nLastCol);
  // Steps of the painting pass the legacy drawing runs itself.
  void DrawCellOfBlock(DrawStruct& ds, ROWCOL i, ROWCOL j);
  void DrawRowGridLinesOfBlock(DrawStruct& ds, ROWCOL i);
  void DrawColGridLinesOfBlock(DrawStruct& ds, ROWCOL j);
  void InvertSelectedCellsOfBlock(DrawStruct& ds);
  // The first scrolling row (column) changed without scrolling: the view keeps its rows after an insertion above.
  void StoreTopRow(ROWCOL nRow) { m_nTopRow = nRow; }
  void StoreLeftCol(ROWCOL nCol) { m_nLeftCol = nCol; }

protected:
  CGXGridParam* m_pParam = nullptr;
  // Holds m_pParam when the grid owns it (AttachParam's bMustDelete); empty when the caller keeps it.
  std::unique_ptr<CGXGridParam> m_pOwnedParam;
  ROWCOL m_nTopRow = 1;
  ROWCOL m_nLeftCol = 1;
  ROWCOL m_nCurrentRow = 0;
  ROWCOL m_nCurrentCol = 0;
  BOOL m_bCurrentCell = FALSE;
  const CGXStyle* m_pStyleStandard = nullptr;
  const CGXStyle* m_pStyleColHeader = nullptr;
  const CGXStyle* m_pStyleRowHeader = nullptr;

  int m_nZoom = 100;
  int m_dxWidth = 10, m_dyHeight = 15;  // standard font's average width and height
  int m_dxPrintWidth = 10, m_dyPrintHeight = 15;
  ROWCOL m_nLastVisibleRow = 0xFFFFFFFF, m_nLastVisibleCol = 0xFFFFFFFF;
  ROWCOL m_nLastVisibleTop = 0, m_nLastVisibleLeft = 0;
  UINT m_nCursorId = 0;
  CString m_sWarningText;
  DWORD m_nNoScrollOnEdit = 0;
  CGXControl* m_pCurrentControl = nullptr;
  BOOL m_bDoubleBuffer = FALSE;
  DrawStruct* m_pDrawStruct = nullptr;
  CDrawStack m_drawStack;
  // Scroll bars: modes, rows (columns) per position, counts of the last update, lock and re-entry guard.
  int m_nVScrollMode = 0, m_nHScrollMode = 0;
  ROWCOL m_nVScrollUnit = 2, m_nHScrollUnit = 2;
  ROWCOL m_nLastScrollRows = 0, m_nLastScrollCols = 0;
  DWORD m_nScrollbarLock = 0, m_nScrollbarGuard = 0;

private:
  void ComposeCellOfBlock(DrawStruct& ds, ROWCOL i, ROWCOL j);
  void DrawRowBackgroundRuns(DrawStruct& ds, ROWCOL i);
  BOOL GridLinesRightBottom() const;
  BOOL IsBlackWhitePrinting(CDC* pDC) const;

private:
  // Scrolling helpers: one axis (rows or columns) at a time.
  BOOL DoScrollAxis(bool bRows, bool bBack, ROWCOL nCount);
  struct ScrollStep {
    long long distance = 0;  // pixels the area moves
    ROWCOL newFirst = 0;
    ROWCOL exposed = 0;
    LONG edge = 0;  // scrolling forward: where the partly shown last row (column) starts
  };
  ScrollStep PlanScrollStep(bool bRows, bool bBack, ROWCOL nCount, const RECT& area, int extent);
  void AddMergedBlocksAtEdge(bool bRows, bool bBack, ROWCOL edgeIndex, long long distance, std::vector<RECT>& whole);
  void ShiftScrolledArea(bool bRows, bool bBack, const RECT& area, int extent, const ScrollStep& step,
                         std::vector<RECT>& whole);
  void SetFirstIndex(bool bRows, ROWCOL nIndex, UINT flags, BOOL bHint);
  ROWCOL CalcLastIndexFromRect(bool bRows, const RECT& rect);
  ROWCOL HighestFirstIndex(bool bRows, int nExtent);
  BOOL ScrollIndexInView(bool bRows, ROWCOL nIndex, UINT flags, const RECT& rect);
  void UpdateScrollbar(bool bRows, ROWCOL nHighest, BOOL& bChanged);
  // Drops the focus window's pending key messages until none is left.
  void DropPendingKeys(BOOL bOnlyGridChild);
  void RestoreFocusAfterRefusal(HWND hFocus, BOOL bShown);
  void DrawCurrentCellFrameNow(ROWCOL nRow, ROWCOL nCol, CGXControl* pControl, BOOL bInSelection);
  void ClearSelectionForCell(ROWCOL nRow, ROWCOL nCol, BOOL bSelect);
  BOOL SelectionFollowsCurrentCell() const;
  // Rows and columns: the twins share one implementation per layer.
  struct RowColAxis;
  BOOL InsertRowsOrCols(const RowColAxis& axis, ROWCOL nAt, ROWCOL nCount, int* anSizes, CObArray* pCellsArray,
                        CObArray* pBaseArray, ROWCOL nOtherCount, UINT flags, int ctCmd);
  BOOL RemoveRowsOrCols(const RowColAxis& axis, ROWCOL nFrom, ROWCOL nTo, UINT flags, int ctCmd);
  void UpdateChangedCount(const RowColAxis& axis, ROWCOL nOld, UINT flags);
  void UpdateInserted(const RowColAxis& axis, ROWCOL nAt, ROWCOL nCount, UINT flags);
  void UpdateRemoved(const RowColAxis& axis, ROWCOL nFrom, ROWCOL nTo, int* anOld, UINT flags);
  void UpdateFrozen(const RowColAxis& axis, ROWCOL nOldFrozen, UINT flags);
  // pRepaint, when given, paints in place of the full redraw.
  void RedrawAfterCountChange(UINT flags, BOOL bScrollbars, BOOL bNoRepaint,
                              const std::function<void(UINT&)>& repaint = nullptr);
  BOOL StoreInsertLines(const RowColAxis& axis, ROWCOL nAt, ROWCOL nCount, BOOL bForce);
  BOOL StoreRemoveLines(const RowColAxis& axis, ROWCOL nFrom, ROWCOL nTo, BOOL bForce);

private:
  void CacheBaseStyles();
  // Forgets the composed styles a store may have changed.
  void DropCachedStyles(ROWCOL nRow, ROWCOL nCol, int nType);
  // Keyed by all three words: a solid and a hatched or pattern brush of equal colours differ only in the third.
  std::map<std::tuple<DWORD, DWORD, DWORD>, HBRUSH> m_brushCache;
  std::map<std::pair<DWORD, DWORD>, HPEN> m_penCache;
  std::map<std::string, HFONT> m_fontCache;
  // The font SelectFontFromStyle found last, with its font key and zoom.
  HFONT m_hLastStyleFont = nullptr;
  ULONGLONG m_nLastStyleFontKey = 0;
  int m_nLastStyleFontZoom = 0;
  CGXComposedStyleMap m_styleCache;
  void DropAllCachedStyles();
  std::vector<std::unique_ptr<CGXStyle>> m_sparePool;
  std::vector<CGXStyle*> m_dropScratch;  // the styles being dropped, in their recycling order
  // The cached styles in the order they were composed; it holds exactly the cache's styles while its size equals the
  // cache's (a style removed alone leaves it longer until the next drop of all).
  std::vector<CGXStyle*> m_composedOrder;
  // The window DC GetGridDC hands out between paints; attached while in use, released by ReleaseGridDC.
  CDC m_gridDC;
  void DetachGridDC();
  HGDIOBJ m_hOldGridFont = nullptr;
  std::map<WORD, std::unique_ptr<CGXControl>> m_controls;
  CGXControl* m_pDefaultControl = nullptr;
  WORD m_nCachedControlId = 0;
  CGXControl* m_pCachedControl = nullptr;
  std::vector<std::unique_ptr<CGXPluginComponent>> m_plugins;
  // Declared after the plug-ins and controls: the feature objects go first, in the order they were installed.
  std::vector<std::unique_ptr<CGXFeatureImp>> m_ownedImps;
  CGXStyle m_styleScratch;
};
