/*
 * Wraps the tool-tip control and gives any CWnd automatic tips. Explicit tools are described by a
 * TOOLINFO record whose window and id must be built the same way for adding, changing and
 * deleting. Automatic tips start at the message filter, which finds the nearest enabled window;
 * that window hit-tests the mouse, swaps the registered tool when the target changes, and relays
 * the message to the tip. One tip per thread is shared by its windows, with the current tool
 * remembered beside it.
 */
#include "platform/framework/wrappers/tool_tip_ctrl.h"

#include <cstdlib>
#include <cstring>

#include "platform/framework/core/win_app.h"
#include "platform/resources/resource.h"

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) { return CreateEx(pParentWnd, dwStyle, 0); }

BOOL CToolTipCtrl::CreateEx(CWnd* pParentWnd, DWORD dwStyle, DWORD dwStyleEx) {
  InitCommonControls();
  return CWnd::CreateEx(dwStyleEx | WS_EX_TOPMOST, TOOLTIPS_CLASS, nullptr, WS_POPUP | dwStyle, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, platform::SafeHwnd(pParentWnd), nullptr);
}

// The pair of hwnd and uId identifies a tool, so each member taking a window and id builds it
// here; a mismatch would address another tool.
void CToolTipCtrl::FillInToolInfo(TOOLINFO& ti, CWnd* pWnd, UINT_PTR nIDTool) const {
  std::memset(&ti, 0, sizeof ti);
  ti.cbSize = sizeof ti;
  HWND hwnd = platform::SafeHwnd(pWnd);
  if (nIDTool == 0) {
    // A whole window is a tool of its parent, which answers for it.
    HWND parent = ::GetParent(hwnd);
    ti.hwnd = parent ? parent : hwnd;
    ti.uFlags = TTF_IDISHWND;
    ti.uId = (UINT_PTR)hwnd;
  } else {
    ti.hwnd = hwnd;
    ti.uId = nIDTool;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCTSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  // LPSTR_TEXTCALLBACK is not null, so it passes this test and the text is asked for later.
  if (!pWnd || !lpszText) return FALSE;
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  if (lpRectTool) ti.rect = *lpRectTool;
  ti.lpszText = const_cast<LPSTR>(lpszText);
  return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  if (!pWnd || nIDText == 0) return FALSE;
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  if (lpRectTool) ti.rect = *lpRectTool;
  // With a resource id in place of a text, hinst names the module whose string is loaded.
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = MAKEINTRESOURCE(nIDText);
  return (BOOL)SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.lpszText = const_cast<LPSTR>(lpszText);
  SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::UpdateTipText(UINT nIDText, CWnd* pWnd, UINT_PTR nIDTool) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  ti.hinst = AfxGetResourceHandle();
  ti.lpszText = MAKEINTRESOURCE(nIDText);
  SendMessage(TTM_UPDATETIPTEXT, 0, (LPARAM)&ti);
}

void CToolTipCtrl::SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect) {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  if (lpRect) ti.rect = *lpRect;
  SendMessage(TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
}

BOOL CToolTipCtrl::GetToolInfo(CToolInfo& ToolInfo, CWnd* pWnd, UINT_PTR nIDTool) const {
  FillInToolInfo(ToolInfo, pWnd, nIDTool);
  // FillInToolInfo clears just the TOOLINFO part, so the text buffer needs its own terminator.
  ToolInfo.szText[0] = 0;
  if (!SendMessage(TTM_GETTOOLINFO, 0, (LPARAM)static_cast<TOOLINFO*>(&ToolInfo))) return FALSE;
  if (ToolInfo.lpszText != LPSTR_TEXTCALLBACK) {
    // The text pointer now refers into this same record, so a copy of the record would still point
    // at the original's buffer.
    ToolInfo.lpszText = ToolInfo.szText;
    SendMessage(TTM_GETTEXT, sizeof ToolInfo.szText, (LPARAM)static_cast<TOOLINFO*>(&ToolInfo));
  }
  return TRUE;
}

void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  TOOLINFO ti;
  FillInToolInfo(ti, pWnd, nIDTool);
  // Zeroed so that a tool without text gives an empty string.
  char buffer[1024] = {0};
  ti.lpszText = buffer;
  SendMessage(TTM_GETTEXT, sizeof buffer, (LPARAM)&ti);
  str = buffer;
}

BOOL CToolTipCtrl::HitTest(CWnd* pWnd, CPoint pt, LPTOOLINFO lpToolInfo) const {
  TTHITTESTINFO hit{};
  hit.hwnd = platform::SafeHwnd(pWnd);
  hit.pt = pt;
  hit.ti.cbSize = sizeof(TOOLINFO);
  if (!SendMessage(TTM_HITTEST, 0, (LPARAM)&hit)) return FALSE;
  if (lpToolInfo) *lpToolInfo = hit.ti;
  return TRUE;
}

// ---- CWnd's tool tips --------------------------------------------------------------------------------------------

namespace {
// A lastHit of -1 means no tool is registered; the last three fields otherwise identify the one
// that is.
struct ThreadTips {
  CToolTipCtrl* tip = nullptr;
  HWND owner = nullptr;  // the window whose tool is in the tip
  INT_PTR lastHit = -1;
  HWND lastHwnd = nullptr;
  UINT_PTR lastId = 0;
};
// Per thread, since a window and its messages belong to the thread that created it.
thread_local ThreadTips t_tips;

bool IsMouseMessage(UINT m) {
  return m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE || m == WM_LBUTTONDOWN || m == WM_LBUTTONUP ||
         m == WM_RBUTTONDOWN || m == WM_RBUTTONUP || m == WM_MBUTTONDOWN || m == WM_MBUTTONUP;
}

// Removes the registered tool and forgets it, even when the tip window is already gone. The owner
// is left as it was.
void DropTool(ThreadTips& s) {
  if (s.tip && ::IsWindow(s.tip->m_hWnd) && s.lastHit != -1) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = s.lastHwnd;
    ti.uId = s.lastId;
    s.tip->SendMessage(TTM_DELTOOL, 0, (LPARAM)&ti);
  }
  s.lastHit = -1;
  s.lastHwnd = nullptr;
  s.lastId = 0;
}
}  // namespace

BOOL CWnd::EnableToolTips(BOOL bEnable) {
  if (bEnable) {
    m_nFlags |= WF_TOOLTIPS;
    // The filter stays installed when a window turns tips off, as others may still use it; the
    // window flag decides.
    platform::SetToolTipFilter(&platform::FilterToolTips);
    return TRUE;
  }
  m_nFlags &= ~WF_TOOLTIPS;
  // Another window's tool may be in the shared tip, and that one is left alone.
  if (t_tips.owner == m_hWnd) {
    DropTool(t_tips);
    if (t_tips.tip && ::IsWindow(t_tips.tip->m_hWnd)) t_tips.tip->Activate(FALSE);
  }
  return TRUE;
}

// Answers the child's control id, or -1 for no tool. An override may supply its own text, which
// must come from malloc because the filter frees it.
INT_PTR CWnd::OnToolHitTest(CPoint point, TOOLINFO* pTI) const {
  HWND child = ::ChildWindowFromPointEx(m_hWnd, point, CWP_SKIPINVISIBLE);
  // The point may lie outside the window (null) or on its bare surface (the window itself).
  if (!child || child == m_hWnd) return -1;
  int id = ::GetDlgCtrlID(child);
  if (id == 0 || id == -1) return -1;
  if (pTI) {
    pTI->hwnd = m_hWnd;
    // The child's handle, not its control id, is the tool id, as TTF_IDISHWND requires.
    pTI->uId = (UINT_PTR)child;
    pTI->uFlags |= TTF_IDISHWND;
    pTI->lpszText = LPSTR_TEXTCALLBACK;
  }
  return id;
}

void PASCAL CWnd::CancelToolTips(BOOL bKeys) {
  ThreadTips& s = t_tips;
  if (s.tip && ::IsWindow(s.tip->m_hWnd)) s.tip->Pop();
  // Dropping the tool as well makes the next mouse message over it register it afresh.
  if (bKeys) DropTool(s);
}

void CWnd::FilterToolTipMessage(MSG* pMsg) {
  if (!pMsg || !m_hWnd) return;
  UINT m = pMsg->message;
  if (m == WM_KEYDOWN || m == WM_SYSKEYDOWN || m == WM_KEYUP || m == WM_SYSKEYUP) {
    CancelToolTips(TRUE);
    return;
  }
  if (!IsMouseMessage(m)) return;
  ThreadTips& s = t_tips;
  // The tip window dies with the window that owned it, while the object remains; forgetting the
  // hit lets a new tip be made.
  if (s.tip && !::IsWindow(s.tip->m_hWnd)) {
    delete s.tip;
    s.tip = nullptr;
    s.lastHit = -1;
  }
  // Where the message happened, in this window's client coordinates.
  CPoint point(pMsg->pt);
  // Non-client moves carry screen coordinates, so pt serves them. Others are relative to the
  // message's window, perhaps a child, and go through the screen.
  if (m != WM_NCMOUSEMOVE && pMsg->hwnd) {
    // The signed casts keep positions left of or above the window: 0xFFFB becomes -5, not 65531.
    point = CPoint((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
    ::ClientToScreen(pMsg->hwnd, &point);
  }
  ::ScreenToClient(m_hWnd, &point);
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  INT_PTR hit = OnToolHitTest(point, &ti);
  // The hit number alone is not enough: two children may share control id 5 but differ in uId.
  bool same = s.owner == m_hWnd && hit == s.lastHit && ti.hwnd == s.lastHwnd && ti.uId == s.lastId;
  if (!same) {
    DropTool(s);
    s.owner = m_hWnd;
    if (hit != -1) {
      if (!s.tip) {
        s.tip = new CToolTipCtrl;
        // After a failure lastHit is still -1, so the next mouse message over the tool tries
        // again.
        if (!s.tip->Create(this, TTS_ALWAYSTIP)) {
          delete s.tip;
          s.tip = nullptr;
        }
      }
      if (s.tip) {
        s.tip->SendMessage(TTM_ADDTOOL, 0, (LPARAM)&ti);
        s.tip->Activate(TRUE);
        s.lastHit = hit;
        s.lastHwnd = ti.hwnd;
        s.lastId = ti.uId;
      }
    }
  }
  // The tip copied the text when it took the tool: a text from the hit test is freed here, once, either way.
  if (ti.lpszText && ti.lpszText != LPSTR_TEXTCALLBACK && !IS_INTRESOURCE(ti.lpszText)) std::free(ti.lpszText);
  // Relayed after registration, so the message that entered the tool can already start its delay.
  if (s.tip && s.lastHit != -1) s.tip->RelayEvent(pMsg);
}

namespace platform {
void FilterToolTips(MSG* pMsg) {
  if (!pMsg || !pMsg->hwnd) return;
  // The first enabled window ends the walk, even if it finds no tool, so outer windows are not
  // asked.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    CWnd* wnd = CWnd::FromHandlePermanent(h);
    if (wnd && (wnd->m_nFlags & WF_TOOLTIPS)) {
      wnd->FilterToolTipMessage(pMsg);
      return;
    }
  }
}
}  // namespace platform
