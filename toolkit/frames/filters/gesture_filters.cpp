/*
 * Turns mouse gestures on a caption or menu line into two extended system commands: one applies a
 * state, the other shows the state menu. The button filters reuse the press and hold handling of
 * the caption button but replace its drawing, its applicability test and its firing. The other
 * filters watch for right-button messages on the caption or menu line and pass on whatever they do
 * not handle. Both routes fill a ScxCommand and send it with SendSysCommandEx.
 */
#include "toolkit/frames/filters/gesture_filters.h"

#include <algorithm>

#include "platform/framework/frames/mdi_wnd.h"
#include "toolkit/frames/filters/msg_filter.h"

namespace nsSysCommandEx {

IMPLEMENT_DYNCREATE(ScxButtonMsgFilter, SECCaptionControlMsgFilter)
IMPLEMENT_DYNCREATE(ScxButtonMDIChildMsgFilter, ScxButtonMsgFilter)
IMPLEMENT_DYNCREATE(ScxButtonMDIMaxChildMsgFilter, ScxButtonMsgFilter)
IMPLEMENT_DYNCREATE(ScxCaptionNCRDBLClkFilter, SECCaptionMsgFilter)
IMPLEMENT_DYNCREATE(ScxNCRDBLClkMDIMaxChildMsgFilter, SECNcMsgFilter)
IMPLEMENT_DYNCREATE(ScxContextMenuFilter, SECMsgFilter)

namespace {

constexpr int kHandledStop = 15;
// Milliseconds, as the value goes to SetTimer.
constexpr int kHoldDelay = 400;
constexpr int kCaptionDoubleClickId = 0x103;  // the caption double-click filter in a child's table

// Sends a toggle or a state-menu request for a window at a screen point.
void SendGesture(HWND hWnd, UINT nCode, CPoint ptScreen) {
  ScxCommand command;
  command.hWnd = hWnd;
  command.pt = ptScreen;
  SendSysCommandEx(nCode, command);
}

void Line(HDC dc, int x, int y, int cx, int cy, int colour) {
  RECT r{x, y, x + cx, y + cy};
  ::FillRect(dc, &r, ::GetSysColorBrush(colour));
}

// Top-left and bottom-right edges of a rectangle, one pixel wide.
void Edge(HDC dc, const CRect& r, int topLeft, int bottomRight) {
  // The top and left lines stop one pixel short, so the corners they share with the bottom and
  // right lines take the bottom-right colour.
  Line(dc, r.left, r.top, r.Width() - 1, 1, topLeft);
  Line(dc, r.left, r.top, 1, r.Height() - 1, topLeft);
  Line(dc, r.left, r.bottom - 1, r.Width(), 1, bottomRight);
  Line(dc, r.right - 1, r.top, 1, r.Height(), bottomRight);
}

}  // namespace

// Replaces the base default of -1, which would never start a hold.
ScxButtonMsgFilter::ScxButtonMsgFilter() { m_nHoldDelay = kHoldDelay; }

// Any live target window will do: the style tests of the base button are dropped and the button is
// never inactive.
BOOL ScxButtonMsgFilter::IsApplicable(BOOL* pDisabled) {
  if (pDisabled) *pDisabled = FALSE;
  CWnd* wnd = GetTargetWnd();
  return wnd && ::IsWindow(wnd->m_hWnd);
}

void ScxButtonMsgFilter::Draw() {
  CWnd* wnd = GetWnd();
  if (m_rect.IsRectEmpty() || !wnd || !::IsWindow(wnd->m_hWnd)) return;
  HDC dc = ::GetWindowDC(wnd->m_hWnd);
  if (!dc) return;
  CRect r = m_rect;
  BOOL pushed = IsPushed();
  ::FillRect(dc, &r, ::GetSysColorBrush(COLOR_BTNFACE));
  if (pushed) {
    // Pushed swaps light and dark on the outer edge, which makes the button look sunken.
    Edge(dc, r, COLOR_3DDKSHADOW, COLOR_BTNHIGHLIGHT);
    r.DeflateRect(1, 1);
    Edge(dc, r, COLOR_BTNSHADOW, COLOR_BTNFACE);
  } else {
    Edge(dc, r, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
    r.DeflateRect(1, 1);
    Edge(dc, r, COLOR_3DLIGHT, COLOR_BTNSHADOW);
  }
  // The drop-down glyph: a downward triangle scaled to the button, one pixel down and right while pressed.
  int width = std::max(3, (m_rect.Width() / 2) | 1);
  // A button 16 wide and 14 high gives a width of 8 | 1 = 9 and 5 rows of 9, 7, 5, 3 and 1 pixels,
  // starting 3 from the left and 4 from the top. The odd width lets the triangle end in a single
  // pixel.
  int rows = (width + 1) / 2;
  int x = m_rect.left + (m_rect.Width() - width) / 2 + (pushed ? 1 : 0);
  int y = m_rect.top + (m_rect.Height() - rows) / 2 + (pushed ? 1 : 0);
  for (int i = 0; i < rows; ++i) Line(dc, x + i, y + i, width - 2 * i, 1, COLOR_BTNTEXT);
  ::ReleaseDC(wnd->m_hWnd, dc);
}

// Chooses the command for a firing: a click applies the state at the mouse point, while a right
// press or a hold asks for the menu below the button. Returns FALSE when either window is missing.
BOOL ScxButtonMsgFilter::FillCommand(UINT nFlags, CPoint ptScreen, UINT& nCode, ScxCommand& command) {
  CWnd* target = GetTargetWnd();
  CWnd* wnd = GetWnd();
  if (!target || !wnd || !::IsWindow(target->m_hWnd)) return FALSE;
  // Clears whatever the caller's record held, as a click sets only the window and the point.
  command = ScxCommand();
  command.hWnd = target->m_hWnd;
  if (nFlags == fireClick) {
    nCode = scxApplyState;
    command.pt = ptScreen;
    return TRUE;
  }
  nCode = scxShowStateMenu;
  CRect window;
  // The window carrying the button, not the target, because m_rect is relative to it; for a
  // maximized child that is the frame.
  wnd->GetWindowRect(&window);
  CRect anchor = m_rect;
  // A button at (600, 25) to (616, 39) in a window at (100, 50) becomes (700, 75) to (716, 89), so
  // the menu point is (700, 89).
  anchor.OffsetRect(window.TopLeft());
  command.rcAnchor = anchor;
  command.pt = CPoint(anchor.left, anchor.bottom);
  // Only a hold sets this flag; a right press gives the same anchor and point without it.
  if (nFlags == fireHold) command.nFlags |= scxPosValid;
  return TRUE;
}

BOOL ScxButtonMsgFilter::GetCommand(UINT nFlags, CPoint ptScreen, HWND& hWnd, UINT& message, WPARAM& wParam,
                                    LPARAM& lParam) {
  UINT code = 0;
  ScxCommand command;
  if (!FillCommand(nFlags, ptScreen, code, command)) return FALSE;
  hWnd = command.hWnd;
  message = GetSysCommandExMessage();
  wParam = code;
  lParam = 0;  // the record exists only while Fire sends it
  return TRUE;
}

// Does not go through GetCommand and a posted message as the base does: the record is a local that
// is gone once this returns.
void ScxButtonMsgFilter::Fire(UINT nFlags, CPoint ptScreen) {
  UINT code = 0;
  ScxCommand command;
  if (FillCommand(nFlags, ptScreen, code, command)) SendSysCommandEx(code, command);
}

BOOL ScxButtonMDIChildMsgFilter::IsApplicable(BOOL* pDisabled) {
  if (!ScxButtonMsgFilter::IsApplicable(pDisabled)) return FALSE;
  // The base test has already ruled out a null target. A maximized child is left to the menu-line
  // button.
  return !GetTargetWnd()->IsZoomed();
}

BOOL ScxButtonMDIMaxChildMsgFilter::IsApplicable(BOOL* pDisabled) {
  if (!ScxButtonMsgFilter::IsApplicable(pDisabled)) return FALSE;
  // The row hands the maximized active child over as the target.
  CWnd* target = GetTargetWnd();
  // Without a target of its own the button falls back to its own window, so the first test rejects
  // a row that currently serves no child.
  return target != GetWnd() && target->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)) && target->IsZoomed();
}

int ScxCaptionNCRDBLClkFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_NCRBUTTONDBLCLK && wParam == HTCAPTION && GetWnd()) {
    // Non-client messages carry screen coordinates, so the point needs no conversion.
    SendGesture(GetWnd()->m_hWnd, scxApplyState, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return kHandledStop;
  }
  return FilterChildren(message, wParam, lParam, pResult);
}

int ScxNCRDBLClkMDIMaxChildMsgFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A maximized child has no caption of its own on screen, so the double click is taken from the
  // frame's menu line.
  if (message == WM_NCRBUTTONDBLCLK && wParam == HTMENU) {
    auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, GetWnd());
    BOOL maximized = FALSE;
    CMDIChildWnd* child = frame ? frame->MDIGetActive(&maximized) : nullptr;
    // Only a child whose own caption double click is on.
    auto* filtered = dynamic_cast<SECFilteredWnd*>(child);
    SECMsgFilter* root = filtered ? filtered->GetRootFilter() : nullptr;
    SECMsgFilter* own = root ? root->FindOrCreate(kCaptionDoubleClickId, nullptr, -1) : nullptr;
    // The child's own double-click filter decides, so turning it off there also turns the gesture
    // off on the menu line.
    if (child && maximized && own && own->IsEnabled()) {
      SendGesture(child->m_hWnd, scxApplyState, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return kHandledStop;
    }
  }
  return FilterChildren(message, wParam, lParam, pResult);
}

int ScxContextMenuFilter::Filter(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // Acts on the release over the caption; a release on any other part goes to the child filters.
  if (message == WM_NCRBUTTONUP && wParam == HTCAPTION && GetWnd()) {
    SendGesture(GetWnd()->m_hWnd, scxShowStateMenu, CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    return kHandledStop;
  }
  return FilterChildren(message, wParam, lParam, pResult);
}

}  // namespace nsSysCommandEx
