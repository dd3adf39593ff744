// CGXComboBoxWnd: a real "COMBOBOX" window laid over the current cell while it is edited; every other cell draws
// as a static cell with the drop-down button (or, for an owner-drawn window, through its DrawItem). The value is
// the chosen text, or with an index base the chosen index plus that base. CGXComboEditPart takes over the combo's
// edit field so that its keys and its loss of focus reach the cell.
#pragma once
#include "grid/controls/static_control.h"
#include "grid/controls/window_cell.h"
#include "platform/framework/wrappers/combo_box_ctrl.h"
#include "platform/framework/wrappers/edit_ctrl.h"
#include "platform/gdi/gdi_object.h"

class CGXComboBoxWnd;
class CGXComboBoxWndButton;

class CGXComboEditPart : public CEdit {
public:
  CGXComboBoxWnd* m_pCombo = nullptr;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CGXComboBoxWnd : public CGXWindowCell<CComboBox, CGXStatic> {
public:
  explicit CGXComboBoxWnd(CGXGridCore* pGrid);
  ~CGXComboBoxWnd() override;

  static const GX_CONTROL_CLASS classCGXComboBoxWnd;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  CRuntimeClass* GetWndRuntimeClass() override;
  // Creates the button and the window (hidden, a child of the grid window); FALSE when the window fails.
  virtual BOOL CreateControl(DWORD dwStyle, UINT nID);

  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  // The widest choice line (bHeight 0) or one text line (bHeight set), with the button's room; empty when
  // owner-drawn.
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags = kUpdateInvalidate,
                   const CGXStyle* pStyle = nullptr) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChildButtonClicked(CGXChild* pChild) override;
  // Find and replace work on the window's value text and the saved selection; an owner-drawn window takes no part.
  BOOL FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) override;
  BOOL GetSelectedText(CString& sText) override;
  BOOL ForwardCommand(WPARAM wParam, LPARAM lParam) override;
  void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) override;
  BOOL ValidateWindowText(const CString& sText) override;

  // ---- window side ------------------------------------------------------------------------------------------
  virtual void AdjustWindowRect(CRect& rectOut, const CRect& rect);
  // 1 when the key went to the grid (or closed the list), 0 when the window processes it.
  virtual BOOL ProcessWindowKey(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void DropDownIfPending();
  // Refills the list from the style's choices on activation (one item per line here).
  virtual void FillWindowList(const CGXStyle* pStyle);
  // How far the window reaches below its text field so that the dropped list shows up to 8 items.
  virtual int DroppedListHeight(int nLineHeight, int nItems);
  // TRUE when the window already stands at the rectangle (grid-window coordinates) and need not be placed again.
  virtual BOOL IsPlacedAt(const CRect& rect);

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The text the window stands for: the edit text of an editable combo, else the selected item's.
  CString WindowValueText();
  BOOL IsOwnerDrawn() const { return m_hWnd && (GetStyle() & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)); }
  BOOL IsDropDownList() const { return m_hWnd && (GetStyle() & 3) == CBS_DROPDOWNLIST; }

  int m_nBorderWidth;
  BOOL m_bFillWithChoiceList = TRUE;
  BOOL m_bWantArrowKeys = FALSE;
  BOOL m_bLineHeightButton = FALSE;
  int m_nIndexValue = -1;
  BOOL m_bDispChoice = FALSE;
  BOOL m_bDropDownOnClick = TRUE;
  BOOL m_bButtonEverywhere = FALSE;
  BOOL m_bPlainInactive = TRUE;
  BOOL m_bInset = FALSE;
  BOOL m_bPlainItems = TRUE;
  CGXComboEditPart m_wndEditPart;
  // The edit part in use: a derived control may subclass the edit field with its own.
  CGXComboEditPart* m_pEditPart = &m_wndEditPart;
  CGXComboBoxWndButton* m_pButton = nullptr;
  CFont m_font;
  COLORREF m_rgbBackground = 0;
  int m_nSelStart = 0;
  int m_nSelEnd = -1;
  BOOL m_bDropDownPending = FALSE;
  int m_nLineHeight = 0;
  BOOL m_bFrame = TRUE;
  CString m_sTextAtDropDown;
  int m_nIndexAtDropDown = -1;
  // Where the window was last placed (grid-window coordinates, list included); a repaint that would place it
  // there again leaves it alone, so that placing it (which repaints the cell under it) cannot repeat forever.
  CRect m_rectPlaced;

protected:
  void RestoreDropDownValues();
  // The saved selection, also given to the edit field when there is one.
  void SetSavedSelection(int nStart, int nEnd);
  // The formatted text of a cell that is not shown (the style composed when the search gives none).
  CString FormattedCellText(const CGXStyle* pStyle, ROWCOL nRow, ROWCOL nCol);
  void OpenListOnClick();
  // Shows the control (FALSE when editing may not start) and opens its list as a click on its button does.
  BOOL OpenListAtButton();
  // Posts a click 5 pixels inside the button (its rectangle before the window was placed) to the window, which
  // opens its list.
  void PostButtonClick(const CRect& button);
  CRect ButtonRect();
};
