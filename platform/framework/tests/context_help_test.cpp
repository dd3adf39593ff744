// The frame's context-help mode driven by injected input: Shift+F1 or ID_CONTEXT_HELP enters it, a click names the
// help context of what it hits, Esc leaves with none.
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/headless.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/frames/frame_wnd.h"

namespace {

// Drives a real frame with one child pane on the headless backend and checks which help request
// comes out. Each test queues the command first and the mouse or key input behind it, then pumps,
// so help mode finds its input waiting. The pane answers the hit test and notes the frame's state
// at that moment, the application records the contexts it is asked for, and the frame counts
// requests for default help. The tests compare these records.
constexpr DWORD kPaneContext = 0x20077;

class HelpApp : public CWinApp {
public:
  using CWinApp::CWinApp;
  std::vector<DWORD_PTR> helps;
  void WinHelp(DWORD_PTR dwData, UINT nCmd) override {
    EXPECT_EQ(nCmd, (UINT)HELP_CONTEXT);
    helps.push_back(dwData);
    CWinApp::WinHelp(dwData, nCmd);
  }
};

// A pane that names its help context in its left half only, noting what help mode looks like while it asks.
class HelpPane : public CWnd {
public:
  BOOL sawHelpMode = FALSE;
  BOOL sawHelpCursor = FALSE;
  CFrameWnd* frame = nullptr;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_HELPHITTEST) {
      sawHelpMode = frame->m_bHelpMode;
      // Comparing handles works because a stock cursor loads as the same shared handle each time.
      sawHelpCursor = ::GetCursor() == ::LoadCursor(nullptr, IDC_HELP);
      CRect r;
      GetClientRect(&r);
      // The pane is 200 wide, so x = 20 is below 100 and gives kPaneContext, while x = 150 gives
      // 0, no context here.
      return GET_X_LPARAM(lParam) < r.Width() / 2 ? kPaneContext : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class HelpFrame : public CFrameWnd {
public:
  int defaultHelps = 0;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pInfo) override {
    // A non-null pInfo only asks who would handle the command, so just a real execution counts.
    // Returning TRUE ends the routing there.
    if (nCode == CN_COMMAND && nID == ID_DEFAULT_HELP && !pInfo) {
      ++defaultHelps;
      return TRUE;
    }
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pInfo);
  }
};

class ContextHelpTest : public ::testing::Test {
protected:
  // The application's pump: keys go through the frames' PreTranslateMessage.
  static void Pump() {
    MSG msg;
    // The bound turns an endless stream of messages into a failed expectation instead of a hang.
    for (int n = 0; n < 10000 && ::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
      if (CWnd::WalkPreTranslateTree(nullptr, &msg)) continue;
      ::TranslateMessage(&msg);
      ::DispatchMessage(&msg);
    }
  }
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    // On the heap because a frame deletes itself when its window is destroyed; TearDown therefore
    // never deletes it.
    frame = new HelpFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Help", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(100, 100, 500, 400)));
    app.m_pMainWnd = frame;
    // Set before the pane has a window, since its WindowProc dereferences frame on a hit test.
    pane.frame = frame;
    ASSERT_TRUE(pane.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 100), frame, 1));
    frame->SetActiveWindow();
    frame->SetFocus();
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    if (::IsWindow(frame->m_hWnd)) frame->DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  HelpApp app{"ContextHelp"};
  HelpFrame* frame = nullptr;
  HelpPane pane;
};

TEST_F(ContextHelpTest, AClickNamesTheContextOfWhatItHits) {
  CRect window;
  frame->GetWindowRect(&window);
  CRect close = window;  // the caption's close box sits at the right end of the caption
  // Aims at about the middle of the box: with a frame of 4 and a box 18 wide, 4 + 9 + 1 = 14
  // pixels in from the right edge.
  close.left = close.right - ::GetSystemMetrics(SM_CXFRAME) - ::GetSystemMetrics(SM_CXSIZE) / 2 - 1;
  const CPoint closePoint(close.left, window.top + ::GetSystemMetrics(SM_CYFRAME) +
                                          ::GetSystemMetrics(SM_CYCAPTION) / 2);
  ASSERT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(closePoint.x, closePoint.y)), HTCLOSE);
  struct Case {
    const char* what;
    // When true, at is a screen position; otherwise it is in the pane's client coordinates.
    bool screen;
    CPoint at;
    bool viaShiftF1;
    std::vector<DWORD_PTR> helps;
    int defaultHelps;
  } cases[] = {
      {"pane's left half answers", false, CPoint(20, 50), true, {kPaneContext}, 0},
      {"right half: frame answers none", false, CPoint(150, 50), false, {}, 1},
      {"caption's close box", true, closePoint, false, {HID_BASE_NCAREAS + HTCLOSE}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.helps.clear();
    frame->defaultHelps = 0;
    pane.sawHelpMode = pane.sawHelpCursor = FALSE;
    // Input queued behind the command is what help mode reads.
    if (c.viaShiftF1) {
      platform::headless::PressChord({VK_SHIFT, VK_F1});
    } else {
      frame->PostMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
    }
    // This move lies in the left half, so the right-half case would record kPaneContext if a move
    // counted as a pick.
    platform::headless::MoveMouse(pane.m_hWnd, CPoint(5, 5));
    if (c.screen) {
      platform::headless::MouseDown(c.at);
      platform::headless::MouseUp(c.at);
    } else {
      platform::headless::Click(pane.m_hWnd, c.at);
    }
    Pump();
    EXPECT_EQ(app.helps, c.helps);
    EXPECT_EQ(frame->defaultHelps, c.defaultHelps);
    EXPECT_FALSE(frame->m_bHelpMode);
    EXPECT_NE(::GetCapture(), frame->m_hWnd);
    if (!c.screen) {
      EXPECT_TRUE(pane.sawHelpMode);
      EXPECT_TRUE(pane.sawHelpCursor);
    }
  }
}

TEST_F(ContextHelpTest, EscLeavesWithoutHelpAndMovesAreEaten) {
  frame->PostMessage(WM_COMMAND, ID_CONTEXT_HELP, 0);
  platform::headless::MoveMouse(pane.m_hWnd, CPoint(20, 20));
  platform::headless::PressKey('A');
  platform::headless::PressKey(VK_ESCAPE);
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(app.helps.empty());
  EXPECT_EQ(frame->defaultHelps, 0);
  EXPECT_FALSE(frame->m_bHelpMode);
  // Still FALSE although the mouse moved over the left half: the pane was not asked during help
  // mode.
  EXPECT_FALSE(pane.sawHelpMode);
  // After help mode a click is an ordinary click again.
  platform::headless::Click(pane.m_hWnd, CPoint(20, 50));
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(app.helps.empty());
}

}  // namespace
