/*
 * Holds the edit control calls that need more than one plain message: unpacking results, preparing
 * the line buffer and scrolling after a selection.
 */
#include "platform/framework/wrappers/edit_ctrl.h"

#include <cstring>

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_EDIT, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD a = 0, b = 0;
  // The pointer form returns full 32-bit positions, whereas the packed result has only 16 bits for
  // each end.
  SendMessage(EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  nStartChar = (int)a;
  nEndChar = (int)b;
}

// The caller must already have stored the buffer's size in its first WORD.
int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer) const {
  return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
}

int CEdit::GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const {
  if (!lpszBuffer || nMaxLength <= 0) return 0;
  // The message reads the buffer's size from its first word.
  WORD size = (WORD)std::min(nMaxLength, 0xFFFF);
  if (nMaxLength >= (int)sizeof size) {
    std::memcpy(lpszBuffer, &size, sizeof size);
    return (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)lpszBuffer);
  }
  // A one-character buffer cannot hold the two-byte size, so the line is fetched through tmp and
  // only the n copied characters are passed on.
  char tmp[sizeof size + 1];
  std::memcpy(tmp, &size, sizeof size);
  int n = (int)SendMessage(EM_GETLINE, (WPARAM)nIndex, (LPARAM)tmp);
  std::memcpy(lpszBuffer, tmp, (size_t)n);
  return n;
}

CPoint CEdit::PosFromChar(UINT nChar) const {
  LRESULT r = SendMessage(EM_POSFROMCHAR, nChar);
  // The halves are signed because a character scrolled out of view has negative coordinates:
  // 0xFFF6 must become -10, not 65526.
  return CPoint((short)LOWORD(r), (short)HIWORD(r));
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, (WPARAM)nStartChar, (LPARAM)nEndChar);
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
