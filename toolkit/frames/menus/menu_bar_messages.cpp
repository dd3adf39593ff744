#include "toolkit/frames/menus/menu_bar_messages.h"

#include <cctype>
#include <memory>

#include "platform/framework/core/win_app.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "platform/window/hooks.h"
#include "toolkit/frames/base/doc_template_utils.h"
#include "toolkit/frames/base/frame_site.h"
#include "toolkit/frames/menus/menu_bar.h"
#include "toolkit/frames/toolbars/caption_buttons.h"

const UINT WM_SEC_MENUPROD = ::RegisterWindowMessage("WM_SEC_MENUPROD");
const UINT WM_SECGETMENU = ::RegisterWindowMessage("WM_SECGETMENU");

namespace {

// One menu bar tracks at a time: the hooks, the last mouse point, and who tracks.
struct TrackingState {
  HHOOK msgFilter = nullptr;
  HHOOK keyboard = nullptr;
  HHOOK mouse = nullptr;
  CPoint lastMouse{0, 0};
  HWND barWnd = nullptr;                   // the bar that tracks (or is in menu mode)
  SECMenuBarMessages* messages = nullptr;  // whose protocol runs
  BOOL menuTracked = FALSE;                // a drop-down or system menu is up
  std::unique_ptr<SECMenuBarNotify> pending;
  BOOL hasPending = FALSE;
  BOOL systemMenuTracked = FALSE;
};
TrackingState g_state;

SECMenuBar* TrackingBar() {
  SECMenuBarMessages* m = g_state.messages;
  SECMenuBar* bar = m ? m->GetMenuBar() : nullptr;
  return bar && bar->m_hWnd && bar->m_hWnd == g_state.barWnd ? bar : nullptr;
}

bool IsMouseDown(UINT message) {
  switch (message) {
    case WM_LBUTTONDOWN: case WM_RBUTTONDOWN: case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN: case WM_NCRBUTTONDOWN: case WM_NCMBUTTONDOWN:
      return true;
  }
  return false;
}

// The screen point of a mouse message: non-client messages carry it, client ones carry the window's point.
CPoint ScreenPoint(const MSG& msg) {
  CPoint pt(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST && msg.hwnd) ::ClientToScreen(msg.hwnd, &pt);
  return pt;
}

LRESULT CALLBACK MsgFilterProc(int code, WPARAM wParam, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  SECMenuBarMessages* tracker = g_state.messages;
  if (code == MSGF_MENU && msg && tracker) {
    const UINT m = msg->message;
    if (g_state.systemMenuTracked &&
        (m == WM_LBUTTONDOWN || m == WM_LBUTTONDBLCLK || m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK) &&
        tracker->OnCaptionHit(*msg))
      return TRUE;
    if (m == WM_MOUSEMOVE || m == WM_LBUTTONDOWN) {
      const CPoint pt = ScreenPoint(*msg);
      if (m == WM_MOUSEMOVE && pt == g_state.lastMouse) return TRUE;
      g_state.lastMouse = pt;
      SECMenuBar* bar = TrackingBar();
      CRect barRect;
      if (bar) bar->GetWindowRect(&barRect);
      if (bar && barRect.PtInRect(pt) && bar->OnTrackingMouse(*msg, pt)) return TRUE;
    } else if (m == WM_KEYDOWN && (msg->wParam == VK_LEFT || msg->wParam == VK_RIGHT)) {
      tracker->MoveToNextMenu(msg->wParam == VK_RIGHT ? 1 : 0);
    } else if (m == WM_SYSKEYDOWN && msg->wParam == VK_MENU) {
      tracker->SetAltPressed();
    }
  }
  return CallNextHookEx(g_state.msgFilter, code, wParam, lParam);
}

LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam) {
  SECMenuBarMessages* tracker = g_state.messages;
  SECMenuBar* bar = TrackingBar();
  if (code == HC_ACTION && tracker && bar && bar->IsMenuMode()) {
    const bool up = (lParam & (LPARAM(1) << 31)) != 0;
    if (up) {
      if (wParam != VK_MENU) return TRUE;
    } else {
      switch (wParam) {
        case VK_MENU: case VK_F10: break;
        case VK_RETURN: case VK_DOWN: tracker->OpenSelectedMenu(); return TRUE;
        case VK_ESCAPE: tracker->CancelMenuTracking(); return TRUE;
        case VK_LEFT: case VK_RIGHT: tracker->MoveToNextMenu(wParam == VK_RIGHT ? 1 : 0); return TRUE;
        default: {
          MSG msg{};
          msg.hwnd = tracker->GetFrame()->GetSafeHwnd();
          msg.message = WM_SYSCOMMAND;
          msg.wParam = SC_KEYMENU;
          msg.lParam = (LPARAM)wParam;
          tracker->PreTranslateMenuBarMessage(&msg);
          return TRUE;
        }
      }
    }
  }
  return CallNextHookEx(g_state.keyboard, code, wParam, lParam);
}

LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam) {
  SECMenuBarMessages* tracker = g_state.messages;
  SECMenuBar* bar = TrackingBar();
  auto* info = reinterpret_cast<MOUSEHOOKSTRUCT*>(lParam);
  if (code == HC_ACTION && tracker && bar && bar->IsMenuMode() && info) {
    const CPoint pt(info->pt);
    if ((wParam == WM_MOUSEMOVE || wParam == WM_NCMOUSEMOVE) && pt != g_state.lastMouse) {
      g_state.lastMouse = pt;
      tracker->OnTrackingMouseMove(pt);
    } else if (IsMouseDown((UINT)wParam)) {
      tracker->CancelMenuTracking();
    }
  }
  return CallNextHookEx(g_state.mouse, code, wParam, lParam);
}

void Unhook(HHOOK& hook) {
  if (hook) ::UnhookWindowsHookEx(hook);
  hook = nullptr;
}

}  // namespace

SECMenuBarMessages::SECMenuBarMessages(SECMenuBar* pBar) : m_pMenuBar(nullptr) { SetMenuBar(pBar); }

void SECMenuBarMessages::SetMenuBar(SECMenuBar* pBar) {
  if (m_pMenuBar && m_pMenuBar->m_pMessages == this) m_pMenuBar->m_pMessages = nullptr;
  m_pMenuBar = pBar;
  if (pBar) pBar->m_pMessages = this;
}

SECMenuBarMessages::~SECMenuBarMessages() {
  if (m_pMenuBar && m_pMenuBar->m_pMessages == this) m_pMenuBar->m_pMessages = nullptr;
  if (g_state.messages == this) {
    Unhook(g_state.msgFilter);
    Unhook(g_state.keyboard);
    Unhook(g_state.mouse);
    g_state.messages = nullptr;
    g_state.barWnd = nullptr;
    g_state.hasPending = FALSE;
  }
}

CFrameWnd* SECMenuBarMessages::GetFrameWnd() {
  CWnd* frame = GetFrame();
  return frame && frame->m_hWnd ? dynamic_cast<CFrameWnd*>(CWnd::FromHandlePermanent(frame->m_hWnd)) : nullptr;
}

// ---- moving between drop-downs ------------------------------------------------------------------------------------------

void SECMenuBarMessages::MoveToNextMenu(int nDirection) {
  m_bMenuSelect = FALSE;
  m_nDirection = nDirection;
  if (CWnd* frame = GetFrame()) ::PostMessage(frame->m_hWnd, WM_SEC_MENUPROD, 0, 0);
}

LRESULT SECMenuBarMessages::OnMenuProd(WPARAM, LPARAM) {
  if (!m_pMenuBar || !m_pMenuBar->m_hWnd || m_bMenuSelect) return 0;
  m_bOpenedByKeyboard = TRUE;
  const BOOL forward = m_nDirection == 1;
  int next = m_pMenuBar->GetNextMenuButton(forward);
  // Past either end the move wraps round, as a menu bar's arrow keys do.
  if (next < 0) next = forward ? m_pMenuBar->GetFirstMenuButton() : m_pMenuBar->GetLastMenuButton();
  if (next < 0) return 0;
  if (m_pMenuBar->IsMenuMode()) {
    m_bOpenedByKeyboard = FALSE;
    m_pMenuBar->SetCurrentMenuButton(next);
  } else {
    m_pMenuBar->OpenMenuButton(next);
  }
  return 0;
}

LRESULT SECMenuBarMessages::OnInitMenuPopup(WPARAM, LPARAM) {
  if (m_bOpenedByKeyboard) {
    if (CWnd* frame = GetFrame()) ::PostMessage(frame->m_hWnd, WM_KEYDOWN, VK_DOWN, 0);
    m_bOpenedByKeyboard = FALSE;
  }
  return 0;
}

LRESULT SECMenuBarMessages::OnMenuSelect(WPARAM, LPARAM) {
  m_bMenuSelect = TRUE;
  return 0;
}

// ---- menu mode -------------------------------------------------------------------------------------------------------------

void SECMenuBarMessages::CancelMenuTracking() {
  if (!m_pMenuBar) return;
  if (m_pMenuBar->IsMenuMode()) m_pMenuBar->LeaveMenuMode();
  if (g_state.menuTracked)
    if (CWnd* frame = GetFrame()) ::SendMessage(frame->m_hWnd, WM_CANCELMODE, 0, 0);
}

void SECMenuBarMessages::OpenSelectedMenu() {
  if (!m_pMenuBar || !m_pMenuBar->IsMenuMode()) return;
  const int current = m_pMenuBar->m_nCurMenuBtn;
  if (current >= 0)
    m_pMenuBar->OpenMenuButton(current);  // leaves menu mode first
  else
    DropSystemMenu();
}

void SECMenuBarMessages::OnTrackingMouseMove(CPoint point) {
  if (!m_pMenuBar || !m_pMenuBar->m_hWnd) return;
  if (::WindowFromPoint(point) != m_pMenuBar->m_hWnd) return;
  CPoint client = point;
  m_pMenuBar->ScreenToClient(&client);
  const int hit = m_pMenuBar->HitTest(client);
  const SECStdBtn* btn = m_pMenuBar->GetBtn(hit);
  if (btn && (btn->m_nType == SECStdBtn::kindMenu || btn->m_nType == SECStdBtn::kindCapMenu) &&
      hit != m_pMenuBar->m_nCurMenuBtn)
    m_pMenuBar->SetCurrentMenuButton(hit);
}

void SECMenuBarMessages::SetAltPressed() { m_bAltPressed = TRUE; }

void SECMenuBarMessages::SetMsgFilterHook(BOOL bOn) {
  if (bOn) {
    g_state.lastMouse = CPoint(0, 0);
    if (!g_state.msgFilter) g_state.msgFilter = ::SetWindowsHookEx(WH_MSGFILTER, MsgFilterProc, nullptr, 0);
  } else {
    Unhook(g_state.msgFilter);
  }
}

void SECMenuBarMessages::SetMenuModeHooks(BOOL bOn) {
  if (bOn) {
    if (!g_state.keyboard) g_state.keyboard = ::SetWindowsHookEx(WH_KEYBOARD, KeyboardProc, nullptr, 0);
    if (!g_state.mouse) g_state.mouse = ::SetWindowsHookEx(WH_MOUSE, MouseProc, nullptr, 0);
  } else {
    Unhook(g_state.keyboard);
    Unhook(g_state.mouse);
  }
}

// ---- keys before dispatch -----------------------------------------------------------------------------------------------

BOOL SECMenuBarMessages::IsChildMnemonic(UINT nKey) {
  CWnd* frame = GetFrame();
  if (!frame || !frame->m_hWnd) return FALSE;
  HWND client = frame->m_hWnd;
  if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(frame->m_hWnd)))
    if (mdi->m_hWndMDIClient) client = mdi->m_hWndMDIClient;
  const int want = std::tolower((int)nKey);
  for (HWND child = ::GetWindow(client, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (child == m_pMenuBar->m_hWnd) continue;
    char title[256] = {};
    ::GetWindowText(child, title, sizeof title);
    for (const char* p = title; *p && p[1]; ++p)
      if (*p == '&' && std::tolower((unsigned char)p[1]) == want) return TRUE;
  }
  return FALSE;
}

BOOL SECMenuBarMessages::PreTranslateMenuBarMessage(MSG* pMsg) {
  if (!m_pMenuBar || !m_pMenuBar->m_hWnd || !pMsg) return FALSE;
  const UINT m = pMsg->message;
  const UINT key = (UINT)pMsg->wParam;
  const BOOL altDown = ::GetKeyState(VK_MENU) < 0;
  const BOOL keyMessage = m >= WM_KEYFIRST && m <= WM_KEYLAST;
  if (altDown && keyMessage && (key < 58 || (key >= 65 && key <= 122)) && IsChildMnemonic(key)) {
    if (m == WM_SYSKEYDOWN) m_bAltPressed = TRUE;
    return FALSE;
  }
  if (m == WM_SYSKEYDOWN && (key == VK_MENU || key == VK_F10)) {
    if (m_pMenuBar->IsMenuMode()) {
      m_pMenuBar->LeaveMenuMode();
      m_bAltPressed = TRUE;  // its release must not enter menu mode again
      return TRUE;
    }
    if (!(pMsg->lParam & (LPARAM(1) << 30))) m_bAltPressed = FALSE;  // a fresh press
    return FALSE;
  }
  if (m == WM_SYSKEYDOWN) m_bAltPressed = TRUE;  // Alt serves as a modifier
  if (m == WM_SYSKEYUP && (key == VK_MENU || key == VK_F10)) {
    if (m_pMenuBar->IsMenuMode()) {
      m_pMenuBar->LeaveMenuMode();
    } else if (m_bAltPressed) {
      m_bAltPressed = FALSE;
    } else if (key == VK_MENU || (::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0 && !altDown)) {
      const int first = m_pMenuBar->GetFirstTextMenuButton();
      if (first >= 0) m_pMenuBar->SetCurrentMenuButton(first);
    }
    return TRUE;
  }
  const BOOL keyMenu = m == WM_SYSCOMMAND && (pMsg->wParam & 0xFFF0) == SC_KEYMENU;
  if (keyMenu || (altDown && (m == WM_SYSCHAR || m == WM_CHAR))) {
    const UINT ch = keyMenu ? (UINT)pMsg->lParam : key;
    if (ch == ' ' || ch == '-') {
      m_bAltPressed = TRUE;
      DropSystemMenu();
      return TRUE;
    }
    const int index = m_pMenuBar->FindMnemonic((TCHAR)ch);
    if (index < 0) return keyMenu;
    m_bAltPressed = TRUE;
    m_pMenuBar->OpenMenuButton(index);
    return TRUE;
  }
  return FALSE;
}

// ---- notifications and tracking -----------------------------------------------------------------------------------------

void SECMenuBarMessages::SendBarNotify(int nCode, UINT_PTR p1, UINT_PTR p2) {
  CWnd* frame = GetFrame();
  if (!frame || !frame->m_hWnd || !m_pMenuBar || !m_pMenuBar->m_hWnd) return;
  SECMenuBarNotify note{};
  note.nm.hdr.hwndFrom = m_pMenuBar->m_hWnd;
  note.nm.hdr.idFrom = (UINT_PTR)m_pMenuBar->GetDlgCtrlID();
  note.nm.hdr.code = (UINT)nCode;
  note.nm.iItem = 0;
  note.words[0] = (UINT_PTR)-1;
  note.words[1] = p1;
  note.words[2] = p2;
  ::SendMessage(frame->m_hWnd, WM_NOTIFY, note.nm.hdr.idFrom, (LPARAM)&note);
}

void SECMenuBarMessages::DropSystemMenu() {
  if (!m_pMenuBar) return;
  if (m_pMenuBar->IsMenuMode()) m_pMenuBar->LeaveMenuMode();
  SendBarNotify(-2120, 0, (UINT_PTR)-1);
}

HMENU SECMenuBarMessages::FindNotifyMenu(const SECMenuBarNotify& note, BOOL& bSystem) {
  bSystem = FALSE;
  if ((int)note.nm.hdr.code != -2120) return nullptr;
  CWnd* frame = GetFrame();
  const UINT_PTR p1 = note.words[1];
  const INT_PTR p2 = (INT_PTR)note.words[2];
  if (p2 >= 0) {
    HMENU menu = (HMENU)::SendMessage(frame->m_hWnd, WM_SECGETMENU, p1, (LPARAM)p2);
    // A frame that does not answer: the bar's own menu, when the id is the one it shows.
    if (!menu && m_pMenuBar->GetBarMenu() && p1 == m_pMenuBar->GetMenuId())
      menu = ::GetSubMenu(m_pMenuBar->GetBarMenu(), (int)p2);
    return menu;
  }
  if (p1) return (HMENU)p1;
  HMENU sys = ::GetSystemMenu(frame->m_hWnd, FALSE);
  if (sys && ::GetMenuDefaultItem(sys, FALSE, 0) == (UINT)-1) ::SetMenuDefaultItem(sys, SC_CLOSE, FALSE);
  bSystem = sys != nullptr;
  return sys;
}

BOOL SECMenuBarMessages::OnMenuBarNotify(const SECMenuBarNotify* pNotify) {
  if (!m_pMenuBar || !m_pMenuBar->m_hWnd || !pNotify || pNotify->nm.hdr.hwndFrom != m_pMenuBar->m_hWnd) return FALSE;
  CWnd* frame = GetFrame();
  if (!frame || !frame->m_hWnd) return FALSE;
  const int code = (int)pNotify->nm.hdr.code;
  if (code == -2122) {
    g_state.messages = this;
    g_state.barWnd = m_pMenuBar->m_hWnd;
    SetMenuModeHooks(TRUE);
    return TRUE;
  }
  if (code == -2123) {
    SetMenuModeHooks(FALSE);
    return TRUE;
  }
  if (code != -2120 && code != -2121) return FALSE;
  SECMenuBarNotify note = *pNotify;
  const HWND barWnd = m_pMenuBar->m_hWnd;
  for (;;) {
    BOOL system = FALSE;
    HMENU menu = FindNotifyMenu(note, system);
    if (g_state.menuTracked) {
      // Close the open one; a menu to drop follows once its loop has ended.
      if (menu) {
        if (!g_state.pending) g_state.pending = std::make_unique<SECMenuBarNotify>();
        *g_state.pending = note;
        g_state.hasPending = TRUE;
      }
      ::SendMessage(frame->m_hWnd, WM_CANCELMODE, 0, 0);
      return TRUE;
    }
    if (menu) {
      g_state.barWnd = barWnd;
      g_state.messages = this;
      g_state.menuTracked = TRUE;
      if (system)
        TrackSystemMenu(m_pMenuBar, menu, &note);
      else
        TrackDropDownMenu(m_pMenuBar, menu, &note);
      g_state.menuTracked = FALSE;
      g_state.barWnd = nullptr;
      g_state.messages = nullptr;
    }
    if (!::IsWindow(barWnd)) {
      g_state.hasPending = FALSE;
      return TRUE;
    }
    if (menu && g_state.hasPending) {
      note = *g_state.pending;
      g_state.hasPending = FALSE;
      continue;
    }
    m_pMenuBar->OnCloseDropDown();
    return TRUE;
  }
}

void SECMenuBarMessages::TrackDropDownMenu(SECMenuBar* pBar, HMENU hMenu, const SECMenuBarNotify* pNotify) {
  CWnd* frame = GetFrame();
  if (!pBar || !frame || !hMenu) return;
  CRect rect(0, 0, 0, 0);
  if (const SECStdBtn* btn = pBar->GetBtn((int)pNotify->words[0])) rect = btn->GetRect();
  pBar->ClientToScreen(&rect);
  TPMPARAMS params{};
  params.cbSize = sizeof params;
  params.rcExclude = rect;
  SetMsgFilterHook(TRUE);
  if ((INT_PTR)pNotify->words[2] == -1) {
    // A child's system menu: its command goes to the child whose menu it is.
    const UINT cmd = (UINT)::TrackPopupMenuEx(hMenu, TPM_LEFTALIGN | TPM_RETURNCMD, rect.left, rect.bottom,
                                              frame->m_hWnd, &params);
    CMDIChildWnd* child = SECActiveMDIChildOf(pBar);
    if (cmd) ::PostMessage(child ? child->m_hWnd : frame->m_hWnd, WM_SYSCOMMAND, cmd, 0);
  } else {
    ::TrackPopupMenuEx(hMenu, TPM_LEFTALIGN, rect.left, rect.bottom, frame->m_hWnd, &params);
  }
  SetMsgFilterHook(FALSE);
}

void SECMenuBarMessages::TrackSystemMenu(SECMenuBar*, HMENU hMenu, const SECMenuBarNotify*) {
  CWnd* frame = GetFrame();
  if (!frame || !hMenu) return;
  CRect window;
  ::GetWindowRect(frame->m_hWnd, &window);
  CRect rect(window.TopLeft(), CSize(::GetSystemMetrics(SM_CXMENUSIZE), ::GetSystemMetrics(SM_CYMENUSIZE)));
  rect.OffsetRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
  SetMsgFilterHook(TRUE);
  g_state.systemMenuTracked = TRUE;
  const HWND hFrame = frame->m_hWnd;
  const UINT cmd = (UINT)::TrackPopupMenu(hMenu, TPM_RETURNCMD, rect.left, rect.bottom, 0, hFrame, nullptr);
  g_state.systemMenuTracked = FALSE;
  if (cmd && ::IsWindow(hFrame)) ::PostMessage(hFrame, WM_SYSCOMMAND, cmd, 0);
  SetMsgFilterHook(FALSE);
}

BOOL SECMenuBarMessages::OnCaptionHit(const MSG& msg) {
  CWnd* frame = GetFrame();
  if (!frame || !frame->m_hWnd) return FALSE;
  CRect box;
  ::GetWindowRect(frame->m_hWnd, &box);
  if (::GetWindowLong(frame->m_hWnd, GWL_STYLE) & WS_THICKFRAME)
    box.OffsetRect(::GetSystemMetrics(SM_CXFRAME), ::GetSystemMetrics(SM_CYFRAME));
  box = CRect(box.TopLeft(), CSize(::GetSystemMetrics(SM_CXMENUSIZE), ::GetSystemMetrics(SM_CYMENUSIZE)));
  if (!box.PtInRect(ScreenPoint(msg))) return FALSE;
  ::SendMessage(frame->m_hWnd, WM_CANCELMODE, 0, 0);
  if (msg.message == WM_LBUTTONDBLCLK || msg.message == WM_NCLBUTTONDBLCLK) {
    HMENU sys = ::GetSystemMenu(frame->m_hWnd, FALSE);
    const UINT def = sys ? ::GetMenuDefaultItem(sys, FALSE, 0) : (UINT)-1;
    if (def != (UINT)-1) ::PostMessage(frame->m_hWnd, WM_SYSCOMMAND, def, 0);
  }
  return TRUE;
}

LRESULT SECMenuBarMessages::OnSysCommand(WPARAM wParam, LPARAM) {
  if (!m_pMenuBar || wParam != (SC_MOUSEMENU | HTSYSMENU)) return 0;
  DropSystemMenu();
  return 1;
}

LRESULT SECMenuBarMessages::OnNcActivate(WPARAM wParam, LPARAM) {
  if (!wParam) CancelMenuTracking();
  return 0;
}

BOOL SECMenuBarLayoutDeferred(CFrameWnd* pFrame) {
  SECFrameSite* site = SECFrameSiteOf(pFrame);
  return site && site->IsMenuBarLayoutDeferred();
}

// ---- the bar's menu ---------------------------------------------------------------------------------------------------------

void SECMenuBarMessages::SetMenuBarMenu(UINT nMenuID) {
  if (!m_pMenuBar) return;
  if (!m_pMenuBar->SetMenuFromTable(nMenuID, nMenuID)) {
    if (nMenuID != SEC_IDR_MAINFRAME_MENU) return;
    CWinApp* app = AfxGetApp();
    auto* main = dynamic_cast<CFrameWnd*>(app ? app->m_pMainWnd : nullptr);
    if (!main) main = GetFrameWnd();
    const UINT own = SECDocTemplateUtils().GetFrameResourceId(main);
    if (!own || !m_pMenuBar->SetMenuFromTable(own, SEC_IDR_MAINFRAME_MENU)) return;
  }
  CFrameWnd* frame = GetFrameWnd();
  if (frame && SECMenuBarLayoutDeferred(frame)) {
    m_pMenuBar->Invalidate();
    frame->DelayRecalcLayout(TRUE);  // idle flags 4 and 8
    return;
  }
  if (frame) frame->RecalcLayout();
  if (m_pMenuBar->m_hWnd) m_pMenuBar->Invalidate();
}
