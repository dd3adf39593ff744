/*
 * Wraps a rich-edit window by turning typed calls into its messages. The format members write the
 * structure size into the caller's record before sending it, and the selection members go through
 * CHARRANGE, which the text reader also uses to size its buffer. The window class has to be
 * registered, as AfxInitRichEdit does, before Create can succeed.
 */
#include "platform/framework/wrappers/rich_edit_ctrl.h"

#include <string>

#include "platform/controls/controls.h"

IMPLEMENT_DYNAMIC(CRichEditCtrl, CWnd)

BOOL AfxInitRichEdit() {
  platform::RegisterStandardControls();
  return TRUE;
}

BOOL AfxInitRichEdit2() { return AfxInitRichEdit(); }

BOOL CRichEditCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(RICHEDIT_CLASS, nullptr, dwStyle, rect, pParentWnd, nID);
}

DWORD CRichEditCtrl::GetDefaultCharFormat(CHARFORMAT& cf) const {
  // The control tells structure versions apart by this size, so the caller need not set it.
  cf.cbSize = sizeof cf;
  return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetSelectionCharFormat(CHARFORMAT& cf) const {
  cf.cbSize = sizeof cf;
  return (DWORD)SendMessage(EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetDefaultCharFormat(CHARFORMAT& cf) {
  cf.cbSize = sizeof cf;
  return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetSelectionCharFormat(CHARFORMAT& cf) {
  // The mask the caller put in cf chooses which attributes change.
  cf.cbSize = sizeof cf;
  return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&cf);
}

BOOL CRichEditCtrl::SetWordCharFormat(CHARFORMAT& cf) {
  cf.cbSize = sizeof cf;
  return (BOOL)SendMessage(EM_SETCHARFORMAT, SCF_SELECTION | SCF_WORD, (LPARAM)&cf);
}

DWORD CRichEditCtrl::GetParaFormat(PARAFORMAT& pf) const {
  pf.cbSize = sizeof pf;
  return (DWORD)SendMessage(EM_GETPARAFORMAT, 0, (LPARAM)&pf);
}

BOOL CRichEditCtrl::SetParaFormat(PARAFORMAT& pf) {
  pf.cbSize = sizeof pf;
  return (BOOL)SendMessage(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
}

void CRichEditCtrl::GetSel(long& nStartChar, long& nEndChar) const {
  CHARRANGE cr{0, 0};
  GetSel(cr);
  nStartChar = cr.cpMin;
  nEndChar = cr.cpMax;
}

void CRichEditCtrl::SetSel(long nStartChar, long nEndChar) {
  CHARRANGE cr{(LONG)nStartChar, (LONG)nEndChar};
  SetSel(cr);
}

CString CRichEditCtrl::GetSelText() const {
  // The selection's text is at most its characters' bytes (four each) and the line breaks' second bytes.
  CHARRANGE cr{0, 0};
  GetSel(cr);
  // Three selected characters give 3 * 5 + 1 = 16 bytes; an empty selection still leaves one for
  // the terminator.
  std::string buf((size_t)(cr.cpMax - cr.cpMin) * 5 + 1, '\0');
  long n = (long)SendMessage(EM_GETSELTEXT, 0, (LPARAM)buf.data());
  // Cut to the copied count, which leaves out the terminator and unused room.
  buf.resize((size_t)n);
  return CString(buf.c_str());
}
