// Radio-button cells: the lines of the style's choice list as a group of radio buttons, the cell's value the
// 0-based index of the selected choice. CGXRadioButton (52515, 52524) stores a new selection at once;
// CGXRadioButtonEx (20137, 20136) keeps it until the grid ends editing, lays the group out vertically or
// horizontally (user attribute 51057) with the text right or left of its button (52568), and takes a click anywhere
// in its covered block for the block's top-left cell.
#pragma once
#include <vector>

#include "grid/engine/cells/control.h"
#include "platform/gdi/gdi_object.h"

class CGXStylesMap;

enum : UINT {
  GX_ATTR_RADIO_ORIENTATION = 51057,  // "1": one row (Horizontal); else one choice per row
  GX_ATTR_RADIO_TEXT_SIDE = 52568,    // "1": the text left of its button (Right); else after it
  GX_IDB_RADIO_BUTTONS = 20019,
};

// One laid-out choice: its button (13 x 13), its text and the slot both take.
struct GX_RADIO_CHOICE {
  CString text;
  CRect button, label, slot;
};

class CGXRadioButton : public CGXControl {
public:
  CGXRadioButton(CGXGridCore* pGrid, BOOL bDraw3dFrame = FALSE);
  static const GX_CONTROL_CLASS classCGXRadioButton;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bFlag) override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nHitState = 0) override;
  BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) override;

  int m_nRadioBtns = 0;
  BOOL m_bDraw3dFrame;

protected:
  // The choices laid out in the interior with the DC's font; the choice count is remembered.
  virtual std::vector<GX_RADIO_CHOICE> LayoutChoices(CDC* pDC, const CRect& interior, const CGXStyle& style);
  // Makes the index the selection: stored at once here, kept in the control by the modify-state variant.
  virtual BOOL SelectChoice(int nIndex, UINT nStoreFlags);
  // The style whose value is the selection of the current cell.
  virtual const CGXStyle& CurrentStyle();
  void DrawButton(CDC* pDC, const CRect& button, BOOL bSelected, const CGXStyle& style);
  CBitmap m_strip;
};

class CGXRadioButtonEx : public CGXRadioButton {
public:
  CGXRadioButtonEx(CGXGridCore* pGrid, BOOL bDraw3dFrame = FALSE);
  static const GX_CONTROL_CLASS classCGXRadioButtonEx;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void ShowInCell(BOOL bShow) override;
  BOOL IsShownInCell() override;
  void SetModify(BOOL bModified) override;
  BOOL GetModify() override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;
  BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL WantsCoveredCellClicks() override;
  static void AddUserAttributes(CGXStylesMap* pStylesMap);

  BOOL m_bShown = FALSE;
  BOOL m_bModified = FALSE;

protected:
  std::vector<GX_RADIO_CHOICE> LayoutChoices(CDC* pDC, const CRect& interior, const CGXStyle& style) override;
  BOOL SelectChoice(int nIndex, UINT nStoreFlags) override;
  const CGXStyle& CurrentStyle() override;
  // The kept value changed: redraw, modified, tell the grid.
  void KeptValueChanged();
};
