/*
 * Finds a window's frame interface by cross-cast and holds the menu-bar factory pointer, null
 * until set.
 */
#include "toolkit/frames/base/frame_site.h"

#include "platform/framework/core/wnd.h"

SECFrameSite* SECFrameSiteOf(CWnd* pWnd) { return dynamic_cast<SECFrameSite*>(pWnd); }

namespace secframe {
zorvik::foundation::SECWndPlugIn* (*g_pfnCreateMenuBarFeature)(CFrameWnd* pFrame, CWnd* pMenuBar) = nullptr;
}  // namespace secframe
