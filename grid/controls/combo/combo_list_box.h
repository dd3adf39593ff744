// CGXComboListBox: the drop-down list of a combo cell. It tells the combo's edit window what the user did through
// the combo's four private messages: choose (release on an item, Enter, Tab), close (Escape, Alt+Down), selection
// changed (a key moved the selection) and lost focus.
#pragma once
#include "platform/framework/wrappers/list_box_ctrl.h"

// The private messages sent to a combo cell's edit window by its drop-down list.
enum : UINT {
  WM_GX_LBOXEND = WM_USER + 941,        // choose the selected item
  WM_GX_LBOXCANCEL = WM_USER + 952,     // close; lParam 1 keeps the focus in the cell
  WM_GX_LBOXCHANGED = WM_USER + 963,    // a key changed the selection
  WM_GX_LBOXKILLFOCUS = WM_USER + 964,  // the list lost the focus (wParam: the window that got it)
};

class CGXComboListBox : public CListBox {
  DECLARE_DYNAMIC(CGXComboListBox)
public:
  explicit CGXComboListBox(CWnd* pOwner);
  // A "ComboLBox" window with the style plus WS_VISIBLE | WS_BORDER.
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  BOOL m_bKeyDown = FALSE;
  BOOL m_bMouseDown = FALSE;
  CWnd* m_pOwner;
  int m_nOldSel = -1;
  UINT m_nLastChar = 0;
  int m_nRepCnt = 0;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

// Fills the list's client area with the brush its parent answers to WM_CTLCOLORLISTBOX; FALSE without one.
BOOL GxEraseListWithParentBrush(CWnd* pList, HDC hdc);
