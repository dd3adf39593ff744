/*
 * Reads the distinct server names found among agents and groups, either to list them or to look
 * for one. Both readers hold the lock from before the statement until its result is freed.
 */
#include "acdclient/engine/queries/query_serv_list.h"

#include <cstring>

AcdQueryServList::AcdQueryServList(AcdConnection* connection) : AcdQuery(connection) {
  InitializeCriticalSection(&lock);
}

AcdQueryServList::~AcdQueryServList() { DeleteCriticalSection(&lock); }

CString AcdQueryServList::BuildSql(CString, CString, CString) {
  return CString("select Serv_Name from stock_agents union select Serv_Name from stock_groups");
}

int AcdQueryServList::FetchServerNames(CString names[10]) {
  CriticalSectionLock hold(&lock);
  int count = 0;
  MYSQL_RES* res = Execute(BuildSql(CString(), CString(), CString()));
  if (res) {
    MYSQL_ROW row;
    // The count is tested first, so a full array ends the loop before another row is fetched; a
    // NULL name takes no slot.
    while (count < 10 && (row = mysql_fetch_row(res)) != nullptr) {
      if (row[0]) names[count++] = row[0];
    }
    mysql_free_result(res);
  }
  return count;
}

bool AcdQueryServList::HasServer(CString server, int* rowCount) {
  CriticalSectionLock hold(&lock);
  // A pass's check: one round trip, no ping before it.
  MYSQL_RES* res = ExecuteInOneTrip(BuildSql(CString(), CString(), CString()));
  if (!res) return false;
  // Counts the whole list, NULL names included, although the search below stops at the first
  // match.
  if (rowCount) *rowCount = (int)(mysql_num_rows(res) & 0xFFFFFFFFu);
  bool found = false;
  MYSQL_ROW row;
  while (!found && (row = mysql_fetch_row(res)) != nullptr) {
    found = row[0] && strcmp(row[0], server) == 0;
  }
  mysql_free_result(res);
  return found;
}
