// CGXTabbedComboBox: a combo cell whose choices are rows of tab-separated fields. One field of the chosen row is
// stored (the value column), another is shown and typed (the display column); the drop-down list shows the rows in
// aligned columns, optionally under a header line and sorted by one column. Row lookups may go through maps kept
// in the grid parameter under a cache id.
#pragma once
#include <functional>
#include <vector>

#include "grid/controls/combo/combo_box.h"
#include "platform/collections/maps.h"

class CGXStylesMap;
class CGXTabbedComboBox;
class CGXTabbedLBoxHeader;

// User attributes of the tabbed combo cells.
enum : WORD {
  GX_ATTR_TABLIST_KEYCOL = 51028,
  GX_ATTR_TABLIST_TEXTCOL = 51029,
  GX_ATTR_TABLIST_SHOWALLCOLS = 51030,
  GX_ATTR_TABLIST_TITLE = 51031,
  GX_ATTR_TABLIST_COLWIDTHS = 51032,
  GX_ATTR_TABLIST_SORTCOL = 51033,
  GX_ATTR_TABLIST_CACHEID = 51055,
};

// The drop-down list: owner-drawn rows painted from its owner's columns.
class CGXTabbedComboLBox : public CGXComboListBox {
  DECLARE_DYNAMIC(CGXTabbedComboLBox)
public:
  explicit CGXTabbedComboLBox(CGXTabbedComboBox* pOwner);
  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
  int CompareItem(LPCOMPAREITEMSTRUCT) override { return -1; }

  CGXTabbedComboBox* m_pTabbedOwner;
};

class CGXTabbedComboBox : public CGXComboBox {
public:
  explicit CGXTabbedComboBox(CGXGridCore* pGrid);
  ~CGXTabbedComboBox() override;

  static const GX_CONTROL_CLASS classCGXTabbedComboBox;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  static void AddUserAttributes(CGXStylesMap* pStylesMap);

  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL ValidateValue() override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL ValidateWindowText(const CString& sText) override;
  // A character typed on the cell completes a display field, as one typed in its window does.
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                  const CGXStyle* pOldStyle) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  // The widest and tallest display field of the rows, grown by the style's borders (no room for the button).
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;

  CGXGridCombo* CreateDropDownWindow(CWnd* pGridWnd, const RECT& rect) override;
  CWnd* CreateListBox(CWnd* pParent, UINT nID) override;
  void DropDown(BOOL bShow) override;
  void TakeListSelection(CWnd* pList) override;
  void FillListBox(CWnd* pList) override;
  void GetDropDownRect(CRect& rect, const CRect& rectCell) override;
  void DestroyDropDown(CGXGridCombo* pDropDown) override;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  // The columns a style names (the attributes, with their defaults).
  struct Columns {
    int nValue = 0, nDisplay = 0, nSort = -1, nCacheId = 0;
    BOOL bShowAll = TRUE, bHeader = FALSE;
    CString sWidths;
  };
  static Columns ReadColumns(const CGXStyle& style);
  // The row whose field (value or display column) equals the text (bExact) or begins with it; through the cache's
  // map for exact look-ups when the columns name a cache id. FALSE when none.
  BOOL FindRow(const CString& sText, BOOL bDisplay, const Columns& cols, const CGXStyle& style, BOOL bExact,
               CString& sRow);
  static CString Field(LPCTSTR pszRow, int nField);
  // The widest and tallest display field of the style's rows in its font (a one-line height without rows), grown
  // by the style's borders.
  static SIZE RowsContentSize(CGXControl& control, BOOL bFill, CDC* pDC, const CGXStyle& style,
                              const CGXStyle* pStandardStyle);
  // Lays the rows of the (sorted) choices out as the tabbed lists show them: every row but a header line goes to
  // add, measured in pDC's font; gives the header line, the tab stops and the list's total width.
  static void LayoutRows(CDC* pDC, const CString& sChoices, const Columns& cols,
                         const std::function<void(const CString&)>& add, CString& sHeader, std::vector<int>& anTabs,
                         int& nListWidth);

  int m_nValueCol = 0;
  int m_nDisplayCol = 0;
  BOOL m_bShowAllCols = TRUE;
  BOOL m_bHeaderLine = TRUE;
  int m_nSortCol = -1;
  CString m_sColWidths;
  COLORREF m_rgbGridLine = RGB(192, 192, 192);
  COLORREF m_rgbItemBack = RGB(255, 255, 255);
  COLORREF m_rgbItemText = RGB(0, 0, 0);
  BOOL m_bAutoComplete = TRUE;
  int m_nRowHeight = 10;
  int m_nFilledCacheId = 0;
  int m_nFilledChanges = -1;
  int m_nListWidth = 0;
  int m_nTabCount = 0;
  std::vector<int> m_anTabs;
  CGXTabbedLBoxHeader* m_pHeader;
  BOOL m_bListFilled = FALSE;
  CGXTabbedComboLBox* m_pTabbedList = nullptr;
  CGXGridCombo* m_pPopup = nullptr;

protected:
  // The map of an array (0 values, 1 display texts) for the cache id, built from the style's rows on first use.
  CMapStringToString* CacheMap(int nArray, const Columns& cols, const CGXStyle& style);
  void PlaceHeader();
  void AutoComplete();
};
