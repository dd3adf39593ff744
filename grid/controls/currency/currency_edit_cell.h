// CGXCurrencyEdit: the money-amount cell (control id 52545). Its stored value is a plain decimal text (-1234.50);
// user attributes 51045-51050 and 51054 decide how it shows. Inactive it draws as static text formatted by a hidden
// captive gadget; while edited the currency gadget's window lies over the cell.
#pragma once
#include "grid/controls/currency/currency_edit.h"
#include "grid/controls/static_control.h"
#include "grid/controls/window_cell.h"

class CGXStylesMap;

// The cell's user attributes.
enum : WORD {
  GX_ATTR_CURRENCY_SEPARATORS = 51045,  // thousands then decimal separator; "0" as thousands means none
  GX_ATTR_CURRENCY_OPTIONS = 51046,     // leading zero, decimal line, pad character, drop button ("11 1")
  GX_ATTR_CURRENCY_POSITIVE = 51047,    // positive form 0-3
  GX_ATTR_CURRENCY_NEGATIVE = 51048,    // negative form 0-15
  GX_ATTR_CURRENCY_INT_DIGITS = 51049,  // maximum integer digits, -1 none
  GX_ATTR_CURRENCY_DECIMALS = 51050,    // decimal places
  GX_ATTR_CURRENCY_SYMBOL = 51054,      // currency symbol; a leading "0" means none
};

// Resources: the drop button and the choice lists of the negative and positive forms.
enum : UINT { GX_IDB_CURRENCY_DROP = 20036, GX_IDS_CURRENCY_NEGATIVE = 20064, GX_IDS_CURRENCY_POSITIVE = 20065 };

// The hidden gadget that formats the values of cells that are not being edited.
class CGXCaptiveCurEdit : public CGXBCurrencyEdit {
  DECLARE_DYNAMIC(CGXCaptiveCurEdit)
public:
  CGXCaptiveCurEdit() = default;
};

class CGXCurrencyEdit : public CGXWindowCell<CGXBCurrencyEdit, CGXStatic> {
public:
  CGXCurrencyEdit(CGXGridCore* pGrid, UINT nID);
  ~CGXCurrencyEdit() override;

  static const GX_CONTROL_CLASS classCGXCurrencyEdit;
  static void AddUserAttributes(CGXStylesMap* pStylesMap);
  // The style bits the windows are created with when set-up creates them (the factory passes WS_CHILD).
  void SetCreateStyle(DWORD dwStyle) { m_dwCreateStyle = dwStyle; }

  // ---- window side --------------------------------------------------------------------------------------------
  // A locale format with the style's attributes, handed to the target (this gadget when null).
  virtual void ApplyStyleToFormat(CGXBCurrencyEdit* pTarget, const CGXStyle& style);
  // Creates the gadget and the captive gadget windows; throws the resource exception when the class fails.
  virtual BOOL CreateControl(DWORD dwStyle);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The signed amount as the canonical value text with the format's decimal places.
  static CString CanonicalText(double dValue, int nDecimals);
  CGXCaptiveCurEdit& GetCaptive() { return m_captive; }

  // ---- control side -------------------------------------------------------------------------------------------
  const GX_CONTROL_CLASS* GetControlClass() const override;
  CRuntimeClass* GetWndRuntimeClass() override;
  void ShowInCell(BOOL bShow) override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  BOOL ValidateValue() override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                  const CGXStyle* pOldStyle) override;
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL Copy() override;
  BOOL Paste() override;
  BOOL Cut() override;
  BOOL GetStyleValueText(ROWCOL nRow, ROWCOL nCol, LPARAM lExtra, const CGXStyle& style, CString& sText) override;
  BOOL FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) override;
  BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  BOOL GetSelectedText(CString& sText) override;
  BOOL ForwardCommand(WPARAM wParam, LPARAM lParam) override;
  void OnGridWinIniChange(LPCTSTR pszSection) override;

  // The character under a grid-window point in the laid-out window text, -1 when none.
  int CharFromPoint(CPoint point);

protected:
  BOOL ControlReadOnly() { return CGXStatic::IsReadOnly(); }
  void OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnWndChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnWndLButtonDown(UINT nFlags, CPoint point);
  LRESULT OnWndSetText(LPCTSTR pszText);
  // The cell's stored amount under the style's format; FALSE when the value is empty or no amount.
  BOOL StoredAmount(const CGXStyle& style, double& dAmount, BOOL& bNegative);
  // The text with its first "." as the format's decimal separator.
  static CString Localized(const CString& sValue, const Format& format);
  void SelectAllInWindow() { CGXBCurrencyEdit::SetSel(0, -1); }

  UINT m_nWndID;
  HFONT m_hCellFont = nullptr;
  int m_nLineHeight = 0;
  int m_nMaxCharWidth = 0;
  CString m_sReplace;
  DWORD m_dwSpare[3] = {0, 0, 1};
  BOOL m_bNumericFind = FALSE;
  ROWCOL m_nLastFoundRow = 0;
  BOOL m_bInitialising = FALSE;
  CGXCaptiveCurEdit m_captive;
  BOOL m_bButtonHitOverride = FALSE;
  DWORD m_dwCreateStyle = 0;
  Format m_localeFormat{TRUE};
};
