// CGXMaskControl: the masked edit cell (control id 52535). The mask and prompt come from user attributes 51023 and
// 51024; while edited an "EDIT" window over the cell shows the value laid into the mask, and only placeholders take
// typed characters. The grid stores the bare value (the characters typed, no literals). All text rules live in
// CGXMaskData: one instance for the cell being edited, one for formatting and converting other cells' values.
// The window machinery is the edit cell's; the control's class record descends from the static cell's.
#pragma once
#include "grid/controls/edit/edit_control.h"
#include "grid/controls/mask/mask_data.h"

enum : UINT {
  GX_ATTR_MASK = 51023,
  GX_ATTR_MASK_PROMPT = 51024,
};

class CGXMaskControl : public CGXEditControl {
public:
  CGXMaskControl(CGXGridCore* pGrid, UINT nID, CRuntimeClass* pMaskClass = nullptr);
  ~CGXMaskControl() override;

  static const GX_CONTROL_CLASS classCGXMaskControl;
  const GX_CONTROL_CLASS* GetControlClass() const override;
  void SetupForCell(ROWCOL nRow, ROWCOL nCol) override;
  BOOL StoreValue() override;
  BOOL ValidateValue() override;
  void GetCurrentText(CString& sText) override;
  void SetValueToGrid(const CString& sText) override;
  BOOL GetValue(CString& sValue) override;
  void SetValue(LPCTSTR pszValue) override;
  BOOL FormatValueText(CString& sResult, ROWCOL nRow, ROWCOL nCol, LPCTSTR pszValue, const CGXStyle& style) override;
  BOOL AcceptText(CString& sText, ROWCOL nRow, ROWCOL nCol, const CGXStyle& style) override;
  BOOL OnLButtonUp(UINT nFlags, int x, int y, UINT nExtra = 0) override;
  BOOL OnLButtonDblClk(UINT nFlags, int x, int y) override;
  BOOL OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnCharText(const CString& sText, UINT nRepCnt, UINT nFlags) override;
  BOOL Copy() override;
  BOOL Paste() override;
  BOOL CanPaste() override;
  BOOL ReplaceText(void* pFindSettings, ROWCOL nRow, ROWCOL nCol) override;
  void ReplaceSelection(LPCTSTR pszText) override;
  // Registers the mask and the prompt attributes.
  static void AddUserAttributes(CGXStylesMap* pStylesMap);

  // Deletes both mask objects and makes them anew from the class.
  void CreateMaskObjects(CRuntimeClass* pMaskClass);
  virtual BOOL CreateMaskWindow(DWORD dwStyle, const RECT* pRect);
  virtual void ApplyStyleToMask(CGXMaskData* pMask, const CGXStyle& style);
  virtual DWORD CalcWindowStyle(RECT* pRect, int& nHeight);
  void UpdateWindowLayout() { UpdateEditStyle(); }
  // The window's byte selection as mask positions, and back.
  void GetSelPositions(int& nStart, int& nEnd);
  void SetSelPositions(int nStart, int nEnd);
  // The window text from the mask's display text, modified flag set.
  void SyncWindowText();
  // EN_CHANGE to the parent window.
  void NotifyParent();
  // The mask position under a grid-window point, laid out as drawn; -1 outside the text.
  int CharFromPoint(CPoint point);

  CGXMaskData* GetEditMask() const { return m_pMask; }
  BOOL GetInsertMode() const { return m_bInsertMode; }

  BOOL CreateEditWindow(DWORD dwStyle, const RECT* pRect) override { return CreateMaskWindow(dwStyle, pRect); }
  DWORD CalcEditStyle(RECT* pRect, int& nHeight) override { return CalcWindowStyle(pRect, nHeight); }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
  void OnMaskKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnMaskChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnMaskLButtonUp(UINT nFlags, CPoint point);
  // Types one character at the selection (insert or overwrite mode); beeps where no placeholder takes it.
  void TypeChar(const CString& sChar);
  // Puts the caret at a position after a change: window text, EN_CHANGE, caret.
  void Changed(int nCaret);
  // The caret position a click on the cell puts: a placeholder, no further than the end of the entered text.
  int SnapClick(int nHit, BOOL bLimit);
  void ApplyCachedStyle(CGXMaskData* pMask);

  CGXMaskData* m_pMask = nullptr;
  CGXMaskData* m_pScratchMask = nullptr;
  BOOL m_bInsertMode = TRUE;
  BOOL m_bMaskDataPaste = FALSE;
};

// The first placeholder at or after nPos (the first of all for a negative nPos), -1 when none.
int GxMaskInputAtOrAfter(CGXMaskData* pMask, int nPos);
// Removes positions nFrom..nEnd-1 at the first placeholder there and places sText: as display text first (unless
// bValueOnly), else as bare value characters; the previous data comes back when neither fits. The position after
// the text, or -1.
int GxMaskReplace(CGXMaskData* pMask, int nFrom, int nEnd, const CString& sText, BOOL bValueOnly);
