// The edit cell with one change each: CGXPasswordControl masks its text, CGXVScrollEdit always has a vertical
// scroll bar, CGXHotSpotEdit carries a small button at the top right, CGXSpinEdit two arrows that step a whole
// number between optional bounds.
#pragma once
#include "grid/controls/edit/edit_control.h"

class CGXHotSpotButton;
class CGXUpArrowButton;
class CGXDownArrowButton;

class CGXPasswordControl : public CGXEditControl {
public:
  explicit CGXPasswordControl(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXPasswordControl;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  DWORD CalcEditStyle(RECT* pRect, int& nHeight) override;
  BOOL CreateEditWindow(DWORD dwStyle, const RECT* pRect) override;
  // One password character per character while masking.
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  void SetValue(LPCTSTR pszValue) override;
  // Nothing ever reaches the clipboard.
  BOOL Copy() override;
  BOOL Cut() override;
  BOOL TestValueEmpty(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, BOOL bWantFilled) override;

  BOOL m_bMask = TRUE;
  char m_chPassword = '*';

protected:
  void OnWndLButtonDown(UINT nFlags, CPoint point) override;
};

class CGXVScrollEdit : public CGXEditControl {
public:
  explicit CGXVScrollEdit(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXVScrollEdit;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  DWORD CalcEditStyle(RECT* pRect, int& nHeight) override;
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
};

class CGXHotSpotEdit : public CGXEditControl {
public:
  explicit CGXHotSpotEdit(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXHotSpotEdit;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;

  CGXHotSpotButton* m_pButton;
};

class CGXSpinEdit : public CGXEditControl {
public:
  explicit CGXSpinEdit(CGXGridCore* pGrid);
  static const GX_CONTROL_CLASS classCGXSpinEdit;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  void LayoutChildren(ROWCOL nRow, ROWCOL nCol, const RECT& rectInterior) override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL OnLButtonDown(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  void OnChildButtonClicked(CGXChild* pChild) override;
  // Registers the bounds, start value and wrap attributes.
  static void AddUserAttributes(CGXStylesMap* pStylesMap);
  // Reads the attributes from the cached style, as each press does.
  void ReadSpinAttributes();
  // One step from a text: up or down, within the bounds, wrapping when asked, within 32 bits.
  LONG Step(const CString& sText, BOOL bUp) const;

  CGXUpArrowButton* m_pUpButton;
  CGXDownArrowButton* m_pDownButton;
  LONG m_nWrap = 0;
  LONG m_nMin = 0;
  LONG m_nMax = 0;
  BOOL m_bHasMin = FALSE;
  BOOL m_bHasMax = FALSE;
  BOOL m_bHasStart = FALSE;
  LONG m_nStart = 0;
};

// User attributes of spin cells.
enum : UINT {
  GX_ATTR_SPIN_MIN = 51014,
  GX_ATTR_SPIN_MAX = 51015,
  GX_ATTR_SPIN_WRAP = 51016,
  GX_ATTR_SPIN_START = 51021,
};
