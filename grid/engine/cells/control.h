// CGXControl: the cell-control interface through which the grid draws, edits, measures, searches and copies every
// cell. One object per control id and grid serves every cell of that id; it holds state only for the grid's
// current cell while it is set up for it (active). Concrete controls live in grid/controls.
#pragma once
#include <atomic>
#include <typeinfo>
#include <vector>

#include "grid/engine/cells/key_target.h"
#include "grid/engine/update_flags.h"
#include "grid/model/base/range.h"
#include "grid/model/style/style.h"
#include "platform/base/geometry.h"
#include "platform/text/cstring.h"

class CDC;
class CGXCellTipBase;
class CGXChild;
class CGXGridCore;
class CGXStylesMap;
class CWnd;
struct CRuntimeClass;

// A control class's record: its name and its base class's record.
struct GX_CONTROL_CLASS {
  LPCTSTR m_lpszClassName;
  const GX_CONTROL_CLASS* m_pBaseClass;
};

class CGXControl : public CGXKeyTarget {
public:
  explicit CGXControl(CGXGridCore* pGrid, UINT nID = 0);
  virtual ~CGXControl();
  CGXControl(const CGXControl&) = delete;
  CGXControl& operator=(const CGXControl&) = delete;

  static const GX_CONTROL_CLASS classCGXControl;
  virtual const GX_CONTROL_CLASS* GetControlClass() const;
  virtual CRuntimeClass* GetWndRuntimeClass();
  virtual CWnd* GetWnd();
  virtual void ShowInCell(BOOL bShow);
  virtual BOOL IsShownInCell();
  virtual BOOL ReservedQuery();
  virtual void SetModify(BOOL bModified);
  virtual BOOL GetModify();
  virtual void SetupForCell(ROWCOL nRow, ROWCOL nCol);
  virtual void Deactivate();
  virtual BOOL StoreValue();
  // Refuses a shown and modified text outside the range of user attributes 51011 and 51012.
  virtual BOOL ValidateValue();
  virtual BOOL NotifyStartEditing();
  virtual BOOL NotifyTextChanged();
  virtual BOOL NotifyCancelRequest();
  virtual void NotifyEditingCancelled();
  virtual BOOL NotifyEndEditing();
  virtual BOOL NotifyLeftCell(ROWCOL nNewRow, ROWCOL nNewCol);
  virtual BOOL NotifyDeleteRequest();
  // The cell rectangle less the style's borders and frame.
  virtual RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                                const CGXStyle* pStyle = nullptr);
  virtual SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style);
  virtual SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                                const CGXStyle* pStandardStyle, BOOL bFlag);
  virtual BOOL TestValueEmpty(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bWantFilled);
  virtual BOOL HasValueText(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, const CGXStyle* pStandardStyle);
  // Whether the cell may join a merged block across columns (nDirection 0) or rows (1); any cell may.
  virtual BOOL CanMergeCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, int nDirection);
  // Whether the cell's text may float out (bFloatOut) or the cell be floated into: the floating cells' own rule.
  virtual BOOL CanFloatCell(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bFloatOut);
  virtual void DrawCurrentCellFrame(CDC* pDC, const RECT& rect);
  virtual void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                    const CGXStyle* pStandardStyle);
  // The value verbs. Their names say "grid" and "value", but what they touch depends on the kind of cell:
  // - Window-less cells (this class, static cells): SetValueToGrid writes the store at once
  //   (StoreTextFromControl -> SetCellText -> CGXGridCore::SetCellValue); GetValue and SetValue read and write the
  //   current cell's cached style; this class's StoreValue has nothing pending (a cell that keeps a change, such as
  //   the extended check box, stores it there).
  // - Window-based cells (edit, combo, currency and the other CGXWindowCell families): SetValueToGrid, SetValue and
  //   typing write only the editing window and mark it modified; GetValue and GetCurrentText read that window. The
  //   value reaches the store through StoreValue, which the core calls when the cell is left (LeaveCurrentCell),
  //   the current cell is transferred (TransferCurrentCell) or the grid loses activation (OnGridActivate).
  // - SetCellText always writes the store (after AcceptText, the read-only rule and the maximum length); it is
  //   how paste, find-and-replace and fill reach a cell without activating it.
  virtual void GetCurrentText(CString& sText);
  virtual void SetValueToGrid(const CString& sText);
  virtual BOOL GetValue(CString& sValue);
  virtual void SetValue(LPCTSTR pszValue);
  virtual BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style);
  virtual BOOL SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags = kUpdateInvalidate,
                           const CGXStyle* pStyle = nullptr);
  virtual BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
  virtual BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                          const CGXStyle* pOldStyle);
  virtual int MergeEditedValue(ROWCOL nRow, ROWCOL nCol, CGXStyle& style);
  virtual BOOL GetChoiceListItem(CString& sItem, LPCTSTR pszChoiceList, int nIndex);
  virtual int FindChoiceListItem(CString& sMatch, LPCTSTR pszText, LPCTSTR pszChoiceList, BOOL bExact);
  virtual void HideCaretAndFocus();
  virtual void Refresh();
  virtual BOOL MouseToFocusChild(UINT nFlags, int x, int y, int nHitState);
  virtual BOOL OnMouseMove(ROWCOL nRow, ROWCOL nCol, UINT nFlags, int x, int y);
  virtual BOOL OnLButtonDown(UINT nFlags, int x, int y, UINT nExtra = 0);
  virtual BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0);
  virtual BOOL OnLButtonDblClk(UINT nFlags, int x, int y);
  virtual BOOL OnMButtonDown(UINT nFlags, int x, int y, UINT nExtra = 0);
  virtual BOOL OnMButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0);
  virtual BOOL OnMButtonDblClk(UINT nFlags, int x, int y);
  virtual BOOL OnRButtonDown(UINT nFlags, int x, int y, UINT nExtra = 0);
  virtual BOOL OnRButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0);
  virtual BOOL OnRButtonDblClk(UINT nFlags, int x, int y);
  virtual LRESULT OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message, LPARAM lExtra);
  virtual BOOL ReservedHook(LPARAM lArgument);
  virtual BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL Copy();
  virtual BOOL Paste();
  virtual BOOL Cut();
  virtual BOOL IsActive();
  virtual BOOL CanCut();
  virtual BOOL CanPaste();
  virtual BOOL GetStyleValueText(ROWCOL nRow, ROWCOL nCol, LPARAM lExtra, const CGXStyle& style, CString& sText);
  virtual BOOL FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell);
  virtual void ReplaceSelection(LPCTSTR pszText);
  virtual BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol);
  virtual BOOL GetSelectedText(CString& sText);
  virtual void OnChildButtonClicked(CGXChild* pChild);
  virtual BOOL ForwardCommand(WPARAM wParam, LPARAM lParam);
  virtual void OnScrollMessage(UINT nMessage);
  virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  virtual void OnGridWinIniChange(LPCTSTR pszSection);
  virtual void OnGridSysColorChange();
  virtual BOOL IsReadOnly();
  virtual void OnCancelMode();
  // The control's cell-tip object, made once through the control factory (null without one).
  virtual CGXCellTipBase* CreateCellTip();
  // Whether the cell needs a tip, its kind (1 text, 2 bitmap) and the layout of a tip window (CGXCellTipWnd*).
  virtual DWORD TestCellTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
  virtual int GetCellTipKind(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
  virtual void ShowCellTip(void* pTip, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
  virtual BOOL WantsCoveredCellClicks();
  virtual void AddChild(CGXChild* pChild);
  virtual void RemoveChild(CGXChild* pChild);
  // An index outside the list throws CInvalidArgException.
  virtual CGXChild* GetChild(int nIndex);
  virtual int GetChildCount();
  virtual CGXChild* GetFocusChild();
  virtual void SetFocusChild(CGXChild* pChild);
  virtual void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior);
  virtual void DrawBackground(CDC* pDC, const RECT& rect, const CGXStyle& style, BOOL bForce = FALSE);
  virtual void DrawCellFrame(CDC* pDC, const RECT& rect, const CGXStyle& style);
  virtual BOOL ValidateWindowText(const CString& sText);
  virtual BOOL TestInsertion(const CString& sText);
  virtual void OnRejectedText(const CString& sText);
  virtual LRESULT ForwardToGridPlugin(WPARAM wParam, LPARAM lParam1, LPARAM lParam2);

  // ---- non-virtual --------------------------------------------------------------------------------------------
  CGXStyle* GetCachedStyle();
  void FreeCachedStyle(BOOL bNotify);
  BOOL IsActiveAt(ROWCOL nRow, ROWCOL nCol);
  CWnd* GetGridWnd() const;
  HFONT SelectStyleFont(CDC* pDC, const CGXStyle& style, const CGXStyle* pStandardStyle);
  void PassKillFocusToGrid(CWnd* pNewWnd);
  // Records a rectangle a control window covers in the grid's painting pass under way.
  void AddWindowRect(const RECT& rect);
  // A cell window reaching into view from under frozen rows or columns gets a window region that keeps it to the
  // scrolling area; any other gets none. interior is the window's rectangle in the grid window.
  void ClipWindowToScrollingArea(HWND hWnd, const RECT& interior, ROWCOL nRow, ROWCOL nCol, CDC* pDC);
  BOOL IsKindOf(const GX_CONTROL_CLASS* pClass) const;
  BOOL IsWndKindOf(CRuntimeClass* pClass);
  // The user attributes every control reads (range check and its message, right-to-left reading).
  static void AddUserAttributes(CGXStylesMap* pStylesMap);

  CGXGridCore* Grid() const { return m_pGrid; }
  // Whether FormatValueText is CGXControl's own: the object is exactly of the class that said so when it was made
  // (a class derived from it may override the formatting). Asked of a made object; the answer is kept, so that a
  // paint does not read the class's type record for each cell.
  bool HasBaseValueFormatting() const {
    signed char answer = m_nBaseFormatting.load(std::memory_order_relaxed);
    if (answer < 0) {
      answer = typeid(*this) == *m_pBaseFormattingClass ? 1 : 0;
      m_nBaseFormatting.store(answer, std::memory_order_relaxed);
    }
    return answer != 0;
  }
  UINT GetID() const { return m_nID; }
  ROWCOL GetRow() const { return m_nRow; }
  ROWCOL GetCol() const { return m_nCol; }

  BOOL m_bRefreshOnSetCurrentCell = FALSE;

protected:
  CGXGridCore* m_pGrid;
  UINT m_nID;
  // Set by the constructor of a class that keeps CGXControl::FormatValueText.
  const std::type_info* m_pBaseFormattingClass = &typeid(CGXControl);
  mutable std::atomic<signed char> m_nBaseFormatting{-1};  // not yet asked
  ROWCOL m_nRow = 0xFFFFFFFF;
  ROWCOL m_nCol = 0xFFFFFFFF;
  CGXStyle* m_pStyle = nullptr;
  BOOL m_bIsActive = FALSE;
  std::vector<CGXChild*>* m_pChildList = nullptr;
  CGXChild* m_pFocusChild = nullptr;
  CGXCellTipBase* m_pCellTip = nullptr;
};

// The display text of a value under the style's number format.
CString& GxFormatValueText(CString& sResult, const CGXStyle& style, LPCTSTR pszValue);
