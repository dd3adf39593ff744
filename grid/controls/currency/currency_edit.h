// An amount editor on the drop edit: its window text is always the amount formatted by its Format. Every edit
// builds a candidate text and sets it as the window text, which parses it and writes the reformatted text back; the
// caret is then placed by counting digits. It keeps its own caret, selection, one-level undo and painting, reports
// to its parent like an edit control, and its button opens the pop-up calculator.
#pragma once
#include "grid/controls/currency/drop_edit.h"

class CMenu;

// Registers the gadget's window class "CGXBCurrencyEdit" (default window procedure, I-beam cursor) once; FALSE when
// registration fails.
BOOL GXBRegisterCurrencyEditClass();

// Where the gadget's notifications and the calculator's answer travel.
enum : UINT { GXB_WM_CALC_RESULT = WM_USER + 995 };

class CGXBCurrencyEdit : public CGXBDropEdit {
  DECLARE_DYNAMIC(CGXBCurrencyEdit)
public:
  class Format;

  CGXBCurrencyEdit();
  ~CGXBCurrencyEdit() override;

  void SetFormat(const Format& format);
  void GetFormat(Format& format) const;
  const Format& GetFormat() const { return *m_pFormat; }
  void SetAmount(double dAmount, BOOL bNegative, BOOL bRedraw = TRUE);
  void SetValue(double dValue, BOOL bRedraw = TRUE);
  void GetValue(double& dValue) const;
  double GetAmount() const { return m_dAmount; }
  BOOL IsNegative() const { return m_bNegative; }
  void SetNegative(BOOL b) { m_bNegative = b; }
  void SetWindowTextNoParse(LPCTSTR lpszText);
  // 0 left, 1 centre, 2 right.
  void SetAlignment(int nAlign);
  BOOL SetSel(int nStart, int nEnd);
  void GetSel(int& nStart, int& nEnd) const { nStart = m_nSelStart, nEnd = m_nSelEnd; }
  int GetCaretIndex() const { return m_nCaret; }
  BOOL GetOverwrite() const { return m_bOverwrite; }
  // The window text with text in place of the selection (inserted at the caret when nothing is selected).
  void ReplaceSelection(LPCTSTR lpszText, CString& strResult);
  BOOL HasSelection() const { return m_nSelStart != -1 && m_nSelEnd != m_nSelStart; }
  // Lets typing after the last fraction digit shift the fraction left.
  void SetFractionShiftIn(BOOL b) { m_bFractionShiftIn = b; }

  void OnButtonClicked() override;
  virtual BOOL ShowCalculator();
  virtual BOOL PreparePasteText(CString& strText);
  virtual CMenu* CreateContextMenu();
  virtual void DestroyContextMenu(CMenu* pMenu);
  virtual void DoBackspace();
  virtual void DoDelete();
  virtual void InsertText(LPCTSTR lpszText);
  virtual void EraseBackground(CDC* pDC);
  virtual void SaveUndoState(LPCTSTR lpszText = nullptr, int nCaret = -1);
  virtual void CreateEditCaret(int nIndex);
  virtual void DestroyEditCaret();
  virtual void DrawDecimalLine(CDC* pDC, int x);
  virtual void ToggleSign();
  virtual void ToggleOverwrite();

  // Message handlers that the cell control forwards to.
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  afx_msg void OnKillFocus(CWnd* pNewWnd);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnSetText(WPARAM wParam, LPARAM lParam);
  afx_msg UINT OnGetDlgCode();
  afx_msg LRESULT OnCut(WPARAM wParam, LPARAM lParam);

  void DoUndo();
  void DoCopy();
  void DoPaste();
  void DoClear();
  void SelectAll() { SetSel(0, -1); }

protected:
  BOOL IsReadOnly() const { return (GetStyle() & ES_READONLY) != 0; }
  CString Text() const;
  void Notify(UINT nCode);
  // Sets a candidate text (parsed) with redrawing off; answers whether the window text changed.
  BOOL SetCandidate(const CString& strCandidate, const CString& strOld);
  void SetCaretPos(int nIndex, BOOL bExtend);
  void AdjustCaretForInsert(const CString& strText);
  CRect TextRect(CDC* pDC, const CString& strText);
  int CharFromPoint(CPoint point);
  BOOL SelectionCoversNumber(const CString& strText) const;
  void NormalizedSel(int& nFrom, int& nTo) const;
  void Paint(CDC* pDC);

  afx_msg LRESULT OnGetFont(WPARAM, LPARAM);
  afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnGetSel(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnSetSelMsg(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCanUndo(WPARAM, LPARAM);
  afx_msg LRESULT OnUndoMsg(WPARAM, LPARAM);
  afx_msg LRESULT OnEmptyUndo(WPARAM, LPARAM);
  afx_msg LRESULT OnSetReadOnly(WPARAM wParam, LPARAM);
  afx_msg LRESULT OnSetMargins(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnCopyMsg(WPARAM, LPARAM);
  afx_msg LRESULT OnPasteMsg(WPARAM, LPARAM);
  afx_msg void OnEditUndo();
  afx_msg void OnEditCut();
  afx_msg void OnEditCopy();
  afx_msg void OnEditPaste();
  afx_msg void OnEditClear();
  afx_msg void OnEditSelectAll();
  afx_msg void OnSetFocus(CWnd* pOldWnd);
  afx_msg void OnMouseMove(UINT nFlags, CPoint point);
  afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
  afx_msg void OnRButtonUp(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

  BOOL m_bFractionShiftIn = FALSE;
  BOOL m_bNegative = FALSE;
  BOOL m_bCanUndo = FALSE;
  BOOL m_bParseOnSetText = TRUE;
  BOOL m_bPaint = TRUE;
  BOOL m_bMouseSelecting = FALSE;
  BOOL m_bOverwrite = FALSE;
  CString m_strUndoText;
  int m_nUndoCaret = -1;
  int m_nUndoSelStart = -1;
  int m_nUndoSelEnd = 0;
  double m_dAmount = 0.0;
  Format* m_pFormat = nullptr;
  HFONT m_hFont = nullptr;
  int m_nCaret = 0;
  int m_nSelStart = -1;
  int m_nSelEnd = 0;
  int m_nRightMargin = 0;
  int m_nLeftMargin = 0;
};

#include "grid/controls/currency/currency_format.h"
