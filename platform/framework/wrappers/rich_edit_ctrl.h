// CRichEditCtrl: the framework's object for a rich-edit window; AfxInitRichEdit loads the control (always there).
#pragma once
#include "platform/controls/rich_text/rich_edit.h"
#include "platform/framework/core/wnd.h"
#include "platform/text/cstring.h"

// Registers the standard controls and answers TRUE; call it before creating a rich-edit window by
// class name.
BOOL AfxInitRichEdit();
BOOL AfxInitRichEdit2();

// Holds no data of its own: text, selection and formats live in the control, so the members need a
// created window.
class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)
public:
  CRichEditCtrl() = default;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // Streaming: answers the characters read or the bytes written.
  long StreamIn(int nFormat, EDITSTREAM& es) { return (long)SendMessage(EM_STREAMIN, (WPARAM)nFormat, (LPARAM)&es); }
  // The control calls the callback in es repeatedly with pieces of the text; the callback reports
  // failure through dwError.
  long StreamOut(int nFormat, EDITSTREAM& es) { return (long)SendMessage(EM_STREAMOUT, (WPARAM)nFormat, (LPARAM)&es); }

  DWORD GetEventMask() const { return (DWORD)SendMessage(EM_GETEVENTMASK); }
  // Answers the previous mask, so a caller can silence notifications during a change and restore
  // them afterwards.
  DWORD SetEventMask(DWORD dwEventMask) { return (DWORD)SendMessage(EM_SETEVENTMASK, 0, (LPARAM)dwEventMask); }
  UINT GetOptions() const { return (UINT)SendMessage(EM_GETOPTIONS); }
  // wOp tells how dwFlags combines with the current options: replace, or, and, or exclusive or.
  void SetOptions(WORD wOp, DWORD dwFlags) { SendMessage(EM_SETOPTIONS, wOp, (LPARAM)dwFlags); }
  BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)SendMessage(EM_SETREADONLY, bReadOnly); }
  // With bSysColor nonzero the system's window colour is used and cr is ignored; the previous
  // colour is answered.
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr) {
    return (COLORREF)SendMessage(EM_SETBKGNDCOLOR, bSysColor, (LPARAM)cr);
  }
  BOOL SetTargetDevice(HDC hDC, long lLineWidth) {
    return (BOOL)SendMessage(EM_SETTARGETDEVICE, (WPARAM)hDC, (LPARAM)lLineWidth);
  }
  BOOL SetTargetDevice(CDC& dc, long lLineWidth) { return SetTargetDevice(dc.m_hDC, lLineWidth); }
  // Makes the control send its parent a resize notification even if its content has not changed
  // size.
  void RequestResize() { SendMessage(EM_REQUESTRESIZE); }
  // Renders (bDisplay) or measures a range; answers the first character that did not fit. Null frees the cache.
  long FormatRange(FORMATRANGE* pfr, BOOL bDisplay = TRUE) {
    return (long)SendMessage(EM_FORMATRANGE, (WPARAM)bDisplay, (LPARAM)pfr);
  }

  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
  BOOL SetDefaultCharFormat(CHARFORMAT& cf);
  BOOL SetSelectionCharFormat(CHARFORMAT& cf);
  BOOL SetWordCharFormat(CHARFORMAT& cf);
  DWORD GetParaFormat(PARAFORMAT& pf) const;
  BOOL SetParaFormat(PARAFORMAT& pf);

  // Zero asks for the control's default maximum, not for an unlimited text.
  void LimitText(long nChars = 0) { SendMessage(EM_EXLIMITTEXT, 0, (LPARAM)nChars); }
  long GetLimitText() const { return (long)SendMessage(EM_GETLIMITTEXT); }
  void GetSel(CHARRANGE& cr) const { SendMessage(EM_EXGETSEL, 0, (LPARAM)&cr); }
  void GetSel(long& nStartChar, long& nEndChar) const;
  // The range 0 to -1 selects the whole text; equal ends just place the caret.
  void SetSel(CHARRANGE& cr) { SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr); }
  void SetSel(long nStartChar, long nEndChar);
  CString GetSelText() const;
  long GetTextLength() const { return (long)SendMessage(WM_GETTEXTLENGTH); }
  // Answers -1 when nothing matches; otherwise the found range is left in chrgText of the caller's
  // record.
  long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const {
    return (long)SendMessage(EM_FINDTEXTEX, dwFlags, (LPARAM)pFindText);
  }
  long LineFromChar(long nIndex) const { return (long)SendMessage(EM_EXLINEFROMCHAR, 0, (LPARAM)nIndex); }
  // The default -1 means the line holding the caret.
  int LineIndex(int nLine = -1) const { return (int)SendMessage(EM_LINEINDEX, (WPARAM)nLine); }
  int GetLineCount() const { return (int)SendMessage(EM_GETLINECOUNT); }
  int GetFirstVisibleLine() const { return (int)SendMessage(EM_GETFIRSTVISIBLELINE); }
  BOOL GetModify() const { return (BOOL)SendMessage(EM_GETMODIFY); }
  void SetModify(BOOL bModified = TRUE) { SendMessage(EM_SETMODIFY, bModified); }
  // With an empty selection the text is inserted at the caret. By default the change cannot be
  // undone.
  void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE) {
    SendMessage(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText);
  }
  // Format 0 asks whether any clipboard format can be pasted.
  BOOL CanPaste(UINT nFormat = 0) const { return (BOOL)SendMessage(EM_CANPASTE, nFormat); }
  BOOL CanUndo() const { return (BOOL)SendMessage(EM_CANUNDO); }
  void Clear() { SendMessage(WM_CLEAR); }
  void Copy() { SendMessage(WM_COPY); }
  void Cut() { SendMessage(WM_CUT); }
  void Paste() { SendMessage(WM_PASTE); }
};
