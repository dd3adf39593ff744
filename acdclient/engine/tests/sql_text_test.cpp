// The SQL texts the queries build, compared with the service's statements for ordinary names, and the escaping of
// names that hold quotes or backslashes (no server needed: unconnected sessions escape for UTF-8).
#include <gtest/gtest.h>

#include "acdclient/engine/session/connection.h"
#include "acdclient/engine/queries/query_modified.h"
#include "acdclient/engine/queries/query_serv_list.h"
#include "acdclient/engine/queries/query_time.h"
#include "acdclient/engine/queries/query_tree.h"

// A session that was never connected is enough here, since BuildSql only assembles text. The
// change check adds up three tables' sums in one statement, so the server name has to appear in
// each of the three branches.
TEST(SqlTextTest, ChangeCheckClockAndServerList) {
  AcdConnection conn;
  AcdQueryModified modified(&conn);
  EXPECT_STREQ(
      "select sum(ModSum) as ModSumTotal from (select Sum(Modified) as ModSum from stock_groups where "
      "Serv_Name=\"acd1\" union all select Sum(Modified) as ModSum from stock_agents where Serv_Name=\"acd1\" union "
      "all select Sum(Modified) as ModSum from stock_relations where Serv_Name=\"acd1\") as tempTb",
      modified.BuildSql("acd1", "", ""));
  // The third argument lands in the statement as a bare number, without quotes, because the server
  // subtracts its own clock from it.
  AcdQueryTime clock(&conn);
  EXPECT_STREQ("select 1797000000-Unix_timestamp(Now())+TimeDiff, TimeDiff from stock_time where Serv_Name=\"ACD-Main\"",
               clock.BuildSql("ACD-Main", "", "1797000000"));
  AcdQueryServList list(&conn);
  EXPECT_STREQ("select Serv_Name from stock_agents union select Serv_Name from stock_groups",
               list.BuildSql("", "", ""));
  // Arguments that are filled in must leave the text as it was: the list spans all servers, so no
  // condition may appear.
  EXPECT_STREQ("select Serv_Name from stock_agents union select Serv_Name from stock_groups",
               list.BuildSql("acd1", "1", "2"));
}

TEST(SqlTextTest, TreeStatements) {
  AcdConnection conn;
  AcdQueryTreeGroup groups(&conn);
  AcdQueryTreeAgent agents(&conn);
  EXPECT_STREQ("select Group_Name from stock_groups where State=1 and Serv_Name=\"acd1\"", groups.BuildTopSql("acd1"));
  // The child statement filters by the parent's name first and the server second, the reverse of
  // the argument order.
  EXPECT_STREQ("select Agent_Name from stock_relations where Group_Name=\"101\" and State=1 and Serv_Name=\"acd1\"",
               groups.BuildChildSql("acd1", "101"));
  EXPECT_STREQ("select Agent_Name from stock_agents where State=1 and Serv_Name=\"acd1\"", agents.BuildTopSql("acd1"));
  EXPECT_STREQ("select Group_Name from stock_relations where Agent_Name=\"2001\" and State=1 and Serv_Name=\"acd1\"",
               agents.BuildChildSql("acd1", "2001"));
  // The base builds nothing.
  AcdQueryTree base(&conn);
  EXPECT_STREQ("", base.BuildTopSql("acd1"));
  EXPECT_STREQ("", base.BuildChildSql("acd1", "101"));
  EXPECT_STREQ("", base.BuildSql("acd1", "", ""));
  // The qualified call bypasses virtual dispatch, so it is AcdQuery's own Run that must return 0.
  EXPECT_EQ(0, static_cast<AcdQuery&>(base).AcdQuery::Run("acd1", "", "", nullptr));
}

TEST(SqlTextTest, NamesAreEscapedInsideTheirQuotes) {
  struct Case {
    const char* name;
    // The expected literal with its enclosing quotes: a"b, three characters, becomes a\"b between
    // quotes, six in all.
    const char* quoted;
  } cases[] = {
      {"ACD 1 (Berlin)", "\"ACD 1 (Berlin)\""},
      {"a\"b", "\"a\\\"b\""},
      {"a\\b", "\"a\\\\b\""},
      {"it's", "\"it\\'s\""},
      {"x\" or \"1\"=\"1", "\"x\\\" or \\\"1\\\"=\\\"1\""},
      {"line\nbreak\r\x1a", "\"line\\nbreak\\r\\Z\""},
      {"Zürich", "\"Zürich\""},
      {"", "\"\""},
  };
  AcdConnection conn;
  AcdQueryTreeGroup groups(&conn);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CString("select Group_Name from stock_groups where State=1 and Serv_Name=") + c.quoted,
              groups.BuildTopSql(c.name));
    // One name serves as both server and group, so a position that skipped the escaping would show
    // up.
    EXPECT_EQ(CString("select Agent_Name from stock_relations where Group_Name=") + c.quoted +
                  " and State=1 and Serv_Name=" + c.quoted,
              groups.BuildChildSql(c.name, c.name));
  }
  // An embedded NUL is escaped too, not cut off.
  CString withNul("a\0b", 3);
  // The explicit length 3 carries the NUL into the string; it comes out as a backslash and the
  // digit 0, four characters in all.
  EXPECT_STREQ("a\\0b", AcdConnection::EscapeUtf8(withNul));
  // A query without a session escapes the same way.
  AcdQueryModified detached(nullptr);
  // Find gives -1 when the text is absent, so this asks only that the escaped condition occurs
  // somewhere in the statement.
  EXPECT_NE(-1, detached.BuildSql("a\"b", "", "").Find("Serv_Name=\"a\\\"b\""));
  // With no session to send it to, a statement yields a null result instead of a crash.
  EXPECT_EQ(nullptr, detached.Execute("select 1"));
}
