// The extended system commands on the toolkit's own frames: a dockable frame in a frame bar of the toolkit's MDI
// frame moves between the edges and floating through its state menu and caption gestures.
#include <gtest/gtest.h>

#include "filter_test_support.h"
#include "platform/backend/headless.h"
#include "platform/backend/modal_script.h"
#include "platform/framework/bars/dock_bar.h"
#include "platform/framework/core/win_app.h"
#include "platform/framework/docview/document.h"
#include "platform/framework/docview/view.h"
#include "platform/menus/menu.h"
#include "toolkit/frames/bars/dialog_bar.h"
#include "toolkit/frames/bars/dock_bar.h"
#include "toolkit/frames/base/multi_doc_template.h"
#include "toolkit/frames/filters/sys_command_ex_filter.h"
#include "toolkit/frames/main/dockable_frame.h"
#include "toolkit/frames/main/mdi_frame_wnd.h"

using namespace nsSysCommandEx;

namespace {

class PadDoc : public CDocument {
  DECLARE_DYNCREATE(PadDoc)
};
IMPLEMENT_DYNCREATE(PadDoc, CDocument)
class PadView : public EdgelessView {
  DECLARE_DYNCREATE(PadView)
};
IMPLEMENT_DYNCREATE(PadView, CView)

// The MDI child a floating bar takes in its MDI-child form, made without resources.
class HolderChild : public CMDIChildWnd {
  DECLARE_DYNCREATE(HolderChild)
public:
  BOOL LoadFrame(UINT, DWORD dwStyle, CWnd* pParent, CCreateContext*) override {
    if (!Create(nullptr, "Holder", dwStyle | WS_CHILD, rectDefault, static_cast<CMDIFrameWnd*>(pParent))) return FALSE;
    auto* dock = new SECDockBar;
    dock->m_bAutoDelete = TRUE;
    dock->m_bFloating = TRUE;
    return dock->Create(this, WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, AFX_IDW_DOCKBAR_FLOAT);
  }
};
IMPLEMENT_DYNCREATE(HolderChild, CMDIChildWnd)

class DockableCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend(1024, 768);
    platform::headless::ResetModalScript();
    app = new CWinApp("ScxFrames");
    templ = new SECMultiDocTemplate(0, RUNTIME_CLASS(PadDoc), RUNTIME_CLASS(SECDockableFrame), RUNTIME_CLASS(PadView));
    app->AddDocTemplate(templ);
    mdi = new SECMDIFrameWnd;
    ASSERT_TRUE(mdi->Create(nullptr, "Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(20, 20, 820, 620)));
    CREATESTRUCT cs{};
    ASSERT_TRUE(mdi->CreateClient(&cs, nullptr));
    mdi->m_pFloatingMDIChildClass = RUNTIME_CLASS(HolderChild);
    mdi->EnableDocking(CBRS_ALIGN_ANY);
    bar = new SECFrameBar;
    bar->m_bAutoDelete = TRUE;
    ASSERT_TRUE(bar->Create(mdi, "Pad", WS_CHILD | WS_VISIBLE | CBRS_ALIGN_LEFT, CBRS_EX_FILLCHILD, 1300));
    bar->m_szMRUVertDock = CSize(200, 300);
    bar->m_szMRUHorzDock = CSize(300, 120);
    bar->m_szMRUFloat = CSize(260, 200);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    mdi->DockControlBar(bar, (UINT)AFX_IDW_DOCKBAR_LEFT);
    CDocument* doc = templ->CreateNewDocument();
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(PadView);
    context.m_pCurrentDoc = doc;
    frame = new SECDockableFrame;
    ASSERT_TRUE(frame->Create(nullptr, "Pad", WS_CHILD | WS_VISIBLE | WS_CAPTION, CRect(0, 0, 200, 300), bar, nullptr, 0,
                              &context));
    frame->EnableExtendedCommands(1);
    mdi->RecalcLayout();
    platform::headless::PumpUntilIdle();
  }
  void TearDown() override {
    if (::IsWindow(mdi->m_hWnd)) mdi->DestroyWindow();
    MSG quit;
    while (::PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    delete app;
    platform::headless::ResetModalScript();
  }
  int State() { return probe.GetWindowState(frame); }
  // Opens the state menu through the window and picks a state from it.
  void Choose(int code) {
    platform::headless::ScriptModalAnswer("PopupMenu", code);
    ScxCommand c;
    c.hWnd = frame->m_hWnd;
    c.pt = CPoint(400, 300);
    c.nFlags = scxPosValid;
    SendSysCommandEx(scxShowStateMenu, c);
    platform::headless::PumpUntilIdle();
  }

  CWinApp* app = nullptr;
  SECMultiDocTemplate* templ = nullptr;
  SECMDIFrameWnd* mdi = nullptr;
  SECFrameBar* bar = nullptr;
  SECDockableFrame* frame = nullptr;
  ScxMsgFilter probe;
};

TEST_F(DockableCommandsTest, TheStateMenuMovesTheFrameBetweenEdgesAndFloating) {
  EXPECT_EQ(State(), scxDockedLeft);
  struct Step {
    int choose;
    int state;
  };
  const Step steps[] = {{scxDockedTop, scxDockedTop},
                        {scxDockedRight, scxDockedRight},
                        {scxFloating, scxFloating},
                        {scxDockedBottom, scxDockedBottom},
                        {scxDockedLeft, scxDockedLeft}};
  for (const Step& s : steps) {
    Choose(s.choose);
    EXPECT_EQ(State(), s.state) << s.choose;
    EXPECT_EQ(bar->IsFloating() != FALSE, s.state == scxFloating);
  }
  // The menu the frame shows checks its place.
  HMENU menu = probe.CreateStateMenu(frame);
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(::GetMenuState(menu, scxDocked, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_TRUE(::GetMenuState(::GetSubMenu(menu, 4), scxDockedLeft, MF_BYCOMMAND) & MF_CHECKED);
  ::DestroyMenu(menu);
}

TEST_F(DockableCommandsTest, RightDoubleClicksOnTheCaptionToggleBetweenMdiChildAndDocked) {
  // The right double click as the layer delivers it to the frame's window procedure, on its caption.
  auto rightDoubleClick = [&] {
    CRect window;
    frame->GetWindowRect(&window);
    CPoint caption(window.left + 40, window.top + 6);
    ASSERT_EQ(frame->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(caption.x, caption.y)), HTCAPTION);
    frame->SendMessage(WM_NCRBUTTONDBLCLK, HTCAPTION, MAKELPARAM(caption.x, caption.y));
    platform::headless::PumpUntilIdle();
  };
  EXPECT_EQ(State(), scxDockedLeft);
  rightDoubleClick();
  EXPECT_EQ(State(), scxMdiNormal);
  CWnd* holder = bar->GetParentFrame();
  ASSERT_TRUE(holder && holder->IsKindOf(RUNTIME_CLASS(HolderChild)));
  // As an MDI child it takes the MDI states from its menu; the holder follows.
  Choose(scxMdiMaximized);
  EXPECT_EQ(State(), scxMdiMaximized);
  EXPECT_TRUE(holder->IsZoomed());
  Choose(scxMdiNormal);
  EXPECT_EQ(State(), scxMdiNormal);
  // A second double click docks it again, at the frame's choice of edge.
  rightDoubleClick();
  EXPECT_EQ(probe.GetStateClass(State()), scxDocked);
  EXPECT_FALSE(bar->IsFloating());
}

}  // namespace
