// CGXCheckBox: a cell drawn as a check box with an optional label (the choice list) that toggles its value on a
// click on the box or the space bar and stores it at once (control ids 52516, 52523). CGXCheckBoxEx (20130, 20131)
// keeps the toggled value in the control until the grid ends editing. The checked text is user attribute 51019
// ("1" when empty), the unchecked text 51020 ("0"); a TriState style makes every other value indeterminate.
#pragma once
#include "grid/engine/cells/control.h"
#include "platform/base/screen_scale.h"
#include "platform/theme/theme_library.h"

class CGXStylesMap;

// Ids of the check box's user attributes and pictures.
enum : UINT {
  GX_ATTR_CHECKBOX_CHECKED = 51019,
  GX_ATTR_CHECKBOX_UNCHECKED = 51020,
  GX_IDB_CHECKBOX_NEW_LOOK = 20024,
  GX_IDB_CHECKBOX_3D = 20025,
  GX_IDB_CHECKBOX_FLAT = 20026,
};

// Bits of the check-box state word.
enum : WORD {
  GX_CHECK_CURRENT = 0x1,
  GX_CHECK_PRESSED = 0x2,
  GX_CHECK_CHECKED = 0x4,
  GX_CHECK_UNCHECKED = 0x8,
};

class CGXCheckBox : public CGXControl {
public:
  CGXCheckBox(CGXGridCore* pGrid, BOOL bDraw3d = FALSE, UINT nBitmapResourceId = 0, UINT nPrintResourceId = 0);
  ~CGXCheckBox() override;
  static const GX_CONTROL_CLASS classCGXCheckBox;
  const GX_CONTROL_CLASS* GetControlClass() const override;

  virtual WORD GetCheckState(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
  virtual void DrawCheckBox(CDC* pDC, CRect rect, WORD nState, UINT nAlign, LPCTSTR pszLabel);
  // Where the 13 x 13 box goes in the interior rectangle, by the label and the alignment flags.
  virtual CRect& CalcBoxRect(CRect& rectBox, CDC* pDC, CRect rect, LPCTSTR pszLabel, UINT nAlign);
  // Bitmap colours to the screen (or print) colours: black the text, red the face, green the frame, light grey the
  // button face.
  virtual COLORREF MapBitmapColor(COLORREF rgb, BOOL bPrint);
  virtual void DrawThemedBox(HTHEME hTheme, CDC* pDC, CRect rect, WORD nState, UINT nAlign, LPCTSTR pszLabel);
  // (Re)loads both strips with their colours mapped; FALSE when the screen strip cannot be loaded.
  virtual BOOL LoadBitmaps();

  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bFlag) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL MouseToFocusChild(UINT nFlags, int x, int y, int nHitState) override;
  BOOL OnLButtonDown(UINT nFlags, int x, int y, UINT nHitState = 0) override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nHitState = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  // The toggle.
  void OnChildButtonClicked(CGXChild* pChild) override;
  void OnGridSysColorChange() override;
  void OnCancelMode() override;

  static void AddUserAttributes(CGXStylesMap* pStylesMap);

  BOOL m_bDraw3d;
  HGLOBAL m_hbmScreen = nullptr;
  HGLOBAL m_hbmPrint = nullptr;
  UINT m_nBitmapResourceId;
  UINT m_nPrintResourceId;
  int m_nCheckBoxSize = platform::ScaleToScreen(13);  // 13 on the classic screen
  BOOL m_bPressed = FALSE;
  CRect m_rectBox;

protected:
  // The value a toggle makes of the old one.
  static CString ToggledValue(const CString& sOld, const CGXStyle& style);
  // Read-only by the grid's rules or by the cell's own style.
  BOOL IsCellReadOnly();
  // The style the mouse and drawing read for the current cell.
  virtual const CGXStyle& CurrentStyle();
  void FreeBitmaps();
};

class CGXCheckBoxEx : public CGXCheckBox {
public:
  CGXCheckBoxEx(CGXGridCore* pGrid, BOOL bDraw3d = FALSE, UINT nBitmapResourceId = 0, UINT nPrintResourceId = 0);
  static const GX_CONTROL_CLASS classCGXCheckBoxEx;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void ShowInCell(BOOL bShow) override;
  BOOL IsShownInCell() override;
  void SetModify(BOOL bModified) override;
  BOOL GetModify() override;
  BOOL StoreValue() override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChildButtonClicked(CGXChild* pChild) override;

  BOOL m_bShown = FALSE;
  BOOL m_bModified = FALSE;

protected:
  const CGXStyle& CurrentStyle() override;
};

// The modify-state store of the controls that keep an edited value (check box and radio buttons with modify
// state): TRUE without a cached style or modification; else the control leaves the cell and the kept value is
// stored over the one cell (SetValueRange, mode 0, type 0, flags 1).
BOOL GxStoreModifiedValue(CGXControl* pControl, const CGXStyle* pCachedStyle, BOOL bModified);
// Shows or hides a modify-state control: switching on while off drops the cached style with notice and fetches it
// again.
void GxShowModifyState(CGXControl* pControl, BOOL& bShown, BOOL bShow);
