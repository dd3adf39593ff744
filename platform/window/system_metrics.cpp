// System metrics and colours with the classic fixed values, and the screen size.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/base/color.h"
#include "platform/base/screen_scale.h"
#include "platform/gdi/colors/system_colors.h"
#include "platform/window/window_internal.h"

namespace {
std::atomic<int> g_screenWidth{1920};
std::atomic<int> g_screenHeight{1080};
// The right edge doubles as the flag: while it is negative, GetWorkArea ignores the other three.
std::atomic<int> g_workLeft{0}, g_workTop{0}, g_workRight{-1}, g_workBottom{-1};  // -1: the whole screen

// Valid colour indexes run from 0 to COLOR_MENUBAR; the array and each range check depend on this
// count.
constexpr int kColorCount = COLOR_MENUBAR + 1;
// Colours changed by SetSysColors; until then the drawing layer's classic table answers.
COLORREF g_sysColors[kColorCount];
// Goes to true at the first accepted SetSysColors call and is not reset, so the table is filled
// from the classic colours once.
std::atomic<bool> g_changed{false};

COLORREF ChangedColor(int index) { return index >= 0 && index < kColorCount ? g_sysColors[index] : 0; }

}  // namespace

namespace platform {

SIZE GetScreenSize() { return SIZE{g_screenWidth.load(), g_screenHeight.load()}; }

// Each dimension falls back on its own: (0, 768) gives 1920 by 768. The desktop window's
// rectangles are brought in line before GeometryChanged runs.
void SetScreenSize(int width, int height) {
  g_screenWidth = width > 0 ? width : 1920;
  g_screenHeight = height > 0 ? height : 1080;
  wm::Window* d = wm::M().desktop;
  d->rect = RECT{0, 0, g_screenWidth.load(), g_screenHeight.load()};
  d->client = d->rect;
  wm::GeometryChanged();
  // A new size drops the work area set for the old one, so SetWorkArea has to be called after
  // this, not before.
  g_workRight = -1;
}

// The stored area is clipped to the screen on reading. On 1920 by 1080, {-10,0,2000,1040} becomes
// {0,0,1920,1040}; an area wholly outside, such as {2000,0,2100,100}, turns out empty after
// clipping and the whole screen is answered instead.
RECT GetWorkArea() {
  SIZE s = GetScreenSize();
  if (g_workRight < 0) return RECT{0, 0, s.cx, s.cy};
  RECT r{std::max(0, g_workLeft.load()), std::max(0, g_workTop.load()), std::min<int>(s.cx, g_workRight.load()),
         std::min<int>(s.cy, g_workBottom.load())};
  if (r.right <= r.left || r.bottom <= r.top) return RECT{0, 0, s.cx, s.cy};
  return r;
}

void SetWorkArea(const RECT& area) {
  g_workLeft = area.left;
  g_workTop = area.top;
  g_workBottom = area.bottom;
  // Stored last: after a reset the right edge is still -1 until here, so a reader on another
  // thread gets the whole screen rather than a half-written area.
  g_workRight = area.right;
}

}  // namespace platform

namespace {
// The sizes of the classic 96-dpi screen; 0 for what is no fixed size.
int ClassicMetric(int index) {
  switch (index) {
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION: return 19;
    case SM_CYSMCAPTION: return 15;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CYMENU: return 19;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return 160;
    case SM_CYMINIMIZED: return 24;
    case SM_CXMINSPACING: return 160;
    case SM_CYMINSPACING: return 24;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    default: return 0;
  }
}
}  // namespace

// Fixed sizes grow with the screen's scale; the screen's own size is in device pixels already.
int GetSystemMetrics(int index) {
  // The derived sizes below call back into this function for the caption and frame, which arrive
  // already scaled through the default case; they must not be scaled again.
  SIZE s = platform::GetScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
      return s.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return s.cy;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CXFULLSCREEN: return s.cx;
    case SM_CYFULLSCREEN: return s.cy - GetSystemMetrics(SM_CYCAPTION);
    case SM_CXMAXIMIZED: return s.cx + 2 * GetSystemMetrics(SM_CXFRAME);
    case SM_CYMAXIMIZED: return s.cy + 2 * GetSystemMetrics(SM_CYFRAME);
    // Three frame widths beyond the screen: with a frame of 4 on a 1920 screen, 1920 + 12 * 4 / 4
    // = 1932. Multiplying first keeps the integer division exact.
    case SM_CXMAXTRACK: return s.cx + 12 * GetSystemMetrics(SM_CXFRAME) / 4;
    case SM_CYMAXTRACK: return s.cy + 12 * GetSystemMetrics(SM_CYFRAME) / 4;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT:
      return 1;
    case SM_CMOUSEBUTTONS: return 3;
    // An index without a case ends up as a scaled 0, so callers can't tell an unsupported metric
    // from one that is zero.
    default: return platform::ScaleToScreen(ClassicMetric(index));
  }
}

DWORD GetSysColor(int index) {
  if (index < 0 || index >= kColorCount) return 0;
  return platform::SystemColor(index);
}

BOOL SetSysColors(int count, const int* indexes, const COLORREF* values) {
  // Null arrays are accepted with a count of 0; such a call changes no colour but still posts the
  // broadcast.
  if (count < 0 || (count && (!indexes || !values))) return FALSE;
  if (!g_changed.exchange(true)) {
    // The table has to be full before ChangedColor becomes the source, or colours the caller
    // didn't list would turn black (0).
    for (int i = 0; i < kColorCount; ++i) g_sysColors[i] = platform::SystemColor(i);
    platform::SetSystemColorSource(ChangedColor);
  }
  // Indexes out of range are skipped without failing the call; the rest still take effect.
  for (int i = 0; i < count; ++i)
    if (indexes[i] >= 0 && indexes[i] < kColorCount) g_sysColors[indexes[i]] = values[i];
  PostMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  return TRUE;
}

namespace {
std::atomic<UINT> g_wheelLines{3};
// Only the address matters: it serves as the one non-null monitor handle, which GetMonitorInfo
// compares against.
int g_monitorTag;
HMONITOR ThePrimary() { return (HMONITOR)&g_monitorTag; }

LOGFONT UiFont(bool bold) {
  LOGFONT lf{};
  // A negative height asks for the character height rather than the cell height, so the sign has
  // to survive scaling.
  lf.lfHeight = platform::ScaleToScreen(-11);
  lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "MS Shell Dlg");
  return lf;
}

// Edges are half-open: a rectangle starting at x = 1920 on a 1920-wide screen, or ending at x = 0,
// is off it.
bool OnScreen(const RECT& r) {
  SIZE s = platform::GetScreenSize();
  return r.left < s.cx && r.right > 0 && r.top < s.cy && r.bottom > 0;
}
}  // namespace

// The last argument is ignored. An action without a case gives FALSE, as does a query with a null
// pvParam; nothing is written then.
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT) {
  switch (action) {
    case SPI_GETWHEELSCROLLLINES:
    case SPI_GETWHEELSCROLLCHARS:
      if (!pvParam) return FALSE;
      *static_cast<UINT*>(pvParam) = g_wheelLines;
      return TRUE;
    case SPI_SETWHEELSCROLLLINES:
      g_wheelLines = uiParam;
      return TRUE;
    case SPI_GETWORKAREA: {
      if (!pvParam) return FALSE;
      *static_cast<RECT*>(pvParam) = platform::GetWorkArea();
      return TRUE;
    }
    case SPI_GETNONCLIENTMETRICS: {
      auto* m = static_cast<NONCLIENTMETRICS*>(pvParam);
      if (!m) return FALSE;
      m->iBorderWidth = GetSystemMetrics(SM_CXBORDER);
      m->iScrollWidth = GetSystemMetrics(SM_CXVSCROLL);
      m->iScrollHeight = GetSystemMetrics(SM_CYHSCROLL);
      m->iCaptionWidth = GetSystemMetrics(SM_CXSIZE);
      m->iCaptionHeight = GetSystemMetrics(SM_CYSIZE);
      m->lfCaptionFont = UiFont(true);
      m->iSmCaptionWidth = GetSystemMetrics(SM_CXSMSIZE);
      m->iSmCaptionHeight = GetSystemMetrics(SM_CYSMSIZE);
      m->lfSmCaptionFont = UiFont(true);
      m->iMenuWidth = GetSystemMetrics(SM_CXMENUSIZE);
      m->iMenuHeight = GetSystemMetrics(SM_CYMENUSIZE);
      m->lfMenuFont = UiFont(false);
      m->lfStatusFont = UiFont(false);
      m->lfMessageFont = UiFont(false);
      return TRUE;
    }
    case SPI_GETICONTITLELOGFONT:
      if (!pvParam) return FALSE;
      *static_cast<LOGFONT*>(pvParam) = UiFont(false);
      return TRUE;
    case SPI_GETKEYBOARDDELAY:
    case SPI_GETKEYBOARDSPEED:
    case SPI_GETMOUSEHOVERTIME:
    case SPI_GETMOUSEHOVERWIDTH:
    case SPI_GETMOUSEHOVERHEIGHT:
    case SPI_GETMENUSHOWDELAY: {
      if (!pvParam) return FALSE;
      // The hover width and height are what is left for the final 4; unlike the system metrics,
      // these values are not scaled.
      UINT v = action == SPI_GETKEYBOARDDELAY ? 1 : action == SPI_GETKEYBOARDSPEED ? 31
             : action == SPI_GETMOUSEHOVERTIME ? 400 : action == SPI_GETMENUSHOWDELAY ? 400 : 4;
      *static_cast<UINT*>(pvParam) = v;
      return TRUE;
    }
    case SPI_GETBEEP:
    case SPI_GETDRAGFULLWINDOWS:
    case SPI_GETKEYBOARDCUES:
    case SPI_GETGRADIENTCAPTIONS:
    case SPI_GETFONTSMOOTHING:
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = action == SPI_GETBEEP || action == SPI_GETDRAGFULLWINDOWS ||
                                     action == SPI_GETKEYBOARDCUES || action == SPI_GETFONTSMOOTHING;
      return TRUE;
    case SPI_GETMENUDROPALIGNMENT:
    case SPI_GETFLATMENU:
    case SPI_GETDROPSHADOW:
    case SPI_GETMENUANIMATION:
    case SPI_GETTOOLTIPANIMATION:
    case SPI_GETCOMBOBOXANIMATION:
    case SPI_GETLISTBOXSMOOTHSCROLLING:
    case SPI_GETSCREENREADER:
      // Plain, unanimated, left-aligned: the classic look.
      if (!pvParam) return FALSE;
      *static_cast<BOOL*>(pvParam) = FALSE;
      return TRUE;
  }
  return FALSE;
}

HMONITOR MonitorFromPoint(POINT pt, DWORD flags) {
  // A one-pixel rectangle, since an empty one at x = 0 would fail OnScreen's right > 0 test. On
  // 1920 by 1080, (1919,1079) is on the monitor and (1920,0) is not.
  RECT r{pt.x, pt.y, pt.x + 1, pt.y + 1};
  return MonitorFromRect(&r, flags);
}

HMONITOR MonitorFromRect(LPCRECT rect, DWORD flags) {
  if (rect && OnScreen(*rect)) return ThePrimary();
  // With a single monitor, nearest and primary are the same answer; only MONITOR_DEFAULTTONULL can
  // give null. A null rect counts as off screen.
  return flags == MONITOR_DEFAULTTONULL ? nullptr : ThePrimary();
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r;
  // A window whose rectangle can't be had is treated like one off the screen.
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : ThePrimary();
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, LPMONITORINFO info) {
  if (monitor != ThePrimary() || !info) return FALSE;
  SIZE s = platform::GetScreenSize();
  info->rcMonitor = RECT{0, 0, s.cx, s.cy};
  info->rcWork = platform::GetWorkArea();
  info->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL EnumDisplayMonitors(HDC, LPCRECT clip, MONITORENUMPROC proc, LPARAM data) {
  if (!proc) return FALSE;
  SIZE s = platform::GetScreenSize();
  RECT r{0, 0, s.cx, s.cy};
  // The clip only decides whether proc is called; proc gets the full screen rectangle, not the
  // overlap, and a null DC. A clip off the screen counts as success with nothing to enumerate,
  // otherwise proc's own answer is returned.
  if (clip && !OnScreen(*clip)) return TRUE;
  return proc(ThePrimary(), nullptr, &r, data) ? TRUE : FALSE;
}
