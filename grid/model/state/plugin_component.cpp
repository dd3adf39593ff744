#include "grid/model/state/plugin_component.h"

IMPLEMENT_DYNAMIC(CGXPluginComponent, CWnd)

// Empty, and not leading to the window object's own handlers (WM_NCDESTROY, scrolling, owner drawing): those
// would act on the served window as if the plug-in owned it. Derived plug-ins add their entries.
BEGIN_MESSAGE_MAP(CGXPluginComponent, CCmdTarget)
END_MESSAGE_MAP()

CGXPluginComponent::~CGXPluginComponent() { m_hWnd = nullptr; }

BOOL CGXPluginComponent::PlugIn(CWnd* pParentWnd) {
  m_hWnd = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  return 1;
}

BOOL CGXPluginComponent::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  m_bStopOtherPlugins = FALSE;
  m_bMessageHandled = FALSE;
  return OnWndMsg(message, wParam, lParam, pResult);
}
