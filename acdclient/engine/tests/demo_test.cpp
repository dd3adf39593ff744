// The demo database as the run command starts it: its shape, the consistency of the generated rows, and the
// simulator changing the tables every second. Uses a demo folder of its own in the build folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "acdclient/engine/tests/test_server.h"

namespace {

std::string Env(const char* name, const char* fallback) {
  const char* v = getenv(name);
  return v && *v ? v : fallback;
}

// First column of the first row as a number; -1 on failure.
long long Number(const TestServer& server, const std::string& sql) {
  MYSQL* m = mysql_init(nullptr);
  long long value = -1;
  if (mysql_real_connect(m, "127.0.0.1", server.user.c_str(), server.password.c_str(), "acd_db", server.port, nullptr,
                         0) &&
      mysql_query(m, sql.c_str()) == 0) {
    if (MYSQL_RES* res = mysql_store_result(m)) {
      MYSQL_ROW row = mysql_fetch_row(res);
      if (row && row[0]) value = atoll(row[0]);
      mysql_free_result(res);
    }
  }
  EXPECT_NE(-1, value) << sql << ": " << mysql_error(m);
  mysql_close(m);
  return value;
}

}  // namespace

TEST(DemoTest, TheDemoDatabaseHoldsConsistentDataAndChangesEverySecond) {
  std::string dir = Env("VXA_BUILD_DIR", ".") + "/testdemo";
  std::string demo = "VXA_DEMO_DIR='" + dir + "' '" + Env("VXA_SOURCE_DIR", ".") + "/scripts/demo' ";
  ASSERT_EQ(0, system(("rm -rf '" + dir + "'").c_str()));
  struct StopAtEnd {
    std::string cmd;
    ~StopAtEnd() { EXPECT_EQ(0, system(cmd.c_str())); }
  } stopAtEnd{demo + "stop >/dev/null"};
  ASSERT_EQ(0, system((demo + "start >/dev/null").c_str()));
  TestServer server;
  ASSERT_TRUE(ReadServerInfo(dir + "/server.info", &server));

  EXPECT_EQ(2, Number(server, "select count(distinct Serv_Name) from stock_groups"));
  EXPECT_EQ(12, Number(server, "select count(*) from stock_groups"));
  EXPECT_EQ(100, Number(server, "select count(*) from stock_agents"));
  EXPECT_GE(Number(server, "select count(*) from stock_cdr"), 300000);
  EXPECT_GE(Number(server, "select count(*) from stock_status"), 100000);
  EXPECT_EQ(2, Number(server, "select count(*) from stock_time"));
  // Thirty days of calls up to now.
  EXPECT_NEAR(30 * 86400, Number(server, "select max(Timestamp) - min(Timestamp) from stock_cdr"), 600);
  EXPECT_LE(Number(server, "select unix_timestamp() - max(Timestamp) from stock_cdr"), 600);
  // Every answered call was taken by an agent of its group; the others by nobody.
  EXPECT_EQ(0, Number(server, "select count(*) from stock_cdr c left join stock_relations r on r.Serv_Name=c.Serv_Name "
                              "and r.Group_Name=c.Group_Name and r.Agent_Name=c.Agent_Name where c.Call_State=0 and "
                              "r.ID is null"));
  EXPECT_EQ(0, Number(server, "select count(*) from stock_cdr where Call_State<>0 and Agent_Name<>''"));
  EXPECT_EQ(0, Number(server, "select count(*) from stock_cdr where Call_State=2 and Close_Reason not in (2, 4)"));
  // Status periods never overlap, and each present status began when the last period ended or later.
  EXPECT_EQ(0, Number(server, "select count(*) from (select TimeStart, lag(TimeEnd) over (partition by Serv_Name, "
                              "Group_Name, Agent_Name order by TimeStart) as prev from stock_status) t "
                              "where prev > TimeStart"));
  EXPECT_EQ(0, Number(server, "select count(*) from stock_relations r join (select Serv_Name, Group_Name, Agent_Name, "
                              "max(TimeEnd) as last from stock_status group by 1, 2, 3) p using (Serv_Name, "
                              "Group_Name, Agent_Name) where r.Timestamp < p.last"));
  EXPECT_EQ(0, Number(server, "select count(*) from stock_relations where Status not between 0 and 4"));

  // The simulator changes statuses and ends status periods every second (waited for, at most a minute: only a
  // hang fails); the change counters move only with membership, so the trees are not re-read for a status.
  long long groupChanges = Number(server, "select sum(Modified) from stock_groups");
  long long latest = Number(server, "select max(Timestamp) from stock_relations");
  long long periods = Number(server, "select count(*) from stock_status");
  bool changed = false;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
       !changed && std::chrono::steady_clock::now() < end;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    changed = Number(server, "select max(Timestamp) from stock_relations") > latest &&
              Number(server, "select count(*) from stock_status") > periods;
  }
  EXPECT_TRUE(changed);
  EXPECT_EQ(groupChanges, Number(server, "select sum(Modified) from stock_groups"));  // queues moved, no re-read

  // A start on data where many agents have left their groups (as an older simulator left them) brings them back;
  // the simulator may have let one go since.
  ASSERT_EQ("", ExecOn(server, "update stock_relations set State = 0 where ID % 3 = 0"));
  ASSERT_EQ(0, system((demo + "stop >/dev/null").c_str()));
  ASSERT_EQ(0, system((demo + "start >/dev/null").c_str()));
  ASSERT_TRUE(ReadServerInfo(dir + "/server.info", &server));
  EXPECT_LE(Number(server, "select count(*) from stock_relations where State = 0"), 1);
}
