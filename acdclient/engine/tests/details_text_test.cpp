// Detailed-records queries without a database: their statements, cell texts, column flags and page refresh.
#include <gtest/gtest.h>

#include "acdclient/engine/records/query_grid_call_stat_details.h"

namespace {

// The exact text BuildFilter must give for server acd1 and the two times passed in Filter below,
// which span 86400 seconds. Change one and the other has to follow, since the tests compare whole
// strings.
const char kWindow[] = "Serv_Name=\"acd1\" and Timestamp >= 1700000000 and Timestamp <= 1700086400";

AcdDetailsKey Key(int tree, const char* group, const char* agent) {
  AcdDetailsKey key;
  key.tree = tree;
  key.group = group;
  key.agent = agent;
  return key;
}

// The output starts as "untouched", so a BuildFilter that returns without writing its result fails
// the text comparison instead of passing as an empty filter.
CString Filter(AcdQueryGridCallStatDetails& query, const AcdDetailsKey* key, BOOL* ok = nullptr) {
  CString filter = "untouched";
  BOOL built = query.BuildFilter("acd1", "1700000000", "1700086400", key, &filter);
  if (ok) *ok = built;
  return filter;
}

// firstRow and rowCount are filled in for all states, although only a jump may use them: the other
// expected statements end in LIMIT 90, so a 500 or 270 leaking into them shows up.
AcdRecordOrder Order(int state, BYTE jump = 0, int direction = 1, UINT anchor = 0) {
  AcdRecordOrder order;
  order.requestState = state;
  order.jump = jump;
  order.direction = direction;
  order.anchor = anchor;
  order.firstRow = 500;
  order.rowCount = 270;
  return order;
}

}  // namespace

// The texts are compared to the last blank. A null key and a key with blank names must give the
// same filter, one that asks only for a name that is not empty.
TEST(DetailsSql, FiltersByKey) {
  AcdQueryGridDetailedCallStatGroup groups(nullptr);
  AcdQueryGridDetailedCallStatAgent agents(nullptr);
  std::string window = kWindow;
  struct Case {
    AcdQueryGridCallStatDetails* query;
    AcdDetailsKey key;
    bool useKey;
    std::string filter;
  } cases[] = {
      {&groups, {}, false, window + " and Group_Name != '' "},
      {&groups, Key(0, "", ""), true, window + " and Group_Name != '' "},
      {&groups, Key(0, "G101", ""), true, window + " and Group_Name = 101"},
      // Agent 2001 within group 101: group, agent and the answered state, in this order, the numbers bare.
      {&groups, Key(0, "G101", "A2001"), true,
       window + " and Group_Name = 101 and Agent_Name = 2001 and Call_State= 0"},
      {&agents, {}, false, "Call_State=0 and " + window + " and Agent_Name != '' "},
      {&agents, Key(1, "", "A2001"), true, "Call_State=0 and " + window + " and Agent_Name = 2001 and Call_State= 0"},
      {&agents, Key(1, "G101", "A2001"), true,
       "Call_State=0 and " + window + " and Group_Name = 101 and Agent_Name = 2001 and Call_State= 0"},
      // The prefix goes once, from the front only; a name without it is taken as it is.
      {&groups, Key(0, "101", ""), true, window + " and Group_Name = 101"},
  };
  // useKey separates the null pointer from a key that is present but blank; both reach BuildFilter
  // as different arguments.
  for (const Case& c : cases) {
    BOOL ok = FALSE;
    EXPECT_EQ(Filter(*c.query, c.useKey ? &c.key : nullptr, &ok).str(), c.filter);
    EXPECT_TRUE(ok);
  }
}

// Only a name made of plain digits, after its one-letter prefix is gone, stands bare. A sign, an
// exponent or trailing text makes it a quoted string, and a quote inside gets a backslash: G5"G
// loses its G and becomes "5\"G". A lone G leaves an empty quoted name, which is still a condition
// and not the same as having no group.
TEST(DetailsSql, NamesThatAreNotNumbersStandQuotedAndEscaped) {
  AcdQueryGridDetailedCallStatGroup groups(nullptr);
  AcdQueryGridDetailedCallStatAgent agents(nullptr);
  std::string window = kWindow;
  struct Case {
    const char* group;
    const char* agent;
    std::string condition;  // after the window
  } cases[] = {
      {"GSales", "", " and Group_Name = \"Sales\""},
      {"GSales", "AAnn", " and Group_Name = \"Sales\" and Agent_Name = \"Ann\" and Call_State= 0"},
      {"G101 or 1=1", "", " and Group_Name = \"101 or 1=1\""},
      {"GG101", "", " and Group_Name = \"G101\""},
      {"G", "", " and Group_Name = \"\""},
      {"G5\"G", "", " and Group_Name = \"5\\\"G\""},
      {"G101", "A-1", " and Group_Name = 101 and Agent_Name = \"-1\" and Call_State= 0"},
      {"G1e3", "", " and Group_Name = \"1e3\""},
      {"G101", "A2001\"; drop table x", " and Group_Name = 101 and Agent_Name = \"2001\\\"; drop table x\" and Call_State= 0"},
  };
  // Both queries get the same key, so their filters may differ only by the agents' leading
  // Call_State=0. The key's tree stays 0 even for the agents query, hence the names alone decide
  // the conditions.
  for (const Case& c : cases) {
    BOOL ok = FALSE;
    AcdDetailsKey key = Key(0, c.group, c.agent);
    EXPECT_EQ(Filter(groups, &key, &ok).str(), window + c.condition) << c.group << " / " << c.agent;
    EXPECT_TRUE(ok);
    EXPECT_EQ(Filter(agents, &key, &ok).str(), "Call_State=0 and " + window + c.condition);
  }
}

// The server name is text within double quotes, so each quote in it has to come out with a
// backslash before it. The times are passed as strings too but stand bare.
TEST(DetailsSql, EscapesTheServerName) {
  AcdQueryGridDetailedCallStatGroup groups(nullptr);
  CString filter;
  ASSERT_TRUE(groups.BuildFilter("a\" or \"1\"=\"1", "1", "2", nullptr, &filter));
  EXPECT_EQ(filter.str(), "Serv_Name=\"a\\\" or \\\"1\\\"=\\\"1\" and Timestamp >= 1 and Timestamp <= 2 and Group_Name != '' ");
}

// "F" and "R " are short markers for the filter and the text put in front of it, which makes their
// places in the statement visible. The blank after R belongs to the argument, as the statement
// adds none.
TEST(DetailsSql, StatementsByRequestState) {
  AcdQueryGridDetailedCallStatGroup groups(nullptr);
  AcdQueryGridDetailedCallStatAgent agents(nullptr);
  const std::string g = "select Group_Name, Timestamp, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, "
                        "CONCAT( Call_State, Close_Reason ) as CallReason, ID  from stock_cdr r where R F";
  // Builds the condition that leaves one row per call: a record stays only if no record with the
  // same Call_GUID and a lower ID meets the same filter. With IDs 5 and 9 for one call, 5 stays
  // and 9 goes. R is absent here because it stands in the outer statement only. The agents'
  // statements have no such condition, so they list each matching record.
  auto first = [](const std::string& where) {
    return " and not exists (select 1 from stock_cdr d where " + where + " and d.Call_GUID=r.Call_GUID and d.ID<r.ID)";
  };
  const std::string a = "select Agent_Name, Timestamp, Group_Name, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, "
                        "CONCAT( Call_State, Close_Reason ) as CallReason, ID  from stock_cdr where R F";
  // State 1 reads from the highest ID down and state 2 from the lowest up. State 3 either jumps by
  // row offset or steps from the anchor: direction 0 takes higher IDs in ascending order,
  // direction 1 lower IDs in descending order, so that LIMIT 90 keeps the rows nearest to the
  // anchor.
  struct Case {
    AcdRecordOrder order;
    std::string groupsSql, agentsSql;
  } cases[] = {
      {Order(1), g + first("F") + " Order by ID DESC LIMIT 90", a + " Order by ID DESC LIMIT 90"},
      {Order(2), g + first("F") + " Order by ID LIMIT 90", a + " Order by ID LIMIT 90"},
      {Order(3, 1), g + first("F") + " Order by ID LIMIT 500,270", a + " Order by ID LIMIT 500,270"},
      // A step's anchor bounds the call's earlier records too: the first record of a call beyond the anchor.
      {Order(3, 0, 0, 4711), g + " and ID > 4711" + first("F and ID > 4711") + " Order by ID LIMIT 90",
       a + " and ID > 4711 Order by ID LIMIT 90"},
      {Order(3, 0, 1, 4711), g + " and ID < 4711" + first("F and ID < 4711") + " Order by ID DESC LIMIT 90",
       a + " and ID < 4711 Order by ID DESC LIMIT 90"},
  };
  // One order goes through both queries, which shows that they share the ordering and limit and
  // differ in their columns and in the one-row-per-call condition.
  for (const Case& c : cases) {
    EXPECT_EQ(groups.BuildRecordsSql("F", c.order, "R ").str(), c.groupsSql);
    EXPECT_EQ(agents.BuildRecordsSql("F", c.order, "R ").str(), c.agentsSql);
  }
  // A jump into a whole window skips the later records of repeated ids instead of looking up every record.
  EXPECT_EQ(groups.BuildRecordsSql("F", Order(3, 1), "R ", true).str(),
            "select Group_Name, Timestamp, Caller_Usur, Agent_Name, Queue_Dur, Call_Dur, CONCAT( Call_State, "
            "Close_Reason ) as CallReason, ID  from stock_cdr r force index (primary) where R F and ID not in (select "
            "c.ID from (select concat(Call_GUID) as Call_GUID from stock_cdr group by Call_GUID having count(*) > 1) "
            "as dupTb straight_join stock_cdr c on c.Call_GUID=dupTb.Call_GUID where F and exists (select 1 from "
            "stock_cdr d where F and d.Call_GUID=c.Call_GUID and d.ID<c.ID)) Order by ID LIMIT 500,270");
  // The flag for a whole window changes jumps only; the first page keeps the statement it has
  // without the flag.
  EXPECT_EQ(groups.BuildRecordsSql("F", Order(1), "R ", true).str(), cases[0].groupsSql);
  // The total in a statement of its own, whatever the order.
  EXPECT_EQ(agents.BuildCountSql("F", "R ", false).str(), "select count(*) from stock_cdr where R F");
  // With the flag set the count also names the index to use, and the empty second argument leaves
  // nothing between "where" and the filter.
  EXPECT_EQ(agents.BuildCountSql("F", "", true).str(),
            "select count(*) from stock_cdr force index (primary) where F");
  // Groups count calls, not records, to agree with their one row per call.
  EXPECT_EQ(groups.BuildCountSql("F", "R ", false).str(), "select count(DISTINCT Call_GUID) from stock_cdr where R F");
  // The same number of calls by subtraction: all records, less the surplus records of ids that
  // occur more than once. With 10 records of which 3 share one id, that is 10 - (3 - 1) = 8.
  EXPECT_EQ(groups.BuildCountSql("F", "", true).str(),
            "select (select count(*) from stock_cdr force index (serv_group_time) where F) - (select count(*) - "
            "count(DISTINCT c.Call_GUID) from (select concat(Call_GUID) as Call_GUID from stock_cdr group by "
            "Call_GUID having count(*) > 1) as dupTb straight_join stock_cdr c on c.Call_GUID=dupTb.Call_GUID "
            "where F)");
}

// Durations are rounded to the nearest second, so 59.5 gives 00:01:00 and 59.4 gives 00:00:59,
// while column 9 cuts 12.7 down to 12. Hours run on past a day: 90061 is 25 hours, 1 minute and 1
// second.
TEST(DetailsCells, TextsOfARecord) {
  AcdQueryGridDetailedCallStatGroup query(nullptr);
  // A record carries both a float and an integer. Columns 0 and 7 are tested through the integer,
  // the others through the float, with one row filling both to show that column 1 takes the float.
  auto record = [](float value, int number) {
    AcdStatusRecord r;
    r.value = value;
    r.number = number;
    return r;
  };
  // The limits differ by column. A duration is held at 2147483647 seconds, which is 596523:14:07,
  // whereas columns 1 and 9 stop at 2147483520, the largest float below 2 to the power of 31.
  struct Case {
    int column;
    AcdStatusRecord record;
    const char* text;
    BYTE notAnswered;  // after a close-reason column
  } cases[] = {
      {1, record(101, 1700000000), "G101", 0},
      {3, record(0, 0), "", 0},
      {3, record(2001, 0), "A2001", 0},
      {4, record(0, 0), "", 0},
      {4, record(59.5f, 0), "00:01:00", 0},
      {5, record(59.4f, 0), "00:00:59", 0},
      {5, record(90061, 0), "25:01:01", 0},
      {6, record(0, 0), "Closed By Caller/Agent", 0},
      {6, record(1, 0), "Closed By Caller/Agent", 0},
      {6, record(24, 0), "Rejected Overflow", 1},
      {6, record(22, 0), "Rejected Timeout", 1},
      {6, record(10, 0), "Abandoned", 1},
      {6, record(23, 0), "", 0},
      {7, record(0, 100042), "100042", 0},
      {9, record(12.7f, 0), "12", 0},
      // Figures out of range: a negative wait shows none, values beyond an int are held, never cast over.
      {4, record(-9.0f, 0), "00:00:00", 0},
      {5, record(2147483647.0f, 0), "596523:14:07", 0},
      {1, record(1e17f, 0), "G2147483520", 0},
      {9, record(-1e30f, 0), "-2147483520", 0},
  };
  for (const Case& c : cases) {
    // Set to the opposite of the expected value, so that a column 6 which never writes the flag
    // fails.
    query.notAnswered = 1 - c.notAnswered;
    EXPECT_EQ(query.FormatCell(c.column, TRUE, c.record).str(), c.text) << "column " << c.column;
    // The flag is checked for column 6 only; for the others the value set above has no meaning.
    if (c.column == 6) {
      EXPECT_EQ(query.notAnswered, c.notAnswered) << c.text;
    }
  }
  // Local date and time of the time stamp: the month's name, then the date and the time.
  tzset();
  // The expected text is made with the machine's own zone, so the test holds wherever it runs.
  // localtime_r need not read the zone itself, which is why tzset comes first.
  time_t t = 1700000000;
  struct tm local;
  localtime_r(&t, &local);
  char expected[64];
  strftime(expected, sizeof expected, "%b %m/%d/%y %H:%M:%S", &local);
  EXPECT_EQ(query.FormatCell(0, TRUE, record(0, 1700000000)).str(), expected);
}

// The pair selected decides which columns are shown. For the groups query, a group alone hides
// column 1, and a group with an agent hides 1, 3 and 4. The agents query hides column 4 even with
// nothing selected.
TEST(DetailsPage, ColumnFlagsBySelection) {
  AcdQueryGridDetailedCallStatGroup groups(nullptr);
  AcdQueryGridDetailedCallStatAgent agents(nullptr);
  struct Case {
    AcdQueryGridCallStatDetails* query;
    const char* first;
    const char* second;
    const char* flags;  // columns 0 to 7
  } cases[] = {
      {&groups, "", "", "11111111"},
      {&groups, "", "G101", "10111111"},
      {&groups, "G101", "A2001", "10100111"},
      {&agents, "", "", "11110111"},
      {&agents, "", "A2001", "11100111"},
      {&agents, "A2001", "G101", "10100111"},
  };
  for (const Case& c : cases) {
    std::vector<AcdNamePair> selection;
    // Two blank names stand for an empty selection, not for a list holding a blank pair.
    if (*c.first || *c.second) selection.emplace_back(c.first, c.second);
    AcdRecordPage page;
    // busy starts at 1 and the flags at 0, so the values checked below must have been written by
    // BuildRecordPage.
    page.busy = 1;
    for (BYTE& f : page.columnFlags) f = 0;
    c.query->BuildRecordPage(&selection, &page);
    std::string flags;
    // Turns the flags into one string of digits, so a failure shows the whole row and a wrong
    // number of columns fails too.
    for (BYTE f : page.columnFlags) flags += (char)('0' + f);
    EXPECT_EQ(flags, c.flags) << c.first << " / " << c.second;
    EXPECT_EQ(page.busy, 0);
  }
}

// Refresh returns 1 when it could update the held page in place and 0 when it replaced the page.
// The steps build on each other through the one query and its cache, so their order matters.
TEST(DetailsPage, RefreshUpdatesTheHeldCellsWhileRowsKeepTheirLayout) {
  AcdQueryGridDetailedCallStatGroup query(nullptr);
  AcdRecordCache* cache = query.GetRecordCache();
  AcdDetailsKey key = Key(0, "G101", "");
  cache->SetKey(key);
  // Plays one complete run: BeginRun gives the order, the rows are added under it, and SetTotal
  // comes last with the total and the number of rows delivered. The ids are 1 to 3 in each run,
  // which is what keeps the layout equal from one run to the next.
  auto deliver = [&](long total, float hold) {
    AcdRecordOrder order = cache->BeginRun();
    for (UINT id = 1; id <= 3; id++) {
      AcdGridRow row;
      row.second = "101";
      row.cells.resize(8);
      // Only cell 4 changes between runs; the other cells stay empty and so must not be marked as
      // changed.
      row.cells[4].record.value = hold;
      row.cells[4].text = query.FormatCell(4, TRUE, row.cells[4].record);
      cache->AddIncoming(order, id, row);
    }
    cache->SetTotal(order, total, 3);
  };
  // The query keeps the address of this list, as the pointer comparison below shows, so the list
  // must outlive its use by the query.
  std::vector<AcdNamePair> selection{{"", "G101"}};
  deliver(3, 10);
  EXPECT_EQ(query.Refresh(&selection), 0) << "a first page replaces the empty one";
  EXPECT_EQ(query.selection, &selection);
  EXPECT_EQ(query.page.total, 3u);
  EXPECT_EQ(query.page.rows.size(), 3u);
  EXPECT_EQ(query.page.columnFlags[1], 0);
  EXPECT_EQ(query.page.keyChanged, 1) << "the key's first page";
  // The same rows with another value and a larger total, for another selection: cells updated in place, the total
  // and the column flags those of the new page.
  deliver(8, 20);
  // A child selection hides column 3, which the earlier selection showed. That proves the flags
  // are taken over even when the rows are updated in place.
  std::vector<AcdNamePair> child{{"G101", "A2001"}};
  EXPECT_EQ(query.Refresh(&child), 1);
  EXPECT_EQ(query.page.total, 8u);
  EXPECT_EQ(query.page.columnFlags[3], 0);
  EXPECT_EQ(query.page.rows[0].cells[4].changed, 1);
  EXPECT_EQ(query.page.rows[0].cells[4].text.str(), "00:00:20");
  EXPECT_EQ(query.page.rows[0].cells[0].changed, 0);
  EXPECT_EQ(query.page.keyChanged, 0) << "a later page of the key leaves the view's place";
  // Another key whose records keep the layout: its first page still starts the view afresh.
  cache->SetKey(Key(0, "G102", ""));
  // The same values as the run before, so only the new key can account for keyChanged.
  deliver(8, 20);
  EXPECT_EQ(query.Refresh(&selection), 1);
  EXPECT_EQ(query.page.keyChanged, 1);
  // Another layout (no rows): the whole page is replaced.
  AcdRecordOrder order = cache->BeginRun();
  // A run with no AddIncoming calls at all is still a valid result: an empty page with a total of
  // 0.
  cache->SetTotal(order, 0, 0);
  EXPECT_EQ(query.Refresh(&selection), 0);
  EXPECT_TRUE(query.page.rows.empty());
  EXPECT_EQ(query.page.total, 0u);
}
