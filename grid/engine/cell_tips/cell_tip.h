// Cell tips: whether a cell's content fits it, and where, how large and in which font its tip window shows the
// whole content. The window is shown and hidden by the code that follows the mouse.
#pragma once
#include "grid/model/base/range.h"
#include "platform/base/geometry.h"
#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi_types.h"
#include "platform/text/cstring.h"

class CGXControl;
class CGXGridCore;
class CGXStyle;

// The pop-up that shows a cell's whole text (type 1) or bitmap (type 2).
class CGXCellTipWnd : public CWnd {
public:
  explicit CGXCellTipWnd(CGXGridCore* pGrid = nullptr, int nType = 1) : m_pGrid(pGrid), m_nType(nType) {}
  ~CGXCellTipWnd() override;
  // A hidden pop-up owned by pParent.
  BOOL Create(CWnd* pParent);

  void SetTipFont(const LOGFONT& lf) { m_lfTip = lf; }
  void SetTextRect(const RECT& rect) { m_rectText = rect; }
  void SetTipFlags(DWORD dwFlags) { m_dwFlags = dwFlags; }
  void SetCellRect(const RECT& rect) { m_rectCell = rect; }
  // The text drawn, which is also the window's text.
  void SetTipText(LPCTSTR pszText);
  // Moves (hidden, not activated, not redrawn) to a screen rectangle or point.
  void MoveToRect(const RECT& rect);
  void MoveTo(int x, int y);

  CGXGridCore* m_pGrid;
  int m_nType;
  CString m_sText;
  LOGFONT m_lfTip{};
  RECT m_rectCell{}, m_rectText{};
  DWORD m_dwFlags = 0;
  // Where the last move placed the tip (screen), also without a window.
  RECT m_rectTip{};
  // Following the mouse (the grid core calls these): Track starts over for the cell the mouse entered and, once
  // the mouse has rested there, shows the tip when the cell needs one; Hide puts it away and forgets the cell;
  // Reshow brings the tip of the tracked cell back after it went while the mouse was off the grid.
  void Track(ROWCOL nRow, ROWCOL nCol);
  void Hide();
  void Reshow();
  // The cell tracked (0xFFFFFFFF: none) and whether it showed a tip.
  ROWCOL m_nRow = 0xFFFFFFFF, m_nCol = 0xFFFFFFFF;
  BOOL m_bNeeded = FALSE;
  // The rest before a tip shows; while shown, a timer looks whether the mouse is still over the cell.
  enum { kLeaveTimer = 1, kLeaveCheckMs = 100, kRestTimer = 2, kRestMs = 400 };

protected:
  afx_msg void OnPaint();
  // The tip lets the mouse through to the grid beneath it, and goes once the mouse has left its cell.
  afx_msg LRESULT OnNcHitTest(CPoint point);
  afx_msg void OnTimer(UINT_PTR nIDEvent);
  DECLARE_MESSAGE_MAP()

private:
  // Lays the tip out for the tracked cell and shows it when the cell needs one.
  void ShowForCell();
  void Show();
};

class CGXCellTipBase {
public:
  virtual ~CGXCellTipBase() = default;
  virtual BOOL NeedsTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) = 0;
  virtual int GetTipType(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) = 0;
  virtual void LayoutTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip) = 0;
};

// The tip of one cell control (it owns the object).
class CGXCellTipStatic : public CGXCellTipBase {
public:
  explicit CGXCellTipStatic(CGXControl* pControl) : m_pControl(pControl) {}
  BOOL NeedsTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  int GetTipType(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  void LayoutTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip) override;

  CGXControl* m_pControl;

protected:
  void LayoutTextTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip);
  void LayoutBitmapTip(ROWCOL nRow, ROWCOL nCol, const CGXStyle& style, CGXCellTipWnd* pTip);
};

// Fit bits of a cell's text: 1 wider, 2 taller than the visible interior; 4 the cell passes the grid window's
// left or right edge, 8 its top or bottom; 16 the screen's width, 32 its height.
enum : DWORD {
  GX_TIP_WIDER = 1,
  GX_TIP_TALLER = 2,
  GX_TIP_CUT_HORZ = 4,
  GX_TIP_CUT_VERT = 8,
  GX_TIP_OFFSCREEN_HORZ = 16,
  GX_TIP_OFFSCREEN_VERT = 32
};
DWORD GxCellTipTestTextFit(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
// Whether the cell's bitmap is larger than the cell without its borders.
BOOL GxCellTipTestBitmapFit(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
// A "#BMP" value in a control whose window is not an edit.
BOOL GxCellTipIsBitmapCell(CGXControl* pControl, const CGXStyle& style);
// The cell rectangle less its borders (grid window coordinates).
RECT GxCellTipGetBorderlessRect(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
// The control's interior rectangle in screen coordinates.
RECT GxCellTipGetInteriorScreenRect(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
// The text's extent in the font, wrapped to nWidth when the style wraps.
SIZE GxCellTipMeasureText(const CString& sText, const LOGFONT& lf, const CGXStyle& style, int nWidth);
// The cell's display text through its control.
CString GxGetControlCellText(CGXControl* pControl, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style);
// The style's font scaled by the grid's zoom.
void GxCellTipGetFont(CGXControl* pControl, const CGXStyle& style, LOGFONT& lf);
