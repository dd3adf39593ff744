/*
 * Drives the wheel plug-in and the drag line through windows of the headless backend. A wheel turn
 * goes to a host window whose procedure asks the plug-in first; the scroll codes or zoom messages
 * that come back to that window end up in the host's log or zoom value, which the tests compare.
 * The fixture saves the system's lines-per-notch setting and puts it back, since the scroll test
 * changes it. The drag line tests show the line in a white parent window, pump the pending
 * messages and read pixels of the parent.
 */
#include "grid/engine/mouse/mouse_wheel_plugin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "grid/engine/drag_line_wnd.h"
#include "grid/engine/grid_core.h"
#include "grid/engine/tests/snapshot_path.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"

namespace {

// A window that offers its messages to the wheel plug-in first, records the scrolling it receives and keeps a
// zoom for the plug-in's zoom messages.
class CWheelHost : public CWnd {
public:
  CGXMouseWheelPlugin plugin;
  std::vector<std::string> log;
  int zoom = 100;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    LRESULT result = 0;
    plugin.HandleMessage(message, wParam, lParam, &result);
    // What the plug-in leaves unhandled must go on to the switch, because its own scroll and zoom
    // messages come back through this same procedure.
    if (plugin.m_bMessageHandled) return result;
    switch (message) {
      case WM_VSCROLL:
      case WM_HSCROLL:
        // Keeps the bar and the scroll code and drops the position in the high word: SB_LINEDOWN
        // on the vertical bar becomes "V1", SB_ENDSCROLL becomes "V8".
        log.push_back(std::string(message == WM_VSCROLL ? "V" : "H") + std::to_string(LOWORD(wParam)));
        return 0;
      case GX_WM_GETZOOM:
        return zoom;
      case GX_WM_SETZOOM:
        zoom = (int)wParam;
        return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class MouseWheel : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    UINT lines = 3;
    SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    m_lines = lines;
  }
  void TearDown() override {
    SystemParametersInfo(SPI_SETWHEELSCROLLLINES, m_lines, nullptr, 0);
    // Has to follow the restored setting, as it follows each change in the scroll test, so that
    // later tests do not run with the last case's count.
    GxGetWheelScrollLines(TRUE);
  }
  void Create(CWheelHost& host, DWORD bars) {
    ASSERT_TRUE(host.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE | bars, 0, 0, 200, 200,
                              nullptr, nullptr));
    host.plugin.PlugIn(&host);
  }
  // Keys go into the low word and the signed delta into the high word, so -120 travels as 0xFF88.
  // The send is synchronous, so the callers need no pumping.
  static LRESULT Wheel(CWheelHost& host, UINT flags, short delta) {
    return host.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(flags, (WORD)delta), MAKELPARAM(10, 10));
  }
  UINT m_lines = 3;
};

TEST_F(MouseWheel, CtrlZoomsInStepsOfTenBetween50And200) {
  CWheelHost host;
  Create(host, WS_VSCROLL);
  // The limits are tested before the step, not after it: 55 is above 50 and drops to 45, 195 is
  // below 200 and rises to 205, while 50 and 200 stay put yet still count as handled. A positive
  // delta makes the zoom smaller. Shift beside Ctrl, or a zoom of 0, gives result 0 and leaves the
  // zoom alone.
  struct Case {
    int zoom;
    UINT flags;
    short delta;
    int expectedZoom;
    LRESULT expected;
  } cases[] = {
      {55, MK_CONTROL, 120, 45, 1},   {50, MK_CONTROL, 120, 50, 1},  {195, MK_CONTROL, -120, 205, 1},
      {200, MK_CONTROL, -120, 200, 1}, {100, MK_CONTROL | MK_SHIFT, 120, 100, 0}, {0, MK_CONTROL, 120, 0, 0},
  };
  for (const Case& c : cases) {
    host.zoom = c.zoom;
    host.log.clear();
    EXPECT_EQ(Wheel(host, c.flags, c.delta), c.expected) << c.zoom;
    EXPECT_EQ(host.zoom, c.expectedZoom) << c.zoom;
    EXPECT_TRUE(host.log.empty());
  }
  host.DestroyWindow();
}

TEST_F(MouseWheel, ScrollsLinesOrPagesInTheRightDirection) {
  // For line scrolling the number of codes is lines times delta over 120: 240 with 1 line gives
  // two, 10 with 3 lines gives a quarter and so nothing, not even the end code.
  struct Case {
    DWORD bars;
    UINT flags;
    short delta;
    int lines;
    std::vector<std::string> expected;
  } cases[] = {
      {WS_VSCROLL, 0, -120, 3, {"V1", "V1", "V1", "V8"}},                 // 3 lines down, then SB_ENDSCROLL
      {WS_VSCROLL, 0, 240, 1, {"V0", "V0", "V8"}},                         // two notches up
      {WS_VSCROLL, 0, 40, -1, {"V2", "V8"}},                               // a page per notch whatever the delta
      {WS_VSCROLL | WS_HSCROLL, 0, -120, -1, {"V3", "V8"}},
      {0, 0, -120, 2, {"V1", "V1", "V8"}},                                 // no bars: vertical
      {WS_VSCROLL | WS_HSCROLL, MK_SHIFT, -120, 1, {"H1", "H8"}},          // Shift with a horizontal bar
      {WS_HSCROLL, 0, 120, 1, {"H0", "H8"}},                               // only a horizontal bar
      {WS_VSCROLL, MK_SHIFT, 120, 1, {"V0", "V8"}},                        // Shift without a horizontal bar
      {WS_VSCROLL, MK_LBUTTON, 120, 3, {}},                                // other keys: not handled
      {WS_VSCROLL, 0, 10, 3, {}},                                          // less than a line
  };
  for (const Case& c : cases) {
    // A count of -1 turns into the largest UINT, WHEEL_PAGESCROLL, which asks for pages instead of
    // lines.
    SystemParametersInfo(SPI_SETWHEELSCROLLLINES, (UINT)c.lines, nullptr, 0);
    GxGetWheelScrollLines(TRUE);
    CWheelHost host;
    Create(host, c.bars);
    Wheel(host, c.flags, c.delta);
    EXPECT_EQ(host.log, c.expected) << c.bars << " " << c.flags << " " << c.delta << " " << c.lines;
    host.DestroyWindow();
  }
}

TEST_F(MouseWheel, InjectedWheelWithCtrlHeldZooms) {
  CWheelHost host;
  Create(host, WS_VSCROLL);
  host.zoom = 100;
  // No key flags are passed with this turn, so Ctrl has to come from the key state; it stays down
  // until the pump has run.
  platform::headless::KeyDown(VK_CONTROL);
  platform::headless::Wheel(host.m_hWnd, CPoint(20, 20), 120);
  platform::headless::PumpUntilIdle();
  platform::headless::KeyUp(VK_CONTROL);
  EXPECT_EQ(host.zoom, 90);
  host.DestroyWindow();
}

TEST(DragLine, DrawsItsLineAlongTheWindow) {
  platform::UseHeadlessBackend();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(WHITE_BRUSH)), "",
                              WS_POPUP | WS_VISIBLE, 0, 0, 120, 120, nullptr, nullptr));
  CGXDragLineWnd line(nullptr);
  ASSERT_TRUE(line.CreateLine(&parent));
  EXPECT_FALSE(line.IsWindowVisible());
  CRect rc;
  line.GetWindowRect(&rc);
  EXPECT_EQ(rc.Size(), CSize(1, 1));
  line.m_pen.SetColor(RGB(255, 0, 0));
  // Covers x 40 and y 10 to 109, so the samples at y 10 and 107 lie near both ends and those at x
  // 39 and 41 just outside.
  line.SetWindowPos(nullptr, 40, 10, 1, 100, SWP_NOZORDER | SWP_SHOWWINDOW);
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(platform::headless::SnapshotWindow(parent.m_hWnd, GridSnapshotPath("drag_line")));
  EXPECT_EQ(platform::headless::GetWindowPixel(parent.m_hWnd, CPoint(40, 10)), RGB(255, 0, 0));
  EXPECT_EQ(platform::headless::GetWindowPixel(parent.m_hWnd, CPoint(40, 107)), RGB(255, 0, 0));
  EXPECT_EQ(platform::headless::GetWindowPixel(parent.m_hWnd, CPoint(41, 50)), RGB(255, 255, 255));
  EXPECT_EQ(platform::headless::GetWindowPixel(parent.m_hWnd, CPoint(39, 50)), RGB(255, 255, 255));
  parent.DestroyWindow();
}

// With a drawing mode the owner grid paints the line: along the window's long side in its pen style and colour.
TEST(DragLine, ADrawingModeLetsTheOwnerPaintTheLine) {
  platform::UseHeadlessBackend();
  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(WHITE_BRUSH)), "",
                              WS_POPUP | WS_VISIBLE, 0, 0, 120, 120, nullptr, nullptr));
  CGXGridCore owner;
  struct Case {
    DWORD mode, style;
    CRect window;
    bool broken;
  } cases[] = {
      {1, PS_SOLID, CRect(40, 10, 43, 110), false},
      {1, PS_DOT, CRect(40, 10, 43, 110), true},
      {2, PS_DASH, CRect(10, 40, 110, 42), true},
  };
  const COLORREF blue = RGB(0, 0, 255);
  for (const Case& c : cases) {
    CGXDragLineWnd line(&owner);
    ASSERT_TRUE(line.CreateLine(&parent));
    // Red is the line's own pen; a red pixel further down would mean that it was used instead of
    // the owner's blue.
    line.m_pen.SetColor(RGB(255, 0, 0));
    line.m_dwValue1 = c.style;
    line.m_dwValue2 = blue;
    line.m_dwDrawMode = c.mode;
    line.SetWindowPos(nullptr, c.window.left, c.window.top, c.window.Width(), c.window.Height(),
                      SWP_NOZORDER | SWP_SHOWWINDOW);
    platform::headless::PumpUntilIdle();
    int on = 0, off = 0;
    const int length = c.mode == 1 ? c.window.Height() : c.window.Width();
    for (int i = 0; i < length; i++) {
      // Mode 1 is followed down the left column of the window, mode 2 along its top row, 100
      // pixels in each case.
      const CPoint p = c.mode == 1 ? CPoint(c.window.left, c.window.top + i) : CPoint(c.window.left + i, c.window.top);
      const COLORREF pixel = platform::headless::GetWindowPixel(parent.m_hWnd, p);
      EXPECT_NE(pixel, RGB(255, 0, 0)) << c.mode << " " << i;
      (pixel == blue ? on : off)++;
    }
    EXPECT_GT(on, 0) << c.mode << " " << c.style;
    EXPECT_EQ(off > 0, c.broken) << c.mode << " " << c.style;
    // Beside the line the window shows its own colour.
    const CPoint beside = c.mode == 1 ? CPoint(c.window.left + 1, c.window.top + 5) : CPoint(c.window.left + 5, c.window.top + 1);
    EXPECT_EQ(platform::headless::GetWindowPixel(parent.m_hWnd, beside), ::GetSysColor(COLOR_WINDOW)) << c.mode;
    line.DestroyWindow();
  }
  parent.DestroyWindow();
}

}  // namespace
