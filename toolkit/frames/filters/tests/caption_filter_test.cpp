// Caption buttons drawn and run by the toolkit: the caption geometry, the row's layout for normal, maximized,
// minimized and tool windows, injected presses on the caption (click, drag out, inactive close, right button), the
// hold timer on the virtual clock, the row on a maximized MDI child's menu line, and the drawn pixels.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "filter_test_support.h"
#include "platform/backend/headless.h"
#include "platform/framework/frames/mdi_wnd.h"
#include "platform/menus/menu.h"
#include "platform/time/virtual_clock.h"
#include "toolkit/frames/filters/caption_control_list_msg_filter.h"

namespace {

using platform::headless::MouseDown;
using platform::headless::MouseUp;
using platform::headless::MoveMouse;
using platform::headless::PumpUntilIdle;

// The row makes the probe from its runtime class, so no vector can be handed to it; the fixture
// points this at its own list for the length of a test and it is null otherwise.
std::vector<UINT>* g_fired = nullptr;

// A button that is always shown (glyph of the help box) and notes every firing with its flags.
class ProbeButton : public SECCaptionControlMsgFilter {
  DECLARE_DYNCREATE(ProbeButton)
public:
  ProbeButton() : SECCaptionControlMsgFilter(glyphHelp) {}
  BOOL IsApplicable(BOOL* pDisabled) override {
    if (pDisabled) *pDisabled = FALSE;
    return GetTargetWnd() != nullptr;
  }
  void Fire(UINT nFlags, CPoint pt) override {
    // Noted before the base class acts, so the list holds the firing whatever the base does with
    // the flags.
    if (g_fired) g_fired->push_back(nFlags);
    SECCaptionControlMsgFilter::Fire(nFlags, pt);
  }
};
IMPLEMENT_DYNCREATE(ProbeButton, SECCaptionControlMsgFilter)

// The rectangle of each shown button of a row by glyph id.
std::map<int, CRect> Shown(SECMsgFilter* row) {
  std::map<int, CRect> out;
  for (INT_PTR i = 0; i < row->GetChildCount(); ++i) {
    auto* b = DYNAMIC_DOWNCAST(SECCaptionControlMsgFilter, row->GetChild(i));
    // A button that does not apply keeps an empty rectangle and is left out, so comparing the
    // whole map also proves that no further button is shown.
    if (b && !b->m_rect.IsRectEmpty()) out[b->GetId()] = b->m_rect;
  }
  return out;
}

SECCaptionControlMsgFilter* Button(SECMsgFilter* row, int id) {
  // The null class makes this a pure search and depth 0 limits it to the row's direct children;
  // the result is null if the id is missing.
  return DYNAMIC_DOWNCAST(SECCaptionControlMsgFilter, row->FindOrCreate(id, nullptr, 0));
}

// Whether the window's pixels in a rectangle (window coordinates) are those of the frame control drawn alone.
bool LooksLikeFrameControl(CWnd* wnd, const CRect& rect, UINT state) {
  HDC screen = ::GetDC(nullptr);
  HDC mem = ::CreateCompatibleDC(screen);
  // Made compatible with the screen, not with the memory DC, because a new memory DC holds a
  // monochrome bitmap and the colours would be lost.
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, rect.Width(), rect.Height());
  HGDIOBJ old = ::SelectObject(mem, bmp);
  RECT r{0, 0, rect.Width(), rect.Height()};
  ::DrawFrameControl(mem, &r, DFC_CAPTION, state);
  int mismatches = 0;
  for (int y = 0; y < rect.Height(); ++y)
    for (int x = 0; x < rect.Width(); ++x) {
      // The reference bitmap starts at 0,0 while the window is read by client point, so each pixel
      // is shifted by the rectangle's corner and then converted; caption points get a negative y.
      CPoint clientPt = WindowToClient(wnd, CPoint(rect.left + x, rect.top + y));
      if (platform::headless::GetWindowPixel(wnd->m_hWnd, clientPt) != ::GetPixel(mem, x, y)) ++mismatches;
    }
  ::SelectObject(mem, old);
  ::DeleteObject(bmp);
  ::DeleteDC(mem);
  ::ReleaseDC(nullptr, screen);
  return mismatches == 0;
}

class CaptionFilterTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    g_fired = &fired;
  }
  void TearDown() override {
    g_fired = nullptr;
    // A test may have destroyed the window itself, as the one that ends a hold early does, so the
    // handle is checked first.
    if (::IsWindow(wnd.m_hWnd)) wnd.DestroyWindow();
    platform::DisableVirtualClock();
  }
  // Creates the window at 100,100 with 400 x 300 pixels and hangs the row under its root filter.
  // The probe has to be added before the layout at the end, which gives the buttons the rectangles
  // that the tests aim at.
  SECCaptionControlListMsgFilter* MakeRow(DWORD style, DWORD exStyle = 0, bool probe = false) {
    EXPECT_TRUE(wnd.CreateTop(style | WS_VISIBLE, exStyle, CRect(100, 100, 500, 400)));
    auto* row = static_cast<SECCaptionControlListMsgFilter*>(
        wnd.root.FindOrCreate(0x100, RUNTIME_CLASS(SECCaptionControlListMsgFilter), 0));
    if (probe) row->FindOrCreate(0x102, RUNTIME_CLASS(ProbeButton), 0);
    wnd.SetActiveWindow();
    // A click in the client area first, so that no press of a test counts as a double click.
    platform::headless::Click(wnd.m_hWnd, POINT{200, 200});
    PumpUntilIdle();
    row->LayoutButtons();
    return row;
  }
  // Button rectangles are relative to the window's corner, while injected mouse input takes screen
  // points. The centre is read from the last layout, so call this after LayoutButtons.
  CPoint Centre(SECCaptionControlMsgFilter* b) { return WindowToScreen(&wnd, b->m_rect.CenterPoint()); }

  FilterTestWnd wnd;
  std::vector<UINT> fired;
};

TEST_F(CaptionFilterTest, GeometryFollowsStylesAndMetrics) {
  struct Case {
    DWORD style, exStyle;
    CRect caption;  // for a 400 x 300 window
    CSize button;
  };
  // A sizing border takes 4 pixels and a plain caption border 3, so the 400 wide window gives 4 to
  // 396 or 3 to 397. WS_BORDER alone is only part of WS_CAPTION, hence the empty rectangle of the
  // last case.
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, 0, CRect(4, 4, 396, 19), CSize(16, 14)},
      {WS_CAPTION | WS_SYSMENU, 0, CRect(3, 3, 397, 19), CSize(16, 14)},
      {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, CRect(4, 4, 396, 15), CSize(10, 10)},
      {WS_POPUP | WS_BORDER, 0, CRect(0, 0, 0, 0), CSize(16, 14)},
  };
  for (const Case& c : cases) {
    FilterTestWnd w;
    ASSERT_TRUE(w.CreateTop(c.style, c.exStyle, CRect(0, 0, 400, 300)));
    SECCaptionMsgFilter f(&w);
    EXPECT_EQ(f.GetCaptionRect(), c.caption) << std::hex << c.style;
    EXPECT_EQ(f.GetButtonSize(), c.button);
    // The first button stands 2 pixels in from the right and top edges: for the first case 396 -
    // 16 - 2 = 378 and 4 + 2 = 6.
    EXPECT_EQ(f.GetFirstButtonPos(c.caption, c.button), CPoint(c.caption.right - c.button.cx - 2, c.caption.top + 2));
    w.DestroyWindow();
  }
}

TEST_F(CaptionFilterTest, RowShowsTheButtonsThatApply) {
  // Each x follows from the one before: 396 - 18 = 378 for close, 18 further left with the gap is
  // 360, then 344 without a gap, and 326 after the second gap.
  SECCaptionControlListMsgFilter* row = MakeRow(WS_OVERLAPPEDWINDOW, 0, true);
  // Normal: close, gap, maximize, minimize, gap, the probe.
  EXPECT_EQ(Shown(row), (std::map<int, CRect>{{0, CRect(378, 6, 394, 20)},
                                               {2, CRect(360, 6, 376, 20)},
                                               {1, CRect(344, 6, 360, 20)},
                                               {0x102, CRect(326, 6, 342, 20)}}));
  // Maximized: restore instead of maximize.
  wnd.ShowWindow(SW_MAXIMIZE);
  // Rectangles stem from the last layout, so it is repeated after each change of the show state.
  row->LayoutButtons();
  CRect cap = row->GetCaptionRect();
  // The maximized width depends on the screen, so the expected places are counted from the
  // caption's right edge: 16 for the button and 2 for the margin.
  int x = cap.right - 18;
  EXPECT_EQ(Shown(row), (std::map<int, CRect>{{0, CRect(x, 6, x + 16, 20)},
                                               {3, CRect(x - 18, 6, x - 2, 20)},
                                               {1, CRect(x - 34, 6, x - 18, 20)},
                                               {0x102, CRect(x - 52, 6, x - 36, 20)}}));
  // Minimized: close, maximize and restore, with the gap after restore; the border is the dialog frame's.
  wnd.ShowWindow(SW_MINIMIZE);
  row->LayoutButtons();
  cap = row->GetCaptionRect();
  EXPECT_EQ(cap.TopLeft(), CPoint(3, 3));
  x = cap.right - 18;
  EXPECT_EQ(Shown(row), (std::map<int, CRect>{{0, CRect(x, 5, x + 16, 19)},
                                               {2, CRect(x - 18, 5, x - 2, 19)},
                                               {3, CRect(x - 34, 5, x - 18, 19)},
                                               {0x102, CRect(x - 52, 5, x - 36, 19)}}));
}

TEST_F(CaptionFilterTest, ToolWindowsAndHelpAndDisabledBoxes) {
  struct Case {
    DWORD style, exStyle;
    std::map<int, bool> shown;  // glyph -> inactive
  };
  // One of the two size boxes is enough to show both, the absent one inactive. Either box keeps
  // the help button away, a tool window keeps only close, and without WS_SYSMENU nothing is shown.
  const Case cases[] = {
      {WS_OVERLAPPEDWINDOW, WS_EX_TOOLWINDOW, {{0, false}}},
      {WS_CAPTION | WS_SYSMENU, WS_EX_CONTEXTHELP, {{0, false}, {4, false}}},
      {WS_OVERLAPPEDWINDOW, WS_EX_CONTEXTHELP, {{0, false}, {1, false}, {2, false}}},
      {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, 0, {{0, false}, {1, false}, {2, true}}},
      {WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, 0, {{0, false}, {1, true}, {2, false}}},
      {WS_CAPTION, 0, {}},
  };
  for (const Case& c : cases) {
    FilterTestWnd w;
    ASSERT_TRUE(w.CreateTop(c.style, c.exStyle, CRect(0, 0, 300, 200)));
    // This row stands alone, outside the window's filter tree, so it needs SetWnd before it can
    // lay out. No button is added by hand; the row brings the standard ones.
    SECCaptionControlListMsgFilter row;
    row.SetWnd(&w);
    row.LayoutButtons();
    std::map<int, bool> shown;
    for (auto& [id, rect] : Shown(&row)) shown[id] = Button(&row, id)->IsInactive() != 0;
    EXPECT_EQ(shown, c.shown) << std::hex << c.style << " " << c.exStyle;
    if (c.exStyle & WS_EX_TOOLWINDOW) { EXPECT_EQ(Button(&row, 0)->m_rect.Size(), CSize(10, 10)); }
    w.DestroyWindow();
  }
}

TEST_F(CaptionFilterTest, ClickPostsTheCommandAndDragOutSendsNothing) {
  SECCaptionControlListMsgFilter* row = MakeRow(WS_OVERLAPPEDWINDOW);
  const struct {
    int id;
    UINT command;
  } buttons[] = {{0, SC_CLOSE}, {2, SC_MAXIMIZE}, {1, SC_MINIMIZE}};
  // The window only records system commands here (runSysCommands is false), so the close click
  // leaves it alive and the maximize click does not move the buttons for the next round.
  for (auto [id, command] : buttons) {
    wnd.received.clear();
    SECCaptionControlMsgFilter* b = Button(row, id);
    CPoint at = Centre(b);
    MoveMouse(at);
    MouseDown(at);
    PumpUntilIdle();
    EXPECT_TRUE(b->IsPushed());
    // With the capture, later moves and the release arrive as WM_MOUSEMOVE and WM_LBUTTONUP even
    // outside the window, and the window offers both to the filters.
    EXPECT_EQ(::GetCapture(), wnd.m_hWnd);
    // The lowest bit is set in 7, so the window returns the filter's result and the base window
    // procedure never sees the press.
    EXPECT_EQ(wnd.lastFilterResult, 7);
    MouseUp(at);
    PumpUntilIdle();
    EXPECT_FALSE(b->IsPushed());
    EXPECT_EQ(::GetCapture(), nullptr);
    auto cmds = wnd.SysCommands();
    // Fatal on a wrong count, because the first entry is read right after.
    ASSERT_EQ(cmds.size(), 1u) << id;
    EXPECT_EQ(cmds[0].wParam, command);
    EXPECT_EQ(cmds[0].lParam, MAKELPARAM(at.x, at.y));
  }
  // Press, drag out (the button pops up), back in (pressed again), out and release: nothing.
  wnd.received.clear();
  SECCaptionControlMsgFilter* close = Button(row, 0);
  // The close box centre is 386,13 in the window, so the second point is 266,73, well below the
  // caption and off all buttons.
  CPoint at = Centre(close), away = at + CSize(-120, 60);
  MoveMouse(at);
  MouseDown(at);
  PumpUntilIdle();
  MoveMouse(away);
  PumpUntilIdle();
  EXPECT_FALSE(close->IsPushed());
  MoveMouse(at);
  PumpUntilIdle();
  EXPECT_TRUE(close->IsPushed());
  MoveMouse(away);
  MouseUp(away);
  PumpUntilIdle();
  EXPECT_TRUE(wnd.SysCommands().empty());
  // IsPushed is already false while the mouse is outside, so the end of the press itself is
  // checked here.
  EXPECT_FALSE(close->m_bPressed);
  // A right-button press fires nothing for a standard button but is consumed.
  MouseDown(at, 1);
  MouseUp(at, 1);
  PumpUntilIdle();
  EXPECT_TRUE(wnd.SysCommands().empty());
}

TEST_F(CaptionFilterTest, GrayedCloseIsInactiveAndSwallowsClicks) {
  SECCaptionControlListMsgFilter* row = MakeRow(WS_OVERLAPPEDWINDOW);
  ::EnableMenuItem(::GetSystemMenu(wnd.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  // The layout is run again after the menu item is grayed, before the button is asked for its
  // state.
  row->LayoutButtons();
  SECCaptionControlMsgFilter* close = Button(row, 0);
  EXPECT_TRUE(close->IsInactive());
  CPoint at = Centre(close);
  MoveMouse(at);
  MouseDown(at);
  PumpUntilIdle();
  EXPECT_EQ(wnd.lastFilterResult, 7);  // consumed: the layer's own close box does not act either
  MouseUp(at);
  PumpUntilIdle();
  EXPECT_FALSE(close->IsPushed());
  EXPECT_TRUE(wnd.SysCommands().empty());
  EXPECT_TRUE(::IsWindow(wnd.m_hWnd));
}

TEST_F(CaptionFilterTest, HoldTimerTurnsALongPressIntoAHold) {
  // Switched on before the window and row exist, so that the hold is timed by the virtual clock
  // and the one-millisecond difference below is exact.
  platform::EnableVirtualClock(1000);
  SECCaptionControlListMsgFilter* row = MakeRow(WS_OVERLAPPEDWINDOW, 0, true);
  auto* probe = Button(row, 0x102);
  probe->m_nHoldDelay = 400;
  CPoint at = Centre(probe);
  struct Case {
    DWORD held;
    std::vector<UINT> fired;
  };
  // The limit is inclusive with a delay of 400: released after 399 the press is a click, after 400
  // it is a hold.
  const Case cases[] = {{399, {SECCaptionControlMsgFilter::fireClick}}, {400, {SECCaptionControlMsgFilter::fireHold}}};
  for (const Case& c : cases) {
    fired.clear();
    platform::headless::PumpFor(1000);  // past the double-click time
    MoveMouse(at);
    MouseDown(at);
    PumpUntilIdle();
    ASSERT_NE(probe->m_pHoldTimer, nullptr);
    // The handle is kept because the pointer is null after the release, and the window behind it
    // must be shown to be gone too.
    HWND timer = probe->m_pHoldTimer->m_hWnd;
    EXPECT_EQ(::GetParent(timer), wnd.m_hWnd);
    EXPECT_FALSE(::IsWindowVisible(timer));
    platform::headless::PumpFor(c.held);
    MouseUp(at);
    PumpUntilIdle();
    // Comparing the whole list also proves that the release after a hold does not add a click.
    EXPECT_EQ(fired, c.fired) << c.held;
    EXPECT_EQ(probe->m_pHoldTimer, nullptr);
    EXPECT_FALSE(::IsWindow(timer));
    EXPECT_FALSE(probe->IsPushed());
  }
  // Delay 0: the hold runs at once on the press.
  fired.clear();
  probe->m_nHoldDelay = 0;
  platform::headless::PumpFor(1000);
  MouseDown(at);
  PumpUntilIdle();
  EXPECT_EQ(fired, std::vector<UINT>{SECCaptionControlMsgFilter::fireHold});
  // The hold has ended the press while the button is still down, so the release below finds
  // nothing to fire.
  EXPECT_EQ(::GetCapture(), nullptr);
  MouseUp(at);
  PumpUntilIdle();
  EXPECT_EQ(fired.size(), 1u);
}

TEST_F(CaptionFilterTest, DestroyingTheWindowDuringAHoldLeavesNoTimer) {
  platform::EnableVirtualClock(1000);
  SECCaptionControlListMsgFilter* row = MakeRow(WS_OVERLAPPEDWINDOW, 0, true);
  auto* probe = Button(row, 0x102);
  probe->m_nHoldDelay = 400;
  CPoint at = Centre(probe);
  MoveMouse(at);
  MouseDown(at);
  PumpUntilIdle();
  ASSERT_NE(probe->m_pHoldTimer, nullptr);
  wnd.DestroyWindow();
  // The filters belong to the C++ window object, not to its handle, so the probe can still be read
  // after the window is destroyed.
  EXPECT_EQ(probe->m_pHoldTimer, nullptr);
  // Runs past the 400 of the delay, so a timer left behind would have fired by now.
  platform::headless::PumpFor(500);
  EXPECT_TRUE(fired.empty());
}

TEST_F(CaptionFilterTest, ButtonsDrawPushedAndInactive) {
  SECCaptionControlListMsgFilter* row = MakeRow(WS_OVERLAPPEDWINDOW, 0, true);
  ::EnableMenuItem(::GetSystemMenu(wnd.m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  ::RedrawWindow(wnd.m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  PumpUntilIdle();
  SECCaptionControlMsgFilter* close = Button(row, 0);
  SECCaptionControlMsgFilter* max = Button(row, 2);
  SECCaptionControlMsgFilter* probe = Button(row, 0x102);
  EXPECT_TRUE(LooksLikeFrameControl(&wnd, close->m_rect, DFCS_CAPTIONCLOSE | DFCS_INACTIVE));
  // The extra button stands where the layer draws only caption colour.
  EXPECT_EQ(platform::headless::GetWindowPixel(wnd.m_hWnd, WindowToClient(&wnd, probe->m_rect.TopLeft())),
            ::GetSysColor(COLOR_3DLIGHT));
  CPoint at = Centre(max);
  MoveMouse(at);
  MouseDown(at);
  PumpUntilIdle();
  EXPECT_TRUE(LooksLikeFrameControl(&wnd, max->m_rect, DFCS_CAPTIONMAX | DFCS_PUSHED));
  // The counter-check: it shows that the comparison can tell a pushed button from a normal one.
  EXPECT_FALSE(LooksLikeFrameControl(&wnd, max->m_rect, DFCS_CAPTIONMAX));
  EXPECT_TRUE(platform::headless::SnapshotWindow(wnd.m_hWnd, FilterSnapshotPath("frames-caption-buttons.png")));
  // Released 100 pixels below the button, so it pops up without sending maximize and its rectangle
  // stays valid for the last comparison.
  MouseUp(at + CSize(0, 100));
  PumpUntilIdle();
  EXPECT_TRUE(LooksLikeFrameControl(&wnd, max->m_rect, DFCS_CAPTIONMAX));
}

// The row on the MDI frame's menu line follows the active child while it is maximized and acts for it.
using MaxChildFrame = FilteredWnd<CMDIFrameWnd>;
using ChildRecorder = FilteredWnd<CMDIChildWnd>;

TEST_F(CaptionFilterTest, MaximizedChildRowSitsOnTheMenuLine) {
  // Neither frame nor child is deleted here: frame windows made with new free themselves when
  // destroyed, which the last line of the test sets off.
  auto* frame = new MaxChildFrame;
  ASSERT_TRUE(frame->Create(nullptr, "MDI", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(50, 50, 650, 450)));
  HMENU menu = ::CreateMenu();
  ::AppendMenu(menu, MF_STRING, 100, "&File");
  ::SetMenu(frame->m_hWnd, menu);
  CREATESTRUCT cs{};
  ASSERT_TRUE(frame->CreateClient(&cs, nullptr));
  auto* row = static_cast<SECCapConLstMDIMaxChildMsgFilter*>(
      frame->root.FindOrCreate(0x100, RUNTIME_CLASS(SECCapConLstMDIMaxChildMsgFilter), 0));
  auto* child = new ChildRecorder;
  // The child has to carry the restore out, not just record it, or the final check on its zoomed
  // state would fail.
  child->runSysCommands = true;
  ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 150), frame));
  child->MDIActivate();
  PumpUntilIdle();
  row->LayoutButtons();
  EXPECT_TRUE(Shown(row).empty());  // not maximized
  child->MDIMaximize();
  PumpUntilIdle();
  row->LayoutButtons();
  CRect cap = row->GetCaptionRect();
  // The menu line lies directly under the frame's caption, so the row is one caption height lower
  // than usual, plus the same 2 pixel margin.
  int x = cap.right - 18, y = cap.top + GetSystemMetrics(SM_CYCAPTION) + 2;
  EXPECT_EQ(Shown(row), (std::map<int, CRect>{{0, CRect(x, y, x + 16, y + 14)},
                                               {3, CRect(x - 18, y, x - 2, y + 14)},
                                               {1, CRect(x - 34, y, x - 18, y + 14)}}));
  ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
  PumpUntilIdle();
  EXPECT_TRUE(LooksLikeFrameControl(frame, Button(row, 3)->m_rect, DFCS_CAPTIONRESTORE));
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, FilterSnapshotPath("frames-max-child-menu-line.png")));
  // A click on restore restores the child.
  CPoint at = WindowToScreen(frame, Button(row, 3)->m_rect.CenterPoint());
  MoveMouse(at);
  MouseDown(at);
  MouseUp(at);
  PumpUntilIdle();
  // The row hangs on the frame's root filter, yet the command must arrive at the child.
  ASSERT_EQ(child->SysCommands().size(), 1u);
  EXPECT_EQ(child->SysCommands()[0].wParam, (WPARAM)SC_RESTORE);
  EXPECT_FALSE(child->IsZoomed());
  frame->DestroyWindow();
}

}  // namespace
