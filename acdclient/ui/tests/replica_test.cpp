// The README's recipe for read-only replicas over TLS, as the fixtures run it (replica_recipe/): a primary that
// takes only encrypted connections, a replica that copies it over TLS with the primary's certificate verified, and
// the monitor's own user on both, which may only read acd_db. The monitor on the replica shows a change made on the
// primary at its next poll once the replica has it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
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

// The authority of the primary's certificate, which signed the replica's too.
std::string Authority() {
  const std::string info = getenv("VXA_PRIMARYDB_INFO");
  return info.substr(0, info.rfind('/')) + "/tls/ca.pem";
}

// The named column of the first row a statement gives root of the server, through its socket; empty when none.
std::string RootValue(const TestServer& server, const char* sql, const std::string& column) {
  MYSQL* m = mysql_init(nullptr);
  std::string value;
  if (m && mysql_real_connect(m, "localhost", "root", "", nullptr, 0, server.socket.c_str(), 0) &&
      mysql_query(m, sql) == 0) {
    if (MYSQL_RES* r = mysql_store_result(m)) {
      MYSQL_ROW row = mysql_fetch_row(r);
      MYSQL_FIELD* fields = mysql_fetch_fields(r);
      for (unsigned i = 0; row && i < mysql_num_fields(r); ++i)
        if (column == fields[i].name && row[i]) value = row[i];
      mysql_free_result(r);
    }
  }
  if (m) mysql_close(m);
  return value;
}

// The grants of the session's user.
std::vector<std::string> Grants(AcdConnection& conn) {
  std::vector<std::string> grants;
  MYSQL_RES* r = conn.Query("show grants");
  while (MYSQL_ROW row = r ? mysql_fetch_row(r) : nullptr) grants.push_back(row[0]);
  if (r) mysql_free_result(r);
  return grants;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The primary's position, and the replica's wait for it (0 once the replica has applied it).
std::string PrimaryPosition(AcdConnection& primary) { return QueryValue(primary, "select @@global.gtid_binlog_pos"); }
bool ReplicaReaches(AcdConnection& replica, const std::string& position) {
  return QueryValue(replica, "select master_gtid_wait('" + position + "', 60)") == "0";
}

}  // namespace

TEST(AppReplicaTest, TheRecipeGivesATlsReplicaWhoseChangesShowAtTheNextPoll) {
  const TestServer& replicaServer = UseTestServer();
  TestServer primaryServer;
  ASSERT_TRUE(ReadServerInfo(getenv("VXA_PRIMARYDB_INFO"), &primaryServer));
  const std::string primaryHost = "127.0.0.1:" + std::to_string(primaryServer.port);
  const std::string replicaHost = "127.0.0.1:" + std::to_string(replicaServer.port);
  {
    // The primary takes no connection in clear text.
    OptionFileHome plain("");
    AcdConnection conn;
    EXPECT_EQ(0, conn.Connect(primaryHost.c_str(), primaryServer.user.c_str(), primaryServer.password.c_str()));
    EXPECT_EQ((int)AcdConnectCause::AccessDenied, (int)conn.GetFailure().cause) << (LPCTSTR)conn.GetError();
  }
  OptionFileHome home("[client]\nssl-ca = " + Authority() + "\n");
  AcdConnection primary, replica;
  ASSERT_EQ(1, primary.Connect(primaryHost.c_str(), primaryServer.user.c_str(), primaryServer.password.c_str()))
      << (LPCTSTR)primary.GetError();
  ASSERT_EQ(1, replica.Connect(replicaHost.c_str(), replicaServer.user.c_str(), replicaServer.password.c_str()))
      << (LPCTSTR)replica.GetError();
  ASSERT_TRUE(ReplicaReaches(replica, PrimaryPosition(primary)));
  EXPECT_EQ("1", QueryValue(replica, "select @@global.read_only"));
  // The replica reads the primary over TLS and checks its certificate.
  for (const char* column : {"Slave_IO_Running", "Slave_SQL_Running", "Master_SSL_Allowed",
                             "Master_SSL_Verify_Server_Cert"})
    EXPECT_EQ("Yes", RootValue(replicaServer, "SHOW SLAVE STATUS", column)) << column;
  for (const std::string& host : {primaryHost, replicaHost}) {
    SCOPED_TRACE(host);
    // The monitor's user reads acd_db and nothing else, on both, encrypted.
    AcdConnection monitor;
    ASSERT_EQ(1, monitor.Connect(host.c_str(), "monitor", "monitor-pw")) << (LPCTSTR)monitor.GetError();
    const std::string transport = (LPCTSTR)monitor.GetTransport();
    EXPECT_EQ(0u, transport.find("encrypted (TLSv1.")) << transport;
    const std::vector<std::string> grants = Grants(monitor);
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
  unsigned error = 0;
  CString errorText;
  primary.Query("UPDATE stock_groups SET Calls_inQueue = 7, Modified = Modified + 1 "
                "WHERE Serv_Name = 'acd1' AND Group_Name = '101'",
                &error, &errorText);
  ASSERT_EQ(0u, error) << (LPCTSTR)errorText;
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

// The README's recipe is the one the fixtures run, block by block as it stands there.
TEST(AppReplicaTest, TheReadmeShowsTheRecipeAsTheFixturesRunIt) {
  const std::string source = getenv("VXA_SOURCE_DIR");
  const std::string readme = ReadFile(source + "/README.md");
  for (const char* block : {"primary.cnf", "primary.sh", "replica.cnf", "copy.sh", "replica.sh"}) {
    std::istringstream lines(ReadFile(source + "/acdclient/ui/tests/replica_recipe/" + block));
    std::string indented;
    for (std::string line; std::getline(lines, line);) indented += "    " + line + "\n";
    EXPECT_FALSE(indented.empty()) << block;
    EXPECT_NE(std::string::npos, readme.find(indented)) << block << ":\n" << indented;
  }
}
