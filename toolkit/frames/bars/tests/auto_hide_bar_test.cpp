// The auto-hide bars of a frame's edges: tabs for collapsed bars, their layout and painting, sliding a bar out on
// hover and back once the mouse has left, pinning and unpinning, and the bar's own sizing and dock context.
#include "toolkit/frames/bars/auto_hide_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/tests/solid_icon.h"
#include "platform/theme/sys_color_mix.h"
#include "platform/time/virtual_clock.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_context.h"

namespace {

// Runs parallel to kSides: the same index means the same edge in both, and DockBarOf and SetUp
// rely on that, so the two must be reordered together.
constexpr DWORD kAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
constexpr UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                            AFX_IDW_DOCKBAR_RIGHT};

// Without VXA_BUILD_DIR the pictures go under the current directory. The folders are created on
// the way, so a caller can write to the returned path at once.
std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// Rectangles are compared as text so that a failed check prints all four edges.
std::string Str(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
         std::to_string(r.bottom);
}


// Needs exactly one of the four alignments: a combination such as CBRS_ALIGN_ANY equals no entry
// and gives 0.
UINT DockBarOf(DWORD align) {
  for (int i = 0; i < 4; ++i)
    if (kAligns[i] == align) return kSides[i];
  return 0;
}

// A frame with the toolkit's dock bars and an auto-hide bar on each edge.
class AutoHideTest : public ::testing::Test {
protected:
  // The order matters: the backend comes before any window, the edge bars before the dock bars,
  // and the dock bars before EnableDocking. Activating the frame at the end is needed as well,
  // because a tab does not slide its bar out while another window is active.
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    icon = MakeSolidIcon(16, RGB(0, 0, 200));
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    // Made first, the auto-hide bars are laid out first: along the frame's edges, outside the dock bars.
    for (DWORD align : kAligns) {
      auto* bar = new SECAutoHideBar;
      // The bar deletes itself when its window is destroyed, so no test may delete it.
      bar->m_bAutoDelete = TRUE;
      ASSERT_TRUE(bar->CreateAutoHideBar(frame, align, align == CBRS_ALIGN_LEFT));
    }
    for (int i = 0; i < 4; ++i) {
      auto* dock = new SECDockBar;
      dock->m_bAutoDelete = TRUE;
      ASSERT_TRUE(dock->Create(frame, WS_VISIBLE | WS_CHILD | kAligns[i], kSides[i]));
      // Leaves the alignment as the whole bar style, with no other style bit beside it.
      dock->m_dwStyle = kAligns[i];
    }
    // EnableDocking creates a dock bar only for a side that has none yet, so the toolkit's dock
    // bars made above stay in use.
    frame->EnableDocking(CBRS_ALIGN_ANY);
    frame->SetActiveWindow();
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    // Runs after each test, so a test that switched the virtual clock on may fail half-way without
    // passing it on to the next one.
    platform::DisableVirtualClock();
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    ::DestroyIcon(icon);
  }
  SECAutoHideBar* Tabs(DWORD side) { return SECAutoHideBar::OfSide(frame, side); }
  // A bar docked (pinned) on a side in auto-hide mode, then unpinned to a tab there.
  SECControlBar* Collapse(const char* title, UINT id, DWORD side, bool withIcon = true,
                          DWORD exStyle = CBRS_EX_GRIPPER) {
    // The bar is docked first and marked as pinned, and only then toggled, so it reaches its tab
    // by the same road as a bar that a user unpins. The returned pointer belongs to the bar's
    // window.
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    EXPECT_TRUE(bar->Create(frame, title, WS_CHILD | WS_VISIBLE | side | CBRS_SIZE_DYNAMIC, exStyle, id));
    // The two docked sizes differ, so a bar on the top or bottom edge is 200 by 90 and one on the
    // left or right is 150 by 200.
    bar->m_szMRUHorzDock = CSize(200, 90);
    bar->m_szMRUVertDock = CSize(150, 200);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, DockBarOf(side));
    if (withIcon) bar->SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)icon);
    bar->m_bAutoHide = TRUE;
    // TogglePinned flips this flag, so it must be TRUE here for the call below to unpin the bar
    // rather than dock it.
    bar->m_bPinned = TRUE;
    bar->m_dwAutoHideSide = side;
    bar->TogglePinned();
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return bar;
  }
  // The point is in screen coordinates, which is what MoveMouse is given throughout these tests.
  static CPoint TabCenter(SECAutoHideBarBtn* tab) {
    CRect r;
    tab->GetWindowRect(&r);
    return r.CenterPoint();
  }
  // Both conditions are needed, because a collapsed bar still sits in its floating frame and the
  // frame may be hidden while the bar is not. A docked bar has the main frame as its parent frame,
  // so use this for floating bars only.
  static BOOL IsOut(SECControlBar* bar) {
    CWnd* floating = bar->GetParentFrame();
    return bar->IsVisible() && floating && floating->IsWindowVisible();
  }
  CFrameWnd* frame = nullptr;
  HICON icon = nullptr;
};

TEST_F(AutoHideTest, EdgeBarsAreSizedAcrossTheirEdgeAndCannotBeDragged) {
  SECAutoHideBar* left = Tabs(CBRS_ALIGN_LEFT);
  ASSERT_NE(left, nullptr);
  EXPECT_TRUE(left->GetBarStyle() & CBRS_BORDER_LEFT);
  EXPECT_FALSE(Tabs(CBRS_ALIGN_TOP)->GetBarStyle() & CBRS_BORDER_LEFT);
  CRect client;
  frame->GetClientRect(&client);
  // The second argument picks the direction: FALSE gives 24 wide by the client height, TRUE the
  // client width by 24. The left bar answers for both directions.
  EXPECT_EQ(left->CalcFixedLayout(FALSE, FALSE), CSize(24, client.Height()));
  EXPECT_EQ(left->CalcFixedLayout(FALSE, TRUE), CSize(client.Width(), 24));
  LOGFONT lf{};
  left->m_fontVert.GetLogFont(&lf);
  // Escapement counts tenths of a degree, so -900 turns the text a quarter clockwise and a title
  // reads from top to bottom.
  EXPECT_EQ(lf.lfEscapement, -900);
  EXPECT_STREQ(lf.lfFaceName, "verdana");
  EXPECT_EQ(left->m_nPadding, (left->m_nItemHeight - left->m_nTextHeight) / 2);
  EXPECT_NE(dynamic_cast<SECAutoHideBarDockContext*>(left->m_pDockContext), nullptr);
  std::vector<UINT> ids;
  // Collected in the order of kAligns, so the expected IDs stand for top, bottom, left and right.
  for (DWORD align : kAligns) ids.push_back((UINT)Tabs(align)->GetDlgCtrlID());
  EXPECT_EQ(ids, (std::vector<UINT>{0xE828, 0xE829, 0xE82A, 0xE82B}));
}

TEST_F(AutoHideTest, TabsShowTheBarAndKeepOneActive) {
  SECAutoHideBar* left = Tabs(CBRS_ALIGN_LEFT);
  EXPECT_EQ(left->GetTabCount(), 0);
  EXPECT_FALSE(left->GetStyle() & WS_VISIBLE) << "no tabs, not shown";
  SECControlBar* a = Collapse("Alpha", 1101, CBRS_ALIGN_LEFT);
  EXPECT_TRUE(a->IsFloating());
  EXPECT_FALSE(IsOut(a)) << "a collapsed bar waits behind its tab";
  ASSERT_EQ(left->GetTabCount(), 1);
  EXPECT_TRUE(left->GetStyle() & WS_VISIBLE);
  EXPECT_TRUE(left->m_tabs[0]->m_bActive) << "the first tab is active";
  EXPECT_EQ(left->m_tabs[0]->m_strTitle, "Alpha");
  EXPECT_EQ(left->m_tabs[0]->m_nSide, (UINT)AFX_IDW_DOCKBAR_LEFT);
  EXPECT_TRUE(left->m_tabs[0]->m_bHasIcon);
  CRect bar, frameClient;
  left->GetWindowRect(&bar);
  frame->GetClientRect(&frameClient);
  frame->ClientToScreen(&frameClient);
  EXPECT_EQ(bar.Width(), 24);
  EXPECT_EQ(bar.left, frameClient.left) << "laid out along the frame's edge";
  Collapse("Beta", 1102, CBRS_ALIGN_LEFT);
  Collapse("Gamma", 1103, CBRS_ALIGN_LEFT, false);
  ASSERT_EQ(left->GetTabCount(), 3);
  // Activating the third tab must take the active mark from the first, which the count of exactly
  // one below confirms.
  left->ActivateTab(left->m_tabs[2]);
  EXPECT_EQ(std::count_if(left->m_tabs.begin(), left->m_tabs.end(), [](auto* t) { return t->m_bActive; }), 1);
  EXPECT_TRUE(left->RemoveCollapsedBar(1103));
  EXPECT_FALSE(left->RemoveCollapsedBar(1103)) << "no such tab any more";
  // The tab removed was the active one. With two tabs remaining, the mark does not move to Beta;
  // it does so only when Beta is left alone.
  EXPECT_FALSE(left->m_tabs[1]->m_bActive);
  EXPECT_TRUE(left->RemoveCollapsedBar(1101));
  ASSERT_EQ(left->GetTabCount(), 1);
  EXPECT_TRUE(left->m_tabs[0]->m_bActive) << "the last tab left becomes active";
  EXPECT_TRUE(left->RemoveCollapsedBar(1102));
  EXPECT_FALSE(left->GetStyle() & WS_VISIBLE);
}

TEST_F(AutoHideTest, TabRectanglesRunFromTwentyPixelsWithGapsOfFour) {
  struct Case {
    // The side decides both the direction in which the tabs run and the font used to measure their
    // titles.
    DWORD side;
    int extra;  // added to a tab's length
  };
  for (Case c : {Case{CBRS_ALIGN_TOP, 10}, Case{CBRS_ALIGN_LEFT, 6}}) {
    SCOPED_TRACE(c.side);
    // Both sides fill up in the same frame, so each gets its own IDs: 1200 to 1202 on top, 1300 to
    // 1302 on the left.
    const UINT base = c.side == CBRS_ALIGN_TOP ? 1200 : 1300;
    Collapse("Output", base, c.side);
    Collapse("A much longer title", base + 1, c.side);
    Collapse("No icon", base + 2, c.side, false);
    SECAutoHideBar* tabs = Tabs(c.side);
    ASSERT_EQ(tabs->GetTabCount(), 3);
    const BOOL horz = c.side == CBRS_ALIGN_TOP;
    int longest = 0;
    {
      // Measures with the bar's own font for this direction, adding 16 for an icon. The old font
      // is selected again before the DC goes out of scope.
      CClientDC dc(tabs);
      CFont* old = dc.SelectObject(horz ? &tabs->m_fontHorz : &tabs->m_fontVert);
      for (SECAutoHideBarBtn* t : tabs->m_tabs)
        longest = std::max<int>(longest, dc.GetTextExtent(t->m_strTitle).cx + (t->m_bHasIcon ? 16 : 0));
      dc.SelectObject(old);
    }
    // The active tab and the tab without an icon take the longest length, an inactive one with an icon its icon's.
    const int lengths[3] = {longest, 16, longest};
    CRect client;
    tabs->GetClientRect(&client);
    // With a longest length of 100 on the top edge, the first tab runs from 20 to 130, the second
    // from 134 to 160 (16 + 10), and the third from 164 to 274.
    int at = 20;
    for (int i = 0; i < 3; ++i) {
      SECAutoHideBarBtn* t = tabs->m_tabs[i];
      // Across its direction a tab stops 2 pixels short of the bar's inner side.
      const CRect expected = horz ? CRect(at, 0, at + lengths[i] + c.extra, client.bottom - 2)
                                  : CRect(0, at, client.right - 2, at + lengths[i] + c.extra);
      EXPECT_EQ(Str(t->m_rect), Str(expected)) << i;
      CRect window;
      // The tab's window must match as well as its recorded rectangle, since the mouse reaches the
      // window.
      t->GetWindowRect(&window);
      tabs->ScreenToClient(&window);
      EXPECT_EQ(Str(window), Str(expected)) << i;
      at = (horz ? expected.right : expected.bottom) + 4;
    }
  }
}

TEST_F(AutoHideTest, HoverSlidesOneBarOutAndLeavingSlidesItBack) {
  SECControlBar* a = Collapse("Alpha", 1101, CBRS_ALIGN_LEFT);
  SECControlBar* b = Collapse("Beta", 1102, CBRS_ALIGN_LEFT);
  SECAutoHideBar* left = Tabs(CBRS_ALIGN_LEFT);
  SECAutoHideBarBtn* tabA = left->m_tabs[0];
  SECAutoHideBarBtn* tabB = left->m_tabs[1];
  // From here on time passes only in the virtual clock, so timer periods and slide delays can be
  // checked exactly. The bars are collapsed before that.
  platform::EnableVirtualClock(1000);
  platform::headless::MoveMouse(TabCenter(tabA));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(IsOut(a));
  EXPECT_TRUE(tabA->m_bTracking && tabA->m_bHot);
  CRect slid, dock;
  // The slid-out bar lives in its floating frame, so that frame's position is measured, not the
  // bar's.
  a->GetParentFrame()->GetWindowRect(&slid);
  frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&dock);
  EXPECT_EQ(slid.TopLeft(), CPoint(dock.right, dock.top)) << "beside the dock bar of its side";
  // To the other tab: the two swap, and the first tab's timer lets go of its bar.
  platform::headless::MoveMouse(TabCenter(tabB));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(tabB->m_bActive && !tabA->m_bActive);
  EXPECT_TRUE(IsOut(b));
  EXPECT_FALSE(IsOut(a)) << "one collapsed bar out at a time";
  // One full period of the first tab's timer: on its tick it finds the mouse gone and stops
  // tracking, while the second tab's timer finds the mouse still there.
  platform::headless::PumpFor(500);
  EXPECT_FALSE(tabA->m_bTracking);
  EXPECT_TRUE(tabB->m_bTracking && IsOut(b)) << "the mouse is still on its tab";
  // Onto the slid-out bar itself: it stays.
  CRect barRect;
  b->GetWindowRect(&barRect);
  platform::headless::MoveMouse(barRect.CenterPoint());
  platform::headless::PumpFor(500);
  EXPECT_TRUE(IsOut(b));
  // Away from both: back within the timer's 500 ms, and the timer stops.
  CRect client;
  frame->GetClientRect(&client);
  frame->ClientToScreen(&client);
  // A point 40 pixels inside the frame's lower right corner lies over neither the left edge's tabs
  // nor the slid-out bar.
  platform::headless::MoveMouse(CPoint(client.right - 40, client.bottom - 40));
  const ULONGLONG left_at = platform::VirtualClockNow();
  ASSERT_TRUE(platform::headless::PumpUntil([&] { return !IsOut(b); }, 2000));
  // The limit is 500 + 5 * 10 = 550 ms: at worst the mouse leaves just after a tick, and the slide
  // then takes five steps of 10 ms.
  EXPECT_LE(platform::VirtualClockNow() - left_at, 500u + 5 * 10) << "one timer period and the slide's steps";
  EXPECT_FALSE(tabB->m_bTracking || tabB->m_bHot);
  const ULONGLONG settled = platform::VirtualClockNow();
  platform::headless::PumpFor(2000);
  EXPECT_EQ(platform::VirtualClockNow() - settled, 2000u);
  EXPECT_FALSE(IsOut(a) || IsOut(b)) << "no timer brings a bar back";
  // Hovering the tab of a bar that is out takes it back in.
  platform::headless::MoveMouse(TabCenter(tabB));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(IsOut(b));
  // With tracking cleared by hand, the next move counts as entering the tab anew, although the
  // mouse never left it. The message's point is in the tab's client coordinates.
  tabB->m_bTracking = FALSE;
  tabB->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(4, 4));
  EXPECT_FALSE(IsOut(b));
  EXPECT_FALSE(tabB->m_bHot);
}

TEST_F(AutoHideTest, NoSlideWhileTheFrameIsNotTheActiveWindow) {
  SECControlBar* a = Collapse("Alpha", 1101, CBRS_ALIGN_LEFT);
  CWnd other;
  // At (900, 600) the popup lies outside the frame, which ends at 820 by 620, so it takes the
  // activation without covering the tab.
  ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), "other", WS_POPUP | WS_VISIBLE, 900, 600, 100, 100, nullptr,
                             nullptr));
  other.SetActiveWindow();
  platform::headless::MoveMouse(TabCenter(Tabs(CBRS_ALIGN_LEFT)->m_tabs[0]));
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(IsOut(a));
  // The window has to go before its CWnd object leaves the scope.
  other.DestroyWindow();
}

TEST_F(AutoHideTest, PinningDocksTheBarAndUnpinningCollapsesItAgain) {
  SECControlBar* a = Collapse("Alpha", 1101, CBRS_ALIGN_RIGHT);
  SECAutoHideBar* right = Tabs(CBRS_ALIGN_RIGHT);
  ASSERT_NE(right->FindTab(1101), nullptr);
  // The first toggle docks the bar and drops its tab; the second takes the way back. The tab is
  // looked up by the bar's ID, which stays the same throughout.
  a->TogglePinned();
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(a->m_bPinned);
  EXPECT_FALSE(a->IsFloating());
  EXPECT_EQ(a->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(right->FindTab(1101), nullptr);
  EXPECT_FALSE(right->GetStyle() & WS_VISIBLE);
  a->TogglePinned();
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(a->IsFloating());
  EXPECT_FALSE(IsOut(a));
  EXPECT_NE(right->FindTab(1101), nullptr);
}

TEST_F(AutoHideTest, TheHideButtonEndsAutoHideModeAndTakesTheTabAway) {
  SECControlBar* a = Collapse("Alpha", 1101, CBRS_ALIGN_LEFT, true, CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE);
  SECAutoHideBar* left = Tabs(CBRS_ALIGN_LEFT);
  platform::EnableVirtualClock(1000);
  platform::headless::MoveMouse(TabCenter(left->m_tabs[0]));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(IsOut(a));
  // Painting the non-client area places the caption buttons, so it must come before their
  // rectangles are read. A wParam of 1 stands for the whole window.
  a->SendMessage(WM_NCPAINT, 1, 0);
  ASSERT_FALSE(a->m_rcHideBtn.IsRectEmpty());
  const CPoint c = a->m_rcHideBtn.CenterPoint();
  // Stands in for the button press: the release below acts on the hide button only if the press
  // began there.
  a->m_bHidePushed = TRUE;
  a->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(a->m_bAutoHide);
  EXPECT_EQ(left->GetTabCount(), 0);
  EXPECT_FALSE(left->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(a->IsVisible());
}

TEST_F(AutoHideTest, TabsPaintTheirColoursEdgeLineAndTitles) {
  Collapse("Output", 1201, CBRS_ALIGN_BOTTOM);
  Collapse("Watch", 1202, CBRS_ALIGN_BOTTOM);
  Collapse("Search", 1301, CBRS_ALIGN_LEFT);
  Collapse("Tasks", 1302, CBRS_ALIGN_LEFT);
  // Paints the frame and its children at once, so the pixels read below are current.
  frame->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  platform::headless::PumpUntilIdle();
  const COLORREF back = GxGetSysColorMix(3), edge = GxGetSysColorMix(30);
  // Counts the pixels that differ from the tab's background in an area given in the tab's client
  // coordinates; 0 means that nothing was drawn there.
  auto CountOther = [&](SECAutoHideBarBtn* t, CRect area) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        n += platform::headless::GetWindowPixel(t->m_hWnd, CPoint(x, y)) != back;
    return n;
  };
  for (DWORD side : {CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT}) {
    SCOPED_TRACE(side);
    SECAutoHideBar* bar = Tabs(side);
    SECAutoHideBarBtn* active = bar->m_tabs[0];
    SECAutoHideBarBtn* inactive = bar->m_tabs[1];
    CRect r;
    active->GetClientRect(&r);
    // The edge line faces the frame's edge: the bottom row of a bottom tab, the left column of a left tab.
    const CPoint onEdge = side == CBRS_ALIGN_BOTTOM ? CPoint(r.Width() / 2, r.bottom - 1) : CPoint(0, r.Height() / 2);
    const CPoint inside =
        side == CBRS_ALIGN_BOTTOM ? CPoint(r.Width() / 2, r.top) : CPoint(r.right - 1, r.Height() / 2);
    EXPECT_EQ(platform::headless::GetWindowPixel(active->m_hWnd, onEdge), edge);
    EXPECT_EQ(platform::headless::GetWindowPixel(active->m_hWnd, inside), back);
    // The active tab writes its title after the icon; an inactive tab with an icon shows the icon only.
    const CRect titleArea =
        side == CBRS_ALIGN_BOTTOM ? CRect(22, 1, r.right, r.bottom - 1) : CRect(1, 22, r.right, r.bottom);
    EXPECT_GT(CountOther(active, titleArea), 10);
    CRect ir;
    inactive->GetClientRect(&ir);
    // The icon is looked for between 2 and 18, so from 19 on an inactive tab must be blank. The
    // area leaves out the edge line: the bottom row of a bottom tab, the left column of a left
    // tab.
    const CRect past =
        side == CBRS_ALIGN_BOTTOM ? CRect(19, 1, ir.right, ir.bottom - 1) : CRect(1, 19, ir.right, ir.bottom);
    EXPECT_EQ(CountOther(inactive, past), 0);
    EXPECT_GT(CountOther(inactive, CRect(2, 2, 18, 18)), 0) << "the icon";
  }
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("frames-auto-hide-bars.png")));
}

TEST_F(AutoHideTest, SnapshotOfASlidOutBar) {
  SECControlBar* a = Collapse("Output", 1201, CBRS_ALIGN_BOTTOM);
  Collapse("Watch", 1202, CBRS_ALIGN_BOTTOM);
  Collapse("Search", 1301, CBRS_ALIGN_LEFT);
  platform::EnableVirtualClock(1000);
  platform::headless::MoveMouse(TabCenter(Tabs(CBRS_ALIGN_BOTTOM)->m_tabs[0]));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(IsOut(a));
  CRect slid, tabs;
  a->GetParentFrame()->GetWindowRect(&slid);
  Tabs(CBRS_ALIGN_BOTTOM)->GetWindowRect(&tabs);
  // Less than or equal, since the slid-out frame may touch the tabs but not cover them.
  EXPECT_LE(slid.bottom, tabs.top) << "above the bottom edge's tabs";
  EXPECT_TRUE(platform::headless::SnapshotScreen(SnapshotPath("frames-auto-hide-slid-out.png")));
}

}  // namespace
