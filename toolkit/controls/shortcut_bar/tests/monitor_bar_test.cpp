// The monitor's use: a shortcut bar of two views as the left pane of a frame's splitter, bar 0 open, a click on the
// other label asking the activation hook before its view becomes the frame's active view with the focus.
#include <gtest/gtest.h>

#include "platform/backend/headless.h"
#include "platform/framework/frames/frame_wnd.h"
#include "platform/framework/frames/splitter_wnd.h"
#include "platform/gdi/text/font.h"
#include "platform/window/input.h"
#include "test_views.h"

using namespace shortcut_test;

namespace {

// The monitor's bar of trees: it adds its two views, opens bar 0 and tracks which bar is active through the hook.
class BasicBar : public SECShortcutBar {
  DECLARE_DYNCREATE(BasicBar)
public:
  SECBar* m_pActiveBar = nullptr;
  std::vector<std::string>* m_log = nullptr;

  void CreateTrees(CCreateContext* pContext) {
    AddBar(RUNTIME_CLASS(RowsView), "ACD Groups", pContext, FALSE, -1);
    AddBar(RUNTIME_CLASS(AgentsView), "ACD Agents", pContext, FALSE, -1);
    m_pActiveBar = GetBar(0);
    if (GetBarCount() > 0) ActivateBar(0);
    SetAlignStyle(1);
  }
  BOOL CanActivateBar(int nIndex) override {
    SECBar* pBar = GetBar(nIndex);
    if (m_log) m_log->push_back("can " + std::to_string(nIndex));
    if (pBar != m_pActiveBar) m_pActiveBar = pBar;
    return TRUE;
  }
  void PostNcDestroy() override { delete this; }  // a splitter pane, made through its class
};
IMPLEMENT_DYNCREATE(BasicBar, SECShortcutBar)

class MonitorFrame : public CFrameWnd {
public:
  CSplitterWnd m_split;
  BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override {
    if (!m_split.CreateStatic(this, 1, 2)) return FALSE;
    return m_split.CreateView(0, 0, RUNTIME_CLASS(BasicBar), CSize(180, 100), pContext) &&
           m_split.CreateView(0, 1, RUNTIME_CLASS(RowsView), CSize(100, 100), pContext);
  }
  BasicBar* Bar() { return static_cast<BasicBar*>(m_split.GetPane(0, 0)); }
};

// Records every activation of the views, so the order of hook and activation shows.
std::vector<std::string> g_log;

TEST(MonitorBarTest, TwoViewsInASplitterPaneFollowTheClickedLabel) {
  platform::UseHeadlessBackend();
  platform::ResetInputState();
  platform::UseTestFont(true);
  g_log.clear();
  auto* frame = new MonitorFrame;
  ASSERT_TRUE(frame->Create(nullptr, "Monitor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 600, 420)));
  BasicBar* bar = frame->Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetAlignStyle(), (DWORD)SCB_ALIGN_VERT);  // added by the seven-argument form

  CCreateContext context;
  context.m_pCurrentFrame = frame;
  bar->m_log = &g_log;
  bar->CreateTrees(&context);
  ASSERT_EQ(bar->GetBarCount(), 2);
  CWnd* groups = bar->GetBar(0)->GetWnd();
  CWnd* agents = bar->GetBar(1)->GetWnd();
  ASSERT_TRUE(groups && agents);
  EXPECT_EQ(groups->GetDlgCtrlID(), 60160);
  EXPECT_EQ(agents->GetDlgCtrlID(), 60161);
  EXPECT_TRUE(groups->IsKindOf(RUNTIME_CLASS(RowsView)));
  EXPECT_TRUE(agents->IsKindOf(RUNTIME_CLASS(AgentsView)));
  EXPECT_EQ(bar->GetOpenBar(), 0);
  EXPECT_EQ(frame->GetActiveView(), groups);
  EXPECT_TRUE(groups->IsWindowVisible());
  EXPECT_FALSE(agents->IsWindowVisible());
  EXPECT_TRUE(g_log.empty());  // ActivateBar itself asks no hook

  // The pane's layout: labels at the top and bottom, the groups view between them, across the pane.
  CRect client;
  bar->GetClientRect(&client);
  EXPECT_EQ(bar->GetBar(0)->GetLabelRect(), CRect(0, 0, client.right, 20));
  EXPECT_EQ(bar->GetBar(0)->GetRect(), CRect(0, 20, client.right, client.bottom - 20));
  frame->UpdateWindow();
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("shortcut_bar_monitor.png")));

  platform::headless::Click(bar->m_hWnd, bar->GetBar(1)->GetLabelRect().CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(g_log, std::vector<std::string>{"can 1"});
  EXPECT_EQ(bar->m_pActiveBar, bar->GetBar(1));
  EXPECT_EQ(bar->GetOpenBar(), 1);
  EXPECT_EQ(frame->GetActiveView(), agents);
  EXPECT_EQ(CWnd::GetFocus(), agents);
  EXPECT_TRUE(agents->IsWindowVisible());
  EXPECT_FALSE(groups->IsWindowVisible());
  EXPECT_EQ(bar->GetBar(1)->GetRect(), CRect(0, 40, client.right, client.bottom));
  frame->UpdateWindow();
  platform::headless::PumpUntilIdle();
  EXPECT_TRUE(platform::headless::SnapshotWindow(frame->m_hWnd, SnapshotPath("shortcut_bar_monitor_agents.png")));

  // The open bar's label asks the hook but changes nothing.
  g_log.clear();
  platform::headless::Click(bar->m_hWnd, bar->GetBar(1)->GetLabelRect().CenterPoint());
  platform::headless::PumpUntilIdle();
  EXPECT_EQ(g_log, std::vector<std::string>{"can 1"});
  EXPECT_EQ(frame->GetActiveView(), agents);

  frame->DestroyWindow();
  platform::UseTestFont(false);
}

}  // namespace
