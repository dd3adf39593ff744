// CGXListBox: the cell shows the lines of its choice list with the line equal to its value inverted. While the
// cell is edited one "LISTBOX" child of the grid window lies over it and the user picks a line there; the chosen
// line's text is stored when the cell is left.
#pragma once
#include "grid/controls/window_cell.h"
#include "grid/engine/cells/control.h"
#include "platform/framework/wrappers/list_box_ctrl.h"
#include "platform/gdi/gdi_object.h"

class CGXListBox : public CGXWindowCell<CListBox, CGXControl> {
public:
  CGXListBox(CGXGridCore* pGrid, UINT nID);
  ~CGXListBox() override;

  static const GX_CONTROL_CLASS classCGXListBox;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  CRuntimeClass* GetWndRuntimeClass() override;
  // ---- the value: the chosen line's text ---------------------------------------------------------------------
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;

  // ---- drawing: the choice lines inside the frame ------------------------------------------------------------
  RECT& GetInteriorRect(RECT& rect, ROWCOL nRow, ROWCOL nCol, const RECT* pCellRect = nullptr,
                        const CGXStyle* pStyle = nullptr) override;
  SIZE& AddBorderToSize(SIZE& size, int cx, int cy, const CGXStyle& style) override;
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;

  // ---- mouse, keys and commands ------------------------------------------------------------------------------
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL ProcessKeys(UINT nMessage, UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL ForwardCommand(WPARAM wParam, LPARAM lParam) override;

  // ---- window side ------------------------------------------------------------------------------------------
  virtual void FillList();
  virtual BOOL CreateListWindow();

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  UINT m_nWndID;
  CFont* m_pFont;
  COLORREF m_rgbHighlight;
  COLORREF m_rgbBackground = RGB(255, 255, 255);

protected:
  // b of the interior: half the frame width, at least 2.
  static int FrameMargin();
  // Shows the window over the cell after a click and replays the click in it.
  void ClickIntoWindow(UINT nFlags, int x, int y, BOOL bPost);
  void OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
};
