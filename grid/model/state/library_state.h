// GX_LIBRARY_STATE: the grid library's one process-wide state block. The start-up code fills it; the model, engine
// and controls read it. Feature-object pointers stay null until installed, and every caller tests them.
#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "grid/model/state/feature_imp.h"
#include "grid/model/state/feature_imps.h"
#include "platform/base/color.h"
#include "platform/base/types.h"
#include "platform/collections/lists.h"
#include "platform/collections/maps.h"
#include "platform/object/no_track_object.h"
#include "platform/text/cstring.h"

class CGXAbstractControlFactory;
class CGXAbstractCoveredCellPoolImp;
class CGXAbstractSpanCellPoolImp;
class CGXAbstractDelayedRangePoolImp;
class CGXAbstractPrintDeviceImp;
class CGXAbstractGridDocSerializeImp;
class CGXAbstractGridParamCopyOperatorImp;
class CGXAbstractGridSortMoveDataImp;
class CGXAbstractDrawRotatedTextImp;
class CGXAbstractDateTimeImp;
class CGXAbstractDataCopyMoveCellsImp;
class CGXAbstractLongOperationImp;
class CGXAbstractSerializeKT5CompatibleImp;
class CGXDrawingAndFormatting;
class CGXGridCore;
class CObject;
class CWnd;
struct CRuntimeClass;

// Told of every current-cell move of a grid and of every grid activation.
class CGXAbstractGridObserver {
public:
  virtual ~CGXAbstractGridObserver() = default;
  virtual void OnGridChanged(CGXGridCore* pGrid) = 0;
};

// Names grid windows: told a window's name (bTell FALSE when the name is only reported), asked for a new one.
class CGXAbstractWindowNameHook : public CGXFeatureImp {
public:
  virtual ~CGXAbstractWindowNameHook() = default;
  virtual void SetWindowName(CWnd* pWnd, LPCTSTR pszName, BOOL bTell) = 0;
  virtual BOOL GetWindowName(CString& sName, CWnd* pWnd, LPARAM lArgument) = 0;
};

class GX_LIBRARY_STATE {
public:
  GX_LIBRARY_STATE();
  ~GX_LIBRARY_STATE();
  GX_LIBRARY_STATE(const GX_LIBRARY_STATE&) = delete;
  GX_LIBRARY_STATE& operator=(const GX_LIBRARY_STATE&) = delete;

  // The state deletes the object (through its own destructor) when the state is destroyed.
  void AddOwnedImp(CGXFeatureImp* pImp) {
    if (pImp) m_ownedImps.emplace_back(pImp);
  }
  // Deletes every owned object in the order they were added. Pointers to them in the fields below are left to the caller.
  void DeleteOwnedImps();

  // Application-wide feature objects, in installation-table order.
  CGXAbstractCoveredCellPoolImp* m_pCoveredCellPoolImp = nullptr;
  CGXAbstractSpanCellPoolImp* m_pSpanCellPoolImp = nullptr;
  CGXAbstractDelayedRangePoolImp* m_pDelayedRangePoolImp = nullptr;
  CGXAbstractPrintDeviceImp* m_pPrintDeviceImp = nullptr;
  CGXAbstractStyleCompareSubsetImp* m_pStyleCompareSubsetImp = nullptr;
  CGXAbstractStyleSerializeImp* m_pStyleSerializeImp = nullptr;
  CGXAbstractGridDocSerializeImp* m_pDocSerializeImp = nullptr;
  CGXAbstractGridProfileImp* m_pProfileImp = nullptr;
  CGXAbstractGridParamCopyOperatorImp* m_pParamCopyOperatorImp = nullptr;
  CGXAbstractGridSortMoveDataImp* m_pSortMoveDataImp = nullptr;
  CGXAbstractDrawRotatedTextImp* m_pDrawRotatedTextImp = nullptr;
  CGXAbstractDateTimeImp* m_pDateTimeImp = nullptr;
  CGXAbstractDataCopyMoveCellsImp* m_pDataCopyMoveCellsImp = nullptr;
  CGXAbstractLongOperationImp* m_pLongOperationImp = nullptr;
  CGXAbstractSerializeKT5CompatibleImp* m_pOldFormatReaderImp = nullptr;
  CGXAbstractNumberFormattingImp* m_pNumberFormattingImp = nullptr;
  CGXDrawingAndFormatting* m_pDrawingAndFormatting = nullptr;
  // Set: text is never clipped to its cell while printing (printer drivers that mishandle clip regions).
  BOOL m_bNoClippingWhilePrinting = FALSE;

  // The control factory that equips grids with their feature objects (kept by the start-up).
  CGXAbstractControlFactory* m_pControlFactory = nullptr;
  // Set: control ids 52539 and 52540 make the cell-drawn tabbed combo box instead of the window-based one.
  BOOL m_bTabbedComboBoxCell = FALSE;
  // Both set: the standard header base styles get null-pen borders.
  BOOL m_bHeaderNullPens = FALSE;
  BOOL m_bHeaderNullPensEnabled = FALSE;
  // Grid-line options every new grid parameter object copies.
  DWORD m_dwGridLineOption = 0;
  WORD m_wGridLineOption = 0;
  // Registered window class of the drag line and of the drop-down pop-ups.
  CString m_sPopupClassName;
  // Set: the tabbed list header is made without the tool-window style.
  BOOL m_bTabHeaderNoToolWindow = FALSE;

  // Separators of typed and formatted numbers; follow locale re-reads them on a settings change.
  TCHAR m_cDecimalSeparator = '.';
  TCHAR m_cThousandSeparator = ',';
  BOOL m_bFollowLocale = FALSE;

  // Which grids use which parameter object, properties, styles map or data store: object -> CPtrList* of grids,
  // in order of registration. A list that becomes empty goes with its key.
  void RegisterGrid(CGXGridCore* pGrid, const void* pObject);
  // Forgets every registration of the grid.
  void UnregisterGrid(CGXGridCore* pGrid);
  // The first grid registered for the object, null when none.
  CGXGridCore* GetFirstGridOf(const void* pObject) const;
  CMapPtrToPtr m_mapGrids;
  // A grid's print implementation, for the properties' header, footer and token forwards: the engine sets the
  // reader when it installs a print implementation (the model does not see the grid core).
  class CGXAbstractGridPrintImp* (*m_pfnGetGridPrintImp)(CGXGridCore* pGrid) = nullptr;

  // ---- start-up state ---------------------------------------------------------------------------------------------
  DWORD m_bInitDone = 0;          // 1 once the library start-up has run
  UINT m_uiClipboardFormat = 0;   // "Grid Styles %08x"
  UINT m_uiDirectCopyFormat = 0xFFFF;  // "GX_DIRECTCOPY": 0xFFFF not yet registered, 0 registration failed
  enum { nResourceTexts = 30 };
  CString m_astrResourceTexts[nResourceTexts];
  // Platform version: (major << 8) + minor, and the flags derived from GetVersion.
  DWORD m_dwWindowsVersion = 0;
  BOOL m_bNotNT = FALSE;
  BOOL m_bNewShell = FALSE;
  BOOL m_bOldShell = FALSE;
  BOOL m_bWin32s = FALSE;
  // Raised while a drop-down pop-up or an open object server runs; view activation then leaves the current cell.
  DWORD m_nPopupLock = 0;
  // Raised to suppress a grid's activation handling; the core clears it when a grid window is set up.
  DWORD m_nLock = 0;
  // Observers of current-cell moves and activation, and the window-naming hook; none by default (not owned).
  CGXAbstractGridObserver* m_apGridObservers[2] = {nullptr, nullptr};
  CGXAbstractWindowNameHook* m_pWindowNameHook = nullptr;
  // Read the user profile for new grid properties.
  BOOL m_bReadProfile = FALSE;
  // Optional colours of check-box frames and faces in place of COLOR_WINDOWFRAME and COLOR_WINDOW; CLR_INVALID
  // (the default) keeps the system colour.
  COLORREF m_clrCheckBoxFrame = CLR_INVALID;
  COLORREF m_clrCheckBoxFace = CLR_INVALID;

  // Library singletons: three replaced by a repeated start-up, seven more created on first use; all deleted at exit.
  CObject* m_apOwnedPtrs[3] = {nullptr, nullptr, nullptr};
  CObject* m_apOwnedSingletons[7] = {};
  void DeleteOwnedPtrs();

  // Classes of parent windows that lend their scroll bars to the views inside them.
  void AddScrollBarParentClass(CRuntimeClass* pClass);
  // The view's immediate parent when it is of one of those classes (tried in order, any window state), else null.
  CWnd* FindScrollBarParent(CWnd* pView) const;
  CPtrList m_ScrollBarParentClasses;

  // With follow locale set, re-reads both separators from the user locale into this state (the process's C
  // locale is left alone: other threads parse numbers with it).
  void RefreshLocaleSeparators();

  // ---- formula engine -----------------------------------------------------------------------------------------
  // The engine state and the scanner state, made on first use by the engine's accessors and deleted first at exit;
  // the register of the engine's heap blocks, one per thread.
  CObject* m_pEngineState = nullptr;
  CObject* m_pParseState = nullptr;
  CObject* m_pEvalState = nullptr;  // the evaluator's state, made on first use
  CThreadLocalObject m_EngineMemState;

private:
  std::vector<std::unique_ptr<CGXFeatureImp>> m_ownedImps;
};

// The process's library state, constructed on first use and destroyed at exit.
GX_LIBRARY_STATE* GXGetLibraryState();
