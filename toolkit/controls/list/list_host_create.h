// Window creation shared by the list's two hosts (the control SECListBaseC and the view SECListBaseV).
#pragma once
#include "platform/framework/core/wnd.h"

// The host's PreCreateWindow (a refusal ends the object as a failed creation does), the list's style split, then
// the window itself.
template <class Host>
BOOL SecCreateListHost(Host* host, DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle,
                       int x, int y, int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam) {
  CREATESTRUCT cs{};
  cs.dwExStyle = dwExStyle;
  cs.lpszClass = lpszClassName;
  cs.lpszName = lpszWindowName;
  cs.style = (LONG)dwStyle;
  cs.x = x;
  cs.y = y;
  cs.cx = nWidth;
  cs.cy = nHeight;
  cs.hwndParent = hWndParent;
  cs.hMenu = nIDorHMenu;
  cs.lpCreateParams = lpParam;
  if (!host->PreCreateWindow(cs)) {
    host->PostNcDestroy();
    return FALSE;
  }
  host->SplitCreateStyles(cs);
  return host->CWnd::CreateEx(cs.dwExStyle, cs.lpszClass, cs.lpszName, (DWORD)cs.style, cs.x, cs.y, cs.cx, cs.cy,
                              cs.hwndParent, cs.hMenu, cs.lpCreateParams);
}

// Replaces a dialog's control: its style plus a border, its extended style, place and id.
template <class Host>
BOOL SecCreateListFromDlgItem(Host* host, UINT nID, CWnd* pParent) {
  CWnd* pItem = pParent ? pParent->GetDlgItem((int)nID) : nullptr;
  if (!pItem) return FALSE;
  DWORD style = pItem->GetStyle() | WS_BORDER;
  DWORD exStyle = pItem->GetExStyle();
  CRect rc;
  pItem->GetWindowRect(&rc);
  pParent->ScreenToClient(&rc);
  pItem->DestroyWindow();
  return host->CreateEx(style, exStyle, rc, pParent, nID);
}
