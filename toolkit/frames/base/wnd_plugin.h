// A window plug-in: a window object without a window of its own. It borrows a host frame's handle and sees the
// host's messages and commands first, through its own message map; a handler that deals with a message completely
// sets the handled flag, and the host then answers with the plug-in's result instead of processing the message.
#pragma once
#include "platform/framework/core/wnd.h"

namespace zorvik::foundation {

class SECWndPlugIn : public CWnd {
  DECLARE_DYNAMIC(SECWndPlugIn)
public:
  SECWndPlugIn();
  ~SECWndPlugIn() override;  // the borrowed handle is let go first: the host window is never touched

  // Stores the result the host should answer with (and answers it).
  virtual LRESULT SetPlugInResult(LRESULT lResult);
  // Borrows the host's window handle; FALSE for a null host.
  virtual BOOL PlugInTo(CWnd* pWnd);
  virtual BOOL UnPlug();
  virtual BOOL IsPluggedIn();

  // FALSE at once while not plugged in; a result set by a handler replaces the dispatch's.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // Nothing unless plugged in with the call-default flag set.
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // Commands and notifications of child controls reach the plug-in's handlers but are never reflected to the
  // controls here: the host reflects them, once.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  BOOL m_bHandled = FALSE;
  BOOL m_bCallDefault = FALSE;
  BOOL m_bResultSet = FALSE;
  LRESULT m_lResult = 0;
  BOOL m_bPluggedIn = FALSE;

protected:
  DECLARE_MESSAGE_MAP()
};

}  // namespace zorvik::foundation
