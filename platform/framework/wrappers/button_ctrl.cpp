/*
 * Creates the system button window and turns a WM_DRAWITEM reflected by the parent into a call of
 * DrawItem, which derived classes override.
 */
#include "platform/framework/wrappers/button_ctrl.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_BUTTON, lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// An owner-drawn button whose class does not draw stays blank.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Returning TRUE tells the parent the message is dealt with.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, pResult);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  if (pResult) *pResult = TRUE;
  return TRUE;
}
