// CGXComboBox: the edit cell with a drop-down button at its right and a list of the style's choices that drops
// down below the cell in a CGXGridCombo pop-up. The combo flags decide what is stored: 1 the text must be a
// choice, 2 free text, 4 the chosen line's zero-based index, 8 its one-based index, 16 the index is stored and its
// choice shown (with 4 or 8 for the base).
#pragma once
#include "grid/controls/combo/combo_list_box.h"
#include "grid/controls/edit/edit_control.h"

class CGXComboBoxButton;
class CGXGridCombo;

enum : UINT {
  GXCOMBO_TEXTFIT = 1,
  GXCOMBO_NOTEXTFIT = 2,
  GXCOMBO_ZEROBASED = 4,
  GXCOMBO_ONEBASED = 8,
  GXCOMBO_DISPLAYCHOICE = 16,
};

class CGXComboBox : public CGXEditControl {
public:
  CGXComboBox(CGXGridCore* pGrid, UINT nEditID, UINT nListBoxID, UINT nFlags);
  ~CGXComboBox() override;

  static const GX_CONTROL_CLASS classCGXComboBox;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void ShowInCell(BOOL bShow) override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  void Deactivate() override;
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  BOOL GetValue(CString& sValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL ValidateWindowText(const CString& sText) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  LRESULT OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message, LPARAM lExtra) override;
  void OnChildButtonClicked(CGXChild* pChild) override;
  void OnScrollMessage(UINT nMessage) override;
  void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) override;

  // ---- window side ------------------------------------------------------------------------------------------
  virtual CGXGridCombo* CreateDropDownWindow(CWnd* pGridWnd, const RECT& rect);
  virtual CWnd* CreateListBox(CWnd* pParent, UINT nID);
  virtual void DropDown(BOOL bShow);
  virtual BOOL IsDroppedDown();
  virtual CGXGridCombo* GetDropDown();
  virtual void TakeListSelection(CWnd* pList);
  virtual void FillListBox(CWnd* pList);
  // Left and right of the cell, from the cell's bottom down by the grid's drop-down height.
  virtual void GetDropDownRect(CRect& rect, const CRect& rectCell);
  virtual void DestroyDropDown(CGXGridCombo* pDropDown);

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  BOOL m_bFillWithChoiceList = TRUE;
  BOOL m_bButtonOnCurrentCellOnly = FALSE;
  BOOL m_bButtonEverywhere = FALSE;
  UINT m_nComboFlags;
  DWORD m_dwListBoxStyle = 0;
  BOOL m_bDisplayOnly = FALSE;
  BOOL m_bSizeToFont = TRUE;
  CGXComboBoxButton* m_pButton;
  UINT m_nListBoxID;
  CGXGridCombo* m_pDropDownWnd = nullptr;
  CFont* m_pListFont;
  int m_nTextHeight = 0;
  int m_nButtonMargin = 1;

protected:
  // The list inside the open pop-up, null while closed.
  CWnd* DropDownList();
  // The choices of a style that has any, else null.
  static const CString* Choices(const CGXStyle* pStyle);
  BOOL MapsToChoice() const { return m_bFillWithChoiceList && (m_nComboFlags & (GXCOMBO_TEXTFIT | GXCOMBO_DISPLAYCHOICE)); }
  // The choice a text names (exact or as its beginning), mapped to "%d" of its index under flag 16; empty when none.
  CString MapToChoice(const CString& sText, const CString& sChoices);
  int MeasureTextHeight(const CGXStyle& style);
  LRESULT OnListChoose();
  LRESULT OnListClose(BOOL bKeepFocus);
  LRESULT OnListSelChange();
  LRESULT OnListKillFocus(HWND hNewFocus);
  // Shows the cell for editing when the grid allows it; FALSE when refused.
  BOOL ShowForDropDown();
};

// Raises a flag of the grid for a scope and puts back what it found.
class CGXScopedFlag {
public:
  CGXScopedFlag(BOOL& flag, BOOL value = TRUE) : m_flag(flag), m_old(flag) { flag = value; }
  ~CGXScopedFlag() { m_flag = m_old; }
  CGXScopedFlag(const CGXScopedFlag&) = delete;
  CGXScopedFlag& operator=(const CGXScopedFlag&) = delete;

private:
  BOOL& m_flag;
  BOOL m_old;
};

