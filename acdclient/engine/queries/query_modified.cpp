/*
 * Detects changes in a server's stock tables by adding up their Modified counters and comparing
 * the sum with the total kept from the previous Check. The lock covers only lastTotal, which Reset
 * also writes; the statement runs before it is taken.
 */
#include "acdclient/engine/queries/query_modified.h"

#include <cstdlib>

AcdQueryModified::AcdQueryModified(AcdConnection* connection) : AcdQuery(connection) {
  InitializeCriticalSection(&lock);
}

AcdQueryModified::~AcdQueryModified() { DeleteCriticalSection(&lock); }

CString AcdQueryModified::BuildSql(CString server, CString, CString) {
  CString s = Quote(server);
  // Plain union would merge equal sums: 7, 7 and 3 would total 10, not 17.
  return "select sum(ModSum) as ModSumTotal from (select Sum(Modified) as ModSum from stock_groups where Serv_Name=" +
         s + " union all select Sum(Modified) as ModSum from stock_agents where Serv_Name=" + s +
         " union all select Sum(Modified) as ModSum from stock_relations where Serv_Name=" + s + ") as tempTb";
}

int AcdQueryModified::Check(CString server) {
  int result = 1;
  // A pass's check: one round trip, no ping before it.
  MYSQL_RES* res = ExecuteInOneTrip(BuildSql(server, CString(), CString()));
  if (!res) return result;
  {
    CriticalSectionLock hold(&lock);
    MYSQL_ROW row = mysql_fetch_row(res);
    // Summing no rows gives NULL, so a server without rows reports a change on each call.
    if (!row || !row[0]) {
      lastTotal = -1;
    } else {
      int total = atoi(row[0]);
      if (total == lastTotal) result = 0;
      lastTotal = total;
    }
  }
  mysql_free_result(res);
  return result;
}

void AcdQueryModified::Reset() {
  CriticalSectionLock hold(&lock);
  lastTotal = -1;
}
