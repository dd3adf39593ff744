// CGXRichEditCtrl: the rich text cell (control id 52534). The value is an RTF document; the current cell is edited
// in a rich-edit window over the cell, every other cell is rendered from its RTF. Four hidden rich-edit windows
// serve cells without a window: 1 draws inactive cells, 2 turns values into plain text and formats whole values, 3
// measures content, 4 reads the formats of inactive values. Font, text colour and horizontal alignment given to
// the cell through styles become formatting inside the RTF, never style attributes.
#pragma once
#include "grid/controls/window_cell.h"
#include "grid/engine/cells/control.h"
#include "platform/framework/wrappers/rich_edit_ctrl.h"

// Set while a paste, a draw or a style-driven stream runs and after a click in the window; size requests of the
// window are ignored meanwhile.
extern BOOL GxRichEditBusy;
// "Rich Text Format", registered once.
extern const UINT GxRichTextClipboardFormat;

// A plain text as a complete RTF document: "{\rtf1 " + text + "}" with "\", "{" and "}" escaped, tabs and line
// breaks as control words and non-ASCII characters as \uN? units.
CString GxRtfFromPlainText(const CString& sText);

class CGXRichEditCtrl : public CGXWindowCell<CRichEditCtrl, CGXControl> {
public:
  explicit CGXRichEditCtrl(CGXGridCore* pGrid);
  ~CGXRichEditCtrl() override;

  static const GX_CONTROL_CLASS classCGXRichEditCtrl;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  CRuntimeClass* GetWndRuntimeClass() override;
  // ---- the value: rich text in the cell, the window's text while edited --------------------------------------
  void SetModify(BOOL bModified) override;
  BOOL GetModify() override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL SetCellText(ROWCOL nRow, ROWCOL nCol, const CString& sText, UINT flags = kUpdateInvalidate,
                   const CGXStyle* pStyle = nullptr) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL StoreStyle(ROWCOL nRow, ROWCOL nCol, const CGXStyle* pStyle, int mt, int nType,
                  const CGXStyle* pOldStyle) override;
  int MergeEditedValue(ROWCOL nRow, ROWCOL nCol, CGXStyle& style) override;

  // ---- drawing ----------------------------------------------------------------------------------------------
  SIZE& CalcContentSize(SIZE& size, CDC* pDC, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
                        const CGXStyle* pStandardStyle, BOOL bHeight) override;
  void Draw(CDC* pDC, CRect rect, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style,
            const CGXStyle* pStandardStyle) override;

  // ---- mouse, keys, clipboard, find and replace -------------------------------------------------------------
  void HideCaretAndFocus() override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL Copy() override;
  BOOL Paste() override;
  BOOL Cut() override;
  BOOL CanPaste() override;
  BOOL FindText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol, BOOL bCurrentPos, BOOL bSetCell) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) override;
  BOOL GetSelectedText(CString& sText) override;
  BOOL ForwardCommand(WPARAM wParam, LPARAM lParam) override;

  // The main window (a child of the grid window) and the four auxiliary windows; TRUE when all five exist.
  BOOL CreateControl(DWORD dwStyle, UINT nID);
  virtual void StyleToFormat(PARAFORMAT& pf, CHARFORMAT& cf, const CGXStyle& style);
  virtual void FormatToStyle(const PARAFORMAT& pf, const CHARFORMAT& cf, CGXStyle& style);
  static void StreamInRtf(CRichEditCtrl& wnd, const CString& sRtf);
  static CString StreamOutRtf(CRichEditCtrl& wnd);
  // The window's own size request while typing: grows or shrinks the row.
  BOOL OnRequestResize(const RECT& rcRequested);
  // The measuring window's answer.
  void OnChildRequestResize(const RECT& rcRequested);
  CRichEditCtrl& Aux(int n) { return m_aux[n - 1]; }

  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  DWORD m_dwEventMask = 0x2C0003;
  DWORD m_dwOptions = 0x81C1;
  BOOL m_bGrowRow = TRUE;
  int m_nRowHeightAtActivation = 0;
  BOOL m_bAutoSize = FALSE;
  BOOL m_bMeasuring = FALSE;
  RECT m_rcRequested{};

protected:
  void OnWndKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnWndChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  // Streams a value into an auxiliary window unless it holds that value already.
  void LoadAux(int n, const CString& sRtf);
  // Shows the window in the cell when editing may start; TRUE when shown.
  BOOL StartEditing();
  // Sends the click on to the window at the point relative to the cell's interior, so the caret lands there.
  void ForwardClick(int x, int y, BOOL bDouble);
  // The formats of a whole value applied in auxiliary window 2; the RTF that results.
  CString FormatWholeValue(const CString& sRtf, const CGXStyle& cellStyle, PARAFORMAT& pf, CHARFORMAT& cf);

  CRichEditCtrl m_aux[4];
  CString m_auxRtf[4];
};
