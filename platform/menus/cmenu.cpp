/*
 * Wraps HMENU handles in CMenu objects and forwards their calls to the global menu functions. Two
 * maps kept per thread lead from a handle back to its wrapper: Attach enters an object in the
 * permanent map, while FromHandle makes a temporary wrapper for a handle that has none. A wrapper
 * destroys the menu it still holds when it is deleted, so temporary wrappers get their handle
 * cleared first. The CWnd members at the end answer menus through the same FromHandle.
 */
#include "platform/menus/cmenu.h"

#include <unordered_map>

#include "platform/framework/core/wnd.h"
#include "platform/gdi/gdi_object.h"

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {
struct MenuMaps {
  // Attached objects are only referenced here; the wrappers in the temporary map are owned and
  // deleted by it.
  std::unordered_map<HMENU, CMenu*> permanent;
  std::unordered_map<HMENU, CMenu*> temporary;
  void DeleteTemporary() {
    auto temps = std::move(temporary);
    temporary.clear();
    for (auto& [h, m] : temps) {
      // With the handle cleared, ~CMenu finds nothing to destroy, so the real menu survives the
      // loss of its temporary wrapper.
      m->m_hMenu = nullptr;
      delete m;
    }
  }
  ~MenuMaps() { DeleteTemporary(); }
};
MenuMaps& Maps() {
  thread_local MenuMaps maps;
  return maps;
}
}  // namespace

CMenu::~CMenu() { DestroyMenu(); }

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  MenuMaps& m = Maps();
  // The permanent map is asked first, so an attached object is preferred to a temporary wrapper of
  // the same handle.
  if (auto it = m.permanent.find(hMenu); it != m.permanent.end()) return it->second;
  if (auto it = m.temporary.find(hMenu); it != m.temporary.end()) return it->second;
  auto* menu = new CMenu;
  menu->m_hMenu = hMenu;
  m.temporary[hMenu] = menu;
  return menu;
}

// Unlike FromHandle this makes no wrapper: null means that no object is attached to the handle on
// this thread.
CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) {
  auto it = Maps().permanent.find(hMenu);
  return it == Maps().permanent.end() ? nullptr : it->second;
}

void PASCAL CMenu::DeleteTempMap() { Maps().DeleteTemporary(); }

BOOL CMenu::Attach(HMENU hMenu) {
  // An object that already holds a menu refuses a second one, since overwriting m_hMenu would lose
  // the first.
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  Maps().permanent[hMenu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) {
    auto it = Maps().permanent.find(h);
    // The entry goes only if it names this object; a temporary wrapper must not remove the
    // attached object's entry.
    if (it != Maps().permanent.end() && it->second == this) Maps().permanent.erase(it);
  }
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::LoadMenu(LPCTSTR lpszResourceName) {
  return Attach(::LoadMenu(AfxFindResourceHandle(lpszResourceName, RT_MENU), lpszResourceName));
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // A temporary wrapper of a submenu that goes with it must not outlive it.
  HMENU h = Detach();
  auto& temps = Maps().temporary;
  if (auto it = temps.find(h); it != temps.end()) {
    it->second->m_hMenu = nullptr;
    // This can be the very object the call was made on, when it is a temporary wrapper, so from
    // here on only locals are used.
    delete it->second;
    temps.erase(it);
  }
  return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const CBitmap* pBmp) {
  // The bitmap handle travels in the text argument; MF_BITMAP makes the menu code store it as a
  // bitmap.
  return ::AppendMenu(m_hMenu, nFlags | MF_BITMAP, nIDNewItem, (LPCTSTR)(pBmp ? pBmp->GetSafeHandle() : nullptr));
}

int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  // The first call only measures: for a text of 4 bytes it answers 4, and the buffer gets 5 to
  // hold the terminator.
  int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
  LPTSTR buf = rString.GetBuffer(n + 1);
  n = ::GetMenuString(m_hMenu, nIDItem, buf, n + 1, nFlags);
  rString.ReleaseBuffer(n);
  return n;
}

BOOL CMenu::SetMenuItemBitmaps(UINT nPosition, UINT nFlags, const CBitmap* pBmpUnchecked,
                               const CBitmap* pBmpChecked) {
  return ::SetMenuItemBitmaps(m_hMenu, nPosition, nFlags,
                              pBmpUnchecked ? (HBITMAP)pBmpUnchecked->GetSafeHandle() : nullptr,
                              pBmpChecked ? (HBITMAP)pBmpChecked->GetSafeHandle() : nullptr);
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, platform::SafeHwnd(pWnd), lpRect);
}

BOOL CMenu::TrackPopupMenuEx(UINT fuFlags, int x, int y, CWnd* pWnd, LPTPMPARAMS lptpm) {
  return ::TrackPopupMenuEx(m_hMenu, fuFlags, x, y, platform::SafeHwnd(pWnd), lptpm);
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

// ---- CWnd's menu members --------------------------------------------------------------------------------------------

CMenu* CWnd::GetMenu() const { return CMenu::FromHandle(::GetMenu(m_hWnd)); }
BOOL CWnd::SetMenu(CMenu* pMenu) { return ::SetMenu(m_hWnd, pMenu ? pMenu->m_hMenu : nullptr); }
CMenu* CWnd::GetSystemMenu(BOOL bRevert) const { return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert)); }
void CWnd::DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
