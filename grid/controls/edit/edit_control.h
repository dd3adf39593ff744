// CGXEditControl: the grid's text cell (control id 52512 and every id the factory does not know). Inactive it
// draws as a static cell; while edited one "EDIT" child window of the grid lies over the cell's interior and takes
// the keys, handing to the grid every key that leaves the text. One window per control object, re-created only
// when the window style the text needs changes.
#pragma once
#include "grid/controls/static_control.h"
#include "grid/controls/window_cell.h"
#include "platform/framework/wrappers/edit_ctrl.h"
#include "platform/gdi/gdi_object.h"

// Set while an input-method composition is open in an edit cell: the cell then skips its drawing.
extern BOOL GX_IME_COMPOSING;

class CGXEditControl : public CGXWindowCell<CEdit, CGXStatic> {
public:
  CGXEditControl(CGXGridCore* pGrid, UINT nID);
  ~CGXEditControl() override;

  static const GX_CONTROL_CLASS classCGXEditControl;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  CRuntimeClass* GetWndRuntimeClass() override;
  void ShowInCell(BOOL bShow) override;
  void SetModify(BOOL bModified) override;
  BOOL GetModify() override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  BOOL NotifyEndEditing() override;
  BOOL TestValueEmpty(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bWantFilled) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags = kUpdateInvalidate,
                   const CGXStyle* pStyle = nullptr) override;
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL Copy() override;
  BOOL FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) override;
  BOOL GetSelectedText(CString& sText) override;
  BOOL ForwardCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL TestInsertion(const CString& sText) override;

  // ---- window side --------------------------------------------------------------------------------------------
  // Under a number style: the parsed number as "%.14g" with "." as decimal point, 1; else 0.
  virtual BOOL NormalizeNumberText(CString& sText, const CGXStyle* pStyle, double* pValue = nullptr);
  // Under a number style: the first "." becomes the locale's decimal separator, 1; else 0.
  virtual BOOL LocalizeNumberText(CString& sText, const CGXStyle* pStyle);
  virtual BOOL IsNumberFormat(const CGXStyle* pStyle);
  // 1: the window processes the character, then the grid sees it; 0: the pending input (when any) is inserted.
  virtual BOOL FilterChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual BOOL CreateEditWindow(DWORD dwStyle, const RECT* pRect);
  virtual DWORD CalcEditStyle(RECT* pRect, int& nHeight);

  void UpdateEditStyle();
  int GetLastVisibleLine();
  // The character under a grid-window point in the cell's laid-out text, -1 outside the text.
  int CharFromPoint(CPoint point);
  void SetVertScrollBar(BOOL b) { m_bVertScrollBar = b; }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  void OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnWndChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnWndLButtonDown(UINT nFlags, CPoint point);
  void OnEditStyleChanged(int nStyleType, const STYLESTRUCT* pStyle);
  // The window text with sInsert in place of the selection (the whole text when the selection end is -1).
  CString TextWithInsertion(const CString& sInsert);
  // Shows the window in the cell when editing may start; TRUE when shown.
  BOOL StartEditing();
  void SetCaretAfterShow(int nStart, int nEnd);
  BOOL GridHasFocus();
  void SetFocusLocked(CWnd* pWnd);

  BOOL m_bAutoSize = FALSE;
  BOOL m_bVertScrollBar = FALSE;
  BOOL m_bForceLeft = FALSE;
  UINT m_nWndID;
  CFont* m_pFont;
  COLORREF m_rgbHighlight;
  DWORD m_dwEditStyle = 0;
  UINT m_nAlignment = 0;
  BOOL m_bUpdateEditStyle = FALSE;
  int m_nLineHeight = 0;
  int m_nMaxCharWidth = 0;
  COLORREF m_rgbBackground = RGB(255, 255, 255);
  BOOL m_bAllowEnter = FALSE;
  BOOL m_bWrapText = FALSE;
  int m_nRTL = 0;
  CString* m_psPendingInput;
  BOOL m_bInserting = FALSE;
  UINT m_nMaxLength = 0;
  BOOL m_bRefreshedByFloating = FALSE;
};
