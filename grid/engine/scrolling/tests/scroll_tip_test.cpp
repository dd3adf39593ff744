#include "grid/engine/scrolling/scroll_tip.h"

#include <gtest/gtest.h>

#include "grid/engine/tests/snapshot_path.h"
#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/theme/theme.h"

namespace {

// A window with both scroll bars that shows the tip while its vertical thumb is dragged.
class CTipHost : public CWnd {
public:
  CGXScrollTip tip;
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
    CString text;
    text.Format("Row %u", nPos);
    tip.HandleScrollMessage(this, nSBCode, SB_VERT, text);
  }
  afx_msg BOOL OnEraseBkgnd(CDC* pDC) {
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, RGB(255, 255, 255));
    return TRUE;
  }

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTipHost, CWnd)
  ON_WM_VSCROLL()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

class ScrollTip : public ::testing::Test {
protected:
  void SetUp() override { platform::UseHeadlessBackend(); }
  void Create(CWnd& wnd, int x, int y) {
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), "", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, x, y,
                             216, 216, nullptr, nullptr));
    CRect rc;
    wnd.GetClientRect(&rc);
    ASSERT_EQ(rc.Size(), CSize(200, 200));
  }
  void SetBar(CWnd& wnd, int bar, int nMin, int nMax, UINT nPage) {
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, nMin, nMax, nPage, 0, 0};
    wnd.SetScrollInfo(bar, &si);
  }
};

TEST_F(ScrollTip, PositionBesideTheThumb) {
  CWnd wnd;
  Create(wnd, 100, 100);
  CGXScrollTip tip;
  ASSERT_TRUE(tip.CreateTip());  // reads the scroll-bar metrics
  struct Case {
    int bar, nMin, nMax;
    UINT page;
    int cx, cy;
    CPoint expected;
  } cases[] = {
      // track 200 - 2 * 16 = 168; offset (5 - 0 + 0) * 168 / 100 = 8; the bar belongs to the window.
      {SB_VERT, 0, 100, 10, 40, 20, CPoint(100 + 216, 100 + 16 - 10 + 8)},
      // page 0: the thumb's size leaves the track (152) and half of it is added; offset 50 * 152 / 150 = 50.
      {SB_VERT, -50, 100, 0, 40, 20, CPoint(100 + 216, 100 + 16 - 10 + 50 + 8)},
      // horizontal: offset 10 * 168 / 100 = 16, below the client area and its bar.
      {SB_HORZ, 0, 100, 20, 40, 20, CPoint(100 + 16 - 20 + 16, 100 + 216)},
      // an empty range puts the tip at the screen's origin.
      {SB_VERT, 7, 7, 0, 40, 20, CPoint(0, 0)},
  };
  for (const Case& c : cases) {
    SetBar(wnd, c.bar, c.nMin, c.nMax, c.page);
    CPoint pt(-1, -1);
    tip.CalcTipPosition(pt, &wnd, c.bar, nullptr, c.cx, c.cy);
    EXPECT_EQ(pt, c.expected) << c.bar << " " << c.nMin << ".." << c.nMax << " page " << c.page;
  }
  // SB_THUMBPOSITION without a tip does nothing and answers 1.
  tip.DestroyWindow();
  EXPECT_EQ(tip.HandleScrollMessage(&wnd, SB_THUMBPOSITION, SB_VERT, "x"), 1);
  EXPECT_EQ(tip.m_hWnd, nullptr);
  wnd.DestroyWindow();
}

TEST_F(ScrollTip, StaysInsideTheWorkAreaAtTheScreensEdge) {
  // A window whose vertical bar ends at the screen's right edge: the tip would stand outside.
  MONITORINFO mi{};
  mi.cbSize = sizeof mi;
  ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTONEAREST), &mi));
  CWnd wnd;
  Create(wnd, mi.rcWork.right - 216, mi.rcWork.bottom - 216);
  SetBar(wnd, SB_VERT, 0, 100, 10);
  CGXScrollTip tip;
  ASSERT_EQ(tip.HandleScrollMessage(&wnd, SB_THUMBTRACK, SB_VERT, "A long tip text at the edge"), 1);
  CRect rc;
  tip.GetWindowRect(&rc);
  EXPECT_LE(rc.right, mi.rcWork.right);
  EXPECT_LE(rc.bottom, mi.rcWork.bottom);
  EXPECT_GT(rc.Width(), 6);
  tip.HandleScrollMessage(&wnd, SB_THUMBPOSITION, SB_VERT, "");
  EXPECT_EQ(tip.m_hWnd, nullptr);
  wnd.DestroyWindow();
}

TEST_F(ScrollTip, ShownBesideADraggedThumbAndGoneWhenItIsDropped) {
  // A black window beneath the place of the tip, to see it shown again.
  CWnd back;
  ASSERT_TRUE(back.CreateEx(0, AfxRegisterWndClass(0, nullptr, (HBRUSH)GetStockObject(BLACK_BRUSH)), "",
                            WS_POPUP | WS_VISIBLE, 300, 50, 300, 400, nullptr, nullptr));
  CTipHost host;
  Create(host, 100, 100);
  SetBar(host, SB_VERT, 0, 99, 10);
  platform::headless::PumpUntilIdle();

  // Press on the thumb (just below the top arrow, in the bar right of the client area) and drag it down.
  platform::headless::MouseDown(CPoint(100 + 200 + 8, 100 + 16 + 4));
  platform::headless::PumpUntilIdle();
  platform::headless::MoveMouse(CPoint(100 + 200 + 8, 100 + 16 + 60));
  platform::headless::PumpUntilIdle();
  ASSERT_NE(host.tip.m_hWnd, nullptr);
  CRect rcTip;
  host.tip.GetWindowRect(&rcTip);
  EXPECT_EQ(rcTip.left, 100 + 216);  // beside the bar
  EXPECT_GT(rcTip.top, 100 + 16);
  EXPECT_TRUE(host.tip.IsWindowVisible());
  EXPECT_TRUE(host.tip.m_sText.Find("Row ") == 0);
  const std::string png = GridSnapshotPath("scroll_tip_dragged");
  ASSERT_TRUE(platform::headless::SnapshotScreen(png));
  const CPoint inside(rcTip.right - 2, rcTip.bottom - 2);
  EXPECT_EQ(platform::PngPixels(png).Pixel(inside.x, inside.y), GetSysColor(COLOR_INFOBK));
  // The tip's face in the info background colour, framed in black without visual styles.
  if (!IsAppThemed()) { EXPECT_EQ(platform::headless::GetWindowPixel(host.tip.m_hWnd, CPoint(0, 0)), RGB(0, 0, 0)); }
  EXPECT_EQ(platform::headless::GetWindowPixel(host.tip.m_hWnd, CPoint(rcTip.Width() - 2, rcTip.Height() - 2)),
            GetSysColor(COLOR_INFOBK));

  platform::headless::MouseUp(CPoint(100 + 200 + 8, 100 + 16 + 60));
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(host.tip.m_hWnd, nullptr);
  EXPECT_EQ(FindWindow("GXScrollTip", nullptr), nullptr);
  // The window beneath shows where the tip was.
  const std::string dropped = GridSnapshotPath("scroll_tip_dropped");
  ASSERT_TRUE(platform::headless::SnapshotScreen(dropped));
  EXPECT_EQ(platform::PngPixels(dropped).Pixel(inside.x, inside.y), RGB(0, 0, 0));
  host.DestroyWindow();
  back.DestroyWindow();
}

// The tip is a window of its own: where it was, the windows beneath show their own pixels after it moved or went,
// also once they changed (another page, another colour), with no image of an earlier place left over them.
TEST_F(ScrollTip, LeavesNoImageBehindWhereverItWent) {
  auto backWindow = [](CWnd& w, COLORREF color) {
    ASSERT_TRUE(w.CreateEx(0, AfxRegisterWndClass(0, nullptr, ::CreateSolidBrush(color)), "", WS_POPUP | WS_VISIBLE,
                           300, 50, 300, 400, nullptr, nullptr));
  };
  CWnd back;
  backWindow(back, RGB(0, 0, 0));
  CTipHost host;
  Create(host, 100, 100);
  SetBar(host, SB_VERT, 0, 99, 10);
  platform::headless::PumpUntilIdle();
  std::vector<CRect> places;
  platform::headless::MouseDown(CPoint(100 + 200 + 8, 100 + 16 + 4));
  platform::headless::PumpUntilIdle();
  for (int y = 20; y <= 140; y += 24) {
    platform::headless::MoveMouse(CPoint(100 + 200 + 8, 100 + 16 + y));
    platform::headless::PumpUntilIdle();
    ASSERT_NE(host.tip.m_hWnd, nullptr);
    CRect rc;
    host.tip.GetWindowRect(&rc);
    places.push_back(rc);
  }
  platform::headless::MouseUp(CPoint(100 + 200 + 8, 100 + 16 + 140));
  platform::headless::PumpUntilIdle();
  ASSERT_EQ(host.tip.m_hWnd, nullptr);
  // What lies beneath changes, as another page does.
  back.DestroyWindow();
  CWnd green;
  backWindow(green, RGB(0, 160, 0));
  platform::headless::PumpUntilIdle();
  const std::string png = GridSnapshotPath("scroll_tip_places_after_drop");
  ASSERT_TRUE(platform::headless::SnapshotScreen(png));
  platform::PngPixels shot(png);
  int stale = 0;
  for (const CRect& rc : places)
    for (int y = rc.top; y < rc.bottom; ++y)
      for (int x = std::max<int>(rc.left, 300); x < rc.right; ++x) stale += shot.Pixel(x, y) != RGB(0, 160, 0);
  EXPECT_EQ(stale, 0) << places.size() << " places";
  host.DestroyWindow();
  green.DestroyWindow();
}

}  // namespace
