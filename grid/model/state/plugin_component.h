// CGXPluginComponent: the base of message-hook plug-ins. A plug-in shares the handle of the window it serves, so
// that its own message map can run on that window's messages before the window handles them; it never creates,
// owns or destroys a window.
#pragma once
#include "platform/framework/core/wnd.h"

class CGXPluginComponent : public CWnd {
  DECLARE_DYNAMIC(CGXPluginComponent)
public:
  CGXPluginComponent() = default;
  // Forgets the served window first, so that it is neither destroyed nor detached.
  ~CGXPluginComponent() override;

  // Serves pParentWnd's window (none for null); returns 1.
  virtual BOOL PlugIn(CWnd* pParentWnd);
  // Clears both flags and offers the message to this plug-in's message map; TRUE when an entry took it, with
  // its result in *pResult.
  BOOL HandleMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);

  // Set by a handler: no further plug-in may see the message.
  BOOL m_bStopOtherPlugins = FALSE;
  // Set by a handler: the served window must not handle the message itself.
  BOOL m_bMessageHandled = FALSE;

protected:
  DECLARE_MESSAGE_MAP()
};
