// The monitor on a read-only replica of the database, as its own user that may only read acd_db: a change made on
// the primary shows at the monitor's next poll once the replica has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "acdclient/engine/queries/query_grid.h"
#include "acdclient/engine/tests/test_server.h"
#include "acdclient/ui/resource.h"
#include "acdclient/ui/tests/app_fixture.h"
#include "platform/controls/standard/list_box.h"
#include "platform/sync/critical_section.h"
#include "platform/sync/event.h"

using namespace vxatest;
using platform::headless::ModalEvent;
using platform::headless::ScriptModal;
using platform::headless::ScriptModalAnswer;

namespace {

// What the current-status page was last handed for group 101 of acd1 (its row under the server's): its "Calls in
// Queue" cell.
std::string CallsInQueueOf101() {
  CAcdDocMenuHandler* doc = Doc();
  CriticalSectionLock lock(&doc->QueryLock);
  AcdQueryGrid* page = doc->gridQueries[0][0];
  if (!page) return "";
  for (const AcdGridRow& row : page->result.rows)
    if (row.second == "G101" && row.cells.size() > 5)
      return (LPCTSTR)row.cells[5].text;
  return "";
}

// The primary's position, and the replica's wait for it (0 once the replica has applied it).
std::string PrimaryPosition(AcdConnection& primary) { return QueryValue(primary, "select @@global.gtid_binlog_pos"); }
bool ReplicaReaches(AcdConnection& replica, const std::string& position) {
  return QueryValue(replica, "select master_gtid_wait('" + position + "', 60)") == "0";
}

}  // namespace

TEST(AppReplicaTest, AChangeOnThePrimaryShowsAtTheNextPollAfterTheReplicaHasIt) {
  const TestServer& replicaServer = UseTestServer();
  TestServer primaryServer;
  ASSERT_TRUE(ReadServerInfo(getenv("VXA_PRIMARYDB_INFO"), &primaryServer));
  const std::string primaryHost = "127.0.0.1:" + std::to_string(primaryServer.port);
  const std::string replicaHost = "127.0.0.1:" + std::to_string(replicaServer.port);
  AcdConnection primary, replica;
  ASSERT_EQ(1, primary.Connect(primaryHost.c_str(), primaryServer.user.c_str(), primaryServer.password.c_str()));
  ASSERT_EQ(1, replica.Connect(replicaHost.c_str(), replicaServer.user.c_str(), replicaServer.password.c_str()));
  ASSERT_TRUE(ReplicaReaches(replica, PrimaryPosition(primary)));
  EXPECT_EQ("1", QueryValue(replica, "select @@global.read_only"));
  {
    // The monitor's user reads acd_db and nothing else.
    AcdConnection monitor;
    ASSERT_EQ(1, monitor.Connect(replicaHost.c_str(), "monitor", "monitor-pw")) << (LPCTSTR)monitor.GetError();
    std::vector<std::string> grants;
    MYSQL_RES* r = monitor.Query("show grants");
    while (MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr) grants.push_back(row[0]);
    if (r) mysql_free_result(r);
    ASSERT_EQ(2u, grants.size());
    EXPECT_EQ(0u, grants[0].find("GRANT USAGE ON *.* TO `monitor`@`%`")) << grants[0];
    EXPECT_EQ("GRANT SELECT ON `acd_db`.* TO `monitor`@`%`", grants[1]);
  }

  FreshRegistry();
  SaveConnection("replica", replicaHost, "monitor", "monitor-pw");
  platform::headless::ResetModalScript();
  ScriptModalAnswer("Dialog", IDCANCEL);
  ASSERT_TRUE(StartApp());
  // Passes only when asked for: the one after the replica has the change is the next poll.
  Doc()->SetPollRate(60000);
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    ClickItem(DialogItem(e, IDC_CONNECT));
    return 0;
  });
  ScriptModal("Dialog", [](ModalEvent& e, bool& answered) -> LRESULT {
    answered = false;
    HWND list = DialogItem(e, IDC_SERVER_LIST);
    LRESULT index = ::SendMessage(list, LB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM) "acd1");
    ::SendMessage(list, LB_SETCURSEL, (WPARAM)index, 0);
    ::SendMessage(e.hwnd, WM_COMMAND, MAKEWPARAM(IDC_SERVER_LIST, LBN_SELCHANGE), (LPARAM)list);
    ClickItem(DialogItem(e, IDOK));
    return 0;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CONNECT);
  ASSERT_EQ("acd1", std::string((LPCTSTR)Doc()->GetServerName()));
  ASSERT_TRUE(PumpAppUntil([] { return CallsInQueueOf101() == "2"; }, 30000)) << CallsInQueueOf101();
  ASSERT_EQ("", ExecOn(primaryServer, "UPDATE stock_groups SET Calls_inQueue = 7, Modified = Modified + 1 "
                                      "WHERE Serv_Name = 'acd1' AND Group_Name = '101'"));
  ASSERT_TRUE(ReplicaReaches(replica, PrimaryPosition(primary)));
  EXPECT_EQ("2", CallsInQueueOf101());
  SetEvent(Doc()->UpdateNowEvent);
  // Half the poll interval: a second pass cannot come within it.
  EXPECT_TRUE(PumpAppUntil([] { return CallsInQueueOf101() == "7"; }, 30000)) << CallsInQueueOf101();
  // Every statement of the session ran with the read-only user: no page went unrefreshed.
  CStatusBar& status = Frame()->m_wndStatusBar;
  const std::string progress = (LPCTSTR)status.GetPaneText(status.CommandToIndex(ID_INDICATOR_PROGRESS));
  EXPECT_EQ(std::string::npos, progress.find("not refreshed")) << progress;
  StopApp();
}
