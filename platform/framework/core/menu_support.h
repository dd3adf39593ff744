// The frames' use of the menus area: menus and accelerator tables loaded by resource id, destroyed with their
// owners, and the update-UI walk over a popup menu.
#pragma once
#include <vector>

#include "platform/base/types.h"
#include "platform/window/message_queue.h"
#include "platform/text/cstring.h"

class CCmdTarget;
class CCmdUI;

namespace platform {
HMENU LoadFrameworkMenu(UINT nIDResource);
HACCEL LoadFrameworkAccelerators(UINT nIDResource);
void DestroyFrameworkMenu(HMENU hMenu);
// Runs update-UI for each item of a popup menu against the target (items without a handler are disabled when
// bAutoMenuEnable).
void UpdatePopupMenu(HMENU hPopup, CCmdTarget* pTarget, BOOL bAutoMenuEnable);
// A key message translated through an accelerator table to WM_COMMAND for hWnd; TRUE when it was.
BOOL TranslateFrameworkAccelerator(HWND hWnd, HACCEL hAccel, MSG* pMsg);
// Puts the recent files (texts ready for the menu) in place of the update request's item and the ones after it;
// with no files the item shows sOriginal, disabled.
void UpdateRecentFileMenu(CCmdUI* pCmdUI, UINT nFirstID, const std::vector<CString>& items, const CString& sOriginal);
}  // namespace platform
