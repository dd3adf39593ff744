/*
 * Drives control bars in a frame on the headless backend and checks their sizes, caption buttons,
 * menus, tips, docking, sliding, saved state and painting. The fixture's Dock creates a bar, docks
 * it and pumps until idle, so a test starts with a laid-out bar. Tests then send messages or
 * clicks and read the bar's public fields, the messages noted by TestFrame and TestBar, or pixels.
 * Button rectangles come from painting the caption, so a test that changes the bar's state
 * repaints before it reads them. Timers and slides run on a virtual clock.
 */
#include "toolkit/frames/bars/control_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/controls/common/common_controls.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/window_dc.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/gdi/bitmaps/snapshot.h"
#include "platform/theme/tests/theme_recorder.h"
#include "platform/theme/theme_library.h"
#include "platform/time/virtual_clock.h"
#include "toolkit/frames/bars/control_bar_info.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/bars/dock_context.h"

// Rectangles and sizes in failure messages.
inline void PrintTo(const CRect& r, std::ostream* os) {
  *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
// gtest finds PrintTo through the argument's type, so it stands beside CSize in the global
// namespace and not in the unnamed one below.
inline void PrintTo(const CSize& s, std::ostream* os) { *os << s.cx << "x" << s.cy; }

namespace {

// Falls back to the current directory when VXA_BUILD_DIR is not set, and creates the folders so
// the picture can be written at once.
std::string SnapshotPath(const std::string& name) {
  const char* build = std::getenv("VXA_BUILD_DIR");
  std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "snapshots" / "toolkit";
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

// A frame that notes the context-menu message its bars send.
class TestFrame : public CFrameWnd {
public:
  int extendMessages = 0;
  CMenu* extendedMenu = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counts the message and still hands it on, so the frame behaves as it would without the
    // counter. The menu about to open arrives in lParam.
    if (message == WM_SEC_EXTEND_CONTEXT_MENU) {
      ++extendMessages;
      extendedMenu = reinterpret_cast<CMenu*>(lParam);
    }
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

// A bar that notes the commands it is sent and the pin timer's ticks.
class TestBar : public SECControlBar {
public:
  std::vector<UINT> commands;
  int pinTicks = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Noted before the base class acts, so a command is recorded even if handling it hides the bar
    // or changes its docking. The low word of wParam is the command's ID.
    if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
    if (message == WM_TIMER && wParam == SEC_PIN_TIMER) ++pinTicks;
    return SECControlBar::WindowProc(message, wParam, lParam);
  }
};

class ControlBarTest : public ::testing::Test {
protected:
  // No toolkit dock bars are made here, so EnableDocking supplies the framework's own. A test that
  // needs bars sharing a row has to build its frame differently.
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    frame = new TestFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    // A test may have destroyed or replaced the frame, so the handle is checked first. The modal
    // script is reset in either case, because its answers and log would otherwise reach the next
    // test.
    if (::IsWindow(frameHwnd())) frame->DestroyWindow();
    platform::headless::ResetModalScript();
  }
  HWND frameHwnd() const { return frame ? frame->m_hWnd : nullptr; }
  // The bar belongs to its window and is deleted with it. Two bars alive in one test need
  // different IDs, and the extra style bits go into the bar style, not the extended style.
  TestBar* Dock(DWORD align, DWORD exStyle, UINT id = 1001, DWORD more = 0) {
    auto* bar = new TestBar;
    bar->m_bAutoDelete = TRUE;
    EXPECT_TRUE(bar->Create(frame, "Bar", WS_CHILD | WS_VISIBLE | align | more, exStyle, id));
    bar->EnableDocking(CBRS_ALIGN_ANY);
    // The sides are tested in the order left, right, bottom, and whatever matches none of them
    // goes to the top, so an align of 0 docks there too.
    const UINT side = (align & CBRS_ALIGN_LEFT)    ? AFX_IDW_DOCKBAR_LEFT
                      : (align & CBRS_ALIGN_RIGHT)  ? AFX_IDW_DOCKBAR_RIGHT
                      : (align & CBRS_ALIGN_BOTTOM) ? AFX_IDW_DOCKBAR_BOTTOM
                                                    : AFX_IDW_DOCKBAR_TOP;
    frame->DockControlBar(bar, side);
    frame->RecalcLayout();
    platform::headless::PumpUntilIdle();
    return bar;
  }
  static CRect Client(CWnd* w) {
    CRect r;
    w->GetClientRect(&r);
    return r;
  }
  TestFrame* frame = nullptr;
};

TEST_F(ControlBarTest, CreationKeepsTheBarStyleBitsAndTheDefaultSizes) {
  // The last style bit, 0x00800000, lies outside the mask 0x40FFFF checked below, so the bar has
  // to drop it while it keeps its alignment.
  TestBar* bar = Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER, 1001, CBRS_TOOLTIPS | 0x00800000);
  EXPECT_STREQ(bar->GetRuntimeClass()->m_lpszClassName, "SECControlBar");
  EXPECT_EQ(bar->GetBarStyle() & ~0x40FFFFul, 0u);
  EXPECT_EQ(bar->GetBarStyle() & CBRS_ALIGN_TOP, (DWORD)CBRS_ALIGN_TOP);
  EXPECT_EQ(bar->m_szMRUFloat, CSize(300, 180));
  EXPECT_EQ(bar->m_szMRUVertDock, CSize(300, 180));
  EXPECT_EQ(bar->m_fRowShare, 1.0f);
  // The five default measures add up: 4 + 3 + 1 + 3 + 6 = 17. The caption rectangles in later
  // tests build on this number.
  EXPECT_EQ(bar->m_gripperInfo.GetHorzWidth(), 17);
  EXPECT_EQ(bar->m_gripperInfo.GetVertWidth(), 17);
  EXPECT_EQ(bar->m_pAutoHideFrame, frame);
}

TEST_F(ControlBarTest, DynamicLayoutCommitsIntoTheThreeSizes) {
  // The mode picks which of the three sizes a commit writes: horizontal, vertical or, with neither
  // dock flag, floating. LM_LENGTHY puts the length into the height instead of the width, and
  // LM_STRETCH multiplies it by the row share first.
  struct Case {
    int length;
    DWORD mode;
    float share;
    CSize horz, vert, flt, result;
  };
  const CSize d(300, 180);
  // In the fourth case 333 * 0.3 = 99.9 is cut to a height of 99, and the width stays 300. The
  // last case has no LM_COMMIT, so all three sizes stay and the stored 300 by 180 comes back
  // without the share.
  const Case cases[] = {
      {200, LM_COMMIT | LM_HORZDOCK, 1.0f, {200, 180}, d, d, {200, 180}},
      {200, LM_COMMIT | LM_HORZDOCK | LM_LENGTHY, 1.0f, {300, 200}, d, d, {300, 200}},
      {200, LM_COMMIT | LM_STRETCH | LM_VERTDOCK, 0.5f, d, {100, 180}, d, {100, 180}},
      {333, LM_COMMIT | LM_STRETCH | LM_LENGTHY | LM_VERTDOCK, 0.3f, d, {300, 99}, d, {300, 99}},
      {150, LM_COMMIT, 1.0f, d, d, {150, 180}, {150, 180}},
      {150, LM_COMMIT | LM_LENGTHY | LM_STRETCH, 0.5f, d, d, {300, 75}, {300, 75}},
      {150, LM_HORZDOCK, 0.5f, d, d, d, d},
  };
  TestBar* bar = Dock(CBRS_ALIGN_TOP, 0);
  for (const Case& c : cases) {
    bar->m_szMRUHorzDock = bar->m_szMRUVertDock = bar->m_szMRUFloat = d;
    // The 7 is a marker that shows whether the width was written. Only the plain floating commit
    // of 150 replaces it; a dock flag or LM_LENGTHY leaves it alone.
    bar->m_nMRUWidth = 7;
    bar->m_fRowShare = c.share;
    CSize result = bar->CalcDynamicLayout(c.length, c.mode);
    EXPECT_EQ(bar->m_szMRUHorzDock, c.horz) << c.mode;
    EXPECT_EQ(bar->m_szMRUVertDock, c.vert) << c.mode;
    EXPECT_EQ(bar->m_szMRUFloat, c.flt) << c.mode;
    EXPECT_EQ(result, c.result) << c.mode;
    EXPECT_EQ(bar->m_nMRUWidth, (c.mode & (LM_HORZDOCK | LM_VERTDOCK | LM_LENGTHY)) ? 7u : (UINT)c.flt.cx) << c.mode;
  }
  bar->m_szMRUHorzDock = CSize(1, 2);
  bar->m_szMRUVertDock = CSize(3, 4);
  // The second argument alone selects the size here: TRUE gives the horizontal one, FALSE the
  // vertical one.
  EXPECT_EQ(bar->CalcFixedLayout(TRUE, TRUE), CSize(1, 2));
  EXPECT_EQ(bar->CalcFixedLayout(FALSE, FALSE), CSize(3, 4));
}

TEST_F(ControlBarTest, InnerAndInsideRectanglesFollowTheExtendedStyle) {
  // Insets are listed as left, top, right, bottom and are positive when they shrink the rectangle
  // on that side.
  struct Case {
    DWORD align, exStyle;
    CRect innerInset;   // taken off the client rectangle by GetInnerRect
    CRect insideInset;  // by CalcInsideRect with the bar's orientation
  };
  const DWORD all = CBRS_BORDER_ANY;
  // The caption takes 17 pixels at the left of a horizontal bar and at the top of a vertical one,
  // and the other three sides keep 3. A horizontal client of 100 by 50 thus has the inner
  // rectangle (17, 3, 97, 47). Flat borders are 1 pixel instead of 2, and only with them does
  // CalcInsideRect take off the caption's 17.
  const Case cases[] = {
      {CBRS_ALIGN_TOP, CBRS_EX_GRIPPER, {17, 3, 3, 3}, {2 + 6, 2 + 2, 2 + 6, 2 + 2}},
      {CBRS_ALIGN_LEFT, CBRS_EX_GRIPPER, {3, 17, 3, 3}, {2 + 2, 2 + 6, 2 + 2, 2 + 6}},
      {CBRS_ALIGN_TOP, CBRS_EX_MARGINS, {10, 10, 10, 10}, {8, 4, 8, 4}},
      {CBRS_ALIGN_TOP, CBRS_EX_MARGINS | CBRS_EX_GRIPPER, {17, 3, 3, 3}, {8, 4, 8, 4}},
      {CBRS_ALIGN_TOP, CBRS_EX_FLATBORDERS | CBRS_EX_GRIPPER, {17, 3, 3, 3}, {1 + 17, 1, 1, 1}},
      {CBRS_ALIGN_LEFT, CBRS_EX_FLATBORDERS | CBRS_EX_GRIPPER, {3, 17, 3, 3}, {1, 1 + 17, 1, 1}},
      {CBRS_ALIGN_TOP, CBRS_EX_FLATBORDERS, {0, 0, 0, 0}, {1 + 6, 1 + 2, 1 + 6, 1 + 2}},
      {CBRS_ALIGN_LEFT, CBRS_EX_FLATBORDERS, {0, 0, 0, 0}, {1 + 2, 1 + 6, 1 + 2, 1 + 6}},
  };
  UINT id = 1001;
  for (const Case& c : cases) {
    // Each case gets a fresh ID and its bar is destroyed at the end of the loop, so one bar at a
    // time is docked.
    TestBar* bar = Dock(c.align, c.exStyle, id++, all);
    const CRect client = Client(bar);
    CRect inner;
    bar->GetInnerRect(inner);
    EXPECT_EQ(inner, CRect(client.left + c.innerInset.left, client.top + c.innerInset.top,
                           client.right - c.innerInset.right, client.bottom - c.innerInset.bottom))
        << std::hex << c.exStyle << " align " << c.align;
    CRect inside = client;
    // The rectangle is changed in place, so it starts as a copy of the client. The flag must match
    // the bar's side, as it decides where the 6 and 2 pixel borders and the caption go.
    bar->CalcInsideRect(inside, (c.align & CBRS_ORIENT_HORZ) != 0);
    EXPECT_EQ(inside, CRect(client.left + c.insideInset.left, client.top + c.insideInset.top,
                            client.right - c.insideInset.right, client.bottom - c.insideInset.bottom))
        << std::hex << c.exStyle << " align " << c.align;
    bar->DestroyWindow();
  }
}

TEST_F(ControlBarTest, ChildrenScaleFromTheRecordedClientToTheInnerSize) {
  // The rectangles expected for the two children after the bar has grown from 200 by 100 to 400 by
  // 300.
  struct Case {
    DWORD align, exStyle;
    CRect first, second;
  };
  // Without a caption the factors are 2 across and 3 down, so (20, 10, 100, 50) becomes (40, 30,
  // 200, 150). With one they are 380 / 200 and 294 / 100: the left edge is 17 + 38, and the top 3
  // + 29, cut from 29.4.
  const Case cases[] = {
      {0, CBRS_EX_SIZE_TO_FIT, {40, 30, 200, 150}, {200, 150, 400, 300}},
      // With the caption of a horizontal bar: inner origin (17, 3), inner size (400 - 20, 300 - 6).
      {CBRS_ALIGN_TOP, CBRS_EX_SIZE_TO_FIT | CBRS_EX_GRIPPER, {17 + 38, 3 + 29, 17 + 190, 3 + 147},
       {17 + 190, 3 + 147, 17 + 380, 3 + 294}},
      // With margins the origin counts twice.
      {0, CBRS_EX_SIZE_TO_FIT | CBRS_EX_MARGINS, {20 + 38, 20 + 28, 20 + 190, 20 + 140},
       {20 + 190, 20 + 140, 20 + 380, 20 + 280}},
  };
  for (const Case& c : cases) {
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 600, 500, nullptr, nullptr));
    // The bar and its children live on the stack without self-deletion, so the host window is
    // destroyed at the end of each round, before these objects go.
    SECControlBar bar;
    ASSERT_TRUE(bar.CreateEx(nullptr, "Bar", WS_CHILD | WS_VISIBLE | c.align, 0, CRect(0, 0, 200, 100), &host, 7));
    CWnd a, b;
    a.CreateEx(0, "STATIC", "a", WS_CHILD | WS_VISIBLE, 20, 10, 80, 40, bar.m_hWnd, nullptr);
    b.CreateEx(0, "STATIC", "b", WS_CHILD | WS_VISIBLE, 100, 50, 100, 50, bar.m_hWnd, nullptr);
    // Switching the style on records the client size and the children's places, so it must happen
    // after the children exist and before the bar is resized.
    bar.SetExBarStyle(c.exStyle);
    bar.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    // Gives a child's place in the bar's client coordinates, the system in which the expected
    // rectangles are written.
    auto rectOf = [&](CWnd& w) {
      CRect r;
      w.GetWindowRect(&r);
      bar.ScreenToClient(&r);
      return r;
    };
    EXPECT_EQ(rectOf(a), c.first) << std::hex << c.exStyle;
    EXPECT_EQ(rectOf(b), c.second) << std::hex << c.exStyle;
    // Switched off, the record is gone: the children stay where they are.
    bar.SetExBarStyle(0);
    // The resize would scale the children again if the record still existed, so an unchanged first
    // rectangle shows that it was dropped.
    bar.SetWindowPos(nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(rectOf(a), c.first);
    host.DestroyWindow();
  }
}

TEST_F(ControlBarTest, FirstChildFillsTheInnerArea) {
  TestBar* bar = Dock(CBRS_ALIGN_LEFT, CBRS_EX_FILLCHILD | CBRS_EX_GRIPPER);
  CWnd child;
  child.CreateEx(0, "STATIC", "c", WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, bar->m_hWnd, nullptr);
  // The resize runs the layout that stretches the child. For 120 by 200 the vertical bar's inner
  // area is 3 to 117 across and 17 to 197 down.
  bar->SetWindowPos(nullptr, 0, 0, 120, 200, SWP_NOMOVE | SWP_NOZORDER);
  CRect r;
  child.GetWindowRect(&r);
  bar->ScreenToClient(&r);
  EXPECT_EQ(r, CRect(3, 17, 117, 197));
}

TEST_F(ControlBarTest, CaptionButtonsAreSquaresCutFromTheCaptionEnd) {
  const DWORD ex = CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND;
  TestBar* horz = Dock(CBRS_ALIGN_TOP, ex, 1001);
  TestBar* vert = Dock(CBRS_ALIGN_LEFT, ex | CBRS_EX_FLATCAPTION, 1002);
  // The caption strip: the bar less one pixel, the gripper's width across, 3 pixels shorter at both ends.
  const CRect h = Client(horz), v = Client(vert);
  // One pixel in from the edge, 17 wide gives 1 to 18 across; 1 + 3 = 4 is where the strip starts
  // at each end. On the vertical bar the two directions swap.
  EXPECT_EQ(horz->GetCaptionRect(), CRect(1, 4, 18, h.bottom - 4));
  EXPECT_EQ(vert->GetCaptionRect(), CRect(4, 1, v.right - 4, 18));
  // A button is 11 pixels square, and the expand button starts 2 pixels after the hide button: 4
  // to 15, then 17 to 28. On a vertical bar they are cut from the right end, so the expand button
  // ends at 4 + 11 + 2 = 17 pixels from the edge.
  EXPECT_EQ(horz->m_rcHideBtn, CRect(3, 4, 14, 15));
  EXPECT_EQ(horz->m_rcExpandBtn, CRect(3, 17, 14, 28));
  EXPECT_EQ(vert->m_rcHideBtn, CRect(v.right - 4 - 11, 3, v.right - 4, 14));
  EXPECT_EQ(vert->m_rcExpandBtn, CRect(v.right - 17 - 11, 3, v.right - 17, 14));
}

TEST_F(ControlBarTest, HideButtonOfADockedBarHidesItAndOfAFloatingBarOnlyClearsThePress) {
  TestBar* bar = Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE);
  const CPoint hide = bar->m_rcHideBtn.CenterPoint();
  // The click presses and releases inside the button. The bar then sends itself ID_SEC_HIDE, so
  // hiding runs through the command, which TestBar notes.
  platform::headless::Click(bar->m_hWnd, hide);
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(bar->commands, std::vector<UINT>{ID_SEC_HIDE});
  EXPECT_FALSE(bar->IsWindowVisible());
  EXPECT_FALSE(bar->m_bHidePushed);

  TestBar* floating = Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE, 1002);
  // Read while the bar is docked and written back once it floats, so the click has a button
  // rectangle to hit whatever the floating bar keeps there.
  const CRect button = floating->m_rcHideBtn;
  frame->FloatControlBar(floating, CPoint(300, 300));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(floating->IsFloating());
  floating->m_rcHideBtn = button;
  floating->m_bHidePushed = TRUE;
  platform::headless::Click(floating->m_hWnd, button.CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_FALSE(floating->m_bHidePushed);
  // The release only clears the press: no command is sent and the bar stays in view.
  EXPECT_TRUE(floating->commands.empty());
  EXPECT_TRUE(floating->IsWindowVisible());
}

TEST_F(ControlBarTest, AllowDockingFloatsTheBarAndRestoresItsSides) {
  TestBar* bar = Dock(CBRS_ALIGN_TOP, 0);
  // Two sides instead of all four, so that the second toggle has to bring back exactly this mask
  // and not a default.
  bar->EnableDocking(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT);
  // The command is a toggle. The first time it moves the allowed sides into m_dwMRUDockingState,
  // clears m_dwDockStyle and floats the bar; the second time it copies the saved sides back.
  bar->SendMessage(WM_COMMAND, ID_SEC_ALLOW_DOCKING, 0);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(bar->IsFloating());
  EXPECT_EQ(bar->m_dwDockStyle, 0u);
  EXPECT_EQ(bar->m_dwMRUDockingState, (DWORD)(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT));
  bar->SendMessage(WM_COMMAND, ID_SEC_ALLOW_DOCKING, 0);
  EXPECT_EQ(bar->m_dwDockStyle, (DWORD)(CBRS_ALIGN_TOP | CBRS_ALIGN_LEFT));
}

TEST_F(ControlBarTest, KeyboardContextMenuOpensAtAQuarterOfTheWidthAfterTheFrameSawIt) {
  TestBar* bar = Dock(CBRS_ALIGN_TOP, CBRS_EX_STDCONTEXTMENU);
  int framesSeen = -1;
  // The script runs at the moment the menu would open, so the count it copies shows whether the
  // frame had been told by then. Answering 0 closes the menu without choosing an item.
  platform::headless::ScriptModal("PopupMenu", [&](platform::headless::ModalEvent&, bool& answered) {
    framesSeen = frame->extendMessages;
    answered = true;
    return LRESULT(0);
  });
  // A position of (-1, -1) means that the menu was asked for from the keyboard, so the bar has to
  // choose the place itself.
  bar->SendMessage(WM_CONTEXTMENU, (WPARAM)bar->m_hWnd, MAKELPARAM(-1, -1));
  EXPECT_EQ(framesSeen, 1);
  auto log = platform::headless::ModalLog();
  ASSERT_EQ(log.size(), 1u);
  // A quarter of the width across and 10 pixels down, turned into screen coordinates: a client 400
  // wide gives (100, 10) before the conversion.
  CPoint expected(Client(bar).Width() / 4, 10);
  bar->ClientToScreen(&expected);
  EXPECT_EQ(CPoint(log[0].point), expected);
  EXPECT_EQ(log[0].items, (std::vector<std::string>{"Allow Docking", "Hide"}));

  // Without the bit there is no menu.
  bar->SetExBarStyle(0);
  bar->SendMessage(WM_CONTEXTMENU, (WPARAM)bar->m_hWnd, MAKELPARAM(-1, -1));
  // Still 1 from the first request, so without the style bit the frame is not asked either.
  EXPECT_EQ(frame->extendMessages, 1);
}

TEST_F(ControlBarTest, TipsOfTheCaptionButtons) {
  TestBar* bar =
      Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND, 1001, CBRS_TOOLTIPS);
  // An expand state of 1 means that the button would expand the bar, 0 that it would contract it;
  // the state changes the text but not the ID.
  struct Case {
    CPoint point;
    int expandState;
    INT_PTR id;
    const char* text;
  };
  // The last point lies on neither button, so the hit test returns -1 and its text is not looked
  // at.
  const Case cases[] = {
      {bar->m_rcHideBtn.CenterPoint(), 1, 1024, "Hide docked window"},
      {bar->m_rcExpandBtn.CenterPoint(), 1, 2048, "Expand docked window"},
      {bar->m_rcExpandBtn.CenterPoint(), 0, 2048, "Contract docked window"},
      {CPoint(200, 5), 1, -1, nullptr},
  };
  for (const Case& c : cases) {
    bar->m_nExpandState = c.expandState;
    TOOLINFO ti{};
    EXPECT_EQ(bar->OnToolHitTest(c.point, &ti), c.id);
    if (c.text) {
      EXPECT_STREQ(ti.lpszText, c.text);
      // The hit test hands over an allocated string that the receiver has to free. In the
      // framework the tooltip code does that; here the test takes its place.
      free(ti.lpszText);
    }
  }
}

TEST_F(ControlBarTest, TheVisualStyleBitSurvivesEveryChange) {
  TestBar* bar = Dock(CBRS_ALIGN_TOP, CBRS_EX_THEMECAPTION | CBRS_EX_GRIPPER);
  bar->SetExBarStyle(0);
  EXPECT_EQ(bar->GetExBarStyle(), (DWORD)CBRS_EX_THEMECAPTION);
  // The first argument names the bits to remove and the second those to add. The request to remove
  // the visual style bit is ignored, while the margins are added as usual.
  bar->ModifyExBarStyle(CBRS_EX_THEMECAPTION, CBRS_EX_MARGINS);
  EXPECT_EQ(bar->GetExBarStyle(), (DWORD)(CBRS_EX_THEMECAPTION | CBRS_EX_MARGINS));
  // The counterpart without that bit: an ordinary extended style is removed when asked.
  TestBar* plain = Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER, 1002);
  plain->ModifyExBarStyle(CBRS_EX_GRIPPER, CBRS_EX_STDCONTEXTMENU);
  EXPECT_EQ(plain->GetExBarStyle(), (DWORD)CBRS_EX_STDCONTEXTMENU);
}

TEST_F(ControlBarTest, FreeBarIdSearchStopsAfterAThousandSteps) {
  // Takes the IDs 500 to 502, so a search from 500 ends at 503, while 499 is free and comes back
  // unchanged.
  for (UINT id = 500; id < 503; ++id) Dock(CBRS_ALIGN_TOP, 0, id);
  EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 500), 503u);
  EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 499), 499u);
  // A thousand bars take 2000 to 2999. From 2000 all thousand steps meet a used ID and the result
  // is 0; from 2001 only 999 are used and the last step reaches 3000. Callers must treat 0 as no
  // ID found.
  for (UINT id = 2000; id < 3000; ++id) {
    auto* bar = new SECControlBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(frame, "b", WS_CHILD, 0, id));
  }
  EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 2000), 0u);
  EXPECT_EQ(SECControlBar::FindFreeBarID(frame, 2001), 3000u);
}

TEST_F(ControlBarTest, HoverOnThePinRunsTheTimerUntilTheMouseLeaves) {
  // Switched on before the bar is made, so that the pin timer runs in virtual time from its start.
  platform::EnableVirtualClock();
  TestBar* bar = Dock(CBRS_ALIGN_LEFT, CBRS_EX_GRIPPER);
  bar->m_bAutoHide = TRUE;
  bar->m_bPinned = TRUE;
  // The pin's rectangle is filled in when the caption is painted, and only with auto-hide on, so
  // the flags above are set first.
  bar->SendMessage(WM_NCPAINT, 1, 0);
  ASSERT_FALSE(bar->m_rcPinBtn.IsRectEmpty());
  CRect window;
  bar->GetWindowRect(&window);
  // The hit test looks 5 pixels right of and 23 below the point.
  const CPoint over = window.TopLeft() + bar->m_rcPinBtn.CenterPoint() - CSize(5, 23);
  // The point sent is 5 left of and 23 above the pin's centre, so the shift brings it back to the
  // centre. Sending the centre itself, as the next check does, looks 5 and 23 pixels past it and
  // misses.
  EXPECT_EQ(bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(over.x, over.y)), HT_SEC_PIN);
  EXPECT_NE(bar->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(over.x + 5, over.y + 23)), HT_SEC_PIN);
  platform::headless::MoveMouse(over);
  bar->SendMessage(WM_NCMOUSEMOVE, HT_SEC_PIN, MAKELPARAM(over.x, over.y));
  platform::headless::PumpFor(250);
  // Two ticks within 250 ms mean that the timer repeats while the mouse stays over the pin.
  EXPECT_GE(bar->pinTicks, 2);
  platform::headless::MoveMouse(CPoint(1000, 700));
  // Leaves time for the tick that notices that the mouse has gone. The count is taken only
  // afterwards, so that this last tick is not held against the timer.
  platform::headless::PumpFor(150);
  const int ticks = bar->pinTicks;
  platform::headless::PumpFor(500);
  EXPECT_EQ(bar->pinTicks, ticks) << "the timer stops once the mouse left the pin";
  // This fixture's TearDown does not touch the clock, so a test that switches it on has to switch
  // it off.
  platform::DisableVirtualClock();
}

TEST_F(ControlBarTest, SlideOutGrowsInFiveStepsAndSlideInHidesTheFloatingFrame) {
  TestBar* bar = Dock(CBRS_ALIGN_LEFT, CBRS_EX_GRIPPER);
  // Sliding moves the floating frame, so the bar must float before SlideOut is called.
  frame->FloatControlBar(bar, CPoint(200, 200));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(bar->IsFloating());
  CWnd* floating = bar->GetParentFrame();
  bar->m_bAutoHide = TRUE;
  bar->m_dwAutoHideSide = CBRS_ALIGN_LEFT;
  // The docked width is the width to slide to. It stays a separate value, because the floating
  // width shrinks to 0 on the way back in.
  bar->m_szMRUVertDock = CSize(100, 300);
  platform::EnableVirtualClock(1000);
  bar->SlideOut();
  // SlideOut returns when the slide is finished and spends the delays itself: 5 * 10 ms moves the
  // clock from 1000 to 1050, and SlideIn takes it to 1100.
  EXPECT_EQ(platform::VirtualClockNow(), 1000u + 5 * 10) << "five steps of the slide delay";
  EXPECT_EQ(bar->m_szMRUFloat.cx, 100);
  EXPECT_TRUE(floating->IsWindowVisible());
  CRect slid, dock;
  floating->GetWindowRect(&slid);
  frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT)->GetWindowRect(&dock);
  EXPECT_EQ(slid.TopLeft(), CPoint(dock.right, dock.top)) << "beside the dock bar of its side";
  bar->SlideIn();
  EXPECT_EQ(platform::VirtualClockNow(), 1000u + 10 * 10);
  EXPECT_EQ(bar->m_szMRUFloat.cx, 0);
  EXPECT_FALSE(floating->IsWindowVisible());
  platform::DisableVirtualClock();
}

TEST_F(ControlBarTest, ExpandButtonMaximizesTheBarInItsRowAndEvensTheRowAgain) {
  // The top side holds the toolkit's dock bar, on which bars share their row.
  frame->DestroyWindow();
  // The old frame is replaced because its sides already have the framework's dock bars. TearDown
  // destroys the new one through the same field.
  frame = new TestFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
  auto* dock = new SECDockBar;
  dock->m_bAutoDelete = TRUE;
  // Must come before EnableDocking, which would otherwise create the framework's dock bar for the
  // top side.
  ASSERT_TRUE(dock->Create(frame, WS_VISIBLE | WS_CHILD | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_TOP));
  dock->m_dwStyle = CBRS_ALIGN_TOP;
  frame->EnableDocking(CBRS_ALIGN_ANY);
  const DWORD ex = CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_EXPAND;
  TestBar* first = Dock(CBRS_ALIGN_TOP, ex, 1001, CBRS_TOOLTIPS);
  EXPECT_NE(dynamic_cast<SECDockContext*>(first->m_pDockContext), nullptr);
  first->SendMessage(WM_NCPAINT, 1, 0);
  // With no neighbour in the row there is nothing to take room from, so the paint switches the
  // button off.
  EXPECT_FALSE(first->m_bExpandEnabled) << "alone in its row";

  // Both bars ask for 200 pixels, so they fit side by side in a frame 800 wide.
  first->m_szMRUHorzDock.cx = 200;
  auto* second = new TestBar;
  second->m_bAutoDelete = TRUE;
  ASSERT_TRUE(second->Create(frame, "Second", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, ex, 1002));
  second->m_szMRUHorzDock.cx = 200;
  second->EnableDocking(CBRS_ALIGN_ANY);
  frame->RecalcLayout();
  CRect beside;
  first->GetWindowRect(&beside);
  // Shifting the first bar's rectangle by its own width and 10 more keeps its height in the frame,
  // so the dock bar puts the second bar into the same row instead of opening a new one.
  beside.OffsetRect(beside.Width() + 10, 0);
  frame->DockControlBar(second, AFX_IDW_DOCKBAR_TOP, &beside);
  frame->RecalcLayout();
  platform::headless::PumpUntilIdle();
  ASSERT_EQ(first->m_pDockBar, dock);
  ASSERT_FALSE(dock->IsOnlyBarInRow(first)) << "both bars in one row";
  // Painting refreshes the button's enabled flag and its expand state, so a repaint is needed
  // after a change in the row before either is read.
  first->SendMessage(WM_NCPAINT, 1, 0);
  EXPECT_TRUE(first->m_bExpandEnabled);
  EXPECT_EQ(first->m_nExpandState, 1);

  platform::headless::Click(first->m_hWnd, first->m_rcExpandBtn.CenterPoint());
  platform::headless::PumpUntilIdle();
  // The row is normalised at once: the other bar keeps only the minimum share.
  EXPECT_EQ(first->m_fRowShare, 1.0f);
  // The neighbour is not squeezed to nothing; the dock bar holds it at its minimum share. The
  // tolerance allows for rounding in the float arithmetic.
  EXPECT_NEAR(second->m_fRowShare, dock->m_fMinShare, 1e-3);
  EXPECT_TRUE(dock->IsBarMaximizedInRow(first));
  first->SendMessage(WM_NCPAINT, 1, 0);
  EXPECT_EQ(first->m_nExpandState, 0);
  TOOLINFO ti{};
  EXPECT_EQ(first->OnToolHitTest(first->m_rcExpandBtn.CenterPoint(), &ti), 2048);
  EXPECT_STREQ(ti.lpszText, "Contract docked window");
  free(ti.lpszText);
  // The row's layout by shares belongs to the dock bar; the press and release go to the bar itself here.
  const CPoint c = first->m_rcExpandBtn.CenterPoint();
  // Pressing the button of a maximized bar evens the row again: two bars get 1 / 2 = 0.5 each.
  first->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  first->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
  EXPECT_FLOAT_EQ(first->m_fRowShare, 0.5f);
  EXPECT_FLOAT_EQ(second->m_fRowShare, 0.5f);
  // A release away from the button does nothing.
  first->m_fRowShare = 0.5f;
  first->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  // The release at (100, 5) is off the button, so the press is given up and the shares stay as
  // they were.
  first->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 5));
  EXPECT_EQ(first->m_fRowShare, 0.5f);
}

TEST_F(ControlBarTest, PinButtonDocksAnUnpinnedBarOnItsSide) {
  TestBar* bar = Dock(CBRS_ALIGN_LEFT, CBRS_EX_GRIPPER);
  frame->FloatControlBar(bar, CPoint(300, 200));
  platform::headless::PumpUntilIdle();
  ASSERT_TRUE(bar->IsFloating());
  // Auto-hide mode and the side are set before the paint, because the pin is placed only for such
  // a bar and the click needs to know where to dock it.
  bar->m_bAutoHide = TRUE;
  bar->m_dwAutoHideSide = CBRS_ALIGN_LEFT;
  bar->SendMessage(WM_NCPAINT, 1, 0);
  ASSERT_FALSE(bar->m_rcPinBtn.IsRectEmpty());
  platform::headless::Click(bar->m_hWnd, bar->m_rcPinBtn.CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(bar->m_bPinned);
  EXPECT_FALSE(bar->IsFloating());
  EXPECT_EQ(bar->m_pDockBar, frame->GetControlBar(AFX_IDW_DOCKBAR_LEFT));
}

TEST_F(ControlBarTest, SavedStateGoesFromOneBarToAnother) {
  TestBar* source = Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER | CBRS_EX_FLATCAPTION, 1001);
  source->SetWindowText("Source");
  // Three different sizes and a share other than 1, so that a value stored in the wrong field
  // would show up in the target.
  source->m_szMRUHorzDock = CSize(210, 40);
  source->m_szMRUVertDock = CSize(60, 320);
  source->m_szMRUFloat = CSize(150, 90);
  source->m_fRowShare = 0.25f;
  source->m_dwMRUDockingState = CBRS_ALIGN_LEFT;
  source->m_pDockContext->m_uMRUDockID = AFX_IDW_DOCKBAR_LEFT;
  SECControlBarInfo info;
  // Fills the record from the live bar; the docking side comes from the bar's dock context and not
  // from the bar.
  source->GetBarInfo(&info);
  EXPECT_EQ(info.m_nBarID, 1001u);
  EXPECT_TRUE(info.m_bVisible);
  EXPECT_TRUE(info.m_bDocking);
  EXPECT_EQ(info.m_uMRUDockID, (UINT)AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(info.m_strClassName, "SECControlBar");
  EXPECT_EQ(info.m_strWindowName, "Source");
  EXPECT_EQ(info.m_dwExStyle, (DWORD)(CBRS_EX_GRIPPER | CBRS_EX_FLATCAPTION));
  EXPECT_EQ(info.m_fPctWidth, 0.25f);

  TestBar* target = Dock(CBRS_ALIGN_TOP, 0, 1002);
  // Changed in the record alone, so the target, created visible, has to be hidden by SetBarInfo.
  info.m_bVisible = FALSE;
  target->SetBarInfo(&info, frame);
  EXPECT_EQ(target->m_szMRUHorzDock, CSize(210, 40));
  EXPECT_EQ(target->m_szMRUVertDock, CSize(60, 320));
  EXPECT_EQ(target->m_szMRUFloat, CSize(150, 90));
  EXPECT_EQ(target->m_fRowShare, 0.25f);
  EXPECT_EQ(target->m_dwMRUDockingState, (DWORD)CBRS_ALIGN_LEFT);
  EXPECT_EQ(target->m_dwDockStyle, source->m_dwDockStyle);
  EXPECT_EQ(target->m_pDockContext->m_uMRUDockID, (UINT)AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(target->IsWindowVisible());
}

// ---- the visual-style caption through recording entry points ------------------------------------------------------

TEST_F(ControlBarTest, VisualStyleCaptionIsTheRebarGripperAfterTheButtonsArePlaced) {
  // Declared outside the inner block, because the recorder is gone by the time the calls are
  // checked.
  themetest::ThemeCalls calls;
  TestBar* bar = nullptr;
  {
    themetest::ThemeRecorder recorder;
    bar = Dock(CBRS_ALIGN_TOP, CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_THEMECAPTION);
    // Docking the bar has painted it already. Clearing the record leaves only the calls of the one
    // paint that follows.
    themetest::ThemeRecorder::Calls() = themetest::ThemeCalls{};
    bar->SendMessage(WM_NCPAINT, 1, 0);
    calls = themetest::ThemeRecorder::Calls();
  }
  ASSERT_EQ(calls.Parts(), (std::vector<std::pair<int, int>>{{1, 1}}));
  EXPECT_EQ(calls.opened, std::vector<std::u16string>{u"Rebar"});
  // One theme is opened and one closed, so a paint leaves no theme handle behind.
  EXPECT_EQ(calls.closed, 1);
  EXPECT_EQ(bar->m_rcHideBtn, CRect(3, 4, 14, 15));
  // The gripper fills what the hide button left of the strip.
  CRect strip = bar->GetCaptionRect();
  // The hide button ends at 15 and a gap of 2 follows, so the gripper starts at 17. The buttons
  // must be placed before the gripper is drawn, since they decide what is left of the strip.
  strip.top = bar->m_rcHideBtn.bottom + 2;
  EXPECT_EQ(CRect(calls.drawn[0].rect), strip);
}

// The dark pixels' centre in a rectangle of the bar's window, and their count.
std::pair<CPoint, int> InkCentre(CWnd* bar, const CRect& r) {
  // Skips the outermost ring of pixels, so a button's frame does not count: of an 11 by 11 button,
  // 9 by 9 are read. A pixel counts as dark when its red part is below 0x60. The centre is the
  // average position, cut to whole pixels; with no dark pixel the result is (-1, -1) and 0.
  CWindowDC dc(bar);
  long sx = 0, sy = 0;
  int n = 0;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x)
      if (GetRValue(dc.GetPixel(x, y)) < 0x60) sx += x, sy += y, ++n;
  return {n ? CPoint(int(sx / n), int(sy / n)) : CPoint(-1, -1), n};
}

TEST_F(ControlBarTest, FlatGlyphsSitAtTheirButtonsCentre) {
  const DWORD ex = CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND | CBRS_EX_FLATCAPTION;
  for (DWORD align : {(DWORD)CBRS_ALIGN_TOP, (DWORD)CBRS_ALIGN_LEFT}) {
    TestBar* bar = Dock(align, ex, align == CBRS_ALIGN_TOP ? 1001 : 1002);
    bar->SendMessage(WM_NCPAINT, 1, 0);
    // The rectangles are read after the paint above, which sets them. One pixel of difference is
    // allowed because both the average and CenterPoint are cut to whole numbers.
    for (const CRect& button : {bar->m_rcHideBtn, bar->m_rcExpandBtn}) {
      auto [centre, n] = InkCentre(bar, button);
      ASSERT_GT(n, 2);
      EXPECT_LE(std::abs(centre.x - button.CenterPoint().x), 1) << align;
      EXPECT_LE(std::abs(centre.y - button.CenterPoint().y), 1) << align;
    }
  }
}

TEST_F(ControlBarTest, RepaintedCaptionFollowsTheTitleAndState) {
  TestBar* bar = Dock(CBRS_ALIGN_LEFT, CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_FLATCAPTION);
  const CRect cap = bar->GetCaptionRect();
  // The part of the strip to the left of the hide button, so the button's own glyph is not counted
  // as title.
  CRect title(cap.left, cap.top, bar->m_rcHideBtn.left, cap.bottom);
  bar->SetWindowText("");
  bar->SendMessage(WM_NCPAINT, 1, 0);
  // An empty title leaves no dark pixel here, so what is counted after the next paint comes from
  // the text.
  EXPECT_EQ(InkCentre(bar, title).second, 0);
  bar->SetWindowText("Docked window");
  bar->SendMessage(WM_NCPAINT, 1, 0);
  const int inked = InkCentre(bar, title).second;
  EXPECT_GT(inked, 10) << "a new title is drawn, not the picture of the last paint";
  bar->SendMessage(WM_NCPAINT, 1, 0);
  // The same count after a second paint: the caption is drawn afresh and not on top of the old
  // one.
  EXPECT_EQ(InkCentre(bar, title).second, inked);
  // A hot button painted over the caption is painted normal by the next repaint; the button rectangles stay.
  {
    CWindowDC dc(bar);
    bar->DrawHideButtonPressed(&dc);
  }
  const CRect hide = bar->m_rcHideBtn;
  CWindowDC dc(bar);
  // The corner belongs to the button's frame, which looks different when pressed, so this one
  // pixel tells the two states apart.
  const COLORREF pressedCorner = dc.GetPixel(hide.left, hide.top);
  bar->SendMessage(WM_NCPAINT, 1, 0);
  EXPECT_NE(dc.GetPixel(hide.left, hide.top), pressedCorner);
  EXPECT_EQ(bar->m_rcHideBtn, hide);
  // The expand glyph follows the row's orientation.
  bar->ModifyExBarStyle(0, CBRS_EX_GRIPPER_EXPAND);
  // Reads a rectangle row by row, so two pictures of a button of the same size can be compared
  // whole.
  auto pixels = [&](const CRect& r) {
    std::vector<COLORREF> v;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) v.push_back(dc.GetPixel(x, y));
    return v;
  };
  bar->SendMessage(WM_NCPAINT, 1, 0);
  const auto vertical = pixels(bar->m_rcExpandBtn);
  // Only this flag changes between the two paints, so a difference in the pixels comes from the
  // glyph's direction.
  bar->m_bHorzRow = TRUE;
  bar->SendMessage(WM_NCPAINT, 1, 0);
  EXPECT_NE(pixels(bar->m_rcExpandBtn), vertical);
}

// ---- snapshots for people -------------------------------------------------------------------------------------------

TEST_F(ControlBarTest, SnapshotsOfClassicAndFlatCaptions) {
  const DWORD buttons = CBRS_EX_GRIPPER | CBRS_EX_GRIPPER_CLOSE | CBRS_EX_GRIPPER_EXPAND;
  TestBar* top = Dock(CBRS_ALIGN_TOP, buttons, 1001, CBRS_BORDER_ANY);
  TestBar* left = Dock(CBRS_ALIGN_LEFT, buttons | CBRS_EX_FLATCAPTION | CBRS_EX_FLATBORDERS, 1002, CBRS_BORDER_ANY);
  TestBar* right = Dock(CBRS_ALIGN_RIGHT, buttons, 1003, CBRS_BORDER_ANY);
  TestBar* bottom = Dock(CBRS_ALIGN_BOTTOM, buttons | CBRS_EX_FLATCAPTION, 1004, CBRS_BORDER_ANY);
  top->SetWindowText("Classic");
  left->SetWindowText("Flat vertical");
  bottom->SetWindowText("Flat horizontal");
  // Each bar shows another state of its buttons; the expand glyphs of both row orientations.
  right->m_bHorzRow = FALSE;
  bottom->m_bHorzRow = TRUE;
  left->m_nExpandState = 0;
  for (CWnd* w : {(CWnd*)top, (CWnd*)left, (CWnd*)right, (CWnd*)bottom}) w->RedrawWindow();
  platform::headless::PumpUntilIdle();
  {
    // Drawn straight onto the windows after all pending paints are done, because a later repaint
    // would turn the buttons back to normal before the picture is taken.
    CWindowDC l(left), b(bottom), t(top);
    left->DrawHideButtonHot(&l);
    left->DrawExpandButtonPressed(&l);
    bottom->DrawHideButtonPressed(&b);
    bottom->DrawExpandButtonHot(&b);
    top->DrawHideButtonPressed(&t);
  }
  const std::string path = SnapshotPath("frames-control-bar-captions.png");
  ASSERT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, path));
  // The flat caption's title and the classic caption's lines are drawn: the strips are not plain face colour.
  platform::PngPixels png(path);
  ASSERT_TRUE(png.IsLoaded());
  // Counts the pixels that are not face colour. The rectangle goes from the bar to the screen,
  // then to the frame's client, and last by the distance from the frame's window corner to its
  // client corner, since the picture starts at the window corner. With a client that starts at (4,
  // 23), a bar point at client (10, 30) is read at (14, 53).
  auto inkIn = [&](CWnd* bar, const CRect& r) {
    CRect s = r;
    bar->ClientToScreen(&s);
    frame->ScreenToClient(&s);
    CRect fw;
    frame->GetWindowRect(&fw);
    CPoint c(0, 0);
    frame->ClientToScreen(&c);
    s.OffsetRect(c - fw.TopLeft());
    int ink = 0;
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    for (int y = s.top; y < s.bottom; ++y)
      for (int x = s.left; x < s.right; ++x) ink += png.Pixel(x, y) != face;
    return ink;
  };
  EXPECT_GT(inkIn(top, top->GetCaptionRect()), 20);
  EXPECT_GT(inkIn(left, left->GetCaptionRect()), 20);
  // For the flat horizontal bar the pressed hide button drawn above is looked at, so a few pixels
  // are enough.
  EXPECT_GT(inkIn(bottom, bottom->m_rcHideBtn), 4);
}

}  // namespace
