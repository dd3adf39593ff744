// The frame's context-help mode: the help cursor and the mouse captured by the top-level frame until a click on one
// of its windows names a help context, or Esc leaves.
#include "platform/framework/core/win_app.h"
#include "platform/framework/frames/frame_wnd.h"

namespace {

bool IsMouseMessage(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCMBUTTONDBLCLK);
}

// Readdresses a mouse message to the window under the mouse (captured messages come to the capturing window).
void AddressToWindowUnderMouse(MSG& msg) {
  POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  const bool nonClient = msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCMBUTTONDBLCLK;
  if (!nonClient && msg.hwnd) ::ClientToScreen(msg.hwnd, &screen);
  msg.pt = screen;
  HWND hit = ::WindowFromPoint(screen);
  if (!hit) return;
  msg.hwnd = hit;
  if (nonClient) return;
  POINT client = screen;
  ::ScreenToClient(hit, &client);
  msg.lParam = MAKELPARAM(client.x, client.y);
}

}  // namespace

void CFrameWnd::OnContextHelp() {
  // One help mode for the whole frame tree.
  CFrameWnd* top = GetTopLevelFrame();
  if (top && top != this) {
    top->OnContextHelp();
    return;
  }
  if (m_bHelpMode) return;
  m_bHelpMode = TRUE;
  const HWND self = m_hWnd;
  HCURSOR help = ::LoadCursor(nullptr, IDC_HELP);
  HCURSOR before = ::SetCursor(help);
  ::SetCapture(self);
  DWORD context = 0;
  MSG msg;
  for (;;) {
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      ::WaitMessage();
      continue;
    }
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (IsMouseMessage(msg.message)) AddressToWindowUnderMouse(msg);
    if (!ProcessHelpMsg(msg, &context) || !::IsWindow(self)) break;
    // A window that tracked a menu or a drag for a click took the mouse: help mode takes it back.
    if (::GetCapture() != self) ::SetCapture(self);
    ::SetCursor(help);
  }
  if (::GetCapture() == self) ::ReleaseCapture();
  ::SetCursor(before);
  if (!::IsWindow(self)) return;
  m_bHelpMode = FALSE;
  if (context == 0) return;
  if (context == (DWORD)-1) {
    SendMessage(WM_COMMAND, ID_DEFAULT_HELP, 0);
  } else if (CWinApp* app = AfxGetApp()) {
    app->WinHelp(context, HELP_CONTEXT);
  }
}

BOOL CFrameWnd::ProcessHelpMsg(MSG& msg, DWORD* pContext) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
    *pContext = 0;
    return FALSE;
  }
  if (IsMouseMessage(msg.message)) {
    const bool ours = msg.hwnd && (msg.hwnd == m_hWnd || ::IsChild(m_hWnd, msg.hwnd));
    if (!ours) {
      // Another application window or the desktop handles its own mouse.
      if (msg.hwnd) ::DispatchMessage(&msg);
      return TRUE;
    }
    // Over our windows only a left press names a context; the rest is eaten.
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_NCLBUTTONDOWN) return TRUE;
    const int hit = (int)::SendMessage(msg.hwnd, WM_NCHITTEST, 0, MAKELPARAM(msg.pt.x, msg.pt.y));
    *pContext = hit == HTCLIENT ? MapClientArea(msg.hwnd, CPoint(msg.pt)) : MapNonClientArea(hit);
    return FALSE;
  }
  if (msg.message == WM_SYSCOMMAND || (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)) {
    // Only system keys and commands work in help mode (Alt+Tab, the system menu).
    if (msg.message == WM_SYSCOMMAND || (msg.message >= WM_SYSKEYDOWN && msg.message <= WM_SYSDEADCHAR))
      ::DispatchMessage(&msg);
    return TRUE;
  }
  ::DispatchMessage(&msg);
  return TRUE;
}

DWORD CFrameWnd::MapClientArea(HWND hWndHit, CPoint point) {
  for (HWND wnd = hWndHit; wnd; wnd = ::GetParent(wnd)) {
    POINT client = point;
    ::ScreenToClient(wnd, &client);
    if (DWORD context = (DWORD)::SendMessage(wnd, WM_HELPHITTEST, 0, MAKELPARAM(client.x, client.y)))
      return context;
    if (wnd == m_hWnd) break;
  }
  return (DWORD)-1;
}

DWORD CFrameWnd::MapNonClientArea(int iHit) {
  if (iHit < 0 || iHit > HTHELP) return (DWORD)-1;
  return HID_BASE_NCAREAS + (DWORD)iHit;
}
