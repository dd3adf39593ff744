// The end of the program while connected: a closing document's worker frees its queries without waiting for the
// views (which are being destroyed and read no data any more), the views then drop what was posted to them, and
// the settings are saved as at any end.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>

#include "acdclient/engine/session/log.h"
#include "acdclient/engine/document/view_messages.h"
#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/connection_dialog.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "acdclient/ui/views/acd_grid_views.h"
#include "acdclient/ui/views/acd_host_view.h"
#include "platform/sync/event.h"
#include "platform/sync/kernel_object.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;

namespace {

int ThreadCount() {
  int count = 0;
  if (DIR* d = opendir("/proc/self/task")) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') ++count;
    closedir(d);
  }
  return count;
}

bool WaitForClosing(const std::function<bool()>& condition) { return PumpAppUntil(condition, 60000); }

// Waits for the event while serving only the messages other threads send (none of the queued ones is dispatched),
// as the user-interface thread does while it destroys the frame.
bool WaitWithoutDispatching(HANDLE event) {
  for (int i = 0; i < 3000; ++i) {
    if (WaitForSingleObject(event, 20) == WAIT_OBJECT_0) return true;
    MSG msg;
    ::PeekMessage(&msg, nullptr, WM_APP + 0x3FFE, WM_APP + 0x3FFE, PM_NOREMOVE);
  }
  return false;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

}  // namespace

TEST(AppCloseTest, AClosingDocumentsWorkerEndsWithoutItsViewsWhichThenDropTheirDataAndTheSettingsAreSaved) {
  const TestServer& server = UseTestServer();
  ASSERT_EQ("", ExecOn(server, "DELETE FROM stock_groups; DELETE FROM stock_agents; DELETE FROM stock_relations; "
                               "DELETE FROM stock_time"));
  ASSERT_EQ("", ExecOn(server, "INSERT INTO stock_time (Serv_Name, TimeDiff) VALUES ('acdClose', 0);"
                               "INSERT INTO stock_groups (Serv_Name, Group_Name, State, Calls_inQueue, Modified) "
                               "VALUES ('acdClose', 'Big', 1, 0, 1);"
                               "INSERT INTO stock_agents (Serv_Name, Agent_Name, State, Modified) "
                               "SELECT 'acdClose', LPAD(seq, 5, '0'), 1, 1 FROM seq_1_to_2000;"
                               "INSERT INTO stock_relations (Serv_Name, Group_Name, Agent_Name, State, Status, "
                               "Timestamp, Modified) SELECT 'acdClose', 'Big', LPAD(seq, 5, '0'), 1, seq % 5, "
                               "UNIX_TIMESTAMP() - seq, 1 FROM seq_1_to_2000"));
  const std::string registry = FreshRegistry();
  SaveConnection("test", "127.0.0.1", server.user, server.password);
  const std::string logPath = (LPCTSTR)theLog.GetPath();
  const size_t logStart = ReadFile(logPath).size();
  // Started without a session (the dialog cancelled), which counts the threads that outlive any session; then
  // connected.
  platform::headless::ResetModalScript();
  auto answer = [](int button) {
    ScriptModal("Dialog", [button](ModalEvent& e, bool& answered) -> LRESULT {
      answered = false;
      ClickItem(DialogItem(e, button));
      return 0;
    });
  };
  answer(IDC_CANCEL);
  ASSERT_TRUE(StartApp());
  CAcdDocMenuHandler* doc = Doc();
  ASSERT_TRUE(doc);
  PumpApp();
  const int threadsBefore = ThreadCount();
  answer(IDC_CONNECT);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  doc->SetPollRate(7000);
  auto* tree = dynamic_cast<CAcdTreeView*>(CWnd::FromHandlePermanent(doc->treeWnd[0]));
  auto* host = dynamic_cast<CAcdHostView*>(CWnd::FromHandlePermanent(doc->hostWnd[0]));
  ASSERT_TRUE(tree && host);
  auto* grid = dynamic_cast<CAcdGridView*>(host->GetPane(0));
  ASSERT_TRUE(grid);
  ASSERT_TRUE(WaitForClosing([&] { return doc->IsRunning() && tree->GetCount() > 0 && grid->GetRowCount() > 1; }))
      << "the groups and their page never came";

  // As the frame's destruction begins: the views stand but take no message while the worker ends.
  doc->closing = true;
  SetEvent(doc->StopEvent);
  ASSERT_TRUE(WaitWithoutDispatching(doc->WorkerFinishedEvent)) << "the worker did not end";
  EXPECT_TRUE(::IsWindow(doc->hostWnd[0]) && ::IsWindow(doc->treeWnd[0]));
  EXPECT_EQ(std::string::npos, ReadFile(logPath).find("Views did not take their last data", logStart))
      << "the worker waited for the views and kept its queries";
  EXPECT_EQ(nullptr, doc->gridQueries[0][0]);

  // What reaches the views now is dropped, acknowledged as taken: a clear leaves the page's rows, new rows leave
  // the tree, and the data posted before the worker ended is not read (its queries are gone).
  const ROWCOL rows = grid->GetRowCount();
  const UINT items = tree->GetCount();
  ResetEvent(host->GetEvent());
  ::SendMessage(host->m_hWnd, WM_ACD_REFRESH, ACD_REFRESH_CLEAR, 0);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(host->GetEvent(), 0));
  std::vector<AcdNamePair> other = {{"GOther", ""}};
  ResetEvent(tree->GetEvent());
  ::SendMessage(tree->m_hWnd, WM_ACD_REFRESH, ACD_REFRESH_DATA, (LPARAM)&other);
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(tree->GetEvent(), 0));
  PumpApp();
  EXPECT_EQ(rows, grid->GetRowCount());
  EXPECT_EQ(items, tree->GetCount());

  StopApp();
  EXPECT_TRUE(WaitForClosing([&] { return ThreadCount() <= threadsBefore; }))
      << ThreadCount() << " threads, " << threadsBefore << " before the start";
  const std::string saved = ReadFile(registry);
  EXPECT_NE(std::string::npos, saved.find("poll_rate")) << saved.substr(0, 2000);
  EXPECT_NE(std::string::npos, saved.find("7000")) << saved.substr(0, 2000);
  ExecOn(server, "DELETE FROM stock_groups; DELETE FROM stock_agents; DELETE FROM stock_relations; "
                 "DELETE FROM stock_time");
}
