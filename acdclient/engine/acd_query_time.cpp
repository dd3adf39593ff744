#include "acdclient/engine/acd_query_time.h"

#include <cstdlib>

CString AcdQueryTime::BuildSql(CString server, CString, CString end) {
  return "select " + end + "-Unix_timestamp(Now())+TimeDiff from stock_time where Serv_Name=" + Quote(server);
}

int AcdQueryTime::FetchOffset(CString server, CString localTime) {
  int offset = 0;
  MYSQL_RES* res = Execute(BuildSql(server, CString(), localTime));
  if (res) {
    MYSQL_ROW row = mysql_fetch_row(res);
    if (row && row[0]) offset = atoi(row[0]);
    mysql_free_result(res);
  }
  return offset;
}
