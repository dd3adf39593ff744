#include "platform/framework/menu_support.h"

#include "platform/framework/cmd_target.h"

// The menus area has not landed: frames have no menus or accelerator tables to load yet.
namespace platform {

HMENU LoadFrameworkMenu(UINT) { return nullptr; }
HACCEL LoadFrameworkAccelerators(UINT) { return nullptr; }
void DestroyFrameworkMenu(HMENU) {}
void UpdatePopupMenu(HMENU, CCmdTarget*, BOOL) {}
BOOL TranslateFrameworkAccelerator(HWND, HACCEL, MSG*) { return FALSE; }
void UpdateRecentFileMenu(CCmdUI* pCmdUI, UINT, const std::vector<CString>& items, const CString&) {
  pCmdUI->Enable(!items.empty());
}

}  // namespace platform
