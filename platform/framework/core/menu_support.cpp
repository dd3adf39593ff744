#include "platform/framework/core/menu_support.h"

#include "platform/framework/core/cmd_target.h"
#include "platform/menus/accelerator.h"
#include "platform/menus/cmenu.h"
#include "platform/menus/menu.h"
#include "platform/resources/resource.h"

namespace {

// Update-UI of one menu item, addressed by its position.
class CMenuCmdUI : public CCmdUI {
public:
  void Enable(BOOL bOn) override {
    m_bEnableChanged = TRUE;
    HMENU menu = Target();
    if (menu) ::EnableMenuItem(menu, Position(), MF_BYPOSITION | (bOn ? MF_ENABLED : (MF_DISABLED | MF_GRAYED)));
  }
  // A popup's entry takes only the enabled state of its first command: that command's check mark, radio mark and
  // text belong to the command's own item inside the popup.
  void SetCheck(int nCheck) override {
    if (m_pSubMenu) return;
    if (HMENU menu = Target()) ::CheckMenuItem(menu, Position(), MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetRadio(BOOL bOn) override {
    HMENU menu = m_pSubMenu ? nullptr : Target();
    if (!menu) return;
    UINT pos = Position();
    if (bOn) ::CheckMenuRadioItem(menu, pos, pos, pos, MF_BYPOSITION);
    else ::CheckMenuItem(menu, pos, MF_BYPOSITION | MF_UNCHECKED);
  }
  void SetText(LPCTSTR lpszText) override {
    HMENU menu = m_pSubMenu ? nullptr : Target();
    if (!menu || !lpszText) return;
    // The item keeps its id and state; only its text changes.
    UINT state = ::GetMenuState(menu, Position(), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    ::ModifyMenu(menu, Position(), MF_BYPOSITION | MF_STRING | state, m_nID, lpszText);
  }

private:
  // A popup's item is updated through its parent menu's entry for the popup.
  HMENU Target() const {
    if (m_pSubMenu) return m_pParentMenu ? m_pParentMenu->m_hMenu : nullptr;
    return m_pMenu ? m_pMenu->m_hMenu : nullptr;
  }
  UINT Position() const { return m_nIndex; }
};

}  // namespace

namespace platform {

HMENU LoadFrameworkMenu(UINT nIDResource) {
  if (!::FindResource(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource), RT_MENU)) return nullptr;
  return ::LoadMenu(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
}

HACCEL LoadFrameworkAccelerators(UINT nIDResource) {
  if (!::FindResource(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource), RT_ACCELERATOR)) return nullptr;
  return ::LoadAccelerators(AfxGetInstanceHandle(), MAKEINTRESOURCE(nIDResource));
}

void DestroyFrameworkMenu(HMENU hMenu) {
  if (hMenu && ::IsMenu(hMenu)) ::DestroyMenu(hMenu);
}

void UpdatePopupMenu(HMENU hPopup, CCmdTarget* pTarget, BOOL bAutoMenuEnable) {
  if (!hPopup || !pTarget) return;
  CMenuCmdUI state;
  state.m_pMenu = CMenu::FromHandle(hPopup);
  state.m_nIndexMax = (UINT)::GetMenuItemCount(hPopup);
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = ::GetMenuItemID(hPopup, (int)state.m_nIndex);
    if (state.m_nID == 0) continue;  // a separator
    if (state.m_nID == (UINT)-1) {
      // A popup item follows the first command of its popup.
      HMENU sub = ::GetSubMenu(hPopup, (int)state.m_nIndex);
      if (!sub) continue;
      state.m_nID = ::GetMenuItemID(sub, 0);
      if (state.m_nID == 0 || state.m_nID == (UINT)-1) continue;
      state.m_pSubMenu = CMenu::FromHandle(sub);
      state.m_pParentMenu = state.m_pMenu;
      state.DoUpdate(pTarget, FALSE);
      state.m_pSubMenu = nullptr;
      state.m_pParentMenu = nullptr;
    } else {
      state.m_pSubMenu = nullptr;
      // System commands keep their state; the others are disabled when nobody handles them.
      state.DoUpdate(pTarget, bAutoMenuEnable && state.m_nID < 0xF000);
    }
    // A handler may have added or removed items (the recent-file list does).
    UINT count = (UINT)::GetMenuItemCount(hPopup);
    if (count < state.m_nIndexMax) {
      state.m_nIndex -= state.m_nIndexMax - count;
      while (state.m_nIndex < count && ::GetMenuItemID(hPopup, (int)state.m_nIndex) == state.m_nID) ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

BOOL TranslateFrameworkAccelerator(HWND hWnd, HACCEL hAccel, MSG* pMsg) {
  return hWnd && hAccel && ::TranslateAccelerator(hWnd, hAccel, pMsg);
}

void UpdateRecentFileMenu(CCmdUI* pCmdUI, UINT nFirstID, const std::vector<CString>& items, const CString& sOriginal) {
  if (!pCmdUI->m_pMenu) {
    pCmdUI->Enable(!items.empty());
    return;
  }
  HMENU menu = pCmdUI->m_pMenu->m_hMenu;
  // Out go the entries shown before; in come the current ones, where the first stood.
  for (UINT id = nFirstID; id < nFirstID + 16; ++id) ::DeleteMenu(menu, pCmdUI->m_nID + (id - nFirstID), MF_BYCOMMAND);
  UINT pos = pCmdUI->m_nIndex;
  if (items.empty()) {
    ::InsertMenu(menu, pos, MF_BYPOSITION | MF_STRING | MF_GRAYED, pCmdUI->m_nID,
                 sOriginal.IsEmpty() ? "Recent File" : (LPCTSTR)sOriginal);
    pCmdUI->m_bEnableChanged = TRUE;
    return;
  }
  for (size_t i = 0; i < items.size(); ++i)
    ::InsertMenu(menu, pos + (UINT)i, MF_BYPOSITION | MF_STRING, pCmdUI->m_nID + (UINT)i, items[i]);
  pCmdUI->m_nIndex = pos + (UINT)items.size() - 1;
  pCmdUI->m_nIndexMax = (UINT)::GetMenuItemCount(menu);
  pCmdUI->m_bEnableChanged = TRUE;
}

}  // namespace platform
