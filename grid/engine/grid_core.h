// CGXGridCore: the grid engine, one object per grid on screen and the second base of the grid window and view.
// It holds no cells: it points to a parameter object (styles map, properties, data store) and does what needs a
// window: set-up, style composition and storing, the control registry and the calls into feature objects.
#pragma once
#include <map>
#include <utility>
#include <vector>

#include "grid/model/range.h"
#include "grid/model/style.h"
#include "platform/base/geometry.h"
#include "platform/base/types.h"
#include "platform/text/cstring.h"

class CDocument;
class CGXControl;
class CGXData;
class CGXGridParam;
class CGXPluginComponent;
class CGXProperties;
class CGXStylesMap;
class CObArray;
class CWnd;
class GX_LIBRARY_STATE;

class CGXGridCore {
public:
  CGXGridCore(CWnd* pGridWnd = nullptr, CDocument* pDocument = nullptr, BOOL bIsViewContext = FALSE);
  virtual ~CGXGridCore();
  CGXGridCore(const CGXGridCore&) = delete;
  CGXGridCore& operator=(const CGXGridCore&) = delete;

  // ---- object and set-up ----------------------------------------------------------------------------------------
  // Needs the library start-up ("GXWND" registered): throws CNotSupportedException otherwise.
  virtual void InitGrid();
  void OnGridInitialUpdate() { InitGrid(); }
  // A null object makes a fresh owned one; the object already held is kept.
  void AttachParam(CGXGridParam* pParam, BOOL bMustDelete = FALSE);
  CGXGridParam* GetParam() const { return m_pParam; }
  CWnd* GridWnd() const { return m_pGridWnd; }
  virtual BOOL IsReadOnly();
  virtual BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  virtual void SetModifiedFlag(BOOL bModified = TRUE);
  // While printing the print rectangle, else the explicit area when set, else the window's client rectangle; an
  // inverted rectangle becomes empty.
  RECT* GetGridClientRect(RECT* pRect);
  // Codes 0 first row, 1 up, 2 down, 3 last row, 4 to record n.
  virtual BOOL MoveRecord(int nCode, long nRecord);
  // WM_USER+912: the parameter object's option after its read-only flag.
  virtual LRESULT OnReadOnlyOptionQuery();
  // WM_USER+913: the window-naming hook renames the parameter object.
  virtual LRESULT OnNameChange(LPARAM lArgument);

  // Feature objects the core owns: deleted with it, each through its own destructor, once.
  template <class T>
  void AddOwnedImp(T* pImp) {
    if (pImp) m_ownedImps.emplace_back(pImp, [](void* p) { delete static_cast<T*>(p); });
  }
  // Appends a plug-in component (owned) and attaches it to the grid window once that exists.
  void AddPlugin(CGXPluginComponent* pPlugin);
  const std::vector<CGXPluginComponent*>& GetPlugins() const { return m_plugins; }

  // ---- counts ---------------------------------------------------------------------------------------------------
  virtual ROWCOL GetRowCount();
  virtual ROWCOL GetColCount();
  virtual ROWCOL GetHeaderRows();
  virtual ROWCOL GetHeaderCols();
  virtual ROWCOL GetFrozenRows();
  virtual ROWCOL GetFrozenCols();
  ROWCOL GetTopRow() const { return m_nTopRow; }
  ROWCOL GetLeftCol() const { return m_nLeftCol; }
  BOOL GetCurrentCell(ROWCOL& nRow, ROWCOL& nCol) const;
  // Makes the cell current without drawing (set-up and tests); FALSE outside the counts.
  BOOL StoreCurrentCell(ROWCOL nRow, ROWCOL nCol);

  // ---- styles ---------------------------------------------------------------------------------------------------
  virtual BOOL GetStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle& style, int mt = 1, int nType = 0);
  // The cell over its row, column, table and base styles; with bWithStandard the standard style completes it.
  virtual void ComposeStyleRowCol(ROWCOL nRow, ROWCOL nCol, CGXStyle* pStyle, BOOL bWithStandard = TRUE);
  virtual BOOL StoreStyleRowCol(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType = 0);
  // Stores a style into every cell of the range through each cell's control; TRUE when any cell changed.
  virtual BOOL SetStyleRange(const CGXRange& range, const CGXStyle* pStyle, int mt = 0, int nType = 0,
                             const CObArray* pStyles = nullptr, UINT flags = 0, int ctCmd = 0);
  // Old styles of a range, one per cell row by row (null where nothing is stored); the caller owns them.
  virtual CObArray* CopyRangeStyles(const CGXRange& range, int nType = 0);
  const CGXStyle& GetStandardBaseStyle() const;
  CString GetComposedValueText(ROWCOL nRow, ROWCOL nCol);
  CString GetStoredValueText(ROWCOL nRow, ROWCOL nCol);
  BOOL SetValueRange(const CGXRange& range, LPCTSTR pszValue, int mt = 0, int nType = 0, UINT flags = 0);

  // ---- control registry -----------------------------------------------------------------------------------------
  virtual CGXControl* GetRegisteredControl(WORD nID);
  // A control already under the id is deleted; the new one becomes the default when asked or when there is none.
  void RegisterControl(WORD nID, CGXControl* pControl, BOOL bDefault = FALSE, BOOL bRegisterName = FALSE);
  CGXControl* GetDefaultControl() const { return m_pDefaultControl; }
  // The cell's control, by its composed style's control id.
  virtual CGXControl* GetControl(ROWCOL nRow, ROWCOL nCol);
  // Hooks of the cell controls (defaults: allowed, nothing to do).
  virtual BOOL OnValidateCell(ROWCOL nRow, ROWCOL nCol);
  virtual void OnClickedButtonRowCol(ROWCOL nRow, ROWCOL nCol);

  // Header text of a column: A for 1, Z for 26, AA for 27 (at most 10 letters).
  static CString GetColumnLetters(ROWCOL nCol);

  GX_LIBRARY_STATE* m_pAppData;
  CWnd* m_pGridWnd;
  CDocument* m_pDocument;
  BOOL m_bIsViewContext;
  BOOL m_bInitDone = FALSE;
  BOOL m_bPrintInProgress = FALSE;
  RECT m_rectPrint{};
  BOOL m_bExplicitArea = FALSE;
  RECT m_rectExplicit{};
  // Composition stops at the first stored value.
  BOOL m_bValueOnly = FALSE;
  BOOL m_bLockStyleCache = FALSE;
  BOOL m_bStoring = FALSE;
  // Raised by code that must store into read-only cells (loading, undo).
  BOOL m_bLockReadOnly = FALSE;

protected:
  CGXGridParam* m_pParam = nullptr;
  BOOL m_bOwnParam = FALSE;
  ROWCOL m_nTopRow = 1;
  ROWCOL m_nLeftCol = 1;
  ROWCOL m_nCurrentRow = 0;
  ROWCOL m_nCurrentCol = 0;
  BOOL m_bCurrentCell = FALSE;
  const CGXStyle* m_pStyleStandard = nullptr;
  const CGXStyle* m_pStyleColHeader = nullptr;
  const CGXStyle* m_pStyleRowHeader = nullptr;

private:
  void CacheBaseStyles();
  std::map<WORD, CGXControl*> m_controls;
  CGXControl* m_pDefaultControl = nullptr;
  WORD m_nCachedControlId = 0;
  CGXControl* m_pCachedControl = nullptr;
  std::vector<CGXPluginComponent*> m_plugins;
  std::vector<std::pair<void*, void (*)(void*)>> m_ownedImps;
  CGXStyle m_styleScratch;
};
