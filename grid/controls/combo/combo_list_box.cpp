/*
 * Turns the mouse and key messages of the drop-down list into the private messages its owner acts
 * on. A press records the selection, and the matching release lets the list box work first, then
 * reports a choice, a close or a moved selection. The owner may destroy the list while handling
 * such a message, so flags are reset before sending and members are left alone afterwards.
 */
#include "grid/controls/combo/combo_list_box.h"

#include "platform/window/window.h"

IMPLEMENT_DYNAMIC(CGXComboListBox, CListBox)

CGXComboListBox::CGXComboListBox(CWnd* pOwner) : m_pOwner(pOwner) {}

BOOL CGXComboListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateEx(0, "ComboLBox", nullptr, dwStyle | WS_CHILD | WS_VISIBLE | WS_BORDER, rect, pParentWnd, nID);
}

BOOL GxEraseListWithParentBrush(CWnd* pList, HDC hdc) {
  // When the parent is a CGXGridCombo, its OnCtlColor supplies this brush. On FALSE the caller
  // falls back to the list box's own erasing.
  HWND parent = ::GetParent(pList->m_hWnd);
  if (!parent || !hdc) return FALSE;
  const HBRUSH brush = (HBRUSH)::SendMessage(parent, WM_CTLCOLORLISTBOX, (WPARAM)hdc, (LPARAM)pList->m_hWnd);
  if (!brush) return FALSE;
  RECT client;
  ::GetClientRect(pList->m_hWnd, &client);
  ::FillRect(hdc, &client, brush);
  return TRUE;
}

LRESULT CGXComboListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Kept in a local so that it can still be used once the list is gone.
  HWND owner = m_pOwner ? m_pOwner->GetSafeHwnd() : nullptr;
  switch (message) {
    case WM_KEYDOWN:
      m_bKeyDown = TRUE;
      // Auto-repeat sends many key-downs for one release, so the first one alone records the
      // selection. Holding Down from item 2 to item 5 compares 5 with 2 on release and reports one
      // change.
      if (m_nRepCnt++ == 0) m_nOldSel = GetCurSel();
      m_nLastChar = (UINT)wParam;
      break;
    case WM_LBUTTONDOWN:
      m_bMouseDown = TRUE;
      m_nOldSel = GetCurSel();
      break;
    case WM_LBUTTONUP: {
      // The list box settles the selection first, so GetCurSel below sees the final item.
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // Choosing destroys this list: nothing of it is touched after the message.
      const bool choose = m_bMouseDown && GetCurSel() >= 0 && owner;
      m_bMouseDown = FALSE;
      if (choose) ::SendMessage(owner, WM_GX_LBOXEND, 0, 0);
      return result;
    }
    case WM_KEYUP: {
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // A key pressed elsewhere and released here, such as the one that opened the list, is
      // ignored.
      if (!m_bKeyDown || !owner) return result;
      m_bKeyDown = FALSE;
      m_nRepCnt = 0;
      switch (wParam) {
        // The posted Tab waits in the queue while the choice is sent at once, so the owner stores
        // the value before it handles the Tab.
        case VK_TAB:
          ::PostMessage(owner, WM_KEYDOWN, VK_TAB, 0);
          ::PostMessage(owner, WM_KEYUP, VK_TAB, 0);
          ::SendMessage(owner, WM_GX_LBOXEND, 0, 0);
          break;
        case VK_RETURN: ::SendMessage(owner, WM_GX_LBOXEND, 0, 0); break;
        case VK_ESCAPE: ::SendMessage(owner, WM_GX_LBOXCANCEL, 0, 0); break;
        default: {
          const int sel = GetCurSel();
          const bool changed = sel != m_nOldSel;
          m_nOldSel = sel;
          if (changed) ::SendMessage(owner, WM_GX_LBOXCHANGED, 0, 0);
        }
      }
      return result;
    }
    case WM_SYSKEYDOWN: m_bKeyDown = TRUE; break;
    case WM_SYSKEYUP:
      if (m_bKeyDown && wParam == VK_DOWN && owner) {
        m_bKeyDown = FALSE;  // before the close destroys this list
        ::SendMessage(owner, WM_GX_LBOXCANCEL, 0, 0);
        // The base procedure is skipped because the window may no longer exist.
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      if (GxEraseListWithParentBrush(this, (HDC)wParam)) return 1;
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = CListBox::WindowProc(message, wParam, lParam);
      // Posted, so the focus change completes before the owner reacts.
      if (owner) ::PostMessage(owner, WM_GX_LBOXKILLFOCUS, wParam, 0);
      return result;
    }
  }
  return CListBox::WindowProc(message, wParam, lParam);
}
