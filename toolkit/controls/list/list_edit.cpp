#include "toolkit/controls/list/list_edit.h"

IMPLEMENT_DYNAMIC(SECListEdit, CEdit)

LRESULT SECListEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTALLKEYS;
  if (message == WM_KEYDOWN) {
    // Enter ends the edit unless labels may wrap (then it is a line break); Escape cancels.
    if (wParam == VK_RETURN && !m_pClient->IsLabelWrap()) {
      m_pClient->EndLabelEdit(TRUE);
      return 0;
    }
    if (wParam == VK_ESCAPE) {
      m_pClient->EndLabelEdit(FALSE);
      return 0;
    }
  }
  if (message == WM_CHAR && (wParam == VK_ESCAPE || (wParam == VK_RETURN && !m_pClient->IsLabelWrap())))
    return 0;
  return CEdit::WindowProc(message, wParam, lParam);
}
