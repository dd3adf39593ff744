// CGXTabbedComboBoxWnd: the combo box window cell whose choices are rows of tab-separated fields. The window's
// owner-drawn list shows the rows in aligned columns, under a header line when the style asks for one; one field of
// the chosen row is stored (the value column), another is shown and typed (the display column).
// CGXTabbedCBEditWnd takes over the window's edit field: it shows only the first field and completes typed text.
#pragma once
#include <vector>

#include "grid/controls/combo/combo_box_wnd.h"

class CGXStylesMap;
class CGXTabbedLBoxHeader;

class CGXTabbedCBEditWnd : public CGXComboEditPart {
protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CGXTabbedComboBoxWnd : public CGXComboBoxWnd {
public:
  explicit CGXTabbedComboBoxWnd(CGXGridCore* pGrid);
  ~CGXTabbedComboBoxWnd() override;

  static const GX_CONTROL_CLASS classCGXTabbedComboBoxWnd;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  static void AddUserAttributes(CGXStylesMap* pStylesMap);
  // nType 2 (editable) or 3 (drop-down list); the window is owner-drawn with variable item heights.
  BOOL CreateControl(DWORD nType, UINT nID) override;

  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL ValidateValue() override;
  void GetCurrentText(CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL ValidateWindowText(const CString& sText) override;
  BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                  const CGXStyle* pOldStyle) override;
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  void OnChildButtonClicked(CGXChild* pChild) override;
  HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) override;

  void FillWindowList(const CGXStyle* pStyle) override;
  void AdjustWindowRect(CRect& rectOut, const CRect& rect) override;
  int DroppedListHeight(int nLineHeight, int nItems) override;
  BOOL IsPlacedAt(const CRect& rect) override;
  BOOL ProcessWindowKey(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT) override { return -1; }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // Read-only on: the window disabled, its edit field read-only; off: both usable.
  void SetReadOnlyState(BOOL bReadOnly);
  CGXTabbedLBoxHeader* GetHeader() const { return m_pHeader; }
  const CRect& GetLastListRect() const { return m_rectLastList; }

  int m_nValueCol = 0;
  int m_nDisplayCol = 0;
  BOOL m_bShowAllCols = TRUE;
  BOOL m_bHeaderLine = TRUE;
  int m_nSortCol = -1;
  CString m_sColWidths;
  COLORREF m_rgbGridLine = RGB(192, 192, 192);
  COLORREF m_rgbItemBack = RGB(255, 255, 255);
  COLORREF m_rgbItemText = RGB(0, 0, 0);
  CRect m_rectLastList;
  int m_nListWidth = 0;
  CGXTabbedCBEditWnd* m_pEditWnd = nullptr;
  int m_nTabCount = 0;
  std::vector<int> m_anTabs;
  CGXTabbedLBoxHeader* m_pHeader;
  BOOL m_bSkipPlacing = FALSE;
  BOOL m_bMeasureSuspended = FALSE;
  CString m_sItemAdding;

protected:
  // The text an inactive cell shows in place of a list item (the list holds the active cell's rows only).
  const CString* m_pInactiveText = nullptr;
  void HideHeader();
  void PlaceList(CWnd* pList);
};
