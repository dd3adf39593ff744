#include "acdclient/engine/acd_query_time.h"

#include <algorithm>
#include <cstdlib>

#include "acdclient/engine/acd_log.h"

CString AcdQueryTime::BuildSql(CString server, CString, CString end) {
  return "select " + end + "-Unix_timestamp(Now())+TimeDiff from stock_time where Serv_Name=" + Quote(server);
}

int AcdQueryTime::FetchOffset(CString server, CString localTime) {
  int offset = 0;
  MYSQL_RES* res = Execute(BuildSql(server, CString(), localTime));
  if (res) {
    MYSQL_ROW row = mysql_fetch_row(res);
    if (row && row[0]) {
      // A clock that is off by more than a day is a wrong TimeDiff, not a clock: the window moves by a day at most.
      long long read = strtoll(row[0], nullptr, 10);
      long long bounded = std::clamp(read, -kMaxOffset, kMaxOffset);
      if (bounded != read)
        theLog.Write("Clock offset of server %s is %lld s; %lld s applied", (LPCTSTR)server, read, bounded);
      offset = (int)bounded;
    }
    mysql_free_result(res);
  }
  return offset;
}
