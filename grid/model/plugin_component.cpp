#include "grid/model/plugin_component.h"

IMPLEMENT_DYNAMIC(CGXPluginComponent, CWnd)

// Empty, and not leading to the window object's own handlers (WM_NCDESTROY, scrolling, owner drawing): those
// would act on the served window as if the plug-in owned it. Derived plug-ins add their entries.
const AFX_MSGMAP* CGXPluginComponent::GetMessageMap() const { return GetThisMessageMap(); }

const AFX_MSGMAP* PASCAL CGXPluginComponent::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP messageMap = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &messageMap;
}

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
