/*
 * Pops up the full text of a list cell whose label is cut off, laid over the cell itself. ShowTip
 * checks the hit and the cell's rectangles, stores the cell, its bounds and its text, and shows
 * the window; OnTipPaint later draws from that stored state. HideTip forgets the cell and repaints
 * the list beneath, and a timer calls it once the pointer has left the list. Mouse messages that
 * land on the tip are handed to the list, so the cell under it still reacts.
 */
#include "toolkit/controls/list/list_tip.h"

#include <algorithm>

#include "platform/framework/core/window_dc.h"

IMPLEMENT_DYNAMIC(SECListTip, CWnd)

SECListTip::~SECListTip() {
  // Destroyed here, while WindowProc still resolves to this class, so WM_DESTROY is handled by it.
  if (GetSafeHwnd()) DestroyWindow();
}

void SECListTip::ShowTip(UINT nHitFlags, int nItem, int nCol, int /*x*/, int /*y*/) {
  HWND hList = m_pClient->GetListWnd();
  if (!hList) return;
  if (!GetSafeHwnd()) {
    static const char* cls = [] {
      WNDCLASS wc{};
      wc.style = 0x082B;  // CS_SAVEBITS | CS_OWNDC | CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW
      wc.lpfnWndProc = ::DefWindowProc;
      wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
      wc.lpszClassName = "SECListTip";
      RegisterClass(&wc);
      return "SECListTip";
    }();
    if (!CreateEx(0, cls, "", WS_POPUP | WS_BORDER, 0, 0, 0, 0, hList, nullptr)) return;
  }
  int nSub = nCol < 0 ? -1 : m_pClient->GetColumnSubItem(nCol);
  bool where = (nHitFlags & 0x0004) || ((nHitFlags & 0x2000) && nSub > 0);
  if (!where || nItem < 0 || nCol < 0 || ::GetActiveWindow() == nullptr) {
    HideTip();
    return;
  }
  CRect bounds, label, area;
  if (!m_pClient->GetSubItemRect(nItem, nCol, &bounds, 0) || !m_pClient->GetSubItemRect(nItem, nCol, &label, 2)) {
    HideTip();
    return;
  }
  // The margin decides when a tip is due: with column 0 starting at 0, a label ending at 100 fits
  // a 105 pixel column (105 - 5 = 100), but not one of 104.
  bounds.right -= 5;
  m_pClient->GetItemAreaRect(&area);
  int visibleRight = std::min(area.Width(), (int)bounds.right);
  // A label is cut off on the right by its column or the view, or on the left when scrolling hides
  // its start but not its end.
  bool clipped = label.right > visibleRight || (label.left < area.left && label.right > area.left);
  if (!clipped) {
    HideTip();
    return;
  }
  // The cell already shown keeps its window; going on would hide and show it again at each mouse
  // move.
  if (nItem == m_nItem && nSub == m_nSubItem && IsWindowVisible()) return;
  // Must come before the members are set, because HideTip resets the item and the bounds.
  HideTip();
  label.InflateRect(2, 0, 2, 2);
  m_nItem = nItem;
  m_nSubItem = nSub;
  m_rcBounds = bounds;
  m_strText = m_pClient->GetCellText(nItem, std::max(0, nSub));
  if (m_strText.IsEmpty()) return;
  CRect screen = label;
  m_pClient->ClientToScreenRect(&screen);
  SetWindowPos(nullptr, screen.left - 1, screen.top, label.Width() + 3, bounds.Height(),
               SWP_NOACTIVATE | SWP_NOZORDER);
  ShowWindow(SW_SHOWNOACTIVATE);
  SetTimer(SEC_LIST_TIP_TIMER, 500);
  UpdateWindow();
}

void SECListTip::HideTip() {
  if (GetSafeHwnd() && IsWindowVisible()) {
    ShowWindow(SW_HIDE);
    // Uses the stored bounds, so it has to run before they are emptied below.
    if (HWND hList = m_pClient->GetListWnd())
      ::RedrawWindow(hList, &m_rcBounds, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_FRAME);
    KillTimer(SEC_LIST_TIP_TIMER);
  }
  m_nItem = m_nSubItem = -1;
  m_rcBounds.SetRectEmpty();
}

void SECListTip::OnTipPaint() {
  CPaintDC dc(this);
  if (m_nItem < 0) return;
  bool selected = m_pClient->IsItemSelected(m_nItem) != FALSE;
  COLORREF text = selected ? m_pClient->GetSelTextColor() : m_pClient->GetTipTextColor();
  COLORREF back = selected ? m_pClient->GetSelBkColor() : m_pClient->GetTipBkColor();
  CRect rc;
  GetClientRect(&rc);
  dc.FillSolidRect(rc, back);
  CFont bold;
  CFont* pFont = m_pClient->GetListFont();
  if (pFont && (m_pClient->GetTipItemState(m_nItem, 0x18) & 0x10)) {
    LOGFONT lf{};
    pFont->GetLogFont(&lf);
    lf.lfWeight = 700;
    bold.CreateFontIndirect(&lf);
    pFont = &bold;
  }
  CFont* pOld = pFont ? dc.SelectObject(pFont) : nullptr;
  dc.SetTextColor(text);
  dc.SetBkMode(TRANSPARENT);
  CString line = m_strText;
  int br = line.FindOneOf("\r\n");
  if (br >= 0) line = line.Left(br);
  if (line.GetLength() > 259) line = line.Left(259);
  rc.left += 2;
  dc.DrawText(line, &rc, DT_NOPREFIX | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER);
  // The bold font is destroyed before the device context, so it must be deselected first.
  if (pOld) dc.SelectObject(pOld);
}

BOOL SECListTip::PassMouseToList(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND hList = m_pClient->GetListWnd();
  bool client = message == WM_MOUSEMOVE || (message >= 0x0201 && message <= 0x0209);
  bool nonClient = message >= 0x00A1 && message <= 0x00A9;
  if (!hList || (!client && !nonClient)) return FALSE;
  POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (nonClient) {
    // Turns a non-client button message into its client twin: 0x00A1 + 0x160 = 0x0201. Its wParam
    // held a hit-test code, so key flags replace it.
    message += 352;
    wParam = message == WM_LBUTTONDOWN ? MK_LBUTTON : MK_RBUTTON;
    ::ScreenToClient(hList, &pt);
  } else {
    ::MapWindowPoints(m_hWnd, hList, &pt, 1);
  }
  MSG msg{hList, message, wParam, MAKELPARAM(pt.x, pt.y), 0, {}};
  ::DispatchMessage(&msg);
  return TRUE;
}

BOOL SECListTip::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->hwnd == m_hWnd && PassMouseToList(pMsg->message, pMsg->wParam, pMsg->lParam)) return TRUE;
  return CWnd::PreTranslateMessage(pMsg);
}

LRESULT SECListTip::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: OnTipPaint(); return 0;
    // Claims the erase, since OnTipPaint fills the whole client area.
    case WM_ERASEBKGND: return 1;
    case WM_TIMER:
      if (wParam == SEC_LIST_TIP_TIMER) {
        POINT pt;
        GetCursorPos(&pt);
        HWND hList = m_pClient->GetListWnd();
        CRect rc;
        if (hList) {
          ::GetClientRect(hList, &rc);
          ::ScreenToClient(hList, &pt);
        }
        if (!hList || !rc.PtInRect(pt)) HideTip();
        return 0;
      }
      break;
    case WM_DESTROY: m_nItem = -1; break;
    default:
      // The loop that dispatches without PreTranslateMessage still hands mouse messages on.
      if (PassMouseToList(message, wParam, lParam)) return 0;
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
