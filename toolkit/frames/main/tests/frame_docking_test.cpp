// Floating, docking and placing bars through the toolkit's frames.
#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "platform/time/virtual_clock.h"
#include "platform/window/window.h"
#include "toolkit/frames/bars/auto_hide_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_context.h"
#include "toolkit/frames/bars/frame_docking.h"

namespace frametest {
namespace {

// The nearest monitor is used, so a point off the screen still has a work area. GetMonitorInfo
// needs cbSize set beforehand.
CRect WorkArea(CPoint pt) {
  MONITORINFO info{};
  info.cbSize = sizeof(info);
  GetMonitorInfo(MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &info);
  return CRect(info.rcWork);
}

// The frame around a floating bar is the parent of its floating dock bar. Null means the bar is
// docked or has no dock bar at all.
CWnd* FloatingFrameOf(CControlBar* bar) {
  return bar->m_pDockBar && bar->m_pDockBar->m_bFloating ? bar->m_pDockBar->GetParent() : nullptr;
}

TEST_F(FramesTest, FloatingPositionsStayTenPixelsInsideTheWorkArea) {
  MakeSdi();
  RecordingBar* bar = AddBar(sdi, CBRS_ALIGN_TOP, 1001);
  const CRect work = WorkArea(CPoint(0, 0));
  const CSize size = WindowRect(bar).Size();
  struct Case {
    CPoint requested;
    CPoint expected;
  };
  // Too far right or down, the frame's top left corner stops 10 pixels inside the edge. Too far
  // left, it is the right end of the bar that stays 10 pixels inside: with the work area starting
  // at 0 and a bar 140 wide, x becomes 0 + 10 - 140 = -130. A point inside the area is left as it
  // is.
  const Case cases[] = {
      {{work.right + 500, 100}, {work.right - 10, 100}},
      {{200, work.bottom + 40}, {200, work.bottom - 10}},
      {{work.left - 2000, 100}, {work.left + 10 - size.cx, 100}},
      {{300, 200}, {300, 200}},
  };
  for (const Case& c : cases) {
    sdi->FloatControlBar(bar, c.requested, CBRS_ALIGN_TOP);
    CWnd* floating = FloatingFrameOf(bar);
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(WindowRect(floating).TopLeft(), c.expected) << c.requested.x << "," << c.requested.y;
  }
  // The bar floated alone all along: one floating frame, only moved.
  EXPECT_EQ(bar->hooks, (std::vector<std::string>{"pre-float", "post-float"}));
}

TEST_F(FramesTest, ADynamicBarFloatsTopAlignedAndAFixedOneKeepsItsStyle) {
  MakeMdi();
  struct Case {
    DWORD barStyle;
    DWORD expectedAlign;
    BOOL moveFrame;  // fixed-size bars float in a frame that moves by its caption
  };
  // Both bars are floated with CBRS_ALIGN_LEFT. The dynamic one is turned to the top alignment
  // anyway, while the fixed one keeps the alignment it was floated with.
  const Case cases[] = {{CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, CBRS_ALIGN_TOP, FALSE},
                        {CBRS_ALIGN_TOP, CBRS_ALIGN_LEFT, TRUE}};
  UINT id = 1001;
  for (const Case& c : cases) {
    RecordingBar* bar = AddBar(mdi, c.barStyle, id++);
    mdi->FloatControlBar(bar, CPoint(300, 300), CBRS_ALIGN_LEFT);
    ASSERT_NE(FloatingFrameOf(bar), nullptr);
    // While a bar floats, m_pDockBar is the dock bar inside its floating frame, so its style shows
    // the alignment that was applied.
    EXPECT_EQ(bar->m_pDockBar->m_dwStyle & CBRS_ALIGN_ANY, c.expectedAlign);
    EXPECT_EQ((FloatingFrameOf(bar)->GetStyle() & MFS_MOVEFRAME) != 0, c.moveFrame != FALSE);
    // A toolkit bar without a fixed floating size gets a resizable floating frame.
    EXPECT_TRUE(FloatingFrameOf(bar)->GetStyle() & WS_THICKFRAME);
    EXPECT_FALSE(FloatingFrameOf(bar)->GetStyle() & MFS_4THICKFRAME);
    EXPECT_TRUE(FloatingFrameOf(bar)->IsWindowVisible());
  }
}

TEST_F(FramesTest, DefaultPlacesFollowTheDockPlaceOrder) {
  MakeMdi();
  ASSERT_EQ(mdi->m_dockPlaceOrder.GetSize(), 26);
  struct Expected {
    UINT id;
    DWORD a, b, flags;
  };
  // The calls depend on one another, as each moves the frame on in its order, so the rows hold
  // only in this sequence. The dock bars go bottom, left, right and round again, but the
  // placements do not repeat with them: the left one gets flags 7, then 3, then 7.
  const Expected expected[] = {
      {AFX_IDW_DOCKBAR_BOTTOM, 0, 1, 6}, {AFX_IDW_DOCKBAR_LEFT, 1, 1, 7},   {AFX_IDW_DOCKBAR_RIGHT, 0, 1, 6},
      {AFX_IDW_DOCKBAR_BOTTOM, 0, 1, 2}, {AFX_IDW_DOCKBAR_LEFT, 0, 1, 3},   {AFX_IDW_DOCKBAR_RIGHT, 0, 1, 2},
      {AFX_IDW_DOCKBAR_BOTTOM, 0, 1, 2}, {AFX_IDW_DOCKBAR_LEFT, 1, 1, 7},   {AFX_IDW_DOCKBAR_RIGHT, 0, 1, 6},
      {AFX_IDW_DOCKBAR_BOTTOM, 0, 1, 6}};
  for (int i = 0; i < 10; ++i) {
    UINT id = 0;
    SECDockPlacement place;
    SECDockSize size;
    EXPECT_EQ(mdi->GetNextDockPlace(id, place, size), expected[i].id) << "call " << i + 1;
    EXPECT_EQ(id, expected[i].id);
    EXPECT_EQ(place.a, expected[i].a) << "call " << i + 1;
    EXPECT_EQ(place.b, expected[i].b);
    EXPECT_EQ(place.dwFlags, expected[i].flags) << "call " << i + 1;
    EXPECT_FLOAT_EQ(size.fShare, 1.0f);
    EXPECT_EQ(size.nLength, 150);
  }
  // An order without a dock bar gives the bottom one in a new row.
  mdi->m_dockPlaceOrder.RemoveAll();
  // The one entry names no dock bar, so the search runs through an order that is not empty and
  // still finds nothing.
  mdi->m_dockPlaceOrder.Add(0);
  UINT id = 0;
  SECDockPlacement place;
  SECDockSize size;
  EXPECT_EQ(mdi->GetNextDockPlace(id, place, size), (UINT)AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(place.dwFlags, 4u);
  EXPECT_EQ(place.b, 0u);
}

TEST_F(FramesTest, PlacingABarCommitsItsLayoutByDockBarOrByStyle) {
  MakeMdi();
  RecordingBar* left = AddBar(mdi, CBRS_ALIGN_TOP, 1001);
  // In the MDI frame the layout mode follows the dock bar asked for: 0x50 for the left one here,
  // though the bar was made top aligned, and 0x6A for the bottom one below.
  mdi->DockControlBarAtPlace(left, AFX_IDW_DOCKBAR_LEFT, 0, 0, 0.5f, 140);
  ASSERT_EQ(left->layouts.size(), 1u);
  EXPECT_EQ(left->layouts[0].dwMode, 0x50u);
  EXPECT_EQ(left->layouts[0].nLength, 140);
  // The share is kept on the bar itself, besides the length handed to its layout.
  EXPECT_FLOAT_EQ(left->m_fRowShare, 0.5f);
  EXPECT_EQ(left->m_pDockBar, mdi->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
  EXPECT_EQ(left->hooks, (std::vector<std::string>{"pre-dock", "post-dock"}));
  RecordingBar* top = AddBar(mdi, CBRS_ALIGN_TOP, 1002);
  mdi->DockControlBarAtPlace(top, AFX_IDW_DOCKBAR_BOTTOM, 0, 0, 1.0f, 90);
  EXPECT_EQ(top->layouts.back().dwMode, 0x6Au);
  // The unknown id still commits a layout, with a mode of its own.
  mdi->DockControlBarAtPlace(top, 0x1234, 0, 0, 1.0f, 90);
  EXPECT_EQ(top->layouts.back().dwMode, 0x66u) << "an id of no edge dock bar";

  MakeSdi();
  RecordingBar* bar = AddBar(sdi, CBRS_ALIGN_TOP, 1003);
  // The SDI frame goes by the bar's style at the time of the call. The bar is still horizontal on
  // the first call and gets 0x6A; docking at the left makes it vertical, so the same call repeated
  // gives 0x50.
  sdi->DockControlBarAtPlace(bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
  ASSERT_EQ(bar->layouts.size(), 1u);
  EXPECT_EQ(bar->layouts[0].dwMode, 0x6Au) << "a horizontal docked bar, whatever the dock bar";
  EXPECT_EQ(bar->m_pDockBar, sdi->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
  sdi->DockControlBarAtPlace(bar, AFX_IDW_DOCKBAR_LEFT, 0, 0, 1.0f, 120);
  EXPECT_EQ(bar->layouts.back().dwMode, 0x50u) << "now vertical";
}

TEST_F(FramesTest, DockingWithoutADockBarTakesTheOneOfTheBarsAlignment) {
  MakeSdi();
  RecordingBar* bar = AddBar(sdi, CBRS_ALIGN_TOP, 1001);
  sdi->FloatControlBar(bar, CPoint(300, 300), CBRS_ALIGN_TOP);
  // Forgets the hooks of the float, so that only those of the docking are compared below.
  bar->hooks.clear();
  // Only the alignment bits are exchanged. They now point to the right although the bar was last
  // docked at the top, so the result shows which of the two decides.
  bar->m_dwStyle = (bar->m_dwStyle & ~CBRS_ALIGN_ANY) | CBRS_ALIGN_RIGHT;
  sdi->DockControlBar(bar, (CDockBar*)nullptr);
  EXPECT_EQ(bar->m_pDockBar, sdi->GetControlBar(AFX_IDW_DOCKBAR_RIGHT));
  EXPECT_EQ(bar->hooks, (std::vector<std::string>{"pre-dock", "post-dock"}));
  EXPECT_NE(dynamic_cast<SECDockBar*>(bar->m_pDockBar), nullptr);
  // Docking again looks for the dock bar that keeps the bar's place first.
  auto* bottom = static_cast<CDockBar*>(sdi->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
  sdi->FloatControlBar(bar, CPoint(300, 300), CBRS_ALIGN_TOP);
  // A dock bar's array holds null between rows, and a bare control id as the placeholder of a bar
  // that has left. The entries make the bottom dock bar remember bar 1001, which wins over the
  // bar's right alignment.
  bottom->m_arrBars.Add(nullptr);
  bottom->m_arrBars.Add((void*)(UINT_PTR)1001);
  sdi->ReDockControlBar(bar, nullptr, nullptr);
  EXPECT_EQ(bar->m_pDockBar, bottom);
}

TEST_F(FramesTest, TheDockingContextFloatsThroughTheToolkitFrame) {
  MakeMdi();
  RecordingBar* bar = AddBar(mdi, CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 1001);
  // Two of the frame's own rules show in the result: x = 5000 is past the work area and ends 10
  // pixels inside its right edge, and the dynamic bar comes out top aligned although left was
  // asked for.
  secframe::FloatThroughFrame(mdi, bar, CPoint(5000, 100), CBRS_ALIGN_LEFT);
  ASSERT_NE(FloatingFrameOf(bar), nullptr);
  EXPECT_EQ(WindowRect(FloatingFrameOf(bar)).left, WorkArea(CPoint(0, 0)).right - 10);
  EXPECT_EQ(bar->m_pDockBar->m_dwStyle & CBRS_ALIGN_ANY, (DWORD)CBRS_ALIGN_TOP);
  secframe::DockThroughFrame(mdi, bar, (UINT)AFX_IDW_DOCKBAR_BOTTOM, nullptr);
  EXPECT_EQ(bar->m_pDockBar, mdi->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
}

TEST_F(FramesTest, TheDockingContextsToggleGoesThroughTheToolkitFrame) {
  MakeSdi();
  RecordingBar* bar = AddBar(sdi, CBRS_ALIGN_TOP, 1001);
  auto* context = dynamic_cast<SECDockContext*>(bar->m_pDockContext);
  ASSERT_NE(context, nullptr);
  // ToggleDocking floats the bar at the position last remembered, so a point beyond the work area
  // is planted there to show the frame's limit at work.
  context->m_ptMRUFloat = CPoint(5000, 120);
  context->ToggleDocking();
  ASSERT_NE(FloatingFrameOf(bar), nullptr);
  EXPECT_EQ(WindowRect(FloatingFrameOf(bar)).left, WorkArea(CPoint(0, 0)).right - 10) << "clamped by the frame";
  EXPECT_EQ(bar->hooks, (std::vector<std::string>{"pre-float", "post-float"}));
  // The second toggle docks the bar again, at the top where it started.
  context->ToggleDocking();
  EXPECT_EQ(bar->m_pDockBar, sdi->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(bar->hooks.back(), "post-dock");
}

// A bar hosting a toolkit frame: the frame takes the MDI-child look while its bar floats and its docked styles back
// when the bar docks again.
TEST_F(FramesTest, AHostedFrameSwitchesFormWithItsBar) {
  MakeMdi();
  RecordingBar* bar = AddBar(mdi, CBRS_ALIGN_LEFT, 1001);
  auto* hosted = new SECFrameWnd;
  ASSERT_TRUE(hosted->Create(nullptr, "Hosted", WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), bar));
  EXPECT_EQ(mdi->GetHostedFrame(bar), hosted);
  // Both styles are read before the float, since they are the measure for the saved properties and
  // for the styles after docking.
  const DWORD docked = hosted->GetStyle(), dockedEx = hosted->GetExStyle();
  mdi->FloatControlBar(bar, CPoint(200, 200), CBRS_ALIGN_TOP);
  EXPECT_EQ(hosted->GetStyle() & WS_CAPTION, (DWORD)WS_CAPTION);
  // The docked styles wait in window properties while the bar floats. A property value is a
  // handle, hence the cast through ULONG_PTR before it is narrowed to the 32 bits of a style.
  EXPECT_EQ((DWORD)(ULONG_PTR)::GetProp(hosted->m_hWnd, SEC_PREFLOAT_STYLE_PROP), docked);
  EXPECT_EQ((DWORD)(ULONG_PTR)::GetProp(hosted->m_hWnd, SEC_PREFLOAT_EXSTYLE_PROP), dockedEx);
  // Refitted to its parent's whole area.
  CRect parent;
  hosted->GetParent()->GetWindowRect(&parent);
  // Only the sizes are compared: the hosted frame was created at 100 by 100 and has to grow or
  // shrink with its parent.
  EXPECT_EQ(WindowRect(hosted).Size(), parent.Size());
  mdi->DockControlBar(bar, (UINT)AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(hosted->GetStyle(), docked);
  EXPECT_EQ(hosted->GetExStyle(), dockedEx);
  // A null bar is allowed and hosts nothing.
  EXPECT_EQ(mdi->GetHostedFrame(nullptr), nullptr);
}

// The application's idle time for the frame and the bar's floating frame: delayed shows take effect.
void Idle(CFrameWnd* frame, CControlBar* bar) {
  // A docked bar's parent frame is the frame itself, which then gets its idle messages twice; for
  // a floating bar the second pass reaches the floating frame.
  for (CFrameWnd* f : {frame, bar->GetParentFrame()}) {
    if (!f || (f != frame && f == frame->GetParentFrame())) continue;
    f->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
    // The bars handle the message themselves, so sending it to the frame alone would leave their
    // delayed shows pending.
    f->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
  }
}

// Whether a collapsed bar is slid out: its window shows in its floating frame.
bool IsOut(CFrameWnd* frame, SECControlBar* bar) {
  // The idle pass must come before the question, or a show or hide still pending would give the
  // old state. It also means that asking changes the windows, which the polling below relies on.
  Idle(frame, bar);
  return ::IsWindowVisible(bar->m_hWnd) != FALSE;
}

TEST_F(FramesTest, ABarPinnedToAutoHideSlidesOutOfItsFramesEdgeAndBack) {
  // The same steps run on both kinds of frame, and each pass builds and destroys its own.
  for (bool mdiFrame : {false, true}) {
    CFrameWnd* frame = mdiFrame ? (CFrameWnd*)MakeMdi() : (CFrameWnd*)MakeSdi();
    SECAutoHideBar* const* edges = mdiFrame ? mdi->m_pAutoHideBars : sdi->m_pAutoHideBars;
    // In the order of the frame's edge bars, so that edges[0] is the left one used further down.
    const DWORD sides[4] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};
    for (int i = 0; i < 4; ++i) {
      ASSERT_NE(edges[i], nullptr) << "the frame made its edge bars";
      EXPECT_EQ(SECAutoHideBar::OfSide(frame, sides[i]), edges[i]);
      EXPECT_FALSE(edges[i]->IsWindowVisible()) << "no tabs yet";
    }
    RecordingBar* bar = AddBar(frame, CBRS_ALIGN_LEFT | CBRS_SIZE_DYNAMIC, 1001, CBRS_EX_GRIPPER);
    // The width and height the bar takes when docked vertically, as it is at the left edge.
    bar->m_szMRUVertDock = CSize(150, 200);
    ASSERT_TRUE(bar->SetAutoHide(TRUE));
    frame->SetActiveWindow();
    // The layout has to run before the pin's rectangle can be checked and clicked.
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    ASSERT_FALSE(bar->m_rcPinBtn.IsRectEmpty()) << "the caption shows the pin";
    // The pin collapses the bar to a tab of the frame's left edge.
    platform::headless::Click(bar->m_hWnd, bar->m_rcPinBtn.CenterPoint());
    platform::headless::PumpUntilIdle();
    // The tab is looked up by the bar's control id, 1001.
    SECAutoHideBar* left = edges[0];
    ASSERT_NE(left->FindTab(1001), nullptr);
    EXPECT_TRUE(left->IsWindowVisible());
    EXPECT_FALSE(bar->m_bPinned);
    EXPECT_FALSE(IsOut(frame, bar));
    // Hovering the tab slides the bar out beside the left dock bar; leaving both slides it back.
    platform::EnableVirtualClock(1000);
    // Kept in screen coordinates, because the mouse returns to the same tab after the bar has slid
    // back.
    CRect tab;
    left->FindTab(1001)->GetWindowRect(&tab);
    platform::headless::MoveMouse(tab.CenterPoint());
    platform::headless::PumpUntilIdle();
    ASSERT_TRUE(IsOut(frame, bar)) << mdiFrame;
    CRect slid, dock;
    bar->GetParentFrame()->GetWindowRect(&slid);
    frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&dock);
    // The bar opens right next to the left dock bar, level with its top, so it does not cover that
    // dock bar.
    EXPECT_EQ(slid.TopLeft(), CPoint(dock.right, dock.top));
    CRect client;
    frame->GetClientRect(&client);
    frame->ClientToScreen(&client);
    // A point 40 pixels in from the client area's lower right corner, away from both the tab and
    // the bar that slid out.
    platform::headless::MoveMouse(CPoint(client.right - 40, client.bottom - 40));
    // Sliding back is not immediate as sliding out was, so the state is polled up to a limit. The
    // condition runs the idle pass each time, without which the hiding would not take effect.
    EXPECT_TRUE(platform::headless::PumpUntil([&] { return !IsOut(frame, bar); }, 2000));
    // Out once more, the pin docks it back on the left edge and the tab goes.
    platform::headless::MoveMouse(tab.CenterPoint());
    platform::headless::PumpUntilIdle();
    ASSERT_TRUE(IsOut(frame, bar));
    platform::headless::Click(bar->m_hWnd, bar->m_rcPinBtn.CenterPoint());
    platform::headless::PumpUntilIdle();
    // Switched off before the pass ends; the next frame's pass turns it on again from its own
    // start value.
    platform::DisableVirtualClock();
    EXPECT_TRUE(bar->m_bPinned);
    EXPECT_EQ(bar->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
    EXPECT_TRUE(bar->IsVisible());
    // The tab exists only while the bar is collapsed, so pinning has to remove it.
    EXPECT_EQ(left->FindTab(1001), nullptr);
    // Out of the mode, the caption has no pin.
    ASSERT_TRUE(bar->SetAutoHide(FALSE));
    EXPECT_FALSE(bar->m_bAutoHide);
    // The bar is docked at this point, so the toggle floats it.
    bar->m_pDockContext->ToggleDocking();
    ASSERT_TRUE(bar->IsFloating());
    EXPECT_FALSE(bar->SetAutoHide(TRUE)) << "a floating bar has no edge";
    frame->DestroyWindow();
    // The frame object is gone with its window, so the fixture's pointer is cleared and the
    // teardown does not touch it again.
    if (mdiFrame) mdi = nullptr;
    else sdi = nullptr;
  }
}

}  // namespace
}  // namespace frametest
