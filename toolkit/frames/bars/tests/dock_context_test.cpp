// The toolkit's dock context: injected drags of floating and docked bars, Ctrl, the status texts, the toggle
// between docked and floating, the tracking limits of a resize and the auto-hide bar's context.
#include "toolkit/frames/bars/dock_context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/menus/cmenu.h"
#include "toolkit/frames/bars/control_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/mini_dock_frame_wnd.h"

namespace {

constexpr UINT kSides[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT,
                            AFX_IDW_DOCKBAR_RIGHT};
constexpr DWORD kAligns[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A frame that notes the message strings its status line is asked to show.
class StatusFrame : public CFrameWnd {
public:
  std::vector<UINT> messages;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_SETMESSAGESTRING) messages.push_back((UINT)wParam);
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class DockContextTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    frame = new StatusFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    for (int i = 0; i < 4; ++i) {
      auto* dock = new SECDockBar;
      dock->m_bAutoDelete = TRUE;
      ASSERT_TRUE(dock->Create(frame, WS_VISIBLE | WS_CHILD | kAligns[i], kSides[i]));
      dock->m_dwStyle = kAligns[i];
    }
    frame->EnableDocking(CBRS_ALIGN_ANY);
    bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | CBRS_SIZE_DYNAMIC, 0, 1100));
    bar->m_szMRUHorzDock = CSize(200, 30);
    bar->m_szMRUVertDock = CSize(120, 200);
    bar->m_szMRUFloat = CSize(150, 60);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(bar, AFX_IDW_DOCKBAR_TOP);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    context = dynamic_cast<SECDockContext*>(bar->m_pDockContext);
    ASSERT_NE(context, nullptr);
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
  }
  // Queues a drag from a screen point through the given offsets (with Ctrl held when asked), then runs it.
  void DragBy(CPoint from, std::vector<CSize> steps, bool ctrl = false) {
    platform::headless::MoveMouse(from);
    if (ctrl) platform::headless::KeyDown(VK_CONTROL);
    CPoint at = from;
    for (CSize s : steps) {
      at += s;
      platform::headless::MoveMouse(at);
    }
    platform::headless::MouseUp(at);
    if (ctrl) platform::headless::KeyUp(VK_CONTROL);
    context->StartDrag(from);
    platform::headless::PumpUntilIdle();
  }
  // Floats the bar with its frame's top-left corner at a client point of the frame.
  void FloatAt(CPoint client) {
    frame->ClientToScreen(&client);
    frame->FloatControlBar(bar, client, CBRS_ALIGN_TOP);
    platform::headless::PumpUntilIdle();
    ASSERT_TRUE(bar->IsFloating());
  }
  CPoint BarCentre() {
    CRect r;
    bar->GetWindowRect(&r);
    return r.CenterPoint();
  }
  StatusFrame* frame = nullptr;
  SECControlBar* bar = nullptr;
  SECDockContext* context = nullptr;
};

TEST_F(DockContextTest, AFloatingBarMovedLessThanFivePixelsNeverDocksAndCtrlKeepsItFloating) {
  FloatAt(CPoint(100, -40));  // across the top edge, where it could dock
  frame->messages.clear();
  DragBy(BarCentre(), {CSize(1, 1), CSize(1, 1)});
  EXPECT_TRUE(bar->IsFloating()) << "4 pixels of movement";
  ASSERT_GE(frame->messages.size(), 2u);
  EXPECT_EQ(frame->messages.front(), 20535u);
  EXPECT_EQ(frame->messages.back(), (UINT)AFX_IDS_IDLEMESSAGE);
  CString prompt;
  prompt.LoadString(20535);
  EXPECT_EQ(prompt, CString("Press the Ctrl key to prevent docking."));
  EXPECT_EQ(::GetCapture(), nullptr);

  DragBy(BarCentre(), {CSize(3, 0), CSize(4, 0)}, true);
  EXPECT_TRUE(bar->IsFloating()) << "Ctrl held";
  DragBy(BarCentre(), {CSize(3, 0), CSize(4, 0)});
  EXPECT_FALSE(bar->IsFloating()) << "7 pixels over the top edge";
  EXPECT_EQ(bar->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  EXPECT_EQ(context->m_nMRUDockID, (int)AFX_IDW_DOCKBAR_TOP);
}

TEST_F(DockContextTest, EscapeAndARightClickCancelADrag) {
  const CPoint c = BarCentre();
  platform::headless::MoveMouse(c + CSize(0, 300));
  platform::headless::KeyDown(VK_ESCAPE);
  platform::headless::MouseUp(c + CSize(0, 300));
  context->StartDrag(c);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar->IsFloating());
  platform::headless::MoveMouse(c + CSize(0, 300));
  platform::headless::MouseDown(c + CSize(0, 300), 1);
  context->StartDrag(c);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(::GetCapture(), nullptr);
  // Dragged into the middle of the frame and released, it floats there.
  DragBy(c, {CSize(0, 150), CSize(0, 150)});
  EXPECT_TRUE(bar->IsFloating());
}

TEST_F(DockContextTest, DoubleClicksFloatADockedBarWhereItLastFloatedAndDockItBackInItsRectangle) {
  CRect docked;
  bar->GetWindowRect(&docked);
  const CPoint floatAt(300, 300);
  context->m_ptMRUFloat = floatAt;
  platform::headless::DoubleClick(bar->m_hWnd, CPoint(docked.Width() / 2, docked.Height() / 2));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(bar->IsFloating());
  CRect mini;
  bar->GetParentFrame()->GetWindowRect(&mini);
  EXPECT_EQ(mini.TopLeft(), floatAt);
  EXPECT_EQ(context->m_nMRUDockID, (int)AFX_IDW_DOCKBAR_TOP);
  context->ToggleDocking();  // the floating frame's caption double click
  platform::headless::PumpUntilIdle();
  ASSERT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_TOP));
  CRect back;
  bar->GetWindowRect(&back);
  EXPECT_EQ(back.TopLeft(), docked.TopLeft());
}

TEST_F(DockContextTest, AResizedFloatingBarStaysWithinTheTrackingLimits) {
  FloatAt(CPoint(300, 200));
  CWnd* mini = bar->GetParentFrame();
  CRect before;
  mini->GetWindowRect(&before);
  const CPoint edge(before.right - 1, before.CenterPoint().y);
  platform::headless::MoveMouse(edge - CSize(before.Width(), 0));
  platform::headless::MouseUp(edge - CSize(before.Width(), 0));
  context->StartResize(HTRIGHT, edge);
  platform::headless::PumpUntilIdle();
  CRect after;
  mini->GetWindowRect(&after);
  EXPECT_GE(after.Width(), context->m_szMinTrack.cx);
  EXPECT_GT(context->m_szMinTrack.cx, 0);
  EXPECT_EQ(context->m_szMaxTrack.cx, ::GetSystemMetrics(SM_CXFULLSCREEN));
  // Widened by 60 pixels: the bar commits the new width.
  mini->GetWindowRect(&before);
  const CPoint right(before.right - 1, before.CenterPoint().y);
  platform::headless::MoveMouse(right + CSize(60, 0));
  platform::headless::MouseUp(right + CSize(60, 0));
  context->StartResize(HTRIGHT, right);
  platform::headless::PumpUntilIdle();
  mini->GetWindowRect(&after);
  EXPECT_EQ(after.Width(), before.Width() + 60);
}

// A bar that notes its floating size after every committed layout along the noted axis.
class StepBar : public SECControlBar {
public:
  std::vector<CSize> committed;
  DWORD noted = 0;  // LM_LENGTHY, or 0 for the widths
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override {
    const CSize size = SECControlBar::CalcDynamicLayout(nLength, nMode);
    if ((nMode & LM_COMMIT) && (nMode & LM_LENGTHY) == noted) committed.push_back(m_szMRUFloat);
    return size;
  }
};

TEST_F(DockContextTest, AFloatingBarsSizeFollowsEachStepOfAResize) {
  // A bar of fixed size follows a corner on both axes; a dynamic one follows the edge's axis only.
  struct Case {
    DWORD style;
    int hit;
    CSize step;
  } cases[] = {{0, HTBOTTOMRIGHT, CSize(20, 10)}, {CBRS_SIZE_DYNAMIC, HTRIGHT, CSize(20, 0)}};
  UINT id = 1200;
  for (const Case& c : cases) {
    auto* stepBar = new StepBar;
    stepBar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(stepBar->Create(frame, "Steps", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP | c.style, 0, ++id));
    stepBar->m_szMRUHorzDock = CSize(200, 30);
    stepBar->m_szMRUFloat = CSize(150, 60);
    stepBar->EnableDocking(CBRS_ALIGN_ANY);
    CPoint at(300, 200);
    frame->ClientToScreen(&at);
    frame->FloatControlBar(stepBar, at, CBRS_ALIGN_TOP);
    platform::headless::PumpUntilIdle();
    CWnd* mini = stepBar->GetParentFrame();
    ASSERT_NE(mini, frame);
    CRect window, client;
    mini->GetWindowRect(&window);
    mini->GetClientRect(&client);
    const CSize start = stepBar->m_szMRUFloat;
    const CPoint corner(window.right - 1, window.bottom - 1);
    // Three separate steps of the mouse (posted, so that none is merged into the next), then the release.
    auto post = [&](UINT message, CPoint screen) {
      stepBar->ScreenToClient(&screen);
      stepBar->PostMessage(message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(screen.x, screen.y));
    };
    for (int i = 1; i <= 3; ++i) post(WM_MOUSEMOVE, corner + CSize(c.step.cx * i, c.step.cy * i));
    post(WM_LBUTTONUP, corner + CSize(c.step.cx * 3, c.step.cy * 3));
    stepBar->committed.clear();
    stepBar->noted = c.step.cy ? LM_LENGTHY : 0;  // a corner commits the width, then the height
    auto* steps = dynamic_cast<SECDockContext*>(stepBar->m_pDockContext);
    ASSERT_NE(steps, nullptr);
    steps->StartResize(c.hit, corner);
    platform::headless::PumpUntilIdle();
    // The size the bar held after each of the three steps, then once more at the end.
    std::vector<CSize> seen;
    for (const CSize& size : stepBar->committed)
      if (seen.empty() || seen.back() != size) seen.push_back(size);
    const CSize inside = client.Size();
    std::vector<CSize> expected;
    for (int i = 1; i <= 3; ++i)
      expected.push_back(CSize(inside.cx + c.step.cx * i, c.step.cy ? inside.cy + c.step.cy * i : start.cy));
    EXPECT_EQ(seen, expected) << c.hit;
    EXPECT_GE(stepBar->committed.size(), 4u) << "a commit at each step and at the end";
    if (c.style & CBRS_SIZE_DYNAMIC) {
      CRect after;
      mini->GetWindowRect(&after);
      EXPECT_EQ(after.Size(), window.Size() + c.step + c.step + c.step) << "floats again at the size reached";
    }
  }
}

TEST_F(DockContextTest, AnAutoHideBarIgnoresADragStart) {
  SECAutoHideBarDockContext autoHide(bar);
  const CPoint c = BarCentre();
  autoHide.StartDrag(c);
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_FALSE(autoHide.m_bDraggingBar);
  EXPECT_TRUE(frame->messages.empty() || frame->messages.back() != 20535u);
  EXPECT_FALSE(bar->IsFloating());
}

}  // namespace

namespace {

TEST_F(DockContextTest, TheFloatingFrameOffersHideInPlaceOfCloseAndNoSizingItems) {
  frame->m_pFloatingFrameClass = RUNTIME_CLASS(SECMiniDockFrameWnd);
  FloatAt(CPoint(300, 200));
  auto* mini = dynamic_cast<SECMiniDockFrameWnd*>(bar->GetParentFrame());
  ASSERT_NE(mini, nullptr);
  EXPECT_TRUE(mini->GetStyle() & MFS_4THICKFRAME);
  EXPECT_TRUE(mini->GetStyle() & MFS_MOVEFRAME) << "floated without the dynamic-size bit";
  // The bar floats in the toolkit's own dock bar, the frame's embedded one.
  EXPECT_EQ(bar->m_pDockBar, &mini->m_wndSECDockBar);
  EXPECT_EQ(&mini->GetDockBar(), &mini->m_wndSECDockBar);
  EXPECT_EQ(mini->m_wndSECDockBar.GetDlgCtrlID(), 59423);
  EXPECT_TRUE(mini->m_wndSECDockBar.m_bFloating);
  EXPECT_EQ(mini->m_wndDockBar.m_hWnd, nullptr) << "the framework's dock bar stays unused";
  // A double click on the caption still docks the bar back.
  mini->SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar->IsFloating());
  FloatAt(CPoint(300, 200));
  mini = dynamic_cast<SECMiniDockFrameWnd*>(bar->GetParentFrame());
  ASSERT_NE(mini, nullptr);
  CMenu* menu = mini->GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> items;
  for (UINT i = 0; i < menu->GetMenuItemCount(); ++i) {
    CString text;
    menu->GetMenuString(i, text, MF_BYPOSITION);
    items.push_back((LPCTSTR)text);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"&Move", "", "&Hide"}));
  EXPECT_EQ(menu->GetMenuItemID(2), (UINT)SC_CLOSE);
  // Closing hides the bar, the frame stays for it.
  mini->SendMessage(WM_CLOSE);
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_TRUE(::IsWindow(mini->m_hWnd));
  ASSERT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("frames-floating-frame.png")));
}

// A timer ticking inside the drag's loop once the queued moves are handled: it snapshots the screen when the
// feedback has reached its place, then cancels the drag with Escape.
class DragSnapshot : public CWnd {
public:
  std::string path;
  std::function<bool()> ready;
  bool taken = false;
  int ticks = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == 1) {
      if (ready() || ++ticks > 500) {
        KillTimer(1);
        taken = ready() && platform::headless::SnapshotScreen(path);
        platform::headless::KeyDown(VK_ESCAPE);
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(DockContextTest, SnapshotOfABarDraggedAcrossTheFramesEdge) {
  FloatAt(CPoint(300, 200));
  DragSnapshot snap;
  ASSERT_TRUE(snap.CreateEx(0, nullptr, "snap", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
  snap.path = SnapshotPath("frames-bar-dragged-across-edge.png");
  CRect frameRect;
  frame->GetWindowRect(&frameRect);
  const CPoint from = BarCentre();
  const CPoint to(frameRect.left + 2, from.y);  // onto the left edge: the left dock bar takes it
  snap.ready = [&] { return context->m_rectLastFeedback.left <= frameRect.left + 10; };
  platform::headless::MoveMouse(from + CSize(-100, 0));
  platform::headless::MoveMouse(to);
  snap.SetTimer(1, 1, nullptr);
  context->StartDrag(from);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(snap.taken);
  EXPECT_TRUE(bar->IsFloating()) << "Escape cancelled the drag";
  snap.DestroyWindow();
}

}  // namespace

namespace {

// Changes a window between two steps of a drag: the next step must see it, though a drag keeps the dock bars'
// rectangles and the rows' extents from step to step.
struct MidDragChange {
  const char* name;
  std::function<void(CFrameWnd* frame, CControlBar* other)> change;
};

// Steps of a drag of a fixed-size bar over the row of another bar in the bottom dock bar, driven as the drag loop
// drives them, with a change to the windows between the second and third step.
TEST_F(DockContextTest, AWindowChangedDuringADragIsSeenByTheNextStep) {
  const MidDragChange cases[] = {
      {"the other bar moved off its row",
       [](CFrameWnd*, CControlBar* other) {
         CRect r;
         other->GetWindowRect(&r);
         other->GetParent()->ScreenToClient(&r);
         other->SetWindowPos(nullptr, r.left, r.top + 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
       }},
      {"the other bar hidden", [](CFrameWnd*, CControlBar* other) { other->ShowWindow(SW_HIDE); }},
      {"the other bar's hiding delayed to the next layout",
       [](CFrameWnd* frame, CControlBar* other) { frame->ShowControlBar(other, FALSE, TRUE); }},
  };
  auto* dock = static_cast<SECDockBar*>(frame->GetControlBar(AFX_IDW_DOCKBAR_BOTTOM));
  for (const MidDragChange& c : cases) {
    SCOPED_TRACE(c.name);
    SECControlBar* made[2];
    for (int i = 0; i < 2; ++i) {
      made[i] = new SECControlBar;
      made[i]->m_bAutoDelete = TRUE;
      ASSERT_TRUE(made[i]->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM, 0, 1200 + i));
      made[i]->m_szMRUHorzDock = CSize(200, 30);
      made[i]->EnableDocking(CBRS_ALIGN_ANY);
      frame->DockControlBar(made[i], AFX_IDW_DOCKBAR_BOTTOM);
    }
    SECControlBar *other = made[0], *mover = made[1];
    // One row each.
    dock->m_arrBars.RemoveAll();
    for (void* p : {(void*)nullptr, (void*)other, (void*)nullptr, (void*)mover, (void*)nullptr}) dock->m_arrBars.Add(p);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    CRect dockRect, start;
    dock->GetWindowRect(&dockRect);
    other->GetWindowRect(&start);

    auto* drag = dynamic_cast<SECDockContext*>(mover->m_pDockContext);
    ASSERT_NE(drag, nullptr);
    drag->m_pDockSite = frame;
    drag->m_bDraggingBar = TRUE;
    drag->m_dwDockStyle = CBRS_ALIGN_ANY;
    drag->m_dwStyle = mover->m_dwStyle;
    drag->m_rectDragHorz = drag->m_rectFrameDragHorz = drag->m_rectDragVert = drag->m_rectFrameDragVert = start;
    drag->m_ptLast = start.CenterPoint();
    drag->m_rectLastFeedback.SetRectEmpty();
    drag->m_hDragDC = ::GetDCEx(nullptr, nullptr, DCX_WINDOW | DCX_CACHE);
    auto step = [&] {
      for (CRect* r : {&drag->m_rectDragHorz, &drag->m_rectDragVert, &drag->m_rectFrameDragHorz,
                       &drag->m_rectFrameDragVert})
        r->OffsetRect(1, 0);
      drag->m_ptLast.x += 1;
      drag->m_dwOverDockStyle = drag->CanDock();
      drag->DrawDragFeedback(FALSE);
      return drag->m_rectLastFeedback;
    };
    // Over the other bar's row: half the dock bar's length, the other bar keeping its share.
    const CRect first = step(), second = step();
    EXPECT_EQ(drag->m_dwOverDockStyle, (DWORD)CBRS_ALIGN_BOTTOM);
    EXPECT_NEAR(first.Width(), dockRect.Width() / 2, 1);
    EXPECT_EQ(second.Width(), first.Width());
    c.change(frame, other);
    // With the row gone from under it, the bar would take the dock bar's whole length.
    EXPECT_EQ(step().Width(), dockRect.Width());
    drag->DrawDragFeedback(TRUE);
    ::ReleaseDC(nullptr, drag->m_hDragDC);
    drag->m_hDragDC = nullptr;
    drag->m_bDraggingBar = FALSE;
    mover->DestroyWindow();
    other->DestroyWindow();
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
}

// Changes a dock bar from a timer that ticks inside the drag's own loop, then moves the mouse a pixel more and
// releases it there.
class MidDragTimer : public CWnd {
public:
  std::function<void()> change;
  CPoint at;
  int ticks = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_TIMER && wParam == 1) {
      if (++ticks == 1) {
        change();
        platform::headless::MoveMouse(at + CSize(1, 0));
      } else {
        KillTimer(1);
        platform::headless::MouseUp(at + CSize(1, 0));
      }
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class MidDragTest : public DockContextTest {
protected:
  // Floats the bar with its corner at a client point, drags it past the five pixels a floating bar moves before it
  // may dock, changes the top dock bar from the timer and releases a pixel further: whether the bar docked on top.
  bool DockedAfterTimerChange(CPoint floatAt, const std::function<void(CWnd* top)>& change) {
    FloatAt(floatAt);
    CWnd* top = frame->GetControlBar(AFX_IDW_DOCKBAR_TOP);
    MidDragTimer timer;
    EXPECT_TRUE(timer.CreateEx(0, nullptr, "timer", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0));
    timer.change = [&] { change(top); };
    const CPoint from = BarCentre();
    timer.at = from + CSize(7, 0);
    platform::headless::MoveMouse(timer.at);
    timer.SetTimer(1, 1, nullptr);
    context->StartDrag(from);
    platform::headless::PumpUntilIdle();
    EXPECT_EQ(timer.ticks, 2);
    timer.DestroyWindow();
    return !bar->IsFloating() && bar->m_pDockBar == top;
  }
};

TEST_F(MidDragTest, ADockBarGrownByATimerUnderADraggedBarTakesIt) {
  EXPECT_TRUE(DockedAfterTimerChange(CPoint(300, 200), [](CWnd* top) {
    top->SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }));
}

TEST_F(MidDragTest, ADockBarHiddenByATimerFromUnderADraggedBarLetsItFloat) {
  EXPECT_FALSE(DockedAfterTimerChange(CPoint(100, -50), [](CWnd* top) { top->ShowWindow(SW_HIDE); }));
}

}  // namespace
