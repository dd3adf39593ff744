/*
 * Turns wheel messages into zoom changes or into ordinary scroll-bar messages. OnMouseWheel
 * chooses between the two, takes the line count from the cached wheel setting and repeats line
 * scrolls through SendScroll, which also finds the window that should receive them. The setting is
 * shared by all plug-ins and read again when a settings change arrives.
 */
#include "grid/engine/mouse/mouse_wheel_plugin.h"

#include <cstdlib>

#include "grid/model/state/library_state.h"
#include "platform/base/mul_div.h"
#include "platform/base/process.h"
#include "platform/registry/registry.h"

namespace {

// Held once for the process. The message registration is tracked apart from the line count, so a
// refresh does not repeat it, even after a failure.
struct WheelLines {
  int nLines = 3;
  bool bRead = false;
  int nMessageState = 0;  // 0 not tried, 1 failed, 2 registered
  UINT nMessage = 0;
};
WheelLines g_wheel;

}  // namespace

int GxGetWheelScrollLines(BOOL bRefresh) {
  if (!bRefresh && g_wheel.bRead) return g_wheel.nLines;
  g_wheel.bRead = true;
  if (g_wheel.nMessageState == 0) {
    g_wheel.nMessage = ::RegisterWindowMessage("MSH_SCROLL_LINES_MSG");
    g_wheel.nMessageState = g_wheel.nMessage ? 2 : 1;
  }
  // A running wheel driver window answers first and its number is taken as it is; the system
  // settings are asked only without one.
  if (g_wheel.nMessageState == 2)
    if (HWND driver = ::FindWindow("MouseZ", "Magellan MSWHEEL")) {
      g_wheel.nLines = (int)::SendMessage(driver, g_wheel.nMessage, 0, 0);
      return g_wheel.nLines;
    }
  g_wheel.nLines = 3;
  const DWORD version = ::GetVersion();
  const int major = LOBYTE(LOWORD(version));
  // A clear top bit marks the NT family, where the system call is used from major version 4. Below
  // version 4 the value is read as text from the registry. Whatever fails leaves the default of 3.
  if (!(version & 0x80000000u) && major >= 4) {
    UINT lines = 3;
    // The system's page setting is the largest UINT, which the cast turns into the -1 that
    // OnMouseWheel tests for.
    if (::SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0)) g_wheel.nLines = (int)lines;
  } else if (major < 4) {
    HKEY key = nullptr;
    if (::RegOpenKeyEx(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, KEY_READ, &key) == ERROR_SUCCESS) {
      char buf[128] = {};
      // One byte is held back from the zeroed buffer, so the text stays terminated for strtol.
      DWORD size = sizeof buf - 1;
      DWORD type = 0;
      if (::RegQueryValueEx(key, "WheelScrollLines", nullptr, &type, (LPBYTE)buf, &size) == ERROR_SUCCESS)
        g_wheel.nLines = (int)std::strtol(buf, nullptr, 10);
      ::RegCloseKey(key);
    }
  }
  return g_wheel.nLines;
}

HWND GxScrollBarCtrlHwnd(const CWnd* pWnd, int nBar) {
  // A scroll-bar control is a CWnd (single inheritance), so its object is one.
  const CWnd* pBar = reinterpret_cast<const CWnd*>(pWnd->GetScrollBarCtrl(nBar));
  return pBar ? pBar->GetSafeHwnd() : nullptr;
}

IMPLEMENT_DYNAMIC(CGXMouseWheelPlugin, CGXPluginComponent)

BEGIN_MESSAGE_MAP(CGXMouseWheelPlugin, CGXPluginComponent)
  ON_WM_MOUSEWHEEL()
  ON_WM_SETTINGCHANGE()
END_MESSAGE_MAP()

int CGXMouseWheelPlugin::GetZoom() { return (int)::SendMessage(m_hWnd, GX_WM_GETZOOM, 0, 0); }

void CGXMouseWheelPlugin::SetZoom(int nZoom) { ::SendMessage(m_hWnd, GX_WM_SETZOOM, (WPARAM)nZoom, 0); }

BOOL CGXMouseWheelPlugin::OnMouseWheel(UINT nFlags, short zDelta, CPoint) {
  // Marked handled after the zoom and scroll messages, which pass through this plug-in again on the way.
  if (nFlags == MK_CONTROL) {
    int zoom = GetZoom();
    if (zoom == 0) return 0;
    // Wheel forward lowers the zoom by 10 and wheel back raises it: 100 becomes 90 or 110. At 50
    // or below it goes no lower, at 200 or above no higher.
    if (zDelta > 0 && zoom > 50) zoom -= 10;
    else if (zDelta < 0 && zoom < 200) zoom += 10;
    SetZoom(zoom);
    m_bMessageHandled = TRUE;
    return 1;
  }
  m_bMessageHandled = TRUE;
  if ((nFlags != 0 && nFlags != MK_SHIFT) || zDelta == 0) return 0;

  HWND hVBar = GxScrollBarCtrlHwnd(this, SB_VERT);
  HWND hHBar = GxScrollBarCtrlHwnd(this, SB_HORZ);
  const DWORD style = GetStyle();
  const bool hasVert = (hVBar && ::IsWindowVisible(hVBar)) || (style & WS_VSCROLL);
  const bool hasHorz = (hHBar && ::IsWindowVisible(hHBar)) || (style & WS_HSCROLL);

  const int lines = GxGetWheelScrollLines();
  // One notch of 120 with 3 lines gives 3. A fine wheel's delta of 10 gives 30 / 120, which rounds
  // to 0 and scrolls nothing.
  const int n = std::abs(MulDiv(-zDelta, lines, 120));
  // Shift asks for sideways scrolling, which is also used when only a horizontal bar exists.
  const bool horizontal = hasHorz && ((nFlags & MK_SHIFT) || !hasVert);
  // Tested before n, because with -1 lines n is no line count: a small delta would give 0 and lose
  // the page.
  if (lines == -1) {
    if (horizontal) ScrollHorz(zDelta > 0 ? SB_PAGELEFT : SB_PAGERIGHT, 1);
    else ScrollVert(zDelta > 0 ? SB_PAGEUP : SB_PAGEDOWN, 1);
  } else if (n == 0) {
    return 0;
  } else if (horizontal) {
    ScrollHorz(zDelta > 0 ? SB_LINELEFT : SB_LINERIGHT, n);
  } else {
    ScrollVert(zDelta > 0 ? SB_LINEUP : SB_LINEDOWN, n);
  }
  m_bMessageHandled = TRUE;
  return 1;
}

void CGXMouseWheelPlugin::OnSettingChange(UINT, LPCTSTR) { GxGetWheelScrollLines(TRUE); }

namespace {

// Sends one message per line and then SB_ENDSCROLL, as a real bar does. The bar's handle goes
// along, null for a window's built-in bars.
void SendScroll(CWnd* pWnd, UINT message, int nBar, UINT nSBCode, int nCount) {
  HWND hBar = GxScrollBarCtrlHwnd(pWnd, nBar);
  HWND target = pWnd->GetSafeHwnd();
  if (hBar) {
    // A splitter lends its scroll bars to its panes and takes their scroll messages.
    HWND parent = ::GetParent(target);
    CWnd* pParent = parent ? CWnd::FromHandlePermanent(parent) : nullptr;
    // The class is looked up by its runtime name, so no link to the splitter is needed. If the
    // name is unknown or the parent has no permanent object, the messages stay with the window
    // itself.
    const CRuntimeClass* splitter = CRuntimeClass::FromName("CSplitterWnd");
    if (pParent && splitter && pParent->GetRuntimeClass()->IsDerivedFrom(splitter)) target = parent;
  }
  for (int i = 0; i < nCount; i++)
    ::SendMessage(target, message, MAKEWPARAM(nSBCode, 0), (LPARAM)hBar);
  ::SendMessage(target, message, MAKEWPARAM(SB_ENDSCROLL, 0), (LPARAM)hBar);
}

}  // namespace

void CGXMouseWheelPlugin::ScrollVert(UINT nSBCode, int nCount) { SendScroll(this, WM_VSCROLL, SB_VERT, nSBCode, nCount); }

void CGXMouseWheelPlugin::ScrollHorz(UINT nSBCode, int nCount) { SendScroll(this, WM_HSCROLL, SB_HORZ, nSBCode, nCount); }
