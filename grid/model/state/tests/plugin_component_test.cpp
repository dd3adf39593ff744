/*
 * Drives plug-ins through a real host window on the headless backend. The host offers each message
 * to its plug-ins in list order and then, unless one marked it handled, runs its own handler. Both
 * sides append to one shared log, so a test compares the log to see who ran and in what order.
 * Plug-ins must be plugged in to get the host's handle, and separately added to the host's list to
 * be offered messages.
 */
#include "grid/model/state/plugin_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless.h"

namespace {

// Shared by all tests of the fixture, hence emptied in SetUp.
std::vector<std::string> g_log;

// A served window that offers each message to its plug-ins first, as the grid does.
class CHostWnd : public CWnd {
public:
  std::vector<CGXPluginComponent*> plugins;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    for (CGXPluginComponent* p : plugins) {
      LRESULT result = 0;
      p->HandleMessage(message, wParam, lParam, &result);
      // The flags are read right after the call because the plug-in's next message clears them. A
      // handled message returns the plug-in's result at once, so neither later plug-ins nor the
      // host see it.
      if (p->m_bMessageHandled) return result;
      // Stopping only ends the loop: the host still handles the message below.
      if (p->m_bStopOtherPlugins) break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
  afx_msg void OnKeyDown(UINT nChar, UINT, UINT) { g_log.push_back("host key " + std::to_string(nChar)); }
  LRESULT OnUser(WPARAM, LPARAM) {
    g_log.push_back("host user");
    return 1;
  }

protected:
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHostWnd, CWnd)
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_USER + 1, &CHostWnd::OnUser)
END_MESSAGE_MAP()

class CWatchPlugin : public CGXPluginComponent {
public:
  explicit CWatchPlugin(std::string name, bool stop = false) : m_name(std::move(name)), m_stop(stop) {}
  afx_msg void OnKeyDown(UINT nChar, UINT, UINT) {
    // Runs on the host's window: the plug-in sees it as its own.
    CRect rc;
    // Works through the handle copied by PlugIn; the logged width is therefore the host's.
    GetClientRect(&rc);
    g_log.push_back(m_name + " key " + std::to_string(nChar) + " " + std::to_string(rc.Width()));
    m_bStopOtherPlugins = m_stop;
  }
  LRESULT OnUser(WPARAM wParam, LPARAM) {
    g_log.push_back(m_name + " user");
    m_bMessageHandled = TRUE;
    // Doubling the argument lets a test tell this result from the host's constant 1.
    return LRESULT(wParam) * 2;
  }

protected:
  DECLARE_MESSAGE_MAP()

private:
  std::string m_name;
  bool m_stop;
};

BEGIN_MESSAGE_MAP(CWatchPlugin, CGXPluginComponent)
  ON_WM_KEYDOWN()
  ON_MESSAGE(WM_USER + 1, &CWatchPlugin::OnUser)
END_MESSAGE_MAP()

class PluginTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::UseHeadlessBackend();
    g_log.clear();
    ASSERT_TRUE(host.CreateEx(0, nullptr, "grid", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr));
  }
  void TearDown() override {
    host.plugins.clear();  // the plug-ins of a test are gone with it
    host.DestroyWindow();
    CWnd::DeleteTempMap();
  }
  CHostWnd host;
};

TEST_F(PluginTest, APluginSeesTheHostsMessagesAndCanStopItsHandling) {
  CWatchPlugin plugin("plugin");
  EXPECT_EQ(plugin.PlugIn(&host), 1);
  EXPECT_EQ(plugin.m_hWnd, host.m_hWnd);
  host.plugins.push_back(&plugin);

  host.SendMessage(WM_KEYDOWN, 'A');
  // 'A' is 65, and 120 is the width the host was created with; the plug-in's entry comes first.
  EXPECT_EQ(g_log, (std::vector<std::string>{"plugin key 65 120", "host key 65"}));
  g_log.clear();
  EXPECT_EQ(host.SendMessage(WM_USER + 1, 21), 42);  // handled: the host never sees it
  EXPECT_EQ(g_log, (std::vector<std::string>{"plugin user"}));
}

TEST_F(PluginTest, AStoppingPluginKeepsLaterPluginsOut) {
  CWatchPlugin first("first", true), second("second");
  first.PlugIn(&host);
  second.PlugIn(&host);
  host.plugins = {&first, &second};
  host.SendMessage(WM_KEYDOWN, 'B');
  // The second plug-in is missing from the log, yet the host's entry is there: stopping other
  // plug-ins does not mark the message handled.
  EXPECT_EQ(g_log, (std::vector<std::string>{"first key 66 120", "host key 66"}));
}

TEST_F(PluginTest, UnmappedMessagesAreNotTakenAndFlagsStartClear) {
  CWatchPlugin plugin("plugin");
  plugin.PlugIn(&host);
  // Stale flags from an earlier message must not survive a message that no entry takes.
  plugin.m_bMessageHandled = plugin.m_bStopOtherPlugins = TRUE;
  LRESULT result = 5;
  EXPECT_FALSE(plugin.HandleMessage(WM_USER + 7, 0, 0, &result));
  EXPECT_FALSE(plugin.m_bMessageHandled);
  EXPECT_FALSE(plugin.m_bStopOtherPlugins);
  // The window object's own handlers are not the plug-in's: the host's last messages stay with the host.
  EXPECT_FALSE(plugin.HandleMessage(WM_NCDESTROY, 0, 0, &result));
  EXPECT_FALSE(plugin.HandleMessage(WM_HSCROLL, 0, 0, &result));
  EXPECT_TRUE(plugin.HandleMessage(WM_USER + 1, 3, 0, &result));
  // The argument 3 doubled, delivered through the result pointer.
  EXPECT_EQ(result, 6);
  EXPECT_TRUE(plugin.m_bMessageHandled);
}

TEST_F(PluginTest, PluggingIntoNothingAndDeletingLeaveWindowsAlone) {
  CWatchPlugin detached("none");
  EXPECT_EQ(detached.PlugIn(nullptr), 1);
  EXPECT_EQ(detached.m_hWnd, nullptr);

  // Allocated on the heap so that it can be deleted while the host window still exists.
  auto* plugin = new CWatchPlugin("plugin");
  plugin->PlugIn(&host);
  host.plugins.push_back(plugin);
  // The host keeps plain pointers, so the plug-in leaves the list before it is deleted.
  host.plugins.clear();
  delete plugin;
  EXPECT_TRUE(IsWindow(host.m_hWnd));
  // The permanent handle map must still lead to the host object, although the deleted plug-in held
  // the same handle.
  EXPECT_EQ(CWnd::FromHandlePermanent(host.m_hWnd), &host);
  host.SendMessage(WM_KEYDOWN, 'C');
  EXPECT_EQ(g_log, (std::vector<std::string>{"host key 67"}));
  EXPECT_TRUE(CGXPluginComponent().IsKindOf(RUNTIME_CLASS(CWnd)));
}

}  // namespace
