/*
 * Lets an object without a window handle a host's messages through its own message map. After
 * PlugInTo borrows the handle, the host passes messages to OnWndMsg, which clears the flags,
 * dispatches, and hands back any result a handler stored with SetPlugInResult. Reflected messages
 * are refused, so the host reflects them itself.
 */
#include "toolkit/frames/base/wnd_plugin.h"

namespace zorvik::foundation {

IMPLEMENT_DYNAMIC(SECWndPlugIn, CWnd)

// The window object's own entries (reflection to child controls, the end of a window's life) belong to the host:
// here they answer "not handled" so that the host does them once, itself.
#define SEC_PLUGIN_PASS(msg) VXA_MSG_ENTRY(msg, 0, 0, 0, nullptr, return FALSE)

BEGIN_MESSAGE_MAP(SECWndPlugIn, CWnd)
  SEC_PLUGIN_PASS(WM_NCDESTROY)
  SEC_PLUGIN_PASS(WM_DRAWITEM)
  SEC_PLUGIN_PASS(WM_MEASUREITEM)
  SEC_PLUGIN_PASS(WM_PARENTNOTIFY)
  SEC_PLUGIN_PASS(WM_HSCROLL)
  SEC_PLUGIN_PASS(WM_VSCROLL)
END_MESSAGE_MAP()

SECWndPlugIn::SECWndPlugIn() = default;

SECWndPlugIn::~SECWndPlugIn() {
  // Cleared here because the CWnd destructor runs afterwards and would otherwise find the host's
  // handle.
  m_hWnd = nullptr;
  m_bPluggedIn = FALSE;
}

LRESULT SECWndPlugIn::SetPlugInResult(LRESULT lResult) {
  m_bResultSet = TRUE;
  m_lResult = lResult;
  return lResult;
}

BOOL SECWndPlugIn::PlugInTo(CWnd* pWnd) {
  if (pWnd == nullptr) return FALSE;
  m_hWnd = pWnd->GetSafeHwnd();
  m_bPluggedIn = TRUE;
  return TRUE;
}

BOOL SECWndPlugIn::UnPlug() {
  m_bPluggedIn = FALSE;
  m_hWnd = nullptr;
  return 0;
}

BOOL SECWndPlugIn::IsPluggedIn() { return m_bPluggedIn; }

BOOL SECWndPlugIn::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (!m_bPluggedIn) return FALSE;
  // Messages a window reflects to its child controls are the host's.
  if ((message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC) || message == WM_COMPAREITEM ||
      message == WM_DELETEITEM)
    return FALSE;
  // Both flags describe one message only, so a handler has to set them again each time.
  m_bHandled = FALSE;
  m_bCallDefault = FALSE;
  BOOL dispatched = CWnd::OnWndMsg(message, wParam, lParam, pResult);
  if (!m_bResultSet) return dispatched;
  // Consumed at once, so a stored result does not leak into the next message.
  m_bResultSet = FALSE;
  if (pResult) *pResult = m_lResult;
  return static_cast<BOOL>(m_lResult);
}

LRESULT SECWndPlugIn::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers that fall through to the default get 0 unless they set m_bCallDefault, which keeps
  // the host's default processing from running twice.
  if (!m_bPluggedIn || !m_bCallDefault) return 0;
  return CWnd::DefWindowProc(message, wParam, lParam);
}

BOOL SECWndPlugIn::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (!m_bPluggedIn) return FALSE;
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL SECWndPlugIn::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return CWnd::OnCommand(wParam, lParam);  // menus and accelerators
  UINT nID = LOWORD(wParam);
  // Routed straight to OnCmdMsg, as the base OnCommand would first reflect the message to the
  // control.
  return nID != 0 && OnCmdMsg(nID, HIWORD(wParam), nullptr, nullptr);
}

BOOL SECWndPlugIn::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) {
  auto* hdr = reinterpret_cast<NMHDR*>(lParam);
  UINT nID = UINT(::GetDlgCtrlID(hdr->hwndFrom));
  // Falls back to the id in the header when the sender's window yields none.
  if (nID == 0) nID = UINT(hdr->idFrom);
  LRESULT dummy = 0;
  AFX_NOTIFY notify{pResult ? pResult : &dummy, hdr};
  // The notification code goes in the low word and WM_NOTIFY in the high word, the form in which
  // command routing recognises a notification.
  return OnCmdMsg(nID, int(MAKELONG(WORD(hdr->code), WM_NOTIFY)), &notify, nullptr);
}

}  // namespace zorvik::foundation
