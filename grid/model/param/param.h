// CGXGridParam: everything a grid shows apart from its window (styles map, cell data, properties, print device,
// selection, covered cells, undo and redo lists, sizes and the option words the grid core reads), and the loaders
// that read one from a resource or a file. Several views may share one parameter object.
#pragma once
#include "grid/model/base/coll_map.h"
#include "grid/model/base/range_list.h"
#include "platform/collections/arrays.h"
#include "platform/collections/lists.h"
#include "platform/collections/maps.h"
#include "platform/object/object.h"
#include "platform/text/cstring.h"

class CFile;
class CGXData;
class CGXPrintDevice;
class CGXProperties;
class CGXStylesMap;
class GX_LIBRARY_STATE;

// A byte array whose archive form writes the count and then the bytes in pieces of at most 0x7FFFFFFF bytes.
class CByteArray64 : public CByteArray {
public:
  void Serialize(CArchive& ar) override;
};

class CGXGridParam : public CObject {
  DECLARE_SERIAL(CGXGridParam)

public:
  // Indexes into m_apFeaturePools.
  // The two printing pools of floated cells live only through a print job.
  enum { poolPrintFloatDelayed = 0, poolFloatDelayed = 1, poolFloatCells = 2, poolMergeDelayed = 3,
         poolMergeRows = 4, poolMergeCols = 5, poolPrintFloatCells = 6, nFeaturePools = 7 };

  CGXGridParam();
  CGXGridParam(const CGXGridParam&) = delete;
  ~CGXGridParam() override;

  // Through the document serialization object; nothing when it is not installed.
  void Serialize(CArchive& ar) override;
  // Through the parameter copy object; nothing when it is not installed.
  virtual CGXGridParam& operator=(const CGXGridParam& other);

  // Each setter deletes the object it owns (when not null), then keeps the new one and the ownership flag.
  void SetProperties(CGXProperties* pProperties, BOOL bOwn = TRUE);
  void SetStylesMap(CGXStylesMap* pStylesMap, BOOL bOwn = TRUE);
  void SetData(CGXData* pData, BOOL bOwn = TRUE);
  void SetPrintDevice(CGXPrintDevice* pPrintDevice, BOOL bOwn = TRUE);
  CGXProperties* GetProperties() const { return m_pProperties; }
  CGXStylesMap* GetStylesMap() const { return m_pStylesMap; }
  CGXData* GetData() const { return m_pData; }
  CGXPrintDevice* GetPrintDevice() const { return m_pPD; }
  // Deletes the owned styles map, data, properties and print device and clears those pointers.
  void DeleteOwnedParts();

  void CreateCoveredCellPool();
  void UpdateCoveredCellPool();
  CGXRangeList* GetCoveredCellsList() { return &m_CoveredCellsList; }
  CGXRangeList* GetRangeList() { return &m_SelRects; }
  CObList& GetUndoList() { return m_UndoList; }
  CObList& GetRedoList() { return m_RedoList; }
  void EmptyUndoList();
  void EmptyRedoList();

  void SetSelectionFlags(WORD wFlags) { m_wAllowSelection = wFlags; }
  void SetColResizeFlags(WORD wFlags) { m_wAllowColResize = wFlags; }
  void SetRowResizeFlags(WORD wFlags) { m_wAllowRowResize = wFlags; }
  void EnableUndo(BOOL bEnable) { m_bUndoEnabled = bEnable; }
  BOOL IsUndoEnabled() const { return m_bUndoEnabled; }
  BOOL TestSelectionFlags(WORD wMask) const { return (m_wAllowSelection & wMask) != 0; }
  BOOL TestRowResizeFlags(WORD wMask) const { return (m_wAllowRowResize & wMask) != 0; }
  BOOL TestColResizeFlags(WORD wMask) const { return (m_wAllowColResize & wMask) != 0; }
  BOOL TestModeFlags(WORD wMask) const { return (m_wModeFlags & wMask) != 0; }
  // The header-marking option (the third word after the grid-line options, read by the header cells): headers of
  // selected rows and columns are drawn raised, the others flat, and the current cell's headers bold.
  BOOL GetHeaderMarking() const { return m_anOptionsAfterGridLine[2] != 0; }
  void SetHeaderMarking(BOOL b) { m_anOptionsAfterGridLine[2] = b ? 1 : 0; }
  BOOL CanDragSelectedCols() const { return m_bDragSelectedCols; }
  BOOL CanDragSelectedRows() const { return m_bDragSelectedRows; }
  // The selection shown as a frame (the second option word after the grid-line options) and a plain click keeping
  // its one-cell selection (the first).
  BOOL GetSelectionFrame() const { return m_anOptionsAfterGridLine[1] != 0; }
  void SetSelectionFrame(BOOL b) { m_anOptionsAfterGridLine[1] = b ? 1 : 0; }
  BOOL GetKeepOneCellSelection() const { return m_anOptionsAfterGridLine[0] != 0; }
  void SetKeepOneCellSelection(BOOL b) { m_anOptionsAfterGridLine[0] = b ? 1 : 0; }
  BOOL GetThumbTrack() const { return m_bThumbTrack; }
  CObject* GetFloatCellPool() const { return m_apFeaturePools[poolFloatCells]; }
  // Sorting: rows on a column-header double-click, columns on a row-header double-click, and the last sort.
  DWORD& SortRowsOnDblClk() { return m_anOptionsAfterGridLine[5]; }
  DWORD& SortColsOnDblClk() { return m_anOptionsAfterGridLine[4]; }
  LONG& LastSortedRow() { return m_anMinusOneOptions[0]; }
  LONG& LastSortedCol() { return m_anMinusOneOptions[1]; }
  DWORD& LastSortAscending() { return m_anOptions16[0]; }
  // Resizing by mouse: the smallest row height and column width in pixels.
  DWORD& MinRowHeight() { return m_nResizeOption1; }
  DWORD& MinColWidth() { return m_nResizeOption2; }
  // Cut and paste: direct copy and direct move of the grid's own copied ranges (kept in the paste range list),
  // and a cut whose cells move at the next paste.
  DWORD& DirectCopyEnabled() { return m_anOptions16[12]; }
  DWORD& DirectMoveEnabled() { return m_anOptions16[13]; }
  DWORD& CutPending() { return m_anOptions16[14]; }
  CGXRangeList& CopiedRanges() { return m_PasteRanges; }
  // Cells of the copied ranges are composed with a grey hatched interior while it is set.
  DWORD& MarkCopiedRanges() { return m_anOptions16[15]; }

  // Members in declaration order; the archive and copy forms name them by their archive items.
  GX_LIBRARY_STATE* m_pAppData;
  DWORD m_nCellOption = 1;
  DWORD m_nCellOption2 = 1;
  DWORD m_nDropDownHeight = 100;
  DWORD m_nCoreOption = 0;
  DWORD m_nBackgroundOption = 0;
  WORD m_wRowCommandOption = 3;
  WORD m_wColCommandOption = 3;
  DWORD m_nResizeOption1 = 0;
  DWORD m_nResizeOption2 = 0;
  // Bits of m_wCurrentCellOption: what a mouse click does to the current cell's control.
  enum CurrentCellOptionBits : WORD {
    kActivateAtCaret = 0x1,   // a click on a character of the text activates, with the caret there
    kActivateOnClick = 0x2,   // any click activates
    kActivateAtOnce = 0x4,    // any click activates, and the control shows as soon as its cell is current
    kActivateOnDblClk = 0x8,  // a double click activates
    kActivateAnyClick = kActivateOnClick | kActivateAtOnce,
    kActivateByClick = kActivateAtCaret | kActivateAnyClick,
  };
  WORD m_wCurrentCellOption = kActivateAtCaret;
  WORD m_wAllowSelection = 255;
  BOOL m_bDragSelectedCols = TRUE;
  BOOL m_bDragSelectedRows = TRUE;
  WORD m_wAllowRowResize = 178;
  WORD m_wAllowColResize = 178;
  WORD m_wModeFlags = 0;
  BOOL m_bThumbTrack = TRUE;
  BOOL m_bCountChangeCheck = TRUE;
  BOOL m_bSizeOption = TRUE;
  WORD m_wFloatCellsMode = 0;
  WORD m_wMergeCellsMode = 0;
  DWORD m_nDCOption = 0;
  WORD m_wCurrentCellFrameOption = 2;
  WORD m_wDrawOption = 0;
  DWORD m_nHeaderRows = 0;
  DWORD m_nHeaderCols = 0;
  BOOL m_bMovementOption = TRUE;
  CString m_sString;
  DWORD m_nFrozenRows = 0;
  DWORD m_nFrozenCols = 0;
  DWORD m_anOptionsAfterFrozen[6] = {};
  DWORD m_anInitOptions[3] = {0, 1, 1};
  DWORD m_nUndoLimit = 512;
  WORD m_wUndoOption = 4;
  CGXRangeList m_SelRects;
  CGXRangeList m_CoveredCellsList;
  CObject* m_pCoveredCellPool = nullptr;
  CObject* m_apFeaturePools[nFeaturePools] = {};
  BOOL m_bOwnProperties = FALSE;
  CGXProperties* m_pProperties = nullptr;
  BOOL m_bOwnStylesMap = FALSE;
  CGXStylesMap* m_pStylesMap = nullptr;
  BOOL m_bOwnData = FALSE;
  CGXData* m_pData = nullptr;
  BOOL m_bOwnPD = FALSE;
  CGXPrintDevice* m_pPD = nullptr;
  BOOL m_bReadOnly = FALSE;
  BOOL m_bReadOnlyOption = TRUE;
  CObList m_UndoList;
  CObList m_RedoList;
  DWORD m_nTransactionState = 0;
  BOOL m_bUndoEnabled = TRUE;
  CByteArray64 m_abArray1;
  CByteArray64 m_abArray2;
  CGXMapDWordToLong m_RowHeights;
  CGXMapDWordToLong m_ColWidths;
  LONG m_nDefaultRowHeight = 1200;
  LONG m_nDefaultColWidth = 10000;
  BOOL m_bLockUpdate = FALSE;
  DWORD m_dwGridLineOption;
  WORD m_wGridLineOption;
  DWORD m_anOptionsAfterGridLine[6] = {};
  LONG m_anMinusOneOptions[2] = {-1, -1};
  // The constructor of the original left entries 6, 7, 10 and 11 unset; here they start at 0 like the rest.
  DWORD m_anOptions16[16] = {};
  CGXRangeList m_PasteRanges;
  WORD m_wEditOption = 0;
  CGXRangeList m_DrawRanges;
  CPtrArray m_apOwnedObjects1;  // CObject*, deleted with the parameter object
  CPtrArray m_apOwnedObjects2;
  DWORD m_nTabbedComboOption = 0;
  CMapPtrToPtr m_mapPtr;

  // Lookup maps of the tabbed combo cells by cache id (not archived): array 0 maps value fields to rows, array 1
  // display fields to rows. The parameter object owns them; every flush moves the change counter.
  CMapStringToString* GetTabbedComboMap(int nArray, int nId) const;
  // Stores a map at an id (the array grows), deleting the one there.
  void SetTabbedComboMap(int nArray, int nId, CMapStringToString* pMap);
  // Deletes both maps of an id; -1 deletes every map.
  void DeleteTabbedComboMaps(int nId);
  int GetTabbedComboChangeCount() const { return m_nTabbedComboChanges; }
  void IncrementTabbedComboChangeCount() { m_nTabbedComboChanges++; }
  CPtrArray m_apTabbedComboMaps[2];
  int m_nTabbedComboChanges = 0;

  // Run-time state of the grids that show this object (not archived): headers show column letters and row
  // numbers; set once a grid has initialised with it.
  BOOL m_bNumberedColHeaders = TRUE;
  BOOL m_bNumberedRowHeaders = TRUE;
  BOOL m_bInitialized = FALSE;
  // Cell-control options: controls leave pasting to the grid while the style clipboard format is on the clipboard;
  // no current-cell frame at all; the grid fills cell backgrounds itself.
  BOOL m_bPasteStyles = TRUE;
  BOOL m_bHideCurrentCellFrame = FALSE;
  BOOL m_bGridDrawsBackground = FALSE;
  // Drawing options: grid lines on the cells' right and bottom edges; selected cells inverted; no background fills.
  BOOL m_bGridLinesRightBottom = FALSE;
  BOOL m_bInvertSelection = TRUE;
  BOOL m_bNoBackground = FALSE;
  // A painting pass composes every cell's style first, column by column, before it draws.
  BOOL m_bComposeAhead = FALSE;
  // Spanned cells take their outer borders and grid lines from the span's right and bottom cells (else its left
  // and top ones).
  BOOL m_bSpanBorderRightBottom = FALSE;
  // A click into a view whose frame did not have the focus only activates it (the click is eaten).
  BOOL m_bActivateOnClick = FALSE;
  // Current-cell options (not archived): the selection follows the current cell; a marker shown over the grid
  // that Escape and cancel mode clear with a full redraw.
  BOOL m_bSelectionFollowsCurrentCell = FALSE;
  DWORD m_dwMarker = 0;
  // Fill by dragging (not archived): 0x1 fills values, 0x2 whole styles (0x2 wins); 0 fills nothing.
  DWORD m_nExcelLikeFillFlags = 0;
  // Freeze records of the freeze commands: where the frozen block went, its count and the first index it came from.
  DWORD m_anFreezeRowsRecord[3] = {};
  DWORD m_anFreezeColsRecord[3] = {};
  // After an insertion the row headers below (column headers right of) it are redrawn (their numbers change).
  BOOL m_bRedrawRowHeadersOnInsert = TRUE;
  BOOL m_bRedrawColHeadersOnInsert = TRUE;
  // Every block is painted by the legacy drawing when it is installed.
  BOOL m_bLegacyDrawing = FALSE;
  // Zoom options (not archived): every view of the object follows a zoom set in any of them (not only the panes
  // of one splitter); the grids draw unzoomed whatever zoom they keep.
  WORD m_wShareZoom = 0;
  BOOL m_bNoZoom = FALSE;
};

// Empties the tabbed combos' lookup maps of an id (every map for -1) and moves the change counter.
void GxFlushTabbedComboCache(CGXGridParam* pParam, int nId = -1);

// The object stored as the custom resource of that name with the type "GXLAYOUT", which must be a CGXGridParam.
CGXGridParam* GxLoadLayoutResource(LPCTSTR pszResourceName);
// One object from a resource, looked up in the resource module and then the instance module; null when neither
// has it, when it cannot be read, or when it is not of pClass.
CObject* GxLoadObjectFromResource(LPCTSTR pszName, LPCTSTR pszType, const CRuntimeClass* pClass);
// One object from a file; null when it cannot be read or is not of pClass (a null pClass takes any object).
CObject* GxLoadObjectFromFile(CFile* pFile, const CRuntimeClass* pClass);
