/*
 * Adds to the combo box wrapper its creation, item text read into a string, and owner drawing
 * reflected from the parent to virtual methods that do nothing until overridden.
 */
#include "platform/framework/combo_box_ctrl.h"

#include <string>

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(WC_COMBOBOX, nullptr, dwStyle, rect, pParentWnd, nID);
}

void CComboBox::GetLBText(int nIndex, CString& rString) const {
  int n = GetLBTextLen(nIndex);
  if (n < 0) {
    rString.Empty();
    return;
  }
  // Leaves room for a pointer-sized value beside the text and its terminator: 5 characters get 14
  // bytes on a 64-bit build.
  std::string buf((size_t)n + sizeof(ULONG_PTR) + 1, '\0');
  int got = GetLBText(nIndex, buf.data());
  buf.resize((size_t)(got > 0 ? got : 0));
  rString = buf.c_str();
}

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (platform::ReflectOwnerDraw(this, message, lParam, pResult)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}
