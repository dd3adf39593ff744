/*
 * Wraps a "ListBox" window: calls go out as window messages, and owner-draw requests come back
 * through OnChildNotify, which hands them to the virtual item members. Item text is read in two
 * steps, length first and then the copy, by a helper that takes both message numbers.
 */
#include "platform/framework/wrappers/list_box_ctrl.h"

#include <algorithm>
#include <string>

IMPLEMENT_DYNAMIC(CListBox, CWnd)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_LISTBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}

UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
  LRESULT r = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
  bOutside = HIWORD(r) != 0;
  return LOWORD(r);
}

CString platform::SizedItemText(HWND hwnd, UINT lengthMessage, UINT textMessage, int index) {
  LRESULT n = ::SendMessage(hwnd, lengthMessage, (WPARAM)index, 0);
  // A negative length is the control's error answer, such as for a bad index, and gives an empty
  // string.
  if (n < 0) return CString();
  // Room for item data too, which a list without strings gives as its text.
  std::string buf((size_t)n + sizeof(ULONG_PTR) + 1, '\0');
  LRESULT got = ::SendMessage(hwnd, textMessage, (WPARAM)index, (LPARAM)buf.data());
  // An error answer becomes 0 and a longer one is cut: length 4 with 8 copied keeps 4.
  buf.resize((size_t)std::clamp<LRESULT>(got, 0, n));
  return CString(buf.c_str());
}

void CListBox::GetText(int nIndex, CString& rString) const {
  rString = platform::SizedItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex);
}

void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (platform::ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
