// The frames' own handling of activation with floating windows, the end of print preview, the idle layout and the
// input swallowed while the tool bars are customized.
#include <gtest/gtest.h>

#include "frames_fixture.h"
#include "platform/window/window.h"
#include "toolkit/frames/bars/mini_dock_frame_wnd.h"
#include "toolkit/frames/toolbars/bmp_mgr.h"
#include "toolkit/frames/toolbars/custom_tool_bar.h"
#include "toolkit/frames/toolbars/tool_bar_manager.h"

namespace frametest {
namespace {

// A floating frame that keeps its frame's caption active and notes what it is told.
class SyncFloatingFrame : public SECMiniDockFrameWnd {
  // The main frame makes its floating frames from m_pFloatingFrameClass, so the class needs to be
  // creatable from its runtime class.
  DECLARE_DYNCREATE(SyncFloatingFrame)
public:
  // Static because the main frame creates the object and the test has no hand in it. It is cleared
  // before each step that reads it.
  static std::vector<WPARAM> told;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_FLOATSTATUS) {
      told.push_back(wParam);
      // TRUE to FS_SYNCACTIVE asks the main frame to keep its caption active. The other notices
      // get 0, and none reach the base class.
      return (wParam & FS_SYNCACTIVE) ? TRUE : 0;
    }
    return SECMiniDockFrameWnd::WindowProc(message, wParam, lParam);
  }
};
IMPLEMENT_DYNCREATE(SyncFloatingFrame, SECMiniDockFrameWnd)
std::vector<WPARAM> SyncFloatingFrame::told;

TEST_F(FramesTest, TheMdiFrameStaysActiveForItsFloatingWindows) {
  MakeMdi();
  RecordingBar* bar = AddBar(mdi, CBRS_ALIGN_TOP, 1001);
  mdi->m_pFloatingFrameClass = RUNTIME_CLASS(SyncFloatingFrame);
  mdi->FloatControlBar(bar, CPoint(300, 300), CBRS_ALIGN_TOP);
  CWnd* floating = bar->GetParentFrame();
  ASSERT_NE(dynamic_cast<SyncFloatingFrame*>(floating), nullptr);
  SyncFloatingFrame::told.clear();
  // The activation goes to the frame's own floating window. The frame first asks with
  // FS_SYNCACTIVE, gets TRUE, sets WF_STAYACTIVE and then announces FS_ACTIVATE.
  mdi->SendMessage(WM_ACTIVATE, WA_INACTIVE, (LPARAM)floating->m_hWnd);
  EXPECT_TRUE(mdi->m_nFlags & WF_STAYACTIVE);
  EXPECT_EQ(SyncFloatingFrame::told, (std::vector<WPARAM>{FS_SYNCACTIVE, FS_ACTIVATE}));
  auto* other = new SECFrameWnd;
  ASSERT_TRUE(other->Create(nullptr, "Other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 200, 200)));
  SyncFloatingFrame::told.clear();
  // This time an unrelated top-level window takes over. The flag goes, and the floating window
  // hears just FS_DEACTIVATE, without being asked.
  mdi->SendMessage(WM_ACTIVATE, WA_INACTIVE, (LPARAM)other->m_hWnd);
  EXPECT_FALSE(mdi->m_nFlags & WF_STAYACTIVE);
  EXPECT_EQ(SyncFloatingFrame::told, (std::vector<WPARAM>{FS_DEACTIVATE}));
  other->DestroyWindow();
}

TEST_F(FramesTest, AColourChangeReloadsTheImagesOfTheFramesToolBars) {
  for (bool mdiFrame : {false, true}) {
    CFrameWnd* frame = mdiFrame ? (CFrameWnd*)MakeMdi() : (CFrameWnd*)MakeSdi();
    // A tool bar whose large images are stretched from a small strip of its own.
    auto* mgr = new SECBmpMgr;
    auto* info = new SECBmpMgr::BmpInfo;
    // Ten images in a strip of 160 by 15 make 16 by 15 each. No large strip is supplied, so
    // ReloadAll has to make one from this.
    info->m_hSmallBmp = ::CreateBitmap(160, 15, 1, 32, nullptr);
    info->m_bSmallSupplied = TRUE;
    info->m_nImageCount = 10;
    mgr->m_bmpInfo.Add(info);
    mgr->m_bSmallImages = FALSE;
    ASSERT_TRUE(mgr->ReloadAll(TRUE));
    ASSERT_NE(info->m_hLargeBmp, nullptr);
    auto* tools = new SECCustomToolBar;
    tools->m_bAutoDelete = TRUE;
    tools->SetBmpMgr(mgr);
    mgr->Release();  // the bar holds it now
    ASSERT_TRUE(tools->CreateEx(0, frame, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, 1010, "Tools"));
    tools->EnableDocking(CBRS_ALIGN_ANY);
    frame->DockControlBar(tools, AFX_IDW_DOCKBAR_TOP);
    // The large strip goes; the colour change makes it again.
    ::DeleteObject(info->m_hLargeBmp);
    info->m_hLargeBmp = nullptr;
    frame->SendMessage(WM_SYSCOLORCHANGE);
    EXPECT_NE(info->m_hLargeBmp, nullptr) << mdiFrame;
    // Copied out before the frame goes, because the bar and the manager it holds go with it and
    // info must not be read afterwards.
    HBITMAP small = info->m_hSmallBmp;
    frame->DestroyWindow();
    // The frame object deleted itself with its window, so the fixture's pointer is cleared before
    // its cleanup can use it.
    if (mdiFrame) mdi = nullptr;
    else sdi = nullptr;
    ::DeleteObject(small);  // supplied by this test, kept by the manager
  }
}

// An MDI frame that notes the changes of its non-client frame.
class FrameChangeMdi : public SECMDIFrameWnd {
public:
  int frameChanges = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // SWP_FRAMECHANGED marks the position changes that recalculate the non-client area. Plain
    // moves and sizes are not counted.
    if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED))
      ++frameChanges;
    return SECMDIFrameWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(FramesTest, AMaximizedChildGoingRecalculatesTheMainFramesBorders) {
  auto* frame = new FrameChangeMdi;
  // Handed to the fixture at once, so a failed assertion further down still leaves it a frame to
  // clean up.
  mdi = frame;
  ASSERT_TRUE(frame->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
  for (bool maximized : {false, true}) {
    auto* child = new SECMDIChildWnd;
    ASSERT_TRUE(child->Create(nullptr, "Child", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, CFrameWnd::rectDefault,
                              frame));
    if (maximized) child->MDIMaximize();
    platform::headless::PumpUntilIdle();
    ASSERT_EQ(child->IsZoomed() != FALSE, maximized);
    // Zeroed after the pump, because maximizing the child may change the frame's borders too. Only
    // the destruction may count: none for a normal child, at least one for a maximized one.
    frame->frameChanges = 0;
    child->DestroyWindow();
    EXPECT_EQ(frame->frameChanges > 0, maximized);
  }
}

TEST_F(FramesTest, LeavingPrintPreviewRepaintsTheWholeFrame) {
  MakeSdi();
  AddBar(sdi, CBRS_ALIGN_TOP, 1001);
  // Works off the first painting, so the update region is empty beforehand and what is found later
  // can only come from OnSetPreviewMode.
  platform::headless::PumpUntilIdle();
  CRect update;
  EXPECT_FALSE(::GetUpdateRect(sdi->m_hWnd, &update, FALSE));
  sdi->OnSetPreviewMode(FALSE, nullptr);
  EXPECT_TRUE(::GetUpdateRect(sdi->m_hWnd, &update, FALSE));
}

TEST_F(FramesTest, CustomizingTheToolBarsHoldsTheFramesInput) {
  MakeMdi();
  SECToolBarManager manager;
  mdi->SetControlBarManager(&manager);
  EXPECT_EQ(mdi->GetControlBarManager(), &manager);
  CRect window;
  mdi->GetWindowRect(&window);
  // WM_NCHITTEST takes screen coordinates, hence the offset from the window rectangle. The first
  // query shows that the point is normally hit.
  const LPARAM inside = MAKELPARAM(window.left + 50, window.top + 50);
  EXPECT_NE(mdi->SendMessage(WM_NCHITTEST, 0, inside), HTERROR);
  manager.m_bConfigMode = TRUE;
  EXPECT_EQ(mdi->SendMessage(WM_NCHITTEST, 0, inside), HTERROR);
  MSG msg{mdi->m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
  EXPECT_TRUE(mdi->PreTranslateMessage(&msg)) << "swallowed";
  // Set by hand so that there is something to lose: while customizing, the deactivation must clear
  // it.
  mdi->m_nFlags |= WF_STAYACTIVE;
  mdi->SendMessage(WM_NCACTIVATE, FALSE);
  EXPECT_FALSE(mdi->m_nFlags & WF_STAYACTIVE);
  // A dialog box's idle time lays out a delayed layout at once.
  mdi->DelayRecalcLayout();
  mdi->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
  EXPECT_FALSE(mdi->m_nIdleFlags & CFrameWnd::idleLayout);
  // The same two calls with customizing off leave the layout bit set, which shows that the
  // immediate layout belongs to that mode.
  manager.m_bConfigMode = FALSE;
  mdi->DelayRecalcLayout();
  mdi->SendMessage(WM_ENTERIDLE, MSGF_DIALOGBOX, 0);
  EXPECT_TRUE(mdi->m_nIdleFlags & CFrameWnd::idleLayout) << "left to the idle time";
  // The manager is a local object and the frame outlives it, so the frame must let go of it first.
  mdi->SetControlBarManager(nullptr);
}

}  // namespace
}  // namespace frametest
