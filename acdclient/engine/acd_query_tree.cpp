/*
 * Flattens a two-level tree into rows: each top-level name comes with an empty second name,
 * followed by one pair per child, as in ("Sales", ""), ("Sales", "Ann"). Run does the walking, and
 * the derived classes supply the two statements that put groups or agents on top.
 */
#include "acdclient/engine/acd_query_tree.h"

int AcdQueryTree::Run(CString server, CString, CString, void*) {
  rows.clear();
  MYSQL_RES* top = Execute(BuildTopSql(server));
  if (!top) return 0;
  MYSQL_ROW topRow;
  // Child statements run on the same session while this result is being read, which works only
  // with a result stored on the client.
  while ((topRow = mysql_fetch_row(top)) != nullptr) {
    AcdNamePair pair(CString(topRow[0] ? topRow[0] : ""), CString());
    rows.push_back(pair);
    // The top-level statement has just found the session alive: no ping per item.
    MYSQL_RES* children = ExecuteNext(BuildChildSql(server, pair.first));
    // One failed child statement fails the whole run, and rows keeps the part read so far.
    if (!children) {
      mysql_free_result(top);
      return 0;
    }
    MYSQL_ROW childRow;
    while ((childRow = mysql_fetch_row(children)) != nullptr) {
      pair.second = childRow[0] ? childRow[0] : "";
      rows.push_back(pair);
    }
    mysql_free_result(children);
  }
  mysql_free_result(top);
  return 1;
}

CString AcdQueryTree::BuildTopSql(CString) { return CString(); }

CString AcdQueryTree::BuildChildSql(CString, CString) { return CString(); }

CString AcdQueryTreeGroup::BuildTopSql(CString server) {
  return "select Group_Name from stock_groups where State=1 and Serv_Name=" + Quote(server);
}

CString AcdQueryTreeGroup::BuildChildSql(CString server, CString parent) {
  return "select Agent_Name from stock_relations where Group_Name=" + Quote(parent) +
         " and State=1 and Serv_Name=" + Quote(server);
}

CString AcdQueryTreeAgent::BuildTopSql(CString server) {
  return "select Agent_Name from stock_agents where State=1 and Serv_Name=" + Quote(server);
}

CString AcdQueryTreeAgent::BuildChildSql(CString server, CString parent) {
  return "select Group_Name from stock_relations where Agent_Name=" + Quote(parent) +
         " and State=1 and Serv_Name=" + Quote(server);
}
