#include "acdclient/engine/queries/query_tree.h"

#include <vector>

int AcdQueryTree::Run(CString server, CString, CString, void*) {
  rows.clear();
  MYSQL_RES* top = Execute(BuildTopSql(server));
  if (!top) return 0;
  std::vector<CString> names;
  std::vector<CString> children;
  MYSQL_ROW topRow;
  while ((topRow = mysql_fetch_row(top)) != nullptr) {
    names.emplace_back(topRow[0] ? topRow[0] : "");
    children.push_back(BuildChildSql(server, names.back()));
  }
  mysql_free_result(top);
  // The children of every item in one batch after the top-level statement's ping: one round trip, not one per item.
  size_t taken = 0;
  bool ok = connection->QueryBatch(children, [&](size_t i, MYSQL_RES* res) {
    taken = i + 1;
    AcdNamePair pair(names[i], CString());
    rows.push_back(pair);
    MYSQL_ROW childRow;
    while ((childRow = mysql_fetch_row(res)) != nullptr) {
      pair.second = childRow[0] ? childRow[0] : "";
      rows.push_back(pair);
    }
    mysql_free_result(res);
  });
  // As with a statement per item, the item whose children failed is listed before the failure ends the run.
  if (!ok && taken < names.size()) rows.emplace_back(names[taken], CString());
  return ok ? 1 : 0;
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
