#include "acdclient/engine/queries/query_time.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "acdclient/engine/session/log.h"

CString AcdQueryTime::BuildSql(CString server, CString, CString end) {
  // The correction comes beside the sum, so that it can be bounded apart from the clocks' own difference.
  return "select " + end + "-Unix_timestamp(Now())+TimeDiff, TimeDiff from stock_time where Serv_Name=" +
         Quote(server);
}

int AcdQueryTime::FetchOffset(CString server, CString localTime) {
  int offset = 0;
  // A pass's check: one round trip, no ping before it.
  MYSQL_RES* res = ExecuteInOneTrip(BuildSql(server, CString(), localTime));
  if (res) {
    MYSQL_ROW row = mysql_fetch_row(res);
    if (row && row[0] && row[1]) {
      // The clocks may differ by years (a server pinned in the past): that difference holds whole. A correction
      // beyond a day is a wrong entry, not a clock: it moves the window by a day at most.
      const long long sum = strtoll(row[0], nullptr, 10), timeDiff = strtoll(row[1], nullptr, 10);
      const long long bounded = std::clamp(timeDiff, -kMaxTimeDiff, kMaxTimeDiff);
      if (bounded != timeDiff)
        theLog.Write("TimeDiff of server %s is %lld s; %lld s applied", (LPCTSTR)server, timeDiff, bounded);
      offset = (int)std::clamp(sum - timeDiff + bounded, (long long)INT_MIN, (long long)INT_MAX);
    }
    mysql_free_result(res);
  }
  return offset;
}
